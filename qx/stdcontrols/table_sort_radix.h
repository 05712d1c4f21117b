// Integer sorts of the table's text sort: rows ordered by a 32-bit value
// (stable, in passes over the value's digits), and entries ordered by their
// sixteen leading key bytes (digit by digit from the first, in place;
// entries sharing them go on by their next sixteen) with a comparison left
// for the small ranges. Both cost
// a few passes over the rows instead of a comparison sort's log n.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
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
// written out are mostly told apart by them). Packed to twenty bytes: a
// million of them are memory the sort touches for the first time.
#pragma pack(push, 4)
struct RadixKeyEntry {
  uint64_t word0, word1;
  uint32_t group;
};
#pragma pack(pop)
static_assert(sizeof(RadixKeyEntry) == 20, "entries are packed");

// The bytes an entry holds.
constexpr int radix_key_entry_bytes = 16;

namespace radix_detail {

inline unsigned entry_byte(const RadixKeyEntry& e, int digit) {
  if (digit < 8) return static_cast<unsigned>(e.word0 >> (8 * (7 - digit))) & 0xFFu;
  return static_cast<unsigned>(e.word1 >> (8 * (15 - digit))) & 0xFFu;
}

// Below this many entries a range is left to the comparison.
constexpr size_t kSmallRange = 48;

// A range's comparison: told the level of the range's words when `less`
// takes it (the entries of a range share their keys' bytes before
// 16 * level, which the comparison may pass over); a `less` with a
// range_sort(first, last, level) of its own orders the range itself.
template <class Less>
void range_sort(RadixKeyEntry* first, RadixKeyEntry* last, const Less& less, int level) {
  if constexpr (requires { less.range_sort(first, last, level); })
    less.range_sort(first, last, level);
  else if constexpr (std::is_invocable_v<const Less&, const RadixKeyEntry&, const RadixKeyEntry&, int>)
    std::sort(first, last, [&](const RadixKeyEntry& a, const RadixKeyEntry& b) { return less(a, b, level); });
  else
    std::sort(first, last, less);
}

// The digits in which some entries differ, a bit each (bit d for digit d).
inline uint32_t varying_digits(const RadixKeyEntry* first, const RadixKeyEntry* last) {
  uint64_t apart0 = 0, apart1 = 0;
  for (const RadixKeyEntry* e = first; e != last; ++e) {
    apart0 |= e->word0 ^ first->word0;
    apart1 |= e->word1 ^ first->word1;
  }
  uint32_t digits = 0;
  for (int d = 0; d < radix_key_entry_bytes; ++d) {
    uint64_t word = d < 8 ? apart0 : apart1;
    if ((word >> (8 * (7 - d % 8))) & 0xFFu) digits |= 1u << d;
  }
  return digits;
}

// Sorts [first, last) whose entries share their bytes before `digit`; no
// two entries of the range differ in a digit outside `varying`. The entries
// hold their keys' bytes from 16 * `level` on; a range whose entries share
// all sixteen has the next sixteen bytes loaded by `refill(first, last,
// level + 1)` (false when no key goes on that far) and is sorted on by them.
template <class Less, class Refill>
void key_entries_sort_from(RadixKeyEntry* first, RadixKeyEntry* last, int digit, uint32_t varying,
                           const Less& less, const Refill& refill, int level) {
  for (;;) {
    size_t n = static_cast<size_t>(last - first);
    if (n < 2) return;
    while (digit < radix_key_entry_bytes && !(varying & (1u << digit))) ++digit;
    if (n < kSmallRange) {
      range_sort(first, last, less, level);
      return;
    }
    if (digit == radix_key_entry_bytes) {
      if (!refill(first, last, level + 1)) {
        range_sort(first, last, less, level + 1);
        return;
      }
      ++level;
      digit = 0;
      varying = varying_digits(first, last);
      continue;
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
      key_entries_sort_from(bucket, bucket + count[b], digit + 1, varying, less, refill, level);
      bucket += count[b];
    }
    return;
  }
}

}  // namespace radix_detail

// Orders `entries` as `less` does, where `less` orders first by (word0,
// word1) and only then by anything else. Entries that share their words
// are sorted on by the next sixteen bytes of their keys, which
// `refill(first, last, level)` loads into the words of [first, last) (the
// bytes from 16 * level on; missing bytes zero), answering false when no
// key goes on that far; `less` then orders by the words as loaded and then
// by the whole keys. A `less` that takes a third argument is given the
// level: the entries it compares share their keys' bytes before
// 16 * level.
template <class Less, class Refill>
void radix_key_entries_sort(RadixKeyEntry* entries, size_t count, const Less& less, const Refill& refill) {
  if (count < 2) return;
  uint32_t varying = radix_detail::varying_digits(entries, entries + count);
  radix_detail::key_entries_sort_from(entries, entries + count, 0, varying, less, refill, 0);
}

template <class Less>
void radix_key_entries_sort(RadixKeyEntry* entries, size_t count, const Less& less) {
  radix_key_entries_sort(entries, count, less, [](RadixKeyEntry*, RadixKeyEntry*, int) { return false; });
}

template <class Less>
void radix_key_entries_sort(std::vector<RadixKeyEntry>& entries, const Less& less) {
  radix_key_entries_sort(entries.data(), entries.size(), less);
}
