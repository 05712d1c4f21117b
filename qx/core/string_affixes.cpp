// Prefixes and suffixes of String: dropping, ensuring, dropping up to a
// character or text.
#include <cwchar>

#include "qx/core/string.h"
#include "qx/core/string_edit_detail.h"
#include "qx/core/text_search.h"

using namespace text_search_detail;

namespace {

// The case-insensitive values differ by unit width: the char forms pass nocase_ascii and the
// wchar_t forms nocase_crt. same_units only tells exact from the rest, and the width then picks
// the comparison.
enum class Match { exact, nocase_ascii, nocase_crt };

template <class C>
bool same_units(const C* a, const C* b, int n, Match how) {
  if constexpr (sizeof(C) == 1) {
    return how == Match::exact ? compare_bytes(a, b, n) == 0 : compare_bytes_nocase(a, b, n) == 0;
  } else {
    if (how == Match::exact) return compare_w(a, b, n) == 0;
    return _wcsnicmp(a, b, static_cast<size_t>(n)) == 0;
  }
}

template <class C>
int measured(const C* p, int len) {
  // Null counts as empty, INT_MAX asks for the length up to the terminating zero, and other values
  // pass through unchanged. Negative lengths are therefore left for drop_affix to reject.
  if (!p) return 0;
  if (len == INT_MAX) {
    if constexpr (sizeof(C) == 1)
      return cstr_length(p);
    else
      return wcstr_length(p);
  }
  return len;
}

template <class C>
bool drop_affix(String& s, const C* p, int len, Match how, bool prefix) {
  using E = Edit<C>;
  len = measured(p, len);
  int n = E::units(s);
  // An empty affix is reported as not dropped, and one longer than the text must be refused here,
  // since a suffix would otherwise start at a negative index.
  if (len <= 0 || len > n) return false;
  // For a suffix of 3 units in a text of 10, the comparison starts at unit 7.
  int at = prefix ? 0 : n - len;
  if (!same_units(reinterpret_cast<const C*>(s.data) + at, p, len, how)) return false;
  // p is not read after this point, so an affix that points into the text itself does no harm when
  // the units move.
  E::remove(s, at, len);
  return true;
}

template <class C>
bool drop_unit(String& s, C c, bool prefix) {
  return drop_affix<C>(s, &c, 1, Match::exact, prefix);
}

template <class C>
bool ensure_unit(String& s, C c, bool prefix) {
  using E = Edit<C>;
  int n = E::units(s);
  // The result tells whether the text changed: false when the unit is already there, true after an
  // insert. An empty text has no end unit to test and gets c inserted.
  if (n > 0 && E::get(s, prefix ? 0 : n - 1) == c) return false;
  E::insert(s, prefix ? 0 : n, &c, 1);
  return true;
}

template <class C>
bool drop_trailing_newline_in(String& s) {
  using E = Edit<C>;
  TextView<C> t(s);
  if (t.n == 0 || !is_line_break_char(t.code(t.n - 1))) return false;
  // The last two characters are looked at together so that a two-character line break goes as a
  // whole. At most one break is removed for each call, so a text ending in several keeps the
  // others.
  int k = t.n >= 2 && is_break_partner(t.code(t.n - 2), t.code(t.n - 1)) ? 2 : 1;
  E::remove(s, t.n - k, k);
  return true;
}

template <class C>
int last_in_set(const String& s, const C* set) {
  TextView<C> t(s);
  // Scanning from the end makes the first hit the last position in the text.
  for (int i = t.n - 1; i >= 0; --i)
    if (set_has(set, t.code(i))) return i;
  return -1;
}

}  // namespace

bool String::drop_prefix_char(char c) { return drop_unit(*this, c, true); }
bool String::drop_prefix_wchar(wchar_t unit) { return drop_unit(*this, unit, true); }
bool String::drop_prefix(const char* p, int len) { return drop_affix(*this, p, len, Match::exact, true); }
bool String::drop_prefix_nocase(const char* p, int len) {
  return drop_affix(*this, p, len, Match::nocase_ascii, true);
}
bool String::drop_prefix_nocase(const String& p) {
  // The length comes from p, so zero bytes inside the prefix take part in the comparison.
  return drop_affix<char>(*this, p.data, p.length, Match::nocase_ascii, true);
}
bool String::drop_prefix_w(const wchar_t* p, int count) {
  return drop_affix(*this, p, count, Match::exact, true);
}
bool String::drop_prefix_w(const String& p) {
  // p.length is in bytes and drop_affix counts units; halving it ignores an odd last byte of the
  // prefix.
  return drop_affix<wchar_t>(*this, reinterpret_cast<const wchar_t*>(p.data), p.length / 2, Match::exact,
                             true);
}
bool String::drop_prefix_nocase_w(const wchar_t* p, int count) {
  return drop_affix(*this, p, count, Match::nocase_crt, true);
}
bool String::drop_prefix_nocase_w(const String& p) {
  return drop_affix<wchar_t>(*this, reinterpret_cast<const wchar_t*>(p.data), p.length / 2,
                             Match::nocase_crt, true);
}

bool String::drop_first_wchar_in_set(const wchar_t* set) {
  Units t(*this);
  if (t.n == 0 || !set_has(set, t.code(0))) return false;
  Edit<wchar_t>::remove(*this, 0, 1);
  return true;
}

bool String::drop_suffix_char(char c) { return drop_unit(*this, c, false); }
bool String::drop_suffix_char_w(wchar_t unit) { return drop_unit(*this, unit, false); }
bool String::drop_suffix(const char* p, int len) { return drop_affix(*this, p, len, Match::exact, false); }
bool String::drop_suffix_nocase(const char* p, int len) {
  return drop_affix(*this, p, len, Match::nocase_ascii, false);
}
bool String::drop_suffix_w(const wchar_t* p, int count) {
  return drop_affix(*this, p, count, Match::exact, false);
}
bool String::drop_suffix_nocase_w(const wchar_t* p, int count) {
  return drop_affix(*this, p, count, Match::nocase_crt, false);
}

