// NameValueList: entries, parsing, writing and typed lookups.
#include "qx/core/name_value_list.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "qx/core/chars.h"
#include "qx/core/parse_number.h"
#include "qx/core/string_stream.h"
#include "qx/core/text_codecs.h"

namespace {

bool encloses(const String& text, char q) {
  return text.length >= 2 && text.data[0] == q && text.data[text.length - 1] == q;
}

// ---- reading at the cursor of a StringStream ----

struct Cursor {
  StringStream& s;
  bool at_end() const { return s.cursor >= s.text.length; }
  char peek(int ahead = 0) const {
    int i = s.cursor + ahead;
    return i < s.text.length ? s.text.data[i] : 0;
  }
  const char* here() const { return s.text.data + s.cursor; }
  int left() const { return s.text.length - s.cursor; }

  // Skips tab, LF, CR and space; tells whether a line break was among them.
  bool skip_whitespace() {
    bool line_break = false;
    while (!at_end() && is_whitespace(peek())) {
      if (is_line_break_char(peek())) line_break = true;
      s.cursor++;
    }
    return line_break;
  }

  bool follows(const String& t) const {
    return t.length > 0 && t.length <= left() && std::memcmp(here(), t.data, t.length) == 0;
  }

  bool accept(const String& t) {
    if (!follows(t)) return false;
    s.cursor += t.length;
    return true;
  }
};

// Reader patterns of the two number forms.
const char* const DECIMAL_PATTERN = "o('+'|'-')#*'.'#+";
const char* const INTEGER_PATTERN = "o('+'|'-')#+";

// The integer literal (optional sign, digits) lies in the int64 range.
bool fits_int64(const String& literal) {
  const char* p = literal.data;
  const char* end = p + literal.length;
  bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  while (end - p > 1 && *p == '0') ++p;
  const char* limit = negative ? "9223372036854775808" : "9223372036854775807";
  int digits = static_cast<int>(end - p);
  if (digits != 19) return digits < 19;
  return std::memcmp(p, limit, 19) <= 0;
}

// The double nearest to a decimal literal (optional sign, digits, point,
// digits), so that what the writer gave comes back as the same double.
double read_decimal(const String& literal) {
  const char* p = literal.data;
  const char* end = p + literal.length;
  if (p < end && *p == '+') ++p;
  double value = 0.0;
  std::from_chars_result r = std::from_chars(p, end, value);
  if (r.ec != std::errc() || r.ptr != end) return parse_double(literal.c_str());
  return value;
}

// A double as the writer gives it: an infinity becomes the largest finite
// double of its sign, which the reader takes back (it caps longer numbers
// to that value too).
double writable_double(double x) {
  if (std::isinf(x)) return x < 0 ? -DBL_MAX : DBL_MAX;
  return x;
}

// The date/time form the writer gives and the reader takes back: the date
// with its full year ("%04d", so that no year is taken for a two-digit one),
// the time, or both; a null date/time is an empty literal.
const char* datetime_pattern(const DateTime& dt) {
  bool date = !dt.date.is_null(), time = !dt.time.is_null();
  if (date && time) return "m/d/yy h:ii:ssap";
  if (date) return "m/d/yy";
  if (time) return "h:ii:ssap";
  return nullptr;
}

const char* const error_texts[] = {"Success", "!ERROR!", "Value name expected",
                                   "Value expected after equal sign",
                                   "Separator expected after value"};

}  // namespace

const char* name_value_error_text(int code) {
  if (code < 0 || code > NAME_VALUE_SEPARATOR_EXPECTED) return "!ERROR!";
  return error_texts[code];
}

bool NameValueList::Store::exchange(const char* name, Var& value) {
  return list->exchange(name, value);
}

void NameValueList::use_comma_syntax() {
  separator.assign(",", 1);
  value_codec = TEXT_CODEC_QUOTED_FIELD;
  value_codec_flags = TEXT_CODEC_UNENCLOSE;
  quote = '"';
  line_breaks_separate = false;
  raw_values = true;
  always_quote = true;
  append_separator.assign(" ", 1);
}

// ---- entries ----

Var* NameValueList::find(const char* name) {
  if (!name || table.bucket_count() <= 0) return nullptr;
  String key(name);
  return table.value_find(key);
}

bool NameValueList::set(const char* name, const Var& value) {
  if (table.bucket_count() <= 0) table.clear(32);
  String key(name ? name : "");
  Var* stored = table.value_find(key);
  if (stored && append_separator.length > 0 && value.type == VAR_STRING) {
    String added = value.to_string();
    if (added.length <= 0) {
      *stored = value;
    } else {
      String& text = stored->text();
      text.append(append_separator);
      text.append(added);
    }
    return false;
  }
  return table.set(key, value);
}

// ---- text ----

bool NameValueList::value_codec_apply(String& text, bool decode) const {
  return apply_text_codec(value_codec, text, value_codec_flags | (decode ? TEXT_CODEC_DECODE : 0));
}

