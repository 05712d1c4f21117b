// Reading back what an earlier installation left in the registry.
#include "installer/installed_copy.h"

#include <windows.h>

#include "qx/system/file_ops.h"
#include "qx/system/registry_key.h"
#include "qx/system/registry_paths.h"

namespace {

// Reads back what an earlier installation wrote to the registry, as UTF-16 texts. A caller gives
// either a key name, which is put behind the fixed uninstall list under HKEY_LOCAL_MACHINE, or a
// path text whose root and last backslash pick the key and the value. Single values go through
// read_value, which opens, reads and cuts in one call; read_installed_copy opens its key once for
// four values and then settles the install folder. No state is kept between calls.
constexpr wchar_t UNINSTALL_LIST[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr int ROOT_PREFIX_LENGTH = 5;  // "HKLM\" and "HKCU\"

void cut_to_limit(String& text_w) {
  if (text_w.length_w() > INSTALLED_PATH_MAX) {
    // The text is copied first, so that assign_w does not read from the buffer it is replacing.
    String whole = text_w;
    text_w.assign_w(whole.c_str_w(), INSTALLED_PATH_MAX);
  }
}

bool read_value(HKEY root, const String& key_w, const wchar_t* name, String& value_w) {
  RegistryKey key;
  if (!key.open_w(root, key_w.c_str_w(), RK_OPEN_ONLY, RK_ACCESS_READ)) return false;
  String read;
  if (!key.read_string_w(name, read, RK_WIDE)) return false;
  // The caller's text is replaced only once the open and the read have both succeeded. An empty
  // value still counts as read here; the two path readers reject it themselves.
  value_w = read;
  cut_to_limit(value_w);
  return true;
}

HKEY prefix_root(const String& text_w) {
  // Both comparisons read five characters, so a shorter text is refused before them.
  if (text_w.length_w() < ROOT_PREFIX_LENGTH) return nullptr;
  if (CompareStringOrdinal(text_w.c_str_w(), ROOT_PREFIX_LENGTH, L"HKLM\\", ROOT_PREFIX_LENGTH, TRUE) == CSTR_EQUAL)
    return HKEY_LOCAL_MACHINE;
  if (CompareStringOrdinal(text_w.c_str_w(), ROOT_PREFIX_LENGTH, L"HKCU\\", ROOT_PREFIX_LENGTH, TRUE) == CSTR_EQUAL)
    return HKEY_CURRENT_USER;
  return nullptr;
}

}  // namespace

String uninstall_key_path_w(const String& key_name_w) {
  String path;
  path.assign_w(UNINSTALL_LIST);
  path.append(key_name_w);
  return path;
}

bool uninstall_key_exists(const String& key_name_w) {
  if (key_name_w.length_w() == 0) return false;
  RegistryKey key;
  return key.open_w(HKEY_LOCAL_MACHINE, uninstall_key_path_w(key_name_w).c_str_w(), RK_OPEN_ONLY, RK_ACCESS_READ) != 0;
}

bool read_uninstall_value(const String& key_name_w, const wchar_t* value_name, String& value_w) {
  if (key_name_w.length_w() == 0) return false;
  return read_value(HKEY_LOCAL_MACHINE, uninstall_key_path_w(key_name_w), value_name, value_w);
}

bool names_registry_value(const String& text_w) { return prefix_root(text_w) != nullptr; }

bool read_registry_path_value(const String& path_w, String& value_w) {
  HKEY root = prefix_root(path_w);
  if (!root) return false;
  int n = path_w.length_w();
  // The walk back stops at the prefix. For "HKLM\A\B" n is 8 and last ends at 6, which gives key
  // "A" and name "B"; for "HKLM\B" it ends at 4, the key stays empty and the rest is the name.
  int last = n - 1;
  while (last >= ROOT_PREFIX_LENGTH && path_w.wchar_at(last) != L'\\') last--;
  String key;
  String name;
  if (last >= ROOT_PREFIX_LENGTH) {
    key.assign_w(path_w.c_str_w() + ROOT_PREFIX_LENGTH, last - ROOT_PREFIX_LENGTH);
    name.assign_w(path_w.c_str_w() + last + 1, n - last - 1);
  } else {
    name.assign_w(path_w.c_str_w() + ROOT_PREFIX_LENGTH, n - ROOT_PREFIX_LENGTH);
  }
  String read;
  // A path that ends in a backslash has an empty name, which in the registry means the key's
  // default value.
  if (!read_value(root, key, name.length_w() > 0 ? name.c_str_w() : L"", read)) return false;
  if (read.length_w() == 0) return false;
  value_w = read;
  return true;
}

bool read_registry_value_path(const String& path_w, String& value_w) {
  String key_w, name_w;
  HKEY root = registry_path_split_root_and_last_w(path_w, key_w, name_w);
  if (!root) return false;
  String read;
  if (!read_value(root, key_w, name_w.length_w() > 0 ? name_w.c_str_w() : L"", read)) return false;
  if (read.length_w() == 0) return false;
  value_w = read;
  return true;
}

InstalledCopy read_installed_copy(const String& key_name_w, const String& path_value_w) {
  InstalledCopy copy;
  if (key_name_w.length_w() == 0) return copy;
  RegistryKey key;
  if (!key.open_w(HKEY_LOCAL_MACHINE, uninstall_key_path_w(key_name_w).c_str_w(), RK_OPEN_ONLY, RK_ACCESS_READ))
    return copy;
  copy.key_found = true;
  // The results of these reads are not tested: a missing value does not make the copy count as not
  // found.
  key.read_string_w(L"InstallLocation", copy.location_w, RK_WIDE);
  key.read_string_w(L"DisplayVersion", copy.version_w, RK_WIDE);
  key.read_string_w(L"SharedFiles", copy.shared_files_w, RK_WIDE);
  key.read_string_w(L"ProductStartMenu", copy.start_menu_w, RK_WIDE);
  cut_to_limit(copy.location_w);
  cut_to_limit(copy.start_menu_w);
  if (copy.location_w.length_w() == 0 && path_value_w.length_w() > 0)
    read_registry_value_path(path_value_w, copy.location_w);
  // Tested after the fallback above, so that a folder found through path_value_w is checked as
  // well.
  copy.folder_exists = copy.location_w.length_w() > 0 && path_exists_w(copy.location_w);
  return copy;
}
