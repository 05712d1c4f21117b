// The installer's message boxes: Yes/No and OK/Cancel questions and general
// boxes, each brought to the foreground with the arrow cursor and, when it
// opens, centred like the pages, given the product's icons (when the script
// asks for them) and its button captions from the text table (Yes text 79,
// No text 80, Cancel text 49, Retry text 100).
//
// Every box goes through system_message_box_owned's seam: with a hook
// installed no window opens. The placement helper is shared with the pages.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"

// ProductFlags bit: dialogs and boxes carry the product's large and small
// icons.
inline constexpr uint64_t PRODUCT_DIALOG_ICONS = 1ull << 52;

// Text numbers of the replaced button captions.
enum InstallerBoxText {
  TEXT_BOX_YES = 79,
  TEXT_BOX_NO = 80,
  TEXT_BOX_RETRY = 100,
};

// A box of the given MB_* style over message_owner(); a null caption is the
// installer's caption. Returns the system's answer.
int message_box(const String& text_w, const String* caption_w, unsigned style);
// 8-bit texts in the script's code page.
int message_box_8(const char* text, const char* caption, unsigned style);
// Question icon; true on Yes.
bool ask_yes_no(const String& text_w, const String& caption_w);
// Question icon; true on OK.
bool ask_ok_cancel(const String& text_w, const String& caption_w);

// Centres a window over the background window, else over the work area of
// the screen.
void center_installer_window(HWND window);
// Sets the product's icons on a window when the script asks for them.
void product_icons_set(HWND window);

// Tests: called with each box once it is set up (before it is shown to the
// user); null for none. Returns the previous observer.
using InstallerBoxObserver = void (*)(HWND box);
InstallerBoxObserver installer_box_observer_set(InstallerBoxObserver observer);
