// The dialogs of the column structure commands (csv_column_dialogs.h).
#include "editor/csv_column_dialogs.h"

#include <string>

#include "editor/csv_dialog_help_topics.h"
#include "editor/csv_main_window.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/group_box.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/window/interface_metrics.h"

namespace {

// Builds the forms that ask how to create, delete, copy, paste or rename columns, and holds the
// one start function shared by the column dialogs. Each build method adds its controls in display
// order and keeps pointers to those read later, so it must run before the modal run and before a
// reader method is called. At modal start each dialog passes itself to the start function, if one
// is set. In the list dialog, selection changes flow through list_changed_hook to choice_refresh,
// which keeps OK and the count line in step.
CSV_ColumnDialogStart column_dialog_start = nullptr;

void column_dialog_started(Dialog& dialog) { csv_column_dialog_started(dialog); }

// The standard buttons, with Help at the topic when the window has a help
// file; answers OK.
ButtonControl* buttons_add(Dialog& dialog, CSV_MainWindow& window, const char* topic) {
  uint32_t help = 0;
  if (window.has_help_file()) {
    dialog.help_file_set(window.texts[0], String(topic));
    help = form_buttons_help;
  }
  return dialog.add_standard_buttons(form_buttons_default | dialog_buttons_ok_default | help);
}

// A static combo box whose entries carry values.
ComboboxControl* choice_box(DynamicInterface& form) {
  // Entries are added later with a number each, and callers read that number back through
  // selected_value instead of relying on an entry's position or label.
  auto* box = new ComboboxControl();
  box->combo_flags |= combo_static | combo_list_only;
  box->list_mode = combo_mode_number;
  form.add(box, 0);
  return box;
}

// With `wide` set the edit holds UTF-16, so its text must then be set through the wide setter, as
// the rename form does.
EditboxControl* name_edit(DynamicInterface& form, bool wide) {
  EditboxControl* box = form.add_edit(0);
  if (wide) box->unicode_enable(1);
  box->max_length_set(column_name_max);
  return box;
}

// The code travels as the combo entry's value, so a label can change without affecting what
// alignment() answers.
struct AlignmentChoice {
  const char* text;
  int code;
};
constexpr AlignmentChoice alignment_choices[] = {
    {"Left", TABLE_ALIGN_LEFT}, {"Right", TABLE_ALIGN_RIGHT}, {"Center", TABLE_ALIGN_CENTRE}};

}  // namespace

// Hand the returned function back in a later call to restore the earlier state. The pointer is a
// plain static without a lock.
CSV_ColumnDialogStart csv_column_dialog_start_set(CSV_ColumnDialogStart start) {
  CSV_ColumnDialogStart old = column_dialog_start;
  column_dialog_start = start;
  return old;
}

void csv_column_dialog_started(Dialog& dialog) {
  if (column_dialog_start) column_dialog_start(dialog);
}

// Keeps the low byte of each UTF-16 unit, which is exact for ASCII only: L"Cut" gives "Cut", but
// U+0141 would come out as byte 0x41, "A". A null title gives an empty caption.
String column_dialog_caption(const wchar_t* title) {
  String out;
  for (const wchar_t* p = title; p && *p; ++p) {
    char c = static_cast<char>(*p);
    out.append(&c, 1);
  }
  return out;
}

// ---- Create Column ----

