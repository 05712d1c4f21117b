// Surface borders, pixel by pixel: the plain bevel types, the gradient
// family, the four-corner and four-side families, raised and sunken, with
// the smoothed corners off and on, the brightness factor, the outline and
// the rounded form. The expected pictures are painted here from the
// primitives (bands, gradients, mitres, corner lines) at the coordinates
// the border is made of.
#include <gtest/gtest.h>

#include "draw_test_support.h"
#include "qx/window/brush.h"
#include "qx/window/canvas.h"
#include "qx/window/color.h"
#include "qx/window/pen.h"
#include "qx/window/surface.h"
#include "surface_test_support.h"

using surface_test::differences;
using surface_test::DrawingSetup;
using surface_test::untouched;

namespace {

// The values matter beyond being different: the rounded test orders them by R + G + B, which gives
// 320, 300, 320 and 450 for color1 to color4. Changing one can change which is brightest or
// darkest there.
Surface colours(int ctype) {
  Surface s;
  s.ctype = ctype;
  s.color1 = Color(200, 60, 60);
  s.color2 = Color(60, 180, 60);
  s.color3 = Color(60, 60, 200);
  s.color4 = Color(210, 200, 40);
  return s;
}

// Shade of the top and left sides. Sunken exchanges the signs, so light() then darkens: light(c,
// true) equals dark(c, false).
Color light(Color c, bool sunken) { return c.lightened(sunken ? -0.15 : 0.15); }
Color dark(Color c, bool sunken) { return c.lightened(sunken ? 0.15 : -0.15); }
// The corner and edge tones are darkened whether the border is raised or sunken; the caller
// decides which base colour goes in.
Color corner(Color c) { return c.lightened(-0.17); }
Color edge(Color c) { return c.lightened(-0.07); }

// Fills a triangle without an outline, as the PS_NULL pen draws nothing. The callers therefore
// give points such as R + 1 and B + 1 to reach the last column and row. Pen and brush are popped
// before they go out of scope.
void mitre(Canvas& c, Color color, int x1, int y1, int x2, int y2, int x3, int y3) {
  Pen none;
  Brush fill;
  none.create(PS_NULL, color, 0);
  fill.solid_create(color);
  c.pen_push(none.handle);
  c.brush_push(fill.handle);
  c.triangle(x1, y1, x2, y2, x3, y3);
  c.brush_pop();
  c.pen_pop();
}

// Two-colour borders (ctype 1 and 2) painted from the primitives.
void gradient_reference(Canvas& c, const Rect& r, Color c1, Color c2, bool vertical, bool sunken, int t,
                        bool smoothed) {
  // Rectangles include their right and bottom edges, so a band of thickness t spans L to L + d
  // with d = t - 1. With L = 0 and t = 4 that is columns 0 to 3, and the inside starts at 4.
  const int L = r.left, T = r.top, R = r.right, B = r.bottom, d = t - 1;
  const Color L1 = light(c1, sunken), L2 = light(c2, sunken), D1 = dark(c1, sunken), D2 = dark(c2, sunken);
  if (!vertical) {
    // Top and bottom carry the gradient over the full width and own the corners. The sides stand
    // at the two ends of the gradient, so they are solid: the left one in the first colour, the
    // right one in the second.
    c.gradient_fill(Rect(L, T, R, T + d), L1, L2, true);
    c.rect_fill(Rect(L, T + t, L + d, B - t), L1);
    c.rect_fill(Rect(R - d, T + t, R, B - t), D2);
    c.gradient_fill(Rect(L, B - d, R, B), D1, D2, true);
  } else {
    // The vertical form exchanges the roles: the sides run the full height with the gradient, and
    // solid top and bottom bands fit between them.
    c.rect_fill(Rect(L + t, T, R - t, T + d), L1);
    c.gradient_fill(Rect(L, T, L + d, B), L1, L2, false);
    c.gradient_fill(Rect(R - d, T, R, B), D1, D2, false);
    c.rect_fill(Rect(L + t, B - d, R - t, B), D2);
  }
  if (!smoothed) return;
  if (!vertical) {
    // The bands meet in straight seams so far. These triangles lay the solid side colours over the
    // ends of the top and bottom bands, which turns each seam into a diagonal.
    mitre(c, L1, L, T, L + t, T + t, L, T + t);
    mitre(c, L1, L, B - d, L + d, B - d, L, B);
    mitre(c, D2, R - d, T + t, R + 1, T, R + 1, T + t);
    mitre(c, D2, R - d + 1, B - d, R + 1, B - d, R + 1, B);
    // The signs point from the corner into the rectangle, so the right corners take -1 for x and
    // the lower ones -1 for y. After the corner tone come the colour of the top or bottom band and
    // then that of the side band.
    c.corner_lines(L, T, 1, 1, corner(L1), L1, L1, d);
    // At the two corners where a lightened and a darkened band meet, the corner tone comes from
    // the darker one. That is the right band when raised (D2) and the top band when sunken (L2,
    // which light() has then darkened).
    c.corner_lines(R, T, -1, 1, corner(sunken ? L2 : D2), L2, D2, d);
    c.corner_lines(L, B, 1, -1, corner(sunken ? L1 : D1), D1, L1, d);
    c.corner_lines(R, B, -1, -1, corner(D2), D2, D2, d);
    // Inner edges: top shorter at the right when raised, left longer at the
    // bottom when sunken, right longer at the top when raised, bottom
    // shorter at the left when sunken.
    const Rect top(L + d, T + d, sunken ? R - d : R - d - 1, T + d);
    // These are lines one pixel thick on the innermost row or column of each band. For 0 to 19 and
    // t = 4 the raised top line covers x 3 to 15 and the right line starts at y 3, so pixel (16,
    // 3) belongs to the right. Sunken, the top line runs to 16 and the right one starts at 4, so
    // the pixel goes to the top.
    const Rect left(L + d, T + t, L + d, sunken ? B - t + 1 : B - t);
    const Rect right(R - d, sunken ? T + t : T + t - 1, R - d, B - t);
    const Rect bottom(sunken ? L + d + 1 : L + d, B - d, R - d, B - d);
    // A darkened side takes its edge tone from its own shade, a lightened side from the plain
    // colour. Raised, the left edge is therefore c1 darkened by 0.07, not L1, while the right edge
    // is D2 darkened once more.
    if (sunken) {
      c.gradient_fill(top, edge(L1), edge(L2), true);
      c.rect_fill(left, edge(L1));
      c.rect_fill(right, edge(c2));
      c.gradient_fill(bottom, edge(c1), edge(c2), true);
    } else {
      c.gradient_fill(top, edge(c1), edge(c2), true);
      c.rect_fill(left, edge(c1));
      c.rect_fill(right, edge(D2));
      c.gradient_fill(bottom, edge(D1), edge(D2), true);
    }
  } else {
    // Here the solid bands are top and bottom, so their colours are cut into the ends of the
    // gradient sides, the reverse of the horizontal case.
    mitre(c, L1, L + 1, T, L + t, T, L + t, T + d);
    mitre(c, L1, R - d, T, R, T, R - d, T + d);
    mitre(c, D2, L + t, B - d, L + t, B + 1, L, B + 1);
    mitre(c, D2, R - d, B - d, R, B + 1, R - d, B + 1);
    c.corner_lines(L, T, 1, 1, corner(L1), L1, L1, d);
    c.corner_lines(R, T, -1, 1, corner(sunken ? L1 : D1), L1, D1, d);
    c.corner_lines(L, B, 1, -1, corner(sunken ? L2 : D2), D2, L2, d);
    c.corner_lines(R, B, -1, -1, corner(D2), D2, D2, d);
    const Rect top(L + d, T + d, sunken ? R - d : R - d - 1, T + d);
    const Rect left(L + d, T + t, L + d, sunken ? B - t + 1 : B - t);
    const Rect right(R - d, sunken ? T + t : T + t - 1, R - d, B - t);
    const Rect bottom(sunken ? L + d + 1 : L + d, B - d, R - d, B - d);
    // The same choice of base colours as in the horizontal form, with the gradients now on the
    // left and right lines.
    if (sunken) {
      c.rect_fill(top, edge(L1));
      c.gradient_fill(left, edge(L1), edge(L2), false);
      c.gradient_fill(right, edge(c1), edge(c2), false);
      c.rect_fill(bottom, edge(c2));
    } else {
      c.rect_fill(top, edge(c1));
      c.gradient_fill(left, edge(c1), edge(c2), false);
      c.gradient_fill(right, edge(D1), edge(D2), false);
      c.rect_fill(bottom, edge(D2));
    }
  }
}

void corner_reference(Canvas& c, const Rect& r, Color tl, Color tr, Color bl, Color br, bool sunken, int t,
                      bool smoothed) {
  const int L = r.left, T = r.top, R = r.right, B = r.bottom, d = t - 1;
  // The top left colour is needed only lightened and the bottom right only darkened. The other two
  // corners each touch a top or left band and a right or bottom band, so they need both shades.
  const Color LTL = light(tl, sunken), LTR = light(tr, sunken), LBL = light(bl, sunken);
  const Color DTR = dark(tr, sunken), DBL = dark(bl, sunken), DBR = dark(br, sunken);
  // The top band owns both upper corners, the sides run down to B and own the lower ones, and the
  // bottom band fits between the sides. The order of the calls does not matter here, as no two
  // bands overlap.
  c.gradient_fill(Rect(L, T, R, T + d), LTL, LTR, true);
  c.gradient_fill(Rect(L, T + t, L + d, B), LTL, LBL, false);
  c.gradient_fill(Rect(R - d, T + t, R, B), DTR, DBR, false);
  c.gradient_fill(Rect(L + t, B - d, R - t, B), DBL, DBR, true);
  if (!smoothed) return;
  // Each triangle gives half of a corner square to the band that does not own it: the upper two to
  // the sides, the lower two to the bottom band.
  mitre(c, LTL, L, T, L + t, T + t, L, T + t);
  mitre(c, DBL, L + t, B - t, L + t, B + 1, L, B + 1);
  mitre(c, DTR, R + 1, T, R + 1, T + t, R - t + 1, T + t);
  mitre(c, DBR, R - t + 1, B - t, R + 1, B + 1, R - t + 1, B + 1);
  c.corner_lines(L, T, 1, 1, corner(LTL), LTL, LTL, d);
  c.corner_lines(R, T, -1, 1, corner(sunken ? LTR : DTR), LTR, DTR, d);
  c.corner_lines(L, B, 1, -1, corner(sunken ? LBL : DBL), DBL, LBL, d);
  c.corner_lines(R, B, -1, -1, corner(DBR), DBR, DBR, d);
  const Rect top(L + d, T + d, sunken ? R - d : R - d - 1, T + d);
  const Rect left(L + d, T + t, L + d, sunken ? B - t + 1 : B - t);
  const Rect right(R - d, sunken ? T + t : T + t - 1, R - d, B - t);
  const Rect bottom(sunken ? L + d + 1 : L + d, B - d, R - d, B - d);
  // Sides that are lightened start from the unshaded corner colours, darkened ones from their
  // shades, for both ends of each gradient.
  c.gradient_fill(top, edge(sunken ? LTL : tl), edge(sunken ? LTR : tr), true);
  c.gradient_fill(left, edge(sunken ? LTL : tl), edge(sunken ? LBL : bl), false);
  c.gradient_fill(bottom, edge(sunken ? bl : DBL), edge(sunken ? br : DBR), true);
  c.gradient_fill(right, edge(sunken ? tr : DTR), edge(sunken ? br : DBR), false);
}

void side_reference(Canvas& c, const Rect& r, const Surface& s, bool sunken, int t, bool smoothed) {
  const int L = r.left, T = r.top, R = r.right, B = r.bottom, d = t - 1;
  const Color k1(s.color1), k2(s.color2), k3(s.color3), k4(s.color4);
  // The colours go round from the left: color1 left, color2 top, color3 right, color4 bottom. The
  // first two are shaded as light sides, the last two as dark ones.
  const Color c1 = light(k1, sunken), c2 = light(k2, sunken), c3 = dark(k3, sunken), c4 = dark(k4, sunken);
  c.rect_fill(Rect(L, T + t, L + d, B - t), c1);
  c.rect_fill(Rect(L, T, R, T + d), c2);
  c.rect_fill(Rect(R - d, T + t, R, B - t), c3);
  c.rect_fill(Rect(L, B - d, R, B), c4);
  if (!smoothed) return;
  mitre(c, c1, L, T, L + t, T + t, L, T + t);
  mitre(c, c1, L, B - d, L + d, B - d, L, B);
  mitre(c, c3, R - d, T + t, R + 1, T, R + 1, T + t);
  mitre(c, c3, R - d + 1, B - d, R + 1, B - d, R + 1, B);
  // The bands that meet here have unrelated colours, so the corner tone is made from both
  // neighbours instead of from the darker one.
  c.corner_lines(L, T, 1, 1, corner(Color(c1, c2)), c2, c1, d);
  c.corner_lines(R, T, -1, 1, corner(Color(c2, c3)), c2, c3, d);
  c.corner_lines(L, B, 1, -1, corner(Color(c1, c4)), c4, c1, d);
  c.corner_lines(R, B, -1, -1, corner(Color(c3, c4)), c4, c3, d);
  // Unlike in the gradient families, the lengths do not depend on sunken: the top and bottom lines
  // run from L + d to R - d and keep the inner corner pixels in both states.
  c.rect_fill(Rect(L + d, T + t, L + d, B - t), edge(sunken ? c1 : k1));
  c.rect_fill(Rect(L + d, T + d, R - d, T + d), edge(sunken ? c2 : k2));
  c.rect_fill(Rect(R - d, T + t, R - d, B - t), edge(sunken ? k3 : c3));
  c.rect_fill(Rect(L + d, B - d, R - d, B - d), edge(sunken ? k4 : c4));
}

}  // namespace

