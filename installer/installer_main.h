// The installer's run: start-up, command line, uninstall mode, payload and
// script, and what follows the script.
#pragma once

#include <windows.h>

#include "qx/system/crash_reporter.h"

// Never returns: exit code 0 after uninstall mode, 1 after every other run.
[[noreturn]] void installer_main(HINSTANCE instance);

// The crash handler start-up installs (the framework's, unless a test
// program sets its own before installer_main).
void installer_crash_handler_set(CrashHandler handler);

// The install run, called after the run before the install (pages, checks
// and the install folder). Null: nothing; the run then ends with exit
// code 1.
void installer_after_payload_set(void (*step)());

// Puts back the file-system redirection that a 64-bit product's script had
// switched off (nothing in a 64-bit installer).
void installer_redirection_restore();
