// EditboxControl::error_show and its UTF-16 and formatted forms: an error
// message pointing at the box, shown by its window's control-error
// operation (editbox.h).
#include <cstdarg>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"

void EditboxControl::error_show(const char* caption, const char* text) {
  if (!window) return;
  window->control_error_show_for(this, text ? text : "", "", nullptr);
}

void EditboxControl::error_show_w(const wchar_t* caption, const wchar_t* text) {
  if (!window) return;
  String message;
  message.assign_w(text ? text : L"");
  window->control_error_show_for_w(this, message, String(), nullptr);
}

void EditboxControl::error_show_format_w(const wchar_t* caption, const wchar_t* format, ...) {
  if (!window) return;
  va_list args;
  va_start(args, format);
  String message = String::from_format_w_v(format, args);
  va_end(args);
  window->control_error_show_for_w(this, message, String(), nullptr);
}
