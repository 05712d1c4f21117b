// WindowPlacement reset and saved-text setter.
#include "qx/window/window_placement.h"

#include <windows.h>

void WindowPlacement::reset() {
  kind = kind_none;
  maximum = Size(INT_MAX, INT_MAX);
  maximize = false;
  size = Size(GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2);
}

bool WindowPlacement::saved_text_set(const String& text) {
  if (text.length <= 0) return false;
  kind = kind_saved_text;
  saved_text = text;
  return true;
}
