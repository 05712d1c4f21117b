// TableControl: the row count, new rows, deleting, moving, shuffling and
// duplicating rows, each under the window's and the owners' vetoes and
// followed by their notifications.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "qx/controls/control_factory.h"
#include "qx/controls/form_window.h"
#include "qx/core/random.h"
#include "qx/stdcontrols/table_cell_control_look.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/window/error_box.h"

namespace {

ControlArg arg(const TableControl* t) { return reinterpret_cast<ControlArg>(t); }

}  // namespace

// ---- the row count ----

void TableControl::rows_changed() {
  // Sorting comes before scrolled(0), because placement asks for the row at each position and
  // needs the final order.
  sort(7);
  flags2 |= control2_changed_mark;
  scrolled(0);
  subcontrols_show(true);
}

void TableControl::row_controls_make(int first, int last) {
  int corner = corner_control_ ? 1 : 0;
  int columns = column_count();
  for (int c = 0; c < columns; ++c) {
    TableColumn& col = *columns_[c];
    if (col.type != table_column_control) continue;
    for (int r = first; r <= last; ++r) {
      Control* made = col.editor_prototype ? control_clone(col.editor_prototype) : control_create(col.control_kind);
      // A cell whose control can't be made is left without one; the loops over held controls test
      // cell_control for null.
      if (!made) continue;
      // In a control column the cell's value is the control's pointer. That is why rows_grow gives
      // these cells no default and row_copy_contents passes them over.
      store_.value_set(r, c, reinterpret_cast<intptr_t>(made));
      store_.flags_change(r, c, CELL_CONTROL, 0);
      subcontrol_add(made);
      if (window) made->window_set(window);
      // Must agree with renumber_cell_controls. With a corner control and 3 columns, row 0 column
      // 0 gets 1 + 2 + 3 + 0 = 6, and the first number there is 1 + 3 + 2 = 6.
      made->id = corner + 2 + (r + 1) * columns + c;
      made->subcontrols_register_all();
      made->padding_off_set(true);
      table_cell_control_look_apply(made, cell_margin);
      made->enable(!(flags & control_disabled));
      made->rect = Rect(-1, -1, -2, -2);  // off screen until placed
    }
  }
}

// True when a new cell of the column would receive nothing but its UTF-16 mark, which is the one
// default rows_grow leaves out when mark_utf16 is false.
bool TableControl::column_new_cells_marked(int column) const {
  if (!is_valid_column(column)) return false;
  const TableColumn& col = *columns_[column];
  if (col.type == table_column_control || col.type == table_column_checkbox || col.type == table_column_integer)
    return false;
  if (col.column_editor.get() && col.column_editor->default_value.type != VAR_NULL) return false;
  return (col.flags & COLUMN_UTF16) && col.default_text.length == 0;
}

bool TableControl::rows_grow(int count, bool mark_utf16) {
  int first = row_count();
  int n = count - first;
  store_.new_row_data_set(default_row_data);
  // Comes before the other bookkeeping, so that a refusal by the store leaves the keys, positions
  // and visible count as they were.
  if (!store_.rows_insert(first, n)) return false;
  // Cached sort keys exist only while a sort needs them.
  if (!keys1_.empty()) keys1_.resize(count);
  if (!keys2_.empty()) keys2_.resize(count);
  positions.resize(count);
  // New rows are displayed last, in index order, until a sort says otherwise. Growing from 5 to 8
  // sets positions 5, 6 and 7.
  for (int r = first; r < count; ++r) positions[r] = r;
  visible_row_count += n;
  if (control_columns_ > 0) row_controls_make(first, count - 1);
  // New cells take their columns' defaults: what a column gives is made
  // once and stored into each new cell; a column with nothing to give (an
  // empty text, an unchecked box) is passed over whole.
  for (int c = 0; c < column_count(); ++c) {
    const TableColumn& col = *columns_[c];
    if (col.type == table_column_control) continue;
    // An editor's default is tested ahead of the column type, so it wins over the checked flag,
    // the blank integer and the default text.
    if (col.column_editor.made() && col.column_editor.made()->default_value.type != VAR_NULL) {
      for (int r = first; r < count; ++r) reset_cell(r, c, true);
      continue;
    }
    bool wide = (col.flags & COLUMN_UTF16) != 0;
    if (col.type == table_column_checkbox) {
      // Both marks are gathered first so that each cell is changed once. A result of 0 means there
      // is nothing to store, and the column is skipped.
      uint32_t set = (wide ? CELL_UTF16 : 0u) | ((col.flags & COLUMN_CHECKED_DEFAULT) ? CELL_CHECKED : 0u);
      if (set) {
        for (int r = first; r < count; ++r) store_.flags_change(r, c, set, 0);
      }
      continue;
    }
    if (col.type == table_column_integer) {
      if (wide) {
        for (int r = first; r < count; ++r) store_.flags_change(r, c, CELL_UTF16, 0);
      }
      // Without default text an integer cell starts as TABLE_INT_BLANK, not 0. With it, reset_cell
      // works out the value in the first new row and the loop copies it, so the text is converted
      // once.
      intptr_t value = TABLE_INT_BLANK;
      if (col.default_text.length != 0) {
        reset_cell(first, c, true);
        value = store_.value(first, c);
      }
      for (int r = first; r < count; ++r) store_.value_set(r, c, value);
      continue;
    }
    String text(col.default_text);
    // Widened before the emptiness test and the loop, so the conversion happens once per column
    // and not per cell.
    if (wide) text.to_wide(code_page_get());
    if (text.length == 0) {
      if (wide && mark_utf16) store_.cells_utf16_mark(c, first, n);
      continue;
    }
    for (int r = first; r < count; ++r) store_.text_set(r, c, text, wide);
  }
  return true;
}

