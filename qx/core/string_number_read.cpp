// Text to numbers: reading integers and decimals at a position of a String,
// whole-text parsing, sizes with units and yes/no words.
#include <climits>
#include <cstring>

#include "qx/core/number_text.h"
#include "qx/core/parse_number.h"
#include "qx/core/string.h"

namespace {

constexpr double FAILED_DOUBLE = PARSE_DOUBLE_FAILED;

template <typename C>
bool is_digit(C c) {
  return c >= '0' && c <= '9';
}

template <typename C>
bool is_space(C c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

template <typename C>
const C* units_of(const String& s) {
  static const C empty[1] = {0};
  return s.data ? reinterpret_cast<const C*>(s.data) : empty;
}

template <typename C>
int find_number_unit(const C* u, int n, int start) {
  if (start < 0) start = 0;
  for (int i = start; i < n; i++) {
    C c = u[i];
    if (is_digit(c) || c == '+' || c == '-' || c == '.') return i;
  }
  return -1;
}

// read_int over n units at *pos.
template <typename C>
int read_int_units(const C* u, int n, int* pos) {
  int p = pos ? *pos : 0;
  if (p < 0 || p >= n) return INT_MIN;
  bool negative = false;
  if (u[p] == '+' || u[p] == '-') {
    negative = u[p] == '-';
    p++;
  }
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
      place *= 10;
      value += (u[p] - '0') / place;
    }
  }
  if (pos) *pos = p;
  return negative ? -value : value;
}

template <typename C>
int skip_space_units(const C* u, int n, int p) {
  while (p >= 0 && p < n && is_space(u[p])) p++;
  return p;
}

template <typename C>
double size_with_units(const C* u, int n) {
  int p = skip_space_units(u, n, 0);
  double value = read_double_units(u, n, &p);
  if (value == FAILED_DOUBLE) return FAILED_DOUBLE;
  p = skip_space_units(u, n, p);
  if (p + 1 >= n) return value;
  auto lower = [](C c) { return (c >= 'A' && c <= 'Z') ? static_cast<C>(c + 32) : c; };
  C a = lower(u[p]);
  C b = lower(u[p + 1]);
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

bool String::read_int_pair(int& first, int& second, char separator, int* pos) const {
  const char* u = units_of<char>(*this);
  int p = skip_space_units(u, length, pos ? *pos : 0);
  int a = read_int_units(u, length, &p);
  if (a == INT_MIN) return false;
  p = skip_space_units(u, length, p);
  if (p >= length || u[p] != separator) return false;
  p = skip_space_units(u, length, p + 1);
  int b = read_int_units(u, length, &p);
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
  int i = find_number_unit(units_of<char>(*this), length, start);
  return i < 0 ? 0 : parse_int(data + i, PARSE_THOUSANDS);
}

int String::to_int_w() const { return parse_int_w(units_of<wchar_t>(*this), 0); }

int String::to_int_w_from(int start) const {
  const wchar_t* u = units_of<wchar_t>(*this);
  int i = find_number_unit(u, length / 2, start);
  return i < 0 ? 0 : parse_int_w(u + i, PARSE_THOUSANDS);
}

int64_t String::to_int64() const { return parse_int64_flags(units_of<char>(*this), 0); }

uint64_t String::to_uint64() const {
  return static_cast<uint64_t>(parse_int64_flags(units_of<char>(*this), PARSE_NO_SIGN));
}

int64_t String::to_int64_from(int start) const {
  int i = find_number_unit(units_of<char>(*this), length, start);
  return i < 0 ? 0 : parse_int64_flags(data + i, PARSE_THOUSANDS);
}

double String::to_double_at(int pos) const {
  if (pos < 0 || pos >= length) return 0;
  return parse_double(data + pos, 0);
}

double String::to_double_from(int start) const {
  int i = find_number_unit(units_of<char>(*this), length, start);
  return i < 0 ? 0 : parse_double(data + i, PARSE_THOUSANDS | PARSE_SPACE_AFTER_SIGN);
}

double String::to_double_w_at(int start) const {
  const wchar_t* u = units_of<wchar_t>(*this);
  int i = find_number_unit(u, length / 2, start);
  return i < 0 ? 0 : parse_double_w(u + i, PARSE_THOUSANDS | PARSE_SPACE_AFTER_SIGN);
}

double String::parse_size_with_units() const { return size_with_units(units_of<char>(*this), length); }

double String::parse_size_with_units_w() const {
  return size_with_units(units_of<char16_t>(*this), length / 2);
}

bool parse_bool(const String& text) {
  const char* p = text.data ? text.data : "";
  int begin = 0;
  int end = text.length;
  while (begin < end && is_space(p[begin])) begin++;
  while (end > begin && is_space(p[end - 1])) end--;
  int n = end - begin;
  if (n == 0) return false;
  static const char* const no_words[] = {"0", "n", "no", "f", "false"};
  for (const char* word : no_words) {
    if (static_cast<int>(std::strlen(word)) != n) continue;
    bool same = true;
    for (int i = 0; i < n && same; i++) {
      char c = p[begin + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      same = c == word[i];
    }
    if (same) return false;
  }
  return true;
}
