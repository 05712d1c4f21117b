// Var: setters, getters, text forms and tests.
#include "qx/core/var.h"

#include <cmath>
#include <cstring>

#include "qx/core/number_text.h"
#include "qx/core/parse_number.h"

namespace {

// Truncation toward zero that never traps: NaN gives 0, values out of range
// saturate.
int64_t truncate_to_int64(double x) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(x)) return 0;
  // The constant rounds to 2^63 as a double, so >= catches the first value that does not fit; the
  // next double below it casts correctly.
  if (x >= 9223372036854775807.0) return INT64_MAX;
  if (x <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(x);
}

// Going through 64 bits leaves a plain range check: 1e10 gives INT32_MAX, NaN gives 0.
int32_t truncate_to_int32(double x) {
  int64_t v = truncate_to_int64(x);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Values from 2^63 up are cast directly and saturate at 2^64. Smaller ones go through int64_t, so
// -1.5 becomes -1 and wraps to 2^64 - 1, and NaN ends as 0.
uint64_t truncate_to_uint64(double x) {
  if (x >= 9223372036854775808.0) {
    if (x >= 18446744073709551615.0) return UINT64_MAX;
    return static_cast<uint64_t>(x);
  }
  return static_cast<uint64_t>(truncate_to_int64(x));
}

// Indexed by VarType, so the order must follow the enum, with one entry for each value up to
// VAR_TYPE_LAST.
const char* const type_names[] = {
    "null",    "boolean",         "character",     "byte",
    "small integer", "unsigned small integer", "integer", "unsigned integer",
    "large integer", "unsigned large integer", "small rational", "rational",
    "string",  "date",            "date/time",     "time",
    "IP address", "ternary",
};

}  // namespace

const char* var_type_name(VarType type) {
  return type <= VAR_TYPE_LAST ? type_names[type] : "!ERROR!";
}

// ---- setters ----

namespace {
// type and storage must change together: getters switch on storage to pick the member to read,
// then use type for the finer cases. str is left as it was.
inline void set_integer(Var& v, VarType type, int64_t value) {
  v.type = type;
  v.storage = VAR_STORE_INTEGER;
  v.integer = value;
}
inline void set_real(Var& v, VarType type, double value) {
  v.type = type;
  v.storage = VAR_STORE_REAL;
  v.real = value;
}
// Only marks the value as text; the setter has to bring str up to date itself.
inline void set_text_type(Var& v) {
  v.type = VAR_STRING;
  v.storage = VAR_STORE_TEXT;
}
inline void set_datetime_type(Var& v, VarType type) {
  v.type = type;
  v.storage = VAR_STORE_DATETIME;
}
}  // namespace

void Var::bool_set(bool b) { set_integer(*this, VAR_BOOL, b ? 1 : 0); }
// This and the next three setters narrow before storing, so the integer is always in range for its
// type: char_set(200) stores -56, byte_set(300) stores 44, set_uint16(-1) stores 65535.
void Var::char_set(int c) { set_integer(*this, VAR_CHAR, static_cast<int8_t>(c)); }
void Var::byte_set(int b) { set_integer(*this, VAR_BYTE, static_cast<uint8_t>(b)); }
void Var::int16_set(int v) { set_integer(*this, VAR_INT16, static_cast<int16_t>(v)); }
void Var::set_uint16(int v) { set_integer(*this, VAR_UINT16, static_cast<uint16_t>(v)); }
void Var::int_set(int32_t v) { set_integer(*this, VAR_INT, v); }
void Var::uint32_set(uint32_t v) { set_integer(*this, VAR_UINT32, v); }
void Var::int64_set(int64_t v) { set_integer(*this, VAR_INT64, v); }
// The bits are kept in the signed member, so 2^64 - 1 is stored as -1. Code that shows or converts
// the value has to test for VAR_UINT64 first.
void Var::set_uint64(uint64_t v) { set_integer(*this, VAR_UINT64, static_cast<int64_t>(v)); }
void Var::float_set(float v) { set_real(*this, VAR_FLOAT, v); }
void Var::double_set(double v) { set_real(*this, VAR_DOUBLE, v); }
void Var::ip_address_set(uint32_t address) { set_integer(*this, VAR_IP_ADDRESS, address); }
void Var::ternary_set(int t) { set_integer(*this, VAR_TERNARY, t); }

