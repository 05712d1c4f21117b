// CSV_MainWindow's row commands: the dispatcher's rows, deleting,
// inserting, duplicating and moving rows and the row dropped after a drag
// by its row-number cell. Each runs as one undoable change; the rows acted
// on are the selected rows, or the focused row when none is selected.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor/csv_main_window.h"
#include "editor/csv_row_commands.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/window/error_box.h"

namespace {

// insert_row's offsets.
constexpr int row_insert_before = 0;
constexpr int row_insert_after = 1;
// Doubles as a sentinel: insert_row treats every offset but this one as relative to the focused
// row. Its clamp also turns the huge sum into the row count, so the value must stay far above any
// real row count.
constexpr int row_insert_at_end = 999999999;

// The table's flag word bit set after the rows were moved as a block.
constexpr uint32_t table_rows_moved_flag = 0x400000;

constexpr const wchar_t* unsort_refusal_insert =
    L"Rows cannot be inserted when the table is sorted.  To unsort the table, right click on a column heading "
    L"and choose \"Don't sort rows\".";
constexpr const wchar_t* unsort_refusal_move =
    L"Rows cannot be moved when the table is sorted.  To unsort the table, right click on a column heading and "
    L"choose \"Don't sort rows\".";

// The rows selected, as storage indexes in display order.
std::vector<int> selected_rows_of(const CSV_MainWindow& w) {
  Throng<int32_t> rows;
  w.command_rows(rows, true);
  std::vector<int> out;
  for (int32_t row : rows) out.push_back(row);
  return out;
}

std::wstring wide_int(int value) { return std::to_wstring(value); }

String wide_string(const std::wstring& text) {
  String s;
  // The length is passed explicitly, so the String takes its size from the wstring and not from a
  // search for the terminator.
  s.assign_w(text.c_str(), static_cast<int>(text.size()));
  return s;
}

}  // namespace

// ---- the dispatcher's rows ----

bool CSV_MainWindow::dispatch_row_commands(int id) {
  // True means the number belongs to this group, even when the command itself refused or changed
  // nothing; false leaves the number to the caller.
  switch (id) {
    case row_command_copy: cut_or_copy_rows(false); return true;
    case row_command_cut: cut_or_copy_rows(true); return true;
    case row_command_delete: delete_rows(false); return true;
    case row_command_create: insert_row(row_insert_at_end, L"Create Row"); return true;
    case row_command_insert_before: insert_row(row_insert_before, L"Insert Row Before"); return true;
    case row_command_insert_after: insert_row(row_insert_after, L"Insert Row After"); return true;
    case row_command_duplicate: duplicate_rows(); return true;
    case command_move_row_up: move_rows(true, false); return true;
    case command_move_row_down: move_rows(false, false); return true;
    case row_command_paste: paste_rows(false); return true;
    case row_command_destructive_paste: paste_rows(true); return true;
    default: return false;
  }
}

// ---- the sorted table's question ----

bool CSV_MainWindow::rows_unsort_asked(const wchar_t* title, const wchar_t* refusal, const wchar_t* unsort_tip,
                                       const wchar_t* question) {
  CSV_TableControl* t = current_table();
  // No table also answers true: the callers' own require_document call or null check deals with
  // that case, so this question concerns sorted tables alone.
  if (!t || t->sort_column < 0) return true;
  MessageBoxRequest box;
  box.kind = box_kind_choice;
  box.owner = this;
  box.caption.assign_w(title);
  box.text.assign_w(refusal);
  box.picture = csv_command_picture(running_command);
  // The answer is matched by position: "Unsort" is listed first and so is box_button_first, while
  // OK or closing the box gives up the command.
  box.buttons = wide_string(std::wstring(L"`Unsort~!~") + unsort_tip + L"\nOK");
  if (message_box_request_run(box) != box_button_first) return false;
  // Fetched again because the user has been in a box since the first look; the earlier pointer is
  // not relied on.
  t = current_table();
  if (!t) return false;
  // Sorting goes off before the second question, so answering No there stops the command but
  // leaves the table unsorted.
  t->sort_off(0);
  MessageBoxRequest ask;
  ask.kind = box_kind_yes_no;
  ask.owner = this;
  ask.caption.assign_w(title);
  ask.text.assign_w(question);
  ask.picture = box.picture;
  return message_box_request_run(ask) == box_button_first;
}

// ---- deleting ----

