// RegistryKey: opening, reading, writing and deleting registry values.
#include "qx/system/registry_key.h"

#include "qx/core/var.h"
#include "qx/system/fatal.h"
#include "qx/system/message_seam.h"
#include "qx/system/system_errors.h"
#include "qx/system/vendor_info.h"

namespace {

// Ties a predefined root to its two spellings: the UTF-16 name shown in key_path and the short
// prefix that open_path accepts.
struct RegistryRoot {
  HKEY root;
  const wchar_t* name;  // written into key_path; null: path is not reset
  const char* prefix;   // store-path prefix
};

const RegistryRoot registry_roots[] = {
    {HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE\\", "\\HKLM\\"},
    {HKEY_CURRENT_USER, L"HKEY_CURRENT_USER\\", "\\HKCU\\"},
    {HKEY_CLASSES_ROOT, L"HKEY_CLASSES_ROOT\\", "\\HKCR\\"},
    {HKEY_USERS, L"HKEY_USERS\\", "\\HKU\\"},
    {HKEY_CURRENT_CONFIG, L"HKEY_CURRENT_CONFIG\\", "\\HKCC\\"},
    {HKEY_DYN_DATA, nullptr, "\\HKDD\\"},
};

// Null has two sources: a root whose table name is null, and a handle that is not a root, such as
// the open key passed by open_subkey. In both cases open_w extends the current path instead of
// starting a new one.
const wchar_t* root_name(HKEY root) {
  for (const RegistryRoot& r : registry_roots)
    if (r.root == root) return r.name;
  return nullptr;
}

// Converts from the active ANSI code page; null counts as empty text, so the result can be passed
// on as a name or subkey.
String ansi_to_wide(const char* text) {
  String w;
  w.assign(text ? text : "");
  w.to_wide(CP_ACP);
  return w;
}

// Drops one trailing NUL unit of unit_size bytes, when there is one.
void drop_terminator(String& text, int unit_size) {
  if (text.length < unit_size) return;
  // The unit goes only if all its bytes are zero. With unit_size 2, the bytes 41 00 00 00 become
  // 41 00, and 41 00 stays as it is because its last unit is the letter A. Of two terminators, one
  // remains.
  for (int i = 1; i <= unit_size; ++i)
    if (text.data[text.length - i] != 0) return;
  text.drop_right(unit_size);
}

bool is_text_type(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

DWORD text_write_type(int flags) {
  // RK_BINARY wins when RK_EXPAND is set as well.
  if (flags & RK_BINARY) return REG_BINARY;
  if (flags & RK_EXPAND) return REG_EXPAND_SZ;
  return REG_SZ;
}

// Reads one value with the 8-bit (wide == false) or UTF-16 function.
bool query_any(HKEY key, const void* name, bool wide, Var& value, int flags, bool* missing) {
  *missing = false;
  // Short values fit here and need a single query; longer ones report their size and are read
  // again into the string itself.
  uint8_t small[32];
  DWORD type = 0;
  DWORD size = sizeof small;
  // Captures type by reference, so the terminator check at the end sees the type from the latest
  // query.
  auto query = [&](uint8_t* buffer, DWORD* length) -> LONG {
    return wide ? RegQueryValueExW(key, static_cast<const wchar_t*>(name), nullptr, &type, buffer, length)
                : RegQueryValueExA(key, static_cast<const char*>(name), nullptr, &type, buffer, length);
  };
  LONG error = query(small, &size);
  if (size > RK_VALUE_SIZE_LIMIT) {
    SetLastError(ERROR_MORE_DATA);
    return false;
  }
  if (error == ERROR_SUCCESS) {
    switch (type) {
      case REG_SZ:
      case REG_EXPAND_SZ:
      case REG_BINARY:
      case REG_MULTI_SZ:
        value.text_set(reinterpret_cast<const char*>(small), static_cast<int>(size));
        break;
      case REG_DWORD:
        // A DWORD has exactly 4 bytes, put together with the lowest first: 2C 01 00 00 gives 300.
        // The last byte is widened to unsigned before its shift to keep it from overflowing an
        // int; FF FF FF FF ends up as -1.
        if (size != 4) return false;
        value.int_set(static_cast<int32_t>(small[0] | small[1] << 8 | small[2] << 16 |
                                           static_cast<uint32_t>(small[3]) << 24));
        return true;
      default:
        // The value exists but its type isn't handled, so missing stays false and RK_REQUIRED does
        // not lead to fail_required.
        return false;
    }
  } else if (error == ERROR_MORE_DATA) {
    String& text = value.empty_string_set();
    // size now holds the bytes needed. The value can change between the two queries: if it grew,
    // the second one fails and the text is cleared; if it shrank from 100 to 80 bytes, the length
    // is cut to 80 afterwards.
    DWORD want = size;
    text.length_set(static_cast<int>(want));
    DWORD got = want;
    error = query(reinterpret_cast<uint8_t*>(text.data), &got);
    if (error != ERROR_SUCCESS || got > want) {
      text.clear();
      SetLastError(static_cast<DWORD>(error));
      return false;
    }
    text.length_set(static_cast<int>(got));
  } else {
    // Only an absent value or a bad key counts as missing; a refused access, for example, is a
    // plain failure. The caller's value has not been touched on this path.
    SetLastError(static_cast<DWORD>(error));
    *missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_BADKEY;
    return false;
  }
  // Binary and multi-string data keep their zero bytes, as these are part of the content.
  if (is_text_type(type) && !(flags & RK_KEEP_TERMINATOR)) drop_terminator(value.str, wide ? 2 : 1);
  return true;
}

}  // namespace

RegistryKey::~RegistryKey() { close_all(); }

// Returns 0 on failure, 1 for a key opened and 2 for a key newly created. A failure leaves the
// current key, its path and the parent stacks unchanged, so no close is due for it. A null subkey
// opens the root itself.
int RegistryKey::open_w(HKEY root, const wchar_t* subkey, int flags, REGSAM access) {
  if (!root) {
    SetLastError(ERROR_INVALID_PARAMETER);
    report_error(flags);
    return 0;
  }
  if (!subkey) subkey = L"";
  HKEY opened = nullptr;
  int result = 1;
  LONG error;
  if (flags & RK_OPEN_ONLY) {
    error = RegOpenKeyExW(root, subkey, 0, access, &opened);
  } else {
    // Default security: the new key inherits its parent's access list.
    DWORD disposition = 0;
    error = RegCreateKeyExW(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &opened,
                            &disposition);
    if (disposition == REG_CREATED_NEW_KEY) result = 2;
  }
  if (error != ERROR_SUCCESS) {
    // Registry functions return their error, so it is stored as the last error, where report_error
    // picks it up.
    SetLastError(static_cast<DWORD>(error));
    report_error(flags);
    return 0;
  }
  // The old key is dealt with only after the new one has opened, because root may be that old key.
  // With RK_NO_PARENT the new key takes its place, and a later close goes back to whatever parent
  // was stacked before.
  if (flags & RK_NO_PARENT) {
    // The replaced key is not needed any more; keep no handle behind.
    if (key) RegCloseKey(key);
  } else {
    // Both stacks grow together, even when no key was open: the first open pushes a null key and
    // the path of that moment, and the matching close brings them back.
    parent_keys.add(key);
    parent_paths.add(key_path);
  }
  key = opened;
  if (const wchar_t* name = root_name(root)) key_path.assign_w(name);
  key_path.append_w(subkey);
  key_path.trim_right_wchar(L'\\');
  key_path.append_w(L"\\");
  SetLastError(ERROR_SUCCESS);
  return result;
}

int RegistryKey::open(HKEY root, const char* subkey, int flags, REGSAM access) {
  String w = ansi_to_wide(subkey);
  return open_w(root, w.c_str_w(), flags, access);
}

int RegistryKey::open_subkey(const char* subkey, int flags, REGSAM access) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The current key serves as root, so it goes on the parent stack and close returns to it, unless
  // RK_NO_PARENT is set.
  return open(key, subkey, flags, access);
}

int RegistryKey::open_path(const char* path, int flags, REGSAM access) {
  String text;
  text.assign(path ? path : "");
  // The prefix includes its closing backslash, so no root can be taken for another.
  // \HKCU\Software\Demo opens Software\Demo under HKEY_CURRENT_USER.
  for (const RegistryRoot& r : registry_roots) {
    if (text.compare_at(0, static_cast<int>(strlen(r.prefix)), r.prefix, false) == 0) {
      return open(r.root, text.c_str() + strlen(r.prefix), flags, access);
    }
  }
  // Second pass for a root named alone: the - 1 leaves out the closing backslash, so \HKLM opens
  // the root itself.
  for (const RegistryRoot& r : registry_roots) {
    if (text.equals_nocase(r.prefix, static_cast<int>(strlen(r.prefix)) - 1)) return open(r.root, "", flags, access);
  }
  // A path with no known prefix, including one without the leading backslash, fails here and shows
  // no box even with RK_REPORT.
  SetLastError(ERROR_BAD_PATHNAME);
  return 0;
}

void RegistryKey::close() {
  if (key) {
    RegCloseKey(key);
    key = nullptr;
  }
  // The parent's handle was kept open on the stack, so it simply becomes current again. Each close
  // undoes one stacked open, and after the last one key is null.
  if (parent_keys.count > 0) {
    key = *parent_keys.last();
    parent_keys.remove_last();
  }
  if (parent_paths.count > 0) {
    key_path.take(*parent_paths.last());
    parent_paths.remove_last();
  }
}

void RegistryKey::close_all() {
  while (key || parent_keys.count > 0 || parent_paths.count > 0) close();
}

bool RegistryKey::query_value(const char* name, Var& value, int flags) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  bool missing = false;
  bool ok;
  // RK_WIDE switches both name and data to UTF-16, so a text value then holds UTF-16 bytes
  // although the name came in as 8-bit text.
  if (flags & RK_WIDE) {
    String w = ansi_to_wide(name);
    ok = query_any(key, w.c_str_w(), true, value, flags, &missing);
  } else {
    ok = query_any(key, name, false, value, flags, &missing);
  }
  if (!ok && missing && (flags & RK_REQUIRED)) fail_required(name);
  return ok;
}

