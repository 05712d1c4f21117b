// TableControl: the focus cell (setting, clearing, stepping through display
// positions, the bookmark) and the focus notifications.
#include <algorithm>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/table_control.h"

namespace {

// The re-entry guard of focus_cell_set_guarded (program-wide).
bool focus_guard = false;

ControlArg arg(const TableControl* t) { return reinterpret_cast<ControlArg>(t); }

}  // namespace

// ---- notifications ----

bool TableControl::cell_focus_query_send(int row, int column, bool entering) {
  // True means refused, so an invalid cell is refused outright. Otherwise the owners are asked
  // from the nearest outwards, the first refusal ends the walk, and the window is asked last.
  if (!is_valid_cell(row, column)) return true;
  for (Control* o = owner(); o; o = o->owner()) {
    if (o->cell_focus_query(arg(this), row, column, entering)) return true;
  }
  return window && window->cell_edit_query(this, row, column, entering);
}

void TableControl::cell_focus_changed_send(int row, int column, bool entering) {
  if (!is_valid_row(row) || !is_valid_column(column)) return;
  // Unlike the query, this reaches every owner and then the window, since nobody can stop a change
  // that has already happened.
  for (Control* o = owner(); o; o = o->owner()) o->cell_focus_changed(arg(this), row, column, entering);
  if (window) window->focus_cell_changed(this, row, column, entering);
}

bool TableControl::row_selection_changed_send(int row, int column, int state) {
  for (Control* o = owner(); o; o = o->owner()) {
    // The first owner that answers true ends the walk, and neither the outer owners nor the window
    // hear of the change.
    if (o->table_selection_changed(arg(this), row, column, state)) return true;
  }
  return window && window->row_selection_changed(this, row, column, state);
}

// ---- setting the focus ----

bool TableControl::focus_cell_set(int row, int column, int focus_flags) {
  // Steps 1 and 2: the row and the column.
  if (!is_valid_row(row) || store_.row_hidden(row)) return false;
  if (!is_valid_column(column)) {
    // Without the clamp flag an invalid column such as -1 means the current focus column, so a
    // caller can change the row alone.
    column = (focus_flags & TABLE_FOCUS_CLAMP_COLUMN) ? std::clamp(column, 0, column_count() - 1) : focus_column;
    if (!is_valid_column(column)) return false;
  }
  const TableColumn& col = *columns_[column];
  // Step 3.
  if ((col.flags & COLUMN_READ_ONLY) && selection_mode == 0) return false;
  bool editable = (col.type == table_column_text && !(col.flags & COLUMN_READ_ONLY)) ||
                  col.type == table_column_glyph || col.type == table_column_integer;
  if (editable) {
    // Step 4: an editable cell opens its editor unless told not to.
    if (!is_shown()) return false;
    // A cell already being edited is only scrolled to; ending and reopening its editor would
    // disturb the edit in progress.
    if (is_editing(row, column)) {
      scroll_into_view(row, column, focus_flags & 0x2);
      return true;
    }
    edit_end(true);
    invalidate();
    // With TABLE_FOCUS_NO_EDITOR the cell goes on to the plain focus in step 6; otherwise
    // begin_edit decides the result and step 6 is skipped.
    if (!(focus_flags & TABLE_FOCUS_NO_EDITOR)) return begin_edit(row, column);
  } else {
    // Step 5: other cells.
    if (row == focus_row && column == focus_column) {
      scroll_into_view(row, column, focus_flags & 0x2);
      return true;
    }
    if (col.type == table_column_control) {
      Control* held = cell_control(row, column);
      if (!held) return false;
      // The old focus is given up before the held control takes the keyboard focus, and a later
      // refusal does not restore it.
      focus_cell_clear(0);
      if (cell_focus_query_send(row, column, true)) return false;
      swap_anchor_drop();
      if (!held->focus_set(true)) return false;
      feature_buttons_update();
      cell_focus_changed_send(row, column, true);
      return true;
    }
    // With selection_mode 0, a remaining cell takes the focus only if its column is a checkbox or
    // selection column, or if the table allows focus on any cell.
    if (col.type != table_column_checkbox && !(col.flags & (COLUMN_SINGLE_SELECT | COLUMN_MULTI_SELECT)) &&
        !(table_flags & TABLE_FOCUS_ANY_CELL) && selection_mode == 0) {
      return false;
    }
  }
  // Step 6: the plain focus.
  focus_cell_clear(0);
  if (cell_focus_query_send(row, column, true)) return false;
  swap_anchor_drop();
  focus_row = row;
  focus_column = column;
  // A table that is not shown still records the focus and sends the notification; only scrolling,
  // keyboard focus and repainting are left out.
  if (is_shown()) {
    scroll_into_view(row, (focus_flags & 0x2) ? -1 : column, focus_flags & 0x2);
    if (window && !has_focus()) focus_set(true);
    invalidate();
    header_scales_update();
    feature_buttons_update();
  }
  // This comes last so that listeners already find the new focus in place.
  cell_focus_changed_send(row, column, true);
  return true;
}

bool TableControl::focus_cell_set_guarded(int row, int column, int focus_flags) {
  // A handler that calls back in during a focus change gets false instead of recursing. The guard
  // covers all tables, but direct calls of focus_cell_set bypass it.
  if (focus_guard) return false;
  focus_guard = true;
  bool done = focus_cell_set(row, column, focus_flags);
  focus_guard = false;
  return done;
}

bool TableControl::focus_cell_set_at(int position, int column) {
  return focus_cell_set(row_at_position(position), column, 0);
}

