// CSV_TableControl (csv_table_control.h): construction.
#include <windows.h>

#include "editor/csv_table_control.h"

#include "editor/csv_clipboard_formats.h"
#include "editor/csv_instance.h"
#include "editor/csv_table_picture.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_store.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/window/input_hooks.h"
#include "qx/window/ole_drag_drop.h"
#include "editor/csv_main_window.h"

// Sets up a document's grid and answers the table's hooks for editing, dragging, exporting and
// swapping, handing changes to the main window where there is one. A row drag starts in
// drag_data_collect, which sets rows_dragging; drag_accept judges the row under the cursor,
// data_drop passes the drop to row_drop, and drag_done clears the flag. The window and document
// pointers may be null, so the hooks test them before use.
CSV_TableControl::CSV_TableControl() {
  table_flags |= csv_table_flags | csv_table_alt_click_swaps;
  flags |= csv_table_control_flag;
  tab_through_cells = 1;
  dual_sort = 1;
  // Rows are selected as a whole: Ctrl+click and Shift+click on the row
  // numbers, Select All Rows, and the row commands that act on them.
  multi_row_selection_mode_set();
  control_group_make(this, static_cast<Control*>(nullptr));
  // Rows leave by their row-number column, carrying the row format.
  if (csv_row_clipboard_format == 0) csv_clipboard_formats_register();
  drag_column = 0;
  // The format id is copied here, so the registration above has to come first.
  drag_format = static_cast<int32_t>(csv_row_clipboard_format);
  menu_button_setup();
  padding_off_set(true);
}

namespace {

// Only asks whether the data could be delivered as global memory; nothing is transferred. Format
// 0, an id not yet registered, never matches.
bool offers_format(IDataObject* data, CLIPFORMAT format) {
  if (!data || format == 0) return false;
  FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  return data->QueryGetData(&f) == S_OK;
}

}  // namespace

Control* CSV_TableControl::editor_get() {
  if (document && document->edit_mode == csv_mode_multiline) return &document->editor;
  return TableControl::editor_get();
}

void CSV_TableControl::editor_created(int, int, Control* editor) {
  if (auto* box = editor ? static_cast<EditboxControl*>(editor->as_editbox()) : nullptr)
    box->options2 |= editbox2_no_statistics_key | editbox2_store_replaces;
}

// The cursor position goes from screen to the window's scaled space, then to a display position,
// then to a storage row. Without a window or a cursor position the row stays -1, which refuses a
// dragged row but not a file list.
bool CSV_TableControl::drag_accept(IDataObject* data) {
  int row_under = -1;
  Point p;
  if (window && input_cursor_pos(&p)) {
    window->point_screen_to_logical_scaled(p);
    row_under = row_at_position(row_at_point(p));
  }
  return drag_accept_row(data, row_under);
}

bool CSV_TableControl::drag_accept_row(IDataObject* data, int row_under) {
  if (column_count() == 0 && offers_format(data, CF_HDROP)) return true;
  // Once the data offers the row format, this test alone decides and the base table is not asked.
  if (offers_format(data, static_cast<CLIPFORMAT>(csv_row_clipboard_format)))
    return is_valid_row(row_under) && row_under != drag_row;
  return TableControl::drag_accept(data);
}

bool CSV_TableControl::data_drop(DropRecord& record) {
  if (!offers_format(record.object, static_cast<CLIPFORMAT>(csv_row_clipboard_format)))
    return TableControl::data_drop(record);
  // The record holds the point in the window's scaled space while the drop
  // is offered.
  int row_under = row_at_position(row_at_point(Point(record.x, record.y)));
  // Without a window the keys count as 0, which means a move.
  uint32_t keys = window ? static_cast<uint32_t>(window->drop_target.keys) : 0u;
  return row_drop(record.object, row_under, keys);
}

