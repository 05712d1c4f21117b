// The CSV main window on a real display, for the screenshot test: a table
// of six rows filtered by "kansas" typed into the toolbar's filter box and
// Enter (three rows stay), then the Filter Settings dialog over it.
// Writes, each once that state is painted:
//   filtered L T R B               the window's client area on the screen
//   row filtered L T R B           each row the table shows, on the screen
//   blank filtered L T R B         where the hidden rows would have shown
//   settings L T R B               the dialog's client area
//   title STATE TEXT / caption STATE L T R B   a window's own text
//   control STATE L T R B CAPTION  the headers, the filter box with its
//                                  text, the dialog's buttons
// It moves on only when the runner reports the state's screen taken; a
// generous limit ends it when the runner never answers.
#include <windows.h>

#include <string>

#include "qx/controls/checkbox.h"
#include "qx/forms/table_filter.h"
#include "qx/stdcontrols/combobox.h"
#include "tests/composite/shot_controls.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace {

constexpr UINT_PTR poll_timer = 1;
constexpr UINT poll_ms = 200;
constexpr DWORD give_up_ms = 300000;
constexpr int shot_rows = 6;

ShotReport report;

// The shots' settings with the controls' font at 9 points, so that the
// dialog's 19 lines fit the 640 x 480 desktop.
double filter_setting_double(int index) {
  return index == setting_control_font_size ? 9.0 : shot_main_window_detail::setting_double(index);
}
int filter_setting_int(int index) { return static_cast<int>(filter_setting_double(index)); }

bool late(DWORD start) { return GetTickCount() - start >= give_up_ms; }

void wait_taken(const char* state) {
  DWORD start = GetTickCount();
  while (!report.taken(state) && !late(start)) {
    shot_pump();
    Sleep(poll_ms / 4);
  }
}

// A table row's rectangle (rows_area coordinates) on the screen.
void report_row(const char* kind, CSV_TableControl& t, const Rect& row) {
  Rect outer;
  t.window_rect(outer);
  const int dx = outer.left - t.rect.left, dy = outer.top - t.rect.top;
  report.line(std::string(kind) + " filtered " + std::to_string(row.left + dx) + " " + std::to_string(row.top + dy) +
              " " + std::to_string(row.right + dx) + " " + std::to_string(row.bottom + dy));
}

void report_filtered(ShotMainWindow& w) {
  shot_wait_until_active(w.hwnd);
  w.arrange();
  shot_paint_now(w.hwnd);
  shot_paint_now(w.toolbar.hwnd);
  CSV_TableControl& t = *w.current_table();
  shot_report_title(report, "filtered", w);
  shot_report_table_headers(report, "filtered", t);
  shot_report_control(report, "filtered", *w.filter_text_box, "kansas");
  int shown = 0;
  for (int offset = 0; offset < shot_rows; ++offset) {
    Rect r;
    if (!t.row_rect_at_offset(offset, r)) break;
    const bool visible = offset < t.visible_row_count;
    report_row(visible ? "row" : "blank", t, r);
    shown += visible ? 1 : 0;
  }
  report.line("filtered " + ShotReport::client_on_screen(w.hwnd) + " " + std::to_string(shown));
}

FilterSettingsDialog* shown_dialog = nullptr;

void CALLBACK settings_poll(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  static DWORD start = GetTickCount();
  if (!report.taken("settings") && !late(start)) return;
  KillTimer(hwnd, id);
  if (shown_dialog) shown_dialog->command_post(form_command_cancel);
}

void settings_shown(FilterSettingsDialog& dialog) {
  shown_dialog = &dialog;
  shot_paint_now(dialog.hwnd);
  shot_report_title(report, "settings", dialog);
  shot_report_form_controls(report, "settings", dialog);
  report.line("settings " + ShotReport::client_on_screen(dialog.hwnd));
  SetTimer(dialog.hwnd, poll_timer, poll_ms, settings_poll);
}

void document_fill(ShotMainWindow& w) {
  w.new_file_launches_create_column = false;
  w.document_new();
  CSV_TableControl& t = *w.current_table();
  t.column_add("City", csv_column_flags_8bit, 1.0);
  t.column_add("State", csv_column_flags_8bit, 1.0);
  const char* rows[shot_rows][2] = {{"Kansas City", "Missouri"}, {"Boston", "Massachusetts"},
                                    {"Wichita", "Kansas"},       {"Portland", "Oregon"},
                                    {"Topeka", "Kansas"},        {"Denver", "Colorado"}};
  t.add_rows(shot_rows, 0);
  for (int r = 0; r < shot_rows; ++r) {
    t.cell_text_set(r, 1, rows[r][0]);
    t.cell_text_set(r, 2, rows[r][1]);
  }
  w.renumber_rows(0, shot_rows - 1);
  w.arrange();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report.path_set(argv[1]);
  shot_editor_start();
  static WindowSettingsAccess access{filter_setting_int, filter_setting_double, shot_main_window_detail::setting_flags};
  window_settings_access_set(&access);
  window_metrics_refresh();
  ShotMainWindow w;
  if (!w.create_with_style(creation_default | creation_unicode)) return 3;
  MoveWindow(w.hwnd, 40, 40, 560, 400, TRUE);
  ShowWindow(w.hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(w.hwnd);
  w.document_bar_create();
  shot_editor_colours();
  document_fill(w);
  // "kansas" typed into the filter box, then Enter through the toolbar's
  // key path.
  if (!w.filter_text_box) return 4;
  w.filter_text_box->text_set("kansas");
  w.toolbar.key_to_control(w.filter_text_box, VK_RETURN, 0);
  shot_pump();
  report_filtered(w);
  wait_taken("filtered");
  FilterSettingsDialog::start_script = settings_shown;
  w.on_command(command_filter_settings, 0);
  wait_taken("settings");
  shot_pump();
  return 0;
}
