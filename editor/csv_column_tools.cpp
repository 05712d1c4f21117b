// The column content tools of the CSV main window: Combine Columns, Split
// Column, Search Column (with its continuation), Set Entire Column and
// Trim Column Whitespace. Each runs as one change that one Undo takes back
// (the last two through the table's column-tool hooks); the forms from a
// column header's menu act on that column and skip the guard.
#include <algorithm>

#include "editor/csv_column_tool_dialogs.h"
#include "editor/csv_column_dialogs.h"
#include "editor/csv_main_window.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/radio.h"
#include "qx/core/codepage.h"
#include "qx/core/text_search.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/message_pump.h"
#include "qx/system/sound.h"
#include "qx/window/error_box.h"

namespace {

constexpr uint32_t combine_guard = require_data_column;
constexpr uint32_t split_guard = 0;
constexpr uint32_t search_guard = require_rows;
constexpr uint32_t set_entire_guard = require_rows | require_data_column;
constexpr uint32_t trim_guard = require_rows;

constexpr const wchar_t* combine_title = L"Combine Columns";
constexpr const wchar_t* split_title = L"Split Column";
constexpr const wchar_t* search_title = L"Search Column";
constexpr const wchar_t* set_entire_title = L"Set Entire Column";
constexpr const wchar_t* trim_title = L"Trim Column Whitespace";

constexpr const wchar_t* no_target_text = L"You must choose a target column.";
constexpr const wchar_t* no_source_text = L"You must choose a source column.";

// Search Column's end flags: the cursor stays where the search left it and
// the multiline editor is not reloaded; with nothing replaced, the
// document is not marked modified either.
constexpr uint32_t search_end_replaced = change_keep_cursor | change_keep_editor;
constexpr uint32_t search_end_nothing = search_end_replaced | change_not_modified;

void tool_box(WindowBase* owner, const wchar_t* title, const wchar_t* text) {
  MessageBoxRequest request;
  request.kind = box_kind_ok;
  request.owner = owner;
  request.caption.assign_w(title);
  request.text.assign_w(text);
  message_box_request_run(request);
}

// A UTF-16 text in the document's storage form: the character set's code
// page for an 8-bit document, "?" for what it cannot hold.
String storage_form(const String& text_w, bool wide, int code_page) {
  if (wide) return text_w;
  String out = text_w;
  if (out.length > 0) out.to_multibyte(code_page, "?", CODEPAGE_NO_BEST_FIT);
  return out;
}

}  // namespace

bool CSV_MainWindow::dispatch_column_tools(int id) {
  switch (id) {
    case command_combine_columns: combine_columns(false); return true;
    case command_header_combine_columns: combine_columns(true); return true;
    case command_split_column: split_column(); return true;
    case command_column_search: search_column(false, false); return true;
    case command_column_search_next: search_column(false, true); return true;
    case command_header_search_column: search_column(true, false); return true;
    case command_header_search_continue: search_column(true, true); return true;
    case command_set_entire_column: set_entire_column(); return true;
    case command_trim_column_whitespace: trim_column_whitespace(); return true;
    case command_column_settings: column_settings(); return true;
    default: return false;
  }
}

// The cell's text in the document's storage form.
String CSV_MainWindow::column_tool_cell(int row, int column) {
  CSV_TableControl* t = current_table();
  return is_unicode() ? t->cell_text_w(row, column) : t->cell_text(row, column);
}

// ---- Combine Columns ----

