// Number parsing.
#include "qx/core/parse_number.h"

#include <cfloat>
#include <charconv>
#include <string>
#include <type_traits>

#include "qx/core/chars.h"

namespace {

template <class Unit>
int code(Unit u) {
  return static_cast<int>(static_cast<std::make_unsigned_t<Unit>>(u));
}

template <class Unit>
void skip_space(const Unit*& p) {
  while (is_whitespace(code(*p))) ++p;
}

// Steps 2 and 3 of every parser: leading whitespace and the sign. Returns
// whether a minus was read.
template <class Unit>
bool read_prefix(const Unit*& p, unsigned flags) {
  if (flags & PARSE_SKIP_LEADING) skip_space(p);
  if (flags & PARSE_NO_SIGN) return false;
  if (*p == '+') {
    ++p;
  } else if (*p == '-') {
    ++p;
    return true;
  }
  return false;
}

// Integers of the width of U (an unsigned type): value * 10 + digit wraps.
template <class U, class Unit>
bool parse_integer(const Unit** cursor, unsigned flags, U& result, U saturate = 0) {
  if (!cursor || !*cursor) return false;
  const Unit* p = *cursor;
  bool minus = read_prefix(p, flags);
  const Unit* after_prefix = p;
  U value = 0;
  bool any = false;
  for (;; ++p) {
    int c = code(*p);
    if (is_digit(c)) {
      if (saturate == 0) {
        value = static_cast<U>(value * 10u + static_cast<U>(c - '0'));
      } else if (value < saturate) {
        // Below the limit value * 10 + 9 still fits the 64-bit width used
        // for saturating parses.
        value = value * 10u + static_cast<U>(c - '0');
        if (value > saturate) value = saturate;
      }
      any = true;
    } else if (c != ',' || !(flags & PARSE_THOUSANDS)) {
      break;
    }
  }
  if (!any) {
    *cursor = after_prefix;
    return false;
  }
  if (flags & PARSE_SKIP_TRAILING) skip_space(p);
  if ((flags & PARSE_EAT_COMMA) && *p == ',') {
    ++p;
    if (flags & PARSE_SKIP_TRAILING) skip_space(p);
  }
  *cursor = p;
  result = minus ? static_cast<U>(0u - value) : value;
  return true;
}

template <class Unit>
int parse_int_any(const Unit** cursor, unsigned flags) {
  const int failed = (flags & PARSE_FAIL_MARKER) ? PARSE_INT_FAILED : 0;
  if (flags & PARSE_SATURATE) {
    // The magnitude is capped, then the sign applied (in 64 bits, so that
    // the negation cannot wrap).
    uint64_t v;
    if (!parse_integer(cursor, flags, v, static_cast<uint64_t>(PARSE_INT_LIMIT))) return failed;
    return static_cast<int>(static_cast<int64_t>(v));
  }
  uint32_t v;
  if (!parse_integer(cursor, flags, v)) return failed;
  return static_cast<int>(v);
}

// The double nearest to a decimal text made of digits, optionally followed
// by a point and more digits (correctly rounded, ties to even). A value
// beyond the double range gives the largest finite double, one too small
// for the smallest subnormal gives 0, so that what is read can always be
// written again as a number.
double nearest_double(const std::string& decimal) {
  double value = 0.0;
  const char* begin = decimal.data();
  const char* end = begin + decimal.size();
  std::from_chars_result r = std::from_chars(begin, end, value, std::chars_format::fixed);
  if (r.ec == std::errc::result_out_of_range) {
    // Without an exponent only a long integer part overflows.
    size_t point = decimal.find('.');
    size_t first_nonzero = decimal.find_first_not_of('0');
    bool overflow = first_nonzero != std::string::npos && (point == std::string::npos || first_nonzero < point);
    return overflow ? DBL_MAX : 0.0;
  }
  return r.ec == std::errc() ? value : 0.0;
}

// Sign, digits (with thousands commas when allowed), point and fraction
// digits are collected into a plain decimal text, which is converted once.
template <class Unit>
double parse_double_any(const Unit** cursor, unsigned flags) {
  const double failed = (flags & PARSE_FAIL_MARKER) ? PARSE_DOUBLE_FAILED : 0.0;
  if (!cursor || !*cursor) return failed;
  const Unit* p = *cursor;
  bool minus = read_prefix(p, flags);
  if (flags & PARSE_SPACE_AFTER_SIGN) {
    while (*p == ' ') ++p;
  }
  const Unit* after_prefix = p;
  std::string decimal;
  for (;; ++p) {
    int c = code(*p);
    if (is_digit(c)) {
      decimal.push_back(static_cast<char>(c));
    } else if (c != ',' || !(flags & PARSE_THOUSANDS)) {
      break;
    }
  }
  bool any = !decimal.empty();
  if (*p == '.') {
    ++p;
    if (!any) decimal.push_back('0');
    if (is_digit(code(*p))) decimal.push_back('.');
    while (is_digit(code(*p))) {
      decimal.push_back(static_cast<char>(code(*p)));
      ++p;
    }
  } else if (!any) {
    *cursor = after_prefix;
    return failed;
  }
  if (flags & PARSE_SKIP_TRAILING) skip_space(p);
  *cursor = p;
  double value = nearest_double(decimal);
  return minus ? -value : value;
}

template <class Unit>
int parse_hex_any(const Unit** cursor, unsigned flags) {
  const int failed = (flags & PARSE_FAIL_MARKER) ? PARSE_HEX_FAILED : 0;
  if (!cursor || !*cursor) return failed;
  const Unit* p = *cursor;
  if (flags & PARSE_SKIP_LEADING) skip_space(p);
  uint32_t value = 0;
  bool any = false;
  while (is_hex_digit(code(*p))) {
    value = value * 16u + static_cast<uint32_t>(hex_char_value(code(*p)));
    any = true;
    ++p;
  }
  if (!any) {
    *cursor = p;
    return failed;
  }
  if (flags & PARSE_SKIP_TRAILING) skip_space(p);
  *cursor = p;
  return static_cast<int>(value);
}

}  // namespace

