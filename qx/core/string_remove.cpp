// Removing characters from a String: counts from either end, lines,
// truncation, characters of a kind, substrings, zeros, enclosing quotes,
// repeated spaces.
#include <cstring>

#include "qx/core/string.h"
#include "qx/core/string_edit_detail.h"

using namespace text_search_detail;

namespace {

// Takes n units off one end and returns how many really went: dropping 9 from a text of 4 empties
// it and returns 4. Zero or negative n changes nothing.
template <class C>
int drop_from(String& s, int n, bool left) {
  using E = Edit<C>;
  int total = E::units(s);
  if (n <= 0) return 0;
  if (n > total) n = total;
  E::remove(s, left ? 0 : total - n, n);
  return n;
}

// Keeps the first n units (n clamped into [0, units]); true when cut.
template <class C>
bool truncate_to(String& s, int n) {
  using E = Edit<C>;
  int total = E::units(s);
  if (n < 0) n = 0;
  // A length at or past the end is refused, so this can shorten the text but not extend it.
  if (n >= total) return false;
  E::remove(s, n, total - n);
  return true;
}

// Index of the first line break and the index just past it (0, 0: none).
template <class C>
int first_break(const String& s, int* past) {
  TextView<C> t(s);
  // In "ab\r\ncd" the result is 2 with *past = 4. Two equal breaks are not partners, so "\n\n"
  // gives 0 with *past = 1 and the second one still ends an empty line.
  for (int i = 0; i < t.n; ++i) {
    int c = t.code(i);
    if (!is_line_break_char(c)) continue;
    *past = i + 1 < t.n && is_break_partner(c, t.code(i + 1)) ? i + 2 : i + 1;
    return i;
  }
  *past = 0;
  return -1;
}

// Filters the units from start on in place: k, the write index, trails the read index i, and one
// remove at the end closes the hole. This moves the text once rather than once per dropped unit. A
// negative start becomes 0 without shortening count.
template <class C, class Keep>
int compact_units(String& s, int start, int count, Keep keep) {
  using E = Edit<C>;
  int total = E::units(s);
  if (start < 0) start = 0;
  if (start >= total) return 0;
  // INT_MAX stands for "to the end"; other sums are made in 64 bits because start + count could
  // overflow an int.
  long long end = count == INT_MAX ? total : static_cast<long long>(start) + count;
  int stop = end > total ? total : static_cast<int>(end);
  C* p = E::at(s, 0);
  int k = start;
  for (int i = start; i < stop; ++i)
    if (keep(p[i])) p[k++] = p[i];
  // With start 3, count 4 and two units dropped, stop is 7 and k is 5, so two units go at index 5
  // and the text from 7 on moves down.
  int removed = stop - k;
  if (removed > 0) E::remove(s, k, removed);
  return removed;
}

template <class C>
bool member(const C* set, int c, bool nocase) {
  // A zero unit must not match the set's terminator. It counts as outside the set, so
  // REMOVE_NOT_IN_SET removes it.
  if (c == 0) return false;
  if constexpr (sizeof(C) == 1)
    return (nocase ? cstr_find_char_nocase(set, c) : cstr_find_char(set, c)) != nullptr;
  else
    return (nocase ? wcstr_find_char_nocase(set, c) : wcstr_find_char(set, c)) != nullptr;
}

// Removes the units in the set, or those outside it with REMOVE_NOT_IN_SET, and returns their
// number. Flags that depend on order, quotes or an early stop need the unit-by-unit loop; the
// others take the single sweep of compact_units.
template <class C>
int remove_chars_in(String& s, const C* set, int start, int flags) {
  using E = Edit<C>;
  int n = E::units(s);
  if (n == 0) return 0;
  // A set taken from this String's own text would change as characters go.
  String aside;
  if (s.owns_pointer(set)) {
    if constexpr (sizeof(C) == 1)
      aside.assign(set);
    else
      aside.assign_w(set);
    // The pointer now leads into aside, which is declared at function level so that it outlives
    // the loops below.
    set = reinterpret_cast<const C*>(aside.c_str());
  }
  bool backward = (flags & String::REMOVE_BACKWARD) != 0;
  bool nocase = (flags & String::REMOVE_NOCASE) != 0;
  const bool not_in_set = (flags & String::REMOVE_NOT_IN_SET) != 0;
  if ((flags & (String::REMOVE_ONCE | String::REMOVE_SKIP_QUOTED | String::REMOVE_BACKWARD |
                String::REMOVE_UNTIL_KEPT)) == 0) {
    // A plain forward pass removes every match: compact in one sweep.
    bool keep_members = not_in_set;
    return compact_units<C>(s, start, INT_MAX,
                            [&](C unit) { return member(set, code_of(unit), nocase) == keep_members; });
  }
  // Going backward, a start past the end begins at the last unit and a negative one removes
  // nothing; going forward, a negative start means 0.
  int i = backward ? (start < n - 1 ? start : n - 1) : (start > 0 ? start : 0);
  int removed = 0;
  while (backward ? i >= 0 : i < n) {
    int c = code_of(E::get(s, i));
    // Jumps over the quoted stretch together with its quotes, so in this mode a quote is not
    // removed even if the set holds it. An unmatched quote shields everything up to the end the
    // scan is heading for.
    if ((flags & String::REMOVE_SKIP_QUOTED) && c == '"') {
      int j = i;
      if (backward) {
        do --j; while (j >= 0 && E::get(s, j) != '"');
        i = j - 1;
      } else {
        do ++j; while (j < n && E::get(s, j) != '"');
        i = j + 1;
      }
      continue;
    }
    bool in = member(set, c, nocase);
    if (not_in_set ? !in : in) {
      E::remove(s, i, 1);
      --n;
      ++removed;
      if (flags & String::REMOVE_ONCE) break;
      // Going forward, i stays put because the next unit has just slid into its place; going
      // backward, the unit still to be tested lies one lower.
      if (backward) --i;
    } else {
      // This turns the call into a trim: with the set "x", "xxabx" scanned forward from 0 becomes
      // "abx".
      if (flags & String::REMOVE_UNTIL_KEPT) break;
      i += backward ? -1 : 1;
    }
  }
  return removed;
}

template <class C>
bool strip_pair(String& s, C open, C close) {
  using E = Edit<C>;
  int n = E::units(s);
  // Both ends are checked before anything is removed, so text with only one half of the pair stays
  // whole.
  if (n == 0 || E::get(s, 0) != open || E::get(s, n - 1) != close) return false;
  // When open equals close, a single unit passes both checks, and there is just one unit to take
  // away.
  if (n == 1) {
    E::remove(s, 0, 1);
    return true;
  }
  // The last unit goes first, while n - 1 is still its index.
  E::remove(s, n - 1, 1);
  E::remove(s, 0, 1);
  return true;
}

// Reduces each run of spaces to one by comparing with the last unit kept, not the last one read:
// "a   b" becomes "a b" and 2 is returned. Tabs and other whitespace stay, and a run at either end
// leaves one space.
template <class C>
int collapse_spaces_in(String& s) {
  using E = Edit<C>;
  int n = E::units(s);
  if (n == 0) return 0;
  C* p = E::at(s, 0);
  int k = 0;
  for (int i = 0; i < n; ++i)
    if (!(p[i] == ' ' && k > 0 && p[k - 1] == ' ')) p[k++] = p[i];
  int removed = n - k;
  if (removed > 0) E::remove(s, k, removed);
  return removed;
}

}  // namespace

