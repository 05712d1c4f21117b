// The macro manager over the CSV main window on a real display, for the
// screenshot test: a document open in the multiline editing mode,
// Ctrl+Shift+M given to the multiline editor (from the message loop, as
// its key table gets the key) opens the manager. Slot 1 holds a macro beforehand. Writes
// "posted" and "opened" as it goes, then, once painted:
//   main L T R B                    the CSV window on the screen
//   manager L T R B                 the manager's window on the screen
//   rows N                          its table's rows
//   control manager L T R B TEXT    its buttons, the table's headers and
//                                   the cells of slots 0 and 1
//   title manager TEXT, caption     its own text and caption text
// It cancels the manager once the runner reports the screen taken ("taken
// manager"); a generous limit ends it when the runner never answers.
#include <windows.h>

#include <string>

#include "qx/forms/macro_manager.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_macros.h"
#include "qx/window/keyboard_input.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace {

constexpr DWORD give_up_ms = 300000;
constexpr DWORD key_wait_ms = 8000;
constexpr UINT poll_ms = 50;
constexpr int settle_ticks = 6;

ShotReport report;
bool shown = false;
HWND main_hwnd = nullptr;
EditboxControl* keyed_editor = nullptr;

std::string outer_rect(HWND hwnd) {
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  return std::to_string(outer.left) + " " + std::to_string(outer.top) + " " + std::to_string(outer.right - 1) + " " +
         std::to_string(outer.bottom - 1);
}

std::string screen_rect(HWND hwnd, const Rect& r) {
  return ShotReport::rect_on_screen(hwnd, RECT{r.left, r.top, r.right, r.bottom});
}

void manager_shown(ToolWindow& window) {
  auto& m = dynamic_cast<MacroManager&>(window);
  shown = true;
  report.line("opened");
  shot_pump();
  shot_wait_until_active(m.hwnd, 10000);
  // A few ticks for the desktop to show the new window, painted again
  // (with the CSV window around it).
  for (int tick = 0; tick < settle_ticks; ++tick) {
    shot_pump();
    Sleep(poll_ms * 2);
    shot_paint_now(main_hwnd);
    shot_paint_now(m.hwnd);
  }
  report.line("main " + outer_rect(main_hwnd));
  report.line("manager " + outer_rect(m.hwnd));
  report.line("rows " + std::to_string(m.table.row_count()));
  for (int i = 0; i < m.table.feature_button_count(); ++i) {
    ButtonControl* b = m.table.feature_button(i);
    report.line("control manager " + screen_rect(m.hwnd, b->rect) + " " + b->caption.c_str());
  }
  for (ButtonControl* b : {&m.ok_button, &m.cancel_button, &m.help_button})
    report.line("control manager " + screen_rect(m.hwnd, b->rect) + " " + b->caption.c_str());
  for (int c = 0; c < m.table.column_count(); ++c) {
    ButtonControl* header = m.table.column(c)->header.made();
    if (header) report.line("control manager " + screen_rect(m.hwnd, header->rect) + " " + m.table.column_name(c).c_str());
  }
  for (int row = 0; row < 2; ++row)
    for (int c = 0; c < m.table.column_count(); ++c)
      report.line("control manager " + screen_rect(m.hwnd, m.table.cell_rect(row, c)) + " " +
                  m.table.cell_text(row, c).c_str());
  shot_report_title(report, "manager", m);
  report.wait_taken("manager", give_up_ms);
  m.command_post(macro_command_cancel);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report.path_set(argv[1]);
  shot_editor_start();
  ShotMainWindow w;
  if (!shot_editor_open(w, 20, 20, 620, 440)) return 3;
  main_hwnd = w.hwnd;
  editbox_macro_store(1, String("Ctrl+Home,H,i"));
  CSV_TableControl& t =
      shot_document_fill(w, {"Item", "Price"}, {{"Tea", "3.5"}, {"Bread", "2.25"}, {"Milk", "1.1"}});
  w.arrange();
  shot_wait_until_active(w.hwnd);
  // The multiline editor on "Tea".
  t.focus_cell_set(0, 1, 0);
  w.edit_mode_set(csv_mode_multiline);
  shot_wait_until_active(w.hwnd);
  EditboxControl* editor = &w.current_document()->editor;
  editor->focus_set(true);
  shot_paint_now(w.hwnd);
  ToolWindow::opened_script = manager_shown;
  report.line("posted");
  // Ctrl+Shift+M as the editor's key table gets it, from the main window's
  // message loop.
  keyed_editor = editor;
  SetTimer(nullptr, 0, poll_ms, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    keyed_editor->key_down('M', input_ctrl | input_shift);
  });
  shot_pump_until([&] { return shown; }, give_up_ms);
  shot_pump();
  return shown ? 0 : 5;
}
