// Remembered file properties and their file.
#include "editor/rfp_file.h"

#include "qx/system/file_ops.h"

namespace {

// The result is 0 to 15, and -1 marks any other character, so unescape_line_text can test both
// digits before it uses them.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The output is cleared before the text is read, so the two arguments must be different Strings.
void escape_line_text(const String& text, String& out) {
  static const char kHex[] = "0123456789ABCDEF";
  out.clear();
  for (int i = 0; i < text.length; i++) {
    // Without the unsigned cast a byte from 0x80 could be negative, and its shift would index
    // outside kHex. Byte 0xE9 gives 14 and 9, written as \E9.
    unsigned char b = static_cast<unsigned char>(text.data[i]);
    if (b < 0x20 || b >= 0x80 || b == '\\' || b == '"') {
      char e[3] = {'\\', kHex[b >> 4], kHex[b & 15]};
      out.append(e, 3);
    } else {
      out.append(reinterpret_cast<const char*>(&b), 1);
    }
  }
}

void unescape_line_text(const String& text, String& out) {
  out.clear();
  const char* p = text.data;
  const int n = text.length;
  for (int i = 0; i < n;) {
    // Both digits must lie inside the text. A backslash near the end or before other characters is
    // copied as it stands, and reading goes on with the next byte.
    if (p[i] == '\\' && i + 2 < n && hex_value(p[i + 1]) >= 0 && hex_value(p[i + 2]) >= 0) {
      char b = static_cast<char>(hex_value(p[i + 1]) * 16 + hex_value(p[i + 2]));
      out.append(&b, 1);
      i += 3;
    } else {
      out.append(p + i, 1);
      i++;
    }
  }
}

String RememberedProperties::key_for_path(const String& path) {
  String key(path);
  // Bytes from 0x80 are left alone, so paths that differ in the case of a non-ASCII letter have
  // separate keys.
  for (int i = 0; i < key.length; i++)
    if (key.data[i] >= 'A' && key.data[i] <= 'Z') key.data[i] = static_cast<char>(key.data[i] + 32);
  return key;
}

const String* RememberedProperties::find(const String& path) {
  if (table.bucket_count() <= 0) return nullptr;
  return table.value_find(key_for_path(path));
}

bool RememberedProperties::touch(const String& path) {
  if (table.bucket_count() <= 0) return false;
  return table.value_find_touch(key_for_path(path)) != nullptr;
}

void RememberedProperties::store(const String& path, const String& value) {
  table.init_capacity(kMaxEntries);
  table.set(key_for_path(path), value);
  // from_text sets no limit of its own, so a table loaded from a longer file is cut back here, at
  // the next store.
  if (table.count > kMaxEntries) table.truncate(kMaxEntries);
}

void RememberedProperties::to_text(String& out) {
  out.clear();
  String line;
  // Escaping leaves no CR or LF inside a key or value, so an entry takes exactly two lines, even
  // when its value is empty.
  for (const auto& e : table.entries()) {
    escape_line_text(e.key, line);
    out.append(line);
    out.append("\r\n", 2);
    escape_line_text(e.value, line);
    out.append(line);
    out.append("\r\n", 2);
  }
}

namespace {

// Calls visit(start, length) for each line of the text: lines end at CR LF,
// LF CR, a lone CR or a lone LF; a final line break ends the last line (no
// empty line follows it).
template <class Visit>
int for_each_line(const String& text, Visit visit) {
  const char* p = text.data;
  const int n = text.length;
  int lines = 0;
  int start = 0;
  for (int i = 0; i < n; i++) {
    if (p[i] != '\r' && p[i] != '\n') continue;
    visit(start, i - start);
    lines++;
    // Only two different break characters count as a pair: CR LF ends one line, while LF LF ends
    // two, the second of them empty.
    if (i + 1 < n && (p[i + 1] == '\r' || p[i + 1] == '\n') && p[i + 1] != p[i]) i++;
    start = i + 1;
  }
  if (start < n) {
    visit(start, n - start);
    lines++;
  }
  return lines;
}

}  // namespace

void RememberedProperties::from_text(const String& text) {
  // The first pass only counts, so a text with a key but no value is refused before any entry is
  // stored.
  int lines = for_each_line(text, [](int, int) {});
  if (lines <= 0 || lines % 2 != 0) {
    table.clear();
    return;
  }
  // The size leaves a quarter to spare: 200 lines are 100 entries, and 101 * 1.25 is cut to 126.
  table.clear(static_cast<int>((lines / 2 + 1) * 1.25));
  String raw, key, value;
  bool have_key = false;
  for_each_line(text, [&](int start, int length) {
    raw.assign(text.data + start, length);
    if (!have_key) {
      unescape_line_text(raw, key);
      have_key = true;
      return;
    }
    unescape_line_text(raw, value);
    have_key = false;
    if (!table.value_find(key)) table.set(key, value);  // a repeated key keeps its first value
  });
}

bool RememberedProperties::load_file(const String& path_w) {
  String text;
  file_load_w(path_w, text);  // a missing or unreadable file gives empty text
  from_text(text);
  return true;
}

bool RememberedProperties::save_file(const String& path_w) {
  String text;
  to_text(text);
  return file_save_w(path_w, text) == 0;
}