void CSV_MainWindow::combine_columns(bool from_header) {
  if (from_header ? !current_document()
                  : require_document(combine_guard, combine_title, csv_command_picture(command_combine_columns)))
    return;
  CSV_Instance* d = current_document();
  const int b = from_header ? header_column() : d->table.focus_column;
  if (b < 1) {
    sound_play_error();
    return;
  }
  CSV_CombineColumnsDialog dialog;
  dialog.build(*this, b);
  dialog.icon_set(csv_command_picture(command_combine_columns));
  String caption = column_dialog_caption(combine_title);
  int target = -1, source = -1;
  for (;;) {
    if (dialog.run_modal(this, caption.c_str()) != dialog_result_ok) return;
    String separator_w = dialog.separator_box->text_w();
    combine_separator = setting_text_of_wide(separator_w);
    combine_always_separate = dialog.always_box->is_checked();
    target = CSV_CombineColumnsDialog::chosen(dialog.target_box);
    source = CSV_CombineColumnsDialog::chosen(dialog.source_box);
    const bool deleting = dialog.delete_box->is_checked();
    if (target < 1 || !column_valid(target)) {
      tool_box(this, combine_title, no_target_text);
      dialog.form.focus_control = dialog.target_box;
      continue;
    }
    // Deleting the source when it is the target would delete the result.
    if (source < 1 || !column_valid(source) || (deleting && source == target)) {
      tool_box(this, combine_title, no_source_text);
      dialog.form.focus_control = dialog.source_box;
      continue;
    }
    combine_apply(target, source, separator_w, combine_always_separate, deleting);
    return;
  }
}

void CSV_MainWindow::combine_apply(int target, int source, const String& separator_w, bool always, bool deleting) {
  CSV_Instance* d = current_document();
  CSV_TableControl& t = d->table;
  const bool wide = is_unicode();
  CSV_UndoList* record = begin_change(0, combine_title);
  // Undo re-creates a deleted source first, so that the target's texts go
  // back to the index they were recorded at.
  if (record && deleting) record->replay_reverse = true;
  const String separator = storage_form(separator_w, wide, charset_code_page());
  record_column_cells(target);
  for (int r = 0; r < t.row_count(); ++r) {
    String text = column_tool_cell(r, target);
    const String appended = column_tool_cell(r, source);
    if (always || (text.length > 0 && appended.length > 0)) text.append(separator);
    text.append(appended);
    cell_text_set(r, target, &text);
  }
  int column = d->editor_column;
  if (deleting) {
    record_column_cells(source);
    record_column_removal(source);
    t.delete_column(source);
    relabel_unnamed_columns();
    t.layout_refresh(0);
    relayout();
    const int count = column_count();
    column = count > 1 ? std::clamp(column, 1, count - 1) : 0;
  }
  end_change_at(d->editor_row, column, 0);
}

// ---- Split Column ----

void CSV_MainWindow::split_column() {
  if (require_document(split_guard, split_title, csv_command_picture(command_split_column))) return;
  CSV_Instance* d = current_document();
  const bool names = !has_no_column_names();
  CSV_SplitColumnDialog dialog;
  dialog.build(*this, d->table.focus_column, names);
  dialog.icon_set(csv_command_picture(command_split_column));
  String caption = column_dialog_caption(split_title);
  if (dialog.run_modal(this, caption.c_str()) != dialog_result_ok) return;
  split_separator = dialog.separator_box->text_w();
  split_where = dialog.where_box->list.has_current() ? dialog.where_box->selected_value() : split_where_first;
  const int column = CSV_CombineColumnsDialog::chosen(dialog.column_box);
  if (!column_valid(column) || column < 1) return;
  split_apply(column, split_separator, split_where == split_where_last, names ? dialog.new_name() : String());
}

