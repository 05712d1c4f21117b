// The cell tools of the CSV main window: the dispatcher's rows of every
// cell and table tool, Shift Cells with the row shift it runs, the cell
// move/copy/swap modes and the bookmark.
#include <algorithm>
#include <vector>

#include "editor/csv_cell_tools.h"
#include "editor/csv_edit_modes.h"
#include "editor/csv_main_window.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/sound.h"
#include "qx/window/error_box.h"

namespace {

// Also the description of the undo record, so it appears in the Undo menu text and tooltip.
constexpr const wchar_t* shift_title = L"Shift Cells";
constexpr const wchar_t* bookmark_return_title = L"Bookmark/Return";
constexpr const wchar_t* bookmark_set_title = L"Bookmark/Set";
constexpr const wchar_t* no_bookmark_text = L"No bookmark is set.";

// The guards.
constexpr uint32_t shift_guard = require_cell_or_rows;
constexpr uint32_t cell_mode_guard = require_keep_mode | require_continue | require_rows;
constexpr uint32_t bookmark_return_guard = require_keep_mode;
constexpr uint32_t bookmark_set_guard = require_keep_mode | require_focus_cell;

struct CellModeCommand {
  int32_t mode;
  int command;
  const wchar_t* title;
};
constexpr CellModeCommand cell_mode_commands[] = {
    {csv_mode_cell_move, command_cell_move_mode, L"Cell Move Mode"},
    {csv_mode_cell_copy, command_cell_copy_mode, L"Cell Copy Mode"},
    {csv_mode_cell_swap, command_cell_swap_mode, L"Cell Swap Mode"},
};

const CellModeCommand* cell_mode_command(int32_t mode) {
  // Looked up by mode, so the order of the table's rows doesn't matter; an unknown mode gives
  // null, which cell_mode_toggle ignores.
  for (const CellModeCommand& c : cell_mode_commands)
    if (c.mode == mode) return &c;
  return nullptr;
}

// Relies on the move, copy and swap modes being numbered together, with move lowest and swap
// highest. Another mode numbered between them would count as a cell mode.
bool in_cell_mode(int32_t mode) { return mode >= csv_mode_cell_move && mode <= csv_mode_cell_swap; }

}  // namespace

// ---- the dispatcher's rows ----

bool CSV_MainWindow::dispatch_cell_tools(int id) {
  // True means the id belongs to these tools, even when the operation itself failed or was
  // refused; false leaves the id to the caller.
  switch (id) {
    case command_shift_cells:
      if (!shift_cells()) sound_play_error();
      return true;
    case command_cell_move_mode: cell_mode_toggle(csv_mode_cell_move); return true;
    case command_cell_copy_mode: cell_mode_toggle(csv_mode_cell_copy); return true;
    case command_cell_swap_mode: cell_mode_toggle(csv_mode_cell_swap); return true;
    case command_mode_leave: cell_mode_leave(); return true;
    case command_bookmark_return: bookmark_retrieve(); return true;
    case command_bookmark_set: bookmark_set(); return true;
    case command_deduplicate_rows: deduplicate_rows(); return true;
    case command_shuffle_rows: shuffle_rows(); return true;
    case command_spell_check_table: spell_check_table(); return true;
    case command_trim_whitespace: trim_whitespace(); return true;
    case command_warning_go: go_to_warning(); return true;
    case command_warning_dismiss: dismiss_warning(); return true;
    case command_warning_copy_data: copy_warning(); return true;
    case command_warnings_hide:
    case command_display_warnings: toggle_warnings(); return true;
    case command_fixed_pitch: apply_fixed_pitch(); return true;
    default: return false;
  }
}

// ---- the row shift ----

void shift_scope_bounds(int32_t scope, int pivot, int first, int& low, int& high) {
  // The pivot cell belongs to both one-sided scopes. Pivot 3 with first 1 gives p = 3: left of
  // pivot is 0 to 3, right of pivot 3 to shift_bound_max. The open ends are cut to real columns by
  // shift_row.
  int p = pivot - 1 + first;
  low = 0;
  high = shift_bound_max;
  if (scope == shift_scope_left_of_pivot) high = p;
  else if (scope == shift_scope_right_of_pivot) low = p;
}

void shift_row(bool left, TableControl& table, int row, int low, int high, int first) {
  if (!table.is_valid_row(row)) return;
  low = std::max(low, first);
  high = std::min(high, table.column_count() - 1);
  // Empty after clamping, as in a table with only the index column: low 1, high 0. When low equals
  // high the loops don't run and that single cell is just cleared.
  if (low > high) return;
  if (left) {
    // Ascending, so each cell is read before it is overwritten. With A B C D in columns 1 to 4 and
    // bounds 2 to 4, the row becomes A C D and an empty cell; B is dropped.
    for (int i = low; i < high; ++i) table.copy_cell_text(row, i + 1, row, i);
    table.clear_cell(row, high);
  } else {
    // Descending for the same reason; ascending would spread the first cell over the whole range.
    // A B C D with bounds 2 to 4 becomes A, an empty cell, B, C; D is dropped.
    for (int i = high; i > low; --i) table.copy_cell_text(row, i - 1, row, i);
    table.clear_cell(row, low);
  }
}

