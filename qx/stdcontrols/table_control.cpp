// TableControl: construction, columns, rows and the row handle.
#include "qx/stdcontrols/table_control.h"

#include <algorithm>

#include "qx/core/codepage.h"
#include "qx/core/csv_text.h"

TableControl::TableControl() {
  kind = control_kind_table;
  flags |= control_fills_row_height | control_wants_double_clicks | control_remembers_child_focus;
  flags2 |= control2_no_focus_colors | control2_no_focus_dimming;
  background_element = element_table_background;
  text_element = element_table_text;
  store_.new_row_data_set(default_row_data);
}

TableControl::~TableControl() = default;

// ---- columns ----

int TableControl::column_insert(int position, const char* name, uint32_t column_flags, double width_weight) {
  position = std::clamp(position, 0, column_count());
  if (!store_.columns_insert(position, 1)) return -1;
  auto column = std::make_unique<TableColumn>();
  column->header_text = String(name ? name : "");
  column->flags = column_flags;
  column->width_weight = width_weight;
  columns_.insert(columns_.begin() + position, std::move(column));
  // References at or after the new column move up with their columns.
  for (int32_t* ref : {&sort_column, &sort2_column, &sort3_column, &row_disable_column, &file_drop_column,
                       &typeahead_column}) {
    if (*ref >= position) ++*ref;
  }
  if (keys1_column_ >= position) ++keys1_column_;
  if (keys2_column_ >= position) ++keys2_column_;
  for (int r = 0; r < row_count(); ++r) reset_cell(r, position, true);
  return position;
}

int TableControl::column_add_checkbox(const char* name, uint32_t column_flags, double width_weight) {
  int c = column_add(name, column_flags | COLUMN_NUMERIC_SORT, width_weight);
  if (c >= 0) {
    columns_[c]->type = table_column_checkbox;
    columns_[c]->sort_type = sort_numeric_blank_zero;
    for (int r = 0; r < row_count(); ++r) reset_cell(r, c, true);
  }
  return c;
}

int TableControl::column_add_integer(const char* name, uint32_t column_flags, double width_weight,
                                     const char* default_value) {
  int c = column_add(name, column_flags, width_weight);
  if (c >= 0) {
    columns_[c]->type = table_column_integer;
    columns_[c]->default_text = String(default_value ? default_value : "");
    for (int r = 0; r < row_count(); ++r) reset_cell(r, c, true);
  }
  return c;
}

void TableControl::column_references_after_delete(int column) {
  for (int32_t* ref : {&sort2_column, &sort3_column, &row_disable_column, &file_drop_column, &typeahead_column}) {
    if (*ref == column) *ref = -1;
    else if (*ref > column) --*ref;
  }
  if (sort_column == column) {
    sort_column = -1;
    sort_ascending = 1;
  } else if (sort_column > column) {
    --sort_column;
  }
  if (entry_column == column) entry_column = 0;
  else if (entry_column > column) --entry_column;
  if (focus_column == column) focus_column = -1;
  else if (focus_column > column) --focus_column;
}

bool TableControl::delete_column(int column) {
  if (!is_valid_column(column) || !store_.columns_remove(column, 1)) return false;
  columns_.erase(columns_.begin() + column);
  column_references_after_delete(column);
  keys1_column_ = keys2_column_ = -1;
  return true;
}

// ---- rows ----

bool TableControl::add_rows(int n, int sort_flags) {
  if (n <= 0) return false;
  int first = row_count();
  store_.new_row_data_set(default_row_data);
  if (!store_.rows_insert(first, n)) return false;
  keys1_.resize(row_count());
  keys2_.resize(row_count());
  for (int r = first; r < row_count(); ++r) {
    for (int c = 0; c < column_count(); ++c) reset_cell(r, c, true);
  }
  visible_row_count += n;
  positions.resize(row_count());
  for (int r = first; r < row_count(); ++r) positions[r] = r;
  sort(sort_flags);
  return true;
}

bool TableControl::row_hidden_set(int row, bool hidden) {
  if (!is_valid_row(row)) return false;
  if (store_.row_hidden(row) == hidden) return true;
  store_.row_hidden_set(row, hidden);
  visible_row_count += hidden ? -1 : 1;
  // A hidden row's key differs from its cell's.
  key_invalidate(row, -1);
  if (hidden && focus_row == row) focus_row = focus_column = -1;
  return true;
}

bool TableControl::load_csv(String& image, const TableStoreLoadOptions& options, TableStoreLoadResult* result) {
  if (column_count() != 0) return false;
  store_.new_row_data_set(default_row_data);
  TableStoreLoadResult own_result;
  if (!result) result = &own_result;
  bool ok = table_store_load_csv(store_, image, options, result);
  // 8-bit cells of a UTF-8 file keep its bytes: the table's code page follows.
  if (!options.utf16_cells && result->format == TEXT_UTF8) code_page = CODEPAGE_UTF8;
  for (int c = column_count(); c < store_.column_count(); ++c) {
    auto column = std::make_unique<TableColumn>();
    if (options.utf16_cells) column->flags |= COLUMN_UTF16;
    columns_.push_back(std::move(column));
  }
  int rows = row_count();
  keys1_.assign(rows, SortKey());
  keys2_.assign(rows, SortKey());
  visible_row_count = rows;
  positions.resize(rows);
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
int32_t TableRow::data() const { return table_->store_.row_data(row_); }
int32_t TableRow::position() const { return table_->store_.row_position(row_); }
uint32_t TableRow::text_color() const { return table_->store_.row_text_color(row_); }
bool TableRow::selected() const { return table_->store_.row_selected(row_); }
bool TableRow::hidden() const { return table_->store_.row_hidden(row_); }
const String& TableRow::text() const { return table_->store_.row_text(row_); }
