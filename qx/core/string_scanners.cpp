// Character, set and predicate searches of String, forward and backward.
#include "qx/core/string.h"
#include "qx/core/string_scan_detail.h"

using namespace text_search_detail;

namespace {

// Folding depends on the width: ASCII folding for bytes, to_upper_char for 16-bit units. Both
// sides of a comparison must use the same C.
template <class C>
int fold_upper(int c) {
  return sizeof(C) == 1 ? to_upper_ascii_char(c) : to_upper_char(c);
}

// Forward search behind find_char and find_char_w. A negative start means 0, and a start past the
// end counts as a miss. The wanted code is folded once, before the loop.
template <class C>
int find_char_in(const String& s, C ch, int start, int flags) {
  TextView<C> t(s);
  bool nocase = (flags & String::SCAN_NOCASE) != 0;
  int want = nocase ? fold_upper<C>(code_of(ch)) : code_of(ch);
  int i = start < 0 ? 0 : start;
  for (; i < t.n; ++i) {
    int c = t.code(i);
    // Leaves i on the closing quote and lets the loop step past it: in a"b"b a search for b
    // returns 4. An unclosed quote hides the rest, and a quote itself cannot be found in this
    // mode.
    if ((flags & String::SCAN_SKIP_QUOTED) && c == '"') {
      int j = i + 1;
      while (j < t.n && t.code(j) != '"') ++j;
      i = j;
      continue;
    }
    if ((nocase ? fold_upper<C>(c) : c) == want) return i;
  }
  // Returning t.n for a miss lets a caller use the result directly as the end of a stretch;
  // callers that test for a negative index must mask this flag out.
  return flags & String::SCAN_MISSING_AT_END ? t.n : -1;
}

template <class C>
int rfind_char_in(const String& s, C ch, int start, int flags) {
  TextView<C> t(s);
  // Unlike the forward search, a negative start finds nothing; to search from the end, pass a
  // large value such as INT_MAX.
  if (start < 0 || t.n == 0) return -1;
  bool nocase = (flags & String::SCAN_NOCASE) != 0;
  int want = nocase ? fold_upper<C>(code_of(ch)) : code_of(ch);
  // The scan takes its starting point to be outside quotes and switches at every quote it meets:
  // in x"x" a search for x from the end passes index 2 and returns 0.
  bool inside = false;
  for (int i = start >= t.n ? t.n - 1 : start; i >= 0; --i) {
    int c = t.code(i);
    if ((flags & String::SCAN_SKIP_QUOTED) && c == '"') {
      inside = !inside;
      continue;
    }
    if (inside) continue;
    if ((nocase ? fold_upper<C>(c) : c) == want) return i;
  }
  return -1;
}

// Compares raw units without folding or quotes, which is enough for the truncation calls that pass
// INT_MAX to start at the end.
template <class C>
int rfind_exact(const String& s, C ch, int start) {
  TextView<C> t(s);
  if (start < 0) return -1;
  for (int i = start >= t.n ? t.n - 1 : start; i >= 0; --i)
    if (t.p[i] == ch) return i;
  return -1;
}

template <class C>
int find_any_of_in_text(const String& s, const C* set, int start) {
  TextView<C> t(s);
  if (set_length(set) == 0) return -1;
  for (int i = start < 0 ? 0 : start; i < t.n; ++i)
    if (set_has(set, t.code(i))) return i;
  return -1;
}

// A null set finds nothing, but an empty one has no members, so the first unit from start is
// returned. A zero unit is in no set and therefore ends the search as well.
template <class C>
int find_first_not_of_in(const String& s, const C* set, int start) {
  TextView<C> t(s);
  if (!set) return -1;
  for (int i = start < 0 ? 0 : start; i < t.n; ++i)
    if (!set_has(set, t.code(i))) return i;
  return -1;
}

template <class C>
int rfind_any_of_in(const String& s, const C* set, int start) {
  TextView<C> t(s);
  if (!set || start < 0) return -1;
  for (int i = start >= t.n ? t.n - 1 : start; i >= 0; --i)
    if (set_has(set, t.code(i))) return i;
  return -1;
}

// The want argument lets one loop serve both the matching and the not-matching searches. The test
// receives unsigned codes, so a byte above 127 does not arrive as a negative number.
template <class C>
int find_by_test(const String& s, int start, bool (*test)(int), bool want) {
  TextView<C> t(s);
  if (!test) return -1;
  for (int i = start < 0 ? 0 : start; i < t.n; ++i)
    if (test(t.code(i)) == want) return i;
  return -1;
}

// Mirrors find_by_test from start downward; a start past the end is pulled back to the last unit
// and a negative one gives -1.
template <class C>
int rfind_by_test(const String& s, int start, bool (*test)(int), bool want) {
  TextView<C> t(s);
  if (!test || start < 0) return -1;
  for (int i = start >= t.n ? t.n - 1 : start; i >= 0; --i)
    if (test(t.code(i)) == want) return i;
  return -1;
}

bool is_number_char(int c) { return is_digit(c) || c == '+' || c == '-' || c == '.'; }
// Leaves out the point that is_number_char accepts: in "x.5" find_number_char returns 1 and
// find_number_start returns 2.
bool is_number_start(int c) { return is_digit(c) || c == '+' || c == '-'; }
// This and the next function give the character tests the bool(int) form that the find_by_test
// pointer needs.
bool is_whitespace_test(int c) { return is_whitespace(c); }
bool is_line_break_test(int c) { return is_line_break_char(c); }

}  // namespace

