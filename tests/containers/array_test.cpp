// Array: exactly sized blocks, class elements constructed and destroyed,
// rebuilding on every change of the count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/containers/array.h"
#include "qx/containers/list.h"

using V = std::vector<int>;

namespace {

V values_of(Array<int>& a) {
  V out;
  for (int i = 0; i < a.count; ++i) out.push_back(*a.at(i));
  return out;
}

// reset only makes the elements; the values are assigned afterwards one by one. An empty list
// gives a count of 0.
Array<int> array_of(const V& values) {
  Array<int> a;
  a.reset(static_cast<int>(values.size()));
  for (int i = 0; i < a.count; ++i) *a.at(i) = values[i];
  return a;
}

// Counts live objects so that leaks and double destruction show.
struct Tracked {
  // Raised by both constructors and lowered by the destructor; assignment leaves it alone because
  // no object appears or goes. The declared copy constructor also rules out an implicit move, so
  // moves are counted as copies.
  static int live;
  int value = 0;
  Tracked() { ++live; }
  Tracked(const Tracked& o) : value(o.value) { ++live; }
  Tracked& operator=(const Tracked& o) = default;
  ~Tracked() { --live; }
};
int Tracked::live = 0;

}  // namespace

TEST(ArrayResize, CountSetKeepsAndReset) {
  Array<int> a = array_of({1, 2, 3, 4, 5});
  // Kept to see whether the block is replaced: setting the count it already has must not rebuild
  // it. A count of 0 or below frees the block and leaves data null.
  int* block = a.data;
  a.count_set(5);
  EXPECT_EQ(a.data, block);  // same count: not rebuilt
  a.count_set(3);
  EXPECT_EQ(values_of(a), (V{1, 2, 3}));
  a.count_set(0);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.data, nullptr);
  a.count_set(-1);
  EXPECT_EQ(a.data, nullptr);
  EXPECT_TRUE(a.count_set_ok(2));
  EXPECT_EQ(a.count, 2);
}

TEST(ArrayResize, ClassElementsAreConstructedAndDestroyed) {
  {
    // The inner scope destroys the array before the last check, which then expects no live object
    // at all.
    Array<Tracked> a;
    a.reset(5);
    EXPECT_EQ(Tracked::live, 5);
    a.at(0)->value = 7;
    // Unlike count_set, reset keeps no values, so the 7 set above is gone.
    a.reset(3);  // all five destroyed, three default elements
    EXPECT_EQ(Tracked::live, 3);
    EXPECT_EQ(a.at(0)->value, 0);
    // The 9 is followed through each step: index 2, then 3 after the insertion in front, 1 after
    // two elements are removed, and 0 after the rotation.
    a.at(2)->value = 9;
    a.insert_new_at(0);
    EXPECT_EQ(a.count, 4);
    EXPECT_EQ(a.at(3)->value, 9);
    a.remove_range(0, 1);
    EXPECT_EQ(Tracked::live, 2);
    a.rotate_left(1);
    EXPECT_EQ(a.at(0)->value, 9);
    EXPECT_EQ(Tracked::live, 2);
  }
  EXPECT_EQ(Tracked::live, 0);
}

TEST(ArrayInsert, ClampsTheIndex) {
  // An index below zero inserts in front and one past the end appends, giving 0 to 4; the 9 then
  // goes in before the element at index 2.
  Array<int> a = array_of({1, 2, 3});
  *a.insert_new_at(-2) = 0;
  *a.insert_new_at(a.count + 5) = 4;
  a.insert(2, 9);
  EXPECT_EQ(values_of(a), (V{0, 1, 9, 2, 3, 4}));
  EXPECT_EQ(*a.add_new(), 0);
  EXPECT_EQ(a.count, 7);
}

TEST(ArrayRemove, Ranges) {
  // Both ends are included and clamped: -4..0 removes just the first element, 0..99 all of them. A
  // first above last removes nothing and returns false.
  struct Case {
    int first, last;
    bool result;
    V left;
  } cases[] = {
      {1, 1, true, {1, 3}},
      {2, 1, false, {1, 2, 3}},
      {0, 99, true, {}},
      {-4, 0, true, {2, 3}},
  };
  for (const Case& c : cases) {
    Array<int> a = array_of({1, 2, 3});
    EXPECT_EQ(a.remove_range(c.first, c.last), c.result);
    EXPECT_EQ(values_of(a), c.left) << c.first << ".." << c.last;
  }
}

