/*
 * Checks how points, units and gaps become pixels, and how a canvas keeps its fonts, font caches,
 * background and origin. SettingsScope puts the static values of MetricsSettings behind the window
 * settings' access functions, so the metrics are computed from numbers the test chose, and its
 * destructor puts the former access back. A null canvas asks for plain screen pixels, while
 * ScaledCanvas supplies a scale factor. The expected pixels are worked out for 96 dpi, where 12
 * points are 16 pixels.
 */
#include <gtest/gtest.h>

#include "font_test_support.h"
#include "qx/system/busy_state.h"
#include "qx/system/display_metrics.h"
#include "qx/window/canvas.h"
#include "qx/window/window_metrics.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/margins.h"
#include "qx/window/text_box.h"
#include "qx/window/window_settings.h"

namespace {

// The values are static because the access functions are plain pointers. A setting that is not
// listed reads as 0.
struct MetricsSettings {
  static inline double control_size = 12;
  static inline double gap_factor = 0.25;
  static inline double border_thickness = 1;
  static inline double sizable_border = 0.25;
  static inline double static_border = 0.25;
  static double get_double(int index) {
    if (index == setting_control_font_size) return control_size;
    if (index == setting_gap_factor) return gap_factor;
    if (index == setting_border_thickness) return border_thickness;
    if (index == setting_sizable_border_thickness) return sizable_border;
    if (index == setting_static_border_thickness) return static_border;
    return 0;
  }
  // Cuts off the fraction: a border of 0.25 read as a whole number is 0.
  static int get_int(int index) { return static_cast<int>(get_double(index)); }
};

struct SettingsScope {
  WindowSettingsAccess old;
  // Takes the two values that the tests vary most directly. The border values are left alone, so a
  // test that needs others assigns them after making the scope.
  SettingsScope(double size, double gap) {
    refresh_display_metrics();  // the screen's own dpi, not the 120 before the first read
    MetricsSettings::control_size = size;
    MetricsSettings::gap_factor = gap;
    WindowSettingsAccess a;
    a.double_get = MetricsSettings::get_double;
    a.int_get = MetricsSettings::get_int;
    old = window_settings_access_set(&a);
  }
  // The font size and gap need no reset, as the next scope sets both. The border values do,
  // because a changed one would reach the following scope.
  ~SettingsScope() {
    window_settings_access_set(&old);
    MetricsSettings::border_thickness = 1;
    MetricsSettings::sizable_border = 0.25;
    MetricsSettings::static_border = 0.25;
  }
};

// A canvas that scales by the factor.
struct ScaledCanvas {
  Canvas canvas;
  explicit ScaledCanvas(double factor) {
    // Both directions get the same factor, and a factor of 1 leaves scaling switched off.
    canvas.scale_x = canvas.scale_y = factor;
    canvas.scaling_active = factor != 1.0;
  }
};

}  // namespace

TEST(InterfaceMetrics, FontSelectFaceClampsTheSize) {
  FakeFontScope fake;
  DibCanvas dib(10, 10);
  // Sizes are kept within 2 to 200 points: 500 becomes 200, and the 1 below becomes 2. Each
  // selection is undone before the next.
  FontData* big = dib.canvas.font_select_face("Tahoma", 500);
  ASSERT_NE(big, nullptr);
  EXPECT_DOUBLE_EQ(big->spec.size, 200.0);
  dib.canvas.font_restore();
  FontData* small = dib.canvas.font_select_face("Tahoma", 1);
  EXPECT_DOUBLE_EQ(small->spec.size, 2.0);
  dib.canvas.font_restore();
  EXPECT_EQ(dib.canvas.font_height_get(FontSpec("Tahoma", 10)), 16);
  Canvas none;
  // A canvas without a device context cannot measure, and -1 says so.
  EXPECT_EQ(none.font_height_get(FontSpec("Tahoma", 10)), -1);
}

TEST(InterfaceMetrics, PixelsPerPoint) {
  refresh_display_metrics();
  Canvas c;
  // Zero is raised to a tiny positive value, which keeps the division in pixels_to_points
  // possible.
  c.pixels_per_point_set(0);
  EXPECT_DOUBLE_EQ(c.pixels_per_point_get(), 0.00001);
  c.pixels_per_point_set(2);
  EXPECT_DOUBLE_EQ(c.points_to_pixels(9), 18);
  EXPECT_DOUBLE_EQ(c.pixels_to_points(18), 9);
  DibCanvas dib(10, 10);
  // The 5 is there to be overwritten: reading from the device context must replace it with 96 / 72
  // = 1.333.
  dib.canvas.pixels_per_point_set(5);
  dib.canvas.pixels_per_point_from_dc();
  EXPECT_DOUBLE_EQ(dib.canvas.pixels_per_point_get(), 96.0 / 72);
  EXPECT_NEAR(screen_points_to_pixels(72), 96, 1e-6);
}

