// String: capacity rules, length and block management, ownership transfer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "qx/core/string.h"

namespace {

// Checks the memory rules of String: when its block is allocated, grown, cut, kept or freed, and
// who owns it after a transfer. The two helpers state the valid end states: either the text is
// followed by two zero bytes inside the capacity, enough to end narrow and wide text alike, or
// there is no block and length and capacity are 0. Lengths and capacities are in bytes, and
// capacity includes those two zeros. A failed ASSERT leaves only the helper, so the calling test
// goes on.
void expect_terminated(const String& s) {
  ASSERT_NE(s.data, nullptr);
  ASSERT_LE(s.length + 2, s.capacity);
  EXPECT_EQ(s.data[s.length], 0);
  EXPECT_EQ(s.data[s.length + 1], 0);
}

// An empty text can also keep its block, as after reset(), and would fail here; the data pointer
// tells the two states apart.
void expect_no_block(const String& s) {
  EXPECT_EQ(s.data, nullptr);
  EXPECT_EQ(s.length, 0);
  EXPECT_EQ(s.capacity, 0);
}

}  // namespace

TEST(StringStorage, NewStringHasNoBlock) {
  String s;
  expect_no_block(s);
  EXPECT_EQ(s.byte_at(0), 0);
  EXPECT_EQ(s.ptr_at(0), nullptr);
  // Without a block c_str() still returns a readable empty string, while ptr_at(0) gives null.
  ASSERT_NE(s.c_str(), nullptr);
  EXPECT_STREQ(s.c_str(), "");
  EXPECT_EQ(s.c_str_w()[0], L'\0');
}

TEST(StringStorage, AssigningAbcUsesTheEditRule) {
  String s;
  s.assign("abc", INT_MAX);
  EXPECT_EQ(s.length, 3);
  // The capacities expected for small edits fit 2 * length + 14, here 2 * 3 + 14 = 20.
  EXPECT_EQ(s.capacity, 20);
  EXPECT_EQ(std::memcmp(s.data, "abc", 3), 0);
  EXPECT_EQ(s.data[3], 0);
  EXPECT_EQ(s.data[4], 0);
}

TEST(StringStorage, AssigningNothingFreesTheBlock) {
  String s("abc");
  s.assign("", INT_MAX);
  expect_no_block(s);
  s.assign("abc");
  // A null source, like a limit of 0 below, counts as empty text and frees the old block.
  s.assign(nullptr, 5);
  expect_no_block(s);
  s.assign("abc");
  s.assign("xyz", 0);
  expect_no_block(s);
}

TEST(StringStorage, AppendingOneByteAtATimeGrowsByTheEditRule) {
  String s;
  int changes_at[8] = {};
  int capacities[8] = {};
  int changes = 0;
  int last_capacity = 0;
  for (int i = 1; i <= 200; ++i) {
    s.append("x", 1);
    // The bound protects the two arrays if growth happens more often than expected; the count
    // check after the loop then reports it.
    if (s.capacity != last_capacity && changes < 8) {
      changes_at[changes] = i;
      capacities[changes++] = s.capacity;
    }
    last_capacity = s.capacity;
    ASSERT_EQ(s.length, i);
  }
  ASSERT_EQ(changes, 4);
  // A capacity of 16 holds 14 bytes and the two zeros, so byte 15 forces the next block: 2 * 15 +
  // 14 = 44. That one is full at 42, and so on.
  const int expected_at[] = {1, 15, 43, 99};
  const int expected_capacity[] = {16, 44, 100, 212};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(changes_at[i], expected_at[i]) << "change " << i;
    EXPECT_EQ(capacities[i], expected_capacity[i]) << "change " << i;
  }
  EXPECT_EQ(s.capacity, 212);
  expect_terminated(s);
}

// Rows sit on both sides of each step. The plain rule adds 2 below 64, 40 below 16384 and 1024
// from there; the fine rule adds 14 below 128, 48 below 4096, 96 below 16384 and then 2048.
TEST(StringStorage, GrowthRules) {
  struct Case {
    int n, growth, fine;
  } cases[] = {
      {1, 3, 15},           {63, 65, 77},         {64, 104, 78},        {127, 167, 141},
      {128, 168, 176},      {4095, 4135, 4143},   {4096, 4136, 4192},   {16383, 16423, 16479},
      {16384, 17408, 18432},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(string_growth_capacity(c.n), c.growth) << c.n;
    EXPECT_EQ(string_growth_capacity_fine(c.n), c.fine) << c.n;
    String s;
    s.length_set(c.n);
    EXPECT_EQ(s.capacity, c.growth) << c.n;
    expect_terminated(s);
  }
}

TEST(StringStorage, LengthSetGivesBackMoreThan1024SpareBytes) {
  String s;
  s.reserve(5000);
  ASSERT_EQ(s.capacity, 5000);
  s.length_set(4000);
  EXPECT_EQ(s.capacity, 5000);  // 998 spare: kept
  EXPECT_EQ(s.length, 4000);
  expect_terminated(s);

  String t;
  t.reserve(5000);
  t.length_set(3000);
  // 5000 - 3002 leaves 1998 spare bytes, over the limit, so the block is cut to the growth size
  // 3000 + 40.
  EXPECT_EQ(t.capacity, 3040);
  EXPECT_EQ(t.length, 3000);
  expect_terminated(t);
}

