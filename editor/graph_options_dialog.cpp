// GraphOptionsDialog (graph_options_dialog.h): the rows, the presets and the
// stored answers.
#include "editor/graph_options_dialog.h"

#include "editor/csv_column_dialogs.h"
#include "editor/csv_main_window.h"
#include "editor/graph_control.h"
#include "editor/graph_data.h"
#include "qx/controls/checkbox.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"

namespace {

// A combo entry and the setting it stands for. Because the value travels with the text, the
// entries can be listed in an order other than that of the enum.
struct ValuedChoice {
  const char* text;
  int32_t value;
};

// The values are not positions: "Month-First" comes first but is stored as 2, and "Auto" comes
// last but is stored as 1. Selection must therefore go by value.
constexpr ValuedChoice date_format_choices[] = {
    {"Month-First (American)", graph_date_month_first},
    {"Day-First (European)", graph_date_day_first},
    {"Auto", graph_date_auto},
};
// Listed in display order, which differs from the enum: "Monthly" is second here and has the value
// 3. Settings keep the value, so rows can be reordered without changing what a stored setting
// means.
constexpr ValuedChoice division_choices[] = {
    {"Daily", graph_division_daily},         {"Monthly", graph_division_monthly},
    {"Yearly", graph_division_yearly},       {"Weeks ago", graph_division_weeks_ago},
    {"Months ago", graph_division_months_ago}, {"Day of week", graph_division_day_of_week},
    {"Hour of day", graph_division_hour_of_day},
};

constexpr const char* amount1_title = "Amount Column #1";
constexpr const char* amount2_title = "Amount Column #2";
constexpr const char* amount1_check_text =
    "If checked, you may specify a column that contains a numeric amount which is summed and graphed on the "
    "Y-axis.  If unchecked, the amount will be 1 per row.";
constexpr const char* amount1_box_text =
    "This column contains the numeric amount that is summed and graphed on the Y-axis.";
constexpr const char* amount2_check_text =
    "If checked, you may specify a column that contains a numeric amount which is summed and graphed on the "
    "Y-axis.  This will be a second dataset, independent of the first.";
constexpr const char* amount2_box_text =
    "This column contains the numeric amount that is summed and graphed on the Y-axis.  This will be a second "
    "dataset, independent of the first.";

// One override row: its check box and edit box texts.
struct OverrideRow {
  const char* caption;
  // Heads the balloons of both the check box and the edit box.
  const char* title;
  const char* check_text;
  const char* edit_text;
};
// The order is tied to the checks and edits arrays in build, which are matched to these rows by
// index. A row added or moved here needs the same change in both arrays.
constexpr OverrideRow override_rows[] = {
    {"Top title:", "Top Title", "If checked, you may override the default title that appears at the top of the graph.",
     "The title that appears at the top of the graph."},
    {"Bottom label:", "Bottom Label",
     "If checked, you may override the default label that appears below the graph, along the X-axis.",
     "The label that appears below the graph, along the X-axis."},
    {"Left label:", "Left Label",
     "If checked, you may override the default label that appears left of the graph, along the Y-axis.",
     "The label that appears left of the graph, along the Y-axis."},
    {"Right label:", "Right Label",
     "If checked, you may override the default label that appears right of the graph, along the Y-axis.",
     "The label that appears right of the graph, along the Y-axis."},
};

void balloon(Control* control, const char* title, const char* text) {
  control->balloon_help_set(title, text, nullptr, nullptr);
}

// A static combo box whose entries carry values.
ComboboxControl* value_box(DynamicInterface& form) {
  auto* box = new ComboboxControl();
  box->combo_flags |= combo_static | combo_list_only;
  // The number given with an entry is what selected_value reads back and what select_by_id looks
  // for.
  box->list_mode = combo_mode_number;
  form.add(box, 0);
  return box;
}

// N comes from the array itself, so a choice added to a table appears in its combo without a count
// to update.
template <size_t N>
ComboboxControl* choice_box(DynamicInterface& form, const ValuedChoice (&choices)[N]) {
  ComboboxControl* box = value_box(form);
  for (const ValuedChoice& c : choices) box->entry_add(c.text, c.value);
  return box;
}

// The value of an entry is used as a column index: chosen_column returns it, and values_store
// passes it to column_valid and to the table's name lookups.
ComboboxControl* column_box(DynamicInterface& form, CSV_MainWindow& window) {
  ComboboxControl* box = value_box(form);
  window.combo_fill_columns(*box, false);
  return box;
}

EditboxControl* override_edit(DynamicInterface& form) {
  EditboxControl* edit = form.add_edit(0);
  // The overrides are handled as UTF-16 throughout: override_load writes them with text_set_w and
  // override_store reads them with text_w.
  edit->unicode_enable(1);
  edit->max_length_set(graph_override_max);
  return edit;
}

// Selects the entry of the name (UTF-16 or 8-bit, as given); false when
// there is none.
bool select_name(ComboboxControl* box, CSV_MainWindow& window, const String& name, bool wide) {
  // A setting that was never stored counts as not found, which lets the caller try its next name
  // or the first entry.
  if (name.length == 0) return false;
  // The search must use the same kind of text as the document's entries, so the stored name is
  // converted to match: to UTF-16 for a Unicode document, otherwise to 8-bit in the document's
  // code page.
  if (window.is_unicode()) {
    String w = name;
    if (!wide) w.to_wide(CODEPAGE_ANSI);
    return box->select_text_w(w.c_str_w());
  }
  String narrow = name;
  // A character missing from the code page becomes "?". Best fit is off so that it is not replaced
  // by a similar letter, which could select a different column.
  if (wide) narrow.to_multibyte(window.charset_code_page(), "?", CODEPAGE_NO_BEST_FIT);
  return box->select_text(narrow.c_str());
}

// Gives the combo a default when the stored column does not occur in this document, for example
// after another file was opened.
void select_or_first(ComboboxControl* box, bool found) {
  if (!found) box->select_index(0);
}

String wide_text(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

void override_load(CheckboxControl* check, EditboxControl* edit, bool used, const String& text_w) {
  // The silent mode marks this as a preset by the program, not a change by the user.
  check->check_set(used, check_set_silent);
  // An empty String need not be UTF-16, so an explicitly wide one stands in for it before c_str_w
  // is called.
  String text = text_w.length > 0 ? text_w : wide_text(L"");
  edit->text_set_w(text.c_str_w());
}

// The text is stored even when the box is unchecked, so an override that is switched off is still
// there the next time the dialog opens.
void override_store(CheckboxControl* check, EditboxControl* edit, bool& used, String& text_w) {
  used = check->is_checked();
  text_w = edit->text_w();
}

void value_store(ComboboxControl* box, int32_t& value) {
  // Without a current entry the setting keeps its earlier value instead of taking an undefined
  // one.
  if (box->list.has_current()) value = box->selected_value();
}

}  // namespace

// Must run before values_load and values_store, which use the control pointers set here without
// checking them. The order of the calls is the order of the rows: form_new_row starts a row, and a
// control added with 0 continues the current one.
void GraphOptionsDialog::build(CSV_MainWindow& window) {
  form.add_text(form_new_row, "This will display a graph of the CSV data.");
  amount1_check = form.add_checkbox(form_new_row, "Amount column #1:");
  balloon(amount1_check, amount1_title, amount1_check_text);
  amount1_box = column_box(form, window);
  balloon(amount1_box, amount1_title, amount1_box_text);
  amount2_check = form.add_checkbox(form_new_row, "Amount column #2:");
  balloon(amount2_check, amount2_title, amount2_check_text);
  amount2_box = column_box(form, window);
  balloon(amount2_box, amount2_title, amount2_box_text);
  form.add_text_right(form_new_row, "Date column:");
  date_box = column_box(form, window);
  balloon(date_box, "Date Column", "This column contains a date that is used to form the X-axis.");
  form.add_text(form_new_row, "Date format:");
  date_format_box = choice_box(form, date_format_choices);
  balloon(date_format_box, "Date Format",
          "Determines how dates should be interpreted.  The day-first format is dd/mm/yyyy.  The month-first "
          "format is mm/dd/yyyy.  Year-first formatting is always supported regardless of this setting.");
  form.add_text(form_new_row, "Division:");
  division_box = choice_box(form, division_choices);
  balloon(division_box, "Division", "This determines how the dates are combined to form the X-axis.");
  // These hold the addresses of the dialog's own pointers, so the loop below fills the members
  // themselves and the rest of the class can use them by name.
  CheckboxControl** checks[] = {&title_check, &bottom_check, &left_check, &right_check};
  EditboxControl** edits[] = {&title_edit, &bottom_edit, &left_edit, &right_edit};
  // The count comes from override_rows, so checks and edits must have at least as many elements,
  // or the loop would write past their ends.
  for (size_t i = 0; i < sizeof override_rows / sizeof override_rows[0]; ++i) {
    const OverrideRow& row = override_rows[i];
    *checks[i] = form.add_checkbox(form_new_row, row.caption);
    balloon(*checks[i], row.title, row.check_text);
    *edits[i] = override_edit(form);
    balloon(*edits[i], row.title, row.edit_text);
  }
  form.add_text(form_new_row, "Appearance:");
  appearance_box = value_box(form);
  // The number is both the index of the name and the value stored, so the enum must stay
  // consecutive from Line to Curves and in step with the table of names.
  for (int a = graph_appearance_line; a <= graph_appearance_curves; ++a) appearance_box->entry_add(graph_appearances[a], a);
  balloon(appearance_box, "Appearance", "Determines how the data on the graph is represented.");
  uint32_t buttons = dialog_buttons_keep_close;
  // The Help button is added only together with its topic, so a window without a help file does
  // not offer it.
  if (window.has_help_file()) {
    help_file_set(window.texts[0], String(graph_help_topic));
    buttons |= form_buttons_help;
  }
  add_standard_buttons(buttons);
  form.focus_control = amount1_box;
}

// Column combos are preset by name and the others by value. A column name that is not found falls
// back to the first entry, so that a file with different columns still gets a selection.
void GraphOptionsDialog::values_load(CSV_MainWindow& window) {
  amount1_check->check_set(window.graph_amount1_used, check_set_silent);
  amount2_check->check_set(window.graph_amount2_used, check_set_silent);
  select_or_first(amount1_box, select_name(amount1_box, window, window.graph_amount_w, true));
  select_or_first(amount2_box, select_name(amount2_box, window, window.graph_amount_w2, true));
  // The first match wins: the UTF-16 name, then the 8-bit one, then a column called "date". The
  // order matters, because the general name must not override a column chosen earlier.
  bool date_found = select_name(date_box, window, window.graph_date_w, true) ||
                    select_name(date_box, window, window.graph_date, false) ||
                    select_name(date_box, window, String(graph_date_fallback_name), false);
  select_or_first(date_box, date_found);
  date_format_box->select_by_id(window.graph_date_format);
  division_box->select_by_id(window.graph_division);
  override_load(title_check, title_edit, window.graph_title_used, window.graph_title);
  override_load(bottom_check, bottom_edit, window.graph_label_x_used, window.graph_label_x);
  override_load(left_check, left_edit, window.graph_label_y1_used, window.graph_label_y1);
  override_load(right_check, right_edit, window.graph_label_y2_used, window.graph_label_y2);
  appearance_box->select_by_id(window.graph_appearance);
}

void GraphOptionsDialog::values_store(CSV_MainWindow& window) {
  window.graph_amount1_used = amount1_check->is_checked();
  // The second amount depends on the first: with #1 unchecked, #2 is stored as unused even if its
  // box is checked. Its column name is still stored below.
  window.graph_amount2_used = window.graph_amount1_used && amount2_check->is_checked();
  CSV_TableControl* table = window.current_table();
  int amount1 = chosen_column(amount1_box);
  int amount2 = chosen_column(amount2_box);
  int date = chosen_column(date_box);
  // Columns are kept by name rather than by index, so the choice can be found again in a file
  // whose columns are in another order. With no table or no valid choice, the earlier name stays.
  if (table && window.column_valid(amount1)) window.graph_amount_w = table->column_name_w(amount1);
  if (table && window.column_valid(amount2)) window.graph_amount_w2 = table->column_name_w(amount2);
  if (table && window.column_valid(date)) {
    // Both forms are written together because values_load tries one after the other; updating just
    // one could bring back an old column.
    window.graph_date_w = table->column_name_w(date);
    window.graph_date = table->column_name(date);
  }
  value_store(date_format_box, window.graph_date_format);
  value_store(division_box, window.graph_division);
  override_store(title_check, title_edit, window.graph_title_used, window.graph_title);
  override_store(bottom_check, bottom_edit, window.graph_label_x_used, window.graph_label_x);
  override_store(left_check, left_edit, window.graph_label_y1_used, window.graph_label_y1);
  override_store(right_check, right_edit, window.graph_label_y2_used, window.graph_label_y2);
  value_store(appearance_box, window.graph_appearance);
}

// Accepts a null combo. Column 0 is a real choice, so "none" has to be -1, and callers check the
// result with column_valid before using it.
int GraphOptionsDialog::chosen_column(ComboboxControl* box) {
  return box && box->list.has_current() ? box->selected_value() : -1;
}

void GraphOptionsDialog::on_modal_start() { csv_column_dialog_started(*this); }
