// Counted comparisons and character-set searches used by the search,
// editing and scanner modules (not a public header).
//
// These are the few C-string helpers the search engine needs, kept here
// privately until the shared C-string helper module is available; each
// follows the framework-wide rule of the same name.
#pragma once

#include <windows.h>

#include "qx/core/chars.h"

#include <climits>
#include <cstring>
#include <cwchar>

namespace text_search_detail {

inline bool is_word_char_ascii(int c) { return c == '_' || is_alnum_ascii(c); }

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
