// Small helpers shared by the system layer's modules: UTF-16 Strings from
// literals and the input-free message pumping of long file operations.
#pragma once

#include <windows.h>

#include "qx/core/string.h"

inline String wide_text(const wchar_t* text) {
  String s;
  if (text) s.assign_w(text);
  return s;
}

