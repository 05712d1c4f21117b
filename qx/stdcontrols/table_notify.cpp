// TableControl: the change notifications that reach the owners and the
// window (a changed cell, a hotspot click, the table notifications of the
// controls held in cells).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/table_control.h"

namespace {

// Carries events from the table's cells to its owners and its window. A changed cell is offered to
// each owner in turn until one takes it, and a hotspot click likewise, starting at the table
// itself; the window comes last. Events of held controls are first matched to a row and column by
// control_cell_find and dropped when no cell is found. A handler may destroy the table, so the
// walks test control_is_alive before going on.
ControlArg table_arg(const TableControl* t) { return reinterpret_cast<ControlArg>(t); }

}  // namespace

void TableControl::cell_changed_send(int row, int column, Control* control) {
  bool taken = false;
  for (Control* o = owner(); o && !taken; o = o->owner()) {
    taken = o->cell_changed(table_arg(this), reinterpret_cast<ControlArg>(control), row, column);
    if (!control_is_alive(this)) return;
  }
  if (!taken && window) window->cell_changed(this, control, row, column);
  if (!control_is_alive(this)) return;
  // Runs after the handlers, whoever took the change, so dependent controls are updated last.
  if (column_refreshes_window(column) && window) window->control_dependencies_update();
}

bool TableControl::hotspot_click_send(int row, int column) {
  for (Control* c = this; c; c = c->owner()) {
    if (c->table_cell_hotspot_click(table_arg(this), row, column)) return true;
    // A click whose handler destroyed the table counts as taken; neither the owner chain nor the
    // window may be read any more.
    if (!control_is_alive(this)) return true;
  }
  return window && window->hotspot_click(this, row, column);
}

void TableControl::table_notify(ControlArg argument) {
  if (window) window->table_changing_hook(this, argument);
}

void TableControl::table_change_notify(ControlArg argument) {
  // Set before the hook runs, so the hook already finds the table marked as changed.
  flags2 |= control2_changed_mark;
  if (window) window->table_changed_hook(this, argument);
}

void TableControl::check_changed(ControlArg source, ControlArg checked) {
  Control* control = reinterpret_cast<Control*>(source);
  int row, column;
  if (!control_cell_find(control, row, column)) return;
  flags2 |= control2_changed_mark;
  cell_changed_send(row, column, control);
}

// A control held in a cell opened or closed its drop-down list.
void TableControl::dropdown_changed(ControlArg source, ControlArg argument) {
  Control* control = reinterpret_cast<Control*>(source);
  int row, column;
  if (!control_cell_find(control, row, column)) return;
  if (window) window->table_dropdown_hook(this, control, argument, row, column);
}

void TableControl::selection_changed(Control* source, int code) {
  if (window) window->table_selection_hook(this, source, code);
}

void TableControl::sort_changed_notify() {
  if (window) window->sort_changed(this);
}
