/*
 * Turns table edits into entries that hold the state to go back to, keeps them in a bounded
 * history and applies them to the table on replay. The add helpers store the values they are
 * given, while the recorders read the table and so have to run before the change they cover.
 * Pushing a record limits the number of records only; the size limit takes a separate trim once
 * the record is filled. A replay lists the entries in replay order, gives runs of row restores to
 * a batch path and the rest to replay_entry, and collects the outcome in CSV_UndoReplay. An entry
 * that cannot be applied is counted as skipped and the replay goes on.
 */
#include "editor/csv_undo.h"

#include <algorithm>
#include <vector>

#include "qx/stdcontrols/table_control.h"

namespace {

CSV_UndoEntry* entry_add(CSV_UndoList& record, int32_t kind, int column, int row) {
  CSV_UndoEntry* entry = record.add_new_node();
  entry->kind = kind;
  entry->column = column;
  entry->row = row;
  return entry;
}

void one_text_set(CSV_UndoEntry* entry, const String& text) {
  // Emptying first leaves exactly one text, the count that the replay of these kinds insists on.
  entry->texts.count_set(0);
  entry->texts.add(text);
}

// A column's name in the storage form of its header.
String stored_column_name(TableControl& table, int column) {
  const TableColumn* col = table.column(column);
  // A missing column yields an empty name, which is still stored as one text, so the entry keeps
  // the shape its replay expects.
  return col ? col->header_text : String();
}

int32_t column_marks(TableControl& table, int column) {
  int32_t marks = 0;
  if (table.is_column_user_hidden(column)) marks |= UNDO_COLUMN_HIDDEN;
  if (table.is_column_not_printed(column)) marks |= UNDO_COLUMN_NOT_PRINTED;
  if (table.is_column_not_exported(column)) marks |= UNDO_COLUMN_NOT_EXPORTED;
  return marks;
}

// ---- the replay of each kind; false when its preconditions fail ----

bool replay_column_restore(TableControl& table, const CSV_UndoEntry& e, bool utf16) {
  // A column equal to the column count is accepted: it puts the column back at the right end.
  if (e.texts.count() != 1 || e.column < 0 || e.column > table.column_count()) return false;
  // A column of the kind the table makes for the document.
  uint32_t flags = static_cast<uint32_t>(table.import_column_flags) & ~static_cast<uint32_t>(COLUMN_UTF16);
  // The UTF-16 bit comes from the document's form alone; whatever import_column_flags says about
  // it was masked out above. The name goes in afterwards, through the setter that fits its
  // characters.
  int c = table.column_insert(e.column, "", flags | (utf16 ? COLUMN_UTF16 : 0u), 1.0);
  if (c < 0) return false;
  String name = e.texts.at(0);
  if (utf16) table.column_name_w_set(c, name.c_str_w());
  else table.column_name_set(c, name.c_str());
  table.column_width_set(c, e.width);
  if (utf16) {
    // The cells have a UTF-16 mark of their own besides the column's, so every row is marked
    // before later entries fill in the texts.
    for (int r = 0; r < table.row_count(); ++r) table.cell_utf16_set(r, c, true);
  }
  return true;
}

bool replay_column_flags(TableControl& table, const CSV_UndoEntry& e) {
  if (!table.is_valid_column(e.column)) return false;
  table.column_hidden_set(e.column, (e.flags & UNDO_COLUMN_HIDDEN) != 0);
  table.column_not_printed_set(e.column, (e.flags & UNDO_COLUMN_NOT_PRINTED) != 0);
  table.column_not_exported_set(e.column, (e.flags & UNDO_COLUMN_NOT_EXPORTED) != 0);
  // The alignment and the sort type ride along in the row and width fields.
  if (e.row != undo_unset) {
    table.column_alignment_set(e.column, e.row);
    table.column_sort_type_store(e.column, e.width);
  }
  return true;
}

// Writes a whole column or row, but only when the number of texts matches the table's present
// size, so a changed table gets no partial or shifted texts. True means that the shape matched;
// the results of the single cell writes are not read.
bool replay_cells(TableControl& table, CSV_UndoEntry& e) {
  int rows = table.row_count(), columns = table.column_count();
  if (e.kind == undo_column_cells) {
    if (e.texts.count() != rows || rows <= 0 || !table.is_valid_column(e.column)) return false;
    for (int r = 0; r < rows; ++r) table.cell_string_set(r, e.column, e.texts.at(r));
    return true;
  }
  // Column 0 is not stored in a row entry: a table of 4 columns needs 3 texts, and texts 0, 1 and
  // 2 go to columns 1, 2 and 3.
  if (columns != e.texts.count() + 1 || columns <= 1 || !table.is_valid_row(e.row)) return false;
  for (int c = 1; c < columns; ++c) table.cell_string_set(e.row, c, e.texts.at(c - 1));
  return true;
}

bool replay_entry(TableControl& table, CSV_UndoEntry& e, bool utf16, CSV_UndoReplay& out) {
  switch (e.kind) {
    case undo_cell_text:
      if (e.texts.count() != 1 || !table.is_valid_cell(e.row, e.column)) return false;
      return table.cell_string_set(e.row, e.column, e.texts.at(0));
    case undo_column_name: {
      if (e.texts.count() != 1 || !table.is_valid_column(e.column)) return false;
      String name = e.texts.at(0);
      // The header's own form picks the setter here, not the utf16 argument, which only serves
      // re-created columns.
      return table.column(e.column)->header_utf16 ? table.column_name_w_set(e.column, name.c_str_w())
                                                  : table.column_name_set(e.column, name.c_str());
    }
    case undo_column_cells:
    case undo_row_cells:
      return replay_cells(table, e);
    case undo_column_restore:
      if (!replay_column_restore(table, e, utf16)) return false;
      out.columns_changed = true;
      return true;
    case undo_column_remove:
      if (!table.delete_column(e.column)) return false;
      out.columns_changed = true;
      return true;
    case undo_column_swap:
      // A swap is its own inverse, so the same pair is swapped again; the row field holds the
      // second column.
      return table.swap_columns(e.column, e.row);
    case undo_column_flags:
      return replay_column_flags(table, e);
    case undo_row_restore:
      // A row equal to the row count passes, since a deleted last row has to be appended again.
      if (e.row < 0 || e.row > table.row_count() || table.insert_row(e.row, 0) < 0) return false;
      if (e.flags & UNDO_ROW_SELECTED) table.row_selected_set(e.row, true, 0);
      out.smallest_row = std::min(out.smallest_row, e.row);
      out.rows_restored = true;
      return true;
    case undo_row_remove:
      if (!table.is_valid_row(e.row) || !table.delete_rows(e.row, e.row, 0)) return false;
      out.smallest_row = std::min(out.smallest_row, e.row);
      out.rows_removed = true;
      return true;
    case undo_row_move:
      if (!table.move_row(e.row, e.column, 0)) return false;
      // Both ends count, because a move also shifts the rows between them: from 7 to 2, the lowest
      // row touched is 2.
      out.smallest_row = std::min({out.smallest_row, e.row, e.column});
      return true;
    default:
      return false;
  }
}

// The end of a run of row restores from `first` in replay order, each
// with the cells of its row after it (how row deletions record a row), the
// rows ascending and each within the table as the restores before it leave
// it: restored one by one from the lowest, every row lands where the run
// names it, so the run is restored in one pass. `first` itself when no such
// run of two or more restores begins there.
size_t row_restore_run_end(const TableControl& table, const std::vector<CSV_UndoEntry*>& steps, size_t first) {
  size_t at = first;
  int restores = 0;
  int32_t previous = -1;
  while (at < steps.size() && steps[at]->kind == undo_row_restore) {
    int32_t row = steps[at]->row;
    // Starting previous at -1 also rejects negative and unset rows, and a repeated row ends the
    // run. With 10 rows in the table, restores of 3, 10 and 12 all pass, as the limits are 10, 11
    // and 12; a third restore of 13 would end the run after two.
    if (row <= previous || row > table.row_count() + restores) break;
    previous = row;
    ++restores;
    ++at;
    // At most one cells entry is taken per restore, and only for the same row. Anything else is
    // left for the loop test, which ends the run unless it is another restore.
    if (at < steps.size() && steps[at]->kind == undo_row_cells && steps[at]->row == row) ++at;
  }
  return restores >= 2 ? at : first;
}

// Replays the run [first, end): every row restored at once, then each
// one's selection and cells. False, and nothing done, when the table
// refuses the rows (the entries are then replayed one by one).
bool row_restore_run_replay(TableControl& table, const std::vector<CSV_UndoEntry*>& steps, size_t first, size_t end,
                            CSV_UndoReplay& out) {
  std::vector<int> rows;
  for (size_t k = first; k < end; ++k)
    if (steps[k]->kind == undo_row_restore) rows.push_back(steps[k]->row);
  // This comes before any counting or cell write, so a refusal leaves both the table and the
  // totals untouched for the one-by-one replay.
  if (!table.insert_row_list(rows, 0)) return false;
  for (size_t k = first; k < end; ++k) {
    CSV_UndoEntry& e = *steps[k];
    bool applied = true;
    if (e.kind == undo_row_restore) {
      // All rows are in place by now, so e.row is already the final index, for the selection as
      // well as for the cells.
      if (e.flags & UNDO_ROW_SELECTED) table.row_selected_set(e.row, true, 0);
    } else {
      applied = replay_cells(table, e);
    }
    if (applied) ++out.applied;
    else ++out.skipped;
  }
  // The rows ascend, so the first is the smallest.
  out.smallest_row = std::min(out.smallest_row, rows.front());
  out.rows_restored = true;
  return true;
}

}  // namespace

