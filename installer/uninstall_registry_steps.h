// The uninstaller's registry and system steps after the uninstall list:
// the product's own key (in the machine's and every user's software key),
// the script's registry lines recorded for removal, the firewall
// exceptions and the driver INF files.
#pragma once

#include <windows.h>

#include "qx/containers/deque.h"
#include "qx/core/string.h"

// Levels of empty parent keys deleted above the product key at most.
inline constexpr int PRODUCT_KEY_PARENT_LEVELS = 20;
// The pseudo-root of keys written below every user's hive.
inline constexpr wchar_t ALL_USERS_ROOT[] = L"\\HKAU\\";

// The registry view of a product's bitness: the 64-bit view for 1.
REGSAM uninstall_registry_view(uint32_t bitness);

// A product key the uninstaller refuses to delete: one that names no key
// or a key the system and other products share ("Microsoft", "Classes",
// "Policies", "Wow6432Node", "Clients", "RegisteredApplications").
bool product_key_protected(const String& product_key_w);

// Deletes "Software\" + the product key (UTF-16) with its subkeys below the
// machine root, then its empty parents (at most 20), then the same below
// every user's hive, stopping at "Software". A protected key is refused
// (reported in `failures`, false): the name comes from the registry.
bool uninstall_product_key(const String& product_key_w, REGSAM view, String& failures);

// The "[Registry2]" text (UTF-8 CSV lines): keys without subkeys and with
// more than one backslash, and the values of actions 2 and 3, deleted;
// "\HKAU\" paths below every user's hive.
void uninstall_registry_lines(const String& registry_text_utf8, REGSAM view);

// The firewall lines: ports by their protocol bits (1 TCP, 2 UDP),
// programs (installer variables expanded, relative to the install folder)
// by path.
void uninstall_firewall(const Deque<String>& lines, const String& install_folder_w);

// The INF files removed through the system's setup library, forced.
void uninstall_inf_files(const Deque<String>& lines);
