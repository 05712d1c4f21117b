// RegistryKey: the registry as a SettingsStore, and the framework's general
// registry accessor.
//
// A RegistryKey holds one open key (key) and a stack of the keys that were
// current before each open (parent_keys, parent_paths), innermost last. Each
// open pushes the current key and its path text (unless RK_NO_PARENT), each
// close pops one; close_all and destruction unwind completely, closing every
// handle the object holds. key_path is the UTF-16 text of the current key's
// full name with one trailing backslash ("HKEY_CURRENT_USER\Software\X\").
//
// Keys are created with the default security of their parent (inherited
// access list); nothing here widens access. Reads never create keys: the
// readers that take a root and a subkey open existing keys only. A value
// larger than 1 MB is never read.
//
// Failures are a false or 0 result with the system error as the last error;
// the user sees a message only through report_error (RK_REPORT, a "Registry
// Error" box through system_message_box) or the fatal report of a required
// value (RK_REQUIRED, fail_required).
#pragma once

#include <windows.h>

#include <functional>

#include "qx/containers/list.h"
#include "qx/core/string.h"
#include "qx/system/settings_store.h"

class Var;

// Option bits of the registry operations; each operation reads the bits it
// names.
enum : int {
  RK_NO_PARENT = 0x1,          // open: replace the current key without pushing it
  RK_REQUIRED = 0x2,           // query: a missing value or bad key is fatal
  RK_DELETE_EMPTY = 0x8,       // write: an empty text or Var deletes the value
  RK_REPORT = 0x10,            // failed open: "Registry Error" box
  RK_OPEN_ONLY = 0x40,         // open: existing keys only
  RK_BINARY = 0x80,            // write of text: REG_BINARY
  RK_EXPAND = 0x100,           // write of text: REG_EXPAND_SZ (RK_BINARY wins)
  RK_NO_SECURITY = 0x800,      // accepted for callers; keys always get default security
  RK_WIDE = 0x1000,            // value names through the UTF-16 functions
  RK_KEEP_TERMINATOR = 0x2000, // query of REG_SZ / REG_EXPAND_SZ: keep the NUL
  RK_DELETE_ONLY_EMPTY = 0x20, // key deletion: only a key without subkeys
};

// Results of the key and value deletions (registry_key_delete.cpp).
enum : int {
  RK_DELETE_DONE = 1,       // deleted
  RK_DELETE_NOT_FOUND = 2,  // not there, or no key open
  RK_DELETE_FAILED = 3,     // last error set
  RK_DELETE_NOT_EMPTY = 4,  // RK_DELETE_ONLY_EMPTY with subkeys; ERROR_DIR_NOT_EMPTY
  RK_DELETE_NO_NAME = 5,    // no name or no root; ERROR_BAD_PATHNAME
};

// Access masks of the framework: reading (STANDARD_RIGHTS_READ,
// KEY_QUERY_VALUE, KEY_ENUMERATE_SUB_KEYS) and writing (plus KEY_SET_VALUE
// and KEY_CREATE_SUB_KEY).
constexpr REGSAM RK_ACCESS_READ = 0x20009;
constexpr REGSAM RK_ACCESS_WRITE = 0x2000F;
// Full access of the deletions (reading and writing plus DELETE).
constexpr REGSAM RK_ACCESS_FULL = 0x3000F;
// Values above this size are refused.
constexpr DWORD RK_VALUE_SIZE_LIMIT = 0x100000;

class RegistryKey : public SettingsStore {
 public:
  HKEY key = nullptr;
  String key_path;  // UTF-16
  List<HKEY> parent_keys;
  List<String> parent_paths;

  RegistryKey() = default;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey() override;

  // 0 on failure, 1 for an existing key, 2 for a created one.
  int open_w(HKEY root, const wchar_t* subkey, int flags, REGSAM access);
  int open(HKEY root, const char* subkey, int flags, REGSAM access);
  // Below the current key; error 6 and 0 when none is open.
  int open_subkey(const char* subkey, int flags, REGSAM access);
  // A path that begins with "\HKLM\", "\HKCU\", "\HKCR\", "\HKU\", "\HKCC\"
  // or "\HKDD\" (any ASCII case); the prefix without its final backslash
  // names the root itself. No match: error 161, 0.
  int open_path(const char* path, int flags, REGSAM access);
  void close();
  void close_all();

