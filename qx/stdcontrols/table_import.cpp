// TableControl: "Import from CSV file": the open dialog, opening the file,
// and reading it as new rows or new columns (table_export.h).
#include <windows.h>

#include <algorithm>

#include "qx/containers/deque.h"
#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/core/csv_reader.h"
#include "qx/core/csv_text.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/stdcontrols/table_export_settings.h"
#include "qx/stdcontrols/table_operation.h"
#include "qx/system/file.h"
#include "qx/system/message_pump.h"
#include "qx/system/shell_dialogs.h"

namespace {

constexpr const wchar_t* csv_import_title_w = L"Import From CSV File";

String csv_import_utf16(const wchar_t* text) {
  String out;
  out.assign_w(text);
  return out;
}

void csv_import_error(FormWindow* window, const String& message_w) {
  WindowBase::error_show_w(window, message_w.c_str_w());
}

// One import's state.
struct CsvImportRun {
  TableControl& table;
  ByteStream& stream;
  int64_t total_size;
  // Copied from the caller; map_by_dialog may add TABLE_IMPORT_RESET, so later steps test this
  // member rather than the argument.
  uint32_t flags;
  int code_page;
  int format = TEXT_ANSI;
  uint32_t csv_flags = 0;
  char separators[2] = {',', 0};
  Deque<String> names;          // the first record (UTF-16)
  std::vector<int> map;         // per file column: the target column or -1
  bool as_columns = false;
  DialogProgress* progress = nullptr;
  int cell_code_page = 0;
  int skipped = 0;

