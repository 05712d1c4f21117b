// TableControl: the three selection modes (cells, one row, several rows),
// range selection and collecting the selected rows. The number of selected
// rows is kept as the bytes change, so "any row selected" costs nothing.
#include <algorithm>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/table_control.h"

namespace {

// Bits of `select_flags`, to be combined freely. SELECT_QUIET covers more for rows than for cells:
// row_selected_set then skips both the button update and the change message, while
// cell_selected_set skips only the button update.
constexpr int SELECT_NO_REPAINT = 0x1;
constexpr int SELECT_QUIET = 0x20;
constexpr int SELECT_BY_POSITION = 0x200;

constexpr int COLLECT_FOCUS_ROW = 0x1;
constexpr int COLLECT_EVERY_ROW = 0x2;
constexpr int COLLECT_STORAGE_ORDER = 0x4;
constexpr int COLLECT_BY_FUNCTION = 0x8;
constexpr int COLLECT_SINGLE_ROW = 0x10;

// The re-entry guard of cell_selected_set (program-wide).
bool cell_select_guard = false;

ControlArg arg(const TableControl* t) { return reinterpret_cast<ControlArg>(t); }

}  // namespace

void TableControl::selected_count_adjust(int row, bool selected) { selected_count_ += selected ? 1 : -1; }

// Leaving early when the state is already right keeps the count true: storing "selected" twice for
// one row would otherwise add 2 for it.
void TableControl::row_select_store(int row, bool selected) {
  if (store_.row_selected(row) == selected) return;
  store_.row_selected_set(row, selected);
  selected_count_adjust(row, selected);
}

bool TableControl::is_selected(int row, int column) const {
  if (selection_mode == 1) return is_valid_row(row) && row == focus_row;
  if (selection_mode == 2) return is_valid_row(row) && store_.row_selected(row);
  return is_cell_selected(row, column);
}

// In one-row mode `on` has no effect, because selecting there means moving the focus.
bool TableControl::selection_set(int row, int column, bool on) {
  if (selection_mode == 1) return focus_cell_set(row, column, TABLE_FOCUS_NO_EDITOR);
  if (selection_mode == 2) return row_selected_set(row, on, 0);
  return cell_selected_set(row, column, on, SELECT_NO_REPAINT);
}

bool TableControl::selection_toggle(int row, int column) {
  if (selection_mode == 1) return focus_cell_set(row, column, TABLE_FOCUS_NO_EDITOR);
  if (selection_mode == 2) {
    edit_end(true);
    return row_selection_toggle(row);
  }
  const TableColumn* col = this->column(column);
  if (!col || !(col->flags & (COLUMN_SINGLE_SELECT | COLUMN_MULTI_SELECT))) return false;
  return cell_selected_set(row, column, !is_cell_selected(row, column), 0);
}

bool TableControl::cell_selected_set(int row, int column, bool selected, int select_flags) {
  if (cell_select_guard) return false;
  // Step 1.
  if (!is_valid_cell(row, column)) return false;
  if (is_cell_selected(row, column) == selected) return true;
  // Hidden rows refuse selection but may still be deselected.
  if (selected && store_.row_hidden(row)) return false;
  // Set only after the early returns, so that none of them leaves the guard on. A handler of the
  // messages sent below that calls back into this method gets false.
  cell_select_guard = true;
  TableColumn& col = *columns_[column];
  // Step 2: one cell per column.
  if (!(col.flags & COLUMN_MULTI_SELECT) && selection_mode != 2) {
    // With row 3 selected and row 7 asked for, row 3 loses its flag and its message goes out with
    // 0, then `selected_row` becomes 7, and only then is row 7 flagged and reported with 1.
    // Deselecting leaves -1.
    int old = col.selected_row;
    if (selected && old != row && is_cell_selected(old, column)) {
      store_.flags_change(old, column, 0, CELL_SELECTED);
      if (!(select_flags & SELECT_NO_REPAINT)) cell_repaint(old, column);
      row_selection_changed_send(old, column, 0);
    }
    col.selected_row = selected ? row : -1;
  }
  // Step 3.
  store_.flags_change(row, column, selected ? CELL_SELECTED : 0u, selected ? 0u : CELL_SELECTED);
  if (!(select_flags & SELECT_QUIET)) feature_buttons_update();
  if (!(select_flags & SELECT_NO_REPAINT)) cell_repaint(row, column);
  flags2 |= control2_changed_mark;
  row_selection_changed_send(row, column, selected ? 1 : 0);
  cell_select_guard = false;
  return true;
}

bool TableControl::row_selected_set(int row, bool selected, int select_flags) {
  // The position must become a row first, since the checks and the store below work on row
  // numbers.
  if (select_flags & SELECT_BY_POSITION) row = row_at_position(row);
  if (selection_mode != 2 || !is_valid_row(row)) return false;
  if (store_.row_selected(row) == selected) return true;
  if (selected && store_.row_hidden(row)) return false;
  row_select_store(row, selected);
  if (!(select_flags & SELECT_NO_REPAINT)) row_repaint(row);
  if (!(select_flags & SELECT_QUIET)) {
    feature_buttons_update();
    row_selection_changed_send(row, -1, selected ? 1 : 0);
  }
  return true;
}

