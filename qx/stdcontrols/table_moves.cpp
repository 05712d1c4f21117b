// TableControl: the keyboard moves (the focus cell by steps, pages and to
// the ends, the focus row in the row-selection modes, and the focus row
// itself within the table) and jumping to a row by its number.
#include <algorithm>
#include <cstdint>

#include "qx/containers/value_helpers.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/window/error_box.h"
#include "qx/window/glyph_pictures.h"

namespace {

// Turns a direction and an amount into a new focus cell, a new selected row or a moved row, and
// takes the user to a row by its number. move_rows chooses the path from the move flags, the
// selection mode and the direction. Stepping is done on display positions; row_at_position and
// physical_row convert between these and row indexes. A message box or dialog runs nested and may
// destroy the table, so control_is_alive and serial are tested after it before members are used
// again.
constexpr int SCROLL_CENTRED = 128;
constexpr uint32_t MOVE_BOX_ARROW_COLOR = 0x000000;

// Accepts null and gives null for a control that is no editbox, so callers can pass
// cell_editor_.get() without checking it first.
EditboxControl* move_editbox_of(Control* control) {
  return control ? static_cast<EditboxControl*>(control->as_editbox()) : nullptr;
}

// The caret's horizontal pixel position in an editbox laid out on screen.
int caret_pixel_x(EditboxControl* box) {
  // A missing box or one without a canvas gives 0, which move_focus_vertical takes as no caret
  // place to keep.
  if (!box || !box->layout.canvas) return 0;
  return std::max(0, box->layout.char_x(box->caret, box->caret_line_get()));
}

// Divides by ten until one digit is left: 250 becomes 25, then 2, which gives 3. Zero gives 1.
int decimal_digits(int n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

String move_box_text(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

}  // namespace

// The order of the tests decides: moving the row itself comes before the row-selection modes, and
// these come before the focus cell.
bool TableControl::move_rows(int direction, int amount, int move_flags) {
  if (row_count() == 0) return false;
  if (move_flags & TABLE_MOVE_ROW_ITSELF) return move_row_itself(direction, amount);
  // With this flag set, modes 1 and 2 move by whole rows, so left and right return false in
  // move_row_focus. Without it they move the focus cell.
  if ((selection_mode == 1 || selection_mode == 2) && (table_flags & TABLE_SELECT_NEW_FOCUS_ROW))
    return move_row_focus(direction, amount, move_flags);
  int position, column;
  if (!focus_cell_get_physical(position, column)) return false;
  if (direction == TABLE_MOVE_UP || direction == TABLE_MOVE_DOWN)
    return move_focus_vertical(position, column, direction, amount);
  if (direction == TABLE_MOVE_LEFT || direction == TABLE_MOVE_RIGHT)
    return move_focus_across(position, column, direction, amount, move_flags);
  return false;
}

bool TableControl::focus_row_move_down() { return move_rows(TABLE_MOVE_DOWN, TABLE_STEP_ONE, TABLE_MOVE_ROW_ITSELF); }
bool TableControl::focus_row_move_up() { return move_rows(TABLE_MOVE_UP, TABLE_STEP_ONE, TABLE_MOVE_ROW_ITSELF); }

// ---- the focus row itself ----

bool TableControl::move_row_itself(int direction, int amount) {
  if (direction != TABLE_MOVE_UP && direction != TABLE_MOVE_DOWN) return false;
  // The sorted case returns false whatever the answer is. After sorting is switched off, the user
  // has to ask for the move again.
  if (is_valid_column(sort_column)) {
    // Step 2: a sorted table offers to stop sorting; the row stays.
    MessageBoxRequest request;
    request.kind = box_kind_ok_cancel;
    request.owner = window;
    request.caption = move_box_text(L"Move Row");
    request.text = move_box_text(L"Rows cannot be moved because the table is sorted.  Would you like to disable sorting?");
    // The box's icon: the arrow of the asked direction.
    request.picture = glyph_picture(direction == TABLE_MOVE_UP ? glyph_kind_arrow_up : glyph_kind_arrow_down,
                                    MOVE_BOX_ARROW_COLOR, MOVE_BOX_ARROW_COLOR);
    // Compared after the box together with the pointer, so that another table living at the same
    // address is not taken for this one.
    int32_t serial_before = serial;
    int answer = message_box_request_run(request);
    // The box ran nested: the table may be gone.
    if (!control_is_alive(this) || serial != serial_before) return false;
    if (answer == box_button_first) sort_off(0);
    return false;
  }
  // Step 3.
  int from_position = physical_row(focus_row);
  if (from_position < 0) return false;
  int to_position = position_step(from_position, direction, amount, false);
  // move_row works on row indexes, while the step was made on display positions. A step that leads
  // to no row gives a negative index and ends the move.
  int from = row_at_position(from_position), to = row_at_position(to_position);
  if (from < 0 || to < 0 || !move_row(from, to, 0)) return false;
  if (!control_is_alive(this)) return false;
  // The focus goes along to the target, so the next key press starts from there.
  focus_row_set(to);
  return true;
}

// ---- the row focus of the row-selection modes ----

bool TableControl::move_row_focus(int direction, int amount, int move_flags) {
  if (direction != TABLE_MOVE_UP && direction != TABLE_MOVE_DOWN) return false;
  int sign = direction == TABLE_MOVE_UP ? -1 : 1;
  // Without a focus row the move starts at position 0, so one step down goes to position 1.
  int start = is_valid_row(focus_row) ? physical_row(focus_row) : 0;
  int position = start;
  if (amount == TABLE_STEP_PAGE) position += sign * page_rows();
  else if (amount == TABLE_STEP_END) position = sign < 0 ? 0 : visible_row_count - 1;
  else position += sign;
  // Keeps the target on the shown rows: a page of 10 up from position 3 gives -7, which becomes 0.
  // The inner max keeps the upper bound from falling below the lower one when no row is visible.
  position = std::clamp(position, 0, std::max(0, visible_row_count - 1));
  int column = is_valid_column(focus_column) ? focus_column : 0;
  int row = row_at_position(position);
  if (selection_mode == 2 && (move_flags & TABLE_MOVE_EXTEND)) {
    // Step 2: extending the selection.
    if (amount != TABLE_STEP_ONE || !is_row_selected(row)) {
      if (!range_select(position, column, false)) return true;
      focus_cell_set_at(position, column);
    } else {
      if (is_valid_row(focus_row)) row_selected_set(focus_row, false, 0);
      focus_cell_set_guarded(row, column, 0);
    }
    scroll_into_view(focus_row, focus_column, 0);
    return true;
  }
  // Steps 3 and 4.
  if (selection_mode == 2) select_all(false, false);
  bool taken = selection_mode == 1 ? row_focus_single_set(row) : row_selected_set(row, true, 0);
  if (!taken) return false;
  focus_cell_set_guarded(row, column, 0);
  scroll_into_view(row, column, 0);
  invalidate();
  return true;
}

// ---- the focus cell ----

bool TableControl::move_focus_vertical(int position, int column, int direction, int amount) {
  // Read before the focus moves, because focus_cell_set_at replaces the cell's editor.
  int caret_x = caret_pixel_x(move_editbox_of(cell_editor_.get()));
  int target = position_step(position, direction, amount, true);
  if (target < 0 || !focus_cell_set_at(target, column)) return false;
  // The new editor keeps the caret's place across the lines.
  EditboxControl* box = move_editbox_of(cell_editor_.get());
  if (caret_x > 0 && box && box->layout.canvas) box->caret_set(box->layout.char_at_x(0, caret_x), true);
  return true;
}

bool TableControl::focus_across_at(int position, int column, int move_flags) {
  if (!focus_cell_set_at(position, column)) return false;
  if (move_flags & TABLE_MOVE_SELECT_TEXT) {
    if (EditboxControl* box = move_editbox_of(cell_editor_.get())) box->select_all(true);
  }
  return true;
}

bool TableControl::move_focus_across(int position, int column, int direction, int amount, int move_flags) {
  int columns = column_count();
  int sign = direction == TABLE_MOVE_LEFT ? -1 : 1;
  // 64-bit arithmetic keeps the large step for the end from overflowing when it is added to the
  // column.
  int64_t step = amount == TABLE_STEP_ONE ? 1 : amount == TABLE_STEP_PAGE ? 4 : 0x3FFFFFFF;
  // The bounds lie one outside the row, so an overshoot skips the walk below. With 10 columns, a
  // page right from column 7 gives 11, clamped to 10; the way back then tries 9 and 8.
  int c = static_cast<int>(std::clamp<int64_t>(column + step * sign, -1, columns));
  // The walk through the row in the direction.
  for (; c >= 0 && c < columns; c += sign) {
    if (is_cell_navigable_at(position, c)) return focus_across_at(position, c, move_flags);
  }
  if (amount != TABLE_STEP_ONE) {
    // A page or the end turns back at the edge, toward the start column.
    for (c = sign > 0 ? columns - 1 : 0; c != column && c >= 0 && c < columns; c -= sign) {
      if (is_cell_navigable_at(position, c)) return focus_across_at(position, c, move_flags);
    }
    return false;
  }
  // One step continues on the next shown row, wrapping at the ends.
  int rows = row_count();
  int p = position;
  for (int visited = 0; visited < rows; ++visited) {
    p += sign;
    index_wrap(&p, &rows);
    // Back at the starting row, no other shown row had a navigable cell.
    if (p == position) return false;
    if (is_row_hidden(row_at_position(p))) continue;
    // A move right enters the new row at its first column, a move left at its last.
    for (c = sign > 0 ? 0 : columns - 1; c >= 0 && c < columns; c += sign) {
      if (is_cell_navigable_at(p, c)) return focus_across_at(p, c, move_flags);
    }
  }
  return false;
}

// ---- jumping to a row ----

void TableControl::jump_to_row_dialog() {
  int rows = row_count();
  if (rows == 0) return;
  NumberAskRequest request;
  request.title = String("Jump To Row");
  request.message = String::from_format("Which row do you want to jump to (1-%d)?", rows);
  request.label = String("Row:");
  request.minimum = 1;
  request.maximum = rows;
  request.max_length = decimal_digits(rows);
  request.flags = number_ask_jump_flags;
  request.width_chars = number_ask_jump_width;
  request.height_chars = number_ask_jump_height;
  // The dialog counts rows from 1, focus_row from 0. The answer comes back in the same variable.
  int value = is_valid_row(focus_row) ? focus_row + 1 : 1;
  int32_t serial_before = serial;
  for (;;) {
    bool answered = dialog_number_ask(window, request, value);
    // The dialog ran nested: the table may be gone.
    if (!control_is_alive(this) || serial != serial_before || !answered) return;
    // Read again, as the number of rows may have changed while the dialog was open.
    rows = row_count();
    if (value >= 1 && value <= rows) break;
    WindowBase::error_show_format(window, nullptr, "The row must be between 1 and %d.",
                                  rows);
    if (!control_is_alive(this) || serial != serial_before) return;
  }
  jump_to_row(value);
}

bool TableControl::jump_to_row(int number) {
  int row = number - 1;
  if (!is_valid_row(row) || column_count() == 0) return false;
  int column = focus_column;
  // The focus column is kept unless it is missing or read-only. Then the first column that is not
  // read-only is taken, or column 0 when there is none.
  if (!is_valid_column(column) || is_column_read_only(column)) {
    column = 0;
    for (int c = 0; c < column_count(); ++c) {
      if (!is_column_read_only(c)) {
        column = c;
        break;
      }
    }
  }
  scroll_to_row(row, SCROLL_CENTRED);
  int position = physical_row(row);
  if (focus_cell_set_at(position, column)) return true;
  // When the chosen column refuses the focus, the others are tried from the left. If none accepts
  // it the result is false, though the table has already scrolled.
  for (int c = 0; c < column_count(); ++c) {
    if (focus_cell_set_at(position, c)) return true;
  }
  return false;
}