int parse_int_at(const char** cursor, unsigned flags) { return parse_int_any(cursor, flags); }

int parse_int(const char* text, unsigned flags) { return parse_int_at(&text, flags); }

int parse_int_at_index(const char* text, unsigned flags, int& pos) {
  if (!text || pos < 0) return 0;
  const char* p = text + pos;
  int v = parse_int_at(&p, flags);
  pos = static_cast<int>(p - text);
  return v;
}

int64_t parse_int64_at(const char** cursor, unsigned flags) {
  uint64_t v;
  if (!parse_integer(cursor, flags, v)) {
    return (flags & PARSE_FAIL_MARKER) ? PARSE_INT64_FAILED : 0;
  }
  return static_cast<int64_t>(v);
}

int64_t parse_int64_flags(const char* text, unsigned flags) { return parse_int64_at(&text, flags); }

int64_t parse_int64(const char* text) { return text ? parse_int64_at(&text, 0) : 0; }

double parse_double_at(const char** cursor, unsigned flags) {
  return parse_double_any(cursor, flags);
}

double parse_double(const char* text, unsigned flags) { return parse_double_at(&text, flags); }

int parse_int_w_at(const wchar_t** cursor, unsigned flags) { return parse_int_any(cursor, flags); }

int parse_int_w(const wchar_t* text, unsigned flags) { return parse_int_w_at(&text, flags); }

double parse_double_w_at(const wchar_t** cursor, unsigned flags) {
  return parse_double_any(cursor, flags);
}

double parse_double_w(const wchar_t* text, unsigned flags) {
  return parse_double_w_at(&text, flags);
}

int parse_hex_at(const char** cursor, unsigned flags) { return parse_hex_any(cursor, flags); }

int parse_hex(const char* text) { return text ? parse_hex_at(&text, 0) : 0; }

int parse_hex_at_index(const char* text, unsigned flags, int& pos) {
  if (!text || pos < 0) return 0;
  const char* p = text + pos;
  int v = parse_hex_at(&p, flags);
  pos = static_cast<int>(p - text);
  return v;
}

int parse_hex_w_at(const wchar_t** cursor, unsigned flags) { return parse_hex_any(cursor, flags); }

int count_decimals(const char* text) {
  if (!text) return 0;
  while (*text && *text != '.') ++text;
  if (!*text) return 0;
  int n = 0;
  for (++text; is_digit(static_cast<unsigned char>(*text)); ++text) ++n;
  return n;
}

int hex_pair_value(int hi, int lo) {
  if (!is_hex_digit(hi) || !is_hex_digit(lo)) return -1;
  return hex_char_value(hi) * 16 + hex_char_value(lo);
}
