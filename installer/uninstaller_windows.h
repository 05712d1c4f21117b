// The uninstaller's windows behind its window hooks: the background window
// in the look the uninstall entry keeps, the progress window in the banner
// look with its status line and bar, and the support-offer dialog.
#pragma once

#include <windows.h>

#include "installer/uninstall_entry.h"

// The background window's look for the uninstaller: its defaults (and the
// uninstall folder's picture when the product flags ask for it), then the
// entry's values; an empty title is the product's name.
void uninstaller_background_look_set(const UninstallEntryBackground& entry, const String& product_name_w);

// Fills uninstaller_window_hooks and the removal's status and progress
// hooks with these windows.
void uninstaller_windows_install();
