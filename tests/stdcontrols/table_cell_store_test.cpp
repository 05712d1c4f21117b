// TableCellStore: the memory budget, counted texts, adoption, compaction,
// owned values and bad indexes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qx/core/string.h"
#include "qx/stdcontrols/table_cell_store.h"

namespace {

std::string view_bytes(const TableTextView& v) { return std::string(v.bytes, static_cast<size_t>(v.size)); }

bool set8(TableCellStore& s, int r, int c, const std::string& t) {
  return s.text_set(r, c, t.data(), static_cast<int>(t.size()), false);
}

TEST(TableCellStore, BudgetFor100000RowsOfTenCells) {
  TableCellStore s;
  ASSERT_TRUE(s.columns_insert(0, 10));
  ASSERT_TRUE(s.rows_insert(0, 100000));
  char text[16];
  for (int r = 0; r < 100000; r++)
    for (int c = 0; c < 10; c++) {
      int n = std::snprintf(text, sizeof text, "%d.%d", r, c);
      ASSERT_TRUE(s.text_set(r, c, text, n, false));
    }
  TableStoreCounters k = s.counters();
  EXPECT_EQ(k.cells, 1000000);
  EXPECT_LE(k.slot_bytes + k.side_bytes, 8 * k.cells);
  EXPECT_LE(k.row_bytes, 32 * k.rows);
  // Only the unused tails of filled blocks are dead.
  EXPECT_LT(k.text_dead, k.text_live / 1000);
  EXPECT_TRUE(s.invariants_hold());

  // Rows grown one by one stay within the budget once trimmed, and flags
  // and values of a few cells cost only those cells.
  TableCellStore g;
  ASSERT_TRUE(g.columns_insert(0, 10));
  for (int r = 0; r < 100000; r++) ASSERT_TRUE(g.rows_insert(r, 1));
  g.trim();
  k = g.counters();
  EXPECT_LE(k.slot_bytes + k.side_bytes, 8 * k.cells);
  EXPECT_LE(k.row_bytes, 32 * k.rows);
  ASSERT_TRUE(g.flags_set(5, 3, CELL_CHECKED));
  ASSERT_TRUE(g.value_set(5, 4, 42));
  TableStoreCounters after = g.counters();
  EXPECT_GT(after.side_bytes, k.side_bytes);
  EXPECT_LE(after.side_bytes - k.side_bytes, 256);
}

// Marks and values of a few cells of a column cost memory in proportion to
// those cells, and follow their rows through every change of the rows'
// places; past a share of the rows the column holds them in arrays.
TEST(TableCellStore, FewMarksAndValuesCostTheirCells) {
  constexpr int kRows = 100000;
  TableCellStore s;
  ASSERT_TRUE(s.columns_insert(0, 3));
  ASSERT_TRUE(s.rows_insert(0, kRows));
  long long bare = s.counters().side_bytes;
  // 1,000 marked cells with values, set from the last row up.
  for (int k = 999; k >= 0; k--) {
    ASSERT_TRUE(s.flags_set(k * 100 + 7, 1, CELL_MARKED));
    ASSERT_TRUE(s.value_set(k * 100 + 7, 1, k + 1));
  }
  long long used = s.counters().side_bytes - bare;
  EXPECT_GT(used, 0);
  EXPECT_LE(used, 1000LL * 48);  // an entry per cell and room to grow, not 10 bytes a row
  EXPECT_TRUE(s.invariants_hold());

  // The row of mark k, after each change of places; row_of maps a row of
  // the earlier layout to the current one (-1: removed).
  std::vector<int> row_of_mark(1000);
  for (int k = 0; k < 1000; k++) row_of_mark[k] = k * 100 + 7;
  auto expect_marks = [&](const char* step) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(s.invariants_hold());
    int seen = 0;
    for (int r = 0; r < s.row_count(); r++)
      if (s.flags(r, 1) & CELL_MARKED) seen++;
    int kept = 0;
    for (int k = 0; k < 1000; k++) {
      if (row_of_mark[k] < 0) continue;
      kept++;
      EXPECT_EQ(s.flags(row_of_mark[k], 1), static_cast<uint32_t>(CELL_MARKED)) << k;
      EXPECT_EQ(s.value(row_of_mark[k], 1), k + 1) << k;
    }
    EXPECT_EQ(seen, kept);
    EXPECT_EQ(s.flags(0, 0) | s.flags(0, 2), 0u);
  };
  auto remap = [&](auto&& mapping) {
    for (int& r : row_of_mark)
      if (r >= 0) r = mapping(r);
  };
  ASSERT_TRUE(s.rows_insert(0, 3));
  remap([](int r) { return r + 3; });
  expect_marks("three rows inserted at the top");
  ASSERT_TRUE(s.rows_remove(0, 11));  // with the first mark: marks k now at k * 100 - 1
  remap([](int r) { return r < 11 ? -1 : r - 11; });
  expect_marks("eleven rows removed");
  ASSERT_TRUE(s.rows_swap(99, 5000));  // a marked row with a bare one, marks between
  remap([](int r) { return r == 99 ? 5000 : r == 5000 ? 99 : r; });
  expect_marks("a marked row swapped with a bare one");
  ASSERT_TRUE(s.rows_swap(299, 199));
  remap([](int r) { return r == 199 ? 299 : r == 299 ? 199 : r; });
  expect_marks("two marked rows swapped");
  ASSERT_TRUE(s.row_move(399, 4000));
  remap([](int r) { return r == 399 ? 4000 : (r > 399 && r <= 4000) ? r - 1 : r; });
  expect_marks("a marked row moved down");
  ASSERT_TRUE(s.row_move(8999, 10));
  remap([](int r) { return r == 8999 ? 10 : (r >= 10 && r < 8999) ? r + 1 : r; });
  expect_marks("a marked row moved up");
  // A run of removals leaving a gap, last run first, then the gap closed.
  ASSERT_TRUE(s.rows_remove_gapped(50000, 300));
  ASSERT_TRUE(s.rows_remove_gapped(20000, 200));
  remap([](int r) {
    if (r >= 50000 && r < 50300) return -1;
    if (r >= 20000 && r < 20200) return -1;
    return r - (r >= 50300 ? 300 : 0) - (r >= 20200 ? 200 : 0);
  });
  expect_marks("rows removed around a gap");
  ASSERT_TRUE(s.rows_insert(100, 1));  // closes the gap first
  remap([](int r) { return r >= 100 ? r + 1 : r; });
  expect_marks("a row inserted after the gap");
  std::vector<int32_t> reversed(static_cast<size_t>(s.row_count()));
  for (int i = 0; i < s.row_count(); i++) reversed[static_cast<size_t>(i)] = s.row_count() - 1 - i;
  ASSERT_TRUE(s.rows_permute(reversed.data(), s.row_count()));
  int n = s.row_count();
  remap([n](int r) { return n - 1 - r; });
  expect_marks("rows reversed");
  ASSERT_TRUE(s.columns_insert(0, 1));
  ASSERT_TRUE(s.columns_swap(1, 2));  // columns new, marked, first, last
  ASSERT_TRUE(s.columns_remove(0, 1));
  ASSERT_TRUE(s.columns_swap(0, 1));
  expect_marks("columns inserted, swapped and removed");
  EXPECT_LE(s.counters().side_bytes - bare, 1000LL * 48);

