// The dialogs of the table's column tools (table_dialogs.h).
#include "qx/forms/table_dialogs.h"

#include "qx/controls/checkbox.h"
#include "qx/controls/radio.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/table_control.h"

namespace {

// A combo box of fixed entries (value = index), the given one selected.
ComboboxControl* column_dialog_choice_box(DynamicInterface& form, const char* const* entries, int selected) {
  auto* box = new ComboboxControl();
  box->combo_flags |= combo_static | combo_list_only;
  box->list_mode = combo_mode_index;
  // The array has no count and must end with a null pointer, which stops the loop.
  for (int i = 0; entries[i]; ++i) box->entry_add(entries[i], i);
  form.add(box, 0);
  box->select_index(selected);
  return box;
}

// The index of the chosen entry serves as the option's value, so the order of the texts must match
// the values the caller expects: picking "Non-blank cells" gives 2. A missing box or no selection
// counts as 0, the first entry.
int column_dialog_choice(ComboboxControl* box) {
  return box && box->list.has_current() ? box->list.current : 0;
}

}  // namespace

// ---- "Set Entire Column" ----

// The text box takes over the entries of the column's editor.
void TableFillDialog::text_entries_take(TableFillChoice& choice) {
  // An editor that is missing or is not a combo box gives null here, and the text box stays a free
  // entry field.
  auto* editor = dynamic_cast<ComboboxControl*>(choice.editor);
  if (!editor) return;
  for (ListboxEntry& e : editor->list.entries) {
    // The UTF-16 text is preferred where an entry has one; otherwise the 8-bit text is used.
    if (e.text_w.length > 0) text_box->entry_add_w(e.text_w.c_str_w(), e.value);
    else text_box->entry_add(e.text.c_str(), e.value);
  }
  // For a list-only column just the listed entries may be filled in. The other two radios are
  // disabled, and since content_add has checked the text radio, the choice stays with the text.
  if (!choice.list_only) return;
  text_box->list_only_set();
  // Needs the entries added above, so that the box does not start out without a choice.
  text_box->select_index(0);
  numbers_radio->enable(false);
  guids_radio->enable(false);
}

// Creates the text box and the radios that text_entries_take and run_fill use, so it has to run
// before them.
void TableFillDialog::content_add(TableFillChoice& choice) {
  form.add_group(form_new_row, "Content", nullptr, 0);
  text_radio = form.add_radio(form_new_row, "Fill with text");
  text_radio->check_set(true, 0);
  form.add_text(form_new_row | form_indent, "Text: ");
  text_box = new ComboboxControl();
  // The same flag decides at the end of run_fill which form of the text is read back.
  if (choice.utf16) text_box->unicode_enable(1);
  text_box->max_length_set(choice.max_length);
  form.add(text_box, 0);
  numbers_radio = form.add_radio(form_new_row, "Fill with sequential numbers");
  form.add_text(form_new_row | form_indent, "Starting number: ");
  number_box = form.add_edit(0);
  number_box->text_set("1");
  guids_radio = form.add_radio(form_new_row, "Fill with GUID's");
  form.pop_container();
}

// Builds the form, runs it and writes the answers into choice. They are written only after OK, so
// a cancelled dialog leaves choice as the caller passed it.
bool TableFillDialog::run_fill(TableControl& table, TableFillChoice& choice) {
  form.add_heading("Choose how the column will be filled.");
  form.add_text(form_new_row, "Warning:  the contents of the column will be overwritten, and there is no undo feature.");
  content_add(choice);
  form.add_group(form_new_row, "Options", nullptr, 0);
  form.add_text(form_new_row, "Scope:");
  static const char* const scopes[] = {"All cells", "Blank cells", "Non-blank cells", nullptr};
  // The scope always starts at all cells; unlike the trim dialog's options, it is not taken from
  // choice.
  scope_box = column_dialog_choice_box(form, scopes, table_fill_all_cells);
  scope_box->balloon_help_set("Scope", "This determines which cells are overwritten.", nullptr, nullptr);
  form.pop_container();
  text_entries_take(choice);
  form.focus_control = text_box;
  add_standard_buttons(form_buttons_default | dialog_buttons_ok_default);
  if (run_modal(table.window, "Set Entire Column") != dialog_result_ok) return false;
  // Two radios are tested and text is what remains, so text is also the answer should neither of
  // them be checked.
  choice.content = guids_radio->is_checked()     ? table_fill_guids
                   : numbers_radio->is_checked() ? table_fill_numbers
                                                 : table_fill_text;
  choice.text = choice.utf16 ? text_box->text_w() : text_box->text_get();
  // Handed over as typed; whether it is a number is not checked here.
  choice.number_text = number_box->text_get();
  choice.scope = column_dialog_choice(scope_box);
  return true;
}

