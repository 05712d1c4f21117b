// ButtonControl: drawing the face, the default border, the progress fill,
// the icon, the caption and the focus frame (button.h).
#include <algorithm>
#include <cmath>

#include "qx/controls/button.h"
#include "qx/controls/form_window.h"
#include "qx/system/ticks.h"
#include "qx/window/canvas.h"
#include "qx/window/glyphs.h"
#include "qx/window/picture.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/text_box_paint.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_settings.h"

namespace {

constexpr double pressed_lightness = 0.96;
constexpr double hot_pressed_lightness = 1.14;
constexpr uint32_t marching_step_ms = 100;

// False without a window or without a focused control. face_draw() uses it to withhold the default
// border while the focus is on a push button.
bool focus_on_push_button(const FormWindow* window) {
  const Control* focus = window ? window->focus_control : nullptr;
  return focus && focus->kind == control_kind_button;
}

// A one-pixel frame of dashes two pixels long that move with the phase.
void marching_frame(Canvas& canvas, const Rect& r, uint32_t color, int phase) {
  // Rect edges are inclusive, so the empty rectangle 0, 0, -1, -1 measures 0 by 0 and stops here.
  int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  if (w < 1 || h < 1) return;
  // The counter runs on over all four sides, so the dashes turn the corners unbroken. At phase 0
  // dots 0 and 1 are drawn and 2 and 3 skipped; at phase 1 dot 0 is drawn, 1 and 2 are skipped and
  // 3 is drawn.
  int i = 0;
  auto dot = [&](int x, int y) {
    if (((i++ + phase) / 2) % 2 == 0) canvas.rect_fill(Rect(x, y, x, y), color);
  };
  // Each side stops one pixel short and leaves the corner to the next one, so no corner advances
  // the counter twice.
  for (int x = r.left; x < r.right; ++x) dot(x, r.top);
  for (int y = r.top; y < r.bottom; ++y) dot(r.right, y);
  for (int x = r.right; x > r.left; --x) dot(x, r.bottom);
  for (int y = r.bottom; y > r.top; --y) dot(r.left, y);
}

}  // namespace

// The flat test comes first, so a flat button does not look pressed even with pressed_look 2.
// Values other than 0 and 2, such as the default 1, follow button_down.
bool ButtonControl::drawn_pressed() const {
  if (is_flat()) return false;
  if (pressed_look == 0) return false;
  if (pressed_look == 2) return true;
  return is_pressed();
}

void ButtonControl::draw(Canvas& canvas) {
  bool pressed = drawn_pressed();
  // Step 1: the text colour and its lightness factor.
  Color text;
  text_color_get(text);
  double f = focus_brightness_get() * text_factor;
  // A pressed button skips hot_factor(). With hot_state 1 the factor is 1.14 * 0.96 = 1.0944, a
  // little brighter; otherwise it is 0.96, a little darker.
  if (pressed) f = f * (hot_state == 1 ? hot_pressed_lightness : 1.0) * pressed_lightness;
  else if (hot_state != 0) f *= hot_factor();
  Color label_color = text.lightness_scaled(f);
  // Step 2: the face and the default border.
  if (!face_draw(canvas, pressed, f, label_color)) return;
  // Step 3: the progress fill.
  int p = padding;
  Rect r(rect.left + p, rect.top + p, rect.right - p, rect.bottom - p);
  // Stays empty without progress, which tells caption_draw() to skip its second pass.
  Rect filled(0, 0, -1, -1);
  if (fill_fraction > 0) {
    Color h;
    color_highlight_background_get(h);
    filled = r;
    // The fraction scales the distance between the inclusive edges: from 10 to 110, a fraction of
    // 0.25 ends the fill at 35 and 1.0 ends it at 110.
    filled.right = r.left + static_cast<int>(std::lround(fill_fraction * (r.right - r.left)));
    canvas.rect_fill(filled, h);
  }
  // Steps 4 and 5: the icon and the caption.
  icon_draw(canvas, pressed, f, label_color);
  caption_draw(canvas, pressed, label_color, filled);
  // Step 6: round corners narrow the frames.
  if (flags2 & control2_rounded) {
    int h = (r.bottom - r.top + 1) / 2;
    // The cut is about 0.41 of half the height: for 20 pixels h is 10, the root of 200 rounds down
    // to 14, and each end loses 4.
    int cut = static_cast<int>(std::floor(std::sqrt(2.0 * h * h))) - h;
    r.left += cut;
    r.right -= cut;
  }
  // Steps 7 and 8: the marching frame, or the focus frame.
  if (marching_hover && (flags & control_mouse_inside)) {
    // The phase steps every 100 ms and wraps at 4, the length of one dash and one gap, so the
    // motion repeats without a jump. The return keeps the focus frame from being drawn over it.
    marching_frame(canvas, r, label_color, static_cast<int>(tick_now() / marching_step_ms % 4));
    return;
  }
  // A flat button shows the focus frame whatever the setting says; one with a face shows it only
  // while setting_separate_focus is off.
  if (has_focus() && (is_flat() || !window_setting_bool(setting_separate_focus))) canvas.rect_border_fill(r, label_color, 1);
}

