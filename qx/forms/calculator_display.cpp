// Calculator: the display's template, formatting, reading, and its
// clipboard (calculator.h).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qx/forms/calculator.h"
#include "qx/system/clipboard.h"
#include "qx/system/sound.h"

namespace {

// Converts between the display's grouped text and a double, and moves that text to and from the
// clipboard. The mask fixes what the display can show, and calculator_format writes values into it
// without separators. Reading strips the separators again, so value_get and the copy functions
// start from the display's own text. A paste runs through number_parse and then value_show, so a
// refused text leaves the display as it was.
constexpr char sign_char = '-';
constexpr char group_char = ',';
constexpr char point_char = '.';
constexpr char digit_placeholder = '#';

std::string without(const std::string& text, const char* dropped) {
  std::string out;
  for (char c : text)
    if (!std::strchr(dropped, c)) out += c;
  return out;
}

void trailing_point_drop(std::string& text) {
  if (!text.empty() && text.back() == point_char) text.pop_back();
}

// The whole text of a number: blanks and separators dropped, no trailing
// point.
std::string number_plain(const std::string& text) {
  std::string out = without(text, " ,");
  trailing_point_drop(out);
  return out;
}

// A number in full (optional sign, digits, one optional point); false for
// anything else or an empty text.
bool number_parse(const std::string& text, double& out) {
  if (text.empty()) return false;
  const char* start = text.c_str();
  char* end = nullptr;
  double x = std::strtod(start, &end);
  if (end == start || *end != 0 || !std::isfinite(x)) return false;
  // strtod also takes forms such as "1e5", "0x1F" or leading blanks; this check refuses them. out
  // is written only on success.
  for (char c : text)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == point_char || c == sign_char || c == '+')) return false;
  out = x;
  return true;
}

}  // namespace

void calculator_mask_build(EditboxMask& mask) {
  mask.reset();
  mask.sign_add(sign_char);
  for (int i = 0; i < calculator_integer_digits; ++i) {
    // The count is of digits still to come, so the groups line up at the decimal point: with 15
    // digits a comma precedes i = 3, 6, 9 and 12.
    if (i > 0 && (calculator_integer_digits - i) % 3 == 0) mask.literal_add(group_char, true);
    mask.placeholder_add(digit_placeholder, true);
  }
  mask.pivot_here();
  mask.literal_add(point_char);
  for (int i = 0; i < calculator_fraction_digits; ++i) mask.placeholder_add(digit_placeholder, true);
}

String calculator_format(double x) {
  char buffer[64];
  // The decimals are what protect integer zeros from the trimming: 100 becomes "100.0000000000",
  // then "100.", then "100".
  std::snprintf(buffer, sizeof buffer, "%.*f", calculator_fraction_digits, std::fabs(x));
  std::string text(buffer);
  while (!text.empty() && text.back() == '0') text.pop_back();
  trailing_point_drop(text);
  if (text.empty()) text = "0";
  // The sign is decided after rounding, so -0.00000000001 gives "0" and not "-0".
  if (x < 0 && text != "0") text.insert(text.begin(), sign_char);
  return String(text.c_str());
}

// ---- reading ----

double Calculator::value_get() {
  std::string text(display.text().c_str());
  // A '-' anywhere in the text makes the value negative; text without digits reads as 0.
  bool negative = text.find(sign_char) != std::string::npos;
  String digits(without(text, " ,-").c_str());
  double x = digits.length > 0 ? digits.to_double_at(0) : 0;
  return negative ? -x : x;
}

String Calculator::display_plain() { return String(number_plain(display.text().c_str()).c_str()); }

// ---- the clipboard ----

String CalculatorDisplay::copy_text(uint32_t copy_flags) {
  bool whole = (copy_flags & editbox_copy_whole) || !has_normal_selection();
  if (whole) {
    if (!(copy_flags & editbox_copy_whole) && (copy_flags & editbox_copy_no_whole_fallback)) return String();
    return String(number_plain(text().c_str()).c_str());
  }
  std::string selected = without(selection_text().c_str(), " ");
  trailing_point_drop(selected);
  double value = calculator ? calculator->value_get() : 0;
  double shown = 0;
  // A selection of all the digits but not the sign still copies the negative value: with -1,234.5
  // shown, "1,234.5" goes out as "-1,234.5". A part such as "234" differs from the whole value and
  // stays unsigned.
  if (value < 0 && !selected.empty() && selected[0] != sign_char &&
      number_parse(without(selected, ","), shown) && shown == std::fabs(value))
    selected.insert(selected.begin(), sign_char);
  return String(selected.c_str());
}

bool CalculatorDisplay::clipboard_copy(uint32_t copy_flags) {
  String out = copy_text(copy_flags);
  if (out.is_empty()) return false;
  // A cut deletes only after the clipboard has taken the text, so a failure here loses nothing.
  if (!clipboard_set_text(out, 0)) return false;
  if ((copy_flags & editbox_copy_cut) && has_normal_selection()) {
    delete_selection();
    if (calculator) calculator->refresh();
  }
  return true;
}

bool CalculatorDisplay::paste_override() {
  String text;
  if (!clipboard_get_text(text)) {
    sound_play_error();
    return true;
  }
  if (calculator) calculator->paste_text(text);
  return true;
}

bool Calculator::paste_text(const String& text) {
  std::string plain = without(text.c_str(), ", \t\r\n");
  double x = 0;
  if (!number_parse(plain, x)) {
    sound_play_error();
    return false;
  }
  // A number the display cannot hold sounds there.
  if (!value_show(x)) return false;
  // With fresh cleared and entering set by value_show, digit_type adds the next digit to the
  // pasted number instead of starting over.
  fresh = false;
  // Replaces the end position value_show chose with the mask's pivot, just before the decimal
  // point.
  display.caret_set(display.mask.pivot, true);
  return true;
}
