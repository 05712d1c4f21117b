// The Insert Date/Time format prompt, the Insert Variable prompt and the
// variable edit box (date_time_prompts.h).
#include "qx/forms/date_time_prompts.h"

#include <cerrno>
#include <cstdlib>

#include "qx/containers/list.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/form_window.h"
#include "qx/forms/form_elements.h"
#include "qx/forms/qx_config.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/message_pump.h"
#include "qx/window/stock_pictures.h"

// Lets the user pick a date format or a variable from a list and hands the choice to the caller or
// to an edit box. insert_date_time() shows the current time in each format of this table and
// remembers the chosen place in the settings file, so reordering the rows changes what a stored
// number means. choose_insert_variable() writes the chosen variable into an edit box, and
// VariableEditbox offers it through a button. The prompts pump messages while open, so windows and
// controls are checked again afterwards.
const char* const date_time_formats[date_time_format_count] = {
    "m/d/y",           "m/d/y h:iiap",        "m/d/y HH:ii",      "m/d/yy",
    "m/d/yy h:iiap",   "m/d/yy HH:ii",        "d/m/y",            "d/m/y h:iiap",
    "d/m/y HH:ii",     "d/m/yy",              "d/m/yy h:iiap",    "d/m/yy HH:ii",
    "yy/mm/dd",        "yy/mm/dd h:iiap",     "yy/mm/dd HH:ii",   "d-M-y",
    "d-M-y h:iiap",    "d-M-y HH:ii",         "d-M-yy",           "d-M-yy h:iiap",
    "d-M-yy HH:ii",    "MM D, yy",            "MM D, yy h:iiap",  "MM D, yy HH:ii",
    "yy-mm-ddTHH:ii:ss", "yy-mm-dd",
};

// choose_insert_variable() lists these in this order and uses the chosen index to read the table
// again, so both uses must keep the same order.
const wchar_t* const insert_variables[insert_variable_count] = {
    L"{date}", L"{datetime}", L"{filename}", L"{filepath}", L"{page}", L"{time}",
};

namespace {

constexpr const char* insert_dt_always_ask_text = "Always ask for the format";
constexpr const char* insert_dt_always_ask_title = "Always Ask For The Format";
constexpr const char* insert_dt_always_ask_balloon =
    "Uncheck this box if you wish to always use the selected format without prompting.";

// Takes a long so that the result of strtol is checked before it is narrowed to int; a huge number
// could otherwise wrap into the table's range.
bool insert_dt_is_format_index(long i) { return i >= 0 && i < date_time_format_count; }

// The remembered entry: a place in the table, else none (a missing key, a
// text that is no whole number, a number outside the table).
int insert_dt_remembered() {
  String text;
  if (!globals_ini_read_string(insert_date_time_section, insert_date_time_key, text) || text.is_empty())
    return insert_date_time_none;
  const char* start = text.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old value would make a
  // good number look bad.
  errno = 0;
  long value = std::strtol(start, &end, 10);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // Blanks after the number are accepted, other text is not: "3 " gives 3, while "3x", "abc" and
  // "-1" give none.
  if (errno != 0 || end == start || (end && *end) || !insert_dt_is_format_index(value)) return insert_date_time_none;
  return static_cast<int>(value);
}

}  // namespace

// ---- Insert Date/Time ----

InsertDateTimeDialog::InsertDateTimeDialog() {
  icon_set(stock_picture_named(insert_date_time_picture_name));
  size_chars_set(insert_date_time_width_chars, insert_date_time_height_chars);
  maximizable_set(false);
  // Escape cancels, as in every prompt.
  dialog_flags |= dialog_flag_escape_ends;
}

// Double-click and Enter on the list act as OK, so insert_date_time() reads the choice in the same
// way as after the button.
bool InsertDateTimeDialog::list_changed_hook(Control* control, int code) {
  if (control == list && (code == list_change_double_click || code == list_change_enter)) {
    command_post(form_command_ok);
    return true;
  }
  return FormDialog::list_changed_hook(control, code);
}

void InsertDateTimeDialog::on_modal_start() {
  if (start_script) start_script(*this);
}

