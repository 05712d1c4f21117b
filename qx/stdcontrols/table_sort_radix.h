// Integer sorts of the table's text sort: rows ordered by a 32-bit value
// (stable, in passes over the value's digits), and entries ordered by their
// sixteen leading key bytes (digit by digit from the first, in place) with a
// comparison left for the entries those bytes do not tell apart. Both cost
// a few passes over the rows instead of a comparison sort's log n.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// The buffers of one sort's passes: each pass reuses them instead of taking
// fresh memory (whose first touch is what such a pass costs most).
struct RadixScratch {
  std::vector<int32_t> rows, rows_spare;
  std::vector<uint32_t> values, values_spare;
};

// Orders `scratch.rows` by `scratch.values` (one value per row, in the same
// place), keeping the given order among equal values. The spares are the
// passes' other halves and hold nothing afterwards.
void radix_stable_order(RadixScratch& scratch);

// An entry whose order is first that of (word0, word1): the key's first
// sixteen bytes as two big-endian numbers (a million keys of numbers
// written out are mostly told apart by them).
struct RadixKeyEntry {
  uint64_t word0, word1;
  uint32_t group;
};

// The bytes an entry holds.
constexpr int radix_key_entry_bytes = 16;

namespace radix_detail {

inline unsigned entry_byte(const RadixKeyEntry& e, int digit) {
  if (digit < 8) return static_cast<unsigned>(e.word0 >> (8 * (7 - digit))) & 0xFFu;
  return static_cast<unsigned>(e.word1 >> (8 * (15 - digit))) & 0xFFu;
}

// Below this many entries a range is left to the comparison.
constexpr size_t kSmallRange = 48;

// Sorts [first, last) whose entries share their bytes before `digit`.
template <class Less>
void key_entries_sort_from(RadixKeyEntry* first, RadixKeyEntry* last, int digit, const Less& less) {
  for (;;) {
    size_t n = static_cast<size_t>(last - first);
    if (n < 2) return;
    if (n < kSmallRange || digit == radix_key_entry_bytes) {
      std::sort(first, last, less);
      return;
    }
    size_t count[256] = {};
    for (RadixKeyEntry* e = first; e != last; ++e) ++count[entry_byte(*e, digit)];
    // A digit every entry shares splits nothing: go on with the next.
    if (count[entry_byte(*first, digit)] == n) {
      ++digit;
      continue;
    }
    // In place: each entry is swapped into its digit's bucket.
    RadixKeyEntry* head[256];
    RadixKeyEntry* end[256];
    RadixKeyEntry* at = first;
    for (int b = 0; b < 256; ++b) {
      head[b] = at;
      at += count[b];
      end[b] = at;
    }
    for (int b = 0; b < 256; ++b) {
      while (head[b] != end[b]) {
        RadixKeyEntry moving = *head[b];
        unsigned d = entry_byte(moving, digit);
        while (d != static_cast<unsigned>(b)) {
          std::swap(moving, *head[d]++);
          d = entry_byte(moving, digit);
        }
        *head[b]++ = moving;
      }
    }
    RadixKeyEntry* bucket = first;
    for (int b = 0; b < 256; ++b) {
      key_entries_sort_from(bucket, bucket + count[b], digit + 1, less);
      bucket += count[b];
    }
    return;
  }
}

}  // namespace radix_detail

// Orders `entries` as `less` does, where `less` orders first by (word0,
// word1) and only then by anything else.
template <class Less>
void radix_key_entries_sort(std::vector<RadixKeyEntry>& entries, const Less& less) {
  if (entries.empty()) return;
  radix_detail::key_entries_sort_from(entries.data(), entries.data() + entries.size(), 0, less);
}