// Unlike query_value, this does not call fail_required, so RK_REQUIRED has no effect here.
bool RegistryKey::query_value_w(const wchar_t* name, Var& value, int flags) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  bool missing = false;
  if (!query_any(key, name, true, value, flags, &missing)) return false;
  // Binary data can have an odd size. The last byte is dropped so that whole units remain: 5 bytes
  // become 4, which is 2 units.
  if (value.type == VAR_STRING) {
    // UTF-16 text of size / 2 units.
    if (value.str.length & 1) value.str.drop_right(1);
  }
  return true;
}

// The default stands in for any failure: no open key, an absent value or a type that isn't
// handled.
String RegistryKey::read_string(const char* name, const char* default_text, int flags) {
  Var v;
  if (query_value(name, v, flags)) return v.to_string();
  return String(default_text ? default_text : "");
}

bool RegistryKey::read_string_w(const wchar_t* name, String& out, int flags) {
  Var v;
  if (!query_value_w(name, v, flags)) return false;
  // Stored text is already UTF-16 and is handed over as it is. A number is turned into 8-bit text
  // first and must be widened. On failure, out is left alone.
  if (v.storage == VAR_STORE_TEXT) {
    out.take(v.str);
  } else {
    String text = v.to_string();
    text.to_wide(CP_ACP);
    out.take(text);
  }
  return true;
}

