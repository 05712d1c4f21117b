// Display metrics and monitors: screen DPI and colour depth, the work area,
// every monitor with its work area and DPI, which monitor shows most of a
// rectangle, system metrics, desktop composition and dialog units.
//
// Every rectangle here is the framework's inclusive Rect (right and bottom
// are the last pixel inside); the system's exclusive RECTs are converted at
// this boundary. The caches are read by refresh_display_metrics (window-
// system start and display changes); before the first reading the screen
// caches hold 120, 120 and 32 and the monitor list is empty.
//
// All questions to the system go through one DisplaySource, which a test
// replaces to describe monitors, metrics and settings the platform does not
// have. Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/containers/array.h"
#include "qx/core/geometry.h"
#include "qx/core/string.h"

// DisplayMonitor::flags bit: the primary monitor.
inline constexpr int32_t DISPLAY_MONITOR_PRIMARY = 0x1;

struct DisplayMonitor {
  HMONITOR handle = nullptr;  // null for the record made when no monitor is listed
  Rect monitor;
  Rect work_area{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};  // INT_MIN until read
  int32_t flags = 0;
  String device;
  int32_t effective_dpi_x = 0, effective_dpi_y = 0;
  int32_t angular_dpi_x = 0, angular_dpi_y = 0;
  int32_t raw_dpi_x = 0, raw_dpi_y = 0;
};

// The system calls behind this module. A null entry is a function the
// system lacks.
struct DisplaySource {
  BOOL(WINAPI* enum_display_monitors)(HDC, LPCRECT, MONITORENUMPROC, LPARAM) = nullptr;
  BOOL(WINAPI* get_monitor_info)(HMONITOR, LPMONITORINFO) = nullptr;  // the 8-bit form
  HRESULT(WINAPI* get_dpi_for_monitor)(HMONITOR, int kind, UINT* x, UINT* y) = nullptr;
  int(WINAPI* get_system_metrics)(int) = nullptr;
  BOOL(WINAPI* system_parameters_info)(UINT, UINT, void*, UINT) = nullptr;
  // LOGPIXELSX, LOGPIXELSY and BITSPIXEL of the screen; false when no
  // screen device context can be had.
  bool (*screen_caps)(int32_t* dpi_x, int32_t* dpi_y, int32_t* bits) = nullptr;
  HRESULT(WINAPI* dwm_is_composition_enabled)(BOOL*) = nullptr;
  HRESULT(WINAPI* dwm_flush)() = nullptr;
  HRESULT(WINAPI* dwm_set_window_attribute)(HWND, DWORD, LPCVOID, DWORD) = nullptr;
  BOOL(WINAPI* block_input)(BOOL) = nullptr;
  BOOL(WINAPI* map_dialog_rect)(HWND, LPRECT) = nullptr;
};

// dwm_set_window_attribute: the non-client rendering policy attribute
// (DWMWA_NCRENDERING_POLICY) and its values (DWMNCRP_USEWINDOWSTYLE,
// DWMNCRP_DISABLED, DWMNCRP_ENABLED).
inline constexpr DWORD dwm_nc_rendering_policy = 2;
inline constexpr DWORD dwm_nc_use_window_style = 0;
inline constexpr DWORD dwm_nc_rendering_disabled = 1;
inline constexpr DWORD dwm_nc_rendering_enabled = 2;

// The system's own source (optional functions looked up once).
const DisplaySource& display_source_system();
// The source in use; display_source_set replaces it (null restores the
// system's) and returns the previous one. A test seam: the default is the
// system's own source and only tests replace it.
const DisplaySource& display_source();
const DisplaySource* display_source_set(const DisplaySource* source);

// The Windows version questions (Vista, 7) are the OS facts' (os_version.h),
// whose seam tests use.

// ---- screen ----
void screen_caps_refresh();
int32_t screen_dpi_x();
int32_t screen_dpi_y();
int32_t screen_bits_per_pixel();
Size screen_dpi();
// A length in inches times the DPI, to the nearest integer.
int32_t scale_by_dpi_x(double inches);
int32_t scale_by_dpi_y(double inches);
HDC screen_dc();
void release_screen_dc(HDC dc);

int32_t screen_width();
int32_t screen_height();
Rect screen_rect();
Size screen_size();
int32_t frame_width();
int32_t frame_height();
int32_t dialog_frame_width();
int32_t dialog_frame_height();
int32_t caption_height();
Size small_icon_size();
int32_t small_icon_width();
int32_t small_icon_height();
int32_t vscroll_width();
int32_t hscroll_height();
bool drop_shadow_enabled();
// 0 smoothing off; 2 standard, 3 ClearType, 1 when the kind is not told.
int font_smoothing_kind();

// ---- work area and monitors ----
// SPI_GETWORKAREA, or screen_rect when the query fails.
Rect work_area();
Rect work_area_rect();
int32_t work_area_height();
void refresh_display_metrics();
int display_monitor_count();
const DisplayMonitor* display_monitor_at(int index);
Rect virtual_screen_rect();
int monitor_index_for_rect(const Rect& r);
const DisplayMonitor* monitor_for_rect(const Rect& r);
Rect monitor_rect_for_rect(const Rect& r);
Rect monitor_work_area_for_rect(const Rect& r);
Point monitor_work_area_offset_for_rect(const Rect& r);
int primary_monitor_index();
Rect primary_monitor_rect();
int32_t primary_monitor_width();
Rect monitor_rect_at(int index);
// Window placements are kept relative to the work area of their monitor.
void placement_rect_to_screen(Rect& r);
void screen_rect_to_placement(Rect& r);
LRESULT monitor_power(int state);

// ---- composition ----
// False with last error ERROR_CALL_NOT_IMPLEMENTED (120) without dwmapi.
bool dwm_composition_enabled();
bool dwm_flush();
// 32 bits per pixel, Windows Vista or 7, and composition on.
bool desktop_composition_usable();

// ---- dialog units ----
// The dialog font's average character width and height in pixels.
bool dialog_base_units_of(HWND dialog, int32_t* x, int32_t* y);
int32_t dialog_base_unit_y();
bool map_dialog_rect(HWND window, RECT* r);

// ---- the main window ----
// The program's main window (set by the window system; tests set their own).
HWND main_window_handle();
void main_window_handle_set(HWND window);
