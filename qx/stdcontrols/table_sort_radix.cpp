// Integer sorts of the table's text sort (table_sort_radix.h).
#include "qx/stdcontrols/table_sort_radix.h"

#include <cassert>

void radix_stable_order(RadixScratch& scratch) {
  std::vector<uint32_t>& values = scratch.values;
  std::vector<int32_t>& rows = scratch.rows;
  assert(values.size() == rows.size());
  size_t n = rows.size();
  if (n < 2) return;
  // Values already in order (keys made row by row, each new) need no pass.
  uint32_t highest = 0;
  bool ordered = true;
  for (size_t i = 0; i < n; ++i) {
    highest |= values[i];
    ordered = ordered && (i == 0 || values[i - 1] <= values[i]);
  }
  if (ordered) return;
  // Eleven bits a pass: the counts stay in the first-level cache, and a
  // value below 2^22 takes two passes.
  constexpr int kBits = 11;
  constexpr uint32_t kMask = (1u << kBits) - 1;
  for (int shift = 0; shift < 32 && (highest >> shift) != 0; shift += kBits) {
    std::vector<uint32_t>& values_out = scratch.values_spare;
    std::vector<int32_t>& rows_out = scratch.rows_spare;
    values_out.resize(n);
    rows_out.resize(n);
    size_t count[kMask + 2] = {};
    for (uint32_t v : values) ++count[((v >> shift) & kMask) + 1];
    for (uint32_t b = 0; b <= kMask; ++b) count[b + 1] += count[b];
    for (size_t i = 0; i < n; ++i) {
      size_t to = count[(values[i] >> shift) & kMask]++;
      values_out[to] = values[i];
      rows_out[to] = rows[i];
    }
    values.swap(values_out);
    rows.swap(rows_out);
  }
}
