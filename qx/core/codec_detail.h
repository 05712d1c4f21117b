// Helpers shared by the codec, URL and HTML sources (not a public interface).
#pragma once

#include <cstring>
#include <cwchar>

#include "qx/core/string.h"

namespace codec_detail {

// Removes bytes of `set` from both ends of 8-bit text.
inline void trim_bytes(String& s, const char* set) {
  int a = 0, b = s.length;
  while (a < b && std::strchr(set, s.data[a]) && s.data[a]) a++;
  while (b > a && std::strchr(set, s.data[b - 1]) && s.data[b - 1]) b--;
  if (a == 0 && b == s.length) return;
  if (a == b) s.clear();
  else s.keep_range(a, b - a);
}

// Removes units of `set` from both ends of UTF-16 text.
inline void trim_units(String& s, const wchar_t* set) {
  const wchar_t* p = reinterpret_cast<const wchar_t*>(s.data);
  int a = 0, b = s.length / 2;
  while (a < b && p[a] && std::wcschr(set, p[a])) a++;
  while (b > a && p[b - 1] && std::wcschr(set, p[b - 1])) b--;
  if (a == 0 && b == s.length / 2) return;
  if (a == b) s.clear();
  else s.keep_range_w(a, b - a);
}

inline const wchar_t* units(const String& s) { return reinterpret_cast<const wchar_t*>(s.data); }

}  // namespace codec_detail
