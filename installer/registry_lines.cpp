// The product's registry key and the script's registry lines.
#include "installer/registry_lines.h"

#include <cwchar>

#include "installer/installer_globals.h"
#include "installer/installer_variables.h"
#include "installer/uninstall_record.h"
#include "installer/user_hives.h"
#include "installer/utility_services.h"
#include "qx/containers/deque.h"
#include "qx/core/codepage.h"
#include "qx/core/csv_reader.h"
#include "qx/core/string_stream.h"
#include "qx/system/registry_key.h"
#include "qx/system/registry_paths.h"
#include "qx/system/system_errors.h"

namespace {

// Turns the script's comma-separated registry text into keys and values, one record at a time. A
// record is split into fields, a value's data text is converted to registry bytes, and the result
// goes below every user's hive or below a single root, depending on the path's prefix. A failure
// reported here adds text to the caller's string and does not stop the next line.
// registry_entries_pass drives the whole: it picks the registry view, creates the product key
// before the lines run, and hands the unparsed text to the uninstall record.
constexpr int PREFIX_LENGTH = 6;  // "\HKAU\"

String ansi(const String& text_w) {
  String out;
  wide_to_multibyte_str(text_w, out, CP_ACP, "?");
  return out;
}

// Returns a copy of the field. The index is not checked, so registry_line_parse settles the field
// count first.
String field_w(Deque<String>& fields, int i) { return *fields[i]; }

// Empty text and text without a leading number both give 0, and "12x" gives 12. An action field
// that is not a number therefore becomes 0, which registry_line_apply ignores.
int number_of(const String& text_w) {
  return text_w.length_w() > 0 ? static_cast<int>(wcstol(text_w.c_str_w(), nullptr, 10)) : 0;
}

int hex_digit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Hexadecimal pairs, blanks ignored; false for an odd count or a stray
// character.
bool hex_bytes(const String& text_w, String& out) {
  out = String();
  // The first digit of the current pair, or -1 between pairs. Blanks leave it alone, so "1 2"
  // gives the single byte 0x12, just as "12" does.
  int high = -1;
  for (int i = 0; i < text_w.length_w(); i++) {
    wchar_t c = text_w.wchar_at(i);
    if (c == L' ' || c == L'\t') continue;
    int d = hex_digit(c);
    if (d < 0) return false;
    if (high < 0) {
      high = d;
      continue;
    }
    // For "fF" both digits are 15, and 15 * 16 + 15 = 255.
    char byte = static_cast<char>(high * 16 + d);
    out.append(&byte, 1);
    high = -1;
  }
  // A digit still waiting means an odd count: "abc" stores 0xAB and fails on the "c". `out` then
  // holds the bytes read so far, so callers must go by the result.
  return high < 0;
}

// The String holds UTF-16 as raw bytes, so the terminator is appended as two zero bytes. "ab"
// becomes six bytes, and that full length is what RegSetValueExW receives.
void text_bytes(const String& text_w, String& out) {
  out = text_w;
  wchar_t nul = 0;
  out.append(reinterpret_cast<const char*>(&nul), 2);
}

// Cuts the prefix off without regard to case: "\hkau\Software\X" gives "Software\X". When the
// prefix is absent, below_w stays untouched and the caller goes on with the single-root path.
bool all_users_path(const String& key_w, String& below_w) {
  if (!key_w.starts_with_nocase_w(REGISTRY_ALL_USERS_PREFIX)) return false;
  below_w = key_w.substr_w(PREFIX_LENGTH, key_w.length_w() - PREFIX_LENGTH);
  return true;
}

// The key of a rooted path opened, created when missing; null on failure.
HKEY create_key(const String& key_w, REGSAM view) {
  String below_w = key_w;
  // The split works in place: it returns the root and leaves only the part below it in the string,
  // hence the copy of key_w.
  HKEY root = registry_root_split_w(below_w);
  if (!root) {
    SetLastError(ERROR_BAD_PATHNAME);
    return nullptr;
  }
  HKEY key = nullptr;
  LSTATUS r = RegCreateKeyExW(root, below_w.c_str_w(), 0, nullptr, 0, RK_ACCESS_WRITE | view, nullptr,
                              &key, nullptr);
  // RegCreateKeyExW returns its status instead of setting the last error, so it is stored here for
  // callers that see only a null handle. The caller owns a handle that is returned and closes it.
  SetLastError(r);
  return r == ERROR_SUCCESS ? key : nullptr;
}

void create_key_line(const RegistryLine& line, REGSAM view) {
  String key_w = line.key_w;
  key_w.trim_left_w(L" \t");
  key_w.trim_right_w(L" \t");
  // A line of blanks parses as one field, and is dropped here so that no key is created from an
  // empty path.
  if (key_w.is_empty()) return;
  String below_w;
  if (all_users_path(key_w, below_w)) {
    all_users_key_create(below_w, view);
    return;
  }
  if (HKEY key = create_key(key_w, view)) RegCloseKey(key);
}

void delete_value_line(const RegistryLine& line, REGSAM view) {
  String below_w;
  if (all_users_path(line.key_w, below_w)) {
    all_users_value_delete(below_w, line.name_w, view);
    return;
  }
  if (HKEY key = create_key(line.key_w, view)) {
    // A null name addresses the key's default value, which is how a line with an empty name field
    // is meant. write_value_line does the same.
    RegDeleteValueW(key, line.name_w.length_w() > 0 ? line.name_w.c_str_w() : nullptr);
    RegCloseKey(key);
  }
}

void write_value_line(const RegistryLine& line, const RegistryValueData& data, REGSAM view, String& failures) {
  String below_w;
  // The bytes are already converted, so every user's hive receives the same data, with variables
  // expanded once.
  if (all_users_path(line.key_w, below_w)) {
    all_users_value_set(below_w, line.name_w, data.type, data.bytes, view);
    return;
  }
  HKEY key = create_key(line.key_w, view);
  if (!key) {
    failures.append_many("Failed to create registry key: ", ansi(line.key_w).c_str(), "\r\n", nullptr);
    return;
  }
  LSTATUS r = RegSetValueExW(key, line.name_w.length_w() > 0 ? line.name_w.c_str_w() : nullptr, 0, data.type,
                             reinterpret_cast<const BYTE*>(data.bytes.data), static_cast<DWORD>(data.bytes.length));
  RegCloseKey(key);
  if (r != ERROR_SUCCESS)
    failures.append_many("Failed to create registry value \"", ansi(line.name_w).c_str(),
                         "\": ", system_error_text(r).c_str(), "\r\n", nullptr);
}

void report_illegal(const String& record_w, String& failures) {
  failures.append_many("Illegal registry entry: ", ansi(record_w).c_str(), "\r\n", nullptr);
}

}  // namespace

