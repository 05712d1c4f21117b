// Calculator: the framework's calculator tool window. A numeric display
// (an edit box with a number template: a sign, 15 integer digits grouped by
// three, a decimal point and 10 fraction digits) over a keypad of 30
// buttons. It evaluates infix expressions with operator precedence
// (add and subtract below multiply and divide below power, equal ones left
// to right) and parentheses, offers square, square root, factorial,
// inverse, logarithms, sign change and five constants, and converts units
// (convert_units.h). The display is the only place the current value
// lives. Opened from the Interface menu, and by an edit box's calculator
// command, which can take the result back (Store). A result the display
// cannot hold (not a number, infinite, or 10^15 and more in magnitude), a
// division by zero, 1/0 and a factorial it cannot give exactly only sound
// the error and leave everything as it was. Settings: section
// "Calculator" of globals.ini, the base window options and "Measurement"
// (the last kind converted). Main thread only.
#pragma once

#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/containers/list.h"
#include "qx/controls/button.h"
#include "qx/forms/tool_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/window/menu.h"

class Calculator;

// The window's commands.
enum CalculatorCommand : int {
  calculator_add = 1001,
  calculator_subtract = 1002,
  calculator_multiply = 1003,
  calculator_divide = 1004,
  calculator_power = 1005,
  calculator_square_root = 1006,
  calculator_ln = 1007,
  calculator_square = 1008,
  calculator_factorial = 1009,
  calculator_paren_open = 1010,
  calculator_paren_close = 1011,
  calculator_equals = 1012,
  calculator_log10 = 1013,
  calculator_inverse = 1014,
  calculator_store = 1015,
  calculator_backspace = 1016,
  calculator_clear = 1017,
  calculator_clear_entry = 1018,
  calculator_sign = 1019,
  calculator_digit_1 = 1020,  // to calculator_digit_1 + 8 for "9"
  calculator_digit_0 = 1029,
  calculator_point = 1030,
  calculator_pi = 1031,
  calculator_e = 1032,
  calculator_euler = 1033,
  calculator_golden_ratio = 1034,
  calculator_sqrt2 = 1035,
  calculator_convert_units = 1037,
};

// The opener's flags.
constexpr int calculator_flag_store = 0x1;   // Store offered: the result goes back
constexpr int calculator_flag_plain = 0x2;   // no caption or system menu
constexpr int calculator_flag_free = 0x4;    // not an owned popup of its opener
// Creation styles: plain, with caption; a free window is no owned popup
// and its caption has no minimize box.
constexpr uint32_t calculator_style_plain = 48;
constexpr uint32_t calculator_style_captioned = 59;
constexpr uint32_t calculator_style_free_plain = 16;
constexpr uint32_t calculator_style_free_captioned = 19;

// The names of the window.
constexpr const char* calculator_caption = "Calculator";
constexpr const char* calculator_help_topic = "calculator";
constexpr const char* calculator_section = "Calculator";
constexpr const char* calculator_measurement_key = "Measurement";
constexpr const char* calculator_picture_name = "Calculator";

// The display's template: integer and fraction digits, and the largest
// magnitude it holds.
constexpr int calculator_integer_digits = 15;
constexpr int calculator_fraction_digits = 10;
constexpr double calculator_magnitude_limit = 1e15;
// The largest argument of x! whose result the display holds exactly.
constexpr int calculator_factorial_max = 17;
// The PI constant is the 10-digit value.
constexpr double calculator_pi_value = 3.141592654;
// Buttons: rows of five.
constexpr int calculator_button_count = 30;
constexpr int calculator_columns = 5;

// One pending entry: an operator (or calculator_paren_open) and its left
// operand.
struct CalculatorEntry {
  int32_t op = 0;
  double value = 0;
};

// Operator precedence: add and subtract 1, multiply and divide 2, power 3,
// an open parenthesis 0, anything else -1.
int calculator_precedence(int op);
// The display text of a value: |x| with 10 decimals, trailing zeros and
// then a trailing point dropped, '-' in front when x is negative.
String calculator_format(double x);
// The display's template (see above).
void calculator_mask_build(EditboxMask& mask);

// The display: a number field whose copy and paste follow the calculator.
class CalculatorDisplay : public EditboxControl {
 public:
  bool clipboard_copy(uint32_t copy_flags) override;
  bool paste_override() override;
  // The text the copy request puts on the clipboard ("" with nothing to
  // copy).
  String copy_text(uint32_t copy_flags);
  Calculator* calculator = nullptr;
};

class Calculator : public ToolWindow {
 public:
  Calculator();
  // The controls and the menu bar leave the window before the members go.
  ~Calculator() override;

  // Owner (the given window's outermost), caption, flags, creation, the
  // value shown, front.
  void setup(WindowBase* owner_window, int flags_given, double value, const char* caption_text);

  // ---- the model ----
  // The display text parsed (blanks and ',' dropped), negated with a '-'.
  double value_get();
  // The display's text without blanks, group separators or a trailing
  // point: what the user reads.
  String display_plain();
  // Shows x (see calculator_format): no selection, caret at the end,
  // entering; false (error sound, nothing changed) for a value the display
  // cannot hold.
  bool value_show(double x);
  // A digit or '.' typed.
  void digit_type(int c);
  // A binary operator pressed (add to power).
  void operator_press(int op);
  // Applies the top entry to the display value; false when the division
  // was by zero (the entry is removed all the same) or the result does not
  // fit (the entry stays).
  bool reduce();
  // reduce(); true when the stack shrank, so that reducing may go on.
  bool reduce_step();
  void evaluate();
  void paren_open();
  void paren_close();
  void clear_all();
  void clear_entry();
  // The functions that replace the display value at once.
  void function_apply(int id);
  void constant_set(double x);
  void backspace();
  void display_select();
  // Only the button of op highlighted (0: none).
  void operator_highlight(int op);
  void refresh();
  // The clipboard's text into the display; false (error sound) when it is
  // no number.
  bool paste_text(const String& text);
  // Convert Units (convert_units.h).
  void convert_units();

  // ---- the window ----
  void on_after_create() override;
  int arrange() override;
  void position_restore() override;
  bool on_command(int id, LPARAM source) override;
  bool control_key_hook(Control* control, int key, int modifiers) override;
  void on_activate(bool active) override;
  bool maximize_button_shown() override { return false; }
  void own_options_exchange(SettingsStore& store) override;

  // ---- fields ----
  CalculatorDisplay display;
  ButtonControl buttons[calculator_button_count];
  List<CalculatorEntry> pending;
  int32_t open_parens = 0;
  bool entering = false;
  bool fresh = true;
  int32_t flags = 0;
  bool stored = false;
  int32_t measurement = 0;
  Deque<Menu> menus;

 private:
  void buttons_build();
  void menus_build();
  void accelerators_build();
  int client_width_wanted();
};

// Opens the calculator over the parent's outermost window with the flags
// and the first value, runs it until it closes and answers the display's
// value then.
double run_calculator(WindowBase* parent, int flags, double value);
// The Interface menu's entry: run_calculator, the answer unused.
void calculator_interface_run(WindowBase* parent, int flags, double value);
// The edit box's entry: the calculator over the box (Store offered when
// the box takes text); true with the value in the request when it ended by
// Store and the box still lives.
bool calculator_editbox_run(EditboxControl* box, EditboxToolHooks::CalculatorRequest& request);
// Fills the Interface menu's calculator entry and the edit box's.
void calculator_install();