TEST(SurfaceBorder, PlainBevelTypes) {
  DrawingSetup setup(false);
  // In a 20 x 16 picture this leaves a margin of one pixel on every side, so paint outside the
  // rectangle shows up as a difference.
  const Rect r(1, 1, 18, 14);
  // These types belong to no gradient family, -1 and 20 included, and give the plain bevel in
  // color1 with the flags passed on as they are.
  for (int ctype : {0, 10, 14, 20, -1}) {
    for (uint32_t flags : {0u, surface_border_sunken, surface_border_outline, surface_border_rounded}) {
      SCOPED_TRACE(testing::Message() << "ctype " << ctype << " flags " << flags);
      Surface s = colours(ctype);
      DibCanvas got(20, 16, untouched), want(20, 16, untouched);
      EXPECT_TRUE(got.canvas.surface_border_draw(r, s, 3, flags, 1.0));
      want.canvas.bevel_draw(r, s.color1, flags, 3);
      EXPECT_EQ(differences(got, want), 0);
    }
  }
}

// With no thickness even the requested outline is left out, and the answer is false.
TEST(SurfaceBorder, ZeroThicknessDrawsNothing) {
  DrawingSetup setup(true);
  for (int ctype : {0, 2, 3, 11}) {
    Surface s = colours(ctype);
    DibCanvas got(20, 16, untouched);
    EXPECT_FALSE(got.canvas.surface_border_draw(Rect(0, 0, 19, 15), s, 0, surface_border_outline, 1.0));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 20; ++x) ASSERT_EQ(got.pixel(x, y), untouched);
  }
}

