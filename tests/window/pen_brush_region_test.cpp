/*
 * Exercises the pen, brush and region wrappers against real GDI objects, reading the results back
 * with GetObjectA, GetRgnBox and point tests. Failure paths are driven by WarningProbe, which
 * swaps in a counting warning box and, on request, a filter that makes creations fail. The box
 * counter and the injected error are globals shared by those tests, so a probe has to be alive
 * before the first creation whose warnings are counted.
 */
#include <gtest/gtest.h>

#include "qx/window/brush.h"
#include "qx/window/low_resources.h"
#include "qx/window/pen.h"
#include "qx/window/region.h"
#include "window_test_support.h"

namespace {

int boxes_shown = 0;
// Stands in for the real warning box, so a warning is counted and its wording checked without
// waiting for a user.
void counting_box(const char* caption, const char* text) {
  ++boxes_shown;
  EXPECT_STREQ(caption, "Potential Problem");
  EXPECT_STREQ(text, low_resources_text);
}

DWORD injected_error = ERROR_NOT_ENOUGH_MEMORY;
// The filter's result replaces the created object, so it must delete the real one or the handle
// leaks. The error is set after DeleteObject so that this call cannot overwrite it.
HGDIOBJ failing_filter(HGDIOBJ created) {
  if (created) DeleteObject(created);
  SetLastError(injected_error);
  return nullptr;
}

// Counts warning boxes and fails creations while it lives.
struct WarningProbe {
  WarningBoxFunction saved_box;
  GdiCreationFilter saved_filter;
  explicit WarningProbe(bool fail) {
    boxes_shown = 0;
    // The warning appears once per arming; without this, a warning from an earlier test would
    // suppress the one being counted.
    low_resources_warning_rearm();
    saved_box = low_resources_box_set(counting_box);
    saved_filter = gdi_creation_filter_set(fail ? failing_filter : nullptr);
  }
  ~WarningProbe() {
    gdi_creation_filter_set(saved_filter);
    low_resources_box_set(saved_box);
    // Tests may change the injected error, so it returns to its default for the next probe.
    injected_error = ERROR_NOT_ENOUGH_MEMORY;
  }
};

}  // namespace

TEST(Pen, CreateByStyleAndWidth) {
  Pen dash;
  ASSERT_TRUE(dash.create(PS_DASH, Color(1, 2, 3), 1));
  // A dashed pen asked for with width 1 is kept as width 0, both in the wrapper and in the GDI
  // object.
  EXPECT_EQ(dash.width, 0);
  LOGPEN log{};
  ASSERT_EQ(GetObjectA(dash.handle, sizeof log, &log), int(sizeof log));
  EXPECT_EQ(log.lopnStyle, UINT(PS_DASH));
  EXPECT_EQ(log.lopnWidth.x, 0);

  Pen solid;
  ASSERT_TRUE(solid.create(PenSpec{PS_SOLID, Color(1, 2, 3), 5}));
  EXPECT_EQ(solid.width, 5);
  ASSERT_EQ(GetObjectA(solid.handle, sizeof log, &log), int(sizeof log));
  EXPECT_EQ(log.lopnWidth.x, 5);
  EXPECT_EQ(log.lopnColor, Color(1, 2, 3).value);

  Pen wide_dash;
  // Plain GDI pens support dashes only up to one pixel wide, so a wide dash must become a
  // geometric pen, which GetObjectA describes with EXTLOGPEN instead of LOGPEN.
  ASSERT_TRUE(wide_dash.create(PS_DASH | PS_ENDCAP_FLAT, Color(0u), 4));
  EXTLOGPEN ext{};
  ASSERT_GT(GetObjectA(wide_dash.handle, sizeof ext, &ext), 0);
  EXPECT_EQ(ext.elpPenStyle & PS_TYPE_MASK, DWORD(PS_GEOMETRIC));
  EXPECT_EQ(ext.elpWidth, 4u);
  EXPECT_EQ(wide_dash.width, 4);

  Pen copy;
  ASSERT_TRUE(copy.copy_from(solid));
  EXPECT_EQ(copy.width, 5);
  // Separate handles let each Pen release its own object.
  EXPECT_NE(copy.handle, solid.handle);
  // Copying from null counts as success and leaves the target without a pen.
  EXPECT_TRUE(copy.copy_from(HPEN(nullptr)));
  EXPECT_EQ(copy.handle, nullptr);
}

