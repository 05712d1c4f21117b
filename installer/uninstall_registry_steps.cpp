// The uninstaller's product key, registry lines, firewall and INF files.
#include "installer/uninstall_registry_steps.h"

#include "installer/firewall_profile.h"
#include "installer/installer_variables.h"
#include "installer/user_hives.h"
#include "installer/utility_services.h"
#include "qx/containers/list.h"
#include "qx/core/codepage.h"
#include "qx/core/csv_reader.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"
#include "qx/system/registry_key.h"
#include "qx/system/registry_paths.h"

namespace {

// Undoes the registry, firewall and driver INF entries of an installation, each step on its own
// and mostly carrying on past failures. The product key goes with all its subkeys, then emptied
// parents are climbed through; recorded registry lines remove only single values and keys that
// have become empty. Paths under the all-users prefix are repeated below each hive that
// user_hives_list returns. The registry view is passed down from the caller to each open and
// delete, so one run must use the same view throughout.
String wide(const wchar_t* text) { return String::from_concat_w(text, nullptr); }

// A key that can't be opened reports no subkeys and leaves has_values untouched, so the caller
// must preset it.
bool key_has_subkeys(HKEY root, const String& path_w, REGSAM view, bool* has_values = nullptr) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, path_w.c_str_w(), 0, KEY_READ | view, &k) != ERROR_SUCCESS) return false;
  DWORD subkeys = 0, values = 0;
  RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                   nullptr);
  RegCloseKey(k);
  if (has_values) *has_values = values > 0;
  return subkeys > 0;
}

// Deletes the key with its subkeys, then its parents while they hold
// nothing, at most `levels`, never the stop key itself.
void delete_key_and_empty_parents(HKEY root, String path_w, REGSAM view, const wchar_t* stop) {
  // The split cuts the last name off parent_w and returns it: "Software\Acme\App" gives the parent
  // "Software\Acme" and the name "App".
  String parent_w = path_w;
  String last_w = registry_path_split_last_w(parent_w);
  RegistryKey::delete_key_at_w(root, parent_w.c_str_w(), last_w.c_str_w(), 0, view);
  // With the stop key "Software", "Software\Acme\App" loses App, then Acme if it is empty, and the
  // next round ends at "Software". The level limit bounds the climb even if the stop key is never
  // met.
  for (int level = 0; level < PRODUCT_KEY_PARENT_LEVELS && parent_w.length_w() > 0; level++) {
    if (parent_w.equals_w_nocase(stop)) break;
    bool has_values = false;
    // A parent with values but no subkeys still holds someone's data, so both are checked before
    // the delete.
    if (key_has_subkeys(root, parent_w, view, &has_values) || has_values) break;
    String above_w = parent_w;
    String name_w = registry_path_split_last_w(above_w);
    // A parent that can't be deleted ends the climb, since the keys above it then still hold a
    // subkey.
    if (RegistryKey::delete_key_at_w(root, above_w.c_str_w(), name_w.c_str_w(), RK_DELETE_ONLY_EMPTY, view) !=
        RK_DELETE_DONE)
      break;
    parent_w = above_w;
  }
}

// The path without the all-users prefix, or empty when it has none.
String below_all_users(const String& path_w) {
  if (!path_w.starts_with_nocase_w(ALL_USERS_ROOT)) return String();
  String r = path_w;
  r.drop_left_w(lstrlenW(ALL_USERS_ROOT));
  return r;
}

// Used as a measure of depth: "HKLM\Software" counts 1 and "HKLM\Software\Acme" counts 2.
int count_backslashes(const String& path_w) {
  int n = 0;
  for (int i = 0; i < path_w.length_w(); i++)
    if (path_w.wchar_at(i) == L'\\') n++;
  return n;
}