// Rows come and go at the end: going from 10 to 7 deletes rows 7, 8 and 9. False also covers a
// count that is already right, so it does not by itself mean a refusal.
bool TableControl::row_count_set(int count, int row_flags, int delete_flags) {
  int old = row_count();
  if (count < 0 || count == old) return false;
  if (!(row_flags & TABLE_ROWS_NO_WINDOW) && window && window->row_count_query(this, count)) return false;
  focus_cell_clear(TABLE_CLEAR_NO_BUTTONS);
  // The focus is held as row and column indexes, which must not outlive the rows they point to. It
  // is therefore dropped before the store changes.
  focus_row = focus_column = -1;
  swap_anchor_drop();
  if (count < old) {
    // row_flags quiet only this function's own calls. delete_rows asks and notifies by
    // delete_flags, so a caller wanting silence has to set both.
    if (!delete_rows(count, old - 1, delete_flags)) return false;
  } else if (!rows_grow(count, !(row_flags & rows_cells_written))) {
    return false;
  }
  if (!(row_flags & TABLE_ROWS_NO_REBUILD)) rows_changed();
  if (!(row_flags & TABLE_ROWS_NO_WINDOW) && window) window->row_count_changed(this, old);
  if (count > old) feature_buttons_update();
  return true;
}

// Returns the index of the first new row, or -1 on failure: adding 3 rows to 5 returns 5.
int TableControl::add_rows(int n, int row_flags) {
  if (n <= 0) return -1;
  int first = row_count();
  return row_count_set(first + n, row_flags, 0) ? first : -1;
}

// Only grows the table. False can mean that there were enough rows already.
bool TableControl::ensure_row_count(int count, int row_flags) {
  if (row_count() >= count) return false;
  return row_count_set(count, row_flags, 0);
}

// The display order is held twice, in positions and in each row's store entry, so both go back to
// the identity together.
void TableControl::positions_reset() {
  positions.resize(row_count());
  for (int r = 0; r < row_count(); ++r) {
    positions[r] = r;
    store_.row_position_set(r, r);
  }
}

// The caller's text is emptied only once the store has accepted it; after a failure it is still
// intact.
bool TableControl::row_string_take_set(int row, String& text) {
  if (!store_.row_text_set(row, text)) return false;
  text.clear();
  return true;
}

int TableControl::insert_row(int position, int row_flags) {
  // Any position is accepted: in a table of 5 rows, -3 becomes 0 and 9 becomes 5, which appends.
  position = std::clamp(position, 0, row_count());
  // The rebuild is held back here because the row still has to move from the end to its place;
  // sorting now would be wasted.
  int added = add_rows(1, row_flags | TABLE_ROWS_NO_REBUILD);
  if (added < 0) return -1;
  if (added != position) {
    store_.row_move(added, position);
    // Cached sort keys are stored by row index, so they have to make the same move as the row.
    keys_row_move(added, position);
  }
  if (!(row_flags & TABLE_ROWS_NO_REBUILD)) rows_changed();
  return position;
}

