// Display metrics and monitors: the caches, their refresh and the questions
// answered from them.
#include "qx/system/display_metrics.h"

#include <climits>
#include <cmath>

#include "qx/core/dynamic_library.h"
#include "qx/system/os_version.h"

namespace {

// These three keep their starting values until screen_caps_refresh succeeds, and a failed query
// leaves the last good values in place.
int32_t cached_dpi_x = 120;
int32_t cached_dpi_y = 120;
int32_t cached_bits = 32;
// The work area, the virtual screen and the monitor list are filled by refresh_display_metrics.
// The getters below that read them do not refresh them.
Rect cached_work_area;
Rect virtual_screen;
Array<DisplayMonitor> monitors;
HWND main_window = nullptr;

bool system_screen_caps(int32_t* dpi_x, int32_t* dpi_y, int32_t* bits) {
  HDC dc = GetDC(nullptr);
  if (!dc) return false;
  *dpi_x = GetDeviceCaps(dc, LOGPIXELSX);
  *dpi_y = GetDeviceCaps(dc, LOGPIXELSY);
  *bits = GetDeviceCaps(dc, BITSPIXEL);
  ReleaseDC(nullptr, dc);
  return true;
}

// A null module or a missing export gives a null pointer, so callers test each looked-up function
// before calling it.
template <class F>
void lookup(HMODULE module, const char* name, F& out) {
  out = module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// The two loaded libraries are not freed here, because the source keeps pointers into them.
DisplaySource make_system_source() {
  DisplaySource s;
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  lookup(user32, "EnumDisplayMonitors", s.enum_display_monitors);
  lookup(user32, "GetMonitorInfoA", s.get_monitor_info);
  lookup(user32, "BlockInput", s.block_input);
  s.get_system_metrics = GetSystemMetrics;
  s.system_parameters_info = SystemParametersInfoA;
  s.map_dialog_rect = MapDialogRect;
  HMODULE shcore = load_library("shcore.dll", LOAD_FROM_SYSTEM);
  lookup(shcore, "GetDpiForMonitor", s.get_dpi_for_monitor);
  HMODULE dwm = load_library("dwmapi.dll", LOAD_FROM_SYSTEM);
  lookup(dwm, "DwmIsCompositionEnabled", s.dwm_is_composition_enabled);
  lookup(dwm, "DwmFlush", s.dwm_flush);
  lookup(dwm, "DwmSetWindowAttribute", s.dwm_set_window_attribute);
  s.screen_caps = system_screen_caps;
  return s;
}

// Null selects the system source.
const DisplaySource* current = nullptr;

// A Windows RECT excludes its right and bottom edges, while Rect includes them: (0, 0, 1920, 1080)
// becomes (0, 0, 1919, 1079).
Rect from_exclusive(const RECT& r) { return Rect(r.left, r.top, r.right - 1, r.bottom - 1); }

int metric(int index) {
  const DisplaySource& s = display_source();
  return s.get_system_metrics ? s.get_system_metrics(index) : 0;
}

bool spi(UINT action, UINT param, void* value) {
  const DisplaySource& s = display_source();
  return s.system_parameters_info && s.system_parameters_info(action, param, value, 0);
}

// Runs once per monitor during refresh_display_metrics and appends to the list that function has
// just cleared. Returning TRUE keeps the enumeration going.
BOOL CALLBACK collect_monitor(HMONITOR handle, HDC, LPRECT rect, LPARAM) {
  const DisplaySource& s = display_source();
  DisplayMonitor* m = monitors.add_new();
  *m = DisplayMonitor();
  m->handle = handle;
  if (rect) m->monitor = from_exclusive(*rect);
  if (s.get_monitor_info) {
    MONITORINFOEXA info = {};
    // The size must be set before the call, since it tells Windows that the larger structure with
    // the device name is wanted.
    info.cbSize = sizeof info;  // 72 bytes
    if (s.get_monitor_info(handle, &info)) {
      m->work_area = from_exclusive(info.rcWork);
      if (info.dwFlags & MONITORINFOF_PRIMARY) m->flags |= DISPLAY_MONITOR_PRIMARY;
      if (info.cbSize > sizeof(MONITORINFO)) {
        info.szDevice[sizeof info.szDevice - 1] = 0;
        m->device.assign(info.szDevice);
      }
    }
  }
  // The row order must match the kind passed to GetDpiForMonitor: 0 effective, 1 angular, 2 raw.
  int32_t* pairs[3][2] = {{&m->effective_dpi_x, &m->effective_dpi_y},
                          {&m->angular_dpi_x, &m->angular_dpi_y},
                          {&m->raw_dpi_x, &m->raw_dpi_y}};
  for (int kind = 0; kind < 3; kind++) {
    UINT x = 0, y = 0;
    if (!s.get_dpi_for_monitor || FAILED(s.get_dpi_for_monitor(handle, kind, &x, &y))) x = y = 0;
    *pairs[kind][0] = (int32_t)x;
    *pairs[kind][1] = (int32_t)y;
  }
  // Missing values fall back in order, separately for each axis: effective to the cached screen
  // DPI, angular to effective, raw to angular. With an effective DPI of 144 and zeros for the
  // others, all three end as 144. Reordering these lines could copy a zero onward.
  if (m->effective_dpi_x < 1) m->effective_dpi_x = cached_dpi_x;
  if (m->effective_dpi_y < 1) m->effective_dpi_y = cached_dpi_y;
  if (m->angular_dpi_x < 1) m->angular_dpi_x = m->effective_dpi_x;
  if (m->angular_dpi_y < 1) m->angular_dpi_y = m->effective_dpi_y;
  if (m->raw_dpi_x < 1) m->raw_dpi_x = m->angular_dpi_x;
  if (m->raw_dpi_y < 1) m->raw_dpi_y = m->angular_dpi_y;
  return TRUE;
}

// Halves round away from zero: 0.0625 inches at 120 DPI is 7.5 and gives 8.
int32_t round_scaled(double inches, int32_t dpi) { return (int32_t)std::lround(inches * dpi); }

}  // namespace

const DisplaySource& display_source_system() {
  static const DisplaySource source = make_system_source();
  return source;
}

const DisplaySource& display_source() { return current ? *current : display_source_system(); }

// Only the pointer is stored, so the source must outlive its use. Null returns to the system
// source. The cached metrics do not change until the next refresh.
const DisplaySource* display_source_set(const DisplaySource* source) {
  const DisplaySource* previous = current;
  current = source;
  return previous;
}

// ---- screen ----

void screen_caps_refresh() {
  const DisplaySource& s = display_source();
  // The query fills temporaries, so a failure cannot leave the cache half updated.
  int32_t x = 0, y = 0, bits = 0;
  if (s.screen_caps && s.screen_caps(&x, &y, &bits)) {
    cached_dpi_x = x;
    cached_dpi_y = y;
    cached_bits = bits;
  }
}

int32_t screen_dpi_x() { return cached_dpi_x; }
int32_t screen_dpi_y() { return cached_dpi_y; }
int32_t screen_bits_per_pixel() { return cached_bits; }
Size screen_dpi() { return Size(cached_dpi_x, cached_dpi_y); }
int32_t scale_by_dpi_x(double inches) { return round_scaled(inches, cached_dpi_x); }
int32_t scale_by_dpi_y(double inches) { return round_scaled(inches, cached_dpi_y); }
// Each context obtained here must be given back through release_screen_dc.
HDC screen_dc() { return GetDC(nullptr); }
void release_screen_dc(HDC dc) {
  if (dc) ReleaseDC(nullptr, dc);
}

int32_t screen_width() { return metric(SM_CXSCREEN); }
int32_t screen_height() { return metric(SM_CYSCREEN); }
Rect screen_rect() { return Rect(0, 0, screen_width() - 1, screen_height() - 1); }
Size screen_size() { return Size(screen_width(), screen_height()); }
int32_t frame_width() { return metric(SM_CXFRAME); }
int32_t frame_height() { return metric(SM_CYFRAME); }
int32_t dialog_frame_width() { return metric(SM_CXDLGFRAME); }
int32_t dialog_frame_height() { return metric(SM_CYDLGFRAME); }
int32_t caption_height() { return metric(SM_CYCAPTION); }
Size small_icon_size() { return Size(small_icon_width(), small_icon_height()); }
int32_t small_icon_width() { return metric(SM_CXSMICON); }
int32_t small_icon_height() { return metric(SM_CYSMICON); }
int32_t vscroll_width() { return metric(SM_CXVSCROLL); }
int32_t hscroll_height() { return metric(SM_CYHSCROLL); }

bool drop_shadow_enabled() {
  BOOL on = FALSE;
  return spi(SPI_GETDROPSHADOW, 0, &on) && on;
}

// Returns 0 when smoothing is off or cannot be queried, 1 when it is on but its type is unknown, 2
// for standard and 3 for ClearType.
int font_smoothing_kind() {
  BOOL on = FALSE;
  if (!spi(SPI_GETFONTSMOOTHING, 0, &on) || !on) return 0;
  UINT type = 0;
  if (!spi(SPI_GETFONTSMOOTHINGTYPE, 0, &type)) return 1;
  if (type == FE_FONTSMOOTHINGSTANDARD) return 2;
  if (type == FE_FONTSMOOTHINGCLEARTYPE) return 3;
  return 1;
}

// ---- work area and monitors ----

Rect work_area() {
  // Asks the system on every call, unlike work_area_rect, which returns the value of the last
  // refresh.
  RECT r;
  if (spi(SPI_GETWORKAREA, 0, &r)) return from_exclusive(r);
  return screen_rect();
}

Rect work_area_rect() { return cached_work_area; }
int32_t work_area_height() { return cached_work_area.bottom - cached_work_area.top + 1; }

void refresh_display_metrics() {
  const DisplaySource& s = display_source();
  // The DPI must be refreshed before the enumeration, because collect_monitor falls back to it.
  // The cached work area is likewise needed by the single-monitor fallback below.
  screen_caps_refresh();
  cached_work_area = work_area();
  monitors.clear();
  if (s.enum_display_monitors) s.enum_display_monitors(nullptr, nullptr, collect_monitor, 0);
  if (monitors.count > 0) {
    // The inverted start makes the first monitor set every edge. Monitors spanning x from 0 to
    // 1919 and from -1280 to -1 give a left of -1280 and a right of 1919.
    virtual_screen = Rect(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int i = 0; i < monitors.count; i++) {
      const Rect& m = monitors.at(i)->monitor;
      if (m.left < virtual_screen.left) virtual_screen.left = m.left;
      if (m.top < virtual_screen.top) virtual_screen.top = m.top;
      if (m.right > virtual_screen.right) virtual_screen.right = m.right;
      if (m.bottom > virtual_screen.bottom) virtual_screen.bottom = m.bottom;
    }
    return;
  }
  // With nothing enumerated, one primary monitor is built from the screen metrics, so the list is
  // not empty after a refresh.
  DisplayMonitor* m = monitors.add_new();
  *m = DisplayMonitor();
  m->monitor = screen_rect();
  m->work_area = cached_work_area;
  m->flags = DISPLAY_MONITOR_PRIMARY;
  m->effective_dpi_x = m->angular_dpi_x = m->raw_dpi_x = cached_dpi_x;
  m->effective_dpi_y = m->angular_dpi_y = m->raw_dpi_y = cached_dpi_y;
  virtual_screen = m->monitor;
}

int display_monitor_count() { return monitors.count; }
const DisplayMonitor* display_monitor_at(int index) { return monitors.get(index); }
Rect virtual_screen_rect() { return virtual_screen; }

int monitor_index_for_rect(const Rect& r) {
  // Edges are inclusive, so equal left and right still mean one pixel of width; only inverted
  // rectangles take this exit.
  if (r.right < r.left || r.bottom < r.top) return 0;
  int best = -1;
  int64_t best_area = 0;
  for (int i = 0; i < monitors.count; i++) {
    int64_t area = monitors.at(i)->monitor.intersection_area(r);
    // The strict comparison leaves a tie with the lower index.
    if (best < 0 || area > best_area) {
      best = i;
      best_area = area;
    }
  }
  if (best >= 0 && best_area > 0) return best;
  // Without any overlap, the monitor with the nearest centre wins. A rectangle (2000, 100, 2099,
  // 199) has its centre at (2049, 149); a monitor (0, 0, 1919, 1079) has its own at (959, 539),
  // giving a squared distance of 1090² + 390² = 1340200. The 64-bit arithmetic keeps the edge sums
  // from overflowing.
  int64_t cx = ((int64_t)r.left + r.right) >> 1, cy = ((int64_t)r.top + r.bottom) >> 1;
  int nearest = 0;
  int64_t nearest_distance = 0;
  for (int i = 0; i < monitors.count; i++) {
    const Rect& m = monitors.at(i)->monitor;
    int64_t dx = (((int64_t)m.left + m.right) >> 1) - cx, dy = (((int64_t)m.top + m.bottom) >> 1) - cy;
    int64_t d = dx * dx + dy * dy;
    if (i == 0 || d < nearest_distance) {
      nearest = i;
      nearest_distance = d;
    }
  }
  return nearest;
}

const DisplayMonitor* monitor_for_rect(const Rect& r) { return monitors.get(monitor_index_for_rect(r)); }

Rect monitor_rect_for_rect(const Rect& r) {
  const DisplayMonitor* m = monitor_for_rect(r);
  return m ? m->monitor : screen_rect();
}

Rect monitor_work_area_for_rect(const Rect& r) {
  const DisplayMonitor* m = monitor_for_rect(r);
  return m ? m->work_area : screen_rect();
}

// A 40-pixel bar along the top of a monitor gives (0, 40); a bar at the bottom or right gives (0,
// 0).
Point monitor_work_area_offset_for_rect(const Rect& r) {
  const DisplayMonitor* m = monitor_for_rect(r);
  if (!m) return Point(0, 0);
  return Point(m->work_area.left - m->monitor.left, m->work_area.top - m->monitor.top);
}

int primary_monitor_index() {
  for (int i = 0; i < monitors.count; i++)
    if (monitors.at(i)->flags & DISPLAY_MONITOR_PRIMARY) return i;
  return 0;
}

// Without a flagged primary this falls back to the screen rectangle, whereas primary_monitor_index
// falls back to index 0.
Rect primary_monitor_rect() {
  for (int i = 0; i < monitors.count; i++)
    if (monitors.at(i)->flags & DISPLAY_MONITOR_PRIMARY) return monitors.at(i)->monitor;
  return screen_rect();
}

int32_t primary_monitor_width() { return primary_monitor_rect().width(); }

Rect monitor_rect_at(int index) {
  const DisplayMonitor* m = monitors.get(index);
  return m ? m->monitor : primary_monitor_rect();
}

// Window placements count from the work area's corner, not the monitor's. With a 40-pixel bar on
// top, a placement top of 100 becomes 140 on screen.
void placement_rect_to_screen(Rect& r) {
  Point offset = monitor_work_area_offset_for_rect(r);
  r.offset(offset.x, offset.y);
}

// Undoes placement_rect_to_screen as long as both calls select the same monitor, since each
// chooses it from the rectangle before shifting.
void screen_rect_to_placement(Rect& r) {
  Point offset = monitor_work_area_offset_for_rect(r);
  r.offset(-offset.x, -offset.y);
}

// The state travels as the command's lParam: -1 turns the display on, 1 selects low power and 2
// turns it off.
LRESULT monitor_power(int state) {
  HWND window = GetDesktopWindow();
  if (!window) window = main_window;
  if (!window) window = GetActiveWindow();
  return DefWindowProcA(window, WM_SYSCOMMAND, SC_MONITORPOWER, state);
}

// ---- composition ----

bool dwm_composition_enabled() {
  const DisplaySource& s = display_source();
  if (!s.dwm_is_composition_enabled) {
    // The error code lets a caller tell a missing function from composition being switched off.
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  BOOL on = FALSE;
  return SUCCEEDED(s.dwm_is_composition_enabled(&on)) && on;
}

bool dwm_flush() {
  const DisplaySource& s = display_source();
  if (!s.dwm_flush) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  return SUCCEEDED(s.dwm_flush());
}

bool desktop_composition_usable() {
  // The depth comes from the cache, so the answer depends on the last successful
  // screen_caps_refresh.
  if (cached_bits != 32) return false;
  if (!os_is_windows7() && !os_is_vista()) return false;
  return dwm_composition_enabled();
}

// ---- dialog units ----

bool dialog_base_units_of(HWND dialog, int32_t* x, int32_t* y) {
  // Mapping multiplies x by the base width / 4 and y by the base height / 8, and MulDiv reverses
  // this. With a base of 6 by 13, 8192 maps to 12288 and 13312, which give back 6 and 13. Since
  // 8192 divides by both 4 and 8, no fraction is lost.
  RECT r = {8192, 8192, 0, 0};
  if (!dialog || !map_dialog_rect(dialog, &r)) return false;
  if (x) *x = MulDiv(r.left, 4, 8192);
  if (y) *y = MulDiv(r.top, 8, 8192);
  return true;
}

// This is the system font's unit; dialog_base_units_of measures the font of a given dialog.
int32_t dialog_base_unit_y() { return HIWORD(GetDialogBaseUnits()); }

bool map_dialog_rect(HWND window, RECT* r) {
  const DisplaySource& s = display_source();
  return window && r && s.map_dialog_rect && s.map_dialog_rect(window, r);
}

// ---- the main window ----

HWND main_window_handle() { return main_window; }
// The handle is only stored; monitor_power uses it when there is no desktop window.
void main_window_handle_set(HWND window) { main_window = window; }
