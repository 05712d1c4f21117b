// The change protocol of the CSV main window: every command that changes a
// document's table opens a change, records the old state of each step in
// the newest undo record before it performs the step, and closes the
// change. Undo replays the newest record and removes it; the Undo tooltip
// names the newest description.
#include <climits>

#include "editor/csv_main_window.h"
#include "qx/system/sound.h"

namespace {

String wide_text(const wchar_t* text) {
  String s;
  s.assign_w(text ? text : L"");
  return s;
}

}  // namespace

// ---- opening and closing a change ----

CSV_UndoList* CSV_MainWindow::begin_change(uint32_t flags, const wchar_t* description) {
  CSV_Instance* d = current_document();
  if (!d) return nullptr;
  d->change_pending = true;
  if (d->edit_mode == csv_mode_table) {
    d->editor_row = d->table.focus_row;
    d->editor_column = d->table.focus_column;
    if (!(flags & change_keep_editing)) d->table.edit_end(true);
  } else if (d->edit_mode == csv_mode_multiline) {
    commit_editor(false);
  }
  return description ? push_undo(description) : nullptr;
}

CSV_UndoList* CSV_MainWindow::push_undo(const wchar_t* description) {
  CSV_Instance* d = current_document();
  if (!d) return nullptr;
  CSV_UndoList* record = undo_history_push(d->undo, wide_text(description));
  record->was_modified = modified_query();
  record->row = d->table.focus_row;
  record->column = d->table.focus_column;
  record->horizontal_scroll = d->table.scroll_x;
  record->top_row = d->table.top_row;
  update_undo_tooltip();
  return record;
}

void CSV_MainWindow::end_change(uint32_t flags) {
  CSV_Instance* d = current_document();
  if (!d) return;
  // An empty record goes; then the oldest while the history is too large.
  drop_empty_newest_record();
  if (undo_history_trim(d->undo)) update_undo_tooltip();
  if (!(flags & change_keep_cursor)) d->table.focus_cell_set_guarded(d->editor_row, d->editor_column, 0);
  if (!(flags & change_keep_editor) && d->edit_mode == csv_mode_multiline) editor_load();
  if (!(flags & change_not_modified)) modified_set(true);
  if (flags & change_renumber) renumber_rows(0, d->table.row_count() - 1);
  if ((flags & change_resort) && d->table.sort_column >= 0) d->table.sort(0);
  d->change_pending = false;
}

void CSV_MainWindow::end_change_at(int row, int column, uint32_t flags) {
  if (CSV_Instance* d = current_document()) {
    d->editor_row = row;
    d->editor_column = column;
  }
  end_change(flags);
}

// ---- recorders on the newest record ----

CSV_UndoList* CSV_MainWindow::newest_record() const {
  CSV_Instance* d = current_document();
  return d && d->undo.count > 0 ? d->undo.last() : nullptr;
}

void CSV_MainWindow::record_cell(int row, int column) {
  if (CSV_UndoList* record = newest_record()) record->record_cell(*current_table(), row, column);
}

void CSV_MainWindow::record_column_cells(int column) {
  if (CSV_UndoList* record = newest_record()) record->record_column_cells(*current_table(), column);
}

void CSV_MainWindow::record_row_cells(int row) {
  if (CSV_UndoList* record = newest_record()) record->record_row_cells(*current_table(), row);
}

void CSV_MainWindow::record_column_removal(int column) {
  if (CSV_UndoList* record = newest_record()) record->record_column_removal(*current_table(), column);
}

void CSV_MainWindow::record_cell_edit(int row, int column, const String& old_text) {
  if (running_command == command_search_column || running_command == command_global_find) return;
  if (CSV_UndoList* record = push_undo(undo_edit_cell)) record->add_cell_text(row, column, old_text);
}

// ---- dropping records ----

void CSV_MainWindow::drop_newest_record() {
  CSV_Instance* d = current_document();
  if (!d || d->undo.count == 0) return;
  d->undo.remove_last();
  update_undo_tooltip();
}

void CSV_MainWindow::drop_empty_newest_record() {
  CSV_UndoList* record = newest_record();
  if (record && record->count == 0) drop_newest_record();
}

void CSV_MainWindow::drop_newest_entry() {
  if (CSV_UndoList* record = newest_record()) record->remove_last();
}

void CSV_MainWindow::clear_undo() {
  CSV_Instance* d = current_document();
  if (!d) return;
  d->undo.clear();
  update_undo_tooltip();
}