TEST(StringStorage, LengthSetKeepsTheBytesBelowTheNewLength) {
  String s("abcdef");
  s.length_set(3);
  EXPECT_TRUE(s.equals("abc"));
  s.length_set(0);
  expect_no_block(s);
  s.assign("abc");
  // A negative length acts like 0: the block is freed and null returned.
  EXPECT_EQ(s.length_set(-4), nullptr);
  expect_no_block(s);
}

TEST(StringStorage, LengthWithSlackNeverShrinks) {
  String s;
  s.length_with_slack_set(10, 100);
  EXPECT_EQ(s.capacity, 110);
  s.length_with_slack_set(2, 100);
  // 2 + 100 would need only 102 bytes, and the larger block stays.
  EXPECT_EQ(s.capacity, 110);
  EXPECT_EQ(s.length, 2);
  expect_terminated(s);
  s.length_with_slack_set(200, 0);  // slack below 2 counts as 2
  EXPECT_EQ(s.capacity, 202);
  // Length 0 is the exception to not shrinking: the block is freed whatever the slack.
  EXPECT_EQ(s.length_with_slack_set(0, 10), nullptr);
  expect_no_block(s);
}

TEST(StringStorage, ExactLengths) {
  String s("abcdef");
  s.length_exact_set(4);
  EXPECT_EQ(s.capacity, 6);
  EXPECT_TRUE(s.equals("abcd"));
  s.length_exact_set_w(3);
  EXPECT_EQ(s.length, 6);
  // The wide form counts characters: three take 6 bytes, plus 2 for the terminator.
  EXPECT_EQ(s.capacity, 8);
  s.length_exact_set(0);
  expect_no_block(s);

  String t("hello");
  t.compact();
  EXPECT_EQ(t.capacity, 7);
  EXPECT_TRUE(t.equals("hello"));
}

TEST(StringStorage, CompactOfAnEmptyTextWithABlockFreesIt) {
  String s;
  s.reserve_empty(10);
  ASSERT_NE(s.data, nullptr);
  // reserve_empty adds the two terminator bytes to the room asked for, while reserve(100) further
  // down gives a capacity of exactly 100.
  EXPECT_EQ(s.capacity, 12);
  EXPECT_EQ(s.length, 0);
  s.compact();
  expect_no_block(s);
}

