// The calendar and the Insert Date/Time prompt over the CSV main window on a
// real display, for the screenshot test: a document open, the Interface
// menu's calendar command (11156) posted to the main window with no cell
// editor open, which opens the calendar at today with Store disabled; then
// a cell editor opened on a cell and Ctrl+Shift+D given to the window,
// which opens the format prompt. Writes "posted" as it goes, then, once
// each is painted:
//   calendar L T R B                 the calendar's window on the screen
//   heading calendar L T R B TEXT    its heading (the date)
//   today calendar L T R B           the highlighted day's button
//   day calendar L T R B             another day's button
//   control calendar L T R B TEXT    its day buttons, weekday names, Store
//   store calendar ENABLED           whether Store is enabled (0 or 1)
//   list prompt L T R B ROWS         the prompt's list and its entries
//   check prompt L T R B TEXT        its "Always ask" check box
//   prompt L T R B                   the prompt's client area
//   title STATE TEXT, caption        each window's own text and caption
// Each window closes once the runner reports its screen taken ("taken
// STATE"); a generous limit ends it when the runner never answers.
#include <windows.h>

#include <string>

#include "qx/controls/checkbox.h"
#include "qx/forms/calendar.h"
#include "qx/forms/date_time_prompts.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/window/interface_commands.h"
#include "qx/window/keyboard_input.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/forms/shot_dialog.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace {

// Only a guard against a runner that never answers.
constexpr DWORD give_up_ms = 300000;
constexpr UINT poll_ms = 200;

ShotReport report;
bool calendar_done = false;
bool prompt_done = false;

std::string screen_rect(HWND hwnd, const Rect& r) {
  return ShotReport::rect_on_screen(hwnd, RECT{r.left, r.top, r.right, r.bottom});
}

std::string narrow(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) {
    wchar_t c = w.c_str_w()[i];
    out += c < 128 && c > ' ' ? static_cast<char>(c) : c == ' ' ? ' ' : '?';
  }
  return out;
}

void calendar_shown(ToolWindow& window) {
  auto& c = dynamic_cast<Calendar&>(window);
  shot_pump();
  shot_wait_until_active(c.hwnd, 10000);
  shot_paint_now(c.hwnd);
  RECT outer{};
  GetWindowRect(c.hwnd, &outer);
  report.line("calendar " + std::to_string(outer.left) + " " + std::to_string(outer.top) + " " +
              std::to_string(outer.right - 1) + " " + std::to_string(outer.bottom - 1));
  report.line("heading calendar " + screen_rect(c.hwnd, c.heading.rect) + " " + narrow(c.heading.text_w()));
  for (ButtonControl& b : c.days) {
    if (b.is_hidden()) continue;
    report.line("control calendar " + screen_rect(c.hwnd, b.rect) + " " + b.caption.c_str());
    if (b.command_plain == c.date.day)
      report.line("today calendar " + screen_rect(c.hwnd, b.rect));
    else if (b.command_plain == (c.date.day == 1 ? 2 : 1))
      report.line("day calendar " + screen_rect(c.hwnd, b.rect));
  }
  for (TextControl& t : c.weekdays)
    report.line("control calendar " + screen_rect(c.hwnd, t.rect) + " " + t.text().c_str());
  ButtonControl& store = c.title_buttons[2];
  report.line("control calendar " + screen_rect(c.hwnd, store.rect) + " Store");
  report.line(std::string("store calendar ") + ((store.flags & control_disabled) ? "0" : "1"));
  shot_report_title(report, "calendar", c);
  calendar_done = true;
  report.wait_taken("calendar", give_up_ms);
  c.close(close_no_ask);
}

void prompt_shown(InsertDateTimeDialog& d) {
  shot_pump();
  shot_wait_until_active(d.hwnd, 10000);
  shot_paint_now(d.hwnd);
  report.line("list prompt " + screen_rect(d.hwnd, d.list->rect) + " " + std::to_string(d.list->count()));
  if (d.always_ask)
    report.line("check prompt " + screen_rect(d.hwnd, d.always_ask->rect) + " " + d.always_ask->text_get().c_str());
  prompt_done = true;
  shot_dialog_shown(report, "prompt", d, poll_ms, give_up_ms);
}

void run_until(const bool& done) {
  shot_pump_until([&] { return done; }, give_up_ms);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report.path_set(argv[1]);
  shot_editor_start();
  // As the window-system start enters it.
  interface_command_handler_register();
  ShotMainWindow w;
  // Smaller than the calendar: under Wine's X11 driver an owned popup lying
  // wholly inside a shown window of its own process stays black on the
  // screen.
  if (!shot_editor_open(w, 60, 60, 400, 260)) return 3;
  CSV_TableControl& t = shot_document_fill(w, {"Task", "Due"},
                                           {{"Report", "3/5/2024"}, {"Review", "3/12/2024"}, {"Send", "4/1/2024"}});
  w.arrange();
  shot_paint_now(w.hwnd);
  ToolWindow::opened_script = calendar_shown;
  InsertDateTimeDialog::start_script = prompt_shown;
  // As the Interface menu's choice gives it: posted once the window is in
  // front and painted; the calendar's own loop runs from there.
  shot_wait_until_active(w.hwnd);
  shot_paint_now(w.hwnd);
  report.line("posted");
  PostMessageW(w.hwnd, WM_COMMAND, command_calendar, 0);
  run_until(calendar_done);
  if (!calendar_done) return 4;
  // The calendar's loop has ended; the prompt over a cell editor.
  shot_wait_until_active(w.hwnd);
  t.focus_cell_set(1, 2, 0);
  if (!t.begin_edit(1, 2) || !t.cell_editor()) return 5;
  report.line("editing");
  shot_paint_now(w.hwnd);
  // Ctrl+Shift+D as a key-down gives it: the cell editor's key.
  w.key_dispatch('D', input_ctrl | input_shift);
  return prompt_done ? 0 : 6;
}
