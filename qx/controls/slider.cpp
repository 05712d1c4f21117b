// SliderControl: the fraction, dragging on the ticks, the double click, the
// saved state, and the row arrangement's hooks (slider.h).
#include "qx/controls/slider.h"

#include <cmath>

#include "qx/controls/arrange_rows.h"
#include "qx/controls/form_window.h"
#include "qx/core/var.h"
#include "qx/system/busy_state.h"
#include "qx/window/keyboard_input.h"
#include "qx/system/settings_store.h"
#include "qx/window/input_hooks.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_system.h"

// Holds a fraction between two limits and lets the user drag it. A press records the pointer and
// the starting fraction, and each tick then works out the new fraction from those two until the
// button is up. Changes go through one setter that limits the value and tells the window. The row
// arrangement reads the fraction and supplies the drag length in pixels through hooks installed
// here.
SliderWindowHooks slider_window_hooks;

namespace {

Point system_pointer() { return mouse_position_get(); }
PointerFunction pointer_function = system_pointer;

constexpr double slider_default_value = 0.5;

ArrangeRole slider_role(Control* c) {
  if (auto* slider = dynamic_cast<SliderControl*>(c))
    return slider->vertical ? arrange_role_vertical_slider : arrange_role_horizontal_slider;
  // A scroll bar gets its own role only when it fills the row height; otherwise it is arranged as
  // a plain control.
  if (c->kind == control_kind_scrollbar && (c->flags & control_fills_row_height)) return arrange_role_vertical_scrollbar;
  return arrange_role_plain;
}

double slider_fraction(Control* c) {
  auto* slider = dynamic_cast<SliderControl*>(c);
  return slider ? slider->value : slider_default_value;
}

void slider_length_set(Control* c, int length) {
  if (auto* slider = dynamic_cast<SliderControl*>(c)) slider->drag_length = length;
}

}  // namespace

// Returns the function in use so that a caller can put it back; null restores the system pointer.
PointerFunction slider_pointer_function_set(PointerFunction function) {
  PointerFunction previous = pointer_function;
  pointer_function = function ? function : system_pointer;
  return previous;
}

// Each constructor runs this, so a hook replaced by other code is overwritten when the next slider
// is created.
void slider_arrange_hooks_install() {
  arrange_hooks.role = slider_role;
  arrange_hooks.slider_value = slider_fraction;
  arrange_hooks.slider_drag_length_set = slider_length_set;
}

SliderControl::SliderControl() {
  slider_arrange_hooks_install();
  kind = control_kind_slider;
  orientation_set(true);
  default_value.double_set(slider_default_value);
  line_style = divider_shaded;
  background_element = element_splitter;
}

void SliderControl::orientation_set(bool is_vertical) {
  orientation_apply(is_vertical);
  // A vertical divider moves sideways, hence the west-east cursor. The system one is loaded only
  // when there is no stock cursor.
  HCURSOR stock = stock_cursor(is_vertical ? cursor_size_we : cursor_size_ns);
  const char* id = is_vertical ? reinterpret_cast<const char*>(IDC_SIZEWE) : reinterpret_cast<const char*>(IDC_SIZENS);
  cursor = stock ? stock : window_cursor_load(id);
}

int SliderControl::drag_length_units_set(double units) {
  drag_length = units_to_pixels_int(units, window);
  return drag_length;
}

void SliderControl::value_set(double fraction) {
  if (fraction < minimum) fraction = minimum;
  if (fraction > maximum) fraction = maximum;
  // An unchanged value stops here, so the window hears only of real changes.
  if (fraction == value) return;
  value = fraction;
  // Without a window, or while hidden, the new value is kept but nobody is told.
  if (!window || !is_visible()) return;
  // The hook replaces the window's own method; the two are not both called.
  if (slider_window_hooks.slider_moved) {
    slider_window_hooks.slider_moved(window, this);
  } else {
    window->slider_moved(this);
  }
}

bool SliderControl::value_reset(int) {
  value_set(default_value.to_double());
  return true;
}

void SliderControl::debug_info_append(String& out) {
  out.append_format("Value: %.2f\r\n", value);
  DividerControl::debug_info_append(out);
}

// ---- dragging ----

bool SliderControl::mouse_left_down(int x, int y, int keys) {
  if (static_cast<uint32_t>(keys) & input_modifier_mask) return false;
  // Read from the same source as in the ticks, not from x and y, so that the differences share one
  // coordinate system.
  Point p = pointer_function();
  press_x = p.x;
  press_y = p.y;
  drag_start = value;
  if (window && input_hooks().balloon_hide_owned) input_hooks().balloon_hide_owned(window);
  flags2 |= control2_has_capture;
  tick_join();
  return true;
}

void SliderControl::drag_end() {
  tick_leave();
  if (WindowBase* paint = paint_window()) InvalidateRect(paint->hwnd, nullptr, FALSE);
  invalidate();
  flags2 &= ~control2_has_capture;
  if (is_hot()) invalidate();
}

void SliderControl::tick() {
  // Polling the button ends the drag wherever the pointer is when it is released.
  if (!mouse_primary_button_down()) {
    drag_end();
    return;
  }
  cursor_set(cursor);
  // Guards the division below; it follows the button test so that the drag can still end.
  if (drag_length == 0) return;
  Point p = pointer_function();
  int moved = vertical ? p.x - press_x : p.y - press_y;
  // Measured from the press, so rounding does not build up over ticks. From 0.5, moving 100 pixels
  // of a 400 pixel length gives 0.75.
  double fraction = static_cast<double>(moved) / drag_length + drag_start;
  if (fraction < minimum) fraction = minimum;
  if (fraction > maximum) fraction = maximum;
  // Tiny changes are skipped but not lost, as the next tick measures the whole distance again.
  if (std::fabs(fraction - value) >= slider_min_step) value_set(fraction);
}

bool SliderControl::mouse_left_double(int x, int y, int keys) {
  // The window is asked first, then the owners from the nearest outwards; the command runs only if
  // none takes the click.
  if (window) {
    bool taken = slider_window_hooks.slider_double_click_hook
                     ? slider_window_hooks.slider_double_click_hook(window, this, x, y, keys)
                     : window->slider_double_click_hook(this, x, y, keys);
    if (taken) return true;
  }
  for (Control* o = owner(); o; o = o->owner())
    if (o->slider_double_click(reinterpret_cast<ControlArg>(this), x, y, keys)) return true;
  command_run(command_double, command_source_click, this);
  return true;
}

// ---- saved state ----

bool SliderControl::state_save(SettingsStore& store) {
  // The name is the key in the store, so an unnamed slider saves nothing.
  if (name.is_empty()) return false;
  if (store.writing) {
    Var stored;
    stored.double_set(value);
    store.exchange(name.c_str(), stored);
  } else {
    Var stored;
    double v = default_value.to_double();
    if (store.exchange(name.c_str(), stored)) v = stored.to_double();
    // A stored value outside the limits falls back to the default instead of being moved to the
    // nearest limit.
    if (v < minimum || v > maximum) v = default_value.to_double();
    value_set(v);
  }
  return Control::state_save(store);
}