TEST(Pen, NoColourGivesNoPenAndNoWarning) {
  WarningProbe probe(false);
  Pen pen;
  pen.solid_create(Color(1, 1, 1), 1);
  // The value has a bit set above the 24 colour bits, so it is not a plain RGB colour. The call
  // also drops the pen already held, which the null handle afterwards shows.
  EXPECT_EQ(pen.create(PS_SOLID, Color(0x1000000u), 1), nullptr);
  EXPECT_EQ(pen.handle, nullptr);
  Brush brush;
  EXPECT_EQ(brush.solid_create(Color(color_none)), nullptr);
  EXPECT_EQ(boxes_shown, 0);
}

TEST(Pen, UserStyleAndMarchingAnts) {
  WindowFakeTicks ticks;
  marching_ants_reset(0);
  Pen pen;
  struct Step {
    uint32_t now;
    int phase;
  };
  // A phase lasts 150 ticks. At 1000, 850 ticks have passed since 150, yet the phase moves by one
  // only, and the last step is recorded as 925, 75 before now. The next step is therefore due at
  // 1075: 1074 - 925 is 149, 1075 - 925 is 150.
  const Step steps[] = {{100, 0}, {150, 1}, {1000, 2}, {1074, 2}, {1075, 3}};
  for (const Step& s : steps) {
    FakeTicks::now = s.now;
    // Creating the pen is what advances the phase, so the fake tick must be set first.
    ASSERT_TRUE(pen.marching_create(Color(0u), 3)) << s.now;
    EXPECT_EQ(marching_ants_phase(), s.phase) << s.now;
    if (s.now == 1000) { EXPECT_EQ(marching_ants_last_step(), 925u); }
  }
  // The style entries follow the structure in the returned data. One EXTLOGPEN has room for a
  // single entry, so the second element provides space for the other three.
  EXTLOGPEN ext[2]{};
  ASSERT_GT(GetObjectA(pen.handle, sizeof ext, ext), 0);
  EXPECT_EQ(ext[0].elpPenStyle & PS_STYLE_MASK, DWORD(PS_USERSTYLE));
  EXPECT_EQ(ext[0].elpNumEntries, 4u);
  FakeTicks::now = 1100;
  EXPECT_FALSE(pen_dash_phase_due());
  FakeTicks::now = 1300;
  EXPECT_TRUE(pen_dash_phase_due());
}

TEST(Pen, DashTableFollowsTheUnit) {
  const int unit = dash_unit_get(4);
  // The expression is about 1.63 and truncates to 1.
  EXPECT_EQ(unit, int(10.0f * 96 / 72 * 0.047f + 1.0f));
  const DWORD* table = dash_pattern_get(4);
  EXPECT_EQ(table[0], 1u * unit);
  EXPECT_EQ(table[1], 4u * unit);
  // The table is flat with four entries per row, so this is the last entry of row 3.
  EXPECT_EQ(table[3 * 4 + 3], 4u * unit);
  EXPECT_EQ(table[7 * 4 + 0], 0u);
}

TEST(LowResources, OneWarningPerRunAndNoneForInvalidParameter) {
  WarningProbe probe(true);
  Pen pen;
  EXPECT_EQ(pen.solid_create(Color(0u), 1), nullptr);
  EXPECT_EQ(boxes_shown, 1);
  Brush brush;
  EXPECT_EQ(brush.solid_create(Color(0u)), nullptr);
  EXPECT_EQ(boxes_shown, 1);

  low_resources_warning_rearm();
  boxes_shown = 0;
  // With this error a failed user-style pen stays silent and does not use up the armed warning,
  // while a failed hatch brush still shows it.
  injected_error = ERROR_INVALID_PARAMETER;
  const DWORD entries[4] = {1, 2, 3, 4};
  EXPECT_EQ(pen.user_style_create(Color(0u), entries, 4, 2), nullptr);
  EXPECT_EQ(boxes_shown, 0);
  EXPECT_EQ(brush.hatch_create(HS_CROSS, Color(0u)), nullptr);
  EXPECT_EQ(boxes_shown, 1);
}

