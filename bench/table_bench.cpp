// Loading, saving and reading back a generated CSV file of 1,000,000 rows of
// 10 fields (UTF-8, CR LF, about 30% quoted fields, 1% with embedded commas,
// 0.5% with line breaks and 0.5% with doubled quote marks, non-ASCII words)
// through the compact cell store. Each pass runs in a fresh process and
// prints its seconds and the process's peak working set:
//   arena   the floor: unquoted field texts in one block, a 32-bit offset per
//           cell;
//   load8   the load into the store with 8-bit cells (the file read in
//           pieces, separator detected, an index column "#" numbered 1..n,
//           rows reserved by estimate); goal: at most 1.5 times the arena's
//           seconds and 2.5 times the file's size in peak working set;
//   load16  the same with UTF-16 cells;
//   adopt8  load8 from the whole file image, adopted by the store;
//   sort    load8 into a table, then sorts by a text column (9), by a
//           numeric column (3), and after one edit in the sort column again;
//   save    load8, then every row in storage order through csv_write_field,
//           and the saved text read back and compared field for field;
//   export  load8 into a table, then "Export to CSV file"'s writer (UTF-8,
//           every column, the name line) to a file; goal: at most 1.5 times
//           the load.
//   find    load8 into a table, then the find command for a text only the
//           last cell holds (every cell read once through its view).
//
//   scripts/wine-run build/x86_64/bench/table_bench.exe [file] [rows]
// makes the file when it is missing (fixed seed) and runs every pass;
//   table_bench.exe --pass NAME file
// runs one.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench_arena.h"
#include "bench/bench_csv_file.h"
#include "qx/core/csv_reader.h"
#include "qx/core/csv_writer.h"
#include "qx/containers/deque.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"
#include "qx/stdcontrols/table_cell_store.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/stdcontrols/table_store_load.h"
#include "qx/system/file.h"
#include "qx/window/error_box.h"

