// Control colours: the skin elements in force (highlighted, disabled,
// focused, hot or normal), the focus dimming of the text colour and the
// background fill with the control's surface.
#include "qx/controls/control.h"
#include "qx/window/canvas.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_settings.h"

namespace {

// Chooses a skin element from the control's state and takes a colour or a fill from it. Focus
// shows in one of two ways: with setting_separate_focus on, the focus elements are chosen and the
// brightness stays 1.0; with it off, the other elements are kept and scaled by the brightness
// setting. background_fill decides whether to draw and at what brightness, then background_fill_at
// does the drawing.
constexpr double focus_brightness_min = 0.2;
constexpr double focus_brightness_max = 2.0;

}  // namespace

// An element without a surface gives a default Color, so callers need no null test.
Color control_element_color(int element) {
  const Surface* surface = skin_element_surface(element);
  return surface ? Color(surface->color1) : Color();
}

// The first match wins: a control that is both disabled and hot gets the disabled element. Keep
// this order equal to that in text_element_index, or text and background could come from different
// states.
int Control::background_element_index() {
  if (flags & control_highlighted) return highlight_background_element;
  if (flags & control_disabled) return disabled_background_element;
  if (focus_colors_use()) return focus_background_element;
  if (hot) return hot_background_element;
  return background_element;
}

int Control::text_element_index() {
  if (flags & control_highlighted) return highlight_text_element;
  if (flags & control_disabled) return disabled_text_element;
  if (focus_colors_use()) return focus_text_element;
  if (hot) return hot_text_element;
  return text_element;
}

void Control::color_highlight_background_get(Color& out) { out = control_element_color(highlight_background_element); }
void Control::color_background_get(Color& out) { out = control_element_color(background_element); }
void Control::color_disabled_text_get(Color& out) { out = control_element_color(disabled_text_element); }
void Control::color_focus_text_get(Color& out) { out = control_element_color(focus_text_element); }
void Control::color_highlight_text_get(Color& out) { out = control_element_color(highlight_text_element); }
void Control::color_text_get(Color& out) { out = control_element_color(text_element); }

Surface* Control::background_element_get() { return skin_element_surface(background_element_index()); }

Surface* Control::highlight_element_get() { return skin_element_surface(highlight_background_element); }

void Control::text_color_element_get(Color& out) { out = control_element_color(text_element_index()); }

void Control::text_color_get(Color& out) {
  text_color_element_get(out);
  double factor = focus_brightness_get();
  // At exactly 1.0 the skin's colour passes through untouched.
  if (factor != 1.0) out = out.lightness_scaled(factor);
}

bool Control::focus_colors_use() {
  return in_focus() && !(flags2 & control2_no_focus_colors) && window_setting_bool(setting_separate_focus);
}

double Control::focus_brightness_get() {
  if ((flags & (control_disabled | control_highlighted)) || !in_focus() || (flags2 & control2_no_focus_dimming) ||
      window_setting_bool(setting_separate_focus))
    return 1.0;
  double factor = window_setting_double(setting_focus_brightness);
  // The setting is clamped to the range 0.2 to 2.0: 3.0 gives 2.0, 0.05 gives 0.2, and 0.7 is used
  // as it is.
  if (factor < focus_brightness_min) return focus_brightness_min;
  if (factor > focus_brightness_max) return focus_brightness_max;
  return factor;
}

uint32_t Control::background_edge_flags(uint32_t edge_flags) const {
  // Bits are only added, so edge flags passed in by the caller stay set.
  if (window_setting_bool(setting_black_control_edge)) edge_flags |= edge_black;
  if (flags2 & control2_rounded) edge_flags |= edge_round;
  return edge_flags;
}

bool Control::background_fill(Canvas& canvas, const Rect& r, uint32_t edge_flags, const Point* offset) {
  // True although nothing is drawn: a skipped fill counts as success.
  if (flags & (control_transparent | control_inactive_look)) return true;
  return background_fill_at(canvas, r, edge_flags, focus_brightness_get(), offset);
}

bool Control::background_fill_at(Canvas& canvas, const Rect& r, uint32_t edge_flags, double brightness,
                                  const Point* offset) {
  uint32_t edges = background_edge_flags(edge_flags);
  Surface* surface = background_element_get();
  if (!surface) return false;
  // The surface is the skin's own object, not a copy, so the shift must be undone after the fill.
  // With offsetx 3 and an offset of 5 it is 8 while drawing and 3 again afterwards; a return in
  // between would leave it shifted for later users.
  if (offset) {
    surface->offsetx += offset->x;
    surface->offsety += offset->y;
  }
  bool drawn = canvas.surface_fill_bordered(r, *surface, padding, edges, brightness);
  if (offset) {
    surface->offsetx -= offset->x;
    surface->offsety -= offset->y;
  }
  return drawn;
}

// Copies element numbers, not colours; each control still looks its colours up in the skin when it
// needs them.
void Control::color_elements_copy(const Control* other) {
  if (!other) return;
  background_element = other->background_element;
  text_element = other->text_element;
  disabled_background_element = other->disabled_background_element;
  disabled_text_element = other->disabled_text_element;
  focus_background_element = other->focus_background_element;
  focus_text_element = other->focus_text_element;
  hot_background_element = other->hot_background_element;
  hot_text_element = other->hot_text_element;
  highlight_background_element = other->highlight_background_element;
  highlight_text_element = other->highlight_text_element;
}
