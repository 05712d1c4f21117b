// DIB_Image: the framework's in-memory bitmap, one packed device-independent
// bitmap (header, palette, pixel rows) in a String, with an optional 1-bit
// transparency mask and a transparent palette index or colour.
//
// It loads from BMP bytes, "BINARY" and bitmap resources and GDI bitmaps,
// converts between bit depths, resamples to any size by exact area
// averaging, draws with a mask or per-pixel alpha, crops, goes to the
// clipboard and becomes a BMP file. Pixel values of 32-bit images are read
// and written as 0xAABBGGRR; colours are 0x00BBGGRR words, -1 = none.
//
// Modules: dib_image.cpp (header, lifecycle, loading), dib_pixels.cpp
// (pixels, palette, mask, rectangles), dib_resample.cpp (resampling and
// conversions), dib_draw.cpp (GDI: drawing, dib_stretch, GDI bitmaps, the
// clipboard).
//
// Invariants:
//   - packed is empty, or holds a header that parsed into info and every
//     pixel row that info describes (bytes from outside that do not fit are
//     refused, never read past).
//   - mask is empty, or a 1-bit DIB of the image's size: a 40-byte header,
//     the entries black and white, then the rows (bit 1 = transparent);
//     mask_bits_offset is 48 then.
//   - transparent_index is -1 or a palette index (true-colour images may
//     carry a key colour there); transparent_color is -1 or 0x00BBGGRR.
//   - average_color_cache is -1 or the colour average_color computed for the
//     current pixels: every operation that changes pixels drops it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/geometry.h"
#include "qx/core/string.h"
#include "qx/window/color.h"

// The parsed header of a packed DIB.
struct BitmapInfo {
  int32_t width = 0;
  int32_t height = 0;  // negative: rows stored top-down
  uint32_t bits = 0;
  int32_t palette_colors = 0;
  int32_t palette_entry_size = 0;
  int32_t bits_offset = 0;

  void reset() { *this = BitmapInfo(); }
  // Parses the header of a packed DIB of `size` bytes (12-, 40- or 124-byte
  // headers); false (fields zeroed) for any other header.
  bool parse(const void* packed, int size);
};

// Bytes of the header a packed DIB is written with (BITMAPINFOHEADER), and
// of the header of a 1-bit mask: that header and its two palette entries.
inline constexpr int dib_info_header_size = 40;
inline constexpr int dib_mask_header_bytes = dib_info_header_size + 8;

// A side given as this keeps the image's own (resampling, renderings).
inline constexpr int dib_keep_side = INT32_MIN;

// Bytes of one row: ((width x bits + 7) / 8 + 3) rounded down to a multiple of 4.
int dib_row_stride(int width, int bits);
// stride x |height|.
int64_t dib_image_size(int width, int height, int bits);

// Pixels of a raw row buffer of width x height (negative: top-down) at bits,
// in display order (y = 0 is the top row), in the layouts of
// DIB_Image::pixel_get. Outside the image: get answers 0 (8 bits and more)
// or -1, set does nothing.
int64_t dib_pixel_get(const void* rows, int width, int height, int bits, int x, int y);
void dib_pixel_set(void* rows, int width, int height, int bits, int x, int y, int64_t value);

// The key colour of keyed conversions without one of their own: RGB(247, 8, 221).
constexpr Color dib_key_color_default{0xDD08F7u};
// Alpha below which resampling 32 to 24 bits makes a pixel the key colour.
constexpr int dib_alpha_key_threshold = 115;
// Share of a footprint that must be opaque for a resampled pixel to stay.
constexpr double dib_opaque_share = 0.45;

// StretchDIBits with a fallback for low memory (rectangles inclusive): when
// the call fails on ERROR_NOT_ENOUGH_MEMORY it is repeated in 2 x 2, then
// 4 x 4, then 6 x 6 tiles; any other failure answers false at once.
bool dib_stretch(HDC dc, const void* bits, const BITMAPINFO* header, const Rect& destination,
                 const Rect& source, DWORD rop);
