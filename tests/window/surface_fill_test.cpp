// Painting skin surfaces: colour patterns at a brightness, the missing-image
// marker, stretched, centred and tiled images, the bordered fill and the
// glyph button. Every check reads back a 32-bit DIB section with the banded
// gradients, so that every colour is exact.
#include <gtest/gtest.h>

#include <functional>

#include "draw_test_support.h"
#include "qx/window/canvas.h"
#include "qx/window/color.h"
#include "qx/window/glyphs.h"
#include "qx/window/picture.h"
#include "qx/window/region.h"
#include "qx/window/surface.h"
#include "surface_test_support.h"

using surface_test::differences;
using surface_test::DrawingSetup;
using surface_test::untouched;
using surface_test::picture_make;

namespace {

// The colour that fills the rectangle when an image type has no usable picture.
const uint32_t marker = Color(255, 0, 110);

Surface four_colours(int ctype) {
  Surface s;
  s.ctype = ctype;
  s.color1 = Color(200, 40, 40);
  s.color2 = Color(40, 200, 40);
  s.color3 = Color(40, 40, 200);
  s.color4 = Color(220, 220, 20);
  return s;
}

// A picture owned by the surface.
void picture_give(Surface& s, Picture* p) {
  // The surface owns p from here on, so the caller must neither delete it nor give the same
  // pointer to a second surface.
  s.picture_borrow(nullptr);
  s.picture = p;
  s.picture_owned = true;
}

}  // namespace

TEST(SurfaceFill, BrightnessScalesLightness) {
  DrawingSetup setup(false);
  DibCanvas dib(8, 8, untouched);
  Surface s;
  // The components are 153, 180 and 209, so the lightness is (153 + 209) / 2 = 181. In the result
  // it is (56 + 124) / 2 = 90, about half, while red is 56 and not 76: the lightness is halved,
  // not each component.
  s.color1 = Color(0x99, 0xB4, 0xD1);
  s.bright = 0.5;
  ASSERT_TRUE(dib.canvas.surface_fill(Rect(0, 0, 7, 7), s, 1.0, 0));
  EXPECT_EQ(dib.pixel(0, 0), Color(56, 90, 124).value);
  EXPECT_EQ(dib.pixel(7, 7), Color(56, 90, 124).value);
  s.bright = 1.0;
  dib.fill(untouched);
  // The surface's own brightness and the factor of the call work together: 1.0 with 0.5 gives the
  // same colour as 0.5 with 1.0 above.
  ASSERT_TRUE(dib.canvas.surface_fill(Rect(0, 0, 7, 7), s, 0.5, 0));
  EXPECT_EQ(dib.pixel(3, 3), Color(56, 90, 124).value);
}

TEST(SurfaceFill, PatternsOfEveryColourType) {
  DrawingSetup setup(false);
  const Rect r(1, 2, 40, 30);
  for (double bright : {1.0, 0.5}) {
    // Runs one step past the patterns at each end: -1, 0 and 14 have no case in the switch and
    // fall to the plain fill with color1.
    for (int ctype = -1; ctype <= 14; ++ctype) {
      SCOPED_TRACE(testing::Message() << "ctype " << ctype << " bright " << bright);
      Surface s = four_colours(ctype);
      s.bright = bright;
      // The colours are scaled first and the pattern is painted from the results, so gradients run
      // between the scaled colours.
      const uint32_t c1 = Color(s.color1).lightness_scaled(bright), c2 = Color(s.color2).lightness_scaled(bright),
                     c3 = Color(s.color3).lightness_scaled(bright), c4 = Color(s.color4).lightness_scaled(bright);
      DibCanvas got(44, 34, untouched), want(44, 34, untouched);
      Canvas& w = want.canvas;
      ASSERT_TRUE(got.canvas.surface_fill(r, s, 1.0, 0));
      switch (ctype) {
        case 1: w.gradient_fill(r, c1, c2, true); break;
        case 2: w.gradient_fill(r, c1, c2, false); break;
        case 3: w.gradient_corners(r, c1, c2, c3, c4); break;
        case 4: w.gradient_3(r, c1, c2, c3, true); break;
        case 5: w.gradient_3(r, c1, c2, c3, false); break;
        case 6: w.gradient_4(r, c1, c2, c3, c4, true); break;
        case 7: w.gradient_4(r, c1, c2, c3, c4, false); break;
        case 8: w.gradient_halves(r, c1, c2, c3, c4, true); break;
        case 9: w.gradient_halves(r, c1, c2, c3, c4, false); break;
        case 10: w.gradient_glow(r, c1, c2); break;
        case 11: w.gradient_pyramid(r, c1, c2, c3, c4); break;
        case 12: w.gradient_diagonal_down(r, c1, c2, c3); break;
        case 13: w.gradient_diagonal_up(r, c1, c2, c3); break;
        default: w.rect_fill(r, c1); break;
      }
      EXPECT_EQ(differences(got, want), 0);
    }
  }
  // ctype 14 is color1 plainly.
  DibCanvas dib(4, 4, untouched);
  Surface s = four_colours(14);
  ASSERT_TRUE(dib.canvas.surface_fill(Rect(0, 0, 3, 3), s, 1.0, 0));
  EXPECT_EQ(dib.pixel(2, 2), s.color1);
}

