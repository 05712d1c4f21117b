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

#include "qx/controls/button.h"
#include "qx/controls/control.h"
#include "qx/containers/owned_ptr.h"
#include "qx/controls/scrollbar.h"
#include "qx/core/date.h"
#include "qx/core/var.h"
#include "qx/stdcontrols/table_cell_store.h"
#include "qx/stdcontrols/table_store_load.h"

class ByteStream;
class ListboxControl;
class TableControl;
class TableEntryList;
struct TableFillChoice;
class TableRowButton;
struct TablePaintContext;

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
  COLUMN_SINGLE_SELECT = 0x2,   // one cell of the column can be selected
  COLUMN_MULTI_SELECT = 0x4,    // several cells; Shift+click selects a range
  COLUMN_LIST_ONLY = 0x10,      // the list editor takes no text outside its entries (not stored)
  COLUMN_NOT_SORTABLE = 0x40,   // password column: cannot be sorted
  COLUMN_PASSWORD = 0x40,
  COLUMN_REFRESHES_WINDOW = 0x80,  // a changed cell re-evaluates the window's enabled states
  COLUMN_READ_ONLY = 0x100,
  COLUMN_MULTI_LINE = 0x200,
  COLUMN_NOT_COPIED = 0x400,    // glyph columns: not copied to the clipboard whole
  COLUMN_PICTURES = 0x4000,     // a cell's picture square is a hotspot
  COLUMN_CTRL_CLICK_EDITS = 0x8000,
  COLUMN_FILE_PATH = 0x10000,
  COLUMN_NUMERIC_SORT = 0x20000,
  COLUMN_SORT_BLANKS_LOW = 0x40000,
  COLUMN_PROGRAM_HIDDEN = 0x80000,
  COLUMN_PLAIN_CLICK_KEEPS = 0x100000,  // mode 2: a plain click on a selected row only moves the focus
  COLUMN_NOT_DUPLICATED = 0x200000,
  COLUMN_DISABLED_LOOK = 0x1000000,
  COLUMN_UTF16 = 0x2000000,
  COLUMN_CENTRED = 0x8000000,
  COLUMN_CHECKED_DEFAULT = 0x20000000,
};

// Table flag bits (table_flags) used by the columns, rows and buttons.
enum : uint32_t {
  TABLE_NO_HEADER_SCALING = 0x1,
  TABLE_MOVE_BUTTONS = 0x200,
  TABLE_FOCUS_ANY_CELL = 0x8000,
  TABLE_SELECT_NEW_FOCUS_ROW = 0x10000,
  TABLE_BUTTONS_NO_TAB_STOP = 0x100000,
  TABLE_DROP_EXPANDS_FOLDERS = 0x2,
  TABLE_DROP_RECURSES = 0x20,
  TABLE_CHECK_SELECTS_ROW = 0x80000,
  TABLE_ALT_CLICK_SWAPS = 0x1000000,
  TABLE_DROP_NAMES_ONLY = 0x2000000,
  TABLE_NO_EDITOR = 0x10000000,     // cells open no editor (the arrow cursor over them)
  TABLE_EDITOR_KEYS = 0x40000000,   // the editor's Enter and Escape end the edit
};

// Keyboard moves: directions, amounts and flags of move_rows.
enum : int {
  TABLE_MOVE_UP = 1,
  TABLE_MOVE_RIGHT = 2,
  TABLE_MOVE_DOWN = 3,
  TABLE_MOVE_LEFT = 4,
  TABLE_STEP_ONE = 0,
  TABLE_STEP_PAGE = 1,
  TABLE_STEP_END = 2,
  TABLE_MOVE_ROW_ITSELF = 0x1,
  TABLE_MOVE_EXTEND = 0x2,
  TABLE_MOVE_SELECT_TEXT = 0x4,
};
// Table flag bits of the saved state and the options menu.
enum : uint32_t {
  TABLE_DUAL_SORT_OPTION = 0x40,        // "Dual column sorting" offered and saved
  TABLE_WIDTHS_RESTORED = 0x80,         // the widths came from the saved state
  TABLE_NO_TAB_THROUGH_OPTION = 0x100,  // "Tab through cells" neither offered nor saved
  TABLE_HIDE_COLUMNS_MENU = 0x200000,   // "Hide columns" offered; the hidden columns saved
};

// Flags of the row operations (add_rows, insert_row, delete_rows,
// delete_all_rows, move_row, duplicate_row).
enum : int {
  TABLE_ROWS_NO_WINDOW = 0x1,            // no window veto or notification
  TABLE_ROWS_NO_REBUILD = 0x2,           // no rows_changed (owners: no veto)
  TABLE_DELETE_NO_RENUMBER = 0x4,        // the cell controls keep their numbers
  TABLE_DELETE_DESELECT = 0x8,
  TABLE_DELETE_ALL_NO_QUESTION = 0x10,
  TABLE_DELETE_FOCUS_FOLLOWS = 0x20,     // the focus stays at its position
  TABLE_DUPLICATE_NO_MESSAGE = 0x8,      // no box for a bad row
  TABLE_DUPLICATE_NO_FOCUS = 0x10,       // the focus stays
};

// focus_cell_set flags, and focus_cell_clear's.
enum : int {
  TABLE_FOCUS_NO_EDITOR = 0x1,     // move the focus without opening the cell's editor
  TABLE_FOCUS_CLAMP_COLUMN = 0x4,  // a column outside the table is clamped into it
  TABLE_CLEAR_NO_BUTTONS = 0x20,   // the feature buttons are left as they are
};

// find_options bits.
enum : uint32_t {
  TABLE_FIND_WHOLE_ROWS = 0x1,         // the find focuses whole rows
  TABLE_FIND_ALL_TEXT_COLUMNS = 0x2,   // read-only text columns searched too
};

// drag_format when dragging is off.
constexpr int32_t TABLE_DRAG_OFF = -32768;

// Alignment code letters of a column.
constexpr int TABLE_ALIGN_LEFT = '`';
constexpr int TABLE_ALIGN_CENTRE = 'a';
constexpr int TABLE_ALIGN_RIGHT = 'b';

// The focus column's header scale.
constexpr double TABLE_FOCUS_HEADER_SCALE = 1.14;
// The smallest width a column is given, and a restored one.
constexpr int TABLE_COLUMN_WIDTH_MIN = 20;
constexpr int TABLE_RESTORED_WIDTH_MIN = 10;
// row_data of a bad row.
constexpr int32_t TABLE_ROW_DATA_BAD = 2147483647;
// range_select: the focus column.
constexpr int TABLE_FOCUS_COLUMN = static_cast<int>(0x80000000u);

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

