// Opening, sorting and saving the benchmarks' CSV file (bench_csv_file.h:
// 1,000,000 rows of 10 fields, about 93 MB, fixed seed) the way the editor
// does: through CSV_MainWindow in a hidden main window, with its progress
// window, the columns, rows, warnings, widths and row numbers of a
// document. Each pass runs in a fresh process and reports its seconds and
// the process's peak working set:
//   minimal the lowest floor (bench_minimal_loop.h): one pass over the bytes;
//   arena   the project's floor (bench_arena.h: the record scanner), in the
//           same run;
//   load8   8-bit cells (code page 0); goals: at most 1.5 times the minimal
//           loop's seconds, 1.0 times the arena's, and a peak working set
//           of at most 2.0 times the file;
//   load16  UTF-16 cells (code page 65001, each field converted); goal: at
//           most 1.15 times load8's seconds;
//   save    load8, then the document saved through the main window; goal:
//           at most 0.35 times the load. The save after one edited cell
//           (an undoable edit) differs from the first in that field alone,
//           and the save after its undo is the first byte for byte;
//   sort    load8, then a text sort on a column of mostly distinct texts and
//           one on a column of few distinct texts, each from the unsorted
//           table; goal: the first at most 1.5 times the second. Both are
//           then sorted again, each after the other's sort (for the record);
//   sort_non_ascii  a file of its own beside it (path.nonascii.csv): a text
//           sort of a column of mostly distinct non-ASCII texts sharing their
//           first dozen characters, then one of few distinct texts; goal: the
//           first at most 1.5 times the second;
//   deduplicate  a file of its own (path.duplicates.csv, every row twice):
//           Deduplicate Rows through the main window, against a text sort
//           of its column of few distinct texts; goal: at most 2 times.
// The load and save passes run in interleaved rounds (3 unless given) and
// their figures are the rounds' medians. After the passes each figure is
// printed beside its goal; the times compared are the thread's processor
// seconds, which hold on a loaded machine where the clock does not.
//
//   scripts/wine-run build/x86_64/bench/editor_bench.exe [file] [rows] [rounds]
// makes the file when it is missing and runs every pass;
//   editor_bench.exe --pass NAME file
// runs one.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_arena.h"
#include "bench/bench_csv_file.h"
#include "bench/bench_minimal_loop.h"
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

using bench_csv_file::make_file;
using bench_report::now_seconds;
using bench_report::pass_run_child;
using bench_report::peak_working_set_mb;
using bench_report::thread_seconds;

// The main window without data files.
class BenchMainWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
};

int bench_setting_int(int) { return 0; }
double bench_setting_double(int index) { return index == setting_control_font_size ? 10.0 : 0.0; }
uint32_t bench_setting_flags(int) { return 0; }
int bench_box_answer(const MessageBoxRequest&) { return 0; }

// Figures a pass hands to the run: "name value" lines appended to a file
// beside the benchmark's CSV file.
std::string results_path(const char* path) { return std::string(path) + ".results"; }

void result_put(const char* path, const char* name, double value) {
  FILE* f = std::fopen(results_path(path).c_str(), "a");
  if (!f) return;
  std::fprintf(f, "%s %.6f\n", name, value);
  std::fclose(f);
}

// A hidden main window with a loaded document.
struct LoadedWindow {
  BenchMainWindow window;
  CSV_Instance* document = nullptr;
  double seconds = 0;
  double processor = 0;  // the thread's: the measure that holds on a loaded machine

  bool load(const char* path, bool utf16) {
    main_thread_id_record();
    window_class_register_w(window_class_framework, nullptr, -1);
    message_handlers_install(RegisteredMessages{});
    // The standard controls as the program installs them: each column gets
    // its cell editor.
    stdcontrols_install();
    progress_dialogs_install();
    static WindowSettingsAccess access{bench_setting_int, bench_setting_double, bench_setting_flags};
    window_settings_access_set(&access);
    message_box_hook_set(bench_box_answer);
    window.new_file_launches_create_column = false;
    if (!window.create_with_style(0x3F | creation_unicode)) return false;
    window.document_bar_create();
    CSV_FormatOptions options;
    options.path = path_from_wide(std::wstring(path, path + std::strlen(path)).c_str());
    options.code_page = utf16 ? 65001 : 0;
    options.code_page_given = true;
    double t0 = now_seconds();
    double c0 = thread_seconds();
    bool loaded = window.load_file(options, L"Open File");
    seconds = now_seconds() - t0;
    processor = thread_seconds() - c0;
    document = window.current_document();
    return loaded && document;
  }
  ~LoadedWindow() {
    if (window.hwnd) DestroyWindow(window.hwnd);
  }
};