  bool query_value(const char* name, Var& value, int flags);
  bool query_value_w(const wchar_t* name, Var& value, int flags);
  String read_string(const char* name, const char* default_text, int flags);
  bool read_string_w(const wchar_t* name, String& out, int flags);
  bool read_bool(const char* name, bool default_value, int flags);

  // Open an existing key with read access, read, close. False (out
  // untouched) when the key cannot be opened.
  static bool read_string_in(HKEY root, const char* subkey, const char* name, String& out, int flags);
  static bool read_bool_at(HKEY root, const char* subkey, const char* name, bool default_value, int flags);
  // "key\value" (an empty value name after a final backslash reads the
  // key's default value; no backslash names a value of the root).
  static String read_string_at(HKEY root, const char* key_and_value, const char* default_text, int flags);

  bool write_cstring(const char* name, const char* text, int flags);
  bool write_string(const char* name, const String& text, int flags);
  bool write_string_w(const wchar_t* name, const String& text, int flags);
  bool write_var(const char* name, Var& value, int flags);
  bool value_set(const char* name, DWORD type, const void* data, DWORD size);
  bool value_set_w(const wchar_t* name, DWORD type, const void* data, DWORD size);

  // 1 deleted; 2 missing value or no key open (error 6 then); 3 other error.
  int delete_value(const char* name);
  int delete_value_w(const wchar_t* name);

  // Calls visit with each subkey name; returns the count. Last error 0 when
  // the list ended normally.
  int enum_subkeys(const std::function<void(const String&)>& visit);

  // ---- deletion of keys and values (registry_key_delete.cpp) ----
  // `view` is 0, KEY_WOW64_64KEY or KEY_WOW64_32KEY and goes to every open
  // and delete below. Deletion flags: RK_DELETE_ONLY_EMPTY, RK_REPORT.
  // Results RK_DELETE_*.
  // The number of subkeys; -1 with ERROR_INVALID_HANDLE when no key is open.
  int subkey_count();
  // Deletes a subkey of the open key, its own subkeys first (depth first)
  // unless RK_DELETE_ONLY_EMPTY.
  int delete_subkey(const wchar_t* name, int flags, REGSAM view);
  // Every subkey of the open key: RK_DELETE_NOT_FOUND when there were none,
  // RK_DELETE_DONE when all went, RK_DELETE_FAILED when one stayed.
  int delete_all_subkeys(int flags, REGSAM view);
  // root\parent opened with full access, then its subkey `name` deleted;
  // RK_DELETE_NOT_FOUND when the parent cannot be opened.
  static int delete_key_at_w(HKEY root, const wchar_t* parent, const wchar_t* name, int flags, REGSAM view);
  static int delete_key_at(HKEY root, const char* parent, const char* name, int flags, REGSAM view);
  // A full key path (registry_paths.h); RK_DELETE_NO_NAME without a root.
  static int delete_key_path_w(const String& path_w, int flags, REGSAM view);
  static int delete_key_path(const char* path, int flags, REGSAM view);
  // A value of root\key: RK_DELETE_NOT_FOUND when the key is absent,
  // RK_DELETE_FAILED when it cannot be opened for another reason.
  static int delete_value_at_w(HKEY root, const wchar_t* key_path, const wchar_t* name);
  // A value path; RK_DELETE_NO_NAME without a root.
  static int delete_value_path_w(const String& value_path_w);
  static int delete_value_path(const char* value_path);
  // Whether the value can be queried.
  bool value_exists(const char* name);
  bool value_exists_w(const wchar_t* name);
  // REG_DWORD; with RK_DELETE_EMPTY a value of 0 deletes the value instead.
  bool write_dword(const char* name, DWORD value, int flags);
  // The value of a value path read as text (flags as query_value), or the
  // default when the key or the value is absent.
  static String read_value_path(const char* value_path, const char* default_text, int flags);
  // Creates the key of a value path and writes the text (RK_WIDE: UTF-16
  // text through the UTF-16 interface); ERROR_BAD_PATHNAME without a root.
  static bool write_value_path(const char* value_path, const String& text, int flags);

  [[noreturn]] void fail_required(const char* name);
  // With RK_REPORT and a system text for the last error: "Registry Error".
  static bool report_error(int flags);
  String key_path_ansi() const;

  // ---- SettingsStore ----
  bool exchange(const char* name, Var& value) override;
  bool enter(const char* name) override;
  void go_up() override;
};
