// The two shortcuts of the install run that stand apart from its list: the
// link in the root of a removable target's drive, and the pin on the
// taskbar (Windows 7 up to, not including, Windows 10). Each runs under the
// crash guard; a crash is reported in the failure summary.
#pragma once

#include "installer/shortcuts.h"
#include "qx/core/string.h"

inline constexpr wchar_t TASKBAR_PIN_VERB[] = L"taskbarpin";
inline constexpr wchar_t PINNED_FOLDER[] = L"Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar";

// The script's root-of-drive shortcut: "<drive>:\<name>.lnk" for the
// command, the install folder as working folder.
void root_shortcut_make(const ShortcutFolders& folders, String& failures);

// Whether the system's version takes a pin: 6.1 and later, before 10.
bool taskbar_pin_supported();

// The script's pin: a temporary link pinned through the shell's verb, then
// deleted; the pinned copy is recorded for removal.
void taskbar_pin(String& failures);
