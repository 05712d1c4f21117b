// For the window programs of the screenshot tests: reports the controls a
// screen must show with their captions (ShotReport "control" lines), so
// that the check finds each caption drawn inside its control: the push
// buttons of a form and the tabs of its drawers; and a rectangle of the
// window's client pixels as the report writes it, on the screen.
#pragma once

#include <windows.h>

#include <string>

#include "qx/composite/drawer.h"
#include "qx/controls/button.h"
#include "qx/controls/control.h"
#include "qx/controls/form_window.h"
#include "tests/support/shot_report.h"

// A caption as one report word list: no line breaks.
inline std::string shot_caption(const String& text) {
  std::string out = text.c_str();
  for (char& c : out)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return out;
}

// A text held in UTF-16 (TEXT_W) as UTF-8 for the report.
inline std::string shot_utf8(const String& text_w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text_w.c_str_w(), text_w.length_w(), nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text_w.c_str_w(), text_w.length_w(), &out[0], n, nullptr, nullptr);
  return out;
}

// "L T R B" of a rectangle in the window's client pixels, on the screen.
inline std::string shot_rect_on_screen(HWND hwnd, const Rect& r) {
  return ShotReport::rect_on_screen(hwnd, RECT{r.left, r.top, r.right, r.bottom});
}

inline void shot_report_control(const ShotReport& report, const char* state, Control& control,
                                const std::string& caption) {
  Rect r;
  control.window_rect(r);
  report.control(state, r.left, r.top, r.right, r.bottom, caption);
}

// A drawer's tabs, each with its folder's name (the tab's rectangle is in
// the window's client pixels).
inline void shot_report_drawer_tabs(const ShotReport& report, const char* state, DrawerControl& drawer) {
  Rect outer;
  drawer.window_rect(outer);
  for (int i = 0; i < drawer.folder_count(); ++i) {
    DrawerFolder* folder = drawer.folder_at(i);
    Rect t = folder->tab_rect;
    t.offset(outer.left - drawer.rect.left, outer.top - drawer.rect.top);
    report.control(state, t.left, t.top, t.right, t.bottom, shot_caption(folder->name));
  }
}

// Every visible push button with a caption and every drawer of the window.
inline void shot_report_form_controls(const ShotReport& report, const char* state, FormWindow& w) {
  Control* cursor = nullptr;
  for (Control* c = w.visible_control_first(cursor); c; c = w.visible_control_next(cursor)) {
    if (auto* button = dynamic_cast<ButtonControl*>(c); button && button->caption.length > 0)
      shot_report_control(report, state, *button, shot_caption(button->caption));
    else if (auto* drawer = dynamic_cast<DrawerControl*>(c))
      shot_report_drawer_tabs(report, state, *drawer);
  }
}
