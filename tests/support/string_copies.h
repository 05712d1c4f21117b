// A String's text as a standard string, for comparing in assertions:
// narrow() copies the bytes of a narrow String, wide() the UTF-16 units of
// a wide one. (Shared so that test files grouped into one unity source do
// not each bring their own copy.)
#pragma once

#include <string>

#include "qx/core/string.h"

inline std::string narrow(const String& s) { return std::string(s.c_str(), s.length); }

inline std::wstring wide(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }
