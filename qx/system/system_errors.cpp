/*
 * Turns Windows error codes into text and reads or writes the calling thread's last error. The
 * filling UTF-16 function does the work, and the ANSI form converts its result. The
 * last_error_text pair read GetLastError at the moment of the call, so another API call made
 * before them can replace the code they describe.
 */
#include "qx/system/system_errors.h"

#include <windows.h>

#include "qx/core/codepage.h"
#include "qx/core/string.h"

void system_error_text_w(uint32_t code, String& out) {
  out.clear();
  if (code == 0) return;
  if (code == ERROR_INVALID_PASSWORD) {
    out.assign_w(L"Incorrect password.");
    return;
  }
  try {
    wchar_t* buffer = nullptr;
    // The system allocates the buffer and stores its address through the cast pointer, hence
    // LocalFree below. IGNORE_INSERTS is needed because no arguments are passed for placeholders
    // such as %1.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                 FORMAT_MESSAGE_ALLOCATE_BUFFER,
                             nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                             reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (n && buffer) out.assign_w(buffer, static_cast<int>(n));
    if (buffer) LocalFree(buffer);
    out.trim_right_whitespace_w();
  } catch (...) {
    out.clear();
  }
}

String system_error_text_w(uint32_t code) {
  String out;
  system_error_text_w(code, out);
  return out;
}

String system_error_text(uint32_t code) {
  String wide = system_error_text_w(code);
  String out;
  wide_to_multibyte_str(wide, out, CP_ACP, "?");
  return out;
}

String last_error_text() { return system_error_text(GetLastError()); }

String last_error_text_w() { return system_error_text_w(GetLastError()); }

int last_error_set(uint32_t code) {
  SetLastError(code);
  return 0;
}

void last_error_clear() { SetLastError(0); }

void set_invalid_parameter_error() { SetLastError(ERROR_INVALID_PARAMETER); }
