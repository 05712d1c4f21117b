// The multiline editor below a document's table: filling it from the
// table's focus cell, committing its text back into that cell (one "Edit
// Cell" record per changed text), and keeping it in step with the table
// cursor.
#include <cstring>

#include "editor/csv_main_window.h"
#include "qx/stdcontrols/dialog_hooks.h"

namespace {

bool is_data_cell(const TableControl& t, int row, int column) {
  return row >= 0 && column >= 1 && t.is_valid_cell(row, column);
}

void editor_disable(EditboxControl& editor) {
  editor.enable(false);
  editor.text_clear_w();
}

// Equal texts of one storage form (UTF-16 or 8-bit), byte for byte.
bool same_bytes(const String& a, const String& b) {
  if (a.length != b.length) return false;
  return a.length == 0 || memcmp(a.data, b.data, static_cast<size_t>(a.length)) == 0;
}

}  // namespace

EditboxControl* CSV_MainWindow::multiline_editor() const {
  CSV_Instance* d = current_document();
  return d ? &d->editor : nullptr;
}

void CSV_MainWindow::editor_clear() {
  CSV_Instance* d = current_document();
  if (!d) return;
  d->table.focus_cell_clear(0);
  editor_disable(d->editor);
}

void CSV_MainWindow::editor_load() {
  CSV_Instance* d = current_document();
  if (!d || d->edit_mode != csv_mode_multiline || d->editor_updating) return;
  CSV_TableControl& t = d->table;
  // The cell shown before loses its highlight.
  if (is_data_cell(t, d->editor_row, d->editor_column)) t.cell_selected_set(d->editor_row, d->editor_column, false, 0);
  d->editor_row = t.focus_row;
  d->editor_column = t.focus_column;
  if (!is_data_cell(t, d->editor_row, d->editor_column)) {
    editor_disable(d->editor);
    return;
  }
  d->editor.enable(true);
  t.edit_end(true);
  t.cell_selected_set(d->editor_row, d->editor_column, true, 0);
  if (is_unicode()) {
    String text = t.cell_text_w(d->editor_row, d->editor_column);
    d->editor.text_set_fresh_w(text.c_str_w());
  } else {
    String text = t.cell_text(d->editor_row, d->editor_column);
    d->editor.text_set_fresh(text.c_str());
  }
  d->editor.focus_set(true);
}

void CSV_MainWindow::commit_editor(bool unhighlight) {
  CSV_Instance* d = current_document();
  if (!d || d->edit_mode != csv_mode_multiline || (d->editor.flags & control_disabled)) return;
  CSV_TableControl& t = d->table;
  int row = d->editor_row, column = d->editor_column;
  // Rows may have gone since the cell was loaded: a stale cell is not written.
  if (!is_data_cell(t, row, column)) {
    editor_disable(d->editor);
    return;
  }
  if (unhighlight) t.cell_selected_set(row, column, false, 0);
  t.edit_end(true);
  bool wide = is_unicode();
  String now = wide ? d->editor.text_w() : d->editor.text();
  String stored = wide ? t.cell_text_w(row, column) : t.cell_text(row, column);
  if (same_bytes(now, stored)) return;
  // The editor holds the cell's text as it shows it (CR LF inside a cell
  // becomes LF): a text that differs from the cell only so is unchanged.
  String shown = stored;
  if (wide)
    d->editor.inserted_text_normalize_w(shown);
  else
    d->editor.inserted_text_normalize(shown);
  if (same_bytes(now, shown)) return;
  String old_text = t.cell_text_raw(row, column);
  cell_text_set(row, column, &now);
  record_cell_edit(row, column, old_text);
  modified_set(true);
}

// ---- in step with the table cursor ----

// While a change is open its command moves the cursor itself, and the
// editor is left alone; Search Column is the exception: its cells are
// committed (unless it replaces without asking, which edits the cells
// directly) and loaded as it goes.
void CSV_MainWindow::cursor_leaving(TableControl* table) {
  CSV_Instance* d = current_document();
  if (!d || &d->table != table) return;
  bool hold = d->change_pending;
  if (running_command == command_search_column) {
    TableSearchState search;
    if (dialog_hooks.search_state_get) dialog_hooks.search_state_get(search);
    hold = search.replace && !search.prompt;
  }
  if (!hold) commit_editor(true);
}

void CSV_MainWindow::cursor_arrived(TableControl* table) {
  CSV_Instance* d = current_document();
  if (!d || &d->table != table) return;
  if (!d->change_pending || running_command == command_search_column) editor_load();
}
