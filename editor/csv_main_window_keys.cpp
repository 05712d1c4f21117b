// CSV_MainWindow's keys: those no control took (on_key) and those pressed
// in the current document's table or multiline editor (the control key
// hook). Keys that stand for a command run it through the command
// operation, so that they reach whatever handles the command.
#include "editor/csv_main_window.h"

#include "qx/window/keyboard_input.h"

namespace {

constexpr int modifiers_ctrl = input_ctrl;
constexpr int modifiers_alt = input_alt;
constexpr int modifiers_ctrl_alt = input_ctrl | input_alt;
constexpr int modifiers_ctrl_shift = input_ctrl | input_shift;

// The cursor direction of an arrow key; 0 for other keys.
int arrow_key_direction(int key) {
  switch (key) {
    case key_arrow_up: return TABLE_MOVE_UP;
    case key_arrow_down: return TABLE_MOVE_DOWN;
    case key_arrow_left: return TABLE_MOVE_LEFT;
    case key_arrow_right: return TABLE_MOVE_RIGHT;
    default: return 0;
  }
}

bool document_in_cell_mode(const CSV_Instance* d) {
  return d && d->edit_mode >= csv_mode_cell_move && d->edit_mode <= csv_mode_cell_swap;
}

}  // namespace

bool CSV_MainWindow::key_command(int command) { return on_command(command, 0); }

void CSV_MainWindow::cursor_step(int direction) {
  CSV_TableControl* table = current_table();
  if (!table) return;
  table->move_rows(direction, TABLE_STEP_ONE, 0);
  update_now();
}

bool CSV_MainWindow::on_key(int key, int flags) {
  int modifiers = flags & static_cast<int>(input_modifier_mask);
  CSV_Instance* d = current_document();
  // 1. Escape leaves a cell move, copy or swap mode.
  if (modifiers == 0 && key == key_escape && document_in_cell_mode(d)) {
    mode_leave();
    return true;
  }
  // 2. Ctrl+Shift+N: Search Column.
  if (modifiers == modifiers_ctrl_shift && key == 'N' && key_command(command_column_search)) return true;
  // 3. Alt+PageUp / Alt+PageDown: the row moves.
  if (modifiers == modifiers_alt && (key == key_page_up || key == key_page_down) &&
      key_command(key == key_page_up ? command_move_row_up : command_move_row_down))
    return true;
  // 4. Alt+arrows in the multiline editing mode step the table's cursor.
  if (modifiers == modifiers_alt && d && d->edit_mode == csv_mode_multiline) {
    if (int direction = arrow_key_direction(key)) {
      cursor_step(direction);
      return true;
    }
  }
  // 5. The start page, then the window's own keys.
  return DocumentWindow::on_key(key, flags);
}

bool CSV_MainWindow::control_key_hook(Control* control, int key, int modifiers) {
  CSV_Instance* d = current_document();
  if (!d || !control) return DocumentWindow::control_key_hook(control, key, modifiers);
  modifiers &= static_cast<int>(input_modifier_mask);
  bool column_search_next = modifiers == modifiers_ctrl && key == 'N';
  // Inside the multiline editor only the column search goes on.
  if (control == &d->editor) {
    if (column_search_next && key_command(command_column_search_next)) return true;
    return DocumentWindow::control_key_hook(control, key, modifiers);
  }
  if (control != &d->table) return DocumentWindow::control_key_hook(control, key, modifiers);
  bool page_key = key == key_page_up || key == key_page_down;
  // Row moves: with Alt the commands, with Ctrl+Alt the quiet moves.
  if (modifiers == modifiers_alt && page_key &&
      key_command(key == key_page_up ? command_move_row_up : command_move_row_down))
    return true;
  if (modifiers == modifiers_ctrl_alt && page_key) {
    move_rows(key == key_page_up, true);
    return true;
  }
  if (modifiers == modifiers_alt) {
    if (int direction = arrow_key_direction(key)) {
      d->table.move_rows(direction, TABLE_STEP_ONE, 0);
      return true;
    }
  }
  // Ctrl+Alt+Up and Ctrl+Alt+Down do nothing here and go nowhere else.
  if (modifiers == modifiers_ctrl_alt && (key == key_arrow_up || key == key_arrow_down)) return true;
  if (column_search_next && key_command(command_column_search_next)) return true;
  if (modifiers == 0 && page_key) {
    d->table.move_rows(key == key_page_up ? TABLE_MOVE_UP : TABLE_MOVE_DOWN, TABLE_STEP_PAGE, 0);
    return true;
  }
  return DocumentWindow::control_key_hook(control, key, modifiers);
}
