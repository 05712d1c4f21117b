// The CSV main window on a real display, for the screenshot test: the
// toolbar's "Customize toolbar" command (11367) opens the Customize Toolbar
// dialog over it. Writes "texts CAPTION|HEADINGS|ROWS|BUTTONS" (the
// caption, the table's column headings, each row's command text with its
// two checks as text/visible/group-end, the button captions; lists joined
// by commas) and, once the dialog is painted, "customize L T R B" (its
// client area on the screen). The dialog is cancelled once the runner
// reports its screen taken ("taken customize"); a generous limit ends it
// when the runner never answers.
#include <windows.h>

#include <string>

#include "qx/composite/customize_toolbar.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/support/shot_report.h"

namespace {

constexpr UINT poll_ms = 400;
constexpr DWORD give_up_ms = 300000;
constexpr int settle_ticks = 5;

ShotReport report;
CustomizeToolbarDialog* shown = nullptr;
int ticks = 0;
DWORD started_at = 0;

std::string texts_of(CustomizeToolbarDialog& d) {
  std::string headings, rows;
  TableControl& t = d.table;
  for (int c = 0; c < t.column_count(); ++c) headings += (c ? "," : "") + std::string(t.column_name(c).c_str());
  for (int r = 0; r < t.row_count(); ++r) {
    std::string row = std::string(t.cell_text(r, customize_column_command).c_str()) + "/" +
                      (t.is_cell_checked(r, customize_column_visible) ? "1" : "0") + "/" +
                      (t.is_cell_checked(r, customize_column_group_end) ? "1" : "0");
    rows += (r ? "," : "") + row;
  }
  std::string buttons = std::string(d.ok_button.caption.c_str()) + "," + d.cancel_button.caption.c_str();
  return std::string(d.caption.c_str()) + "|" + headings + "|" + rows + "|" + buttons;
}

void CALLBACK poll(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  if (!shown) return;
  if (ticks < settle_ticks) {
    shot_paint_now(hwnd);
    if (++ticks == settle_ticks) report.line("customize " + ShotReport::client_on_screen(hwnd));
    return;
  }
  if (!report.taken("customize") && GetTickCount() - started_at < give_up_ms) return;
  KillTimer(hwnd, id);
  shown->command_post(command_button_cancel);
}

void dialog_started(CustomizeToolbarDialog& d) {
  shown = &d;
  started_at = GetTickCount();
  shot_paint_now(d.hwnd);
  report.line("texts " + texts_of(d));
  SetTimer(d.hwnd, 1, poll_ms, poll);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report.path_set(argv[1]);
  // The controls' font at 12 pixels, the system's own frame; the forms'
  // start-up installs the dialog behind the toolbar's command.
  shot_editor_start(shot_system_frame_settings());
  ShotMainWindow w;
  // Smaller than the dialog: in the virtual desktop a dialog lying over an
  // owner of nearly its own size was seen left unpainted.
  if (!shot_editor_open(w, 10, 10, 420, 300)) return 3;
  customize_toolbar_started_set(dialog_started);
  shot_editor_command(w, report, toolbar_command_customize, "customize", give_up_ms);
  return 0;
}
