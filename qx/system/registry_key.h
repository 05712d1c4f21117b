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
};

// Access masks of the framework: reading (STANDARD_RIGHTS_READ,
// KEY_QUERY_VALUE, KEY_ENUMERATE_SUB_KEYS) and writing (plus KEY_SET_VALUE
// and KEY_CREATE_SUB_KEY).
constexpr REGSAM RK_ACCESS_READ = 0x20009;
constexpr REGSAM RK_ACCESS_WRITE = 0x2000F;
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

  [[noreturn]] void fail_required(const char* name);
  // With RK_REPORT and a system text for the last error: "Registry Error".
  static bool report_error(int flags);
  String key_path_ansi() const;

  // ---- SettingsStore ----
  bool exchange(const char* name, Var& value) override;
  bool enter(const char* name) override;
  void go_up() override;
};