// Passing the Var's own str is allowed and only changes the type. That turns a number into its
// text when str was filled by text() beforehand.
void Var::string_set(const String& s) {
  if (&s != &str) str.assign_exact_str(s);
  set_text_type(*this);
}

// A null pointer gives an empty string, not a null Var.
void Var::cstr_set(const char* text) {
  str.assign_exact(text ? text : "");
  set_text_type(*this);
}

void Var::text_set(const char* p, int length) {
  if (p && length > 0)
    str.assign_exact(p, length);
  else
    str.clear();
  set_text_type(*this);
}

// count is in UTF-16 units. The type is VAR_STRING as for 8-bit text and nothing records the
// difference, so whoever reads str must know which form it holds.
void Var::string_w_set(const wchar_t* p, int count) {
  if (p && count > 0)
    str.assign_w(p, count);
  else
    str.clear();
  set_text_type(*this);
}

// The reference is meant for filling in place; the Var already counts as a string by then.
String& Var::empty_string_set() {
  str.clear();
  set_text_type(*this);
  return str;
}

void Var::take_string(String& s) {
  if (&s != &str) str.take(s);
  set_text_type(*this);
}

// The time is reset because equals compares the whole datetime: a time left from an earlier value
// would make two equal dates differ.
void Var::date_set(const Date& d) {
  datetime.date = d;
  datetime.time.set_null();
  set_datetime_type(*this, VAR_DATE);
}

void Var::date_set(int year, int month, int day) {
  Date d;
  d.set_expanded(year, month, day);
  date_set(d);
}

void Var::date_set() { date_set(Date()); }

void Var::datetime_set(const DateTime& dt) {
  datetime = dt;
  set_datetime_type(*this, VAR_DATETIME);
}

void Var::datetime_set(int year, int month, int day, int hour, int minute, int second) {
  datetime.date.set_expanded(year, month, day);
  datetime.time.set(hour, minute, second);
  set_datetime_type(*this, VAR_DATETIME);
}

void Var::datetime_set() { datetime_set(DateTime()); }

// The date is reset for the same reason as the time in date_set.
void Var::time_set(const TimeOfDay& t) {
  datetime.date = Date();
  datetime.time = t;
  set_datetime_type(*this, VAR_TIME);
}

void Var::time_set(int hour, int minute, int second) { time_set(TimeOfDay(hour, minute, second)); }

void Var::time_set() { time_set(TimeOfDay()); }

// The numeric and date members keep their old contents; VAR_STORE_NONE is what stops the getters
// from reading them.
void Var::clear() {
  type = VAR_NULL;
  storage = VAR_STORE_NONE;
  str.clear();
}

// The text is stored as a string first, because convert works on the Var's current value.
void Var::from_text_set(const char* text, VarType target) {
  cstr_set(text);
  convert(target);
}

// ---- getters ----

bool Var::to_bool() const {
  switch (storage) {
    case VAR_STORE_INTEGER: return integer != 0;
    case VAR_STORE_REAL: return real != 0.0;
    case VAR_STORE_TEXT: return parse_bool(str);
    case VAR_STORE_DATETIME:
      if (type == VAR_DATE) return !datetime.date.is_null();
      // A date/time is true only with both halves present, the exact opposite of is_empty.
      if (type == VAR_DATETIME) return !datetime.date.is_null() && !datetime.time.is_null();
      if (type == VAR_TIME) return !datetime.time.is_null();
      return false;
    default: return false;
  }
}

