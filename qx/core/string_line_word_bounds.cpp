// Line starts and ends (aware of quoted runs) and word bounds of String, for
// caret movement and line operations.
#include "qx/core/string.h"
#include "qx/core/string_scan_detail.h"

using namespace text_search_detail;

namespace {

// Units of a text that may be stored byte-swapped.
struct SwappedUnits {
  Units t;
  bool swapped;
  SwappedUnits(const String& s, bool sw) : t(s), swapped(sw) {}
  int code(int i) const {
    int c = t.code(i);
    // Exchanges the two bytes: 0x0A00 becomes 0x000A, so a line feed in the other byte order is
    // recognised.
    return swapped ? ((c & 0xFF) << 8) | (c >> 8) : c;
  }
};

// Finds the first break at or after start and returns the index behind it, a pair counting as one
// break, or the index of the break itself with LINE_BREAK_INDEX. In "ab\r\ncd" from 0 that is 4,
// or 2 with the flag. V needs only code(i), so bytes and swapped units share this scan.
template <class V>
int next_line_start_in(const V& v, int n, int start, int flags) {
  int fail = flags & String::LINE_MISSING_AT_END ? n : -1;
  if (start < 0 || start >= n) return fail;
  for (int i = start; i < n; ++i) {
    int c = v.code(i);
    if ((flags & String::LINE_SKIP_QUOTED) && c == '"') {
      // Jumps to the closing quote, so breaks inside a quoted run do not count. The first quote
      // met is taken as an opening one, so start must lie outside a run; a run that never closes
      // ends the search with fail.
      int j = i + 1;
      while (j < n && v.code(j) != '"') ++j;
      if (j >= n) return fail;
      i = j;
      continue;
    }
    if (is_line_break_char(c)) {
      if (flags & String::LINE_BREAK_INDEX) return i;
      if (i + 1 < n && is_break_partner(c, v.code(i + 1))) return i + 2;
      return i + 1;
    }
  }
  return fail;
}

// Walks back from pos and returns the index after the nearest CR, LF or zero, or 0 if there is
// none. pos may equal the text length; a pos just behind a break is returned unchanged.
template <class C>
int line_start_in(const String& s, int pos, int flags) {
  TextView<C> t(s);
  if (pos < 0 || pos > t.n) return -1;
  int i = pos - 1;
  while (i >= 0) {
    int c = t.code(i);
    if ((flags & String::LINE_SKIP_QUOTED) && c == '"') {
      // Going backward, a quote closes a run, so this looks for its opening; without one, the line
      // is taken to begin at 0.
      int j = i - 1;
      while (j >= 0 && t.code(j) != '"') --j;
      if (j < 0) return 0;
      i = j - 1;
      continue;
    }
    if (c == '\r' || c == '\n' || c == 0) return i + 1;
    --i;
  }
  return 0;
}

template <class C>
bool word_char(int c) {
  return sizeof(C) == 1 ? is_word_char_ascii(c) : is_word_char_w(c);
}

// Finds the word that contains pos or ends at it, so a caret right behind a word still selects it:
// "ab cd" with pos 2 gives 0 and 2, or 0 and 3 with WORD_TAKE_SPACES. An out-of-range pos sets
// both bounds to -1, while finding no word leaves them as they were.
template <class C>
bool word_at_in(const String& s, int pos, int& start, int& end, int flags) {
  TextView<C> t(s);
  if (pos < 0 || pos > t.n) {
    start = end = -1;
    return false;
  }
  bool here = pos < t.n && word_char<C>(t.code(pos));
  bool before = pos > 0 && word_char<C>(t.code(pos - 1));
  if (!here && !before) return false;
  int a = pos;
  while (a > 0 && word_char<C>(t.code(a - 1))) --a;
  int b = pos;
  while (b < t.n && word_char<C>(t.code(b))) ++b;
  if (flags & String::WORD_TAKE_SPACES)
    while (b < t.n && t.code(b) == ' ') ++b;
  start = a;
  end = b;
  return true;
}

// An i at or past the end comes back unchanged, so next_word_in needs no clamp of its own.
template <class C>
int skip_forward(const TextView<C>& t, int i, bool (*test)(int)) {
  while (i < t.n && test(t.code(i))) ++i;
  return i;
}
template <class C>
int skip_backward(const TextView<C>& t, int i, bool (*test)(int)) {
  while (i > 0 && test(t.code(i - 1))) --i;
  return i;
}

bool whitespace_test(int c) { return is_whitespace(c); }
bool blank_test(int c) { return is_blank(c); }

// Moves pos past one word, or past a run up to the next whitespace when it starts on another
// character. At or past the end of a non-empty text it returns true with pos unchanged, so a loop
// must test for the end itself.
template <class C>
bool next_word_in(const String& s, int& pos, int flags) {
  TextView<C> t(s);
  int i = pos < 0 ? 0 : pos;
  if (flags & String::WORD_SKIP_WHITESPACE_BEFORE) i = skip_forward(t, i, whitespace_test);
  if (flags & String::WORD_SKIP_BLANKS_BEFORE) i = skip_forward(t, i, blank_test);
  if (i < t.n) {
    if (word_char<C>(t.code(i))) {
      while (i < t.n && word_char<C>(t.code(i))) ++i;
      // A sentence mark followed by a space goes with its word: in "Hi. Yo" pos moves from 0 to 3,
      // not 2.
      if (i + 1 < t.n && (t.code(i) == '.' || t.code(i) == '!' || t.code(i) == '?') && t.code(i + 1) == ' ') ++i;
    } else {
      // Taken whatever it is, so pos advances even from a space: without skip flags, " foo" goes
      // from 0 to 4.
      ++i;
      while (i < t.n && !is_whitespace(t.code(i))) ++i;
    }
  }
  if (flags & String::WORD_SKIP_WHITESPACE_AFTER) i = skip_forward(t, i, whitespace_test);
  if (flags & String::WORD_SKIP_BLANKS_AFTER) i = skip_forward(t, i, blank_test);
  // Only an empty text leaves i at 0 here.
  if (i <= 0) {
    pos = t.n;
    return false;
  }
  pos = i;
  return true;
}

// Mirror of next_word_in. BEFORE and AFTER follow the order of scanning, so the BEFORE flags skip
// what lies to the right of the word.
template <class C>
bool prev_word_in(const String& s, int& pos, int flags) {
  TextView<C> t(s);
  if (pos <= 0) return false;
  int i = pos > t.n ? t.n : pos;
  if (flags & String::WORD_SKIP_WHITESPACE_BEFORE) i = skip_backward(t, i, whitespace_test);
  if (flags & String::WORD_SKIP_BLANKS_BEFORE) i = skip_backward(t, i, blank_test);
  if (i > 0) {
    if (word_char<C>(t.code(i - 1))) {
      while (i > 0 && word_char<C>(t.code(i - 1))) --i;
    } else {
      // The unit at i - 1 is taken without a test, so the scan starts one further left: "a ##"
      // from 4 stops at 2.
      int k = i - 2;
      while (k >= 0 && !is_whitespace(t.code(k))) --k;
      i = k + 1;
    }
  }
  if (flags & String::WORD_SKIP_WHITESPACE_AFTER) i = skip_backward(t, i, whitespace_test);
  if (flags & String::WORD_SKIP_BLANKS_AFTER) i = skip_backward(t, i, blank_test);
  pos = i;
  return true;
}

}  // namespace

