// Counting characters of a String and walking over runs of them.
#include <cstring>
#include <cwchar>

#include "qx/core/string.h"
#include "qx/core/string_edit_detail.h"
#include "qx/core/string_editing.h"
#include "qx/core/text_search.h"

using namespace text_search_detail;

namespace {

// Counts characters and moves positions over runs, with one template serving both 8-bit and UTF-16
// text through TextView, whose n is the unit count and whose code gives a unit as an int. The
// public methods choose the unit type and pass on their arguments. The skip functions take pos by
// reference and advance it, so calls can be chained to scan a text. A few helpers for buffers,
// zero-separated lists and comparison operators follow.
template <class C>
int count_leading(const String& s, const C* set) {
  TextView<C> t(s);
  int i = 0;
  while (i < t.n && set_has(set, t.code(i))) ++i;
  return i;
}

template <class C>
int count_in_set(const String& s, const C* set, int start, int count) {
  TextView<C> t(s);
  if (start < 0 || set_length(set) == 0) return 0;
  // INT_MAX stands for "to the end". Other counts are added in 64 bits and cut to the text, and a
  // negative count leaves the loop with nothing to do.
  long long end = count == INT_MAX ? t.n : static_cast<long long>(start) + count;
  int stop = end > t.n ? t.n : static_cast<int>(end);
  int k = 0;
  for (int i = start; i < stop; ++i)
    if (set_has(set, t.code(i))) ++k;
  return k;
}

template <class C>
int count_unquoted(const String& s, int c) {
  TextView<C> t(s);
  bool quoted = false;
  int k = 0;
  for (int i = 0; i < t.n; ++i) {
    int x = t.code(i);
    // Quotes are tested first, so asking for '"' itself gives 0. For a,"b,c",d and a comma the
    // count is 2, as the inner comma is skipped. A doubled quote toggles twice and leaves the
    // state as it was; an unclosed quote hides the rest.
    if (x == '"')
      quoted = !quoted;
    else if (!quoted && x == c)
      ++k;
  }
  return k;
}

template <class C, class Test>
int skip_run(const String& s, int& pos, Test test) {
  TextView<C> t(s);
  // A negative pos is left alone and gives 0; a pos at or past the end also gives 0, because the
  // loop never starts.
  if (pos < 0) return 0;
  int start = pos;
  while (pos < t.n && test(t.code(pos))) ++pos;
  return pos - start;
}

template <class C>
bool skip_break(const String& s, int& pos) {
  TextView<C> t(s);
  if (pos < 0 || pos >= t.n || !is_line_break_char(t.code(pos))) return false;
  int c = t.code(pos++);
  // A break made of two characters is passed as one, so pos never stops between its halves.
  if (pos < t.n && is_break_partner(c, t.code(pos))) ++pos;
  return true;
}

// Here pos is the index just past the break. The pair is handed to is_break_partner in text order,
// earlier character first, just as in skip_break. When there is no break, pos stays unchanged.
template <class C>
bool skip_break_back(const String& s, int& pos) {
  TextView<C> t(s);
  if (pos <= 0 || pos > t.n || !is_line_break_char(t.code(pos - 1))) return false;
  int c = t.code(--pos);
  if (pos > 0 && is_break_partner(t.code(pos - 1), c)) --pos;
  return true;
}

}  // namespace

int String::count_leading_in_set(const char* set) const { return count_leading(*this, set); }
int String::count_leading_in_set_w(const wchar_t* set) const { return count_leading(*this, set); }
int String::count_chars_in_set(const char* set, int start, int count) const {
  return count_in_set(*this, set, start, count);
}
int String::count_chars_in_set_w(const wchar_t* set, int start, int count) const {
  return count_in_set(*this, set, start, count);
}
int String::count_char_unquoted(char c) const { return count_unquoted<char>(*this, code_of(c)); }
int String::count_char_unquoted_w(wchar_t unit) const { return count_unquoted<wchar_t>(*this, code_of(unit)); }

int String::count_occurrences(const char* text, int start, int flags) const {
  int len = cstr_length(text);
  if (len == 0) return 0;
  // Plain matches do not overlap: "aa" in "aaaa" is found at 0 and 2, giving 2. For a set or
  // wildcard the pattern's length says nothing about the match's length, so the search resumes one
  // character after the match's start.
  int step = (flags & (FIND_CHAR_SET | FIND_WILDCARD)) ? 1 : len;
  int k = 0;
  int pos = start;
  // The loop needs i to be the start of a match and the search to run forwards; otherwise pos = i
  // + step would not move on correctly.
  flags &= ~(FIND_RETURN_END | FIND_BACKWARD);
  for (;;) {
    int i = find(text, pos, flags);
    if (i < 0) return k;
    ++k;
    pos = i + step;
  }
}