  bool choose_format();
  bool read_names();
  bool choose_mode();
  bool map_columns();
  void map_as_columns();
  bool map_by_dialog();
  void read_records();
  void store_field(int row, int column, const String& field);
  bool progress_aborted(int row);
  void finish(int old_count, int focus_row, int focus_column);
};

// The character set of a file without a mark.
bool CsvImportRun::choose_format() {
  format = stream_text_format(stream);
  // The byte is peeked, so it is still there for the first record; a leading '#' switches comment
  // handling on for the whole file.
  if (stream.peek_byte() == '#') csv_flags |= CSV_COMMENTS;
  if (format != TEXT_ANSI || (flags & TABLE_IMPORT_QUIET)) return true;
  if (!dialog_hooks.import_charset_ask || !dialog_hooks.import_charset_ask(table.window, code_page)) return false;
  // UTF-16 chosen in the question is a text format here, not a code page for converting bytes.
  if (code_page == CODEPAGE_UTF16LE) format = TEXT_UTF16LE;
  if (code_page == CODEPAGE_UTF16BE) format = TEXT_UTF16BE;
  return true;
}

// The first record, as UTF-16; false (after the message) when it is empty.
bool CsvImportRun::read_names() {
  char found = ',';
  if (!csv_read_fields_detect(stream, names, format, csv_flags, &found, nullptr)) names.clear();
  separators[0] = found;
  list_to_wide(names, format != TEXT_ANSI, format == TEXT_ANSI ? code_page : CODEPAGE_UTF8);
  if (names.count > 0) return true;
  if (!(flags & TABLE_IMPORT_QUIET))
    csv_import_error(table.window, csv_import_utf16(L"The CSV data does not contain column names on the first line."));
  return false;
}

bool CsvImportRun::choose_mode() {
  as_columns = table.import_mode == TABLE_IMPORT_AS_COLUMNS;
  if (table.import_mode != TABLE_IMPORT_ASK) return true;
  // A missing hook leaves -1, and a negative answer ends the import; 1 means columns, and another
  // non-negative answer means rows.
  int answer = -1;
  if (dialog_hooks.two_choice_ask)
    answer = dialog_hooks.two_choice_ask(
        table.window, csv_import_utf16(csv_import_title_w),
        csv_import_utf16(L"Would you like to import the CSV file as new rows, or as new columns?"),
        csv_import_utf16(L"Import as new rows"), csv_import_utf16(L"Import as new columns"));
  if (answer < 0) return false;
  as_columns = answer == 1;
  return true;
}

// The file's columns added as new ones, their cells made in one step and
// their widths given once all are in (as the loader adds a file's
// columns). Columns past what a table holds are told and not imported.
void CsvImportRun::map_as_columns() {
  const bool wide = (static_cast<uint32_t>(table.import_column_flags) & TABLE_IMPORT_COLUMNS_UTF16) != 0;
  const int room = std::max(0, table_columns_max - table.column_count());
  // With room for 5 columns and 8 in the file, 5 are taken and the last 3 are mapped to -1. The
  // loop still runs over all names, because read_records indexes the map by field number.
  const int taken = std::min(names.count, room);
  if (taken < names.count && !(flags & TABLE_IMPORT_QUIET))
    csv_import_error(table.window, csv_import_utf16(L"The CSV data has more columns than a table can hold (65,535): "
                                                    L"the columns past that are not imported."));
  // The adds run inside two nested pairs of calls: the cell step opens second and must end first.
  // The layout is refreshed once, after both are closed.
  table.columns_add_begin();
  table.column_cells_ahead(taken);
  for (int i = 0; i < names.count; ++i) {
    if (i >= taken) {
      map.push_back(-1);
      continue;
    }
    const String& name = *names.get(i);
    int column = -1;
    if (wide) {
      column = table.column_add_w(name.length ? name.c_str_w() : L"", table.import_column_flags, 1.0);
    } else {
      String narrow;
      wide_to_multibyte_str(name, narrow, CP_ACP, "?", CODEPAGE_NO_BEST_FIT);
      column = table.column_add(narrow.c_str(), table.import_column_flags, 1.0);
    }
    map.push_back(column);
  }
  table.column_cells_ahead_end();
  table.columns_add_end();
  table.layout_refresh(0);
}

// The dialog works with indexes into the offered names, not table columns, because
// COLUMN_NO_IMPORT columns are left out. table_names_w and table_columns grow together, so one
// index serves both.
bool CsvImportRun::map_by_dialog() {
  TableImportMapping mapping;
  for (int i = 0; i < names.count; ++i) mapping.file_names_w.push_back(*names.get(i));
  for (int c = 0; c < table.column_count(); ++c) {
    if (table.column(c)->flags & COLUMN_NO_IMPORT) continue;
    mapping.table_names_w.push_back(table.column_name_w(c));
    mapping.table_columns.push_back(c);
  }
  // Each file column is preset to the first offered table column with an equal name, or to -1. Two
  // file columns of one name get the same target, which the check below refuses until the mapping
  // is changed.
  for (const String& name : mapping.file_names_w) {
    int found = -1;
    for (size_t k = 0; k < mapping.table_names_w.size() && found < 0; ++k)
      if (mapping.table_names_w[k] == name) found = static_cast<int>(k);
    mapping.map.push_back(found);
  }
  mapping.reset_offered = table.row_count() > 0;
  // An invalid mapping is reported and the dialog is asked again with the same mapping object; the
  // loop ends with a valid mapping or a false answer from the hook.
  for (;;) {
    if (!dialog_hooks.import_mapping_ask || !dialog_hooks.import_mapping_ask(table, mapping)) return false;
    const char* error = table_import_mapping_error(mapping);
    if (!error) break;
    String message(error);
    message.to_wide(CP_ACP);
    csv_import_error(table.window, message);
  }
  for (int choice : mapping.map) map.push_back(choice >= 0 ? mapping.table_columns[choice] : -1);
  if (mapping.reset_offered && mapping.reset) flags |= TABLE_IMPORT_RESET;
  return true;
}

bool CsvImportRun::map_columns() {
  if (as_columns) {
    map_as_columns();
    return true;
  }
  if (flags & TABLE_IMPORT_BY_NAME) {
    for (int i = 0; i < names.count; ++i) {
      const String& name = *names.get(i);
      map.push_back(table.find_column_w(name.length ? name.c_str_w() : L"", 1));
    }
    return true;
  }
  return map_by_dialog();
}

// ANSI fields are widened with the file's code page before the cell kind is looked at. A UTF-16
// text column takes the wide text directly; other cells get it narrowed to the table's own code
// page, which may differ from the file's.
void CsvImportRun::store_field(int row, int column, const String& field) {
  String text_w = field;
  if (format == TEXT_ANSI) text_w.to_wide(code_page);
  if (table.is_cell_utf16(row, column) && table.column(column)->type == table_column_text) {
    table.cell_text_w_set(row, column, text_w);
    return;
  }
  String text;
  wide_to_multibyte_str(text_w, text, cell_code_page, "?", CODEPAGE_NO_BEST_FIT);
  table.cell_value_set(row, column, Var(text));
}

bool CsvImportRun::progress_aborted(int row) {
  // The target row number sets the pace: the dialog is updated on rows divisible by
  // TABLE_IMPORT_PROGRESS_ROWS. A true result from that update stops the reading.
  if ((flags & TABLE_IMPORT_NO_PROGRESS) || row % TABLE_IMPORT_PROGRESS_ROWS != 0) return false;
  if (!progress) return false;
  double fraction = total_size > 0 ? static_cast<double>(stream.tell()) / static_cast<double>(total_size) : 0.0;
  return dialog_progress_set(progress, fraction);
}

void CsvImportRun::read_records() {
  Deque<String> fields;
  int next_row = 0;
  while (csv_read_fields(stream, fields, format, csv_flags, separators, nullptr)) {
    // Equal counts also keep the map lookup below in range, since the map has one entry per name.
    if (fields.count != names.count) {
      ++skipped;
      continue;
    }
    // As columns, records fill the rows from 0 down, beside existing data; as rows, they go after
    // the last one. A skipped record does not get this far, so it leaves no gap.
    int row = as_columns ? next_row++ : table.row_count();
    table.ensure_row_count(row + 1, 0x3);
    for (int i = 0; i < fields.count; ++i)
      if (map[i] >= 0) store_field(row, map[i], *fields.get(i));
    // The record is stored before this test, so stopping keeps what was read so far.
    if (progress_aborted(row)) break;
  }
}

// Drawing is switched back on after the row bookkeeping and the window's row-count notice, and the
// table is then invalidated again. The focus goes back without opening an editor, and the
// skipped-record message comes last, over a finished table.
void CsvImportRun::finish(int old_count, int focus_row, int focus_column) {
  table.rows_changed();
  dialog_progress_hide(progress);
  table.window->row_count_changed(&table, old_count);
  table.invalidate();
  table.row_disable_apply();
  table.redraw_immediately = 1;
  table.drawing_suspended = 0;
  table.invalidate();
  table.focus_cell_set(focus_row, focus_column, TABLE_FOCUS_NO_EDITOR);
  table.invalidate();
  table.window->import_done_hook(&table);
  if (skipped > 0 && !(flags & TABLE_IMPORT_QUIET)) {
    String count = String::from_int64_grouped(skipped);
    String message = String::from_format(
        "%s records were skipped because their number of fields differs from the first line.", count.c_str());
    message.to_wide(CP_ACP);
    csv_import_error(table.window, message);
  }
}

}  // namespace