int String::drop_left(int n) { return drop_from<char>(*this, n, true); }
int String::drop_right(int n) { return drop_from<char>(*this, n, false); }
int String::drop_left_w(int n) { return drop_from<wchar_t>(*this, n, true); }
int String::drop_right_w(int n) { return drop_from<wchar_t>(*this, n, false); }

// Removes the line together with its break and returns the units removed. Text without a break is
// left alone, even though it is a line itself.
int String::drop_first_line() {
  int past;
  if (first_break<char>(*this, &past) < 0) return 0;
  Edit<char>::remove(*this, 0, past);
  return past;
}

// The break is kept as well. True means that a break was found, even if it ended the text and
// nothing was cut.
bool String::keep_first_line() {
  int past;
  if (first_break<char>(*this, &past) < 0) return false;
  truncate_to<char>(*this, past);
  return true;
}

bool String::truncate_at_char(char c) {
  int i = find_char(c);
  return i >= 0 && (truncate_to<char>(*this, i), true);
}

bool String::truncate_at_char(const char* set) {
  int i = find_any_of(set);
  return i >= 0 && (truncate_to<char>(*this, i), true);
}

// The search returns an index in units, so the cut must use the wchar_t form too; a byte cut would
// fall at half the distance.
bool String::truncate_at_char_w(const wchar_t* set) {
  int i = find_any_of_w(set);
  return i >= 0 && (truncate_to<wchar_t>(*this, i), true);
}

