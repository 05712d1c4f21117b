// Number parsing under one flags word, and hexadecimal digit helpers.
//
// The parsers read from a cursor (a pointer to a char or wchar_t pointer)
// that they advance past what they consume; the _at_index forms take a base
// pointer and an int position instead. A parser that finds no digit fails:
// it returns 0, or the failure marker when PARSE_FAIL_MARKER is given, and
// leaves the cursor after any whitespace and sign it consumed. Integer
// overflow wraps in the width of the result (computed in unsigned
// arithmetic) unless PARSE_SATURATE is given; there is no exponent.
// Doubles are the nearest double to the digits read (correctly rounded);
// a value beyond the double range reads as the largest finite double.
#pragma once

#include <climits>
#include <cstdint>

enum : unsigned {
  PARSE_SKIP_LEADING = 0x1,     // skip tab, LF, CR and space before the number
  PARSE_SKIP_TRAILING = 0x2,    // skip them after the number
  PARSE_NO_SIGN = 0x4,          // a leading + or - is not accepted
  PARSE_FAIL_MARKER = 0x8,      // fail with the marker below instead of 0
  PARSE_EAT_COMMA = 0x10,       // integers: consume one comma after the number
  PARSE_THOUSANDS = 0x20,       // commas inside the digits are skipped
  PARSE_SPACE_AFTER_SIGN = 0x40, // doubles: spaces between sign and digits skipped
  PARSE_SATURATE = 0x80         // 32-bit integers: a digit run of any length ends at
                                // PARSE_INT_LIMIT or -PARSE_INT_LIMIT, never wrapping
                                // and never giving INT_MIN
};

// The largest magnitude a saturating 32-bit parse gives.
constexpr int PARSE_INT_LIMIT = INT_MAX;

// Failure markers. The 64-bit parsers use the 32-bit minimum, sign-extended.
constexpr int PARSE_INT_FAILED = INT_MIN;
constexpr int64_t PARSE_INT64_FAILED = INT_MIN;
constexpr double PARSE_DOUBLE_FAILED = -1.7e308;
constexpr int PARSE_HEX_FAILED = -1;

int parse_int_at(const char** cursor, unsigned flags);
int parse_int(const char* text, unsigned flags = 0);
// 0 for a null text or a negative position; pos is advanced.
int parse_int_at_index(const char* text, unsigned flags, int& pos);
int64_t parse_int64_at(const char** cursor, unsigned flags);
int64_t parse_int64_flags(const char* text, unsigned flags);
// Optional sign and decimal digits; 0 for null.
int64_t parse_int64(const char* text);
double parse_double_at(const char** cursor, unsigned flags);
double parse_double(const char* text, unsigned flags = 0);

int parse_int_w_at(const wchar_t** cursor, unsigned flags);
int parse_int_w(const wchar_t* text, unsigned flags = 0);
double parse_double_w_at(const wchar_t** cursor, unsigned flags);
double parse_double_w(const wchar_t* text, unsigned flags = 0);

// Hexadecimal digits in either case; flags 0x1, 0x2 and 0x8 only.
int parse_hex_at(const char** cursor, unsigned flags);
int parse_hex(const char* text);
int parse_hex_at_index(const char* text, unsigned flags, int& pos);
int parse_hex_w_at(const wchar_t** cursor, unsigned flags);

// Number of digits right after the first full stop; 0 when there is none.
int count_decimals(const char* text);

// 0..15 to '0'..'9', 'A'..'F'.
inline char hex_digit_char(int v) { return "0123456789ABCDEF"[v & 15]; }
// No check: other characters give meaningless values.
inline int hex_char_value(int c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
// 0..255, or -1 when either is not a hexadecimal digit.
int hex_pair_value(int hi, int lo);

class String;

// A UTF-16 String read as a yes/no answer: false when, trimmed of
// whitespace, it is empty, "0", or "n", "no", "f" or "false" in any case.
bool parse_bool_w(const String& text);