bool RegistryKey::read_bool(const char* name, bool default_value, int flags) {
  Var v;
  if (query_value(name, v, flags)) return v.to_bool();
  return default_value;
}

bool RegistryKey::read_string_in(HKEY root, const char* subkey, const char* name, String& out, int flags) {
  RegistryKey rk;
  // Of the caller's flags only RK_REPORT reaches the open, and RK_OPEN_ONLY keeps a read from
  // creating the key. The result tells whether the key opened: a value that can't be read still
  // gives true with empty text.
  if (!rk.open(root, subkey, (flags & RK_REPORT) | RK_OPEN_ONLY, RK_ACCESS_READ)) return false;
  out = rk.read_string(name, "", flags & ~(RK_OPEN_ONLY | RK_REPORT | RK_NO_PARENT));
  return true;
}

bool RegistryKey::read_bool_at(HKEY root, const char* subkey, const char* name, bool default_value, int flags) {
  RegistryKey rk;
  if (!rk.open(root, subkey, (flags & RK_REPORT) | RK_OPEN_ONLY, RK_ACCESS_READ)) return default_value;
  return rk.read_bool(name, default_value, flags & ~(RK_OPEN_ONLY | RK_REPORT | RK_NO_PARENT));
}

String RegistryKey::read_string_at(HKEY root, const char* key_and_value, const char* default_text, int flags) {
  String text;
  text.assign(key_and_value ? key_and_value : "");
  if (text.is_empty()) return String(default_text ? default_text : "");
  String subkey, name;
  const char* slash = strrchr(text.c_str(), '\\');
  if (slash) {
    int cut = static_cast<int>(slash - text.c_str()) + 1;
    subkey.assign(text.c_str(), cut);
    name.assign(text.c_str() + cut);
  } else {
    name.take(text);
  }
  String out;
  // The default is used only when the key can't be opened; an open key without the value gives an
  // empty string.
  if (read_string_in(root, subkey.c_str(), name.c_str(), out, flags)) return out;
  return String(default_text ? default_text : "");
}

