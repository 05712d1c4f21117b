// The window system's timers through replaceable SetTimer and KillTimer.
#include "qx/window/window_timers.h"

#include "qx/window/window_base.h"

namespace {

// Starts and stops window timers through a replaceable pair of calls, at first SetTimer and
// KillTimer, which are reached only when the window has a handle.
bool system_start(HWND hwnd, UINT_PTR id, uint32_t period_ms) {
  return SetTimer(hwnd, id, period_ms, nullptr) != 0;
}
void system_stop(HWND hwnd, UINT_PTR id) { KillTimer(hwnd, id); }

WindowTimerCalls calls{system_start, system_stop};

}  // namespace

WindowTimerCalls window_timer_calls_set(const WindowTimerCalls* replacement) {
  WindowTimerCalls old = calls;
  // Each entry falls back by itself: a replacement with only `start` filled still stops timers
  // through KillTimer.
  calls.start = replacement && replacement->start ? replacement->start : system_start;
  calls.stop = replacement && replacement->stop ? replacement->stop : system_stop;
  return old;
}

bool window_timer_start(WindowBase* window, UINT_PTR id, uint32_t period_ms) {
  if (!window || !window->hwnd) return false;
  return calls.start(window->hwnd, id, period_ms);
}

void window_timer_stop(WindowBase* window, UINT_PTR id) {
  if (window && window->hwnd) calls.stop(window->hwnd, id);
}
