// Drawing images and pictures: dib_stretch's tiles when memory runs short,
// transparency by mask and alpha, scaled drawing, the clipboard copy, the
// recoloured glyphs, the arrow bitmaps, the drag image and the GDI bitmap
// utilities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw_test_support.h"
#include "qx/system/clipboard.h"
#include "qx/window/canvas.h"
#include "qx/window/dib_image.h"
#include "qx/window/gdi_bitmaps.h"
#include "qx/window/glyph_pictures.h"
#include "qx/window/picture.h"

namespace {

// One recorded blit. The fields stand in the order of StretchDIBits's own arguments because the
// recorder fills the struct by position, so reordering them would silently mix up destination and
// source.
struct StretchCall {
  int dx, dy, dw, dh, sx, sy, sw, sh, bits;
};

// The stand-in StretchDIBits: records each call; answers by a rule.
std::vector<StretchCall> stretch_calls;
// While this is null the recorder answers dh, a full success. As a plain function pointer it takes
// only lambdas without captures, so a rule has to decide from the call's own numbers.
int (*stretch_rule)(const StretchCall&) = nullptr;

// Nothing is drawn here, so a test holding a StretchSeam can check only the recorded calls, not
// pixels. The answer plays the part of the scan-line count; the tests use 0 for a failure.
int WINAPI stretch_recorder(HDC, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh, const void*,
                            const BITMAPINFO* info, UINT, DWORD) {
  // The bit count from the header tells which pixels reached the call: 8 for a palette image
  // passed straight on, 24 for a resampled copy.
  StretchCall c{dx, dy, dw, dh, sx, sy, sw, sh, info ? info->bmiHeader.biBitCount : 0};
  stretch_calls.push_back(c);
  return stretch_rule ? stretch_rule(c) : dh;
}

// Puts the recorder in place for one test. The destructor also runs when an ASSERT leaves the test
// early, so neither the recorder nor a rule leaks into later tests, which compare real pixels.
struct StretchSeam {
  StretchSeam() {
    stretch_calls.clear();
    dib_stretch_function_set(stretch_recorder);
  }
  ~StretchSeam() {
    dib_stretch_function_set(nullptr);
    stretch_rule = nullptr;
  }
};

// Parts of a whole: differ by at most one, sum exactly.
void expect_parts(const std::vector<int>& parts, int whole) {
  // The extremes start at the opposite ends so that the first part replaces both. The list must
  // hold at least one part, or high - low would be taken from these starting values.
  int sum = 0, low = INT32_MAX, high = INT32_MIN;
  for (int p : parts) {
    sum += p;
    low = p < low ? p : low;
    high = p > high ? p : high;
  }
  EXPECT_EQ(sum, whole);
  EXPECT_LE(high - low, 1);
}

// Builds a two-colour palette image: index 1 holds the key colour and index 2 the ink, chosen for
// each pixel by the callback. Index 1 is also made the transparent index; tests that want it drawn
// set that back to -1. EXPECT is used because ASSERT cannot return from a function with a result.
DIB_Image keyed_8bit(int w, int h, uint32_t key, uint32_t ink, bool (*keyed)(int x, int y)) {
  DIB_Image image;
  EXPECT_TRUE(image.create(w, h, 8));
  image.palette_color_set(1, Color(key));
  image.palette_color_set(2, Color(ink));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.pixel_set(x, y, keyed(x, y) ? 1 : 2);
  image.transparent_index_set(1);
  return image;
}

// Background that differs from the keys and inks used here, so a pixel still equal to it was left
// untouched.
const uint32_t paper = 0x00ABCDEF;

}  // namespace

