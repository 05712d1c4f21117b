// FormWindow: the keyboard focus among the hosted controls: which control
// has it, how it moves (requests, Tab order), and how it is kept while the
// window loses and regains the system focus.
//
// Every step re-tests window and control after calls that may run user
// code (the focus hooks) and ends quietly when one died.
#include <vector>

#include "qx/controls/form_window.h"

namespace {

bool alive(const FormWindow* w, const Control* c) {
  return WindowBase::is_alive(w) && (!c || control_is_alive(c));
}

}  // namespace

bool FormWindow::is_interactive() const { return hwnd && !is_disabled() && IsWindowVisible(hwnd); }

void FormWindow::popups_cancel_all() {
  for (Control* c = controls_head; c; c = c->window_next) {
    c->popup_cancel();
    // A popup that closed the window or its control ends the walk.
    if (!is_alive(this) || !control_is_alive(c) || c->window != this) return;
  }
}

void FormWindow::hot_clear_all() {
  for (Control* c = controls_head; c; c = c->window_next) c->hot_set(0);
}

bool FormWindow::focus_to(Control* control, bool notify) {
  if (!control || !control_is_alive(control)) return false;
  if (control->flags & control_focus_change_running) return false;
  control->flags |= control_focus_change_running;
  bool result = focus_control_set(control, notify);
  if (control_is_alive(control)) control->flags &= ~control_focus_change_running;
  return result;
}

namespace {

// Step 8 of a focus request: a subcontrol that is no tab stop of its own
// takes the focus through the top-level owner, which stays the window's
// focus control while the subcontrol carries the has-focus flag.
bool focus_through_owner(FormWindow* w, Control* control, bool notify) {
  Control* focus_owner = control->focus_owner();
  if (focus_owner == control || focus_owner == w->focus_control) {
    control->focus_state_set(true, notify);
    return true;
  }
  if (!focus_owner->focus_set(true)) return false;
  if (!alive(w, control) || w->focus_control != focus_owner) return false;
  control->focus_state_set(true, notify);
  return true;
}

}  // namespace

bool FormWindow::focus_control_set(Control* control, bool notify) {
  // Steps 1 and 2: already there, or not possible at all.
  if (focus_control == control && control->has_focus()) return true;
  if (control->window != this || !control->is_visible_enabled() || (control->flags & control_unfocusable))
    return false;
  // Step 3: a modal owned window only lets the remembered control change.
  if (modal_child && is_alive(modal_child)) {
    remembered_focus_control = control;
    return false;
  }
  // Steps 4 and 5: the window needs the system focus first.
  if (!is_interactive()) return false;
  if (!state_has(form_state_no_focus_take) && !has_focus() && !control->focus_no_activate()) {
    if (!alive(this, control)) return false;
    remembered_focus_control = nullptr;
    if (!focus_take()) return false;
    if (!alive(this, control)) return false;
  }
  // Step 6: taking the system focus may have given it already.
  if (focus_control == control && control->has_focus()) return true;
  // Step 7 (the default button's frame) comes with the buttons.
  // Step 8: a subcontrol without a tab stop of its own.
  if (control->owner() && !(control->flags2 & control2_own_tab_stop))
    return focus_through_owner(this, control, notify);
  // Step 9: the control becomes the window's focus control.
  control_focus_clear(notify);
  if (!alive(this, control)) return false;
  if (notify) {
    control_focus_changing(control, true);
    if (!alive(this, control)) return false;
  }
  focus_control = control;
  remembered_focus_control = control;
  control->focus_state_set(true, false);
  if (!alive(this, control)) return false;
  if (notify) control_focus_changed(control, true);
  return true;
}

void FormWindow::control_focus_clear(bool notify) {
  Control* old = focus_control;
  if (!old) return;
  if (remembered_focus_control == old) remembered_focus_control = nullptr;
  if (notify) {
    control_focus_changing(old, false);
    if (!is_alive(this)) return;
  }
  popups_cancel_all();
  if (!is_alive(this) || !control_is_alive(old)) return;
  focus_control = nullptr;
  old->focus_state_set(false, false);
  if (!alive(this, old)) return;
  if (notify) control_focus_changed(old, false);
}

void FormWindow::control_focus_drop(Control* control) {
  if (!control) return;
  if (control == focus_control)
    control_focus_clear(true);
  else
    control->focus_state_set(false, true);
}

bool FormWindow::focus_take() {
  if ((modal_child && is_alive(modal_child)) || !hwnd) return false;
  if (has_focus()) return true;
  control_focus_clear(true);
  if (!is_alive(this)) return false;
  if (!is_interactive() || state_has(form_state_no_set_focus)) return false;
  SetFocus(hwnd);
  return true;
}

bool FormWindow::focus_move(bool gained, HWND other) {
  if (unclipped_control || state_has(state_menu_mode)) return false;
  if (!gained) {
    hot_clear_all();
    Control* old = focus_control;
    control_focus_clear(true);
    if (!is_alive(this)) return false;
    focus_control = nullptr;
    if (old && control_is_alive(old) && old->window == this) remembered_focus_control = old;
  } else {
    if (modal_child && is_alive(modal_child)) return false;
    Control* old = focus_control;
    if (old) {
      control_focus_clear(true);
      if (!is_alive(this)) return false;
      if (control_is_alive(old) && old->window == this) remembered_focus_control = old;
    }
    Control* target = remembered_focus_control;
    if (target && control_is_alive(target) && target->window == this) focus_to(target, false);
    if (!is_alive(this)) return false;
  }
  WindowBase::focus_move(gained, other);
  return true;
}

void FormWindow::focus_clear() {
  control_focus_clear(true);
  if (!is_alive(this)) return;
  // The native window goes: the controls are detached, or only taken off
  // screen, by the release mode.
  focus_control = captured_control = remembered_focus_control = nullptr;
  unclipped_control = initial_focus_control = nullptr;
  if (release_mode) {
    controls_detach();
  } else {
    for (Control* c = controls_head; c; c = c->window_next) c->shown_set(false);
  }
  if (is_alive(this)) WindowBase::focus_clear();
}

void FormWindow::focus_restore() {
  if (remembered_focus_control && control_is_alive(remembered_focus_control)) control_focus(remembered_focus_control);
}

void FormWindow::activate_if_top() {
  WindowBase::activate_if_top();
  if (is_alive(this) && initial_focus_control && control_is_alive(initial_focus_control))
    control_focus(initial_focus_control);
}

void FormWindow::focus_cycle(bool forward) {
  std::vector<Control*> stops;
  for (Control* c = controls_head; c; c = c->window_next) {
    if (!c->can_take_focus() || (c->flags2 & control2_not_tab_stop)) continue;
    if (c->owner() && !(c->flags2 & control2_own_tab_stop)) continue;
    stops.push_back(c);
  }
  if (stops.empty()) return;
  popups_cancel_all();
  if (!is_alive(this)) return;
  if (stops.size() == 1) {
    if (control_is_alive(stops[0])) stops[0]->focus_set(true);
    return;
  }
  size_t n = stops.size();
  size_t target = forward ? 0 : n - 1;
  for (size_t i = 0; i < n; ++i) {
    if (stops[i] != focus_control) continue;
    if (forward && i + 1 < n) target = i + 1;
    if (!forward && i > 0) target = i - 1;
    break;
  }
  Control* next = stops[target];
  if (!control_is_alive(next)) return;
  next->focus_set(true);
  if (alive(this, next)) next->activate_select();
}