TEST(SurfaceBorder, VerticalGradientOnTheSideBands) {
  DrawingSetup setup(false);
  Surface s = colours(2);
  const Rect r(0, 0, 19, 19);
  const Color c1(s.color1), c2(s.color2);
  DibCanvas got(20, 20, untouched);
  ASSERT_TRUE(got.canvas.surface_border_draw(r, s, 3, 0, 1.0));
  // Left and right bands run the full height and carry the gradient.
  DibCanvas sides(20, 20, untouched);
  // Only the side bands are painted here, columns 0 to 2 and 17 to 19. The loop compares their
  // outermost and innermost columns over the full height.
  sides.canvas.gradient_fill(Rect(0, 0, 2, 19), c1.lightened(0.15), c2.lightened(0.15), false);
  sides.canvas.gradient_fill(Rect(17, 0, 19, 19), c1.lightened(-0.15), c2.lightened(-0.15), false);
  for (int y = 0; y < 20; ++y)
    for (int x : {0, 2, 17, 19}) EXPECT_EQ(got.pixel(x, y), sides.pixel(x, y)) << x << "," << y;
  // The gradient arrives exactly at the second colour on its last row.
  EXPECT_EQ(got.pixel(2, 19), c2.lightened(0.15).value);
  EXPECT_EQ(got.pixel(17, 19), c2.lightened(-0.15).value);
  // Keeps a side band painted in one solid colour from passing.
  EXPECT_NE(got.pixel(0, 0), got.pixel(0, 19));
  // The top band between them is solid L1, the bottom solid Dn.
  for (int x = 3; x <= 16; ++x) {
    EXPECT_EQ(got.pixel(x, 0), c1.lightened(0.15).value);
    EXPECT_EQ(got.pixel(x, 2), c1.lightened(0.15).value);
    EXPECT_EQ(got.pixel(x, 17), c2.lightened(-0.15).value);
    EXPECT_EQ(got.pixel(x, 19), c2.lightened(-0.15).value);
  }
  EXPECT_EQ(got.pixel(3, 3), untouched);
  EXPECT_EQ(got.pixel(16, 16), untouched);
}

