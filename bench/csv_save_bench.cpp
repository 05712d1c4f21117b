// Saving a document and its undo records, each pass in a fresh process:
//   save     a generated UTF-8 file of 300,000 rows of 8 fields in the
//            writer's own form (quoted fields with commas, line breaks and
//            doubled quote marks) loaded into a table with UTF-16 cells,
//            then saved through the document writer to a file; goal: the
//            save takes at most 1.5 times the load, and the file is the
//            input byte for byte.
//   column   a whole-column change on 1,000,000 rows (a record, the
//            column's texts recorded, every cell set, the change closed);
//            goal: the peak working set rises by no more than the column's
//            texts (no copy of the table), and the record is dropped at
//            the end of its own change by the size estimate.
//   history  25 whole-column changes on 100,000 rows: 8 records stay
//            under the size cap, and each undo takes no longer than its
//            change.
//
//   scripts/wine-run build/x86_64/bench/csv_save_bench.exe [folder]
// runs every pass (the files go to the folder, default the current one);
//   csv_save_bench.exe --pass NAME folder
// runs one.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_report.h"
#include "editor/csv_format.h"
#include "editor/csv_save.h"
#include "editor/csv_undo.h"
#include "qx/containers/deque.h"
#include "qx/core/csv_writer.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_store_load.h"
#include "qx/system/file.h"
#include "qx/system/file_ops.h"

