// The control swaps.
#include "qx/forms/control_swaps.h"

#include <utility>

#include "qx/controls/button.h"
#include "qx/controls/form_window.h"
#include "qx/controls/radio.h"

namespace {

// Exchanges the contents through a temporary copy; the window and the
// rectangle of each stay (an assignment releases the window).

template <class C>
void control_swap_contents(C& a, C& b) {
  if (&a == &b) return;
  FormWindow* window_a = a.window;
  FormWindow* window_b = b.window;
  Rect rect_a = a.rect;
  Rect rect_b = b.rect;
  C held(a);
  a = b;
  b = held;
  a.rect = rect_a;
  b.rect = rect_b;
  a.window_set(window_a);
  b.window_set(window_b);
  if (window_a) a.invalidate();
  if (window_b) b.invalidate();
}

}  // namespace

// A button's picture holder refuses assignment: the buttons exchange what
// they show and do field by field.
void swap_buttons(ButtonControl& a, ButtonControl& b) {
  if (&a == &b) return;
  using std::swap;
  swap(a.name, b.name);
  swap(a.id, b.id);
  swap(a.balloon_text, b.balloon_text);
  swap(a.caption, b.caption);
  swap(a.label_text, b.label_text);
  swap(a.text_factor, b.text_factor);
  swap(a.button_state, b.button_state);
  swap(a.line_count, b.line_count);
  swap(a.command_plain, b.command_plain);
  swap(a.command_shift, b.command_shift);
  swap(a.command_control, b.command_control);
  swap(a.command_alt, b.command_alt);
  swap(a.command_double, b.command_double);
  swap(a.click_modifier_mask, b.click_modifier_mask);
  swap(a.hotkey, b.hotkey);
  swap(a.fill_fraction, b.fill_fraction);
  swap(a.repeat_delay, b.repeat_delay);
  swap(a.repeat_interval, b.repeat_interval);
  swap(a.label_mode, b.label_mode);
  swap(a.pressed_look, b.pressed_look);
  swap(a.icon_inset, b.icon_inset);
  swap(a.icon_position, b.icon_position);
  swap(a.icon_height_scale, b.icon_height_scale);
  swap(a.icon_width_scale, b.icon_width_scale);
  swap(a.picture.ptr, b.picture.ptr);
  swap(a.picture.owns, b.picture.owns);
  swap(a.glyph, b.glyph);
  swap(a.balloon_title, b.balloon_title);
  swap(a.label, b.label);
  if (a.window) a.invalidate();
  if (b.window) b.invalidate();
}

void swap_radios(RadioControl& a, RadioControl& b) {
  int32_t group_a = a.group;
  int32_t group_b = b.group;
  control_swap_contents(a, b);
  a.group = group_a;
  b.group = group_b;
}
