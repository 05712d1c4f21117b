// Trimming, padding and spacing of String.
#include <cstring>
#include <cwchar>

#include "qx/core/string.h"
#include "qx/core/string_edit_detail.h"

using namespace text_search_detail;

namespace {

// Removes the leading (or trailing) units for which in(c) holds.
template <class C, class In>
int trim_end(String& s, bool left, In in) {
  using E = Edit<C>;
  // Counts the matching units first and removes them in one call. If all match, k reaches n and
  // the text becomes empty.
  int n = E::units(s);
  int k = 0;
  if (left) {
    while (k < n && in(E::get(s, k))) ++k;
    E::remove(s, 0, k);
  } else {
    while (k < n && in(E::get(s, n - 1 - k))) ++k;
    E::remove(s, n - k, k);
  }
  // The count is in units of C, so the wide forms do not return bytes.
  return k;
}

// C library character search: a zero unit is part of every set.
bool in_cset(const char* set, char c) { return std::strchr(set, c) != nullptr; }
bool in_wcset(const wchar_t* set, wchar_t c) { return std::wcschr(set, c) != nullptr; }

// Compacts the text in place, writing blanks as they come and taking them back when a line break
// or the end follows. "a", two blanks, LF, "b", blank shrinks from 6 units to 3: "a", LF, "b".
template <class C>
int trim_line_ends_in(String& s) {
  using E = Edit<C>;
  int n = E::units(s);
  if (n == 0) return 0;
  C* p = E::at(s, 0);
  int k = 0;
  int blanks = 0;  // kept tentatively at the end of the output
  for (int i = 0; i < n; ++i) {
    int c = code_of(p[i]);
    if (is_line_break_char(c)) {
      // Steps back over the blanks before the break, which then overwrites the first of them.
      k -= blanks;
      blanks = 0;
    } else if (is_blank(c)) {
      ++blanks;
    } else {
      // Text follows the blanks, so they lie inside the line and stay.
      blanks = 0;
    }
    p[k++] = p[i];
  }
  // The last line may have no break after it, so its blanks are taken back here.
  k -= blanks;
  int removed = n - k;
  E::remove(s, k, removed);
  return removed;
}

// Skips blanks until the first other unit of each line. at_start begins as true so that the first
// line is trimmed too; each line break kept sets it again.
template <class C>
int trim_line_starts_in(String& s) {
  using E = Edit<C>;
  int n = E::units(s);
  if (n == 0) return 0;
  C* p = E::at(s, 0);
  int k = 0;
  bool at_start = true;
  for (int i = 0; i < n; ++i) {
    int c = code_of(p[i]);
    if (at_start && is_blank(c)) continue;
    at_start = is_line_break_char(c);
    p[k++] = p[i];
  }
  int removed = n - k;
  E::remove(s, k, removed);
  return removed;
}

// Makes a single space after a period into two and shrinks other runs of spaces to one. The result
// counts spaces added plus spaces removed, so it can differ from the change in length.
template <class C>
int double_space_in(String& s) {
  using E = Edit<C>;
  int n = E::units(s);
  if (n == 0) return 0;
  const C* p = reinterpret_cast<const C*>(s.data);
  // No input unit produces more than two output units, so twice the length is enough.
  C* out = new C[2 * static_cast<size_t>(n)];
  int k = 0;
  int changes = 0;
  int i = 0;
  while (i < n) {
    if (p[i] == '.' && i + 1 < n && p[i + 1] == ' ') {
      out[k++] = '.';
      ++i;
      int r = 0;
      while (i + r < n && p[i + r] == ' ') ++r;
      if (i + r >= n) {  // a run at the very end keeps its first space
        out[k++] = ' ';
        // Nothing follows the period's spaces, so no second space is added: a run of 3 becomes 1
        // and counts as 2 changes.
        changes += r - 1;
        i += r;
      } else if (r == 1) {
        out[k++] = ' ';
        out[k++] = ' ';
        ++changes;
        i += 1;
      } else {
        out[k++] = ' ';
        out[k++] = ' ';
        i += 2;
      }
      continue;
    }
    if (p[i] == ' ') {
      int r = 0;
      while (i + r < n && p[i + r] == ' ') ++r;
      out[k++] = ' ';
      // A single space adds 0, so ordinary text counts no change.
      changes += r - 1;
      i += r;
      continue;
    }
    out[k++] = p[i++];
  }
  // Additions and removals both count upwards and cannot cancel out; 0 means out equals the text,
  // which is then left alone.
  if (changes) E::replace(s, 0, INT_MAX, out, k);
  delete[] out;
  return changes;
}

template <class C>
int pad_in(String& s, int width, C fill, bool cut, bool front, bool visible) {
  using E = Edit<C>;
  int changed = 0;
  // Width is measured in units, or by count_chars_w when visible is set.
  auto measure = [&] { return visible ? s.count_chars_w() : E::units(s); };
  if (cut && measure() > width) {
    // The result is in units even when the width is measured in visible characters.
    int before = E::units(s);
    if (visible)
      s.truncate_visible_w(width);
    else if constexpr (sizeof(C) == 1)
      s.replace(width < 0 ? 0 : width, INT_MAX, nullptr, 0);
    else
      s.truncate_w(width);
    changed += before - E::units(s);
  }
  // Measured again because the cut may have changed the width. A negative width makes this
  // negative, so nothing is filled in.
  int missing = width - measure();
  if (missing > 0) {
    // "7" padded at the front with '0' to width 3 becomes "007", and 2 is returned.
    E::fill_insert(s, front ? 0 : E::units(s), fill, missing);
    changed += missing;
  }
  return changed;
}

}  // namespace

