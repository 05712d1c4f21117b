// TableControl: the framework's grid control and its data model.
//
// A table keeps its columns (TableColumn records), its cells and row records
// in a compact TableCellStore, and a display order (positions) computed from
// the storage order by hiding, pinning and sorting. TableRow and TableCell
// are small handles on the store; they stay meaningful while the row and
// column they name exist.
//
// Invariants (checked by invariants_hold): positions has one entry per row
// and is a permutation of the rows; each row's position is its place in it;
// visible_row_count is the number of rows not hidden.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qx/controls/control.h"
#include "qx/core/date.h"
#include "qx/core/var.h"
#include "qx/stdcontrols/table_cell_store.h"
#include "qx/stdcontrols/table_store_load.h"

class TableControl;

// Column types.
enum TableColumnType : int32_t {
  table_column_control = 1,
  table_column_text = 2,
  table_column_checkbox = 3,
  table_column_glyph = 4,
  table_column_integer = 5,
};

// Column flag bits.
enum : uint32_t {
  COLUMN_RIGHT_ALIGNED = 0x1,
  COLUMN_NOT_SORTABLE = 0x40,   // password column: cannot be sorted
  COLUMN_READ_ONLY = 0x100,
  COLUMN_MULTI_LINE = 0x200,
  COLUMN_NUMERIC_SORT = 0x20000,
  COLUMN_SORT_BLANKS_LOW = 0x40000,
  COLUMN_PROGRAM_HIDDEN = 0x80000,
  COLUMN_DISABLED_LOOK = 0x1000000,
  COLUMN_UTF16 = 0x2000000,
  COLUMN_CHECKED_DEFAULT = 0x20000000,
};

// Skin colour elements of a table.
constexpr int32_t element_table_background = 52;
constexpr int32_t element_table_text = 53;
// The integer column's blank value.
constexpr intptr_t TABLE_INT_BLANK = INT32_MIN;
// grid_width_cache when no width is cached.
constexpr int32_t TABLE_GRID_WIDTH_NONE = 2147483647;

// sort_off flags.
enum : uint32_t {
  SORT_OFF_NO_NOTIFY = 0x1,
  SORT_OFF_NO_SORT = 0x20,
  SORT_OFF_NO_BUTTONS = 0x40,
  SORT_OFF_PROMOTE_SECONDARY = 0x80,
  SORT_OFF_KEEP_PRIMARY = 0x100,
};

// Sort types.
enum TableSortType : int32_t {
  sort_text_nocase = 0,
  sort_numeric_blank_zero = 1,
  sort_datetime = 2,
  sort_numeric_blank_low = 3,
  sort_text_case = 4,
  sort_size_units = 5,
  sort_value_word = 6,
};

// Interface settings holding the sort-arrow glyphs.
enum : int {
  setting_sort_ascending_glyph = 79,
  setting_sort_descending_glyph = 80,
  setting_sort2_ascending_glyph = 117,
  setting_sort2_descending_glyph = 118,
};

struct TableColumn {
  int32_t type = table_column_text;
  uint32_t flags = 0;
  uint32_t output_options = 0;
  int32_t control_kind = 0;
  int32_t width = 100;
  int32_t selected_row = -1;
  // The header button's text and image (the button itself comes with the
  // button control).
  String header_text;
  int32_t header_image = 0;
  Control* editor_prototype = nullptr;
  int32_t sort_type = sort_text_nocase;
  String default_text;
  const char* file_filter = "All Files (*.*)";
  double width_weight = 1.0;
  uint8_t hidden = 0;
  int32_t code_page = 65001;
  int32_t reset_mode = 0;

  bool is_hidden() const { return hidden || (flags & COLUMN_PROGRAM_HIDDEN); }
  bool is_checkbox() const {
    return type == table_column_checkbox || (type == table_column_control && control_kind == control_kind_checkbox);
  }
};

// A row of a table, by logical index.
class TableRow {
 public:
  TableRow(TableControl* table, int row) : table_(table), row_(row) {}
  bool exists() const;
  int index() const { return row_; }
  int32_t data() const;
  int32_t position() const;
  uint32_t text_color() const;
  bool selected() const;
  bool hidden() const;
  const String& text() const;

 private:
  TableControl* table_;
  int row_;
};

// A cell of a table, by logical row and column. Changes through the handle
// are seen by the table (its cached sort keys).
class TableCell {
 public:
  TableCell(TableControl* table, int row, int column) : table_(table), row_(row), column_(column) {}
  bool exists() const;
  uint32_t flags() const;
  intptr_t value() const;
  bool value_set(intptr_t value);
  TableTextView text_view() const;
  // A copy of the stored text.
  String text() const;
  bool text_set(const String& text, bool single_line);
  bool text_w_set(const String& text);
  bool is_checked() const { return (flags() & CELL_CHECKED) != 0; }
  bool checked_set(bool checked);
  float meter() const;
  bool glyph_set(int glyph);
  bool picture_set(void* picture);
  void* picture() const;

