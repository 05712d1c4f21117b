// TableControl: the mouse. Presses open editors and start column-border
// drags; clicks select, toggle checkboxes and swap cells; double clicks fit
// columns and reach the owners and the window; the right button moves the
// focus by right_click_mode; header presses cycle the sort; the cursor
// follows what lies under the point.
#include <algorithm>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/busy_state.h"
#include "qx/system/message_pump.h"
#include "qx/system/sound.h"
#include "qx/window/input_hooks.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/mouse_input.h"

namespace {

// layout_refresh: keep the horizontal scrolling as it is.
constexpr int BORDER_DRAG_LAYOUT = 16;

// Strips the mouse button bits, so that a result of 0 means "no modifier key held" even while a
// button is down.
int modifiers_of(int keys) { return keys & static_cast<int>(input_modifier_mask); }

EditboxControl* mouse_editbox_of(Control* control) {
  return control ? static_cast<EditboxControl*>(control->as_editbox()) : nullptr;
}

// Text and integer columns take text; a press opens their editor at once.
bool opens_on_press(const TableColumn& col) {
  return (col.type == table_column_text && !(col.flags & COLUMN_READ_ONLY)) || col.type == table_column_integer;
}

// The read-only test covers both types, because a swap writes to both cells.
bool swaps_by_alt_click(const TableColumn& col) {
  return (col.type == table_column_text || col.type == table_column_integer) && !(col.flags & COLUMN_READ_ONLY);
}

}  // namespace

// ---- column-border drags ----

void TableControl::border_drag_start(int column, int x) {
  // A resize_column of 0 or more is what marks a drag as running, and border_drag_end sets it back
  // to -1. The cursor replaced here is kept so that it can be restored then.
  resize_column = column;
  resize_start_x = x;
  resize_saved_cursor = cursor_set(load_system_cursor(IDC_SIZEWE));
  window_capture_take();
  hot_cell_clear();
  tick_join();
}

// May be called at any time and does nothing when no drag is running; presses, releases and the
// pointer leaving all call it first. The mouse capture is not given up here: the next tick sees
// that the drag is over, releases it and leaves the tick list.
void TableControl::border_drag_end() {
  if (resize_column < 0) return;
  cursor_set(resize_saved_cursor);
  resize_saved_cursor = nullptr;
  resize_column = -1;
  scroll_x_clamp(0);
}

void TableControl::border_drag_widen(int amount) {
  TableColumn* col = column(resize_column);
  if (!col) return;
  // Keeps the column at least 1 wide, and the start point moves only by what was really applied.
  // With width 40 and start 200, a move to 140 asks for -60 but gets -39: width 1, start 161. A
  // move to 150 then changes nothing, and one to 170 adds 9, so the border waits until the pointer
  // has come back to it.
  int grow = std::max(amount, 1 - col->width);
  col->width += grow;
  resize_start_x += grow;
  layout_refresh(BORDER_DRAG_LAYOUT);
}

void TableControl::tick() {
  // Ends what border_drag_start began, whichever path finished the drag.
  if (!border_dragging()) {
    window_capture_release();
    tick_leave();
    return;
  }
  // Mouse moves do the resizing as long as the pointer travels; the tick is for a pointer resting
  // on the visible horizontal bar with the button still held, when no moves arrive.
  if (!window || !mouse_primary_button_down() || !horizontal_bar_ || !horizontal_bar_->is_visible()) return;
  Point cursor;
  if (!input_cursor_pos(&cursor)) return;
  window->point_screen_to_logical_scaled(cursor);
  if (!horizontal_bar_->rect.contains(cursor)) return;
  // Held over the bar: the column grows and the view follows it.
  TableColumn* col = column(resize_column);
  if (!col) return;
  // At least 1 even without grid lines, or the column would never grow. Width and scroll rise by
  // the same amount, which keeps the dragged border at the same place on the screen.
  int divider = std::max(1, grid_width());
  col->width += divider;
  scroll_x += divider;
  layout_refresh(BORDER_DRAG_LAYOUT);
}

// ---- the left button ----

