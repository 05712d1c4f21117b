/*
 * Draws glyphs into small bitmaps and compares them pixel by pixel, as text masks, with shapes
 * given by predicates. Both mask builders write one character per pixel and a newline per row, so
 * a mismatch prints as two readable pictures. Other tests check that bad glyph numbers and
 * inverted rectangles paint nothing, and that drawing leaves the selected pen and brush as they
 * were. The arrowhead test reads metafile records instead, because it has to tell a polygon from a
 * bitmap.
 */
#include "qx/window/glyphs.h"

#include <gtest/gtest.h>

#include "draw_test_support.h"
#include "qx/window/color.h"
#include "qx/window/glyph_pictures.h"
#include "qx/window/picture.h"

namespace {

const uint32_t ink = 0x00102030;
const uint32_t paper = 0x00FFFFFF;

// '#' where the glyph painted, '.' elsewhere.
std::string glyph_mask(int glyph, int size) {
  DibCanvas dib(size, size, paper);
  // Rect includes its right and bottom edges, hence size - 1 to cover the whole bitmap.
  glyph_draw(dib.canvas, glyph, Rect(0, 0, size - 1, size - 1), ink);
  std::string out;
  for (int y = 0; y < size; ++y) {
    // Just the exact ink colour counts as painted, so a blended edge pixel would show as '.' and
    // fail the comparison.
    for (int x = 0; x < size; ++x) out += dib.pixel(x, y) == ink ? '#' : '.';
    out += '\n';
  }
  return out;
}

std::string rows(int size, int from, int to, int count) {
  std::string out;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) out += (x >= from && x <= to) || count < 0 ? '#' : '.';
    out += '\n';
  }
  return out;
}

// Builds a 16 x 16 mask from a predicate.
template <class F>
std::string mask_where(int size, F painted) {
  std::string out;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) out += painted(x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

}  // namespace

TEST(Glyphs, BarsAndFillsAreExact) {
  EXPECT_EQ(glyph_mask(8, 16), mask_where(16, [](int, int) { return true; }));
  EXPECT_EQ(glyph_mask(9, 16), mask_where(16, [](int x, int y) { return x < 2 || x > 13 || y < 2 || y > 13; }));
  EXPECT_EQ(glyph_mask(16, 16), mask_where(16, [](int x, int) { return x <= 4 || x >= 11; }));
  EXPECT_EQ(glyph_mask(17, 16), mask_where(16, [](int, int y) { return y <= 4 || y >= 11; }));
  EXPECT_EQ(glyph_mask(18, 16), mask_where(16, [](int x, int y) {
              return y <= 3 || y >= 14 || x <= 1 || x >= 14;
            }));
  EXPECT_EQ(glyph_mask(20, 16), mask_where(16, [](int, int y) { return y >= 13; }));
  // The bars grow with the box: a third of 16 gives 5 columns on each side, and a third of 64
  // gives 21 (0 to 20 and 43 to 63).
  EXPECT_EQ(glyph_mask(16, 64), mask_where(64, [](int x, int) { return x <= 20 || x >= 43; }));
  // A bar 4 pixels thick, centred: (16 - 4) / 2 = 6, so it covers rows 6 to 9.
  EXPECT_EQ(glyph_mask(3, 16), mask_where(16, [](int, int y) { return y >= 6 && y <= 9; }));
  EXPECT_EQ(glyph_mask(4, 16), mask_where(16, [](int x, int) { return x >= 6 && x <= 9; }));
  (void)rows;
}

TEST(Glyphs, NothingOutsideTheTableOrForAnInvertedRectangle) {
  const std::string blank = mask_where(16, [](int, int) { return false; });
  EXPECT_EQ(glyph_mask(0, 16), blank);
  EXPECT_EQ(glyph_mask(78, 16), blank);
  EXPECT_EQ(glyph_mask(-3, 16), blank);
  DibCanvas dib(16, 16, paper);
  // Glyph 8 fills its whole rectangle, so it would leave visible ink if swapped edges were put in
  // order instead of being rejected.
  glyph_draw(dib.canvas, 8, Rect(10, 0, 5, 15), ink);
  glyph_draw(dib.canvas, 8, Rect(0, 10, 15, 5), ink);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(dib.pixel(x, y), paper);
}

TEST(Glyphs, EveryGlyphDrawsAndRestoresTheSelections) {
  for (int size : {1, 16, 64}) {
    DibCanvas dib(size + 2, size + 2, paper);
    // The handles are read once, before the loop, so an object left selected by one glyph also
    // shows up in the checks of the glyphs after it.
    HGDIOBJ pen = GetCurrentObject(dib.dc, OBJ_PEN);
    HGDIOBJ brush = GetCurrentObject(dib.dc, OBJ_BRUSH);
    for (int g = 1; g <= glyph_count; ++g) {
      dib.fill(paper);
      glyph_draw(dib.canvas, g, Rect(1, 1, size, size), ink);
      EXPECT_EQ(GetCurrentObject(dib.dc, OBJ_PEN), pen) << g << " at " << size;
      EXPECT_EQ(GetCurrentObject(dib.dc, OBJ_BRUSH), brush) << g << " at " << size;
      EXPECT_EQ(dib.canvas.pen_stack.count, 0) << g;
      EXPECT_EQ(dib.canvas.brush_stack.count, 0) << g;
      // At size 1 just the restored state is checked; a glyph may leave so small a box blank.
      if (size >= 16) {
        bool painted = false;
        for (int y = 0; y < size + 2 && !painted; ++y)
          for (int x = 0; x < size + 2 && !painted; ++x) painted = dib.pixel(x, y) != paper;
        EXPECT_TRUE(painted) << "glyph " << g << " at " << size;
      }
    }
  }
}

TEST(Glyphs, ArrowheadsThroughTheirRecords) {
  // Without the arrow bitmaps a small square arrow is a polygon.
  picture_resource_module_set(GetModuleHandleW(L"kernel32.dll"));
  // Pictures cached from the previous module would hide the switch, so the caches are cleared
  // after each change of module.
  glyph_caches_clear();
  EmfRecorder emf;
  glyph_draw(emf.canvas, 21, Rect(0, 0, 15, 15), ink);  // triangle up
  glyph_draw(emf.canvas, 1, Rect(0, 0, 15, 15), ink);   // cross
  auto polygons = emf.of_type(EMR_POLYGON16);
  // The record's params hold four bounds and the point count, then the points with x in the low
  // and y in the high 16 bits. So params[5] is the first point: the base spans 0 to 14 with its
  // middle at 7, and (16 - 8) / 2 = 4 is the top row.
  ASSERT_EQ(polygons.size(), 1u);
  // Width 16 -> base 15 (odd), height 8 centred: apex (7, 4).
  EXPECT_EQ(polygons[0].params[5], DWORD(7 | 4 << 16));
  auto moves = emf.of_type(EMR_MOVETOEX);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].params, (std::vector<DWORD>{1, 1}));
  picture_resource_module_set(nullptr);
  glyph_caches_clear();
  EmfRecorder with_bitmaps;
  glyph_draw(with_bitmaps.canvas, 21, Rect(0, 0, 15, 15), ink);
  EXPECT_EQ(with_bitmaps.of_type(EMR_POLYGON16).size(), 0u);
}
