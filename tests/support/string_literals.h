// Strings for assertions: wide() makes a wide String from a literal, str()
// gives a narrow String's bytes as a standard string. (One copy for every
// test file, so that files grouped into one unity source do not each bring
// their own.)
#pragma once

#include <string>

#include "qx/core/string.h"

inline String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

inline std::string str(const String& s) { return std::string(s.c_str(), s.length); }
