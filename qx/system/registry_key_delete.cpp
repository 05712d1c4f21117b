// RegistryKey: deleting keys with their subkeys, deleting values named by
// path, and the value helpers of the installer (existence, DWORD writes,
// reads and writes by value path).
#include "qx/system/registry_key.h"

#include "qx/core/var.h"
#include "qx/system/registry_paths.h"

namespace {

// Deletes registry keys and values, and reads or writes single values, through an open key or a
// full path text. The path forms split off root and last component, open the parent in a temporary
// RegistryKey and hand over to the member that works on an open key. Key deletion is a mutual
// recursion: delete_subkey empties a key through delete_all_subkeys, which calls delete_subkey for
// the names it enumerates. Registry functions return their error instead of setting the last
// error, so it is copied with SetLastError where callers are to see it.
String wide_of_ansi(const char* text) {
  String w;
  w.assign(text ? text : "");
  w.to_wide(CP_ACP);
  return w;
}

int fail_no_name() {
  SetLastError(ERROR_BAD_PATHNAME);
  return RK_DELETE_NO_NAME;
}

// Deletes `name` below `parent` in the given view.
LONG delete_key_in_view(HKEY parent, const wchar_t* name, REGSAM view) {
  // RegDeleteKeyW has no view parameter, so a 32-bit or 64-bit view needs the Ex form; the view
  // must be the one the key was opened with.
  if (view) return RegDeleteKeyExW(parent, name, view, 0);
  return RegDeleteKeyW(parent, name);
}

// A subkey of `parent` opened with full access plus the view; false when it
// cannot be opened.
bool open_child(RegistryKey& child, HKEY parent, const wchar_t* name, REGSAM view) {
  // The child object is fresh, so there is no earlier key worth pushing.
  return child.open_w(parent, name, RK_OPEN_ONLY | RK_NO_PARENT, RK_ACCESS_FULL | view) != 0;
}

}  // namespace

int RegistryKey::subkey_count() {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  DWORD count = 0;
  LONG error = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr);
  SetLastError(static_cast<DWORD>(error));
  // -1 keeps a failed query apart from a key that has 0 subkeys.
  return error == ERROR_SUCCESS ? static_cast<int>(count) : -1;
}

int RegistryKey::delete_subkey(const wchar_t* name, int flags, REGSAM view) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return RK_DELETE_NOT_FOUND;
  }
  if (!name || !*name) return fail_no_name();
  // Step 1: the subkeys below, depth first, or the emptiness check.
  RegistryKey child;
  // A child that cannot be opened is no reason to stop: the deletion in step 2 then fails with the
  // error that decides the result.
  if (open_child(child, key, name, view)) {
    if (flags & RK_DELETE_ONLY_EMPTY) {
      if (child.subkey_count() > 0) {
        SetLastError(ERROR_DIR_NOT_EMPTY);
        return RK_DELETE_NOT_EMPTY;
      }
    } else {
      // RK_REPORT is dropped for the levels below, so a failure deep in the tree shows no box of
      // its own; the key left behind makes step 2 fail, and that is reported once.
      child.delete_all_subkeys(flags & ~RK_REPORT, view);
    }
    // Windows keeps a deleted key until its last handle is closed, so the child's handle has to go
    // before the deletion.
    child.close_all();
  }
  // Step 2: the subkey itself.
  LONG error = delete_key_in_view(key, name, view);
  SetLastError(static_cast<DWORD>(error));
  if (error == ERROR_SUCCESS) return RK_DELETE_DONE;
  if (error == ERROR_FILE_NOT_FOUND) return RK_DELETE_NOT_FOUND;
  report_error(flags);
  // Reporting may change the last error; it is set again so that the caller sees the deletion's
  // own error.
  SetLastError(static_cast<DWORD>(error));
  return RK_DELETE_FAILED;
}

int RegistryKey::delete_all_subkeys(int flags, REGSAM view) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return RK_DELETE_NOT_FOUND;
  }
  // Every deletion moves the later names down one index, so the next name
  // is always asked at the index of the first key that stayed.
  DWORD index = 0;
  int found = 0;
  bool failed = false;
  for (;;) {
    wchar_t name[256];  // the longest key name is 255 characters
    // Set anew on each pass, because RegEnumKeyExW overwrites it with the length of the name it
    // returned.
    DWORD size = 256;
    LONG error = RegEnumKeyExW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (error != ERROR_SUCCESS) break;
    ++found;
    int result = delete_subkey(name, flags, view);
    // With subkeys A, B, C where B cannot be deleted: A goes at index 0, B then stands at 0 and
    // stays, index becomes 1, C goes at 1, and the next query ends the loop with RK_DELETE_FAILED.
    // A non-empty key under RK_DELETE_ONLY_EMPTY counts as one that stayed.
    if (result != RK_DELETE_DONE && result != RK_DELETE_NOT_FOUND) {
      failed = true;
      ++index;
    }
  }
  if (found == 0) return RK_DELETE_NOT_FOUND;
  return failed ? RK_DELETE_FAILED : RK_DELETE_DONE;
}

