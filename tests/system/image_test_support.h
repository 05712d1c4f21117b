// Small images made by the image tests themselves: true-colour and palette
// bitmaps drawn by a function of (x, y) with y = 0 the top row, encoded with
// FreeImage; a JPEG with an EXIF orientation; an icon file with chosen
// entries; a multi-page TIFF.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "qx/core/string.h"
#include "qx/system/freeimage_api.h"
#include "qx/system/image_library.h"

// Test programs have no start-up list: the image library starts while they load.
inline const bool image_library_started_for_tests = (image_library_start(), true);

struct TestRgba {
  BYTE r, g, b, a;
};

// A 32-bit (alpha) or 24-bit bitmap; the caller unloads it.
inline FIBITMAP* test_bitmap(int width, int height, int bits,
                             const std::function<TestRgba(int x, int y)>& color) {
  FIBITMAP* b = FreeImage_Allocate(width, height, bits);
  int step = bits / 8;
  for (int y = 0; y < height; ++y) {
    BYTE* line = FreeImage_GetScanLine(b, height - 1 - y);
    for (int x = 0; x < width; ++x) {
      TestRgba c = color(x, y);
      line[step * x + FI_RGBA_RED] = c.r;
      line[step * x + FI_RGBA_GREEN] = c.g;
      line[step * x + FI_RGBA_BLUE] = c.b;
      if (bits == 32) line[step * x + FI_RGBA_ALPHA] = c.a;
    }
  }
  return b;
}

// An 8-bit palette bitmap; transparent: the transparent index or -1.
inline FIBITMAP* test_indexed(int width, int height, const std::vector<TestRgba>& palette,
                              const std::function<int(int x, int y)>& index, int transparent) {
  FIBITMAP* b = FreeImage_Allocate(width, height, 8);
  RGBQUAD* p = FreeImage_GetPalette(b);
  for (size_t i = 0; i < palette.size(); ++i) {
    p[i].rgbRed = palette[i].r;
    p[i].rgbGreen = palette[i].g;
    p[i].rgbBlue = palette[i].b;
  }
  for (int y = 0; y < height; ++y) {
    BYTE* line = FreeImage_GetScanLine(b, height - 1 - y);
    for (int x = 0; x < width; ++x) line[x] = BYTE(index(x, y));
  }
  if (transparent >= 0) FreeImage_SetTransparentIndex(b, transparent);
  return b;
}

// The bytes of the bitmap saved in a format; unloads the bitmap.
inline String test_encode(FIBITMAP* b, FREE_IMAGE_FORMAT format, int flags = 0) {
  String out;
  FIMEMORY* m = FreeImage_OpenMemory();
  if (FreeImage_SaveToMemory(format, b, m, flags)) {
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(m, &data, &size);
    out.assign(reinterpret_cast<const char*>(data), int(size));
  }
  FreeImage_CloseMemory(m);
  FreeImage_Unload(b);
  return out;
}

inline std::string test_bytes(const String& s) { return std::string(s.data ? s.data : "", s.length); }
inline String test_string(const std::string& s) {
  String out;
  out.assign(s.data(), int(s.size()));
  return out;
}

// Inserts an APP1 EXIF segment with one Orientation entry after the JPEG's
// start marker.
inline String test_jpeg_with_orientation(const String& jpeg, int orientation) {
  std::string exif("Exif\0\0", 6);
  // Little-endian TIFF header, one IFD at offset 8 with one SHORT entry.
  const unsigned char tiff[] = {'I', 'I', 42, 0, 8, 0, 0, 0,                 // header
                                1, 0,                                         // one entry
                                0x12, 0x01, 3, 0, 1, 0, 0, 0,                 // 274, SHORT, 1
                                (unsigned char)orientation, 0, 0, 0,          // value
                                0, 0, 0, 0};                                  // no next IFD
  exif.append(reinterpret_cast<const char*>(tiff), sizeof tiff);
  size_t length = exif.size() + 2;
  std::string segment = {char(0xFF), char(0xE1), char(length >> 8), char(length & 0xFF)};
  std::string bytes = test_bytes(jpeg);
  bytes.insert(2, segment + exif);
  return test_string(bytes);
}

