// Services the installer's run and pages share: error boxes, the cancel
// question and the abort, the status line with its activity tick, the
// paths of the log and the uninstall record, the date test of the per-file
// step, the blank tests and the hidden command runner.
//
// Pages, the background window and the log are made by later modules; they
// reach these services through InstallerPageHooks, which they fill at
// start-up. Every box goes through system_message_box's seam.
#pragma once

#include <windows.h>

#include <cstdint>

#include "installer/checked_format.h"
#include "qx/core/string.h"
#include "qx/system/file_timestamp.h"

// ProductFlags bit: error boxes are shown in automatic mode too.
inline constexpr uint64_t PRODUCT_ERRORS_IN_AUTOMATIC_MODE = 1ull << 35;
// ProductFlags bit: the install-folder browser is rooted at the drives and
// offers file-system folders only, without shares.
inline constexpr uint64_t PRODUCT_BROWSE_DRIVES_ONLY = 1ull << 37;

// The wizard's page and background windows. A plug point the installer program fills it at start-up (wizard_pages_install, in its WinMain);
// tests replace the entries.
struct InstallerPageHooks {
  // The page window shown now, else null.
  HWND (*page_window)() = nullptr;
  // The background window, else null.
  HWND (*background_window)() = nullptr;
  // Shows a text on the progress page's status line.
  void (*show_status)(const String& text_w) = nullptr;
};
extern InstallerPageHooks installer_page_hooks;

// The tick count at the last status change.
extern DWORD activity_tick;

// The owner of message boxes: the page window, else the background window.
HWND message_owner();

// An error box (stop icon, foreground, owner message_owner) captioned with
// text 21 or "Error"; nothing for an empty text, nothing in automatic mode
// unless ProductFlags bit 35 is set.
void installer_error_box(const String& text_w);
// The same for an 8-bit text in code page 1252.
void installer_error_box_8(const char* text);
// A script text or other format expanded by the checked formatter first.
void installer_error_boxf(const String& format_w, const FormatArgument* arguments, int count);

// Yes/No with text 28 captioned text 20; Yes runs installer_abort.
void confirm_cancel();
// Outside automatic mode text 98 (install) or 101 (uninstall), caption 111,
// exclamation icon; then exit code 1.
[[noreturn]] void installer_abort();

// Records the activity tick and shows installer text t on the status line.
void set_status_text(int t);

// The install folder joined with the uninstall subfolder and a file name.
String uninstall_data_path(const wchar_t* name);
String install_log_path();
String install_log_path_8();
String uninstall_dat_path();

// True when the stamp has no date or no time, the file's time cannot be
// read, or the file's time is before the stamp.
bool file_is_older(const String& path_w, const FileTimestamp& stamp);

// True for a text made only of blanks, CR, LF and tabs (or empty).
bool is_blank_text(const String& text);
bool is_blank_text_w(const String& text_w);

// The choose-folder page's browser (text 11), starting at the folder; a
// chosen folder replaces it. True when one was chosen.
bool browse_install_folder(HWND owner, String& folder_w);
// The start-menu page's browser (text 88) rooted at the programs folder of
// all users (ShortcutMode 1) or of the user; the choice relative to it.
bool browse_start_menu_folder(HWND owner, String& folder_w);

// Runs a file through the command interpreter without a window, not waited
// for; falls back to the shell's "open" verb, hidden. True when started.
bool run_hidden_command(const String& file_w);
