// For the editor's screenshot programs: the message box a window is about
// to show, watched by a timer. Once a box has been in front for five ticks
// it is painted and reported ("title STATE", "caption STATE ...", one
// "control STATE L T R B CAPTION" per button and "STATE L T R B", its
// client area on the screen); it is then answered with its last button
// once the runner has taken the state's screen ("taken STATE" in the
// report file), or after a generous limit when the runner never answers.
// One box is watched at a time.
#pragma once

#include <windows.h>

#include <string>

#include "qx/stdcontrols/message_box_window.h"
#include "qx/window/window_class.h"
#include "tests/composite/shot_controls.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace shot_box_detail {

struct Watch {
  const ShotReport* report = nullptr;
  std::string state;
  std::string (*caption)(const String&) = nullptr;
  MessageBoxWindow* box = nullptr;
  int seen = 0;
  DWORD start = 0;
  DWORD limit_ms = 0;
};

inline Watch& watch() {
  static Watch w;
  return w;
}

inline bool late(const Watch& w) { return GetTickCount() - w.start >= w.limit_ms; }

inline void report_box(Watch& w) {
  MessageBoxWindow& box = *w.box;
  shot_paint_now(box.hwnd);
  shot_report_title(*w.report, w.state.c_str(), box);
  for (auto& button : box.buttons) shot_report_control(*w.report, w.state.c_str(), *button, w.caption(button->caption));
  w.report->line(w.state + " " + ShotReport::client_on_screen(box.hwnd));
}

inline void CALLBACK poll(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  Watch& w = watch();
  if (!w.box) {
    auto* shown = dynamic_cast<MessageBoxWindow*>(window_from_hwnd(GetForegroundWindow()));
    if (!shown || !IsWindowVisible(shown->hwnd)) {
      if (late(w)) KillTimer(hwnd, id);
      return;
    }
    // A second to show itself first.
    if (++w.seen < 5) return;
    w.box = shown;
    report_box(w);
    return;
  }
  if (!w.report->taken(w.state) && !late(w)) return;
  KillTimer(hwnd, id);
  w.box->command_post(box_command_first_result + w.box->button_count() - 1);
}

}  // namespace shot_box_detail

// Watches for the box every interval_ms on a timer of WINDOW (id TIMER_ID);
// CAPTION gives a button's caption as the report writes it. REPORT must
// live as long as the watch.
inline void shot_box_watch(HWND window, UINT_PTR timer_id, const ShotReport& report, const char* state,
                           std::string (*caption)(const String&), UINT interval_ms, DWORD limit_ms) {
  shot_box_detail::Watch& w = shot_box_detail::watch();
  w = shot_box_detail::Watch{&report, state, caption, nullptr, 0, GetTickCount(), limit_ms};
  SetTimer(window, timer_id, interval_ms, shot_box_detail::poll);
}