// The list editor of a text column (owned). A column made with the plain
// editor (an editable combo box) gets it when it is first asked for, so that
// a column whose cells are never edited costs none: get() and -> make it when
// it is due; made() and present() ask without making it. A copy starts
// without an editor.
class TableColumnEditor {
 public:
  TableColumnEditor() = default;
  TableColumnEditor(const TableColumnEditor&) {}
  TableColumnEditor& operator=(const TableColumnEditor&) = delete;
  // The editor, made now when it is due (null without one).
  Control* get() const;
  Control* operator->() const { return get(); }
  // The editor when it has been made, else null.
  Control* made() const { return editor_.get(); }
  // The column has an editor, made or due.
  bool present() const { return editor_.get() != nullptr || due_; }
  void adopt(Control* editor);
  // How a plain editor is made: the list editors' create and list-only
  // hooks (table_list_editor.h) in force when the column was added.
  struct Maker {
    Control* (*create)(uint32_t option2) = nullptr;
    void (*list_only_set)(Control* editor, bool on) = nullptr;
  };
  // A new plain editor (null when `maker` makes none).
  static Control* plain_make(const Maker& maker);
  // The plain editor is to be made when first asked for; `prototype` is
  // set to it then.
  void due_set(const Maker& maker, Control** prototype);
  // Control flags the editor has (or gets when it is made).
  void control_flags_add(uint32_t flags);
  bool due() const { return due_; }
  const Maker& maker() const { return maker_; }

 private:
  mutable OwnedPtr<Control> editor_;
  mutable bool due_ = false;
  uint32_t flags_ = 0;
  Maker maker_;
  Control** prototype_ = nullptr;
};

// The header button of a column (owned). It is made when the table first
// places the column on screen or first needs it (TableControl::
// header_button), so that a column never shown costs no button; until then
// the column's record holds what the button is made from (its name, the
// table's states). made() asks without making it. A copy starts without a
// button.
class TableColumnHeader {
 public:
  TableColumnHeader() = default;
  TableColumnHeader(const TableColumnHeader&) {}
  TableColumnHeader& operator=(const TableColumnHeader&) = delete;
  // The button when it has been made, else null.
  ButtonControl* made() const { return button_.get(); }
  void adopt(ButtonControl* button) { button_.adopt(button); }

 private:
  OwnedPtr<ButtonControl> button_;
};

struct TableColumn {
  int32_t type = table_column_text;
  uint32_t flags = 0;
  uint32_t output_options = 0;
  int32_t control_kind = 0;
  int32_t width = 100;
  int32_t selected_row = -1;
  // The header's text and image (the button is made from them).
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
  // The header button (made when due) and whether the name is UTF-16 text.
  // The owned objects are never copied: a copied column starts without them.
  TableColumnHeader header;
  uint8_t header_utf16 = 0;
  // The character set the header is given (-1: the window's) and whether
  // its font was made again with it.
  int32_t header_charset = -1;
  uint8_t header_charset_font = 0;
  // The list editor of a text column (owned), null without one.
  TableColumnEditor column_editor;

