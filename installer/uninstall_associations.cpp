// Associations put back as they were.
#include "installer/uninstall_associations.h"

#include <shlobj.h>

#include "installer/associations.h"
#include "installer/uninstaller_ui.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"

namespace {

// Takes back the file associations of an installation, one record at a time, below a root key that
// the functions here share. A record first has its extension handled, then its program
// identifier's icon, shell and verb; the two keys themselves are deleted last, when the program
// identifier has no subkeys left. Replaced default values are kept in a backup value beside them,
// and restoring one writes it back and removes the backup. The shell is told once, after the last
// record.
HKEY classes_root = HKEY_CLASSES_ROOT;

String wide(const wchar_t* text) { return String::from_concat_w(text, nullptr); }

// Opens an existing key without creating it and closes it at the end of the scope. A key that
// cannot be opened leaves the handle null, which callers test before use.
class Key {
 public:
  HKEY handle = nullptr;
  Key(HKEY root, const wchar_t* path) {
    if (RegOpenKeyExW(root, path, 0, KEY_READ | KEY_WRITE | DELETE, &handle) != ERROR_SUCCESS) handle = nullptr;
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (handle) RegCloseKey(handle);
  }
  explicit operator bool() const { return handle != nullptr; }
  bool has_subkeys() const {
    DWORD subkeys = 0;
    return RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) == ERROR_SUCCESS &&
           subkeys > 0;
  }
  // A failed query counts as not empty, so the key is then kept.
  bool empty() const {
    DWORD subkeys = 0, values = 0;
    return RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                            nullptr, nullptr) == ERROR_SUCCESS &&
           subkeys == 0 && values == 0;
  }
};

String value_text(HKEY key, const wchar_t* name) {
  String r;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return r;
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || size < sizeof(wchar_t)) return r;
  // One zeroed character more than the data holds, since a registry text may be stored without its
  // terminator: 10 bytes give 6 characters.
  wchar_t* buffer = new wchar_t[size / sizeof(wchar_t) + 1]();
  if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS)
    r.assign_w(buffer);
  delete[] buffer;
  return r;
}

// The backup value written back as the default value and deleted; false
// when there was none.
bool restore_from_backup(HKEY key, const String& backup_w) {
  // An empty text or a value that is not text counts as no backup.
  String backup = value_text(key, backup_w.c_str_w());
  if (backup.length_w() == 0) return false;
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(backup.c_str_w()),
                 static_cast<DWORD>((backup.length_w() + 1) * sizeof(wchar_t)));
  RegDeleteValueW(key, backup_w.c_str_w());
  return true;
}

// Restores the default value, or deletes it when there is no backup.
bool restore_or_delete_default(HKEY key, const String& backup_w) {
  if (restore_from_backup(key, backup_w)) return true;
  RegDeleteValueW(key, nullptr);
  return false;
}

void delete_if_empty(HKEY parent, const wchar_t* name) {
  bool empty;
  {
    Key k(parent, name);
    if (!k) return;
    empty = k.empty();
  }
  // The handle is closed by now; a key deleted while still open would linger until its last handle
  // closed.
  if (empty) RegDeleteKeyW(parent, name);
}

// Callers pass a fixed name or one checked not to be empty, because an empty name would stand for
// the parent itself.
void delete_tree(HKEY parent, const wchar_t* name) {
  RegDeleteTreeW(parent, name);
  RegDeleteKeyW(parent, name);
}

// Step a: the extension; true when its default value came back.
bool restore_extension(const UninstallAssociation& a, const String& extension_w, const String& program_w,
                       const String& backup_w) {
  Key ext(classes_root, extension_w.c_str_w());
  if (!ext) return false;
  bool restored = restore_from_backup(ext.handle, backup_w);
  if (a.verb.equals_nocase("open")) {
    {
      Key progids(ext.handle, L"OpenWithProgids");
      if (progids) RegDeleteValueW(progids.handle, program_w.c_str_w());
    }
    delete_if_empty(ext.handle, L"OpenWithProgids");
  }
  return restored;
}

// Step b: the program identifier's icon, shell and verb.
void restore_program(const UninstallAssociation& a, HKEY program, const String& backup_w) {
  restore_from_backup(program, backup_w);
  if (a.icon.length > 0) {
    {
      Key icon(program, L"DefaultIcon");
      if (icon) restore_or_delete_default(icon.handle, backup_w);
    }
    delete_if_empty(program, L"DefaultIcon");
  }
  Key shell(program, L"shell");
  if (!shell) return;
  restore_or_delete_default(shell.handle, backup_w);
  String verb_w = path_to_wide(a.verb);
  bool restored = false;
  {
    String command_w = path_join_w(verb_w, wide(L"command"));
    Key command(shell.handle, command_w.c_str_w());
    if (command) restored = restore_or_delete_default(command.handle, backup_w);
  }
  // No earlier command came back, so the verb goes with everything below it. A restored command
  // means the verb existed before, and it stays.
  if (!restored && verb_w.length_w() > 0) delete_tree(shell.handle, verb_w.c_str_w());
  if (!shell.has_subkeys()) {
    // Closed before the deletion and set to null, so that the destructor does not close the handle
    // a second time.
    RegCloseKey(shell.handle);
    shell.handle = nullptr;
    delete_tree(program, L"shell");
  }
}

void restore_association(const UninstallAssociation& a, const String& backup_w) {
  String extension_w = path_to_wide(a.extension);
  String program_w = path_to_wide(a.program_id);
  bool extension_kept = restore_extension(a, extension_w, program_w, backup_w);
  if (program_w.length_w() == 0) return;
  bool program_left;
  {
    Key program(classes_root, program_w.c_str_w());
    if (!program) return;
    restore_program(a, program.handle, backup_w);
    program_left = program.has_subkeys();
  }
  // Subkeys still there, such as another verb, keep both the program identifier and the extension.
  if (program_left) return;
  delete_tree(classes_root, program_w.c_str_w());
  // With no backups and nothing else stored, .foo with Foo.Doc and the verb open loses its
  // command, verb and shell, then Foo.Doc, then .foo itself.
  if (!extension_kept && extension_w.length_w() > 0) delete_tree(classes_root, extension_w.c_str_w());
}

}  // namespace

HKEY uninstall_classes_root_set(HKEY root) {
  HKEY previous = classes_root;
  classes_root = root ? root : HKEY_CLASSES_ROOT;
  return previous;
}

void uninstall_associations(const Deque<UninstallAssociation>& records, const String& display_name_w) {
  if (records.count == 0) return;
  String backup_w = association_backup_name(display_name_w);
  for (const UninstallAssociation& a : records) restore_association(a, backup_w);
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  uninstall_wait();
}