// One entry of a test icon: a size, a bit count (4, 8 or 32), the colour of
// every pixel (as a palette index below 32 bits) and the mask bit.
struct TestIconEntry {
  int size;
  int bits;
  std::vector<TestRgba> palette;             // below 32 bits
  std::function<TestRgba(int x, int y)> rgba;  // 32 bits
  std::function<int(int x, int y)> index;      // below 32 bits
  std::function<bool(int x, int y)> masked;    // AND-mask bit (transparent)
};

inline void test_put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
}
inline void test_put16(std::string& s, uint16_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char(v >> 8));
}

// An icon file (type 1) of the entries, each a bottom-up DIB with its mask.
inline std::string test_icon_file(const std::vector<TestIconEntry>& entries) {
  std::vector<std::string> images;
  for (const TestIconEntry& e : entries) {
    std::string img;
    int colors = e.bits < 16 ? 1 << e.bits : 0;
    test_put32(img, 40);
    test_put32(img, uint32_t(e.size));
    test_put32(img, uint32_t(e.size * 2));
    test_put16(img, 1);
    test_put16(img, uint16_t(e.bits));
    test_put32(img, 0);
    int stride = ((e.size * e.bits + 31) / 32) * 4;
    int mask_stride = ((e.size + 31) / 32) * 4;
    test_put32(img, uint32_t((stride + mask_stride) * e.size));
    test_put32(img, 0);
    test_put32(img, 0);
    test_put32(img, 0);
    test_put32(img, 0);
    for (int i = 0; i < colors; ++i) {
      TestRgba c = i < int(e.palette.size()) ? e.palette[i] : TestRgba{0, 0, 0, 0};
      img.push_back(char(c.b));
      img.push_back(char(c.g));
      img.push_back(char(c.r));
      img.push_back(0);
    }
    for (int row = 0; row < e.size; ++row) {
      int y = e.size - 1 - row;
      std::string line(size_t(stride), '\0');
      for (int x = 0; x < e.size; ++x) {
        if (e.bits == 32) {
          TestRgba c = e.rgba(x, y);
          line[4 * x] = char(c.b);
          line[4 * x + 1] = char(c.g);
          line[4 * x + 2] = char(c.r);
          line[4 * x + 3] = char(c.a);
        } else if (e.bits == 8) {
          line[x] = char(e.index(x, y));
        } else {  // 4 bits
          int v = e.index(x, y) & 15;
          line[x / 2] = char(line[x / 2] | (x % 2 ? v : v << 4));
        }
      }
      img += line;
    }
    for (int row = 0; row < e.size; ++row) {
      int y = e.size - 1 - row;
      std::string line(size_t(mask_stride), '\0');
      for (int x = 0; x < e.size; ++x)
        if (e.masked && e.masked(x, y)) line[x / 8] = char(line[x / 8] | (0x80 >> (x % 8)));
      img += line;
    }
    images.push_back(img);
  }
  std::string file;
  test_put16(file, 0);
  test_put16(file, 1);
  test_put16(file, uint16_t(entries.size()));
  uint32_t offset = uint32_t(6 + 16 * entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const TestIconEntry& e = entries[i];
    file.push_back(char(e.size >= 256 ? 0 : e.size));
    file.push_back(char(e.size >= 256 ? 0 : e.size));
    file.push_back(char(e.bits < 8 ? 1 << e.bits : 0));
    file.push_back(0);
    test_put16(file, 1);
    test_put16(file, uint16_t(e.bits));
    test_put32(file, uint32_t(images[i].size()));
    test_put32(file, offset);
    offset += uint32_t(images[i].size());
  }
  for (const std::string& img : images) file += img;
  return file;
}
