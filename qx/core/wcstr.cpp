// Null-safe wide C-string helpers.
#include "qx/core/wcstr.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "qx/core/chars.h"

namespace {

const wchar_t* safe(const wchar_t* p) { return p ? p : L""; }

// Gives a unit as 0 to 65535 whatever the signedness of wchar_t, so that high units order after
// ASCII.
int unit(wchar_t c) { return static_cast<unsigned short>(c); }

int fold(wchar_t c) {
  int u = unit(c);
  return u < 128 ? to_lower_ascii_char(u) : to_lower_char(u);
}

// Looks at up to n units without stopping at a zero; callers must first have established that both
// sides are that long.
bool same_units(const wchar_t* a, const wchar_t* b, int n, bool exact) {
  for (int i = 0; i < n; ++i) {
    if (exact ? a[i] != b[i] : fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace

// A zero does not end the comparison, so both blocks must hold n units unless they differ earlier.
// A null pointer sorts before any other, and no units at all count as equal.
int compare_w(const wchar_t* a, const wchar_t* b, int n) {
  if (n <= 0 || a == b) return 0;
  if (!a || !b) return a ? 1 : -1;
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return unit(a[i]) < unit(b[i]) ? -1 : 1;
  }
  return 0;
}

int compare_w_nocase(const wchar_t* a, const wchar_t* b, int n) {
  if (n <= 0 || a == b) return 0;
  if (!a || !b) return a ? 1 : -1;
  return compare_w_nocase_counted(a, n, b, n);
}

int compare_w_nocase_counted(const wchar_t* a, int a_count, const wchar_t* b, int b_count) {
  a = safe(a);
  b = safe(b);
  if (a_count == INT_MAX) a_count = wcstr_length(a);
  if (b_count == INT_MAX) b_count = wcstr_length(b);
  // Empty sides are settled here because CompareStringW takes a negative count as a request to
  // measure the text itself. An empty text sorts before a filled one, and two empty ones are
  // equal.
  if (a_count <= 0 || b_count <= 0) return (a_count > 0) - (b_count > 0);
  // The invariant locale keeps the order independent of the user's settings. SORT_STRINGSORT
  // treats hyphen and apostrophe like other symbols instead of nearly ignoring them.
  int r = CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE | SORT_STRINGSORT, a, a_count, b,
                         b_count);
  // CompareStringW answers 1, 2 or 3 for less, equal and greater, so subtracting 2 gives -1, 0 or
  // 1. The test keeps its failure value 0 from becoming -2.
  return r ? r - 2 : 0;
}

int wcstr_length(const wchar_t* p) { return p ? static_cast<int>(std::wcslen(p)) : 0; }

// Reads no more than max units, so the text needs no terminating zero within that range.
int wcstr_length_max(const wchar_t* p, int max) {
  if (!p || max <= 0) return 0;
  return static_cast<int>(wcsnlen(p, static_cast<size_t>(max)));
}

bool wcstr_is_empty(const wchar_t* p) { return !p || !*p; }

bool wcstr_is_blank(const wchar_t* p) {
  for (p = safe(p); *p; ++p) {
    if (!is_whitespace(unit(*p))) return false;
  }
  return true;
}

wchar_t last_wchar(const wchar_t* p) {
  int n = wcstr_length(p);
  return n ? p[n - 1] : 0;
}

int compare_wcstr(const wchar_t* a, const wchar_t* b) {
  a = safe(a);
  b = safe(b);
  while (*a && *a == *b) ++a, ++b;
  return unit(*a) < unit(*b) ? -1 : (unit(*a) > unit(*b) ? 1 : 0);
}

int compare_wcstr_nocase(const wchar_t* a, const wchar_t* b) {
  return compare_w_nocase_counted(a, INT_MAX, b, INT_MAX);
}

int compare_wcstr_flag(const wchar_t* a, const wchar_t* b, bool exact) {
  return exact ? compare_wcstr(a, b) : compare_wcstr_nocase(a, b);
}

bool wcstr_equals(const wchar_t* a, const wchar_t* b) { return compare_wcstr(a, b) == 0; }

bool wcstr_equals_nocase(const wchar_t* a, const wchar_t* b) {
  return compare_wcstr_nocase(a, b) == 0;
}

bool wchars_equal(const wchar_t* a, const wchar_t* b, int n) { return compare_w(a, b, n) == 0; }

// Unlike the other caseless comparisons this one folds by the C runtime, not CompareStringW, and
// it stops at a zero, so either text may be shorter than n.
bool wcstr_equals_nocase_n(const wchar_t* a, const wchar_t* b, int n) {
  if (n <= 0) return true;
  return _wcsnicmp(safe(a), safe(b), static_cast<size_t>(n)) == 0;
}

const wchar_t* wcstr_find(const wchar_t* text, int text_len, const wchar_t* sub, int sub_len,
                          bool exact) {
  if (!text || !sub) return nullptr;
  if (text_len == INT_MAX) text_len = wcstr_length(text);
  if (sub_len == INT_MAX) sub_len = wcstr_length(sub);
  // An empty search text is never found. Refusing one longer than the text also means that
  // same_units stays within both: with 5 and 2 units, i runs from 0 to 3.
  if (sub_len <= 0 || sub_len > text_len) return nullptr;
  for (int i = 0; i + sub_len <= text_len; ++i) {
    if (same_units(text + i, sub, sub_len, exact)) return text + i;
  }
  return nullptr;
}

const wchar_t* wcstr_find_measured(const wchar_t* text, const wchar_t* sub, bool exact) {
  return wcstr_find(text, INT_MAX, sub, INT_MAX, exact);
}

bool wcstr_contains(const wchar_t* text, const wchar_t* sub) {
  return wcstr_find_measured(text, sub, true) != nullptr;
}

bool wcstr_contains_char(const wchar_t* text, int c) {
  // wcschr finds the terminating zero when asked for 0, so without this test every text would
  // contain that character.
  return c != 0 && wcstr_find_char(text, c) != nullptr;
}

bool wcstr_contains_any_of(const wchar_t* text, const wchar_t* set) {
  if (!text || wcstr_is_empty(set)) return false;
  // wcscspn gives the index of the first unit in the set, or the text's length if there is none;
  // in that case the unit there is the zero.
  return text[std::wcscspn(text, set)] != 0;
}

const wchar_t* wcstr_find_char(const wchar_t* text, int c) {
  return text ? std::wcschr(text, static_cast<wchar_t>(c)) : nullptr;
}

const wchar_t* wcstr_find_char_nocase(const wchar_t* text, int c) {
  if (!text) return nullptr;
  int want = to_lower_char(c);
  for (const wchar_t* p = text;; ++p) {
    // Compared before the end is tested, so the terminator itself can be the match, as with
    // wcschr.
    if (to_lower_char(unit(*p)) == want) return p;
    if (!*p) return nullptr;
  }
}

int wcstr_index_of_char(const wchar_t* text, int c) {
  const wchar_t* p = wcstr_find_char(text, c);
  return p ? static_cast<int>(p - text) : -1;
}

const wchar_t* wcstr_rfind_char(const wchar_t* text, int c) {
  return text ? std::wcsrchr(text, static_cast<wchar_t>(c)) : nullptr;
}

int wcstr_last_index_of_char(const wchar_t* text, int c) {
  const wchar_t* p = wcstr_rfind_char(text, c);
  return p ? static_cast<int>(p - text) : -1;
}

bool wcstr_starts_with(const wchar_t* text, const wchar_t* prefix) {
  // Without this an empty prefix would match every text, since comparing zero units gives equal.
  if (wcstr_is_empty(prefix)) return false;
  return std::wcsncmp(safe(text), prefix, std::wcslen(prefix)) == 0;
}

bool wcstr_starts_with_nocase(const wchar_t* text, const wchar_t* prefix) {
  int k = wcstr_length(prefix);
  // The counted comparison reads k units from the text, so a shorter or null text must be turned
  // away first.
  if (!k || wcstr_length_max(text, k) < k) return false;
  return compare_w_nocase_counted(text, k, prefix, k) == 0;
}

bool is_url_w(const wchar_t* text) {
  static const wchar_t* const prefixes[] = {L"http://", L"https://", L"ftp://", L"mailto:",
                                            L"file:///"};
  for (const wchar_t* prefix : prefixes) {
    int k = wcstr_length(prefix);
    if (wcstr_length_max(text, k) == k && same_units(text, prefix, k, false)) return true;
  }
  return false;
}

bool wcstr_starts_with_whitespace(const wchar_t* text) {
  return text && is_whitespace(unit(*text));
}

bool wcstr_ends_with_whitespace(const wchar_t* text) {
  wchar_t c = last_wchar(text);
  return c && is_whitespace(unit(c));
}

bool wcstr_has_edge_whitespace(const wchar_t* text) {
  return wcstr_starts_with_whitespace(text) || wcstr_ends_with_whitespace(text);
}

const wchar_t* next_line_w(const wchar_t* p) {
  if (!p) return nullptr;
  while (*p && *p != L'\r' && *p != L'\n') ++p;
  if (!*p) return p;
  wchar_t first = *p++;
  // Two different break characters in a row are one line break, two equal ones are two. In
  // "a\n\nb" the first call stops at the second \n, so the blank line is kept. At the end of the
  // text the result points to the zero, not null.
  if ((*p == L'\r' || *p == L'\n') && *p != first) ++p;
  return p;
}

// Moves the caller's cursor and returns the unit it now stands on, so 0 means that only blanks
// were left.
int skip_blanks_w(const wchar_t** cursor) {
  if (!cursor || !*cursor) return 0;
  const wchar_t* p = *cursor;
  while (is_whitespace(unit(*p))) ++p;
  *cursor = p;
  return unit(*p);
}

// n counts the units to copy, not the size of dst, which needs room for n + 1. wcsncpy fills the
// rest with zeros when src is shorter.
void wcsncpy_terminated(wchar_t* dst, const wchar_t* src, int n) {
  if (!dst || !src) return;
  if (n <= 0) {
    dst[0] = 0;
    return;
  }
  std::wcsncpy(dst, src, static_cast<size_t>(n));
  dst[n] = 0;
}

// Each ? in tmpl is replaced by the source unit at the position of the next ? in marks. With tmpl
// "A?-?", marks "x?y?" and source "1234", the marks stand at 1 and 3, and the result is "A2-4".
// dst needs room for up to n + 1 units.
void fill_question_marks_w(wchar_t* dst, const wchar_t* tmpl, const wchar_t* marks,
                           const wchar_t* source, int n) {
  if (!dst) return;
  tmpl = safe(tmpl);
  marks = safe(marks);
  std::wstring old_dst;
  // dst is overwritten while the inputs are still being read, so its old text is saved if it
  // serves as one of them. A null source means that old text too, and dst must then be terminated
  // on entry.
  if (!source || source == dst || tmpl == dst || marks == dst) old_dst = dst;
  if (!source || source == dst) source = old_dst.c_str();
  if (tmpl == dst) tmpl = old_dst.c_str();
  if (marks == dst) marks = old_dst.c_str();
  size_t source_len = std::wcslen(source);
  const wchar_t* mark = marks;
  int i = 0;
  for (; i < n && tmpl[i]; ++i) {
    wchar_t c = tmpl[i];
    if (c == L'?') {
      // Once the marks run out, mark stays null and the remaining ? are copied as they are, as is
      // one whose position lies beyond the source.
      mark = mark ? std::wcschr(mark, L'?') : nullptr;
      if (mark) {
        size_t at = static_cast<size_t>(mark - marks);
        if (at < source_len) c = source[at];
        ++mark;
      }
    }
    dst[i] = c;
  }
  dst[i] = 0;
}

int format_to_buffer_w(wchar_t* buf, int size, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  int n = format_to_buffer_w_v(buf, size, format, args);
  va_end(args);
  return n;
}

int format_to_buffer_w_v(wchar_t* buf, int size, const wchar_t* format, va_list args) {
  // Size 0 is allowed with a null buffer and only measures the text; a null buffer with a positive
  // size is refused.
  if (size < 0 || (size > 0 && !buf)) return -1;
  if (!format) {
    if (size > 0) buf[0] = 0;
    return -1;
  }
  int n = __mingw_vsnwprintf(size > 0 ? buf : nullptr, static_cast<size_t>(size), format, args);
  // After a failed format the buffer holds an empty string, not a partial result.
  if (n < 0 && size > 0) buf[0] = 0;
  return n < 0 ? -1 : n;
}