// Text gives its first byte, not a parsed number: "5" yields the character '5' (53), where to_byte
// parses the text. Dates and times give 0.
char Var::to_char() const {
  switch (storage) {
    case VAR_STORE_INTEGER: return static_cast<char>(integer);
    case VAR_STORE_REAL: return static_cast<char>(truncate_to_int64(real));
    case VAR_STORE_TEXT: return str.length > 0 ? str.data[0] : 0;
    default: return 0;
  }
}

uint8_t Var::to_byte() const {
  switch (storage) {
    case VAR_STORE_INTEGER: return static_cast<uint8_t>(integer);
    case VAR_STORE_REAL: return static_cast<uint8_t>(truncate_to_int64(real));
    case VAR_STORE_TEXT: return static_cast<uint8_t>(str.to_int(0));
    default: return 0;
  }
}

// Reals are truncated to 64 bits and then cut, so 70000.0 gives 4464. Out-of-range values wrap
// here, while to_int saturates them.
int16_t Var::to_int16() const {
  switch (storage) {
    case VAR_STORE_INTEGER: return static_cast<int16_t>(integer);
    case VAR_STORE_REAL: return static_cast<int16_t>(truncate_to_int64(real));
    case VAR_STORE_TEXT: return static_cast<int16_t>(str.to_int(0));
    default: return 0;
  }
}

// Wide integers keep their low 32 bits (2^32 + 5 gives 5), but reals saturate. Date types give the
// day number, which to_date accepts back.
int32_t Var::to_int() const {
  switch (storage) {
    case VAR_STORE_INTEGER: return static_cast<int32_t>(integer);
    case VAR_STORE_REAL: return truncate_to_int32(real);
    case VAR_STORE_TEXT: return str.to_int(0);
    case VAR_STORE_DATETIME: return datetime.date.day_number;
    default: return 0;
  }
}

// Differs from to_int for text alone, which goes through parse_int with PARSE_FAIL_MARKER.
int32_t Var::to_int_strict() const {
  if (storage == VAR_STORE_TEXT) return parse_int(str.c_str(), PARSE_FAIL_MARKER);
  return to_int();
}

uint32_t Var::to_uint32() const {
  switch (storage) {
    case VAR_STORE_INTEGER: return static_cast<uint32_t>(integer);
    // Casting a negative double straight to an unsigned type is undefined; through int64_t, -1.0
    // gives 4294967295.
    case VAR_STORE_REAL: return static_cast<uint32_t>(truncate_to_int64(real));
    case VAR_STORE_TEXT: return static_cast<uint32_t>(str.to_uint64());
    case VAR_STORE_DATETIME: return static_cast<uint32_t>(datetime.date.day_number);
    default: return 0;
  }
}

// A VAR_UINT64 value of 2^63 or more comes out negative, since the stored bits are returned as
// they are.
int64_t Var::to_int64() const {
  switch (storage) {
    case VAR_STORE_INTEGER: return integer;
    case VAR_STORE_REAL: return truncate_to_int64(real);
    case VAR_STORE_TEXT: return str.to_int64_from(0);
    case VAR_STORE_DATETIME: return datetime.date.day_number;
    default: return 0;
  }
}

uint64_t Var::to_uint64() const {
  switch (storage) {
    case VAR_STORE_INTEGER: return static_cast<uint64_t>(integer);
    case VAR_STORE_REAL: return truncate_to_uint64(real);
    case VAR_STORE_TEXT: return static_cast<uint64_t>(str.to_int64_from(0));
    // The day number is sign-extended first, so a negative one wraps to the top of the 64-bit
    // range.
    case VAR_STORE_DATETIME: return static_cast<uint64_t>(static_cast<int64_t>(datetime.date.day_number));
    default: return 0;
  }
}

