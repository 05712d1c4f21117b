// A form window for the control tests: created, shown without taking the
// activation, 400 x 300 pixels, its messages handled and nothing left to
// paint, so a test's own drawing and invalidations are all that follow.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include "qx/controls/form_window.h"
#include "tests/support/messages_drain.h"

inline void form_window_show_quietly(FormWindow& w) {
  ASSERT_TRUE(w.create_with_style(0x3F));
  ShowWindow(w.hwnd, SW_SHOWNA);
  SetWindowPos(w.hwnd, nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  messages_drain();
  ValidateRect(w.hwnd, nullptr);
}