// The StretchDIBits that dib_stretch calls: a seam for tests; the setter
// returns the function installed before, null restores the system's.
using StretchDIBitsFunction = int(WINAPI*)(HDC, int, int, int, int, int, int, int, int, const void*,
                                           const BITMAPINFO*, UINT, DWORD);
StretchDIBitsFunction dib_stretch_function_set(StretchDIBitsFunction function);

class DIB_Image {
 public:
  BitmapInfo info;
  int32_t mask_bits_offset = 0;
  int32_t transparent_index = -1;
  String packed;
  String mask;
  Color average_color_cache = Color(color_none);
  Color transparent_color = Color(color_none);
  bool mask_applied = false;

  DIB_Image() = default;
  DIB_Image(const DIB_Image& other) { copy_from(other); }
  DIB_Image& operator=(const DIB_Image& other) {
    if (this != &other) copy_from(other);
    return *this;
  }
  DIB_Image(DIB_Image&& other) noexcept { move_from(other); }
  DIB_Image& operator=(DIB_Image&& other) noexcept {
    if (this != &other) move_from(other);
    return *this;
  }

  int width() const { return info.width; }
  int height() const { return info.height < 0 ? -info.height : info.height; }
  int bits() const { return int(info.bits); }
  bool is_empty() const { return info.width <= 0; }

  // Fields reset, buffers kept / buffers freed too.
  void reset();
  void clear();
  void copy_from(const DIB_Image& other);
  // Clears itself, then takes other's fields and buffers; other is left empty.
  void move_from(DIB_Image& other);
  // A blank bitmap with a 40-byte header (and a zeroed palette of 2^bits
  // entries for 8 bits or fewer); false for a size of 0 or less or bits
  // other than 1, 4, 8, 16, 24, 32.
  bool create(int width, int height, int bits);
  // Parses packed again; a header that does not parse, or rows that do not
  // fit, clear the image (false). Drops the mask and the average colour.
  bool info_refresh();
  // A packed DIB copied in / moved in.
  bool bytes_load(const void* bytes, int length);
  bool packed_take(String& bytes);
  // A BMP file ("BM" and a 14-byte file header before the packed DIB); a
  // failed load resets the image.
  bool bmp_bytes_load(const String& file);
  // A packed DIB as a BMP file: the 14-byte file header prepended unless the
  // bytes start with "BM" already.
  static void bmp_file_make(String& bytes);
  // The image read from a GDI bitmap at a bit count (through the DC, or the
  // screen's); the image is cleared first. True when every row was read.
  bool hbitmap_load(HBITMAP bitmap, HDC dc, int bits);
  // The "BINARY" resource as BMP bytes / the RT_BITMAP resource (a packed
  // DIB) of the module, or of the program for a null module.
  bool resource_data_load(int id, HMODULE module = nullptr);
  bool bitmap_resource_load(int id, HMODULE module = nullptr);

  // Header size (the first word of packed), palette, pixel rows.
  int header_size() const;
  unsigned char* palette_ptr();
  const unsigned char* palette_ptr() const;
  unsigned char* pixels();
  const unsigned char* pixels() const;
  int pixel_bytes() const { return dib_row_stride(width(), bits()) * height(); }

  // The raw pixel value in display order (y = 0 is the top row): the index
  // below 16 bits, the 16-bit word, B << 16 | G << 8 | R for 24 bits,
  // A << 24 | B << 16 | G << 8 | R for 32 bits. Outside: 0 (8 bits and more)
  // or -1.
  int64_t pixel_get(int x, int y) const;
  // The colour of a raw value (palette entry below 16 bits, 5-5-5 for 16).
  Color palette_color_get(int64_t value) const;
  Color pixel_color_get(int x, int y) const { return palette_color_get(pixel_get(x, y)); }
  // Writes a raw value in the same layouts (nothing outside the image).
  void pixel_set(int x, int y, int64_t value);
  // 0xAABBGGRR: 32 bits the raw value; otherwise 0 for a pixel of
  // the transparent index (or, without one, under a set mask bit), else its
  // colour with alpha 0xFF.
  uint32_t pixel_argb_get(int x, int y) const;