 private:
  bool flags_change(uint32_t set, uint32_t clear);
  TableControl* table_;
  int row_;
  int column_;
};

class TableControl : public Control {
 public:
  TableControl();
  ~TableControl() override;

  // ---- the table's own operations, in their fixed order ----
  virtual Control* editor_get() { return nullptr; }
  virtual int column_best_width_get(int column, int flags) { return 0; }
  virtual void column_menu_add(Menu& menu) {}
  virtual void options_menu_add(Menu& menu) {}
  virtual void table_menu_add(Menu& menu) {}
  virtual bool column_participates_query(int column, ControlArg argument) { return false; }
  virtual void layout_refresh(int flags) {}
  virtual bool edit_focus_lost(ControlArg a, ControlArg b, ControlArg c) { return false; }
  virtual bool edit_begin_request(ControlArg a, ControlArg b, ControlArg c) { return false; }
  virtual void column_menu_extend(Menu& menu) {}
  virtual void column_header_menu_add(Menu& menu, int column) {}
  virtual void column_header_menu_extend(Menu& menu, int column) {}
  virtual bool corner_clicked() { return false; }
  virtual bool export_cell_hook(uint32_t& field_flags, int& encoding, int separator, const char* line_end) {
    return false;
  }
  virtual bool drag_data_collect(ControlArg drag, ControlArg data) { return false; }
  virtual bool row_drag_text_get(int row, int column, String& out) { return false; }
  virtual void drag_before(ControlArg drag) {}
  virtual bool drag_refuse_query(ControlArg drag) { return false; }
  virtual bool cell_draw_hook(Canvas& canvas, const Rect& r, int row, int column) { return false; }
  virtual bool checkbox_draw_hook(Canvas& canvas, const Rect& r, int row, int column, uint32_t text_color,
                                  uint32_t background_color) {
    return false;
  }
  virtual bool dropped_path_add(int& row_counter, const String& path) { return false; }
  virtual bool dropped_path_add_w(int& row_counter, const String& path) { return false; }
  virtual void export_header_hook(ControlArg dialog, uint32_t& export_flags) {}
  virtual void export_row_hook(ControlArg dialog, uint32_t& export_flags) {}
  virtual void import_dialog_hook(ControlArg dialog) {}
  virtual void rows_changed() { sort(0); }
  virtual bool statistics_text_get(String& out) { return false; }
  virtual void editor_created(int row, int column, Control* editor) {}
  virtual Control* editor_create(int row, int column) { return nullptr; }
  virtual bool files_drop_query(ControlArg list) { return false; }
  virtual bool files_drop_query_w(ControlArg list) { return false; }
  virtual void scrolled(int flags) {}
  virtual void swap_anchor_set(int row, int column) {}
  virtual void swap_with_anchor(int row1, int column1, int row2, int column2) {}
  virtual void statistics_show() {}

  // ---- columns ----
  int column_count() const { return static_cast<int>(columns_.size()); }
  bool is_valid_column(int column) const { return column >= 0 && column < column_count(); }
  TableColumn* column(int column) { return is_valid_column(column) ? columns_[column].get() : nullptr; }
  const TableColumn* column(int column) const {
    return is_valid_column(column) ? columns_[column].get() : nullptr;
  }
  // A new column at `position` (clamped), its cells empty; the index.
  int column_insert(int position, const char* name, uint32_t flags, double width_weight);
  int column_add(const char* name, uint32_t flags, double width_weight) {
    return column_insert(column_count(), name, flags, width_weight);
  }
  int column_add_checkbox(const char* name, uint32_t flags, double width_weight);
  int column_add_integer(const char* name, uint32_t flags, double width_weight, const char* default_value);
  bool delete_column(int column);

  // ---- rows ----
  int row_count() const { return store_.row_count(); }
  bool is_valid_row(int row) const { return store_.is_valid_row(row); }
  TableRow row(int row) { return TableRow(this, row); }
  // Appends n rows with their columns' defaults and rebuilds the order.
  bool add_rows(int n, int flags);
  bool row_hidden_set(int row, bool hidden);
  bool row_data_set(int row, int32_t data) { return store_.row_data_set(row, data); }
  // Fills an empty table from a CSV file image (taken): a text column per
  // field (UTF-16 columns with options.utf16_cells), rows in file order,
  // then the display order. False when the table has columns already or
  // the load ran out of room (the rows read until then stay). 8-bit cells
  // of a UTF-8 file keep its bytes, and the table's code page becomes UTF-8.
  bool load_csv(String& image, const TableStoreLoadOptions& options, TableStoreLoadResult* result);

