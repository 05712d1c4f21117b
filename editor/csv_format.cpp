// CSV format options and their key/value text.
//
// The text is the framework's name=value list syntax with its default
// settings: items separated by ';' (or a line break), a bare name meaning
// true, strings in single quotes with backslash escapes (CR and LF written
// as \0D and \0A), booleans as '+' and '-'. The small reader and writer of
// that syntax below cover what these options use.
#include "editor/csv_format.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// ---- a name=value list in the default syntax ----

enum class Kind { Bool, Int, Real, Text, Date };

struct Item {
  String name;
  Kind kind = Kind::Bool;
  int64_t integer = 0;
  double real = 0;
  String text;
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value text as the list's string codec decodes it: \" \' \\ give the
// character, a backslash and two hexadecimal digits give that byte, any other
// backslash goes with the two characters after it.
void decode_value(const char* p, int n, String& out) {
  out.clear();
  for (int i = 0; i < n;) {
    if (p[i] != '\\') {
      int run = i;
      while (i < n && p[i] != '\\') i++;
      out.append(p + run, i - run);
      continue;
    }
    if (i + 1 < n && (p[i + 1] == '"' || p[i + 1] == '\'' || p[i + 1] == '\\')) {
      out.append(p + i + 1, 1);
      i += 2;
    } else if (i + 2 < n && hex_value(p[i + 1]) >= 0 && hex_value(p[i + 2]) >= 0) {
      char b = static_cast<char>(hex_value(p[i + 1]) * 16 + hex_value(p[i + 2]));
      out.append(&b, 1);
      i += 3;
    } else {
      i += 3;
    }
  }
}

// The string codec's encoding: zero, CR and LF as \00, \0D, \0A; a backslash
// before double quotes, apostrophes and backslashes.
void encode_value(const String& text, String& out) {
  for (int i = 0; i < text.length; i++) {
    char c = text.data[i];
    if (c == 0) out.append("\\00", 3);
    else if (c == '\r') out.append("\\0D", 3);
    else if (c == '\n') out.append("\\0A", 3);
    else {
      if (c == '"' || c == '\'' || c == '\\') out.append("\\", 1);
      out.append(&c, 1);
    }
  }
}

class ValueList {
 public:
  Item items[16];
  int count = 0;

  Item* find(const char* name) {
    for (int i = 0; i < count; i++)
      if (items[i].name.equals(name)) return &items[i];
    return nullptr;
  }
  Item* set(const char* name, int len) {
    for (int i = 0; i < count; i++)
      if (items[i].name.equals(name, len)) return &items[i];
    if (count >= 16) return nullptr;  // more names than options exist: extra ones are ignored
    Item* it = &items[count++];
    it->name.assign(name, len);
    return it;
  }

  // 0 on success, 2 name expected, 3 value expected, 4 separator expected.
  int parse(const String& source) {
    const char* p = source.data;
    const int n = source.length;
    int i = 0;
    for (;;) {
      while (i < n && is_space(p[i])) i++;
      if (i >= n) return 0;
      if (p[i] == ';') {
        i++;
        continue;
      }
      if (!is_letter(p[i])) return 2;
      int name_start = i;
      while (i < n && (is_letter(p[i]) || is_digit(p[i]))) i++;
      int name_len = i - name_start;
      while (i < n && is_space(p[i])) i++;
      Item value;
      value.kind = Kind::Bool;
      value.integer = 1;
      if (i < n && p[i] == '=') {
        i++;
        while (i < n && is_space(p[i])) i++;
        if (!parse_value(p, n, i, value)) return 3;
      }
      if (Item* it = set(p + name_start, name_len)) {
        it->kind = value.kind;
        it->integer = value.integer;
        it->real = value.real;
        it->text.take(value.text);
      }
      bool line_break = false;
      while (i < n && is_space(p[i])) {
        if (p[i] == '\r' || p[i] == '\n') line_break = true;
        i++;
      }
      if (i >= n) return 0;
      if (p[i] == ';')
        i++;
      else if (!line_break)
        return 4;
    }
  }