void delete_empty_key(const String& path_w, REGSAM view) {
  // A root with a single name below it is too high up to delete, even when empty.
  if (count_backslashes(path_w) <= 1) return;
  String below_w = below_all_users(path_w);
  if (below_w.length_w() > 0) {
    // The all-users prefix is no real root, so this branch must come before the split into a root
    // and a path.
    all_users_key_delete(below_w, RK_DELETE_ONLY_EMPTY, view);
    return;
  }
  String parent_w, last_w;
  HKEY root = registry_path_split_root_and_last_w(path_w, parent_w, last_w);
  if (root && last_w.length_w() > 0)
    RegistryKey::delete_key_at_w(root, parent_w.c_str_w(), last_w.c_str_w(), RK_DELETE_ONLY_EMPTY, view);
}

void delete_value_at(HKEY root, const String& key_w, const String& name_w, REGSAM view) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key_w.c_str_w(), 0, KEY_SET_VALUE | view, &k) != ERROR_SUCCESS) return;
  // An empty name is passed as null, which deletes the key's default value.
  RegDeleteValueW(k, name_w.length_w() > 0 ? name_w.c_str_w() : nullptr);
  RegCloseKey(k);
}

void delete_value(const String& key_path_w, const String& name_w, REGSAM view) {
  String below_w = below_all_users(key_path_w);
  if (below_w.length_w() > 0) {
    List<String> hives;
    user_hives_list(hives);
    // Each hive is tried separately; one that lacks the key is skipped by the failed open in
    // delete_value_at.
    for (const String& hive : hives) delete_value_at(user_hives_root(), registry_path_join_w(hive, below_w), name_w, view);
    return;
  }
  String key_w = key_path_w;
  // The split takes the root off key_w, leaving the path below it; an unknown root gives null and
  // nothing is deleted.
  HKEY root = registry_root_split_w(key_w);
  if (root) delete_value_at(root, key_w, name_w, view);
}

// A firewall field made a number when it is all digits (else -1).
int port_number(const String& field) {
  // At most five digits are accepted, which keeps atoi far from overflow. "8080" gives 8080, while
  // "app.exe" and an empty field give -1 and are treated as a program path.
  if (field.length <= 0 || field.length > 5) return -1;
  for (int i = 0; i < field.length; i++)
    if (field.c_str()[i] < '0' || field.c_str()[i] > '9') return -1;
  return atoi(field.c_str());
}

}  // namespace

// Zero adds no view flag, so the process's default registry view applies.
REGSAM uninstall_registry_view(uint32_t bitness) { return bitness == 1 ? KEY_WOW64_64KEY : 0; }

bool product_key_protected(const String& product_key_w) {
  String key_w = product_key_w;
  key_w.trim_left_w(L"\\ ");
  key_w.trim_right_w(L"\\ ");
  // An empty name would leave "Software" itself as the key to delete.
  if (key_w.length_w() == 0) return true;
  // Only a shared key itself is refused: "Microsoft\App" names a key below it and passes.
  if (key_w.find_char_w(L'\\') >= 0) return false;
  for (const wchar_t* shared : {L"Microsoft", L"Classes", L"Policies", L"Wow6432Node", L"Clients",
                                L"RegisteredApplications"})
    if (key_w.equals_w_nocase(shared)) return true;
  return false;
}

bool uninstall_product_key(const String& product_key_w, REGSAM view, String& failures) {
  // This check must stay ahead of the deletes, because they take the whole subtree and can't be
  // undone.
  if (product_key_protected(product_key_w)) {
    String key = product_key_w;
    key.to_multibyte(CP_ACP);
    failures.append_many("Refused to delete the registry key \"Software\\", key.c_str(),
                         "\": it is not the product's own key.\r\n", nullptr);
    return false;
  }
  String path_w = registry_path_join_w(wide(L"Software"), product_key_w);
  delete_key_and_empty_parents(installer_machine_root(), path_w, view, L"Software");
  List<String> hives;
  user_hives_list(hives);
  // The stop key is built per hive, because here the paths start with the hive's name and plain
  // "Software" would never match.
  for (const String& hive : hives)
    delete_key_and_empty_parents(user_hives_root(), registry_path_join_w(hive, path_w), view,
                                 registry_path_join_w(hive, wide(L"Software")).c_str_w());
  // True means the key was not refused; results of the individual deletes are not passed on.
  return true;
}