bool TableControl::select_all(bool selected, bool toggle) {
  if (selection_mode != 2) return false;
  // A toggle flips only when the shown rows are all in the asked state: with 5 of 5 selected,
  // asking for true deselects them, but with 3 of 5 it selects the other two.
  if (toggle && all_rows_selected_as(selected)) selected = !selected;
  bool changed = false;
  for (int r = 0; r < row_count(); ++r) {
    if (store_.row_hidden(r) || store_.row_selected(r) == selected) continue;
    row_select_store(r, selected);
    changed = true;
  }
  if (changed) {
    // One message with row and column -1 stands for the whole change, instead of one for each row.
    row_selection_changed_send(-1, -1, selected ? 1 : 0);
    feature_buttons_update();
    invalidate();
  }
  return true;
}

bool TableControl::all_rows_selected_as(bool state) const {
  // With no shown rows both counts are 0, so the table would match either state; it is taken as
  // deselected.
  if (visible_row_count == 0) return !state;
  // Hidden rows are never selected: the kept count is the shown rows' count.
  return state ? selected_count_ == visible_row_count : selected_count_ == 0;
}

bool TableControl::range_select(int position, int column, bool move_focus) {
  if (column == TABLE_FOCUS_COLUMN) column = focus_column;
  // Step 1.
  if (position < 0 || position >= row_count() || !is_valid_column(column)) return false;
  if (!(columns_[column]->flags & COLUMN_MULTI_SELECT) && selection_mode != 2) return false;
  // Step 2: the anchor.
  int first = position, last = position;
  // Bounds are display positions, and the nearest selected row above wins. If position 2 is
  // selected, a call for 6 gives 3 to 6; if only 9 is selected, it gives 6 to 9. With no other
  // selected row the range is the position alone.
  int above = position - 1;
  while (above >= 0 && !is_selected(positions[above], column)) --above;
  if (above >= 0) {
    first = above + 1;
  } else {
    int below = position + 1;
    while (below < row_count() && !is_selected(positions[below], column)) ++below;
    if (below < row_count()) last = below;
  }
  // Step 3: the vetoes, which may change the bounds.
  if (window && window->range_select_query(first, last)) return false;
  // The table itself is asked first, then each owner outwards; the first to answer true stops the
  // selection before anything has changed.
  for (Control* c = this; c; c = c->owner()) {
    if (c->table_range_select_query(arg(this), reinterpret_cast<ControlArg>(&first),
                                     reinterpret_cast<ControlArg>(&last))) {
      return false;
    }
  }
  // The queries receive the bounds by reference, so they are clamped again before they index
  // `positions`. If first ends up above last, no row is selected but the steps after the loop
  // still run.
  first = std::max(first, 0);
  last = std::min(last, row_count() - 1);
  // Steps 4 and 5.
  for (int p = first; p <= last; ++p) selection_set(positions[p], column, true);
  columns_[column]->selected_row = -1;
  if (move_focus) focus_cell_set(positions[position], column, TABLE_FOCUS_NO_EDITOR);
  // Step 6.
  feature_buttons_update();
  invalidate();
  if (window) window->range_selected(first, last);
  for (Control* c = this; c; c = c->owner()) c->table_range_selected(arg(this), first, last);
  return true;
}

// `row` names a row only when the count is exactly 1; it is -1 for none or several. Outside
// several-rows mode the focus row is what counts.
int TableControl::selected_row_count(int& row) const {
  if (selection_mode != 2) {
    row = is_valid_row(focus_row) ? focus_row : -1;
    return row >= 0 ? 1 : 0;
  }
  row = -1;
  if (selected_count_ == 1) {
    for (int r = 0; r < row_count(); ++r) {
      if (store_.row_selected(r)) {
        row = r;
        break;
      }
    }
  }
  return selected_count_;
}

bool TableControl::any_row_selected() const {
  if (selection_mode == 2) return selected_count_ > 0;
  return is_valid_row(focus_row);
}

// The fallbacks are tried in order (focus row, every row, single row), each only while nothing has
// been collected. The return value counts the rows taken, also when they went to a function.
int TableControl::collect_selected_rows(RowCollector& collector, int collect_flags) {
  int collected = 0;
  auto take = [&](int row) {
    if (collect_flags & COLLECT_BY_FUNCTION) {
      if (collector.each) collector.each(row, collector.context);
    } else {
      collector.rows.push_back(row);
    }
    ++collected;
  };
  int rows = row_count();
  // A count of 0 skips the scan entirely.
  for (int i = 0; i < rows && selected_count_ > 0; ++i) {
    int r = (collect_flags & COLLECT_STORAGE_ORDER) ? i : positions[i];
    if (store_.row_selected(r) && !store_.row_hidden(r)) take(r);
  }
  if (collected == 0 && (collect_flags & COLLECT_FOCUS_ROW) && is_valid_row(focus_row)) take(focus_row);
  if (collected == 0 && (collect_flags & COLLECT_EVERY_ROW)) {
    // Unlike the scan for selected rows, this takes hidden rows too.
    for (int i = 0; i < rows; ++i) take((collect_flags & COLLECT_STORAGE_ORDER) ? i : positions[i]);
  }
  // With one row in the table its index can only be 0. It goes to `add` when that is set, whatever
  // COLLECT_BY_FUNCTION says.
  if (collected == 0 && (collect_flags & COLLECT_SINGLE_ROW) && rows == 1) {
    if (collector.add) collector.add(0, collector.context);
    else collector.rows.push_back(0);
    ++collected;
  }
  return collected;
}
