// Views of a String's text as 8-bit bytes or UTF-16 units, shared by the
// scanner and editing implementation files (not a public header).
#pragma once

#include "qx/core/string.h"
#include "qx/core/text_search_detail.h"

namespace text_search_detail {

// The text of a String as units of C: unsigned codes through code().
template <class C>
struct TextView {
  const C* p;
  int n;
  explicit TextView(const String& s)
      : p(reinterpret_cast<const C*>(s.data)), n(s.data ? s.length / static_cast<int>(sizeof(C)) : 0) {}
  int code(int i) const {
    return sizeof(C) == 1 ? static_cast<unsigned char>(p[i]) : static_cast<unsigned short>(p[i]);
  }
};
using Bytes = TextView<char>;
using Units = TextView<wchar_t>;

inline int code_of(char c) { return static_cast<unsigned char>(c); }
inline int code_of(wchar_t c) { return static_cast<unsigned short>(c); }

// Set membership for either width (a zero unit is never a member).
inline bool set_has(const char* set, int c) { return in_set(set, c); }
inline bool set_has(const wchar_t* set, int c) { return in_set_w(set, c); }
inline int set_length(const char* set) { return cstr_length(set); }
inline int set_length(const wchar_t* set) { return wcstr_length(set); }

// The other half of a two-character line break.
inline bool is_break_partner(int first, int second) {
  return (first == '\r' && second == '\n') || (first == '\n' && second == '\r');
}

}  // namespace text_search_detail
