/*
 * Cuts UTF-16 argument text into single arguments and fills an NQHelpCommandLine from them. An
 * argument goes either to switch_take, which tries the known switches in turn, or becomes the
 * document path after unquoting and conversion. test_mode is shared between the arguments: once
 * set, it closes the quoted switches, so order on the line matters. The scan for the help switch
 * works on its own copy of the text and stores nothing.
 */
#include "qx/help/nqhelp_command_line.h"

#include <windows.h>

#include "qx/system/command_line.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"

namespace {

// The switch's rest starts with the letter and a double quote: the text
// after the quote, its closing quote removed.
bool quoted_switch(const String& rest, wchar_t letter, String& text_w) {
  if (rest.length_w() < 2) return false;
  wchar_t c = rest.wchar_at(0);
  // Setting bit 0x20 folds an ASCII capital to lower case, so letter must be passed in lower case.
  if ((c | 0x20) != letter || rest.wchar_at(1) != L'"') return false;
  text_w.assign_w(rest.c_str_w() + 2, rest.length_w() - 2);
  if (text_w.length_w() > 0 && text_w.wchar_at(text_w.length_w() - 1) == L'"') text_w.remove_w(text_w.length_w() - 1, 1);
  return true;
}

bool is_help(const String& rest) {
  String lower = rest;
  lower.to_lower_w();
  return lower.length_w() == 4 && wcsncmp(lower.c_str_w(), L"help", 4) == 0;
}

void switch_take(const String& argument, String& rest, NQHelpCommandLine& out) {
  String text_w;
  if (!out.test_mode && quoted_switch(rest, L'c', text_w)) {
    out.caption = nqhelp_to_ansi(text_w);
  } else if (!out.test_mode && quoted_switch(rest, L'k', text_w)) {
    out.keyword = nqhelp_to_ansi(text_w);
  } else if (is_help(rest)) {
    // The switch that brought the program here.
  } else if (!out.test_mode && quoted_switch(rest, L't', text_w)) {
    out.test_mode = true;
    // Replaces a keyword given earlier on the line, and stays UTF-16 because it is used as a file
    // name.
    out.keyword = text_w;
  } else {
    fail_invalid_switch(argument);
  }
}

}  // namespace

String nqhelp_to_ansi(const String& text_w) {
  String out;
  int n = text_w.length_w();
  if (n == 0) return out;
  // The first call only measures. Since n leaves out the terminating zero, size does too, and the
  // second call fills exactly that many bytes.
  int size = WideCharToMultiByte(CP_ACP, 0, text_w.c_str_w(), n, nullptr, 0, "?", nullptr);
  if (size <= 0) return out;
  out.length_set(size);
  WideCharToMultiByte(CP_ACP, 0, text_w.c_str_w(), n, out.data, size, "?", nullptr);
  return out;
}

bool command_line_has_help_switch(const String& arguments_w) {
  String text = arguments_w;
  while (text.length_w() > 0) {
    String argument = command_line_take_first(text);
    if (is_command_line_switch(argument) && is_help(argument)) return true;
  }
  return false;
}

void nqhelp_command_line_parse(const String& arguments_w, NQHelpCommandLine& out) {
  String text = arguments_w;
  text.trim_left_whitespace_w();
  while (text.length_w() > 0) {
    String argument = command_line_take_first(text);
    text.trim_left_whitespace_w();
    if (argument.length_w() == 0) continue;
    // The switch test works on a copy, so the fatal message can show the argument as it was typed.
    String rest = argument;
    if (is_command_line_switch(rest)) {
      switch_take(argument, rest, out);
      continue;
    }
    if (out.document.length > 0) fail_invalid_parameter(argument);
    String path_w = argument;
    path_w.trim_and_unquote_w();
    String path = path_from_wide(path_w);
    path_make_absolute_in_current_folder(path);
    out.document = path;
  }
}
