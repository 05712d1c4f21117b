// Starting and stopping the window system's own timers on a window.
//
// The fades, the window animations and the tray animation start and stop
// their timers here, so that a test can see which timer runs with which
// period (the system offers no way to ask). Without a window handle nothing
// happens and a start answers false. Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

class WindowBase;

bool window_timer_start(WindowBase* window, UINT_PTR id, uint32_t period_ms);
void window_timer_stop(WindowBase* window, UINT_PTR id);

// SetTimer and KillTimer, or the stand-ins a test installs; null entries
// restore the system's calls. Returns the pair installed before.
struct WindowTimerCalls {
  bool (*start)(HWND hwnd, UINT_PTR id, uint32_t period_ms) = nullptr;
  void (*stop)(HWND hwnd, UINT_PTR id) = nullptr;
};
WindowTimerCalls window_timer_calls_set(const WindowTimerCalls* calls);
