// Shows the two table dialogs on a real display for their screenshot test:
// "Import From CSV File", opened by a table's CSV import (a table with
// rows, a file whose column names partly equal the table's), and the edit
// box's "Editbox Statistics". The settings are pinned and the skin
// elements are their default colours. It writes to the file named by its
// argument (screen pixels, right and bottom inclusive):
//   title, caption, control import ...  the import dialog's own text, where
//                        it is drawn, its buttons, its checkbox and the
//                        cells of its two columns with their texts
//   import L T R B       the import dialog is on screen (its client area)
//   title, caption, control statistics ...  the same for the statistics
//                        window: buttons and the cells of its first column
//   statistics L T R B   the statistics window is on screen
//   done                 both were closed
// Each dialog is cancelled once its screen is taken (or after two minutes).
#include <windows.h>

#include <cstdio>
#include <string>

#include "qx/controls/checkbox.h"
#include "qx/controls/control_flags.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/import_csv_dialog.h"
#include "qx/forms/table_dialog.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/stdcontrols/text_control.h"
#include "qx/system/display_metrics.h"
#include "qx/window/key_tables.h"
#include "tests/composite/shot_controls.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_setup.h"
#include "tests/window/shot_title.h"

namespace {

constexpr UINT_PTR shot_timer = 0x7301;
constexpr UINT shot_tick_ms = 250;
constexpr int settle_ticks = 4;
constexpr DWORD give_up_ms = 120000;

ShotReport report;

double setting_double(int index) {
  double frame = 0;
  if (shot_frame_setting(index, frame)) return frame;
  switch (index) {
    case setting_control_font_size: return 11.0;
    case setting_gap_factor: return 1.0;
    case setting_focus_brightness: return 1.0;
    default: return 0.0;
  }
}
int setting_int(int index) { return static_cast<int>(setting_double(index)); }
uint32_t setting_flags(int) { return 0; }

// A table cell on the screen, reported with its text.
void cell_report(const char* state, TableDialog& d, int row, int column) {
  Rect r = d.table.cell_rect(row, column);
  d.rect_logical_to_client(r);
  POINT a{r.left, r.top}, b{r.right - 1, r.bottom - 1};
  ClientToScreen(d.hwnd, &a);
  ClientToScreen(d.hwnd, &b);
  String text_w = d.table.cell_text_w(row, column);
  std::string text;
  for (int i = 0; i < text_w.length_w(); ++i) text += static_cast<char>(text_w.c_str_w()[i]);
  if (!text.empty()) report.control(state, a.x, a.y, b.x, b.y, text);
}

void dialog_report(const char* state, TableDialog& d) {
  shot_paint_now(d.hwnd);
  shot_report_title(report, state, d);
  shot_report_form_controls(report, state, d);
  if (d.checkbox) shot_report_control(report, state, *d.checkbox, shot_caption(d.checkbox->text_get()));
  for (int row = 0; row < d.table.row_count(); ++row)
    for (int column = 0; column < d.table.column_count(); ++column) cell_report(state, d, row, column);
  report.line(std::string(state) + " " + ShotReport::client_on_screen(d.hwnd));
}

struct Watch {
  TableDialog* dialog = nullptr;
  const char* state = "";
  int ticks = 0;
  DWORD start = 0;
};
Watch watch;

void CALLBACK shot_poll(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  if (++watch.ticks < settle_ticks) {
    shot_paint_now(hwnd);
    return;
  }
  if (watch.ticks == settle_ticks) {
    dialog_report(watch.state, *watch.dialog);
    return;
  }
  if (!report.taken(watch.state) && GetTickCount() - watch.start < give_up_ms) return;
  KillTimer(hwnd, id);
  watch.dialog->command_post(table_dialog_command_cancel);
}

void dialog_started(TableDialog& d) {
  watch = Watch{&d, dynamic_cast<ImportCsvDialog*>(&d) ? "import" : "statistics", 0, GetTickCount()};
  SetForegroundWindow(d.hwnd);
  SetTimer(d.hwnd, shot_timer, shot_tick_ms, shot_poll);
}

// The report's folder, for the import file.
std::wstring folder_of(const char* path) {
  std::string p = path;
  size_t slash = p.find_last_of("\\/");
  p = slash == std::string::npos ? std::string(".") : p.substr(0, slash);
  return std::wstring(p.begin(), p.end());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report.path_set(argv[1]);
  screen_caps_refresh();
  WindowSettingsAccess access{setting_int, setting_double, setting_flags};
  shot_window_start(access);
  key_tables_fill();
  forms_hooks_install();
  shot_skin_defaults();
  TableDialog::run_start = dialog_started;

  // The document: a window with a table of two rows and an edit box.
  FormWindow host;
  host.create_with_style(0x3F);
  SetWindowPos(host.hwnd, nullptr, 10, 10, 300, 200, SWP_NOZORDER);
  ShowWindow(host.hwnd, SW_SHOW);
  TableControl table;
  table.column_add("Name", 0, 1.0);
  table.column_add("Zip", 0, 1.0);
  table.column_add("City", 0, 1.0);
  table.add_rows(2, 0);
  table.cell_text_set(0, 0, "Ann");
  table.cell_text_set(1, 0, "Bob");
  table.window_set(&host);
  table.rect_set(Rect(0, 0, 280, 100));
  table.shown_set(true);
  table.column_widths_from_ratios(0);
  EditboxControl box;
  box.window_set(&host);
  box.rect_set(Rect(0, 110, 280, 160));
  box.shown_set(true);
  box.text_set("one two three");

  // File > Import from CSV file: Name and Zip are the table's too.
  std::wstring csv = folder_of(argv[1]) + L"\\table_dialog_import.csv";
  if (FILE* f = _wfopen(csv.c_str(), L"wb")) {
    std::fputs("\xEF\xBB\xBFName,Age,Zip\r\nCid,30,111\r\n", f);
    std::fclose(f);
  }
  String csv_w;
  csv_w.assign_w(csv.c_str());
  table.import_csv_file(csv_w, TABLE_IMPORT_QUIET | TABLE_IMPORT_NO_PROGRESS);
  // Ctrl+S in the edit box: its statistics.
  box.statistics_run();

  table.window_set(nullptr);
  box.window_set(nullptr);
  host.close(close_no_ask);
  report.line("done");
  return 0;
}
