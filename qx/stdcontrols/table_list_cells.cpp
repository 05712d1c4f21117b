// TableControl: cells of columns with a list editor: their entry values, and
// the hooks through which the table reaches list editors.
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_list_editor.h"

namespace {

// All hooks start out null, so the functions in this file test the pointer they need before
// calling it.
TableListEditorHooks hooks_in_force;

// Null both for a cell that holds no control and for one that holds another kind; the two setters
// below then go on to the column's list and store text.
Control* held_combo(TableControl& t, int row, int column) {
  Control* held = t.cell_control(row, column);
  return held && held->kind == control_kind_combobox ? held : nullptr;
}

}  // namespace

// Replaces the whole set, never merges: a hook left null in the argument is null afterwards. The
// answer is a copy, so passing it back in a second call restores the earlier state.
TableListEditorHooks table_list_editor_hooks_set(const TableListEditorHooks& hooks) {
  TableListEditorHooks before = hooks_in_force;
  hooks_in_force = hooks;
  return before;
}

const TableListEditorHooks& table_list_editor_hooks() { return hooks_in_force; }

TableEntryList* TableControl::column_list(int column) const {
  const TableColumn* col = this->column(column);
  Control* editor = col ? list_editor_or_model(*col) : nullptr;
  if (!editor || !hooks_in_force.list_get) return nullptr;
  return hooks_in_force.list_get(editor);
}

// A control held in the cell takes precedence over the cell's text: a combo box answers with its
// selection, other kinds give -1 without a look at the list. Since -1 means "no value", an entry
// whose own value is -1 reads the same as no match.
int TableControl::cell_list_value(int row, int column) {
  if (!is_valid_cell(row, column)) return -1;
  if (Control* held = cell_control(row, column)) {
    if (held->kind == control_kind_combobox && hooks_in_force.selected_value) return hooks_in_force.selected_value(held);
    return -1;
  }
  TableEntryList* list = column_list(column);
  if (!list) return -1;
  int entry = is_cell_utf16(row, column) ? list->find_text_w(cell_text_raw(row, column))
                                         : list->find_text(cell_text(row, column));
  return entry < 0 ? -1 : list->value(entry);
}

// Takes a look-up result as it comes: -1 for "not found" fails the range test here. The UTF-16
// form is preferred when the entry keeps both.
bool TableControl::list_text_store(int row, int column, TableEntryList* list, int entry) {
  if (entry < 0 || entry >= list->count()) return false;
  if (list->has_text_w(entry)) return cell_text_w_set(row, column, list->text_w(entry));
  if (list->has_text(entry)) return cell_text_set(row, column, list->text(entry));
  return false;
}

bool TableControl::cell_list_value_set(int row, int column, int value) {
  if (!is_valid_cell(row, column)) return false;
  if (Control* combo = held_combo(*this, row, column)) {
    return hooks_in_force.select_by_value && hooks_in_force.select_by_value(combo, value);
  }
  TableEntryList* list = column_list(column);
  return list && list_text_store(row, column, list, list->find_value(value));
}

bool TableControl::cell_list_text_w_set(int row, int column, const String& text) {
  if (!is_valid_cell(row, column)) return false;
  if (Control* combo = held_combo(*this, row, column)) {
    return hooks_in_force.select_by_text_w && hooks_in_force.select_by_text_w(combo, text);
  }
  TableEntryList* list = column_list(column);
  if (!list) return false;
  int entry = list->find_text_w(text);
  if (entry < 0) return false;
  // The entry's own text is stored, not the argument. An entry kept only in 8-bit form is first
  // widened with the table's code page, because the cell is written as UTF-16.
  return cell_text_w_set(row, column, list->has_text_w(entry) ? list->text_w(entry) : [&] {
    String w = list->text(entry);
    w.to_wide(code_page_get());
    return w;
  }());
}
