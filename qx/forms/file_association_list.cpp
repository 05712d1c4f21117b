// File association: the listing of the extensions associated with a
// program (with its progress window) and the registry key seam.
#include <cwchar>

#include "qx/forms/file_association.h"
#include "qx/forms/file_association_detail.h"
#include "qx/forms/progress_window.h"
#include "qx/system/registry_key.h"
#include "qx/window/window_base.h"

namespace {

// Sub-key names are read up to this many characters.
constexpr DWORD subkey_name_max = 199;

int system_key_open(RegistryKey& key, HKEY root, const std::wstring& path, int flags, REGSAM access) {
  return key.open_w(root, path.c_str(), flags, access);
}

bool global_progress_step(double fraction) { return set_global_progress(fraction); }

// Both pointers always hold a function, as their setters replace null with the system version.
AssociationKeyOpen key_opener = system_key_open;
AssociationProgressStep progress_step = global_progress_step;

// Closes the listing's progress window when the listing ends.
struct ProgressScope {
  // Stays false when no window was opened, so a listing without progress does not close a progress
  // window that belongs to someone else.
  bool open = false;
  ~ProgressScope() {
    if (open) close_progress();
  }
};

// Reads every sub-key name of the open key. False when aborted.
bool names_read(HKEY root, std::vector<std::wstring>& names, bool progress) {
  // Used only to scale the bar. It stays 0 if the query fails, which the division below guards
  // against; the end of the loop comes from the enumeration itself.
  DWORD total = 0;
  RegQueryInfoKeyW(root, nullptr, nullptr, nullptr, &total, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr);
  for (DWORD index = 0;; ++index) {
    // Index 160 of 800 keys gives 0.2 * 0.2 = 0.04 of the bar. The step also answers the abort
    // question, so without progress the listing cannot be aborted.
    if (progress && index % find_associations_abort_period == 0 &&
        progress_step(find_associations_enumeration_share * (total ? static_cast<double>(index) / total : 0.0)))
      return false;
    wchar_t name[subkey_name_max + 1];
    // Has to be set anew for each key: the call takes the buffer size, terminator included, and
    // returns the name's length in the same variable.
    DWORD length = subkey_name_max + 1;
    LONG error = RegEnumKeyExW(root, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (error == ERROR_NO_MORE_ITEMS) break;
    if (error == ERROR_MORE_DATA) continue;  // a name too long to be an extension's
    // Any other error ends the enumeration too, and the names read so far are still used.
    if (error != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return true;
}

// Whether the extension's default value is the program id.
bool names_program(HKEY root, const std::wstring& extension, const std::wstring& program_id) {
  RegistryKey key;
  // A key that cannot be opened or read counts as no match, so one refused key does not stop the
  // search.
  if (!association_key_open(key, root, extension, RK_OPEN_ONLY, RK_ACCESS_READ)) return false;
  String value_w;
  if (!key.read_string_w(L"", value_w, RK_WIDE)) return false;
  std::wstring value = association_std(value_w);
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  // Letter case matters here. Trailing null characters stored with the value were removed above,
  // as they would make equal ids differ.
  return value == program_id;
}

}  // namespace

int association_key_open(RegistryKey& key, HKEY root, const std::wstring& path, int flags, REGSAM access) {
  return key_opener(key, root, path, flags, access);
}

AssociationKeyOpen association_key_open_set(AssociationKeyOpen open) {
  AssociationKeyOpen before = key_opener;
  key_opener = open ? open : system_key_open;
  return before;
}

AssociationProgressStep association_progress_step_set(AssociationProgressStep step) {
  AssociationProgressStep before = progress_step;
  progress_step = step ? step : global_progress_step;
  return before;
}

bool find_associations(WindowBase* owner, const char* title, Picture* picture, const std::wstring& program_id,
                       std::vector<std::wstring>& out, int flags) {
  bool quiet = flags & find_associations_quiet;
  bool progress = !(flags & find_associations_no_progress);
  RegistryKey classes;
  if (!association_key_open(classes, association_roots().classes, L"", RK_OPEN_ONLY, RK_ACCESS_READ)) {
    if (!quiet) WindowBase::error_show(owner, "Failed to open/create registry key.");
    return false;
  }
  // Declared before the window opens, so every return below closes it, aborts and errors included.
  ProgressScope scope;
  if (progress) {
    open_progress(owner, title, "Enumerating keys...", picture, 0);
    scope.open = true;
  }
  std::vector<std::wstring> names;
  // All names are collected before a key is examined, which gives the second phase a known count
  // for its bar.
  if (!names_read(classes.key, names, progress)) return false;
  if (names.empty()) {
    if (!quiet) WindowBase::error_show(owner, "Failed to enumerate the subkeys of HKEY_CLASSES_ROOT");
    return false;
  }
  if (progress) progress_message_set("Searching for associations...");
  const double search_share = 1.0 - find_associations_enumeration_share;
  for (size_t i = 0; i < names.size(); ++i) {
    // The second phase fills the rest of the bar: name 400 of 800 gives 0.2 + 0.8 * 0.5 = 0.6.
    if (progress && i % find_associations_abort_period == 0 &&
        progress_step(find_associations_enumeration_share + search_share * static_cast<double>(i) / names.size()))
      return false;
    // The classes root also holds program ids and other keys; only names with a leading dot are
    // extensions.
    if (names[i].empty() || names[i][0] != L'.') continue;
    // Matches are appended and the list is not cleared first. After an abort it keeps those found
    // up to then.
    if (names_program(classes.key, names[i], program_id)) out.push_back(names[i]);
  }
  return true;
}
