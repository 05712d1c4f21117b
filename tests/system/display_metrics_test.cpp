/*
 * Checks monitor lists, DPI, work areas, window placement and desktop composition against an
 * invented display. The fixture fills the fake_ globals and installs a table of replacement
 * functions; refresh_display_metrics reads through that table into caches, and most getters answer
 * from those. A test that changes a monitor or the colour depth must therefore refresh before it
 * checks. Windows rectangles exclude their right and bottom edges while Rect includes them, so
 * 1920 turns into 1919 throughout. TearDown returns to the real display, which the last test
 * reads.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>

#include "qx/system/display_metrics.h"
#include "qx/system/window_wrappers.h"
#include "system_test_support.h"

namespace {

// The caches as they are before anything reads the display (static
// initialisation runs before any test).
const int32_t initial_dpi_x = screen_dpi_x();
const int32_t initial_dpi_y = screen_dpi_y();
const int32_t initial_bits = screen_bits_per_pixel();

// An injected display: up to four monitors, each with its exclusive
// rectangle, work area, primary flag and the DPI the effective query gives
// (0 = the query fails).
struct FakeMonitor {
  RECT rect;
  RECT work;
  bool primary;
  UINT dpi;
};

FakeMonitor fake_monitors[4];
int fake_count = 0;
int fake_screen_bits = 32;
bool fake_composition = true;
bool fake_smoothing = true;
int fake_smoothing_type = -1;  // -1: the query does not answer

// The offset keeps the handle of monitor 0 from being null; fake_info and fake_dpi subtract it to
// get the index back.
HMONITOR fake_handle(int i) { return reinterpret_cast<HMONITOR>(static_cast<intptr_t>(0x100 + i)); }

BOOL WINAPI fake_enum(HDC, LPCRECT, MONITORENUMPROC proc, LPARAM data) {
  for (int i = 0; i < fake_count; i++) {
    // The callback gets a copy, so it cannot change the table, and a false answer ends the listing
    // as in the real call.
    RECT r = fake_monitors[i].rect;
    if (!proc(fake_handle(i), nullptr, &r, data)) break;
  }
  return TRUE;
}

BOOL WINAPI fake_info(HMONITOR handle, LPMONITORINFO info) {
  int i = (int)(reinterpret_cast<intptr_t>(handle) - 0x100);
  // Foreign handles are turned away before the index is used on the array.
  if (i < 0 || i >= fake_count) return FALSE;
  info->rcMonitor = fake_monitors[i].rect;
  info->rcWork = fake_monitors[i].work;
  info->dwFlags = fake_monitors[i].primary ? MONITORINFOF_PRIMARY : 0;
  // The device name exists only in the larger structure, so the caller's size is checked before
  // writing it. Both monitors report the same name.
  if (info->cbSize >= sizeof(MONITORINFOEXA)) lstrcpyA(reinterpret_cast<MONITORINFOEXA*>(info)->szDevice, "\\\\.\\DISPLAY1");
  return TRUE;
}

HRESULT WINAPI fake_dpi(HMONITOR handle, int kind, UINT* x, UINT* y) {
  int i = (int)(reinterpret_cast<intptr_t>(handle) - 0x100);
  // Only kind 0, the effective DPI, is answered. The angular and raw queries fail, which makes the
  // code under test fall back to the effective values.
  if (kind != 0 || fake_monitors[i].dpi == 0) return E_FAIL;
  *x = *y = fake_monitors[i].dpi;
  return S_OK;
}

// Fixes the main screen's size; other metrics still come from the real system.
int WINAPI fake_metrics(int index) {
  if (index == SM_CXSCREEN) return 1920;
  if (index == SM_CYSCREEN) return 1080;
  return GetSystemMetrics(index);
}

BOOL WINAPI fake_spi(UINT action, UINT, void* value, UINT) {
  switch (action) {
    case SPI_GETWORKAREA:
      *static_cast<RECT*>(value) = RECT{0, 0, 1920, 1040};
      return TRUE;
    case SPI_GETFONTSMOOTHING:
      *static_cast<BOOL*>(value) = fake_smoothing;
      return TRUE;
    case SPI_GETFONTSMOOTHINGTYPE:
      if (fake_smoothing_type < 0) return FALSE;
      *static_cast<UINT*>(value) = (UINT)fake_smoothing_type;
      return TRUE;
    default:
      return FALSE;
  }
}

// The screen's 96 differs from the left monitor's 120, so a test can tell which of the two was
// used.
bool fake_caps(int32_t* x, int32_t* y, int32_t* bits) {
  *x = 96;
  *y = 96;
  *bits = fake_screen_bits;
  return true;
}

HRESULT WINAPI fake_dwm_enabled(BOOL* on) {
  *on = fake_composition;
  return S_OK;
}


// Maps dialog units as a dialog whose font averages 7 x 16 pixels.
BOOL WINAPI fake_map_dialog_rect(HWND, LPRECT r) {
  // A left of 4 becomes 7 and a top of 8 becomes 16, the base units DialogBaseUnits expects; right
  // and bottom stay as they are.
  r->left = MulDiv(r->left, 7, 4);
  r->top = MulDiv(r->top, 16, 8);
  return TRUE;
}

DisplaySource fake_source() {
  DisplaySource s;
  s.enum_display_monitors = fake_enum;
  s.get_monitor_info = fake_info;
  s.get_dpi_for_monitor = fake_dpi;
  s.get_system_metrics = fake_metrics;
  s.system_parameters_info = fake_spi;
  s.screen_caps = fake_caps;
  s.dwm_is_composition_enabled = fake_dwm_enabled;
  s.map_dialog_rect = fake_map_dialog_rect;
  return s;
}

// source_ is a member because display_source_set is given its address: tests clear entries in it
// after SetUp, and the code under test sees the change.
class DisplayMetricsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = fake_source();
    fake_count = 2;
    // Left monitor 0..1919, right monitor 1920..3839; the right one is primary.
    fake_monitors[0] = {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, false, 120};
    fake_monitors[1] = {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1040}, true, 96};
    fake_screen_bits = 32;
    inject_windows_version(0x601);
    fake_composition = true;
    fake_smoothing = true;
    fake_smoothing_type = -1;
    display_source_set(&source_);
  }
  void TearDown() override {
    display_source_set(nullptr);
    os_version_seam_set(nullptr);
    // Comes last, once the real source and version are back, so the caches no longer hold the
    // invented monitors.
    refresh_display_metrics();
  }
  DisplaySource source_;
};

TEST(DisplayMetricsStart, CachesBeforeTheFirstReading) {
  // These are the built-in starting values, captured before any refresh, not readings from this
  // machine.
  EXPECT_EQ(initial_dpi_x, 120);
  EXPECT_EQ(initial_dpi_y, 120);
  EXPECT_EQ(initial_bits, 32);
}

TEST_F(DisplayMetricsTest, MonitorsAreListedWithWorkAreasAndDpi) {
  refresh_display_metrics();
  ASSERT_EQ(display_monitor_count(), 2);
  const DisplayMonitor* left = display_monitor_at(0);
  const DisplayMonitor* right = display_monitor_at(1);
  EXPECT_EQ(left->monitor, Rect(0, 0, 1919, 1079));
  EXPECT_EQ(left->work_area, Rect(0, 0, 1919, 1039));
  EXPECT_EQ(left->flags & DISPLAY_MONITOR_PRIMARY, 0);
  EXPECT_STREQ(left->device.c_str(), "\\\\.\\DISPLAY1");
  EXPECT_EQ(left->effective_dpi_x, 120);
  EXPECT_EQ(left->angular_dpi_x, 120);  // angular and raw fail: taken from effective
  EXPECT_EQ(left->raw_dpi_y, 120);
  EXPECT_EQ(right->flags & DISPLAY_MONITOR_PRIMARY, DISPLAY_MONITOR_PRIMARY);
  EXPECT_EQ(primary_monitor_index(), 1);
  EXPECT_EQ(primary_monitor_rect(), Rect(1920, 0, 3839, 1079));
  EXPECT_EQ(primary_monitor_width(), 1920);
  EXPECT_EQ(virtual_screen_rect(), Rect(0, 0, 3839, 1079));
  // An index past the end gives no record here, while monitor_rect_at falls back to the primary
  // monitor's rectangle.
  EXPECT_EQ(display_monitor_at(2), nullptr);
  EXPECT_EQ(monitor_rect_at(7), Rect(1920, 0, 3839, 1079));
  // This matches the system-wide work area given by fake_spi, not that of the primary monitor,
  // which starts at 1920. Its height is 1039 - 0 + 1 = 1040.
  EXPECT_EQ(work_area_rect(), Rect(0, 0, 1919, 1039));
  EXPECT_EQ(work_area_height(), 1040);
}

TEST_F(DisplayMetricsTest, FailedEffectiveDpiTakesTheScreenDpi) {
  // A failed effective query takes the 96 from fake_caps, and the angular and raw values then
  // follow it.
  fake_monitors[0].dpi = 0;
  refresh_display_metrics();
  const DisplayMonitor* m = display_monitor_at(0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->effective_dpi_x, 96);
  EXPECT_EQ(m->effective_dpi_y, 96);
  EXPECT_EQ(m->angular_dpi_x, 96);
  EXPECT_EQ(m->raw_dpi_x, 96);
  EXPECT_EQ(m->raw_dpi_y, 96);
}

TEST_F(DisplayMetricsTest, WithoutEnumerationOneScreenRecord) {
  // A null entry stands for a system without the call. One record is made up from the screen size
  // and system work area, without a handle and marked primary.
  source_.enum_display_monitors = nullptr;
  refresh_display_metrics();
  ASSERT_EQ(display_monitor_count(), 1);
  const DisplayMonitor* m = display_monitor_at(0);
  EXPECT_EQ(m->handle, nullptr);
  EXPECT_EQ(m->monitor, screen_rect());
  EXPECT_EQ(m->monitor, Rect(0, 0, 1919, 1079));
  EXPECT_EQ(m->work_area, Rect(0, 0, 1919, 1039));
  EXPECT_EQ(m->flags, DISPLAY_MONITOR_PRIMARY);
  EXPECT_EQ(m->effective_dpi_x, 96);
  EXPECT_EQ(m->angular_dpi_y, 96);
  EXPECT_EQ(m->raw_dpi_x, 96);
  EXPECT_EQ(virtual_screen_rect(), screen_rect());
}

TEST_F(DisplayMetricsTest, MonitorForRect) {
  refresh_display_metrics();
  // The largest overlap wins. Off screen the nearest monitor is taken, not the primary: the
  // rectangle at -900 gives 0 although 1 is primary. The inverted one also gives a valid index.
  struct Case {
    Rect r;
    int index;
  } cases[] = {
      {Rect(1800, 100, 2199, 299), 1},    // 120 px on the left, 280 on the right
      {Rect(1620, 100, 2019, 299), 0},    // 300 left, 100 right
      {Rect(1720, 100, 2119, 299), 0},    // equal shares: the first listed
      {Rect(5000, 100, 5099, 199), 1},    // off screen to the right
      {Rect(-900, 100, -801, 199), 0},    // off screen to the left
      {Rect(100, 100, 50, 199), 0},       // inverted
  };
  for (const Case& c : cases) {
    EXPECT_EQ(monitor_index_for_rect(c.r), c.index) << c.r.left << "," << c.r.right;
  }
  EXPECT_EQ(monitor_rect_for_rect(Rect(2000, 0, 2100, 10)), Rect(1920, 0, 3839, 1079));
  EXPECT_EQ(monitor_work_area_for_rect(Rect(2000, 0, 2100, 10)), Rect(1920, 0, 3839, 1039));
}

TEST_F(DisplayMetricsTest, PlacementAndWorkAreaOffset) {
  fake_monitors[1].work = RECT{1960, 0, 3840, 1080};  // taskbar at the left
  refresh_display_metrics();
  // The work area starts at 1960 on a monitor starting at 1920, so the offset is 40. Going to
  // placement coordinates subtracts it, 2000 to 1960, and going back adds it.
  Rect r(2000, 100, 2099, 199);
  EXPECT_EQ(monitor_work_area_offset_for_rect(r), Point(40, 0));
  screen_rect_to_placement(r);
  EXPECT_EQ(r, Rect(1960, 100, 2059, 199));
  placement_rect_to_screen(r);
  EXPECT_EQ(r, Rect(2000, 100, 2099, 199));
}

// Window placements are kept relative to the work area; a monitor whose
// taskbar is at the left starts its work area 40 px right of its edge.
// (Wine keeps placements in screen coordinates whatever the work area, so
// the window itself lands 40 px left of where Windows would put it.)
TEST_F(DisplayMetricsTest, NormalWindowRectIsInScreenCoordinates) {
  fake_count = 1;
  fake_monitors[0] = {{0, 0, 1024, 768}, {40, 0, 1024, 768}, true, 96};
  refresh_display_metrics();
  HWND window = CreateWindowW(L"STATIC", L"", WS_OVERLAPPED, 100, 100, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  WINDOWPLACEMENT placement = {};
  // The length has to be filled in before the structure is handed to the placement calls.
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  placement.rcNormalPosition = RECT{60, 100, 260, 200};  // work-area coordinates
  ASSERT_TRUE(SetWindowPlacement(window, &placement));
  Rect r;
  // The stored left of 60 plus the 40 px offset gives 100; the exclusive right of 260 gives 300,
  // or 299 inclusive.
  EXPECT_TRUE(normal_window_rect_get(window, r));
  EXPECT_EQ(r, Rect(100, 100, 299, 199));
  EXPECT_TRUE(normal_window_rect_set(window, Rect(140, 110, 339, 209)));
  // The way back: 140 - 40 = 100, and 339 becomes the exclusive 340, less 40 = 300.
  GetWindowPlacement(window, &placement);
  EXPECT_EQ(placement.rcNormalPosition.left, 100);
  EXPECT_EQ(placement.rcNormalPosition.right, 300);
  EXPECT_TRUE(normal_window_rect_get(window, r));
  EXPECT_EQ(r, Rect(140, 110, 339, 209));
  DestroyWindow(window);
}

TEST_F(DisplayMetricsTest, FontSmoothingKind) {
  // Smoothing switched off gives 0 whatever the type. Types 1 and 2 give 2 and 3, and a type query
  // that fails gives 1. No refresh is needed, as the setting is read on every call.
  struct Case {
    bool on;
    int type;
    int kind;
  } cases[] = {{false, 2, 0}, {true, 1, 2}, {true, 2, 3}, {true, -1, 1}};
  for (const Case& c : cases) {
    fake_smoothing = c.on;
    fake_smoothing_type = c.type;
    EXPECT_EQ(font_smoothing_kind(), c.kind) << c.on << " " << c.type;
  }
}

TEST_F(DisplayMetricsTest, DesktopComposition) {
  refresh_display_metrics();
  EXPECT_TRUE(desktop_composition_usable());
  // The version takes effect without a refresh. From 0x602 on the answer is no even though the
  // fake reports composition as enabled.
  inject_windows_version(0x602);  // Windows 8
  EXPECT_FALSE(desktop_composition_usable());
  inject_windows_version(0x600);  // Vista
  EXPECT_TRUE(desktop_composition_usable());
  // The colour depth is cached, so it counts only after the refresh; 16 bits rule composition out.
  fake_screen_bits = 16;
  refresh_display_metrics();
  EXPECT_FALSE(desktop_composition_usable());
  fake_screen_bits = 32;
  refresh_display_metrics();
  source_.dwm_is_composition_enabled = nullptr;
  // The error is reset first, so the 120 read afterwards must come from the call itself.
  SetLastError(0);
  EXPECT_FALSE(dwm_composition_enabled());
  EXPECT_EQ(GetLastError(), 120u);
  SetLastError(0);
  EXPECT_FALSE(dwm_flush());
  EXPECT_EQ(GetLastError(), 120u);
}

TEST_F(DisplayMetricsTest, DialogBaseUnits) {
  HWND window = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  int32_t x = 0, y = 0;
  EXPECT_TRUE(dialog_base_units_of(window, &x, &y));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 16);
  EXPECT_FALSE(dialog_base_units_of(nullptr, &x, &y));
  DestroyWindow(window);
}

TEST_F(DisplayMetricsTest, ScalingByDpi) {
  refresh_display_metrics();
  // A size of 10 points is 10/72 inch; at 96 DPI that is 13.33, rounded to 13.
  EXPECT_EQ(scale_by_dpi_y(10 / 72.0), 13);  // 13.33
  EXPECT_EQ(scale_by_dpi_x(1.0), 96);
  EXPECT_EQ(screen_dpi(), Size(96, 96));
}

TEST(DisplayMetricsWine, OneMonitorAtTheScreenSize) {
  // Runs against the real display, so it checks relations rather than fixed sizes: at least one
  // monitor, the first as large as the screen.
  display_source_set(nullptr);
  refresh_display_metrics();
  ASSERT_GE(display_monitor_count(), 1);
  EXPECT_EQ(display_monitor_at(0)->monitor, screen_rect());
  EXPECT_GT(screen_dpi_x(), 0);
}

}  // namespace
