// Dotted version comparison.
#include "qx/core/version.h"

#include <climits>
#include <cstdint>
#include <vector>

#include "qx/core/chars.h"

namespace {

struct Version {
  std::vector<int> numbers;
  int letter = 0;
};

// Walks a version text; add(n) receives each number in order.
template <class Add>
int walk_version(const char* text, Add add) {
  int letter = 0;
  bool any_number = false;
  if (!text) return letter;
  for (const char* p = text; *p;) {
    int c = static_cast<unsigned char>(*p);
    if (is_digit(c)) {
      uint32_t v = 0;
      for (; is_digit(static_cast<unsigned char>(*p)); ++p) v = v * 10u + static_cast<uint32_t>(*p - '0');
      add(static_cast<int>(v));
      any_number = true;
      continue;
    }
    if (c == '.' && !any_number) {
      add(0);
      any_number = true;
    } else if (is_alpha_ascii(c)) {
      letter = c;
    }
    ++p;
  }
  return letter;
}

Version read_version(const char* text) {
  Version v;
  v.letter = walk_version(text, [&](int n) { v.numbers.push_back(n); });
  return v;
}

int clamped(long long d) { return d > INT_MAX ? INT_MAX : (d < INT_MIN ? INT_MIN : static_cast<int>(d)); }

}  // namespace

int compare_versions(const char* a, const char* b) {
  Version va = read_version(a), vb = read_version(b);
  size_t common = va.numbers.size() < vb.numbers.size() ? va.numbers.size() : vb.numbers.size();
  for (size_t i = 0; i < common; ++i) {
    if (va.numbers[i] != vb.numbers[i]) {
      return clamped(static_cast<long long>(va.numbers[i]) - vb.numbers[i]);
    }
  }
  if (va.numbers.size() != vb.numbers.size()) return va.numbers.size() > vb.numbers.size() ? 1 : -1;
  return va.letter - vb.letter;
}
