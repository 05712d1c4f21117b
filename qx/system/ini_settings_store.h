// INI_SettingsStore: the SettingsStore over an INI file.
//
// The store's path is the section (segments joined by the separator), each
// exchange reads or writes one key of it through the private-profile
// wrappers. A new store addresses the default file, which the settings
// start-up sets to the user's globals.ini (ini_settings_default_file_set);
// with quote set, values are percent-escaped and quoted when they begin or
// end with white space.
#pragma once

#include "qx/core/string.h"
#include "qx/system/settings_store.h"

class Var;

// The file a new INI_SettingsStore addresses (path text); "" until set.
const String& ini_settings_default_file();
void ini_settings_default_file_set(const String& path);

class INI_SettingsStore : public SettingsStore {
 public:
  String file;         // path text
  bool quote = false;  // escaped wrappers

  INI_SettingsStore();
  explicit INI_SettingsStore(const String& file_path);

  void file_set_w(const String& name_w);

  // The path becomes the text unchanged; true.
  bool set_path(const char* text) override;
  // Writing: the Var's text under section = path, key = name. Reading: the
  // Var becomes text and receives the value; false when the key is absent.
  bool exchange(const char* name, Var& value) override;
  // Cuts the path at its last separator (empty when it has none).
  void go_up() override;
  // False for a blank segment; else appends separator (when the path is not
  // empty) and segment.
  bool enter(const char* name) override;
};
