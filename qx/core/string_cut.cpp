// Cutting pieces out of a String and splitting it in two.
#include "qx/core/parse_number.h"
#include "qx/core/string.h"
#include "qx/core/string_edit_detail.h"
#include "qx/core/text_search.h"

using namespace text_search_detail;

namespace {

// Removes pieces from a String and returns them, or copies out the two sides of a split. Templates
// over the unit type do the work through Edit, whose positions and counts are in units, and the
// public methods pick the 8-bit or UTF-16 form. The cutting methods shorten the String, so a
// caller can take a text apart by repeated calls. The split methods leave their source unchanged
// unless it is also passed as an output.
template <class C>
String cut_range(String& s, int pos, int count) {
  using E = Edit<C>;
  int n = E::units(s);
  if (pos < 0) pos = 0;
  if (pos >= n || count <= 0) return String();
  // Adding in 64 bits allows a count of INT_MAX for "the rest": with n = 10 and pos = 7, len
  // becomes 3.
  long long end = static_cast<long long>(pos) + count;
  int len = end > n ? n - pos : count;
  return E::cut(s, pos, len);
}

template <class C>
int first_index(const String& s, C c) {
  TextView<C> t(s);
  for (int i = 0; i < t.n; ++i)
    if (t.p[i] == c) return i;
  return -1;
}

// Everything before the first c; c removed with it when `through`.
template <class C>
String cut_before(String& s, C c, bool through) {
  using E = Edit<C>;
  // For "key=val" and '=', i is 3: "key" is returned, and "val" stays when through is set, "=val"
  // when not. Without a c the whole text is cut.
  int i = first_index(s, c);
  if (i < 0) return E::cut(s, 0, E::units(s));
  String r = E::piece(s, 0, i);
  E::remove(s, 0, through ? i + 1 : i);
  return r;
}

template <class C>
String cut_line_in(String& s) {
  using E = Edit<C>;
  TextView<C> t(s);
  for (int i = 0; i < t.n; ++i) {
    int c = t.code(i);
    // A zero unit ends a line just as a break does, but never takes a partner with it.
    if (c != 0 && !is_line_break_char(c)) continue;
    int end = i + 1;
    if (c != 0 && end < t.n && is_break_partner(c, t.code(end))) ++end;
    // The piece is copied before the removal shifts the text. An empty line returns an empty
    // String yet still loses its break, so callers should loop on the remaining length, not on the
    // result.
    String r = E::piece(s, 0, i);
    E::remove(s, 0, end);
    return r;
  }
  return E::cut(s, 0, t.n);
}

template <class C>
String cut_quoted_in(String& s, C quote, int pos) {
  using E = Edit<C>;
  TextView<C> t(s);
  if (pos < 0 || pos >= t.n || t.p[pos] != quote) return String();
  // Collect the inside, undoubling quotes, up to the closing quote.
  C* inside = new C[t.n];
  // For "a""b"c at pos 0, k gathers a"b, i stops at 6 just after the closing quote, and c is left.
  // The opening quote is never stored, so t.n units are enough. Without a closing quote everything
  // up to the end is taken.
  int k = 0;
  int i = pos + 1;
  for (; i < t.n; ++i) {
    if (t.p[i] == quote) {
      if (i + 1 < t.n && t.p[i + 1] == quote) {
        inside[k++] = quote;
        ++i;
        continue;
      }
      ++i;  // the closing quote goes too
      break;
    }
    inside[k++] = t.p[i];
  }
  String r;
  if constexpr (sizeof(C) == 1)
    r.assign(inside, k);
  else
    r.assign_w(inside, k);
  delete[] inside;
  // Removal waits until the scan is over, because t looks into the text of s.
  E::remove(s, pos, i - pos);
  return r;
}

template <class C>
bool cut_trailing_group_in(String& s, C open, C close, String* out) {
  using E = Edit<C>;
  TextView<C> t(s);
  if (t.n == 0 || t.p[t.n - 1] != close) return false;
  // The search goes backwards to the nearest open, without counting nested pairs. In "name [12]" i
  // is 5: the piece starts at 6 with 9 - 1 - 6 = 2 units, "12", and "name " stays, with its space.
  int i = t.n - 1;
  while (i >= 0 && t.p[i] != open) --i;
  if (i < 0) return false;
  if (out) *out = E::piece(s, i + 1, t.n - 1 - (i + 1));
  E::remove(s, i, t.n - i);
  return true;
}

template <class C>
bool cut_trailing_group_int_in(String& s, C open, C close, int* out) {
  String inside;
  // The group is removed before its content is converted, so it is gone even when it holds no
  // number.
  if (!cut_trailing_group_in(s, open, close, &inside)) return false;
  if (out) *out = sizeof(C) == 1 ? inside.to_int() : inside.to_int_w();
  return true;
}

// Both parts are cut out before either is stored: before or after may be
// the source itself.
bool split_into(String head, String tail, String& before, String& after) {
  before.take(head);
  after.take(tail);
  return true;
}

template <class C>
bool split_at_index(const String& s, int i, String& before, String& after) {
  using E = Edit<C>;
  int n = E::units(s);
  // The searches report "not found" as a negative index, so that case ends here with before and
  // after untouched. The unit at i goes to neither side.
  if (i < 0 || i >= n) return false;
  return split_into(E::piece(s, 0, i), E::piece(s, i + 1, n - i - 1), before, after);
}

}  // namespace

