// Level bars, surface swatches and the framed and rounded surface fills.
#include <gtest/gtest.h>

#include <cmath>

#include "draw_test_support.h"
#include "qx/window/brush.h"
#include "qx/window/canvas.h"
#include "qx/window/color.h"
#include "qx/window/region.h"
#include "qx/window/surface.h"
#include "surface_test_support.h"

using surface_test::differences;
using surface_test::DrawingSetup;
using surface_test::untouched;

namespace {

// Sets color1 alone; the remaining fields keep their defaults, and the tests below expect such a
// surface to paint as one solid colour.
Surface plain(uint32_t color) {
  Surface s;
  s.color1 = color;
  return s;
}

const uint32_t back = Color(200, 210, 220);
const uint32_t ink = Color(20, 140, 40);

// Puts the weight last, where lerp takes it first, so the expected colours below read as from, to,
// weight.
Color blend(Color a, Color b, double u) { return Color::lerp(u, a, b); }

}  // namespace

// Rect edges are inclusive, so 0..41 is 42 rows and a border of 1 leaves 40. The boundary is
// exact: row 30 is still background and row 31 is the first filled one.
TEST(LevelBar, VerticalQuarterFillsTheBottomRows) {
  DrawingSetup setup(false);
  DibCanvas dib(20, 42, untouched);
  // Interior rows 1..40 (40 px); a quarter is the bottom 10 rows.
  ASSERT_TRUE(dib.canvas.level_bar(Rect(0, 0, 19, 41), 0.25, 1, plain(back), plain(ink), level_bar_vertical));
  for (int y = 1; y <= 40; ++y) EXPECT_EQ(dib.pixel(10, y), y >= 31 ? ink : back) << y;
  // Columns 1 and 18 are the outermost ones inside the border of a rect ending at x 19, so the
  // fill must span the full inner width.
  EXPECT_EQ(dib.pixel(1, 35), ink);
  EXPECT_EQ(dib.pixel(18, 35), ink);
  EXPECT_NE(dib.pixel(0, 35), ink);  // the border
}

TEST(LevelBar, FractionsFromTheLeft) {
  DrawingSetup setup(false);
  const struct {
    double fraction;
    int columns;  // filled columns of the 20-px interior
  } cases[] = {{0.0, 0}, {-1.0, 0}, {0.001, 1}, {0.5, 10}, {0.99, 19}, {1.0, 20}, {3.0, 20}};
  // The filled width is the fraction of 20 cut down to whole pixels: 0.99 gives 19.8 and fills 19.
  // A positive fraction still shows at least one column, so 0.001, which is 0.02 px, fills 1.
  // Values below 0 and above 1 act as 0 and 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fraction);
    DibCanvas dib(24, 10, untouched);
    ASSERT_TRUE(dib.canvas.level_bar(Rect(0, 0, 21, 9), c.fraction, 1, plain(back), plain(ink), 0));
    for (int x = 1; x <= 20; ++x) EXPECT_EQ(dib.pixel(x, 5), x <= c.columns ? ink : back) << x;
    // Column 22 is past the rect's right edge 21 but inside the 24 px bitmap, so it shows that a
    // fraction of 3.0 does not spill over.
    EXPECT_EQ(dib.pixel(22, 5), untouched);
  }
}

TEST(LevelBar, DimmedFactorAndFailures) {
  DrawingSetup setup(false);
  DibCanvas dib(24, 10, untouched);
  // With a border of 0 the interior is all 22 columns, so half of it ends at x 10. Pixel 1 is
  // therefore filled and pixel 20 is background, and both colours must be dimmed.
  ASSERT_TRUE(dib.canvas.level_bar(Rect(0, 0, 21, 9), 0.5, 0, plain(back), plain(ink), level_bar_dimmed));
  EXPECT_EQ(dib.pixel(1, 5), Color(ink).lightness_scaled(0.8).value);
  EXPECT_EQ(dib.pixel(20, 5), Color(back).lightness_scaled(0.8).value);
  // A failing background ends it.
  Surface missing;
  // An image type is chosen but no image is supplied.
  missing.itype = surface_image_tiled;
  EXPECT_FALSE(dib.canvas.level_bar(Rect(0, 0, 21, 9), 0.5, 0, missing, plain(ink), 0));
  // A border that leaves no interior.
  EXPECT_FALSE(dib.canvas.level_bar(Rect(0, 0, 21, 5), 0.5, 4, plain(back), plain(ink), 0));
  // A canvas that was given neither a bitmap nor a device context must report failure.
  Canvas none;
  EXPECT_FALSE(none.level_bar(Rect(0, 0, 21, 9), 0.5, 1, plain(back), plain(ink), 0));
}