// The list holds the indexes the new rows will have in the finished table, strictly ascending.
// Negative, repeated or unordered entries are refused before anything changes.
bool TableControl::insert_row_list(const std::vector<int>& rows, int row_flags) {
  if (rows.empty()) return false;
  int old = row_count();
  int count = static_cast<int>(rows.size());
  // Keeps old + count within int for the sums below.
  if (count > INT32_MAX - old) return false;
  for (int i = 0; i < count; ++i) {
    if (rows[i] < 0 || (i > 0 && rows[i] <= rows[i - 1])) return false;
  }
  // Since the list ascends, checking its last entry against the final row count covers the others.
  if (rows.back() >= old + count) return false;
  // The new rows come in at the end with their columns' defaults, then
  // every row takes its place in one permutation.
  if (add_rows(count, row_flags | TABLE_ROWS_NO_REBUILD) < 0) return false;
  std::vector<int32_t> order(static_cast<size_t>(old) + count);
  int kept = 0, added = 0;
  for (int r = 0; r < old + count; ++r) {
    // Merges new and old rows into one order. With 3 old rows and the list 1, 3 the result is 0,
    // 3, 1, 4, 2, where 3 and 4 are the rows just appended.
    bool is_new = added < count && rows[added] == r;
    order[r] = is_new ? old + added++ : kept++;
  }
  store_.rows_permute(order.data(), old + count);
  // The cached sort keys are dropped rather than moved row by row.
  keys1_.clear();
  keys2_.clear();
  if (control_columns_ > 0) renumber_cell_controls();
  if (!(row_flags & TABLE_ROWS_NO_REBUILD)) rows_changed();
  return true;
}

int TableControl::add_row_focus() {
  // A true answer from the query refuses the row, as with the other query calls here.
  if (window && window->row_add_query(this)) return -1;
  int row = add_rows(1, 0);
  if (row < 0) return -1;
  focus_cell_set(row, entry_column, 0);
  if (window) window->row_added(this, row);
  return row;
}

void TableControl::rows_reset() {
  edit_end(false);
  row_count_set(0, TABLE_ROWS_NO_WINDOW, 0x7);
  horizontal_range_min = 0;
  horizontal_range_max = 10000;
  invalidate();
}

// ---- deleting ----