String String::cut(int pos, int count) { return cut_range<char>(*this, pos, count); }
String String::cut_w(int pos, int count) { return cut_range<wchar_t>(*this, pos, count); }

// The String keeps its text up to and including c. Without a c nothing is cut, unlike
// cut_before_char, which then cuts everything.
String String::cut_after_char(char c) {
  int i = first_index(*this, c);
  if (i < 0) return String();
  return cut_range<char>(*this, i + 1, INT_MAX);
}

String String::cut_before_char(char c) { return cut_before(*this, c, false); }
String String::cut_through_char(char c) { return cut_before(*this, c, true); }
// Passes true, so c is removed along with the text before it, whereas cut_before_char leaves c in
// place.
String String::cut_before_char_w(wchar_t c) { return cut_before(*this, c, true); }

String String::cut_until_any_of_w(const wchar_t* set, int start) {
  int i = find_any_of_w(set, start);
  // Without a hit the whole text is cut, including the units before start. With a hit only the
  // units from start up to it go, and the hit itself stays.
  if (i < 0) return Edit<wchar_t>::cut(*this, 0, length_w());
  if (start < 0) start = 0;
  return cut_range<wchar_t>(*this, start, i - start);
}

String String::cut_run_in_set_w(const wchar_t* set, int start) {
  if (start < 0 || !set) return String();
  Units t(*this);
  int i = start;
  while (i < t.n && set_has(set, t.code(i))) ++i;
  return cut_range<wchar_t>(*this, start, i - start);
}

String String::cut_line() { return cut_line_in<char>(*this); }
String String::cut_line_w() { return cut_line_in<wchar_t>(*this); }
String String::cut_quoted(char quote, int pos) { return cut_quoted_in(*this, quote, pos); }
String String::cut_quoted_w(wchar_t quote, int pos) { return cut_quoted_in(*this, quote, pos); }

bool String::cut_trailing_group(char open, char close, String* out) {
  return cut_trailing_group_in(*this, open, close, out);
}
bool String::cut_trailing_group_int(char open, char close, int* out) {
  return cut_trailing_group_int_in(*this, open, close, out);
}
bool String::cut_trailing_group_w(wchar_t open, wchar_t close, String* out) {
  return cut_trailing_group_in(*this, open, close, out);
}
bool String::cut_trailing_group_int_w(wchar_t open, wchar_t close, int* out) {
  return cut_trailing_group_int_in(*this, open, close, out);
}

// Anything ahead of the number is removed along with it. If the number starts at 2 in "ab-12cd", j
// stops at 5, -12 is returned and "cd" remains. INT_MIN means no number was found and nothing was
// cut.
int String::cut_leading_number() {
  int i = find_number_char(0);
  if (i < 0) return INT_MIN;
  int j = i;
  if (data[j] == '+' || data[j] == '-') ++j;
  while (j < length && is_digit(code_of(data[j]))) ++j;
  // Parsing must come before the removal, which shifts the bytes that data + i points at.
  int value = parse_int(data + i);
  Edit<char>::remove(*this, 0, j);
  return value;
}

// An empty String gives 0, as does popping a zero byte; check length first when the text may
// contain zeros.
char String::pop_front_byte() {
  if (length <= 0) return 0;
  char c = data[0];
  Edit<char>::remove(*this, 0, 1);
  return c;
}

wchar_t String::pop_front_wchar() {
  if (length_w() <= 0) return 0;
  wchar_t c = Edit<wchar_t>::get(*this, 0);
  Edit<wchar_t>::remove(*this, 0, 1);
  return c;
}

char String::pop_back_byte() {
  if (length <= 0) return 0;
  char c = data[length - 1];
  Edit<char>::remove(*this, length - 1, 1);
  return c;
}

bool String::split_at(int i, String& before, String& after) const {
  return split_at_index<char>(*this, i, before, after);
}
bool String::split_at_w(int i, String& before, String& after) const {
  return split_at_index<wchar_t>(*this, i, before, after);
}
bool String::split_at_char(char c, String& before, String& after) const {
  return split_at_index<char>(*this, first_index(*this, c), before, after);
}
bool String::split_at_char_w(wchar_t c, String& before, String& after) const {
  return split_at_index<wchar_t>(*this, first_index(*this, c), before, after);
}
bool String::split_at_any_of(const char* set, String& before, String& after) const {
  return split_at_index<char>(*this, find_any_of(set, 0), before, after);
}

bool String::split_at_text(const char* text, String& before, String& after) const {
  int i = find(text);
  if (i < 0) return false;
  int n = cstr_length(text);
  // The whole separator is dropped: for "a::b" and "::", i = 1 and n = 2 leave 4 - 1 - 2 = 1 byte
  // for after.
  return split_into(Edit<char>::piece(*this, 0, i), Edit<char>::piece(*this, i + n, length - i - n),
                    before, after);
}

bool String::split_at_text_w(const wchar_t* text, String& before, String& after) const {
  int i = find_w(text);
  if (i < 0) return false;
  int n = wcstr_length(text);
  int total = length_w();
  return split_into(Edit<wchar_t>::piece(*this, 0, i),
                    Edit<wchar_t>::piece(*this, i + n, total - i - n), before, after);
}