  TableColumn();
  ~TableColumn();
  // 'b' right, 'a' centred, '`' left.
  int alignment() const;
  void alignment_set(int code);
  void centred_set(bool on);
  void right_set(bool on);
  void left_set() { flags &= ~(COLUMN_RIGHT_ALIGNED | COLUMN_CENTRED); }
  bool has_text_width() const { return type != table_column_checkbox && type != table_column_glyph; }
  bool is_hidden() const { return hidden || (flags & COLUMN_PROGRAM_HIDDEN); }
  bool is_checkbox() const {
    return type == table_column_checkbox || (type == table_column_control && control_kind == control_kind_checkbox);
  }
  bool is_editable_text() const { return type == table_column_text && !(flags & COLUMN_READ_ONLY); }
  // The type, a column of checkbox or radio controls counting as a checkbox
  // column and any other control column as a text column.
  int32_t effective_type() const;
  // The column's editor is a drop-down that takes only its list's entries.
  bool editor_list_only() const;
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
  virtual Control* editor_get() { return cell_editor_.get(); }
  virtual int column_best_width_get(int column, int flags);
  virtual void column_menu_add(Menu& menu);
  virtual void options_menu_add(Menu& menu);
  virtual void table_menu_add(Menu& menu);
  virtual bool column_participates_query(int column, ControlArg argument) { return false; }
  virtual void layout_refresh(int flags);
  virtual bool edit_focus_lost(ControlArg a, ControlArg b, ControlArg c) { return end_edit(false); }
  virtual bool edit_begin_request(ControlArg a, ControlArg b, ControlArg c) { return begin_edit_focus_cell(); }
  virtual void column_menu_extend(Menu& menu) {}
  virtual void column_header_menu_add(Menu& menu, int column);
  virtual void column_header_menu_extend(Menu& menu, int column) {}
  virtual bool corner_clicked() { return false; }
  // After the window's csv_export_hook: may change what the rows are
  // written with (separator and line end as bytes of the encoding), or
  // write the file itself and answer true.
  virtual bool export_cell_hook(uint32_t& field_flags, int& encoding, String& separator, String& line_end) {
    return false;
  }
  // drag: the DataObject being filled; data: the String the texts are
  // collected in (UTF-16 when drag_utf16).
  virtual bool drag_data_collect(ControlArg drag, ControlArg data);
  virtual bool row_drag_text_get(int row, int column, String& out);
  virtual void drag_before(ControlArg drag) {}
  // Around an operation of the table's own that changes its rows or cells
  // (TableOperation, table_operation.h): hooks, nothing here.
  virtual void operation_begun() {}
  virtual void operation_ended() {}
  // The picture of a drag of rows: an override may set the drag object's
  // bitmap (DataObject::drag_bitmap_set), shown while the rows are dragged.
  virtual void drag_picture_query(ControlArg drag) {}
  virtual bool drag_refuse_query(ControlArg drag) { return false; }
  virtual bool cell_draw_hook(Canvas& canvas, const Rect& r, int row, int column) { return false; }
  virtual bool checkbox_draw_hook(Canvas& canvas, const Rect& r, int row, int column, uint32_t text_color,
                                  uint32_t background_color) {
    return false;
  }
  // Stores a dropped path in file_drop_column of row_counter (then counted
  // on); true stops the walk.
  virtual bool dropped_path_add(int& row_counter, const String& path);
  virtual bool dropped_path_add_w(int& row_counter, const String& path);
  virtual void export_header_hook(ControlArg dialog, uint32_t& export_flags) {}
  virtual void export_row_hook(ControlArg dialog, uint32_t& export_flags) {}
  virtual void import_dialog_hook(ControlArg dialog) {}
  virtual void rows_changed();
  // The statistics report (UTF-16); false for a table that cannot give one.
  virtual bool statistics_text_get(String& out);
  virtual void editor_created(int row, int column, Control* editor) {}
  virtual Control* editor_create(int row, int column);
  virtual bool files_drop_query(ControlArg list) { return false; }
  virtual bool files_drop_query_w(ControlArg list) { return false; }
  virtual void scrolled(int flags);
  virtual void swap_anchor_set(int row, int column);
  virtual void swap_with_anchor(int row1, int column1, int row2, int column2);
  // The report in the "Table Statistics" text window (nothing while hidden).
  virtual void statistics_show();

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
  // The default as a number; TABLE_INT_BLANK leaves new cells blank.
  int column_add_integer(const char* name, uint32_t flags, double width_weight, int default_value);
  bool delete_column(int column);
  // The other forms of adding (table_columns.cpp); each answers the new
  // column's index, -1 when it could not be made.
  int column_insert_core(int position, const char* name, uint32_t flags, double width_weight);
  int column_insert_editor(int position, const char* name, uint32_t flags, double width_weight, Control* editor);
  int column_insert_w(int position, const wchar_t* name, uint32_t flags, double width_weight);
  int column_add_w(const wchar_t* name, uint32_t flags, double width_weight);
  int column_add_plain(const char* name, uint32_t flags, double width_weight) {
    return column_insert_core(column_count(), name, flags, width_weight);
  }
  int column_add_checkbox_w(const wchar_t* name, uint32_t flags, double width_weight);
  int column_add_control(const char* name, int control_kind, double width_weight);
  int column_add_control_w(const wchar_t* name, int control_kind, double width_weight);
  int column_add_glyph(const char* name, uint32_t flags, double width_weight);
  int column_add_glyph_w(const wchar_t* name, uint32_t flags, double width_weight);
  int column_add_copy(const TableColumn& source);
  void clear_all();
  bool swap_columns(int a, int b);
  // ---- column queries and settings ----
  bool is_column_hidden(int column) const { return !is_valid_column(column) || columns_[column]->is_hidden(); }
  bool is_column_user_hidden(int column) const { return !is_valid_column(column) || columns_[column]->hidden; }
  bool column_hidden_set(int column, bool hidden);
  bool column_hidden_flag_set(int column, bool hidden);
  bool is_column_read_only(int column) const {
    return !is_valid_column(column) || (columns_[column]->flags & COLUMN_READ_ONLY);
  }
  bool column_refreshes_window(int column) const {
    return is_valid_column(column) && (columns_[column]->flags & COLUMN_REFRESHES_WINDOW);
  }
  bool is_column_utf16(int column) const { return is_valid_column(column) && (columns_[column]->flags & COLUMN_UTF16); }
  bool is_column_not_printed(int column) const {
    return !is_valid_column(column) || (columns_[column]->output_options & 0x1);
  }
  TableColumn* column_not_printed_set(int column, bool on);
  bool is_column_not_exported(int column) const {
    return !is_valid_column(column) || (columns_[column]->output_options & 0x2);
  }
  TableColumn* column_not_exported_set(int column, bool on);
  // mode: the comparison mode of compare_cstr (0 ignores case).
  int find_column(const char* name, int mode) const;
  int find_column_w(const wchar_t* name, int mode) const;
  String column_name(int column) const;
  String column_name_w(int column) const;
  const char* column_name_cstr(int column) const;
  const wchar_t* column_name_wcstr(int column) const;
  String column_header_text(int column) const;
  bool column_name_set(int column, const char* text);
  bool column_name_w_set(int column, const wchar_t* text);
  bool column_name_from_w_set(int column, const String& text_w);
  bool column_balloon_help_set(int column, const char* title, const char* text);
  bool column_balloon_text_set(int column, const char* text);
  bool header_charset_set(int character_set);
  // The column's header button, made now when it has not been yet (null
  // for a bad column). The table makes the buttons of the columns it
  // places on screen; anything that needs the button of another column
  // asks here.
  ButtonControl* header_button(int column);
  // The character set of one column's header (its button's font follows
  // at its next update); a button made later is made with it.
  bool column_header_charset_set(int column, int32_t character_set);
  bool is_header_control(const Control* control) const;
  String column_help_topic();
  void header_scaling_set(bool on);
  // Each header's scale: the focus column's enlarged unless switched off.
  void header_scales_update();
  // The headers' tab-order numbers from 2 (3 with a corner control).
  void headers_renumber();

  // ---- widths (table_widths.cpp) ----
  int column_width(int column) const { return is_valid_column(column) ? columns_[column]->width : -1; }
  bool column_width_set(int column, int width);
  int grid_width();
  int cell_margin_pixels();
  int column_left(int column);
  int column_right(int column);
  int columns_total_width() const;
  int grid_total_width();
  int visible_column_count() const;
  int content_width();
  int widest_cell_width(int column);
  int column_ratio_width(int column);
  bool column_ratio_width_apply(int column);
  // Adding many columns: between the two calls columns added get no width
  // from their weights one by one; the end gives each of them its width,
  // with the screen's limit found once.
  void columns_add_begin();
  void columns_add_end();
  // Columns about to be appended one by one: the cells of `count` columns
  // are made at once (the rows are laid out again once, not per column);
  // appends at the end take them up in turn. The end drops those not taken.
  // False when the cells cannot be made (nothing changes then).
  bool column_cells_ahead(int count);
  void column_cells_ahead_end();
  bool measure_column_width(int column, int flags);
  bool fit_column_width(int column, int flags);
  bool fit_all_columns(int flags);
  bool column_widths_update(int flags);
  void column_widths_from_ratios(int flags);
  void column_widths_restore(const String& text);
  bool fit_column_widths(int mode, int flags);
  // The width the rows may take (the control's inner width).
  int client_width() const { return inner_rect.right - inner_rect.left; }
  void row_height_update();
  bool row_dividers_shown() const;
  bool alt_rows_shown() const;
  void grid_mode_set(int mode);

