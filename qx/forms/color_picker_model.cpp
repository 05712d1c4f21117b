// ColorPicker: the colour model: the shared map image, the core update, the
// history and Undo, the number and text fields, the map picks and the
// refresh (color_picker.h).
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "qx/forms/color_picker.h"
#include "qx/system/clipboard.h"
#include "qx/window/color.h"
#include "qx/window/color_clipboard.h"
#include "qx/window/dib_image.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/window_seams.h"

namespace {

// Keeps one colour in step with the several ways of editing it. A handler turns typed numbers,
// text, a scroll position or a mouse position into a colour and hands it to color_set, which
// passes it to color_update; that rewrites the boxes and calls refresh for the bar, the gradient,
// the list and the buttons. While busy is set, the handlers of those boxes return at once, so text
// written by the code starts no second update. skip_fields spares the boxes the user is typing in,
// and the history holds a position that undo moves back.
int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// The framework's HSL to RGB step, on fractions 0-1 (the map works with
// fractions, not the 0-255 steps of Color::hsl_set).
double hsl_part(double t, double p, double q) {
  // One wrap is enough, because callers pass a hue of 0-1 shifted by at most a third.
  if (t < 0)
    t += 1;
  else if (t > 1)
    t -= 1;
  if (t < 0.16667) return p + (q - p) * t * 6;
  if (t < 0.5) return q;
  if (t < 0.66666) return p + (q - p) * (0.66666 - t) * 6;
  return p;
}

int to_byte(double v) { return clamp255(static_cast<int>(std::lround(v * 255))); }

Color color_from_hsl(double h, double s, double l) {
  // Without saturation the hue has no effect: lightness 0.5 gives grey 128 in all three channels.
  if (s <= 0) {
    int grey = to_byte(l);
    return Color(grey, grey, grey);
  }
  // For hue 0, saturation 1, lightness 0.5: q = 1 and p = 0, so red gets 255, green and blue 0.
  double q = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  double p = 2 * l - q;
  return Color(to_byte(hsl_part(h + 0.3333, p, q)), to_byte(hsl_part(h, p, q)), to_byte(hsl_part(h - 0.3333, p, q)));
}

// The field's text as a number: digits after optional blanks, 0 for none.
int text_number(const String& text) {
  const char* s = text.c_str();
  if (!s) return 0;
  long v = std::strtol(s, nullptr, 10);
  // Bounded before the cast, so a very long digit string cannot overflow the int.
  if (v > 100000) v = 100000;
  if (v < -100000) v = -100000;
  return static_cast<int>(v);
}

}  // namespace

DIB_Image& color_map_image() {
  static DIB_Image image;
  // If the creation fails the image stays empty, and the next call tries again.
  if (image.is_empty() && image.create(color_map_side, color_map_side, 24)) {
    // Dividing by 99 makes the last column hue 1, which gives the same red as hue 0 in the first
    // column.
    const double last = color_map_side - 1;
    for (int y = 0; y < color_map_side; ++y)
      for (int x = 0; x < color_map_side; ++x) {
        Color c = color_from_hsl(x / last, (last - y) / last, 0.5);
        image.pixel_set(x, y, static_cast<int64_t>(c.blue()) << 16 | c.green() << 8 | c.red());
      }
  }
  return image;
}

ColorMapControl*& color_map_binding() {
  static ColorMapControl* bound = nullptr;
  return bound;
}

// ---- the core update ----

void ColorPicker::color_set(uint32_t value, int set_flags) {
  if (value > color_max_drawable || value == color) return;
  color_update(value, set_flags);
}

void ColorPicker::color_update(uint32_t value, int set_flags) {
  if (busy) return;
  busy = true;
  // Records the outgoing colour, which an unrecorded change (a scroll, for instance) may have left
  // out of the history. The second call below records the new one.
  if (!(set_flags & color_picker_no_history)) history_record();
  color = value;
  // Needs color already assigned, and must come before refresh, which reads luminosity, hue and
  // saturation back from the boxes.
  fields_write(!(skip_fields & skip_rgb), !(skip_fields & skip_hsl), !(skip_fields & skip_hex));
  refresh();
  if (!(set_flags & color_picker_no_history)) history_record();
  busy = false;
}

// Both color_history_end and the -1 that undo leaves after the oldest entry mean the newest entry.
// An empty history gives -1, so callers test the count first.
int ColorPicker::history_clamped_pos() const {
  int last = history.count - 1;
  if (history_pos > last || history_pos < 0) return last;
  return history_pos;
}

