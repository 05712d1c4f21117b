// Throng: block layout (front gap, growth rule), resizing, removal, rotation,
// moves, and the fatal reports of its index check and refused operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "qx/containers/throng.h"

using V = std::vector<int>;

// Declared outside the unnamed namespace, so its type name carries no qualifier;
// BadIndexNamesTheElementType matches the bare name in the fatal report.
struct ContainersTestRecord {
  int a, b;
};

namespace {

V values_of(Throng<int>& t) {
  V out;
  for (int i = 0; i < t.count; ++i) out.push_back(*t.at(i));
  return out;
}

// Builds by repeated add, so the layout is that of SevenAppendsSlideThenGrow: one to five values
// sit in 6 slots with front 1. Tests below that check front start from this.
Throng<int> throng_of(const V& values) {
  Throng<int> t;
  for (int v : values) t.add(v);
  return t;
}

int compare_ints(const void* a, const void* b) {
  int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
  // Comparing instead of subtracting keeps the sign right for values far apart, where x - y could
  // overflow.
  return x < y ? -1 : x > y;
}

}  // namespace

// The capacity is n + n / 2 as long as that takes no more than 8192 bytes, otherwise n + 8192 /
// size. With 4-byte elements 1365 gives 2047 (8188 bytes), but 1366 would need 2049 (8196 bytes)
// and so gives 1366 + 2048 = 3414. With 8-byte elements 683 gives 1024, exactly 8192 bytes, and
// still follows the first rule. An n of 0 gives 6.
TEST(ThrongGrowth, CapacityRule) {
  struct Case {
    int n, size, capacity;
  } cases[] = {
      {0, 4, 6},       {4, 4, 6},          {5, 4, 7},          {7, 4, 10},
      {1365, 4, 2047}, {1366, 4, 3414},    {5461, 1, 8191},    {5462, 1, 5462 + 8192},
      {100, 28, 150},  {196, 28, 196 + 292}, {683, 8, 1024},   {1000, 8, 2024},
  };
  for (const Case& c : cases)
    EXPECT_EQ(throng_growth_capacity(c.n, c.size), c.capacity) << c.n << " x " << c.size;
}

TEST(ThrongGrowth, SevenAppendsSlideThenGrow) {
  Throng<int> t;
  // Five values fill slots 1 to 5. The sixth finds no room behind, so the values slide into the
  // front gap and front becomes 0. The seventh finds the block full and gets one of 7 + 3 = 10
  // slots.
  struct Step {
    int capacity, front;
  } after[] = {{6, 1}, {6, 1}, {6, 1}, {6, 1}, {6, 1}, {6, 0}, {10, 0}};
  for (int i = 0; i < 7; ++i) {
    t.add(i + 1);
    EXPECT_EQ(t.capacity, after[i].capacity) << "append " << i + 1;
    EXPECT_EQ(t.front, after[i].front) << "append " << i + 1;
  }
  EXPECT_EQ(values_of(t), (V{1, 2, 3, 4, 5, 6, 7}));
}

TEST(ThrongGrowth, PrependsUseTheFrontGap) {
  Throng<int> t;
  // The first block leaves one free slot ahead of the value. The second prepend takes it, and the
  // third, with no gap left, has to shift the values.
  t.prepend(1);
  EXPECT_EQ(t.front, 1);
  t.prepend(2);
  EXPECT_EQ(t.front, 0);
  EXPECT_EQ(t.data[0], 2);
  t.prepend(3);
  EXPECT_EQ(t.front, 0);
  EXPECT_EQ(t.data[1], 2);  // both values moved one slot back
  EXPECT_EQ(values_of(t), (V{3, 2, 1}));
}

TEST(ThrongGrowth, InsertInTheMiddleMovesTheShorterSide) {
  Throng<int> t = throng_of({1, 2, 3, 4});  // 6 slots, front 1
  t.insert(1, 9);                           // front half: values before move forward
  EXPECT_EQ(t.front, 0);
  EXPECT_EQ(values_of(t), (V{1, 9, 2, 3, 4}));
  t.insert(3, 8);  // front 0: values from index move back
  EXPECT_EQ(t.front, 0);
  EXPECT_EQ(values_of(t), (V{1, 9, 2, 8, 3, 4}));
  // Positions out of range are not refused here: 100 means 6, the count at that moment, and -5
  // means 0.
  int seven = 7;
  t.insert_copy(100, &seven);  // clamps to the end
  t.insert_copy(-5, &seven);   // clamps to the front
  EXPECT_EQ(values_of(t), (V{7, 1, 9, 2, 8, 3, 4, 7}));
}

