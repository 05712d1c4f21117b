// The Filter Settings dialog and TableFilter::edit_settings (table_filter.h).
#include <algorithm>
#include <cstdlib>
#include <string>

#include "qx/controls/checkbox.h"
#include "qx/controls/radio.h"
#include "qx/forms/table_filter.h"
#include "qx/stdcontrols/editbox.h"

namespace {

// Lets the user edit a TableFilter in a modal dialog. edit_settings builds the dialog from the
// filter, runs it, and copies the controls back with read only when the result is OK. While it
// runs, the check and radio hooks call states_refresh, which enables or disables the boxes that
// depend on other choices. Modes are passed around as positions, so the choice table, the radio
// array and the filter_mode_ constants must keep one order.
struct ModeChoice {
  const char* caption;
  const char* tooltip;
  const char* example;  // null: none
  const char* example2;
};

// A row's position is the mode number: build puts row i into mode_radios[i] and read stores that i
// in filter.mode. A new or moved row therefore needs the same change in the filter_mode_ constants
// and in the two loops that count to 4.
constexpr ModeChoice mode_choices[] = {
    {"Simple", "The filter text will be treated as a single phrase.", nullptr, nullptr},
    {"Advanced",
     "The filter works more like a search engine.  Each word is treated as a phrase.  Quoted phrases are "
     "allowed.  A match only occurs if all phrases are present.  A phrase can be preceded by a dash to make it "
     "exclusive.  The \"|\" operator is supported.",
     "   Example:  \\Ikansas city", "   Example:  \\I\"kansas city\" -missouri"},
    {"Regular Expression", "The filter text is a regular expression.", "   Example:  \\I^[aeiou]", nullptr},
    {"Conditional Expression",
     "The filter text is a conditional expression consisting of a column name, relational operator, and value.  "
     "Examples:\r\namount < 50\r\nCountry = \"Norway\"\r\norder_date > #2018/02/23 13:00:00#",
     "   Example:  \\ILastName = \"Smith\"", nullptr},
};

// The dialog's number field: the width, clamped into its range (an empty
// field gives the least width).
int32_t width_of(const String& text) {
  // strtol gives 0 for text without a leading number and the largest long on overflow. Clamping
  // before the cast brings both into range, so the narrowing to int32_t cannot wrap.
  const long value = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int32_t>(std::clamp<long>(value, filter_width_least, filter_width_most));
}

}  // namespace

// An example line: "\\I" in it starts italics.
void FilterSettingsDialog::example_add(uint32_t flags, const char* text) {
  // The text is set a second time because the escape character is assigned only after add_text has
  // made the line. A control that is not an edit box keeps the text as first given.
  Control* line = form.add_text(flags, text);
  if (auto* box = dynamic_cast<EditboxControl*>(line)) {
    box->layout.escape = '\\';
    box->text_set(text);
  }
}