TEST(SurfaceFill, FailingPatternAndNoDc) {
  DrawingSetup setup(false);
  Canvas none;
  Surface s;
  EXPECT_FALSE(none.surface_fill(Rect(0, 0, 3, 3), s, 1.0, 0));
  DibCanvas dib(4, 4, untouched);
  // Left and right as well as top and bottom are exchanged, so there is nothing to fill and the
  // answer is false.
  EXPECT_FALSE(dib.canvas.surface_fill(Rect(3, 3, 0, 0), s, 1.0, 0));
  // gradient_4 on one column: the later parts are empty.
  Surface narrow = four_colours(6);
  EXPECT_FALSE(dib.canvas.surface_fill(Rect(0, 0, 0, 3), narrow, 1.0, 0));
}

TEST(SurfaceFill, MissingImagePaintsTheMarker) {
  DrawingSetup setup(false);
  for (int itype = 1; itype <= 3; ++itype) {
    // A surface without a picture and one whose picture holds no image must behave alike.
    for (bool empty_picture : {false, true}) {
      SCOPED_TRACE(testing::Message() << "itype " << itype << " empty picture " << empty_picture);
      DibCanvas dib(6, 6, untouched);
      Surface s;
      s.itype = itype;
      s.color1 = Color(1, 2, 3);
      if (empty_picture) s.picture_new();
      // False reports the missing image, although the whole rectangle has been painted with the
      // marker.
      EXPECT_FALSE(dib.canvas.surface_fill(Rect(1, 1, 4, 4), s, 1.0, 0));
      EXPECT_EQ(dib.pixel(1, 1), marker);
      EXPECT_EQ(dib.pixel(4, 4), marker);
      EXPECT_EQ(dib.pixel(0, 0), untouched);
      EXPECT_EQ(dib.pixel(5, 5), untouched);
    }
  }
  // An unknown image type paints nothing and answers true.
  DibCanvas dib(6, 6, untouched);
  Surface odd;
  odd.itype = 7;
  EXPECT_TRUE(dib.canvas.surface_fill(Rect(0, 0, 5, 5), odd, 1.0, 0));
  EXPECT_EQ(dib.pixel(2, 2), untouched);
}

TEST(SurfaceFill, StretchedImage) {
  DrawingSetup setup(false);
  const uint32_t a = Color(200, 100, 50), b = Color(10, 20, 30), c = Color(40, 60, 80), d = Color(250, 250, 250);
  Surface s;
  s.itype = surface_image_stretched;
  // The pixels are given row by row, a and b above c and d. The target is also 2 x 2, so each
  // pixel lands on one pixel and no blending can blur the comparison.
  picture_give(s, picture_make(2, 2, {a, b, c, d}));
  DibCanvas dib(4, 4, untouched);
  ASSERT_TRUE(dib.canvas.surface_fill(Rect(1, 1, 2, 2), s, 1.0, 0));
  EXPECT_EQ(dib.pixel(1, 1), a);
  EXPECT_EQ(dib.pixel(2, 1), b);
  EXPECT_EQ(dib.pixel(1, 2), c);
  EXPECT_EQ(dib.pixel(2, 2), d);
  EXPECT_EQ(dib.pixel(0, 0), untouched);
  // Another factor goes through the scaled rendering (components scaled).
  s.bright = 0.5;
  dib.fill(untouched);
  ASSERT_TRUE(dib.canvas.surface_fill(Rect(1, 1, 2, 2), s, 1.0, 0));
  // Images are scaled by component, unlike the colour patterns: (200, 100, 50) at 0.5 becomes
  // (100, 50, 25).
  EXPECT_EQ(dib.pixel(1, 1), Color(100, 50, 25).value);
  EXPECT_EQ(dib.pixel(2, 2), Color(125, 125, 125).value);
}

