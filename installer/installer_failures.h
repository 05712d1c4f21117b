// The installer's fatal path: the error box every fatal message ends in,
// the corrupt-installer report and the exit.
#pragma once

#include <windows.h>

#include "installer/payload_reader.h"

// Built-in text of the corrupt-installer message (a format with the error
// number); the script's text 13 takes its place once the script gave one.
inline constexpr wchar_t CORRUPT_INSTALLER_TEXT[] =
    L"This installation program is corrupt.  This is usually caused by a faulty download, but it "
    L"can also be caused by a virus on your computer.  The installation cannot proceed.\r\n\r\n"
    L"Delete the corrupted installer (to prevent caching), then re-download it.  If the problem "
    L"persists, check your system for viruses.\r\n\r\nError code: %d";
inline constexpr int INSTALLER_TEXT_CORRUPT = 13;

// The framework's fatal callback: the 8-bit message (code page 1252) in an
// error box captioned with TEXT_ERROR_CAPTION ("Error" while it is empty), then exit
// code 1.
int fatal_error_box(const char* text);

// The corrupt-installer message for an error number, then exit code 1.
[[noreturn]] void report_corrupt_installer(int error);
// The corrupt-installer message's text for a number.
String corrupt_installer_text(int error);
// A failed payload step: its number or its own message.
[[noreturn]] void payload_failure(const PayloadOutcome& outcome);

// What the exit path asks of the modules that own the page, the background
// window, the log and the notification worker (each filled at start-up;
// a null step is skipped). A plug point the installer program fills:
// close_page and background_window through wizard_pages_install (in its
// WinMain), notify_cleanup_at_exit when a notification request starts.
struct InstallerExitHooks {
  void (*close_page)() = nullptr;
  HWND (*background_window)() = nullptr;
  void (*remove_log_body)() = nullptr;
  void (*wait_for_notification)() = nullptr;
  void (*notify_cleanup_at_exit)() = nullptr;
};
extern InstallerExitHooks installer_exit_hooks;

// The installer's exit codes. An installing run that ends normally, is
// cancelled or is refused ends with INSTALL_ENDED; one whose install run
// met failures (a file that could not be written, ...) with
// INSTALL_FAILURES; a silent run that met a running program of the product
// it would replace installs nothing and ends with PROGRAM_RUNNING. Uninstall
// mode ends with UNINSTALL_ENDED, or with NOTHING_INSTALLED when no product
// of the given name is installed (nothing was removed).
enum InstallerExitCode : int {
  EXIT_UNINSTALL_ENDED = 0,
  EXIT_INSTALL_ENDED = 1,
  EXIT_INSTALL_FAILURES = 2,
  EXIT_PROGRAM_RUNNING = 3,
  EXIT_NOTHING_INSTALLED = 4,
};

// Ends the run with the exit code, in this order: the open page closed, the
// background window minimised and destroyed, pending messages processed,
// the temporary log body closed and removed, a running notification waited
// for, the exit registrations of the notifications removed, OLE shut down,
// the process ended (terminated with the code should ending it throw).
[[noreturn]] void installer_exit(int code);
