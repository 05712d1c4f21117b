/*
 * Moves pictures between FreeImage bitmaps and DIB_Image. The loaders decode a file, a page, a
 * memory block or a resource into a temporary FreeImageBitmap and hand it to image_to_dib(), which
 * saves the transparency first, then converts and resizes, and last copies pixels and palette.
 * Saving goes the other way: dib_to_image() rebuilds a FreeImage bitmap, encode_image_as() picks
 * the format from the name, and save_image_as() writes the finished bytes.
 */
#include "qx/window/image_file.h"

#include <cstring>

#include "qx/core/dynamic_library.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"

namespace {

// The raw index of pixel x of a FreeImage scan line of 1, 4 or 8 bits.
int palette_index(const BYTE* row, int x, int bits) {
  if (bits == 8) return row[x];
  int bit = x * bits;
  // The leftmost pixel sits in the highest bits of a byte. For 4 bits and x = 2, bit is 8, so byte
  // 1 is shifted right by 8 - 4 - 0 = 4 and masked with 15, which gives its high half.
  return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
}

// The 1-bit mask rows of the image (bit set = transparent), in the row order
// of the bottom-up FreeImage image, which is the DIB's; empty when the image
// needs none for that depth.
String transparency_mask(const FreeImageBitmap& image, int depth) {
  String rows;
  int bits = image.bits();
  int transparent = FreeImage_GetTransparentIndex(image.bitmap);
  bool by_alpha = bits == 32 && depth <= 24;
  // A palette image that keeps its depth needs no mask, as image_to_dib() can pass on the
  // transparent index itself.
  bool by_index = bits <= 8 && bits != depth && depth <= 24 && transparent >= 0;
  if (!by_alpha && !by_index) return rows;
  int width = image.width(), height = image.height();
  int stride = dib_row_stride(width, 1);
  char* p = rows.length_exact_set(stride * height);
  if (!p) return String();
  std::memset(p, 0, size_t(stride) * height);
  for (int y = 0; y < height; ++y) {
    const BYTE* line = FreeImage_GetScanLine(image.bitmap, y);
    auto* out = reinterpret_cast<unsigned char*>(p) + int64_t(y) * stride;
    for (int x = 0; x < width; ++x) {
      // With the limit at 128, an alpha of 127 becomes transparent and 128 stays opaque.
      bool clear = by_alpha ? line[4 * x + FI_RGBA_ALPHA] < IMAGE_MASK_ALPHA_LIMIT
                            : palette_index(line, x, bits) == transparent;
      // The mask has its leftmost pixel in the top bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
      if (clear) out[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  }
  return rows;
}

// The colour of the image's transparent palette entry; -1 when it has none.
Color transparent_palette_color(const FreeImageBitmap& image) {
  const RGBQUAD* palette = FreeImage_GetPalette(image.bitmap);
  int colors = int(FreeImage_GetColorsUsed(image.bitmap));
  int index = FreeImage_GetTransparentIndex(image.bitmap);
  // The index is checked against the colours in use, capped at 256, before the palette is read
  // with it.
  if (!palette || index < 0 || index >= (colors < 256 ? colors : 256)) return Color(color_none);
  const RGBQUAD& e = palette[index];
  // Red goes into the low byte: red 255, green 128 and blue 0 give 0x0080FF.
  return Color(e.rgbRed | e.rgbGreen << 8 | e.rgbBlue << 16);
}

bool is_html_name(const String& path) {
  String extension = path_extension_no_dot(path);
  // A path without an extension is compared as a whole, so the bare name "html" counts too.
  if (extension.is_empty() && path_extension_offset(path) < 0) extension.assign(path);
  return extension.equals_nocase("htm") || extension.equals_nocase("html");
}

}  // namespace

// ---- between the two bitmaps ----

bool image_to_dib(FreeImageBitmap& image, DIB_Image& dib, int width, int height, int depth) {
  if (!image.is_valid()) {
    dib.clear();
    return true;
  }
  const bool own_depth = depth == 0;
  if (own_depth) {
    depth = image.bits();
    if (depth == 48) depth = 24;
    if (depth == 64) depth = 32;
  }
  // Pictures still deeper than 32 bits at this point, such as 96-bit floating-point ones kept at
  // their own depth, are turned down.
  if (depth > 32) return false;
  // The colour, the mask and the index are all taken before any conversion, because the steps
  // below change the bitmap in place and with it the palette and alpha they are read from.
  Color key = transparent_palette_color(image);
  bool resize = !image_fit_size(image, width, height);
  String mask;
  // The mask's rows are built for the picture's present width and height, so a picture about to be
  // resized gets none.
  if (!resize) mask = transparency_mask(image, depth);
  int transparent = FreeImage_GetTransparentIndex(image.bitmap);

  // The resize takes 8 bits or more: 1- and 4-bit pictures widen first, and
  // one kept at its own depth comes out at 8 bits.
  if (resize && image.bits() < 8) {
    if (!image_convert_depth(image, 8)) {
      dib.clear();
      return false;
    }
    if (own_depth) depth = 8;
  }

  // Widening comes before the resize and narrowing after it, so the resize works at the greater of
  // the two depths: 8 to 24 bits resizes at 24, and 32 to 8 bits resizes at 32.
  if (image.bits() < depth) image_convert_depth(image, depth);
  if (resize) image_resize(image, width, height, IMAGE_RESIZE_FILTER);
  if (image.bits() != depth) image_convert_depth(image, depth);

  if (!dib.create(image.width(), image.height(), depth)) return false;
  int pitch = int(FreeImage_GetPitch(image.bitmap));
  // The conversions above are not checked one by one; a bitmap that did not reach the depth is
  // caught here. The byte counts must match too, since the copy below takes all rows as one block
  // and relies on equal row strides.
  if (image.bits() != depth || int64_t(dib.pixel_bytes()) != int64_t(pitch) * image.height()) {
    dib.clear();
    return false;
  }
  std::memcpy(dib.pixels(), FreeImage_GetBits(image.bitmap), size_t(dib.pixel_bytes()));
  const RGBQUAD* palette = FreeImage_GetPalette(image.bitmap);
  if (palette && depth <= 8) {
    // The smaller palette sets the length: 16 colours going into room for 256 copy 64 bytes, not
    // 1024.
    int64_t bytes = 4 * int64_t(FreeImage_GetColorsUsed(image.bitmap));
    int64_t room = 4 * int64_t(dib.info.palette_colors);
    std::memcpy(dib.palette_ptr(), palette, size_t(bytes < room ? bytes : room));
  }
  // The index has a meaning only in a palette picture whose pixels were not resampled; -1 stands
  // for none.
  dib.transparent_index = !resize && depth <= 8 ? transparent : -1;
  dib.transparent_color = key;
  if (!mask.is_empty()) dib.mask_take(mask);
  return true;
}

bool dib_to_image(FreeImageBitmap& image, const DIB_Image& dib) {
  image.clear();
  if (dib.is_empty()) return true;
  // The BMP file is made in a copy of the packed bytes, so the caller's DIB stays as it is.
  String file(dib.packed);
  DIB_Image::bmp_file_make(file);
  if (!fip_load_memory(image, file.data, file.length, 0)) return false;
  if (dib.transparent_index != -1) FreeImage_SetTransparentIndex(image.bitmap, dib.transparent_index);
  return true;
}

// ---- loading ----

bool load_image_file(const String& path, DIB_Image& image, int width, int height, int depth) {
  return load_image_file_w(path_to_wide(path), image, width, height, depth);
}

namespace {

int icon_flags(const String& name_w, int depth) {
  // Only an explicit 32 asks for the alpha; depth 0 gives no flag, even for an icon that is 32
  // bits deep itself.
  if (depth == 32 && !name_w.is_empty() &&
      FreeImage_GetFIFFromFilenameU(name_w.c_str_w()) == FIF_ICO)
    return ICON_LOAD_MAKE_ALPHA;
  return 0;
}

}  // namespace

bool load_image_file_w(const String& name_w, DIB_Image& image, int width, int height, int depth) {
  FreeImageBitmap loaded;
  if (!fip_load_file_w(loaded, name_w, icon_flags(name_w, depth))) {
    image.clear();
    return false;
  }
  return image_to_dib(loaded, image, width, height, depth);
}

bool load_image_file_page_w(const String& name_w, DIB_Image& image, int page, int width,
                            int height, int depth) {
  FreeImageBitmap loaded;
  if (!fip_load_file_page_w(loaded, name_w, page, icon_flags(name_w, depth))) {
    image.clear();
    return false;
  }
  return image_to_dib(loaded, image, width, height, depth);
}

bool load_image_from_memory(const void* bytes, int size, DIB_Image& image, int width, int height,
                            int depth, int* kind) {
  FreeImageBitmap loaded;
  FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
  bool ok = fip_load_memory(loaded, bytes, size, 0, &format);
  // The kind is written before the result is looked at, so the caller gets a value on failure as
  // well.
  if (kind) *kind = image_format_kind(format);
  if (!ok) {
    image.clear();
    return false;
  }
  return image_to_dib(loaded, image, width, height, depth);
}

bool load_image_from_string(const String& bytes, DIB_Image& image, int width, int height,
                            int depth, int* kind) {
  return load_image_from_memory(bytes.data, bytes.length, image, width, height, depth, kind);
}

bool load_image_resource(int id, DIB_Image& image, int width, int height, int depth,
                         HMODULE module) {
  DWORD size = 0;
  const void* data = load_resource_data(module, uintptr_t(id), "BINARY", &size);
  // The size is limited before it is narrowed to the int that the memory loader takes.
  if (!data || size == 0 || size > DWORD(INT_MAX)) {
    image.clear();
    return false;
  }
  return load_image_from_memory(data, int(size), image, width, height, depth);
}

// ---- saving ----

bool encode_image_as(String& out, const DIB_Image& image, const String& path, int options) {
  out.clear();
  if (image.is_empty()) return false;
  String name_w = path_to_wide(path);
  FREE_IMAGE_FORMAT format =
      name_w.is_empty() ? FIF_UNKNOWN : FreeImage_GetFIFFromFilenameU(name_w.c_str_w());
  // The HTML names matter only when FreeImage knows no format for the name.
  if (format == FIF_UNKNOWN && !is_html_name(path)) return false;
  FreeImageBitmap converted;
  if (!dib_to_image(converted, image)) return false;
  if (format != FIF_UNKNOWN) return encode_image(converted, out, format, options);
  return image_html(converted, out, IMAGE_KIND_PNG, options, image.width(), image.height(),
                    String());
}

bool encode_image_as_w(String& out, const DIB_Image& image, const String& name_w, int options) {
  return encode_image_as(out, image, path_from_wide(name_w), options);
}

bool save_image_as(const String& name_w, const DIB_Image& image, int options) {
  String bytes;
  // Encoding finishes before the file is touched, so a picture that cannot be encoded leaves an
  // existing file alone.
  if (!encode_image_as_w(bytes, image, name_w, options)) return false;
  return file_save_w(name_w, bytes) == 0;
}

bool save_image_as_path(const String& path, const DIB_Image& image, int options) {
  return save_image_as(path_to_wide(path), image, options);
}

const char* image_library_version() { return FreeImage_GetVersion(); }
