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
#include "qx/core/bytes.h"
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

bool views_equal(const TableTextView& x, const TableTextView& y) {
  return x.size == y.size && x.utf16 == y.utf16 && bytes_compare(x.bytes, y.bytes, static_cast<size_t>(x.size)) == 0;
}

// The data cells' texts of rows: straight from the store's slots, a row
// in one go, when no data cell has a flag (so none holds a control whose
// text answers for the cell); else cell by cell.
class RowTexts {
 public:
  explicit RowTexts(const TableControl& table) : table_(table), columns_(std::max(0, table.column_count() - 1)) {
    for (int c = 1; c < table.column_count() && slots_only_; ++c) slots_only_ = !table.store().column_may_have_flags(c);
    views_[0].resize(static_cast<size_t>(columns_));
    views_[1].resize(static_cast<size_t>(columns_));
  }
  int columns() const { return columns_; }
  // Whether every text is the store's own (no cell holds a control).
  bool slots_only() const { return slots_only_; }
  // The row's texts, in one of two buffers (`which` 0 or 1), valid until
  // that buffer is filled again.
  const TableTextView* row(int r, int which) {
    TableTextView* out = views_[which].data();
    if (slots_only_ && columns_ > 0 && table_.store().row_texts(r, 1, columns_, out)) return out;
    for (int c = 1; c <= columns_; ++c) out[c - 1] = table_.cell_text_ptr(r, c);
    return out;
  }
  // Every data cell equal, byte for byte (UTF-16 cells as their units).
  bool rows_equal(int a, int b) {
    const TableTextView* x = row(a, 0);
    const TableTextView* y = row(b, 1);
    for (int c = 0; c < columns_; ++c)
      if (!views_equal(x[c], y[c])) return false;
    return true;
  }

 private:
  const TableControl& table_;
  int columns_;
  bool slots_only_ = true;
  std::vector<TableTextView> views_[2];
};

// A 64-bit hash of a row's texts (sizes, kinds and bytes): equal rows
// have equal hashes, and rows that differ seldom do.
uint64_t texts_hash(const TableTextView* views, int count) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  uint64_t h = 0x2545F4914F6CDD1Dull;
  auto mix = [&](uint64_t word) {
    h = (h ^ word) * kMultiplier;
    h ^= h >> 29;
  };
  for (int c = 0; c < count; ++c) {
    const TableTextView& v = views[c];
    mix(static_cast<uint64_t>(static_cast<uint32_t>(v.size)) << 1 | (v.utf16 ? 1u : 0u));
    size_t n = static_cast<size_t>(std::max(0, v.size)), i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t word;
      std::memcpy(&word, v.bytes + i, 8);
      mix(word);
    }
    if (i < n) {
      uint64_t word = 0;
      std::memcpy(&word, v.bytes + i, n - i);
      mix(word);
    }
  }
  return h;
}

// The rows (storage indexes, ascending) that equal an earlier row of the
// same key. Rows are grouped by a hash of their texts (with the key where
// a cell holds a control: its text need not be the bytes the key hashes),
// ordered by it in counting passes, storage order kept within a group; a
// row is a duplicate when it equals an earlier row of its group with the
// same key. Rows equal to each other have the same hash, so these are the
// rows the key's own groups give. The rows are visited in storage order,
// so that one row of each comparison is read where the previous one left
// off.
std::vector<int> duplicate_rows_of(const TableControl& table) {
  int rows = table.row_count();
  RowTexts texts(table);
  bool keys_apart = !texts.slots_only();
  std::vector<uint64_t> hashes(static_cast<size_t>(rows));
  std::vector<uint32_t> keys;
  if (keys_apart) keys.resize(static_cast<size_t>(rows));
  RadixScratch scratch;
  scratch.rows.resize(static_cast<size_t>(rows));
  scratch.values.resize(static_cast<size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    uint64_t h = texts_hash(texts.row(row, 0), texts.columns());
    if (keys_apart) {
      keys[row] = row_key(table, row);
      h ^= keys[row] * 0xC2B2AE3D27D4EB4Full;
    }
    hashes[row] = h;
    scratch.rows[row] = row;
    scratch.values[row] = static_cast<uint32_t>(h ^ (h >> 32));
  }
  radix_stable_order(scratch);
  const std::vector<int32_t>& order = scratch.rows;
  const std::vector<uint32_t>& values = scratch.values;
  // Each row of a group of two or more: where its group begins in the
  // order and where the row itself lies in it (-1 for a row alone).
  std::vector<int32_t> group_of(static_cast<size_t>(rows), -1), place_of(static_cast<size_t>(rows), -1);
  size_t group = 0;
  while (group < order.size()) {
    size_t group_end = group + 1;
    while (group_end < order.size() && values[group_end] == values[group]) ++group_end;
    if (group_end - group > 1) {
      for (size_t k = group; k < group_end; ++k) {
        group_of[order[k]] = static_cast<int32_t>(group);
        place_of[order[k]] = static_cast<int32_t>(k);
      }
    }
    group = group_end;
  }
  std::vector<int> out;
  for (int row = 0; row < rows; ++row) {
    for (int32_t k = group_of[row]; k >= 0 && k < place_of[row]; ++k) {
      int earlier = order[k];
      if (hashes[earlier] != hashes[row] || (keys_apart && keys[earlier] != keys[row])) continue;
      if (!texts.rows_equal(earlier, row)) continue;
      out.push_back(row);
      break;
    }
  }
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
