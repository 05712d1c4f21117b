// Watermark: the header band's height and drawing (watermark.h).
#include "qx/stdcontrols/watermark.h"

#include <algorithm>

#include "qx/controls/control.h"
#include "qx/controls/form_window.h"
#include "qx/window/canvas.h"
#include "qx/window/font_data.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_settings.h"

namespace {

constexpr uint32_t band_edge_plain = 1;

}  // namespace

Color Watermark::text_color_get() { return control_element_color(element_header_band_text); }

Surface* Watermark::surface_get() { return skin_element_surface(element_header_band_surface); }

int Watermark::height(Control& control) {
  // An empty band takes no height, whatever its margins and the padding.
  if (is_empty() || !control.window) return 0;
  int font_height = control.window->font_height_get(control.font);
  // With a font height of 16, margins of 2 pixels each and a padding of 3, the band is 16 + 2 + 2
  // + 6 = 26 pixels high.
  return font_height + units_to_pixels_int(top_margin, control.window) +
         units_to_pixels_int(bottom_margin, control.window) + 2 * control.padding;
}

void Watermark::draw(Canvas& canvas, const Rect& rect, int padding, double brightness, int half_gap) {
  // 1. the surface
  if (Surface* surface = surface_get()) {
    uint32_t edges = band_edge_plain;
    if (window_setting_bool(setting_black_control_edge)) edges |= edge_black;
    canvas.surface_fill_bordered(rect, *surface, padding, edges, brightness);
  }
  // The surface is filled before this check, so a call with empty text still paints the
  // background.
  if (is_empty()) return;
  // 2. the text's room and size
  Rect r(rect.left + padding, rect.top + padding, rect.right - padding, rect.bottom - padding);
  r.top += units_to_pixels_int(top_margin, &canvas);
  r.bottom -= units_to_pixels_int(bottom_margin, &canvas);
  Size size = canvas.text_extent_get(text.c_str(), text.length);
  // 3. the picture and the text centred together
  int x;
  if (picture) {
    // The picture is a square as high as the room left for the text, or of size 0 if the margins
    // use up the height.
    int side = std::max(0, r.height());
    int total = side + half_gap + size.cx;
    // In a room 200 wide, a side of 16, a gap of 1 and a text of 83 make 100, so the picture
    // starts 50 in and the text 67 in.
    int left = r.left + (r.width() - total) / 2;
    Rect square(left, r.top, left + side - 1, r.top + side - 1);
    canvas.picture_draw(*picture, square, 0, window_setting_int(setting_control_icon_quality), 1.0);
    x = left + side + half_gap;
  } else {
    // Text wider than the room starts at its left edge instead of being centred past it.
    x = std::max(r.left, r.left + (r.width() - size.cx) / 2);
  }
  // 4. the text, faded with the focus, vertically centred
  FontData* font = canvas.font_current();
  int raise = font ? font->centering_offset() : 0;
  // The font's offset lifts the text from the plain centre, but never above the top of the room.
  int y = std::max(r.top, r.top + (r.height() - size.cy) / 2 - raise);
  Color color = text_color_get();
  if (brightness != 1.0) color = color.lightness_scaled(brightness);
  uint32_t before = canvas.text_color_set(color.value);
  bool was_transparent = canvas.bk_transparent_set(true);
  canvas.text_out(x, y, text.c_str(), &rect, 0, text.length);
  // Both canvas settings go back to their earlier values, so later drawing is not affected.
  canvas.bk_transparent_set(was_transparent);
  canvas.text_color_set(before);
}