bool TableControl::mouse_left_down(int x, int y, int keys) {
  Point p(x, y);
  // A drag whose release never arrived is closed before the new press is looked at.
  border_drag_end();
  if (modifiers_of(keys) != 0 || point_in_editor(p)) return false;
  int position, column;
  TableColumn* col = cell_at_point(p, position, column);
  if (col && !(flags & control_disabled)) {
    int row = row_at_position(position);
    // Taking the focus or opening an editor can run handlers that destroy the table or change it.
    // Liveness and the serial are therefore compared after each such call, and on a mismatch the
    // function returns without touching another member.
    int32_t serial_before = serial;
    if (window && !has_focus()) focus_set(true);
    if (!control_is_alive(this) || serial != serial_before) return true;
    if (opens_on_press(*col)) {
      begin_edit(row, column);
      if (!control_is_alive(this) || serial != serial_before) return true;
    } else if (drag_format != TABLE_DRAG_OFF && (!is_valid_column(drag_column) || column == drag_column)) {
      // Reached only for cells that do not open an editor on the press, so text and integer cells
      // covered by opens_on_press start no row drag with the left button. A valid drag_column
      // limits dragging to that column; otherwise every such cell can start it.
      drag_row = row;
      Rect band;
      if (window && row_rect(row, band)) window->drag_start_set(mouse_left, band, this);
    }
  }
  // Also reached after a cell has taken the press, so a point close enough to a border can both
  // focus a cell and start a drag.
  int border = column_border_at_point(p);
  if (border < 0) return false;
  border_drag_start(border, x);
  return true;
}

bool TableControl::mouse_left_up(int x, int y, int keys) {
  border_drag_end();
  return false;
}

bool TableControl::mouse_move(int x, int y, int keys) {
  Point p(x, y);
  if (border_dragging()) {
    // The button may have been released where the table did not hear of it; the first move without
    // the button bit ends the drag instead of resizing on.
    if (!(keys & input_left_button)) {
      border_drag_end();
      return false;
    }
    border_drag_widen(x - resize_start_x);
    return true;
  }
  hot_cell_at_point(p);
  return column_border_at_point(p) >= 0;
}

void TableControl::mouse_leave() {
  border_drag_end();
  hot_cell_clear();
}

// ---- swapping cells with Alt ----

void TableControl::swap_anchor_set(int row, int column) {
  // In row mode the row's selection is taken off first, so that the anchor cell alone stands out.
  // The anchor is recorded last, after the editor has closed.
  if (selection_mode == 2) row_selected_set(row, false, 0);
  edit_end(true);
  cell_selected_set(row, column, true, 0);
  swap_anchor_row = row;
  swap_anchor_column = column;
}

void TableControl::swap_with_anchor(int row1, int column1, int row2, int column2) {
  swap_cells(row1, column1, row2, column2);
  // The anchor goes only after the swap, so the next Alt click starts a new pair.
  swap_anchor_drop();
}

void TableControl::swap_anchor_drop() {
  // The cell is tested because rows or columns may have gone since it was marked; the fields are
  // reset in either case.
  if ((table_flags & TABLE_ALT_CLICK_SWAPS) && is_valid_cell(swap_anchor_row, swap_anchor_column))
    cell_selected_set(swap_anchor_row, swap_anchor_column, false, 0);
  swap_anchor_row = swap_anchor_column = -1;
}

// The first Alt click marks a cell and the second swaps with it. A click on anything that cannot
// be swapped gives up the mark. The answer is true throughout, so no Alt click goes on to select
// or edit.
bool TableControl::alt_click(const Point& p, int keys) {
  int position, column;
  TableColumn* col = cell_at_point(p, position, column);
  if (!col || !swaps_by_alt_click(*col)) {
    swap_anchor_drop();
    return true;
  }
  int row = row_at_position(position);
  if (is_valid_cell(swap_anchor_row, swap_anchor_column))
    swap_with_anchor(swap_anchor_row, swap_anchor_column, row, column);
  else
    swap_anchor_set(row, column);
  return true;
}

// ---- clicks ----