// Zero bytes at the start go with any set, even an empty one, because the terminator counts as
// part of it. A null set trims nothing.
int String::trim_left(const char* set) {
  if (!set) return 0;
  return trim_end<char>(*this, true, [set](char c) { return in_cset(set, c); });
}
int String::trim_right(const char* set) {
  if (!set) return 0;
  return trim_end<char>(*this, false, [set](char c) { return in_cset(set, c); });
}
int String::trim_left_w(const wchar_t* set) {
  if (!set) return 0;
  return trim_end<wchar_t>(*this, true, [set](wchar_t c) { return in_wcset(set, c); });
}
int String::trim_right_w(const wchar_t* set) {
  if (!set) return 0;
  return trim_end<wchar_t>(*this, false, [set](wchar_t c) { return in_wcset(set, c); });
}
int String::trim_left_char(char c) {
  return trim_end<char>(*this, true, [c](char x) { return x == c; });
}
int String::trim_right_char(char c) {
  return trim_end<char>(*this, false, [c](char x) { return x == c; });
}
int String::trim_left_wchar(wchar_t unit) {
  return trim_end<wchar_t>(*this, true, [unit](wchar_t x) { return x == unit; });
}
int String::trim_right_wchar(wchar_t unit) {
  return trim_end<wchar_t>(*this, false, [unit](wchar_t x) { return x == unit; });
}
int String::trim_left_whitespace() {
  return trim_end<char>(*this, true, [](char x) { return is_whitespace(code_of(x)); });
}
int String::trim_right_whitespace() {
  return trim_end<char>(*this, false, [](char x) { return is_whitespace(code_of(x)); });
}
int String::trim_left_whitespace_w() {
  return trim_end<wchar_t>(*this, true, [](wchar_t x) { return is_whitespace(code_of(x)); });
}
int String::trim_right_whitespace_w() {
  return trim_end<wchar_t>(*this, false, [](wchar_t x) { return is_whitespace(code_of(x)); });
}

// The outer whitespace has to go first, or the quotes would not be the first and last characters.
// The second pass removes whitespace that was inside them. Two spaces, a quote, " a ", a quote and
// a space, 8 bytes, leave "a", and 7 is returned.
int String::trim_and_unquote() {
  int before = length;
  trim_left_whitespace();
  trim_right_whitespace();
  strip_enclosing('"');
  trim_left_whitespace();
  trim_right_whitespace();
  return before - length;
}

// Both lengths are taken in units, so the result is not a byte count.
int String::trim_and_unquote_w() {
  int before = length_w();
  trim_left_whitespace_w();
  trim_right_whitespace_w();
  strip_enclosing_w(L'"');
  trim_left_whitespace_w();
  trim_right_whitespace_w();
  return before - length_w();
}

int String::trim_line_ends() { return trim_line_ends_in<char>(*this); }
int String::trim_line_ends_w() { return trim_line_ends_in<wchar_t>(*this); }
int String::trim_line_starts() { return trim_line_starts_in<char>(*this); }
int String::trim_line_starts_w() { return trim_line_starts_in<wchar_t>(*this); }

// Removes the whitespace at index and the rest of the run on one side only. In "a", three spaces,
// "b" with index 2, forward removes units 2 and 3, backward units 1 and 2. An index outside the
// text or on another character removes nothing.
int String::remove_whitespace_run_w(int index, bool forward) {
  Units t(*this);
  if (index < 0 || index >= t.n || !is_whitespace(t.code(index))) return 0;
  int a = index;
  int b = index + 1;
  if (forward)
    while (b < t.n && is_whitespace(t.code(b))) ++b;
  else
    while (a > 0 && is_whitespace(t.code(a - 1))) --a;
  Edit<wchar_t>::remove(*this, a, b - a);
  return b - a;
}

// The byte form measures in bytes, so PAD_VISIBLE_CHARS has no effect here.
int String::pad_to(int width, char fill, int flags) {
  return pad_in<char>(*this, width, fill, (flags & PAD_CUT) != 0, (flags & PAD_AT_START) != 0, false);
}

int String::pad_to_w(int width, wchar_t fill, int flags) {
  return pad_in<wchar_t>(*this, width, fill, (flags & PAD_CUT) != 0, (flags & PAD_AT_START) != 0,
                         (flags & PAD_VISIBLE_CHARS) != 0);
}

int String::double_space_after_periods() { return double_space_in<char>(*this); }
int String::double_space_after_periods_w() { return double_space_in<wchar_t>(*this); }

// An empty text counts as blank.
bool String::is_blank() const {
  for (int i = 0; i < length; ++i)
    if (!is_whitespace(code_of(data[i]))) return false;
  return true;
}

// An empty text is treated as ending in a zero character, so asking for 0 gives true there.
bool String::last_char_is(char c) const { return (length > 0 ? data[length - 1] : 0) == c; }