void CSV_MainWindow::delete_rows(bool cut) {
  // This first reading only serves the title and the silent exit below; the selection is read
  // again once require_document has passed.
  std::vector<int> selected = selected_rows_of(*this);
  bool plural = selected.size() > 1;
  const wchar_t* title = cut ? (plural ? L"Cut Rows" : L"Cut Row") : (plural ? L"Delete Rows" : L"Delete Row");
  Picture* icon = csv_command_picture(cut ? row_command_cut : row_command_delete);
  // Nothing to delete: no question and no refusal either.
  CSV_TableControl* shown = current_table();
  // With no document at all, shown is null and the flow goes on to require_document, which offers
  // to open a file.
  if (shown && selected.empty() && !shown->is_valid_row(shown->focus_row)) return;
  if (require_document(require_cell_or_rows, title, icon)) return;
  CSV_Instance* d = current_document();
  CSV_TableControl& t = d->table;
  selected = selected_rows_of(*this);
  // 1. Without a selection the focused row must be a row.
  if (selected.empty() && !t.is_valid_row(t.focus_row)) return;
  // 2. The question, unless switched off or cutting.
  if (!cut && !no_confirm_delete_row) {
    std::wstring text = selected.empty() ? std::wstring(L"Delete the current row?")
                                         : L"Delete the " + wide_int(static_cast<int>(selected.size())) +
                                               L" selected rows?";
    // A copy for the check box to write to, so that the comparison after the box can tell whether
    // the user changed the option.
    bool never_ask = no_confirm_delete_row;
    MessageBoxWindow box;
    if (icon) box.icon_picture = icon;
    box.prepare(this, box_first_default);
    box.button_ok_add(box_icon_picture);
    box.button_cancel_add(box_icon_picture);
    box.checkbox_add("Never ask this question again", &never_ask,
                     "If checked, this question will never be asked again.  The row(s) will be deleted immediately "
                     "without confirmation.");
    box.texts_set_w(wide_string(title), wide_string(text));
    int answer = box.run();
    // Handled before the answer is looked at: ticking the box and then cancelling still switches
    // the question off for later deletions.
    if (never_ask != no_confirm_delete_row) {
      no_confirm_delete_row = never_ask;
      options_changed();
    }
    if (answer != box_button_first) return;
    // d and t were taken before the box ran; if another document is current by now, the deletion
    // is dropped instead of hitting the wrong table.
    if (current_document() != d) return;
  }
  // 3. The focus position less the selected rows above it.
  int old_position = t.physical_row(t.focus_row);
  // Counted in display positions, since storage indexes differ from them in a sorted table. With
  // the focus at position 5 and positions 2, 3 and 5 selected, two rows lie above, giving 3: the
  // place the row from position 6 takes after the deletion.
  int focus_position = old_position;
  for (int row : selected)
    if (old_position >= 0 && t.physical_row(row) < old_position) --focus_position;
  // 4. One change: each row's place and cells, then the rows go at once.
  CSV_UndoList* record = begin_change(0, title);
  std::vector<int> rows = selected;
  if (rows.empty()) rows.push_back(t.focus_row);
  std::sort(rows.begin(), rows.end());
  for (int row : rows) {
    // Place and cells must be recorded while the rows still exist, hence before the delete calls
    // below. The second argument notes whether the row came from a selection or was just the
    // focused one.
    if (record) record->add_row_restore(row, !selected.empty());
    record_row_cells(row);
  }
  if (rows.size() == 1) t.delete_rows(rows[0], rows[0], 0);
  else t.delete_row_list(rows, 0);
  // 5. Row numbers, focus.
  renumber_rows(selected.empty() ? rows[0] : 0, t.row_count() - 1);
  // The inner max keeps the upper bound at 0 when the last row has gone, as std::clamp needs a
  // bound not below the lower one. A focus that had no position also ends at 0 here.
  focus_position = std::clamp(focus_position, 0, std::max(0, t.row_count() - 1));
  end_change_at(t.row_at_position(focus_position), d->editor_column, 0);
}

// ---- inserting ----

