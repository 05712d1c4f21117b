/*
 * Cuts the process's command line into arguments, working on UTF-16 text. The program path is
 * dropped by command_line_take_first, the same splitter that takes the later arguments. Each take
 * shortens the text, so repeated calls walk through the line.
 */
#include "qx/system/command_line.h"

#include <windows.h>

#include "qx/core/string.h"
#include "qx/system/fatal.h"

namespace {

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

}  // namespace

String command_line_arguments() {
  String text;
  text.assign_w(GetCommandLineW());
  command_line_take_first(text);
  text.trim_left_whitespace_w();
  return text;
}

// The blank that ends an argument is removed with it: from abc"d e"f g this returns abc"d e"f and
// leaves g.
String command_line_take_first(String& text) {
  const wchar_t* p = text.c_str_w();
  int n = text.length_w();
  int i = 0;
  while (i < n && is_blank(p[i])) ++i;
  String argument;
  while (i < n) {
    wchar_t c = p[i];
    if (c == L'"') {
      // The quoted run up to its closing quote; "" inside stands for one.
      argument.append_wchar(L'"');
      ++i;
      while (i < n) {
        if (p[i] == L'"') {
          if (i + 1 < n && p[i + 1] == L'"') {
            argument.append_wchar(L'"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        argument.append_wchar(p[i++]);
      }
      // A run left open at the end of the text gets its closing quote here too.
      argument.append_wchar(L'"');
      continue;
    }
    ++i;
    if (is_blank(c)) break;
    argument.append_wchar(c);
  }
  text.remove_w(0, i);
  return argument;
}

bool is_command_line_switch(String& text) {
  if (text.length_w() == 0) return false;
  wchar_t first = text.wchar_at(0);
  if (first != L'/' && first != L'-') return false;
  text.remove_w(0, 1);
  return true;
}

void fail_invalid_parameter(const String& text) {
  fatal_error_w(L"Invalid command line parameter:\r\n%ls", text.c_str_w());
}

void fail_invalid_switch(const String& text) {
  fatal_error_w(L"Invalid command line switch:\r\n%ls", text.c_str_w());
}