TEST(Brush, KindsFromSpec) {
  struct Case {
    int kind;
    UINT style;
    LONG hatch;
  };
  // Hatched kinds are the GDI hatch index plus 3: kind 7 gives HS_CROSS, which is 4. A hatch of -1
  // skips the hatch check.
  const Case cases[] = {{0, BS_NULL, -1},          {1, BS_SOLID, -1},          {3, BS_HATCHED, HS_HORIZONTAL},
                        {4, BS_HATCHED, HS_VERTICAL}, {7, BS_HATCHED, HS_CROSS}, {8, BS_HATCHED, HS_DIAGCROSS}};
  for (const Case& k : cases) {
    Brush b;
    BrushSpec spec;
    spec.kind = k.kind;
    spec.color = Color(9, 8, 7);
    ASSERT_TRUE(b.create(spec)) << k.kind;
    LOGBRUSH log{};
    ASSERT_EQ(GetObjectA(b.handle, sizeof log, &log), int(sizeof log));
    EXPECT_EQ(log.lbStyle, k.style) << k.kind;
    if (k.hatch >= 0) {
      EXPECT_EQ(LONG(log.lbHatch), k.hatch) << k.kind;
    }
  }
  WarningProbe probe(false);
  Brush none;
  BrushSpec spec;
  // Kind 9 lies just past the last hatch; it yields no brush and no warning, even with a valid
  // colour.
  spec.kind = 9;
  spec.color = Color(0u);
  EXPECT_EQ(none.create(spec), nullptr);
  EXPECT_EQ(boxes_shown, 0);
  Brush copy;
  Brush solid;
  solid.solid_create(Color(5, 6, 7));
  ASSERT_TRUE(copy.copy_from(solid.handle));
  LOGBRUSH log{};
  GetObjectA(copy.handle, sizeof log, &log);
  EXPECT_EQ(log.lbColor, Color(5, 6, 7).value);
}

TEST(Region, InclusiveRectanglesAndCombination) {
  Region r;
  // Rect includes its right and bottom edges while GDI excludes them, so 0 to 9 covers ten pixels
  // and the box reports 10.
  ASSERT_TRUE(r.rect_set(Rect(0, 0, 9, 9)));
  EXPECT_TRUE(r.contains(9, 9));
  EXPECT_FALSE(r.contains(10, 10));
  RECT box{};
  EXPECT_EQ(GetRgnBox(r.handle, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 10);

  HRGN before = r.handle;
  // With inclusive edges, left 5 and right 4 span 4 - 5 + 1 = 0 columns. Nothing is removed, the
  // result is false and the handle stays the same.
  EXPECT_FALSE(r.diff_rect(Rect(5, 5, 4, 9)));
  EXPECT_EQ(r.handle, before);
  EXPECT_TRUE(r.contains(5, 5));
  EXPECT_TRUE(r.diff_rect(Rect(0, 0, 4, 9)));
  EXPECT_FALSE(r.contains(4, 4));
  EXPECT_TRUE(r.contains(5, 4));

  Region empty;
  // Subtracting from a region that has no handle succeeds without creating one; the first union
  // creates it.
  EXPECT_TRUE(empty.diff_rect(Rect(0, 0, 3, 3)));
  EXPECT_EQ(empty.handle, nullptr);
  EXPECT_TRUE(empty.or_rect(Rect(20, 20, 21, 21)));
  EXPECT_TRUE(empty.contains(21, 21));
  EXPECT_TRUE(empty.or_region(r.handle));
  EXPECT_TRUE(empty.contains(9, 9));
  EXPECT_TRUE(empty.diff_region(nullptr));

  Throng<Point> corners;
  *corners.add_new() = Point(0, 0);
  *corners.add_new() = Point(30, 0);
  *corners.add_new() = Point(0, 30);
  Region triangle;
  ASSERT_TRUE(triangle.polygon_set(corners, false));
  EXPECT_TRUE(triangle.contains(5, 5));
  // The slanted edge runs where x + y = 30, so 25 + 25 falls outside and 5 + 5 inside.
  EXPECT_FALSE(triangle.contains(25, 25));

  Region rounded;
  ASSERT_TRUE(rounded.rounded_set(Rect(0, 0, 39, 19), 0.25));
  // Only the corners are cut: the middle of the top edge stays in, the corner pixel goes.
  EXPECT_TRUE(rounded.contains(20, 0));
  EXPECT_FALSE(rounded.contains(0, 0));
  EXPECT_TRUE(rounded.contains(2, 10));
  EXPECT_TRUE(rounded.copy_from(nullptr));
  EXPECT_EQ(rounded.handle, nullptr);
  EXPECT_TRUE(rounded.ensure());
  EXPECT_NE(rounded.handle, nullptr);
}