void ColorPicker::history_record() {
  if (history.count > 0) {
    int pos = history_clamped_pos();
    if (*history[pos] == color) return;
    // Drops the entries after the position. With A, B, C and one undo to B the position is 0;
    // choosing D cuts to A, then adds B and D, and C is gone.
    history.truncate(pos + 1);
  }
  history.add(color);
  if (history.count > color_history_limit) history.keep_last(color_history_limit);
  history_pos = history.count - 1;
}

bool ColorPicker::undo() {
  if (history.count == 0) return false;
  int pos = history_clamped_pos();
  // When the current colour is the entry itself, the step goes to the one before, wrapping from
  // the oldest to the newest. Otherwise the colour was never recorded here, and the entry itself
  // is the way back.
  if (*history[pos] == color) {
    --pos;
    if (pos < 0) pos = history.count - 1;
  }
  uint32_t back = *history[pos];
  history_pos = pos;
  if (back != color) color_update(back, color_picker_no_history);
  // Leaves the position one before the restored entry, so the next undo goes further back.
  history_pos = pos - 1;
  refresh();
  return true;
}

// ---- the fields ----

void ColorPicker::field_write(int index, int value) {
  String text = String::from_format("%d", value);
  fields[index].text_set(text.c_str());
}

void ColorPicker::fields_write(bool rgb, bool hsl, bool hex) {
  Color c(color);
  if (rgb) {
    field_write(color_field_red, c.red());
    field_write(color_field_green, c.green());
    field_write(color_field_blue, c.blue());
  }
  if (hsl) {
    field_write(color_field_hue, c.hue());
    field_write(color_field_saturation, c.saturation());
    field_write(color_field_luminosity, c.lightness());
  }
  if (hex) hex_box.text_set(c.hex_text_get().c_str());
}

int ColorPicker::field_value(int index) { return text_number(fields[index].text()); }

void ColorPicker::rgb_changed() {
  if (busy) return;
  Color c(clamp255(field_value(color_field_red)), clamp255(field_value(color_field_green)),
          clamp255(field_value(color_field_blue)));
  if (c.value == color) return;
  // Typing 300 sets the channel to 255 but leaves 300 in the box; rewriting it would disturb the
  // typing.
  skip_fields = skip_rgb;
  color_set(c.value, 0);
  skip_fields = 0;
}

void ColorPicker::hsl_changed() {
  if (busy) return;
  Color c;
  c.hsl_set(field_value(color_field_hue), field_value(color_field_saturation), field_value(color_field_luminosity));
  // The typed values must stay, since RGB cannot always give them back: at luminosity 0 any hue is
  // black.
  skip_fields = skip_hsl;
  color_set(c.value, color_picker_no_history);
  skip_fields = 0;
}

void ColorPicker::hex_changed() {
  if (busy) return;
  // With or without a leading '#'.
  String text = hex_box.text();
  const char* s = text.c_str();
  if (!s || !*s) return;
  Color c;
  bool parsed = c.parse(s);
  if (!parsed && *s == '#') parsed = c.parse(s + 1);
  if (!parsed || c.value > color_max_drawable || c.value == color) return;
  skip_fields = skip_hex;
  color_set(c.value, 0);
  skip_fields = 0;
}

void ColorPicker::luminosity_scrolled(int value) {
  if (busy) return;
  // The bar's top is the lightest: position 55 means lightness 200, and refresh puts the bar back
  // at 55.
  int lightness = 255 - clamp255(value);
  busy = true;
  // Written by hand because skip_hsl below keeps color_update from doing it, and under busy so
  // that hsl_changed does not answer.
  field_write(color_field_luminosity, lightness);
  busy = false;
  Color c;
  c.hsl_set(field_value(color_field_hue), field_value(color_field_saturation), lightness);
  skip_fields = skip_hsl;
  color_set(c.value, color_picker_no_history);
  skip_fields = 0;
}

void ColorPicker::common_chosen() {
  if (busy || !common.list.has_current()) return;
  uint32_t value = static_cast<uint32_t>(common.selected_value());
  color_set(value, 0);
  // color_set does nothing for the current colour, so the list and its text are brought in line
  // here.
  refresh();
}

bool ColorPicker::paste_color() {
  uint32_t value = color_from_clipboard();
  if (value > color_max_drawable) return false;
  color_set(value, 0);
  return true;
}

bool ColorPicker::build_text_copy() {
  Color c(color);
  String text = String::from_format(color_picker_build_format, c.red(), c.green(), c.blue());
  return clipboard_set_text(text, 0);
}

// ---- the map ----

