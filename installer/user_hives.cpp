// Every user's hive: the list of hives and per-hive key creation and deletion.
#include "installer/user_hives.h"

#include "qx/system/registry_key.h"
#include "qx/system/registry_paths.h"

namespace {

// Applies one registry operation to every user's hive, carrying on past a hive that fails and
// folding the failures into one bool. user_hives_list supplies the names, from the profile list or
// else from the loaded hives, and is called afresh for each operation. Key creation and deletion
// have loops of their own, while the two value functions share each_hive_key. Names and root both
// come from source(), so a replacement redirects them together.
const UserHiveSource system_source;
const UserHiveSource* current_source = nullptr;

const UserHiveSource& source() { return current_source ? *current_source : system_source; }

bool ends_with_nocase_w(const String& text_w, const wchar_t* tail) {
  int n = text_w.length_w(), m = static_cast<int>(wcslen(tail));
  // A shorter text would put the start of the comparison before the buffer. "S-1-5-21_Classes" has
  // 16 characters and the tail 8, so the comparison starts at index 8.
  if (n < m) return false;
  return _wcsicmp(text_w.c_str_w() + n - m, tail) == 0;
}

// The subkey names of root\key (UTF-16), passed through `keep`; false when
// the key cannot be opened.
template <class Keep>
bool subkey_names(HKEY root, const wchar_t* key, List<String>& out, Keep keep) {
  RegistryKey rk;
  if (!rk.open_w(root, key, RK_OPEN_ONLY, RK_ACCESS_READ)) return false;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    // The call overwrites size with the length of the name it found, so it must be reset on each
    // pass. Key names have at most 255 characters, which leaves room for the zero.
    DWORD size = 256;
    if (RegEnumKeyExW(rk.key, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    String name_w;
    name_w.assign_w(name, static_cast<int>(size));
    if (keep(name_w)) out.add(name_w);
  }
  return true;
}

}  // namespace

// Only the pointer is kept, so the replacement must outlive its use.
const UserHiveSource* user_hive_source_set(const UserHiveSource* replacement) {
  const UserHiveSource* previous = current_source;
  current_source = replacement;
  return previous;
}

HKEY user_hives_root() { return source().users_root; }

bool user_hives_list(List<String>& hives_w) {
  hives_w.clear();
  const UserHiveSource& s = source();
  auto any = [](const String&) { return true; };
  // The fallback depends on opening the profile list, not on finding names: a list that opens but
  // is empty gives false without a look at the users root.
  if (!subkey_names(s.profile_list_root, s.profile_list_key, hives_w, any)) {
    subkey_names(s.users_root, L"", hives_w, [](const String& name_w) {
      return _wcsicmp(name_w.c_str_w(), L".DEFAULT") != 0 && !ends_with_nocase_w(name_w, L"_Classes");
    });
  }
  return hives_w.count > 0;
}

bool all_users_key_create(const String& key_path_w, REGSAM view) {
  List<String> hives;
  user_hives_list(hives);
  bool ok = true;
  for (const String& hive_w : hives) {
    RegistryKey hive;
    // A profile can be listed while its hive is not loaded below the users root. Its open fails
    // and makes the result false, but the other hives still get the key.
    if (!hive.open_w(source().users_root, hive_w.c_str_w(), RK_OPEN_ONLY, RK_ACCESS_READ | view)) {
      ok = false;
      continue;
    }
    RegistryKey created;
    if (!created.open_w(hive.key, key_path_w.c_str_w(), 0, RK_ACCESS_WRITE | view)) ok = false;
  }
  return ok;
}

bool all_users_key_delete(const String& key_path_w, int flags, REGSAM view) {
  // An empty path has no last part to name as the key to delete below the hive.
  if (key_path_w.is_empty()) return true;
  String parent_w = key_path_w;
  String last_w = registry_path_split_last_w(parent_w);
  List<String> hives;
  user_hives_list(hives);
  bool ok = true;
  for (const String& hive_w : hives) {
    String below_w = registry_path_join_w(hive_w, parent_w);
    int result = RegistryKey::delete_key_at_w(source().users_root, below_w.c_str_w(), last_w.c_str_w(), flags, view);
    if (result == RK_DELETE_FAILED) ok = false;
  }
  return ok;
}

namespace {

// Calls `visit` with key_path opened (created) below each hive; false when
// one hive's key could not be made or `visit` failed.
template <class Visit>
bool each_hive_key(const String& key_path_w, REGSAM view, Visit visit) {
  List<String> hives;
  user_hives_list(hives);
  bool ok = true;
  for (const String& hive_w : hives) {
    String below_w = registry_path_join_w(hive_w, key_path_w);
    HKEY key = nullptr;
    // This also creates missing keys along the path, for a value deletion as well as for a write.
    if (RegCreateKeyExW(source().users_root, below_w.c_str_w(), 0, nullptr, 0, RK_ACCESS_WRITE | view, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
      ok = false;
      continue;
    }
    if (!visit(key)) ok = false;
    RegCloseKey(key);
  }
  return ok;
}

}  // namespace

bool all_users_value_set(const String& key_path_w, const String& name_w, DWORD type, const String& bytes,
                         REGSAM view) {
  return each_hive_key(key_path_w, view, [&](HKEY key) {
    // A null name addresses the key's default value. The bytes go in unchanged, so a text type
    // needs its terminating zero inside bytes.
    return RegSetValueExW(key, name_w.length_w() > 0 ? name_w.c_str_w() : nullptr, 0, type,
                          reinterpret_cast<const BYTE*>(bytes.data), static_cast<DWORD>(bytes.length)) ==
           ERROR_SUCCESS;
  });
}

bool all_users_value_delete(const String& key_path_w, const String& name_w, REGSAM view) {
  return each_hive_key(key_path_w, view, [&](HKEY key) {
    LSTATUS r = RegDeleteValueW(key, name_w.length_w() > 0 ? name_w.c_str_w() : nullptr);
    // The key may have been created a moment ago by each_hive_key, so a value that is not there
    // counts as deleted.
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
  });
}
