// TableControl: construction, columns, rows and the row handle.
#include "qx/stdcontrols/table_control.h"

#include <algorithm>

#include "qx/core/codepage.h"
#include "qx/core/csv_text.h"

// The release hooks are registered before any cell or row button can exist, so whatever the store
// later frees goes through them.
TableControl::TableControl() {
  kind = control_kind_table;
  flags |= control_fills_row_height | control_wants_double_clicks | control_remembers_child_focus;
  flags2 |= control2_no_focus_colors | control2_no_focus_dimming;
  background_element = element_table_background;
  text_element = element_table_text;
  store_.new_row_data_set(default_row_data);
  // Controls held in cells are owned by their cells.
  TableStoreReleaseHooks hooks;
  // A cell holding a control keeps the pointer as an intptr_t, so the hook casts it back before
  // deleting; a zero value is harmless to delete.
  hooks.cell_value = [](intptr_t value, void*) { delete reinterpret_cast<Control*>(value); };
  // Row buttons are owned by their rows.
  hooks.row_attachment = row_buttons_release;
  hooks.context = this;
  store_.release_hooks_set(hooks);
  scrollbars_make();
}

// ---- columns ----

void TableControl::column_references_after_delete(int column) {
  // With column 2 deleted, a reference to 2 becomes -1, 4 becomes 3 and 1 stays. An unset -1 is
  // never above a valid column, so it stays unset.
  for (int32_t* ref : {&sort2_column, &sort3_column, &row_disable_column, &file_drop_column, &typeahead_column}) {
    if (*ref == column) *ref = -1;
    else if (*ref > column) --*ref;
  }
  // Handled apart from the others because losing the sort column also resets the direction to
  // ascending.
  if (sort_column == column) {
    sort_column = -1;
    sort_ascending = 1;
  } else if (sort_column > column) {
    --sort_column;
  }
  // Falls back to the first column, where the other references become -1.
  if (entry_column == column) entry_column = 0;
  else if (entry_column > column) --entry_column;
  if (focus_column == column) focus_column = -1;
  else if (focus_column > column) --focus_column;
}

// ---- rows ----

bool TableControl::row_hidden_set(int row, bool hidden, int hide_flags) {
  // An unchanged state stops here, so visible_row_count can't be adjusted twice for the same row.
  if (!is_valid_row(row) || store_.row_hidden(row) == hidden) return false;
  if (hidden) {
    // Selection and focus leave the row while the store still counts it as visible.
    if (selection_mode == 2) row_selected_set(row, false, 0x1);
    if (focus_row == row) {
      focus_cell_clear(0);
      focus_row = focus_column = -1;
    }
  }
  store_.row_hidden_set(row, hidden);
  visible_row_count += hidden ? -1 : 1;
  // A hidden row's key differs from its cell's.
  key_invalidate(row, -1);
  // Bit 0x1 skips the sort and leaves the row order as it was.
  if (!(hide_flags & 0x1)) sort(0);
  return true;
}

bool TableControl::load_csv(String& image, const TableStoreLoadOptions& options, TableStoreLoadResult* result) {
  if (column_count() != 0) return false;
  store_.new_row_data_set(default_row_data);
  // The format is read after the load, so a result is needed even when the caller passes null.
  TableStoreLoadResult own_result;
  if (!result) result = &own_result;
  bool ok = table_store_load_csv(store_, image, options, result);
  // 8-bit cells of a UTF-8 file keep its bytes: the table's code page follows.
  if (!options.utf16_cells && result->format == TEXT_UTF8) code_page = CODEPAGE_UTF8;
  // Gives each loaded store column its TableColumn. This and the steps below also run when the
  // load fails, keeping the table in step with whatever the store then holds.
  for (int c = column_count(); c < store_.column_count(); ++c) {
    auto column = std::make_unique<TableColumn>();
    if (options.utf16_cells) column->flags |= COLUMN_UTF16;
    columns_.push_back(std::move(column));
  }
  headers_renumber();
  int rows = row_count();
  keys1_.clear();
  keys2_.clear();
  visible_row_count = rows;
  positions.resize(rows);
  // Starts from the identity order, so sort() gets a complete permutation.
  for (int r = 0; r < rows; ++r) positions[r] = r;
  sort(0);
  return ok;
}

bool TableControl::invariants_hold() const {
  int rows = row_count();
  if (static_cast<int>(positions.size()) != rows) return false;
  std::vector<char> seen(rows, 0);
  int visible = 0;
  for (int p = 0; p < rows; ++p) {
    // Equal sizes and no repeats make positions a permutation, and row_position must be its
    // inverse: if positions[0] is 2, row 2 must report position 0.
    int r = positions[p];
    if (r < 0 || r >= rows || seen[r]) return false;
    seen[r] = 1;
    if (store_.row_position(r) != p) return false;
  }
  for (int r = 0; r < rows; ++r) visible += !store_.row_hidden(r);
  if (visible != visible_row_count) return false;
  return store_.invariants_hold();
}

// ---- the row handle ----

bool TableRow::exists() const { return table_ && table_->is_valid_row(row_); }
// This and the accessors below use table_ and row_ unchecked, so exists() must hold first.
int32_t TableRow::data() const { return table_->store_.row_data(row_); }
int32_t TableRow::position() const { return table_->store_.row_position(row_); }
uint32_t TableRow::text_color() const { return table_->store_.row_text_color(row_); }
bool TableRow::selected() const { return table_->store_.row_selected(row_); }
bool TableRow::hidden() const { return table_->store_.row_hidden(row_); }
const String& TableRow::text() const { return table_->store_.row_text(row_); }
