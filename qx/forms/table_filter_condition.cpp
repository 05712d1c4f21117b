// The Conditional mode's parser: "column operator value", the value a
// number, a quoted text or a date between "#" signs (table_filter.h).
#include <cstdlib>
#include <cwchar>

#include "qx/core/compare_ops.h"
#include "qx/core/locale.h"
#include "qx/forms/table_filter.h"
#include "qx/stdcontrols/table_control.h"

namespace {

constexpr const wchar_t* operator_chars = L"=<>!";

constexpr const wchar_t* no_column_text = L"The filter must begin with the column name.";
constexpr const wchar_t* no_operator_text =
    L"A conditional operator must follow the column name.  Examples:  = < > <= >= <>";
constexpr const wchar_t* no_closing_quote_text = L"No terminating quote mark found.";
constexpr const wchar_t* no_closing_hash_text = L"No terminating # found.";
constexpr const wchar_t* bad_date_text = L"The date is not valid syntax.";
constexpr const wchar_t* no_value_text = L"Number, quoted string, or date enclosed in #'s expected.";
constexpr const wchar_t* trailing_text = L"No more characters expected.";

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }
bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool is_operator_char(wchar_t c) { return c && std::wcschr(operator_chars, c) != nullptr; }

// A cursor over the UTF-16 text.
struct Cursor {
  const wchar_t* p;
  int n;
  int at = 0;
  void skip_blanks() {
    while (at < n && is_blank(p[at])) ++at;
  }
  bool done() const { return at >= n; }
  wchar_t peek() const { return at < n ? p[at] : 0; }
};

bool fail(String& message_w, const wchar_t* text) {
  message_w.assign_w(text);
  return false;
}

// A date's text, only the ASCII characters a date or time is written in.
String date_text8(const wchar_t* p, int n) {
  String out;
  for (int i = 0; i < n; ++i) {
    const char c = p[i] < 0x80 ? static_cast<char>(p[i]) : '?';
    out.append(&c, 1);
  }
  return out;
}

bool date_exists(const Date& d) {
  return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= days_in_month(d.month, d.year);
}

// "#date#" or "#date time#": the date (and time) read in the user's order.
bool date_value(const wchar_t* p, int n, FilterCondition& out, String& message_w) {
  const String text = date_text8(p, n);
  DateTime value;
  const char* rest = value.date.parse(text.c_str(), locale_day_first());
  if (!rest || !date_exists(value.date)) return fail(message_w, bad_date_text);
  while (*rest == ' ' || *rest == '\t') ++rest;
  out.kind = FilterCondition::date;
  if (*rest) {
    if (*rest == ',') ++rest;
    if (!value.time.parse(rest)) return fail(message_w, bad_date_text);
    while (*rest == ' ' || *rest == '\t') ++rest;
    if (*rest) return fail(message_w, bad_date_text);
    out.kind = FilterCondition::datetime;
  }
  out.datetime_value = value;
  return true;
}

// Digits with commas between digits ignored and one decimal point.
double number_value(Cursor& c) {
  String digits;
  bool point = false;
  while (!c.done()) {
    const wchar_t ch = c.peek();
    if (is_digit(ch)) {
      const char d = static_cast<char>(ch);
      digits.append(&d, 1);
    } else if (ch == L',' && c.at > 0 && is_digit(c.p[c.at - 1]) && c.at + 1 < c.n && is_digit(c.p[c.at + 1])) {
      // a thousands separator
    } else if (ch == L'.' && !point) {
      point = true;
      digits.append(".", 1);
    } else {
      break;
    }
    ++c.at;
  }
  return std::strtod(digits.c_str(), nullptr);
}

bool value_parse(Cursor& c, FilterCondition& out, String& message_w) {
  const wchar_t first = c.peek();
  if (first == L'"' || first == L'#') {
    const int start = c.at + 1;
    int end = start;
    while (end < c.n && c.p[end] != first) ++end;
    if (end >= c.n) return fail(message_w, first == L'"' ? no_closing_quote_text : no_closing_hash_text);
    c.at = end + 1;
    if (first == L'#') return date_value(c.p + start, end - start, out, message_w);
    out.kind = FilterCondition::text;
    out.text_w.assign_w(c.p + start, end - start);
    return true;
  }
  if (!is_digit(first)) return fail(message_w, no_value_text);
  out.kind = FilterCondition::number;
  out.number_value = number_value(c);
  return true;
}

}  // namespace

bool TableFilter::condition_parse(TableControl& table, FilterCondition& out, String& message_w) const {
  Cursor c{text.c_str_w(), text.length_w()};
  c.skip_blanks();
  // The column name: up to the first operator character.
  const int name_start = c.at;
  while (!c.done() && !is_operator_char(c.peek())) ++c.at;
  int name_end = c.at;
  while (name_end > name_start && is_blank(c.p[name_end - 1])) --name_end;
  if (name_end == name_start) return fail(message_w, no_column_text);
  String name_w;
  name_w.assign_w(c.p + name_start, name_end - name_start);
  // The operator: the run of operator characters, read by its written form.
  const int op_start = c.at;
  while (!c.done() && is_operator_char(c.peek())) ++c.at;
  const String run = date_text8(c.p + op_start, c.at - op_start);
  int used = 0;
  out.op = compare_op_code(run.c_str(), used);
  if (out.op == 0) return fail(message_w, no_operator_text);
  // The value, then nothing more.
  c.skip_blanks();
  int end = c.n;
  while (end > c.at && is_blank(c.p[end - 1])) --end;
  c.n = end;
  if (!value_parse(c, out, message_w)) return false;
  c.skip_blanks();
  if (!c.done()) return fail(message_w, trailing_text);
  // The column: by its exact name, then ignoring case.
  out.column = table.find_column_w(name_w.c_str_w(), 1);
  if (out.column < 0) out.column = table.find_column_w(name_w.c_str_w(), 0);
  if (out.column < 0) {
    message_w.assign_w(L"The column \"");
    message_w.append(name_w);
    message_w.append_w(L"\" does not exist.");
    return false;
  }
  return true;
}