bool TableControl::mouse_left_click(int x, int y, int keys) {
  Point p(x, y);
  // Cleared before any early return, so that after a click outside the cells a double click finds
  // no matching row and is treated as a fresh click.
  press_row = -1;
  if (flags & control_disabled) return false;
  int mods = modifiers_of(keys);
  // Tested ahead of the editor, so an Alt click inside an open editor still belongs to swapping. A
  // Ctrl click there also stays with the table, by the exception in the next test.
  if ((mods & input_alt) && (table_flags & TABLE_ALT_CLICK_SWAPS)) return alt_click(p, keys);
  if (point_in_editor(p) && !(mods & input_ctrl)) return false;
  int position, column;
  TableColumn* col = cell_at_point(p, position, column);
  if (!col) return false;
  // Holds the position on display, not the row number; mouse_left_double compares it with a
  // position too, and the two differ whenever row_at_position maps them to different numbers.
  press_row = position;
  int row = row_at_position(position);
  // Both refusals sound the error, but a disabled cell uses up the click, while a column with the
  // disabled look answers false and lets it pass on. A disabled cell in such a column takes the
  // second way.
  if (!is_cell_enabled(row, column) && !(col->flags & COLUMN_DISABLED_LOOK)) {
    sound_play_error();
    return true;
  }
  if (col->flags & COLUMN_DISABLED_LOOK) {
    sound_play_error();
    if (col->type == table_column_control) end_edit(false);
    return false;
  }
  // The window may claim the click before the table acts on it. As its handler can destroy the
  // table, liveness is checked before col is used again.
  if (window && window->cell_click_query(this, row, column, p)) return true;
  if (!control_is_alive(this)) return true;
  if (col->is_checkbox()) return mods == 0 && checkbox_cell_click(p, row, column);
  return left_click_cell(p, position, column, keys);
}

// Position and column must come from a hit in cell_at_point, since the column is indexed without a
// check. A plain click on an editable cell goes to the editor; everything else goes to selection,
// or is declined when neither the column nor the table selects.
bool TableControl::left_click_cell(const Point& p, int position, int column, int keys) {
  const TableColumn& col = *columns_[column];
  int mods = modifiers_of(keys);
  int row = row_at_position(position);
  bool selects = (col.flags & (COLUMN_SINGLE_SELECT | COLUMN_MULTI_SELECT)) != 0;
  if ((mods & (input_shift | input_ctrl)) && selects) end_edit(false);
  if (mods == 0 && !(col.flags & COLUMN_READ_ONLY)) {
    // An editable cell takes the click in its editor.
    if (is_editing_cell(row, column)) return true;
    int32_t serial_before = serial;
    begin_edit(row, column);
    if (!control_is_alive(this) || serial != serial_before) return true;
    if (EditboxControl* box = mouse_editbox_of(cell_editor_.get())) {
      int line = 0;
      // The editor did not exist when the button went down, so the caret is placed by hand at the
      // character under the pointer.
      box->caret_set(box->position_at_point(p.x, p.y, line), true);
    }
    return true;
  }
  if (!selects && selection_mode == 0) return false;
  return left_click_selects(row, column, keys);
}

bool TableControl::left_click_selects(int row, int column, int keys) {
  const TableColumn& col = *columns_[column];
  int mods = modifiers_of(keys);
  bool ranges = (col.flags & COLUMN_MULTI_SELECT) || selection_mode == 2;
  if ((mods & input_shift) && ranges) {
    // range_select is given the physical row, unlike the focus and toggle calls in this function,
    // which take the row as it is.
    range_select(physical_row(row), column, true);
    return true;
  }
  if ((mods & input_ctrl) && ranges) {
    // The focus moves before the toggle, and an editor opens only in columns that ask for it with
    // COLUMN_CTRL_CLICK_EDITS.
    focus_cell_set(row, column, (col.flags & COLUMN_CTRL_CLICK_EDITS) ? 0 : TABLE_FOCUS_NO_EDITOR);
    selection_toggle(row, column);
    if (selection_mode == 2) focus_cell_set(row, column, TABLE_FOCUS_NO_EDITOR);
    invalidate();
    return true;
  }
  if (selection_mode == 2) {
    // A plain click on a row that is already selected then only moves the focus, so a selection of
    // several rows survives it.
    if ((col.flags & COLUMN_PLAIN_CLICK_KEEPS) && is_row_selected(row)) {
      focus_cell_set(row, column, TABLE_FOCUS_NO_EDITOR);
      return true;
    }
    // Everything is cleared first, so the toggle further down finds the clicked row unselected and
    // turns it on.
    select_all(false, false);
  }
  if (col.flags & COLUMN_MULTI_SELECT) {
    // The same for a multi-select column: with its cells cleared, the toggle leaves just the
    // clicked one selected.
    for (int r = 0; r < row_count(); ++r)
      if (is_cell_selected(r, column)) cell_selected_set(r, column, false, 0);
    focus_cell_set(row, column, TABLE_FOCUS_NO_EDITOR);
  }
  columns_[column]->selected_row = row;
  selection_toggle(row, column);
  if (selection_mode == 2) focus_cell_set(row, column, TABLE_FOCUS_NO_EDITOR);
  invalidate();
  return true;
}