  // Clearing a mark and its value gives its entry back.
  int first = -1;
  for (int k = 0; k < 1000 && first < 0; k++)
    if (row_of_mark[k] >= 0) first = k;
  ASSERT_TRUE(s.flags_set(row_of_mark[first], 1, 0));
  ASSERT_TRUE(s.value_set(row_of_mark[first], 1, 0));
  row_of_mark[first] = -1;
  expect_marks("one mark cleared");

  // Past the share: the column turns into arrays over every row.
  for (int r = 1; r < s.row_count(); r += 20) ASSERT_TRUE(s.value_set(r, 2, r));
  long long rows_capacity_bytes = s.counters().side_bytes - bare;
  EXPECT_GE(rows_capacity_bytes, static_cast<long long>(s.row_count()) * static_cast<long long>(sizeof(intptr_t)));
  for (int r = 1; r < s.row_count(); r += 20) ASSERT_EQ(s.value(r, 2), r);
  expect_marks("another column dense");
}

TEST(TableCellStore, TextsAreCountedAndKeepZeroBytes) {
  TableCellStore s;
  s.columns_insert(0, 2);
  s.rows_insert(0, 1);
  std::string with_zero("a\0b\0", 4);
  ASSERT_TRUE(set8(s, 0, 0, with_zero));
  EXPECT_EQ(view_bytes(s.text(0, 0)), with_zero);
  const wchar_t units[] = {L'x', 0, 0x20AC};
  ASSERT_TRUE(s.text_set(0, 1, reinterpret_cast<const char*>(units), 6, true));
  TableTextView v = s.text(0, 1);
  ASSERT_TRUE(v.utf16);
  ASSERT_EQ(v.unit_count(), 3);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(v.bytes) % 2, 0u);
  EXPECT_EQ(std::memcmp(v.units(), units, 6), 0);
  EXPECT_FALSE(s.text_set(0, 1, "abc", 3, true)) << "odd UTF-16 size";
  EXPECT_EQ(s.text_hash(0, 0), s.text_hash(0, 0));
  // Setting a cell from a view into the store itself.
  v = s.text(0, 0);
  ASSERT_TRUE(s.text_set(0, 1, v.bytes, v.size, false));
  EXPECT_EQ(view_bytes(s.text(0, 1)), with_zero);
}