void CSV_MainWindow::insert_row(int offset, const wchar_t* title) {
  bool relative = offset != row_insert_at_end;
  CSV_TableControl* t = current_table();
  // Adding at the end needs no neighbour, so a sorted table matters only for the two relative
  // inserts.
  if (t && relative && t->sort_column >= 0) {
    std::wstring question = std::wstring(L"The table is now unsorted.  Do you still want to insert a new row ") +
                            (offset == row_insert_before ? L"before" : L"after") + L" this one?";
    if (!rows_unsort_asked(title, unsort_refusal_insert,
                           L"Disable the table's sorting so that a row can be inserted.", question.c_str()))
      return;
  }
  // A focused cell is demanded only when there is a choice of rows to insert beside; with no row
  // or a single one, the position can be worked out without it.
  uint32_t guard = relative && row_count() > 1 ? uint32_t{require_focus_cell} : 0u;
  if (require_document(guard, title, csv_command_picture(running_command))) return;
  CSV_Instance* d = current_document();
  t = &d->table;
  if (t->column_count() < 2) return;
  int rows = t->row_count();
  int position;
  // With the focus on row 4, before gives 4, after gives 5 and the end sentinel is cut down to the
  // row count. The sum is made in 64 bits so that it cannot overflow int.
  if (t->is_valid_row(t->focus_row))
    position = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(t->focus_row) + offset, 0, rows));
  else
    position = offset == row_insert_before ? 0 : rows;
  // Column 0 is the row-number column, so the cursor goes to column 1 when no data column has the
  // focus.
  int column = t->is_valid_column(t->focus_column) && t->focus_column > 0 ? t->focus_column : 1;
  CSV_UndoList* record = begin_change(0, title);
  int made = t->insert_row(position, 0);
  // The change is already open, so a failed insert must still close it, marked as not modified.
  if (made < 0) {
    end_change(change_not_modified);
    return;
  }
  renumber_rows(made, t->row_count() - 1);
  if (record) record->add_row_remove(made);
  end_change_at(made, column, 0);
}

// ---- duplicating ----

void CSV_MainWindow::duplicate_rows() {
  const wchar_t* title = L"Duplicate Row";
  if (require_document(require_cell_or_rows, title, csv_command_picture(row_command_duplicate))) return;
  CSV_Instance* d = current_document();
  CSV_TableControl& t = d->table;
  std::vector<int> selected = selected_rows_of(*this);
  CSV_UndoList* record = begin_change(0, title);
  // Each recorded index is valid only at the moment its copy was made. Selecting rows 2 and 5
  // records copies at 6 and then 3, and the second pushes the first to 7. Undo must remove 3
  // first, which brings the other back to 6.
  if (record) record->replay_reverse = true;
  int last_copy = -1;
  if (!selected.empty()) {
    // From the highest storage index down, so that the rows below keep
    // their places while the copies go in.
    std::sort(selected.begin(), selected.end(), std::greater<int>());
    for (int row : selected) {
      // The rebuild is put off for each copy and done once by rows_changed after the loop.
      int copy = t.duplicate_row(row, row + 1, TABLE_ROWS_NO_REBUILD | TABLE_DUPLICATE_NO_FOCUS);
      if (copy < 0) continue;
      if (record) record->add_row_remove(copy);
      // The loop ends at the lowest index, so the focus lands on the copy made last, and no later
      // insert has shifted it.
      last_copy = copy;
    }
    t.rows_changed();
    renumber_rows(0, t.row_count() - 1);
  } else if (t.is_valid_row(t.focus_row)) {
    last_copy = t.duplicate_row(t.focus_row, t.focus_row + 1, TABLE_DUPLICATE_NO_FOCUS);
    if (last_copy >= 0) {
      if (record) record->add_row_remove(last_copy);
      renumber_rows(last_copy, t.row_count() - 1);
    }
  }
  // Reached when every copy failed or no row was there to copy; the change is closed without
  // marking the document modified.
  if (last_copy < 0) {
    end_change(change_not_modified);
    return;
  }
  end_change_at(last_copy, d->editor_column, 0);
}

// ---- moving ----

