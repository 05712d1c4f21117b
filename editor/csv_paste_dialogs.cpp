// The dialogs of the paste commands (csv_row_paste.h): the column mapping
// of Paste Row(s) with its checks on OK, the Destructive Paste preview, and
// the question where pasted rows go.
#include <algorithm>
#include <string>
#include <vector>

#include "editor/csv_main_window.h"
#include "editor/csv_row_paste.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/containers/deque.h"
#include "qx/core/csv_reader.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/window/error_box.h"

namespace {

// Called with each dialog of this file as its modal run starts. While it is null, its initial
// value, nothing is called.
CSV_RowDialogStart row_dialog_start = nullptr;

// The mapping dialog's size in character units.
constexpr double paste_mapping_width_chars = 104;
constexpr double paste_mapping_height_chars = 31;
// Columns of the mapping table.
constexpr int mapping_clipboard_column = 0;
constexpr int mapping_csv_column = 1;
// The preview's extra rows beyond the clipboard's records.
constexpr int preview_extra_rows = 2;

String paste_wide(const std::wstring& text) {
  String s;
  s.assign_w(text.c_str(), static_cast<int>(text.size()));
  return s;
}

// The length goes along with the pointer, so a field with a zero unit inside is carried over whole
// rather than cut at that unit.
std::wstring paste_std(const String& text_w) { return std::wstring(text_w.c_str_w(), text_w.length_w()); }

void paste_box(WindowBase* owner, const wchar_t* text) {
  MessageBoxRequest box;
  box.kind = box_kind_ok;
  box.owner = owner;
  box.caption.assign_w(paste_rows_title);
  box.text.assign_w(text);
  message_box_request_run(box);
}

}  // namespace

// Hands back the hook it replaces, so that a caller can put the earlier one back afterwards.
// Passing null turns the call off.
CSV_RowDialogStart csv_row_dialog_start_set(CSV_RowDialogStart start) {
  CSV_RowDialogStart before = row_dialog_start;
  row_dialog_start = start;
  return before;
}

void csv_row_dialog_started(FormDialog& dialog) {
  if (row_dialog_start) row_dialog_start(dialog);
}

// ---- the mapping dialog ----

void CSV_PasteMappingDialog::build(CSV_MainWindow& w, const CSV_PasteText& text, bool names_checked_first,
                                   bool one_line) {
  // Table column 0 is left out, so column_names[0] names table column 1. Without a current table
  // the list stays empty, no row can be mapped, and OK is refused by mapping_read.
  CSV_TableControl* t = w.current_table();
  fields = text.first_fields;
  column_names.clear();
  for (int c = 1; t && c < t->column_count(); ++c) column_names.push_back(t->column_name_w(c));
  size_chars_set(paste_mapping_width_chars, paste_mapping_height_chars);
  form.add_heading("Choose which column in the CSV file that each column in the clipboard will map to.");
  names_box = form.add_checkbox(form_new_row, "Clipboard contains column names");
  names_box->balloon_help_set("Clipboard Contains Column Names",
                              "Check this box if the clipboard contains column names.  Leave this unchecked when "
                              "pasting from Excel.",
                              nullptr, nullptr);
  // With one_line set the box starts cleared and is then disabled, whatever names_checked_first
  // says, so the first line is treated as data.
  names_box->check_set(names_checked_first && !one_line, check_set_silent);
  if (one_line) names_box->enable(false);
  table = form.add_table(form_new_row);
  table->column_add_w(L"Clipboard Column", COLUMN_READ_ONLY | COLUMN_UTF16, 1.0);
  table->column_balloon_help_set(mapping_clipboard_column, "Clipboard Column",
                                 "These are the column names detected on the first line of the clipboard.");
  auto* combo = new ComboboxControl();
  combo->unicode_set();
  // The entry numbers count from 1, like the column argument of mapping_row_set. mapping_read goes
  // by the cell's text instead and yields indexes from 0.
  for (size_t i = 0; i < column_names.size(); ++i)
    combo->entry_add_w(column_names[i].c_str_w(), static_cast<int32_t>(i + 1));
  table->column_insert_editor(mapping_csv_column, "CSV Column", COLUMN_LIST_ONLY | COLUMN_UTF16, 1.0, combo);
  table->column_balloon_help_set(mapping_csv_column, "CSV Column",
                                 "Choose which column in the CSV file that the clipboard column will map to.");
  table->feature_button_add("Reset", command_paste_mapping_reset, "Clear the contents of the 'CSV Column' column.",
                            nullptr, 0, nullptr, nullptr);
  table->feature_button_add("Same Order", command_paste_mapping_same_order,
                            "Map the clipboard columns into the table in their original order.", nullptr, 0, nullptr,
                            nullptr);
  if (!fields.empty()) table->add_rows(static_cast<int>(fields.size()), 0);
  // Has to follow both the setting of the check box and the adding of rows: the labels depend on
  // the box, and the refill stops at the table's row count.
  clipboard_column_refill();
  // Equal names map to each other; with none, the columns in order.
  bool any = false;
  // The first column with an equal name wins. Clipboard fields Name, City against CSV columns
  // City, Name, Zip give row 0 column 2 and row 1 column 1. Two clipboard fields of one name get
  // the same column here, which mapping_read refuses on OK until one of them is changed.
  for (size_t i = 0; i < fields.size(); ++i)
    for (size_t c = 0; c < column_names.size(); ++c)
      if (fields[i].equals_w(column_names[c])) {
        mapping_row_set(static_cast<int>(i), static_cast<int>(c + 1));
        any = true;
        break;
      }
  // With three fields and two CSV columns, rows 0 and 1 get columns 1 and 2, and row 2 stays
  // empty, meaning not imported.
  if (!any)
    for (size_t i = 0; i < fields.size() && i < column_names.size(); ++i)
      mapping_row_set(static_cast<int>(i), static_cast<int>(i + 1));
  add_standard_buttons(form_buttons_default | dialog_buttons_ok_default);
}

