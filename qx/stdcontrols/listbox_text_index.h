// A hash index over 8-bit entry texts under a list's case rule: exact
// bytes, or ASCII letters alike in either case (as find_text compares). The
// index holds views: the texts must not change while it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

struct TextIndexHash {
  bool exact = false;
  size_t operator()(std::string_view s) const {
    uint64_t h = 1469598103934665603ULL;
    for (char c : s) {
      unsigned char b = static_cast<unsigned char>(c);
      if (!exact && b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
      h = (h ^ b) * 1099511628211ULL;
    }
    return static_cast<size_t>(h);
  }
};

struct TextIndexEqual {
  bool exact = false;
  bool operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    if (exact) return a == b;
    for (size_t i = 0; i < a.size(); ++i) {
      char x = a[i], y = b[i];
      if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
      if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
      if (x != y) return false;
    }
    return true;
  }
};

// Text -> the index of its first entry (or any mark the user keeps).
using TextIndex = std::unordered_map<std::string_view, int, TextIndexHash, TextIndexEqual>;

inline TextIndex text_index_make(size_t buckets, bool exact) {
  return TextIndex(buckets, TextIndexHash{exact}, TextIndexEqual{exact});
}
