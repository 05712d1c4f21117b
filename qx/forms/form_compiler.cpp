// The form-description language: reading a form text element by element,
// the error report with its marker, and the text position as line and
// column (dynamic_interface.h). The elements themselves are built in
// form_elements.cpp.
#include <climits>

#include "qx/core/string_stream.h"
#include "qx/forms/dynamic_interface.h"
#include "qx/forms/form_classes.h"
#include "qx/forms/form_elements.h"

namespace {

constexpr int form_property_buckets = 13;
constexpr const char* form_error_marker = " <!ERROR!> ";

const char* const message_type_name = "Type name expected";
const char* const message_brace_or_semicolon = "'{' or ';' expected after type name.";
const char* const message_property_name = "Property name expected";
const char* const message_property_value = "Expected a property value inside tick marks.";
const char* const message_property_end = "Expected a semi-colon or closing brace.";
const char* const message_element_end = "Expected a semi-colon.";

bool form_char_name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool form_char_digit(char c) { return c >= '0' && c <= '9'; }
bool form_char_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The reader over the stream: every step leaves the cursor after what it
// took, or where it was on failure.
struct FormReader {
  StringStream& s;

  bool at_end() const { return s.cursor >= s.text.length; }
  char peek() const { return at_end() ? '\0' : s.text.data[s.cursor]; }
  void skip_space() {
    while (!at_end() && form_char_space(peek())) ++s.cursor;
  }
  bool accept(char c) {
    if (peek() != c || at_end()) return false;
    ++s.cursor;
    return true;
  }
  // A name: a letter or '_', then letters, digits, '_' (and '-' in type
  // names).
  bool name(String& out, bool hyphens) {
    if (at_end() || !form_char_name_start(peek())) return false;
    int start = s.cursor;
    while (!at_end() && (form_char_name_start(peek()) || form_char_digit(peek()) || (hyphens && peek() == '-'))) ++s.cursor;
    out = s.text.substr(start, s.cursor - start);
    return true;
  }
  // A literal in tick marks; two ticks stand for one.
  bool literal(String& out) {
    if (peek() != '\'') return false;
    int start = s.cursor;
    out = String();
    int run = start + 1;
    for (int i = run; i < s.text.length; ++i) {
      if (s.text.data[i] != '\'') continue;
      out.append(s.text.data + run, i - run);
      if (i + 1 < s.text.length && s.text.data[i + 1] == '\'') {
        out += '\'';
        run = ++i + 1;
        continue;
      }
      s.cursor = i + 1;
      return true;
    }
    out = String();
    return false;
  }
  // Decimal digits with an optional leading '-'.
  bool number(String& out) {
    int start = s.cursor;
    int i = start;
    if (i < s.text.length && s.text.data[i] == '-') ++i;
    int digits = i;
    while (i < s.text.length && form_char_digit(s.text.data[i])) ++i;
    if (i == digits) return false;
    out = s.text.substr(start, i - start);
    s.cursor = i;
    return true;
  }
};

// One element's syntax: the type name (or "text" for a literal) and the
// properties; the message of the first error, or null.
const char* element_read(FormReader& r, String& type, int& type_end, FormProperties& properties) {
  String literal;
  if (r.literal(literal)) {
    type = String("text");
    type_end = r.s.cursor;
    properties.set(String("text"), literal);
    return nullptr;
  }
  if (!r.name(type, true)) return message_type_name;
  type_end = r.s.cursor;
  r.skip_space();
  if (r.at_end() || r.peek() == ';') return nullptr;
  if (!r.accept('{')) return message_brace_or_semicolon;
  for (;;) {
    r.skip_space();
    if (r.accept('}')) return nullptr;
    String name;
    if (!r.name(name, false)) return message_property_name;
    String value;
    r.skip_space();
    if (r.accept('=')) {
      r.skip_space();
      if (!r.number(value) && !r.literal(value)) return message_property_value;
      r.skip_space();
    }
    properties.set(name, value);
    if (r.accept(';')) continue;
    if (r.accept('}')) return nullptr;
    return message_property_end;
  }
}

}  // namespace

void form_text_line_column(const String& text, int offset, int& line, int& column) {
  if (offset > text.length) offset = text.length;
  line = 1;
  int line_start = 0;
  for (int i = 0; i < offset; ++i) {
    char c = text.data[i];
    if (c == '\r') {
      if (i + 1 < text.length && text.data[i + 1] == '\n') {
        if (i + 1 == offset) break;  // between CR and LF: still the CR's line
        ++i;
      }
      ++line;
      line_start = i + 1;
    } else if (c == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  column = offset - line_start + 1;
  if (column < 1) column = 1;
}

void DynamicInterface::report_form_error(StringStream& text, const char* message, int* error_offset,
                                         String* error_text) {
  int at = text.cursor;
  if (at < 0) at = 0;
  if (at > text.text.length) at = text.text.length;
  form_text_line_column(text.text, at, error_line, error_column);
  if (error_offset) *error_offset = at;
  if (error_text) {
    String out(message ? message : "");
    out += "\r\n\r\n";
    out.append(text.text.data, at);
    out += form_error_marker;
    out.append(text.text.data + at, text.text.length - at);
    *error_text = out;
  }
}

bool DynamicInterface::compile_form(StringStream& text, int* error_offset, String* error_text) {
  error_line = 0;
  error_column = 0;
  FormReader r{text};
  if (r.s.cursor < 0) r.s.cursor = 0;
  const int start = r.s.cursor;
  bool first = true;
  for (;;) {
    r.skip_space();
    // The end ends the form after an element, or when nothing at all is left.
    if (r.at_end() && (!first || start >= text.text.length)) return true;
    first = false;
    String type;
    int type_end = 0;
    FormProperties properties;
    properties.clear(form_property_buckets);
    if (const char* message = element_read(r, type, type_end, properties)) {
      report_form_error(text, message, error_offset, error_text);
      return false;
    }
    if (!form_element_build(*this, type, properties)) {
      int after = text.cursor;
      text.cursor = type_end;
      String message = String::from_concat("Invalid type: ", type.c_str(), nullptr);
      report_form_error(text, message.c_str(), error_offset, error_text);
      text.cursor = after;
      return false;
    }
    int element_end = text.cursor;
    r.skip_space();
    if (r.at_end()) return true;
    if (!r.accept(';')) {
      text.cursor = element_end;
      report_form_error(text, message_element_end, error_offset, error_text);
      return false;
    }
  }
}
