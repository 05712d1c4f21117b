// OutlinedTextControl and FancyTextControl (outlined_text.h).
#include "qx/composite/outlined_text.h"

#include <algorithm>
#include <cmath>

#include "qx/controls/form_window.h"
#include "qx/window/brush.h"
#include "qx/window/canvas.h"
#include "qx/window/font_data.h"
#include "qx/window/pen.h"

OutlinedTextControl::OutlinedTextControl() {
  transparent_set(true);
  padding_off_set(true);
}

// Derives the outline from the window's scale: 3 pixels per point x 0.5 = 1.5, rounded up to 2.
// Clamping happens before the conversion, so the value fits the integer.
void OutlinedTextControl::window_set_after() {
  if (!window) return;
  double width = std::ceil(window->pixels_per_point_get() * outlined_width_factor);
  outline_width = static_cast<int32_t>(std::clamp(width, 1.0, static_cast<double>(outlined_width_max)));
}

bool OutlinedTextControl::text_set(const char* value) {
  text.assign(value ? value : "");
  invalidate();
  return true;
}

int OutlinedTextControl::height_preferred_get(int available_width) {
  // The height is measured only while none is known, and the available width plays no part in it.
  if (window && line_height <= 0) line_height_update(*window);
  return line_height;
}

int OutlinedTextControl::width_preferred_get() {
  if (!window) return 0;
  FontData* font_data = font_select(*window);
  int w = font_data ? font_data->text_width(text.c_str(), text.length) : 0;
  // Selecting and restoring the font go in pairs: the restore is due only when a font was really
  // selected.
  if (font_data) window->font_restore();
  return w;
}

void OutlinedTextControl::draw(Canvas& canvas) {
  if (text.is_empty()) return;
  Pen pen;
  Brush brush;
  // Both tools are made before the font is selected, so this early return leaves no font to
  // restore.
  if (!pen.solid_create(control_element_color(outlined_pen_element), outline_width) ||
      !brush.solid_create(control_element_color(outlined_brush_element)))
    return;
  FontData* font_data = font_select(canvas);
  canvas.text_outline_with(rect, text.c_str(), brush.handle, pen.handle, static_cast<int>(draw_flags));
  if (font_data) canvas.font_restore();
}

FancyTextControl::FancyTextControl() {
  // The base constructor has already run, so transparency and padding are set; only the font
  // differs.
  font_face.assign(fancy_text_face);
  font_style_add(fancy_text_style);
  font_scale = fancy_text_scale;
}