// False means only that the data is not a row. A row drop that is ignored still returns true, so
// it counts as handled.
bool CSV_TableControl::row_drop(IDataObject* data, int row_under, uint32_t keys) {
  if (!offers_format(data, static_cast<CLIPFORMAT>(csv_row_clipboard_format))) return false;
  // A row of another table, a drop outside the rows or on the dragged row
  // itself does nothing.
  if (!rows_dragging || !is_valid_row(row_under) || !is_valid_row(drag_row) || row_under == drag_row) return true;
  // The mask drops the mouse button bits. Ctrl with the left button still copies, while Ctrl+Shift
  // leaves two bits set, fails the comparison and moves.
  bool copy = (keys & (MK_CONTROL | MK_SHIFT | MK_ALT)) == MK_CONTROL;
  if (main_window) main_window->row_drag(drag_row, row_under, !copy);
  return true;
}

bool CSV_TableControl::drag_data_collect(ControlArg drag, ControlArg data) {
  // The refusal comes before the editor, edit or selection is touched, so a refused press changes
  // nothing here.
  if (!is_valid_row(drag_row) || sort_column >= 0) return false;
  if (document) {
    document->editor.text_clear_w();
    document->editor.enable(false);
  }
  end_edit(false);
  multi_row_selection_mode_set();
  select_all(false, false);
  row_selected_set(drag_row, true, 0);
  drag_effects = csv_row_drag_kind;
  // The flag takes the base table's answer, so a drag that fails to start does not leave it set.
  rows_dragging = TableControl::drag_data_collect(drag, data);
  return rows_dragging;
}

// With the flag cleared, row_drop ignores a row that comes later from another table.
void CSV_TableControl::drag_done(uint32_t effect) { rows_dragging = false; }

void CSV_TableControl::drag_picture_query(ControlArg drag) {
  auto* data = reinterpret_cast<DataObject*>(drag);
  HBITMAP bitmap = shared_table_bitmap();
  if (data && bitmap) data->drag_bitmap_set(bitmap, false);
}

void CSV_TableControl::operation_begun() {
  if (main_window) main_window->table_operation_begun(this);
}

void CSV_TableControl::operation_ended() {
  if (main_window) main_window->table_operation_ended(this);
}

// The bit is only added, never cleared, so flags set by the caller stay.
void CSV_TableControl::export_header_hook(ControlArg dialog, uint32_t& export_flags) {
  if (main_window && main_window->has_no_column_names()) export_flags |= TABLE_EXPORT_NAMES_UNCHECKED;
}

bool CSV_TableControl::export_cell_hook(uint32_t& field_flags, int& encoding, String& separator, String& line_end) {
  CSV_MainWindow::CSV_WriteParameters parameters;
  // If the window has no parameters for this table, the separator and line end passed in stay as
  // they are.
  if (main_window && main_window->csv_write_parameters(this, encoding, parameters)) {
    separator = parameters.separator;
    line_end = parameters.newline;
  }
  return false;
}

void CSV_TableControl::swap_with_anchor(int row1, int column1, int row2, int column2) {
  if (main_window) main_window->table_cells_swapped(this, row1, column1, row2, column2);
  else swap_cells(row1, column1, row2, column2);
  // The anchor goes after either kind of swap, so the next swap needs a newly marked cell.
  swap_anchor_drop();
}

void CSV_TableControl::swap_anchor_set(int row, int column) {
  // Preparation runs before the mark is set, so a pending edit is dealt with first.
  if (main_window) main_window->cell_mark_prepare(this);
  TableControl::swap_anchor_set(row, column);
}

// Called before a column tool changes its column; the description arrives as a char pointer packed
// in a ControlArg. The window opens the change and records the column's cells.
bool CSV_TableControl::edit_focus_lost(ControlArg command, ControlArg column, ControlArg description) {
  if (!main_window) return TableControl::edit_focus_lost(command, column, description);
  main_window->column_tool_begin(this, static_cast<int>(column), reinterpret_cast<const char*>(description));
  return false;
}

// Closes what edit_focus_lost opened. A changed count of 0 makes column_tool_end drop the record,
// so no undo step remains.
bool CSV_TableControl::edit_begin_request(ControlArg command, ControlArg column, ControlArg changed) {
  if (!main_window) return TableControl::edit_begin_request(command, column, changed);
  main_window->column_tool_end(this, static_cast<int>(changed));
  return true;
}