// ---- entry helpers ----

CSV_UndoEntry* CSV_UndoList::add_cell_text(int row, int column, const String& text) {
  CSV_UndoEntry* e = entry_add(*this, undo_cell_text, column, row);
  one_text_set(e, text);
  return e;
}

CSV_UndoEntry* CSV_UndoList::add_column_name(int column, const String& text) {
  CSV_UndoEntry* e = entry_add(*this, undo_column_name, column, undo_unset);
  one_text_set(e, text);
  return e;
}

CSV_UndoEntry* CSV_UndoList::add_column_restore(int column, const String& name, int width) {
  CSV_UndoEntry* e = entry_add(*this, undo_column_restore, column, undo_unset);
  e->width = width;
  one_text_set(e, name);
  return e;
}

CSV_UndoEntry* CSV_UndoList::add_column_remove(int column) {
  return entry_add(*this, undo_column_remove, column, undo_unset);
}

CSV_UndoEntry* CSV_UndoList::add_column_swap(int column_a, int column_b) {
  return entry_add(*this, undo_column_swap, column_a, column_b);
}

CSV_UndoEntry* CSV_UndoList::add_column_flags(int column, int32_t flags) {
  CSV_UndoEntry* e = entry_add(*this, undo_column_flags, column, undo_unset);
  e->flags = flags;
  return e;
}