namespace {

using bench_csv_file::make_file;
using bench_report::now_seconds;
using bench_report::pass_run_child;
using bench_report::thread_seconds;
using bench_report::peak_working_set_mb;
using bench_csv_file::read_file;
using bench_csv_file::write_file;

// ---- passes ----

int pass_arena(const char* path) {
  bench_arena::ArenaFigures f;
  if (!bench_arena::arena_load(path, f)) return 2;
  std::printf("arena:  %lld rows, %lld cells, %.1f MB text  %.3f s (%.3f s processor)  peak %.0f MB\n", f.rows,
              f.cells, f.text_mb, f.seconds, f.processor_seconds, f.peak_mb);
  return 0;
}

int file_piece_read(void* context, char* buffer, int size) {
  DWORD got = 0;
  return ReadFile(static_cast<HANDLE>(context), buffer, static_cast<DWORD>(size), &got, nullptr)
             ? static_cast<int>(got)
             : -1;
}

bool load(const char* path, TableCellStore& store, bool utf16, TableStoreLoadResult& r) {
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  TableStoreLoadSource source;
  source.read = file_piece_read;
  source.context = h;
  source.length = GetFileSizeEx(h, &size) ? size.QuadPart : -1;
  TableStoreLoadOptions o;
  o.format = TEXT_UTF8;
  o.utf16_cells = utf16;
  bool ok = table_store_load_csv_pieces(store, source, o, &r);
  CloseHandle(h);
  return ok;
}

bool load_adopted(const char* path, TableCellStore& store, TableStoreLoadResult& r) {
  String image;
  if (!read_file(path, image)) return false;
  TableStoreLoadOptions o;
  o.format = TEXT_UTF8;
  return table_store_load_csv(store, image, o, &r);
}

void print_counters(const TableCellStore& store) {
  TableStoreCounters k = store.counters();
  std::printf("        slots %.1f B/cell, rows %.1f B/row, text live %.1f MB, dead %.1f MB, %d blocks\n",
              static_cast<double>(k.slot_bytes + k.side_bytes) / static_cast<double>(k.cells ? k.cells : 1),
              static_cast<double>(k.row_bytes) / static_cast<double>(k.rows ? k.rows : 1),
              k.text_live / (1024.0 * 1024.0), k.text_dead / (1024.0 * 1024.0), k.blocks);
}

int pass_load(const char* path, bool utf16, bool adopted) {
  double before = peak_working_set_mb();
  double t0 = now_seconds();
  double c0 = thread_seconds();
  TableCellStore store;
  TableStoreLoadResult r;
  if (!(adopted ? load_adopted(path, store, r) : load(path, store, utf16, r))) return 2;
  double t = now_seconds() - t0;
  double c = thread_seconds() - c0;
  std::printf("%s: %d rows, %d columns, separator '%c', %lld fields adopted, %lld copied  %.3f s (%.3f s processor)"
              "  peak %.0f MB (%.0f MB before the load)\n",
              adopted ? "adopt8" : utf16 ? "load16" : "load8 ", r.rows, r.columns, r.separator, r.adopted_fields,
              r.copied_fields, t, c, peak_working_set_mb(), before);
  print_counters(store);
  return 0;
}

// The data columns (after the index column) of every row, in storage order.
void save(const TableCellStore& store, StringStream& out) {
  String newline("\r\n");
  String field;
  out.write("\xEF\xBB\xBF", 3);
  for (int r = 0; r < store.row_count(); r++) {
    for (int c = 1; c < store.column_count(); c++) {
      TableTextView v = store.text(r, c);
      field.assign(v.bytes, v.size);
      if (c > 1) out.write(",", 1);
      csv_write_field(out, field, TEXT_UTF8, CSV_KEEP_BREAKS, &newline, ',');
    }
    out.write("\r\n", 2);
  }
  out.truncate_at_cursor();
}

// The saved text read back: every field equals its cell.
bool read_back(const TableCellStore& store, StringStream& saved) {
  saved.cursor = 3;  // after the mark
  Deque<String> fields;
  int row = 0;
  while (csv_read_fields(saved, fields, TEXT_ANSI, 0, ",", nullptr)) {
    if (fields.count != store.column_count() - 1) return false;
    for (int c = 0; c < fields.count; c++) {
      TableTextView v = store.text(row, c + 1);
      const String& f = *fields.at(c);
      if (f.length != v.size || std::memcmp(f.data, v.bytes, static_cast<size_t>(v.size)) != 0) {
        std::printf("row %d column %d differs\n", row, c + 1);
        return false;
      }
    }
    row++;
  }
  return row == store.row_count();
}

int pass_save(const char* path) {
  TableCellStore store;
  TableStoreLoadResult r;
  double t0 = now_seconds();
  if (!load(path, store, false, r)) return 2;
  double load_seconds = now_seconds() - t0;
  StringStream out;
  t0 = now_seconds();
  save(store, out);
  double format_seconds = now_seconds() - t0;
  bool written = write_file("table_bench_saved.csv", out.text);
  double save_seconds = now_seconds() - t0;
  t0 = now_seconds();
  bool same = written && read_back(store, out);
  double back_seconds = now_seconds() - t0;
  std::printf("save:   load %.3f s, save %.3f s (%.1f MB; %.3f s of it writing the fields), read back %.3f s: %s"
              "  peak %.0f MB\n",
              load_seconds, save_seconds, out.text.length / (1024.0 * 1024.0), format_seconds, back_seconds,
              same ? "every field the same" : "FIELDS DIFFER", peak_working_set_mb());
  DeleteFileA("table_bench_saved.csv");
  return same ? 0 : 1;
}

int pass_sort(const char* path) {
  String image;
  if (!read_file(path, image)) return 2;
  TableControl table;
  TableStoreLoadOptions o;
  o.format = TEXT_UTF8;
  double t0 = now_seconds();
  if (!table.load_csv(image, o, nullptr)) return 2;
  double load_seconds = now_seconds() - t0;
  // Column 0 is the index column "#": the generated columns follow it.
  const int text_column = 10, number_column = 4;
  t0 = now_seconds();
  table.sort_set(text_column, true, true);
  double text_seconds = now_seconds() - t0;
  table.column_sort_type_store(number_column, sort_numeric_blank_zero);
  t0 = now_seconds();
  table.sort_set(number_column, true, true);
  double number_seconds = now_seconds() - t0;
  table.cell_text_set(table.row_count() / 2, number_column, "12345.67");
  t0 = now_seconds();
  table.sort(0);
  double edit_seconds = now_seconds() - t0;
  std::printf("sort:   load %.3f s, text column %.3f s, numeric column %.3f s, after one edit %.3f s"
              " (%lld keys)  peak %.0f MB\n",
              load_seconds, text_seconds, number_seconds, edit_seconds, table.sort_keys_computed(),
              peak_working_set_mb());
  return table.invariants_hold() ? 0 : 1;
}

int pass_export(const char* path) {
  String image;
  if (!read_file(path, image)) return 2;
  TableControl table;
  TableStoreLoadOptions o;
  o.format = TEXT_UTF8;
  double t0 = now_seconds();
  if (!table.load_csv(image, o, nullptr)) return 2;
  double load_seconds = now_seconds() - t0;
  TableCsvWrite request;
  request.encoding = TABLE_CSV_UTF8;
  for (int c = 0; c < table.column_count(); ++c) request.columns.push_back(c);
  t0 = now_seconds();
  File file;
  if (file.open("table_bench_export.csv", FOPEN_CREATE_ALWAYS | FOPEN_WRITE_ONLY) != 0) return 2;
  bool written = file.write("\xEF\xBB\xBF", 3) && table_csv_write(table, file, request);
  int64_t size = file.size();
  file.close();
  double export_seconds = now_seconds() - t0;
  std::printf("export: load %.3f s, export %.3f s (%.1f MB, %.2f x load, goal <= 1.5)  peak %.0f MB\n", load_seconds,
              export_seconds, static_cast<double>(size) / (1024.0 * 1024.0),
              load_seconds > 0 ? export_seconds / load_seconds : 0.0, peak_working_set_mb());
  DeleteFileA("table_bench_export.csv");
  return written ? 0 : 1;
}

// Every box answered OK (a find that matched nothing would ask).
int bench_box_answer(const MessageBoxRequest&) { return 0; }

int pass_find(const char* path) {
  String image;
  if (!read_file(path, image)) return 2;
  TableControl table;
  TableStoreLoadOptions o;
  o.format = TEXT_UTF8;
  double t0 = now_seconds();
  if (!table.load_csv(image, o, nullptr)) return 2;
  double load_seconds = now_seconds() - t0;
  message_box_hook_set(bench_box_answer);
  int last_row = table.row_count() - 1, last_column = table.column_count() - 1;
  table.cell_text_set(last_row, last_column, "zqx needle");
  table.find_options |= TABLE_FIND_ALL_TEXT_COLUMNS;
  table.flags |= control_shown;  // the found cell takes the focus
  table_find_text().assign_w(L"ZQX NEEDLE");
  TableFindCounters before = table_find_counters();
  t0 = now_seconds();
  table.find(false);
  double find_seconds = now_seconds() - t0;
  TableFindCounters after = table_find_counters();
  bool found = table.focus_row == last_row && table.focus_column == last_column;
  std::printf("find:   load %.3f s, find %.3f s (%lld cells read, %lld buffer growths): %s  peak %.0f MB\n",
              load_seconds, find_seconds, after.cells_read - before.cells_read,
              after.buffer_growths - before.buffer_growths, found ? "found in the last cell" : "NOT FOUND",
              peak_working_set_mb());
  return found ? 0 : 1;
}

int run_pass(const char* name, const char* path) {
  if (std::strcmp(name, "find") == 0) return pass_find(path);
  if (std::strcmp(name, "export") == 0) return pass_export(path);
  if (std::strcmp(name, "sort") == 0) return pass_sort(path);
  if (std::strcmp(name, "arena") == 0) return pass_arena(path);
  if (std::strcmp(name, "load8") == 0) return pass_load(path, false, false);
  if (std::strcmp(name, "load16") == 0) return pass_load(path, true, false);
  if (std::strcmp(name, "adopt8") == 0) return pass_load(path, false, true);
  if (std::strcmp(name, "save") == 0) return pass_save(path);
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
  int status = 0;
  for (const char* pass : {"arena", "load8", "load16", "adopt8", "sort", "save", "export", "find"}) {
    int code = pass_run_child(pass, path);
    if (code) {
      std::printf("pass %s failed (%d)\n", pass, code);
      status = 1;
    }
  }
  return status;
}
