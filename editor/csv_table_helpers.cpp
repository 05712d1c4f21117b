// The table helpers every editing command of the CSV main window uses: the
// current document's counts and focus cell, the rows a command acts on,
// cell texts in the document's storage form, lists of column names, the
// generated names of files without column names, the row numbers and the
// index column. Each works on the current document and does nothing
// without one or for a row or column outside the table.
#include <algorithm>
#include <string>

#include "editor/csv_main_window.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/listbox.h"

namespace {

// Guards the window's commands against a missing document and out-of-range cells, under one
// numbering: column 0 holds the row numbers and the data columns start at 1. The counts fall back
// to 0 without a current table, so loops and checks built on them simply find nothing. A nonzero
// code page selects the wide setters and getters, and the 8-bit ones serve otherwise. Two
// functions, relabel_unnamed_columns and index_column_visibility_apply, walk csv_documents instead
// of the current document alone.
constexpr const char* index_column_name = "#";

}  // namespace

// ---- counts and the focus cell ----

int CSV_MainWindow::column_count() const {
  CSV_TableControl* t = current_table();
  return t ? t->column_count() : 0;
}

int CSV_MainWindow::row_count() const {
  CSV_TableControl* t = current_table();
  return t ? t->row_count() : 0;
}

bool CSV_MainWindow::is_unicode() const {
  CSV_Instance* d = current_document();
  return d && d->options.code_page != 0;
}

// With a table, row and column are written even when the answer is false, so a caller must test
// the result before using them. Without a table they keep their old values. Column 0 does not
// count as a valid focus here.
bool CSV_MainWindow::focus_cell_valid(int& row, int& column) const {
  CSV_TableControl* t = current_table();
  if (!t) return false;
  row = t->focus_row;
  column = t->focus_column;
  return row >= 0 && row < t->row_count() && column >= 1 && column < t->column_count();
}

void CSV_MainWindow::focus_cell_set(int row, int column) {
  CSV_TableControl* t = current_table();
  // Column 0 is accepted here, unlike in focus_cell_valid, so the focus can be put on the index
  // column.
  if (!t || row < 0 || row >= t->row_count() || column < 0 || column >= t->column_count()) return;
  t->focus_cell_set(row, column, 0);
}

bool CSV_MainWindow::column_valid(int column) const { return column >= 1 && column < column_count(); }

int CSV_MainWindow::header_column() const {
  CSV_TableControl* t = current_table();
  return t ? t->context_column : -1;
}

void CSV_MainWindow::command_rows(Throng<int32_t>& rows, bool only_selected) const {
  CSV_TableControl* t = current_table();
  if (!t) return;
  bool any = false;
  // Walking positions instead of row indexes gives the rows in display order. If rows 0, 1, 2 are
  // shown as 2, 0, 1 and rows 0 and 2 are selected, the result is 2, 0. Rows are appended;
  // whatever the caller had in the list stays.
  for (int position = 0; position < t->row_count(); ++position) {
    int row = t->row_at_position(position);
    if (!t->is_row_selected(row)) continue;
    *rows.add_new() = row;
    any = true;
  }
  // The focus row stands in only when nothing is selected and the caller did not insist on a
  // selection.
  if (!any && !only_selected && t->focus_row >= 0 && t->focus_row < t->row_count()) *rows.add_new() = t->focus_row;
}

// ---- cell texts and column names ----

void CSV_MainWindow::cell_text_set(int row, int column, const String* text) {
  CSV_TableControl* t = current_table();
  if (!t || !t->is_valid_cell(row, column)) return;
  String empty;
  // A null text clears the cell.
  const String& value = text ? *text : empty;
  if (is_unicode())
    t->cell_text_w_set(row, column, value);
  else
    t->cell_text_set(row, column, value);
}

void CSV_MainWindow::combo_fill_columns(ComboboxControl& combo, bool include_index) {
  CSV_TableControl* t = current_table();
  if (!t) return;
  bool wide = is_unicode();
  if (wide) combo.unicode_set();
  // The entry's second argument is the table's column index, so it stays right when the index
  // column is left out and entry 0 stands for column 1.
  for (int c = include_index ? 0 : 1; c < t->column_count(); ++c) {
    if (wide)
      combo.entry_add_w(t->column_name_wcstr(c), c);
    else
      combo.entry_add(t->column_name_cstr(c), c);
  }
}

void CSV_MainWindow::listbox_fill_columns(ListboxControl& list, bool include_index) {
  CSV_TableControl* t = current_table();
  if (!t) return;
  bool wide = is_unicode();
  for (int c = include_index ? 0 : 1; c < t->column_count(); ++c) {
    if (wide)
      list.entry_add_w(t->column_name_wcstr(c), c);
    else
      list.entry_add(t->column_name_cstr(c), c);
  }
}

void CSV_MainWindow::automatic_column_name(int index, String& name) const {
  name = csv_automatic_column_name(index, unnamed_column_format);
}

void CSV_MainWindow::relabel_unnamed_columns() {
  for (auto& d : csv_documents) {
    // Documents that have column names of their own are passed over.
    if (d->options.no_names == 0) continue;
    bool wide = d->options.code_page != 0;
    for (int c = 1; c < d->table.column_count(); ++c) {
      String name;
      // Generated names count data columns from 0, so table column 1 asks for index 0.
      automatic_column_name(c - 1, name);
      if (wide) {
        std::wstring w(name.c_str(), name.c_str() + name.length);
        d->table.column_name_w_set(c, w.c_str());
      } else {
        d->table.column_name_set(c, name.c_str());
      }
    }
  }
}

// ---- row numbers and the index column ----

void CSV_MainWindow::renumber_rows(int first, int last) {
  CSV_TableControl* t = current_table();
  if (!t || t->column_count() < 1) return;
  // The ends are ordered before they are clamped. For a table of 4 rows, (5, -2) becomes -2 to 5
  // and then 0 to 3, which get the numbers 1 to 4. An empty table makes last -1 and the loop does
  // not run.
  if (last < first) std::swap(first, last);
  last = std::min(last, t->row_count() - 1);
  first = std::max(first, 0);
  for (int row = first; row <= last; ++row) t->cell_int64_set(row, 0, static_cast<int64_t>(row) + 1);
}

void CSV_MainWindow::add_index_column() {
  CSV_TableControl* t = current_table();
  if (!t) return;
  // The wide literal must stay the same text as index_column_name.
  if (is_unicode())
    t->column_add_w(L"#", csv_index_column_flags | COLUMN_UTF16, csv_column_width);
  else
    t->column_add(index_column_name, csv_index_column_flags, csv_column_width);
  t->relayout();
  index_column_visibility_apply();
}

void CSV_MainWindow::index_column_visibility_apply() {
  for (auto& d : csv_documents)
    if (d->table.column_count() > 0) d->table.column_hidden_set(0, hide_index_column);
}
