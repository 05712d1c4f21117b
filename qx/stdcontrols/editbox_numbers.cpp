// Number fields: reading the number around a position or the integer after
// it, the numeric field with limits and spin buttons, and stepping its
// value by number mode (a decimal number, the text's last number, a date).
#include <algorithm>
#include <cmath>

#include "qx/core/date.h"
#include "qx/core/parse_number.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/window/keyboard_input.h"

namespace {

// Reads numbers out of an edit box's text and steps the field's value. Keys pass through
// keys_number_field to increment, which picks a stepping routine by number_mode, builds the new
// text on a copy and writes it back only if it differs. The limits and the decimal mode come from
// incdec_set through integer_range_set, while number_at and int_get leave the control as it is.
enum EditboxNumberMode : int32_t {
  number_mode_decimal = 1,
  number_mode_trailing = 2,
  number_mode_date = 3,
};

constexpr int spin_buttons_mode = number_mode_decimal;
constexpr const char* stepped_date_pattern = "mm/dd/yy";
constexpr const char* stepped_date_time_pattern = "mm/dd/yy HH:ii:ss";
constexpr int text_precision_trimmed = -1;

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_number_part(int c) { return is_digit(c) || c == '.' || c == ','; }

// The text in 8-bit form (UTF-16 narrowed with the control's code page).
String narrow_text(EditboxControl& box) {
  if (box.text_mode() != editbox_mode_utf16) return box.layout.text;
  String narrow;
  box.to_8bit(box.layout.text, narrow);
  return narrow;
}

// The decimal field's new text: the sum clamped and written trimmed, padded
// with zeros to the old length, the old unit kept when asked.
String decimal_stepped(const String& old, double step, double low, double high, bool keep_unit) {
  // The clamp applies to the sum, so a value already outside the limits is pulled in: 150 with a
  // maximum of 100 and a step of -1 gives 100.
  double value = std::clamp(old.to_double_from(0) + step, low, high);
  String text;
  text.double_set(value, text_precision_trimmed);
  int shorter = old.length - text.length;
  if (shorter > 0) {
    if (text.find(".") < 0) text.append(".");
    for (int i = 0; i < shorter; ++i) text.append("0");
  }
  if (keep_unit) {
    // For "10 kg" the scan stops at 2, just after the last digit, and " kg" is appended.
    int unit = old.length;
    while (unit > 0 && !is_digit(static_cast<unsigned char>(old.c_str()[unit - 1]))) --unit;
    text.append(old.c_str() + unit, old.length - unit);
  }
  return text;
}

// The date field's new text, or false when the text holds no date.
bool date_stepped(const String& old, int days, String& out) {
  DateTime value = DateTime::now();
  DateTime parsed;
  // The date-time parse goes first because its success selects the pattern that writes the time
  // back. In the date-only form December 31, 2024 stepped by 1 becomes 01/01/25.
  bool has_time = parsed.parse(old.c_str(), false) && !parsed.date.is_null();
  if (has_time) {
    value = parsed;
  } else {
    Date date;
    if (!date.parse(old.c_str(), false) || date.is_null()) return false;
    value.date = date;
  }
  value.add_days(days);
  if (has_time) {
    out = value.format(stepped_date_time_pattern);
  } else {
    out = value.date.format(stepped_date_pattern);
  }
  return true;
}

}  // namespace

long double EditboxControl::number_at(int position) {
  bool wide = text_mode() == editbox_mode_utf16;
  if (!wide && text_mode() != editbox_mode_8bit) return 0;
  position = std::clamp(position, 0, text_length());
  int start = position;
  int c = position < text_length() ? char_at(position) : 0;
  bool digit_here = is_digit(c);
  // A sign starts a number at the position itself. A space just after a digit does not, so with
  // the position behind the 12 in "12 kg" the walk below goes back to 0.
  bool starts_here =
      !digit_here && (c == '+' || c == '-' || position == 0 || !is_digit(char_at(position - 1)));
  if (!starts_here)
    while (start > 0 && is_number_part(char_at(start - 1))) --start;
  return wide ? layout.text.to_double_w_at(start) : layout.text.to_double_from(start);
}

long double EditboxControl::number_at_selection() { return number_at(has_selection() ? selection_start() : caret); }

int32_t EditboxControl::int_get(int position) {
  bool wide = text_mode() == editbox_mode_utf16;
  int at = wide ? layout.text.find_number_char_w(position) : layout.text.find_number_char(position);
  if (at < 0) return 0;
  if (wide) return parse_int_w(layout.text.c_str_w() + at, PARSE_THOUSANDS);
  return parse_int(layout.text.c_str() + at, PARSE_THOUSANDS);
}

void EditboxControl::incdec_set(double minimum, double maximum) {
  integer_range_set(minimum, maximum);
  spin_buttons_add(spin_buttons_mode);
}

bool EditboxControl::increment(double step) {
  String old = narrow_text(*this);
  String stepped;
  switch (number_mode) {
    case number_mode_decimal:
      stepped = decimal_stepped(old, step, number_min, number_max, (options2 & editbox2_number_keeps_unit) != 0);
      break;
    case number_mode_trailing:
      stepped = old;
      // Getting INT_MIN back counts as failure and leaves the control untouched. The cast drops
      // fractions, so 1.9 steps by 1.
      if (stepped.increment_trailing_number(static_cast<int>(step), INT_MIN, true) == INT_MIN) return false;
      break;
    case number_mode_date:
      if (!date_stepped(old, static_cast<int>(step), stepped)) return false;
      break;
    default: return false;
  }
  // An unchanged result, such as 100 stepped up at a maximum of 100, opens no change and returns
  // false.
  if (stepped.equals(old)) return false;
  change_begin(true);
  text_cstr_set(stepped.c_str());
  change_end();
  caret_set(text_length(), true);
  return true;
}

int EditboxControl::keys_number_field(int key, uint32_t mods) {
  if (number_mode == 0 || (mods & input_ctrl)) return key_continue;
  if (key == '+') {
    increment(number_step);
    return key_handled;
  }
  if (key != '-') return key_continue;
  // A minus at the very start stays typable as a sign where negative values are allowed: with a
  // minimum of -10 and no digits or decimal input type, it subtracts at caret 2 but is passed on
  // at caret 0.
  bool subtracts = caret != 0 || input_type == editbox_input_digits || input_type == editbox_input_decimal ||
                   number_min >= 0;
  if (!subtracts) return key_continue;
  increment(-number_step);
  return key_handled;
}
