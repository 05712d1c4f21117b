// The Unicode map's settings (unicode_map.h): the "Filter" value, the
// favourites file and the window's section of htmledit.ini.
#include <cstdlib>
#include <string>

#include "qx/core/charset_names.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/unicode_map.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/path_text.h"

// ---- "Filter" ----

String unicode_filter_text(const std::vector<bool>& selected) {
  // Lists the blocks that are switched off, by first code and not by table position, so an entry
  // doesn't depend on the table's order. With the blocks starting at 128 and 256 off, the text is
  // "128,256".
  std::string text;
  for (int b = 0; b < UNICODE_BLOCK_COUNT && b < static_cast<int>(selected.size()); ++b) {
    if (selected[b]) continue;
    if (!text.empty()) text += ",";
    text += std::to_string(unicode_block_entry(b)->first);
  }
  return String(text.c_str());
}

// The reverse of unicode_filter_text: all blocks start selected and each number found clears the
// block that starts there. Numbers that match no block are ignored, and a null text leaves all
// selected.
void unicode_filter_read(const char* text, std::vector<bool>& selected) {
  selected.assign(UNICODE_BLOCK_COUNT, true);
  if (!text) return;
  const char* p = text;
  while (*p) {
    char* end = nullptr;
    long value = std::strtol(p, &end, 10);
    bool number = end != p;
    if (number)
      for (int b = 0; b < UNICODE_BLOCK_COUNT; ++b)
        if (unicode_block_entry(b)->first == value) selected[b] = false;
    // Without a number one character is skipped, so the loop can't stand still. The rest up to the
    // comma is dropped: "x5,128" clears only the block at 128.
    p = number ? end : p + 1;
    while (*p && *p != ',') ++p;
    if (*p == ',') ++p;
  }
}

// ---- the favourites file ----

bool unicode_favorites_read(const String& path, std::set<uint16_t>& out) {
  // Cleared before the file is opened, so a missing or unreadable file leaves an empty set and not
  // the old one.
  out.clear();
  String wide = path_to_wide(path);
  HANDLE file = CreateFileW(wide.c_str_w(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // At most the units kept, and an odd last byte left out.
  std::vector<unsigned char> bytes(static_cast<size_t>(unicode_favorites_max_units) * 2);
  DWORD got = 0;
  BOOL ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  if (!ok) return false;
  for (DWORD i = 0; i + 1 < got; i += 2) {
    // The low byte comes first: 0x57 followed by 0x5B makes 0x5B57. The set then sorts the units
    // and drops duplicates.
    int unit = bytes[i] | (bytes[i + 1] << 8);
    if (unicode_candidate_allowed(unit)) out.insert(static_cast<uint16_t>(unit));
  }
  return true;
}

bool unicode_favorites_write(const String& path, const std::set<uint16_t>& favorites) {
  String wide = path_to_wide(path);
  std::wstring target(wide.c_str_w());
  // The data goes to a second file that replaces the real one only when complete, so a failed
  // write leaves the old favourites in place.
  std::wstring beside = target + L".new";
  std::string bytes;
  for (uint16_t unit : favorites) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  HANDLE file = CreateFileW(beside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // With no favourites there is nothing to write; written stays 0, which matches the size, and an
  // empty file is stored.
  BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // A short write counts as a failure. The flush comes before the move, so the data is on its way
  // to disk before the name changes over.
  ok = ok && written == bytes.size() && FlushFileBuffers(file);
  // The file was opened without sharing, so it must be closed before it can be moved.
  CloseHandle(file);
  if (ok) ok = MoveFileExW(beside.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(beside.c_str());
  return ok != FALSE;
}

// ---- the window's section ----

void UnicodeCharacterMap::map_settings_exchange(bool load) {
  // One routine serves both directions: the store's writing flag decides whether the exchange
  // calls below read values or write them.
  INI_SettingsStore store(htmledit_ini_path());
  store.set_path(unicode_map_section);
  store.writing = !load;
  state_exchange(store, state_store_as_is | state_values);
  // The exchange may end the map, and its members must not be touched after that.
  if (!is_alive(this)) return;
  String filter_text = load ? String() : unicode_filter_text(filter_selection());
  bool have_filter = store.exchange_string(unicode_map_filter_key, filter_text);
  if (load) {
    ++settings_loads;
    std::vector<bool> selected;
    unicode_filter_read(have_filter ? filter_text.c_str() : "", selected);
    filter_selection_set(selected);
    chars_grid.first_row_set(0);
    options_apply();
    // The result isn't needed: a failed read leaves the set empty, and the map goes on without
    // favourites.
    unicode_favorites_read(unicode_favorites_path(), favorites);
    favorites_loaded = true;
    favorites_dirty = false;
    favorites_refill();
    return;
  }
  ++settings_saves;
  // The mark is cleared only after a successful write, so a failed one is tried again at the next
  // save.
  if (favorites_dirty && unicode_favorites_write(unicode_favorites_path(), favorites)) favorites_dirty = false;
}
