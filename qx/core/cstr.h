// Null-safe helpers over NUL-terminated 8-bit strings (C strings), and
// comparisons of n bytes.
//
// A null pointer acts as the empty string unless a function says otherwise;
// lookups answer -1 or null when nothing is found. Case-insensitive forms
// fold ASCII letters only (the C run-time's comparison). Nothing allocates.
// Comparison results are negative, 0 or positive; the functions documented
// as -1/0/1 return exactly those values.
#pragma once

#include <cstdarg>

// ---- comparisons of n bytes (buffers need not be NUL-terminated) ----
// Unsigned byte order, -1/0/1; 0 when either pointer is null or n <= 0.
int compare_bytes(const void* a, const void* b, int n);
// The C run-time's case-insensitive comparison of up to n bytes (stops at a
// NUL); 0 when either pointer is null or n <= 0.
int compare_bytes_nocase(const char* a, const char* b, int n);

// ---- measuring ----
int cstr_length(const char* p);
int cstr_length_max(const char* p, int max);
// Length of a string of unknown origin: 0 when the pointer or any byte up to
// the terminator lies in memory that cannot be read. Measures within the
// readable extent reported by the system, never by touching unreadable
// memory.
int cstr_length_guarded(const char* p);
bool cstr_is_empty(const char* p);
bool cstr_is_blank(const char* p);  // null, or tab, LF, CR and space only
char last_char(const char* p);      // 0 for null or ""

// ---- comparing ----
int compare_cstr_exact(const char* a, const char* b);  // -1/0/1
int compare_cstr(const char* a, const char* b, bool exact);
int compare_cstr_nocase(const char* a, const char* b);
bool cstr_equals(const char* a, const char* b);
bool cstr_equals_nocase(const char* a, const char* b);
// The list of candidates ends with a null pointer.
bool cstr_equals_any_nocase(const char* s, ...);
int common_prefix_length_nocase(const char* a, const char* b);

// ---- searching ----
// First occurrence of sub; null when absent or when sub is empty.
const char* cstr_find(const char* text, const char* sub, bool exact);
int cstr_index_of(const char* text, const char* sub, bool exact);
bool cstr_contains(const char* text, const char* sub);
bool cstr_contains_nocase(const char* text, const char* sub);
const char* cstr_find_char(const char* text, int c);         // strchr
const char* cstr_find_char_nocase(const char* text, int c);  // ASCII letters folded
bool cstr_contains_char(const char* text, int c);            // false for 0
bool cstr_contains_any_of(const char* text, const char* set);
int cstr_index_of_char(const char* text, int c);
const char* cstr_rfind_char(const char* text, int c);
int cstr_last_index_of_char(const char* text, int c);
// False for an empty prefix or a shorter text.
bool cstr_starts_with(const char* text, const char* prefix);
bool cstr_starts_with_nocase(const char* text, const char* prefix);
// False when either string is empty.
bool cstr_ends_with(const char* text, const char* suffix);
// True for an empty string or one ending in CR or LF.
bool cstr_ends_with_line_break(const char* text);
// Starts, ignoring case, with http://, https://, ftp://, mailto: or file:///.
bool is_url(const char* text);

// ---- walking ----
// Just after the first line break (CR LF and LF CR count once), or the
// terminator; null for null.
const char* next_line(const char* p);
// Advances over whitespace; returns the character reached (0 for null).
int skip_blanks(const char** cursor);
// Advances just past the next double quote; false, at the terminator, when
// there is none.
bool skip_past_quote(const char** cursor);

// ---- writing ----
// Copies at most n bytes and always writes a terminator at dst[n]; n <= 0 or
// a null source gives "".
void strncpy_terminated(char* dst, const char* src, int n);
// Builds the first n characters of tmpl into dst, each '?' replaced by the
// character of source (dst's old text when source is null) at the position
// of the next '?' of marks; a '?' stays when marks or source run out.
void fill_question_marks(char* dst, const char* tmpl, const char* marks, const char* source,
                         int n);
// printf into buf[0 .. size-1], never past it. The result follows snprintf:
// the length of the whole formatted text (terminator excluded), so a result
// >= size means the text was cut to size - 1 characters (always terminated);
// -1 when formatting fails (null format, size < 0, encoding error), buf then
// holding "" when it has room. A size of 0 writes nothing (buf may be null).
int format_to_buffer(char* buf, int size, const char* format, ...)
    __attribute__((format(gnu_printf, 3, 4)));
int format_to_buffer_va(char* buf, int size, const char* format, va_list args);
// The same into an array, whose size the compiler knows.
template <int N, class... Args>
int format_to_buffer(char (&buf)[N], const char* format, Args... args) {
  return format_to_buffer(buf, N, format, args...);
}

class String;

// Finds marker in text (flag 1: ignoring case) and puts the text after it
// into out; flag 2: the text after the next line break instead; unless flag
// 4, out is trimmed of whitespace. False (out unchanged) when the marker is
// absent.
bool cstr_text_after(const char* text, const char* marker, String& out, int flags);
