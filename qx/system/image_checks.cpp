#include "qx/system/image_checks.h"

#include <cstring>

namespace {

// Little- and big-endian fields of a picture file.
uint32_t le16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }
uint32_t be32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// ---- GIF ----
constexpr int64_t gif_header_bytes = 13;  // signature, logical screen descriptor
constexpr unsigned char gif_block_image = 0x2C;
constexpr unsigned char gif_block_extension = 0x21;
constexpr unsigned char gif_block_trailer = 0x3B;
constexpr unsigned char gif_has_color_table = 0x80;
constexpr unsigned char gif_color_table_size = 0x07;
constexpr int64_t gif_descriptor_bytes = 9;  // after the block byte: x, y, width, height, flags

// Reads GIF blocks the way the image library walks them before it decodes
// a frame; false when a read would pass the end (the library refuses those
// files too) or a frame is too large.
class GifWalk {
 public:
  GifWalk(const unsigned char* bytes, int64_t size) : p(bytes), size(size) {}

  bool run() {
    if (size < gif_header_bytes || (std::memcmp(p, "GIF87a", 6) != 0 && std::memcmp(p, "GIF89a", 6) != 0))
      return false;
    if (!area_fits(le16(p + 6), le16(p + 8))) return false;
    at = gif_header_bytes;
    if (p[10] & gif_has_color_table) at += color_table_bytes(p[10]);
    for (;;) {
      unsigned char block;
      if (!byte(block)) return false;
      if (block == gif_block_trailer) return true;
      if (block == gif_block_image) {
        if (!frame_header()) return false;
      } else if (block == gif_block_extension) {
        at += 1;  // the extension's label
      } else {
        return false;
      }
      if (!sub_blocks_skip()) return false;
    }
  }

 private:
  const unsigned char* p;
  int64_t size;
  int64_t at = 0;

  // An empty screen or frame is the library's to refuse (it gives no picture).
  static bool area_fits(uint32_t width, uint32_t height) {
    return int64_t(width) * height <= IMAGE_PIXEL_MAXIMUM;
  }
  static int64_t color_table_bytes(unsigned char flags) { return 3 * (int64_t(2) << (flags & gif_color_table_size)); }

  bool byte(unsigned char& out) {
    if (at < 0 || at >= size) return false;
    out = p[at++];
    return true;
  }
  // An image descriptor, its colour table and the code size byte.
  bool frame_header() {
    if (at + gif_descriptor_bytes > size) return false;
    const unsigned char* d = p + at;
    if (!area_fits(le16(d + 4), le16(d + 6))) return false;
    at += gif_descriptor_bytes;
    if (d[8] & gif_has_color_table) at += color_table_bytes(d[8]);
    at += 1;  // LZW minimum code size
    return true;
  }
  bool sub_blocks_skip() {
    unsigned char length;
    if (!byte(length)) return false;
    while (length != 0) {
      at += length;
      if (!byte(length)) return false;
    }
    return true;
  }
};

