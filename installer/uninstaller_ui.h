// What the uninstaller shows: its questions and messages (message boxes
// through system_message_box), the status line and progress bar of its
// progress window, and the waits that keep a status readable. The
// background window, the progress window and the support-offer dialog are
// reached through hooks that their modules fill at start-up; a null hook
// shows nothing.
#pragma once

#include <windows.h>

#include "installer/checked_format.h"
#include "installer/uninstall_entry.h"
#include "qx/core/string.h"

// Button of the support-offer dialog that takes the offer.
inline constexpr int SUPPORT_OFFER_TAKEN = 1001;
// Look number of the progress window in the banner look.
inline constexpr int PROGRESS_LOOK_BANNER = 2;
// Shortest time a status stays on screen before the next step (ms).
inline constexpr DWORD UNINSTALL_STATUS_MS = 700;

// The uninstaller's windows. A plug point the installer program fills it at start-up (uninstaller_windows_install, in its WinMain);
// tests replace the entries with recorders.
struct UninstallerWindowHooks {
  void (*background_show)(const UninstallEntryBackground& look, HICON large, HICON small) = nullptr;
  void (*progress_show)(int look) = nullptr;
  void (*progress_close)() = nullptr;
  // The button the user pressed in the support-offer dialog.
  int (*support_offer)(const String& link_w) = nullptr;
};
extern UninstallerWindowHooks uninstaller_window_hooks;

// The run's automatic mode (no questions, no messages).
bool uninstaller_automatic();

// Text `text` formatted with the arguments, captioned with text `caption`,
// as a Yes/No question; true for Yes.
bool uninstall_ask(int text, int caption, const FormatArgument* arguments, int count);
// A message box with a UTF-16 text and the style; the caption is text
// `caption` (the program's caption while that is empty).
void uninstall_message(const String& text_w, int caption, unsigned style);

// Status text `text` on the progress window's status line (the time is
// recorded), and the progress bar.
void uninstall_status(int text);
void uninstall_progress(int percent);
// Outside automatic mode, keeps the last status visible until 700 ms have
// passed since it was set, pumping messages.
void uninstall_wait();

// A link the support offer may open: the trimmed text, with no blank or
// control character in it, recognised as a link with no extra flags.
bool support_offer_is_link(const String& text);
