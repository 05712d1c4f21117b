// The batch runner: runs the setup script's and the command line's batch
// commands (before and after the install, at exit, around the uninstall)
// as a batch file "SETUPBAT.BAT" through the system's command interpreter.
// The batch first sets 42 environment variables that describe the
// installation, then runs the commands; what it prints goes to the log.
#pragma once

#include "qx/core/string.h"

struct BatchRequest {
  String commands;  // 8-bit text in code page 1252, lines separated by line breaks
  bool hidden = false;
  String title_w;   // empty: the run is neither logged nor captured
};

// True when the batch ran (or there was nothing to run).
bool run_batch(const BatchRequest& request);

// The expanded %comspec% when it expands; else command.com in the Windows
// folder on the Windows 95 family, else cmd.exe in the 32-bit system folder.
String command_interpreter_path();

// The UTF-16 text without its PAUSE lines (trimmed, one leading "@" dropped,
// any case); every other line kept as it was.
String batch_remove_pause_lines(const String& text_w);

// The UTF-16 text encoded for the interpreter behind its code-page line:
// UTF-8 after "@chcp 65001 >nul" on Windows NT 6.1 or later when the text
// is not pure ASCII, else code page 1252 after "@chcp 1252 >nul".
String batch_add_code_page_line(const String& text_w);

// "@echo off" and the 42 SET lines (UTF-16, CR LF ends). Every line is
// written SET "Name=value" with "%" doubled, so a folder name holding
// "&", "|", "<", ">", "^" or "%" reaches the batch as it is; a line break
// in a value (a product name, say) becomes a blank.
String batch_variable_lines();

// The whole batch file's bytes: header, commands (PAUSE lines removed when
// asked), code-page line, CR LF line ends, a final line end.
String batch_file_text(const String& commands_1252, bool remove_pause);
