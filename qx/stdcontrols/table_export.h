// Table export and import: the flag words, the records the export and
// import dialogs fill (the dialogs live in the forms and are reached through
// DialogHooks), and the byte-level CSV writer behind
// TableControl::export_csv.
//
// CSV bytes per encoding (value_text_encoding doubles as the remembered
// export encoding):
//   0  no mark   separator 2C     line end 0D 0A        the control's code page, "?" for what it lacks
//   1  EF BB BF  separator 2C     line end 0D 0A        UTF-8
//   2  FF FE     separator 2C 00  line end 0D 00 0A 00  UTF-16 little endian
//   3  FE FF     separator 00 2C  line end 00 0D 00 0A  UTF-16 big endian
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "qx/core/string.h"

class ByteSink;
class TableControl;

// ---- export flags (the int32 handed through the export dialog and hooks) ----
enum : uint32_t {
  TABLE_EXPORT_NO_NAMES = 0x8,          // no column-name line
  TABLE_EXPORT_NAMES_OFFERED = 0x20,    // "Export column names on first line" offered
  TABLE_EXPORT_NAMES_UNCHECKED = 0x40,  // that checkbox starts unchecked
};
// The export_csv_dialog's flags for export_csv_path.
constexpr uint32_t TABLE_EXPORT_DIALOG_FLAGS = TABLE_EXPORT_NAMES_OFFERED;

// Table flag: the export encoding is fixed (no encoding box, nothing stored).
constexpr uint32_t TABLE_EXPORT_ENCODING_FIXED = 0x80000000u;
// Column flags: never offered for CSV export; never offered as an import target.
constexpr uint32_t COLUMN_NO_CSV_EXPORT = 0x800;
constexpr uint32_t COLUMN_NO_IMPORT = 0x1000;
// Column output options.
constexpr uint32_t COLUMN_OUTPUT_NOT_PRINTED = 0x1;
constexpr uint32_t COLUMN_OUTPUT_NOT_HTML = 0x2;

// The CSV encodings.
enum : int {
  TABLE_CSV_ANSI = 0,
  TABLE_CSV_UTF8 = 1,
  TABLE_CSV_UTF16LE = 2,
  TABLE_CSV_UTF16BE = 3,
};

// The command of the small button beside the encoding box.
constexpr int TABLE_EXPORT_ENCODING_HELP_COMMAND = 11349;
// The size above which the writers hand their buffer on.
constexpr int TABLE_CSV_FLUSH_BYTES = 65536;
constexpr int TABLE_HTML_FLUSH_BYTES = 25000;

// What the CSV export dialog shows and answers. The table fills the
// columns; the dialog calls the table's export_header_hook before it runs
// and its export_row_hook after OK (with the flags already updated) and
// stores the chosen encoding in value_text_encoding itself (unless the
// table flag TABLE_EXPORT_ENCODING_FIXED).
struct TableCsvExportChoice {
  std::vector<String> names_w;  // the offered columns' names (UTF-16), in column order
  std::vector<int> columns;     // the column index of each entry
  std::vector<uint8_t> checked;  // answer: the entry is checked (all start checked)
  bool selected_only_offered = false;
  bool selected_only = false;    // answer
  bool encoding_offered = true;
  int encoding = 0;              // preselected, and the answer
  uint32_t export_flags = 0;     // in and out
};

// What one CSV export writes after the mark.
struct TableCsvWrite {
  std::vector<int> columns;  // the checked columns, in list order
  bool names = true;         // the column-name line first
  bool selected_only = false;
  int encoding = TABLE_CSV_ANSI;
  int code_page = 0;          // encoding 0: the target code page
  uint32_t field_flags = 0;   // csv_write_field's flags
};

// The byte-order mark, separator and line end of an encoding (empty mark
// for 0 and for an unknown encoding, which is written as 0).
struct TableCsvFrame {
  String mark;
  String separator;
  String line_end;
};
TableCsvFrame table_csv_frame(int encoding);

// Writes the name line (unless !names) and every exported row to the sink
// through a buffer handed on at TABLE_CSV_FLUSH_BYTES; false when a write
// failed (the rest is not written).
bool table_csv_write(TableControl& table, ByteSink& sink, const TableCsvWrite& request);
// The same with the separator and line end of the frame given (its mark is
// not written here).
bool table_csv_write(TableControl& table, ByteSink& sink, const TableCsvWrite& request, const TableCsvFrame& frame);

// ---- import ----
// Import flags.
enum : uint32_t {
  TABLE_IMPORT_QUIET = 0x1,        // no character-set dialog, no message for a file without a first line
  TABLE_IMPORT_RESET = 0x2,        // clear the rows first
  TABLE_IMPORT_BY_NAME = 0x4,      // no mapping dialog: file columns map to columns of the same name
  TABLE_IMPORT_NO_PROGRESS = 0x10,
  TABLE_IMPORT_NO_REPAINT = 0x80,
};
// import_mode values.
enum : int32_t {
  TABLE_IMPORT_AS_ROWS = 0,
  TABLE_IMPORT_ASK = 1,
  TABLE_IMPORT_AS_COLUMNS = 2,
};
// import_column_flags' top bit: new columns get their UTF-16 names.
constexpr uint32_t TABLE_IMPORT_COLUMNS_UTF16 = 0x80000000u;
// Rows between progress updates.
constexpr int TABLE_IMPORT_PROGRESS_ROWS = 256;

// What the mapping dialog shows and answers.
struct TableImportMapping {
  std::vector<String> file_names_w;  // the file's column names (UTF-16)
  std::vector<String> table_names_w;  // the offered table columns (no COLUMN_NO_IMPORT)
  std::vector<int> table_columns;     // their indexes
  std::vector<int> map;               // per file column: an index into table_columns, or -1 (in and out)
  bool reset_offered = false;         // the table has rows
  bool reset = false;                 // answer
};
// The mapping's check: 0 when it passes, else the message to show.
const char* table_import_mapping_error(const TableImportMapping& mapping);
