// Caption and menu-bar heights, the quarter DPI, the own frame's border
// thicknesses and the DIB header.
#include "qx/window/window_metrics.h"

#include <cstring>

#include "qx/system/display_metrics.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/canvas.h"
#include "qx/window/window_settings.h"

namespace {

// Until the first refresh the getters return these values: the minimum height for both bars, and
// 24, a quarter of 96 DPI.
int32_t caption_pixels = caption_height_min;
int32_t menu_bar_pixels = caption_height_min;
int32_t quarter_dpi = 24;

constexpr double sizable_border_factor = 1.1;
constexpr double static_border_factor = 0.9;
constexpr int32_t sizable_border_max = 100;
constexpr int32_t static_border_max = 80;

int32_t height_from(int setting, double factor, double p) {
  // The cast drops the fraction before the minimum is applied. A setting of 17 with p = 15 and
  // factor 0.0175 gives 50 x 15 x 0.0175 = 13.125, so 13; a setting of 0 with p = 12 gives 6.93,
  // so 6, which is raised to 8.
  int32_t h = static_cast<int32_t>((window_setting_int(setting) + caption_setting_offset) * p * factor);
  return h < caption_height_min ? caption_height_min : h;
}

// Interface units in pixels (control font size x vertical DPI x units / 72),
// truncated and clamped.
int32_t units_to_pixels_clamped(double units, int32_t most) {
  // At a font size of 10 and 96 DPI, 2.2 units give 10 x 96 x 2.2 / 72 = 29.33, so 29 pixels. A
  // setting of zero still yields one pixel.
  double pixels = window_setting_double(setting_control_font_size) * screen_dpi_y() * units / 72.0;
  int32_t n = static_cast<int32_t>(pixels);
  if (n < 1) return 1;
  return n > most ? most : n;
}

}  // namespace

double screen_pixels_per_point() {
  if (screen_canvas.hdc) return screen_canvas.pixels_per_point;
  return screen_dpi_y() * Canvas::per_point;
}

int32_t control_font_screen_pixels() {
  return static_cast<int32_t>(window_setting_double(setting_control_font_size) * screen_pixels_per_point());
}

void caption_heights_update() {
  // Both heights are scaled by the same p. The getters return the stored results, so a changed
  // font size or DPI has no effect on them until this runs again.
  double p = screen_pixels_per_point() * window_setting_double(setting_control_font_size);
  caption_pixels = height_from(setting_caption_height, caption_height_factor, p);
  menu_bar_pixels = height_from(setting_menubar_height, menu_bar_height_factor, p);
}

int32_t caption_height_get() { return caption_pixels; }
int32_t menu_bar_height_get() { return menu_bar_pixels; }
int32_t quarter_dpi_get() { return quarter_dpi; }

void window_metrics_refresh() {
  // Must come first: the steps below derive their values from the screen DPI.
  refresh_display_metrics();
  caption_heights_update();
  quarter_dpi = screen_dpi_x() / 4;
  paint_buffer.release();
}

int32_t qxs_window_border_thickness_sizable_get() {
  return units_to_pixels_clamped(window_setting_double(setting_sizable_border_thickness) * sizable_border_factor,
                                 sizable_border_max);
}

int32_t qxs_window_border_thickness_static_get() {
  return units_to_pixels_clamped(window_setting_double(setting_static_border_thickness) * static_border_factor,
                                 static_border_max);
}

void dib_header_init(DIB_HeaderMasks& out, int width, int height, int bits) {
  std::memset(&out, 0, sizeof out);
  BITMAPINFOHEADER& h = out.header;
  h.biSize = sizeof h;
  h.biWidth = width;
  // The negative height puts the top row first in memory; biSizeImage below is computed from the
  // positive height.
  h.biHeight = -height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bits);
  // Rows are padded to whole 32-bit units. A width of 5 at 16 bits is 80 bits, (80 + 31) / 32 = 3
  // units, so 12 bytes a row instead of 10.
  h.biSizeImage = static_cast<DWORD>(((width * bits + 31) / 32) * 4 * height);
  if (bits == 16) {
    h.biCompression = BI_BITFIELDS;
    out.masks[0] = dib_mask_red_555;
    out.masks[1] = dib_mask_green_555;
    out.masks[2] = dib_mask_blue_555;
  } else {
    h.biCompression = BI_RGB;
  }
}

UINT framework_code_page() { return GetACP(); }