// Dates and times give 0.0 here, although the integer getters return their day number.
double Var::to_double() const {
  switch (storage) {
    case VAR_STORE_INTEGER:
      // An unsigned large integer above 2^63 must not turn negative.
      if (type == VAR_UINT64) return static_cast<double>(static_cast<uint64_t>(integer));
      // Integers beyond 2^53 in magnitude may be rounded to the nearest double.
      return static_cast<double>(integer);
    case VAR_STORE_REAL: return real;
    case VAR_STORE_TEXT: return str.to_double_from(0);
    default: return 0.0;
  }
}

float Var::to_float() const { return static_cast<float>(to_double()); }

// 1 is the fallback: text other than exactly "0" or "2", reals, dates and null all give it.
// Integers are returned unchecked, so the result is not limited to 0..2.
int Var::to_ternary() const {
  switch (storage) {
    case VAR_STORE_INTEGER: return static_cast<int32_t>(integer);
    case VAR_STORE_TEXT:
      if (str.equals("0")) return 0;
      if (str.equals("2")) return 2;
      return 1;
    default: return 1;
  }
}

Date Var::to_date() const {
  Date d;
  switch (storage) {
    case VAR_STORE_TEXT:
      // The outcome of the parse is not checked; the caller gets whatever it leaves in d.
      d.parse(str.c_str(), false);
      break;
    case VAR_STORE_DATETIME:
      d = datetime.date;
      break;
    case VAR_STORE_INTEGER:
      // Only these integer types are taken as day numbers. Others, such as VAR_BOOL, VAR_BYTE or
      // VAR_UINT64, leave the default Date.
      if (type == VAR_INT || type == VAR_UINT32 || type == VAR_INT64)
        d.day_number_set(static_cast<int32_t>(integer));
      break;
    default:
      break;
  }
  return d;
}

// Unlike to_date, no integer is accepted as a day number; it gives the default DateTime. A
// VAR_DATE value comes back with a null time.
DateTime Var::to_datetime() const {
  DateTime dt;
  if (storage == VAR_STORE_TEXT)
    dt.parse(str.c_str(), false);
  else if (storage == VAR_STORE_DATETIME)
    dt = datetime;
  return dt;
}

TimeOfDay Var::to_time() const {
  if (storage == VAR_STORE_TEXT) {
    // The text is parsed as a full date/time and only the time is kept, so text with a date in
    // front works too.
    DateTime dt;
    dt.parse(str.c_str(), false);
    return dt.time;
  }
  if (storage == VAR_STORE_DATETIME) return datetime.time;
  return TimeOfDay();
}

String Var::format_date(const char* pattern) const {
  // Tests the type, so a string that looks like a date is not parsed and gives an empty result.
  if (type == VAR_DATE || type == VAR_DATETIME || type == VAR_TIME) return datetime.format(pattern);
  return String();
}

// ---- text forms ----

namespace {

// The text form of the date and time types; four-digit years so that the
// text reads back as the same date.
void datetime_text(const Var& v, String& out) {
  const bool no_date = v.datetime.date.is_null();
  const bool no_time = v.datetime.time.is_null();
  const char* pattern = nullptr;
  switch (v.type) {
    case VAR_DATE:
      if (!no_date) pattern = "m/d/yy";
      break;
    case VAR_DATETIME:
      // A missing half is left out instead of being printed as a null date or time; with both
      // missing the pattern stays null and the text is empty.
      if (!no_date && !no_time)
        pattern = "m/d/yy HH:ii:ss";
      else if (!no_time)
        pattern = "HH:ii:ss";
      else if (!no_date)
        pattern = "m/d/yy";
      break;
    case VAR_TIME:
      if (!no_time) pattern = "HH:ii:ss";
      break;
    default:
      break;
  }
  if (pattern) {
    String s = v.datetime.format(pattern);
    out.take(s);
  } else {
    out.clear();
  }
}

}  // namespace

