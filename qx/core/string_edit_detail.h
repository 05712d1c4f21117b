// Width-generic edits of a String used by the editing implementation files
// (not a public header): positions and counts in units of C.
#pragma once

#include "qx/core/string.h"
#include "qx/core/string_scan_detail.h"

namespace text_search_detail {

template <class C>
struct Edit {
  static constexpr int unit = static_cast<int>(sizeof(C));
  static int units(const String& s) { return s.data ? s.length / unit : 0; }
  static C* at(String& s, int i) { return reinterpret_cast<C*>(s.data) + i; }
  static C get(const String& s, int i) { return reinterpret_cast<const C*>(s.data)[i]; }
  static void remove(String& s, int pos, int count) {
    if (count <= 0) return;
    if constexpr (sizeof(C) == 1)
      s.replace(pos, count, nullptr, 0);
    else
      s.replace_w(pos, count, static_cast<const wchar_t*>(nullptr), 0);
  }
  static void insert(String& s, int pos, const C* p, int n) {
    if (n <= 0) return;
    if constexpr (sizeof(C) == 1)
      s.replace(pos, 0, p, n);
    else
      s.replace_w(pos, 0, p, n);
  }
  static void replace(String& s, int pos, int count, const C* p, int n) {
    if constexpr (sizeof(C) == 1)
      s.replace(pos, count, p, n);
    else
      s.replace_w(pos, count, p, n);
  }
  static void fill_insert(String& s, int pos, C c, int n) {
    if (n <= 0) return;
    if constexpr (sizeof(C) == 1)
      s.replace_fill(pos, 0, c, n);
    else
      s.replace_fill_w(pos, 0, c, n);
  }
  // A new String holding [pos, pos + n) of the text.
  static String piece(const String& s, int pos, int n) {
    String r;
    if (n > 0) {
      if constexpr (sizeof(C) == 1)
        r.assign(s.data + pos, n);
      else
        r.assign_w(reinterpret_cast<const wchar_t*>(s.data) + pos, n);
    }
    return r;
  }
  // Cuts [pos, pos + n) out and returns it; the whole text is moved.
  static String cut(String& s, int pos, int n) {
    String r;
    if (n <= 0) return r;
    if (pos == 0 && n >= units(s)) {
      r.take(s);
      return r;
    }
    r = piece(s, pos, n);
    remove(s, pos, n);
    return r;
  }
};

}  // namespace text_search_detail