bool ColorPicker::map_pick(int x, int y, int set_flags) {
  Rect r = map.image_rect();
  int w = r.right - r.left, h = r.bottom - r.top;
  // The right and bottom edges lie outside. A side under 2 pixels would make the divisor below
  // zero or negative.
  if (w < 2 || h < 2 || x < r.left || y < r.top || x >= r.right || y >= r.bottom) return false;
  double hue = static_cast<double>(x - r.left) / (w - 1);
  double saturation = static_cast<double>(h - 1 - (y - r.top)) / (h - 1);
  // The lightness is fixed at one half, so a pick discards the luminosity set before.
  color_set(color_from_hsl(hue, saturation, 0.5).value, set_flags);
  return true;
}

bool ColorMapControl::mouse_left_down(int x, int y, int keys) {
  if (!picker || (keys & input_modifier_mask)) return false;
  // A press up to 399 ms after opened_at is swallowed and starts no drag.
  if (window_tick_count() - picker->opened_at <= color_map_deaf_ms) return true;
  picker->tracking = true;
  window_capture_take();
  // The colour before the drag, so that Undo returns to it.
  picker->history_record();
  picker->map_pick(x, y, color_picker_no_history);
  return true;
}

bool ColorMapControl::mouse_move(int x, int y, int keys) {
  if (!picker || !picker->tracking) return false;
  if (!(keys & input_left_button)) return false;
  picker->map_pick(x, y, color_picker_no_history);
  return true;
}

bool ColorMapControl::mouse_left_up(int x, int y, int keys) {
  if (!picker || !picker->tracking) return false;
  picker->tracking = false;
  window_capture_release();
  // A release outside the map keeps the last dragged colour but does not record it; color_update
  // does so before the next recorded change.
  if (picker->map_pick(x, y, color_picker_no_history)) {
    picker->history_record();
    picker->refresh();
  }
  return true;
}

Point ColorMapControl::marker_point() {
  Rect r = image_rect();
  Color c(picker ? picker->color : 0);
  // Hue grows to the right and saturation upwards: on a 100-pixel map, hue 128 and saturation 255
  // give x offset 50 and y offset 0.
  return Point(r.left + c.hue() * (r.right - r.left) / 255, r.top + (255 - c.saturation()) * (r.bottom - r.top) / 255);
}

void ColorMapControl::draw(Canvas& canvas) {
  ImageControl::draw(canvas);
  if (!picker) return;
  Point p = marker_point();
  // A black square 7 pixels wide around a white one of 5, so the marker shows on dark and light
  // colours alike.
  canvas.rect_border_fill(Rect(p.x - 3, p.y - 3, p.x + 4, p.y + 4), 0x000000, 1);
  canvas.rect_border_fill(Rect(p.x - 2, p.y - 2, p.x + 3, p.y + 3), 0xFFFFFF, 1);
}

// ---- the gradient ----

void LuminosityGradientControl::gradient_set(int hue, int saturation) {
  DIB_Image* d = image_dib();
  if (d->is_empty() && !d->create(1, 64, 24)) return;
  for (int y = 0; y < 64; ++y) {
    Color c;
    // Dividing by 63 makes row 0 exactly 255 and row 63 exactly 0.
    c.hsl_set(hue, saturation, 255 - y * 255 / 63);
    d->pixel_set(0, y, static_cast<int64_t>(c.blue()) << 16 | c.green() << 8 | c.red());
  }
  // The cached average belongs to the old pixels.
  d->average_color_cache = Color(color_none);
  invalidate();
}

// ---- the refresh ----

void ColorPicker::refresh() {
  if (!hwnd) return;
  preview.color = color;
  preview.invalidate();
  int lightness = clamp255(field_value(color_field_luminosity));
  // Saved and restored because refresh runs both inside color_update, with busy set, and on its
  // own.
  bool was_busy = busy;
  busy = true;
  luminosity_bar.value_set(255 - lightness, false);
  gradient.gradient_set(clamp255(field_value(color_field_hue)), clamp255(field_value(color_field_saturation)));
  int found = common.list.find_value(static_cast<int32_t>(color));
  if (found >= 0) {
    if (common.list.current != found) common.select_index(found);
  } else {
    common.list.deselect_all(true);
    common.list.current = -1;
    common.EditboxControl::text_set(color_picker_common_text);
  }
  busy = was_busy;
  map.invalidate();
  accept_button.enable(!(flags & color_picker_flag_no_opener));
  undo_button.enable(history.count > 0);
  // Called from within color_update, a listener still finds busy set, and a colour it sets then is
  // ignored.
  if (notification) notification->colour_changed(*this);
}