TEST(InterfaceMetrics, ScreenGapPixels) {
  {
    SettingsScope s(12, 0.25);
    // 0.25 x 96 x 12 / 60 = 4.8, which becomes 5. One unit is the font size in pixels: 12 x 96 /
    // 72 = 16.
    EXPECT_EQ(screen_gap_pixels(), 5);
    EXPECT_EQ(gap_pixels(1, nullptr), 5);
    EXPECT_EQ(gap_pixels(0, nullptr), 0);
    EXPECT_EQ(units_to_pixels_int(1, nullptr), 16);
    Margins m;
    m.left = 1;
    m.right = 0.5;
    m.top = 2;
    // Left and right add up to 1.5 units, 1.5 x 16 = 24; the top alone gives 2 x 16 = 32, as the
    // bottom was not set.
    EXPECT_EQ(m.horizontal_pixels(nullptr), 24);
    EXPECT_EQ(m.vertical_pixels(nullptr), 32);
    EXPECT_EQ(m.to_pixels(nullptr).left, 16);
    EXPECT_EQ(m.size_pixels(nullptr), Size(24, 32));
    // Gaps round (1: 4.8 -> 5, 0.5: 2.4 -> 2); the screen gap keeps its ceiling.
    EXPECT_EQ(m.horizontal_gap_pixels(nullptr), 5 + 2);
  }
  {
    // A gap factor of 0 would give 0 pixels, but the screen gap never falls below 1 here.
    SettingsScope s(12, 0);
    EXPECT_EQ(screen_gap_pixels(), 1);
  }
}

TEST(InterfaceMetrics, FontCacheStack) {
  FakeFontScope fake;
  DibCanvas dib(10, 10);
  Canvas& c = dib.canvas;
  FontCache* base = c.font_cache();
  // Without an argument a push starts a fresh cache, so the font selected next is the only one
  // counted in it.
  c.font_cache_push();
  EXPECT_NE(c.font_cache(), base);
  c.font_select(FontSpec("Tahoma", 10));
  c.font_restore();
  EXPECT_EQ(c.font_cache()->count, 1);
  // Takes the top cache off the stack and hands it to the caller, who must give it back or free
  // it. The push below returns it, so the canvas owns it again.
  FontCache* taken = c.font_cache_take();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(c.font_cache(), base);
  EXPECT_EQ(c.font_cache_take(), nullptr);  // the last one stays
  c.font_cache_push(taken);
  EXPECT_EQ(c.font_cache(), taken);
  // The first pop removes the returned cache; the second finds only the base and leaves it in
  // place.
  c.font_cache_pop();
  c.font_cache_pop();
  EXPECT_EQ(c.font_cache(), base);

  DibCanvas other(10, 10);
  // While sharing, the other canvas uses the caches of c, so c must outlive the sharing. Null ends
  // it and gives the canvas a cache of its own.
  other.canvas.font_caches_share(&c);
  EXPECT_EQ(other.canvas.font_cache(), base);
  other.canvas.font_caches_share(nullptr);
  EXPECT_NE(other.canvas.font_cache(), base);
}

TEST(InterfaceMetrics, StateShortcuts) {
  DibCanvas dib(10, 10);
  Canvas& c = dib.canvas;
  c.bk_set(0x123456);
  EXPECT_EQ(GetBkMode(dib.dc), OPAQUE);
  EXPECT_EQ(GetBkColor(dib.dc), 0x123456u);
  // This value stands for no background colour: it switches the mode to transparent instead of
  // setting a colour.
  c.bk_set(0xFFFFFFFF);
  EXPECT_EQ(GetBkMode(dib.dc), TRANSPARENT);
  // The result is the mode from before the call: transparent was on, so true; then it was off, so
  // false.
  EXPECT_TRUE(c.bk_transparent_set(false));
  EXPECT_FALSE(c.bk_transparent_set(true));
  c.window_origin_set(Point(5, 7));
  EXPECT_EQ(c.view_origin_get(), Point(5, 7));
  Canvas none;
  EXPECT_EQ(none.view_origin_get(), Point(0, 0));
  c.font_select(FontSpec("Tahoma", 10));
  Throng<Point> ranges;
  int total = 0;
  // The figures are checked only when the call reports success, so a font or device that gives no
  // ranges does not fail the test.
  if (c.font_unicode_ranges(ranges, &total)) {
    EXPECT_GT(ranges.count, 0);
    EXPECT_GT(total, 0);
  }
  c.font_restore();
}