bool TableControl::focus_cell_goto(int row, int column, int scroll_flags) {
  if (!is_valid_row(row)) return false;
  // The row and the column are scrolled separately, with -1 standing for the axis to leave alone,
  // and before the focus is set because that may open an editor at the cell.
  scroll_into_view(row, -1, scroll_flags | 0x80);
  scroll_into_view(-1, column, 0);
  return focus_cell_set_guarded(row, column, 0);
}

bool TableControl::focus_row_set(int row) {
  int column = focus_column;
  if (!is_valid_column(column)) {
    for (int c = 0; c < column_count(); ++c) {
      // Without a focus column, the first enabled, writable one is taken: if column 0 is read-only
      // and column 1 is usable, 1 is chosen.
      if (is_cell_enabled(row, c) && !(columns_[c]->flags & COLUMN_READ_ONLY)) {
        column = c;
        break;
      }
    }
  }
  // Column 0 is only a stand-by here, so 0x2 keeps the plain focus from scrolling sideways to it.
  if (!is_valid_column(column)) return focus_cell_set(row, 0, 0x2);
  return focus_cell_set(row, column, 0);
}

bool TableControl::focus_row_set_at(int position) {
  int column = focus_column;
  if (!is_valid_column(column)) {
    int row = row_at_position(position);
    for (int c = 0; c < column_count(); ++c) {
      if (is_cell_enabled(row, c) && !(columns_[c]->flags & COLUMN_READ_ONLY)) {
        column = c;
        break;
      }
    }
  }
  return focus_cell_set_at(position, is_valid_column(column) ? column : 0);
}

void TableControl::focus_cell_clear(int clear_flags) {
  if (!is_shown() || !focus_cell_is_set()) return;
  // The cell is copied because the fields become -1 below, while the repaint and the closing
  // notification still need it.
  int row = focus_row, column = focus_column;
  // A refusal leaves the focus and any open editor untouched.
  if (cell_focus_query_send(row, column, false)) return;
  edit_end(true);
  cell_repaint(row, column);
  focus_row = focus_column = -1;
  if (window) {
    Control* leaf = active_leaf();
    // The keyboard focus is released only when it sits in a control inside the table, not when the
    // table itself has it.
    if (leaf && leaf != this && is_subcontrol(leaf)) leaf->focus_release(true);
  }
  hot_row = hot_column = -1;
  header_scales_update();
  if (!(clear_flags & TABLE_CLEAR_NO_BUTTONS)) feature_buttons_update();
  cell_focus_changed_send(row, column, false);
}

void TableControl::focus_row_drop() {
  if (!is_valid_row(focus_row)) return;
  // The column is kept, so a later focus_row_set returns to it. No query or notification is sent.
  focus_row = -1;
  feature_buttons_update();
  invalidate();
}

bool TableControl::focus_cell_get(int& row, int& column) const {
  // On false the caller's variables keep their values.
  if (!focus_cell_is_set()) return false;
  row = focus_row;
  column = focus_column;
  return true;
}

bool TableControl::focus_cell_get_physical(int& position, int& column) const {
  if (!focus_cell_is_set()) return false;
  // focus_row is a storage index; this gives its place in the display order.
  position = physical_row(focus_row);
  column = focus_column;
  return true;
}

bool TableControl::is_cell_navigable_at(int position, int column) const {
  if (!is_valid_column(column)) return false;
  const TableColumn& col = *columns_[column];
  if ((col.flags & COLUMN_READ_ONLY) || col.is_hidden()) return false;
  return is_cell_enabled_at(position, column);
}

// ---- stepping through display positions ----

int TableControl::position_step(int position, int direction, int amount, bool check) {
  // Direction 1 steps towards position 0 and 3 towards the last; others give -1.
  if (direction != 1 && direction != 3) return -1;
  int rows = row_count();
  int walk = direction == 1 ? -1 : 1;
  // Amount 2 starts beyond the far end and walks back to the first usable
  // position at that end.
  if (amount == 2) {
    // With 10 rows, direction 3 starts at 10 and walks back, so position 9 is tried first.
    position = direction == 1 ? -1 : rows;
    walk = -walk;
  }
  // The places just outside the rows, -1 and the row count, are allowed so that the first step can
  // land on an end row.
  position = std::clamp(position, -1, rows);
  int steps = amount == 1 ? page_rows() : 1;
  bool check_column = check && is_valid_column(focus_column);
  int last_usable = -1;
  for (int p = position + walk; p >= 0 && p < rows; p += walk) {
    if (store_.row_hidden(positions[p])) continue;
    // Hidden rows are not counted, but unusable ones are. A page of 3 from position 4 aims at 7;
    // if 7 is disabled it goes on to 8, or settles for 6 when 7 is the last row.
    --steps;
    bool usable = !check_column || is_cell_enabled_at(p, focus_column);
    if (!usable) continue;
    last_usable = p;
    if (steps <= 0) return p;
  }
  // The walk ran off the end, so the furthest usable position is the answer, or -1 if there was
  // none.
  return last_usable;
}

// ---- the bookmark ----

void TableControl::bookmark_set() {
  // Without a focus cell the earlier bookmark stays.
  if (!focus_cell_is_set()) return;
  bookmark_row = focus_row;
  bookmark_column = focus_column;
}

bool TableControl::bookmark_return() {
  // The cell is checked again because the table may have changed since the bookmark was set.
  if (!is_valid_cell(bookmark_row, bookmark_column)) return false;
  if (bookmark_row == focus_row && bookmark_column == focus_column) {
    scroll_into_view(bookmark_row, bookmark_column, 0);
    return true;
  }
  return focus_cell_set_guarded(bookmark_row, bookmark_column, 0);
}