bool table_fill_column_ask(TableControl& table, TableFillChoice& choice) {
  TableFillDialog dialog;
  return dialog.run_fill(table, choice);
}

// ---- "Trim Whitespace" ----

bool TableTrimDialog::on_ok() {
  // The return value reads the other way round from what one might expect: false lets OK go ahead,
  // true keeps the dialog open after the message.
  if (column_box && column_box->list.has_current()) return false;
  error_show(this, "You must choose the column to be trimmed.");
  return true;
}

bool TableTrimDialog::run_trim(TableControl& table, TableTrimChoice& choice) {
  form.add_heading(
      "This tool will remove spaces, tabs, and newlines from the beginning and end of the column's cells.");
  form.add_text(form_new_row, "Column:");
  column_box = new ComboboxControl();
  column_box->combo_flags |= combo_static | combo_list_only;
  // Entries carry column numbers here, not list positions. If columns 0 and 1 are not trimmable,
  // the first entry can stand for column 2, which is why the answer is read with selected_value
  // and not with column_dialog_choice.
  column_box->list_mode = combo_mode_number;
  form.add(column_box, 0);
  table.columns_list_fill(column_box->list, 0, TABLE_LIST_TRIMMABLE_ONLY);
  // Must follow the filling, as it looks for the column among the listed entries.
  column_box->select_by_id(choice.column);
  column_box->balloon_help_set("Column", "This is the column that will be trimmed.", nullptr, nullptr);
  form.add_group(form_new_row, "Options", nullptr, 0);
  form.add_text(form_new_row, "Leading:");
  static const char* const leading[] = {"Ignore", "Trim leading whitespace from each cell",
                                        "Trim leading whitespace from each line of each cell", nullptr};
  // choice.leading is used directly as an index into these texts: 0 ignores, 1 trims each cell, 2
  // trims each line. The trailing box works the same way, and both are read back as indexes.
  leading_box = column_dialog_choice_box(form, leading, choice.leading);
  form.add_text(form_new_row, "Trailing:");
  static const char* const trailing[] = {"Ignore", "Trim trailing whitespace from each cell",
                                         "Trim trailing whitespace from each line of each cell", nullptr};
  trailing_box = column_dialog_choice_box(form, trailing, choice.trailing);
  reduce_box = form.add_checkbox(form_new_row, "Reduce spaces");
  reduce_box->check_set(choice.reduce, 0);
  reduce_box->balloon_help_set("Reduce Spaces", "If checked, runs of multiple spaces will be reduced to a single space.",
                               nullptr, nullptr);
  form.pop_container();
  form.focus_control = column_box;
  add_standard_buttons(form_buttons_default | dialog_buttons_ok_default);
  if (choice.help_topic) form.add_help_button(0, choice.help_topic);
  // Leaves choice untouched on Cancel, so the caller's options survive.
  if (run_modal(table.window, "Trim Whitespace") != dialog_result_ok) return false;
  // There is a selected column at this point, since on_ok does not let OK through without one.
  choice.column = column_box->selected_value();
  choice.leading = column_dialog_choice(leading_box);
  choice.trailing = column_dialog_choice(trailing_box);
  choice.reduce = reduce_box->is_checked();
  return true;
}

bool table_trim_column_ask(TableControl& table, TableTrimChoice& choice) {
  TableTrimDialog dialog;
  return dialog.run_trim(table, choice);
}

// Replaces two entries of the shared hook table and leaves the others alone. The table's column
// tools reach these dialogs through it.
void table_column_dialogs_install() {
  dialog_hooks.fill_column_ask = table_fill_column_ask;
  dialog_hooks.trim_column_ask = table_trim_column_ask;
}
