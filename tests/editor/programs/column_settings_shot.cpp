// The CSV main window on a real display, for the screenshot test: a
// document with four columns, then Table > Column settings opens the
// Column Settings dialog over it. Writes "settings L T R B" (the dialog's
// client area on the screen) once it is painted, and "texts CAPTION|
// HEADINGS|ROWS|BUTTONS" (its caption, the settings table's column
// headings, each row's name, sort method, alignment and marks as
// name/sort/alignment/hidden/no-export/no-print, and the button captions,
// each list joined by commas). The dialog is cancelled once the runner
// reports its screen taken ("taken settings" in the report file); a
// generous limit ends it when the runner never answers.
#include <windows.h>

#include <string>

#include "editor/csv_column_dialogs.h"
#include "editor/csv_column_tool_dialogs.h"
#include "qx/controls/button.h"
#include "qx/stdcontrols/table_control.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/forms/shot_dialog.h"
#include "tests/support/shot_report.h"

namespace {

constexpr UINT poll_ms = 200;
constexpr DWORD give_up_ms = 300000;
constexpr int settle_ticks = 5;

ShotReport report;

std::string narrow_of(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) out += static_cast<char>(w.c_str_w()[i]);
  return out;
}

// The caption, the table's headings and rows, and the buttons.
std::string texts_of(Dialog& d) {
  std::string headings, rows, buttons;
  if (auto* s = dynamic_cast<CSV_ColumnSettingsDialog*>(&d)) {
    TableControl& t = *s->table;
    for (int c = 0; c < t.column_count(); ++c) headings += (c ? "," : "") + narrow_of(t.column_name_w(c));
    for (int r = 0; r < t.row_count(); ++r) {
      std::string row = narrow_of(t.cell_text_w(r, 0));
      for (int c = 1; c < t.column_count(); ++c) row += "/" + std::string(t.cell_text(r, c).c_str());
      rows += (r ? "," : "") + row;
    }
  }
  for (int i = 0; i < d.form.count(); ++i) {
    Control* c = d.form.control_at(i);
    if (!dynamic_cast<ButtonControl*>(c)) continue;
    std::string text(c->text_get().c_str(), c->text_get().length);
    if (!text.empty()) buttons += (buttons.empty() ? "" : ",") + text;
  }
  return std::string(d.caption.c_str()) + "|" + headings + "|" + rows + "|" + buttons;
}

void dialog_shown(Dialog& d) {
  shot_paint_now(d.hwnd);
  report.line("texts " + texts_of(d));
  // Reported once the desktop shows it, cancelled once its screen is taken.
  shot_dialog_watch(report, "settings", d, poll_ms * 2, settle_ticks, give_up_ms);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report.path_set(argv[1]);
  // The controls' font at 12 pixels, the system's own frame.
  shot_editor_start(shot_system_frame_settings());
  ShotMainWindow w;
  // Smaller than the dialog: in the virtual desktop a dialog lying over an
  // owner of nearly its own size was seen left unpainted.
  if (!shot_editor_open(w, 10, 10, 420, 300)) return 3;
  CSV_TableControl& t = shot_document_fill(w, {"Name", "Price", "Stock", "Notes"},
                                           {{"apple", "1.20", "40", "red"}, {"pear", "0.90", "12", "green"}});
  // Settings of their own to show: right-aligned prices, notes not printed.
  t.column_alignment_set(2, TABLE_ALIGN_RIGHT);
  t.column_not_printed_set(4, true);
  t.focus_cell_set(0, 2, 0);
  csv_column_dialog_start_set(dialog_shown);
  shot_editor_command(w, report, command_column_settings, "settings", give_up_ms);
  return 0;
}
