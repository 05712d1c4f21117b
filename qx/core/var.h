// Var: the framework's tagged value.
//
// A Var holds one of eighteen types (VarType) in one of five storage forms
// (VarStorage): null; boolean, character, the integer widths, IP address and
// ternary as a 64-bit integer; float and double as a double; text as a
// String; date, date/time and time as a DateTime. The setters always set type
// and storage together; the members of the other storage forms keep whatever
// they held and are ignored. For storage other than text the String member
// `str` is the cache of the text form that text() and c_str() return.
//
// Getters convert from any storage form and never fail: a text that holds no
// number gives 0 (INT_MIN for to_int_strict), a text that is no date a null
// date, an unknown type an empty text. Arithmetic keeps this Var's type and
// storage and answers false (the Var unchanged) when it does not apply.
//
// The binary form (var_binary.cpp) is a tag byte and a little-endian payload;
// it is stored in files, so every byte of it is fixed.
#pragma once

#include <cstdint>

#include "qx/core/date.h"
#include "qx/core/string.h"

class ByteSink;
class ByteStream;

enum VarType : uint32_t {
  VAR_NULL = 0,
  VAR_BOOL = 1,
  VAR_CHAR = 2,
  VAR_BYTE = 3,
  VAR_INT16 = 4,
  VAR_UINT16 = 5,
  VAR_INT = 6,
  VAR_UINT32 = 7,
  VAR_INT64 = 8,
  VAR_UINT64 = 9,
  VAR_FLOAT = 10,
  VAR_DOUBLE = 11,
  VAR_STRING = 12,
  VAR_DATE = 13,
  VAR_DATETIME = 14,
  VAR_TIME = 15,
  VAR_IP_ADDRESS = 16,
  VAR_TERNARY = 17,
  VAR_TYPE_LAST = VAR_TERNARY,
};

enum VarStorage : uint32_t {
  VAR_STORE_NONE = 0,
  VAR_STORE_INTEGER = 1,
  VAR_STORE_REAL = 2,
  VAR_STORE_TEXT = 3,
  VAR_STORE_DATETIME = 4,
};

// "null", "boolean", ... ; "!ERROR!" above 17.
const char* var_type_name(VarType type);

class Var {
 public:
  VarType type = VAR_NULL;
  VarStorage storage = VAR_STORE_NONE;
  int64_t integer = 0;
  double real = 0.0;
  String str;         // the text, or the cache of the text form
  DateTime datetime;  // null date, time -1, -1, -1 when fresh

  Var() = default;
  Var(const Var&) = default;
  Var& operator=(const Var&) = default;
  Var(Var&&) noexcept = default;
  Var& operator=(Var&&) noexcept = default;
  // A text or an integer Var (date parts unset), as string_set / int_set.
  explicit Var(const String& s) { string_set(s); }
  explicit Var(int32_t v) { int_set(v); }

  // ---- setters ----
  void bool_set(bool b);
  void char_set(int c);          // low 8 bits, sign-extended
  void byte_set(int b);          // low 8 bits, zero-extended
  void int16_set(int v);         // low 16 bits, sign-extended
  void set_uint16(int v);        // low 16 bits, zero-extended
  void int_set(int32_t v);
  void uint32_set(uint32_t v);
  void int64_set(int64_t v);
  void set_uint64(uint64_t v);
  void float_set(float v);
  void double_set(double v);
  // Text (type string); the copy gets a block of exactly its size.
  void string_set(const String& s);
  void cstr_set(const char* text);
  void text_set(const char* p, int length);
  // UTF-16 units stored as they are; INT_MAX measures up to the zero.
  void string_w_set(const wchar_t* p, int count = INT_MAX);
  // Empties the text and hands it to the caller to fill.
  String& empty_string_set();
  // Takes over the other's block, leaving it empty.
  void take_string(String& s);
  void date_set(const Date& d);
  // Two-digit years are expanded; the day number is derived.
  void date_set(int year, int month, int day);
  void date_set();  // a null date
  void datetime_set(const DateTime& dt);
  void datetime_set(int year, int month, int day, int hour, int minute, int second);
  void datetime_set();  // a null date, time -1
  void time_set(const TimeOfDay& t);
  void time_set(int hour, int minute, int second);
  void time_set();  // -1, -1, -1
  void ip_address_set(uint32_t address);
  void ternary_set(int t);
  void clear();
  // string_set of the text, then convert to the type.
  void from_text_set(const char* text, VarType target);

  // ---- getters ----
  bool to_bool() const;
  char to_char() const;
  uint8_t to_byte() const;
  int16_t to_int16() const;
  int32_t to_int() const;
  int32_t to_int_strict() const;
  uint32_t to_uint32() const;
  uint32_t to_ip_address() const { return to_uint32(); }
  int64_t to_int64() const;
  uint64_t to_uint64() const;
  double to_double() const;
  float to_float() const;
  int to_ternary() const;
  Date to_date() const;
  DateTime to_datetime() const;
  TimeOfDay to_time() const;
  // DateTime::format for the date and time types, else empty.
  String format_date(const char* pattern) const;

  // ---- text forms ----
  void text_get(String& out) const;
  String to_string() const;
  // text_get, except that text is moved out (this Var's text is then empty).
  void text_into_get(String& out);
  // The Var's own text member, rewritten with the text form unless the
  // storage is text. Valid until the Var is changed or asked again.
  String& text();
  const char* c_str();
  // The text form as UTF-16.
  void text_w_get(String& out) const;
  // Converts to type string and returns the text for reading or editing.
  String& as_string_buffer();

  // ---- tests ----
  bool is_empty() const;
  bool equals(const Var& other) const;
  bool text_equals(const Var& other) const;
  bool text_differs(const Var& other) const { return !text_equals(other); }
  bool is_string_equal(const char* text) const;

  // ---- conversion, arithmetic, logic, comparison (var_ops.cpp) ----
  // Nothing happens when the type already equals the target or the target
  // is above 17; conversion to type 9 keeps the Var as it is.
  void convert(VarType target);
  bool add(const Var& other);
  bool subtract(const Var& other);
  bool multiply(const Var& other);
  bool divide(const Var& other);
  bool logical_and(const Var& other);
  bool logical_or(const Var& other);
  bool logical_xor(const Var& other);
  bool logical_not();
  bool negate();
  // Operator codes of qx/core/compare_ops.h.
  bool compare_op(int op, const Var& other) const;

  // ---- binary form (var_binary.cpp) ----
  bool write_binary(ByteSink& sink);
  bool read_binary(ByteStream& stream);
};

// The binary form's dispatch tables: null for a type above 17, and for tags
// 4, 21 and above 22, which have no reader.
using VarWriter = bool (*)(Var& value, ByteSink& sink);
using VarReader = bool (*)(Var& value, ByteStream& stream);
VarWriter var_writer_for_type(VarType type);
VarReader var_reader_for_tag(int tag);
// Tag 1, 2 or 3 by the length, then the length-prefixed bytes.
bool write_tagged_string(const String& text, ByteSink& sink);