RegistryLineKind registry_line_parse(const String& record_w, RegistryLine& out) {
  // Cleared first, so that a reused RegistryLine keeps nothing from the record before it.
  out = RegistryLine();
  Deque<String> fields;
  csv_split_record(record_w, fields, ",", TEXT_UTF16LE, 0);
  if (fields.count == 0) return out.kind = REGISTRY_LINE_EMPTY;
  if (fields.count == 1) {
    out.key_w = field_w(fields, 0);
    return out.kind = REGISTRY_LINE_KEY;
  }
  // Two, three, four or more than five fields are illegal. A valid line is
  // \HKLM\Software\X,Name,1,Text,1, which writes "Text" as a REG_SZ value.
  if (fields.count != 5) return out.kind = REGISTRY_LINE_ILLEGAL;
  out.key_w = field_w(fields, 0);
  out.name_w = field_w(fields, 1);
  out.type = static_cast<uint32_t>(number_of(field_w(fields, 2)));
  out.data_w = field_w(fields, 3);
  out.action = number_of(field_w(fields, 4));
  return out.kind = REGISTRY_LINE_VALUE;
}

bool registry_value_data(uint32_t type, const String& data_w, RegistryValueData& out) {
  out = RegistryValueData();
  out.type = type;
  switch (type) {
    case REGISTRY_TYPE_TEXT: {
      String text_w = data_w;
      expand_installer_variables(text_w);
      text_bytes(text_w, out.bytes);
      return true;
    }
    case REGISTRY_TYPE_TEXT_RAW:
      text_bytes(data_w, out.bytes);
      return true;
    case REGISTRY_TYPE_BYTES:
      return hex_bytes(data_w, out.bytes);
    case REGISTRY_TYPE_NUMBER: {
      DWORD n = data_w.length_w() > 0 ? wcstoul(data_w.c_str_w(), nullptr, 10) : 0;
      out.bytes.assign(reinterpret_cast<const char*>(&n), sizeof n);
      return true;
    }
    case REGISTRY_TYPE_NUMBER_64: {
      uint64_t n = data_w.length_w() > 0 ? _wcstoui64(data_w.c_str_w(), nullptr, 10) : 0;
      out.bytes.assign(reinterpret_cast<const char*>(&n), sizeof n);
      return true;
    }
    default:
      // An unlisted type still succeeds, with no bytes: the value is written with the type number
      // from the line and empty data.
      return true;
  }
}

