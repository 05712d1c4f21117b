// Character tests, case folding and counted comparisons used by the search,
// editing and scanner modules (not a public header).
//
// These are the few rules the search engine needs, kept here privately until
// the shared character-class and C-string helper modules are available; each
// follows the framework-wide rule of the same name.
#pragma once

#include <windows.h>

#include <climits>
#include <cstring>
#include <cwchar>

namespace text_search_detail {

inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_alpha_ascii(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool is_alnum_ascii(int c) { return is_digit(c) || is_alpha_ascii(c); }
inline bool is_whitespace(int c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
inline bool is_blank(int c) { return c == ' ' || c == '\t'; }
inline bool is_line_break_char(int c) { return c == '\r' || c == '\n'; }
inline bool is_word_char_ascii(int c) { return c == '_' || is_alnum_ascii(c); }
// 8-bit word character; bytes 0x80-0xFF (or negative codes) count when
// high_counts is set.
inline bool is_word_char(int c, bool high_counts) {
  if (c < 0 || (c >= 128 && c <= 255)) return high_counts;
  return is_word_char_ascii(c);
}

inline bool is_latin1_letter(int c) {
  c &= 0xFF;
  return is_alpha_ascii(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == 0x9F;
}

inline bool is_letter(int c) {
  if (c < 0 || c > 0xFFFF) return false;
  return IsCharAlphaW(static_cast<WCHAR>(c)) != 0;
}
inline bool is_word_char_w(int c) { return c == '_' || is_digit(c) || is_letter(c); }

inline bool is_combining_mark(int c) {
  return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE20 && c <= 0xFE2F);
}

inline int to_upper_ascii_char(int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }
inline int to_lower_ascii_char(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// One UTF-16 unit through the system's case mapping (a single character is
// passed in the low word of the pointer argument).
inline int to_lower_char(int c) {
  LPWSTR r = CharLowerW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c & 0xFFFF)));
  return static_cast<int>(reinterpret_cast<ULONG_PTR>(r) & 0xFFFF);
}
inline int to_upper_char(int c) {
  LPWSTR r = CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c & 0xFFFF)));
  return static_cast<int>(reinterpret_cast<ULONG_PTR>(r) & 0xFFFF);
}

// Byte comparison in unsigned order, -1/0/1; 0 for null or n <= 0.
inline int compare_bytes(const char* a, const char* b, int n) {
  if (!a || !b || n <= 0) return 0;
  int r = std::memcmp(a, b, static_cast<size_t>(n));
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Up to n bytes ignoring ASCII case; stops at a NUL present in both.
inline int compare_bytes_nocase(const char* a, const char* b, int n) {
  if (!a || !b || n <= 0) return 0;
  for (int i = 0; i < n; ++i) {
    int x = to_lower_ascii_char(static_cast<unsigned char>(a[i]));
    int y = to_lower_ascii_char(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

inline int compare_w(const wchar_t* a, const wchar_t* b, int n) {
  if (n <= 0) return 0;
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  for (int i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<unsigned>(a[i]) < static_cast<unsigned>(b[i]) ? -1 : 1;
  return 0;
}

// The system's invariant-locale comparison ignoring case.
inline int compare_w_nocase(const wchar_t* a, const wchar_t* b, int n) {
  if (n <= 0) return 0;
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  int r = CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE | SORT_STRINGSORT, a, n, b, n);
  return r == 0 ? 0 : r - 2;
}

// strchr over a C-string set: the terminating zero counts as a member, so
// callers that must not match NUL test for it first.
inline const char* cstr_find_char(const char* set, int c) {
  if (!set) return nullptr;
  return std::strchr(set, static_cast<char>(c));
}
inline const char* cstr_find_char_nocase(const char* set, int c) {
  if (!set) return nullptr;
  int u = to_upper_ascii_char(c & 0xFF);
  for (const char* p = set;; ++p) {
    if (to_upper_ascii_char(static_cast<unsigned char>(*p)) == u) return p;
    if (!*p) return nullptr;
  }
}
inline const wchar_t* wcstr_find_char(const wchar_t* set, int c) {
  if (!set) return nullptr;
  return std::wcschr(set, static_cast<wchar_t>(c));
}
inline const wchar_t* wcstr_find_char_nocase(const wchar_t* set, int c) {
  if (!set) return nullptr;
  int l = to_lower_char(c);
  for (const wchar_t* p = set;; ++p) {
    if (to_lower_char(*p) == l) return p;
    if (!*p) return nullptr;
  }
}

inline int cstr_length(const char* p) {
  if (!p) return 0;
  size_t n = std::strlen(p);
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}
inline int wcstr_length(const wchar_t* p) {
  if (!p) return 0;
  size_t n = std::wcslen(p);
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

// Membership of a character in a C-string set (NUL never a member).
inline bool in_set(const char* set, int c) { return c != 0 && cstr_find_char(set, c) != nullptr; }
inline bool in_set_w(const wchar_t* set, int c) { return c != 0 && wcstr_find_char(set, c) != nullptr; }

// Signed decimal integer: optional sign and digits, wrapping, 0 when none.
template <class C>
int parse_int_plain(const C* p, int n) {
  int i = 0;
  bool neg = false;
  if (i < n && (p[i] == '+' || p[i] == '-')) neg = p[i++] == '-';
  unsigned v = 0;
  while (i < n && is_digit(p[i])) v = v * 10u + static_cast<unsigned>(p[i++] - '0');
  if (neg) v = 0u - v;
  return static_cast<int>(v);
}

}  // namespace text_search_detail