CSV_UndoEntry* CSV_UndoList::add_row_restore(int row, bool was_selected) {
  CSV_UndoEntry* e = entry_add(*this, undo_row_restore, undo_unset, row);
  // Assigning rather than adding the bit is enough, as a new entry starts with flags 0.
  if (was_selected) e->flags = UNDO_ROW_SELECTED;
  return e;
}

CSV_UndoEntry* CSV_UndoList::add_row_remove(int row) { return entry_add(*this, undo_row_remove, undo_unset, row); }

CSV_UndoEntry* CSV_UndoList::add_row_move(int row_now, int row_before) {
  // The row field holds the source of the replayed move and the column field its target. After a
  // user moves row 2 to 7, add_row_move(7, 2) makes the replay move row 7 back to 2.
  return entry_add(*this, undo_row_move, row_before, row_now);
}

// ---- recorders ----

CSV_UndoEntry* CSV_UndoList::record_cell(TableControl& table, int row, int column) {
  return add_cell_text(row, column, table.cell_text_raw(row, column));
}

CSV_UndoEntry* CSV_UndoList::record_column_cells(TableControl& table, int column) {
  CSV_UndoEntry* e = entry_add(*this, undo_column_cells, column, undo_unset);
  int rows = table.row_count();
  for (int r = 0; r < rows; ++r) e->texts.add(table.cell_text_raw(r, column));
  return e;
}