TEST(ThrongResize, CountSetOkLayout) {
  Throng<int> t;
  EXPECT_TRUE(t.count_set_ok(3));
  EXPECT_EQ(t.capacity, 6);
  EXPECT_EQ(t.front, 0);
  EXPECT_EQ(t.count, 3);
  for (int i = 0; i < 3; ++i) *t.at(i) = i + 1;
  // Six would just fit the 6 slots, yet the block is replaced by one of 6 + 3 = 9. The value at
  // index 2 must survive that.
  EXPECT_TRUE(t.count_set_ok(6));
  EXPECT_EQ(t.capacity, 9);
  EXPECT_EQ(t.front, 0);
  EXPECT_EQ(t.count, 6);
  EXPECT_EQ(*t.at(2), 3);
  // A count of 0 releases the block rather than keeping it for later use.
  EXPECT_TRUE(t.count_set_ok(0));
  EXPECT_EQ(t.data, nullptr);
  EXPECT_EQ(t.capacity, 0);
}

TEST(ThrongResize, CountSetShrinksALargeBlock) {
  Throng<int> t;
  t.count_set(4000);
  int big = t.capacity;
  for (int i = 0; i < 4000; ++i) *t.at(i) = i;
  t.count_set(10);  // (capacity - 15) x 4 bytes is far above 8 KB
  EXPECT_LT(t.capacity, big);
  EXPECT_EQ(t.capacity, 15);
  // A quarter of the 5 spare slots, rounded down, goes in front: 1.
  EXPECT_EQ(t.front, (15 - 10) / 4);
  EXPECT_EQ(*t.at(9), 9);
}

TEST(ThrongResize, Reset) {
  Throng<int> t;
  // The block gets twice the count, with the values centred: (10 - 5) / 2 = 2 slots in front. The
  // smaller reset below keeps the 10 slots and centres again, (10 - 3) / 2 = 3.
  t.reset(5);
  EXPECT_EQ(t.capacity, 10);
  EXPECT_EQ(t.front, 2);
  EXPECT_EQ(t.count, 5);
  t.reset(3);
  EXPECT_EQ(t.capacity, 10);
  EXPECT_EQ(t.front, 3);
  t.reset(0);
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.data, nullptr);
}

TEST(ThrongRemove, Ranges) {
  // Both ends are inclusive and are clamped to the valid indexes, while a first above last is
  // refused. The shorter side closes the gap: removing index 1 moves the one value before it, so
  // front grows by 1, and removing index 3 moves the one value after it, so front stays. A
  // front_shift of -1 means front is not checked, as nothing is left.
  struct Case {
    int first, last;
    bool result;
    V left;
    int front_shift;  // how much front grows
  } cases[] = {
      {0, 1, true, {3, 4, 5}, 2},    {3, 10, true, {1, 2, 3}, 0}, {-5, 100, true, {}, -1},
      {1, 1, true, {1, 3, 4, 5}, 1}, {3, 3, true, {1, 2, 3, 5}, 0}, {2, 1, false, {1, 2, 3, 4, 5}, 0},
  };
  for (const Case& c : cases) {
    Throng<int> t = throng_of({1, 2, 3, 4, 5});
    int front = t.front;
    EXPECT_EQ(t.remove_range(c.first, c.last), c.result) << c.first << ".." << c.last;
    EXPECT_EQ(values_of(t), c.left) << c.first << ".." << c.last;
    if (c.front_shift >= 0) {
      EXPECT_EQ(t.front, front + c.front_shift) << c.first << ".." << c.last;
    }
  }
}

