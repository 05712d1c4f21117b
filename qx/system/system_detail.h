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

// Processes waiting window messages other than keyboard and mouse input
// (painting, posted and sent messages); a WM_QUIT is posted again.
void pump_input_free_messages();
// The same, repeatedly, for about the given time.
void pump_input_free_messages_for(DWORD milliseconds);