int RegistryKey::delete_key_at_w(HKEY root, const wchar_t* parent, const wchar_t* name, int flags, REGSAM view) {
  RegistryKey rk;
  if (!rk.open_w(root, parent, RK_OPEN_ONLY, RK_ACCESS_FULL | view)) return RK_DELETE_NOT_FOUND;
  return rk.delete_subkey(name, flags, view);
}

int RegistryKey::delete_key_at(HKEY root, const char* parent, const char* name, int flags, REGSAM view) {
  String parent_w = wide_of_ansi(parent), name_w = wide_of_ansi(name);
  return delete_key_at_w(root, parent_w.c_str_w(), name_w.c_str_w(), flags, view);
}

int RegistryKey::delete_key_path_w(const String& path_w, int flags, REGSAM view) {
  String parent, last;
  HKEY root = registry_path_split_root_and_last_w(path_w, parent, last);
  // The empty name is refused here so that "HKCU" alone or "HKCU\Software\" deletes nothing.
  // "HKCU\Software\X" opens Software and deletes X.
  if (!root || last.is_empty()) return fail_no_name();
  return delete_key_at_w(root, parent.c_str_w(), last.c_str_w(), flags, view);
}

int RegistryKey::delete_key_path(const char* path, int flags, REGSAM view) {
  return delete_key_path_w(wide_of_ansi(path), flags, view);
}

int RegistryKey::delete_value_at_w(HKEY root, const wchar_t* key_path, const wchar_t* name) {
  RegistryKey rk;
  if (!rk.open_w(root, key_path, RK_OPEN_ONLY, RK_ACCESS_FULL)) {
    // Relies on the last error left by the failed open, so no other call may come between.
    return GetLastError() == ERROR_FILE_NOT_FOUND ? RK_DELETE_NOT_FOUND : RK_DELETE_FAILED;
  }
  return rk.delete_value_w(name);
}

int RegistryKey::delete_value_path_w(const String& value_path_w) {
  String key_w, name_w;
  HKEY root = registry_path_split_root_and_last_w(value_path_w, key_w, name_w);
  // Unlike a key path, an empty last component is accepted: "HKCU\Software\X\" means the default
  // value of Software\X.
  if (!root) return fail_no_name();
  return delete_value_at_w(root, key_w.c_str_w(), name_w.c_str_w());
}

int RegistryKey::delete_value_path(const char* value_path) { return delete_value_path_w(wide_of_ansi(value_path)); }

bool RegistryKey::value_exists(const char* name) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // Without a data buffer the call only looks the value up, so neither its type nor its size
  // matters.
  LONG error = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr);
  SetLastError(static_cast<DWORD>(error));
  return error == ERROR_SUCCESS;
}

bool RegistryKey::value_exists_w(const wchar_t* name) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  LONG error = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr);
  SetLastError(static_cast<DWORD>(error));
  return error == ERROR_SUCCESS;
}

bool RegistryKey::write_dword(const char* name, DWORD value, int flags) {
  // A 0 that finds no value to delete returns false, since only RK_DELETE_DONE counts as success.
  if ((flags & RK_DELETE_EMPTY) && value == 0) return delete_value(name) == RK_DELETE_DONE;
  return value_set(name, REG_DWORD, &value, sizeof value);
}

String RegistryKey::read_value_path(const char* value_path, const char* default_text, int flags) {
  String key_path, name;
  HKEY root = registry_path_split_root_and_last(String(value_path ? value_path : ""), key_path, name);
  RegistryKey rk;
  if (!root || !rk.open(root, key_path.c_str(), RK_OPEN_ONLY, RK_ACCESS_READ)) {
    return String(default_text ? default_text : "");
  }
  // RK_REQUIRED is masked out because a missing value must give the default here, not the fatal
  // report.
  return rk.read_string(name.c_str(), default_text, flags & ~(RK_OPEN_ONLY | RK_NO_PARENT | RK_REQUIRED));
}

bool RegistryKey::write_value_path(const char* value_path, const String& text, int flags) {
  String key_path, name;
  HKEY root = registry_path_split_root_and_last(String(value_path ? value_path : ""), key_path, name);
  if (!root) {
    SetLastError(ERROR_BAD_PATHNAME);
    return false;
  }
  RegistryKey rk;
  // RK_OPEN_ONLY is not passed, so a missing key is created, even when RK_DELETE_EMPTY and an
  // empty text then delete the value.
  if (!rk.open(root, key_path.c_str(), flags & RK_REPORT, RK_ACCESS_WRITE)) return false;
  return rk.write_string(name.c_str(), text, flags & (RK_WIDE | RK_EXPAND | RK_BINARY | RK_DELETE_EMPTY));
}