int String::count_wchar(wchar_t unit) const {
  Units t(*this);
  int k = 0;
  for (int i = 0; i < t.n; ++i)
    if (t.p[i] == unit) ++k;
  return k;
}

int String::count_high_bytes() const {
  int k = 0;
  for (int i = 0; i < length; ++i)
    if (code_of(data[i]) >= 0x80) ++k;
  return k;
}

int String::count_non_ascii_w() const {
  Units t(*this);
  int k = 0;
  for (int i = 0; i < t.n; ++i)
    if (t.code(i) >= 128) ++k;
  return k;
}

int String::count_trailing_char(char c) const {
  int k = 0;
  while (k < length && data[length - 1 - k] == c) ++k;
  return k;
}

int String::count_trailing_matching(CharTest test) const {
  if (!test) return 0;
  int k = 0;
  while (k < length && test(code_of(data[length - 1 - k]))) ++k;
  return k;
}

// The length stays the same: "1200" with '0' and ' ' becomes "12" and two spaces, and 2 is
// returned.
int String::replace_trailing_run(char c, char d) {
  int k = count_trailing_char(c);
  for (int i = length - k; i < length; ++i) data[i] = d;
  return k;
}

int String::skip_char(int& pos, char c) const {
  int want = code_of(c);
  return skip_run<char>(*this, pos, [want](int x) { return x == want; });
}
int String::skip_char_w(int& pos, wchar_t unit) const {
  int want = code_of(unit);
  return skip_run<wchar_t>(*this, pos, [want](int x) { return x == want; });
}
int String::skip_whitespace(int& pos) const {
  return skip_run<char>(*this, pos, [](int x) { return is_whitespace(x); });
}
int String::skip_whitespace_w(int& pos) const {
  return skip_run<wchar_t>(*this, pos, [](int x) { return is_whitespace(x); });
}
bool String::skip_line_break(int& pos) const { return skip_break<char>(*this, pos); }
bool String::skip_line_break_w(int& pos) const { return skip_break<wchar_t>(*this, pos); }
bool String::skip_line_break_back(int& pos) const { return skip_break_back<char>(*this, pos); }
bool String::skip_line_break_back_w(int& pos) const { return skip_break_back<wchar_t>(*this, pos); }

bool String::length_grow_to(int n, int slack) {
  // Two zero bytes must fit after the content, enough to end UTF-16 text too. With capacity 16, n
  // = 14 still fits and 15 goes to length_with_slack_set. True tells the caller that this path was
  // taken.
  if (n > capacity - 2) {
    length_with_slack_set(n, slack);
    return true;
  }
  // A smaller n does not shorten the text. When length grows, the bytes between the old end and n
  // are not filled in here.
  if (length < n) {
    length = n;
    data[n] = 0;
    data[n + 1] = 0;
  }
  return false;
}

// The buffer must hold n + 1 units, since the terminator goes after up to n copied ones.
bool String::copy_to_w(wchar_t* buffer, int n) const {
  if (!buffer || n < 0) return false;
  int k = length_w() < n ? length_w() : n;
  if (k > 0) std::memcpy(buffer, data, static_cast<size_t>(k) * 2);
  buffer[k] = 0;
  return true;
}

// Gives the size of a list of zero-terminated strings including the final extra zero: "a", "bc"
// takes 2 + 3 + 1 = 6 bytes. The loop body runs before its test, so even an empty list must have
// two zero bytes.
int multi_string_length(const char* p) {
  if (!p) return 0;
  const char* q = p;
  do q += std::strlen(q) + 1;
  while (*q);
  return static_cast<int>(q - p) + 1;
}

int parse_comparison_operator_w(const wchar_t** cursor) {
  if (!cursor || !*cursor) return -1;
  const wchar_t* p = *cursor;
  struct Op {
    const wchar_t* text;
    int code;
  };
  // Two-character operators must come before their one-character beginnings, or "<=" would be read
  // as "<" with "=" left over. The cursor moves only on a match, and leading spaces are not
  // skipped.
  static const Op ops[] = {{L"==", 1}, {L"<>", 2}, {L"!=", 2}, {L"<=", 3}, {L"=<", 3}, {L">=", 4},
                           {L"=>", 4}, {L"=", 1},  {L"<", 5},  {L">", 6}};
  for (const Op& op : ops) {
    size_t n = std::wcslen(op.text);
    if (std::wcsncmp(p, op.text, n) == 0) {
      *cursor = p + n;
      return op.code;
    }
  }
  return -1;
}

// The pointer is a local copy, so the caller's position does not move. A null p gives -1.
int parse_comparison_operator_w_at(const wchar_t* p) { return parse_comparison_operator_w(&p); }