// The rule decides by tile size which tries succeed, and the recorded calls then show how the blit
// was split, in what order, and when it was given up.
TEST(DibStretch, LowMemoryRetriesInTiles) {
  StretchSeam seam;
  DIB_Image image;
  ASSERT_TRUE(image.create(50, 37, 24));
  DibCanvas dib(8, 8);
  // Rectangles include their last row and column: the destination is 100 x 71 and the source is
  // the whole 50 x 37 image. None of the four divides by 6, so the tiles must share out
  // remainders.
  const Rect d(3, 4, 3 + 99, 4 + 70), s(0, 0, 49, 36);
  // Whole call and every 2 x 2 and 4 x 4 try fail for memory; 6 x 6 works.
  stretch_rule = [](const StretchCall& c) {
    // 100 / 4 = 25 is still too wide, while six columns give 16 or 17 and six rows of 71 give 11
    // or 12, so the 6 x 6 grid is the first to pass.
    const bool small = c.dw <= 17 && c.dh <= 12;
    // The last error matters as much as the 0: only the memory error leads to smaller tiles, as
    // the invalid-parameter rule below shows.
    if (!small) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return small ? c.dh : 0;
  };
  // The packed data starts with the bitmap header, so the same buffer serves as the BITMAPINFO.
  ASSERT_TRUE(dib_stretch(dib.dc, image.pixels(), reinterpret_cast<BITMAPINFO*>(image.packed.data), d, s, SRCCOPY));
  // 1 whole, 1 failing 2 x 2 tile, 1 failing 4 x 4 tile, then 36 tiles.
  ASSERT_EQ(stretch_calls.size(), 1u + 1 + 1 + 36);
  // Drops the three failed calls at the front and keeps the complete 6 x 6 run.
  std::vector<StretchCall> tiles(stretch_calls.end() - 36, stretch_calls.end());
  std::vector<int> widths, heights, source_widths, source_heights;
  // Tiles come band by band, so tiles[i] runs along the first band and gives the column widths,
  // while tiles[6 * i] is the first tile of each band and gives the heights.
  for (int i = 0; i < 6; ++i) {
    widths.push_back(tiles[i].dw);
    source_widths.push_back(tiles[i].sw);
    heights.push_back(tiles[6 * i].dh);
    source_heights.push_back(tiles[6 * i].sh);
  }
  expect_parts(widths, 100);
  expect_parts(heights, 71);
  expect_parts(source_widths, 50);
  expect_parts(source_heights, 37);
  // Destination bands from the top down, source bands from the bottom up;
  // tiles left to right within a band.
  int dest_y = 4, source_top = 37;
  for (int band = 0; band < 6; ++band) {
    const StretchCall& first = tiles[6 * band];
    // Source rows of a bottom-up DIB count from the bottom, so the top destination band takes the
    // highest rows. If the first band has 6 source rows, it starts at 37 - 6 = 31.
    source_top -= first.sh;
    EXPECT_EQ(first.dy, dest_y) << band;
    EXPECT_EQ(first.sy, source_top) << band;
    EXPECT_EQ(first.dx, 3);
    EXPECT_EQ(first.sx, 0);
    int x = 3;
    for (int t = 0; t < 6; ++t) {
      EXPECT_EQ(tiles[6 * band + t].dx, x);
      EXPECT_EQ(tiles[6 * band + t].dy, dest_y);
      // Adding up the recorded widths checks that each tile begins exactly where its left
      // neighbour ended, whichever columns got the extra pixel.
      x += tiles[6 * band + t].dw;
    }
    dest_y += first.dh;
  }
  // Ending at 0 means the six bands used up all 37 source rows without a gap or an overlap.
  EXPECT_EQ(source_top, 0);
  // Another error answers false at once; so does a tile run that never works.
  stretch_calls.clear();
  stretch_rule = [](const StretchCall&) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  };
  EXPECT_FALSE(dib_stretch(dib.dc, image.pixels(), reinterpret_cast<BITMAPINFO*>(image.packed.data), d, s, SRCCOPY));
  // One call only: tiles are not tried for an error they could not cure.
  EXPECT_EQ(stretch_calls.size(), 1u);
  stretch_calls.clear();
  stretch_rule = [](const StretchCall&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  };
  EXPECT_FALSE(dib_stretch(dib.dc, image.pixels(), reinterpret_cast<BITMAPINFO*>(image.packed.data), d, s, SRCCOPY));
  // The whole call plus the first tile of the 2 x 2, 4 x 4 and 6 x 6 grids. A grid is dropped at
  // its first failing tile, and nothing finer than 6 x 6 follows.
  EXPECT_EQ(stretch_calls.size(), 4u);
  // Inverted or missing destinations never call.
  stretch_calls.clear();
  // With both edges counted, a right edge of 4 and a left edge of 5 give a width of 4 - 5 + 1 = 0.
  EXPECT_FALSE(dib_stretch(dib.dc, image.pixels(), reinterpret_cast<BITMAPINFO*>(image.packed.data), Rect(5, 5, 4, 9),
                           s, SRCCOPY));
  EXPECT_FALSE(dib_stretch(nullptr, image.pixels(), reinterpret_cast<BITMAPINFO*>(image.packed.data), d, s, SRCCOPY));
  EXPECT_TRUE(stretch_calls.empty());
}