TEST(TableCellStore, BadIndexesAnswerEmpty) {
  TableCellStore s;
  s.columns_insert(0, 2);
  s.rows_insert(0, 2);
  struct Case {
    int row, column;
  } cases[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {INT32_MIN, INT32_MAX}};
  String out("x");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    EXPECT_FALSE(set8(s, c.row, c.column, "a"));
    EXPECT_EQ(s.text(c.row, c.column).size, 0);
    EXPECT_NE(s.text(c.row, c.column).bytes, nullptr);
    EXPECT_FALSE(s.flags_set(c.row, c.column, CELL_MARKED));
    EXPECT_EQ(s.flags(c.row, c.column), 0u);
    EXPECT_FALSE(s.value_set(c.row, c.column, 1));
    EXPECT_EQ(s.value(c.row, c.column), 0);
    EXPECT_FALSE(s.cell_copy(0, 0, c.row, c.column));
    EXPECT_FALSE(s.cells_swap(c.row, c.column, 0, 0));
    EXPECT_EQ(s.text_hash(c.row, c.column), 0u);
    s.text_raw(c.row, c.column, out);
    EXPECT_TRUE(out.is_empty());
  }
  EXPECT_FALSE(s.rows_insert(3, 1));
  EXPECT_FALSE(s.rows_insert(-1, 1));
  EXPECT_FALSE(s.rows_remove(1, 2));
  EXPECT_FALSE(s.rows_swap(0, 2));
  EXPECT_FALSE(s.row_move(-1, 0));
  EXPECT_FALSE(s.columns_insert(3, 1));
  EXPECT_FALSE(s.columns_remove(2, 1));
  EXPECT_FALSE(s.columns_swap(0, 2));
  EXPECT_EQ(s.row_data(2), TABLE_ROW_DATA_NONE);
  EXPECT_EQ(s.row_position(-1), -1);
  EXPECT_EQ(s.row_text_color(5), TABLE_ROW_NO_COLOR);
  EXPECT_TRUE(s.row_text(5).is_empty());
  EXPECT_FALSE(s.row_hidden_set(2, true));
  EXPECT_EQ(s.row_count(), 2);
  EXPECT_EQ(s.column_count(), 2);
}

TEST(TableCellStore, NewRowsTakeTheDefaults) {
  TableCellStore s;
  s.columns_insert(0, 3);
  s.rows_insert(0, 5);
  for (int r = 0; r < 5; r++) {
    EXPECT_EQ(s.row_data(r), TABLE_ROW_DATA_NONE);
    EXPECT_EQ(s.row_position(r), r);
    EXPECT_EQ(s.row_text_color(r), TABLE_ROW_NO_COLOR);
    EXPECT_FALSE(s.row_hidden(r));
    EXPECT_FALSE(s.row_selected(r));
    for (int c = 0; c < 3; c++) {
      EXPECT_EQ(s.flags(r, c), 0u);
      EXPECT_EQ(s.value(r, c), 0);
      EXPECT_EQ(s.text(r, c).size, 0);
    }
  }
  s.new_row_data_set(7);
  s.rows_insert(5, 1);
  EXPECT_EQ(s.row_data(5), 7);
}

