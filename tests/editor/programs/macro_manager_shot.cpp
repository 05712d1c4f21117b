// The macro manager over the CSV main window on a real display, for the
// screenshot test: a document open, its cell editor open, Ctrl+Shift+M
// typed into it opens the manager. Slot 1 holds a macro beforehand. Writes
// "posted" and "opened" as it goes, then, once painted:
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

ShotReport report;
bool shown = false;

std::string screen_rect(HWND hwnd, const Rect& r) {
  return ShotReport::rect_on_screen(hwnd, RECT{r.left, r.top, r.right, r.bottom});
}

// Ctrl+Shift+M as typed on the keyboard.
void type_ctrl_shift_m() {
  INPUT keys[6]{};
  for (INPUT& k : keys) k.type = INPUT_KEYBOARD;
  keys[0].ki.wVk = VK_CONTROL;
  keys[1].ki.wVk = VK_SHIFT;
  keys[2].ki.wVk = 'M';
  keys[3].ki.wVk = 'M';
  keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
  keys[4].ki.wVk = VK_SHIFT;
  keys[4].ki.dwFlags = KEYEVENTF_KEYUP;
  keys[5].ki.wVk = VK_CONTROL;
  keys[5].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(6, keys, sizeof(INPUT));
}

void manager_shown(ToolWindow& window) {
  auto& m = dynamic_cast<MacroManager&>(window);
  shown = true;
  report.line("opened");
  shot_pump();
  shot_wait_until_active(m.hwnd, 10000);
  shot_paint_now(m.hwnd);
  RECT outer{};
  GetWindowRect(m.hwnd, &outer);
  report.line("manager " + std::to_string(outer.left) + " " + std::to_string(outer.top) + " " +
              std::to_string(outer.right - 1) + " " + std::to_string(outer.bottom - 1));
  report.line("rows " + std::to_string(m.table.row_count()));
  for (int i = 0; i < m.table.feature_button_count(); ++i) {
    ButtonControl* b = m.table.feature_button(i);
    report.line("control manager " + screen_rect(m.hwnd, b->rect) + " " + b->caption.c_str());
  }
  for (ButtonControl* b : {&m.ok_button, &m.cancel_button, &m.help_button})
    report.line("control manager " + screen_rect(m.hwnd, b->rect) + " " + b->caption.c_str());
  for (int c = 0; c < m.table.column_count(); ++c) {
    ButtonControl* header = m.table.column(c)->header.get();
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
  editbox_macro_store(1, String("Ctrl+Home,H,i"));
  CSV_TableControl& t =
      shot_document_fill(w, {"Item", "Price"}, {{"Tea", "3.5"}, {"Bread", "2.25"}, {"Milk", "1.1"}});
  w.arrange();
  shot_wait_until_active(w.hwnd);
  // The cell editor of "Tea".
  t.focus_cell_set(0, 1, 0);
  auto* editor = dynamic_cast<EditboxControl*>(t.cell_editor());
  if (!editor) return 4;
  editor->focus_set(true);
  shot_paint_now(w.hwnd);
  ToolWindow::opened_script = manager_shown;
  report.line("posted");
  type_ctrl_shift_m();
  DWORD start = GetTickCount();
  while (!shown && GetTickCount() - start < key_wait_ms) {
    shot_pump();
    Sleep(poll_ms);
  }
  // When the typed keys do not reach the editor (the display's input), the
  // editor's own key handling gets Ctrl+Shift+M.
  if (!shown) {
    report.line(std::string("keys-not-delivered focus=") + (editor->has_focus() ? "editor" : "elsewhere"));
    editor->key_down('M', input_ctrl | input_shift);
  }
  shot_pump();
  return shown ? 0 : 5;
}