bool ButtonControl::face_draw(Canvas& canvas, bool pressed, double f, Color& label_color) {
  // A flat button gets a face only while hot and only with one of the two face flags. Having no
  // face counts as success, so draw() goes on to the caption.
  if (is_flat() && !(hot_state != 0 && (button_state & (button_flat_hot_face | button_highlight_face)))) return true;
  uint32_t edges = background_edge_flags(pressed ? 1 : 0);
  if (button_state & button_highlight_face) {
    // A missing highlight surface only leaves out the fill, and the text still takes the highlight
    // colour. A missing background in the other branch ends the whole drawing.
    Surface* highlight = highlight_element_get();
    if (highlight) canvas.surface_fill(rect, *highlight, 1.0);
    color_highlight_text_get(label_color);
  } else {
    Surface* face = background_element_get();
    if (!face || !canvas.surface_fill_bordered(rect, *face, padding, edges, f)) return false;
    // Only a hot flat button gets this far, and its text colour replaces the one draw() scaled by
    // f.
    if (is_flat()) label_color = control_element_color(hot_text_element);
  }
  int element = text_element_index();
  bool default_look = (button_state & button_default) &&
                      (element == element_button_text || element == element_meter_fg) && !focus_on_push_button(window);
  Surface* border = skin_element_surface(element_default_button_border);
  // The border is drawn into the padding, so a button without padding has none.
  if (default_look && border && padding > 0) canvas.surface_border_draw(rect, *border, padding, edges, f);
  return true;
}

void ButtonControl::icon_draw(Canvas& canvas, bool pressed, double f, Color color) {
  if (icon_rect.right < icon_rect.left || icon_rect.bottom < icon_rect.top) return;
  Rect g = icon_rect;
  // The picture comes before the glyph: while it is shown, the glyph is not drawn.
  if (picture_shown()) {
    int inset = static_cast<int>(std::lround(icon_inset * (g.bottom - g.top + 1)));
    g.top += inset;
    g.bottom -= inset;
    // At the default width scale only the top and bottom are trimmed: a 25 pixel high icon with
    // inset 0.04 loses one pixel at each.
    if (icon_width_scale != 1.0f) {
      g.left += inset;
      g.right -= inset;
    }
    if (pressed) g = Rect(g.left + 1, g.top + 1, g.right + 1, g.bottom + 1);
    uint32_t look = (flags & control_disabled) ? dib_draw_transparent | dib_draw_shaded : dib_draw_transparent;
    int quality = std::clamp(window_setting_int(setting_control_icon_quality), 0, 2);
    // Unpressed, the brightness goes in steps of 0.05, so a fade passes through few distinct
    // levels: 0.97 becomes 0.95. Pressed, the exact factor is used.
    double brightness = pressed ? f : std::round(f * 20) / 20;
    canvas.picture_draw(*picture.get(), g, look, quality, brightness);
    return;
  }
  if (glyph == 0) return;
  // The glyph's inset is cut to whole pixels, separately for each axis: 24 pixels at 0.2 give 4 on
  // each side.
  int dx = static_cast<int>((g.right - g.left + 1) * icon_inset);
  int dy = static_cast<int>((g.bottom - g.top + 1) * icon_inset);
  g = Rect(g.left + dx, g.top + dy, g.right - dx, g.bottom - dy);
  if (pressed) g = Rect(g.left + 1, g.top + 1, g.right + 1, g.bottom + 1);
  glyph_draw(canvas, glyph, g, color);
}

void ButtonControl::caption_draw(Canvas& canvas, bool pressed, Color color, const Rect& filled) {
  if (caption.is_empty() || label_rect.right < label_rect.left) return;
  Rect m = label.margins.to_pixels(window);
  label.canvas_set(&canvas);
  int x = label_rect.left + m.left;
  int y;
  if (label_mode == 2 || label_mode == 4) {
    y = label_rect.top + m.top;
  } else {
    // The text is centred by its measured height: between 10 and 40, a text of 20 starts at 15.
    // One taller than the rectangle starts at its top, so the first line stays in view.
    y = (label_rect.top + label_rect.bottom - label.text_height()) / 2;
    if (y < label_rect.top) y = label_rect.top;
  }
  // The same one-pixel step that icon_draw() makes, so icon and caption move together.
  if (pressed) {
    ++x;
    ++y;
  }
  canvas.text_color_set(color);
  text_box_paint_lines(canvas, label, x, y, color, false);
  if (filled.right < filled.left) return;
  Color h;
  color_highlight_text_get(h);
  // The same lines are painted again at the same place, clipped to the progress fill, so a letter
  // lying across its edge changes colour there. The clip must be popped before draw() goes on to
  // the frames.
  canvas.clip_push_intersect(filled);
  canvas.text_color_set(h);
  text_box_paint_lines(canvas, label, x, y, h, false);
  canvas.clip_pop();
}
