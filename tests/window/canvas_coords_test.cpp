// Coordinate spaces, scaling, mapping modes and clipping of a canvas, on
// memory DCs (96 DPI under the null driver).
#include <gtest/gtest.h>

#include "qx/window/canvas.h"

namespace {

// A canvas whose factors are set by hand, scaling on or off.
void scale_by_hand(Canvas& c, double sx, double sy, bool active) {
  // The fields are written directly, so the arithmetic can be tested without a DC.
  c.scale_x = sx;
  c.scale_y = sy;
  c.scaling_active = active;
}

}  // namespace

// The factors are 2, not 1, so a method that ignored scaling_active would give 20 or 5 for a
// length of 10. A fractional length is still rounded: 2.5 gives 3.
TEST(CanvasCoords, InactiveScalingLeavesEverythingUnchanged) {
  Canvas c;
  scale_by_hand(c, 2.0, 2.0, false);
  Point p(7, -9);
  c.point_scale(p);
  EXPECT_EQ(p, Point(7, -9));
  c.point_unscale(p);
  EXPECT_EQ(p, Point(7, -9));
  Rect r(1, 2, 3, 4);
  c.rect_scale(r);
  c.rect_unscale(r);
  c.rect_unscale_cover(r);
  EXPECT_EQ(r, Rect(1, 2, 3, 4));
  EXPECT_EQ(c.length_scale_x(10), 10);
  EXPECT_EQ(c.length_scale_y(2.5), 3);
  EXPECT_EQ(c.length_unscale_x(10), 10);
}

struct LengthCase {
  double scale;
  int length;
  int scaled;
  int unscaled;
};

TEST(CanvasCoords, LengthsRoundHalfAwayFromZero) {
  const LengthCase cases[] = {
      {1.25, 10, 13, 8}, {1.25, -10, -13, -8}, {1.5, 3, 5, 2}, {1.5, -3, -5, -2}, {0.5, 5, 3, 10},
  };
  for (const LengthCase& k : cases) {
    Canvas c;
    scale_by_hand(c, k.scale, k.scale, true);
    EXPECT_EQ(c.length_scale_x(k.length), k.scaled) << k.scale << " " << k.length;
    EXPECT_EQ(c.length_scale_y(k.length), k.scaled) << k.scale << " " << k.length;
    EXPECT_EQ(c.length_unscale_x(k.length), k.unscaled) << k.scale << " " << k.length;
    EXPECT_EQ(c.length_unscale_y(k.length), k.unscaled) << k.scale << " " << k.length;
  }
  Canvas c;
  scale_by_hand(c, 1.25, 1.25, true);
  // The overload for double rounds the same way: 2.0 x 1.25 = 2.5 gives 3.
  EXPECT_EQ(c.length_scale_x(2.0), 3);
}

TEST(CanvasCoords, PointsAndRectanglesScaleAndUnscale) {
  Canvas c;
  // Different factors per axis reveal a mix-up of x and y. 3 x 1.5 = 4.5 gives 5, and 5 / 1.5 =
  // 3.33 comes back as 3.
  scale_by_hand(c, 1.5, 2.0, true);
  Point p(3, -3);
  c.point_scale(p);
  EXPECT_EQ(p, Point(5, -6));
  c.point_unscale(p);
  EXPECT_EQ(p, Point(3, -3));
  Rect r(10, 10, 20, 20);
  c.rect_scale(r);
  EXPECT_EQ(r, Rect(15, 20, 30, 40));

  scale_by_hand(c, 1.5, 1.5, true);
  // 10 / 1.5 = 6.67 and 20 / 1.5 = 13.33. Plain unscaling rounds to 7 and 13; the covering form
  // rounds outwards to 6 and 14, so the result encloses the whole area.
  Rect rounded(10, 10, 20, 20), cover(10, 10, 20, 20);
  c.rect_unscale(rounded);
  c.rect_unscale_cover(cover);
  EXPECT_EQ(rounded, Rect(7, 7, 13, 13));
  EXPECT_EQ(cover, Rect(6, 6, 14, 14));
  // Exact quotients stay exact in both.
  Rect exact(15, 15, 30, 30), exact_cover(15, 15, 30, 30);
  c.rect_unscale(exact);
  c.rect_unscale_cover(exact_cover);
  EXPECT_EQ(exact, Rect(10, 10, 20, 20));
  EXPECT_EQ(exact_cover, Rect(10, 10, 20, 20));

  // A factor of 0 cannot be divided by, so both forms leave the rectangle as it is.
  scale_by_hand(c, 0.0, 0.0, true);
  Rect kept(10, 10, 20, 20);
  c.rect_unscale_cover(kept);
  c.rect_unscale(kept);
  EXPECT_EQ(kept, Rect(10, 10, 20, 20));
}

