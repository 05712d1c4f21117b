// The table sort's integer sorts against the standard library's: the
// stable order by 32-bit values (ties keep their order, values past any
// digit count, values already in order) and the entries ordered by their
// leading key bytes with the comparison for what those bytes leave equal.
#include "qx/stdcontrols/table_sort_radix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

// The rows ordered by the standard library's stable sort.
std::vector<int32_t> stable_reference(const std::vector<uint32_t>& values) {
  std::vector<int32_t> rows(values.size());
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int32_t>(i);
  std::stable_sort(rows.begin(), rows.end(), [&](int32_t a, int32_t b) { return values[a] < values[b]; });
  return rows;
}

TEST(TableSortRadix, StableOrderMatchesStableSort) {
  std::mt19937 rng(1);
  struct Case {
    const char* name;
    std::vector<uint32_t> values;
  };
  std::vector<Case> cases = {
      {"none", {}},
      {"one", {7}},
      {"in order", {0, 1, 1, 5, 9, 9, 100}},
      {"reversed", {9, 8, 7, 3, 3, 0}},
      {"all equal", std::vector<uint32_t>(50, 4)},
      {"one digit apart", {2048, 2047, 1, 2048, 0, 2047}},
      {"highest bits", {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0u, 0xFFFFFFFFu, 0x400000u, 0x3FFFFFu}},
  };
  for (uint32_t limit : {3u, 3000u, 5000000u, 0xFFFFFFFFu}) {
    std::vector<uint32_t> values(20000);
    for (uint32_t& v : values) v = limit == 0xFFFFFFFFu ? static_cast<uint32_t>(rng()) : rng() % limit;
    cases.push_back({"random", values});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.values.size());
    RadixScratch scratch;
    scratch.values = c.values;
    scratch.rows.resize(c.values.size());
    for (size_t i = 0; i < c.values.size(); ++i) scratch.rows[i] = static_cast<int32_t>(i);
    radix_stable_order(scratch);
    EXPECT_EQ(scratch.rows, stable_reference(c.values));
    std::vector<uint32_t> sorted = c.values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(scratch.values, sorted);
  }
}

// A scratch used by one order serves the next: nothing of the first stays.
TEST(TableSortRadix, ScratchReusedAcrossOrders) {
  RadixScratch scratch;
  scratch.values = {5000000, 3, 70000, 3};
  scratch.rows = {0, 1, 2, 3};
  radix_stable_order(scratch);
  EXPECT_EQ(scratch.rows, (std::vector<int32_t>{1, 3, 2, 0}));
  scratch.values = {2, 1};
  scratch.rows = {10, 11};
  radix_stable_order(scratch);
  EXPECT_EQ(scratch.rows, (std::vector<int32_t>{11, 10}));
  EXPECT_EQ(scratch.values, (std::vector<uint32_t>{1, 2}));
}

TEST(TableSortRadix, KeyEntriesMatchComparisonSort) {
  std::mt19937_64 rng(2);
  // Each entry's "whole key" beyond its words: the comparison reads it, as
  // the table's reads the key text.
  std::vector<uint32_t> rest;
  auto less = [&](const RadixKeyEntry& a, const RadixKeyEntry& b) {
    if (a.word0 != b.word0) return a.word0 < b.word0;
    if (a.word1 != b.word1) return a.word1 < b.word1;
    if (rest[a.group] != rest[b.group]) return rest[a.group] < rest[b.group];
    return a.group < b.group;
  };
  struct Shape {
    const char* name;
    size_t count;
    uint64_t word0_mask, word1_mask;  // the bits that vary
  };
  const Shape shapes[] = {
      {"few entries", 30, ~0ull, ~0ull},
      {"distinct words", 5000, ~0ull, ~0ull},
      {"shared first word", 5000, 0, 0xFFFF},
      {"alternate bytes fixed", 20000, 0x00FF00FF00FF00FFull, 0x00FF00FF00FF00FFull},
      {"many equal words", 3000, 0x3, 0},
      {"all words equal", 500, 0, 0},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    std::vector<RadixKeyEntry> entries(shape.count);
    rest.assign(shape.count, 0);
    for (size_t k = 0; k < shape.count; ++k) {
      entries[k] = RadixKeyEntry{0x0E000E000E000E00ull | (rng() & shape.word0_mask),
                                 0x0100000000000000ull | (rng() & shape.word1_mask), static_cast<uint32_t>(k)};
      rest[k] = static_cast<uint32_t>(rng() % 7);
    }
    std::vector<RadixKeyEntry> expected = entries;
    std::sort(expected.begin(), expected.end(), less);
    radix_key_entries_sort(entries, less);
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t k = 0; k < entries.size(); ++k) ASSERT_EQ(entries[k].group, expected[k].group) << k;
  }
}

}  // namespace
