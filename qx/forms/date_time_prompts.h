// Two small prompts that put text into an edit box.
//
// insert_date_time: the chooser of the format in which the edit box's
// "Insert Date/Time" command inserts the current date and time. It lists
// each of the 26 formats as the date and time it would give, remembers the
// chosen entry (globals.ini "Editbox"/"InsertDT") and, once "Always ask for
// the format" is cleared, answers that format at once without asking.
//
// choose_insert_variable and VariableEditbox: the chooser of the page
// variables ("{date}", "{filename}", "{page}" ...) that printing later
// replaces, and the edit box whose button opens it (the print options
// window's title text).
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/date.h"
#include "qx/forms/dialog.h"
#include "qx/forms/list_choice_dialog.h"
#include "qx/stdcontrols/editbox.h"

class CheckboxControl;
class ListboxControl;
struct EditboxToolHooks;

// ---- Insert Date/Time ----
constexpr int date_time_format_count = 26;
// The formats in the framework's date pattern language, in list order.
extern const char* const date_time_formats[date_time_format_count];

// insert_date_time flags.
constexpr int insert_date_time_always_ask = 0x1;     // always the dialog, no "Always ask" box
constexpr int insert_date_time_offer_default = 0x2;  // "(default)" as the first entry

constexpr const char* insert_date_time_section = "Editbox";
constexpr const char* insert_date_time_key = "InsertDT";
constexpr int insert_date_time_none = -1;
constexpr const char* insert_date_time_caption = "Insert Date/Time";
constexpr const char* insert_date_time_heading = "Choose the format of the current date/time to insert.";
constexpr const char* insert_date_time_default_entry = "(default)";
constexpr const char* insert_date_time_picture_name = "Now";
constexpr double insert_date_time_width_chars = 76.5;
constexpr double insert_date_time_height_chars = 31;
// The standard buttons' flags of the prompt.
constexpr uint32_t insert_date_time_buttons = 2;

// The prompt's dialog; runs once.
class InsertDateTimeDialog : public FormDialog {
 public:
  InsertDateTimeDialog();
  // A double click on an entry (or Enter in the list) presses OK.
  bool list_changed_hook(Control* control, int code) override;
  void on_modal_start() override;

  ListboxControl* list = nullptr;
  CheckboxControl* always_ask = nullptr;
  // The list position of the first format (1 with "(default)").
  int32_t first_format = 0;
  // Runs as the modal loop starts (tests drive the prompt from here).
  static inline void (*start_script)(InsertDateTimeDialog& dialog) = nullptr;
};

// The format for now: without insert_date_time_always_ask, while
// "PromptDateFormat" is off and "InsertDT" names a format, that format at
// once (true, no dialog); otherwise the dialog over the parent (heading and
// caption: the given texts, null for the standard ones). OK: the chosen
// entry's format (empty for "(default)"), "InsertDT" = its format's place
// ("(default)" 0) and, unless insert_date_time_always_ask, the check box
// into "PromptDateFormat"; true. Anything else: false, nothing written.
bool insert_date_time(WindowBase* parent, String& format, const DateTime& now, const char* heading,
                      const char* caption, int flags);
// The edit box's entry: the prompt over the box's window, flags 0.
bool insert_date_time_for_box(EditboxControl* box, String& format, const DateTime& now);
// Puts insert_date_time_for_box into the table (the start-up and its test).
void date_time_prompts_fill(EditboxToolHooks& hooks);

// ---- Insert Variable ----
constexpr int insert_variable_count = 6;
extern const wchar_t* const insert_variables[insert_variable_count];
constexpr const char* insert_variable_caption = "Insert Variable";
constexpr const char* insert_variable_message = "Choose the variable that should be inserted.";
constexpr uint32_t insert_variable_choice_flags = 0xF000080;
constexpr const char* insert_variable_picture_name = "Insert/Main";
// The variable button: its command, tip and feature flags.
constexpr int command_insert_variable = 11009;
constexpr const char* insert_variable_tip = "Insert a variable.";
constexpr uint32_t insert_variable_button_flags = 512;

// The list-choice dialog of the variables.
class VariableChoiceDialog : public ListChoiceDialog {
 public:
  void on_modal_start() override;
  // Runs as the modal loop starts (tests choose here).
  static inline void (*start_script)(VariableChoiceDialog& dialog) = nullptr;
};

// For a visible, enabled box: the variable prompt over its window; a chosen
// variable is inserted at the caret as one undo step and the box takes the
// focus; true then. Cancel: false, nothing changed.
bool choose_insert_variable(EditboxControl& box);

// An edit box with one feature button that inserts a variable.
class VariableEditbox : public EditboxControl {
 public:
  VariableEditbox();
  // command_insert_variable runs the prompt; other commands are the box's.
  bool menu_command(int command) override;
};