  static bool parse_value(const char* p, int n, int& i, Item& out) {
    if (i < n && p[i] == '\'') {
      int start = ++i;
      while (i < n && p[i] != '\'') i += (p[i] == '\\' && i + 1 < n) ? 2 : 1;
      int end = i < n ? i : n;
      if (i < n) i++;
      out.kind = Kind::Text;
      decode_value(p + start, end - start, out.text);
      return true;
    }
    // Numbers: optional sign, digits, optionally a point and digits.
    int j = i;
    if (j < n && (p[j] == '+' || p[j] == '-')) j++;
    int digits = j;
    while (j < n && is_digit(p[j])) j++;
    int int_digits = j - digits;
    if (j + 1 < n && p[j] == '.' && is_digit(p[j + 1])) {
      j++;
      while (j < n && is_digit(p[j])) j++;
      String number;
      number.assign(p + i, j - i);
      out.kind = Kind::Real;
      out.real = std::strtod(number.c_str(), nullptr);
      i = j;
      return true;
    }
    if (int_digits > 0) {
      String number;
      number.assign(p + i, j - i);
      out.kind = Kind::Int;
      out.integer = std::strtoll(number.c_str(), nullptr, 10);
      i = j;
      return true;
    }
    if (i < n && (p[i] == '+' || p[i] == '-')) {
      out.kind = Kind::Bool;
      out.integer = p[i] == '+';
      i++;
      return true;
    }
    if (i < n && p[i] == '#') {
      // A date between '#' marks (a doubled '#' stands for one).
      int k = i + 1;
      for (;;) {
        if (k >= n) return false;
        if (p[k] == '#') {
          if (k + 1 < n && p[k + 1] == '#') {
            k += 2;
            continue;
          }
          break;
        }
        k++;
      }
      out.kind = Kind::Date;
      i = k + 1;
      return true;
    }
    return false;
  }
};

bool parse_bool_text(const String& text) {
  int a = 0, b = text.length;
  while (a < b && is_space(text.data[a])) a++;
  while (b > a && is_space(text.data[b - 1])) b--;
  if (a == b) return false;
  char word[8];
  int len = b - a;
  if (len > 5) return true;
  for (int k = 0; k < len; k++) {
    char c = text.data[a + k];
    word[k] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  }
  word[len] = 0;
  return !(std::strcmp(word, "0") == 0 || std::strcmp(word, "n") == 0 ||
           std::strcmp(word, "no") == 0 || std::strcmp(word, "f") == 0 ||
           std::strcmp(word, "false") == 0);
}

bool get_bool(ValueList& list, const char* name, bool& out) {
  Item* it = list.find(name);
  if (!it) return false;
  switch (it->kind) {
    case Kind::Bool:
    case Kind::Int: out = it->integer != 0; break;
    case Kind::Real: out = it->real != 0.0; break;
    case Kind::Text: out = parse_bool_text(it->text); break;
    case Kind::Date: out = false; break;
  }
  return true;
}

bool get_int(ValueList& list, const char* name, int32_t& out) {
  Item* it = list.find(name);
  if (!it) return false;
  switch (it->kind) {
    case Kind::Bool:
    case Kind::Int: out = static_cast<int32_t>(static_cast<uint32_t>(it->integer)); break;
    case Kind::Real: out = static_cast<int32_t>(it->real); break;
    case Kind::Text: out = it->text.to_int(); break;
    case Kind::Date: out = 0; break;
  }
  return true;
}

bool get_ternary(ValueList& list, const char* name, int32_t& out) {
  Item* it = list.find(name);
  if (!it) return false;
  switch (it->kind) {
    case Kind::Bool:
    case Kind::Int: out = static_cast<int32_t>(static_cast<uint32_t>(it->integer)); break;
    case Kind::Text: out = it->text.equals("0") ? 0 : it->text.equals("2") ? 2 : 1; break;
    default: out = 1;
  }
  return true;
}

bool get_char(ValueList& list, const char* name, char& out) {
  Item* it = list.find(name);
  if (!it) return false;
  switch (it->kind) {
    case Kind::Bool:
    case Kind::Int: out = static_cast<char>(it->integer & 0xFF); break;
    case Kind::Real: out = static_cast<char>(static_cast<int64_t>(it->real) & 0xFF); break;
    case Kind::Text: out = it->text.length > 0 ? it->text.data[0] : 0; break;
    case Kind::Date: out = 0; break;
  }
  return true;
}

bool get_text(ValueList& list, const char* name, String& out) {
  Item* it = list.find(name);
  if (!it) return false;
  switch (it->kind) {
    case Kind::Bool:
    case Kind::Int: out = String::from_int64(it->integer); break;
    case Kind::Real: out = String::from_double(it->real, -1); break;
    case Kind::Text: out = it->text; break;
    case Kind::Date: out.clear(); break;
  }
  return true;
}

void begin_item(String& out, const char* name) {
  if (out.length > 0 && out.data[out.length - 1] != ';') out.append(";", 1);
  out.append(name);
  out.append("=", 1);
}

}  // namespace

CSV_FormatOptions::CSV_FormatOptions() { newline.assign("\r\n", 2); }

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
  if (code_page != 0) {
    begin_item(out, "Codepage");
    out.append_int(code_page);
  }
  if (silent) {
    begin_item(out, "Silent");
    out.append("+", 1);
  }
  const struct {
    const char* name;
    int32_t value;
  } ternaries[] = {{"NoNames", no_names}, {"Backslash", backslash}, {"Trim", trim},
                   {"Comments", comments}};
  for (const auto& t : ternaries) {
    if (t.value == 1) continue;
    begin_item(out, t.name);
    out.append_int(t.value);
  }
  if (delimit) {
    begin_item(out, "Delimit");
    out.append("+", 1);
  }
  if (!newline.equals("\r\n", 2)) {
    begin_item(out, "Newline");
    out.append("'", 1);
    encode_value(newline, out);
    out.append("'", 1);
  }
  if (separator != 0) {
    begin_item(out, "Separator");
    out.append_int(static_cast<signed char>(separator));  // a character value
  }
  if (code_page_given) {
    begin_item(out, "CPICO");
    out.append("+", 1);
  }
  if (no_bom) {
    begin_item(out, "NoBOM");
    out.append("+", 1);
  }
}

void CSV_FormatOptions::parse(const String& text) {
  ValueList list;
  if (list.parse(text) != 0) return;
  get_int(list, "Codepage", code_page);
  get_bool(list, "Silent", silent);
  get_ternary(list, "NoNames", no_names);
  get_ternary(list, "Backslash", backslash);
  get_ternary(list, "Trim", trim);
  get_ternary(list, "Comments", comments);
  get_bool(list, "Delimit", delimit);
  get_text(list, "Newline", newline);
  get_char(list, "Separator", separator);
  get_bool(list, "CPICO", code_page_given);
  get_bool(list, "NoBOM", no_bom);
}
