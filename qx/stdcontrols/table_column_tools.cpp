// TableControl: the whole-column tools besides fill, trim and search:
// "Reset entire column", "Check all" / "Uncheck all" / "Toggle all", the
// column's cell selection and "Copy entire column to clipboard".
#include "qx/controls/checkbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/clipboard.h"

namespace {

// cell_selected_set flags of the column selection.
constexpr int column_select_flags = 33;
// column_check_all modes.
constexpr int check_mode_uncheck = 0;
constexpr int check_mode_toggle = 1;
// Column reset modes.
constexpr int32_t reset_mode_defaults = 1;
constexpr int32_t reset_mode_empty = 2;

// Toggle inverts the cell's own state; of the other modes only check_mode_uncheck clears, so a
// mode of 2 checks as well.
bool check_all_wanted(bool checked, int mode) {
  if (mode == check_mode_toggle) return !checked;
  return mode != check_mode_uncheck;
}

}  // namespace

// One set of counters shared by the whole program, made on the first call; trim_cell counts its
// text copies here.
TableColumnToolCounters& table_column_tool_counters() {
  static TableColumnToolCounters counters;
  return counters;
}

// Acts only on a column whose reset_mode is one of the two known modes, and only on rows that are
// not hidden.
void TableControl::column_reset(int column) {
  if (!is_valid_column(column)) return;
  const TableColumn& col = *columns_[column];
  if (col.reset_mode != reset_mode_defaults && col.reset_mode != reset_mode_empty) return;
  if (column == focus_column) end_edit(false);
  const bool wide = (col.flags & COLUMN_UTF16) != 0;
  for (int position = 0; position < static_cast<int>(positions.size()); ++position) {
    const int row = positions[position];
    if (is_row_hidden(row)) continue;
    if (col.reset_mode == reset_mode_defaults) {
      reset_cell(row, column, false);
    } else if (col.type == table_column_integer) {
      // The key made from the old value is dropped together with the value, or later comparisons
      // could use a stale one.
      key_invalidate(row, column);
      store_.value_set(row, column, TABLE_INT_BLANK);
    } else if (!cell_control(row, column)) {
      key_invalidate(row, column);
      store_.text_set(row, column, String(), wide);
      // The cell's encoding flag is brought in line with the column: set for a UTF-16 column,
      // cleared for an 8-bit one.
      store_.flags_change(row, column, wide ? CELL_UTF16 : 0u, wide ? 0u : CELL_UTF16);
    }
  }
  invalidate();
}

bool TableControl::column_check_all(int column, int mode) {
  if (!is_checkbox_column(column)) return false;
  const uint8_t redraw = redraw_immediately;
  // Held at zero so that single cells do not repaint during the loop; the invalidate after it
  // covers them all.
  redraw_immediately = 0;
  for (int position = 0; position < static_cast<int>(positions.size()); ++position) {
    const int row = positions[position];
    if (is_row_hidden(row)) continue;
    // A cell with a real checkbox control is switched silently through that control; the others
    // keep their state in the table.
    if (auto* box = dynamic_cast<CheckboxControl*>(cell_control(row, column))) {
      box->check_set(check_all_wanted(box->is_checked(), mode), check_set_silent | check_set_no_repaint);
      continue;
    }
    cell_checked_set(row, column, check_all_wanted(is_cell_checked(row, column), mode));
  }
  redraw_immediately = redraw;
  feature_buttons_update();
  invalidate();
  // One notice stands for the whole column, with -1 in place of a row.
  cell_changed_notify(-1, column);
  return true;
}

bool TableControl::column_cells_select(int column, bool select) {
  if (!is_valid_column(column)) return false;
  const uint32_t col_flags = columns_[column]->flags;
  if (!(col_flags & (COLUMN_SINGLE_SELECT | COLUMN_MULTI_SELECT))) return false;
  // Selecting many cells needs a multi-select column or selection_mode 2; deselecting is allowed
  // with either select flag.
  if (select && !(col_flags & COLUMN_MULTI_SELECT) && selection_mode != 2) return false;
  for (int position = 0; position < static_cast<int>(positions.size()); ++position) {
    const int row = positions[position];
    if (!is_row_hidden(row)) cell_selected_set(row, column, select, column_select_flags);
  }
  feature_buttons_update();
  invalidate();
  return true;
}

// Appends to out in display order, one line for each position. Cells "a", "" and "b" give
// "a\r\n\r\nb\r\n", so empty cells keep their line.
bool TableControl::column_texts(int column, String& out) {
  if (!is_valid_column(column)) return false;
  for (int position = 0; position < static_cast<int>(positions.size()); ++position) {
    const int row = positions[position];
    TableTextView view = store_.text(row, column);
    // A UTF-16 text goes in as it is stored; the others through their text.
    if (view.utf16 && columns_[column]->type == table_column_text && !cell_control(row, column)) {
      if (view.unit_count() > 0) out.append_w(view.units(), view.unit_count());
    } else {
      out.append(cell_text_w(row, column));
    }
    out.append_w(L"\r\n");
  }
  return true;
}

void TableControl::column_copy_to_clipboard(int column) {
  // Text still in an open editor has to reach the cell before the column is read.
  commit_edit();
  String text;
  // Each row adds a line break, so the text is empty only without rows; the clipboard then keeps
  // its content.
  if (!column_texts(column, text) || text.is_empty()) return;
  clipboard_set_text_w(text, 0);
}
