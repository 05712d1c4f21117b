// Line breaks of a String: conversion, counting and ensuring breaks.
#include <cstring>
#include <cwchar>

#include "qx/containers/throng.h"
#include "qx/core/chars.h"
#include "qx/core/string.h"
#include "qx/core/string_scan_detail.h"
#include "qx/core/text_scan.h"

using namespace text_search_detail;

namespace {

// Converts, replaces, counts and appends line breaks, and measures lines and sentences. Templates
// scan a view of the text in units of C, and the public methods pick char or, for the _w names,
// wchar_t. Loops that must treat a two-character break as one advance by break_length. Conversions
// that may lengthen the text build a second String and take it over, while changes of equal length
// are written straight into the buffer.
template <class C>
C* units(String& s) {
  return reinterpret_cast<C*>(s.data);
}

// Takes n in units and appends bytes. Nothing is read when n is 0, which lets replace_breaks_in
// pass a null text.
template <class C>
void append_units(String& s, const C* p, int n) {
  if (n > 0) s.append(reinterpret_cast<const char*>(p), n * static_cast<int>(sizeof(C)));
}

// Length of the break at i (0 when none).
template <class C>
int break_length(const TextView<C>& t, int i) {
  int c = t.code(i);
  if (!is_line_break_char(c)) return 0;
  return i + 1 < t.n && is_break_partner(c, t.code(i + 1)) ? 2 : 1;
}

// Works in two passes: the first turns reversed pairs round in place and counts lone breaks, the
// second runs only if lone breaks need room. Returns the number of breaks changed, so correct
// pairs are not counted.
template <class C>
int to_crlf_in(String& s) {
  TextView<C> t(s);
  int changed = 0, lone = 0;
  for (int i = 0; i < t.n;) {
    int c = t.code(i);
    int len = break_length(t, i);
    if (len == 2) {
      if (c == '\n') {  // LF CR turned round in place
        units<C>(s)[i] = '\r';
        units<C>(s)[i + 1] = '\n';
        ++changed;
      }
    } else if (len == 1) {
      ++lone;
    }
    i += len ? len : 1;
  }
  if (lone == 0) return changed;
  String out;
  // Each lone break grows by one unit and pairs keep their size: "a\nb\r\n" has 5 units and one
  // lone break, so out gets 6.
  out.length_exact_set((t.n + lone) * static_cast<int>(sizeof(C)));
  C* q = units<C>(out);
  int k = 0;
  for (int i = 0; i < t.n;) {
    int len = break_length(t, i);
    if (len == 1) {
      q[k++] = '\r';
      q[k++] = '\n';
      ++i;
    } else if (len == 2) {
      // Copied as they stand, since the first pass has already put every pair in CR LF order.
      q[k++] = t.p[i];
      q[k++] = t.p[i + 1];
      i += 2;
    } else {
      q[k++] = t.p[i++];
    }
  }
  s.take(out);
  return changed + lone;
}

// Of each pair the CR is removed and the LF stays; a lone CR is overwritten in place. The result
// comes from the removals alone, so "a\rb" becomes "a\nb" and returns 0.
template <class C>
int to_lf_in(String& s) {
  TextView<C> t(s);
  Throng<int> removals;
  for (int i = 0; i < t.n;) {
    int len = break_length(t, i);
    if (len == 2) {
      // Only noted here, because removing at once would shift the positions still to be scanned.
      removals.add(t.code(i) == '\r' ? i : i + 1);
    } else if (len == 1 && t.code(i) == '\r') {
      units<C>(s)[i] = '\n';
    }
    i += len ? len : 1;
  }
  if (removals.count == 0) return 0;
  return sizeof(C) == 1 ? s.remove_positions(removals) : s.remove_positions_w(removals);
}

// Puts text in place of each break and returns the number of breaks; an empty or null text just
// deletes them. piece marks the start of what is not yet copied, so "a\r\nb" with a space copies
// "a", the space and, after the loop, "b".
template <class C>
int replace_breaks_in(String& s, const C* text, int text_len) {
  TextView<C> t(s);
  String out;
  int n = 0, piece = 0;
  for (int i = 0; i < t.n;) {
    int len = break_length(t, i);
    if (!len) {
      ++i;
      continue;
    }
    append_units(out, t.p + piece, i - piece);
    append_units(out, text, text_len);
    ++n;
    i += len;
    piece = i;
  }
  if (n == 0) return 0;
  append_units(out, t.p + piece, t.n - piece);
  s.take(out);
  return n;
}

// Units up to the first zero.
template <class C>
int text_end(const TextView<C>& t) {
  for (int i = 0; i < t.n; ++i)
    if (t.code(i) == 0) return i;
  return t.n;
}

// Counts up to the first zero. A final break opens one more, empty line: "a\nb\n" gives 3, or 2
// with ignore_last_break. Empty text gives 0.
template <class C>
int count_lines_in(const String& s, bool ignore_last_break) {
  TextView<C> t(s);
  int end = text_end(t);
  if (end <= 0) return 0;
  // Shortens the view so that break_length does not look past the zero.
  t.n = end;
  int lines = 1;
  bool last_was_break = false;
  for (int i = 0; i < end;) {
    int len = break_length(t, i);
    if (len) {
      ++lines;
      i += len;
      last_was_break = i >= end;
    } else {
      ++i;
    }
  }
  if (ignore_last_break && last_was_break) --lines;
  return lines;
}

// Counts breaks backward from the end, pairs as one: "a\r\n\r\n" gives 2. The test i >= 2 guards
// the read at i - 2.
template <class C>
int count_trailing_in(const String& s) {
  TextView<C> t(s);
  int n = 0;
  for (int i = t.n; i > 0;) {
    int c = t.code(i - 1);
    if (!is_line_break_char(c)) break;
    ++n;
    i -= i >= 2 && is_break_partner(t.code(i - 2), c) ? 2 : 1;
  }
  return n;
}

// A run of adjacent breaks separates only once, so "a\n\nb" gives 2. Breaks at the very start
// count as a line of their own: "\na" gives 2 as well.
template <class C>
int count_line_runs_in(const String& s) {
  TextView<C> t(s);
  int lines = 0;
  int i = 0;
  while (i < t.n) {
    ++lines;
    while (i < t.n && !is_line_break_char(t.code(i))) ++i;
    while (i < t.n && is_line_break_char(t.code(i))) ++i;
  }
  return lines;
}

// Counts sentences and measures them without their end mark: "Go now. Stop." gives 2, with longest
// 6 and shortest 4. The loop runs to i == t.n so that a tail without an end mark is closed too.
// With no sentence, max_len is 0 and min_len stays INT_MAX.
template <class C>
int count_sentences_in(const String& s, int* max_len, int* min_len) {
  TextView<C> t(s);
  if (max_len) *max_len = 0;
  if (min_len) *min_len = INT_MAX;
  int sentences = 0, start = 0;
  for (int i = 0; i <= t.n; ++i) {
    if (i < t.n && !is_sentence_end_char(t.code(i))) continue;
    int len = i - start;
    if (len <= 2) continue;  // too short: joined to the next
    ++sentences;
    if (max_len && len > *max_len) *max_len = len;
    if (min_len && len < *min_len) *min_len = len;
    start = i + 1;
    while (start < t.n && is_whitespace(t.code(start))) ++start;
    // The loop's own ++i then lands on start, behind the skipped whitespace.
    if (start > i + 1) i = start - 1;
  }
  return sentences;
}

template <class C>
int longest_line_in(const String& s, int* start) {
  TextView<C> t(s);
  int best = 0, best_start = -1;
  int i = 0;
  while (i < t.n) {
    while (i < t.n && is_line_break_char(t.code(i))) ++i;
    int b = i;
    while (i < t.n && !is_line_break_char(t.code(i))) ++i;
    // Strictly greater, so the earliest of equally long lines wins; start stays -1 when there is
    // no non-empty line.
    if (i - b > best) {
      best = i - b;
      best_start = b;
    }
  }
  if (start) *start = best_start;
  return best;
}

template <class C>
int most_words_in(const String& s, int* start) {
  TextView<C> t(s);
  int best = 0, best_start = -1;
  for (int i = 0; i < t.n;) {
    int b = i;
    while (i < t.n && !is_line_break_char(t.code(i))) ++i;
    int words = sizeof(C) == 1 ? count_words(reinterpret_cast<const char*>(t.p) + b, i - b)
                               : count_words_w(reinterpret_cast<const wchar_t*>(t.p) + b, i - b);
    if (words > best) {
      best = words;
      best_start = b;
    }
    // break_length reads the character at i, so it must not be called at the end of the text.
    int len = i < t.n ? break_length(t, i) : 0;
    i += len;
  }
  if (start) *start = best_start;
  return best;
}

bool ends_in_break(const String& s, bool wide) {
  if (wide) {
    int n = s.length / 2;
    return n > 0 && is_line_break_char(static_cast<unsigned short>(s.wchar_at(n - 1)));
  }
  return s.length > 0 && is_line_break_char(static_cast<unsigned char>(s.data[s.length - 1]));
}

}  // namespace