bool NameValueList::parse_value(StringStream& reader, Var& out) {
  Cursor in{reader};
  if (raw_values && in.peek() != quote) {
    String& text = out.empty_string_set();
    int start = reader.cursor, end = reader.text.length, next = end;
    if (line_breaks_separate) {
      for (int i = start; i < end; i++)
        if (is_line_break_char(reader.text.data[i])) {
          end = next = i;
          break;
        }
    } else if (separator.length > 0) {
      for (int i = start; i + separator.length <= end; i++)
        if (std::memcmp(reader.text.data + i, separator.data, separator.length) == 0) {
          next = i + separator.length;
          end = i;
          break;
        }
    }
    text.assign(reader.text.data + start, end - start);
    reader.cursor = next;
    value_codec_apply(text, true);
    return true;
  }
  if (!in.at_end() && in.peek() == quote) {
    reader.cursor++;
    String text;
    while (!in.at_end()) {
      char c = in.peek();
      if (c == quote) {
        reader.cursor++;
        break;
      }
      int n = c == '\\' && in.left() >= 2 ? 2 : 1;
      text.append(in.here(), n);
      reader.cursor += n;
    }
    value_codec_apply(text, true);
    out.take_string(text);
    return true;
  }
  String number;
  if (reader.match_pattern(number, DECIMAL_PATTERN)) {
    out.double_set(read_decimal(number));
    return true;
  }
  if (reader.match_pattern(number, INTEGER_PATTERN)) {
    // A whole number beyond the 64-bit range (the writer gives large whole
    // doubles this form) is a double, never a wrapped integer.
    if (fits_int64(number))
      out.int64_set(parse_int64(number.c_str()));
    else
      out.double_set(read_decimal(number));
    return true;
  }
  if (in.accept(true_word)) {
    out.bool_set(true);
    return true;
  }
  if (in.accept(false_word)) {
    out.bool_set(false);
    return true;
  }
  String literal;
  if (date_delimiter != 0 && reader.read_quoted(date_delimiter, literal, 0x60000)) {
    DateTime dt;
    dt.parse(literal.c_str(), false);
    out.datetime_set(dt);
    return true;
  }
  return false;
}

int NameValueList::parse(StringStream& reader) {
  Cursor in{reader};
  String name;
  for (;;) {
    in.skip_whitespace();
    if (in.at_end()) return NAME_VALUE_OK;
    if (in.accept(separator)) continue;
    if (!reader.read_identifier(name)) return NAME_VALUE_NAME_EXPECTED;
    in.skip_whitespace();
    Var value;
    if (in.accept(assignment)) {
      in.skip_whitespace();
      if (!parse_value(reader, value)) return NAME_VALUE_VALUE_EXPECTED;
    } else {
      value.bool_set(true);
    }
    set(name.c_str(), value);
    bool line_break = in.skip_whitespace();
    if (in.at_end()) return NAME_VALUE_OK;
    if (!raw_values && !in.accept(separator) && !(line_break && line_breaks_separate))
      return NAME_VALUE_SEPARATOR_EXPECTED;
  }
}

int NameValueList::parse_text(String& text) {
  StringStream reader;
  reader.take_text(text);
  int result = parse(reader);
  text.take(reader.text);
  return result;
}

void NameValueList::write(String& out) {
  for (auto& e : table.entries()) {
    Var& v = e.value;
    if (v.type == VAR_NULL) break;
    // Not a number has no text the reader takes: the entry is left out.
    if (v.storage == VAR_STORE_REAL && std::isnan(v.to_double())) continue;
    if (out.length > 0) out.ensure_suffix(separator.c_str(), separator.length);
    out.append(e.key);
    out.append("=", 1);
    switch (v.storage) {
      case VAR_STORE_INTEGER:
        if (v.type == VAR_BOOL)
          out.append(v.to_bool() ? true_word : false_word);
        else
          out.append_int64(v.to_int64());
        break;
      case VAR_STORE_REAL:
        out.append_double(writable_double(v.to_double()), -1);
        break;
      case VAR_STORE_TEXT: {
        String text(v.str);
        value_codec_apply(text, false);
        bool has_separator = separator.length > 0 && text.contains(separator.c_str());
        // The field codec encloses a text that needs it in double quotes
        // itself; a second pair would end the value at once when read.
        bool quoted_by_codec = value_codec == TEXT_CODEC_QUOTED_FIELD && quote == '"' && encloses(text, '"');
        if ((always_quote || has_separator) && !quoted_by_codec) {
          out.append(&quote, 1);
          out.append(text);
          out.append(&quote, 1);
        } else {
          out.append(text);
        }
        break;
      }
      case VAR_STORE_DATETIME: {
        // Four-digit years: a two-digit year would come back in another
        // century when read. A missing part is left out.
        const char* pattern = datetime_pattern(v.datetime);
        out.append(&date_delimiter, 1);
        if (pattern) out.append(v.format_date(pattern));
        out.append(&date_delimiter, 1);
        break;
      }
      default:
        break;
    }
  }
}

// ---- typed lookups ----

bool NameValueList::bool_get(const char* name, bool* out) {
  Var* v = find(name);
  if (!v) return false;
  *out = v->to_bool();
  return true;
}

bool NameValueList::get_char(const char* name, char* out) {
  Var* v = find(name);
  if (!v) return false;
  *out = v->to_char();
  return true;
}

bool NameValueList::get_uint32(const char* name, uint32_t* out) {
  Var* v = find(name);
  if (!v) return false;
  *out = v->to_uint32();
  return true;
}

bool NameValueList::get_int(const char* name, int* out) {
  Var* v = find(name);
  if (!v) return false;
  *out = v->to_int();
  return true;
}

bool NameValueList::get_ternary(const char* name, int* out) {
  Var* v = find(name);
  if (!v) return false;
  *out = v->to_ternary();
  return true;
}

const String* NameValueList::text_get(const char* name) {
  Var* v = find(name);
  return v ? &v->text() : nullptr;
}

bool NameValueList::get_string(const char* name, String& out) {
  const String* text = text_get(name);
  if (!text) return false;
  out.assign(*text);
  return true;
}

bool NameValueList::exchange(const char* name, Var& value) {
  if (store.writing) {
    set(name, value);
  } else if (Var* stored = find(name)) {
    value = *stored;
  }
  return true;
}
