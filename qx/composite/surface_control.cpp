// SurfaceControl (surface_control.h).
#include "qx/composite/surface_control.h"

#include <cmath>

#include "qx/controls/form_window.h"
#include "qx/window/canvas.h"
#include "qx/window/window_settings.h"

// Paints a skin surface over the control's rectangle and reports clicks to the window's command
// hook. A new surface only invalidates; the painting follows later.
SurfaceControl::SurfaceControl() {}

void SurfaceControl::refresh() { invalidate(); }

void SurfaceControl::surface_set(const Surface& source) {
  surface = source;
  invalidate();
}

int SurfaceControl::height_preferred_get(int available_width) {
  // The product is rounded up: a fixed height of 25 with factor 1.5 gives 38.
  int base = fixed_height != surface_no_fixed_height ? fixed_height : PlainControl::height_preferred_get(available_width);
  return static_cast<int>(std::ceil(base * height_factor));
}

void SurfaceControl::draw(Canvas& canvas) {
  uint32_t style = window_setting_bool(setting_black_control_edge) ? surface_border_outline : 0;
  canvas.surface_fill_bordered(rect, surface, padding, style);
}

bool SurfaceControl::mouse_left_click(int x, int y, int keys) {
  // The click counts as handled even without a window.
  if (window) window->command_hook(this, surface_click_command);
  return true;
}