bool TableControl::checkbox_cell_click(const Point& p, int row, int column) {
  const TableColumn* col = this->column(column);
  if (!col || !is_valid_cell(row, column)) return false;
  if ((col->flags & COLUMN_PICTURES) && cell(row, column).picture()) {
    Rect r = cell_rect(row, column);
    // The picture's hot area is a square as wide as the row is high, at the left edge. With the
    // cell starting at 100 and rows 20 high, x from 100 to 119 is the hotspot and 120 toggles the
    // checkbox.
    if (p.x >= r.left && p.x < r.left + row_height) {
      hotspot_click_send(row, column);
      return true;
    }
  }
  if (table_flags & TABLE_CHECK_SELECTS_ROW) {
    select_all(false, false);
    row_selected_set(row, true, 0);
  }
  int32_t serial_before = serial;
  focus_cell_set(row, column, TABLE_FOCUS_NO_EDITOR);
  if (!control_is_alive(this) || serial != serial_before) return true;
  // Tested only now, so a read-only checkbox still takes the focus and, where the table is set so,
  // selects its row; just the toggle is withheld.
  if (col->flags & COLUMN_READ_ONLY) return false;
  toggle_cell_checked(row, column);
  return true;
}

bool TableControl::mouse_left_double(int x, int y, int keys) {
  Point p(x, y);
  int mods = modifiers_of(keys);
  if (point_in_editor(p)) return false;
  int border = column_border_at_point(p);
  // Borders come before cells here: a double click near one fits the column, even when the point
  // also lies in a cell.
  if (border >= 0 && mods == 0) {
    measure_column_width(border, 0);
    return true;
  }
  int position, column;
  TableColumn* col = cell_at_point(p, position, column);
  if (!col) return false;
  int row = row_at_position(position);
  if (!is_cell_enabled(row, column)) {
    sound_play_error();
    return true;
  }
  // The second press of a double click counts as another click on a checkbox, so quick clicking
  // toggles it each time.
  if (col->is_checkbox()) return mods == 0 && checkbox_cell_click(p, row, column);
  // A second press on another row than the first is a click of its own.
  if (position != press_row) return mouse_left_click(x, y, keys);
  if (is_editing_cell(row, column) && cell_editor_) return cell_editor_->mouse_left_double(x, y, keys);
  if (mods != 0) return false;
  int32_t serial_before = serial;
  // The offer starts with the table itself and climbs through its owners until one accepts. The
  // check after each handler matters before the next step: once the table is gone, the owner chain
  // can no longer be followed. The window comes after the owners, and the command runs only if
  // nobody took the click.
  for (Control* c = this; c; c = c->owner()) {
    if (c->table_cell_double_click(reinterpret_cast<ControlArg>(this), row, column)) return true;
    if (!control_is_alive(this) || serial != serial_before) return true;
  }
  if (window && window->cell_double_click_hook(this, row, column)) return true;
  if (!control_is_alive(this) || serial != serial_before) return true;
  if (double_click_command) command_run(double_click_command, 0, this);
  return true;
}

// ---- the right button ----

bool TableControl::mouse_right_down(int x, int y, int keys) {
  Point p(x, y);
  // Dragging with the right button works from every cell, including text cells and columns other
  // than drag_column. The answer stays false, so the press is still passed on.
  if (modifiers_of(keys) != 0 || point_in_editor(p) || drag_format == TABLE_DRAG_OFF) return false;
  int position, column;
  if (!cell_at_point(p, position, column)) return false;
  drag_row = row_at_position(position);
  Rect band;
  if (window && row_rect(drag_row, band)) window->drag_start_set(mouse_right, band, this);
  return false;
}