void CSV_MainWindow::move_rows(bool up, bool quiet) {
  std::vector<int> selected = selected_rows_of(*this);
  bool plural = selected.size() > 1;
  const wchar_t* title = up ? (plural ? L"Move Rows Up" : L"Move Row Up") : (plural ? L"Move Rows Down" : L"Move Row Down");
  Picture* icon = csv_command_picture(up ? command_move_row_up : command_move_row_down);
  // quiet skips the guard and its boxes only when rows are selected, and then the cell modes are
  // not ended either. The question about a sorted table is asked in both cases.
  if (selected.empty() || !quiet) {
    if (require_document(require_cell_or_rows, title, icon)) return;
  } else if (!current_document()) {
    return;
  }
  CSV_TableControl* t = current_table();
  if (t->sort_column >= 0) {
    bool any = !selected.empty();
    std::wstring tip = std::wstring(L"Disable the table's sorting so that the ") + (any ? L"selected rows" : L"row") +
                       L" can be moved.";
    std::wstring question = std::wstring(L"The table is now unsorted.  Do you still want to move the ") +
                            (any ? L"selected rows?" : L"row?");
    if (!rows_unsort_asked(title, unsort_refusal_move, tip.c_str(), question.c_str())) return;
    t = current_table();
    if (!t) return;
  }
  // Read again because the guard and the unsorting have run since the first reading, and the list
  // must match the table as it is now.
  selected = selected_rows_of(*this);
  if (selected.empty() && !t->is_valid_row(t->focus_row)) return;
  CSV_Instance* d = current_document();
  CSV_UndoList* record = begin_change(0, title);
  // The moves build on each other, so undo has to take the last one back first. Moving rows 3 and
  // 4 up records 2 to 3, then 3 to 4; replaying 3 to 4 and then 2 to 3 restores the order.
  if (record) record->replay_reverse = true;
  bool moved = false;
  if (!selected.empty()) {
    std::vector<int> rows = selected;
    std::sort(rows.begin(), rows.end());
    int n = static_cast<int>(rows.size());
    int last = t->row_count() - 1;
    if (up) {
      // The run already at the top stays.
      int k = 0;
      while (k < n && rows[k] == k) ++k;
      // Ascending order makes each row step into a place already left by the selected row above
      // it; descending order would swap neighbouring selected rows with each other. With rows 0, 1
      // and 4 selected, k is 2 and only row 4 moves, to 3.
      for (int i = k; i < n; ++i) {
        if (!t->move_row(rows[i], rows[i] - 1, TABLE_ROWS_NO_REBUILD)) continue;
        if (record) record->add_row_move(rows[i] - 1, rows[i]);
        moved = true;
      }
    } else {
      // The mirror image: the run at the bottom stays and the rest go from the lowest row upwards.
      // In a table of 10 rows with 4, 8 and 9 selected, k stops at 0 and only row 4 moves, to 5.
      int k = n - 1;
      while (k >= 0 && rows[k] == last - (n - 1 - k)) --k;
      for (int i = k; i >= 0; --i) {
        if (!t->move_row(rows[i], rows[i] + 1, TABLE_ROWS_NO_REBUILD)) continue;
        if (record) record->add_row_move(rows[i] + 1, rows[i]);
        moved = true;
      }
    }
    // The moves above each passed TABLE_ROWS_NO_REBUILD, so this is done once for the whole block,
    // before the row numbers are rewritten.
    t->sort(0);
    t->table_flags |= table_rows_moved_flag;
    renumber_rows(0, t->row_count() - 1);
  } else {
    // The focus travels with the row, so its old place has to be kept for the undo entry, which
    // leads from the new focus row back to it.
    int before = t->focus_row;
    if (up ? t->focus_row_move_up() : t->focus_row_move_down()) {
      if (record) record->add_row_move(t->focus_row, before);
      moved = true;
    }
  }
  // Runs on every path once begin_change has been called, so the change is closed even when the
  // rows were already at the edge.
  end_change_at(t->focus_row, d->editor_column, moved ? 0u : uint32_t{change_not_modified});
  update_now();
}

// ---- a row dropped after a drag ----

void CSV_MainWindow::row_drag(int from, int to, bool move) {
  CSV_Instance* d = current_document();
  if (!d) return;
  CSV_TableControl& t = d->table;
  CSV_UndoList* record = begin_change(0, L"Row Drag");
  uint32_t flags;
  if (move) {
    bool done = t.move_row(from, to, 0);
    // The undo entry is the move with its ends exchanged.
    if (done && record) record->add_row_move(to, from);
    flags = change_keep_cursor | (done ? 0u : change_not_modified);
  } else {
    int copy = t.duplicate_row(from, to, TABLE_DUPLICATE_NO_MESSAGE);
    if (copy >= 0 && record) record->add_row_remove(copy);
    // Unlike the commands above, a copy made by dragging leaves the renumbering to end_change_at
    // through change_renumber.
    flags = change_keep_cursor | change_renumber | (copy >= 0 ? 0u : change_not_modified);
  }
  end_change_at(d->editor_row, d->editor_column, flags);
}