bool RegistryKey::value_set(const char* name, DWORD type, const void* data, DWORD size) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  LONG error = RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
  // On success this sets the last error to 0, so callers can rely on it either way. size counts
  // bytes.
  SetLastError(static_cast<DWORD>(error));
  return error == ERROR_SUCCESS;
}

bool RegistryKey::value_set_w(const wchar_t* name, DWORD type, const void* data, DWORD size) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  LONG error = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
  SetLastError(static_cast<DWORD>(error));
  return error == ERROR_SUCCESS;
}

bool RegistryKey::write_cstring(const char* name, const char* text, int flags) {
  // With RK_DELETE_EMPTY, true means that a value was really removed; one that wasn't there gives
  // false.
  if ((flags & RK_DELETE_EMPTY) && (!text || !*text)) return delete_value(name) == 1;
  if (!text) text = "";
  return value_set(name, text_write_type(flags), text, static_cast<DWORD>(strlen(text)));
}

bool RegistryKey::write_string(const char* name, const String& text, int flags) {
  if ((flags & RK_DELETE_EMPTY) && text.is_empty()) return delete_value(name) == 1;
  // Only the name is converted. The text goes out byte for byte, so with RK_WIDE it must already
  // hold UTF-16.
  if (flags & RK_WIDE) {
    String w = ansi_to_wide(name);
    return value_set_w(w.c_str_w(), text_write_type(flags), text.c_str(), static_cast<DWORD>(text.length));
  }
  return value_set(name, text_write_type(flags), text.c_str(), static_cast<DWORD>(text.length));
}

bool RegistryKey::write_string_w(const wchar_t* name, const String& text, int flags) {
  if ((flags & RK_DELETE_EMPTY) && text.is_empty()) return delete_value_w(name) == 1;
  return value_set_w(name, text_write_type(flags), text.c_str(), static_cast<DWORD>(text.length));
}

bool RegistryKey::write_var(const char* name, Var& value, int flags) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // A null Var removes the value even without RK_DELETE_EMPTY. The result is true whatever
  // delete_value returned, so an absent value is no failure here.
  if (value.type == VAR_NULL || ((flags & RK_DELETE_EMPTY) && value.is_empty())) {
    delete_value(name);
    return true;
  }
  if (value.storage == VAR_STORE_INTEGER) {
    // Numbers are stored as 32 bits and come back signed through query_any: -1 is written as
    // FFFFFFFF and read as -1.
    uint32_t dword = static_cast<uint32_t>(value.integer);
    return value_set(name, REG_DWORD, &dword, 4);
  }
  // Emptiness was decided above by the Var, so the flag is removed to keep write_string from
  // deciding again.
  return write_string(name, value.text(), flags & ~RK_DELETE_EMPTY);
}

