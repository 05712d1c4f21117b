// FormWindow: the tick list (timer_control_ticks every 75 ms while the list
// is not empty and the window is not minimised) and the mouse capture stack.
#include "qx/controls/form_window.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_timers.h"

void form_window_tick_timer(WindowBase* window) {
  auto* form = dynamic_cast<FormWindow*>(window);
  if (!form) return;
  form->tick_all();
}

void form_window_handlers_install() {
  timer_handler_set(timer_control_ticks, form_window_tick_timer);
  controls_window_hooks_install();
}

// ---- ticks ----

void FormWindow::tick_add(Control* control) {
  if (!control) return;
  for (int i = 0; i < tick_controls.count; ++i)
    if (*tick_controls.at(i) == control) return;
  tick_controls.add(control);
  if (tick_controls.count == 1) tick_timer_start();
}

bool FormWindow::tick_remove(Control* control) {
  for (int i = 0; i < tick_controls.count; ++i) {
    if (*tick_controls.at(i) != control) continue;
    tick_controls.remove_at(i);
    if (tick_controls.count == 0) tick_timer_stop();
    return true;
  }
  return false;
}

void FormWindow::tick_timer_start() {
  if (tick_controls.count == 0 || !hwnd || is_minimized()) return;
  window_timer_start(this, timer_control_ticks, control_tick_period_ms);
}

void FormWindow::tick_timer_stop() {
  if (hwnd) window_timer_stop(this, timer_control_ticks);
}

void FormWindow::tick_all() {
  // No minimised-state notification reaches the window: the first expiry
  // while minimised stops the timer, the restore starts it again.
  if (is_minimized()) {
    tick_timer_stop();
    return;
  }
  // A tick may make controls leave the list: walk a copy and re-test each.
  Throng<Control*> listed;
  for (int i = 0; i < tick_controls.count; ++i) listed.add(*tick_controls.at(i));
  for (int i = 0; i < listed.count; ++i) {
    Control* c = *listed.at(i);
    if (!control_is_alive(c) || c->window != this || !(c->flags & control_in_tick_list)) continue;
    c->tick();
    if (!is_alive(this)) return;
  }
}

void FormWindow::on_size_hook() {
  WindowBase::on_size_hook();
  if (is_alive(this) && !is_minimized()) tick_timer_start();
}

// ---- capture ----

void FormWindow::control_capture_set(Control* control) {
  capture_stack.add(captured_control);
  captured_control = control;
  capture_set();
}

void FormWindow::control_capture_release() {
  if (capture_stack.count == 0) return;
  Control** last = capture_stack.last();
  captured_control = last ? *last : nullptr;
  capture_stack.remove_last();
  if (capture_stack.count == 0) ReleaseCapture();
}