TEST(SurfaceBorder, FourSidesInTheirOwnColours) {
  DrawingSetup setup(false);
  Surface s = colours(11);
  const Rect r(0, 0, 19, 19);
  for (bool sunken : {false, true}) {
    SCOPED_TRACE(sunken);
    // Used with f on the left and top and with -f on the right and bottom, so one set of checks
    // serves both states.
    const double f = sunken ? -0.15 : 0.15;
    DibCanvas got(20, 20, untouched);
    ASSERT_TRUE(got.canvas.surface_border_draw(r, s, 3, sunken ? surface_border_sunken : 0, 1.0));
    EXPECT_EQ(got.pixel(1, 10), Color(s.color1).lightened(f).value);
    // The corners belong to the top and bottom bands. Pixel (19, 2) is the last row of the top
    // band, and (19, 17) is the first row of the bottom band, 19 - 2.
    EXPECT_EQ(got.pixel(0, 0), Color(s.color2).lightened(f).value);
    EXPECT_EQ(got.pixel(19, 2), Color(s.color2).lightened(f).value);
    EXPECT_EQ(got.pixel(18, 10), Color(s.color3).lightened(-f).value);
    EXPECT_EQ(got.pixel(0, 19), Color(s.color4).lightened(-f).value);
    EXPECT_EQ(got.pixel(19, 17), Color(s.color4).lightened(-f).value);
    EXPECT_EQ(got.pixel(3, 3), untouched);
  }
}