TEST(SurfaceFill, CentredImageOverThePattern) {
  DrawingSetup setup(false);
  const uint32_t red = Color(255, 0, 0), a = Color(1, 2, 3), b = Color(4, 5, 6);
  Surface s;
  s.itype = surface_image_centered;
  s.color1 = red;
  picture_give(s, picture_make(2, 1, {a, b}));
  DibCanvas dib(8, 8, untouched);
  // The position comes from half the free space: (6 - 2) / 2 = 2 across and (5 - 1) / 2 = 2 down.
  // The rest of the rectangle keeps the pattern.
  ASSERT_TRUE(dib.canvas.surface_fill(Rect(0, 0, 5, 4), s, 1.0, 0));
  // 6 x 5 rectangle: the 2 x 1 image at (2, 2).
  EXPECT_EQ(dib.pixel(2, 2), a);
  EXPECT_EQ(dib.pixel(3, 2), b);
  EXPECT_EQ(dib.pixel(1, 2), red);
  EXPECT_EQ(dib.pixel(4, 2), red);
  EXPECT_EQ(dib.pixel(2, 1), red);
  EXPECT_EQ(dib.pixel(2, 3), red);
  EXPECT_EQ(dib.pixel(6, 2), untouched);
  // Wider than the rectangle: limited to it, centred.
  s.width = 20;
  dib.fill(untouched);
  ASSERT_TRUE(dib.canvas.surface_fill(Rect(0, 0, 5, 4), s, 1.0, 0));
  EXPECT_EQ(dib.pixel(0, 2), a);
  EXPECT_EQ(dib.pixel(5, 2), b);
  EXPECT_EQ(dib.pixel(6, 2), untouched);
  EXPECT_EQ(dib.pixel(0, 1), red);
}

TEST(SurfaceFill, TilingStopsAfterTheRowPastFiveThousand) {
  DrawingSetup setup(false);
  const uint32_t ink = Color(12, 34, 56);
  Surface s;
  s.itype = surface_image_tiled;
  picture_give(s, picture_make(1, 1, {ink}));
  DibCanvas dib(100, 100, untouched);
  ASSERT_TRUE(dib.canvas.surface_fill(Rect(0, 0, 99, 99), s, 1.0, 0));
  // Each row takes 100 tiles. After row 49 the count is exactly 5000, which is not yet past the
  // limit, so row 50 is still painted; it ends at 5100 and row 51 stays untouched.
  for (int y = 0; y < 100; ++y) {
    const uint32_t want = y <= 50 ? ink : untouched;
    EXPECT_EQ(dib.pixel(0, y), want) << y;
    EXPECT_EQ(dib.pixel(99, y), want) << y;
  }
}

TEST(SurfaceFill, TilesShiftPerRowAndFollowTheOrigin) {
  DrawingSetup setup(false);
  // Even tile rows use only red and odd ones only green, so a wrong pixel shows whether the row or
  // the column is off.
  const uint32_t p[4] = {Color(10, 0, 0), Color(20, 0, 0), Color(30, 0, 0), Color(40, 0, 0)};
  const uint32_t q[4] = {Color(0, 10, 0), Color(0, 20, 0), Color(0, 30, 0), Color(0, 40, 0)};
  // In C++ % keeps the sign of the left operand, so 4 is added before the second %: x = -3 gives
  // -3 + 4 = 1.
  auto tile = [&](int x, int y) { return (y % 2 == 0 ? p : q)[((x % 4) + 4) % 4]; };
  // offsetd: rows of the 4 x 2 tile shift by offsetd mod 4 per tile row.
  for (int offsetd : {0, 1, 5, -3, 2}) {
    SCOPED_TRACE(offsetd);
    Surface s;
    s.itype = surface_image_tiled;
    s.offsetd = offsetd;
    picture_give(s, picture_make(4, 2, {p[0], p[1], p[2], p[3], q[0], q[1], q[2], q[3]}));
    DibCanvas dib(12, 8, untouched);
    ASSERT_TRUE(dib.canvas.surface_fill(Rect(0, 0, 11, 7), s, 1.0, 0));
    // Brings the offset into 0 to 3: 5 becomes 1, and -3 also becomes 1. Each further row of tiles
    // moves right by this much, so with a shift of 1 the tile that starts at x = 0 on row 0 starts
    // at x = 1 on row 2.
    const int shift = ((offsetd % 4) + 4) % 4;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 12; ++x) EXPECT_EQ(dib.pixel(x, y), tile(x - (y / 2) * shift, y)) << x << "," << y;
  }
  // The origin: the DC's, or the rectangle's corner with the flag; plus the
  // offsets.
  for (bool from_corner : {false, true}) {
    SCOPED_TRACE(from_corner);
    Surface s;
    s.itype = surface_image_tiled;
    s.offsetx = 1;
    s.offsety = 1;
    picture_give(s, picture_make(4, 2, {p[0], p[1], p[2], p[3], q[0], q[1], q[2], q[3]}));
    DibCanvas dib(12, 9, untouched);
    const Rect r(3, 2, 10, 7);
    ASSERT_TRUE(dib.canvas.surface_fill(r, s, 1.0, from_corner ? surface_tiles_from_corner : 0));
    // With the flag the origin is (3 + 1, 2 + 1) = (4, 3), otherwise (1, 1). The first pixel (3,
    // 2) then lies one before the origin both ways and shows the last pixel of the odd row, q[3].
    const int ox = from_corner ? r.left + 1 : 1, oy = from_corner ? r.top + 1 : 1;
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) EXPECT_EQ(dib.pixel(x, y), tile(x - ox, ((y - oy) % 2 + 2) % 2));
    EXPECT_EQ(dib.pixel(2, 2), untouched);
    EXPECT_EQ(dib.pixel(11, 8), untouched);
  }
}