bool String::truncate_at_wchar(wchar_t unit) {
  int i = find_char_w(unit);
  return i >= 0 && (truncate_to<wchar_t>(*this, i), true);
}

bool String::truncate_at_text_w(const wchar_t* text) {
  int i = find_w(text);
  return i >= 0 && (truncate_to<wchar_t>(*this, i), true);
}

bool String::truncate_at_whitespace() {
  int i = find_whitespace();
  return i >= 0 && (truncate_to<char>(*this, i), true);
}

// "a/b/c" becomes "a/b/" here and "a/b" in truncate_at_last_char. If the text already ends with c,
// nothing is cut but the answer is still true.
bool String::truncate_after_last_char(char c) {
  int i = rfind_byte(c, INT_MAX);
  return i >= 0 && (truncate_to<char>(*this, i + 1), true);
}

bool String::truncate_at_last_char(char c) {
  int i = rfind_byte(c, INT_MAX);
  return i >= 0 && (truncate_to<char>(*this, i), true);
}

bool String::truncate_w(int n) { return truncate_to<wchar_t>(*this, n); }

// Keeps n characters, with combining marks not counted. The loop stops at the next base character
// rather than right after the nth, so marks that belong to the nth stay: for e, mark, x and n = 1
// it keeps two units.
bool String::truncate_visible_w(int n) {
  Units t(*this);
  int seen = 0;
  int i = 0;
  for (; i < t.n; ++i) {
    if (is_combining_mark(t.code(i))) continue;
    if (seen == n) break;
    ++seen;
  }
  return truncate_to<wchar_t>(*this, i);
}

// Uses the same rule as truncate_visible_w, so cutting to this count leaves the text whole.
int String::count_chars_w() const {
  Units t(*this);
  int n = 0;
  for (int i = 0; i < t.n; ++i)
    if (!is_combining_mark(t.code(i))) ++n;
  return n;
}

int String::remove_char(char c, int start, int count) {
  return compact_units<char>(*this, start, count, [c](char x) { return x != c; });
}

int String::remove_char_w(wchar_t c, int start, int count) {
  return compact_units<wchar_t>(*this, start, count, [c](wchar_t x) { return x != c; });
}

bool String::remove_first_char(char c, int start, int flags) {
  // The flag is masked out because a miss would otherwise come back as the text length, pass the
  // test below and lead to a removal at the end.
  int i = find_char(c, start, flags & ~String::SCAN_MISSING_AT_END);
  if (i < 0) return false;
  Edit<char>::remove(*this, i, 1);
  return true;
}

bool String::remove_first_wchar(wchar_t c, int start, int flags) {
  int i = find_char_w(c, start, flags & ~String::SCAN_MISSING_AT_END);
  if (i < 0) return false;
  Edit<wchar_t>::remove(*this, i, 1);
  return true;
}

int String::remove_chars(const char* set, int start, int flags) {
  return remove_chars_in(*this, set, start, flags);
}

int String::remove_chars_w(const wchar_t* set, int start, int flags) {
  return remove_chars_in(*this, set, start, flags);
}