CSV_UndoEntry* CSV_UndoList::record_row_cells(TableControl& table, int row) {
  CSV_UndoEntry* e = entry_add(*this, undo_row_cells, undo_unset, row);
  int columns = table.column_count();
  for (int c = 1; c < columns; ++c) e->texts.add(table.cell_text_raw(row, c));
  return e;
}

void CSV_UndoList::record_column_removal(TableControl& table, int column) {
  // The marks are recorded ahead of the restore, so this pair needs replay_reverse: the column
  // must exist again before its marks, alignment and sort type can be set.
  CSV_UndoEntry* marks = add_column_flags(column, column_marks(table, column));
  if (const TableColumn* col = table.column(column)) {
    marks->row = col->alignment();
    marks->width = table.column_sort_type(column);
  }
  add_column_restore(column, stored_column_name(table, column), table.column_width(column));
}

int64_t CSV_UndoList::size_estimate() const {
  int64_t sum = undo_record_cost;
  // Only counts enter the sum: a record with a single cell text comes to 48 + 40 + 12 = 100,
  // however long that text is.
  for (const CSV_UndoEntry& e : *this) sum += undo_entry_cost + undo_text_cost * e.texts.count();
  return sum;
}

// ---- the history ----

bool undo_record_over_cap(int64_t entries, int64_t texts) {
  // Uses the same formula as size_estimate and the same >= as the trim, and must stay in step with
  // both. One entry of 873,806 texts gives 48 + 40 + 10,485,672 = 10,485,760, exactly the cap, and
  // counts as over; one text fewer fits.
  return undo_record_cost + entries * undo_entry_cost + texts * undo_text_cost >= undo_size_cap;
}

CSV_UndoList* undo_history_push(CSV_UndoHistory& history, const String& description) {
  CSV_UndoList* record = history.add_new();
  record->description = description;
  // Removal is from the old end, so the record just added stays and the returned pointer is still
  // good.
  if (history.count > undo_records_max) history.remove_first(history.count - undo_records_max);
  return record;
}

int64_t undo_history_estimate(CSV_UndoHistory& history) {
  int64_t sum = 0;
  for (const CSV_UndoList& record : history) sum += record.size_estimate();
  return sum;
}

bool undo_history_trim(CSV_UndoHistory& history) {
  bool removed = false;
  // The estimate is summed afresh on each turn. A newest record that reaches the cap alone empties
  // the history, so do not rely on a pointer from undo_history_push after a trim.
  while (history.count > 0 && undo_history_estimate(history) >= undo_size_cap) {
    history.remove_first();
    removed = true;
  }
  return removed;
}

bool undo_history_drop_empty_newest(CSV_UndoHistory& history) {
  // The count is tested first because last() needs a record to look at.
  if (history.count == 0 || history.last()->count > 0) return false;
  return history.remove_last();
}

void undo_history_mark_modified(CSV_UndoHistory& history) {
  for (CSV_UndoList& record : history) record.was_modified = true;
}

// ---- replay ----

void undo_record_replay(TableControl& table, CSV_UndoList& record, bool utf16, CSV_UndoReplay& out) {
  out = CSV_UndoReplay();
  // These point into the record's own nodes, so the record must not gain or lose entries during
  // the replay.
  std::vector<CSV_UndoEntry*> steps;
  steps.reserve(static_cast<size_t>(record.count));
  if (!record.replay_reverse) {
    for (CSV_UndoEntry& e : record) steps.push_back(&e);
  } else {
    for (auto* node = record.tail; node; node = node->prev) steps.push_back(&node->payload);
  }
  size_t i = 0;
  while (i < steps.size()) {
    size_t end = row_restore_run_end(table, steps, i);
    // When the batch is refused, only the entry at i is replayed singly; a run is then looked for
    // again from the next entry, against the table's new row count.
    if (end > i && row_restore_run_replay(table, steps, i, end, out)) {
      i = end;
      continue;
    }
    if (replay_entry(table, *steps[i], utf16, out)) ++out.applied;
    else ++out.skipped;
    ++i;
  }
}
