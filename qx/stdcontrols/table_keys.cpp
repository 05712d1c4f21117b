// TableControl: the keys (Ctrl+N, type-ahead, Tab, the arrows and page
// keys, Space, Escape), which become keyboard moves (table_moves.cpp), and
// the keys of the open cell editor that the editor leaves to the table.
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_operation.h"
#include "qx/system/sound.h"
#include "qx/window/keyboard_input.h"

namespace {

// The menu command that continues the column search.
constexpr int TABLE_COMMAND_SEARCH_CONTINUE = 11392;

int key_upper_letter(int key) { return (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key; }
bool is_key_letter(int key) { return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z'); }

// A navigation request of a key.
struct TableKeyMove {
  int direction = 0;
  int amount = 0;
  int flags = 0;
};

}  // namespace

bool TableControl::typeahead(int letter, int column) {
  int rows = row_count();
  if (rows == 0 || !is_valid_column(column)) return false;
  int wanted = key_upper_letter(letter);
  int start = is_valid_row(focus_row) ? physical_row(focus_row) : -1;
  for (int i = 1; i <= rows; ++i) {
    int position = (start + i) % rows;
    int row = row_at_position(position);
    if (row < 0 || is_row_hidden(row)) continue;
    String text = cell_text(row, column);
    if (text.length == 0 || key_upper_letter(static_cast<unsigned char>(text.data[0])) != wanted) continue;
    if (selection_mode == 1) return row_focus_single_set(row);
    return focus_cell_set_guarded(row, column, 0);
  }
  return false;
}

bool TableControl::editor_keys_first(int key, int modifiers) {
  // The open editor with the keyboard focus takes its keys first; the
  // table's own Enter and Escape rule comes before it.
  Control* editor = cell_editor_.get();
  if (!editor || !editor->has_focus()) return false;
  int32_t serial_before = serial;
  if (subcontrol_key(reinterpret_cast<ControlArg>(editor), key, modifiers)) return true;
  if (editor->key_handle(key, modifiers)) return true;
  return !control_is_alive(this) || serial != serial_before;
}

bool TableControl::key_down(int key, int modifiers) {
  int mods = modifiers & static_cast<int>(input_modifier_mask);
  bool shift = mods & input_shift, ctrl = mods & input_ctrl, alt = mods & input_alt;
  if (editor_keys_first(key, modifiers)) return true;
  // Step 1: the column search continues.
  if (ctrl && !shift && !alt && key_upper_letter(key) == 'N') {
    if (!is_valid_column(replace_column)) replace_column = focus_column;
    command_run(TABLE_COMMAND_SEARCH_CONTINUE, 0, this);
    return true;
  }
  // Step 2: type-ahead.
  if (mods == 0 && is_key_letter(key) && is_valid_column(typeahead_column)) {
    typeahead(key, typeahead_column);
    return true;
  }
  // Steps 3 to 5: the amount and the mode of the arrows.
  TableKeyMove move;
  int amount = ctrl ? TABLE_STEP_END : shift ? TABLE_STEP_PAGE : TABLE_STEP_ONE;
  int mode = 0;
  if (alt) {
    if (!focus_cell_is_set()) return false;
    mode = TABLE_MOVE_ROW_ITSELF;
  }
  if (selection_mode == 2 && shift && !alt) {
    mode = TABLE_MOVE_EXTEND;
    amount = ctrl ? TABLE_STEP_END : TABLE_STEP_ONE;
  }
  switch (key) {
    case key_tab:
      // Step 6.
      if (!tab_through_cells || ctrl || alt || !focus_cell_is_set()) return false;
      move = {shift ? TABLE_MOVE_LEFT : TABLE_MOVE_RIGHT, TABLE_STEP_ONE, 0};
      break;
    case key_escape:
      // Step 7.
      if (alt || !cell_editor_) return false;
      end_edit(true);
      return true;
    case key_space:
      // Step 8.
      if (alt) return false;
      if (selection_mode == 2 && is_column_read_only(focus_column)) {
        if (is_valid_row(focus_row)) row_selection_toggle(focus_row);
        return true;
      }
      return toggle_cell_checked(focus_row, focus_column);
    case key_page_up:
    case key_page_down:
      // Step 9.
      move = {key == key_page_up ? TABLE_MOVE_UP : TABLE_MOVE_DOWN, ctrl ? TABLE_STEP_END : TABLE_STEP_PAGE, mode};
      break;
    case key_arrow_up:
    case key_arrow_down:
      move = {key == key_arrow_up ? TABLE_MOVE_UP : TABLE_MOVE_DOWN, amount, mode};
      break;
    case key_arrow_left:
    case key_arrow_right:
      // Step 10.
      if (alt) {
        sound_play_error();
        return true;
      }
      move = {key == key_arrow_left ? TABLE_MOVE_LEFT : TABLE_MOVE_RIGHT, TABLE_STEP_ONE,
              mode | (key == key_arrow_left && ctrl ? TABLE_MOVE_SELECT_TEXT : 0)};
      break;
    default:
      // Step 11.
      return false;
  }
  // Step 12.
  int32_t serial_before = serial;
  {
    TableOperation operation(*this, (move.flags & TABLE_MOVE_ROW_ITSELF) != 0);
    if (!move_rows(move.direction, move.amount, move.flags)) sound_play_error();
  }
  if (control_is_alive(this) && serial == serial_before && window) window->update_now();
  return true;
}
