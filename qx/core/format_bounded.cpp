/*
 * Both functions empty the buffer before checking the format, then convert the formatter's result
 * into the length actually stored.
 */
#include "qx/core/format_bounded.h"

#include <cstdio>
#include <cwchar>

int format_bounded_va(char* buffer, int size, const char* format, va_list args) {
  if (buffer == nullptr || size <= 0) return -1;
  buffer[0] = 0;
  if (format == nullptr) return -1;
  int n = __mingw_vsnprintf(buffer, static_cast<size_t>(size), format, args);
  if (n < 0) {
    buffer[0] = 0;
    return -1;
  }
  // The formatter reports the untruncated length: 12 characters into a size of 8 store 7 and
  // return 7.
  if (n >= size) n = size - 1;  // cut; the formatter terminated the buffer
  return n;
}

int format_bounded_w_va(wchar_t* buffer, int size, const wchar_t* format, va_list args) {
  if (buffer == nullptr || size <= 0) return -1;
  buffer[0] = 0;
  if (format == nullptr) return -1;
  int n = __mingw_vsnwprintf(buffer, static_cast<size_t>(size), format, args);
  if (n < 0) {
    buffer[0] = 0;
    return -1;
  }
  if (n >= size) n = size - 1;
  return n;
}