bool String::drop_trailing_newline() { return drop_trailing_newline_in<char>(*this); }
bool String::drop_trailing_newline_w() { return drop_trailing_newline_in<wchar_t>(*this); }

int String::drop_before(const char* text, bool exact) {
  // The match itself stays: "ab=cd" with "=" becomes "=cd" and gives 2. A result of 0 means the
  // match was already at the start, while -1 means no match and an unchanged text.
  int i = find(text, 0, exact ? 0 : FIND_NOCASE);
  if (i < 0) return -1;
  Edit<char>::remove(*this, 0, i);
  return i;
}

int String::drop_before_w(const wchar_t* text, bool exact) {
  int i = find_w(text, 0, exact ? 0 : FIND_NOCASE);
  if (i < 0) return -1;
  // The index from find_w and the count removed are both in wchar_t units, not bytes.
  Edit<wchar_t>::remove(*this, 0, i);
  return i;
}

int String::drop_through_char(char c) {
  // The character found goes too: "ab=cd" with '=' becomes "cd" and gives 3. Success thus gives at
  // least 1.
  int i = find_char(c);
  if (i < 0) return -1;
  Edit<char>::remove(*this, 0, i + 1);
  return i + 1;
}

int String::drop_through_char_w(wchar_t unit) {
  int i = find_char_w(unit);
  if (i < 0) return -1;
  Edit<wchar_t>::remove(*this, 0, i + 1);
  return i + 1;
}

int String::drop_through_last_char(char c) {
  // The search runs back from the end, so "a/b/c" with '/' has i = 3, leaves "c" and gives 4.
  int i = rfind_byte(c, INT_MAX);
  if (i < 0) return -1;
  Edit<char>::remove(*this, 0, i + 1);
  return i + 1;
}

int String::drop_before_last_char_w(wchar_t unit) {
  // Here the unit found is kept: "a/b/c" with '/' leaves "/c" and gives 3.
  int i = rfind_wchar(unit, INT_MAX);
  if (i < 0) return -1;
  Edit<wchar_t>::remove(*this, 0, i);
  return i;
}

int String::drop_before_last_of(const char* set) {
  // Whichever character of the set stands last in the text decides; it stays as the new first
  // character.
  int i = last_in_set<char>(*this, set);
  if (i < 0) return -1;
  Edit<char>::remove(*this, 0, i);
  return i;
}

int String::drop_leading_set_w(const wchar_t* set) {
  // The cut is set by the last unit that belongs to the set, wherever it stands: "a/b/c" with the
  // set "/" leaves "/c" and gives 3.
  int i = last_in_set<wchar_t>(*this, set);
  if (i < 0) return -1;
  Edit<wchar_t>::remove(*this, 0, i);
  return i;
}

int String::drop_through_last_of_w(const wchar_t* set) {
  int i = last_in_set<wchar_t>(*this, set);
  // No match gives 0 here, not -1 as in the neighbouring methods. It still cannot be confused with
  // success, which gives at least 1.
  if (i < 0) return 0;
  Edit<wchar_t>::remove(*this, 0, i + 1);
  return i + 1;
}

bool String::ensure_prefix_char(char c) { return ensure_unit(*this, c, true); }
bool String::ensure_prefix_wchar(wchar_t unit) { return ensure_unit(*this, unit, true); }

bool String::ensure_prefix(const char* text, int n) {
  // n goes only to the starts_with test; what gets inserted is the whole text up to its
  // terminating zero. An empty text changes nothing and gives false.
  int len = cstr_length(text);
  if (len == 0 || starts_with(text, n)) return false;
  Edit<char>::insert(*this, 0, text, len);
  return true;
}

bool String::ensure_prefix_nocase_w(const wchar_t* text, int n) {
  int len = wcstr_length(text);
  if (len == 0 || starts_with_nocase_w(text, n)) return false;
  Edit<wchar_t>::insert(*this, 0, text, len);
  return true;
}

bool String::ensure_suffix_char(char c) { return ensure_unit(*this, c, false); }
bool String::ensure_suffix_char_w(wchar_t unit) { return ensure_unit(*this, unit, false); }

bool String::ensure_suffix(const char* text, int n) {
  int len = cstr_length(text);
  if (len == 0 || ends_with(text, n)) return false;
  Edit<char>::insert(*this, length, text, len);
  return true;
}

bool String::ensure_suffix_w(const wchar_t* text, int n) {
  int len = wcstr_length(text);
  if (len == 0 || ends_with_w(text, n)) return false;
  // The insert position is in units, hence length_w() where the byte form uses length.
  Edit<wchar_t>::insert(*this, length_w(), text, len);
  return true;
}

int String::double_char(char c) {
  // Counting first lets the text grow once, by exactly the number of characters to be added. That
  // number is also the result.
  int count = 0;
  for (int i = 0; i < length; ++i)
    if (data[i] == c) ++count;
  if (count == 0) return 0;
  // append_space changes length, so the old end has to be saved before the call.
  int old = length;
  if (!append_space(count)) return 0;
  // Spread from the end backwards so nothing is overwritten before it is read.
  int k = length;
  // For "a,b" and ',' the text grows from 3 to 4: b goes to index 3, the comma to 2 and again to
  // 1, and a stays at 0.
  for (int i = old - 1; i >= 0; --i) {
    data[--k] = data[i];
    // data[i] can still be tested after the write above, because k never falls below i; where both
    // are equal the byte was written onto itself.
    if (data[i] == c) data[--k] = c;
  }
  return count;
}