// The type of ch selects the template, so the char form works in bytes and the wchar_t form in
// 16-bit units, for start and result alike.
int String::find_char(char ch, int start, int flags) const { return find_char_in(*this, ch, start, flags); }
int String::find_char_w(wchar_t ch, int start, int flags) const {
  return find_char_in(*this, ch, start, flags);
}
char* String::find_char_ptr(char ch, int start, int flags) const {
  // Without the mask a miss would yield a pointer to the end of the text instead of null.
  int i = find_char(ch, start, flags & ~String::SCAN_MISSING_AT_END);
  // The pointer leads into the String's own buffer and holds only until an edit moves or
  // reallocates it.
  return i < 0 ? nullptr : data + i;
}
int String::rfind_char(char ch, int start, int flags) const { return rfind_char_in(*this, ch, start, flags); }
int String::rfind_char_w(wchar_t ch, int start, int flags) const {
  return rfind_char_in(*this, ch, start, flags);
}
int String::rfind_byte(char ch, int start) const { return rfind_exact(*this, ch, start); }
int String::rfind_wchar(wchar_t ch, int start) const { return rfind_exact(*this, ch, start); }
int String::find_any_of(const char* set, int start) const { return find_any_of_in_text(*this, set, start); }
int String::find_any_of_w(const wchar_t* set, int start) const {
  return find_any_of_in_text(*this, set, start);
}
int String::find_first_not_of(const char* set, int start) const {
  return find_first_not_of_in(*this, set, start);
}
int String::find_first_not_of_w(const wchar_t* set, int start) const {
  return find_first_not_of_in(*this, set, start);
}
int String::rfind_any_of(const char* set, int start) const { return rfind_any_of_in(*this, set, start); }
int String::rfind_any_of_w(const wchar_t* set, int start) const { return rfind_any_of_in(*this, set, start); }

int String::find_matching(int start, bool (*test)(int)) const {
  return find_by_test<char>(*this, start, test, true);
}
int String::find_not_matching(int start, bool (*test)(int)) const {
  return find_by_test<char>(*this, start, test, false);
}
int String::find_matching_w(int start, bool (*test)(int)) const {
  return find_by_test<wchar_t>(*this, start, test, true);
}
int String::find_not_matching_w(int start, bool (*test)(int)) const {
  return find_by_test<wchar_t>(*this, start, test, false);
}
int String::rfind_matching(int start, bool (*test)(int)) const {
  return rfind_by_test<char>(*this, start, test, true);
}
int String::rfind_not_matching(int start, bool (*test)(int)) const {
  return rfind_by_test<char>(*this, start, test, false);
}
int String::rfind_matching_w(int start, bool (*test)(int)) const {
  return rfind_by_test<wchar_t>(*this, start, test, true);
}
int String::rfind_not_matching_w(int start, bool (*test)(int)) const {
  return rfind_by_test<wchar_t>(*this, start, test, false);
}

int String::find_line_break_char(int start) const {
  return find_by_test<char>(*this, start, is_line_break_test, true);
}
int String::find_whitespace(int start) const {
  return find_by_test<char>(*this, start, is_whitespace_test, true);
}
int String::find_whitespace_w(int start) const {
  return find_by_test<wchar_t>(*this, start, is_whitespace_test, true);
}
int String::find_number_char(int start) const { return find_by_test<char>(*this, start, is_number_char, true); }
int String::find_number_char_w(int start) const {
  return find_by_test<wchar_t>(*this, start, is_number_char, true);
}
int String::find_number_start(int start) const {
  return find_by_test<char>(*this, start, is_number_start, true);
}

// On success pos becomes the start of the run: "ab123c" from 0 gives pos 2 and length 3, and the
// next search can begin at 5. On failure pos and *len are untouched. A start inside a run reports
// the rest of it.
bool String::find_digit_run_w(int& pos, int* len) const {
  if (pos < 0) return false;
  Units t(*this);
  int i = pos;
  while (i < t.n && !is_digit(t.code(i))) ++i;
  if (i >= t.n) return false;
  pos = i;
  if (len) {
    int j = i;
    while (j < t.n && is_digit(t.code(j))) ++j;
    *len = j - i;
  }
  return true;
}

bool String::first_char_is_nocase(char ch) const {
  // Empty text is treated as starting with code 0, so it matches a zero ch.
  int first = length > 0 ? code_of(data[0]) : 0;
  return to_upper_ascii_char(first) == to_upper_ascii_char(code_of(ch));
}

bool String::first_char_in_set(const char* set) const {
  return length > 0 && set_has(set, code_of(data[0]));
}

bool String::first_char_in_set_w(const wchar_t* set) const {
  Units t(*this);
  // Text of a single byte holds no whole unit and gives false before code(0) could read past it.
  return t.n > 0 && set_has(set, t.code(0));
}
