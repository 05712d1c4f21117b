// The dialogs of the column content tools (csv_column_tool_dialogs.h).
#include "editor/csv_column_tool_dialogs.h"

#include <windows.h>

#include "editor/csv_column_dialogs.h"
#include "editor/csv_dialog_help_topics.h"
#include "editor/csv_main_window.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/group_box.h"
#include "qx/controls/radio.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_control.h"

namespace {

// The standard buttons, with Help at the topic when the window has a help
// file.
void tool_buttons_add(Dialog& dialog, CSV_MainWindow& window, const char* topic) {
  uint32_t help = 0;
  if (window.has_help_file()) {
    dialog.help_file_set(window.texts[0], String(topic));
    help = form_buttons_help;
  }
  dialog.add_standard_buttons(form_buttons_default | dialog_buttons_ok_default | help);
}

// A static combo box whose entries carry values.
ComboboxControl* value_box(DynamicInterface& form) {
  auto* box = new ComboboxControl();
  box->combo_flags |= combo_static | combo_list_only;
  box->list_mode = combo_mode_number;
  form.add(box, 0);
  return box;
}

// A combo of the document's data columns with `column` chosen.
ComboboxControl* column_choice(DynamicInterface& form, CSV_MainWindow& window, int column) {
  // The entry values are column numbers, so the chosen value can be used directly as a column.
  ComboboxControl* box = value_box(form);
  window.combo_fill_columns(*box, false);
  box->select_by_id(column);
  return box;
}

void tool_balloon(Control* control, const char* title, const char* text) {
  control->balloon_help_set(title, text, nullptr, nullptr);
}

String wide_of(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

}  // namespace

String setting_text_of_wide(const String& text_w) {
  // Expects UTF-16 and gives UTF-8: U+00E9 becomes the bytes C3 A9. Empty text, or text that fails
  // to convert, gives an empty string, never a half-filled `out`.
  String out;
  if (text_w.length_w() > 0 && wide_to_multibyte_str(text_w, out, CP_UTF8)) return out;
  return String();
}

String setting_text_wide(const String& text) {
  String w;
  if (text.length > 0) {
    // With a null buffer and size 0 this call only measures, and MB_ERR_INVALID_CHARS makes it
    // answer 0 for bytes that are not valid UTF-8. The text is converted as UTF-8 only after that
    // test.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), text.length, nullptr, 0);
    if (n > 0 && multibyte_to_wide_str(text, w, CP_UTF8)) return w;
    // Text that is not UTF-8 is read in the system's ANSI code page instead. The bytes C3 A9 pass
    // the test above, but a lone E9 fails it and is handled here.
    w = text;
    w.to_wide(CODEPAGE_ANSI);
    return w;
  }
  w.assign_w(L"");
  return w;
}

// ---- Combine Columns ----

void CSV_CombineColumnsDialog::build(CSV_MainWindow& window, int column) {
  size_chars_set(column_tool_width_chars, column_tool_height_chars);
  form.add_heading("This will combine two columns into one.");
  form.add_text(form_new_row, "The target column is the one that is modified.");
  form.add_text(form_new_row, "Target column:");
  target_box = column_choice(form, window, column);
  tool_balloon(target_box, "Target Column",
          "The column that is to be modified.  Text from the source column will be appended to the text in the "
          "target column.");
  form.add_text(form_new_row, "The source column is the one that gets appended to the target column.");
  form.add_text(form_new_row, "Source column:");
  // Presets the column after the target: target 2 gives source 3. When the target is the last
  // column no entry has that number.
  source_box = column_choice(form, window, column + 1);
  tool_balloon(source_box, "Source Column", "The column that gets appended to the target column.  This column is not modified.");
  form.add_text(form_new_row, "Separator:");
  separator_box = form.add_edit(0);
  separator_box->unicode_enable(1);
  separator_box->max_length_set(column_tool_separator_max);
  // The remembered separator is narrow setting text, so it is decoded before it goes into the
  // UTF-16 edit.
  String separator = setting_text_wide(window.combine_separator);
  separator_box->text_set_w(separator.c_str_w());
  tool_balloon(separator_box, "Separator",
          "Any text entered here will be inserted at the end of the target cells, before the source cells are "
          "appended.");
  form.add_group(form_new_row, "Options", nullptr, 0);
  always_box = form.add_checkbox(form_new_row, "Always insert separator");
  always_box->check_set(window.combine_always_separate, check_set_silent);
  tool_balloon(always_box, "Always Insert Separator",
          "If checked, the separator is always inserted at the end of the target cell, even if one of the cells is "
          "blank.");
  // Starts without a remembered state, unlike the checkbox above, which takes its state from the
  // window.
  delete_box = form.add_checkbox(form_new_row, "Delete source column");
  tool_balloon(delete_box, "Delete Source Column", "If checked, the Source Column will be deleted.");
  // Ends the Options group, so the standard buttons go into the form itself and not into the
  // group.
  form.pop_container();
  tool_buttons_add(*this, window, csv_help_combine_columns);
  form.focus_control = target_box;
}

void CSV_CombineColumnsDialog::on_modal_start() { csv_column_dialog_started(*this); }

// Also used by the split dialog. The current entry is tested before its value is read, so a null
// box or an empty choice gives -1, which is no column number.
int CSV_CombineColumnsDialog::chosen(ComboboxControl* box) {
  return box && box->list.has_current() ? box->selected_value() : -1;
}

// ---- Split Column ----

void CSV_SplitColumnDialog::build(CSV_MainWindow& window, int column, bool names) {
  // Kept for new_name and on_ok, which run after build has returned; the window must therefore
  // outlive the dialog.
  window_ = &window;
  form.add_heading(
      "This will split a column into two columns.  There must be a character or string that separates the two "
      "halves.  For example, when splitting a Name into First and Last Name, the separator would be a single "
      "space.");
  form.add_text(form_new_row, "Separator:");
  separator_box = new HistoryComboboxControl();
  separator_box->name = String("SplitSeparator");
  separator_box->unicode_enable(1);
  separator_box->max_length_set(column_tool_separator_max);
  form.add(separator_box, 0);
  // The window keeps this separator as UTF-16, so it goes into the box without the decoding that
  // the combine form needs.
  String separator = window.split_separator.length > 0 ? window.split_separator : wide_of(L"");
  separator_box->text_set_w(separator.c_str_w());
  // With the old separator selected, typing replaces it at once.
  separator_box->select_all(true);
  tool_balloon(separator_box, "Separator",
          "The character or string that forms the dividing point for the split.  Everything before the separator "
          "stays in the original column.  Everything after the separator goes into the new column.");
  form.add_text(form_new_row, "Where:");
  where_box = value_box(form);
  where_box->entry_add("First occurrence", split_where_first);
  where_box->entry_add("Last occurrence", split_where_last);
  // A remembered value that matches neither entry falls back to the first occurrence.
  if (!where_box->select_by_id(window.split_where)) where_box->select_by_id(split_where_first);
  tool_balloon(where_box, "Where",
          "Because a cell may contain more than one occurrence of the separator, this determines which occurrence "
          "becomes the dividing point.");
  form.add_text(form_new_row, "Column to split:");
  column_box = column_choice(form, window, column);
  tool_balloon(column_box, "Column To Split", "The name of the column that the split is performed on.");
  form.add_text(form_new_row, "New column name:");
  name_box = form.add_edit(0);
  name_box->unicode_enable(1);
  name_box->max_length_set(column_name_max);
  // The disabled state is more than looks: on_ok reads it to tell that no name is required.
  if (!names) name_box->enable(false);
  tool_balloon(name_box, "New Column Name", "The name of the new column that is created.");
  tool_buttons_add(*this, window, csv_help_split_column);
  form.focus_control = separator_box;
}

void CSV_SplitColumnDialog::on_modal_start() { csv_column_dialog_started(*this); }

// The answer is in the document's own encoding: UTF-16 for a Unicode document, otherwise bytes of
// its code page with "?" for characters the page lacks. Callers must pick the matching accessors.
String CSV_SplitColumnDialog::new_name() {
  String name = name_box->text_w();
  if (window_ && !window_->is_unicode() && name.length > 0)
    name.to_multibyte(window_->charset_code_page(), "?", CODEPAGE_NO_BEST_FIT);
  return name;
}

// Answering true keeps the dialog open after an error, false lets OK go through. The checks stop
// at the first failure, so one message shows at a time, beside the control it concerns.
bool CSV_SplitColumnDialog::on_ok() {
  String separator = separator_box->text_w();
  // The text is not trimmed, so a single space counts as a separator, as the heading's example
  // needs.
  if (separator.length_w() == 0) {
    control_error_show_for(separator_box, "You must specify the separator.", nullptr, nullptr);
    return true;
  }
  const bool name_wanted = !(name_box->flags & control_disabled);
  String name = new_name();
  if (name_wanted && name.length == 0) {
    control_error_show_for(name_box, "You must specify the name of the new column.", nullptr, nullptr);
    return true;
  }
  // Tests the converted name, the form in which it would be stored, so two names that become equal
  // only through "?" replacement also count as taken.
  if (name_wanted && window_ && window_->column_name_taken(name, -1)) {
    control_error_show_for(name_box, "The name of the new column is already being used.", nullptr, nullptr);
    return true;
  }
  int column = CSV_CombineColumnsDialog::chosen(column_box);
  // The test for column < 1 turns away both column 0, which is not a data column, and the -1 that
  // chosen answers when nothing is selected.
  if (!window_ || !window_->column_valid(column) || column < 1) {
    control_error_show_for(column_box, "You must choose the column to split.", nullptr, nullptr);
    return true;
  }
  return false;
}

// ---- Search Column ----

void CSV_SearchColumnDialog::build(CSV_MainWindow& window) {
  size_chars_set(column_tool_width_chars, column_tool_height_chars);
  form.add_heading("Select which column should be searched.");
  specific_radio = form.add_radio(form_new_row, "Specific column:");
  column_box = value_box(form);
  window.combo_fill_columns(*column_box, false);
  // Starts at the first data column, not at the focused one, since build is given no column.
  column_box->select_index(0);
  all_radio = form.add_radio(form_new_row, "Search all columns");
  // The specific column is the default. Choosing the other radio does not clear column_box here,
  // so a reader must look at the radios before using the box's value.
  specific_radio->check_set(true, check_set_silent);
  tool_buttons_add(*this, window, csv_help_search_column);
  form.focus_control = column_box;
}

void CSV_SearchColumnDialog::on_modal_start() { csv_column_dialog_started(*this); }