  // ---- rows ----
  int row_count() const { return store_.row_count(); }
  bool is_valid_row(int row) const { return store_.is_valid_row(row); }
  bool is_row_invalid(int row) const { return !is_valid_row(row); }
  TableRow row(int row) { return TableRow(this, row); }
  // Appends n rows (row_count_set) and answers the first new row; -1 for
  // n <= 0 or a refusal.
  int add_rows(int n, int flags);
  bool row_hidden_set(int row, bool hidden, int flags = 0);
  bool is_row_hidden(int row) const { return store_.row_hidden(row); }
  bool row_data_set(int row, int32_t data) { return store_.row_data_set(row, data); }
  int32_t row_data(int row) const { return is_valid_row(row) ? store_.row_data(row) : TABLE_ROW_DATA_BAD; }
  const String* row_string(int row) const { return is_valid_row(row) ? &store_.row_text(row) : nullptr; }
  bool row_string_set(int row, const String& text) { return store_.row_text_set(row, text); }
  bool row_string_take_set(int row, String& text);
  int row_at_position(int position) const {
    return position >= 0 && position < static_cast<int>(positions.size()) ? positions[position] : -1;
  }
  TableRow row_at_display(int position) { return TableRow(this, row_at_position(position)); }
  int physical_row(int row) const { return is_valid_row(row) ? store_.row_position(row) : -1; }
  void positions_reset();
  // (table_rows.cpp)
  bool row_count_set(int count, int flags, int delete_flags);
  // row_count_set's flag for a loader that writes every cell of the new
  // rows: the empty cells of UTF-16 text columns are not marked UTF-16
  // ahead; the loader's UTF-16 texts carry the mark, and it marks the cells
  // it leaves unwritten itself (cells_utf16_mark).
  static constexpr int rows_cells_written = 0x10000;
  // Whether new rows' cells of the column are marked UTF-16 with no text
  // written (a UTF-16 text column with an empty default): the cells
  // rows_cells_written leaves unmarked.
  bool column_new_cells_marked(int column) const;
  bool ensure_row_count(int count, int flags);
  int insert_row(int position, int flags);
  // New rows at the ascending storage indexes `rows` (where each is once all
  // are in), as insert_row would put them there one by one from the lowest,
  // but in one pass: each row already there moves once, the table rebuilds
  // once. False, and nothing done, for a list that is not ascending or that
  // leaves a gap after the last row, or when the new rows are refused.
  bool insert_row_list(const std::vector<int>& rows, int flags);
  int add_row_focus();
  void rows_reset();
  bool delete_rows(int first, int last, int flags);
  bool delete_focus_row(int flags);
  bool delete_row_list(const std::vector<int>& rows, int flags);
  bool delete_selected_rows(int flags);
  bool delete_all_rows(int flags);
  void clear();
  bool move_row(int from, int to, int flags);
  void shuffle_rows();
  int duplicate_row(int row, int position, int flags);
  int duplicate_focus_row();
  bool focus_row_move_down();
  bool focus_row_move_up();
  void move_buttons_add(int style, uint32_t flags);
  bool row_copy_contents(int source, int target);
  void renumber_cell_controls();
  void subcontrols_show(bool shown);
  // Rows moved in storage (the counters the big-table tests read).
  long long rows_moved() const { return store_.row_moves(); }
  // Rows visited by subcontrols_show and renumber_cell_controls.
  long long rows_visited() const { return rows_visited_; }

  // ---- focus (table_focus.cpp) ----
  bool focus_cell_set(int row, int column, int flags);
  bool focus_cell_set_guarded(int row, int column, int flags);
  bool focus_cell_set_at(int position, int column);
  bool focus_cell_goto(int row, int column, int scroll_flags);
  bool focus_row_set(int row);
  bool focus_row_set_at(int position);
  bool row_focus_single_set(int row) { return selection_mode == 1 && focus_row_set(row); }
  bool row_focus_single_set_at(int position) { return selection_mode == 1 && focus_row_set_at(position); }
  void focus_cell_clear(int flags);
  void focus_row_drop();
  bool focus_cell_is_set() const { return is_valid_row(focus_row) && is_valid_column(focus_column); }
  int focus_row_get() const { return focus_row; }
  int focus_row_physical() const { return physical_row(focus_row); }
  bool focus_cell_get(int& row, int& column) const;
  bool focus_cell_get_physical(int& position, int& column) const;
  int focus_row_single() const { return selection_mode == 1 ? focus_row : -1; }
  bool is_cell_navigable_at(int position, int column) const;
  int position_step(int position, int direction, int amount, bool check);
  int page_rows() const { return full_rows_visible > 3 ? full_rows_visible - 1 : 2; }
  void bookmark_set();
  bool bookmark_return();
  // The in-cell edit (table_edit.cpp).
  bool is_editing(int row, int column) const { return is_editing_cell(row, column); }
  void edit_end(bool commit) { end_edit(!commit); }
  bool begin_edit(int row, int column);
  bool begin_edit_focus_cell() { return begin_edit(focus_row, focus_column); }
  bool is_editing_cell(int row, int column) const;
  void commit_edit();
  bool end_edit(bool cancel);
  void editor_place();
  bool control_cell_find(const Control* control, int& row, int& column) const;
  bool cell_from_tab_number(int number, int& row, int& column) const;
  Control* cell_editor() const { return cell_editor_.get(); }
  // The glyph combo box editing a glyph cell, null otherwise.
  Control* glyph_editor() const { return glyph_editor_.get(); }
  // The row (or column, or both) brought into view; -1 leaves that axis.
  void scroll_into_view(int row, int column, int flags);

  // ---- geometry (table_geometry.cpp) ----
  int rows_top() const;
  Rect rows_area() const;
  int rows_shown_full() const;
  int rows_shown() const;
  bool is_position_fully_visible(int position) const {
    return position >= top_row && position < top_row + full_rows_visible;
  }
  bool is_position_on_screen(int position) const {
    return position >= top_row && position < top_row + partial_rows_visible;
  }
  // full_rows_visible and partial_rows_visible from the inner rectangle,
  // header_height and row_height.
  void rows_visible_calc();
  Rect cell_rect(int row, int column);
  bool row_rect(int row, Rect& out);
  bool row_rect_at_offset(int offset, Rect& out);
  TableColumn* cell_at_point(const Point& p, int& position, int& column);
  int row_at_point(const Point& p);
  TableColumn* column_at_point(const Point& p, int& position);
  int header_at_point(const Point& p);
  int column_border_at_point(const Point& p);
  bool point_in_rows_area(const Point& p) const;
  bool point_in_editor(const Point& p) const;
  void redraw_cell(int row, int column);
  void row_redraw(int row);
  void rect_invalidate(const Rect& r);
  void header_height_update();
  void relayout();
  // The square right of the horizontal and below the vertical scroll bar.
  Rect corner_rect;
  ScrollbarControl* vertical_bar() const { return vertical_bar_.get(); }
  ScrollbarControl* horizontal_bar() const { return horizontal_bar_.get(); }
  // The arrangement flags of a feature button with the given button flags.
  static uint32_t feature_arrange_flags(uint32_t button_flags);
  bool column_dividers_shown() const;

