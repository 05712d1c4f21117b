// Showing and activating windows along their modal chains.
#include "qx/window/window_base.h"

void WindowBase::show(bool shown) {
  if (!hwnd || show_running) return;
  show_running = 1;
  if (!shown) {
    ShowWindow(hwnd, SW_HIDE);
  } else if (!IsIconic(hwnd)) {
    if (post_create) {
      post_create = 0;
      if (!(window_style() & WS_CHILD) && !show_begin()) after_show();
    }
    if (!is_alive(this) || !hwnd) return;
    if (maximize_on_show && !(pending_placement_kind & 0x1E)) {
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
      maximize_on_show = 0;
    } else {
      ShowWindow(hwnd, SW_SHOWNA);
      if (maximize_on_show) {
        maximize_on_show = 0;
        maximize_set_guarded(true, 0);
      }
      if (is_alive(this) && !state_has(state_high_frame_refresh)) size_check();
    }
    if (!is_alive(this) || !hwnd) return;
    if (state_has(state_high_frame_refresh)) frame_refresh();
    layout_if_pending();
  }
  if (is_alive(this)) show_running = 0;
}

void WindowBase::show_chain() {
  show(true);
  for (WindowBase* w = modal_child; w && is_alive(w); w = w->modal_child) w->show(true);
}

bool WindowBase::activate() {
  WindowBase* w = this;
  while (true) {
    if (!w->hwnd || w->state_has(state_closing)) return false;
    w->show(true);
    if (!is_alive(w)) return false;
    if (!w->modal_child || !is_alive(w->modal_child)) break;
    w = w->modal_child;
  }
  return SetActiveWindow(w->hwnd) != nullptr || GetActiveWindow() == w->hwnd;
}

bool WindowBase::bring_to_front() {
  if (is_minimized()) minimize_set(false, 0);
  return is_alive(this) && activate();
}

bool WindowBase::foreground_bring() {
  WindowBase* w = modal_top();
  if (!w->hwnd) return false;
  if (!SetForegroundWindow(w->hwnd)) SetActiveWindow(w->hwnd);
  return true;
}

void WindowBase::activate_or_restore() {
  if (state_has(state_closing)) return;
  if (owner && is_alive(owner) && (!owner->hwnd || !IsWindowVisible(owner->hwnd) || owner->is_minimized())) {
    minimize_set(false, 0);
    return;
  }
  activate();
  // Activated as a top-level window, the window puts its focus where it
  // wants it first (a dialog's first field, a box's first button), so that
  // typing, Enter and Escape reach it without a click.
  if (is_alive(this) && hwnd && GetActiveWindow() == hwnd) activate_if_top();
}
