/*
 * Holds a DIB as one packed string of header, palette and rows, and accepts it only once the rows
 * are known to fit into the bytes. The loaders and create all end in info_refresh, which has
 * BitmapInfo::parse read the header and then either publishes info or clears the image; the
 * pointer accessors rely on that check. A 1-bit mask with a header of its own is kept beside the
 * image and is dropped whenever info is refreshed. The 14-byte file header is never stored: it is
 * skipped on loading and put in front by bmp_file_make.
 */
#include "qx/window/dib_image.h"

#include <cstring>

#include "qx/core/dynamic_library.h"

namespace {

// The first field of a DIB header is its own size, and that number tells the header kinds apart.
constexpr int core_header_size = 12;
constexpr int v5_header_size = 124;
constexpr int file_header_size = 14;
constexpr uint32_t bitfields_compression = 3;

uint32_t read32(const unsigned char* p) {
  // Reading byte by byte works at any alignment: 28 00 00 00 in hex gives 40. Each byte is widened
  // first, so the shift by 24 cannot reach a sign bit.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t read16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
void write32(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

bool valid_bits(uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A 40-byte header of width x height at bits, compression 0.
void info_header_write(unsigned char* p, int width, int height, int bits, int colors) {
  // Fields not written below, compression among them, stay zero.
  std::memset(p, 0, dib_info_header_size);
  write32(p, dib_info_header_size);
  write32(p + 4, uint32_t(width));
  write32(p + 8, uint32_t(height));
  p[12] = 1;  // planes
  p[14] = uint8_t(bits);
  write32(p + 20, uint32_t(dib_row_stride(width, bits) * (height < 0 ? -height : height)));
  write32(p + 32, uint32_t(colors));
}

}  // namespace

int dib_row_stride(int width, int bits) {
  // Bits are rounded up to bytes and then to a multiple of four: 5 pixels at 24 bits take 15 bytes
  // and a stride of 16; 33 pixels at 1 bit take 5 bytes and a stride of 8.
  return int(((int64_t(width) * bits + 7) / 8 + 3) & ~int64_t(3));
}

int64_t dib_image_size(int width, int height, int bits) {
  const int64_t stride = ((int64_t(width) * bits + 7) / 8 + 3) & ~int64_t(3);
  // The height is widened before it is negated, so even INT_MIN has a valid positive counterpart.
  return stride * (height < 0 ? -int64_t(height) : int64_t(height));
}

bool BitmapInfo::parse(const void* packed, int size) {
  reset();
  if (!packed || size < core_header_size) return false;
  const auto* p = static_cast<const unsigned char*>(packed);
  uint32_t header = read32(p);
  // Fields are gathered in a local and assigned at the end, so a refused header leaves this object
  // in its reset state. Width and height are not judged here; info_refresh does that.
  BitmapInfo parsed;
  if (header == core_header_size) {
    parsed.width = read16(p + 4);
    parsed.height = int16_t(read16(p + 6));
    parsed.bits = read16(p + 10);
    // A core header has no colour count, so the palette is always full: 4 bits give 16 entries of
    // 3 bytes, and the pixels start at 12 + 48 = 60.
    parsed.palette_colors = parsed.bits < 16 ? 1 << parsed.bits : 0;
    parsed.palette_entry_size = 3;
    parsed.bits_offset = core_header_size + 3 * parsed.palette_colors;
  } else if ((header == dib_info_header_size || header == v5_header_size) && size >= int(header)) {
    parsed.width = int32_t(read32(p + 4));
    parsed.height = int32_t(read32(p + 8));
    parsed.bits = read16(p + 14);
    uint32_t compression = read32(p + 16);
    uint32_t used = read32(p + 32);
    // Zero used colours means a full palette below 16 bits, so 8 bits give 256.
    if (used == 0 && parsed.bits < 16) used = 1u << parsed.bits;
    if (used > 256) return false;
    parsed.palette_colors = int32_t(used);
    parsed.palette_entry_size = 4;
    // A 40-byte header with 256 colours puts the pixels at 1064; at 16 bits with bit-field masks
    // and no palette they start at 52.
    parsed.bits_offset = int32_t(header) + (compression == bitfields_compression ? 12 : 0) +
                         4 * parsed.palette_colors;
  } else {
    return false;
  }
  *this = parsed;
  return true;
}

void DIB_Image::reset() {
  info.reset();
  mask_bits_offset = 0;
  // With -1 the range tests on the key index fail, so no palette entry is touched.
  transparent_index = -1;
  packed.reset();
  mask.reset();
  average_color_cache = Color(color_none);
  transparent_color = Color(color_none);
  mask_applied = false;
}

void DIB_Image::clear() {
  packed.clear();
  mask.clear();
  reset();
}

void DIB_Image::copy_from(const DIB_Image& other) {
  info = other.info;
  mask_bits_offset = other.mask_bits_offset;
  transparent_index = other.transparent_index;
  packed.assign(other.packed);
  mask.assign(other.mask);
  // The cached average is left empty in the copy, whereas mask_applied is copied because the
  // copied pixels may already be blackened.
  average_color_cache = Color(color_none);
  transparent_color = other.transparent_color;
  mask_applied = other.mask_applied;
}

void DIB_Image::move_from(DIB_Image& other) {
  // Moving an image onto itself must stop here, since clear would destroy the data about to be
  // taken.
  if (&other == this) return;
  clear();
  info = other.info;
  mask_bits_offset = other.mask_bits_offset;
  transparent_index = other.transparent_index;
  packed.take(other.packed);
  mask.take(other.mask);
  average_color_cache = other.average_color_cache;
  transparent_color = other.transparent_color;
  mask_applied = other.mask_applied;
  // The source is reset last so that its fields no longer describe bytes it has given up.
  other.reset();
}

bool DIB_Image::create(int width, int height, int bits) {
  if (width <= 0 || height <= 0 || !valid_bits(uint32_t(bits))) return false;
  int64_t rows = int64_t(dib_row_stride(width, bits)) * height;
  int colors = bits <= 8 ? 1 << bits : 0;
  int64_t total = dib_info_header_size + 4 * int64_t(colors) + rows;
  // Sizes are summed in 64 bits and limited to half of INT_MAX, so the total fits an int with room
  // to spare. A 10 x 2 image at 24 bits needs 40 + 2 * 32 = 104 bytes. Up to this point a refused
  // request leaves the old image intact.
  if (total > INT_MAX / 2) return false;
  clear();
  char* p = packed.length_exact_set(int(total));
  if (!p) return false;
  std::memset(p, 0, size_t(total));
  info_header_write(reinterpret_cast<unsigned char*>(p), width, height, bits, colors);
  return info_refresh();
}

bool DIB_Image::info_refresh() {
  // Mask and average colour were derived from the earlier bytes, so they go before the new ones
  // are examined.
  mask.clear();
  mask_bits_offset = 0;
  average_color_cache = Color(color_none);
  BitmapInfo parsed;
  // INT32_MIN is refused as a height because its positive value does not fit an int. The palette
  // may not exceed what the depth can index, such as 16 entries at 4 bits.
  bool ok = packed.length > core_header_size && parsed.parse(packed.data, packed.length) &&
            parsed.width > 0 && parsed.height != 0 && parsed.height != INT32_MIN && valid_bits(parsed.bits) &&
            (parsed.bits > 8 || parsed.palette_colors <= (1 << parsed.bits));
  if (ok) {
    const int64_t rows = dib_image_size(parsed.width, parsed.height, int(parsed.bits));
    // The rows must start behind the header and end within the string; pixels() depends on this.
    ok = parsed.bits_offset >= header_size() && int64_t(parsed.bits_offset) + rows <= packed.length;
  }
  // The 12-byte header has no compression field, so offset 16 would already lie in its palette or
  // pixels.
  if (ok && header_size() != core_header_size) {
    // Only plain rows (with or without bit-field masks): compressed rows
    // would be decoded by the system beyond the bytes checked here.
    const uint32_t compression = read32(reinterpret_cast<const unsigned char*>(packed.data) + 16);
    ok = compression == BI_RGB || compression == bitfields_compression;
  }
  if (!ok) {
    clear();
    return false;
  }
  info = parsed;
  return true;
}

bool DIB_Image::bytes_load(const void* bytes, int length) {
  // Null or empty input is refused before anything changes. Beyond this point the old image is
  // lost even if the new bytes turn out invalid.
  if (!bytes || length < 1) return false;
  String copy;
  copy.assign(static_cast<const char*>(bytes), length);
  return packed_take(copy);
}

bool DIB_Image::packed_take(String& bytes) {
  clear();
  packed.take(bytes);
  return info_refresh();
}

bool DIB_Image::bmp_bytes_load(const String& file) {
  // The length test comes first, so the two signature bytes are read only when a whole file header
  // is present. The pixel offset stored in that header is not used; parse works it out from what
  // follows.
  if (file.length <= file_header_size - 1 || file.data[0] != 'B' || file.data[1] != 'M') {
    reset();
    return false;
  }
  if (!bytes_load(file.data + file_header_size, file.length - file_header_size)) {
    reset();
    return false;
  }
  return true;
}

void DIB_Image::bmp_file_make(String& bytes) {
  if (bytes.length >= 2 && bytes.data[0] == 'B' && bytes.data[1] == 'M') return;
  BitmapInfo parsed;
  // The header is parsed before the insertion moves it 14 bytes along. An 8-bit image with a full
  // palette gets the pixel offset 1064 + 14 = 1078.
  parsed.parse(bytes.data, bytes.length);
  char* p = bytes.insert_space(0, file_header_size);
  if (!p) return;
  auto* u = reinterpret_cast<unsigned char*>(bytes.data);
  u[0] = 'B';
  u[1] = 'M';
  write32(u + 2, uint32_t(bytes.length));
  write32(u + 6, 0);
  write32(u + 10, uint32_t(parsed.bits_offset + file_header_size));
}

bool DIB_Image::resource_data_load(int id, HMODULE module) {
  DWORD size = 0;
  const void* data = load_resource_data(module, uintptr_t(id), "BINARY", &size);
  String file;
  if (data && size > 0) file.assign(static_cast<const char*>(data), int(size));
  // This resource type holds a complete BMP file. A missing resource leaves the string empty,
  // which the loader refuses.
  return bmp_bytes_load(file);
}

bool DIB_Image::bitmap_resource_load(int id, HMODULE module) {
  DWORD size = 0;
  // Type 2 is RT_BITMAP, whose data starts directly with the DIB header, so it skips the file
  // header check.
  const void* data = load_resource_data(module, uintptr_t(id), MAKEINTRESOURCEA(2), &size);
  if (!data || size == 0) {
    clear();
    return false;
  }
  return bytes_load(data, int(size));
}

int DIB_Image::header_size() const {
  // Read from the bytes rather than from info, because info_refresh needs it before info has been
  // set.
  return packed.length >= 4 ? int(read32(reinterpret_cast<const unsigned char*>(packed.data))) : 0;
}

unsigned char* DIB_Image::palette_ptr() {
  return is_empty() ? nullptr : reinterpret_cast<unsigned char*>(packed.data) + header_size();
}
const unsigned char* DIB_Image::palette_ptr() const {
  return is_empty() ? nullptr : reinterpret_cast<const unsigned char*>(packed.data) + header_size();
}
unsigned char* DIB_Image::pixels() {
  return is_empty() ? nullptr : reinterpret_cast<unsigned char*>(packed.data) + info.bits_offset;
}
const unsigned char* DIB_Image::pixels() const {
  return is_empty() ? nullptr : reinterpret_cast<const unsigned char*>(packed.data) + info.bits_offset;
}

int64_t DIB_Image::pixel_get(int x, int y) const {
  if (is_empty()) return bits() >= 8 ? 0 : -1;
  return dib_pixel_get(pixels(), info.width, info.height, bits(), x, y);
}

Color DIB_Image::palette_color_get(int64_t value) const {
  int b = bits();
  if (b == 16) {
    // Five bits are spread over eight by repeating the top bits below: 31 becomes 255 and 16
    // becomes 132.
    int r = (value >> 10) & 31, g = (value >> 5) & 31, bl = value & 31;
    return Color((r << 3 | r >> 2) | (g << 3 | g >> 2) << 8 | (bl << 3 | bl >> 2) << 16);
  }
  if (b >= 24) return Color(value & 0xFFFFFF);
  if (value < 0 || value >= info.palette_colors) return Color(color_none);
  const unsigned char* e = palette_ptr() + value * info.palette_entry_size;
  // Palette entries store blue first, while Color keeps red lowest: the bytes 10 20 30 in hex give
  // 0x102030.
  return Color(e[2] | e[1] << 8 | e[0] << 16);
}

bool DIB_Image::mask_take(String& rows) {
  if (is_empty()) return false;
  int w = width(), h = height();
  int row_bytes = dib_row_stride(w, 1) * h;
  // The rows must match exactly: 33 x 10 pixels need 8 * 10 = 80 bytes. On a mismatch the existing
  // mask and the caller's rows stay as they were.
  if (rows.length != row_bytes) return false;
  mask.clear();
  char* p = mask.length_exact_set(dib_mask_header_bytes + row_bytes);
  if (!p) return false;
  auto* u = reinterpret_cast<unsigned char*>(p);
  // The signed height gives the mask the image's row order, so draw can use one source rectangle
  // for both.
  info_header_write(u, w, info.height, 1, 2);
  write32(u + dib_info_header_size, 0);                // black
  write32(u + dib_info_header_size + 4, 0x00FFFFFF);   // white
  std::memcpy(u + dib_mask_header_bytes, rows.data, size_t(row_bytes));
  mask_bits_offset = dib_mask_header_bytes;
  rows.clear();
  return true;
}

bool DIB_Image::mask_bit(int x, int y) const {
  if (mask.is_empty() || x < 0 || y < 0 || x >= width() || y >= height()) return false;
  // Bottom-up rows are stored in reverse: with height 10, y = 0 is row 9.
  int row = info.height < 0 ? y : height() - 1 - y;
  const auto* p = reinterpret_cast<const unsigned char*>(mask.data) + mask_bits_offset +
                  int64_t(row) * dib_row_stride(width(), 1);
  // The leftmost pixel is the highest bit of its byte, so x = 10 is bit 5 of byte 1.
  return (p[x / 8] >> (7 - x % 8)) & 1;
}