TEST(StringStorage, ReserveKeepsTheLength) {
  String s;
  // Even a request for 0 allocates the two terminator bytes, so the pointer returned is readable
  // as an empty wide string.
  wchar_t* w = s.reserve(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(s.capacity, 2);
  EXPECT_EQ(w[0], 0);
  s.assign("abcdef");
  int before = s.capacity;
  s.reserve(4);  // already larger
  EXPECT_EQ(s.capacity, before);
  s.reserve(100);
  EXPECT_EQ(s.capacity, 100);
  EXPECT_TRUE(s.equals("abcdef"));
}

TEST(StringStorage, ResetKeepsTheBlock) {
  String s("abc");
  char* block = s.data;
  s.reset();
  EXPECT_EQ(s.data, block);
  EXPECT_EQ(s.length, 0);
  EXPECT_EQ(s.data[0], 0);
  EXPECT_EQ(s.data[1], 0);
  s.clear();
  expect_no_block(s);
  s.clear();  // twice is safe
  expect_no_block(s);
}

TEST(StringStorage, SyncLengthAfterDirectWrites) {
  String s;
  s.reserve(10);
  // Writing through data leaves length at 0 until sync_length looks for the terminating zero.
  std::strcpy(s.data, "abc");
  s.sync_length();
  EXPECT_EQ(s.length, 3);
  std::memset(s.data, 'x', 10);  // no zero in reach: stops at capacity - 2
  s.sync_length();
  EXPECT_EQ(s.length, 8);
  expect_terminated(s);

  String w;
  w.reserve(12);
  std::wcscpy(reinterpret_cast<wchar_t*>(w.data), L"hi");
  // The return value counts characters, while length still counts bytes: 2 and 4.
  EXPECT_EQ(w.sync_length_w(), 2);
  EXPECT_EQ(w.length, 4);
  EXPECT_TRUE(w.equals_w(L"hi"));

  String none;
  EXPECT_EQ(none.sync_length(), nullptr);
  EXPECT_EQ(none.length, 0);
}

TEST(StringStorage, LengthInBlockSetAfterDirectWrites) {
  String s;
  s.reserve_empty(10);
  char* block = s.data;
  // Ten bytes go in without a terminator; length_in_block_set writes the two zeros and does not
  // search the text as sync_length does.
  std::memcpy(s.data, "abcdefghij", 10);
  s.length_in_block_set(10);  // the whole room: capacity - 2
  EXPECT_EQ(s.data, block);
  EXPECT_TRUE(s.equals("abcdefghij"));
  expect_terminated(s);
  s.length_in_block_set(3);
  EXPECT_TRUE(s.equals("abc"));
  expect_terminated(s);
  s.length_in_block_set(0);  // keeps the block, as reset() does
  EXPECT_EQ(s.data, block);
  EXPECT_EQ(s.length, 0);
  expect_terminated(s);

  String w;
  w.reserve(12);
  std::wcscpy(reinterpret_cast<wchar_t*>(w.data), L"hi");
  w.length_in_block_set(4);
  EXPECT_TRUE(w.equals_w(L"hi"));

  String none;
  // Length 0 is accepted without a block and does not allocate one.
  none.length_in_block_set(0);
  expect_no_block(none);
}

TEST(StringStorageDeathTest, LengthInBlockSetOutsideTheBlockIsAnInvariantReport) {
  struct Case {
    int capacity;  // 0: no block
    int length;
  };
  // A capacity of 12 allows at most length 10, so 11 is the first value that leaves too little
  // room for both zeros. Without a block even 1 is too much.
  const Case cases[] = {{12, 11}, {12, 12}, {12, -1}, {0, 1}, {0, -1}};
  for (const Case& c : cases) {
    String s;
    if (c.capacity > 0) s.reserve_empty(c.capacity - 2);
    // The statement runs in a child process that must end with exit code 1 and print the report,
    // so the test program itself survives.
    EXPECT_EXIT(s.length_in_block_set(c.length), ::testing::ExitedWithCode(1),
                "Internal Fatal Error\r\nModule: qx_core\r\nLine: 20402")
        << "capacity " << c.capacity << ", length " << c.length;
  }
}

TEST(StringStorage, ReallocBuffer) {
  String s("abc");
  // Size 0 is refused with null and the text is kept, unlike the length setters, which free the
  // block.
  EXPECT_EQ(s.realloc_buffer(0), nullptr);
  EXPECT_TRUE(s.equals("abc"));
  s.realloc_buffer(64);
  EXPECT_EQ(s.capacity, 64);
  EXPECT_TRUE(s.equals("abc"));
  EXPECT_EQ(s.try_realloc_buffer(64), s.data);
  s.try_realloc_buffer(3);  // too small for the text: the text is cut to fit
  // Capacity 3 has room for one byte of text and the two zeros, hence length 1.
  EXPECT_EQ(s.capacity, 3);
  EXPECT_EQ(s.length, 1);
  EXPECT_EQ(s.data[1], 0);
}

TEST(StringStorage, AdoptAndReleaseBuffers) {
  // The block has to come from malloc because String takes it over. It has no room for the zeros,
  // and the capacity of 7 shows it was enlarged, so p must not be used after the call.
  char* p = static_cast<char*>(std::malloc(5));
  std::memcpy(p, "hello", 5);
  String s;
  s.adopt_buffer(p, 5);
  EXPECT_EQ(s.length, 5);
  EXPECT_EQ(s.capacity, 7);
  EXPECT_TRUE(s.equals("hello"));
  expect_terminated(s);

  char* released = s.release_buffer();
  expect_no_block(s);
  // Six bytes are compared so that the terminator is included. The block now belongs to the
  // caller, who has to free it.
  EXPECT_EQ(std::memcmp(released, "hello", 6), 0);
  std::free(released);

  s.adopt_buffer(nullptr, 5);
  expect_no_block(s);
  s.adopt_buffer(static_cast<char*>(std::malloc(8)), 0);  // freed
  expect_no_block(s);

  wchar_t* w = static_cast<wchar_t*>(std::malloc(4));
  w[0] = L'o';
  w[1] = L'k';
  // The length is given in characters, so 2 becomes 4 bytes.
  s.adopt_buffer_w(w, 2);
  EXPECT_EQ(s.length, 4);
  EXPECT_TRUE(s.equals_w(L"ok"));
}

TEST(StringStorage, TakeSwapAndMoveTransferTheBlock) {
  String a("first");
  String b("second");
  char* block_a = a.data;
  char* block_b = b.data;
  String::swap(a, b);
  // Comparing pointers shows that the blocks changed hands and no text was copied.
  EXPECT_EQ(a.data, block_b);
  EXPECT_EQ(b.data, block_a);
  EXPECT_TRUE(a.equals("second"));

  String c;
  c.take(a);
  EXPECT_EQ(c.data, block_b);
  expect_no_block(a);
  c.take(c);  // ignored
  EXPECT_TRUE(c.equals("second"));

  String moved(static_cast<String&&>(c));
  EXPECT_EQ(moved.data, block_b);
  expect_no_block(c);
  String target("x");
  target = static_cast<String&&>(moved);
  EXPECT_EQ(target.data, block_b);
  expect_no_block(moved);
}

TEST(StringStorage, CopiesNeverShareTheBlock) {
  String a("text");
  String b(a);
  // Each String frees its own block, so a shared one would be freed twice.
  EXPECT_NE(a.data, b.data);
  EXPECT_TRUE(b.equals("text"));
  String c;
  c = a;
  EXPECT_NE(c.data, a.data);
  EXPECT_TRUE(c == a);
  String empty;
  c = empty;
  // Assigning an empty String drops the old block instead of keeping it for reuse.
  expect_no_block(c);
}
