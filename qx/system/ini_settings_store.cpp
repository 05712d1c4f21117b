// INI_SettingsStore: path operations and the exchange of one key.
#include "qx/system/ini_settings_store.h"

#include "qx/core/var.h"
#include "qx/system/ini_profile.h"
#include "qx/system/path_text.h"

namespace {
// A static inside the function is built on first use, so a store created during another file's
// static initialisation still finds it ready.
String& default_file() {
  static String path;
  return path;
}
}  // namespace

const String& ini_settings_default_file() { return default_file(); }
void ini_settings_default_file_set(const String& path) { default_file().assign(path); }

// The default is taken at construction; setting another default later does not redirect existing
// stores.
INI_SettingsStore::INI_SettingsStore() { file.assign(default_file()); }
INI_SettingsStore::INI_SettingsStore(const String& file_path) { file.assign(file_path); }

void INI_SettingsStore::file_set_w(const String& name_w) { file = path_from_wide(name_w, 0); }

bool INI_SettingsStore::set_path(const char* text) {
  path.assign(text ? text : "");
  return true;
}

bool INI_SettingsStore::exchange(const char* name, Var& value) {
  if (writing) {
    String text = value.to_string();
    if (quote) return ini_write_escaped_string(path.c_str(), name, text.c_str(), file);
    return ini_write_string(path.c_str(), name, text.c_str(), file);
  }
  // The Var is turned into text before the read, so this happens even when the key proves absent.
  String& text = value.as_string_buffer();
  if (quote) return ini_read_escaped_string(&text, path.c_str(), name, file);
  return ini_read_string_if_present(&text, path.c_str(), name, file);
}

// The separator goes too: with '/' as separator, "a/b/c" is cut at 3, drops 2 characters and
// leaves "a/b".
void INI_SettingsStore::go_up() {
  int cut = -1;
  for (int i = path.length - 1; i >= 0; --i) {
    if (path.data[i] == separator) {
      cut = i;
      break;
    }
  }
  if (cut < 0)
    path.clear();
  else
    path.drop_right(path.length - cut);
}

// A name that itself contains the separator is appended whole, so one go_up then removes only its
// last part.
bool INI_SettingsStore::enter(const char* name) {
  String segment;
  segment.assign(name ? name : "");
  if (segment.is_blank()) return false;
  if (!path.is_empty()) path.append(&separator, 1);
  path.append(segment);
  return true;
}