TEST(SurfaceFill, TilesKeepTheirOriginWhenClipped) {
  DrawingSetup setup(false);
  const uint32_t p[3] = {Color(1, 0, 0), Color(2, 0, 0), Color(3, 0, 0)};
  Surface s;
  s.itype = surface_image_tiled;
  picture_give(s, picture_make(3, 1, {p[0], p[1], p[2]}));
  DibCanvas dib(12, 3, untouched);
  // The clip cuts away the start of the rectangle, but the tiles are still counted from its left
  // edge at x = 1: column 6 shows p[5 % 3], which is p[2].
  dib.canvas.clip_push_intersect(Rect(4, 0, 8, 2));
  ASSERT_TRUE(dib.canvas.surface_fill(Rect(1, 0, 11, 2), s, 1.0, surface_tiles_from_corner));
  dib.canvas.clip_pop();
  for (int x = 0; x < 12; ++x) EXPECT_EQ(dib.pixel(x, 1), x >= 4 && x <= 8 ? p[(x - 1) % 3] : untouched) << x;
}

TEST(SurfaceFillBordered, SquareBorderFirstThenTheInsetFill) {
  DrawingSetup setup(false);
  const uint32_t grey = Color(128, 128, 128);
  Surface s;
  s.color1 = grey;
  DibCanvas got(12, 12, untouched), want(12, 12, untouched);
  const Rect r(1, 1, 10, 10);
  ASSERT_TRUE(got.canvas.surface_fill_bordered(r, s, 3, 0, 1.0));
  want.canvas.bevel_draw(r, grey, 0, 3);
  // The fill is inset by the thickness on each side: 1 + 3 = 4 and 10 - 3 = 7.
  want.canvas.rect_fill(Rect(4, 4, 7, 7), grey);
  EXPECT_EQ(differences(got, want), 0);
  // The fill's result is the result: a missing image.
  s.itype = surface_image_stretched;
  // The border is still drawn when the fill fails; only the answer changes.
  EXPECT_FALSE(got.canvas.surface_fill_bordered(r, s, 3, 0, 1.0));
  EXPECT_EQ(got.pixel(5, 5), marker);
  EXPECT_EQ(got.pixel(1, 1), want.pixel(1, 1));
  // No border: the fill alone.
  Surface plain;
  plain.color1 = grey;
  DibCanvas bare(12, 12, untouched);
  ASSERT_TRUE(bare.canvas.surface_fill_bordered(r, plain, 0, 0, 1.0));
  EXPECT_EQ(bare.pixel(1, 1), grey);
}

