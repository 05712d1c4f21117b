// Undo records of a CSV document.
//
// A record (CSV_UndoList) is one user action: its description, the focus
// cell, scroll position and modified state when it was pushed, and the
// steps (CSV_UndoEntry) in the order they were recorded. Each entry holds
// the old state of one elementary step, recorded before the step changes
// the table: a cell's text, a column name, a whole column or row, the place
// of a created or deleted row or column, a swap or a move. Stored texts are
// in the document's storage form (8-bit, or UTF-16 for a Unicode document).
//
// A document's history (CSV_UndoHistory) holds its records oldest first. It
// keeps at most undo_records_max records and, after each change, drops the
// oldest while the size estimate (undo_record_cost per record,
// undo_entry_cost per entry, undo_text_cost per stored text; never the
// texts' own lengths) is undo_size_cap or more.
//
// A record's was_modified is the save point: undoing it leaves the document
// unmodified only when the state before it is the one last saved. A save
// (and a change kept outside the history) marks every record modified.
//
// Replaying a record (undo_record_replay) applies its entries to the table
// and skips those whose preconditions no longer hold (counts changed since,
// row or column outside the table): nothing is written out of range. The
// window around it (focus, scroll, renumbering, sorting) is the caller's.
// Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/containers/array.h"
#include "qx/containers/deque.h"
#include "qx/containers/list.h"
#include "qx/core/string.h"
#include "editor/csv_undo_texts.h"

class TableControl;

// The kinds of steps.
enum UndoKind : int32_t {
  undo_none = 0,
  undo_cell_text = 1,       // row, column, texts[0]: the cell's text
  undo_column_name = 2,     // column, texts[0]: the column's name
  undo_column_cells = 3,    // column, texts[i] for row i: a whole column
  undo_column_restore = 4,  // column, width, texts[0] (name): re-create a deleted column
  undo_column_remove = 5,   // column: delete a created column
  undo_column_swap = 6,     // column and row (the second column): swap again
  undo_column_flags = 7,    // column, flags (marks), row (alignment), width (sort type)
  undo_row_cells = 8,       // row, texts[c - 1] for data column c: a whole row
  undo_row_restore = 9,     // row, flags: re-insert a deleted row
  undo_row_remove = 10,     // row: delete an inserted row
  undo_row_move = 11,       // row (where it is now), column (where it was)
};

// An entry's row or column before it is set.
constexpr int32_t undo_unset = INT32_MIN;
constexpr int32_t undo_default_width = 150;

// Marks of a undo_column_flags entry.
enum : int32_t {
  UNDO_COLUMN_HIDDEN = 0x1,
  UNDO_COLUMN_NOT_PRINTED = 0x2,
  UNDO_COLUMN_NOT_EXPORTED = 0x4,
};
// A undo_row_restore entry's flag: the row was selected.
constexpr int32_t UNDO_ROW_SELECTED = 0x8;

// The limits of a history.
constexpr int undo_records_max = 25;
constexpr int64_t undo_size_cap = 0xA00000;
constexpr int64_t undo_record_cost = 48;
constexpr int64_t undo_entry_cost = 40;
constexpr int64_t undo_text_cost = 12;

struct CSV_UndoEntry {
  int32_t kind = undo_none;
  int32_t column = undo_unset;
  int32_t row = undo_unset;
  int32_t width = undo_default_width;
  int32_t flags = 0;
  UndoTexts texts;
};

class CSV_UndoList : public List<CSV_UndoEntry> {
 public:
  int32_t row = -1;
  int32_t column = -1;
  String description;
  int32_t horizontal_scroll = 0;
  int32_t top_row = 0;
  bool was_modified = true;
  bool replay_reverse = false;

  // ---- entry helpers: each appends one entry and answers it ----
  CSV_UndoEntry* add_cell_text(int row, int column, const String& text);
  CSV_UndoEntry* add_column_name(int column, const String& text);
  CSV_UndoEntry* add_column_restore(int column, const String& name, int width);
  CSV_UndoEntry* add_column_remove(int column);
  CSV_UndoEntry* add_column_swap(int column_a, int column_b);
  CSV_UndoEntry* add_column_flags(int column, int32_t flags);
  CSV_UndoEntry* add_row_restore(int row, bool was_selected);
  CSV_UndoEntry* add_row_remove(int row);
  CSV_UndoEntry* add_row_move(int row_now, int row_before);

  // ---- recorders: the table's present state as entries ----
  // The cell's stored text (undo_cell_text).
  CSV_UndoEntry* record_cell(TableControl& table, int row, int column);
  // Every row's stored text of the column, rows 0 .. n-1 (undo_column_cells).
  CSV_UndoEntry* record_column_cells(TableControl& table, int column);
  // The stored texts of data columns 1 .. n-1 of the row (undo_row_cells).
  CSV_UndoEntry* record_row_cells(TableControl& table, int row);
  // The column's marks, alignment and sort type (undo_column_flags), then
  // its name and width (undo_column_restore).
  void record_column_removal(TableControl& table, int column);

  // undo_record_cost + each entry's undo_entry_cost + undo_text_cost per text.
  int64_t size_estimate() const;
};

using CSV_UndoHistory = Deque<CSV_UndoList>;

// Whether a record of `entries` entries holding `texts` texts would by
// itself reach undo_size_cap (the trim after its change then drops it and
// every older record).
bool undo_record_over_cap(int64_t entries, int64_t texts);

// Appends a record with the description and keeps the undo_records_max
// newest; answers the new record.
CSV_UndoList* undo_history_push(CSV_UndoHistory& history, const String& description);
// The estimate of every record (64-bit).
int64_t undo_history_estimate(CSV_UndoHistory& history);
// Drops the oldest record while the estimate is undo_size_cap or more (the
// newest too); true when any went.
bool undo_history_trim(CSV_UndoHistory& history);
// Drops the newest record when it has no entries; true when it went.
bool undo_history_drop_empty_newest(CSV_UndoHistory& history);
// Every record leads back to a state other than the one last saved (its
// replay leaves the document modified): called when the document is saved,
// and after a change the history does not hold.
void undo_history_mark_modified(CSV_UndoHistory& history);

// What a replay met, for the window's follow-up.
struct CSV_UndoReplay {
  int32_t smallest_row = INT32_MAX;  // of the row restores, removals and moves
  bool columns_changed = false;      // a column was re-created or removed
  bool rows_restored = false;
  bool rows_removed = false;
  int applied = 0;                   // entries applied
  int skipped = 0;                   // entries whose preconditions failed
};

// Applies the record's entries to the table, first to last (last to first
// with replay_reverse). A run of row restores that one by one would each
// land where the run names it (rows ascending, each with its cells after
// it) is restored in one pass, as the same rows in the same places.
// `utf16` says that the document holds its cells as UTF-16 (for re-created
// columns).
void undo_record_replay(TableControl& table, CSV_UndoList& record, bool utf16, CSV_UndoReplay& out);