TEST(ThrongRotate, LeftAndRight) {
  // The step is taken modulo the count, and a negative one turns the other way: left 7 of 5 is
  // left 2, as is right -2, and right 4 is left 1. A whole turn, left 5, changes nothing and
  // returns false.
  struct Case {
    bool left;
    int k;
    bool result;
    V after;
  } cases[] = {
      {true, 7, true, {3, 4, 5, 1, 2}},  {true, 5, false, {1, 2, 3, 4, 5}},
      {false, -2, true, {3, 4, 5, 1, 2}}, {true, -1, true, {5, 1, 2, 3, 4}},
      {false, 1, true, {5, 1, 2, 3, 4}},  {false, 4, true, {2, 3, 4, 5, 1}},
  };
  for (const Case& c : cases) {
    Throng<int> t = throng_of({1, 2, 3, 4, 5});
    EXPECT_EQ(c.left ? t.rotate_left(c.k) : t.rotate_right(c.k), c.result);
    EXPECT_EQ(values_of(t), c.after) << c.left << " " << c.k;
  }
  // A single value reports true although it cannot change place, unlike the whole turn of five
  // above; an empty Throng reports false.
  Throng<int> one = throng_of({1});
  EXPECT_TRUE(one.rotate_left(1));
  Throng<int> none;
  EXPECT_FALSE(none.rotate_left(1));
}

TEST(ThrongRotate, UsesRoomInTheBlockOrRebuildsIt) {
  Throng<int> t = throng_of({1, 2, 3});  // 6 slots, front 1: 2 free behind
  // The values 1 and 2 move from the head into the two free slots behind 3, so front goes from 1
  // to 3 and the block is kept.
  t.rotate_left(2);
  EXPECT_EQ(t.capacity, 6);
  EXPECT_EQ(t.front, 3);
  EXPECT_EQ(values_of(t), (V{3, 1, 2}));
  t.rotate_left(1);  // no room behind: new block by the growth rule
  EXPECT_EQ(t.capacity, 6);
  EXPECT_EQ(t.front, 0);
  EXPECT_EQ(values_of(t), (V{1, 2, 3}));
  // The new block has 2 x 3 = 6 slots, the same number as before, so the capacity alone does not
  // show that it was rebuilt.
  t.rotate_right(1);  // front 0 < 1: block of 2 x count
  EXPECT_EQ(t.capacity, 6);
  EXPECT_EQ(t.front, 0);
  EXPECT_EQ(values_of(t), (V{3, 1, 2}));
}

TEST(ThrongMove, MoveAndMoveBack) {
  Throng<int> t = throng_of({1, 2, 3, 4, 5});
  // move takes the value at the lower index up to the higher one, and move_back takes the higher
  // one down to the lower. The first index must be below the second in both, and both must be
  // valid, or nothing moves and the result is false.
  EXPECT_TRUE(t.move(1, 3));
  EXPECT_EQ(values_of(t), (V{1, 3, 4, 2, 5}));
  Throng<int> u = throng_of({1, 2, 3, 4, 5});
  EXPECT_TRUE(u.move_back(1, 3));
  EXPECT_EQ(values_of(u), (V{1, 4, 2, 3, 5}));
  EXPECT_FALSE(u.move(3, 3));
  EXPECT_FALSE(u.move(3, 1));
  EXPECT_FALSE(u.move(-1, 2));
  EXPECT_FALSE(u.move_back(2, 5));
  // move_to accepts either direction and also returns true for equal indexes, where move returns
  // false.
  EXPECT_TRUE(u.move_to(4, 0));
  EXPECT_EQ(values_of(u), (V{5, 1, 4, 2, 3}));
  EXPECT_TRUE(u.move_to(2, 2));
  EXPECT_FALSE(u.move_to(0, 5));
}

TEST(ThrongAccess, GetTakeSwapReverse) {
  Throng<int> t = throng_of({1, 2, 3});
  EXPECT_EQ(t.get(-1), nullptr);
  EXPECT_EQ(t.get(3), nullptr);
  EXPECT_EQ(*t.get(2), 3);
  EXPECT_EQ(t.at_or_null(3), nullptr);
  // An index out of range yields 0 and removes nothing. A stored 0 would look the same, so the
  // count is checked as well.
  EXPECT_EQ(t.take_at(3), 0);
  EXPECT_EQ(t.count, 3);
  EXPECT_EQ(t.take_at(1), 2);
  EXPECT_EQ(values_of(t), (V{1, 3}));
  EXPECT_FALSE(t.swap(1, 1));
  EXPECT_FALSE(t.swap(0, 2));
  EXPECT_TRUE(t.swap(0, 1));
  EXPECT_EQ(values_of(t), (V{3, 1}));
  Throng<int> r = throng_of({1, 2, 3, 4, 5});
  r.reverse();
  EXPECT_EQ(values_of(r), (V{5, 4, 3, 2, 1}));
  EXPECT_EQ(*r[4], 1);
}

