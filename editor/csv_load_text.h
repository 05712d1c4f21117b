// The first stage of loading a CSV file held in memory: the reading
// switches resolved from the program's defaults, the encoding from the
// byte-order mark or the requested code page, the comments question, the
// header record (separator detected or given), the newline convention and
// the generated names of a file without column names.
//
// After a successful csv_load_header the stream stands where the data
// records begin (after the header, or after the mark when the file has no
// column names) and the options hold the resolved switches, the code page,
// no_bom and the newline.
#pragma once

#include <cstdint>

#include "editor/csv_format.h"
#include "qx/containers/deque.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"

class WindowBase;

// The program settings loading reads.
struct CSV_LoadDefaults {
  bool no_column_names = false;
  bool backslash_escape = false;
  bool ignore_comments = false;
  bool trim_cells = true;
  bool warn_too_few = true;
  int32_t unnamed_column_format = 0;  // 1: numbers from 1; else letters
};

// unnamed_column_format value of numbered columns.
constexpr int32_t csv_unnamed_numbered = 1;

// The comments question; its answer says whether to ignore the lines.
constexpr const wchar_t* comments_question_title = L"Ignore Comments?";
constexpr const wchar_t* comments_question_text =
    L"The file appears to contain comments that begin with the '#' character.  Do you want to ignore these "
    L"comments (recommended)?";
constexpr const wchar_t* no_column_names_text = L"No column names were detected on the first line of the file.";
constexpr const wchar_t* not_valid_csv_text = L"The file does not appear to be in valid CSV format.";

enum CSV_HeaderResult : int {
  csv_header_ok = 0,
  csv_header_empty_file = 1,  // no bytes at all: an empty document
  csv_header_no_names = 2,    // no header field
  csv_header_invalid = 3,     // a line break inside a header field
};

struct CSV_LoadText {
  StringStream stream;       // the whole text; see the header comment
  int format = 0;            // TEXT_* the records are read in
  bool cells_utf16 = false;  // the cells (and names) are UTF-16
  uint32_t flags = 0;        // CSV_* reader flags
  char separator = ',';      // in use
  char separators[2] = {',', 0};
  int body_start = 0;        // after the byte-order mark
  Deque<String> names;       // the column names: 8-bit, or UTF-16 for UTF-16 cells
  String leading_comments;   // as read: 8-bit for TEXT_ANSI, else UTF-16
};

// Switches still at 1 take the program's defaults (2 on, 0 off).
void csv_switches_resolve(CSV_FormatOptions& options, const CSV_LoadDefaults& defaults);
// The reader flags of resolved switches: backslash and no-trim (comments
// are added once the question is settled).
uint32_t csv_reader_flags(const CSV_FormatOptions& options);
// The name of the 0-based data column `index` of a file without names:
// index + 1, or letters A..Z, AA..ZZ, AAA ...
String csv_automatic_column_name(int index, int32_t unnamed_column_format);
// The newline of the line break that ends at `position` of the text
// (units of 1 or 2 bytes, from `start`): CR LF, LF, LF CR or CR; CR LF when
// the position is less than two units in or stands after no line break.
// A pair of which the reader took only the first unit (a quoted last field
// before CR LF) counts as the pair.
String csv_newline_at(const String& text, int start, int position, bool wide);

// Steps on the whole text (taken: `text` is left empty). The owner is the
// comments question's window (may be null).
CSV_HeaderResult csv_load_header(String& text, CSV_FormatOptions& options, const CSV_LoadDefaults& defaults,
                                 WindowBase* owner, CSV_LoadText& out);
