// Writing a CSV document to its file: the byte-order mark of its encoding,
// the comment lines, the header record and every row, through the one CSV
// writer; and the file steps around it (a temporary file beside the target,
// flushed and closed, the backup of the old file, the replacement that
// keeps the target's security).
//
// The writer takes the table and what it needs of the document through
// CSV_SaveSource, so it runs without a window. Column 0 of the table is the
// row-number column and is never written; rows go out in their storage
// order (a sorted display does not change it). Each cell's own line breaks
// are written as they are, so an unchanged file in the writer's own form
// comes back byte for byte.
//
// Encodings by code page: 65001 UTF-8 (EF BB BF unless no_bom), 1200 UTF-16
// LE (FF FE), 1201 UTF-16 BE (FE FF, every unit swapped, the newline too),
// any other 8-bit in that code page (0: the system ANSI code page). Text
// held as UTF-16 that an 8-bit code page cannot hold exactly is written
// with best-fit look-alikes and "?", and the save reports it as lost.
//
// Nothing here shows a message; failures come back as a status and a
// UTF-16 text. Main thread only.
#pragma once

#include <cstdint>

#include "editor/csv_format.h"
#include "qx/core/string.h"

class ByteSink;
class File;
class TableControl;

// What the writer needs of the document.
struct CSV_SaveSource {
  TableControl* table = nullptr;
  const CSV_FormatOptions* options = nullptr;
  char separator = 0;                          // 0: ','
  const String* leading_comments = nullptr;    // UTF-16; null: none
  const String* trailing_comments = nullptr;   // UTF-16; null: none
  // Called every csv_save_tick_rows rows (the busy spinner's turn).
  void (*tick)(void* user) = nullptr;
  void* tick_user = nullptr;
};

constexpr int csv_save_tick_rows = 256;
// The replacement character of the strict conversion: its presence in the
// result means characters were lost.
constexpr char csv_save_lost_marker = 0x05;

// Writes the whole document into the sink. False when any write failed (a
// failed header ends the writing; a failed row does not). *lost is set when
// characters could not be converted exactly.
bool csv_save_write(ByteSink& sink, const CSV_SaveSource& source, bool* lost);

// The text format of a code page (TEXT_UTF8 for 65001, TEXT_UTF16LE for
// 1200, TEXT_UTF16BE for 1201, else TEXT_ANSI) and its mark (empty for
// TEXT_ANSI).
int csv_save_text_format(int code_page);
String csv_save_mark(int format);

// Results of csv_save_to_path.
enum : int {
  CSV_SAVE_DONE = 0,
  CSV_SAVE_CREATE_FAILED = 1,   // the temporary file could not be made
  CSV_SAVE_WRITE_FAILED = 2,    // a write or the flush failed
  CSV_SAVE_REPLACE_FAILED = 3,  // the target could not be replaced
};

// The file steps of a save.
struct CSV_SaveTarget {
  String path;                 // path text
  File* lock = nullptr;        // the document's hold on the old file, closed before the backup
  bool backups = false;        // make the backup before replacing
  String backups_folder_w;     // where (UTF-16)
};

struct CSV_SaveOutcome {
  int status = CSV_SAVE_DONE;
  bool lost = false;
  uint32_t elapsed_ms = 0;     // writing the temporary file
  String message;              // UTF-16, for a status other than CSV_SAVE_DONE
};

// Writes the document to a temporary file beside the target, flushes and
// closes it, closes the lock, makes the backup (a failed backup does not
// stop the save) and replaces the target. Every failure leaves the target
// as it was and deletes the temporary file. The status is also returned.
int csv_save_to_path(const CSV_SaveTarget& target, const CSV_SaveSource& source, CSV_SaveOutcome& outcome);

// Test seam: asked before each step that can fail; true makes the step fail
// as the system would. `index` is the record for writes (-1 the mark and
// leading comments, 0 the header, r + 1 row r, then the trailing comments
// as the row count + 1) and 0 otherwise. Null removes it; returns the hook
// before.
enum : int {
  CSV_SAVE_STEP_CREATE = 1,
  CSV_SAVE_STEP_WRITE = 2,
  CSV_SAVE_STEP_FLUSH = 3,
  CSV_SAVE_STEP_REPLACE = 4,
};
using CSV_SaveFaultHook = bool (*)(int step, int index);
CSV_SaveFaultHook csv_save_fault_hook_set(CSV_SaveFaultHook hook);