TEST(CanvasCoords, ScaleQueries) {
  Canvas c;
  scale_by_hand(c, 1.5, 2.5, true);
  c.int_scale_x = 2;
  c.int_scale_y = 3;
  double x = 0, y = 0;
  // Either output pointer may be null when one factor is enough.
  c.scale_get(&x, nullptr);
  c.scale_get(nullptr, &y);
  EXPECT_DOUBLE_EQ(x, 1.5);
  EXPECT_DOUBLE_EQ(y, 2.5);
  EXPECT_DOUBLE_EQ(c.scale_x_get(), 1.5);
  EXPECT_DOUBLE_EQ(c.scale_y_get(), 2.5);
  EXPECT_EQ(c.int_scale_get(), Size(2, 3));
  EXPECT_EQ(c.int_scale_x_get(), 2);
  EXPECT_EQ(c.int_scale_y_get(), 3);
  ASSERT_TRUE(c.memory_dc_create(nullptr));
  EXPECT_EQ(c.dpi_get(), Size(96, 96));
  // Set again after the DC was made, so the check does not depend on what memory_dc_create leaves
  // in the factors. The scaled resolution is 96 x 1.5 = 144 and 96 x 2.5 = 240.
  scale_by_hand(c, 1.5, 2.5, true);
  EXPECT_DOUBLE_EQ(c.dpi_x_scaled(), 144.0);
  EXPECT_DOUBLE_EQ(c.dpi_y_scaled(), 240.0);
}

TEST(CanvasCoords, ViewOriginAndClientLogicalConversions) {
  // Without a DC the origin counts as (0, 0) and the conversion leaves the point unchanged.
  Canvas none;
  EXPECT_EQ(none.view_origin_get(), Point(0, 0));
  Point p(4, 5);
  none.point_client_to_logical(p);
  EXPECT_EQ(p, Point(4, 5));

  Canvas c;
  ASSERT_TRUE(c.memory_dc_create(nullptr));
  SetWindowOrgEx(c.hdc, 30, -20, nullptr);
  EXPECT_EQ(c.view_origin_get(), Point(30, -20));
  // Client to logical adds the origin: 4 + 30 = 34 and 5 - 20 = -15. The way back subtracts it.
  c.point_client_to_logical(p);
  EXPECT_EQ(p, Point(34, -15));
  c.point_logical_to_client(p);
  EXPECT_EQ(p, Point(4, 5));
  Rect r(0, 0, 9, 9);
  c.rect_client_to_logical(r);
  EXPECT_EQ(r, Rect(30, -20, 39, -11));
  c.rect_logical_to_client(r);
  EXPECT_EQ(r, Rect(0, 0, 9, 9));

  // The origin is divided by the scale while scaling is active.
  c.mapping_mode_anisotropic();
  // A window extent of 200 over a viewport extent of 100 makes the scale 2, so the origin (30,
  // -20) is reported as (15, -10).
  c.extents_set(Size(200, 200), Size(100, 100));
  SetWindowOrgEx(c.hdc, 30, -20, nullptr);
  EXPECT_EQ(c.view_origin_get(), Point(15, -10));
  Point u(60, 40);
  // The point is divided by the scale and then moved by the scaled origin: 60 / 2 - 15 = 15 and 40
  // / 2 + 10 = 30.
  c.point_unscaled_to_client(u);
  EXPECT_EQ(u, Point(15, 30));
}

