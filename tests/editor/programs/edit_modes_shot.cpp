// The CSV main window on a real display, for the screenshot test: first a
// document in the multiline editing mode (the table above, the splitter,
// the editor with the focus cell's text), then the Preferences dialog over
// it, then the question the window asks when the changed document is
// closed. Writes, each once that state is painted:
//   multiline L T R B SPLIT_TOP EDITOR_TOP   the client area on the screen
//                                  and where the splitter and the editor begin
//   preferences L T R B            the dialog's client area
//   question L T R B               the message box's client area
//   title STATE TEXT               a window's own text on that screen
//   caption STATE L T R B          where that window draws its caption text
//   control STATE L T R B CAPTION  each column header, each button and
//                                  each drawer tab with the caption it shows
// It moves on only when the screenshot runner reports the state's screen
// taken ("taken STATE" in the report file), not after a guessed time: on a
// loaded machine the runner may take many seconds. The dialog and the
// question are cancelled once their screens are taken and the program then
// ends; a generous limit ends it when the runner never answers.
#include <windows.h>

#include <string>

#include "editor/csv_preferences.h"
#include "qx/stdcontrols/message_box_window.h"
#include "tests/composite/shot_controls.h"
#include "tests/editor/programs/shot_box_watch.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/forms/shot_dialog.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace {

constexpr UINT_PTR poll_timer = 1;
constexpr UINT poll_ms = 200;
// Only a guard against a runner that never answers.
constexpr DWORD give_up_ms = 300000;

ShotReport report;

void report_multiline(ShotMainWindow& w) {
  shot_wait_until_active(w.hwnd);
  w.arrange();
  shot_paint_now(w.hwnd);
  CSV_Instance& d = *w.current_document();
  shot_report_title(report, "multiline", w);
  shot_report_table_headers(report, "multiline", *w.current_table());
  report.line("multiline " + ShotReport::client_on_screen(w.hwnd) + " " + std::to_string(d.splitter.rect.top) + " " +
              std::to_string(d.editor.rect.top));
}

// The dialog reports itself once painted; cancelled once its screen is
// taken.
void preferences_shown(CSV_PreferencesDialog& dialog) {
  shot_dialog_shown(report, "preferences", dialog, poll_ms, give_up_ms);
}

void document_fill(ShotMainWindow& w) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < 4; ++r) rows.push_back({"item " + std::to_string(r + 1), "first line\r\nsecond line"});
  CSV_TableControl& t = shot_document_fill(w, {"Name", "Notes"}, rows);
  t.focus_cell_set(1, 2, 0);
  w.edit_mode_set(csv_mode_multiline);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report.path_set(argv[1]);
  shot_editor_start();
  ShotMainWindow w;
  if (!shot_editor_open(w, 40, 40, 560, 400)) return 3;
  document_fill(w);
  report_multiline(w);
  report.wait_taken("multiline", give_up_ms);
  csv_preferences_start_set(preferences_shown);
  // Runs until the dialog's screen is taken.
  w.run_preferences();
  // The document changed (a cell edited through the window), then closed:
  // the window asks whether to save it.
  w.current_table()->cell_text_set(0, 1, "changed");
  w.modified_set(true);
  // The window made smaller than the box first: under Wine's X11 driver a
  // popup lying wholly inside a shown window of its own process stays black
  // on the screen (its own device context holds the picture).
  MoveWindow(w.hwnd, 40, 40, 300, 120, TRUE);
  shot_wait_until_active(w.hwnd);
  // The close question: reported once painted, answered "Cancel" (its last
  // button) once its screen is taken.
  shot_box_watch(w.hwnd, poll_timer, report, "question", shot_caption, poll_ms, give_up_ms);
  w.close_query(0);
  return 0;
}