bool TableControl::mouse_right_click(int x, int y, int keys) {
  Point p(x, y);
  if (modifiers_of(keys) != 0 || point_in_editor(p)) return false;
  int position, column;
  if (!cell_at_point(p, position, column)) return false;
  int row = row_at_position(position);
  // Mode 1 moves the focus, mode 2 adds the row to the selection, and mode 3 moves the focus and
  // selects the row alone unless it was selected already, which keeps a block of rows together.
  // The click is never used up, whatever the mode.
  switch (right_click_mode) {
    case 1:
      focus_cell_set(row, column, TABLE_FOCUS_NO_EDITOR);
      break;
    case 2:
      row_selected_set(row, true, 0);
      break;
    case 3:
      focus_cell_set(row, column, TABLE_FOCUS_NO_EDITOR);
      if (!is_row_selected(row)) {
        select_all(false, false);
        row_selected_set(row, true, 0);
      }
      break;
    default:
      break;
  }
  return false;
}

// ---- header presses ----

bool TableControl::button_pressed(Control* button) {
  if (!window || !button) return false;
  if (button == corner_control_.get()) return corner_clicked();
  return header_press(button);
}

bool TableControl::header_press(Control* button) {
  // Headers are numbered in column order: with a first number of 500, button 503 is column 3.
  // Other buttons can give a valid column by chance, so the header's pointer is compared as well.
  int column = button->id - header_first_number();
  if (is_valid_column(column) && columns_[column]->header.made() == button && is_column_sortable(column)) {
    int32_t serial_before = serial;
    if (!header_click(column)) return false;
    if (!control_is_alive(this) || serial != serial_before) return true;
    if (window) window->header_click_hook(this, button, column);
    // Throws away input that queued up while the table was sorting, so that impatient clicks do
    // not step the sort further.
    discard_input_messages();
    return true;
  }
  int row, cell_column;
  // Not a header, so it may be a button held in a cell. The number only suggests the cell; the
  // control found there must be this very button.
  if (!cell_from_tab_number(button->id, row, cell_column) || cell_control(row, cell_column) != button) return false;
  window->cell_button_hook(this, button, cell_column, row);
  return true;
}

// ---- the cursor ----

HCURSOR TableControl::cursor_at(const Point& p) {
  // The border is tested first, and a running drag keeps the sizing cursor even when the pointer
  // strays from it. Null from this function means the table has no wish of its own, and
  // cursor_update then asks the base class.
  if (column_border_at_point(p) >= 0 || border_dragging()) return load_system_cursor(IDC_SIZEWE);
  if (!point_in_rows_area(p) || (flags & control_disabled)) return nullptr;
  int position, column;
  TableColumn* col = cell_at_point(p, position, column);
  if (!col) return nullptr;
  int row = row_at_position(position);
  if (!is_cell_enabled(row, column)) return load_system_cursor(IDC_NO);
  if (col->flags & COLUMN_READ_ONLY) return nullptr;
  if (col->type == table_column_checkbox || col->type == table_column_glyph) return load_system_cursor(IDC_HAND);
  if (col->type != table_column_text && col->type != table_column_integer) return nullptr;
  // Such a cell is filled by choosing from its list, not by typing, so it shows the arrow instead
  // of the text cursor.
  bool list_text_read_only = col->column_editor.present() && (col->flags & COLUMN_LIST_ONLY);
  if (list_text_read_only || (table_flags & TABLE_NO_EDITOR)) return load_system_cursor(IDC_ARROW);
  return load_system_cursor(IDC_IBEAM);
}

bool TableControl::cursor_update(const Point& p) {
  // An open editor under the pointer decides first; only if it declines does the table choose by
  // cell.
  if (cell_editor_ && point_in_editor(p) && cell_editor_->cursor_update(p)) return true;
  HCURSOR shown = cursor_at(p);
  if (!shown) return Control::cursor_update(p);
  SetCursor(shown);
  return true;
}
