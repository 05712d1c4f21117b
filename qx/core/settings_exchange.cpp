// Typed exchange of values with a settings store: each operation wraps a
// plain value in a Var, runs the store's exchange and unwraps the result.
#include <windows.h>

#include "qx/core/codepage.h"
#include "qx/core/line_store_escape.h"
#include "qx/core/var.h"
#include "qx/system/settings_store.h"

namespace {

// Collects the parts of String::split, parsing each as a decimal int.
struct IntParts {
  int* values;
  int capacity;
  int count = 0;
  void add(const String& part) {
    if (count < capacity) values[count] = part.to_int();
    count++;
  }
  // String::split instantiates a call to this for a final empty piece, so it has to exist.
  void add_copy(const String*) { count++; }
};

}  // namespace

bool SettingsStore::exchange_bool(const char* name, bool* value) {
  Var v;
  if (writing) {
    v.bool_set(*value);
    return exchange(name, v);
  }
  // A failed read leaves the caller's value as it was.
  if (!exchange(name, v)) return false;
  *value = v.to_bool();
  return true;
}

// Reads whatever the store's current direction is, by switching writing off and restoring it
// before returning. An exchange that succeeds but yields an empty Var counts as not found, and
// value is left alone.
bool SettingsStore::read_bool(const char* name, bool& value) {
  bool was_writing = writing;
  writing = false;
  Var v;
  bool ok = exchange(name, v) && !v.is_empty();
  writing = was_writing;
  if (ok) value = v.to_bool();
  return ok;
}

bool SettingsStore::write_bool(const char* name, const bool& value) {
  bool was_writing = writing;
  writing = true;
  // exchange_bool takes a pointer it may write through, so it gets a copy of the const value.
  bool v = value;
  bool ok = exchange_bool(name, &v);
  writing = was_writing;
  return ok;
}

bool SettingsStore::exchange_int(const char* name, int* value) {
  Var v;
  if (writing) {
    v.int_set(*value);
    return exchange(name, v);
  }
  if (!exchange(name, v)) return false;
  *value = v.to_int();
  return true;
}

bool SettingsStore::exchange_string(const char* name, String& text) {
  Var v;
  if (writing) {
    v.string_set(text);
    return exchange(name, v);
  }
  if (!exchange(name, v)) return false;
  v.text_into_get(text);
  return true;
}

// The list is stored as one string, such as "3,-1,7" for three values.
void SettingsStore::exchange_int_list(const char* name, int* values, int count) {
  String text;
  if (writing) {
    for (int i = 0; i < count; i++) {
      if (i > 0) text.append(",", 1);
      text.append_int(values[i]);
    }
    exchange_string(name, text);
    return;
  }
  if (!exchange_string(name, text)) return;
  // Parse into a scratch array first: the caller's values change only when
  // the number of parts matches.
  int* scratch = count > 0 ? new int[count] : nullptr;
  IntParts parts{scratch, count};
  text.split(parts, ",");
  if (parts.count == count)
    for (int i = 0; i < count; i++) values[i] = scratch[i];
  delete[] scratch;
}

// The store holds UTF-8. An empty text bypasses the converter in both directions, and when a
// conversion for writing fails nothing is stored.
bool SettingsStore::exchange_string_w(const char* name, String& text) {
  if (writing) {
    String utf8;
    if (text.length > 0 && !wide_to_multibyte_str(text, utf8, CP_UTF8)) return false;
    return exchange_string(name, utf8);
  }
  String utf8;
  if (!exchange_string(name, utf8)) return false;
  if (utf8.length <= 0) {
    text.clear();
    return true;
  }
  return multibyte_to_wide_str(utf8, text, CP_UTF8);
}

bool SettingsStore::exchange_escaped(const char* name, Var& value) {
  if (writing) {
    if (value.type != VAR_STRING) return exchange(name, value);
    // Escaping changes the string in place, so it is done on a copy and the caller's value stays
    // readable.
    Var copy(value);
    escape_for_line_store(copy.str);
    return exchange(name, copy);
  }
  if (!exchange(name, value)) return false;
  // The type is tested after the exchange because the store may have set it; other types pass
  // through unchanged.
  if (value.type == VAR_STRING) value.str.unescape_hex();
  return true;
}
