// Message boxes through a seam, and the system's error texts.
#include "qx/system/message_seam.h"

#include <windows.h>

#include "qx/core/string.h"

namespace {
SystemMessageHook message_hook = nullptr;
}

SystemMessageHook system_message_hook_set(SystemMessageHook hook) {
  SystemMessageHook old = message_hook;
  message_hook = hook;
  return old;
}

int system_message_box(const wchar_t* text, const wchar_t* title, unsigned style) {
  if (message_hook) return message_hook(text, title, style);
  return MessageBoxW(nullptr, text, title, style);
}

String system_error_message_w(unsigned long code) {
  String out;
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (n && buffer) {
    out.assign_w(buffer, static_cast<int>(n));
    out.trim_right_w(L"\r\n \t");
  }
  if (buffer) LocalFree(buffer);
  return out;
}