int pass_arena(const char* path) {
  bench_arena::ArenaFigures f;
  if (!bench_arena::arena_load(path, f)) return 2;
  std::printf("arena:  %lld rows, %lld cells, %.1f MB text  %.3f s (%.3f s processor)  peak %.0f MB\n", f.rows,
              f.cells, f.text_mb, f.seconds, f.processor_seconds, f.peak_mb);
  result_put(path, "arena_s", f.processor_seconds);
  result_put(path, "arena_mb", f.peak_mb);
  return 0;
}

// ---- load and save against their floors, in interleaved rounds ----

int pass_minimal(const char* path) {
  bench_arena::ArenaFigures f;
  if (!bench_minimal_loop::minimal_load(path, f)) return 2;
  std::printf("minimal: %lld rows, %lld cells, %.1f MB text  %.3f s (%.3f s processor)  peak %.0f MB\n", f.rows,
              f.cells, f.text_mb, f.seconds, f.processor_seconds, f.peak_mb);
  result_put(path, "minimal_s", f.processor_seconds);
  return 0;
}

// The passes of the load and save figures, run `rounds` times in turn so
// that a change of the machine's load touches each of them alike.
int load_save_rounds(const char* path, int rounds) {
  int status = 0;
  for (int round = 0; round < rounds; round++) {
    for (const char* pass : {"minimal", "arena", "load8", "load16", "save"}) {
      int code = pass_run_child(pass, path);
      if (code) {
        std::printf("pass %s failed (%d)\n", pass, code);
        status = 1;
      }
    }
  }
  return status;
}

double file_mb(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return -1;
  return ((static_cast<double>(data.nFileSizeHigh) * 4294967296.0) + data.nFileSizeLow) / (1024.0 * 1024.0);
}

