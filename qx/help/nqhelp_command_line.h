// The help viewer's command line: the switch that makes the program run as
// the viewer, and the viewer's own arguments (document, caption, keyword,
// keyword test file).
//
// Arguments are taken one by one (a double-quoted part stays inside its
// argument). Switches start with '/' or '-' and are matched by their start,
// ignoring case: c"text (caption), k"text (keyword), help (ignored),
// t"file (keyword test mode: the keyword field holds the file name,
// UTF-16). After t"file any other switch, and any unknown switch, is the
// fatal "Invalid command line switch"; a second document is the fatal
// "Invalid command line parameter". A c or k switch without its opening
// double quote is unknown; a missing closing quote leaves the text to the
// end of the argument.
#pragma once

#include "qx/core/string.h"

constexpr const char* nqhelp_default_caption = "NQHelp";

struct NQHelpCommandLine {
  String document;  // framework path text, absolute; empty: none
  String caption = String(nqhelp_default_caption);  // ANSI
  String keyword;   // ANSI keyword, or the UTF-16 test file name in test mode
  bool test_mode = false;
};

// True when any argument of the UTF-16 argument text is a switch whose rest
// equals "help", ignoring case.
bool command_line_has_help_switch(const String& arguments_w);
// Reads the UTF-16 argument text; bad arguments end in the fatal reports.
void nqhelp_command_line_parse(const String& arguments_w, NQHelpCommandLine& out);
// UTF-16 text in the ANSI code page, '?' for characters it lacks.
String nqhelp_to_ansi(const String& text_w);
