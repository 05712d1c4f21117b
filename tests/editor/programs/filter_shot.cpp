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
#include "tests/forms/shot_dialog.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace {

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

void settings_shown(FilterSettingsDialog& dialog) {
  shot_dialog_shown(report, "settings", dialog, poll_ms, give_up_ms);
}

void document_fill(ShotMainWindow& w) {
  shot_document_fill(w, {"City", "State"},
                     {{"Kansas City", "Missouri"},
                      {"Boston", "Massachusetts"},
                      {"Wichita", "Kansas"},
                      {"Portland", "Oregon"},
                      {"Topeka", "Kansas"},
                      {"Denver", "Colorado"}});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report.path_set(argv[1]);
  static WindowSettingsAccess access{filter_setting_int, filter_setting_double, shot_main_window_detail::setting_flags};
  shot_editor_start(access);
  ShotMainWindow w;
  if (!shot_editor_open(w, 40, 40, 560, 400)) return 3;
  document_fill(w);
  // "kansas" typed into the filter box, then Enter through the toolbar's
  // key path.
  if (!w.filter_text_box) return 4;
  w.filter_text_box->text_set("kansas");
  w.toolbar.key_to_control(w.filter_text_box, VK_RETURN, 0);
  shot_pump();
  report_filtered(w);
  report.wait_taken("filtered", give_up_ms);
  FilterSettingsDialog::start_script = settings_shown;
  w.on_command(command_filter_settings, 0);
  report.wait_taken("settings", give_up_ms);
  shot_pump();
  return 0;
}
