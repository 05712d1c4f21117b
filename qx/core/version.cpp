// Dotted version comparison.
#include "qx/core/version.h"

#include <climits>
#include <string>
#include <vector>

#include "qx/core/chars.h"

namespace {

// A number of a version as its digits without leading zeros ("" for 0):
// numbers compare by their digit count, then digit by digit, however long.
struct Version {
  std::vector<std::string> numbers;
  int letter = 0;
};

// The reading of split_version_walk (text_lists.h), with unbounded numbers.
Version read_version(const char* text) {
  Version v;
  bool any_number = false;
  for (const char* p = text ? text : ""; *p;) {
    const int c = static_cast<unsigned char>(*p);
    if (is_digit(c)) {
      while (*p == '0') ++p;
      const char* first = p;
      while (is_digit(static_cast<unsigned char>(*p))) ++p;
      v.numbers.emplace_back(first, p);
      any_number = true;
      continue;
    }
    if (c == '.' && !any_number) {
      v.numbers.emplace_back();
      any_number = true;
    } else if (is_alpha_ascii(c)) {
      v.letter = c;
    }
    ++p;
  }
  return v;
}

// The difference a - b, clamped to the int range; numbers too long for 64
// bits give INT_MAX or INT_MIN by their order.
int number_compare(const std::string& a, const std::string& b) {
  constexpr size_t exact_digits = 18;
  if (a.size() <= exact_digits && b.size() <= exact_digits) {
    const long long d = (a.empty() ? 0 : std::stoll(a)) - (b.empty() ? 0 : std::stoll(b));
    return d > INT_MAX ? INT_MAX : (d < INT_MIN ? INT_MIN : static_cast<int>(d));
  }
  const int order = a.size() != b.size() ? (a.size() > b.size() ? 1 : -1) : a.compare(b);
  return order > 0 ? INT_MAX : (order < 0 ? INT_MIN : 0);
}

}  // namespace

int compare_versions(const char* a, const char* b) {
  const Version va = read_version(a), vb = read_version(b);
  const size_t common = va.numbers.size() < vb.numbers.size() ? va.numbers.size() : vb.numbers.size();
  for (size_t i = 0; i < common; ++i) {
    if (const int d = number_compare(va.numbers[i], vb.numbers[i])) return d;
  }
  if (va.numbers.size() != vb.numbers.size()) {
    return va.numbers.size() > vb.numbers.size() ? 1 : -1;
  }
  return va.letter - vb.letter;
}
