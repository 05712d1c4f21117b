// The CSV main window's edit modes: the switch between editing in the
// table, in the multiline editor and the three cell modes (move, copy,
// swap), the editor each mode edits with, and the clicks of the cell modes.
#include <windows.h>

#include "editor/csv_edit_modes.h"
#include "editor/csv_main_window.h"

namespace {

bool is_cell_mode(int32_t mode) { return mode >= csv_mode_cell_move && mode <= csv_mode_cell_swap; }

bool is_edit_mode(int32_t mode) { return mode >= csv_mode_table && mode <= csv_mode_cell_swap; }

}  // namespace

// ---- the mode switch ----

void CSV_MainWindow::edit_mode_set(int32_t mode) {
  CSV_Instance* d = current_document();
  if (!d || !is_edit_mode(mode) || mode == d->edit_mode) return;
  CSV_TableControl& t = d->table;

  // 1. The multiline editor needs a cell to show.
  if (mode == csv_mode_multiline && !t.is_valid_cell(t.focus_row, t.focus_column)) {
    message_show(csv_select_cell_first, csv_select_cell_title);
    return;
  }

  // 2. Leaving the old mode.
  switch (d->edit_mode) {
    case csv_mode_table:
      d->return_mode = csv_mode_table;
      break;
    case csv_mode_multiline:
      commit_editor(true);
      d->editor_updating = true;
      t.focus_cell_set_guarded(d->editor_row, d->editor_column, 0);
      d->editor_updating = false;
      d->return_mode = csv_mode_multiline;
      break;
    default:
      if (d->first_cell_picked) {
        d->first_cell_picked = 0;
        t.cell_selected_set(d->picked_row, d->picked_column, false, 0);
      }
      break;
  }

  // 3. The mode, the toolbar and the layout; the windows keep painting.
  d->edit_mode = mode;
  toolbar_states_update();
  arrange();
  if (hwnd) UpdateWindow(hwnd);

  // 4. Entering the new mode.
  if (mode == csv_mode_table) {
    t.table_flags &= ~TABLE_NO_EDITOR;
    t.begin_edit_focus_cell();
  } else if (mode == csv_mode_multiline) {
    editor_load();
    t.scroll_to_cell(t.focus_row, t.focus_column, 0);
    t.table_flags |= TABLE_NO_EDITOR;
  } else {
    const CSV_CellModeText* texts = csv_cell_mode_text(mode);
    d->warnings_visible = false;
    t.edit_end(true);
    t.table_flags |= TABLE_NO_EDITOR;
    d->first_cell_picked = 0;
    d->mode_notice.text_set(texts->notice);
    d->mode_notice.help_topic.assign(texts->name);
    arrange();
  }
  relayout();
}

void CSV_MainWindow::toggle_multiline_editor() {
  CSV_Instance* d = current_document();
  if (!d) return;
  edit_mode_set(d->edit_mode == csv_mode_multiline ? csv_mode_table : csv_mode_multiline);
}

bool CSV_MainWindow::is_multiline_mode() const {
  CSV_Instance* d = current_document();
  return d && d->edit_mode == csv_mode_multiline;
}

// ---- the editor of the mode ----

Control* CSV_MainWindow::active_editor() const {
  CSV_Instance* d = current_document();
  if (!d) return nullptr;
  if (d->edit_mode == csv_mode_table) return d->table.cell_editor();
  if (d->edit_mode == csv_mode_multiline) return &d->editor;
  return nullptr;
}

void CSV_MainWindow::focus_active_editor() {
  CSV_Instance* d = current_document();
  if (!d) return;
  if (d->edit_mode == csv_mode_table) {
    if (Control* editor = d->table.cell_editor()) editor->focus_set(true);
    else d->table.begin_edit_focus_cell();
  } else if (d->edit_mode == csv_mode_multiline) {
    d->editor.focus_set(true);
  }
}

void CSV_MainWindow::commit_pending_edit() {
  CSV_Instance* d = current_document();
  if (!d) return;
  if (d->edit_mode == csv_mode_table) d->table.edit_end(true);
  else if (d->edit_mode == csv_mode_multiline) commit_editor(false);
}

void CSV_MainWindow::end_editing() {
  CSV_Instance* d = current_document();
  if (!d) return;
  if (d->edit_mode == csv_mode_table) {
    d->table.edit_end(true);
  } else if (d->edit_mode == csv_mode_multiline) {
    commit_editor(true);
    editor_clear();
  }
}

bool CSV_MainWindow::document_modified_query() {
  commit_pending_edit();
  return modified_query();
}

// ---- the clicks of the cell modes ----

// The first click on a data cell picks it (highlighted); the second moves,
// copies or swaps as one change that keeps the cursor where it is. A second
// click on the picked cell itself only drops the pick: moving a cell onto
// itself would empty it.
bool CSV_MainWindow::cell_mode_click(TableControl* table, int row, int column) {
  CSV_Instance* d = current_document();
  if (!d || &d->table != table || !is_cell_mode(d->edit_mode)) return false;
  CSV_TableControl& t = d->table;
  if (row < 0 || column < 1 || !t.is_valid_cell(row, column)) return false;
  if (!d->first_cell_picked || !t.is_valid_cell(d->picked_row, d->picked_column)) {
    d->first_cell_picked = 1;
    d->picked_row = row;
    d->picked_column = column;
    t.cell_selected_set(row, column, true, 0);
    return true;
  }
  int from_row = d->picked_row, from_column = d->picked_column;
  d->first_cell_picked = 0;
  t.cell_selected_set(from_row, from_column, false, 0);
  if (from_row == row && from_column == column) return true;

  const CSV_CellModeText* texts = csv_cell_mode_text(d->edit_mode);
  CSV_UndoList* record = begin_change(0, texts->undo_description);
  if (d->edit_mode != csv_mode_cell_copy && record) record->record_cell(t, from_row, from_column);
  if (record) record->record_cell(t, row, column);
  if (d->edit_mode == csv_mode_cell_swap) {
    t.swap_cells(from_row, from_column, row, column);
  } else {
    t.copy_cell_text(from_row, from_column, row, column);
    if (d->edit_mode == csv_mode_cell_move) t.clear_cell(from_row, from_column);
  }
  t.invalidate();
  end_change(change_keep_cursor);
  return true;
}

void CSV_MainWindow::cell_mark_prepare(TableControl* table) {
  CSV_Instance* d = current_document();
  if (!d || &d->table != table) return;
  if (d->edit_mode == csv_mode_table) {
    d->table.edit_end(true);
  } else if (d->edit_mode == csv_mode_multiline) {
    commit_editor(true);
    d->editor.text_clear_w();
  }
}

// ---- the table's notifications ----

bool CSV_MainWindow::cell_edit_query(Control* table, int row, int column, bool entering) {
  if (!entering && notifying_table(table)) cursor_leaving(static_cast<TableControl*>(table));
  return false;
}

void CSV_MainWindow::focus_cell_changed(Control* table, int row, int column, bool entering) {
  if (entering && notifying_table(table)) cursor_arrived(static_cast<TableControl*>(table));
}

bool CSV_MainWindow::cell_click_query(Control* table, int row, int column, const Point& p) {
  return notifying_table(table) && cell_mode_click(static_cast<TableControl*>(table), row, column);
}
