// SettingsStore: path walking and the default virtual operations.
#include "qx/system/settings_store.h"

// Walks a settings path through the virtual go_root and enter, so a store that overrides those two
// inherits the walk.
bool SettingsStore::set_path(const char* text) {
  if (!text) return false;
  if (!*text) return go_root();
  const char* p = text;
  if (*p == separator) {
    if (!go_root()) return false;
    p++;
  }
  String segment;
  const char* start = p;
  // With '\' as separator, "\a\b\c" goes to the root, enters a, then b; c is not entered.
  for (; *p; p++) {
    if (*p != separator) continue;
    segment.assign(start, static_cast<int>(p - start));
    if (!enter(segment.c_str())) return false;
    start = p + 1;
  }
  return true;
}

bool SettingsStore::go_root() { return false; }
void SettingsStore::go_up() {}
bool SettingsStore::remove(const char*) { return false; }
bool SettingsStore::enter(const char*) { return false; }
void SettingsStore::clear() {}
