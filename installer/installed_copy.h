// What an earlier installation left in the system's list of installed
// programs: the product's uninstall key read back, the master product's
// key, and registry values named by a path text.
#pragma once

#include "qx/core/string.h"

// Paths read from the registry are cut to this many characters.
inline constexpr int INSTALLED_PATH_MAX = 4096;

struct InstalledCopy {
  bool key_found = false;
  String location_w;    // InstallLocation, else the value field 30 names
  String version_w;     // DisplayVersion
  String shared_files_w;  // SharedFiles
  String start_menu_w;  // ProductStartMenu
  bool folder_exists = false;
  // An installed copy whose folder is still there.
  bool present() const { return key_found && folder_exists && location_w.length_w() > 0; }
};

// "Software\Microsoft\Windows\CurrentVersion\Uninstall\" + the key name.
String uninstall_key_path_w(const String& key_name_w);
// Whether the uninstall key exists.
bool uninstall_key_exists(const String& key_name_w);
// A text value of an uninstall key (UTF-16), cut to INSTALLED_PATH_MAX;
// false when the key or the value is missing.
bool read_uninstall_value(const String& key_name_w, const wchar_t* value_name, String& value_w);
// The product's installed copy; `path_value_w` (the script's install-path
// value, read by read_registry_value_path) names the value read when
// InstallLocation is empty.
InstalledCopy read_installed_copy(const String& key_name_w, const String& path_value_w);
// A value named by "HKLM\key\value" or "HKCU\key\value" (split at the last
// backslash), cut to INSTALLED_PATH_MAX. False for another prefix, a
// missing value or an empty one.
bool read_registry_path_value(const String& path_w, String& value_w);
// A value named by a registry value path with any root the registry paths
// know, long or short, with or without a leading backslash ("\HKCU\key\value",
// "HKEY_LOCAL_MACHINE\key\value"), as the install run writes the install
// folder into it; cut to INSTALLED_PATH_MAX. False without a root, for a
// missing value or an empty one.
bool read_registry_value_path(const String& path_w, String& value_w);
// True when the text begins with "HKLM\" or "HKCU\" (any letter case).
bool names_registry_value(const String& text_w);
