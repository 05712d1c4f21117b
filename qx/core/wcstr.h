// Null-safe helpers over NUL-terminated UTF-16 strings (wide C strings), with
// the conventions of qx/core/cstr.h: null acts as "", lookups answer -1 or
// null. Case-insensitive comparisons go through the system's invariant-locale
// comparison (CompareStringW, ignoring case, string sort); case-insensitive
// searches fold both sides through to_lower_char.
#pragma once

#include <climits>
#include <cstdarg>

// ---- comparisons of n units (buffers need not be NUL-terminated) ----
// Code-unit order, -1/0/1; a null side is smaller than a non-null one; 0 for
// n <= 0.
int compare_w(const wchar_t* a, const wchar_t* b, int n);
// CompareStringW over n units of each, as -1/0/1; null handling as above.
int compare_w_nocase(const wchar_t* a, const wchar_t* b, int n);
// CompareStringW over two counted texts (INT_MAX measures), as -1/0/1.
int compare_w_nocase_counted(const wchar_t* a, int a_count, const wchar_t* b, int b_count);

// ---- measuring ----
int wcstr_length(const wchar_t* p);
int wcstr_length_max(const wchar_t* p, int max);
int wcstr_length_guarded(const wchar_t* p);  // see cstr_length_guarded
bool wcstr_is_empty(const wchar_t* p);
bool wcstr_is_blank(const wchar_t* p);
wchar_t last_wchar(const wchar_t* p);

// ---- comparing ----
int compare_wcstr(const wchar_t* a, const wchar_t* b);  // code units, -1/0/1
int compare_wcstr_nocase(const wchar_t* a, const wchar_t* b);
int compare_wcstr_flag(const wchar_t* a, const wchar_t* b, bool exact);
bool wcstr_equals(const wchar_t* a, const wchar_t* b);
bool wcstr_equals_nocase(const wchar_t* a, const wchar_t* b);
bool wchars_equal(const wchar_t* a, const wchar_t* b, int n);
// The C run-time's case-insensitive comparison of n units.
bool wcstr_equals_nocase_n(const wchar_t* a, const wchar_t* b, int n);

// ---- searching ----
const wchar_t* wcstr_find_measured(const wchar_t* text, const wchar_t* sub, bool exact);
// With lengths given (INT_MAX measures); null when absent or sub is empty.
const wchar_t* wcstr_find(const wchar_t* text, int text_len, const wchar_t* sub, int sub_len,
                          bool exact);
bool wcstr_contains(const wchar_t* text, const wchar_t* sub);
bool wcstr_contains_char(const wchar_t* text, int c);  // false for 0
bool wcstr_contains_any_of(const wchar_t* text, const wchar_t* set);
const wchar_t* wcstr_find_char(const wchar_t* text, int c);
const wchar_t* wcstr_find_char_nocase(const wchar_t* text, int c);
int wcstr_index_of_char(const wchar_t* text, int c);
const wchar_t* wcstr_rfind_char(const wchar_t* text, int c);
int wcstr_last_index_of_char(const wchar_t* text, int c);
bool wcstr_starts_with(const wchar_t* text, const wchar_t* prefix);
bool wcstr_starts_with_nocase(const wchar_t* text, const wchar_t* prefix);
bool is_url_w(const wchar_t* text);
bool wcstr_starts_with_whitespace(const wchar_t* text);
bool wcstr_ends_with_whitespace(const wchar_t* text);
bool wcstr_has_edge_whitespace(const wchar_t* text);

// ---- walking ----
const wchar_t* next_line_w(const wchar_t* p);
int skip_blanks_w(const wchar_t** cursor);

// ---- writing ----
// Nothing when either pointer is null; n <= 0 gives "". Terminator at dst[n].
void wcsncpy_terminated(wchar_t* dst, const wchar_t* src, int n);
void fill_question_marks_w(wchar_t* dst, const wchar_t* tmpl, const wchar_t* marks,
                           const wchar_t* source, int n);
// swprintf into buf[0 .. size-1] (size in UTF-16 units), never past it;
// the result convention of format_to_buffer: the whole text's length, so a
// result >= size means it was cut (and terminated); -1 on failure; size 0
// writes nothing.
int format_to_buffer_w(wchar_t* buf, int size, const wchar_t* format, ...);
int format_to_buffer_w_v(wchar_t* buf, int size, const wchar_t* format, va_list args);
template <int N, class... Args>
int format_to_buffer_w(wchar_t (&buf)[N], const wchar_t* format, Args... args) {
  return format_to_buffer_w(buf, N, format, args...);
}