bool TableControl::delete_rows(int first, int last, int delete_flags) {
  // Step 1: the range.
  first = std::max(first, 0);
  // The range is cut to the table: with 5 rows, 3 to 9 becomes 3 to 4, and 10 to 12 becomes empty
  // and returns false.
  last = std::min(last, row_count() - 1);
  if (last < first) return false;
  // Steps 2 and 3: the vetoes.
  if (!(delete_flags & TABLE_ROWS_NO_WINDOW) && window) {
    if (window->rows_delete_query(this, first, last) || window->row_count_query(this, row_count())) return false;
  }
  // The owners are asked and later told under TABLE_ROWS_NO_REBUILD, not TABLE_ROWS_NO_WINDOW, so
  // silencing the window alone still leaves them a veto.
  if (!(delete_flags & TABLE_ROWS_NO_REBUILD)) {
    for (Control* o = owner(); o; o = o->owner()) {
      if (o->table_rows_delete_query(arg(this), first, last)) return false;
    }
  }
  // Steps 4 and 5: the focus position kept, the focus dropped.
  int kept_position = (delete_flags & TABLE_DELETE_FOCUS_FOLLOWS) ? physical_row(focus_row) : -1;
  focus_cell_clear(TABLE_CLEAR_NO_BUTTONS);
  // The old focus_row has been read by now for kept_position; clearing it earlier would lose the
  // place to return to.
  focus_row = focus_column = -1;
  swap_anchor_drop();
  // Step 6: each row's share.
  for (int r = first; r <= last; ++r) {
    // Selection and visibility are read from the store, so the counts must be settled while the
    // rows still exist.
    if (store_.row_selected(r)) selected_count_adjust(r, false);
    if (!store_.row_hidden(r)) --visible_row_count;
    if (kept_position >= 0 && store_.row_position(r) < kept_position) --kept_position;
  }
  // Step 7: the rows go (their held controls with them). Within a list of
  // runs the store leaves a gap, so that each kept row moves once.
  int old = row_count();
  if (deleting_runs_) store_.rows_remove_gapped(first, last - first + 1);
  else store_.rows_remove(first, last - first + 1);
  // The size test skips a cache that is empty, since erasing from it would be undefined. The end
  // of an erased range is exclusive, hence last + 1.
  if (static_cast<int>(keys1_.size()) > last) keys1_.erase(keys1_.begin() + first, keys1_.begin() + last + 1);
  if (static_cast<int>(keys2_.size()) > last) keys2_.erase(keys2_.begin() + first, keys2_.begin() + last + 1);
  // A pinned row below the range shifts up with its row: pinned 8 with rows 2 to 4 deleted becomes
  // 5. One inside the range is unpinned.
  if (pinned_row > last) pinned_row -= last - first + 1;
  else if (pinned_row >= first) pinned_row = -1;
  // Steps 8 and 9.
  flags2 |= control2_changed_mark;
  // Also resets the positions and sorts again, so it has to precede the row_at_position lookup in
  // step 12.
  if (!(delete_flags & TABLE_DELETE_NO_RENUMBER)) renumber_cell_controls();
  // Steps 10 and 11: the notifications.
  if (!(delete_flags & TABLE_ROWS_NO_WINDOW) && window) {
    window->rows_deleted(this, first, last);
    window->row_count_changed(this, old);
  }
  if (!(delete_flags & TABLE_ROWS_NO_REBUILD)) {
    for (Control* o = owner(); o; o = o->owner()) o->table_rows_deleted(arg(this), first, last);
  }
  // Step 12: the focus to the row now at the kept position.
  if ((delete_flags & TABLE_DELETE_FOCUS_FOLLOWS) && kept_position >= 0 && row_count() > 0) {
    // After deleting at the end the kept position may be past the last row: 4 with 3 rows left
    // becomes 2.
    int position = std::min(kept_position, row_count() - 1);
    int row = row_at_position(position);
    focus_row_set(row);
    if (selection_mode == 2) row_selected_set(row, true, 0);
  }
  return true;
}

bool TableControl::delete_focus_row(int delete_flags) {
  int row = focus_row;
  if (!is_valid_row(row)) return false;
  // Position and column are taken first because delete_rows resets the focus to -1.
  int position = physical_row(row);
  int column = focus_column;
  if (!delete_rows(row, row, delete_flags)) return false;
  if (row_count() == 0) return true;
  // The row that moved up into the gap takes the focus. If the last of 5 rows was deleted, min(4,
  // 3) picks the new last row.
  int next = row_at_position(std::min(position, row_count() - 1));
  if (selection_mode == 2 && (table_flags & TABLE_SELECT_NEW_FOCUS_ROW)) {
    select_all(false, false);
    row_selected_set(next, true, 0);
  }
  focus_cell_set(next, column, TABLE_FOCUS_NO_EDITOR);
  return true;
}

bool TableControl::delete_row_list(const std::vector<int>& rows, int delete_flags) {
  if (rows.empty()) return false;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Strict ascent rules out duplicates and lets neighbouring entries be joined into runs below.
    if (!is_valid_row(rows[i]) || (i > 0 && rows[i] <= rows[i - 1])) return false;
  }
  int column = focus_column;
  // Finds the topmost position among the focus and the listed rows; the focus goes there
  // afterwards. A negative value means none found yet.
  int smallest = physical_row(focus_row);
  for (int r : rows) {
    int p = physical_row(r);
    if (p >= 0 && (smallest < 0 || p < smallest)) smallest = p;
  }
  // Runs of consecutive rows, the last run first. The cached sort keys are
  // dropped rather than cut run by run.
  keys1_.clear();
  keys2_.clear();
  deleting_runs_ = true;
  bool any = false;
  size_t end = rows.size();
  while (end > 0) {
    // For rows 2, 3 and 6 this deletes 6 first and then 2 to 3. Going backwards keeps the smaller
    // indexes still in the list valid.
    size_t begin = end - 1;
    while (begin > 0 && rows[begin - 1] == rows[begin] - 1) --begin;
    // Renumbering walks the table and sorts, so just the call for the lowest run does it.
    bool last_call = begin == 0;
    any |= delete_rows(rows[begin], rows[end - 1], delete_flags | (last_call ? 0 : TABLE_DELETE_NO_RENUMBER));
    end = begin;
  }
  deleting_runs_ = false;
  // Outside the loop, so that a gap left by one run is closed even if a later run was refused.
  store_.gap_close();
  if (smallest >= 0 && row_count() > 0) {
    focus_cell_set(row_at_position(std::min(smallest, row_count() - 1)), column, TABLE_FOCUS_NO_EDITOR);
  }
  return any;
}