TEST(CanvasCoords, TwipsOnA96DpiMemoryDc) {
  Canvas c;
  ASSERT_TRUE(c.memory_dc_create(nullptr));
  ASSERT_EQ(GetDeviceCaps(c.hdc, LOGPIXELSY), 96);
  // Noted before the push, because the pop must bring back exactly this value.
  const double earlier = c.pixels_per_point;
  c.mapping_mode_push();
  c.mapping_twips_set();
  EXPECT_EQ(GetMapMode(c.hdc), MM_ANISOTROPIC);
  EXPECT_TRUE(c.scaling_active);
  // 1440 twips to the inch over 96 pixels to the inch gives 15. A point is 1/72 inch, hence 1440 /
  // 72 = 20 units per point below.
  EXPECT_DOUBLE_EQ(c.scale_x, 15.0);
  EXPECT_DOUBLE_EQ(c.scale_y, 15.0);
  EXPECT_EQ(c.int_scale_x, 15);
  EXPECT_EQ(c.int_scale_y, 15);
  EXPECT_DOUBLE_EQ(c.pixels_per_point, 20.0);
  EXPECT_EQ(c.window_extent_get(), Size(1440, 1440));
  EXPECT_EQ(c.viewport_extent_get(), Size(96, 96));
  // The push, not the change of mapping, adds a level of font caches; the pop has to drop it
  // again.
  EXPECT_EQ(c.font_caches.count, 2);
  c.mapping_mode_pop();
  EXPECT_EQ(GetMapMode(c.hdc), MM_TEXT);
  EXPECT_FALSE(c.scaling_active);
  EXPECT_DOUBLE_EQ(c.scale_x, 1.0);
  EXPECT_EQ(c.int_scale_x, 1);
  EXPECT_DOUBLE_EQ(c.pixels_per_point, earlier);
  EXPECT_EQ(c.font_caches.count, 1);
  EXPECT_EQ(c.mapping_stack.count, 0);
}

TEST(CanvasCoords, PopRestoresAnAnisotropicLevel) {
  Canvas c;
  ASSERT_TRUE(c.memory_dc_create(nullptr));
  // 72 units over 96 pixels give the factor 0.75, while the integer scale is 1 and not 0.
  c.mapping_points_set(Size(72, 72));
  EXPECT_DOUBLE_EQ(c.scale_x, 0.75);
  EXPECT_EQ(c.int_scale_x, 1);
  EXPECT_NEAR(c.pixels_per_point, 1.0, 1e-9);  // 72 x 1/72
  c.mapping_mode_push_text();
  EXPECT_EQ(GetMapMode(c.hdc), MM_TEXT);
  EXPECT_FALSE(c.scaling_active);
  // Changing the mapping inside the pushed level must not affect what the pop restores: extents,
  // factor and units per point of the level below.
  c.mapping_twips_set();
  c.mapping_mode_pop();
  EXPECT_EQ(GetMapMode(c.hdc), MM_ANISOTROPIC);
  EXPECT_EQ(c.window_extent_get(), Size(72, 72));
  EXPECT_EQ(c.viewport_extent_get(), Size(96, 96));
  EXPECT_DOUBLE_EQ(c.scale_x, 0.75);
  EXPECT_NEAR(c.pixels_per_point, 1.0, 1e-9);
}

TEST(CanvasCoords, PopOnAnEmptyStackChangesNothing) {
  Canvas c;
  ASSERT_TRUE(c.memory_dc_create(nullptr));
  c.mapping_twips_set();
  // There was no push, so the twips mapping and the one level of font caches must survive. A
  // canvas without a DC takes the same call, and its mapping_mode_text answers 0.
  c.mapping_mode_pop();
  EXPECT_EQ(GetMapMode(c.hdc), MM_ANISOTROPIC);
  EXPECT_DOUBLE_EQ(c.scale_x, 15.0);
  EXPECT_DOUBLE_EQ(c.pixels_per_point, 20.0);
  EXPECT_EQ(c.font_caches.count, 1);
  Canvas none;
  none.mapping_mode_pop();
  EXPECT_EQ(none.font_caches.count, 1);
  EXPECT_EQ(none.mapping_mode_text(), 0);
}

TEST(CanvasCoords, TextModeAnswersThePreviousMode) {
  Canvas c;
  ASSERT_TRUE(c.memory_dc_create(nullptr));
  c.mapping_twips_set();
  // The first call answers the mode it replaces, the second finds text mode already set. Switching
  // also puts the factors back to 1.
  EXPECT_EQ(c.mapping_mode_text(), MM_ANISOTROPIC);
  EXPECT_EQ(c.mapping_mode_text(), MM_TEXT);
  EXPECT_DOUBLE_EQ(c.scale_y, 1.0);
  EXPECT_EQ(c.int_scale_y, 1);
}

TEST(CanvasCoords, MappingCopiedFromAnotherCanvas) {
  Canvas scaled, plain, target;
  ASSERT_TRUE(scaled.memory_dc_create(nullptr));
  ASSERT_TRUE(plain.memory_dc_create(nullptr));
  ASSERT_TRUE(target.memory_dc_create(nullptr));
  scaled.mapping_twips_set();
  target.mapping_copy_from(scaled);
  EXPECT_EQ(GetMapMode(target.hdc), MM_ANISOTROPIC);
  EXPECT_DOUBLE_EQ(target.scale_x, 15.0);
  EXPECT_DOUBLE_EQ(target.pixels_per_point, 20.0);
  // Copying from an unscaled canvas must also undo the earlier scaling, not just leave it in
  // place.
  target.mapping_copy_from(plain);
  EXPECT_EQ(GetMapMode(target.hdc), MM_TEXT);
  EXPECT_FALSE(target.scaling_active);
  EXPECT_DOUBLE_EQ(target.scale_x, 1.0);
}