  // ---- scrolling (table_scroll.cpp) ----
  bool top_row_set(int position, int flags);
  void top_row_reapply() { top_row_set(top_row, 0); }
  bool scroll_x_set(int x, int flags);
  void scroll_x_clamp(int flags);
  bool scroll_to_cell(int row, int column, int flags);
  bool scroll_to_row(int row, int flags);
  bool scroll_to_focus_row(int flags) { return scroll_to_row(focus_row, flags); }
  bool scroll_to_position(int position, int flags);
  bool scroll_to_column(int column, int flags);
  bool scroll_home(int flags);
  void update_scrollbars();
  void subcontrols_place();
  bool editor_list_open() const;
  // ---- hot tracking ----
  bool hot_cell_set(int row, int column);
  void hot_cell_clear();
  void hot_cell_update();
  bool hot_cell_at_point(const Point& p);
  bool border_dragging() const { return resize_column >= 0; }

  // ---- selection (table_selection.cpp) ----
  void row_selection_mode_set() { selection_mode = 1; }
  void multi_row_selection_mode_set() { selection_mode = 2; }
  bool is_selected(int row, int column) const;
  bool is_cell_selected(int row, int column) const {
    return is_valid_cell(row, column) && (store_.flags(row, column) & CELL_SELECTED);
  }
  bool selection_set(int row, int column, bool on);
  bool selection_toggle(int row, int column);
  bool cell_selected_set(int row, int column, bool selected, int flags);
  bool cell_selection_toggle(int row, int column) {
    return cell_selected_set(row, column, !is_cell_selected(row, column), 0x1);
  }
  bool row_selected_set(int row, bool selected, int flags);
  bool row_selection_toggle(int row) { return row_selected_set(row, !is_row_selected(row), 0); }
  bool is_row_selected(int row) const { return selection_mode == 2 && store_.row_selected(row); }
  bool is_row_selected_at_position(int position) const { return is_row_selected(row_at_position(position)); }
  bool select_all(bool selected, bool toggle);
  bool all_rows_selected_as(bool state) const;
  bool range_select(int position, int column, bool move_focus);
  int selected_row_count(int& row) const;
  bool any_row_selected() const;
  bool has_row_target() const { return is_valid_row(focus_row) || (selection_mode == 2 && any_row_selected()); }
  // The collector of collect_selected_rows: rows are appended to `rows`,
  // or passed to `each` with flags 0x8; `add` takes the row of flag 0x10.
  struct RowCollector {
    std::vector<int> rows;
    void (*each)(int row, void* context) = nullptr;
    void (*add)(int row, void* context) = nullptr;
    void* context = nullptr;
  };
  int collect_selected_rows(RowCollector& collector, int flags);

  // ---- notifications (table_focus.cpp, table_notify.cpp) ----
  bool cell_focus_query_send(int row, int column, bool entering);
  void cell_focus_changed_send(int row, int column, bool entering);
  bool row_selection_changed_send(int row, int column, int state);
  // The owners nearest first until one answers true, else the window; then
  // the window's dependencies for a column that refreshes it.
  void cell_changed_send(int row, int column, Control* control);
  // The table and its owners until one answers true, else the window.
  bool hotspot_click_send(int row, int column);

  // ---- keys and keyboard moves (table_keys.cpp, table_moves.cpp) ----
  // direction: TABLE_MOVE_UP .. TABLE_MOVE_LEFT; amount: TABLE_STEP_ONE,
  // TABLE_STEP_PAGE, TABLE_STEP_END; flags: TABLE_MOVE_* bits.
  bool move_rows(int direction, int amount, int move_flags);
  bool typeahead(int letter, int column);
  // Asks for a row number (1-based, storage order) and goes there.
  void jump_to_row_dialog();
  bool jump_to_row(int number);

  // ---- the mouse (table_mouse.cpp) ----
  bool checkbox_cell_click(const Point& p, int row, int column);
  // Drops the swap anchor (deselecting its cell under TABLE_ALT_CLICK_SWAPS).
  void swap_anchor_drop();
  void border_drag_end();
  // The cursor the table shows at p (null: the control's own).
  HCURSOR cursor_at(const Point& p);

  // ---- dragging rows out and dropping in (table_drag.cpp) ----
  // The drag-accept step at a point in the window's space.
  bool drag_accept_at_point(IDataObject* data, const Point& p);
  bool file_list_drop(Vector<String>& paths);
  bool file_list_drop_w(Vector<String>& paths_w);
  // The effect a drag of rows out ended with.
  virtual void drag_done(uint32_t effect);

  // ---- feature buttons and the menu button (table_buttons.cpp) ----
  ButtonControl* feature_button_add(const char* caption, int command, const char* balloon, const char* help_topic,
                                    uint32_t flags, Picture* picture, const char* help_text);
  ButtonControl* menu_feature_button_add();
  ButtonControl* menu_button_get();
  ButtonControl* menu_button_setup();
  ButtonControl* corner_control() const { return corner_control_.get(); }
  int feature_button_count() const { return static_cast<int>(feature_buttons_.size()); }
  ButtonControl* feature_button(int index) const;
  uint32_t feature_button_flags(int index) const;
  // Fills an empty table from a CSV file image (taken): a text column per
  // field (UTF-16 columns with options.utf16_cells), rows in file order,
  // then the display order. False when the table has columns already or
  // the load ran out of room (the rows read until then stay). 8-bit cells
  // of a UTF-8 file keep its bytes, and the table's code page becomes UTF-8.
  bool load_csv(String& image, const TableStoreLoadOptions& options, TableStoreLoadResult* result);

  // ---- row buttons (table_row_buttons.cpp) ----
  // A push button shown in the row right of the last column, owned by the
  // row (it moves and goes with it); a press runs its command. Null for a
  // bad row.
  TableRowButton* row_button_add(int row, const char* caption, int command);
  int row_button_count(int row) const;
  TableRowButton* row_button(int row, int index) const;

