// Numbers at the end of names: "name009" becomes "name010".
#include <cstdio>

#include "qx/core/string.h"
#include "qx/core/string_edit_detail.h"

using namespace text_search_detail;

namespace {

// Decimal text of v with its digits padded by '0' to at least `digits`; the
// sign stays in front of the padding.
template <class C>
int number_text(C* out, int v, int digits) {
  char buf[24];
  unsigned magnitude = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  int n = std::snprintf(buf, sizeof buf, "%u", magnitude);
  int k = 0;
  if (v < 0) out[k++] = '-';
  for (int i = n; i < digits && k < 40; ++i) out[k++] = '0';
  for (int i = 0; i < n; ++i) out[k++] = static_cast<C>(buf[i]);
  return k;
}

template <class C>
int increment_in(String& s, int delta, int default_value, bool minus_is_separator) {
  using E = Edit<C>;
  TextView<C> t(s);
  C text[64];
  if (t.n == 0 || !is_digit(t.code(t.n - 1))) {
    if (default_value == INT_MIN) return INT_MIN;
    E::insert(s, t.n, text, number_text(text, default_value, 0));
    return default_value;
  }
  int start = t.n;
  while (start > 0 && is_digit(t.code(start - 1))) --start;
  int digits = t.n - start;
  unsigned value = 0;
  for (int i = start; i < t.n; ++i) value = value * 10u + static_cast<unsigned>(t.code(i) - '0');
  if (!minus_is_separator && start > 0 && t.code(start - 1) == '-') {
    --start;
    value = 0u - value;
  }
  int result = static_cast<int>(value + static_cast<unsigned>(delta));
  int k = number_text(text, result, digits > 40 ? 40 : digits);
  E::replace(s, start, INT_MAX, text, k);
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
  wchar_t text[24];
  int pos = start;
  int len = 0;
  if (!find_digit_run_w(pos, &len)) {
    Edit<wchar_t>::insert(*this, length_w(), text, number_text(text, delta, 0));
    return delta;
  }
  Units t(*this);
  unsigned value = 0;
  for (int i = pos; i < pos + len; ++i) value = value * 10u + static_cast<unsigned>(t.code(i) - '0');
  int result = static_cast<int>(value + static_cast<unsigned>(delta));
  Edit<wchar_t>::replace(*this, pos, len, text, number_text(text, result, 0));
  return result;
}