// Rewrites only the labels and leaves the chosen mapping alone. A first field "Name" reads "Name"
// when the box is checked, else "Column 1 (Name)". The table check matters because the box is made
// before the table is.
void CSV_PasteMappingDialog::clipboard_column_refill() {
  if (!table) return;
  bool names = names_box && names_box->is_checked();
  for (size_t i = 0; i < fields.size() && static_cast<int>(i) < table->row_count(); ++i) {
    std::wstring shown = names ? paste_std(fields[i])
                               : L"Column " + std::to_wstring(i + 1) + L" (" + paste_std(fields[i]) + L")";
    table->cell_text_w_set(static_cast<int>(i), mapping_clipboard_column, paste_wide(shown));
  }
}

// Column counts from 1. Zero or a number past the last CSV column empties the cell, which is how a
// row is marked as not mapped.
void CSV_PasteMappingDialog::mapping_row_set(int row, int column) {
  if (!table || !table->is_valid_row(row)) return;
  if (column <= 0 || column > static_cast<int>(column_names.size()))
    table->cell_text_w_set(row, mapping_csv_column, String());
  else
    table->cell_text_w_set(row, mapping_csv_column, column_names[column - 1]);
}

// On success out has one entry per clipboard field: the index from 0 into column_names, or
// paste_not_mapped. With CSV columns City, Name and rows reading "Name", "", "City", it becomes 1,
// paste_not_mapped, 0. On failure out is left empty, and the reason is shown only if show_errors
// is set.
bool CSV_PasteMappingDialog::mapping_read(std::vector<int>& out, bool show_errors) {
  out.assign(fields.size(), paste_not_mapped);
  std::vector<bool> taken(column_names.size(), false);
  bool any = false;
  for (size_t i = 0; i < fields.size() && table && static_cast<int>(i) < table->row_count(); ++i) {
    String chosen = table->cell_text_w(static_cast<int>(i), mapping_csv_column);
    if (chosen.length == 0) continue;
    for (size_t c = 0; c < column_names.size(); ++c) {
      if (!chosen.equals_w(column_names[c])) continue;
      // Each CSV column can receive one clipboard field, so the second row to claim a column ends
      // the reading.
      if (taken[c]) {
        out.clear();
        if (show_errors) paste_box(this, L"Two Clipboard Columns cannot map to the same Table Column.");
        return false;
      }
      taken[c] = true;
      out[i] = static_cast<int>(c);
      any = true;
      break;
    }
  }
  if (!any) {
    out.clear();
    if (show_errors) paste_box(this, L"You must choose at least one column to import.");
    return false;
  }
  return true;
}

// Returns true to refuse the OK, after mapping_read has told the user why, and false to accept it.
// An open cell edit is ended first because mapping_read looks at the cells' text.
bool CSV_PasteMappingDialog::on_ok() {
  if (table) table->edit_end(true);
  if (!mapping_read(mapping, true)) return true;
  names_checked = names_box && names_box->is_checked();
  return false;
}

void CSV_PasteMappingDialog::on_modal_start() { csv_row_dialog_started(*this); }

void CSV_PasteMappingDialog::check_changed_hook(Control* control, bool checked) {
  Dialog::check_changed_hook(control, checked);
  if (control == names_box) clipboard_column_refill();
}