  // ---- cells: access ----
  TableCell cell(int row, int column) { return TableCell(this, row, column); }
  bool is_valid_cell(int row, int column) const { return store_.is_valid_cell(row, column); }
  // The control held in the cell, or null.
  Control* cell_control(int row, int column) const;
  uint32_t cell_hash(int row, int column) const { return store_.text_hash(row, column); }
  // The stored text, valid until the next change (empty for a bad cell).
  TableTextView cell_text_ptr(int row, int column) const { return store_.text(row, column); }
  const TableCellStore& store() const { return store_; }

  // ---- cells: texts ----
  String cell_text(int row, int column);
  String cell_text_raw(int row, int column);
  String cell_text_w(int row, int column);
  bool is_cell_empty(int row, int column) { return cell_text(row, column).length == 0; }
  bool is_cell_blank(int row, int column) { return is_cell_empty(row, column); }
  bool cell_text_set(int row, int column, const String& text);
  bool cell_text_set(int row, int column, const char* text) { return cell_text_set(row, column, String(text)); }
  bool cell_text_w_set(int row, int column, const String& text);
  bool cell_text_from_w_set(int row, int column, const String& text);
  bool cell_string_set(int row, int column, const String& text);
  bool clear_cell(int row, int column);
  bool copy_cell_text(int row1, int column1, int row2, int column2);
  bool cell_utf16_set(int row, int column, bool on);
  bool is_cell_utf16(int row, int column) const { return (store_.flags(row, column) & CELL_UTF16) != 0; }

  // ---- cells: numbers and dates ----
  int cell_int(int row, int column);
  int cell_text_int(int row, int column);
  bool cell_int_set(int row, int column, int64_t value);
  bool cell_int32_set(int row, int column, int value);
  bool cell_int64_set(int row, int column, int64_t value);
  double cell_number(int row, int column);
  DateTime cell_datetime(int row, int column);
  bool cell_datetime_set(int row, int column, const DateTime& value);

  // ---- cells: checkboxes, enable, marks, values ----
  bool is_cell_checked(int row, int column) const {
    return store_.is_valid_cell(row, column) && (store_.flags(row, column) & CELL_CHECKED);
  }
  bool cell_checked_set(int row, int column, bool checked);
  bool cell_checked_change(int row, int column, bool checked);
  bool toggle_cell_checked(int row, int column) {
    return cell_checked_change(row, column, !is_cell_checked(row, column));
  }
  bool is_row_disabled(int row) const { return is_cell_checked(row, row_disable_column); }
  void row_disable_apply();
  bool cell_enabled_set(int row, int column, bool enabled);
  bool is_cell_enabled(int row, int column) const;
  bool is_cell_enabled_at(int position, int column) const;
  bool cell_marked_set(int row, int column, bool marked);
  bool cell_glyph_set(int row, int column, int glyph) { return cell(row, column).glyph_set(glyph); }
  bool cell_picture_set(int row, int column, void* picture) { return cell(row, column).picture_set(picture); }
  bool cell_value_w_set(int row, int column, const String& text);
  // The Var exchange of columns without a list.
  bool cell_value_get(int row, int column, Var& out);
  bool cell_value_set(int row, int column, const Var& value);
  bool cell_value_text_w(int row, int column, String& out);
  bool cell_value_copy(int row1, int column1, int row2, int column2);
  bool reset_cell(int row, int column, bool for_new_row);
  bool swap_cells(int row1, int column1, int row2, int column2);
  // The context cell's stored text onto the clipboard (UTF-16 for a UTF-16
  // cell); false for a missing cell.
  bool context_cell_copy();
  // Each clipboard line, trimmed, becomes the column's text in a new row.
  bool column_paste_rows(int column);

  // ---- display order and sorting ----
  bool sort(int flags);
  bool sort_set(int column, bool ascending, bool sort_now);
  void sort_off(uint32_t flags);
  // A press on a column header: the sort cycle; false when not a sort click.
  bool header_click(int column);
  void update_sort_indicators();
  void copy_sort_settings(TableControl& other);
  int32_t column_sort_type(int column) const;
  bool column_sort_type_store(int column, int32_t type);
  bool column_sort_type_set(int column, int32_t type);
  bool is_column_not_sortable(int column) const {
    return is_valid_column(column) && (columns_[column]->flags & COLUMN_NOT_SORTABLE);
  }
  bool is_column_sortable(int column) const { return is_valid_column(column) && !is_column_not_sortable(column); }
  // Sort keys computed since construction (each row's key is cached until
  // its cell changes).
  long long sort_keys_computed() const { return keys_computed_; }
  // Hooks for what the feature buttons and the hosting window do.
  virtual void feature_buttons_update() {}
  virtual void sort_changed_notify() {}
  // Repaints of a cell or of a row (the drawing comes with the geometry).
  virtual void cell_repaint(int row, int column) {}
  virtual void row_repaint(int row) {}
  virtual void cell_changed_notify(int row, int column) {}

