// Dotted version comparison.
#include "qx/core/version.h"

#include <climits>
#include <vector>

#include "qx/core/text_lists.h"

namespace {

struct Version {
  std::vector<int> numbers;
  int letter = 0;
};

Version read_version(const char* text) {
  Version v;
  v.letter = static_cast<unsigned char>(split_version_walk(
      text, &v.numbers, [](void* list, int n) { static_cast<std::vector<int>*>(list)->push_back(n); }));
  return v;
}

int clamped(long long d) {
  return d > INT_MAX ? INT_MAX : (d < INT_MIN ? INT_MIN : static_cast<int>(d));
}

}  // namespace

int compare_versions(const char* a, const char* b) {
  Version va = read_version(a), vb = read_version(b);
  size_t common = va.numbers.size() < vb.numbers.size() ? va.numbers.size() : vb.numbers.size();
  for (size_t i = 0; i < common; ++i) {
    if (va.numbers[i] != vb.numbers[i]) {
      return clamped(static_cast<long long>(va.numbers[i]) - vb.numbers[i]);
    }
  }
  if (va.numbers.size() != vb.numbers.size()) {
    return va.numbers.size() > vb.numbers.size() ? 1 : -1;
  }
  return va.letter - vb.letter;
}
