// RegexTester: a modal tool window in which the user types a regular
// expression and a subject text and sees every match with its offset and
// captured subpatterns, through the framework's UTF-16 regular
// expressions. Evaluate (its button, Ctrl+Enter and every click on "Case
// sensitive") compiles the expression with MULTILINE, and CASELESS unless
// "Case sensitive" is checked, and lists the matches from offset 0; an
// empty match still advances by one. A matching error other than "no
// match" ends the list without claiming success: the results end with the
// error's text and the heading turns red.
//
// Settings: section "RegexTester" of globals.ini: the window's position and
// options, the control states, the expression, "CS" and the subject (the
// subject is written only while shorter than regex_tester_subject_limit
// characters; it is always read). Main thread only.
#pragma once

#include <cstdint>

#include "qx/composite/banner_control.h"
#include "qx/forms/dialog.h"

class CheckboxControl;
class EditboxControl;

// ---- names and numbers ----
constexpr const char* regex_tester_caption = "Regex Tester";
constexpr const char* regex_tester_section = "RegexTester";
constexpr const char* regex_tester_regex_name = "Regex";
constexpr const char* regex_tester_subject_name = "Subject";
constexpr const char* regex_tester_case_name = "CS";
constexpr int regex_tester_command_evaluate = 11127;
constexpr int regex_tester_subject_limit = 1024;
// The one web page on regular expressions that Help and F1 open.
constexpr const char* regex_tester_help_address = "https://www.pcre.org/current/doc/html/pcre2pattern.html";
// The size in character units.
constexpr double regex_tester_width_chars = 135;
constexpr double regex_tester_height_chars = 31;
// Layout flags of the rows.
constexpr uint32_t regex_tester_edit_layout = 0x2400000;
constexpr uint32_t regex_tester_case_layout = 0x1100000;
constexpr uint32_t regex_tester_evaluate_layout = 0x500080;
constexpr double regex_tester_evaluate_scale = 1.175;
constexpr double regex_tester_evaluate_margin = 2;
constexpr double regex_tester_heading_margin = 0.1;
// PCRE2's option bits.
constexpr uint32_t regex_option_caseless = 0x8;
constexpr uint32_t regex_option_multiline = 0x400;
// PCRE2's "no match".
constexpr int regex_no_match = -1;

// The evaluation of an expression over a subject, without a window.
struct RegexEvaluation {
  enum Outcome { invalid, matches, none, failed };
  Outcome outcome = none;
  int32_t count = 0;
  String results_w;  // UTF-16
  String heading;    // the heading's text
};
RegexEvaluation regex_evaluate(const String& pattern_w, const String& subject_w, bool case_sensitive);

class RegexTester : public Dialog {
 public:
  RegexTester();
  // Runs the dialog over the parent until it closes.
  int run(WindowBase* parent);
  // The evaluation into the heading and the results box; false when the
  // expression is empty (the error shown at its box).
  bool evaluate();

  bool on_command(int id, LPARAM source) override;
  // Evaluate is a button of the form: it evaluates and keeps the window
  // open instead of ending the dialog with its index.
  bool button_pressed_hook(Control* button) override;
  bool control_key_hook(Control* control, int key, int modifiers) override;
  void check_changed_hook(Control* control, bool checked) override;
  bool settings_exchange(int direction, int flags) override;
  bool maximize_button_shown() override { return false; }
  void on_modal_start() override;

  // A script run once the dialog is open (tests drive it through it).
  static inline void (*opened_script)(RegexTester& tester) = nullptr;

  Control* regex_box = nullptr;
  EditboxControl* regex_edit = nullptr;
  CheckboxControl* case_box = nullptr;
  EditboxControl* subject_box = nullptr;
  ButtonControl* evaluate_button = nullptr;
  BannerControl* heading = nullptr;
  EditboxControl* results_box = nullptr;
  RegexEvaluation last;
  bool settings_loading = false;
};

// The Interface menu's entry.
void regex_tester_interface_run(WindowBase* parent);
// Fills the Interface menu's entries of the Unicode map and the tester and
// the edit box's entries of the map.
void unicode_map_regex_tester_install();
