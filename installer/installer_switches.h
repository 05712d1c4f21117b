// The installer's command line: the switches, their parser and the usage
// text.
//
// The parser takes at most 19 atoms from the front of the arguments (a run
// up to a blank; a double-quoted part, blanks included, stays in its atom
// with its quotes). Each must begin with "/" or "-". Recognised, without
// regard to case, in this order: "A" (automatic mode), "D:" folder, "N:"
// product name, "U" (uninstall, optional ":" name), "R:" + quote (program
// run at the end; backquotes become double quotes), "B1:"/"B2:"/"B3:" +
// quote (extra batch commands in the ANSI code page; "~~" is a line break),
// "MIN" (minimised start). Anything else stops the parse with a message for
// the usage text.
#pragma once

#include "qx/core/string.h"

inline constexpr int INSTALLER_MAX_ATOMS = 19;
inline constexpr int INSTALLER_BATCH_SWITCHES = 3;

struct InstallerSwitches {
  bool automatic = false;
  // /D: as given (UTF-16) and in the framework's path form.
  String install_folder_w;
  String install_folder_path;
  // /N: (UTF-16); product_name_given tells an empty /N: from none.
  String product_name_w;
  bool product_name_given = false;
  bool uninstall = false;
  String uninstall_name_w;
  String run_at_end_w;
  // /B1: to /B3: (8-bit, ANSI code page).
  String batch_extra[INSTALLER_BATCH_SWITCHES];
  bool minimised = false;

  void clear();
};

struct SwitchParseResult {
  bool ok = true;
  // The message in front of the usage text (UTF-16) when not ok.
  String message_w;
};

// Parses UTF-16 arguments (the program's name already removed) into
// `switches`, which is cleared first.
SwitchParseResult parse_installer_switches(const String& arguments_w, InstallerSwitches& switches);

// The usage text (UTF-16) for a message and the program's file name.
String installer_usage_text(const String& message_w, const String& program_name_w);

// The usage text through the fatal-error path: a box, then exit code 1.
[[noreturn]] void show_usage(const String& message_w);
