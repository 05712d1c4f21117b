// The uninstaller's first removal: the file associations the installation
// made are taken away, and the values they replaced (kept in a backup value
// named after the product) come back. An extension whose own value came
// back stays; a program identifier left without subkeys goes.
#pragma once

#include <windows.h>

#include "installer/uninstall_record.h"
#include "qx/containers/deque.h"
#include "qx/core/string.h"

// The root the associations live under (HKEY_CLASSES_ROOT unless a test
// points it at a key of its own); returns the previous one, null restores.
HKEY uninstall_classes_root_set(HKEY root);

// Puts every association back (the shell is told when any was given).
void uninstall_associations(const Deque<UninstallAssociation>& records, const String& display_name_w);