// The bit count of the recorded call shows which path was taken, since the recorder leaves no
// pixels to compare.
TEST(CanvasImages, ScaledDrawAtOwnSizeDoesNotResample) {
  StretchSeam seam;
  DibCanvas dib(16, 16);
  DIB_Image image = keyed_8bit(4, 3, 0xFF00FF, 0x102030, [](int, int) { return false; });
  // Without a key the draw is one plain blit, so exactly one call is expected each time.
  image.transparent_index_set(-1);
  // Columns 0 to 3 and rows 0 to 2 make 4 x 3, the image's own size.
  ASSERT_TRUE(dib.canvas.dib_draw_scaled(image, Rect(0, 0, 3, 2), 0, 1.0));
  ASSERT_EQ(stretch_calls.size(), 1u);
  EXPECT_EQ(stretch_calls[0].bits, 8);  // the image itself, not a 24-bit resampled copy
  stretch_calls.clear();
  // Now 8 x 6, twice the image. The source width of 8 checked below shows that the scaling was
  // done before the blit, not by it.
  ASSERT_TRUE(dib.canvas.dib_draw_scaled(image, Rect(0, 0, 7, 5), 0, 1.0));
  ASSERT_EQ(stretch_calls.size(), 1u);
  EXPECT_EQ(stretch_calls[0].bits, 24);
  EXPECT_EQ(stretch_calls[0].sw, 8);
  stretch_calls.clear();
  // Shading changes the colours, so it needs the 24-bit copy even at the image's own size.
  ASSERT_TRUE(dib.canvas.dib_draw_scaled(image, Rect(0, 0, 3, 2), dib_draw_shaded, 1.0));
  ASSERT_EQ(stretch_calls.size(), 1u);
  EXPECT_EQ(stretch_calls[0].bits, 24);
  // Columns 0 to 0x7FFFFFFF would be 2^31 wide, one more than an int can hold, so the draw has to
  // answer false.
  EXPECT_FALSE(dib.canvas.dib_draw_scaled(image, Rect(0, 0, 0x7FFFFFFF, 2), 0, 1.0));
}