// Answers true with the format either silently, from the remembered place, or after the prompt is
// confirmed. On false the caller's format is unchanged, because it is assigned only once a choice
// is certain.
bool insert_date_time(WindowBase* parent, String& format, const DateTime& now, const char* heading,
                      const char* caption, int flags) {
  // A value from a file the user may edit: only a place in the table counts.
  int remembered = insert_dt_remembered();
  bool asking = (flags & insert_date_time_always_ask) != 0;
  // The prompt is skipped only if the caller does not insist on it, the user has turned asking off
  // and a valid place is remembered. If one of these is missing, the list is shown.
  if (!asking && !prompt_date_format() && remembered != insert_date_time_none) {
    format.assign(date_time_formats[remembered]);
    return true;
  }
  InsertDateTimeDialog dialog;
  dialog.form.add_heading(heading ? heading : insert_date_time_heading);
  ListboxControl* list = dialog.form.add_list(form_new_row);
  dialog.list = list;
  list->list_flags |= form_list_double_click_acts;
  if (flags & insert_date_time_offer_default) {
    list->entry_add(insert_date_time_default_entry, 0, "");
    // The default entry takes position 0 and moves the formats down by one; first_format carries
    // this shift wherever positions and table places are converted.
    dialog.first_format = 1;
  }
  // The user sees the time written out, while the entry's data holds the format itself, which is
  // read back after OK.
  for (int i = 0; i < date_time_format_count; ++i)
    list->entry_add(now.format(date_time_formats[i]).c_str(), dialog.first_format + i, date_time_formats[i]);
  dialog.form.focus_control = list;
  // When the caller insists on the prompt, the checkbox is left out and the user's preference is
  // not changed at the end.
  if (!asking) {
    dialog.always_ask = dialog.form.add_checkbox(form_new_row, insert_dt_always_ask_text);
    dialog.always_ask->check_set(true, 0);
    dialog.always_ask->balloon_help_set(insert_dt_always_ask_title, insert_dt_always_ask_balloon, nullptr, nullptr);
  }
  dialog.add_standard_buttons(insert_date_time_buttons);
  // Created and shown ahead of the modal run, so that the list is there when the remembered entry
  // is selected and scrolled into view.
  if (!dialog.create(parent, caption ? caption : insert_date_time_caption)) return false;
  dialog.show();
  pump_messages();
  // Closed while the messages were pumped (its owner went): nothing chosen.
  if (!dialog.hwnd) return false;
  if (remembered != insert_date_time_none) {
    // With the default entry offered, the remembered place 3 is position 4 in the list; without
    // it, position 3.
    int position = remembered + dialog.first_format;
    list->current_entry_set(position, 0);
    list->scroll_to_entry(position, list_scroll_minimal);
  }
  // OK alone is not enough: without a current entry there is no format to return, and nothing is
  // saved.
  if (dialog.run_modal(parent, nullptr) != dialog_result_ok || !list->has_current()) return false;
  int position = list->current;
  format = list->entry_data(position);
  // The table's place of the chosen format ("(default)" keeps 0).
  int place = position >= dialog.first_format ? position - dialog.first_format : 0;
  globals_ini_write_int(insert_date_time_section, insert_date_time_key, place);
  // Saved only after OK, so unchecking the box and then cancelling has no effect. Once it is off,
  // the next call can take the place just written without asking.
  if (!asking && dialog.always_ask) prompt_date_format_set(dialog.always_ask->is_checked());
  return true;
}

bool insert_date_time_for_box(EditboxControl* box, String& format, const DateTime& now) {
  if (!box || !control_is_alive(box)) return false;
  return insert_date_time(box->window, format, now, nullptr, nullptr, 0);
}

void date_time_prompts_fill(EditboxToolHooks& hooks) { hooks.insert_date_time = insert_date_time_for_box; }

// ---- Insert Variable ----

void VariableChoiceDialog::on_modal_start() {
  if (start_script) start_script(*this);
}

// Needs a live box that is visible and enabled. True means that the variable was inserted and the
// focus set to the box; a cancelled prompt, a box that has gone or a refused insertion gives
// false.
bool choose_insert_variable(EditboxControl& box) {
  if (!control_is_alive(&box) || !box.is_visible_enabled()) return false;
  List<String> entries;
  for (const wchar_t* v : insert_variables) {
    String text;
    text.assign_w(v);
    entries.add(text);
  }
  VariableChoiceDialog dialog;
  dialog.icon_set(stock_picture_named(insert_variable_picture_name));
  int index = -1;
  bool chosen = dialog.run(box.window, insert_variable_caption, insert_variable_message, entries, index,
                           insert_variable_choice_flags);
  // The box may have gone while the prompt ran.
  if (!chosen || index < 0 || index >= insert_variable_count || !control_is_alive(&box)) return false;
  String text;
  text.assign_w(insert_variables[index]);
  if (!box.insert_text(text, editbox_insert_wide, editbox_select_none)) return false;
  box.focus_set(true);
  return true;
}

// The button carries the command that menu_command() below handles; the two must use the same id.
VariableEditbox::VariableEditbox() {
  feature_button_append("", command_insert_variable, insert_variable_tip, insert_variable_button_flags,
                        stock_picture_named(insert_variable_picture_name), nullptr);
}

// Reports the command as handled even when the user cancels the prompt, so it is not passed on to
// the base class.
bool VariableEditbox::menu_command(int command) {
  if (command == command_insert_variable) {
    choose_insert_variable(*this);
    return true;
  }
  return EditboxControl::menu_command(command);
}
