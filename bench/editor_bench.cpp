// Opening the benchmarks' CSV file (bench_csv_file.h: 1,000,000 rows of 10
// fields, about 93 MB, fixed seed) the way the editor opens a file: through
// CSV_MainWindow::load_file in a hidden main window, with its progress
// window, the columns, rows, warnings, widths and row numbers of a document.
// Each pass runs in a fresh process and prints its seconds and the
// process's peak working set:
//   load8   8-bit cells (code page 0);
//   load16  UTF-16 cells (code page 65001, each field converted).
// Goal: each at most 1.5 times table_bench's pass of the same name (the
// table's own load of the same cells).
//
//   scripts/wine-run build/x86_64/bench/editor_bench.exe [file] [rows]
// makes the file when it is missing and runs both passes;
//   editor_bench.exe --pass NAME file
// runs one.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench_csv_file.h"
#include "editor/csv_main_window.h"
#include "qx/forms/dialogs_install.h"
#include "qx/system/main_thread.h"
#include "qx/system/path_text.h"
#include "qx/window/error_box.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "qx/window/window_settings.h"

namespace {

using bench_csv_file::make_file;
using bench_report::now_seconds;
using bench_report::pass_run_child;
using bench_report::peak_working_set_mb;

// The main window without data files.
class BenchMainWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
};

int bench_setting_int(int) { return 0; }
double bench_setting_double(int index) { return index == setting_control_font_size ? 10.0 : 0.0; }
uint32_t bench_setting_flags(int) { return 0; }
int bench_box_answer(const MessageBoxRequest&) { return 0; }

int pass_load(const char* path, bool utf16) {
  main_thread_id_record();
  window_class_register_w(window_class_framework, nullptr, -1);
  message_handlers_install(RegisteredMessages{});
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
  options.code_page = utf16 ? 65001 : 0;
  options.code_page_given = true;
  double t0 = now_seconds();
  bool loaded = window.load_file(options, L"Open File");
  double t = now_seconds() - t0;
  CSV_Instance* d = window.current_document();
  if (!loaded || !d) return 2;
  std::printf("%s: %d rows, %d columns, %d warnings  %.3f s  peak %.0f MB\n", utf16 ? "load16" : "load8 ",
              d->table.row_count(), d->table.column_count(), d->warnings.count, t, peak_working_set_mb());
  DestroyWindow(window.hwnd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc == 4 && std::strcmp(argv[1], "--pass") == 0) return pass_load(argv[3], std::strcmp(argv[2], "load16") == 0);
  const char* path = argc > 1 ? argv[1] : "table_bench.csv";
  int rows = argc > 2 ? std::atoi(argv[2]) : 1000000;
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES && !make_file(path, rows)) return 2;
  int status = 0;
  for (const char* pass : {"load8", "load16"}) {
    int code = pass_run_child(pass, path);
    if (code) {
      std::printf("pass %s failed (%d)\n", pass, code);
      status = 1;
    }
  }
  return status;
}
