// The second stage of loading a CSV file: the table's data columns from the
// header, the warnings about duplicate column names, the data records as
// rows (with their kept comment lines, the too-few and extra-columns
// warnings and the progress window), and the automatic column widths.
//
// The table already holds its index column 0 when the columns are added;
// field i of a record goes to column i + 1. Rows are allocated ahead by an
// estimate from the bytes read so far, then cut to the rows read.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/csv_load_text.h"
#include "qx/core/string.h"

class DialogProgress;
class TableControl;

// The column flags of a data column with 8-bit and with UTF-16 cells.
constexpr uint32_t csv_column_flags_8bit = 0x10800608;
constexpr uint32_t csv_column_flags_utf16 = 0x12800608;
// What every editor column's cell-editor prototype gets.
constexpr uint32_t csv_column_editor_option = 0x20;
constexpr uint32_t csv_column_editor_control_flag = 0x10000000;
// Rows read between two progress updates.
constexpr int csv_load_progress_rows = 1024;
// Automatic widths: characters counted at most, the factor on the average
// character width, the width without a font, the characters counted for
// sharing spare room.
constexpr int csv_width_chars_max = 80;
constexpr double csv_width_factor = 1.12;
constexpr int csv_width_char_default = 10;
constexpr int csv_width_share_chars_max = 40;

// One load warning: the row it is about (-1 for the header), its text and
// its data (the extra fields), both UTF-16.
struct CSV_LoadWarning {
  int32_t row = -1;
  String text;
  String data;
};

struct CSV_LoadRows {
  int rows = 0;
  bool aborted = false;
  // Per column (0 = the index column), the longest line of its fields in
  // characters as they were held before any conversion.
  std::vector<int> longest;
  String trailing_comments;  // UTF-16
  std::vector<CSV_LoadWarning> warnings;
};

// Appends one column per name (relative width 1.0), prepared as every
// column of the editor: editor bits and the header's character set.
void csv_load_columns(TableControl& table, const CSV_LoadText& text, int32_t charset);
// "%d columns have the same name: %s" for every name that occurs more than
// once, in the order the names first appear.
void csv_duplicate_name_warnings(const CSV_LoadText& text, std::vector<CSV_LoadWarning>& out);
// Reads the data records into rows. Progress every 1,024 rows through the
// window (null: none); an abort stops reading with out.aborted set.
void csv_load_rows(TableControl& table, CSV_LoadText& text, const CSV_FormatOptions& options,
                   const CSV_LoadDefaults& defaults, DialogProgress* progress, CSV_LoadRows& out);
// Comment text as UTF-16 (8-bit text converted from the code page).
void csv_comments_widen(String& comments, bool read_wide, int32_t code_page);

// The width of each column from its longest line and the average character
// width (0: no font), within [20, limit] and at least its header's; then
// `room` pixels beyond the visible columns (when positive) shared out by
// each column's longest line up to 40 characters.
void csv_column_widths_auto(TableControl& table, const std::vector<int>& longest, int char_width, int limit,
                            int room);