TEST(SurfaceBorder, FactorScalesLightnessBeforeTheShades) {
  DrawingSetup setup(false);
  const Rect r(0, 0, 19, 15);
  for (int ctype : {0, 1, 3, 11}) {
    SCOPED_TRACE(ctype);
    Surface s = colours(ctype);
    // Scaling the four colours by hand and drawing at factor 1.0 must equal drawing the original
    // colours at 0.5. This fixes the order: the factor first, then the shades of 0.15 made from
    // the scaled colour.
    Surface halved = s;
    for (uint32_t* c : {&halved.color1, &halved.color2, &halved.color3, &halved.color4})
      *c = Color(*c).lightness_scaled(0.5);
    DibCanvas got(20, 16, untouched), want(20, 16, untouched);
    ASSERT_TRUE(got.canvas.surface_border_draw(r, s, 3, 0, 0.5));
    ASSERT_TRUE(want.canvas.surface_border_draw(r, halved, 3, 0, 1.0));
    EXPECT_EQ(differences(got, want), 0);
  }
  // Both pictures above come from surface_border_draw itself, so this pixel is worked out
  // separately, step by step.
  Surface plain = colours(0);
  DibCanvas got(20, 16, untouched);
  ASSERT_TRUE(got.canvas.surface_border_draw(r, plain, 2, 0, 0.5));
  EXPECT_EQ(got.pixel(0, 0), Color(plain.color1).lightness_scaled(0.5).lightened(0.15).value);
}

TEST(SurfaceBorder, FamiliesWithoutSmoothingDrawOnlyTheirBands) {
  DrawingSetup setup(false);
  const Rect r(1, 1, 20, 20);
  for (bool sunken : {false, true}) {
    const uint32_t flags = sunken ? surface_border_sunken : 0;
    for (int ctype : {1, 2, 3, 12, 13, 11}) {
      SCOPED_TRACE(testing::Message() << "ctype " << ctype << " sunken " << sunken);
      Surface s = colours(ctype);
      DibCanvas got(22, 22, untouched), want(22, 22, untouched);
      ASSERT_TRUE(got.canvas.surface_border_draw(r, s, 4, flags, 1.0));
      const Color c1(s.color1), c2(s.color2), c3(s.color3), c4(s.color4);
      // color2 goes in twice, so it weighs as much as the other two together.
      const Color m = Color::average4(c1, c2, c2, c3);
      if (ctype <= 2) gradient_reference(want.canvas, r, c1, c2, ctype == 2, sunken, 4, false);
      if (ctype == 3) corner_reference(want.canvas, r, c1, c2, c3, c4, sunken, 4, false);
      // Type 12 runs from color1 at the top left to color3 at the bottom right, type 13 from
      // color1 at the bottom left to color3 at the top right. Both put the mixed colour in the two
      // remaining corners.
      if (ctype == 12) corner_reference(want.canvas, r, c1, m, m, c3, sunken, 4, false);
      if (ctype == 13) corner_reference(want.canvas, r, m, c3, c1, m, sunken, 4, false);
      if (ctype == 11) side_reference(want.canvas, r, s, sunken, 4, false);
      EXPECT_EQ(differences(got, want), 0);
    }
  }
}

