// RememberedProperties: the per-file properties the editor keeps for the
// last 100 files it saved, and their file (rfp.dat).
//
// The table maps a file's path, ASCII letters lower-cased, to a key/value
// text. Its insertion-order chain is the recency list: a new entry goes to
// the newest end, touch() moves an entry there, and storing an existing key
// replaces its value in place. After every store only the 100 newest entries
// remain.
//
// File form: 8-bit lines ended by CR LF, for each entry from the oldest to
// the newest a key line and a value line. In both every byte below 0x20 or
// from 0x80, every backslash and every double quote is written as a backslash
// and two upper-case hexadecimal digits, so the file is printable ASCII.
// Reading turns each backslash followed by two hexadecimal digits back into
// the byte. A text whose line count is zero or odd gives an empty table; a
// key that occurs twice keeps its first value.
#pragma once

#include "qx/containers/hashtable.h"
#include "qx/core/string.h"

class RememberedProperties {
 public:
  static constexpr int kMaxEntries = 100;

  HashTable<String, String> table;

  // The table key of a path: ASCII letters lower-cased.
  static String key_for_path(const String& path);

  // The value remembered for a path, without changing the recency order;
  // null when there is none.
  const String* find(const String& path);
  // Makes the path's entry the newest; false when there is none.
  bool touch(const String& path);
  // Stores the value under the path and keeps the 100 newest entries.
  void store(const String& path, const String& value);
  int count() const { return table.count; }

  // The file text of the table (replacing `out`), and the table from one.
  void to_text(String& out);
  void from_text(const String& text);

  // Reads the file (a missing or unreadable file gives an empty table;
  // always true) / writes it, replacing an existing one (false when the
  // write fails). Paths are UTF-16 Strings.
  bool load_file(const String& path_w);
  bool save_file(const String& path_w);
};

// One line of the file form and back.
void escape_line_text(const String& text, String& out);
void unescape_line_text(const String& text, String& out);
