// DIB_Image: the framework's in-memory bitmap, one packed device-independent
// bitmap (header, palette, pixel rows) in a String, with an optional 1-bit
// transparency mask and a transparent palette index or colour.
//
// This is the part of the bitmap that image files and pictures need: the
// header, creation, loading from packed or BMP bytes and from resources,
// pixels and palette, and the mask. Drawing, resampling and the clipboard are
// built on it elsewhere.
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
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"

// A colour word 0x00BBGGRR; -1 means no colour.
using Color = int32_t;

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

// Bytes of one row: ((width x bits + 7) / 8 + 3) rounded down to a multiple of 4.
int dib_row_stride(int width, int bits);

class DIB_Image {
 public:
  BitmapInfo info;
  int32_t mask_bits_offset = 0;
  int32_t transparent_index = -1;
  String packed;
  String mask;
  Color average_color_cache = -1;
  Color transparent_color = -1;
  bool mask_applied = false;

  DIB_Image() = default;
  DIB_Image(const DIB_Image& other) { copy_from(other); }
  DIB_Image& operator=(const DIB_Image& other) {
    if (this != &other) copy_from(other);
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

  // Takes the rows of a 1-bit mask of the image's size (bit 1 = transparent).
  bool mask_take(String& rows);
  bool has_mask() const { return !mask.is_empty(); }
  // The mask bit of (x, y) in display order; false without a mask.
  bool mask_bit(int x, int y) const;
};