TEST(CanvasImages, TransparencyByMaskAndAlpha) {
  DibCanvas dib(16, 16, paper);
  // Left column keyed.
  DIB_Image image = keyed_8bit(2, 2, 0xFF00FF, 0x102030, [](int x, int) { return x == 0; });
  // The target is 2 x 2 like the image, so its pixels map one to one: (0, 0) is keyed and (1, 1)
  // is ink.
  ASSERT_TRUE(dib.canvas.dib_draw(image, Rect(0, 0, 1, 1), dib_draw_transparent));
  EXPECT_EQ(dib.pixel(0, 0), paper);
  EXPECT_EQ(dib.pixel(1, 1), 0x102030u);
  ASSERT_TRUE(dib.canvas.dib_draw(image, Rect(4, 4, 5, 5), 0));
  EXPECT_EQ(dib.pixel(4, 4), 0xFF00FFu);  // the palette entry was given back
  // 32 bits: alpha 255 replaces, alpha 0 keeps the paper.
  DIB_Image alpha;
  ASSERT_TRUE(alpha.create(2, 1, 32));
  // The top byte is alpha and the rest a colour with red lowest, so this is opaque red; the pixel
  // beside it has alpha 0.
  alpha.pixel_set(0, 0, 0xFF0000FFu);
  alpha.pixel_set(1, 0, 0);
  dib.fill(paper);
  ASSERT_TRUE(dib.canvas.dib_draw(alpha, Rect(0, 0, 1, 0), dib_draw_transparent));
  EXPECT_EQ(dib.pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(dib.pixel(1, 0), paper);
  // A picture scaled 3 x keeps its transparency through its rendering.
  Picture p;
  p.image_set(keyed_8bit(2, 2, 0xFF00FF, 0x102030, [](int x, int) { return x == 0; }));
  dib.fill(paper);
  // Each source pixel becomes a 3 x 3 block. The checks below read (1, 1) and (4, 4), the centres
  // of a keyed and an ink block, away from the edges where scaling could mix colours.
  ASSERT_TRUE(dib.canvas.picture_draw(p, Rect(0, 0, 5, 5), dib_draw_transparent, picture_mode_scaled, 1.0));
  EXPECT_EQ(dib.pixel(1, 1), paper);
  EXPECT_EQ(dib.pixel(4, 4), 0x102030u);
  // Two bytes have the right signature but not even a complete file header.
  EXPECT_FALSE(dib.canvas.dib_bytes_draw("BM", 2, Rect(0, 0, 1, 1)));
  // A 24-bit picture keyed through its transparent_index (a keyed
  // conversion) keeps its transparency too, also in its icon afterwards.
  DIB_Image with_alpha;
  ASSERT_TRUE(with_alpha.create(2, 2, 32));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) with_alpha.pixel_set(x, y, x == 0 ? 0u : 0xFF302010u);
  DIB_Image keyed;
  // A 24-bit pixel has no room for alpha, so after this conversion the left column can stay
  // transparent only through the key.
  ASSERT_TRUE(with_alpha.to_24_keyed(&keyed, 115, Color(color_none)));
  Picture k;
  k.image_set(keyed);
  dib.fill(paper);
  ASSERT_TRUE(dib.canvas.picture_draw_scaled(k, Rect(0, 0, 3, 3), dib_draw_transparent, 1.0));
  EXPECT_EQ(dib.pixel(0, 0), paper);
  EXPECT_EQ(dib.pixel(3, 3), 0x302010u);
  HICON icon = k.icon_get(dib.canvas, Size(4, 4), 1.0);
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  // Four mask rows need far less than 64 bytes; GetBitmapBits copies what there is.
  std::string mask_bits(64, '\0');
  ASSERT_GT(GetBitmapBits(info.hbmMask, LONG(mask_bits.size()), mask_bits.data()), 0);
  // The mask has one bit per pixel, leftmost pixel highest, and a set bit is transparent. Four
  // pixels with the left two transparent give 1100, or 0xC0; the 0xF0 ignores the padding bits.
  EXPECT_EQ(uint8_t(mask_bits[0]) & 0xF0, 0xC0);  // the left half of the top row
  // GetIconInfo hands out new copies of both bitmaps, which the caller must delete.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

// The same picture goes through the path without alpha blending and then through the default one,
// and both must leave the same pixels.
TEST(CanvasImages, CompositedThroughAScratchRendering) {
  DibCanvas dib(16, 16, paper);
  Picture p;
  p.image_set(keyed_8bit(4, 4, 0xFF00FF, 0x102030, [](int x, int) { return x < 2; }));
  // Pixels 2 to 5 take the 4 x 4 picture one to one: (2, 2) is its keyed corner, (5, 5) its ink
  // corner, and (6, 6) lies just outside.
  ASSERT_TRUE(dib.canvas.picture_draw_composited(p, Rect(2, 2, 5, 5), dib_draw_transparent | picture_draw_no_alpha, 1.0));
  EXPECT_EQ(dib.pixel(2, 2), paper);
  EXPECT_EQ(dib.pixel(5, 5), 0x102030u);
  EXPECT_EQ(dib.pixel(6, 6), paper);
  // Alpha blending (the default on a 32-bit canvas) draws the same.
  dib.fill(paper);
  ASSERT_TRUE(dib.canvas.picture_draw(p, Rect(2, 2, 5, 5), dib_draw_transparent, picture_mode_composited, 1.0));
  EXPECT_EQ(dib.pixel(2, 2), paper);
  EXPECT_EQ(dib.pixel(5, 5), 0x102030u);
  // Clipped out: nothing to do, success.
  HRGN nowhere = CreateRectRgn(0, 0, 1, 1);
  // A GDI region leaves out its right and bottom edges, so this one lets only pixel (0, 0) through
  // and the target at 8 to 11 is fully clipped.
  SelectClipRgn(dib.dc, nowhere);
  EXPECT_TRUE(dib.canvas.picture_draw_composited(p, Rect(8, 8, 11, 11), dib_draw_transparent | picture_draw_no_alpha, 1.0));
  // Selecting null removes the clip. SelectClipRgn works with a copy of the region, so the handle
  // still has to be deleted here.
  SelectClipRgn(dib.dc, nullptr);
  DeleteObject(nowhere);
  EXPECT_EQ(dib.pixel(9, 9), paper);
}

TEST(CanvasImages, SourceRectanglesCountFromTheTop) {
  DibCanvas dib(8, 8, paper);
  // Bottom-up rows: top row red, bottom row blue, plus a keyed copy.
  DIB_Image image = keyed_8bit(1, 2, 0x0000FF, 0xFF0000, [](int, int y) { return y == 0; });
  // With the key off, index 1 is an ordinary colour and both rows can be drawn.
  image.transparent_index_set(-1);
  ASSERT_TRUE(dib.canvas.dib_draw(image, Rect(0, 0, 0, 0), Rect(0, 0, 0, 0), 0));
  // Source row 1 is the second from the top, the blue one. Counting in the stored bottom-up order
  // would give red here.
  ASSERT_TRUE(dib.canvas.dib_draw(image, Rect(1, 0, 1, 0), Rect(0, 1, 0, 1), 0));
  EXPECT_EQ(dib.pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(dib.pixel(1, 0), 0xFF0000u);
  image.transparent_color = Color(0x00FF00u);  // keyed on a colour it does not use
  // No pixel matches the key, so nothing drops out; the check is that the transparent path counts
  // source rows from the top as well.
  ASSERT_TRUE(dib.canvas.dib_draw(image, Rect(2, 0, 2, 0), Rect(0, 1, 0, 1), dib_draw_transparent));
  EXPECT_EQ(dib.pixel(2, 0), 0xFF0000u);
}

TEST(CanvasImages, ClipboardCopyShowsTheKeyWhite) {
  DIB_Image image = keyed_8bit(2, 1, 0x00FF00, 0x102030, [](int x, int) { return x == 0; });
  // The copy goes through the real system clipboard and replaces what it held.
  ASSERT_TRUE(image.clipboard_copy());
  String dib;
  ASSERT_TRUE(clipboard_get_dib(dib));
  DIB_Image pasted;
  ASSERT_TRUE(pasted.bytes_load(dib.data, dib.length));
  // Only the keyed palette entry turns white; the ink entry keeps its colour, and so does the
  // source image.
  EXPECT_EQ(uint32_t(pasted.palette_color_get(1)), 0xFFFFFFu);
  EXPECT_EQ(uint32_t(pasted.palette_color_get(2)), 0x102030u);
  EXPECT_EQ(uint32_t(image.palette_color_get(1)), 0x00FF00u);  // restored
  DIB_Image empty;
  // An image without pixels has nothing to offer, so the copy answers false.
  EXPECT_FALSE(empty.clipboard_copy());
}

TEST(GlyphPictures, ResourcesOfTheProgram) {
  // The pictures are square, so one size serves for both width and height.
  struct Case { int id; int size; int bits; };
  for (Case c : {Case{2127, 36, 4}, Case{2134, 36, 4}, Case{2146, 44, 8}, Case{2174, 48, 8}, Case{2175, 48, 8},
                 Case{2176, 48, 8}, Case{2177, 48, 8}}) {
    DIB_Image image;
    ASSERT_TRUE(image.resource_data_load(c.id)) << c.id;
    EXPECT_EQ(image.width(), c.size) << c.id;
    EXPECT_EQ(image.height(), c.size) << c.id;
    EXPECT_EQ(image.bits(), c.bits) << c.id;
  }
  DIB_Image drag;
  // This one is stored as a bitmap resource and needs the other loader.
  ASSERT_TRUE(drag.bitmap_resource_load(2169));
  EXPECT_EQ(drag.width(), 64);
  EXPECT_EQ(drag.bits(), 32);
}

TEST(GlyphPictures, CheckBoxWithoutMarkIsTheBorderedBox) {
  DibCanvas dib(40, 40, paper);
  const uint32_t box = 0xE0E0E0, mark = 0x0000C0;
  ASSERT_TRUE(check_box_draw(dib.canvas, Rect(0, 0, 39, 39), box, mark, 0));
  // Border max(1, 40 / 20) = 2 black pixels, then the box colour throughout.
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(dib.pixel(i, 0), 0u);
    EXPECT_EQ(dib.pixel(i, 1), 0u);
    EXPECT_EQ(dib.pixel(39, i), 0u);
  }
  for (int y = 2; y < 38; ++y)
    for (int x = 2; x < 38; ++x) ASSERT_EQ(dib.pixel(x, y), box) << x << "," << y;
  DibCanvas small(10, 10, paper);
  ASSERT_TRUE(check_box_draw(small.canvas, Rect(0, 0, 9, 9), box, mark, 0));
  EXPECT_EQ(small.pixel(0, 0), 0u);
  EXPECT_EQ(small.pixel(1, 1), box);  // max(1, 10 / 20) = 1
  // Checked: the mark appears inside.
  ASSERT_TRUE(check_box_draw(dib.canvas, Rect(0, 0, 39, 39), box, mark, glyph_checked));
  // Looks for any pixel of exactly the mark's colour, so the test does not depend on where the
  // scaled mark falls.
  bool marked = false;
  for (int y = 2; y < 38; ++y)
    for (int x = 2; x < 38; ++x) marked = marked || dib.pixel(x, y) == mark;
  EXPECT_TRUE(marked);
}

TEST(GlyphPictures, CachesKeepTheFiveNewestKeys) {
  // The caches outlive a single test, so pictures left by an earlier one would upset the count.
  glyph_caches_clear();
  DibCanvas dib(32, 32, paper);
  // Seven colours, 0x10 to 0x70, go into a cache that keeps five. 0x10 and 0x20 must be gone, and
  // 0x30 is the oldest one left.
  for (uint32_t c = 1; c <= 7; ++c) ASSERT_TRUE(cross_glyph_draw(dib.canvas, Rect(0, 0, 15, 15), c * 0x10));
  EXPECT_EQ(glyph_cache_count(glyph_kind_cross), 5);
  EXPECT_EQ(glyph_picture_cached(glyph_kind_cross, glyph_colors_key(0x20, 0)), nullptr);
  EXPECT_NE(glyph_picture_cached(glyph_kind_cross, glyph_colors_key(0x30, 0)), nullptr);
  EXPECT_NE(glyph_picture_cached(glyph_kind_cross, glyph_colors_key(0x70, 0)), nullptr);
  // The cross's key (index 0) stays transparent, its colour is drawn.
  dib.fill(paper);
  ASSERT_TRUE(cross_glyph_draw(dib.canvas, Rect(0, 0, 35, 35), 0x0000FF));
  EXPECT_EQ(dib.pixel(0, 0), paper);
  EXPECT_EQ(dib.pixel(18, 18), 0x0000FFu);
  // Radio discs: one table per one- or two-colour key.
  ASSERT_TRUE(radio_glyph_draw(dib.canvas, Rect(0, 0, 21, 21), 0x404040, 0x00FF00, 0));
  // The two draws differ only in the checked flag. Together they must leave one entry keyed by the
  // same colour twice and one keyed by both colours, each in its own table.
  ASSERT_TRUE(radio_glyph_draw(dib.canvas, Rect(0, 0, 21, 21), 0x404040, 0x00FF00, glyph_checked));
  EXPECT_NE(glyph_picture_cached(glyph_kind_radio, glyph_colors_key(0x404040, 0x404040)), nullptr);
  EXPECT_NE(glyph_picture_cached(glyph_kind_radio_two_colors, glyph_colors_key(0x404040, 0x00FF00)), nullptr);
}

TEST(GlyphPictures, SmallSquareArrowsUseTheArrowBitmaps) {
  glyph_caches_clear();
  DibCanvas dib(64, 64, paper);
  // Listed in the order of the direction constants, so that d - arrow_up picks the matching kind.
  const GlyphKind kinds[4] = {glyph_kind_arrow_up, glyph_kind_arrow_right, glyph_kind_arrow_down,
                              glyph_kind_arrow_left};
  for (int d = arrow_up; d <= arrow_left; ++d) {
    // 16 x 16, one colour and no flags is the case that uses a bitmap. The cached picture under
    // that colour shows the path taken.
    ASSERT_TRUE(dib.canvas.triangle_arrow(Rect(0, 0, 15, 15), d, 0, 0x0000FF, 0x0000FF));
    EXPECT_NE(glyph_picture_cached(kinds[d - arrow_up], glyph_colors_key(0x0000FF, 0)), nullptr) << d;
  }
  // Up arrow: the tip's column is drawn, the top corners stay paper.
  dib.fill(paper);
  ASSERT_TRUE(dib.canvas.triangle_arrow(Rect(0, 0, 15, 15), arrow_up, 0, 0x0000FF, 0x0000FF));
  EXPECT_EQ(dib.pixel(0, 0), paper);
  EXPECT_EQ(dib.pixel(7, 9), 0x0000FFu);
  // Flags, two colours or 60 pixels: polygons.
  for (int d = arrow_up; d <= arrow_left; ++d) {
    // Each of the three calls has a colour of its own, so a missing cache entry speaks for that
    // call alone. Sharing a colour would hide which one had used a bitmap.
    ASSERT_TRUE(dib.canvas.triangle_arrow(Rect(0, 0, 59, 59), d, 0, 0x00FF00, 0x00FF00));
    ASSERT_TRUE(dib.canvas.triangle_arrow(Rect(0, 0, 15, 15), d, triangle_arrow_inset, 0x00FF01, 0x00FF01));
    ASSERT_TRUE(dib.canvas.triangle_arrow(Rect(0, 0, 15, 15), d, 0, 0x00FF02, 0x00FF03));
    EXPECT_EQ(glyph_picture_cached(kinds[d - arrow_up], glyph_colors_key(0x00FF00, 0)), nullptr);
    EXPECT_EQ(glyph_picture_cached(kinds[d - arrow_up], glyph_colors_key(0x00FF01, 0)), nullptr);
    EXPECT_EQ(glyph_picture_cached(kinds[d - arrow_up], glyph_colors_key(0x00FF02, 0)), nullptr);
  }
}

TEST(GlyphPictures, DragImageKeyColour) {
  // Packed with red lowest: 242, 22 and 203 are 0xF2, 0x16 and 0xCB, which makes 0xCB16F2.
  EXPECT_EQ(drag_image_key_color, uint32_t(242 | 22 << 8 | 203 << 16));
  HBITMAP drag = drag_image_bitmap();
  ASSERT_NE(drag, nullptr);
  // Later calls return the same handle, so it is not the caller's to delete.
  EXPECT_EQ(drag_image_bitmap(), drag);  // kept
  int bits = 0;
  const Size s = bitmap_size_get(drag, &bits);
  EXPECT_EQ(bits, 32);
  EXPECT_GT(s.cy, 0);
  EXPECT_EQ(s.cx, s.cy);  // the square picture keeps its aspect ratio
  DIB_Image back;
  ASSERT_TRUE(back.hbitmap_load(drag, nullptr, 32));
  // The mask removes the alpha byte, leaving the colour alone to compare.
  EXPECT_EQ(uint32_t(back.pixel_get(0, 0)) & 0xFFFFFF, drag_image_key_color);  // a fully transparent corner
}

TEST(GdiBitmaps, SizesAndSections) {
  // Rows are padded to whole 32-bit units: 3 pixels of 24 bits take 9 bytes and become 12, while 3
  // single bits become 4 bytes.
  EXPECT_EQ(dib_row_stride(3, 24), 12);
  EXPECT_EQ(dib_row_stride(3, 1), 4);
  const uint32_t pixels[6] = {1, 2, 3, 4, 5, 6};
  HBITMAP section = dib_section_create(3, 2, 32, pixels);
  ASSERT_NE(section, nullptr);
  int bits = 0;
  Size s = bitmap_size_get(section, &bits);
  EXPECT_EQ(s.cx, 3);
  EXPECT_EQ(s.cy, 2);
  EXPECT_EQ(bits, 32);
  // The copy has pixels of its own; the fade below is applied to it and not to the section.
  HBITMAP copy = bitmap_copy(section);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(bitmap_size_get(copy).cx, 3);
  DIB_Image read;
  ASSERT_TRUE(read.hbitmap_load(section, nullptr, 32));
  // The stored value 1 is blue, and pixel_get puts blue in bits 16 to 23, which makes 0x10000.
  EXPECT_EQ(read.pixel_get(0, 1), 0x10000);  // bottom-up: the first row (B = 1) is the bottom
  ASSERT_TRUE(bitmap_edges_fade(copy, 1, 0, 0, 0));
  ASSERT_TRUE(read.hbitmap_load(copy, nullptr, 32));
  // The shift leaves only the alpha byte of the corner pixel.
  EXPECT_EQ(uint32_t(read.pixel_get(0, 0)) >> 24, 1u);
  gdi_object_delete(copy);
  gdi_object_delete(section);
  EXPECT_EQ(bitmap_size_get(nullptr).cx, 0);
  DIB_Image image;
  ASSERT_TRUE(image.create(7, 5, 8));
  String file(image.packed);
  // Turns the packed bitmap into a file image. The size must be found both in this form and in the
  // packed one without a file header.
  DIB_Image::bmp_file_make(file);
  EXPECT_EQ(dib_size_from_bytes(file.data, file.length).cx, 7);
  EXPECT_EQ(dib_size_from_bytes(image.packed.data, image.packed.length).cy, 5);
  // A 40-byte header and 256 palette entries of 4 bytes come before the pixels: 40 + 1024 = 1064.
  EXPECT_EQ(dib_bits_offset(image.packed.data, image.packed.length), 40 + 1024);
  // Input too short for a header gives size 0 instead of an error.
  EXPECT_EQ(dib_size_from_bytes("xx", 2).cx, 0);
}
