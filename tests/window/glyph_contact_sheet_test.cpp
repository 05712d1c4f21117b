// A review tool, not a check: with QX_GLYPH_SHEET set to a file path, writes
// a contact sheet of all glyphs (each at 64 and at 16 pixels, in numbered
// order, 11 per row) as a PNG file for review by eye. Asserts nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "draw_test_support.h"
#include "qx/core/crc32.h"
#include "qx/window/glyphs.h"

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void chunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data) {
  put32(file, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  file.insert(file.end(), body.begin(), body.end());
  put32(file, buffer_crc32(body.data(), static_cast<int>(body.size())));
}

// An RGB PNG whose image data is a zlib stream of stored (uncompressed) blocks.
std::vector<uint8_t> png_encode(DibCanvas& dib) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < dib.height; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < dib.width; ++x) {
      const uint32_t c = dib.pixel(x, y);
      raw.push_back(c & 0xFF);
      raw.push_back((c >> 8) & 0xFF);
      raw.push_back((c >> 16) & 0xFF);
    }
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  for (size_t at = 0; at < raw.size();) {
    const size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(n & 0xFF);
    z.push_back(n >> 8);
    z.push_back(~n & 0xFF);
    z.push_back((~n >> 8) & 0xFF);
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
  }
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, b << 16 | a);
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put32(header, static_cast<uint32_t>(dib.width));
  put32(header, static_cast<uint32_t>(dib.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});
  chunk(file, "IHDR", header);
  chunk(file, "IDAT", z);
  chunk(file, "IEND", {});
  return file;
}

}  // namespace

TEST(GlyphTool, ContactSheet) {
  const char* path = std::getenv("QX_GLYPH_SHEET");
  if (!path || !*path) GTEST_SKIP() << "set QX_GLYPH_SHEET to a .png path to write the sheet";
  const int per_row = 11, cell_w = 92, cell_h = 70;
  const int rows = (glyph_count + per_row - 1) / per_row;
  DibCanvas sheet(per_row * cell_w, rows * cell_h, 0xFFFFFF);
  for (int g = 1; g <= glyph_count; ++g) {
    const int x = ((g - 1) % per_row) * cell_w, y = ((g - 1) / per_row) * cell_h;
    sheet.canvas.rect_border_fill(Rect(x + 2, y + 2, x + 67, y + 67), 0xE0E0E0, 1);
    glyph_draw(sheet.canvas, g, Rect(x + 3, y + 3, x + 66, y + 66), 0x303030);
    glyph_draw(sheet.canvas, g, Rect(x + 72, y + 3, x + 87, y + 18), 0x800000);
  }
  const std::vector<uint8_t> png = png_encode(sheet);
  FILE* f = std::fopen(path, "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(png.data(), 1, png.size(), f);
  std::fclose(f);
}