int String::to_crlf() { return to_crlf_in<char>(*this); }
int String::to_crlf_w() { return to_crlf_in<wchar_t>(*this); }
int String::to_lf() { return to_lf_in<char>(*this); }
int String::to_lf_w() { return to_lf_in<wchar_t>(*this); }

int String::replace_line_breaks(const char* text) {
  return replace_breaks_in<char>(*this, text, text ? static_cast<int>(std::strlen(text)) : 0);
}

int String::replace_line_breaks_w(const wchar_t* text) {
  return replace_breaks_in<wchar_t>(*this, text, text ? static_cast<int>(std::wcslen(text)) : 0);
}

int String::trim_newlines_and_collapse() {
  // Trimming goes first, so that breaks at either end vanish instead of turning into spaces.
  int n = trim_left("\r\n") + trim_right("\r\n");
  return n + replace_line_breaks(" ");
}

int String::trim_newlines_and_collapse_w() {
  int n = trim_left_w(L"\r\n") + trim_right_w(L"\r\n");
  return n + replace_line_breaks_w(L" ");
}

int String::count_lines() const { return count_lines_in<char>(*this, false); }
int String::count_lines_w() const { return count_lines_in<wchar_t>(*this, false); }
int String::count_lines_ignoring_last_break() const { return count_lines_in<char>(*this, true); }
int String::count_lines_ignoring_last_break_w() const { return count_lines_in<wchar_t>(*this, true); }
int String::count_trailing_newlines() const { return count_trailing_in<char>(*this); }
int String::count_trailing_newlines_w() const { return count_trailing_in<wchar_t>(*this); }
int String::count_line_runs() const { return count_line_runs_in<char>(*this); }
int String::count_line_runs_w() const { return count_line_runs_in<wchar_t>(*this); }