  // ---- palette ----
  // Grows the palette to n entries (zero bytes before the rows); false for a
  // core header without n entries already or n above 2^bits.
  bool palette_ensure(int n);
  // Writes B, G, R of entry index (8 bits or fewer, index up to 255),
  // growing the palette to index + 1.
  bool palette_color_set(int index, Color color);
  // The colour of the transparent index; -1 without one or above 8 bits.
  Color palette_transparent_get() const;
  // Stores the index and, as transparent_color, its palette colour.
  void transparent_index_set(int index);
  // The first min(both sizes) entries and the other's transparent index.
  void palette_copy_from(const DIB_Image& other);
  // Every pixel of raw value from becomes to.
  void color_replace(int64_t from, int64_t to);
  // Every pixel byte 0.
  void bits_clear();

  // Takes the rows of a 1-bit mask of the image's size (bit 1 = transparent).
  bool mask_take(String& rows);
  bool has_mask() const { return !mask.is_empty(); }
  // The mask bit of (x, y) in display order; false without a mask.
  bool mask_bit(int x, int y) const;
  // A mask buffer of the image's size with every bit clear; its rows.
  unsigned char* mask_alloc();
  // A mask from the transparent index or transparent_color (true at once
  // when one exists); false for an empty or 32-bit image or without either.
  bool mask_build();
  // Without a mask: one with every bit set (flag) or clear.
  void mask_fill(bool set);
  // Once: below 16 bits the transparent palette entry becomes black; else
  // every masked pixel becomes 0 and transparent_color -1.
  void mask_apply();

  // ---- conversions ----
  // To w x h (dib_keep_side keeps a side) at bits (24 or 32) with a gain, into
  // target or itself; see dib_resample.cpp.
  bool resample(int w, int h, int bits, double gain, DIB_Image* target = nullptr);
  // To w x h at 32 bits, weighting by alpha; premultiplied on request.
  bool resample_alpha(int w, int h, double gain, DIB_Image* target = nullptr, bool premultiply = false);
  // 32 bits: every pixel whose alpha is at most threshold becomes color, alpha 0.
  void alpha_threshold_recolor(Color color, int threshold);
  // 32 to 24 bits: alpha below the threshold becomes the key colour (-1:
  // dib_key_color_default), kept in transparent_index of the result.
  bool to_24_keyed(DIB_Image* target, int threshold, Color key);
  // 32 to 24 bits over a background colour (-1: white).
  bool to_24_flattened(DIB_Image* target, Color background);
  // 16 bits and more: transparency shown over white and light grey cells.
  void checkerboard_apply(int cell);
  // The mean colour of the visible pixels (cached); 0 when none counts.
  Color average_color();

  // ---- rectangles ----
  // Copies w x h pixels of source at (sx, sy) to (dx, dy), clipped to both
  // images; transparent composes (32 bits) or skips the destination's
  // transparent index.
  void blit_from(const DIB_Image& source, int sx, int sy, int dx, int dy, int w, int h, bool transparent);
  // The rectangle (inclusive, clipped) into target / into itself.
  bool crop_to(const Rect& r, DIB_Image& target) const;
  bool crop(const Rect& r);

  // ---- GDI ----
  // The image (transparency by mask or alpha) into the destination.
  bool draw(HDC dc, const Rect& destination, const Rect& source);
  bool draw(HDC dc, const Rect& destination);
  // The whole image through dib_stretch with any raster operation.
  bool stretch_draw(HDC dc, const Rect& destination, DWORD rop);
  // A DIB section holding the pixels; null on failure.
  HBITMAP dib_section_create() const;
  // CF_DIB on the clipboard (the transparent entry white meanwhile).
  bool clipboard_copy();
};
