// The Destructive Paste dialog on a real display, for the screenshot test:
// a CSV document with the focus in its second column, three columns of CSV
// text on the clipboard, and the dialog over the window with its preview,
// the cells the paste would overwrite marked. Writes "paste L T R B" (the
// dialog's client area on the screen), then "cells X0 Y0 X1 Y1 U0 V0 U1
// V1": a marked cell of the preview and an unmarked one of the same text,
// on the screen, once the dialog is painted. The dialog is cancelled once
// the runner reports its screen taken ("taken paste"); a generous limit
// ends it when the runner never answers.
#include <windows.h>

#include <string>

#include "editor/csv_row_paste.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/clipboard.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/forms/shot_dialog.h"
#include "tests/support/shot_report.h"

namespace {

constexpr UINT poll_ms = 200;
// Only a guard against a runner that never answers.
constexpr DWORD give_up_ms = 300000;

ShotReport report;

// A cell of the preview on the screen.
std::string cell_on_screen(FormDialog& dialog, TableControl& table, int row, int column) {
  Rect r = table.cell_rect(row, column);
  return ShotReport::rect_on_screen(dialog.hwnd, RECT{r.left, r.top, r.right, r.bottom});
}

// The dialog reports itself once painted.
void paste_shown(FormDialog& dialog) {
  auto* paste = dynamic_cast<CSV_DestructivePasteDialog*>(&dialog);
  if (!paste) return;
  shot_wait_until_active(dialog.hwnd);
  dialog.arrange();
  shot_paint_now(dialog.hwnd);
  report.line("paste " + ShotReport::client_on_screen(dialog.hwnd));
  // Column 3 of the preview: "y1" pasted into its second row (marked),
  // the document's own "y1" in its first row (not marked).
  report.line("cells " + cell_on_screen(dialog, *paste->preview, paste->preview->row_at_position(1), 3) + " " +
              cell_on_screen(dialog, *paste->preview, paste->preview->row_at_position(0), 3));
  // Cancelled once its screen is taken.
  shot_dialog_watch(report, "paste", dialog, poll_ms, 0, give_up_ms);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report.path_set(argv[1]);
  // The controls' font at 12 pixels, the system's own frame.
  shot_editor_start(shot_system_frame_settings());
  ShotMainWindow w;
  if (!shot_editor_open(w, 20, 20, 600, 440)) return 3;
  std::vector<std::vector<std::string>> rows(5);
  for (int r = 0; r < 5; ++r)
    for (int c = 1; c <= 5; ++c) rows[r].push_back(std::string(1, static_cast<char>('a' + c - 1)) + std::to_string(r));
  rows[0][2] = "y1";
  CSV_TableControl& t = shot_document_fill(w, {"City", "Country", "Code", "Region", "Notes"}, rows);
  t.focus_cell_set(1, 2, 0);
  String text;
  text.assign_w(L"x1,y1,z1\r\nx2,y2,z2\r\n");
  clipboard_set_text_w(text, 0);
  csv_row_dialog_start_set(paste_shown);
  w.paste_rows(true);
  return 0;
}