void CSV_CreateColumnDialog::build(CSV_MainWindow& window, bool names, bool wide) {
  size_chars_set(column_create_width_chars, column_create_height_chars);
  form.add_heading("Please specify the details for the new column.");
  form.add_text(form_new_row, "Name:");
  name_box = name_edit(form, wide);
  // Without column names the edit stays in the form but disabled, so name_box is still a valid
  // pointer; the focus then goes to the sort box at the end of build.
  if (!names) name_box->enable(false);

  form.add_text(form_new_row, "Sort method:");
  sort_box = choice_box(form);
  int command = 0;
  int32_t type = 0;
  // The call fills `type` for index i and answers null past the last sort type, which ends the
  // loop. `command` is only there because the call needs it.
  for (int i = 0; const char* name = table_sort_type_info(i, command, type); ++i) sort_box->entry_add(name, type);
  sort_box->select_index(0);
  sort_box->balloon_help_set("Sort Method", "When sorting the column, this determines how the cell data is interpreted.",
                             nullptr, nullptr);

  form.add_text(form_new_row, "Alignment:");
  alignment_box = choice_box(form);
  for (const AlignmentChoice& a : alignment_choices) alignment_box->entry_add(a.text, a.code);
  alignment_box->select_by_id(TABLE_ALIGN_LEFT);
  alignment_box->balloon_help_set("Alignment", "Determines how the contents of the column are justified.", nullptr,
                                  nullptr);

  form.add_text(form_new_row, "Insert after:");
  // Gets no entries here; the caller has to fill it after build, unlike the box of the paste form,
  // which build fills itself.
  after_box = choice_box(form);
  after_box->balloon_help_set("Insert After", "Determines which column the new column is inserted after.", nullptr,
                              nullptr);

  no_print_box = form.add_checkbox(form_new_row, "Don't print");
  no_print_box->balloon_help_set("Don't Print", "If checked, the Print tool will omit the column.", nullptr, nullptr);
  no_html_box = form.add_checkbox(form_new_row, "Don't export to HTML");
  no_html_box->balloon_help_set("Don't Export To HTML", "If checked, the Export To HTML tool will omit the column.",
                                nullptr, nullptr);
  buttons_add(*this, window, csv_help_create_column);
  another_button = form.add_button(0, "Another");
  another_button->balloon_help_set("Another", "Create this column, then create another one.", nullptr, nullptr);
  // Both arms are cast to Control* because the two pointer types have no common type that the
  // conditional operator could pick by itself.
  form.focus_control = names ? static_cast<Control*>(name_box) : static_cast<Control*>(sort_box);
}

void CSV_CreateColumnDialog::on_modal_start() { column_dialog_started(*this); }

// Relies on the first entry that build selects, and on build having run, as sort_box is null
// before.
int CSV_CreateColumnDialog::sort_type() { return sort_box->selected_value(); }

// Answers left alignment when no entry is current.
int CSV_CreateColumnDialog::alignment() {
  return alignment_box->list.has_current() ? alignment_box->selected_value() : TABLE_ALIGN_LEFT;
}

// ---- Delete Column, Copy / Cut Column ----

void CSV_ColumnListDialog::list_add(CSV_MainWindow& window, int column) {
  // Runs before status_text and ok_button are set, which is one reason choice_refresh tests both
  // for null.
  list = form.add_list(form_new_row);
  list->list_flags |= list_multiple;
  window.listbox_fill_columns(*list, false);
  for (int i = 0; i < list->count(); ++i) {
    // Entry values are column numbers, not list positions. If none equals `column`, nothing is
    // selected and OK starts disabled.
    if (list->entry_value(i) != column) continue;
    // The current entry and the selection are separate: chosen_columns looks at the selection
    // alone, so select is needed as well.
    list->current_entry_set(i, 0);
    list->select(i);
    list->scroll_to_entry(i, list_scroll_minimal);
  }
  form.focus_control = list;
}

void CSV_ColumnListDialog::build_delete(CSV_MainWindow& window, int column) {
  form.add_heading("This will delete one or more columns.");
  list_add(window, column);
  // Added empty to hold its place above the buttons; choice_refresh writes the text.
  status_text = form.add_text(form_new_row, "");
  ok_button = buttons_add(*this, window, csv_help_delete_column);
  // Must come last, once the list, the text and the button exist. With one of five columns
  // preselected the line reads "1 of 5 columns selected".
  choice_refresh();
}

// `cut` changes only the heading. No status_text is made here, so this form shows no count line.
void CSV_ColumnListDialog::build_copy(CSV_MainWindow& window, int column, bool cut) {
  form.add_heading(cut ? "Choose which columns should be cut." : "Choose which columns should be copied.");
  list_add(window, column);
  names_box = form.add_checkbox(form_new_row, "Include column names");
  names_box->balloon_help_set("Include Column Names",
                              "If checked, the column names will be copied as the first row of data.", nullptr,
                              nullptr);
  ok_button = buttons_add(*this, window, csv_help_copy_column);
  choice_refresh();
}

