// Class registration and the shared window procedure.
#include "qx/window/window_class.h"

#include <cstring>

#include "qx/core/codepage.h"
#include "qx/core/dynamic_library.h"
#include "qx/system/fatal.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_base.h"
#include "qx/window/window_seams.h"

namespace {

// framework_class_name returns a pointer into this string, so a caller should not keep it across
// framework_class_name_set.
String class_name_text(window_class_framework);

// Also false for an empty name; window_class_register_with_w then falls back to the ANSI
// registration.
bool name_to_wide(const char* name, String& out) {
  return multibyte_to_wide(name, static_cast<int>(std::strlen(name)), out,
                           CODEPAGE_WINDOWS_1252) &&
         out.length > 0;
}

// Style without the drop shadow on systems that have none.
int class_style(int style) {
  if (style == -1) style = window_class_style_default;
  // Windows knows this style from XP on; an older system could refuse the whole class because of
  // it.
  if ((style & CS_DROPSHADOW) && !window_os_xp_check()) style &= ~CS_DROPSHADOW;
  return style;
}

[[noreturn]] void registration_failed(const char* name) {
  // Read first, because the calls below may replace the thread's last error.
  DWORD code = GetLastError();
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  // System messages end in a line break, which is cut off to keep the report on one line. If no
  // message was found, the text stays empty and the code alone tells the cause.
  size_t n = std::strlen(text);
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n')) text[--n] = 0;
  fatal_error("Failed to register window class '%s', code %d: %s", name, static_cast<int>(code),
              text);
}

}  // namespace

HINSTANCE window_module_instance() { return exe_module_handle(); }

const char* framework_class_name() { return class_name_text.c_str(); }
void framework_class_name_set(const char* name) { class_name_text.assign(name); }

void window_class_register_with(WNDPROC procedure, const char* name, HICON icon, int style) {
  HINSTANCE instance = window_module_instance();
  WNDCLASSA existing{};
  // An existing class is kept as it is: a second call with another procedure, icon or style
  // changes nothing.
  if (GetClassInfoA(instance, name, &existing)) return;
  style = class_style(style);
  WNDCLASSA wc{};
  wc.style = static_cast<UINT>(style);
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.lpszClassName = name;
  wc.hIcon = icon ? icon : LoadIcon(nullptr, IDI_APPLICATION);
  // Cleared so that a code reported later does not stem from the lookup above, which fails
  // whenever the class is new.
  SetLastError(0);
  if (window_class_register_call(&wc)) return;
  // A second try without the shadow, since a plain window is better than a fatal error. The code
  // reported is then that of this last try.
  if (style & CS_DROPSHADOW) {
    wc.style &= ~CS_DROPSHADOW;
    if (window_class_register_call(&wc)) return;
  }
  registration_failed(name);
}

void window_class_register_with_w(WNDPROC procedure, const char* name, HICON icon, int style) {
  String wide;
  if (!name_to_wide(name, wide)) {
    window_class_register_with(procedure, name, icon, style);
    return;
  }
  HINSTANCE instance = window_module_instance();
  WNDCLASSW existing{};
  if (GetClassInfoW(instance, wide.c_str_w(), &existing)) return;
  style = class_style(style);
  WNDCLASSW wc{};
  wc.style = static_cast<UINT>(style);
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  // Points into the local string, which has to live until the registration call has returned; the
  // system keeps its own copy of the name.
  wc.lpszClassName = wide.c_str_w();
  wc.hIcon = icon ? icon : LoadIcon(nullptr, IDI_APPLICATION);
  SetLastError(0);
  if (window_class_register_call_w(&wc)) return;
  if (style & CS_DROPSHADOW) {
    wc.style &= ~CS_DROPSHADOW;
    if (window_class_register_call_w(&wc)) return;
  }
  registration_failed(name);
}

void window_class_register(const char* name, HICON icon, int style) {
  window_class_register_with(window_procedure, name, icon, style);
}

void window_class_register_w(const char* name, HICON icon, int style) {
  window_class_register_with_w(window_procedure, name, icon, style);
}

WindowBase* window_from_hwnd(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto* window = reinterpret_cast<WindowBase*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // The pointer is checked against the live objects before it is followed. close_destroy clears it
  // before DestroyWindow, so messages sent during destruction find no object.
  if (!WindowBase::is_alive(window)) return nullptr;
  // An object that has since moved to another handle does not answer for this one.
  return window->hwnd == hwnd ? window : nullptr;
}

static LRESULT handle_default(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Asks the system for the window's kind, because there may be no object whose is_unicode could
  // tell.
  return IsWindowUnicode(hwnd) ? DefWindowProcW(hwnd, message, wparam, lparam)
                               : DefWindowProcA(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Answered before the object is looked up, so neither the handler table nor on_message sees this
  // message.
  if (message == WM_CREATE) return handle_default(hwnd, message, wparam, lparam);
  WindowBase* window = window_from_hwnd(hwnd);
  if (!window) return handle_default(hwnd, message, wparam, lparam);
  // A handler's result is final: on_message and the default procedure are not tried after it.
  if (MessageHandler handler = message_handler_find(message))
    return handler(window, wparam, lparam);
  if (window->on_message(message, wparam, lparam)) return 0;
  // on_message may have destroyed the object, so from here only the handle is used unless it is
  // still alive.
  if (!WindowBase::is_alive(window)) return handle_default(hwnd, message, wparam, lparam);
  return window->default_proc(message, wparam, lparam);
}

LRESULT WindowBase::default_proc(UINT message, WPARAM wparam, LPARAM lparam) {
  // After close_destroy the object can outlive its system window.
  if (!hwnd) return 0;
  return is_unicode ? DefWindowProcW(hwnd, message, wparam, lparam)
                    : DefWindowProcA(hwnd, message, wparam, lparam);
}