TEST(SurfaceSample, VerticalGradientTwoTones) {
  DrawingSetup setup(false);
  Surface s;
  s.ctype = surface_gradient_vertical;
  s.color1 = Color(250, 20, 20);
  s.color2 = Color(20, 20, 250);
  // Here t is a position along the gradient: the sample shows the single colour found there, once
  // darker and once lighter, and not the gradient itself.
  for (double t : {0.0, 0.25, 0.6, 1.0}) {
    SCOPED_TRACE(t);
    DibCanvas dib(10, 11, untouched);
    ASSERT_TRUE(dib.canvas.surface_sample_draw(Rect(0, 0, 9, 10), s, t));
    const Color c = blend(Color(s.color1), Color(s.color2), t);
    // m = 0 + 11 / 2 = 5: rows 0..4 darker, 5..10 lighter.
    for (int y = 0; y <= 10; ++y) EXPECT_EQ(dib.pixel(4, y), c.lightened(y < 5 ? -0.1 : 0.15).value) << y;
  }
}

// Each case rebuilds the expected picture on a second bitmap with the canvas's basic fills and
// compares the two bitmaps as a whole. A new surface type needs a row here with the fill kind and
// colours of its cross-section at t.
TEST(SurfaceSample, ColoursByType) {
  DrawingSetup setup(false);
  const Color c1(200, 40, 40), c2(40, 200, 40), c3(40, 40, 200), c4(220, 220, 20);
  // The inner colours are passed twice to both averages, so they weigh double against the end
  // colours.
  const Color d = Color::average4(c1, c2, c2, c3);
  const uint32_t six[6] = {c1, c2, c2, c3, c3, c4};
  const Color six_average = Color::average(six, 6);
  const Rect r(0, 0, 29, 9);
  // The split is at 0 + 10 / 2 = 5, giving rows 0..4 and 5..9.
  const Rect up(0, 0, 29, 4), down(0, 5, 29, 9);
  // Selects which basic fill draws the expected halves; a row lists just the colours its kind
  // uses.
  enum Kind { plain_k, two, three, four, halves };
  struct Case {
    int ctype;
    int itype;
    double t;
    Kind kind;
    Color c[4];
  };
  // Types with several stretches rescale t within each one. Type 5 at 0.25 is halfway through its
  // first half, hence weight 0.5. Type 7 changes colours at 0.33 and 0.66 and multiplies the
  // distance by 3; 0.6000000000000001 is what 3 * 0.2 gives in double, so the literal keeps that
  // rounding. Type 10 is flat c1 at 0.1, but at 0.4 its inner colours are blended with weight 0.1
  // * 2.
  const Case cases[] = {
      {0, 0, 0.5, plain_k, {c1}},
      {6, 1, 0.5, plain_k, {six_average}},  // with an image: the average colour
      {1, 0, 0.3, two, {c1, c2}},
      {3, 0, 0.3, two, {blend(c1, c3, 0.3), blend(c2, c4, 0.3)}},
      {4, 0, 0.3, three, {c1, c2, c3}},
      {5, 0, 0.25, plain_k, {blend(c1, c2, 0.5)}},
      {5, 0, 0.75, plain_k, {blend(c2, c3, 0.5)}},
      {6, 0, 0.3, four, {c1, c2, c3, c4}},
      {7, 0, 0.2, plain_k, {blend(c1, c2, 0.6000000000000001)}},
      {7, 0, 0.5, plain_k, {blend(c2, c3, 3 * (0.5 - 0.33))}},
      {7, 0, 0.9, plain_k, {blend(c3, c4, 3 * (0.9 - 0.66))}},
      {8, 0, 0.3, halves, {c1, c2, c3, c4}},
      {9, 0, 0.25, plain_k, {blend(c1, c2, 0.5)}},
      {9, 0, 0.75, plain_k, {blend(c3, c4, 0.5)}},
      {10, 0, 0.1, plain_k, {c1}},
      {10, 0, 0.4, four, {c1, blend(c2, c1, std::fabs(0.4 - 0.5) * 2), blend(c2, c1, std::fabs(0.4 - 0.5) * 2), c1}},
      {11, 0, 0.25, four, {c1, blend(c2, c1, 0.25), blend(c2, c3, 0.25), c3}},
      {11, 0, 0.75, four, {c1, blend(c1, c4, std::sqrt(0.5)), blend(c3, c4, std::sqrt(0.5)), c3}},
      {12, 0, 0.25, three, {blend(c1, d, 0.25), blend(Color(c1, d), c2, 0.5), blend(d, c3, 0.25)}},
      {12, 0, 0.75, three, {blend(c1, d, 0.75), blend(c2, Color(d, c3), 0.5), blend(d, c3, 0.75)}},
      {13, 0, 0.25, three, {blend(d, c1, 0.25), blend(Color(d, c3), c2, 0.5), blend(c3, d, 0.25)}},
      {13, 0, 0.75, three, {blend(d, c1, 0.75), blend(c2, Color(c1, d), 0.5), blend(c3, d, 0.75)}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "ctype " << k.ctype << " t " << k.t);
    Surface s;
    s.ctype = k.ctype;
    s.itype = k.itype;
    s.color1 = c1;
    s.color2 = c2;
    s.color3 = c3;
    s.color4 = c4;
    DibCanvas got(30, 10, untouched), want(30, 10, untouched);
    ASSERT_TRUE(got.canvas.surface_sample_draw(r, s, k.t));
    for (const auto& part : {std::make_pair(up, -0.1), std::make_pair(down, 0.15)}) {
      Color x[4];
      // The tone is applied after blending. Entries that the kind does not use are converted too
      // but never drawn.
      for (int i = 0; i < 4; ++i) x[i] = k.c[i].lightened(part.second);
      Canvas& w = want.canvas;
      switch (k.kind) {
        case plain_k: w.rect_fill(part.first, x[0]); break;
        case two: w.gradient_fill(part.first, x[0], x[1], true); break;
        case three: w.gradient_3(part.first, x[0], x[1], x[2], true); break;
        case four: w.gradient_4(part.first, x[0], x[1], x[2], x[3], true); break;
        case halves: w.gradient_halves(part.first, x[0], x[1], x[2], x[3], true); break;
      }
    }
    EXPECT_EQ(differences(got, want), 0);
  }
  // Unknown types paint nothing.
  Surface odd;
  // 14 follows the highest type number in the table above.
  odd.ctype = 14;
  DibCanvas dib(30, 10, untouched);
  EXPECT_FALSE(dib.canvas.surface_sample_draw(r, odd, 0.5));
  EXPECT_EQ(dib.pixel(5, 5), untouched);
}

