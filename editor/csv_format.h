// CSV_FormatOptions: how one CSV file is read and written, and the key/value
// text in which the options travel between instances of the program.
//
// Three-state switches hold 0 (off), 1 (use the program default, resolved
// when the file is loaded) or 2 (on). The text form lists only the values
// that differ from the defaults, in a fixed order, as name=value items
// joined by ';' (for example "Codepage=65001;Separator=59").
#pragma once

#include <cstdint>

#include "qx/core/string.h"

struct CSV_FormatOptions {
  String path;
  int32_t code_page = 0;     // 0 = system ANSI code page, 8-bit cells; else UTF-16 cells
  bool silent = false;       // no load failure messages
  int32_t no_names = 1;      // the first record is data
  int32_t backslash = 1;     // backslash escapes
  int32_t trim = 1;          // trimming of blanks around fields
  int32_t comments = 1;      // '#' comment lines
  bool delimit = false;      // quote every field on saving
  String newline;            // written between records (8-bit: CR LF, LF, CR or LF CR)
  char separator = 0;        // 0 = detect from the first record
  bool code_page_given = false;  // chosen explicitly; key "CPICO"
  bool no_bom = false;       // no byte-order mark on saving

  CSV_FormatOptions();

  // Every field but the path back to its default.
  void defaults_set();
  // Appends the options that differ from the defaults ("Codepage", "Silent",
  // "NoNames", "Backslash", "Trim", "Comments", "Delimit", "Newline",
  // "Separator", "CPICO", "NoBOM" in that order), preceded by ';' when `out`
  // is not empty and does not already end with one.
  void write(String& out) const;
  // Reads such a text: nothing changes when it does not parse; otherwise
  // every key present sets its field and absent keys leave theirs. A bare
  // name counts as true; a three-state key written as a number keeps the
  // number, as a quoted text gives 0 for "0", 2 for "2" and 1 otherwise.
  void parse(const String& text);
};