TEST(SurfaceBorder, SmoothedCornersPixelByPixel) {
  DrawingSetup setup(true);
  const Rect r(0, 0, 19, 19);
  for (bool sunken : {false, true}) {
    const uint32_t flags = sunken ? surface_border_sunken : 0;
    for (int ctype : {1, 2, 3, 11}) {
      SCOPED_TRACE(testing::Message() << "ctype " << ctype << " sunken " << sunken);
      Surface s = colours(ctype);
      DibCanvas got(20, 20, untouched), want(20, 20, untouched);
      ASSERT_TRUE(got.canvas.surface_border_draw(r, s, 4, flags, 1.0));
      const Color c1(s.color1), c2(s.color2), c3(s.color3), c4(s.color4);
      if (ctype <= 2) gradient_reference(want.canvas, r, c1, c2, ctype == 2, sunken, 4, true);
      if (ctype == 3) corner_reference(want.canvas, r, c1, c2, c3, c4, sunken, 4, true);
      if (ctype == 11) side_reference(want.canvas, r, s, sunken, 4, true);
      EXPECT_EQ(differences(got, want), 0);
      // The smoothing changed something: the inner top-left corner pixel.
      DibCanvas flat(20, 20, untouched);
      {
        // Lives only in this inner block. The smoothing has to be back on when the block ends,
        // because the next round compares with smoothed references.
        DrawingSetup off(false);
        flat.canvas.surface_border_draw(r, s, 4, flags, 1.0);
      }
      EXPECT_GT(differences(got, flat), 0);
    }
  }
  // Named pixels of the raised two-colour border: the inner edge of the
  // left band is color1 darkened by 0.07; the top inner line stops one
  // pixel short of the right band's inner edge line.
  Surface s = colours(1);
  DibCanvas got(20, 20, untouched);
  ASSERT_TRUE(got.canvas.surface_border_draw(r, s, 4, 0, 1.0));
  // With thickness 4 the left band covers columns 0 to 3, so column 3 is its inner edge; on the
  // right that is 19 - 3 = 16. The right one is darkened twice, by 0.15 for the shaded side and by
  // 0.07 for the edge.
  EXPECT_EQ(got.pixel(3, 10), Color(s.color1).lightened(-0.07).value);
  EXPECT_EQ(got.pixel(16, 10), Color(s.color2).lightened(-0.15).lightened(-0.07).value);
}

TEST(SurfaceBorder, SmoothingNeedsThicknessAboveTwo) {
  DrawingSetup setup(true);
  const Rect r(0, 0, 19, 19);
  for (int ctype : {1, 3, 11}) {
    Surface s = colours(ctype);
    DibCanvas got(20, 20, untouched), flat(20, 20, untouched);
    // At thickness 2 the picture with the setting on must equal the one with it off, so the
    // smoothed parts start above this thickness.
    ASSERT_TRUE(got.canvas.surface_border_draw(r, s, 2, 0, 1.0));
    {
      DrawingSetup off(false);
      flat.canvas.surface_border_draw(r, s, 2, 0, 1.0);
    }
    EXPECT_EQ(differences(got, flat), 0) << ctype;
  }
}

TEST(SurfaceBorder, OutlineComesLast) {
  DrawingSetup setup(true);
  const Rect r(0, 0, 19, 19);
  for (int ctype : {1, 3, 11}) {
    SCOPED_TRACE(ctype);
    Surface s = colours(ctype);
    DibCanvas got(20, 20, untouched), want(20, 20, untouched);
    ASSERT_TRUE(got.canvas.surface_border_draw(r, s, 4, surface_border_outline, 1.0));
    want.canvas.surface_border_draw(r, s, 4, 0, 1.0);
    // A frame one pixel wide in black over the finished border. Pixel (0, 10) would otherwise show
    // the left band.
    want.canvas.rect_border_fill(r, 0, 1);
    EXPECT_EQ(differences(got, want), 0);
    EXPECT_EQ(got.pixel(0, 10), 0u);
    EXPECT_EQ(got.pixel(19, 19), 0u);
  }
}

