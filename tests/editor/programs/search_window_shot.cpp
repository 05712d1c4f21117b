// The CSV main window on a real display, for the screenshot test: a
// document in the multiline editing mode, then Ctrl+R typed into the
// multiline editor opens the Search and Replace window over it. Writes
// "search L T R B" (the window's client area on the screen) once it is
// painted, and "texts CAPTION|SEARCH|BEGIN|GROUPS" (its caption, the search
// field's text, the Begin button's caption and the group captions), its
// own text ("title search TEXT", "caption search L T R B") and each button
// with its caption ("control search L T R B CAPTION"). The
// window is cancelled once the runner reports its screen taken ("taken
// search" in the report file); a generous limit ends it when the runner
// never answers.
#include <windows.h>

#include <string>

#include "qx/controls/group_box.h"
#include "qx/forms/search_replace_window.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/window/keyboard_input.h"
#include "tests/composite/shot_controls.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/forms/shot_dialog.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace {

constexpr UINT poll_ms = 200;
constexpr DWORD give_up_ms = 300000;
constexpr DWORD key_wait_ms = 8000;

ShotReport report;

// Ctrl+R as typed on the keyboard.
void type_ctrl_r() {
  INPUT keys[4]{};
  for (INPUT& k : keys) k.type = INPUT_KEYBOARD;
  keys[0].ki.wVk = VK_CONTROL;
  keys[1].ki.wVk = 'R';
  keys[2].ki.wVk = 'R';
  keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
  keys[3].ki.wVk = VK_CONTROL;
  keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(4, keys, sizeof(INPUT));
}

SearchReplaceWindow* shown_window = nullptr;

std::string groups_of(SearchReplaceWindow& w) {
  std::string out;
  for (int i = 0; i < w.form.count(); ++i) {
    auto* group = dynamic_cast<GroupboxControl*>(w.form.control_at(i));
    if (!group) continue;
    if (!out.empty()) out += ",";
    out += group->text_get().c_str();
  }
  return out;
}

// The window reports itself once painted; cancelled once its screen is
// taken.
void search_shown(SearchReplaceWindow& w) {
  shown_window = &w;
  report.line("texts " + std::string(w.caption.c_str()) + "|" + w.search_box->text_get().c_str() + "|" +
              w.begin_button->text_get().c_str() + "|" + groups_of(w));
  shot_dialog_shown(report, "search", w, poll_ms, give_up_ms);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report.path_set(argv[1]);
  shot_editor_start();
  ShotMainWindow w;
  if (!shot_editor_open(w, 20, 20, 600, 440)) return 3;
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < 3; ++r) rows.push_back({"item " + std::to_string(r + 1), "first line\r\nsecond line"});
  CSV_TableControl& t = shot_document_fill(w, {"Name", "Notes"}, rows);
  t.focus_cell_set(1, 2, 0);
  w.edit_mode_set(csv_mode_multiline);
  shot_wait_until_active(w.hwnd);
  // "second" selected in the editor becomes the search text.
  EditboxControl& editor = w.current_document()->editor;
  editor.focus_set(true);
  const int at = editor.text_mode() == editbox_mode_utf16 ? editor.layout.text.find_w(L"second")
                                                           : editor.layout.text.find("second");
  editor.selection_set(at, at + 6);
  shot_paint_now(w.hwnd);
  SearchReplaceWindow::start_script = search_shown;
  type_ctrl_r();
  DWORD start = GetTickCount();
  // When the typed keys do not reach the editor (the display's input), the
  // editor's own key handling gets Ctrl+R.
  while (!shown_window && GetTickCount() - start < key_wait_ms) {
    shot_pump();
    Sleep(poll_ms / 4);
  }
  if (!shown_window) {
    report.line(std::string("keys-not-delivered focus=") + (editor.has_focus() ? "editor" : "elsewhere") +
                " foreground=" + (GetForegroundWindow() == w.hwnd ? "main" : "other"));
    editor.key_down('R', input_ctrl);
  }
  report.wait_taken("search", give_up_ms);
  shot_pump();
  return 0;
}
