// INI_File: a whole INI file read once into memory, for readers of many
// values (skins, the built-in default skin, settings import).
//
// Sections are kept by name trimmed and lower-cased (ASCII), in file order;
// each INI_Section maps keys to values, keys lower-cased unless
// case_sensitive_keys. Values are stored exactly as they follow the "="
// (white space after it stays part of the value).
//
// Parsing never fails: a line before the first section, a line without "=",
// and the rest of the text after a "[" with no later "]" are skipped.
#pragma once

#include "qx/containers/hashtable.h"
#include "qx/core/string.h"

// Options of INI_File::load and parse.
enum : int {
  INI_DECODE_PERCENT = 0x1,  // values are percent-decoded while parsing
  INI_EMPTY_FAILS = 0x2,     // load: an empty file is a failure (old contents stay)
};

class INI_Section {
 public:
  HashTable<String, String> values;
  bool case_sensitive_keys = false;

  // The key is lower-cased first unless case_sensitive_keys.
  bool get(const char* key, String* out) const;
  // Key trimmed at both ends and (unless case-sensitive) lower-cased; an
  // empty key is ignored. The value is stored unchanged.
  void set(const char* key, const char* value);
  void set(const char* key, const char* value, int value_length);
};

class INI_File {
 public:
  HashTable<INI_Section, String> sections;
  bool case_sensitive_keys = false;

  // ".ini" is appended to a name without extension; the system's profile
  // cache is flushed first; a relative name that cannot be read is looked
  // for in the program's folder. False (every section removed) when the
  // file cannot be read.
  bool load(const String& name_w, int options = 0);
  bool load_path(const String& path, int options = 0);
  void parse(const String& text, int options = 0);
  void parse(const char* text, int length, int options);

  // Found or created, by the trimmed, lower-cased name.
  INI_Section* section(const char* name);
  // By the lower-cased name (not trimmed); null when absent.
  INI_Section* find_section(const char* name);
  bool get(const char* section_name, const char* key, String& out);
};
