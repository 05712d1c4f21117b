// For tests that run a window's own message loop: a guard that, once its
// time is up, reports a failure and closes every framework window of the
// thread, so a loop that never ends fails the test instead of hanging the
// run. One watchdog runs at a time.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include "qx/controls/form_window.h"
#include "qx/window/window_class.h"

class WindowWatchdog {
 public:
  ~WindowWatchdog() { stop(); }
  void start(UINT limit_ms) {
    stop();
    limit_seconds() = limit_ms / 1000;
    id_ = SetTimer(nullptr, 0, limit_ms, fire);
  }
  void stop() {
    if (id_) KillTimer(nullptr, id_);
    id_ = 0;
  }

 private:
  static UINT& limit_seconds() {
    static UINT seconds = 0;
    return seconds;
  }
  static void CALLBACK fire(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    ADD_FAILURE() << "window still open after " << limit_seconds() << " s";
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM) -> BOOL {
          if (auto* w = dynamic_cast<FormWindow*>(window_from_hwnd(h))) w->close(close_no_ask | close_no_animation);
          return TRUE;
        },
        0);
  }
  UINT_PTR id_ = 0;
};