TEST(TableCellStore, AdoptedImageIsReferredToNotCopied) {
  TableCellStore s;
  s.columns_insert(0, 2);
  s.rows_insert(0, 1);
  String image("alpha,beta\r\n");
  const char* where = image.data;
  int handle = s.image_adopt(image);
  ASSERT_GE(handle, 0);
  EXPECT_TRUE(image.is_empty());
  EXPECT_TRUE(s.text_refer(0, 0, handle, 0, 5, false));
  EXPECT_TRUE(s.text_refer(0, 1, handle, 6, 4, false));
  EXPECT_FALSE(s.text_refer(0, 1, handle, 10, 5, false)) << "past the image";
  EXPECT_FALSE(s.text_refer(0, 1, handle, 1, 2, true)) << "odd UTF-16 offset";
  EXPECT_FALSE(s.compact()) << "not while the image is being adopted";
  s.image_adopt_end();
  EXPECT_EQ(s.text(0, 0).bytes, where);
  EXPECT_EQ(view_bytes(s.text(0, 1)), "beta");
  EXPECT_FALSE(s.text_refer(0, 1, handle, 6, 4, false)) << "after the adoption ended";
  TableStoreCounters k = s.counters();
  EXPECT_EQ(k.text_live, 9);
  EXPECT_EQ(k.text_dead, 3);
}

TEST(TableCellStore, CompactionStartsOnceDeadBytesOutweighLiveOnes) {
  TableCellStore s;
  s.compact_minimum_set(1000);
  s.columns_insert(0, 1);
  s.rows_insert(0, 10);
  std::string big(200, 'x');
  for (int r = 0; r < 10; r++) ASSERT_TRUE(set8(s, r, 0, big));
  EXPECT_EQ(s.counters().compactions, 0);
  // Rewriting five cells kills 1000 bytes: not more than the 2000 live ones.
  for (int r = 0; r < 5; r++) ASSERT_TRUE(set8(s, r, 0, big));
  EXPECT_EQ(s.counters().compactions, 0);
  // Shortening texts: dead 1000 + 9 × 199 passes live 1000 + 9 ... soon.
  int r = 0;
  while (s.counters().compactions == 0 && r < 10) ASSERT_TRUE(set8(s, r++, 0, "y"));
  TableStoreCounters k = s.counters();
  EXPECT_EQ(k.compactions, 1);
  EXPECT_EQ(k.text_dead, 0);
  EXPECT_EQ(k.text_live, k.text_blocks);
  for (int i = 0; i < 10; i++) EXPECT_EQ(view_bytes(s.text(i, 0)), i < r ? "y" : big);
}

struct Released {
  std::vector<intptr_t> values;
  std::vector<void*> attachments;
};

TEST(TableCellStore, OwnedValuesAndAttachmentsAreReleasedWithTheirCells) {
  Released released;
  TableStoreReleaseHooks hooks;
  hooks.cell_value = [](intptr_t v, void* ctx) { static_cast<Released*>(ctx)->values.push_back(v); };
  hooks.row_attachment = [](void* a, void* ctx) { static_cast<Released*>(ctx)->attachments.push_back(a); };
  hooks.context = &released;
  static int anchor[4];
  {
    TableCellStore s;
    s.release_hooks_set(hooks);
    s.columns_insert(0, 3);
    s.rows_insert(0, 3);
    s.value_set(0, 0, 11);
    s.flags_set(0, 0, CELL_CONTROL);
    s.value_set(1, 1, 22);
    s.flags_set(1, 1, CELL_CONTROL);
    s.value_set(2, 2, 33);
    s.flags_set(2, 2, CELL_CONTROL);
    s.value_set(2, 0, 44);  // a plain value: not owned
    s.row_attachment_set(0, &anchor[0]);
    s.row_attachment_set(2, &anchor[2]);
    // A copy leaves the owned value with its cell.
    ASSERT_TRUE(s.cell_copy(0, 0, 0, 1));
    EXPECT_EQ(s.value(0, 1), 0);
    EXPECT_EQ(s.flags(0, 1), 0u);

    s.rows_remove(0, 1);
    EXPECT_EQ(released.values, std::vector<intptr_t>({11}));
    EXPECT_EQ(released.attachments, std::vector<void*>({&anchor[0]}));
    s.columns_remove(1, 1);  // the cell holding 22
    EXPECT_EQ(released.values, std::vector<intptr_t>({11, 22}));
  }
  EXPECT_EQ(released.values, std::vector<intptr_t>({11, 22, 33}));
  EXPECT_EQ(released.attachments, std::vector<void*>({&anchor[0], &anchor[2]}));
}