// The text is built in a local and handed over at the end, so out may be the Var's own str, which
// is how text() calls it. A null Var gives an empty text.
void Var::text_get(String& out) const {
  String s;
  switch (storage) {
    case VAR_STORE_INTEGER:
      // Without the cast, a stored 2^64 - 1 would print as -1.
      s = type == VAR_UINT64 ? String::from_uint64(static_cast<uint64_t>(integer))
                             : String::from_int64(integer);
      break;
    case VAR_STORE_REAL:
      s = String::from_double(real, -1);
      break;
    case VAR_STORE_TEXT:
      if (&out != &str) out.assign(str);
      return;
    case VAR_STORE_DATETIME:
      datetime_text(*this, out);
      return;
    default:
      break;
  }
  out.take(s);
}

String Var::to_string() const {
  String s;
  text_get(s);
  return s;
}

// For a string this hands str over through take instead of copying it, so the Var must not be
// relied on to hold its text afterwards. Other types are formatted as in text_get and stay intact.
void Var::text_into_get(String& out) {
  if (storage == VAR_STORE_TEXT) {
    if (&out != &str) out.take(str);
    return;
  }
  text_get(out);
}

// For a non-string, str serves as a scratch buffer: type and storage stay, each call formats
// again, and edits through the reference do not change the value. For a string the reference is
// the value itself.
String& Var::text() {
  if (storage != VAR_STORE_TEXT) text_get(str);
  return str;
}

// The pointer belongs to str, so it holds only until str next changes.
const char* Var::c_str() { return text().c_str(); }

void Var::text_w_get(String& out) const {
  String s;
  switch (storage) {
    case VAR_STORE_INTEGER:
      s = type == VAR_UINT64 ? String::from_uint64_w(static_cast<uint64_t>(integer))
                             : String::from_int64_w(integer);
      break;
    case VAR_STORE_REAL:
      s = String::from_double_w(real, -1);
      break;
    case VAR_STORE_TEXT:
      // Text is copied as it stands, without widening: str has to hold UTF-16 already, as
      // string_w_set leaves it.
      if (&out != &str) out.assign(str);
      return;
    case VAR_STORE_DATETIME:
      // datetime_text writes 8-bit text, hence the local buffer and the widening before it is
      // handed over.
      datetime_text(*this, s);
      s.widen_in_place();
      break;
    default:
      break;
  }
  out.take(s);
}

// Unlike text(), this changes the type first, so edits through the reference become the value.
String& Var::as_string_buffer() {
  convert(VAR_STRING);
  return str;
}

// ---- tests ----

bool Var::is_empty() const {
  switch (storage) {
    case VAR_STORE_INTEGER: return integer == 0;
    case VAR_STORE_REAL: return real == 0.0;
    case VAR_STORE_TEXT: return str.length < 1;
    case VAR_STORE_DATETIME:
      if (type == VAR_DATE) return datetime.date.is_null();
      if (type == VAR_DATETIME) return datetime.date.is_null() || datetime.time.is_null();
      if (type == VAR_TIME) return datetime.time.is_null();
      return true;
    default: return true;
  }
}

bool Var::equals(const Var& other) const {
  // Types must match exactly: a VAR_INT 5 and a VAR_INT64 5 are not equal. text_equals is the
  // looser test.
  if (type != other.type) return false;
  // Booleans compare by truth, so differing nonzero integers are both true.
  if (type == VAR_BOOL) return (integer != 0) == (other.integer != 0);
  switch (storage) {
    case VAR_STORE_NONE: return true;
    case VAR_STORE_INTEGER: return integer == other.integer;
    case VAR_STORE_REAL: return real == other.real;
    case VAR_STORE_DATETIME: return datetime.compare(other.datetime) == 0;
    case VAR_STORE_TEXT: return str == other.str;
    default: return false;
  }
}

// Compares across types by text: the integer 5 equals the string "5", true equals "1", and a null
// Var equals an empty string.
bool Var::text_equals(const Var& other) const {
  String a, b;
  text_get(a);
  other.text_get(b);
  return a == b;
}

// A null text stands for "". A Var that is not a string never matches, not even a null one against
// "".
bool Var::is_string_equal(const char* text) const {
  return type == VAR_STRING && str.equals(text ? text : "");
}
