// For the window programs of the screenshot tests: a window's own text and
// where it draws its caption text, on the screen, as report lines
// ("title STATE TEXT", "caption STATE L T R B") that the checks read.
#pragma once

#include <string>

#include "qx/window/window_base.h"
#include "tests/support/shot_report.h"

inline void shot_report_title(const ShotReport& report, const char* state, WindowBase& w) {
  report.line(std::string("title ") + state + " " + ShotReport::window_text(w.hwnd));
  Rect t = w.caption_text_rect;
  w.rect_window_to_screen(t);
  report.line(std::string("caption ") + state + " " + std::to_string(t.left) + " " + std::to_string(t.top) + " " +
              std::to_string(t.right) + " " + std::to_string(t.bottom));
}
