// CSV format options and their key/value text (a NameValueList in its
// default syntax).
#include "editor/csv_format.h"

#include "qx/core/name_value_list.h"
#include "qx/core/var.h"

// The newline is the one field whose default is not an initializer in the struct, so it is set
// here.
CSV_FormatOptions::CSV_FormatOptions() { newline.assign("\r\n", 2); }

// Repeats the initial values of the struct and its constructor; a changed default has to be
// changed in both places, and in the tests of write().
void CSV_FormatOptions::defaults_set() {
  code_page = 0;
  silent = false;
  no_names = 1;
  backslash = 1;
  trim = 1;
  comments = 1;
  delimit = false;
  newline.assign("\r\n", 2);
  separator = 0;
  code_page_given = false;
  no_bom = false;
}

void CSV_FormatOptions::write(String& out) const {
  NameValueList list;
  Var v;
  if (code_page != 0) {
    v.int_set(code_page);
    list.set("Codepage", v);
  }
  if (silent) {
    v.bool_set(true);
    list.set("Silent", v);
  }
  const struct {
    const char* name;
    int32_t value;
  } ternaries[] = {{"NoNames", no_names}, {"Backslash", backslash}, {"Trim", trim},
                   {"Comments", comments}};
  for (const auto& t : ternaries) {
    // An explicit 0 is written as well as 2, so "off" stays distinct from "use the default", which
    // is shown by the key's absence.
    if (t.value == 1) continue;
    v.ternary_set(t.value);
    list.set(t.name, v);
  }
  if (delimit) {
    v.bool_set(true);
    list.set("Delimit", v);
  }
  if (!newline.equals("\r\n", 2)) {
    v.string_set(newline);
    list.set("Newline", v);
  }
  if (separator != 0) {
    v.char_set(separator);
    list.set("Separator", v);
  }
  if (code_page_given) {
    v.bool_set(true);
    list.set("CPICO", v);
  }
  if (no_bom) {
    v.bool_set(true);
    list.set("NoBOM", v);
  }
  list.write(out);
}

// Since write() leaves defaults out, parsing does not reset them: a text without "Delimit" read
// into options with delimit true leaves it true. Call defaults_set() first to get exactly the
// written options.
void CSV_FormatOptions::parse(const String& text) {
  NameValueList list;
  String copy(text);
  // The whole text is parsed into the list before any field is touched, so a failure cannot leave
  // the options half changed.
  if (list.parse_text(copy) != NAME_VALUE_OK) return;
  int n;
  if (list.get_int("Codepage", &n)) code_page = n;
  list.bool_get("Silent", &silent);
  if (list.get_ternary("NoNames", &n)) no_names = n;
  if (list.get_ternary("Backslash", &n)) backslash = n;
  if (list.get_ternary("Trim", &n)) trim = n;
  if (list.get_ternary("Comments", &n)) comments = n;
  list.bool_get("Delimit", &delimit);
  list.get_string("Newline", newline);
  list.get_char("Separator", &separator);
  list.bool_get("CPICO", &code_page_given);
  list.bool_get("NoBOM", &no_bom);
}