  bool invariants_hold() const;

  // ---- fields ----
  uint8_t redraw_immediately = 1;
  double cell_margin = 0.1;
  int32_t column_divider_mode = 1;
  uint8_t save_widths = 1;
  int32_t context_column = -1;
  int32_t context_row = -1;
  int32_t visible_rows_minimum = 4;
  int32_t double_click_command = 0;
  int32_t press_row = -1;
  int32_t drag_column = -1;
  int32_t drag_format = -32768;
  int32_t drag_effects = 1;
  int32_t drag_row = -1;
  uint8_t drag_utf16 = 0;
  uint8_t drawing_suspended = 0;
  int32_t duplicate_mode = 1;
  double feature_button_font_scale = 1.0;
  int32_t feature_button_rows = 1;
  uint8_t feature_buttons_hidden = 0;
  int32_t focus_row = -1;
  int32_t focus_column = -1;
  int32_t file_drop_column = -1;
  int32_t header_height = 0;
  int32_t hot_row = -1;
  int32_t hot_column = -1;
  int32_t row_disable_column = -1;
  int32_t import_mode = 0;
  int32_t import_column_flags = 0;
  int32_t entry_column = 0;
  int32_t typeahead_column = -1;
  int32_t full_rows_visible = 0;
  int32_t partial_rows_visible = 0;
  int32_t editor_line_mode = 0;
  int32_t resize_column = -1;
  int32_t resize_start_x = 0;
  int32_t right_click_mode = 1;
  int32_t row_divider_height = 0;
  int32_t row_height = 1;
  int32_t default_row_data = TABLE_ROW_DATA_NONE;
  int32_t visible_row_count = 0;
  int32_t scroll_x = 0;
  int32_t replace_column = -1;
  int32_t replace_row = -1;
  int32_t selection_mode = 0;
  int32_t grid_width_cache = TABLE_GRID_WIDTH_NONE;
  uint8_t sort_ascending = 1;
  uint8_t sort2_ascending = 0;
  int32_t sort_column = -1;
  int32_t sort2_column = -1;
  int32_t sort3_column = -1;
  uint8_t dual_sort = 0;
  uint8_t tab_through_cells = 0;
  int32_t value_mode = 0;
  uint32_t table_flags = 0;
  uint32_t find_options = 0;
  int32_t tools_menu_mode = 1;
  int32_t top_row = 0;
  int32_t alt_rows_mode = 1;
  int32_t row_divider_mode = 1;
  int32_t pinned_row = -1;
  int32_t value_text_encoding = 0;
  int32_t bookmark_row = -1;
  int32_t bookmark_column = -1;
  String empty_text;
  uint8_t empty_text_utf16 = 0;
  int32_t swap_anchor_row = -1;
  int32_t swap_anchor_column = -1;
  int32_t edit_lock = 0;
  int32_t checkbox_width = 0;
  int32_t checkbox_height = 0;
  int32_t horizontal_range_min = 0;
  int32_t horizontal_range_max = 10000;
  std::vector<int32_t> positions;

 private:
  friend class TableRow;
  friend class TableCell;
  // One row's key on one column: UTF-16 text for the text types, a number
  // for the others; `valid` is cleared when the cell changes.
  struct SortKey {
    String text;
    double number = 0.0;
    bool valid = false;
  };
  void key_invalidate(int row, int column);
  void keys_follow(int primary, int type1, int secondary, int type2);
  void column_references_after_delete(int column);
  bool text_store(int row, int column, const String& text, bool single_line);
  void key_compute(int row, int column, int type, SortKey& out);

  std::vector<std::unique_ptr<TableColumn>> columns_;
  TableCellStore store_;
  // Per row, the cached sort keys of the primary and secondary columns.
  std::vector<SortKey> keys1_;
  std::vector<SortKey> keys2_;
  int keys1_column_ = -1, keys1_type_ = -1;
  int keys2_column_ = -1, keys2_type_ = -1;
  int keys_code_page_ = -1;     // the code page and day order the cached keys
  bool keys_day_first_ = false; // were made under
  long long keys_computed_ = 0;
};

// The name of a sort method by its place in the menu (0-5), with its command
// and sort type; null outside 0-5.
const char* table_sort_type_info(int index, int& command, int32_t& sort_type);
