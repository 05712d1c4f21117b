// The product's registry key and the script's registry lines.
//
// A registry line is one comma-separated record of UTF-16 text (quoted
// fields with doubled quotes): one field names a key to create; five fields
// name a key, a value, its type, its data and an action (1 and 3 write the
// value, 4 deletes it, any other does nothing here). A key path begins with
// a root ("\HKLM\", "\HKCU\" ...) or with "\HKAU\", the key below every
// user's hive. Failures go to the failure summary (8-bit) and the next line
// follows; the lines are kept whole for the uninstall record.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"

// The "every user's hive" prefix of a key path.
inline constexpr wchar_t REGISTRY_ALL_USERS_PREFIX[] = L"\\HKAU\\";

// Actions of a five-field line.
inline constexpr int REGISTRY_ACTION_WRITE = 1;
inline constexpr int REGISTRY_ACTION_WRITE_RECORDED = 3;
inline constexpr int REGISTRY_ACTION_DELETE = 4;

// Value types of a five-field line (the registry's own numbers).
inline constexpr uint32_t REGISTRY_TYPE_TEXT = REG_SZ;          // variables expanded
inline constexpr uint32_t REGISTRY_TYPE_TEXT_RAW = REG_EXPAND_SZ;  // written unchanged
inline constexpr uint32_t REGISTRY_TYPE_BYTES = REG_BINARY;     // hexadecimal digit pairs
inline constexpr uint32_t REGISTRY_TYPE_NUMBER = REG_DWORD;
inline constexpr uint32_t REGISTRY_TYPE_NUMBER_64 = REG_QWORD;

// ProductFlags2 bit: no registry lines on a removable target.
inline constexpr uint32_t SETUP_HEADER_NO_REGISTRY_ON_REMOVABLE = 1u << 15;

enum RegistryLineKind {
  REGISTRY_LINE_EMPTY,    // nothing on the line
  REGISTRY_LINE_KEY,      // one field
  REGISTRY_LINE_VALUE,    // five fields
  REGISTRY_LINE_ILLEGAL,  // any other field count, or data its type cannot take
};

struct RegistryLine {
  RegistryLineKind kind = REGISTRY_LINE_EMPTY;
  String key_w;
  String name_w;
  uint32_t type = 0;
  int action = 0;
  String data_w;  // as written in the line
};

// The fields of one record's text.
RegistryLineKind registry_line_parse(const String& record_w, RegistryLine& out);

// A value's type and bytes as written to the registry.
struct RegistryValueData {
  DWORD type = REG_NONE;
  String bytes;
};
// The data text converted by the line's type: texts with their terminating
// NUL (type 1 with installer variables expanded), bytes from hexadecimal
// pairs with blanks ignored, 32- and 64-bit numbers from decimal text, any
// other type empty. False for bytes whose text has an odd digit count or a
// character that is not a hexadecimal digit: nothing may be written then.
bool registry_value_data(uint32_t type, const String& data_w, RegistryValueData& out);

// Applies one record (view 0 or KEY_WOW64_64KEY); failures go to
// `failures`.
void registry_line_apply(const String& record_w, REGSAM view, String& failures);

// Applies every record of the lines in order.
void registry_lines_apply(const String& lines_w, REGSAM view, String& failures);

// "Software\" + the name created below every user's hive and below
// HKEY_LOCAL_MACHINE; a failure there goes to `failures`.
void product_registry_key_create(const String& name_w, REGSAM view, String& failures);

// The install run's step: the product key, the lines, and the lines kept
// for the uninstall record; nothing on a removable target whose script
// forbids it.
void registry_entries_pass(String& failures);