// ---- icons ----
constexpr int64_t icon_directory_bytes = 6;
constexpr int64_t icon_entry_bytes = 16;
constexpr int icon_entries_most = 1000;
constexpr uint32_t icon_bitmap_header_bytes = 40;
constexpr int64_t icon_png_header_bytes = 24;  // signature, IHDR length and type, width, height
constexpr unsigned char png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool icon_bit_count_known(uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The image of one entry: a PNG with its header, or a bitmap header the
// library's icon reader takes.
bool icon_image_sound(const unsigned char* image, uint32_t bytes) {
  if (bytes >= sizeof png_signature && std::memcmp(image, png_signature, sizeof png_signature) == 0) {
    if (bytes < icon_png_header_bytes || std::memcmp(image + 12, "IHDR", 4) != 0) return false;
    return image_pixels_fit(be32(image + 16), be32(image + 20));
  }
  if (bytes < icon_bitmap_header_bytes || le32(image) != icon_bitmap_header_bytes) return false;
  int32_t width = int32_t(le32(image + 4)), height = int32_t(le32(image + 8));
  if (le16(image + 12) != 1 || !icon_bit_count_known(le16(image + 14))) return false;
  return image_pixels_fit(width, height / 2);
}

// ---- JPEG 2000 ----
// A codestream: the start marker, then the size marker with the picture's
// extent, its offset and the number of components.
constexpr int64_t j2k_size_marker_bytes = 42;  // SOC, SIZ, Lsiz ... Csiz
constexpr uint32_t j2k_components_most = 4;    // grey, grey and alpha, RGB, RGBA

bool j2k_codestream_fits(const unsigned char* p, int64_t size) {
  if (size < j2k_size_marker_bytes || p[0] != 0xFF || p[1] != 0x4F || p[2] != 0xFF || p[3] != 0x51) return false;
  uint32_t right = be32(p + 8), bottom = be32(p + 12), left = be32(p + 16), top = be32(p + 20);
  uint32_t components = uint32_t(p[40]) << 8 | p[41];
  if (left >= right || top >= bottom || components < 1 || components > j2k_components_most) return false;
  return image_pixels_fit(int64_t(right) - left, int64_t(bottom) - top);
}

// A JP2 file: the codestream box ("jp2c") among the top-level boxes.
bool jp2_file_fits(const unsigned char* p, int64_t size) {
  int64_t at = 0;
  while (at + 8 <= size) {
    int64_t length = be32(p + at), header = 8;
    if (length == 1) {
      if (at + 16 > size) return false;
      length = int64_t(be32(p + at + 8)) << 32 | be32(p + at + 12);
      header = 16;
    } else if (length == 0) {
      length = size - at;
    }
    if (length < header) return false;
    if (std::memcmp(p + at + 4, "jp2c", 4) == 0) {
      int64_t end = length > size - at ? size : at + length;
      return j2k_codestream_fits(p + at + header, end - at - header);
    }
    if (length > size - at) return false;
    at += length;
  }
  return false;
}

// ---- headers read by the library ----

bool header_fits(FIBITMAP* header) {
  if (!header) return false;
  bool fits = image_pixels_fit(FreeImage_GetWidth(header), FreeImage_GetHeight(header));
  FreeImage_Unload(header);
  return fits;
}

// The header of one page of a multi-page document, read without pixels.
bool page_header_fits(FREE_IMAGE_FORMAT format, FIMEMORY* memory, int flags, int page) {
  FIMULTIBITMAP* document = FreeImage_LoadMultiBitmapFromMemory(format, memory, flags | FIF_LOAD_NOPIXELS);
  if (!document) return false;
  bool fits = false;
  if (page < FreeImage_GetPageCount(document)) {
    FIBITMAP* locked = FreeImage_LockPage(document, page);
    if (locked) {
      fits = image_pixels_fit(FreeImage_GetWidth(locked), FreeImage_GetHeight(locked));
      FreeImage_UnlockPage(document, locked, FALSE);
    }
  }
  FreeImage_CloseMultiBitmap(document, 0);
  return fits;
}

}  // namespace

bool image_pixels_fit(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0 || width > IMAGE_PIXEL_MAXIMUM || height > IMAGE_PIXEL_MAXIMUM) return false;
  return width * height <= IMAGE_PIXEL_MAXIMUM;
}

bool gif_frames_fit(const void* bytes, int64_t size) {
  if (!bytes || size <= 0) return false;
  return GifWalk(static_cast<const unsigned char*>(bytes), size).run();
}

bool icon_file_sound(const void* bytes, int64_t size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  if (!p || size < icon_directory_bytes) return false;
  uint32_t type = le16(p + 2), count = le16(p + 4);
  if (le16(p) != 0 || (type != 1 && type != 2) || count < 1 || count > icon_entries_most) return false;
  if (icon_directory_bytes + int64_t(count) * icon_entry_bytes > size) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* entry = p + icon_directory_bytes + i * icon_entry_bytes;
    uint32_t image_bytes = le32(entry + 8), offset = le32(entry + 12);
    if (int64_t(offset) + image_bytes > size) return false;
    if (!icon_image_sound(p + offset, image_bytes)) return false;
  }
  return true;
}

bool image_memory_fits(FREE_IMAGE_FORMAT format, const void* bytes, int size, int flags, int page) {
  if (!bytes || size <= 0) return false;
  if (format == FIF_ICO) return icon_file_sound(bytes, size);
  if (format == FIF_GIF) return gif_frames_fit(bytes, size);
  const auto* p = static_cast<const unsigned char*>(bytes);
  if (format == FIF_J2K) return j2k_codestream_fits(p, size);
  if (format == FIF_JP2) return jp2_file_fits(p, size);
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsNoPixels(format)) return false;
  FIMEMORY* memory = FreeImage_OpenMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), DWORD(size));
  if (!memory) return false;
  bool fits = page < 0 ? header_fits(FreeImage_LoadFromMemory(format, memory, flags | FIF_LOAD_NOPIXELS))
                       : page_header_fits(format, memory, flags, page);
  FreeImage_CloseMemory(memory);
  return fits;
}