// Looks only at characters before pos and returns the first index of a pair: "a\r\nb" from 4 gives
// 1.
int String::rfind_line_break(int pos) const {
  Bytes t(*this);
  for (int i = (pos > t.n ? t.n : pos) - 1; i >= 0; --i) {
    int c = t.code(i);
    if (!is_line_break_char(c)) continue;
    if (i > 0 && is_break_partner(t.code(i - 1), c)) return i - 1;
    return i;
  }
  return -1;
}

int String::next_line_start(int start, int flags) const {
  Bytes t(*this);
  return next_line_start_in(t, t.n, start, flags);
}

int String::next_line_start_w(int start, int flags) const {
  // Only the wide version honours LINE_SWAPPED_UNITS.
  SwappedUnits v(*this, (flags & String::LINE_SWAPPED_UNITS) != 0);
  return next_line_start_in(v, v.t.n, start, flags);
}

int String::line_start(int pos, int flags) const { return line_start_in<char>(*this, pos, flags); }
int String::line_start_w(int pos, int flags) const { return line_start_in<wchar_t>(*this, pos, flags); }

bool String::word_at(int pos, int& start, int& end, int flags) const {
  return word_at_in<char>(*this, pos, start, end, flags);
}
bool String::word_at_w(int pos, int& start, int& end, int flags) const {
  return word_at_in<wchar_t>(*this, pos, start, end, flags);
}
bool String::next_word(int& pos, int flags) const { return next_word_in<char>(*this, pos, flags); }
bool String::next_word_w(int& pos, int flags) const { return next_word_in<wchar_t>(*this, pos, flags); }
bool String::prev_word(int& pos, int flags) const { return prev_word_in<char>(*this, pos, flags); }
bool String::prev_word_w(int& pos, int flags) const { return prev_word_in<wchar_t>(*this, pos, flags); }