void uninstall_registry_lines(const String& registry_text_utf8, REGSAM view) {
  Deque<String> lines;
  registry_text_utf8.split(lines, "\r\n");
  for (const String& line_8 : lines) {
    String line_w;
    multibyte_to_wide_str(line_8, line_w, CP_UTF8);
    Deque<String> fields;
    csv_split_record(line_w, fields, ",", TEXT_UTF16LE, 0);
    // The field count tells the kind of line: one field is a key path, five are a value with its
    // key first, its name second and its action last. Other counts are skipped. Lines run in text
    // order without a second try, so a key still holding subkeys when its line comes up stays.
    if (fields.count == 1) {
      delete_empty_key(*fields.get(0), view);
    } else if (fields.count == 5) {
      int action = fields.get(4)->to_int_w();
      // Values recorded with another action stay in place.
      if (action == 2 || action == 3) delete_value(*fields.get(0), *fields.get(1), view);
    }
  }
}

void uninstall_firewall(const Deque<String>& lines, const String& install_folder_w) {
  if (lines.count == 0) return;
  FirewallProfile profile;
  // Without an open profile no exception can be removed, so the step ends without a report.
  if (profile.open() != FIREWALL_DONE) return;
  for (const String& line : lines) {
    Deque<String> fields;
    // Empty fields are kept so that positions hold: "8080;;3;" still splits into four, with the
    // protocol bits at index 2.
    line.split(fields, ";", String::SPLIT_KEEP_EMPTY);
    if (fields.count != 4) continue;
    int port = port_number(*fields.get(0));
    if (port >= 0) {
      // The bits are tested separately, so 3 removes both the TCP and the UDP port.
      int protocols = atoi(fields.get(2)->c_str());
      if (protocols & 1) profile.port_remove(port, FIREWALL_TCP, 0);
      if (protocols & 2) profile.port_remove(port, FIREWALL_UDP, 0);
    } else {
      String path_w;
      multibyte_to_wide_str(*fields.get(0), path_w, CP_UTF8);
      // Variables are expanded before the path is made absolute, because an expanded variable may
      // already supply the drive and folder.
      expand_installer_variables(path_w);
      path_make_absolute_w(path_w, install_folder_w);
      profile.application_remove(path_w, 0);
    }
  }
}

void uninstall_inf_files(const Deque<String>& lines) {
  if (lines.count == 0) return;
  // The library is loaded once on the first call with lines and stays loaded for later calls; if
  // that load failed, later calls return too.
  static HMODULE setupapi = LoadLibraryW(L"Setupapi.dll");
  if (!setupapi) return;
  using UninstallOemInf = BOOL(WINAPI*)(PCWSTR, DWORD, PVOID);
  auto uninstall = reinterpret_cast<UninstallOemInf>(
      reinterpret_cast<void*>(GetProcAddress(setupapi, "SetupUninstallOEMInfW")));
  if (!uninstall) return;
  // Forces removal of the INF even when devices still use it.
  constexpr DWORD FORCE_DELETE = 1;
  for (const String& line : lines) {
    String path_w = path_to_wide(line);
    // The read-only attribute is cleared while the full path is still known; a missing file skips
    // this but is still passed on to the uninstall call.
    DWORD attributes = GetFileAttributesW(path_w.c_str_w());
    if (attributes != INVALID_FILE_ATTRIBUTES)
      SetFileAttributesW(path_w.c_str_w(), attributes & ~FILE_ATTRIBUTE_READONLY);
    String name_w = path_w;
    // SetupUninstallOEMInfW takes a bare file name, so "C:\Windows\INF\oem12.inf" becomes
    // "oem12.inf".
    path_keep_name_w(name_w);
    uninstall(name_w.c_str_w(), FORCE_DELETE, nullptr);
  }
}
