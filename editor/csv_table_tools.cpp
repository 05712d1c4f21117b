// The whole-table tools of the CSV main window: Deduplicate Rows (one
// change that one Undo takes back) and Shuffle Rows (which clears the undo
// history).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editor/csv_cell_tools.h"
#include "editor/csv_main_window.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/stdcontrols/table_sort_radix.h"
#include "qx/window/error_box.h"

namespace {

constexpr const wchar_t* deduplicate_title = L"Deduplicate Rows";
constexpr const wchar_t* shuffle_title = L"Shuffle Rows";
constexpr const wchar_t* no_duplicates_text = L"There are no duplicate rows.";

// The end of a shuffle: the cursor stays cleared and every row is
// renumbered.
constexpr uint32_t shuffle_end = change_keep_cursor | change_renumber;

// The key of a row: the 32-bit wrapping sum of its data cells' hashes.
uint32_t row_key(const TableControl& table, int row) {
  uint32_t sum = 0;
  for (int c = 1; c < table.column_count(); ++c) sum += table.cell_hash(row, c);
  return sum;
}

// Every data cell equal, byte for byte (UTF-16 cells as their units).
bool rows_equal(const TableControl& table, int a, int b) {
  for (int c = 1; c < table.column_count(); ++c) {
    TableTextView x = table.cell_text_ptr(a, c);
    TableTextView y = table.cell_text_ptr(b, c);
    if (x.size != y.size || x.utf16 != y.utf16) return false;
    if (x.size > 0 && std::memcmp(x.bytes, y.bytes, static_cast<size_t>(x.size)) != 0) return false;
  }
  return true;
}

// The rows (storage indexes, ascending) that equal an earlier row. Rows
// are grouped by their keys (ordered by key, storage order kept within a
// key, in counting passes instead of a list per key); a row of a group is a
// duplicate when it equals an earlier row of its group.
std::vector<int> duplicate_rows_of(const TableControl& table) {
  int rows = table.row_count();
  RadixScratch scratch;
  scratch.rows.resize(static_cast<size_t>(rows));
  scratch.values.resize(static_cast<size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    scratch.rows[row] = row;
    scratch.values[row] = row_key(table, row);
  }
  radix_stable_order(scratch);
  const std::vector<int32_t>& order = scratch.rows;
  const std::vector<uint32_t>& keys = scratch.values;
  std::vector<int> out;
  size_t group = 0;
  while (group < order.size()) {
    size_t group_end = group + 1;
    while (group_end < order.size() && keys[group_end] == keys[group]) ++group_end;
    for (size_t i = group + 1; i < group_end; ++i) {
      for (size_t j = group; j < i; ++j) {
        if (!rows_equal(table, order[j], order[i])) continue;
        out.push_back(order[i]);
        break;
      }
    }
    group = group_end;
  }
  std::sort(out.begin(), out.end());
  return out;
}

int table_tool_box(WindowBase* owner, int kind, uint32_t style, const wchar_t* title, const std::wstring& text,
             Picture* picture) {
  MessageBoxRequest box;
  box.kind = kind;
  box.owner = owner;
  box.style = style;
  box.caption.assign_w(title);
  box.text.assign_w(text.c_str(), static_cast<int>(text.size()));
  box.picture = picture;
  return message_box_request_run(box);
}

}  // namespace

// ---- Deduplicate Rows ----

void CSV_MainWindow::deduplicate_rows() {
  Picture* picture = csv_command_picture(command_deduplicate_rows);
  if (require_document(require_rows, deduplicate_title, picture)) return;
  end_editing();
  CSV_Instance* d = current_document();
  CSV_TableControl& t = d->table;
  std::vector<int> duplicates = duplicate_rows_of(t);
  if (duplicates.empty()) {
    table_tool_box(this, box_kind_ok, box_icon_information, deduplicate_title, no_duplicates_text, nullptr);
    return;
  }
  std::wstring question = L"There are " + std::to_wstring(duplicates.size()) +
                          L" rows that are duplicates of other rows.  Do you wish to discard them?";
  if (table_tool_box(this, box_kind_yes_no, 0, deduplicate_title, question, picture) != box_button_first) return;
  if (current_document() != d) return;

  // Each row's cells and place are recorded from the highest row down, as
  // the rows would go one by one; Undo replays the record backwards,
  // restoring the lowest first. Then the rows go in one pass: each kept row
  // moves once.
  // A record of more rows than the history holds would be dropped with
  // every older one as the change ends: the history is cleared instead of
  // filled for nothing.
  int64_t texts = static_cast<int64_t>(duplicates.size()) * std::max(0, t.column_count() - 1);
  bool recorded = !undo_record_over_cap(2 * static_cast<int64_t>(duplicates.size()), texts);
  CSV_UndoList* record = begin_change(0, recorded ? deduplicate_title : nullptr);
  if (record) record->replay_reverse = true;
  if (!recorded) clear_undo();
  int old_position = t.physical_row(t.focus_row);
  int focus_position = old_position;
  for (int row : duplicates)
    if (old_position >= 0 && t.physical_row(row) < old_position) --focus_position;
  for (auto it = duplicates.rbegin(); record && it != duplicates.rend(); ++it) {
    record->record_row_cells(t, *it);
    record->add_row_restore(*it, t.is_row_selected(*it));
  }
  t.delete_row_list(duplicates, 0);
  // The list's deletion leaves a focus row; without one before, there is
  // none after either.
  if (old_position < 0) {
    t.focus_cell_clear(0);
    t.focus_row_drop();
  }
  int focus_row = -1;
  if (old_position >= 0) focus_row = t.row_at_position(std::clamp(focus_position, 0, std::max(0, t.row_count() - 1)));
  end_change_at(focus_row, d->editor_column, change_renumber);
}

// ---- Shuffle Rows ----

void CSV_MainWindow::shuffle_rows() {
  if (require_document(require_two_rows, shuffle_title, csv_command_picture(command_shuffle_rows))) return;
  CSV_TableControl& t = *current_table();
  begin_change(0, nullptr);
  // Records of row places mean nothing after a shuffle.
  clear_undo();
  t.focus_cell_clear(0);
  t.select_all(false, false);
  t.sort_off(0);
  t.shuffle_rows();
  end_change(shuffle_end);
}