void registry_line_apply(const String& record_w, REGSAM view, String& failures) {
  RegistryLine line;
  switch (registry_line_parse(record_w, line)) {
    case REGISTRY_LINE_EMPTY:
      return;
    case REGISTRY_LINE_KEY:
      create_key_line(line, view);
      return;
    case REGISTRY_LINE_ILLEGAL:
      report_illegal(record_w, failures);
      return;
    case REGISTRY_LINE_VALUE:
      break;
  }
  // Tested before the data is converted, so a deletion needs no valid data field. The action check
  // below also comes first, so a line with an ignored action is not reported for bad data.
  if (line.action == REGISTRY_ACTION_DELETE) {
    delete_value_line(line, view);
    return;
  }
  if (line.action != REGISTRY_ACTION_WRITE && line.action != REGISTRY_ACTION_WRITE_RECORDED) return;
  RegistryValueData data;
  if (!registry_value_data(line.type, line.data_w, data)) {
    report_illegal(record_w, failures);
    return;
  }
  write_value_line(line, data, view, failures);
}

void registry_lines_apply(const String& lines_w, REGSAM view, String& failures) {
  StringStream stream;
  stream.text = lines_w;
  String record_w;
  while (csv_read_record(stream, record_w, TEXT_UTF16LE, 0, ",", nullptr))
    registry_line_apply(record_w, view, failures);
}

// Creates the key for the users first and for the machine second. Only the machine key's status is
// examined, and its handle is closed at once because nothing but the key's existence matters.
void product_registry_key_create(const String& name_w, REGSAM view, String& failures) {
  String key_w = String::from_concat_w(L"Software\\", name_w.c_str_w(), nullptr);
  all_users_key_create(key_w, view);
  HKEY key = nullptr;
  LSTATUS r = RegCreateKeyExW(installer_machine_root(), key_w.c_str_w(), 0, nullptr, 0, RK_ACCESS_WRITE | view,
                              nullptr, &key, nullptr);
  if (key) RegCloseKey(key);
  if (r == ERROR_SUCCESS) return;
  failures.append_many("Error creating registry keys at \\Software\\", ansi(name_w).c_str(), "\r\nCode ", nullptr);
  failures.append_int(static_cast<int>(r));
  failures.append_many(": ", system_error_text(r).c_str(), "\r\n\r\n", nullptr);
}

void registry_entries_pass(String& failures) {
  const SetupScript& script = *setup_script;
  // Returning here also skips the assignment at the end, so this pass gives the uninstall record
  // no registry lines that were never applied.
  if ((setup_payload->header.flags & SETUP_HEADER_NO_REGISTRY_ON_REMOVABLE) &&
      drive_is_removable_media(installer_settings->install_folder_w))
    return;
  // Bitness 1 selects the 64-bit registry view; 0 leaves the process's default view. The same view
  // goes to the product key and to the lines.
  REGSAM view = script.bitness == 1 ? KEY_WOW64_64KEY : 0;
  if (script.product_registry_w.length_w() > 0) product_registry_key_create(script.product_registry_w, view, failures);
  registry_lines_apply(script.registry_lines_w, view, failures);
  // The text is kept as the script has it, with variables unexpanded and failed lines included.
  uninstall_record_sections().registry_text_w = script.registry_lines_w;
}