bool TableControl::delete_selected_rows(int delete_flags) {
  if (selection_mode != 2) return delete_focus_row(delete_flags);
  std::vector<int> rows;
  if (selected_count_ > 0) {
    // Walking upwards yields the strictly ascending list that delete_row_list demands. With
    // nothing selected the focus row stands in, and with no focus either the empty list returns
    // false.
    for (int r = 0; r < row_count(); ++r) {
      if (store_.row_selected(r)) rows.push_back(r);
    }
  } else if (is_valid_row(focus_row)) {
    rows.push_back(focus_row);
  }
  return delete_row_list(rows, delete_flags);
}

bool TableControl::delete_all_rows(int delete_flags) {
  if (row_count() == 0) return false;
  if (!(delete_flags & TABLE_DELETE_ALL_NO_QUESTION)) {
    MessageBoxRequest request;
    request.kind = box_kind_ok_cancel;
    request.owner = reinterpret_cast<WindowBase*>(window);
    request.caption.assign_w(L"Delete All Rows?");
    request.text.assign_w(L"Are you sure you want to delete all rows in the table?");
    if (message_box_request_run(request) != box_button_first) return false;
  }
  // Done only after the answer, so cancelling leaves the focus where it was.
  focus_cell_clear(0);
  return delete_rows(0, row_count() - 1, delete_flags);
}

void TableControl::clear() {
  edit_end(true);
  delete_rows(0, row_count() - 1, 0x7);
  clear_all();
  corner_control_.reset();
  window_release();
}

void TableControl::renumber_cell_controls() {
  int first = (corner_control_ ? 1 : 0) + column_count() + 2;
  if (control_columns_ > 0) {
    int number = first;
    for (int r = 0; r < row_count(); ++r) {
      ++rows_visited_;
      for (int c = 0; c < column_count(); ++c) {
        if (Control* held = cell_control(r, c)) held->id = number;
        // The number advances for cells without a control too, so an id depends only on its row
        // and column and matches the one row_controls_make gives.
        ++number;
      }
    }
  }
  for (auto& col : columns_) {
    if (!is_valid_row(col->selected_row)) col->selected_row = -1;
  }
  // Throws away the current order, which may name deleted rows; the sort that follows builds it
  // anew.
  positions_reset();
  sort(71);
  // The inner max keeps the upper bound at 0 for an empty table, as std::clamp needs bounds in
  // order.
  top_row = std::clamp(top_row, 0, std::max(0, row_count() - 1));
  scrolled(0);
  feature_buttons_update();
}

void TableControl::subcontrols_show(bool shown) {
  // Only passes on the state the table is already in; a call that disagrees with is_shown() does
  // nothing.
  if (is_shown() != shown) return;
  if (!shown) focus_cell_clear(0);
  for (auto& col : columns_)
    if (ButtonControl* header = col->header.made()) header->shown_set(shown && !col->is_hidden());
  for (int r = 0; control_columns_ > 0 && r < row_count(); ++r) {
    ++rows_visited_;
    for (int c = 0; c < column_count(); ++c) {
      if (Control* held = cell_control(r, c)) held->shown_set(shown);
    }
  }
  row_buttons_show(shown);
}

// ---- moving ----

