// printf-style text into Strings, through a 64 KB stack buffer (128 KB for
// UTF-16 text).
#include "qx/core/format_bounded.h"
#include "qx/core/string.h"

// Turns printf-style arguments into text that is appended, prepended, set as the whole String or
// returned as a new one, in byte and wchar_t versions. A variadic method opens a va_list, passes
// it to a method or formatter that takes one, and closes it again. The bounded formatter fills a
// local buffer first, and the String is touched only once its count n is known: negative means
// failure and zero means no text.
bool String::append_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool ok = append_format_va(format, args);
  va_end(args);
  return ok;
}

bool String::append_format_va(const char* format, va_list args) {
  char buf[FORMAT_BUFFER_SIZE];
  int n = format_bounded_va(buf, FORMAT_BUFFER_SIZE, format, args);
  if (n < 0) return false;
  // An empty result is a success that skips append; otherwise append's own result is returned.
  return n == 0 || append(buf, n);
}

bool String::format_set(const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool ok = format_set_va(format, args);
  va_end(args);
  return ok;
}

// Formats before touching the text, so the arguments may point into it.
bool String::format_set_va(const char* format, va_list args) {
  char buf[FORMAT_BUFFER_SIZE];
  int n = format_bounded_va(buf, FORMAT_BUFFER_SIZE, format, args);
  // Failure and an empty result both clear the old text, so only the return value tells them
  // apart.
  if (n <= 0) {
    clear();
    return n == 0;
  }
  assign(buf, n);
  return true;
}

String String::from_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  String s;
  // The result is dropped: a failed format gives an empty String, just like one that produced no
  // text.
  s.format_set_va(format, args);
  va_end(args);
  return s;
}

String String::from_format_va(const char* format, va_list args) {
  String s;
  s.format_set_va(format, args);
  return s;
}

bool String::prepend_format(const char* format, ...) {
  char buf[FORMAT_BUFFER_SIZE];
  va_list args;
  va_start(args, format);
  int n = format_bounded_va(buf, FORMAT_BUFFER_SIZE, format, args);
  va_end(args);
  if (n < 0) return false;
  // Replacing zero bytes at position 0 removes nothing and puts the n new bytes in front.
  return n == 0 || replace(0, 0, buf, n);
}

bool String::append_format_w(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  bool ok = append_format_w_va(format, args);
  va_end(args);
  return ok;
}

bool String::append_format_w_va(const wchar_t* format, va_list args) {
  wchar_t buf[FORMAT_BUFFER_SIZE];
  int n = format_bounded_w_va(buf, FORMAT_BUFFER_SIZE, format, args);
  if (n < 0) return false;
  return n == 0 || append_w(buf, n);
}

bool String::format_w_set(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  bool ok = format_w_set_va(format, args);
  va_end(args);
  return ok;
}

bool String::format_w_set_va(const wchar_t* format, va_list args) {
  wchar_t buf[FORMAT_BUFFER_SIZE];
  // Size and n count wchar_t units, not bytes, which is also what assign_w takes.
  int n = format_bounded_w_va(buf, FORMAT_BUFFER_SIZE, format, args);
  if (n <= 0) {
    clear();
    return n == 0;
  }
  assign_w(buf, n);
  return true;
}

String String::from_format_w(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  String s;
  s.format_w_set_va(format, args);
  va_end(args);
  return s;
}

String String::from_format_w_v(const wchar_t* format, va_list args) {
  String s;
  s.format_w_set_va(format, args);
  return s;
}
