// International domain names to their ASCII form through the system's
// IdnToAscii, looked up once.
#include <windows.h>

#include "qx/core/codepage.h"
#include "qx/core/dynamic_library.h"
#include "qx/core/url.h"

namespace {

using IdnToAsciiProc = int(WINAPI*)(DWORD flags, const wchar_t* unicode, int unicode_count,
                                    wchar_t* ascii, int ascii_count);

IdnToAsciiProc idn_proc = nullptr;
bool idn_tried = false;

IdnToAsciiProc idn_function() {
  if (!idn_tried) {
    // Set before the attempt, so a failed load is remembered too and later calls return null at
    // once.
    idn_tried = true;
    static DynamicLibrary normaliz;  // stays loaded for the life of the process
    if (normaliz.load("normaliz.dll", LOAD_FROM_SYSTEM | LOAD_KEEP_HELD))
      normaliz.proc_get("IdnToAscii", &idn_proc);
  }
  return idn_proc;
}

constexpr int IDN_OUTPUT_UNITS = 4094;
constexpr DWORD SYSTEM_IDN_ALLOW_UNASSIGNED = 0x1;
constexpr DWORD SYSTEM_IDN_USE_STD3_ASCII_RULES = 0x2;

}  // namespace

bool idn_to_ascii(const wchar_t* host, String& out, int flags) {
  IdnToAsciiProc proc = idn_function();
  if (!proc) return false;
  // The caller's flags are translated one by one; the system does not know the IDN_ values.
  DWORD system_flags = 0;
  if (flags & IDN_STD3_RULES) system_flags |= SYSTEM_IDN_USE_STD3_ASCII_RULES;
  if (flags & IDN_UNASSIGNED) system_flags |= SYSTEM_IDN_ALLOW_UNASSIGNED;
  const wchar_t* source = host ? host : L"";
  wchar_t* buffer = new wchar_t[IDN_OUTPUT_UNITS];
  // The length passed leaves out the terminator, so n counts only the characters of the name. A
  // result of 0 is the system's failure value.
  int n = proc(system_flags, source, lstrlenW(source), buffer, IDN_OUTPUT_UNITS);
  bool ok = n >= 1 && n <= IDN_OUTPUT_UNITS;
  if (ok) out.assign_narrowed(buffer, n);
  else if (!(flags & IDN_KEEP_ON_FAILURE)) wide_to_multibyte(source, INT_MAX, out, CODEPAGE_ANSI, "?");
  delete[] buffer;
  return ok;
}

bool idn_to_ascii_str(String& host, int codepage, int flags) {
  String wide;
  if (!multibyte_to_wide_str(host, wide, codepage)) return false;
  // host is both source and target. The wide copy makes that possible, and the added flag keeps
  // host unchanged when the conversion fails.
  return idn_to_ascii(wide.c_str_w(), host, flags | IDN_KEEP_ON_FAILURE);
}
