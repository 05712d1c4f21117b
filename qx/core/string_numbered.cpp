// Numbers at the end of names: "name009" becomes "name010".
#include "qx/core/string.h"
#include "qx/core/string_edit_detail.h"

using namespace text_search_detail;

namespace {

// Decimal text of v (8-bit or UTF-16) with its digits padded by '0' to at
// least `digits`; a minus sign stays in front of the padding.
template <class C>
String number_text(int v, int digits) {
  String s = sizeof(C) == 1 ? String::from_int(v) : String::from_int_w(v);
  int sign = v < 0 ? 1 : 0;
  // The sign is not counted as a digit: -5 with digits 3 has 2 units, so 2 zeros go in after the
  // minus, giving "-005". When the number has outgrown the width, missing is negative and
  // fill_insert is relied on to add nothing.
  int missing = digits - (Edit<C>::units(s) - sign);
  Edit<C>::fill_insert(s, sign, static_cast<C>('0'), missing);
  return s;
}

template <class C>
int increment_in(String& s, int delta, int default_value, bool minus_is_separator) {
  using E = Edit<C>;
  TextView<C> t(s);
  if (t.n == 0 || !is_digit(t.code(t.n - 1))) {
    // Without a trailing digit, INT_MIN as default_value means leave the text alone and report
    // that. Another default is appended as it stands, without delta.
    if (default_value == INT_MIN) return INT_MIN;
    if constexpr (sizeof(C) == 1)
      s.append_int(default_value);
    else
      s.append_int_w(default_value);
    return default_value;
  }
  int start = t.n;
  while (start > 0 && is_digit(t.code(start - 1))) --start;
  // Taken before a minus sign is included, so the padding width covers digits only.
  int digits = t.n - start;
  unsigned value = 0;  // wraps like the number readers
  for (int i = start; i < t.n; ++i) value = value * 10u + static_cast<unsigned>(t.code(i) - '0');
  // "a-5" plus 1 becomes "a-4" when the minus is a sign, and "a-6" when it is a separator.
  if (!minus_is_separator && start > 0 && t.code(start - 1) == '-') {
    --start;
    value = 0u - value;
  }
  int result = static_cast<int>(value + static_cast<unsigned>(delta));
  String text = number_text<C>(result, digits);
  // The number reaches to the end of the text, so the replacement takes in everything from start.
  E::replace(s, start, INT_MAX, reinterpret_cast<const C*>(text.data), E::units(text));
  return result;
}

}  // namespace

int String::increment_trailing_number(int delta, int default_value, bool minus_is_separator) {
  return increment_in<char>(*this, delta, default_value, minus_is_separator);
}

int String::increment_trailing_number_w(int delta, int default_value, bool minus_is_separator) {
  return increment_in<wchar_t>(*this, delta, default_value, minus_is_separator);
}

int String::add_to_number_w(int delta, int start) {
  int pos = start;
  int len = 0;
  // With no digit run, delta itself is appended and returned.
  if (!find_digit_run_w(pos, &len)) {
    append_int_w(delta);
    return delta;
  }
  Units t(*this);
  unsigned value = 0;
  for (int i = pos; i < pos + len; ++i) value = value * 10u + static_cast<unsigned>(t.code(i) - '0');
  int result = static_cast<int>(value + static_cast<unsigned>(delta));
  String text = String::from_int_w(result);
  // Replaces just the digit run and keeps the text after it. Leading zeros are not preserved, so a
  // run "009" plus 1 becomes "10".
  Edit<wchar_t>::replace(*this, pos, len, reinterpret_cast<const wchar_t*>(text.data), text.length_w());
  return result;
}
