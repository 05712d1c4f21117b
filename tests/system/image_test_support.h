// Small images made by the image tests themselves: true-colour and palette
// bitmaps drawn by a function of (x, y) with y = 0 the top row, encoded with
// FreeImage; a JPEG with an EXIF orientation; an icon file with chosen
// entries; a multi-page TIFF.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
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

// ---- pictures from outside that must fail to load ----

// The bytes of a hexadecimal text (blanks skipped).
inline std::string test_hex(const char* hex) {
  std::string out;
  auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (const char* p = hex; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    out.push_back(char(digit(p[0]) << 4 | digit(p[1])));
    p += 2;
  }
  return out;
}

// The CRC-32 of PNG chunks (over the type and the data).
inline uint32_t test_png_crc(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

// A PNG's width and height replaced in its header (the chunk's CRC made anew).
inline std::string test_png_sized(std::string png, uint32_t width, uint32_t height) {
  auto put_be = [&png](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = char(v >> (24 - 8 * i));
  };
  put_be(16, width);
  put_be(20, height);
  put_be(29, test_png_crc(png.substr(12, 17)));
  return png;
}

// A 1 x 1 24-bit PNG.
inline std::string test_small_png() {
  return test_bytes(test_encode(test_bitmap(1, 1, 24, [](int, int) { return TestRgba{9, 8, 7, 255}; }), FIF_PNG));
}

// A GIF of one 2 x 2 frame with its logical screen and frame sides given.
inline std::string test_gif_sized(int screen_w, int screen_h, int frame_w, int frame_h) {
  std::string gif = "GIF89a";
  test_put16(gif, uint16_t(screen_w));
  test_put16(gif, uint16_t(screen_h));
  gif += test_hex("80 00 00");             // a global table of 2 colours
  gif += test_hex("000000 ffffff");
  gif += test_hex("2c 0000 0000");          // image descriptor at 0, 0
  test_put16(gif, uint16_t(frame_w));
  test_put16(gif, uint16_t(frame_h));
  // Code size 2; codes clear, 0, 1, 1, 0, end in one sub-block; the trailer.
  gif += test_hex("00 02 03 440205 00 3b");
  return gif;
}

// An icon file of one entry whose image is the given bytes.
inline std::string test_icon_of(const std::string& image, int planes = 1, int bits = 32) {
  std::string file = test_hex("0000 0100 0100 10 10 00 00");
  test_put16(file, uint16_t(planes));
  test_put16(file, uint16_t(bits));
  test_put32(file, uint32_t(image.size()));
  test_put32(file, 22);
  return file + image;
}

// A 40-byte icon bitmap header and its pixels and mask, zero.
inline std::string test_icon_bitmap(int32_t width, int32_t height2, int planes, int bits,
                                    uint32_t header_size = 40) {
  std::string image;
  test_put32(image, header_size);
  test_put32(image, uint32_t(width));
  test_put32(image, uint32_t(height2));
  test_put16(image, uint16_t(planes));
  test_put16(image, uint16_t(bits));
  image.append(24, '\0');
  int colors = bits <= 8 ? 1 << bits : 0;
  int w = width > 0 && width < 64 ? width : 1, h = height2 > 0 && height2 < 128 ? height2 / 2 : 1;
  image.append(size_t(4 * colors + (((w * bits + 31) / 32) * 4 + ((w + 31) / 32) * 4) * h), '\0');
  return image;
}

// Pictures from outside: each row loads (sound) or must fail without
// crashing and without taking the memory its header asks for.
struct TestHostilePicture {
  const char* name;
  std::string bytes;
  bool loads;
};

inline std::vector<TestHostilePicture> test_hostile_pictures() {
  std::string bmp_huge =
      test_hex("424d3a000000000000003600000028000000307500003075000001001800") + std::string(28, '\0');
  std::string bmp_small =
      test_hex("424d3a000000000000003600000028000000010000000100000001001800") + std::string(28, '\0');
  std::string icon_entry_64 = test_hex("000001000100 0404000001002000a000000016000000");
  std::string icon_64 = icon_entry_64 + test_hex("28000000040000000800000001004000");
  icon_64.resize(22 + 0xa0, '\0');
  std::string icon_32 = icon_64;
  icon_32[22 + 14] = 32;
  std::string icon_header_2 =
      test_hex("000001000100040400000100200018000000160000000200000004c3000020000000007f7f7f7f7f7f7f7f7f7f7f");
  std::string icon_outside = test_icon_of(test_icon_bitmap(4, 8, 1, 32));
  icon_outside.resize(icon_outside.size() - 1);
  std::string png = test_small_png();
  return {
      {"BMP of 30000 x 30000 at 24 bits", bmp_huge, false},
      {"BMP of 1 x 1 at 24 bits", bmp_small, true},
      {"icon whose bitmap has 64 bits", icon_64, false},
      {"the same icon at 32 bits", icon_32, true},
      {"icon whose header size is 2", icon_header_2, false},
      {"icon bitmap of two planes", test_icon_of(test_icon_bitmap(4, 8, 2, 32)), false},
      {"icon bitmap of 3 bits", test_icon_of(test_icon_bitmap(4, 8, 1, 3)), false},
      {"icon bitmap of 20000 x 20000", test_icon_of(test_icon_bitmap(20000, 40000, 1, 8)), false},
      {"icon bitmap of negative width", test_icon_of(test_icon_bitmap(-4, 8, 1, 8)), false},
      {"icon bitmap of 8 bits", test_icon_of(test_icon_bitmap(4, 8, 1, 8)), true},
      {"icon entry past the end of the file", icon_outside, false},
      {"icon of a PNG", test_icon_of(png), true},
      {"icon of a PNG of 20000 x 20000", test_icon_of(test_png_sized(png, 20000, 20000)), false},
      {"PNG of 20000 x 20000", test_png_sized(png, 20000, 20000), false},
      {"PNG of 8192 x 8193", test_png_sized(png, 8192, 8193), false},
      {"GIF of 2 x 2", test_gif_sized(2, 2, 2, 2), true},
      {"GIF whose frame is 60000 x 60000", test_gif_sized(2, 2, 60000, 60000), false},
      {"GIF whose screen is 60000 x 60000", test_gif_sized(60000, 60000, 2, 2), false},
      {"GIF without its trailer", test_gif_sized(2, 2, 2, 2).substr(0, 30), false},
  };
}

// ---- mutated pictures ----

// Sound pictures of every format the mutations start from.
inline std::vector<std::string> test_mutation_bases() {
  std::vector<TestRgba> palette = {{200, 0, 0, 0}, {0, 0, 100, 0}, {255, 0, 255, 0}, {1, 2, 3, 0}};
  auto index = [](int x, int y) { return (x + 2 * y) % 4; };
  auto rgba = [](int x, int y) { return TestRgba{BYTE(x * 9), BYTE(y * 13), 77, BYTE(x * 16)}; };
  std::vector<TestIconEntry> entries = {
      {16, 4, palette, nullptr, index, [](int x, int) { return x < 3; }},
      {32, 8, palette, nullptr, index, [](int, int y) { return y > 20; }},
      {16, 32, {}, rgba, nullptr, nullptr},
  };
  return {
      test_bytes(test_encode(test_bitmap(16, 12, 24, rgba), FIF_BMP)),
      test_bytes(test_encode(test_indexed(13, 7, palette, index, -1), FIF_BMP)),
      test_icon_file(entries),
      test_icon_of(test_bytes(test_encode(test_bitmap(8, 8, 32, rgba), FIF_PNG))),
      test_bytes(test_encode(test_indexed(12, 10, palette, index, 2), FIF_GIF)),
      test_bytes(test_encode(test_bitmap(16, 16, 32, rgba), FIF_PNG)),
      test_bytes(test_encode(test_indexed(9, 5, palette, index, 1), FIF_PNG)),
  };
}

// Changes a picture in one of the ways a damaged or forged file differs:
// a byte, a bit, a header field set to a telling value, or a cut.
inline void test_mutate(std::string& bytes, std::mt19937& random) {
  static constexpr uint32_t telling[] = {0,      1,      2,          0x7F,       0x80,      0xFF,
                                     0x100,  0x7FFF, 0x8000,     0xFFFF,     0x10000,   0x7FFFFFFF,
                                     0x80000000u, 0xFFFFFFFFu, 40, 64};
  if (bytes.empty()) return;
  auto below = [&random](size_t n) { return size_t(random() % n); };
  switch (random() % 5) {
    case 0:
      bytes[below(bytes.size())] = char(random());
      break;
    case 1:
      bytes[below(bytes.size())] ^= char(1 << below(8));
      break;
    case 2:
    case 3: {  // a header field: the first 64 bytes hold every header here
      size_t at = below(bytes.size() < 64 ? bytes.size() : 64);
      uint32_t value = random() % 4 == 0 ? uint32_t(random()) : telling[below(std::size(telling))];
      int width = random() % 2 ? 2 : 4;
      for (int i = 0; i < width && at + i < bytes.size(); ++i) bytes[at + i] = char(value >> (8 * i));
      break;
    }
    default:
      bytes.resize(below(bytes.size()) + 1);
      break;
  }
}