namespace {

using bench_report::Lcg;
using bench_report::now_seconds;
using bench_report::pass_run_child;
using bench_report::peak_working_set;

// ---- save ----

const char* const words[] = {"alpha", "beta", "gamma", "delta", "caf\xC3\xA9", "na\xC3\xAFve", "42", "3.14"};

String generated_file(int rows, int fields) {
  Lcg random(20261216);
  StringStream out;
  out.text.append("\xEF\xBB\xBF", 3);
  out.cursor = 3;
  String newline("\r\n");
  Deque<String> record;
  for (int r = -1; r < rows; ++r) {
    record.clear();
    for (int f = 0; f < fields; ++f) {
      std::string text = r < 0 ? "column " + std::to_string(f) : words[random.below(8)];
      int kind = random.below(200);
      if (kind == 0) text += ", with a comma";
      else if (kind == 1) text += "\r\nsecond line";
      else if (kind == 2) text += " \"quoted\"";
      record.add(String(text.c_str()));
    }
    csv_write_record(out, TEXT_UTF8, 0, record, ',', &newline);
  }
  return out.text;
}

int pass_save(const std::string& folder) {
  String image = generated_file(300000, 8);
  String input = image;
  TableControl table;
  TableStoreLoadOptions o;
  o.format = TEXT_UTF8;
  o.utf16_cells = true;
  o.separator = ',';
  double t0 = now_seconds();
  if (!table.load_csv(image, o, nullptr)) return 2;
  // The first record names the columns.
  for (int c = 1; c < table.column_count(); ++c) table.column_name_w_set(c, table.cell_text_raw(0, c).c_str_w());
  table.delete_rows(0, 0, 0);
  double load_seconds = now_seconds() - t0;

  CSV_FormatOptions options;
  options.code_page = 65001;
  options.newline = String("\r\n");
  CSV_SaveSource source;
  source.table = &table;
  source.options = &options;
  source.separator = ',';
  File file;
  std::string path = folder + "\\csv_save_bench.csv";
  if (file.open(path.c_str(), FOPEN_CREATE_ALWAYS | FOPEN_WRITE_ONLY) != 0) return 2;
  t0 = now_seconds();
  bool written = csv_save_write(file, source, nullptr) && file.flush();
  file.close();
  double save_seconds = now_seconds() - t0;
  String output;
  file_load(String(path.c_str()), output);
  bool equal = written && output == input;
  if (!equal) {
    int at = 0;
    while (at < output.length && at < input.length && output.data[at] == input.data[at]) ++at;
    std::printf("save:    first difference at byte %d of %d (input %d): \"%.40s\" against \"%.40s\"\n", at,
                output.length, input.length, output.data ? output.data + at : "", input.data + at);
  }
  bool fast = save_seconds <= 1.5 * load_seconds;
  std::printf("save:    load %.3f s, save %.3f s (%.2f x the load, goal 1.5), output %s the input  %s\n",
              load_seconds, save_seconds, save_seconds / load_seconds, equal ? "equals" : "DIFFERS FROM",
              equal && fast ? "ok" : "MISSED");
  DeleteFileA(path.c_str());
  return equal && fast ? 0 : 1;
}

// ---- column ----

void column_table_make(TableControl& table, int rows) {
  table.column_add("#", 0, 1.0);
  table.column_add_w(L"v", COLUMN_UTF16, 1.0);
  table.add_rows(rows, 0);
  String text;
  for (int r = 0; r < rows; ++r) {
    std::wstring w = L"cell " + std::to_wstring(r);
    text.assign_w(w.c_str());
    table.cell_text_w_set(r, 1, text);
  }
}

// What the recorded texts take: their blocks and their index.
size_t recorded_texts_size(const CSV_UndoEntry& entry) { return static_cast<size_t>(entry.texts.memory_bytes()); }

// One whole-column change: a record, the column recorded, every cell set,
// the change closed (the size cap applied).
double column_change(CSV_UndoHistory& history, TableControl& table, int round, size_t* texts_size) {
  double t0 = now_seconds();
  CSV_UndoList* record = undo_history_push(history, String("Column"));
  CSV_UndoEntry* entry = record->record_column_cells(table, 1);
  if (texts_size) *texts_size = recorded_texts_size(*entry);
  String text;
  for (int r = 0; r < table.row_count(); ++r) {
    std::wstring w = L"round " + std::to_wstring(round) + L" " + std::to_wstring(r);
    text.assign_w(w.c_str());
    table.cell_text_w_set(r, 1, text);
  }
  undo_history_trim(history);
  return now_seconds() - t0;
}

int pass_column() {
  TableControl table;
  column_table_make(table, 1000000);
  // The first change in the column fills the cells' own blocks; the
  // measured change follows.
  CSV_UndoHistory warm;
  column_change(warm, table, 0, nullptr);
  size_t before = peak_working_set();
  CSV_UndoHistory history;
  size_t texts = 0;
  double seconds = column_change(history, table, 1, &texts);
  size_t rise = peak_working_set() - before;
  bool small = rise <= texts;
  bool dropped = history.count == 0;
  std::printf("column:  1,000,000 rows in %.3f s, peak rose %.1f MB, the recorded texts %.1f MB, record %s  %s\n",
              seconds, rise / 1048576.0, texts / 1048576.0, dropped ? "dropped" : "KEPT",
              small && dropped ? "ok" : "MISSED");
  return small && dropped ? 0 : 1;
}

// ---- history ----

int pass_history() {
  TableControl table;
  column_table_make(table, 100000);
  CSV_UndoHistory history;
  double changes[25];
  for (int i = 0; i < 25; ++i) changes[i] = column_change(history, table, i + 1, nullptr);
  int kept = history.count;
  bool in_time = true;
  double slowest = 0;
  for (int i = 0; history.count > 0; ++i) {
    double t0 = now_seconds();
    CSV_UndoReplay replay;
    undo_record_replay(table, *history.last(), true, replay);
    double replayed = now_seconds() - t0;
    history.remove_last();
    std::printf("history: replay %.3f s\n", replayed);
    double seconds = now_seconds() - t0;
    slowest = seconds > slowest ? seconds : slowest;
    if (seconds > changes[24 - i]) in_time = false;
    std::printf("history: undo %d %.3f s, its change %.3f s\n", i, seconds, changes[24 - i]);
  }
  bool ok = kept == 8 && in_time;
  std::printf("history: 25 changes of 100,000 rows keep %d records (goal 8), slowest undo %.3f s, %s  %s\n", kept,
              slowest, in_time ? "each within its change" : "SLOWER THAN ITS CHANGE", ok ? "ok" : "MISSED");
  return ok ? 0 : 1;
}

int run_pass(const std::string& name, const std::string& folder) {
  if (name == "save") return pass_save(folder);
  if (name == "column") return pass_column();
  if (name == "history") return pass_history();
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--pass") == 0) return run_pass(argv[2], argv[3]);
  std::string folder = argc >= 2 ? argv[1] : ".";
  int failures = 0;
  for (const char* name : {"save", "column", "history"}) {
    if (pass_run_child(name, folder.c_str()) != 0) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