TEST(SurfaceFillBordered, RoundedClipsTheFillAndDrawsTheBorderLast) {
  DrawingSetup setup(false);
  const uint32_t grey = Color(128, 128, 128);
  Surface s;
  s.color1 = grey;
  s.itype = surface_image_stretched;  // the fill fails (marker), the result is still true
  const Rect r(0, 0, 39, 19);
  DibCanvas got(40, 20, untouched), border(40, 20, untouched);
  ASSERT_TRUE(got.canvas.surface_fill_bordered(r, s, 2, surface_border_rounded, 1.0));
  // The border alone on a second canvas tells which pixels of the full picture belong to it.
  border.canvas.bevel_draw(r, grey, surface_border_rounded, 2);
  Region shape;
  shape.rounded_set(r, 0.25);
  int marked = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      // Border pixels must have survived, as the border is drawn after the fill. A painted pixel
      // outside the border must be the marker, lie within the rounded shape and keep the inset of
      // 2 on each side.
      if (border.pixel(x, y) != untouched) {
        EXPECT_EQ(got.pixel(x, y), border.pixel(x, y)) << x << "," << y;
      } else if (got.pixel(x, y) != untouched) {
        EXPECT_EQ(got.pixel(x, y), marker);
        EXPECT_TRUE(shape.contains(x, y)) << x << "," << y;
        EXPECT_TRUE(x >= 2 && x <= 37 && y >= 2 && y <= 17);
        ++marked;
      }
    }
  // The inset area is 36 x 16 = 576 pixels, less what the rounding takes. Without this check a
  // picture with no fill would pass the loop.
  EXPECT_GT(marked, 400);
  EXPECT_EQ(got.pixel(0, 0), untouched);
  EXPECT_EQ(got.pixel(20, 10), marker);
}

TEST(GlyphButton, GlyphAreaByFlags) {
  DrawingSetup setup(false);
  const uint32_t face = Color(200, 200, 220), ink = Color(0x99, 0xB4, 0xD1);
  Surface s;
  s.color1 = face;
  const Rect r(2, 2, 41, 25);  // 40 x 24
  // The area inside the border of 2 is 36 x 20, from (4, 4) to (39, 23). An inset of 0.25 takes 9
  // pixels from each side and 5 from top and bottom, which gives (13, 9) to (30, 18). The square
  // form cuts the width to 20 and centres it, (36 - 20) / 2 = 8 further in. Pressed moves the
  // result by one pixel right and down.
  const struct {
    uint32_t flags;
    float inset;
    double factor;
    Rect glyph;
  } cases[] = {
      {0, 0.0f, 1.0, Rect(4, 4, 39, 23)},
      {glyph_button_keep_border, 0.0f, 1.0, Rect(2, 2, 41, 25)},
      {0, 0.25f, 1.0, Rect(13, 9, 30, 18)},
      {glyph_button_square, 0.0f, 1.0, Rect(12, 4, 31, 23)},
      {glyph_button_pressed, 0.0f, 0.5, Rect(5, 5, 40, 24)},
      {glyph_button_square | glyph_button_pressed | surface_border_sunken, 0.0f, 1.0, Rect(13, 5, 32, 24)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " inset " << c.inset);
    DibCanvas got(44, 28, untouched), want(44, 28, untouched);
    ASSERT_TRUE(got.canvas.glyph_button(r, 1, ink, s, 2, c.flags, c.inset, c.factor));
    want.canvas.surface_fill_bordered(r, s, 2, c.flags, c.factor);
    // The factor applies to the glyph's colour as well as to the surface behind it.
    const uint32_t glyph_color = Color(ink).lightness_scaled(c.factor);
    glyph_draw(want.canvas, 1, c.glyph, glyph_color);
    EXPECT_EQ(differences(got, want), 0);
    // Two pictures without a glyph would also be equal, so some pixels must really have the ink
    // colour.
    int inked = 0;
    for (int y = 0; y < 28; ++y)
      for (int x = 0; x < 44; ++x) inked += got.pixel(x, y) == glyph_color;
    EXPECT_GT(inked, 10);
  }
}

TEST(SurfaceFill, TilesUnderScalingAreDevicePixels) {
  DrawingSetup setup(false);
  const uint32_t a = Color(10, 20, 30), b = Color(200, 100, 0);
  Surface s;
  s.itype = surface_image_tiled;
  picture_give(s, picture_make(2, 1, {a, b}));
  DibCanvas dib(20, 20, untouched);
  Canvas& c = dib.canvas;
  c.mapping_mode_anisotropic();
  c.extents_set(Size(200, 200), Size(100, 100));  // two logical units a pixel
  ASSERT_TRUE(c.scaling_active);
  // Logical 0 to 39 covers 20 device pixels at two units each. The two tile pixels still alternate
  // on every device pixel, so the tile itself is not shrunk by the mapping.
  ASSERT_TRUE(c.surface_fill(Rect(0, 0, 39, 39), s, 1.0, 0));
  // The mapping is back.
  EXPECT_EQ(GetMapMode(c.hdc), MM_ANISOTROPIC);
  EXPECT_TRUE(c.scaling_active);
  EXPECT_DOUBLE_EQ(c.scale_x, 2.0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(dib.pixel(x, y), x % 2 ? b : a) << x << "," << y;
}