TEST(SurfaceFillVariants, FramedAndRounded) {
  DrawingSetup setup(false);
  const uint32_t grey = Color(128, 128, 128);
  Surface s = plain(back);
  s.bright = 0.5;
  {
    DibCanvas got(12, 12, untouched), want(12, 12, untouched);
    ASSERT_TRUE(got.canvas.surface_fill_framed(Rect(0, 0, 11, 11), s, 1, grey, 2, 0));
    want.canvas.frame_style_draw(Rect(0, 0, 11, 11), 1, grey, 2, 0);
    // The frame takes 2 px on each side of 0..11, leaving 2..9. The surface's bright factor of 0.5
    // scales the fill, while the frame keeps its grey unscaled.
    want.canvas.rect_fill(Rect(2, 2, 9, 9), Color(back).lightness_scaled(0.5));
    EXPECT_EQ(differences(got, want), 0);
  }
  {
    const Rect r(0, 0, 39, 19);
    DibCanvas got(40, 20, untouched);
    ASSERT_TRUE(got.canvas.surface_fill_rounded(r, plain(back), 1, 0.5));
    Region shape;
    shape.round_rect_set(r, 10, 10);
    EXPECT_EQ(got.pixel(0, 0), untouched);
    EXPECT_EQ(got.pixel(20, 10), back);
    // The outline: the average colour darkened (lightness above 86).
    EXPECT_EQ(got.pixel(20, 0), Color(back).lightened(-0.15).value);
    // A dark surface gets a lighter outline instead of a darker one, so the edge stands out in
    // both cases.
    Surface dark_surface = plain(Color(20, 20, 60));
    DibCanvas dim(40, 20, untouched);
    ASSERT_TRUE(dim.canvas.surface_fill_rounded(r, dark_surface, 1, 0.5));
    EXPECT_EQ(dim.pixel(20, 0), Color(20, 20, 60).lightened(0.15).value);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) {
        // This checks one direction: a painted pixel must lie inside the rounded shape, but an
        // unpainted pixel inside the shape is not reported.
        if (got.pixel(x, y) != untouched) {
          EXPECT_TRUE(shape.contains(x, y)) << x << "," << y;
        }
      }
  }
}
