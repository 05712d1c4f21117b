// Process-wide metrics of the window frame: the caption and menu-bar heights
// that follow the interface settings, a quarter of the screen's DPI (the
// width of the resize grip), the own frame's border thicknesses, and the
// top-down DIB header the frame and the captures use.
//
// caption height  = max(8, trunc((CaptionHeight + 33) x p x 0.0175))
// menu-bar height = max(8, trunc((MenubarHeight + 33) x p x 0.016))
// with p = the screen canvas's pixels per point x the control font size.
// The values are recomputed by caption_heights_update (and with everything
// else by window_metrics_refresh: the window-system start and the display-
// and settings-change messages). Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

constexpr int32_t caption_height_min = 8;
constexpr double caption_height_factor = 0.0175;
constexpr double menu_bar_height_factor = 0.016;
constexpr int32_t caption_setting_offset = 33;

// Display metrics, caption heights, the quarter DPI; the shared paint buffer
// is released.
void window_metrics_refresh();
void caption_heights_update();
int32_t caption_height_get();
int32_t menu_bar_height_get();
int32_t quarter_dpi_get();

// The screen canvas's pixels per point (from the screen's DPI while the
// screen canvas has no device context).
double screen_pixels_per_point();
// The control font size (points) in pixels on the screen, truncated.
int32_t control_font_screen_pixels();

// Border thicknesses of windows that draw their own frame, in pixels: the
// settings 34 "SizableBorderThickness" x 1.1 (1 to 100) and 35
// "StaticBorderThickness" x 0.9 (1 to 80) in interface units.
int32_t qxs_window_border_thickness_sizable_get();
int32_t qxs_window_border_thickness_static_get();

// A top-down DIB header (negative height) for width x height at the depth:
// 16 bits get the 5-5-5 masks with BI_BITFIELDS, other depths BI_RGB. The
// header is followed by room for the three masks.
struct DIB_HeaderMasks {
  BITMAPINFOHEADER header;
  DWORD masks[3];
};
constexpr DWORD dib_mask_red_555 = 0x7C00;
constexpr DWORD dib_mask_green_555 = 0x3E0;
constexpr DWORD dib_mask_blue_555 = 0x1F;
void dib_header_init(DIB_HeaderMasks& out, int width, int height, int bits);

// The code page of the framework's 8-bit texts.
UINT framework_code_page();