// ---- undo ----

void CSV_MainWindow::undo() {
  CSV_Instance* d = current_document();
  // An edit still open in an editor is the newest change: it is stored
  // (with its record) first, so that Undo takes it back instead of leaving
  // it to a later save or close while the document reads as unchanged.
  if (d && d->edit_mode == csv_mode_table && d->table.cell_editor()) d->table.commit_edit();
  else if (d && d->edit_mode == csv_mode_multiline) commit_editor(false);
  if (!d || d->undo.count == 0) {
    sound_play_error();
    return;
  }
  // The cell modes and editing end; the newest record is replayed.
  mode_leave();
  end_editing();
  CSV_TableControl& table = d->table;
  CSV_UndoList* record = d->undo.last();
  CSV_UndoReplay replay;
  undo_record_replay(table, *record, is_unicode(), replay);

  // The table after the structure changes, the row numbers and the order.
  if (replay.columns_changed) {
    table.layout_refresh(0);
    relayout();
    relabel_unnamed_columns();
  }
  if (replay.rows_removed) table.renumber_cell_controls();
  if (replay.rows_restored) table.rows_changed();
  if (replay.smallest_row != INT32_MAX) renumber_rows(replay.smallest_row, table.row_count() - 1);
  if (table.sort_column >= 0) table.sort(0);
  apply_row_filter();

  // The view and the modified state as they were; the record goes, with
  // any empty ones behind it.
  table.scroll_x_set(record->horizontal_scroll, 0);
  table.top_row_set(record->top_row, 0);
  table.focus_cell_set_guarded(record->row, record->column, 0);
  modified_set(record->was_modified);
  d->undo.remove_last();
  while (d->undo.count > 0 && d->undo.last()->count == 0) d->undo.remove_last();
  update_undo_tooltip();
}

void CSV_MainWindow::update_undo_tooltip() {
  CSV_UndoList* record = newest_record();
  if (!record) {
    undo_tooltip = wide_text(undo_tooltip_none);
    return;
  }
  undo_tooltip = wide_text(undo_tooltip_prefix);
  undo_tooltip.append_w(record->description.c_str_w(), record->description.length_w());
  undo_tooltip.append_w(L")");
}

String CSV_MainWindow::undo_menu_text() const {
  String text = wide_text(L"Undo");
  if (CSV_UndoList* record = newest_record()) {
    text.append_w(L" ");
    text.append_w(record->description.c_str_w(), record->description.length_w());
  }
  text.append_w(L"\tCtrl+Shift+Z");
  return text;
}

bool CSV_MainWindow::undo_available() const { return newest_record() != nullptr; }

// ---- the table's notifications ----

void CSV_MainWindow::table_cell_edited(TableControl* table, int row, int column, const String& old_text) {
  CSV_Instance* d = current_document();
  if (!d || &d->table != table) return;
  record_cell_edit(row, column, old_text);
  modified_set(true);
}

void CSV_MainWindow::table_operation_begun(TableControl* table) {
  CSV_Instance* d = current_document();
  if (d && &d->table == table) begin_change(0, nullptr);
}

void CSV_MainWindow::table_operation_ended(TableControl* table) {
  CSV_Instance* d = current_document();
  if (!d || &d->table != table) return;
  end_change(change_table_operation_end);
  relabel_unnamed_columns();
  clear_undo();
}

void CSV_MainWindow::table_cells_swapped(TableControl* table, int row1, int column1, int row2, int column2) {
  CSV_Instance* d = current_document();
  if (!d || &d->table != table) return;
  CSV_UndoList* record = begin_change(change_keep_editing, undo_swap_cells);
  if (record) {
    record->add_cell_text(row1, column1, d->table.cell_text_raw(row1, column1));
    record->add_cell_text(row2, column2, d->table.cell_text_raw(row2, column2));
  }
  d->table.swap_cells(row1, column1, row2, column2);
  end_change(change_swap_end);
}

void CSV_MainWindow::cell_edited(Control* table, int row, int column, const String& old_text) {
  table_cell_edited(static_cast<TableControl*>(table), row, column, old_text);
}

// ---- out-of-memory recovery ----

bool CSV_MainWindow::release() {
  for (auto& d : csv_documents) {
    if (d->undo.count <= 1) continue;
    d->undo.remove_first(d->undo.count - 1);
    return true;
  }
  return false;
}