bool CSV_PasteMappingDialog::on_command(int id, LPARAM source) {
  if (id == command_paste_mapping_reset) {
    for (int r = 0; table && r < table->row_count(); ++r) mapping_row_set(r, 0);
    return true;
  }
  if (id == command_paste_mapping_same_order) {
    // Rows beyond the last CSV column are emptied by mapping_row_set: with five rows and three
    // columns, rows 3 and 4 lose whatever they held.
    for (int r = 0; table && r < table->row_count(); ++r) mapping_row_set(r, r + 1);
    return true;
  }
  return Dialog::on_command(id, source);
}

// ---- the Destructive Paste dialog ----

void CSV_DestructivePasteDialog::build(CSV_MainWindow& w, const CSV_PasteText& clipboard, bool names_checked_first,
                                       const std::vector<int>& columns) {
  // The window and the clipboard text are kept by address and used again at each preview_refresh,
  // so both must outlive the dialog.
  window_of = &w;
  text = &clipboard;
  mapping = columns;
  form.add_heading(
      "This will paste the CSV data in the clipboard, overwriting the existing cells.  The cell with focus is the "
      "upper left corner where the paste will begin.  Here you may preview the effect.");
  names_box = form.add_checkbox(form_new_row, "Clipboard contains column names");
  names_box->balloon_help_set("Clipboard Contains Column Names",
                              "Check this box if the clipboard's first line of text is the column names.", nullptr,
                              nullptr);
  names_box->check_set(names_checked_first, check_set_silent);
  preview = form.add_table(form_new_row);
  // A row count of 0 brings over the table's layout without its rows, which preview_refresh adds.
  if (CSV_TableControl* t = w.current_table()) preview->copy_from(*t, 0, 0, TABLE_COPY_READ_ONLY);
  preview_refresh();
  add_standard_buttons(form_buttons_default | form_buttons_help | dialog_buttons_ok_default);
  // The help button exists only once add_standard_buttons has run, so it is looked up among the
  // form's controls here to receive its topic.
  for (int i = 0; i < form.count(); ++i)
    if (auto* b = dynamic_cast<ButtonControl*>(form.control_at(i)))
      if (b->button_state & button_help) b->help_topic = String("destructive paste");
}

// Rebuilds the preview from the document's table, then runs the real paste code on that copy. It
// is called once from build and again whenever the names box changes.
void CSV_DestructivePasteDialog::preview_refresh() {
  CSV_TableControl* t = window_of ? window_of->current_table() : nullptr;
  if (!t || !preview || !text) return;
  // The preview starts one row above the focus where there is one. With the focus at display
  // position 10, 3 records and 50 visible rows, start is 9, rows is min(5, 41) = 5 and
  // focus_preview_row is 1: one row before the pasted three and one after. With the focus at 0,
  // start and focus_preview_row are both 0.
  int focus_position = std::max(0, t->physical_row(t->focus_row));
  int start = std::max(0, focus_position - 1);
  // Only the rows the user sees: the filter's hidden rows follow them in
  // display order, and the paste appends after the last shown row instead.
  const int rows = std::min(text->records + preview_extra_rows, t->visible_row_count - start);
  preview->copy_from(*t, start, rows, TABLE_COPY_ROWS_ONLY | TABLE_COPY_DISPLAY_ORDER);
  preview->copy_sort_settings(*t);
  preview->sort(0);
  focus_preview_row = focus_position - start;
  StringStream stream;
  text->stream_open(stream);
  // Reading one record moves the stream past the names line, so the paste begins with the first
  // data record. The fields themselves are dropped.
  if (names_box && names_box->is_checked()) {
    Deque<String> fields;
    const char separators[2] = {text->separator, 0};
    csv_read_fields(stream, fields, text->format(), 0, separators, nullptr);
  }
  // The target is the preview table, not the document's, and record_undo is off so that trying out
  // the effect leaves no undo record. The request points to the local stream, which stays alive
  // through the call.
  CSV_PasteRequest request;
  request.table = preview;
  request.mode = paste_mode_overwrite;
  request.stream = &stream;
  request.encoding = text->encoding;
  request.separator = text->separator;
  request.mapping = mapping;
  request.position = focus_preview_row;
  request.record_undo = false;
  request.preview = true;
  window_of->paste_records(request);
  preview->scroll_to_column(t->focus_column, 0);
  preview->invalidate();
}

// There is nothing to check here, so OK is accepted each time and only the state of the box is
// taken over.
bool CSV_DestructivePasteDialog::on_ok() {
  names_checked = names_box && names_box->is_checked();
  return false;
}

void CSV_DestructivePasteDialog::on_modal_start() { csv_row_dialog_started(*this); }

void CSV_DestructivePasteDialog::check_changed_hook(Control* control, bool checked) {
  Dialog::check_changed_hook(control, checked);
  // The box decides whether the first line is pasted as data, so the whole preview is built anew.
  if (control == names_box) preview_refresh();
}

// ---- where the rows go ----

void CSV_PasteWhereDialog::on_modal_start() { csv_row_dialog_started(*this); }