// Returns the number of characters removed, not kept. The test receives codes from 0 to 255, as
// code_of drops the sign of char; without a test nothing changes.
int String::keep_matching(CharTest test, int start) {
  if (!test) return 0;
  return compact_units<char>(*this, start, INT_MAX, [test](char x) { return test(code_of(x)); });
}

int String::keep_matching_w(CharTest test, int start) {
  if (!test) return 0;
  return compact_units<wchar_t>(*this, start, INT_MAX, [test](wchar_t x) { return test(code_of(x)); });
}

bool String::remove_w(int pos, int count) {
  return replace_w(pos, count, static_cast<const wchar_t*>(nullptr), 0);
}

int String::remove_substring_w(const wchar_t* text, int n, bool exact) {
  int len = wcstr_length(text);
  // An empty search text is turned away here, since removing zero units would make no progress.
  if (len <= 0) return 0;
  // Text of this String itself changes with the first removal: search for
  // a copy.
  String aside;
  if (owns_pointer(text)) {
    aside.assign_w(text, len);
    text = aside.c_str_w();
  }
  int removed = 0;
  int pos = 0;
  while (removed < n) {
    int i = find_w(text, pos, exact ? 0 : 1);
    if (i < 0) break;
    Edit<wchar_t>::remove(*this, i, len);
    ++removed;
    // The search goes on at the gap, so a match formed by the joined halves is not seen: removing
    // "ab" from "aabb" leaves "ab".
    pos = i;
  }
  return removed;
}

int String::strip_leading_zeros() {
  // A leading minus is stepped over and kept: "-007" becomes "-7" and 2 is returned.
  int i = length > 0 && data[0] == '-' ? 1 : 0;
  int j = i;
  while (j < length && data[j] == '0') ++j;
  Edit<char>::remove(*this, i, j - i);
  return j - i;
}

bool String::strip_enclosing(char c) { return strip_pair<char>(*this, c, c); }
bool String::strip_enclosing_pair(char open, char close) { return strip_pair<char>(*this, open, close); }
bool String::strip_enclosing_w(wchar_t unit) { return strip_pair<wchar_t>(*this, unit, unit); }
int String::collapse_spaces() { return collapse_spaces_in<char>(*this); }
int String::collapse_spaces_w() { return collapse_spaces_in<wchar_t>(*this); }

void String::reverse() {
  for (int i = 0, j = length - 1; i < j; ++i, --j) {
    char t = data[i];
    data[i] = data[j];
    data[j] = t;
  }
}

// Removes the units at the positions that the callback reports, counted in units of the given byte
// size. They must ascend: a position that is out of range, repeated or lower than the last
// accepted one is skipped, so 3, 1 removes just 3.
int String::remove_positions_by(void* positions, int count, int (*position_at)(void*, int), int unit) {
  int n = data ? length / unit : 0;
  if (!position_at || count <= 0 || n == 0) return 0;
  // Each kept stretch moves once, towards the front.
  int k = -1;  // where the next kept stretch goes; -1 before the first removal
  int removed = 0;
  int prev = -1;
  for (int j = 0; j < count; ++j) {
    int pos = position_at(positions, j);
    if (pos < 0 || pos >= n || pos <= prev) continue;
    if (k < 0) {
      k = pos;
    } else {
      // For "abcdef" and positions 1, 3, k starts at 1, "c" moves to 1, k becomes 2, and the tail
      // "ef" lands at 2, giving "acef". The ranges can overlap, hence memmove.
      int stretch = pos - (prev + 1);
      std::memmove(data + static_cast<size_t>(k) * unit, data + static_cast<size_t>(prev + 1) * unit,
                   static_cast<size_t>(stretch) * unit);
      k += stretch;
    }
    prev = pos;
    ++removed;
  }
  if (removed == 0) return 0;
  int tail = n - (prev + 1);
  std::memmove(data + static_cast<size_t>(k) * unit, data + static_cast<size_t>(prev + 1) * unit,
               static_cast<size_t>(tail) * unit);
  int odd = length - n * unit;  // an odd last byte of UTF-16 text stays behind the units
  if (odd) data[(k + tail) * unit] = data[n * unit];
  length_set((k + tail) * unit + odd);
  return removed;
}