// The median of every value the rounds put under the name; -1 for none.
double median_of(const std::vector<std::pair<std::string, double>>& figures, const char* name) {
  std::vector<double> values;
  for (const auto& f : figures)
    if (f.first == name) values.push_back(f.second);
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The load and save ratios (medians of the rounds) beside their goals.
void load_save_goals_print(const char* path, const std::vector<std::pair<std::string, double>>& figures) {
  auto get = [&](const char* name) { return median_of(figures, name); };
  auto line = [](const char* what, double a, double b, double goal) {
    if (a < 0 || b <= 0) {
      std::printf("  %-40s  (not measured)\n", what);
      return;
    }
    double ratio = a / b;
    std::printf("  %-40s %6.2f   goal <= %.2f  %s\n", what, ratio, goal, ratio <= goal ? "met" : "NOT MET");
  };
  std::printf("  (medians of the rounds, thread processor seconds) minimal loop %.3f s, arena %.3f s,"
              " load8 %.3f s, load16 %.3f s, save %.3f s; file %.1f MB, load8 peak %.1f MB\n",
              get("minimal_s"), get("arena_s"), get("load8_s"), get("load16_s"), get("save_s"), file_mb(path),
              get("load8_mb"));
  line("load8 time / minimal one-pass loop time", get("load8_s"), get("minimal_s"), 1.5);
  line("load8 time / arena time", get("load8_s"), get("arena_s"), 1.0);
  line("arena time / minimal one-pass loop time", get("arena_s"), get("minimal_s"), 1.5);
  line("load16 time / load8 time", get("load16_s"), get("load8_s"), 1.15);
  line("load8 peak working set / file size", get("load8_mb"), file_mb(path), 2.0);
  line("save time / load time", get("save_s"), get("save_load_s"), 0.35);
}

// What the table's store holds after a load, in MB: the parts of the
// peak working set that scale with the file.
void store_figures_print(const TableControl& table) {
  TableStoreCounters c = table.store().counters();
  const double mb = 1024.0 * 1024.0;
  std::printf("        store: slots %.1f MB, row records %.1f MB, flags and values %.1f MB, text blocks %.1f MB"
              " (%d, live %.1f MB, dead %.1f MB)\n",
              c.slot_bytes / mb, c.row_bytes / mb, c.side_bytes / mb, c.text_blocks / mb, c.blocks, c.text_live / mb,
              c.text_dead / mb);
}

int pass_load(const char* path, bool utf16) {
  LoadedWindow w;
  if (!w.load(path, utf16)) return 2;
  CSV_Instance* d = w.document;
  double peak = peak_working_set_mb();
  std::printf("%s: %d rows, %d columns, %d warnings  %.3f s (%.3f s processor)  peak %.0f MB, sort keys %lld\n",
              utf16 ? "load16" : "load8 ", d->table.row_count(), d->table.column_count(), d->warnings.count,
              w.seconds, w.processor, peak, d->table.sort_keys_held());
  store_figures_print(d->table);
  result_put(path, utf16 ? "load16_s" : "load8_s", w.processor);
  result_put(path, utf16 ? "load16_mb" : "load8_mb", peak);
  return 0;
}

bool file_bytes(const char* path, String& out) { return bench_csv_file::read_file(path, out); }

// Where two texts differ: the first and the last differing byte of each
// (none: both -1).
void difference(const String& a, const String& b, int& first, int& last_a, int& last_b) {
  int n = a.length < b.length ? a.length : b.length;
  first = 0;
  while (first < n && a.data[first] == b.data[first]) first++;
  last_a = a.length - 1;
  last_b = b.length - 1;
  while (last_a >= first && last_b >= first && a.data[last_a] == b.data[last_b]) {
    last_a--;
    last_b--;
  }
  if (first == a.length && first == b.length) first = last_a = last_b = -1;
}

int pass_save(const char* path) {
  LoadedWindow w;
  if (!w.load(path, false)) return 2;
  TableControl& table = w.document->table;
  std::string saved_a = std::string(path) + ".saved1.csv";
  std::string saved_b = std::string(path) + ".saved2.csv";
  String target = path_from_wide(std::wstring(saved_a.begin(), saved_a.end()).c_str());
  double t0 = now_seconds();
  double c0 = thread_seconds();
  bool saved = w.window.save_file(target);
  double save_seconds = now_seconds() - t0;
  double save_processor = thread_seconds() - c0;
  // One field edited as the in-place editor commits it (an undo record),
  // saved again: that field alone differs.
  int row = table.row_count() / 2;
  String old_text = table.cell_text(row, 3);
  table.cell_text_set(row, 3, "edited");
  w.window.table_cell_edited(&table, row, 3, old_text);
  String target2 = path_from_wide(std::wstring(saved_b.begin(), saved_b.end()).c_str());
  bool saved2 = w.window.save_file(target2);
  String a, b;
  bool read = file_bytes(saved_a.c_str(), a) && file_bytes(saved_b.c_str(), b);
  int first = -1, last_a = -1, last_b = -1;
  if (read) difference(a, b, first, last_a, last_b);
  bool one_field = read && first >= 0 && last_b - first < 16 && std::memchr(a.data + first, ',', last_a - first + 1) == nullptr;
  // The edit undone and saved once more: the first save again, byte for byte.
  double u0 = thread_seconds();
  w.window.undo();
  double undo_processor = thread_seconds() - u0;
  bool saved3 = w.window.save_file(target2);
  bool undone = saved3 && file_bytes(saved_b.c_str(), b) && b.length == a.length &&
                std::memcmp(a.data, b.data, static_cast<size_t>(a.length)) == 0;
  std::printf("save:   load %.3f s (%.3f s processor), save %.3f s (%.3f s processor, %.1f MB), the save after one"
              " edit: %s, after its undo (%.3f s processor): %s  peak %.0f MB\n",
              w.seconds, w.processor, save_seconds, save_processor, a.length / (1024.0 * 1024.0),
              one_field ? "one field differs" : "DIFFERS OTHERWISE", undo_processor,
              undone ? "the first save" : "DIFFERS", peak_working_set_mb());
  DeleteFileA(saved_a.c_str());
  DeleteFileA(saved_b.c_str());
  result_put(path, "save_load_s", w.processor);
  result_put(path, "save_s", save_processor);
  return saved && saved2 && one_field && undone ? 0 : 1;
}

int pass_sort(const char* path) {
  LoadedWindow w;
  if (!w.load(path, false)) return 2;
  TableControl& table = w.document->table;
  // Column 1 holds numbers up to 10^8 (mostly distinct texts), column 2
  // one of 16 words; both sorted as text (case insensitive).
  table.column_sort_type_store(1, sort_text_nocase);
  table.column_sort_type_store(2, sort_text_nocase);
  // Each sort starts from the unsorted table, which holds no keys.
  auto sort_seconds = [&](int column) {
    double c0 = thread_seconds();
    table.sort_set(column, true, true);
    return thread_seconds() - c0;
  };
  double distinct_seconds = sort_seconds(1);
  table.sort_off(0);
  double few_seconds = sort_seconds(2);
  // For the record, not a goal: the same two sorts again from the other
  // column's sort, whose key memory they take over.
  double distinct_again = sort_seconds(1);
  double few_again = sort_seconds(2);
  std::printf("sort:   load %.3f s, text sort of distinct texts %.3f s, of few distinct texts %.3f s (processor), %lld keys held"
              "  peak %.0f MB\n"
              "        again from the other column's sort: distinct %.3f s, few %.3f s (%.2f)\n",
              w.seconds, distinct_seconds, few_seconds, table.sort_keys_held(), peak_working_set_mb(), distinct_again,
              few_again, few_again > 0 ? distinct_again / few_again : 0.0);
  result_put(path, "sort_distinct_s", distinct_seconds);
  result_put(path, "sort_few_s", few_seconds);
  return table.invariants_hold() ? 0 : 1;
}

// ---- the non-ASCII sort and Deduplicate Rows ----

// Letters that stand for the digits of a row's number in its non-ASCII
// text (UTF-8).
const char* const kDigitLetters[] = {"\xC3\xA4", "\xC3\xB6", "\xC3\xBC", "\xC3\xA9", "\xC3\xA8",
                                     "\xC3\xA0", "\xC3\xA7", "\xC3\xB1", "\xC3\x9F", "\xC3\xB8"};

// A file beside the benchmark's own, made once: `rows` rows of three
// fields. Field 1 is a mostly distinct non-ASCII text whose first dozen
// characters repeat (a word, then a number spelt in accented letters; one
// in eight in Greek or CJK letters), field 2 one of 16 words, field 3 a
// number. With `duplicates`, every row is written twice, the copy some
// rows later, so that half the rows repeat an earlier one.
bool make_extra_file(const std::string& path, int rows, bool duplicates) {
  if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  using bench_csv_file::kWords;
  constexpr int kWordCount = sizeof kWords / sizeof kWords[0];
  bench_report::Lcg g(duplicates ? 177 : 1771);
  String text;
  text.reserve(rows * 48);
  std::vector<std::string> pending;  // rows whose copy is still to come
  int written = 0;
  auto row_text = [&]() {
    std::string row = "Z\xC3\xBCrich-M\xC3\xBCnchen ";
    int script = g.below(8);
    if (script == 0) row += "\xCE\xB1\xCE\xB2\xCE\xB3 ";
    if (script == 1) row += "\xE6\x9D\xB1\xE4\xBA\xAC ";
    int number = g.below(100000000);
    for (int d = 0; d < 8; ++d, number /= 10) row += kDigitLetters[number % 10];
    row += ",";
    row += kWords[g.below(kWordCount)];
    row += ",";
    row += std::to_string(g.below(1000));
    row += "\r\n";
    return row;
  };
  while (written < rows) {
    if (duplicates && !pending.empty() && (g.below(2) == 0 || written + static_cast<int>(pending.size()) >= rows)) {
      size_t pick = static_cast<size_t>(g.below(static_cast<int>(pending.size())));
      text.append(pending[pick].c_str());
      pending[pick] = pending.back();
      pending.pop_back();
    } else {
      std::string row = row_text();
      text.append(row.c_str());
      if (duplicates) pending.push_back(row);
    }
    ++written;
  }
  std::printf("made %s: %d rows, %.1f MB\n", path.c_str(), rows, text.length / (1024.0 * 1024.0));
  return bench_csv_file::write_file(path.c_str(), text);
}

std::string non_ascii_path(const char* path) { return std::string(path) + ".nonascii.csv"; }
std::string duplicates_path(const char* path) { return std::string(path) + ".duplicates.csv"; }

// The rows of an extra file a pass run on its own makes.
constexpr int kExtraRows = 1000000;

// The thread's processor seconds of a text sort of `column` from the
// unsorted table.
double text_sort_seconds(TableControl& table, int column) {
  table.sort_off(0);
  table.column_sort_type_store(column, sort_text_nocase);
  double c0 = thread_seconds();
  table.sort_set(column, true, true);
  return thread_seconds() - c0;
}

// The non-ASCII column sorted, then the few-words column, each from the
// unsorted table.
int pass_sort_non_ascii(const char* path) {
  if (!make_extra_file(non_ascii_path(path), kExtraRows, false)) return 2;
  LoadedWindow w;
  // Read as UTF-8: the cells hold the texts' own characters.
  if (!w.load(non_ascii_path(path).c_str(), true)) return 2;
  TableControl& table = w.document->table;
  double distinct = text_sort_seconds(table, 1);
  double few = text_sort_seconds(table, 2);
  std::printf("sort non-ASCII: %d rows, distinct non-ASCII texts %.3f s, few distinct texts %.3f s (processor)\n",
              table.row_count(), distinct, few);
  result_put(path, "sort_non_ascii_s", distinct);
  result_put(path, "sort_non_ascii_few_s", few);
  return table.invariants_hold() ? 0 : 1;
}

// Deduplicate Rows on the table of duplicates (its question answered
// Yes), after a text sort of its few-words column for the comparison.
int pass_deduplicate(const char* path) {
  if (!make_extra_file(duplicates_path(path), kExtraRows, true)) return 2;
  LoadedWindow w;
  if (!w.load(duplicates_path(path).c_str(), false)) return 2;
  TableControl& table = w.document->table;
  double few = text_sort_seconds(table, 2);
  table.sort_off(0);
  int rows = table.row_count();
  double c0 = thread_seconds();
  w.window.deduplicate_rows();
  double seconds = thread_seconds() - c0;
  std::printf("deduplicate: %d rows, %d left, %.3f s; few distinct texts sort %.3f s (processor)\n", rows,
              table.row_count(), seconds, few);
  result_put(path, "deduplicate_s", seconds);
  result_put(path, "deduplicate_few_s", few);
  // The file's first line is the header: of its rows, written in pairs,
  // one pair has lost its first, and half the rows rounded up stay.
  return table.row_count() <= (rows + 1) / 2 && table.invariants_hold() ? 0 : 1;
}

// The extra passes' files and goal lines.
bool extra_files_make(const char* path, int rows) {
  return make_extra_file(non_ascii_path(path), rows, false) && make_extra_file(duplicates_path(path), rows, true);
}

// The figures of the run beside their goals.
void goals_print(const char* path) {
  std::vector<std::pair<std::string, double>> figures;
  if (FILE* f = std::fopen(results_path(path).c_str(), "r")) {
    char name[64];
    double value = 0;
    while (std::fscanf(f, "%63s %lf", name, &value) == 2) figures.emplace_back(name, value);
    std::fclose(f);
  }
  auto get = [&](const char* name) {
    for (auto& f : figures)
      if (f.first == name) return f.second;
    return -1.0;
  };
  auto line = [](const char* what, double a, double b, double goal) {
    if (a < 0 || b <= 0) {
      std::printf("  %-36s  (not measured)\n", what);
      return;
    }
    double ratio = a / b;
    std::printf("  %-36s %6.2f   goal <= %.2f  %s\n", what, ratio, goal, ratio <= goal ? "met" : "NOT MET");
  };
  std::printf("goals:\n");
  load_save_goals_print(path, figures);
  line("distinct text sort / few texts sort", get("sort_distinct_s"), get("sort_few_s"), 1.5);
  line("non-ASCII distinct sort / few sort", get("sort_non_ascii_s"), get("sort_non_ascii_few_s"), 1.5);
  line("deduplicate / few texts sort", get("deduplicate_s"), get("deduplicate_few_s"), 2.0);
}

int run_pass(const char* name, const char* path) {
  if (std::strcmp(name, "minimal") == 0) return pass_minimal(path);
  if (std::strcmp(name, "arena") == 0) return pass_arena(path);
  if (std::strcmp(name, "load8") == 0) return pass_load(path, false);
  if (std::strcmp(name, "load16") == 0) return pass_load(path, true);
  if (std::strcmp(name, "save") == 0) return pass_save(path);
  if (std::strcmp(name, "sort") == 0) return pass_sort(path);
  if (std::strcmp(name, "sort_non_ascii") == 0) return pass_sort_non_ascii(path);
  if (std::strcmp(name, "deduplicate") == 0) return pass_deduplicate(path);
  std::printf("unknown pass %s\n", name);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc == 4 && std::strcmp(argv[1], "--pass") == 0) return run_pass(argv[2], argv[3]);
  const char* path = argc > 1 ? argv[1] : "table_bench.csv";
  int rows = argc > 2 ? std::atoi(argv[2]) : 1000000;
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES && !make_file(path, rows)) return 2;
  if (!extra_files_make(path, rows)) return 2;
  DeleteFileA(results_path(path).c_str());
  int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  int status = load_save_rounds(path, rounds < 1 ? 1 : rounds);
  for (const char* pass : {"sort", "sort_non_ascii", "deduplicate"}) {
    int code = pass_run_child(pass, path);
    if (code) {
      std::printf("pass %s failed (%d)\n", pass, code);
      status = 1;
    }
  }
  goals_print(path);
  DeleteFileA(results_path(path).c_str());
  return status;
}
