// Internal to the path and file modules: one set of path algorithms serves
// both 8-bit path text and UTF-16 text. PathUnits<C> reads and writes a
// String as units of type C (bytes or UTF-16 units); the helpers below look
// at characters the same way for both.
//
// Path text may start with the marker '|' (the rest is UTF-8). marker_len()
// is 1 for such text and 0 otherwise; UTF-16 text never has a marker.
#pragma once

#include <utility>

#include "qx/core/chars.h"
#include "qx/core/string.h"

template <typename C>
struct PathUnits;

template <>
struct PathUnits<char> {
  static const char* ptr(const String& s) { return s.c_str(); }
  static int len(const String& s) { return s.length > 0 ? s.length : 0; }
  static int marker_len(const char* p, int n) { return n > 0 && p[0] == '|' ? 1 : 0; }
  static String make(const char* p, int n) {
    String r;
    if (n > 0) r.assign(p, n);
    return r;
  }
  static void append(String& s, const char* p, int n) {
    if (n > 0) s.append(p, n);
  }
};

template <>
struct PathUnits<wchar_t> {
  static const wchar_t* ptr(const String& s) { return s.c_str_w(); }
  static int len(const String& s) { return s.length > 0 ? s.length / 2 : 0; }
  static int marker_len(const wchar_t*, int) { return 0; }
  static String make(const wchar_t* p, int n) {
    String r;
    if (n > 0) r.assign_w(p, n);
    return r;
  }
  static void append(String& s, const wchar_t* p, int n) {
    if (n > 0) s.append_w(p, n);
  }
};

// Replaces s by units [pos, pos + n) of itself (no aliasing with s's block).
template <typename C>
inline void path_keep_units(String& s, int pos, int n) {
  String r = PathUnits<C>::make(PathUnits<C>::ptr(s) + pos, n);
  s = std::move(r);
}

// Case-insensitive order of two UTF-16 paths (-1/0/1) by the file system's
// rule: code units after upper-casing through the system's case table, so
// texts that merely look alike ("\u00DF" and "ss", a precomposed and a
// decomposed accent) stay different names.
int path_compare_nocase_w(const wchar_t* a, int an, const wchar_t* b, int bn);