void CSV_MainWindow::split_apply(int column, const String& separator_w, bool last, const String& name) {
  CSV_Instance* d = current_document();
  CSV_TableControl& t = d->table;
  const bool wide = is_unicode();
  const String separator = storage_form(separator_w, wide, charset_code_page());
  const int separator_length = wide ? separator.length_w() : separator.length;
  if (separator_length == 0) return;
  CSV_UndoList* record = begin_change(0, split_title);
  const int place = column + 1;
  if (record) record->add_column_remove(place);
  const int added = column_make(place, name);
  if (added < 0) {
    drop_newest_record();
    end_change(change_not_modified);
    return;
  }
  record_column_cells(column);
  // A plain, case-sensitive search: no wildcards, no formats.
  const int flags = last ? FIND_BACKWARD : 0;
  for (int r = 0; r < t.row_count(); ++r) {
    const String text = column_tool_cell(r, column);
    const int length = wide ? text.length_w() : text.length;
    const int start = last ? length : 0;
    const int p = wide ? text.find_w(separator.c_str_w(), start, flags, separator_length)
                       : text.find(separator.c_str(), start, flags, separator_length);
    if (p < 0) continue;
    String before = wide ? text.substr_w(0, p) : text.substr(0, p);
    const int rest = length - p - separator_length;
    String after = wide ? text.substr_w(p + separator_length, rest) : text.substr(p + separator_length, rest);
    cell_text_set(r, added, &after);
    cell_text_set(r, column, &before);
  }
  t.layout_refresh(0);
  relayout();
  end_change(change_resort);
  relabel_unnamed_columns();
}

// ---- Search Column ----

void CSV_MainWindow::search_column(bool from_header, bool continue_search) {
  if (from_header ? !current_document()
                  : require_document(search_guard, search_title, csv_command_picture(command_column_search)))
    return;
  CSV_Instance* d = current_document();
  int c = from_header ? header_column() : d->table.focus_column;
  // The row numbers are no column to search and replace in.
  if (c < 1 || c >= column_count()) {
    c = search_column_ask();
    if (c < 0) return;
  }
  search_column_run(c, continue_search);
}

int CSV_MainWindow::search_column_ask() {
  CSV_SearchColumnDialog dialog;
  dialog.build(*this);
  dialog.icon_set(csv_command_picture(command_column_search));
  String caption = column_dialog_caption(search_title);
  if (dialog.run_modal(this, caption.c_str()) != dialog_result_ok) return -1;
  if (dialog.all_radio->is_checked()) {
    post_command(hwnd, command_global_find, 0);
    return -1;
  }
  const int c = CSV_CombineColumnsDialog::chosen(dialog.column_box);
  return c >= 1 && column_valid(c) ? c : -1;
}

void CSV_MainWindow::search_column_run(int column, bool continue_search) {
  CSV_Instance* d = current_document();
  CSV_TableControl& t = d->table;
  // Cell edits made by the search are covered by this command's record.
  const bool scoped = command_begin(command_search_column, 0);
  begin_change(change_keep_editing, search_title);
  record_column_cells(column);
  const int32_t result = t.replace_in_column(column, continue_search);
  TableSearchState state;
  if (dialog_hooks.search_state_get) dialog_hooks.search_state_get(state);
  uint32_t flags = search_end_nothing;
  if (result > 0 && state.replace) {
    if (state.prompt) end_editing();
    flags = search_end_replaced;
  } else {
    drop_newest_record();
  }
  if (state.replace && state.replace_all && !state.prompt) flags &= ~change_keep_editor;
  // Back to the saved cursor when the search left the focus there (and it
  // still names a cell).
  const bool saved_valid = t.is_valid_cell(d->editor_row, d->editor_column);
  if (!is_multiline_mode() && saved_valid && t.focus_row == d->editor_row && t.focus_column == d->editor_column)
    flags &= ~change_keep_cursor;
  end_change(flags);
  if (scoped) command_end(command_search_column);
}

// ---- the table's own column tools ----

void CSV_MainWindow::set_entire_column() {
  if (require_document(set_entire_guard, set_entire_title, csv_command_picture(command_set_entire_column))) return;
  CSV_TableControl* t = current_table();
  t->fill_column_dialog(t->focus_column);
}

void CSV_MainWindow::trim_column_whitespace() {
  if (require_document(trim_guard, trim_title, csv_command_picture(command_trim_column_whitespace))) return;
  CSV_TableControl* t = current_table();
  t->trim_column_dialog(t->focus_column, nullptr);
}