// A loader writes a text into the room the store gives and then hands it
// to a cell: the cell holds what was written, up to the size handed over,
// and the room's rest stays free for the next text. A room made stale by
// another text is refused.
TEST(TableCellStore, TextsWrittenInPlace) {
  TableCellStore s;
  s.columns_insert(0, 2);
  s.rows_insert(0, 2);
  ASSERT_TRUE(set8(s, 0, 0, "x"));  // the next text starts odd
  char* room = s.text_room(8, true);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(room) % 2, 0u);
  std::memcpy(room, "a\0b\0", 4);
  ASSERT_TRUE(s.text_room_set(0, 1, 4, true));
  TableTextView v = s.text(0, 1);
  EXPECT_TRUE(v.utf16);
  EXPECT_EQ(view_bytes(v), std::string("a\0b\0", 4));
  EXPECT_EQ(s.flags(0, 1), static_cast<uint32_t>(CELL_UTF16));
  EXPECT_FALSE(s.text_room_set(1, 1, 2, true)) << "the room was taken";

  room = s.text_room(4, false);
  ASSERT_NE(room, nullptr);
  std::memcpy(room, "cdef", 4);
  EXPECT_FALSE(s.text_room_set(1, 0, 5, false)) << "more than the room";
  room = s.text_room(4, false);
  ASSERT_TRUE(set8(s, 1, 1, "zz"));
  EXPECT_FALSE(s.text_room_set(1, 0, 2, false)) << "stale after another text";
  room = s.text_room(4, false);
  std::memcpy(room, "cdef", 4);
  ASSERT_TRUE(s.text_room_set(1, 0, 2, false));
  EXPECT_EQ(view_bytes(s.text(1, 0)), "cd");
  EXPECT_EQ(view_bytes(s.text(1, 1)), "zz");
  ASSERT_NE(s.text_room(0, false), nullptr);
  ASSERT_TRUE(s.text_room_set(0, 0, 0, false));
  EXPECT_EQ(s.text(0, 0).size, 0);
  EXPECT_EQ(s.text_room(-1, false), nullptr);
  EXPECT_EQ(s.counters().text_live, 4 + 2 + 2);
  EXPECT_TRUE(s.invariants_hold());
}

// Marking a range of a column UTF-16 does what flags_change does cell by
// cell: texts at odd positions are written anew, other flags are kept.
TEST(TableCellStore, RangeMarkedUtf16) {
  TableCellStore s;
  s.columns_insert(0, 2);
  s.rows_insert(0, 4);
  ASSERT_TRUE(set8(s, 0, 0, "x"));   // even position
  ASSERT_TRUE(set8(s, 1, 0, "ab"));  // odd position
  ASSERT_TRUE(s.flags_change(2, 0, CELL_MARKED, 0));
  ASSERT_TRUE(s.cells_utf16_mark(0, 1, 3));
  EXPECT_FALSE(s.text(0, 0).utf16) << "before the range";
  TableTextView v = s.text(1, 0);
  EXPECT_TRUE(v.utf16);
  EXPECT_EQ(view_bytes(v), "ab");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(v.bytes) % 2, 0u);
  EXPECT_EQ(s.flags(2, 0), CELL_UTF16 | CELL_MARKED);
  EXPECT_EQ(s.flags(3, 0), static_cast<uint32_t>(CELL_UTF16));
  EXPECT_EQ(s.flags(3, 1), 0u) << "other columns";
  EXPECT_TRUE(s.cells_utf16_mark(1, 0, 0));
  EXPECT_FALSE(s.cells_utf16_mark(1, 2, 3)) << "past the rows";
  EXPECT_FALSE(s.cells_utf16_mark(2, 0, 1)) << "no such column";
  EXPECT_TRUE(s.invariants_hold());
}

TEST(TableCellStore, Utf16MarkChangesWithoutConverting) {
  TableCellStore s;
  s.columns_insert(0, 1);
  s.rows_insert(0, 1);
  ASSERT_TRUE(set8(s, 0, 0, "x"));  // one byte: the next text starts odd
  ASSERT_TRUE(set8(s, 0, 0, "ab"));
  ASSERT_TRUE(s.flags_change(0, 0, CELL_UTF16 | CELL_MARKED, 0));
  TableTextView v = s.text(0, 0);
  EXPECT_TRUE(v.utf16);
  EXPECT_EQ(view_bytes(v), "ab");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(v.bytes) % 2, 0u);
  EXPECT_EQ(s.flags(0, 0), CELL_UTF16 | CELL_MARKED);
  ASSERT_TRUE(s.flags_change(0, 0, 0, CELL_UTF16));
  EXPECT_FALSE(s.text(0, 0).utf16);
  EXPECT_EQ(s.flags(0, 0), static_cast<uint32_t>(CELL_MARKED));
}

}  // namespace
