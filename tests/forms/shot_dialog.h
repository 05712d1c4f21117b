// For the window programs of the screenshot tests: a dialog running its own
// loop, watched by a timer on it. It is cancelled once the screenshot
// runner has taken the state's screen ("taken STATE" in the report file),
// or after a generous limit when the runner never answers. With settle
// ticks it is first painted again on that many ticks while the desktop
// shows it, then reported ("STATE L T R B", its client area on the
// screen). One dialog is watched at a time. A dialog may also be reported
// at once, with its title and controls.
#pragma once

#include <windows.h>

#include <string>

#include "qx/forms/dialog.h"
#include "qx/forms/dynamic_interface.h"
#include "tests/composite/shot_controls.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace shot_dialog_detail {

struct Watch {
  const ShotReport* report = nullptr;
  std::string state;
  FormDialog* dialog = nullptr;
  int settle_ticks = 0;
  int ticks = 0;
  bool reported = false;
  DWORD start = 0;
  DWORD limit_ms = 0;
};

inline Watch& watch() {
  static Watch w;
  return w;
}

inline void CALLBACK poll(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  Watch& w = watch();
  if (!w.reported && w.settle_ticks > 0) {
    // A few ticks for the desktop to show the new window, painted again.
    shot_paint_now(hwnd);
    if (++w.ticks < w.settle_ticks) return;
    w.reported = true;
    w.report->line(w.state + " " + ShotReport::client_on_screen(hwnd));
    return;
  }
  if (!w.report->taken(w.state) && GetTickCount() - w.start < w.limit_ms) return;
  KillTimer(hwnd, id);
  w.dialog->command_post(form_command_cancel);
}

}  // namespace shot_dialog_detail

// Watches DIALOG (from its start hook, once it runs its own loop) every
// interval_ms; REPORT must live as long as the dialog.
inline void shot_dialog_watch(const ShotReport& report, const char* state, FormDialog& dialog, UINT interval_ms,
                              int settle_ticks = 0, DWORD limit_ms = 300000) {
  shot_dialog_detail::Watch& w = shot_dialog_detail::watch();
  w = shot_dialog_detail::Watch{&report, state, &dialog, settle_ticks, 0, false, GetTickCount(), limit_ms};
  SetTimer(dialog.hwnd, 1, interval_ms, shot_dialog_detail::poll);
}

// A dialog once it runs its own loop: painted and reported at once (its
// title, its buttons and drawers, and "STATE L T R B"), then watched until
// its screen is taken.
inline void shot_dialog_shown(const ShotReport& report, const char* state, FormDialog& dialog, UINT interval_ms,
                              DWORD limit_ms = 300000) {
  shot_paint_now(dialog.hwnd);
  shot_report_title(report, state, dialog);
  shot_report_form_controls(report, state, dialog);
  report.line(std::string(state) + " " + ShotReport::client_on_screen(dialog.hwnd));
  shot_dialog_watch(report, state, dialog, interval_ms, 0, limit_ms);
}
