// Opening wide CSV files the way the editor opens a file: through
// CSV_MainWindow::load_file in a hidden main window (progress window,
// columns, duplicate-name warnings, rows, widths, row numbers). Each file has
// N columns and 10 rows; each width runs in a fresh process and prints the
// seconds and the time per column, so that the growth with N shows:
// constant per column is linear. Goal: 10,000 columns open in under 1 s
// (the clock; the thread's processor seconds are printed beside it, which
// hold on a loaded machine where the clock does not). The memory a column
// takes is the growth of the peak working set and of the committed memory
// over the load, per column; goal: at most 2 KB per column of the peak's
// growth at 10,000 columns (a column's cell editor is made only when one of
// its cells is edited, its header button when the column is first shown).
//
//   scripts/wine-run build/x86_64/bench/csv_wide_bench.exe [columns...]
// (default 1000 4000 10000 16000) makes the files in the current folder and
// runs a pass for each;
//   csv_wide_bench.exe --pass load file
// runs one.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_csv_file.h"
#include "editor/csv_main_window.h"
#include "qx/forms/dialogs_install.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/system/main_thread.h"
#include "qx/system/path_text.h"
#include "qx/window/error_box.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "qx/window/window_settings.h"

namespace {

using bench_report::commit_mb;
using bench_report::now_seconds;
using bench_report::peak_working_set_mb;
using bench_report::pass_run_child;
using bench_report::thread_seconds;

class BenchMainWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
};

int bench_setting_int(int) { return 0; }
double bench_setting_double(int index) { return index == setting_control_font_size ? 10.0 : 0.0; }
uint32_t bench_setting_flags(int) { return 0; }
int bench_box_answer(const MessageBoxRequest&) { return 0; }

// N named columns (every 100th name repeated once, so that the duplicate
// warnings have work) and 10 rows of short fields.
bool make_wide_file(const char* path, int columns) {
  String text;
  for (int c = 0; c < columns; c++) {
    if (c) text.append(",");
    text.append_format("name_%d", c % 100 == 99 ? c - 1 : c);
  }
  text.append("\r\n");
  for (int r = 0; r < 10; r++) {
    for (int c = 0; c < columns; c++) {
      if (c) text.append(",");
      text.append_format("%d", r * columns + c);
    }
    text.append("\r\n");
  }
  return bench_csv_file::write_file(path, text);
}

// The memory the load took, per column, beside its goal.
void memory_print(int columns, double peak_mb, double commit_mb) {
  if (columns <= 0) return;
  double peak_kb = peak_mb * 1024.0 / columns;
  double commit_kb = commit_mb * 1024.0 / columns;
  std::printf("        memory per column: peak working set %.2f KB, committed %.2f KB%s\n", peak_kb, commit_kb,
              columns == 10000 ? (peak_kb <= 2.0 ? "  goal <= 2 KB: met" : "  goal <= 2 KB: NOT MET") : "");
}

int pass_load(const char* path) {
  main_thread_id_record();
  window_class_register_w(window_class_framework, nullptr, -1);
  message_handlers_install(RegisteredMessages{});
  // The standard controls as the program installs them: each column can
  // have its cell editor.
  stdcontrols_install();
  progress_dialogs_install();
  WindowSettingsAccess access{bench_setting_int, bench_setting_double, bench_setting_flags};
  window_settings_access_set(&access);
  message_box_hook_set(bench_box_answer);
  BenchMainWindow window;
  window.new_file_launches_create_column = false;
  if (!window.create_with_style(0x3F | creation_unicode)) return 2;
  window.document_bar_create();
  CSV_FormatOptions options;
  options.path = path_from_wide(std::wstring(path, path + std::strlen(path)).c_str());
  double peak0 = peak_working_set_mb();
  double commit0 = commit_mb();
  double t0 = now_seconds();
  double c0 = thread_seconds();
  bool loaded = window.load_file(options, L"Open File");
  double t = now_seconds() - t0;
  double processor = thread_seconds() - c0;
  CSV_Instance* d = window.current_document();
  if (!loaded || !d) return 2;
  int columns = d->table.column_count() - 1;
  double peak_growth = peak_working_set_mb() - peak0, commit_growth = commit_mb() - commit0;
  std::printf("%6d columns x %d rows, %d warnings: %.3f s, %.1f us per column (processor %.3f s, %.1f us per column)%s\n",
              columns, d->table.row_count(), d->warnings.count, t, columns > 0 ? t * 1e6 / columns : 0.0, processor,
              columns > 0 ? processor * 1e6 / columns : 0.0,
              columns == 10000 ? (t < 1.0 ? "  goal < 1 s: met" : "  goal < 1 s: NOT MET") : "");
  memory_print(columns, peak_growth, commit_growth);
  DestroyWindow(window.hwnd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc == 4 && std::strcmp(argv[1], "--pass") == 0) return pass_load(argv[3]);
  std::vector<int> widths;
  for (int i = 1; i < argc; i++) widths.push_back(std::atoi(argv[i]));
  if (widths.empty()) widths = {1000, 4000, 10000, 16000};
  int status = 0;
  for (int columns : widths) {
    char path[64];
    std::snprintf(path, sizeof path, "csv_wide_bench_%d.csv", columns);
    if (!make_wide_file(path, columns)) return 2;
    int code = pass_run_child("load", path);
    DeleteFileA(path);
    if (code) {
      std::printf("%d columns: pass failed (%d)\n", columns, code);
      status = 1;
    }
  }
  return status;
}
