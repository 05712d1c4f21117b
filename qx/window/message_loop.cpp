// The framework's message loop with its idle and blocking phases.
#include "qx/window/message_loop.h"

#include "qx/system/fatal.h"
#include "qx/system/message_pump.h"
#include "qx/window/message_handlers.h"
#include "qx/window/registered_messages.h"
#include "qx/window/window_base.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_system.h"

namespace {

uint32_t start_tick = 0;
uint32_t startup_ms = 0;
bool startup_recorded = false;

uint32_t ticks_since(uint32_t then) {
  uint32_t now = window_tick_count();
  return now >= then ? now - then : then - now;
}

bool throttled(ThrottledPump& p, bool drop_input) {
  if (ticks_since(p.last_tick) <= throttled_pump_ms) return false;
  if (drop_input)
    pump_messages_no_input();
  else
    pump_messages();
  p.last_tick = window_tick_count();
  return true;
}

}  // namespace

bool pump_throttled(ThrottledPump& p) { return throttled(p, false); }
bool pump_throttled_no_input(ThrottledPump& p) { return throttled(p, true); }

uint32_t startup_time() { return startup_ms; }
bool startup_time_recorded() { return startup_recorded; }
void program_start_tick_set(uint32_t tick) { start_tick = tick; }

// Why the loop stopped when its window or the window system closed: the
// exit code this window posted with WM_QUIT when it was the main window
// (the waiting WM_QUIT is taken off the queue), else 0.
int WindowBase::loop_end_code() {
  if (!is_alive(this) || !quit_posted) return 0;
  quit_posted = 0;
  MSG msg;
  PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  return quit_code;
}

bool WindowBase::loop_should_stop() const {
  return !is_alive(this) || !hwnd || is_window_system_closing() || state_has(state_closing);
}

int WindowBase::message_loop() {
  if (!hwnd) return 0;
  if (!startup_recorded) {
    // The pump would dispatch (and so lose) a WM_QUIT already waiting: it is
    // taken off first and posted again after the pump.
    MSG quit;
    bool quit_waiting = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
    pump_messages();
    if (quit_waiting) PostQuitMessage(static_cast<int>(quit.wParam));
    startup_ms = ticks_since(start_tick);
    startup_recorded = true;
    if (!is_alive(this)) return 0;
  }
  animation_wait();
  MSG msg;
  while (true) {
    if (!fatal_error_in_progress()) {
      // Idle phase.
      while (true) {
        if (loop_should_stop()) return loop_end_code();
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
          if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
          TranslateMessage(&msg);
          DispatchMessageW(&msg);
          continue;
        }
        if (!idle()) break;
        if (fatal_error_in_progress()) break;
      }
    }
    // Blocking phase.
    while (true) {
      if (loop_should_stop()) return loop_end_code();
      BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got <= 0) return static_cast<int>(msg.wParam);
      if (msg.message != 0 && msg.message == end_idle_message()) break;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}