  // ---- cells: access ----
  TableCell cell(int row, int column) { return TableCell(this, row, column); }
  bool is_valid_cell(int row, int column) const { return store_.is_valid_cell(row, column); }
  // The control held in the cell, or null.
  Control* cell_control(int row, int column) const;
  uint32_t cell_hash(int row, int column) const { return store_.text_hash(row, column); }
  // The stored text, valid until the next change (empty for a bad cell); a
  // cell holding an edit box gives the box's text, a cell holding any other
  // control an empty text.
  TableTextView cell_text_ptr(int row, int column) const;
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
  // A loader's cell texts, stored as given (8-bit, or UTF-16 units): `size`
  // bytes copied, or, while a file image is adopted (image_adopt until
  // image_adopt_end, see TableCellStore), referred to where they lie in it.
  bool cell_bytes_set(int row, int column, const char* bytes, int size, bool utf16);
  int image_adopt(String& image) { return store_.image_adopt(image); }
  void image_adopt_end() { store_.image_adopt_end(); }
  bool cell_text_refer(int row, int column, int image, int offset, int size, bool utf16);
  // A loader's cell text written in place (see TableCellStore::text_room):
  // room for up to `size` bytes, then its first `size` bytes as the cell's.
  char* cell_text_room(int size, bool utf16) { return store_.text_room(size, utf16); }
  bool cell_text_room_set(int row, int column, int size, bool utf16);
  // Marks cells first..first+count-1 of the column UTF-16 (their bytes stay).
  bool cells_utf16_mark(int column, int first, int count) { return store_.cells_utf16_mark(column, first, count); }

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
  // ---- list cells (table_list_cells.cpp) ----
  // The column's list, null without one.
  TableEntryList* column_list(int column) const;
  int cell_list_value(int row, int column);
  bool cell_list_value_set(int row, int column, int value);
  bool cell_list_text_w_set(int row, int column, const String& text);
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
  // Sort keys held now (primary and secondary): none while no column sorts.
  long long sort_keys_held() const { return static_cast<long long>(keys1_.size() + keys2_.size()); }
  // Hooks for what the feature buttons and the hosting window do.
  virtual void feature_buttons_update();
  virtual void sort_changed_notify();
  // Repaints of a cell or of a row (the drawing comes with the geometry).
  virtual void cell_repaint(int row, int column) { redraw_cell(row, column); }
  virtual void row_repaint(int row) { row_redraw(row); }
  virtual void cell_changed_notify(int row, int column) { cell_changed_send(row, column, nullptr); }

  bool invariants_hold() const;

  // ---- saved state and column text forms (table_state.cpp) ----
  // Both directions by the store's writing flag; a nameless table saves
  // nothing (false).
  bool state_save(SettingsStore& store) override;
  void sort_state_exchange(SettingsStore& store);
  void options_state_exchange(SettingsStore& store);
  // The sorts as stored: 0 for none, column + 1, negative when descending
  // (for the secondary, when sort2_ascending is clear).
  int32_t sort_value() const;
  int32_t sort2_value() const;
  // Lists of one number per column joined by commas.
  void column_widths_text(String& out) const;
  String alignments_to_text() const;
  bool alignments_from_text(const String& text);
  String sort_types_to_text() const;
  void sort_types_from_text(const String& text);
  // TABLE_ALIGN_LEFT for a bad column.
  int32_t column_alignment(int column) const;
  bool column_alignment_set(int column, int code);
  // The column's cell area: its header button's sides, from below the
  // header to the inner bottom.
  bool column_cells_rect(int column, Rect& out) const;
  bool column_cells_redraw(int column);

  // ---- menu commands (table_menu_commands.cpp) ----
  bool menu_command(int command) override;
  bool menu_value_chosen(int value, int command) override;
  // "Don't sort rows" from a column's menu: the primary column promotes
  // the secondary, the secondary column is dropped, any other ends the sort.
  void column_sort_off(int column);
  // After the "Dual column sorting" item changed dual_sort.
  void dual_sort_toggled();

  // ---- the find (table_find.cpp) ----
  // Asks for the text when prompt is set or the text is empty, then
  // searches on from the focus cell, wrapping to the top; a failed search
  // offers to revise the text. True unless nothing could be asked.
  bool find(bool prompt);

  // ---- Control operations the table overrides ----
  void client_rect_calc() override;
  int height_preferred_get(int available_width) override;
  void scroll_notify(ControlArg bar, ControlArg value) override;
  bool wheel(int x, int y, double delta) override;
  void window_set_children() override;
  void metrics_update(int options) override;
  void hide_before(bool hiding) override;
  bool highlight_set(bool on, int options) override;
  void enable_changed(bool enabled) override;
  void subcontrol_focus_changed(Control* sub, bool gained) override;
  bool subcontrol_key(ControlArg a, ControlArg b, ControlArg c) override;
  void edit_changed(Control* source, int code) override;
  void focus_changed(bool gained) override;
  void radio_checked(ControlArg radio) override;
  void draw(Canvas& canvas) override;
  bool key_down(int key, int modifiers) override;
  bool mouse_left_down(int x, int y, int keys) override;
  bool mouse_left_up(int x, int y, int keys) override;
  bool mouse_left_click(int x, int y, int keys) override;
  bool mouse_left_double(int x, int y, int keys) override;
  bool mouse_right_down(int x, int y, int keys) override;
  bool mouse_right_click(int x, int y, int keys) override;
  bool mouse_move(int x, int y, int keys) override;
  void mouse_leave() override;
  void tick() override;
  bool cursor_update(const Point& p) override;
  bool button_pressed(Control* button) override;
  void table_notify(ControlArg argument) override;
  void table_change_notify(ControlArg argument) override;
  void check_changed(ControlArg source, ControlArg checked) override;
  void dropdown_changed(ControlArg source, ControlArg argument) override;
  void selection_changed(Control* source, int code) override;
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  void context_menu_open() override;
  bool drag_over(int press_x, int press_y, int button) override;
  bool drag_accept(IDataObject* data) override;
  bool files_drop(DropRecord& record, Vector<String>& names_w) override;
  bool folders_drop(DropRecord& record, Vector<String>& names) override;

