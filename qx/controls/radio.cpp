// RadioControl: exclusive checking, its notices and the arrow keys
// (radio.h).
#include "qx/controls/radio.h"

#include <new>

#include "qx/controls/form_window.h"

// Makes checking exclusive: checking a radio first unchecks the others of its group in the window,
// then lets the check box base do its own part. Plain arrow keys are handed to the window to step
// through the group, and notices climb the whole chain of owners before they reach the window.
RadioControl::RadioControl() {
  kind = control_kind_radio;
  background_element = element_radio_background;
  text_element = element_radio_text;
  check_state = check_round | check_no_uncheck_click;
}

RadioControl& RadioControl::operator=(const RadioControl& other) {
  if (this == &other) return *this;
  CheckboxControl::operator=(other);
  group = other.group;
  return *this;
}

bool RadioControl::key_down(int key, int modifiers) {
  if (!modifiers && window) {
    if (key == key_arrow_up || key == key_arrow_left) {
      window->radio_step(this, false);
      return true;
    }
    if (key == key_arrow_down || key == key_arrow_right) {
      window->radio_step(this, true);
      return true;
    }
  }
  return CheckboxControl::key_down(key, modifiers);
}

void RadioControl::check_set(bool checked, int set_flags) {
  if (checked == is_checked()) return;
  // Tested before the loop, so a refused check leaves the rest of the group as it was.
  if ((set_flags & check_set_refuse_disabled) && (flags & control_disabled)) return;
  if (checked && window) {
    Control* cursor;
    for (Control* c = window->radio_first(cursor); c; c = window->radio_next(cursor)) {
      auto* other = dynamic_cast<RadioControl*>(c);
      // The nested call passes false and so skips this loop: the recursion is one level deep.
      if (other && other != this && other->group == group) other->check_set(false, set_flags);
    }
  }
  CheckboxControl::check_set(checked, set_flags);
}

void RadioControl::change_notify_all(bool checked) {
  for (Control* o = owner(); o; o = o->owner()) o->radio_checked(reinterpret_cast<ControlArg>(this));
  if (!window) return;
  if (checkbox_window_hooks.radio_checked_hook)
    checkbox_window_hooks.radio_checked_hook(window, this, checked);
  else
    window->radio_checked_hook(this, checked ? 1 : 0);
}

bool RadioControl::caption_follows_check() const {
  return (flags & (control_transparent | control_inactive_look)) != 0;
}

void RadioArray::resize(int n) {
  // Pointers handed out by at() die here, even when n equals the old count.
  delete[] radios;
  radios = nullptr;
  count = 0;
  if (n < 1) return;
  radios = new (std::nothrow) RadioControl[n];
  if (radios) count = n;
}
