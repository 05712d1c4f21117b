// TextIndex: a hash index over 8-bit entry texts under a list's case rule:
// exact bytes, or ASCII letters alike in either case (as find_text
// compares). It maps a text to one number (the index of its first entry, a
// count, or any mark the user keeps).
//
// The index holds views: the texts must not change or move while it is
// used, and each is shorter than 4 GB (a String's length is an int). It
// is one flat table of 16-byte slots, probed linearly and kept at
// most three quarters full, so a list of 100,000 entries indexes in one
// allocation of a few megabytes instead of a node per text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>


class TextIndex {
 public:
  // Room for `expected` texts before the table first grows.
  TextIndex(size_t expected, bool exact) : exact_(exact) { allocate(capacity_for(expected)); }

  size_t size() const { return count_; }
  bool contains(std::string_view text) const { return const_cast<TextIndex*>(this)->find(text) != nullptr; }

  // The number kept for the text, or null.
  int* find(std::string_view text) {
    Slot& s = slot_for(text, hash(text));
    return s.used() ? &s.value : nullptr;
  }

  // The number kept for the text; a new text starts at 0.
  int& operator[](std::string_view text) { return insert(text, 0); }

  // Keeps `value` for a text not indexed yet; an indexed text keeps its own.
  void emplace(std::string_view text, int value) { insert(text, value); }

 private:
  static constexpr uint32_t unused = UINT32_MAX;
  struct Slot {
    const char* data = nullptr;
    uint32_t length = unused;
    int value = 0;
    bool used() const { return length != unused; }
  };

  static size_t capacity_for(size_t expected) {
    size_t cap = 16;
    while (cap - cap / 4 < expected + 1) cap *= 2;
    return cap;
  }

  static char folded(char c, bool exact) { return (!exact && c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

  size_t hash(std::string_view s) const {
    uint64_t h = 1469598103934665603ULL;
    for (char c : s) h = (h ^ static_cast<unsigned char>(folded(c, exact_))) * 1099511628211ULL;
    return static_cast<size_t>(h ^ (h >> 29));
  }

  bool equal(const Slot& s, std::string_view text) const {
    if (s.length != text.size()) return false;
    if (exact_) return std::memcmp(s.data, text.data(), text.size()) == 0;
    for (size_t i = 0; i < text.size(); ++i)
      if (folded(s.data[i], false) != folded(text[i], false)) return false;
    return true;
  }

  // The slot holding the text, or the unused slot where it would go.
  Slot& slot_for(std::string_view text, size_t h) {
    size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.used() || equal(s, text)) return s;
    }
  }

  int& insert(std::string_view text, int value) {
    Slot* s = &slot_for(text, hash(text));
    if (s->used()) return s->value;
    if (count_ + 1 > slots_.size() - slots_.size() / 4) {
      grow();
      s = &slot_for(text, hash(text));
    }
    s->data = text.data();
    s->length = static_cast<uint32_t>(text.size());
    s->value = value;
    ++count_;
    return s->value;
  }

  void allocate(size_t cap) { slots_.assign(cap, Slot()); }

  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    allocate(old.size() * 2);
    for (const Slot& s : old)
      if (s.used()) slot_for(std::string_view(s.data, s.length), hash(std::string_view(s.data, s.length))) = s;
  }

  bool exact_;
  size_t count_ = 0;
  std::vector<Slot> slots_;
};