  // ---- column tools (table_column_fill.cpp, table_column_trim.cpp,
  // table_column_search.cpp, table_column_tools.cpp) ----
  // "Set Entire Column": the dialog, then the fill.
  void fill_column_dialog(int column);
  // The fill of a confirmed choice (TableFillChoice of dialog_hooks.h); the
  // cells stored, -1 when refused or for a bad column.
  int fill_column(int column, const TableFillChoice& choice);
  // The column search: the changes, -1 when the table is not shown and
  // enabled, the column is bad or there are no rows, -2 when cancelled.
  int32_t replace_in_column(int column, bool continue_search);
  void trim_column_dialog(int column, const char* help_topic);
  // Trims every shown cell (TABLE_TRIM_* flags): the cells changed; the
  // characters removed in *removed.
  int32_t trim_column(int column, int* removed, uint32_t trim_flags);
  // The characters removed from one cell in its own encoding; -1 for a
  // missing cell.
  int32_t trim_cell(int row, int column, uint32_t trim_flags);
  void column_reset(int column);
  // mode: 0 unchecks, 1 toggles, 2 checks every shown checkbox.
  bool column_check_all(int column, int mode);
  bool column_cells_select(int column, bool select);
  // Every row's UTF-16 text in display order, each followed by a line end.
  bool column_texts(int column, String& out);
  void column_copy_to_clipboard(int column);
  // ---- small column queries (table_column_queries.cpp) ----
  bool is_column_invalid(int column) const { return !is_valid_column(column); }
  Control* column_editor_get(int column) const;
  bool is_column_multiline(int column) const;
  bool is_column_multi_select(int column) const;
  bool is_column_click_deselects(int column) const;
  bool column_has_utf16_cell(int column) const;
  bool is_checkbox_column(int column) const;
  bool is_editable_text_column(int column) const;
  bool is_trimmable_column(int column) const;
  bool is_read_only_text_column(int column) const;
  // The help topic of the column's header button; null for a bad column.
  const char* column_header_help_topic(int column) const;
  // compare_flags: 0 ignores case, else exact (String::compare_w).
  int row_find_text_w(int column, const String& text_w, int compare_flags);
  int row_find_text_select_w(int column, const String& text_w, int compare_flags);
  int row_first_editable_column(int row) const;
  bool column_date_range(int column, DateTime& earliest, DateTime& latest);
  // One entry per column the table's column_participates_query leaves in
  // (UTF-16 name, value = column index); TABLE_LIST_* flags.
  void columns_list_fill(ListboxControl& list, ControlArg argument, uint32_t list_flags);
  // ---- column sums (table_statistics.cpp); hidden rows and the pinned row
  // are left out ----
  double column_sum(int column);
  double column_size_sum(int column);
  int32_t column_int_sum(int column);
  // ---- the table as a value (table_value_text.cpp) ----
  void value_get(Var& out) override;
  bool value_set(const Var& value) override;
  bool value_is_default() override;
  bool state_load(SettingsStore& store) override;
  void debug_info_append(String& out) override;
  void setting_changed(ControlArg tag, ControlArg index) override;
  void subcontrols_register() override;
  // The value text in value_text_encoding (nothing without rows).
  void value_text_write(String& out);
  // Appends the rows of a value text (comma or tab separated).
  void value_text_read(ByteStream& stream);
  // ---- copy from another table (table_copy.cpp); TABLE_COPY_* flags ----
  void copy_from(TableControl& source, int first_row, int count, uint32_t copy_flags);

  // ---- export and import (table_export_csv.cpp, table_export_html.cpp, table_import*.cpp) ----
  void export_csv_dialog();
  void export_csv_path(const char* path, uint32_t export_flags);
  void export_csv(const String& path_w, uint32_t export_flags);
  bool export_html_dialog(uint32_t exclude_mask, Picture* icon, double font_size, const char* font_family,
                          uint32_t flags);
  bool export_html_file(const String& path_w, uint32_t exclude_mask, Picture* icon, double font_size,
                        const char* font_family, uint32_t flags, int cell_padding);
  bool write_html(ByteSink& stream, uint32_t exclude_mask, double font_size, const char* font_family,
                  uint32_t flags, int cell_padding);
  void import_csv_dialog();
  void import_csv_path(const char* path, uint32_t flags);
  bool import_csv_file(const String& path_w, uint32_t flags);
  void import_csv(ByteStream& stream, int64_t total_size, uint32_t flags, int code_page);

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
  // Operations of its own running (TableOperation, table_operation.h).
  int32_t operation_depth = 0;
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
  HCURSOR resize_saved_cursor = nullptr;
  int32_t checkbox_width = 0;
  int32_t checkbox_height = 0;
  int32_t horizontal_range_min = 0;
  int32_t horizontal_range_max = 10000;
  std::vector<int32_t> positions;

 private:
  struct FeatureButton {
    uint32_t flags = 0;
    std::unique_ptr<ButtonControl> button;
  };
  // Rows appended with their columns' defaults and cell controls.
  bool rows_grow(int count, bool mark_utf16);
  void row_controls_make(int first, int last);
  void selected_count_adjust(int row, bool selected);
  void row_select_store(int row, bool selected);
  bool column_move_refs_swap(int a, int b);
  void column_event_send(int column);
  int header_first_number() const { return corner_control_ ? 3 : 2; }
  bool list_value_text_get(int row, int column, TableEntryList* list, int mode, Var& out);
  bool list_text_store(int row, int column, TableEntryList* list, int entry);
  std::vector<FeatureButton> feature_buttons_;
  // A new button set up as the table's steps since the column was added
  // would have left it; `own`: as the column's own (one of the table's
  // subcontrols, shown with it), else only to be measured.
  void header_set_up(int column, ButtonControl& header, bool own);
  // The column's header's preferred width, from its button or, when that
  // is not made, from the model set up as it would be.
  int header_width_preferred(int column);
  std::unique_ptr<ButtonControl> corner_control_;
  std::unique_ptr<ScrollbarControl> vertical_bar_;
  std::unique_ptr<ScrollbarControl> horizontal_bar_;
  std::unique_ptr<Control> cell_editor_;
  std::unique_ptr<Control> glyph_editor_;
  // A plain list editor never edited: what a column whose editor is due
  // reads (its buttons' width, its empty list) without making its own.
  mutable std::unique_ptr<Control> plain_editor_model_;
  // The column's editor when made, the model when it is due, else null.
  Control* list_editor_or_model(const TableColumn& col) const;
  // The open editor (the cell editor, else the glyph editor), null.
  Control* open_editor() const { return cell_editor_ ? cell_editor_.get() : glyph_editor_.get(); }
  // Glyph cells (table_glyph_cells.cpp).
  bool glyph_editor_open(int row, int column);
  void glyph_edit_commit();
  // The controls held in cells that the last placement put on screen.
  std::vector<Control*> placed_controls_;
  bool updating_bars_ = false;
  int columns_deferred_from_ = -1;  // the first column added since columns_add_begin
  int column_cells_ahead_ = 0;      // cells of columns made ahead of their appends
  bool painting_ = false;
  int feature_area_height() const;
  void scrollbars_make();
  bool editor_open(int row, int column);
  void editor_text_load(int row, int column);
  bool editor_keys_first(int key, int modifiers);
  // Keyboard moves (table_moves.cpp).
  bool move_row_itself(int direction, int amount);
  bool move_row_focus(int direction, int amount, int move_flags);
  bool move_focus_vertical(int position, int column, int direction, int amount);
  bool move_focus_across(int position, int column, int direction, int amount, int move_flags);
  bool focus_across_at(int position, int column, int move_flags);
  // The mouse (table_mouse.cpp).
  bool left_click_cell(const Point& p, int position, int column, int keys);
  bool left_click_selects(int row, int column, int keys);
  bool alt_click(const Point& p, int keys);
  bool header_press(Control* button);
  void border_drag_start(int column, int x);
  void border_drag_widen(int amount);
  // Rows dragged out (table_drag.cpp).
  bool rows_drag_out(int button);
  bool path_store(int& row_counter, const String& path, bool wide);
  template <typename List>
  bool file_list_take(List& paths, bool wide);
  // Painting steps (table_paint.cpp).
  void odd_rows_paint(Canvas& canvas);
  void columns_paint(TablePaintContext& context);
  void cell_paint(TablePaintContext& context, const Rect& r, int row, int column);
  void empty_text_paint(Canvas& canvas, TablePaintContext& context);
  // Find steps (table_find.cpp).
  bool find_text_ask();
  bool find_column_searched(int column) const;
  bool find_cell_matches(int row, int column, const String& wanted_w, std::vector<wchar_t>& buffer);
  bool find_scan(int& found_row, int& found_column);
  // trim_column; refused when the column is bad or a derived table said no.
  int32_t trim_column_run(int column, int* removed, uint32_t trim_flags, bool& refused);
  // The column search's steps (table_column_search.cpp).
  struct ColumnSearch;
  bool column_search_ask(ColumnSearch& run, bool continue_search);
  void column_search_start(ColumnSearch& run);
  bool column_search_prompting(ColumnSearch& run, int row, int& offset, bool& stop);
  void column_search_found(ColumnSearch& run, int row, int position, int start, int end);
  void column_search_report(ColumnSearch& run);
  int selected_count_ = 0;
  int control_columns_ = 0;
  // Rows holding row buttons; their placing and showing.
  int row_button_rows_ = 0;
  static void row_buttons_release(void* buttons, void* table);
  void row_buttons_place(int x, std::vector<Control*>& placed);
  void row_buttons_show(bool shown);
  void row_buttons_join();
  bool deleting_runs_ = false;
  long long rows_visited_ = 0;

