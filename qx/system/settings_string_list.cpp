// Counted lists of texts in a settings store.
#include <cstdio>

#include "qx/system/settings_store.h"

// Keeps a list as a count followed by numbered entries, written or read through the typed
// exchanges as the writing flag says.
bool SettingsStore::string_list_exchange(const char* key, Vector<String>& list, int max) {
  if (!key || !*key) return false;
  char name[300];
  snprintf(name, sizeof name, "%sCount", key);
  if (writing) {
    int count = list.count;
    exchange_int(name, &count);
    for (int i = 0; i < list.count; ++i) {
      snprintf(name, sizeof name, "%s%d", key, i);
      exchange_string(name, *list.at(i));
    }
    return true;
  }
  list.count_set(0);
  int count = 0;
  if (!exchange_int(name, &count)) count = 0;
  // A stored count of 12 with max 10 reads entries 0 to 9; a negative count reads none.
  if (count > max) count = max;
  for (int i = 0; i < count; ++i) {
    snprintf(name, sizeof name, "%s%d", key, i);
    String text;
    if (!exchange_string(name, text)) text.clear();
    list.add(text);
  }
  return true;
}