TEST(ThrongSort, WholeAndRange) {
  Throng<int> t = throng_of({5, 3, 9, 1, 7, 2});
  // The range includes both ends, so 3, 9, 1 at indexes 1 to 3 are sorted and the rest stay. A
  // range of one value changes nothing, and -3 to 100 is clamped to the whole.
  t.sort_range(compare_ints, 1, 3);
  EXPECT_EQ(values_of(t), (V{5, 1, 3, 9, 7, 2}));
  t.sort_range(compare_ints, 4, 4);
  EXPECT_EQ(values_of(t), (V{5, 1, 3, 9, 7, 2}));
  t.sort_range(compare_ints, -3, 100);
  EXPECT_EQ(values_of(t), (V{1, 2, 3, 5, 7, 9}));
  Throng<int> u = throng_of({4, 2, 8});
  u.sort(compare_ints);
  EXPECT_EQ(values_of(u), (V{2, 4, 8}));
}

TEST(ThrongCopy, AssignFromAndCopies) {
  Throng<int> source = throng_of({1, 2, 3, 4, 5, 6, 7});
  Throng<int> target;
  target.assign_from(source);
  EXPECT_EQ(values_of(target), values_of(source));
  EXPECT_EQ(target.capacity, 10);
  EXPECT_EQ(target.front, 0);
  Throng<int> empty;
  Throng<int> kept = throng_of({9});
  // Assigning from an empty source leaves the target as it was; it does not clear it.
  kept.assign_from(empty);
  EXPECT_EQ(values_of(kept), V{9});
  Throng<int> copy(source);
  // The copy has its own block, so replacing its seven values with one must leave source at seven.
  copy = kept;
  EXPECT_EQ(values_of(copy), V{9});
  EXPECT_EQ(values_of(source).size(), 7u);
}

TEST(ThrongRecords, RecordsAndShuffle) {
  Throng<ContainersTestRecord> t;
  t.add({1, 2});
  t.prepend({3, 4});
  EXPECT_EQ(t.at(0)->a, 3);
  EXPECT_EQ(t.at(1)->b, 2);

  Throng<int> s = throng_of({1, 2, 3, 4, 5, 6, 7, 8});
  s.shuffle();
  // The order after a shuffle is not fixed, so the test only checks that no value was lost or
  // doubled.
  V v = values_of(s);
  std::sort(v.begin(), v.end());
  EXPECT_EQ(v, (V{1, 2, 3, 4, 5, 6, 7, 8}));
}

using ThrongDeathTest = ::testing::Test;

TEST_F(ThrongDeathTest, BadIndexNamesTheElementType) {
  Throng<int> t = throng_of({1, 2, 3});
  // EXPECT_EXIT runs the statement in a child process, so t can be used again afterwards. The
  // reported max_index is count - 1, hence -1 for the empty record list below.
  EXPECT_EXIT(t.at(-1), ::testing::ExitedWithCode(1), "Vector<int>\\[-1\\]\r\nmax_index = 2");
  EXPECT_EXIT(*t[3] = 0, ::testing::ExitedWithCode(1), "Vector<int>\\[3\\]\r\nmax_index = 2");
  Throng<ContainersTestRecord> r;
  EXPECT_EXIT(r.at(0), ::testing::ExitedWithCode(1),
              "Vector<ContainersTestRecord>\\[0\\]\r\nmax_index = -1");
  Throng<const char*> p;
  EXPECT_EXIT(p.at(0), ::testing::ExitedWithCode(1), "Vector<char const\\*>\\[0\\]");
}

TEST_F(ThrongDeathTest, TakeFirstAndLastAreRefused) {
  // One value is present, so the exit comes from the call itself and not from an empty list. The
  // line numbers in the reports tell the two calls apart.
  Throng<int> t = throng_of({1});
  EXPECT_EXIT(t.take_first(), ::testing::ExitedWithCode(1),
              "Internal Fatal Error\r\nModule: qx_core\r\nLine: 4442");
  EXPECT_EXIT(t.take_last(), ::testing::ExitedWithCode(1),
              "Internal Fatal Error\r\nModule: qx_core\r\nLine: 4443");
}