  friend class TableRow;
  friend class TableCell;
  // One row's key on one column: bytes in its cache's key text for the
  // text types (a collation key, or the UTF-16 units), a number for the
  // others; `valid` is cleared when the cell changes.
  struct SortKey {
    uint32_t text_at = 0;
    uint32_t text_size = 0;
    double number = 0.0;
    bool valid = false;
  };
  void key_invalidate(int row, int column);
  // The cached keys follow a row moved from `from` to `to`.
  void keys_row_move(int from, int to);
  void keys_follow(int primary, int type1, int secondary, int type2);
  void column_references_after_delete(int column);
  bool text_store(int row, int column, const String& text, bool single_line);
  // Keys of the texts one sort has met, so that a repeated text is
  // collated once (table_sort.cpp).
  class TextKeyMemo;
  void key_compute(int row, int column, int type, SortKey& out, std::vector<char>& text,
                   TextKeyMemo* memo = nullptr);
  // Step of sort: the keys of the shown rows that are not valid.
  void keys_compute(const std::vector<int32_t>& order, int shown, int primary, int type1, int secondary,
                    int type2);
  void order_by_keys(std::vector<int32_t>& order, int shown, int primary, int type1, int secondary, int type2);

  std::vector<std::unique_ptr<TableColumn>> columns_;
  TableCellStore store_;
  // Per row, the cached sort keys of the primary and secondary columns.
  std::vector<SortKey> keys1_;
  std::vector<SortKey> keys2_;
  // The bytes of each cache's text keys, written one after another; a
  // key's bytes stay put until the cache's keys are all made again.
  std::vector<char> keys1_text_;
  std::vector<char> keys2_text_;
  int keys1_column_ = -1, keys1_type_ = -1;
  int keys2_column_ = -1, keys2_type_ = -1;
  int keys_code_page_ = -1;     // the code page and day order the cached keys
  bool keys_day_first_ = false; // were made under
  long long keys_computed_ = 0;
};

// Trim flags of trim_cell and trim_column, applied in this order.
enum : uint32_t {
  TABLE_TRIM_LEADING = 0x1,        // whitespace at the start of the cell
  TABLE_TRIM_TRAILING = 0x2,       // whitespace at the end of the cell
  TABLE_TRIM_LINE_STARTS = 0x4,    // spaces and tabs at the start of every line
  TABLE_TRIM_LINE_ENDS = 0x8,      // spaces and tabs at the end of every line
  TABLE_TRIM_REDUCE_SPACES = 0x10, // runs of spaces become one space
};

// columns_list_fill flags.
enum : uint32_t {
  TABLE_LIST_CLEAR = 0x1,
  TABLE_LIST_TRIMMABLE_ONLY = 0x2,
  TABLE_LIST_ENTRY_FLAG = 0x4000,  // added to the entries' flags
};

// copy_from flags.
enum : uint32_t {
  TABLE_COPY_READ_ONLY = 0x1,       // the copied columns' editors become read-only
  TABLE_COPY_ROWS_ONLY = 0x2,       // keep this table's columns
  TABLE_COPY_DISPLAY_ORDER = 0x4,   // rows by display position on both sides
  TABLE_COPY_SHOWN_COLUMNS = 0x8,   // leave out the source's hidden columns
};

// Column flag bits the value text and the statistics read.
enum : uint32_t {
  COLUMN_NOT_IN_STATISTICS = 0x4000000, // no statistics lines
};

// The name of a sort method by its place in the menu (0-5), with its command
// and sort type; null outside 0-5.
const char* table_sort_type_info(int index, int& command, int32_t& sort_type);

// The tables' search text (UTF-16), one for the whole program.
String& table_find_text();
// What the finds have done since the start: cells whose text was read
// (through the store's views) and growths of the one conversion buffer
// each scan reuses (no text object is made per cell).
struct TableFindCounters {
  long long cells_read = 0;
  long long buffer_growths = 0;
};
TableFindCounters& table_find_counters();
// What the column tools have done since the start: cell texts copied out
// of the store to be changed (the rest are read through its views).
struct TableColumnToolCounters {
  long long texts_copied = 0;
};
TableColumnToolCounters& table_column_tool_counters();
