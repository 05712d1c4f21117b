/*
 * Counts lines and words in counted text and finds line breaks, single units or members of a set
 * in it. The counting and finding loops are templates shared by byte and wchar_t text, and the
 * exported functions choose the unit type and, for words, the letter test. Units pass through
 * code_of before they are classified, so both widths use the same tests. A null text or a count of
 * zero or less gives 0, -1 or false.
 */
#include "qx/core/text_scan.h"

#include "qx/core/string_scan_detail.h"

using namespace text_search_detail;

namespace {

template <class C>
int count_lines_in(const C* p, int n) {
  if (!p || n <= 0) return 0;
  int lines = 0;
  int tail_start = 0;
  for (int i = 0; i < n; ++i) {
    int c = code_of(p[i]);
    if (!is_line_break_char(c)) continue;
    // Steps over the second half of a two-character break so that it counts once.
    if (i + 1 < n && is_break_partner(c, code_of(p[i + 1]))) ++i;
    ++lines;
    tail_start = i + 1;
  }
  // Text after the last break is one more line, but a final break opens none: "a\nb" has 2 lines
  // and "a\n" has 1.
  return tail_start < n ? lines + 1 : lines;
}

template <class C>
int count_words_in(const C* p, int n, bool (*letter)(int)) {
  if (!p || n <= 0) return 0;
  int words = 0;
  bool inside = false;
  for (int i = 0; i < n; ++i) {
    bool l = letter(code_of(p[i]));
    // A word is counted where a run of letters begins, so "ab, cd" gives 2 and a digit or
    // apostrophe that the letter test rejects splits a word.
    if (l && !inside) ++words;
    inside = l;
  }
  return words;
}

template <class C>
int find_unit(const C* p, int n, C ch) {
  if (!p || n <= 0) return -1;
  for (int i = 0; i < n; ++i)
    if (p[i] == ch) return i;
  return -1;
}

template <class C>
int find_in_set(const C* p, int n, const C* set) {
  if (!p || n <= 0) return -1;
  for (int i = 0; i < n; ++i)
    if (set_has(set, code_of(p[i]))) return i;
  return -1;
}

bool latin1_letter(int c) { return is_latin1_letter(c); }
bool system_letter(int c) { return is_letter(c); }
bool line_break_unit(char c) { return is_line_break_char(code_of(c)); }

}  // namespace

int count_lines(const char* p, int n) { return count_lines_in(p, n); }
int count_lines_w(const wchar_t* p, int n) { return count_lines_in(p, n); }
int count_words(const char* p, int n) { return count_words_in(p, n, latin1_letter); }
// Wide text uses a different letter test from bytes, so the two counts can differ for the same
// words.
int count_words_w(const wchar_t* p, int n) { return count_words_in(p, n, system_letter); }

bool contains_line_break(const char* p, int n) {
  if (!p) return false;
  for (int i = 0; i < n; ++i)
    if (line_break_unit(p[i])) return true;
  return false;
}

bool contains_line_break_w(const wchar_t* p, int n) {
  if (!p) return false;
  for (int i = 0; i < n; ++i)
    if (is_line_break_char(code_of(p[i]))) return true;
  return false;
}

int find_byte(const char* p, int n, char ch) { return find_unit(p, n, ch); }
int find_wchar(const wchar_t* p, int n, wchar_t ch) { return find_unit(p, n, ch); }
int find_any_of_in(const char* p, int n, const char* set) { return find_in_set(p, n, set); }
int find_any_of_in_w(const wchar_t* p, int n, const wchar_t* set) { return find_in_set(p, n, set); }