// Returns 1 when deleted, 2 when the value wasn't there or no key is open, and 3 for any other
// failure.
int RegistryKey::delete_value(const char* name) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 2;
  }
  LONG error = RegDeleteValueA(key, name);
  SetLastError(static_cast<DWORD>(error));
  if (error == ERROR_SUCCESS) return 1;
  return error == ERROR_FILE_NOT_FOUND ? 2 : 3;
}

int RegistryKey::delete_value_w(const wchar_t* name) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 2;
  }
  LONG error = RegDeleteValueW(key, name);
  SetLastError(static_cast<DWORD>(error));
  if (error == ERROR_SUCCESS) return 1;
  return error == ERROR_FILE_NOT_FOUND ? 2 : 3;
}

int RegistryKey::enum_subkeys(const std::function<void(const String&)>& visit) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  int count = 0;
  LONG error;
  for (;;) {
    char name[256];  // the longest key name is 255 characters
    // count is both the index and the result, and key is read anew each round. visit must
    // therefore leave the same key current, closing what it opens, and must not delete subkeys:
    // with number 0 gone, the next one moves to 0 while the loop goes on to 1.
    error = RegEnumKeyA(key, static_cast<DWORD>(count), name, sizeof name);
    if (error != ERROR_SUCCESS) break;
    String s;
    s.assign(name);
    visit(s);
    ++count;
  }
  // Running out of items is the normal end and clears the last error; otherwise the error tells
  // that count covers only part of the subkeys.
  SetLastError(error == ERROR_NO_MORE_ITEMS ? 0 : static_cast<DWORD>(error));
  return count;
}

void RegistryKey::fail_required(const char* name) {
  // The path ends in a backslash, so the message joins the value name straight to it.
  String path = key_path_ansi();
  fatal_error(
      "The following registry key is required by %s, but is invalid or does not exist:\n\n%s%s\n\n"
      "If you have tried moving this program to a different computer by copying files, this will not "
      "work.  This program must be reinstalled.",
      vendor_product_name_text(), path.c_str(), name ? name : "");
}

bool RegistryKey::report_error(int flags) {
  if (!(flags & RK_REPORT)) return false;
  // Saved before the text lookup and the box can change it, then restored for the caller of
  // open_w. False means that no box was shown, either without RK_REPORT or when the error has no
  // text.
  DWORD error = GetLastError();
  String text = system_error_text_w(error);
  bool shown = false;
  if (!text.is_empty()) {
    system_message_box(text.c_str_w(), L"Registry Error", MB_OK | MB_ICONERROR);
    shown = true;
  }
  SetLastError(error);
  return shown;
}

String RegistryKey::key_path_ansi() const {
  String out;
  out.assign(key_path);
  // Works on a copy, so key_path stays UTF-16; a character outside the ANSI code page becomes a
  // question mark.
  out.to_multibyte(CP_ACP, "?");
  return out;
}

// Lets one routine both load and save: writing picks the direction. When loading, an absent value
// leaves the caller's Var as it was, so a default set beforehand survives.
bool RegistryKey::exchange(const char* name, Var& value) {
  if (writing) return write_var(name, value, 0);
  return query_value(name, value, 0);
}

// Saving creates the subkey if needed, loading only opens it. Call go_up only after a true result:
// a failed enter stacks nothing, so go_up would then leave the key the caller is still in.
bool RegistryKey::enter(const char* name) {
  if (writing) return open_subkey(name, 0, RK_ACCESS_WRITE) != 0;
  return open_subkey(name, RK_OPEN_ONLY, RK_ACCESS_READ) != 0;
}

void RegistryKey::go_up() { close(); }
