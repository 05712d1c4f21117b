// TableFilter: the row filter of a TableControl. A filter text is read in
// one of four modes (a simple phrase; search-engine style phrases with
// exclusion and alternatives; a regular expression; a condition "column
// operator value") and every row from first_row on that does not match is
// hidden. FilterSettingsDialog edits the filter's mode, matching and
// preferences ("Filter Settings").
//
// Errors in the text (a pattern that does not compile, a condition that
// does not parse) are told in a message box and leave every row as it was.
// The column name and the filter text reach messages as data only.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "qx/core/date.h"
#include "qx/core/string.h"
#include "qx/forms/dialog.h"

class CheckboxControl;
class EditboxControl;
class Picture;
class RadioControl;
class TableControl;
class WindowBase;

// The filter's modes.
enum TableFilterMode : int32_t {
  filter_mode_simple = 0,
  filter_mode_advanced = 1,
  filter_mode_regex = 2,
  filter_mode_conditional = 3,
};

// The filter's option bits (String::find's flags of the same meaning).
enum TableFilterOption : int32_t {
  filter_ignore_case = 0x1,
  filter_whole_word = 0x2,
};

// The filter field's width range in characters.
constexpr int32_t filter_width_least = 4;
constexpr int32_t filter_width_most = 80;
// The Filter Settings dialog's size in character units.
constexpr double filter_settings_width_chars = 85;
constexpr double filter_settings_height_chars = 19;
constexpr const char* filter_settings_caption = "Filter Settings";
// The titles of the error boxes.
constexpr const char* filter_regex_error_title = "Error";
constexpr const char* filter_condition_error_title = "Conditional Filter";
// The page the regular-expression error box's Help opens.
constexpr const wchar_t* filter_regex_help_url = L"https://www.pcre.org/current/doc/html/pcre2pattern.html";

// One phrase of the Simple and Advanced modes.
struct SearchPhrase {
  String text8;  // in the control font's code page, '?' for what it lacks
  String text_w;
  // The code page has every character of the phrase: a phrase with one it
  // lacks occurs in no 8-bit cell (its '?' stands for nothing there).
  bool text8_whole = true;
  bool exclude = false;
  bool alternative = false;
};

// A parsed condition.
struct FilterCondition {
  enum Kind { number, text, date, datetime };
  int column = -1;
  int op = 0;
  Kind kind = number;
  double number_value = 0;
  String text_w;
  DateTime datetime_value;
};

class TableFilter {
 public:
  String text;  // UTF-16
  bool active = false;
  int32_t mode = filter_mode_simple;
  int32_t options = filter_ignore_case;
  int32_t first_row = 0;
  int32_t first_column = 0;
  int32_t width = 23;
  bool dont_remember = false;
  bool auto_complete = false;

  // Applies the filter to the table: true when the hidden state of at least
  // one row changed.
  bool table_filter_apply(TableControl& table);
  // The Filter Settings dialog on the filter: true when confirmed.
  bool edit_settings(WindowBase* owner, Picture* icon, const String& help_file, const char* help_topic);

  // Whether the text holds anything but spaces, CR, LF and tabs (with
  // active set: the filter hides rows).
  bool is_effective() const;
  // The phrases of the Simple and Advanced modes in both forms.
  std::vector<SearchPhrase> phrases(int code_page) const;
  // Parses the condition of the Conditional mode against the table's
  // columns; false with the message (UTF-16) when it does not parse.
  bool condition_parse(TableControl& table, FilterCondition& out, String& message_w) const;
};

// Filter Settings. Tests reach a run at its start through start_script.
class FilterSettingsDialog : public Dialog {
 public:
  // Builds the form preset from the filter; Help only with a help file.
  void build(const TableFilter& filter, const String& help_file, const char* help_topic);
  // Reads the choices back into the filter.
  void read(TableFilter& filter) const;
  // The enabled states after a change of the mode or "Don't remember".
  void states_refresh();
  void on_modal_start() override;
  void check_changed_hook(Control* control, bool checked) override;
  void radio_checked_hook(Control* radio, ControlArg argument) override;
  static inline void (*start_script)(FilterSettingsDialog& dialog) = nullptr;

  // An example line of a mode ("\\I" starts italics).
  void example_add(uint32_t flags, const char* text);

  RadioControl* mode_radios[4] = {};
  CheckboxControl* case_box = nullptr;
  CheckboxControl* whole_word_box = nullptr;
  EditboxControl* width_box = nullptr;
  CheckboxControl* dont_remember_box = nullptr;
  CheckboxControl* auto_complete_box = nullptr;
};
