// Message boxes through one seam.
#include "qx/system/message_seam.h"

#include "qx/core/string.h"

namespace {
// Null sends each box to the system. The hook is shared by the whole process, so whoever installs
// one puts back the pointer that system_message_hook_set returned.
SystemMessageHook message_hook = nullptr;

String ansi_to_wide(const char* text) {
  String out;
  out.assign(text ? text : "");
  out.to_wide(CP_ACP);
  return out;
}
}  // namespace

SystemMessageHook system_message_hook_set(SystemMessageHook hook) {
  SystemMessageHook old = message_hook;
  message_hook = hook;
  return old;
}

int system_message_box(const wchar_t* text, const wchar_t* title, unsigned style) {
  // Only the hook gets empty strings in place of null; the system's box gets the pointers as they
  // came.
  if (message_hook) return message_hook(text ? text : L"", title ? title : L"", style);
  return MessageBoxW(nullptr, text, title, style);
}

int system_message_box_owned(HWND owner, const wchar_t* text, const wchar_t* title, unsigned style) {
  if (message_hook) return message_hook(text ? text : L"", title ? title : L"", style);
  return MessageBoxW(owner, text, title, style);
}

int system_message_box(HWND owner, const char* text, const char* caption, UINT type) {
  if (message_hook) {
    // Both Strings must outlive the hook call, which reads straight from their buffers.
    String text_w = ansi_to_wide(text), caption_w = ansi_to_wide(caption);
    return message_hook(text_w.c_str_w(), caption_w.c_str_w(), type);
  }
  return MessageBoxA(owner, text, caption, type);
}