// ---- clipping ----

namespace {

// GetClipBox answers in logical units with exclusive right and bottom edges, while the Rect class
// counts its far edges as inside.
RECT clip_box(HDC dc) {
  RECT box{};
  GetClipBox(dc, &box);
  return box;
}

bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A canvas on a 100 x 100 bitmap.
struct BitmapCanvas100 {
  Canvas c;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  BitmapCanvas100() {
    // A new memory DC holds a 1 x 1 monochrome bitmap, which would limit the clip box to one
    // pixel. The 100 x 100 bitmap is therefore made compatible with the screen and selected in its
    // place.
    c.memory_dc_create(nullptr);
    HDC screen = GetDC(nullptr);
    bitmap = CreateCompatibleBitmap(screen, 100, 100);
    ReleaseDC(nullptr, screen);
    old = SelectObject(c.hdc, bitmap);
  }
  ~BitmapCanvas100() {
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back first. The
    // canvas is still alive here, since members are destroyed after the destructor's body.
    SelectObject(c.hdc, old);
    DeleteObject(bitmap);
  }
};

}  // namespace

TEST(CanvasClip, PushIntersectPopAndTheRegionOfTheLevel) {
  BitmapCanvas100 b;
  Canvas& c = b.c;
  const RECT whole = clip_box(c.hdc);
  EXPECT_TRUE(same(whole, RECT{0, 0, 100, 100}));
  // Inclusive edges 10..19 become the exclusive box 10..20; clip_box_get turns them back.
  c.clip_push_intersect(Rect(10, 10, 19, 19));
  EXPECT_TRUE(same(clip_box(c.hdc), RECT{10, 10, 20, 20}));
  EXPECT_EQ(c.clip_box_get(), Rect(10, 10, 19, 19));
  // The new clip is cut with the current one and does not replace it: 15..99 by 0..99 within
  // 10..19 leaves columns 15..19 and rows 10..19.
  c.clip_push_intersect(Rect(15, 0, 99, 99));
  EXPECT_TRUE(same(clip_box(c.hdc), RECT{15, 10, 20, 20}));
  // Copied out before the pop, since the stack entry is gone afterwards and the test wants to know
  // whether the region was deleted.
  HRGN saved = *c.clip_stack.last();
  ASSERT_NE(saved, nullptr);
  c.clip_pop();
  EXPECT_TRUE(same(clip_box(c.hdc), RECT{10, 10, 20, 20}));
  EXPECT_EQ(GetObjectType(saved), 0u);  // deleted
  c.clip_pop();
  EXPECT_TRUE(same(clip_box(c.hdc), whole));
  EXPECT_EQ(c.clip_stack.count, 0);
  c.clip_pop();  // an empty stack: nothing
  EXPECT_TRUE(same(clip_box(c.hdc), whole));
}

TEST(CanvasClip, FarEdgesGetTheIntegerScale) {
  BitmapCanvas100 b;
  Canvas& c = b.c;
  c.mapping_mode_anisotropic();
  c.extents_set(Size(200, 200), Size(100, 100));
  ASSERT_EQ(c.int_scale_x, 2);
  // One device pixel is 2 logical units wide here, so the inclusive far edge 20 becomes 20 + 2 =
  // 22. Adding 1 would end in the middle of a pixel. clip_box_get takes the same 2 off again.
  c.clip_push_intersect(Rect(10, 10, 20, 20));
  EXPECT_TRUE(same(clip_box(c.hdc), RECT{10, 10, 22, 22}));
  EXPECT_EQ(c.clip_box_get(), Rect(10, 10, 20, 20));
  c.clip_pop();
}