// Creates the controls group by group, then loads the filter's values into them. Each add_group is
// paired with a pop_container, so that the next group becomes its neighbour and not its child.
void FilterSettingsDialog::build(const TableFilter& filter, const String& help_file, const char* help_topic) {
  size_chars_set(filter_settings_width_chars, filter_settings_height_chars);
  form.add_heading("These settings apply to the row filter.");
  form.add_group(form_new_row, "Mode", nullptr, 0);
  for (int i = 0; i < 4; ++i) {
    const ModeChoice& m = mode_choices[i];
    mode_radios[i] = form.add_radio(form_new_row, m.caption);
    mode_radios[i]->balloon_help_set(m.caption, m.tooltip, nullptr, nullptr);
    // The examples beside their radio, a second one under the first in the
    // same label (a line of its own below the radio stood apart from the
    // other examples, and every example on a line of its own makes the
    // dialog taller than a 640 x 480 screen).
    if (m.example) {
      std::string text = m.example;
      // For Advanced the label becomes the first example, "\\i" to end its italics, a line break,
      // then the second example, which starts its own italics with "\\I".
      if (m.example2) text.append("\\i\r\n").append(m.example2);
      example_add(0, text.c_str());
    }
  }
  form.pop_container();
  // Matching and Preferences side by side.
  form.add_group(form_new_row, "Matching", nullptr, 0);
  case_box = form.add_checkbox(form_new_row, "Case sensitive");
  case_box->balloon_help_set("Case Sensitive", "If checked, the Filter will treat upper and lower case letters as different.",
                             nullptr, nullptr);
  whole_word_box = form.add_checkbox(form_new_row, "Whole word");
  whole_word_box->balloon_help_set(
      "Whole Word",
      "If checked, the Filter will ignore matches that are inside another word.  For example, if the Filter is "
      "\"put\", the occurrence of \"put\" inside the word \"computer\" would not be considered a match.",
      nullptr, nullptr);
  form.pop_container();
  form.add_group(0, "Preferences", nullptr, 0);
  form.add_text(form_new_row, "Filter width:");
  width_box = form.add_edit(0);
  width_box->input_type_set(editbox_input_digits);
  // With digits only and two characters, typed input reaches at most 99; width_of still applies
  // the real limits when the field is read.
  width_box->max_length_set(2);
  width_box->balloon_help_set("Filter Width", "The width of the filter field on the toolbar, in characters.", nullptr,
                              nullptr);
  form.add_text(0, "characters");
  dont_remember_box = form.add_checkbox(form_new_row, "Don't remember");
  dont_remember_box->balloon_help_set(
      "Don't Remember", "If checked, a history of past inputs is not remembered in the drop-down list.", nullptr, nullptr);
  auto_complete_box = form.add_checkbox(form_new_row, "Auto-complete");
  auto_complete_box->balloon_help_set(
      "Auto-Complete", "If checked, the editbox will try to complete what you are typing using the history.", nullptr,
      nullptr);
  form.pop_container();
  uint32_t help = 0;
  // The Help button is added only with a help file to open; a null topic is passed on as an empty
  // string.
  if (!help_file.is_empty()) {
    help_file_set(help_file, String(help_topic ? help_topic : ""));
    help = form_buttons_help;
  }
  add_standard_buttons(form_buttons_default | dialog_buttons_ok_default | help);

  // A mode outside the known range, such as -1, falls back to radio 0, so a bad value never
  // indexes past the array.
  const int mode = filter.mode >= filter_mode_simple && filter.mode <= filter_mode_conditional ? filter.mode : 0;
  mode_radios[mode]->check_set(true, 0);
  // The box and the flag have opposite senses: the option says to ignore case, the box says to
  // respect it. Options of 0 therefore show Case sensitive checked and Whole word clear.
  case_box->check_set((filter.options & filter_ignore_case) == 0, 0);
  whole_word_box->check_set((filter.options & filter_whole_word) != 0, 0);
  width_box->text_set(String::from_int(std::clamp(filter.width, filter_width_least, filter_width_most)).c_str());
  dont_remember_box->check_set(filter.dont_remember, 0);
  auto_complete_box->check_set(filter.auto_complete, 0);
  form.focus_control = mode_radios[0];
  // Runs last because it reads the radios and the Don't remember box, which must already hold the
  // filter's values.
  states_refresh();
}

// Starts from Simple and lets a checked radio 1 to 3 replace it, so the mode is valid even if no
// radio is checked. The options are built from the two boxes alone. A disabled box still counts
// with the check it shows.
void FilterSettingsDialog::read(TableFilter& filter) const {
  filter.mode = filter_mode_simple;
  for (int i = 1; i < 4; ++i)
    if (mode_radios[i]->is_checked()) filter.mode = i;
  filter.options = (case_box->is_checked() ? 0 : filter_ignore_case) | (whole_word_box->is_checked() ? filter_whole_word : 0);
  filter.width = width_of(width_box->text_get());
  filter.dont_remember = dont_remember_box->is_checked();
  filter.auto_complete = auto_complete_box->is_checked();
}

// Works out the enabled states afresh from the current checks, so it can be called after any
// change. Conditional disables both Matching boxes, Regular Expression only Whole word, and Simple
// and Advanced neither. Auto-complete draws on the history, so it is off while Don't remember is
// checked. The checks themselves stay as they are, and the call does nothing while case_box is
// null.
void FilterSettingsDialog::states_refresh() {
  if (!case_box) return;
  const bool conditional = mode_radios[filter_mode_conditional]->is_checked();
  const bool regex = mode_radios[filter_mode_regex]->is_checked();
  case_box->enable(!conditional);
  whole_word_box->enable(!conditional && !regex);
  auto_complete_box->enable(!dont_remember_box->is_checked());
}

void FilterSettingsDialog::on_modal_start() {
  if (start_script) start_script(*this);
}

// The control is not examined, since states_refresh recomputes every dependent box whichever one
// changed.
void FilterSettingsDialog::check_changed_hook(Control* control, bool checked) {
  Dialog::check_changed_hook(control, checked);
  states_refresh();
}

void FilterSettingsDialog::radio_checked_hook(Control* radio, ControlArg argument) {
  Dialog::radio_checked_hook(radio, argument);
  states_refresh();
}

bool TableFilter::edit_settings(WindowBase* owner, Picture* icon, const String& help_file, const char* help_topic) {
  FilterSettingsDialog dialog;
  dialog.build(*this, help_file, help_topic);
  if (icon) dialog.icon_set(icon);
  // Any result other than OK returns before read, the one step that writes to the filter, so its
  // settings stay as they were.
  if (dialog.run_modal(owner, filter_settings_caption) != dialog_result_ok) return false;
  dialog.read(*this);
  return true;
}