TEST(SurfaceBorder, RoundedFormsUseTheRoundedBevel) {
  DrawingSetup setup(false);
  const Rect r(0, 0, 29, 19);
  for (bool sunken : {false, true}) {
    const uint32_t flags = surface_border_rounded | (sunken ? surface_border_sunken : 0);
    for (int ctype : {2, 6, 3, 11}) {
      SCOPED_TRACE(testing::Message() << "ctype " << ctype << " sunken " << sunken);
      Surface s = colours(ctype);
      const Color c1(s.color1), c2(s.color2), c3(s.color3), c4(s.color4);
      // The rounded bevel takes only one light and one dark colour, so each family has to reduce
      // its colours to a pair. The first and last colours serve for types 2 and 6, left and right
      // for type 11.
      Color tl, br;
      if (ctype == 2) {
        tl = light(c1, sunken);
        br = dark(c2, sunken);
      } else if (ctype == 6) {
        tl = light(c1, sunken);
        br = dark(c4, sunken);
      } else if (ctype == 3) {
        // Sorted by R + G + B: c4 brightest (450), c2 darkest (300); the
        // signs are not exchanged.
        tl = c4.lightened(0.15);
        br = c2.lightened(-0.15);
      } else {
        tl = light(c1, sunken);
        br = dark(c3, sunken);
      }
      DibCanvas got(30, 20, untouched), want(30, 20, untouched);
      ASSERT_TRUE(got.canvas.surface_border_draw(r, s, 3, flags, 1.0));
      want.canvas.bevel_draw_colors(r, c1, tl, br, flags, 3);
      EXPECT_EQ(differences(got, want), 0);
    }
  }
}

TEST(SurfaceBorder, ThreeAndFourColourBandGradients) {
  DrawingSetup setup(false);
  const Rect r(0, 0, 29, 19);
  // Even types run their gradient along the top and bottom, odd ones along the sides.
  const struct {
    int ctype;
    bool vertical;
  } cases[] = {{4, false}, {5, true}, {6, false}, {7, true}, {8, false}, {9, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ctype);
    Surface s = colours(c.ctype);
    const Color k[4] = {Color(s.color1), Color(s.color2), Color(s.color3), Color(s.color4)};
    Color l[4], d[4];
    for (int i = 0; i < 4; ++i) {
      l[i] = k[i].lightened(0.15);
      d[i] = k[i].lightened(-0.15);
    }
    // The number of colours the type uses. It picks the solid band at the far end: d[2], from
    // color3, for types 4 and 5, and d[3], from color4, for the others.
    const int n = c.ctype <= 5 ? 3 : 4;
    DibCanvas got(30, 20, untouched), want(30, 20, untouched);
    ASSERT_TRUE(got.canvas.surface_border_draw(r, s, 3, 0, 1.0));
    Canvas& w = want.canvas;
    // Chooses the gradient by type, so that the layout below is written once for the three kinds.
    auto band = [&](const Rect& b, const Color* x, bool horizontal) {
      if (c.ctype <= 5) w.gradient_3(b, x[0], x[1], x[2], horizontal);
      else if (c.ctype <= 7) w.gradient_4(b, x[0], x[1], x[2], x[3], horizontal);
      else w.gradient_halves(b, x[0], x[1], x[2], x[3], horizontal);
    };
    if (!c.vertical) {
      // Thickness 3 on a 30 x 20 rectangle: rows 0 to 2 on top, 17 to 19 at the bottom, the sides
      // on rows 3 to 16 between them.
      band(Rect(0, 0, 29, 2), l, true);
      w.rect_fill(Rect(0, 3, 2, 16), l[0]);
      w.rect_fill(Rect(27, 3, 29, 16), d[n - 1]);
      band(Rect(0, 17, 29, 19), d, true);
    } else {
      w.rect_fill(Rect(3, 0, 26, 2), l[0]);
      band(Rect(0, 0, 2, 19), l, false);
      band(Rect(27, 0, 29, 19), d, false);
      w.rect_fill(Rect(3, 17, 26, 19), d[n - 1]);
    }
    EXPECT_EQ(differences(got, want), 0);
  }
}