TEST(CanvasClip, IntersectExcludeSetAndVisibility) {
  Canvas none;
  EXPECT_FALSE(none.clip_intersect(Rect(0, 0, 9, 9)));
  EXPECT_FALSE(none.clip_exclude(Rect(0, 0, 9, 9)));
  EXPECT_FALSE(none.clip_set(nullptr));
  // With no DC nothing can be seen, so a rectangle counts as clipped out and the clip box is
  // empty.
  EXPECT_TRUE(none.rect_clipped_out(Rect(0, 0, 9, 9)));
  EXPECT_TRUE(none.clip_box_get().is_empty());

  BitmapCanvas100 b;
  Canvas& c = b.c;
  EXPECT_TRUE(c.rect_clipped_out(Rect(5, 5, 4, 9)));  // empty
  EXPECT_FALSE(c.rect_clipped_out(Rect(5, 5, 9, 9)));
  EXPECT_TRUE(c.clip_intersect(Rect(10, 10, 49, 49)));
  // Taking columns 10..29 out of 10..49 leaves 30..49. The three queries below lie in the removed
  // part, partly inside the rest, and outside the clip; a partial overlap is enough to count as
  // visible.
  EXPECT_TRUE(c.clip_exclude(Rect(10, 10, 29, 49)));
  EXPECT_TRUE(same(clip_box(c.hdc), RECT{30, 10, 50, 50}));
  EXPECT_TRUE(c.rect_clipped_out(Rect(12, 12, 20, 20)));
  EXPECT_FALSE(c.rect_clipped_out(Rect(40, 40, 60, 60)));
  EXPECT_TRUE(c.rect_clipped_out(Rect(60, 60, 70, 70)));
  // A null region removes the clip, so the whole bitmap can be drawn on again.
  EXPECT_TRUE(c.clip_set(nullptr));
  EXPECT_TRUE(same(clip_box(c.hdc), RECT{0, 0, 100, 100}));
}

// ---- clipping of a window's drawing ----

#include "qx/window/window_base.h"

namespace {

// A window object drawing on a 100 x 100 bitmap (no Windows window).
struct BitmapWindow {
  WindowBase w;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  BitmapWindow() {
    // The window object is a canvas too, so a memory DC with a bitmap is enough to test its
    // clipping.
    w.memory_dc_create(nullptr);
    HDC screen = GetDC(nullptr);
    bitmap = CreateCompatibleBitmap(screen, 100, 100);
    ReleaseDC(nullptr, screen);
    old = SelectObject(w.hdc, bitmap);
  }
  ~BitmapWindow() {
    SelectObject(w.hdc, old);
    DeleteObject(bitmap);
  }
};

}  // namespace

TEST(WindowClip, RegionsMoveByTheViewOriginAndPushesPair) {
  BitmapWindow b;
  WindowBase& w = b.w;
  SetWindowOrgEx(w.hdc, 10, 10, nullptr);
  HRGN region = CreateRectRgn(20, 20, 40, 40);
  // The region is in client pixels: moved by minus the view origin it
  // selects device pixels 10..29, logical 20..39.
  EXPECT_TRUE(w.clip_intersect_region(region));
  EXPECT_TRUE(same(clip_box(w.hdc), RECT{20, 20, 40, 40}));
  // Clearing opens the whole bitmap: 100 pixels seen from the origin 10 are the logical range
  // 10..110. The pop then returns to the narrower clip.
  w.clip_push_clear();
  EXPECT_TRUE(same(clip_box(w.hdc), RECT{10, 10, 110, 110}));
  w.clip_pop();
  EXPECT_TRUE(same(clip_box(w.hdc), RECT{20, 20, 40, 40}));
  w.clip_set(nullptr);
  // The same region gives the same box a second time, so the first call has not left it moved. It
  // still belongs to the test, which deletes it below.
  w.clip_push_region(region);
  EXPECT_TRUE(same(clip_box(w.hdc), RECT{20, 20, 40, 40}));
  w.clip_pop();
  EXPECT_TRUE(same(clip_box(w.hdc), RECT{10, 10, 110, 110}));
  DeleteObject(region);
  SetWindowOrgEx(w.hdc, 0, 0, nullptr);

  w.mapping_mode_anisotropic();
  w.extents_set(Size(200, 200), Size(100, 100));
  // The rectangle is given unscaled: times 2 it becomes 10..20, and the integer scale added to the
  // far edges makes 22.
  w.clip_push_intersect_scaled(Rect(5, 5, 10, 10));
  EXPECT_TRUE(same(clip_box(w.hdc), RECT{10, 10, 22, 22}));
  w.clip_pop();
  WindowBase none;
  EXPECT_FALSE(none.clip_intersect_region(nullptr));
  // Even without a DC the push adds a stack entry, so that the matching pop does not take away an
  // outer level.
  none.clip_push_clear();
  EXPECT_EQ(none.clip_stack.count, 1);
  none.clip_pop();
  EXPECT_EQ(none.clip_stack.count, 0);
}