void CSV_ColumnListDialog::on_modal_start() { column_dialog_started(*this); }

// The base class handles the event first and its answer is passed on unchanged, so refreshing the
// form never marks the event as taken.
bool CSV_ColumnListDialog::list_changed_hook(Control* control, int code) {
  bool taken = Dialog::list_changed_hook(control, code);
  if (control == list) choice_refresh();
  return taken;
}

std::vector<int> CSV_ColumnListDialog::chosen_columns() {
  std::vector<int> out;
  if (!list) return out;
  for (int i = 0; i < list->count(); ++i)
    if (list->is_entry_selected(i)) out.push_back(list->entry_value(i));
  // The loop collects in list order, which need not be numeric: entries 4, 1, 3 come out as 1, 3,
  // 4.
  std::sort(out.begin(), out.end());
  return out;
}

void CSV_ColumnListDialog::choice_refresh() {
  if (!list) return;
  int chosen = list->selected_count();
  if (ok_button) ok_button->enable(chosen > 0);
  if (status_text) {
    std::string line = std::to_string(chosen) + " of " + std::to_string(list->count()) + " columns selected";
    status_text->text_set(line.c_str());
  }
}

// ---- Paste Column ----

void CSV_PasteColumnDialog::build(CSV_MainWindow& window, int fields, bool names, bool wide, int focus) {
  form.add_text(form_new_row, "Insert after:");
  after_box = choice_box(form);
  window.combo_fill_columns(*after_box, true);
  if (!after_box->select_by_id(focus)) after_box->select_index(after_box->list.count() - 1);
  after_box->balloon_help_set("Insert After", "Choose which column the pasted column is inserted after.", nullptr,
                              nullptr);
  first_row_box = form.add_checkbox(form_new_row, "First row contains column names");
  first_row_box->balloon_help_set(
      "First Row Contains Column Names",
      "If checked, the first row in the clipboard contains the column names.  Otherwise, enter the column names below.",
      nullptr, nullptr);
  if (names) {
    // Eight fields still give plain rows; the ninth brings in the group with its limited height.
    bool grouped = fields > column_paste_group_fields;
    if (grouped) {
      // Controls added from here on go into the group until pop_container. Without that matching
      // call the standard buttons would land inside it too.
      names_group = form.add_group(form_new_row, nullptr, nullptr, 0);
      names_group->maximum_height = units_to_pixels_int(column_paste_group_lines, nullptr);
    }
    // name_boxes[i] belongs to field i, while its label counts from one: name_boxes[0] is "Column
    // 1 name:". The vector stays empty when the document has no column names.
    for (int i = 0; i < fields; ++i) {
      std::string label = "Column " + std::to_string(i + 1) + " name:";
      form.add_text(form_new_row, label.c_str());
      name_boxes.push_back(name_edit(form, wide));
    }
    if (grouped) form.pop_container();
  }
  buttons_add(*this, window, csv_help_paste_column);
  form.focus_control = after_box;
}

void CSV_PasteColumnDialog::on_modal_start() { column_dialog_started(*this); }

// ---- Rename Column ----

void CSV_RenameColumnDialog::build(CSV_MainWindow& window, int column, bool wide) {
  form.add_text(form_new_row, "Column to rename:");
  column_box = choice_box(form);
  window.combo_fill_columns(*column_box, false);
  column_box->select_by_id(column);
  form.add_text(form_new_row, "New name:");
  name_box = name_edit(form, wide);
  name_box->options |= editbox_select_on_activate;
  if (TableControl* t = window.current_table()) {
    // The setter has to match the mode name_edit gave the box: UTF-16 when `wide`, the document's
    // bytes otherwise.
    if (wide) name_box->text_set_w(t->column_name_wcstr(column));
    else name_box->text_set(t->column_name_cstr(column));
  }
  buttons_add(*this, window, csv_help_rename_column);
  form.focus_control = name_box;
}

void CSV_RenameColumnDialog::on_modal_start() { column_dialog_started(*this); }