int String::count_sentences(int* max_len, int* min_len) const {
  return count_sentences_in<char>(*this, max_len, min_len);
}

int String::count_sentences_w(int* max_len, int* min_len) const {
  return count_sentences_in<wchar_t>(*this, max_len, min_len);
}

int String::longest_line(int* start) const { return longest_line_in<char>(*this, start); }
int String::longest_line_w(int* start) const { return longest_line_in<wchar_t>(*this, start); }
int String::line_with_most_words(int* start) const { return most_words_in<char>(*this, start); }
int String::line_with_most_words_w(int* start) const { return most_words_in<wchar_t>(*this, start); }

bool String::ensure_trailing_newline() {
  // Empty text is left empty; ensure_trailing_newline_always adds a break there too.
  if (length <= 0 || ends_in_break(*this, false)) return false;
  append("\r\n", 2);
  return true;
}

bool String::ensure_trailing_newline_w() {
  if (length / 2 <= 0 || ends_in_break(*this, true)) return false;
  append_w(L"\r\n", 2);
  return true;
}

bool String::ensure_trailing_newline_always() {
  if (length > 0 && ends_in_break(*this, false)) return false;
  append("\r\n", 2);
  return true;
}

bool String::ensure_blank_line_w() {
  if (length / 2 <= 0) return false;
  int breaks = count_trailing_newlines_w();
  if (breaks >= 2) return false;
  // Adds what is missing up to two breaks: both after plain text, one when a break is already
  // there.
  append_w(breaks == 0 ? L"\r\n\r\n" : L"\r\n");
  return true;
}

int String::pad_trailing_newlines(int n) {
  int added = 0;
  // Trailing breaks are counted once and then tracked in have: with 1 present and n = 3, two are
  // appended.
  for (int have = count_trailing_newlines(); have < n; ++have, ++added) append("\r\n", 2);
  return added;
}

void String::append_line_if_text(const char* text) {
  if (!text || !*text) return;
  // Starts a new line only if there is text before it, so the first line gets no break in front.
  ensure_trailing_newline();
  append(text, INT_MAX);
}

void String::append_line_if_text_w(const wchar_t* text) {
  if (!text || !*text) return;
  ensure_trailing_newline_w();
  append_w(text, INT_MAX);
}