// ---- Shift Cells ----

bool CSV_MainWindow::shift_cells() {
  // A true answer from require_document stops the command. It is passed on as true, so the
  // dispatcher adds no error sound.
  if (require_document(shift_guard, shift_title, csv_command_picture(command_shift_cells))) return true;
  CSV_TableControl* t = current_table();
  Throng<int32_t> listed;
  command_rows(listed, false);
  std::vector<int> rows;
  for (int32_t row : listed) rows.push_back(row);
  // Column 0 is the index column and no pivot, so a focus there, or on no column, becomes column
  // 1.
  int pivot = std::max(t->focus_column, 1);
  if (rows.empty() || !column_valid(pivot)) return false;
  // Stores text still open in a cell editor before the dialog, so the preview is built from it.
  commit_pending_edit();

  CSV_Instance* d = current_document();
  CSV_ShiftCellsDialog dialog;
  dialog.build(*this, rows.data(), static_cast<int>(rows.size()), pivot, shift_left);
  if (dialog.run_modal(this, "Shift Cells") != dialog_result_ok) return false;
  // The dialog's choices against the table as it is now.
  if (current_document() != d) return false;
  t = &d->table;
  pivot = dialog.pivot();
  // Rows that disappeared while the dialog was open are dropped, and the pivot chosen there is
  // checked again below.
  rows.erase(std::remove_if(rows.begin(), rows.end(), [&](int row) { return !t->is_valid_row(row); }), rows.end());
  if (rows.empty() || !column_valid(pivot)) return false;

  bool left = dialog.left();
  if (left != shift_left) {
    shift_left = left;
    options_changed();
  }
  int low = 0, high = 0;
  // first is 1 here because the document's table has the index column at 0; the preview passes 0.
  shift_scope_bounds(dialog.scope(), pivot, 1, low, high);
  // Opened once for all rows, so a single Undo takes the whole shift back.
  begin_change(0, shift_title);
  for (int row : rows) {
    // Recorded before the shift, which destroys the old text of the cells.
    record_row_cells(row);
    shift_row(left, *t, row, low, high, 1);
  }
  t->invalidate();
  end_change(0);
  return true;
}

// ---- the cell modes ----

void CSV_MainWindow::cell_mode_toggle(int32_t mode) {
  const CellModeCommand* command = cell_mode_command(mode);
  if (!command) return;
  CSV_Instance* d = current_document();
  // Choosing the active mode again leaves it. This is tested before the guard, so leaving doesn't
  // depend on the guard's conditions.
  if (d && d->edit_mode == mode) {
    cell_mode_leave();
    return;
  }
  Picture* picture = csv_command_picture(command->command);
  if (require_document(cell_mode_guard, command->title, picture)) return;
  d = current_document();
  d->image.image_set(picture);
  edit_mode_set(mode);
}

void CSV_MainWindow::cell_mode_leave() {
  CSV_Instance* d = current_document();
  // Does nothing outside the cell modes, which lets undo call mode_leave whatever mode the
  // document is in.
  if (!d || !in_cell_mode(d->edit_mode)) return;
  // The multiline editor needs a cell to show; without one the table
  // takes over.
  int32_t back = d->return_mode == csv_mode_multiline && d->table.is_valid_cell(d->table.focus_row, d->table.focus_column)
                     ? csv_mode_multiline
                     : csv_mode_table;
  edit_mode_set(back);
}

void CSV_MainWindow::mode_leave() { cell_mode_leave(); }

// ---- the bookmark ----

void CSV_MainWindow::bookmark_set() {
  if (require_document(bookmark_set_guard, bookmark_set_title, csv_command_picture(command_bookmark_set))) return;
  CSV_Instance* d = current_document();
  // Each document has one bookmark, and setting it again replaces it. Only the row and column
  // numbers are kept, so bookmark_retrieve has to check them against the table.
  d->bookmark_row = d->table.focus_row;
  d->bookmark_column = d->table.focus_column;
}

void CSV_MainWindow::bookmark_retrieve() {
  Picture* picture = csv_command_picture(command_bookmark_return);
  if (require_document(bookmark_return_guard, bookmark_return_title, picture)) return;
  CSV_Instance* d = current_document();
  CSV_TableControl& t = d->table;
  // A negative row means that no bookmark has been set.
  if (d->bookmark_row < 0) {
    MessageBoxRequest box;
    box.kind = box_kind_ok;
    box.owner = this;
    box.caption.assign_w(bookmark_return_title);
    box.text.assign_w(no_bookmark_text);
    box.picture = picture;
    message_box_request_run(box);
    return;
  }
  // The row may have gone or been hidden since it was marked.
  int row = d->bookmark_row, column = d->bookmark_column;
  // The validity test comes first, so the hidden and physical row queries are made only for a row
  // that exists. The bookmark is kept, so it can work again once a hidden row is shown.
  if (!t.is_valid_cell(row, column) || t.is_row_hidden(row) || t.physical_row(row) < 0) {
    sound_play_error();
    return;
  }
  t.scroll_to_row(row, 0);
  if (!t.focus_cell_set(row, column, 0)) sound_play_error();
}
