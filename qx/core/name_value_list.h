// NameValueList: named Var values with a one-line text syntax.
//
// Text form: items name=value separated by a separator (";" by default).
// Values are quoted strings ('...' with backslash escapes), numbers (a point
// makes a double), the true and false words ("+" and "-"), dates between
// date delimiters (#...#), or, with raw_values, plain text up to the
// separator or the end of the line. A bare name is the boolean true. The
// comma syntax (use_comma_syntax) reads lists such as qop="auth",realm=x.
//
// Entries keep their insertion order, which is the order write() uses.
// What write() gives always parses again: a number beyond the double range
// reads as the largest finite double, an infinite double is written as that
// value, and a double that is not a number is left out.
// Names compare exactly (case-sensitive). Lookups never create entries.
//
// The list can stand where a SettingsStore is expected (member `store`): its
// exchange stores or looks up a value by name; paths mean nothing to it.
#pragma once

#include <cstdint>

#include "qx/containers/hashtable.h"
#include "qx/core/string.h"
#include "qx/core/text_codecs.h"
#include "qx/core/var.h"
#include "qx/system/settings_store.h"

class StringStream;

// Parse results of NameValueList::parse.
enum : int {
  NAME_VALUE_OK = 0,
  NAME_VALUE_NAME_EXPECTED = 2,
  NAME_VALUE_VALUE_EXPECTED = 3,
  NAME_VALUE_SEPARATOR_EXPECTED = 4,
};

// "Success", "Value name expected", ... ; "!ERROR!" for other codes.
const char* name_value_error_text(int code);

class NameValueList {
 public:
  // The settings-store facet: exchange by name; everything else answers as
  // the base does (no root, no sections).
  class Store : public SettingsStore {
   public:
    explicit Store(NameValueList* owner) : list(owner) {}
    bool exchange(const char* name, Var& value) override;
    NameValueList* list;
  };

  // Values by name; the table gets its buckets with the first set().
  HashTable<Var, String> table;

  Store store{this};

  // ---- syntax ----
  String separator{";"};
  String assignment{"="};  // recognised when reading; "=" is always written
  int32_t value_codec = TEXT_CODEC_BACKSLASH;
  int32_t value_codec_flags = TEXT_CODEC_LINE_BREAKS_AS_HEX;
  String false_word{"-"};
  String true_word{"+"};
  String append_separator;  // non-empty: text values of one name accumulate
  char quote = '\'';
  char date_delimiter = '#';
  bool line_breaks_separate = true;  // a line break may stand for a separator
  bool raw_values = false;           // unquoted values are plain text
  bool always_quote = true;          // the writer quotes every text value

  NameValueList() = default;
  NameValueList(const NameValueList&) = delete;
  NameValueList& operator=(const NameValueList&) = delete;

  // Separator ",", double-quoted values with the field codec, raw values,
  // no line breaks as separators, repeated names joined by a space.
  void use_comma_syntax();

  // ---- entries ----
  // True when a new entry was added; false when one was replaced or, with
  // append_separator, appended to.
  bool set(const char* name, const Var& value);
  Var* find(const char* name);
  int count() const { return table.count; }
  void clear() { table.clear(); }

  // ---- text ----
  // Reads items to the end; NAME_VALUE_OK or the first error. Items read
  // before an error stay.
  int parse(StringStream& reader);
  // Parses a whole String, which keeps its content.
  int parse_text(String& text);
  bool parse_value(StringStream& reader, Var& out);
  // Appends the list to out (out is not cleared first). Writing stops at the
  // first null value.
  void write(String& out);
  // The list's codec on a text; decode adds TEXT_CODEC_DECODE to the flags.
  bool value_codec_apply(String& text, bool decode) const;

  // ---- typed lookups: false (out untouched) when the name is absent ----
  bool bool_get(const char* name, bool* out);
  bool get_char(const char* name, char* out);
  bool get_uint32(const char* name, uint32_t* out);
  bool get_int(const char* name, int* out);
  bool get_ternary(const char* name, int* out);
  // The value's text form (cached in the stored Var); null when absent.
  const String* text_get(const char* name);
  bool get_string(const char* name, String& out);

  // Writing: set(name, value). Reading: the stored value is copied into
  // value when present, else value is untouched. Always true.
  bool exchange(const char* name, Var& value);
};