bool TableControl::move_row(int from, int to, int move_flags) {
  // Step 1.
  if (from == to || !is_valid_row(from) || !is_valid_row(to)) return false;
  if (from == pinned_row || to == pinned_row) return false;
  // A long move is reported as single steps: 2 to 5 becomes 2 to 3, 3 to 4 and 4 to 5. They are
  // all asked before the store changes, so one refusal leaves the table untouched.
  int step = to > from ? 1 : -1;
  // Step 2: every single step may be refused.
  if (!(move_flags & TABLE_ROWS_NO_WINDOW)) {
    for (int e = from; e != to; e += step) {
      if (window && window->row_move_query(this, e, e + step)) return false;
      // Starts with the table itself, whereas the delete queries start with its owner.
      for (Control* c = this; c; c = c->owner()) {
        if (c->table_row_move_query(arg(this), e, e + step)) return false;
      }
    }
  }
  // Steps 3 and 4.
  edit_end(true);
  store_.row_move(from, to);
  keys_row_move(from, to);
  // The pinned row keeps its place among the rows that shift.
  if (pinned_row >= std::min(from, to) && pinned_row <= std::max(from, to)) pinned_row -= step;
  // The focus stays on its row. Moving 2 to 5 takes a focus on 2 to 5, and a focus on 4 to 3,
  // because the rows between close up.
  if (focus_row == from) focus_row = to;
  else if (focus_row >= std::min(from, to) && focus_row <= std::max(from, to)) focus_row -= step;
  // Step 5.
  if (!(move_flags & TABLE_ROWS_NO_REBUILD)) {
    sort(0);
    flags2 |= control2_changed_mark;
  }
  // Step 6.
  if (!(move_flags & TABLE_ROWS_NO_WINDOW)) {
    for (int e = from; e != to; e += step) {
      if (window) window->row_moved(this, e, e + step);
      for (Control* c = this; c; c = c->owner()) c->table_row_moved(arg(this), e, e + step);
    }
  }
  return true;
}

bool TableControl::row_copy_contents(int source, int target) {
  for (int c = 0; c < column_count(); ++c) {
    const TableColumn& col = *columns_[c];
    // A held control belongs to its cell and is deleted with the row. Copying the stored pointer
    // would leave two cells sharing one control.
    if ((col.flags & COLUMN_NOT_DUPLICATED) || col.type == table_column_control) continue;
    if (col.type == table_column_checkbox) {
      cell(target, c).checked_set(is_cell_checked(source, c));
    } else if (col.type == table_column_integer) {
      cell(target, c).value_set(store_.value(source, c));
    } else {
      copy_cell_text(source, c, target, c);
    }
  }
  return false;
}

int TableControl::duplicate_row(int row, int position, int dup_flags) {
  // Step 1.
  if (!is_valid_row(row)) {
    if (!(dup_flags & TABLE_DUPLICATE_NO_MESSAGE)) {
      MessageBoxRequest request;
      request.kind = box_kind_ok;
      request.owner = reinterpret_cast<WindowBase*>(window);
      request.caption.assign_w(L"Duplicate Row");
      request.text.assign_w(L"You must first select the row to be duplicated.");
      message_box_request_run(request);
    }
    return -1;
  }
  // Steps 2 and 3.
  if (window && window->row_duplicate_query(this, row)) return -1;
  // A position that is no existing row, row_count() included, appends the copy.
  int added = is_valid_row(position) ? insert_row(position, dup_flags | TABLE_ROWS_NO_REBUILD)
                                     : add_rows(1, dup_flags | TABLE_ROWS_NO_REBUILD);
  if (added < 0) return -1;
  // Steps 4 and 5.
  if (added <= row) ++row;
  // The line above has already corrected the source index. Copying row 4 to position 2 pushes the
  // source down to 5, and reading 4 would copy the wrong row.
  row_copy_contents(row, added);
  // Waits until the cells are filled, so that the sort sees the copied contents and not the
  // defaults.
  if (!(dup_flags & TABLE_ROWS_NO_REBUILD)) rows_changed();
  row_disable_apply();
  // Steps 6 and 7.
  if (!(dup_flags & TABLE_DUPLICATE_NO_FOCUS)) {
    focus_cell_set(added, is_valid_column(focus_column) ? focus_column : entry_column, TABLE_FOCUS_NO_EDITOR);
  }
  if (window) window->row_duplicated(this, row, added);
  return added;
}

int TableControl::duplicate_focus_row() {
  if (!is_shown() || (flags & control_disabled)) return -1;
  int row = focus_row;
  int position;
  // Mode 0 puts the copy at the top, 2 right below the focus row, and other values at the end.
  // Below the last row, row + 1 is no valid row, so duplicate_row appends, which is the same
  // place.
  switch (duplicate_mode) {
    case 0: position = 0; break;
    case 2: position = row + 1; break;
    default: position = row_count(); break;
  }
  return duplicate_row(row, position, 0);
}