TEST(ArrayRotate, RefusesNonPositiveSteps) {
  // Steps are taken modulo the count: 5 steps over four elements are one step. Four steps are a
  // full turn, which changes nothing and returns false like a negative step.
  struct Case {
    bool left;
    int k;
    bool result;
    V after;
  } cases[] = {
      {true, -1, false, {1, 2, 3, 4}},  {true, 5, true, {2, 3, 4, 1}},
      {false, -1, false, {1, 2, 3, 4}}, {false, 1, true, {4, 1, 2, 3}},
      {true, 4, false, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    Array<int> a = array_of({1, 2, 3, 4});
    EXPECT_EQ(c.left ? a.rotate_left(c.k) : a.rotate_right(c.k), c.result);
    EXPECT_EQ(values_of(a), c.after) << c.left << " " << c.k;
  }
  Array<int> one = array_of({1});
  EXPECT_FALSE(one.rotate_left(1));
}

TEST(ArrayMove, ClampsTheEnds) {
  // move takes the element at the first index to the second, with -3 clamped to 0. move_back(1,
  // 10) takes the last element, 10 being clamped to 3, back to index 1.
  Array<int> a = array_of({1, 2, 3, 4});
  EXPECT_TRUE(a.move(-3, 1));
  EXPECT_EQ(values_of(a), (V{2, 1, 3, 4}));
  EXPECT_FALSE(a.move(2, 2));
  EXPECT_TRUE(a.move_back(1, 10));
  EXPECT_EQ(values_of(a), (V{2, 4, 1, 3}));
  EXPECT_FALSE(a.swap(0, 0));
  EXPECT_TRUE(a.swap(0, 3));
  EXPECT_EQ(values_of(a), (V{3, 4, 1, 2}));
}

TEST(ArrayCopy, PrependAllCopyFromTakeFrom) {
  Array<int> a = array_of({3, 4});
  Array<int> empty;
  int* block = a.data;
  a.prepend_all(empty);
  EXPECT_EQ(a.data, block);  // nothing to prepend: block kept
  List<int> l;
  l.add(1);
  l.add(2);
  a.prepend_all(l);
  EXPECT_EQ(values_of(a), (V{1, 2, 3, 4}));

  Array<int> b;
  b.copy_from(l);
  EXPECT_EQ(values_of(b), (V{1, 2}));
  Array<int> c;
  // The values go over to c and the source is left empty with a null block, while the copy below
  // leaves c as it was.
  c.take_from(a);
  EXPECT_EQ(values_of(c), (V{1, 2, 3, 4}));
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.data, nullptr);
  Array<int> d(c);
  EXPECT_EQ(values_of(d), (V{1, 2, 3, 4}));
  // An index past the end returns 0 and removes nothing, so the next take still finds the 1 in
  // front.
  EXPECT_EQ(d.take_at(4), 0);
  EXPECT_EQ(d.take_at(0), 1);
}

TEST(ArraySort, WholeAndRange) {
  auto compare = [](const void* a, const void* b) {
    int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return x < y ? -1 : x > y;
  };
  Array<int> a = array_of({6, 5, 4, 3, 2, 1});
  a.sort_range(compare, 2, 2);
  EXPECT_EQ(values_of(a), (V{6, 5, 4, 3, 2, 1}));
  // The range includes both ends and -1 is clamped to 0, so indices 0 to 2 are sorted and the 3,
  // 2, 1 behind them stay.
  a.sort_range(compare, -1, 2);
  EXPECT_EQ(values_of(a), (V{4, 5, 6, 3, 2, 1}));
  a.sort(compare);
  EXPECT_EQ(values_of(a), (V{1, 2, 3, 4, 5, 6}));
  a.reverse();
  EXPECT_EQ(values_of(a), (V{6, 5, 4, 3, 2, 1}));
}

TEST(ArrayOfLists, ElementsAreWholeLists) {
  Array<List<int>> buckets;
  buckets.reset(3);
  buckets.at(0)->add(1);
  buckets.at(2)->add(5);
  buckets.at(2)->add(6);
  EXPECT_TRUE(buckets.swap(0, 2));
  EXPECT_EQ(buckets.at(0)->count, 2);
  EXPECT_EQ(*buckets.at(0)->last(), 6);
  EXPECT_EQ(*buckets.at(2)->first(), 1);
  buckets.count_set(4);  // copies the lists into the new block
  EXPECT_EQ(buckets.at(0)->count, 2);
  EXPECT_EQ(buckets.at(3)->count, 0);
}

TEST(ArrayDeathTest, BadIndexAndRefusedTakes) {
  Array<int> a = array_of({1, 2});
  // Each statement runs in a child process that must exit with code 1, so the array here stays
  // unchanged between checks. Both takes are refused although two elements are present.
  EXPECT_EXIT(a.at(2), ::testing::ExitedWithCode(1), "Vector<int>\\[2\\]\r\nmax_index = 1");
  EXPECT_EXIT(a.take_last(), ::testing::ExitedWithCode(1), "Module: qx_core\r\nLine: 4443");
  EXPECT_EXIT(a.take_first(), ::testing::ExitedWithCode(1), "Module: qx_core\r\nLine: 4442");
  Array<List<int>> lists;
  EXPECT_EXIT(lists.at(0), ::testing::ExitedWithCode(1), "Vector<List<int>>\\[0\\]");
}
