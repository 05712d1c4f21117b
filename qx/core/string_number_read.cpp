// Text to numbers: reading integers and decimals at a position of a String,
// whole-text parsing, sizes with units and yes/no words.
#include <climits>

#include "qx/core/chars.h"
#include "qx/core/cstr.h"
#include "qx/core/number_text.h"
#include "qx/core/parse_number.h"
#include "qx/core/string.h"

namespace {

// Reads numbers from 8-bit and UTF-16 Strings in two ways. The position readers share templates
// that take a unit count, stop at the first unit that does not fit and report where they stopped.
// The to_ conversions instead pass a pointer to the parse functions, some of them after looking up
// where a number starts. Positions count units of the text's own width, not bytes. The size parser
// is built on the position reader, and parse_bool stands apart with its own word list.
constexpr double FAILED_DOUBLE = PARSE_DOUBLE_FAILED;

template <typename C>
const C* units_of(const String& s) {
  // Stands in for null data, so callers get a pointer to a terminated empty text and need no check
  // of their own.
  static const C empty[1] = {0};
  return s.data ? reinterpret_cast<const C*>(s.data) : empty;
}

// read_int over n units at *pos.
template <typename C>
int read_int_units(const C* u, int n, int* pos) {
  int p = pos ? *pos : 0;
  // INT_MIN reports a start outside the text, and *pos then stays as it was. Text at a valid
  // position that has no digit gives 0 instead.
  if (p < 0 || p >= n) return INT_MIN;
  bool negative = false;
  if (u[p] == '+' || u[p] == '-') {
    negative = u[p] == '-';
    p++;
  }
  // Unsigned arithmetic makes too many digits wrap instead of overflowing a signed int, which
  // would be undefined: "4294967297" reads as 1.
  unsigned value = 0;
  while (p < n && is_digit(u[p])) value = value * 10 + static_cast<unsigned>(u[p++] - '0');
  if (pos) *pos = p;
  return static_cast<int>(negative ? 0u - value : value);
}

template <typename C>
double read_double_units(const C* u, int n, int* pos) {
  int p = pos ? *pos : 0;
  if (p < 0 || p >= n) return FAILED_DOUBLE;
  bool negative = false;
  if (u[p] == '+' || u[p] == '-') {
    negative = u[p] == '-';
    p++;
  }
  double value = 0;
  while (p < n && is_digit(u[p])) value = value * 10 + (u[p++] - '0');
  if (p < n && u[p] == '.') {
    double place = 1;
    for (p++; p < n && is_digit(u[p]); p++) {
      // Each fraction digit is divided by its own power of ten: "0.25" adds 2 / 10 and then 5 /
      // 100. An exponent is not read, so the position stops in front of an "e".
      place *= 10;
      value += (u[p] - '0') / place;
    }
  }
  if (pos) *pos = p;
  return negative ? -value : value;
}

// The position after the whitespace at p (bytes for char, units for char16_t).
template <typename C>
int skip_space(const String& s, int p) {
  if constexpr (sizeof(C) == 1)
    s.skip_whitespace(p);
  else
    s.skip_whitespace_w(p);
  return p;
}

// Reads a number and an optional two-letter unit in either case, with whitespace allowed before
// and between them: "1.5 KB" gives 1.5 * 1024 = 1536. An empty or blank text fails.
template <typename C>
double size_with_units(const String& s) {
  const C* u = units_of<C>(s);
  int n = s.length / static_cast<int>(sizeof(C));
  int p = skip_space<C>(s, 0);
  double value = read_double_units(u, n, &p);
  if (value == FAILED_DOUBLE) return FAILED_DOUBLE;
  p = skip_space<C>(s, p);
  // A unit needs two letters, so with fewer than two units of text left the number is returned as
  // it is: "5 K" gives 5.
  if (p + 1 >= n) return value;
  int a = to_lower_ascii_char(u[p]);
  int b = to_lower_ascii_char(u[p + 1]);
  // The second letter decides whether this is a unit at all, so "5 bytes" stays 5.
  if (b != 'b') return value;
  switch (a) {
    case 'k': return value * 1024.0;
    case 'm': return value * 1048576.0;
    case 'g': return value * 1073741824.0;
    case 't': return value * 1099511627776.0;
    default: return value;
  }
}

}  // namespace

