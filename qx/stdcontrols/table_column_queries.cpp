// TableControl: the small column queries the column tools, the menus and
// the derived tables ask (table_control.h).
#include "qx/controls/combo_window_hooks.h"
#include "qx/core/locale.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/table_control.h"

// Column flag bit: a click on a selected cell deselects it.
static constexpr uint32_t COLUMN_CLICK_DESELECTS = COLUMN_PLAIN_CLICK_KEEPS;

// Maps a control column to the type its cells act as: checkbox and radio kinds count as
// table_column_checkbox, other kinds as table_column_text. The remaining types pass through
// unchanged.
int32_t TableColumn::effective_type() const {
  if (type != table_column_control) return type;
  return control_kind == control_kind_checkbox || control_kind == control_kind_radio ? table_column_checkbox
                                                                                    : table_column_text;
}

// Looks at the editor through made(), so asking creates no control; without an editor or an
// is_static hook the answer is false.
bool TableColumn::editor_list_only() const {
  // A plain editor not yet made is an editable one.
  Control* editor = column_editor.made();
  const ComboWindowHooks& hooks = combo_window_hooks();
  return editor && hooks.is_static && hooks.is_static(editor);
}

// Unlike editor_list_only, this goes through get(), which makes a plain editor that is still due,
// so a call can create the control although the method is const.
Control* TableControl::column_editor_get(int column) const {
  return is_valid_column(column) ? columns_[column]->column_editor.get() : nullptr;
}

bool TableControl::is_column_multiline(int column) const {
  return is_valid_column(column) && (columns_[column]->flags & COLUMN_MULTI_LINE);
}

bool TableControl::is_column_multi_select(int column) const {
  return is_valid_column(column) && (columns_[column]->flags & COLUMN_MULTI_SELECT);
}

bool TableControl::is_column_click_deselects(int column) const {
  return is_valid_column(column) && (columns_[column]->flags & COLUMN_CLICK_DESELECTS);
}

// Checks stored rows, hidden ones included, and stops at the first UTF-16 cell; a table without
// rows gives false.
bool TableControl::column_has_utf16_cell(int column) const {
  if (!is_valid_column(column)) return false;
  for (int r = 0; r < row_count(); ++r) {
    if (store_.flags(r, column) & CELL_UTF16) return true;
  }
  return false;
}

bool TableControl::is_checkbox_column(int column) const {
  return is_valid_column(column) && columns_[column]->is_checkbox();
}

// Tests the raw type, not effective_type, so a control column is refused even where its cells act
// as text.
bool TableControl::is_editable_text_column(int column) const {
  if (!is_valid_column(column)) return false;
  const TableColumn& col = *columns_[column];
  return (col.type == table_column_text || col.type == table_column_integer) && !(col.flags & COLUMN_READ_ONLY);
}

bool TableControl::is_trimmable_column(int column) const {
  return is_editable_text_column(column) && !columns_[column]->editor_list_only();
}

bool TableControl::is_read_only_text_column(int column) const {
  return is_valid_column(column) && columns_[column]->type == table_column_text &&
         (columns_[column]->flags & COLUMN_READ_ONLY);
}

// Null means no such column; an empty string means the button is not made yet or has no topic. The
// pointer refers to the button's own string.
const char* TableControl::column_header_help_topic(int column) const {
  if (!is_valid_column(column)) return nullptr;
  const ButtonControl* header = columns_[column]->header.made();
  return header ? header->help_topic.c_str() : "";
}

// Rows are tried in storage order, so with duplicates the match need not be the topmost on screen.
// Only whether compare_flags is zero matters.
int TableControl::row_find_text_w(int column, const String& text_w, int compare_flags) {
  if (!is_valid_column(column)) return -1;
  for (int r = 0; r < row_count(); ++r) {
    if (cell_text_w(r, column).compare_w(text_w, compare_flags != 0) == 0) return r;
  }
  return -1;
}

// -1 also stands for a match whose selection was refused, so it does not prove the text is absent.
int TableControl::row_find_text_select_w(int column, const String& text_w, int compare_flags) {
  int row = row_find_text_w(column, text_w, compare_flags);
  if (row < 0 || !selection_set(row, column, true)) return -1;
  return row;
}

int TableControl::row_first_editable_column(int row) const {
  if (!is_valid_row(row)) return -1;
  for (int c = 0; c < column_count(); ++c) {
    if (!(columns_[c]->flags & COLUMN_READ_ONLY) && is_cell_enabled(row, c)) return c;
  }
  return -1;
}

bool TableControl::column_date_range(int column, DateTime& earliest, DateTime& latest) {
  if (!is_valid_column(column)) return false;
  bool any = false;
  const bool day_first = locale_day_first();
  for (int position = 0; position < static_cast<int>(positions.size()); ++position) {
    int row = positions[position];
    if (is_row_hidden(row)) continue;
    String text = cell_text(row, column);
    if (text.length == 0) continue;
    DateTime parsed;
    parsed.parse(text.c_str(), day_first);
    if (parsed.date.is_null()) continue;
    // A date without a time counts as midnight, so it ranks before the same date at 08:30.
    if (parsed.time.is_null()) parsed.time.set(0, 0, 0);
    // The first date found fills both ends, so the caller's old values are never compared; when no
    // date is found they stay untouched.
    if (!any || parsed.compare(earliest) < 0) earliest = parsed;
    if (!any || parsed.compare(latest) > 0) latest = parsed;
    any = true;
  }
  return any;
}

void TableControl::columns_list_fill(ListboxControl& list, ControlArg argument, uint32_t list_flags) {
  if (list_flags & TABLE_LIST_CLEAR) list.entries_clear();
  for (int c = 0; c < column_count(); ++c) {
    // A nonzero answer leaves the column out of the list.
    if (column_participates_query(c, argument)) continue;
    if ((list_flags & TABLE_LIST_TRIMMABLE_ONLY) && !is_trimmable_column(c)) continue;
    // The column index goes along with the name, because skipped columns make an entry's place
    // differ from its column.
    list.entry_add(column_name_w(c), c, String(), list_flags | TABLE_LIST_ENTRY_FLAG);
  }
}