// Negative entries are file columns left out, and they may repeat. Targets 0, -1, 0 give the
// duplicate error, -1 and -1 the nothing-chosen error, and 1, -1, 0 pass with null.
const char* table_import_mapping_error(const TableImportMapping& mapping) {
  bool any = false;
  for (size_t i = 0; i < mapping.map.size(); ++i) {
    if (mapping.map[i] < 0) continue;
    any = true;
    for (size_t k = i + 1; k < mapping.map.size(); ++k)
      if (mapping.map[k] == mapping.map[i]) return "Two Import Columns cannot map to the same Table Column.";
  }
  return any ? nullptr : "You must choose at least one column to import.";
}

void TableControl::import_csv(ByteStream& stream, int64_t total_size, uint32_t flags, int code_page) {
  if (!window) return;
  CsvImportRun run{*this, stream, total_size, flags, code_page};
  // Step 1: character set, first line, rows or columns, the column map.
  if (!run.choose_format() || !run.read_names() || !run.choose_mode() || !run.map_columns()) return;
  if (!(run.flags & TABLE_IMPORT_NO_PROGRESS))
    run.progress = dialog_progress_show(window, csv_import_title_w, L"Importing...", 0);
  // Step 2: the reading, unless the window vetoes it.
  if (!window->import_begin_hook(this)) {
    // Taken before a reset, so the window is told the count from before the import.
    int old_count = row_count();
    int keep_row = focus_row, keep_column = focus_column;
    if (run.flags & TABLE_IMPORT_RESET) {
      row_count_set(0, 0, 0);
      keep_row = 0;
    }
    if (!(run.flags & TABLE_IMPORT_NO_REPAINT)) {
      invalidate();
      // Waiting messages are handled now, so the table can repaint before drawing is suspended for
      // the reading.
      pump_messages_no_input();
    }
    // finish undoes this suspension, so no path may leave between here and that call.
    drawing_suspended = 1;
    redraw_immediately = 0;
    run.cell_code_page = code_page_get();
    resolve_codepage(run.cell_code_page);
    run.read_records();
    run.finish(old_count, keep_row, keep_column);
  }
  dialog_progress_close(run.progress);
}

// True means the file was opened, not that records came in: a cancelled question or an import
// taken over by import_hook also gives true.
bool TableControl::import_csv_file(const String& path_w, uint32_t flags) {
  if (!window) return false;
  File file;
  if (file.open(path_w, FOPEN_EXISTING | FOPEN_READ_ONLY | FOPEN_SHARE_READ | FOPEN_WIDE_NAME) != 0 ||
      !file.is_open()) {
    if (!(flags & TABLE_IMPORT_QUIET)) {
      String error_w = file.error_text;
      error_w.to_wide(CP_ACP);
      csv_import_error(window, String::from_format_w(L"Failed to open import file \"%ls\".\r\n%ls", path_w.c_str_w(),
                                                     error_w.length ? error_w.c_str_w() : L""));
    }
    return false;
  }
  int64_t size = file.size();
  int code_page = 0;
  TableOperation operation(*this);
  if (!window->import_hook(this, path_w, size, flags, code_page)) import_csv(file, size, flags, code_page);
  file.close();
  return true;
}

void TableControl::import_csv_path(const char* path, uint32_t flags) {
  String path_w(path ? path : "");
  path_w.to_wide(CP_ACP);
  import_csv_file(path_w, flags);
}

void TableControl::import_csv_dialog() {
  if (!window || window->import_command_hook(this)) return;
  String path_w = table_export_path_get(false);
  path_w.to_wide(CP_ACP);
  // The filter is a list of null-ended pairs closed by one more null, which the literal's own
  // terminator supplies.
  if (!file_open_save_dialog(window->hwnd, FILE_DIALOG_MUST_EXIST, path_w, L"CSV Files (*.csv)\0*.csv\0", L"csv",
                             csv_import_title_w))
    return;
  String path = path_w;
  path.to_multibyte(CP_ACP);
  // Stored before the import runs, so the chosen path is remembered even when the import fails.
  table_export_path_set(false, path);
  import_csv_path(path.c_str(), 0);
}
