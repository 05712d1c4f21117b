// INI_File: loading and parsing whole INI files.
#include "qx/system/ini_file.h"

#include <windows.h>
#include <shlwapi.h>

#include "qx/system/file_ops.h"
#include "qx/system/ini_profile.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"

namespace {

constexpr int kSectionBuckets = 63;
constexpr int kKeyBuckets = 50;
const char kBlanks[] = " \t\r\n";

}  // namespace

// The key is not trimmed here although set trims it, so " size" does not find "size". When the key
// is absent, out is left as it was.
bool INI_Section::get(const char* key, String* out) const {
  String k;
  k.assign(key ? key : "");
  if (!case_sensitive_keys) k.to_lower_ascii();
  auto* table = const_cast<HashTable<String, String>*>(&values);
  String* v = table->value_find(k);
  if (!v) return false;
  if (out) *out = *v;
  return true;
}

void INI_Section::set(const char* key, const char* value) { set(key, value, value ? static_cast<int>(strlen(value)) : 0); }

// The length comes separately because percent-decoding can put a zero byte into a value ("%00"),
// where strlen would stop short.
void INI_Section::set(const char* key, const char* value, int value_length) {
  String k;
  k.assign(key ? key : "");
  k.trim_left(kBlanks);
  k.trim_right(kBlanks);
  if (k.is_empty()) return;
  if (!case_sensitive_keys) k.to_lower_ascii();
  // A new section's table has no buckets until its first key is set.
  if (values.bucket_count() == 0) values.clear(kKeyBuckets);
  String v;
  v.assign(value ? value : "", value_length);
  // A key that occurs twice in a section keeps its last value.
  values.bucket_find_or_add(k)->value.take(v);
}

// Two headings with the same name share one section, so their keys merge. The case rule is copied
// only when a section is created; changing it on the file later leaves existing sections as they
// are.
INI_Section* INI_File::section(const char* name) {
  String n;
  n.assign(name ? name : "");
  n.trim_left(kBlanks);
  n.trim_right(kBlanks);
  n.to_lower_ascii();
  if (sections.bucket_count() == 0) sections.clear(kSectionBuckets);
  auto* e = sections.bucket_find(n);
  if (e) return &e->value;
  e = sections.bucket_find_or_add(n);
  e->value.case_sensitive_keys = case_sensitive_keys;
  return &e->value;
}

INI_Section* INI_File::find_section(const char* name) {
  String n;
  n.assign(name ? name : "");
  n.to_lower_ascii();
  return sections.value_find(n);
}

bool INI_File::get(const char* section_name, const char* key, String& out) {
  INI_Section* s = find_section(section_name);
  return s && s->get(key, &out);
}

void INI_File::parse(const String& text, int options) { parse(text.c_str(), text.length, options); }

void INI_File::parse(const char* text, int length, int options) {
  sections.clear(kSectionBuckets);
  int pos = 0;
  // Skips a UTF-8 byte order mark; otherwise a "[" right after it would not stand at the start of
  // its line and the first heading would be missed.
  if (length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF)
    pos = 3;
  INI_Section* current = nullptr;
  while (pos < length) {
    int start = pos;
    while (pos < length && text[pos] != '\r' && text[pos] != '\n') ++pos;
    int end = pos;
    // CR, LF, CR LF or LF CR.
    if (pos < length) {
      char first = text[pos++];
      // Only a different second character belongs to the same line end: CR LF is one end, LF LF is
      // two.
      if (pos < length && (text[pos] == '\r' || text[pos] == '\n') && text[pos] != first) ++pos;
    }
    // A heading needs its "[" as the very first character; an indented one is handled like a key
    // line.
    if (start < end && text[start] == '[') {
      // The search runs to the end of the text, not of the line, so a name may span lines.
      const void* close = memchr(text + start + 1, ']', static_cast<size_t>(length - start - 1));
      if (!close) return;  // no further "]": the sections read so far stay
      int close_at = static_cast<int>(static_cast<const char*>(close) - text);
      String name;
      name.assign(text + start + 1, close_at - start - 1);
      current = section(name.c_str());
      if (close_at >= end) {
        // The name ran over line ends: go on after the "]" line.
        pos = close_at + 1;
        while (pos < length && text[pos] != '\r' && text[pos] != '\n') ++pos;
      }
      continue;
    }
    if (!current) continue;
    String line;
    line.assign(text + start, end - start);
    // Trimming the whole line removes blanks after the value but not those after "=": "k = v "
    // gives the key "k", once set has trimmed it, and the value " v".
    line.trim_left(kBlanks);
    line.trim_right(kBlanks);
    // The first "=" splits the line: "a=b=c" gives key "a" and value "b=c".
    const char* eq = static_cast<const char*>(memchr(line.c_str(), '=', static_cast<size_t>(line.length)));
    if (!eq) continue;
    int key_length = static_cast<int>(eq - line.c_str());
    String key, value;
    key.assign(line.c_str(), key_length);
    value.assign(eq + 1, line.length - key_length - 1);
    // Decoding follows the trimming, so a blank written as "%20" at the end of a value survives.
    if (options & INI_DECODE_PERCENT) percent_decode_in_place(value);
    current->set(key.c_str(), value.c_str(), value.length);
  }
}

bool INI_File::load(const String& name_w, int options) {
  String name;
  name.assign(name_w);
  const wchar_t* p = name.c_str_w();
  int n = name.length_w();
  bool blank = true;
  for (int i = 0; i < n; ++i)
    if (p[i] != L' ' && p[i] != L'\t') blank = false;
  // A bare drive root such as "C:\" gets no extension.
  bool drive_root = n >= 2 && p[n - 1] == L'\\' && p[n - 2] == L':';
  if (!blank && !drive_root && path_extension_w(name).is_empty()) name.append_w(L".ini");
  // The file is read directly, so writes still held in the system's profile cache must reach it
  // first.
  ini_flush_cache(name);
  String text;
  int error = file_load_w(name, text);
  if (error != 0 && !blank && PathIsRelativeW(name.c_str_w())) {
    String in_program = path_join_w(program_folder_w(), name);
    error = file_load_w(in_program, text);
  }
  if (error != 0) {
    sections.clear(kSectionBuckets);
    return false;
  }
  // This test must precede parse, which clears the sections before reading anything.
  if ((options & INI_EMPTY_FAILS) && text.is_empty()) return false;
  parse(text, options);
  return true;
}

bool INI_File::load_path(const String& path, int options) { return load(path_to_wide(path), options); }