int String::read_int(int* pos) const { return read_int_units(units_of<char>(*this), length, pos); }

int String::read_int_w(int* pos) const { return read_int_units(units_of<char16_t>(*this), length / 2, pos); }

// Reads two integers around a separator, as in "3 , 4", with whitespace allowed in front of each
// part. The work is done on a local position, and first, second and *pos are written only after
// both reads succeed, so a false result leaves them untouched.
bool String::read_int_pair(int& first, int& second, char separator, int* pos) const {
  const char* u = units_of<char>(*this);
  int p = skip_space<char>(*this, pos ? *pos : 0);
  int a = read_int_units(u, length, &p);
  if (a == INT_MIN) return false;
  p = skip_space<char>(*this, p);
  if (p >= length || u[p] != separator) return false;
  p = skip_space<char>(*this, p + 1);
  int b = read_int_units(u, length, &p);
  // Reached with INT_MIN when the text ends after the separator, as in "3,".
  if (b == INT_MIN) return false;
  first = a;
  second = b;
  if (pos) *pos = p;
  return true;
}

double String::read_double(int* pos) const { return read_double_units(units_of<char>(*this), length, pos); }

double String::read_double_w(int* pos) const {
  return read_double_units(units_of<char16_t>(*this), length / 2, pos);
}

int String::to_int() const { return parse_int(units_of<char>(*this), 0); }

int String::to_int(int start) const {
  int i = find_number_char(start);
  // A negative index means no number was found and gives 0. Any other index lies inside the text,
  // so data can be used directly here.
  return i < 0 ? 0 : parse_int(data + i, PARSE_THOUSANDS);
}

int String::to_int_w() const { return parse_int_w(units_of<wchar_t>(*this), 0); }

int String::to_int_w_from(int start) const {
  int i = find_number_char_w(start);
  // The index counts UTF-16 units, so it is added after the cast to a wchar_t pointer.
  return i < 0 ? 0 : parse_int_w(units_of<wchar_t>(*this) + i, PARSE_THOUSANDS);
}

int64_t String::to_int64() const { return parse_int64_flags(units_of<char>(*this), 0); }

uint64_t String::to_uint64() const {
  // The parser returns a signed value, and the cast keeps its 64 bits unchanged.
  return static_cast<uint64_t>(parse_int64_flags(units_of<char>(*this), PARSE_NO_SIGN));
}

int64_t String::to_int64_from(int start) const {
  int i = find_number_char(start);
  return i < 0 ? 0 : parse_int64_flags(data + i, PARSE_THOUSANDS);
}

// Parses exactly at pos, without looking for a number further on. A position outside the text
// gives 0.
double String::to_double_at(int pos) const {
  if (pos < 0 || pos >= length) return 0;
  return parse_double(data + pos, 0);
}

double String::to_double_from(int start) const {
  int i = find_number_char(start);
  return i < 0 ? 0 : parse_double(data + i, PARSE_THOUSANDS | PARSE_SPACE_AFTER_SIGN);
}

double String::to_double_w_at(int start) const {
  // Unlike to_double_at, this parses from the index the lookup returns, not from start itself.
  int i = find_number_char_w(start);
  return i < 0 ? 0 : parse_double_w(units_of<wchar_t>(*this) + i, PARSE_THOUSANDS | PARSE_SPACE_AFTER_SIGN);
}

double String::parse_size_with_units() const { return size_with_units<char>(*this); }

double String::parse_size_with_units_w() const { return size_with_units<char16_t>(*this); }

// Empty or blank text and the listed words, in either case, are false; other text is true.
bool parse_bool(const String& text) {
  int begin = text.find_not_matching(0, is_whitespace);
  if (begin < 0) return false;
  // Length of the text without outer whitespace: for "  No " begin is 2 and the last match is 3,
  // so n = 3 + 1 - 2 = 2.
  int n = text.rfind_not_matching(text.length - 1, is_whitespace) + 1 - begin;
  static const char* const no_words[] = {"0", "n", "no", "f", "false"};
  for (const char* word : no_words) {
    // Lengths must agree, so "none" does not match "no" and counts as true.
    if (cstr_length(word) == n && compare_bytes_nocase(text.data + begin, word, n) == 0) return false;
  }
  return true;
}