TEST(InterfaceMetrics, WordSteps) {
  TextBox box;
  box.text_set("one two three");
  // Just the direction is checked, not the exact stop. Position 8 is the start of "three".
  EXPECT_GT(box.word_next(0, 0), 0);
  EXPECT_LT(box.word_prev(8, 0), 8);
}

TEST(InterfaceMetrics, UnitsFollowTheControlFontAndTheCanvasScale) {
  // The figures below hold for 96 dpi alone, so on another screen the test stops here.
  ASSERT_EQ(screen_dpi_y(), 96);
  SettingsScope s(10, 0.25);
  // 10 points are 13.333 pixels, and a quarter of that, 3.33, is cut to 3.
  EXPECT_EQ(units_to_pixels_int(0.25, nullptr), 3);
  EXPECT_EQ(units_to_pixels_int(-0.0375, nullptr), 0);  // -0.5 px truncates toward zero
  EXPECT_NEAR(units_to_pixels(1, nullptr), 13.333, 0.001);
  ScaledCanvas twice(2);
  EXPECT_DOUBLE_EQ(units_to_pixels(1, &twice.canvas), 2 * units_to_pixels(1, nullptr));
  // The line height is cut to whole pixels after scaling: 13.33 gives 13, and twice that, 26.67,
  // gives 26. The system's line count multiplies the result.
  EXPECT_EQ(wheel_scroll_pixels(1, nullptr), 13 * wheel_scroll_lines());
  EXPECT_EQ(wheel_scroll_pixels(1, &twice.canvas), 26 * wheel_scroll_lines());
}

TEST(InterfaceMetrics, ThinBordersAreOnePixelUpToTenPoints) {
  // At 10 points 0.067 x 13.3 = 0.89 would be cut to 0, so the lower limit of 1 applies; smaller
  // fonts give even less.
  for (double points : {2.0, 6.0, 8.0, 10.0}) {
    SettingsScope s(points, 0.25);
    EXPECT_EQ(border_pixels(nullptr), 1) << points;
  }
  SettingsScope s(20, 0.25);
  EXPECT_EQ(border_pixels(nullptr), 1);  // 0.067 x 26.7 = 1.79
  ScaledCanvas triple(3);
  // The scale is applied before the cut: 1.79 x 3 = 5.36 gives 5, where cutting first would give
  // 3.
  EXPECT_EQ(border_pixels(&triple.canvas), 5);
}

TEST(InterfaceMetrics, ControlBordersRoundDown) {
  // 12 points = 16 px; x 1 x 0.41 = 6.56: the control border is 6 where
  // the window's rounded border width would be 7.
  SettingsScope s(12, 0.25);
  EXPECT_EQ(control_border_pixels(), 6);
  MetricsSettings::border_thickness = 0;
  // Even a thickness of 0 leaves a border of one pixel.
  EXPECT_EQ(control_border_pixels(), 1);
}

TEST(InterfaceMetrics, GapsFollowTheFormulaAndTheCanvas) {
  {
    SettingsScope s(11, 0.25);
    EXPECT_EQ(gap_pixels(1, nullptr), 4);  // 0.25 x 96 x 11 / 60 = 4.4
    ScaledCanvas twice(2);
    EXPECT_EQ(gap_pixels(1, &twice.canvas), 9);  // 8.8
    // The same 4.4 is rounded up here, while gap_pixels rounds it to the nearest, 4.
    EXPECT_EQ(screen_gap_pixels(), 5);           // keeps its ceiling
    // 0.25 x 72 / 60 = 0.3 is the gap per pixel of font height: 0.3 x 14.67 pixels at 11 points
    // gives the 4.4 above.
    EXPECT_NEAR(gap_factor_scaled(), 0.3, 1e-12);
  }
}

TEST(InterfaceMetrics, OwnFrameBordersIgnoreCanvasesAndStayInRange) {
  // The rows are an ordinary pair, the lower limit of one pixel, and the upper limits, which
  // differ: 100 for sizable windows and 80 for static ones.
  struct Case {
    double sizable, statics;
    int sizable_px, static_px;
  } cases[] = {
      {0.25, 0.25, 5, 4},   // 14 x 96 x 0.275 / 72 = 5.13; x 0.225 = 4.2
      {0, 0, 1, 1},
      {1000, 1000, 100, 80},
  };
  for (const Case& c : cases) {
    // The scope comes first, and its destructor resets the two borders assigned below at the end
    // of each round.
    SettingsScope s(14, 0.25);
    MetricsSettings::sizable_border = c.sizable;
    MetricsSettings::static_border = c.statics;
    EXPECT_EQ(qxs_window_border_thickness_sizable_get(), c.sizable_px) << c.sizable;
    EXPECT_EQ(qxs_window_border_thickness_static_get(), c.static_px) << c.statics;
  }
}
