// Deque: owned elements, block growth and shrinking, the front gap on
// insertion, removal, rotation, moves and deep copies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "qx/containers/deque.h"
#include "qx/containers/mutuality.h"

using V = std::vector<int>;

namespace {

V values_of(Deque<int>& d) {
  V out;
  for (int i = 0; i < d.count; ++i) out.push_back(*d.at(i));
  return out;
}

Deque<int> deque_of(const V& values) {
  Deque<int> d;
  for (int v : values) d.add(v);
  return d;
}

// live is constructions, copies included, minus destructions, so a leak shows as a surplus and a
// double delete as a shortfall.
struct Tracked {
  static int live;
  int value = 0;
  Tracked() { ++live; }
  Tracked(const Tracked& o) : value(o.value) { ++live; }
  Tracked& operator=(const Tracked&) = default;
  ~Tracked() { --live; }
};
int Tracked::live = 0;

// A Deque laid out by hand: count pointers from slot front of a block of
// capacity slots.
void lay_out(Deque<int>& d, int capacity, int front, const V& values) {
  // d must be fresh, because an old block would be overwritten without being freed, and front plus
  // the number of values must not exceed capacity.
  d.data = static_cast<int**>(std::calloc(capacity, sizeof(int*)));
  d.capacity = capacity;
  d.front = front;
  d.count = static_cast<int>(values.size());
  for (int i = 0; i < d.count; ++i) d.data[front + i] = new int(values[i]);
}

// The sort passes addresses of slots and a slot holds a pointer, hence two dereferences. Comparing
// instead of subtracting avoids int overflow.
int compare_int_pointers(const void* a, const void* b) {
  int x = **static_cast<int* const*>(a), y = **static_cast<int* const*>(b);
  return x < y ? -1 : x > y;
}

}  // namespace

TEST(DequeGrowth, AppendsAndTheFrontGap) {
  Deque<int> d;
  // A full block gives way to one of n + n/2 slots with half the spare ones in front: 2 elements
  // get 3 slots and front 1/2 = 0, 4 get 6 slots and front 2/2 = 1. The third append still fits in
  // the block of 3.
  struct Step {
    int capacity, front;
  } after[] = {{1, 0}, {3, 0}, {3, 0}, {6, 1}};
  for (int i = 0; i < 4; ++i) {
    d.add(i);
    EXPECT_EQ(d.capacity, after[i].capacity) << "append " << i + 1;
    EXPECT_EQ(d.front, after[i].front) << "append " << i + 1;
  }
  EXPECT_EQ(values_of(d), (V{0, 1, 2, 3}));
  EXPECT_EQ(sizeof(*d.data), sizeof(void*));
}

TEST(DequeGrowth, CountSetShrinksOnlyLargeRequests) {
  Deque<int> d;
  d.count_set(2667);  // 2667 + 1333 = 4000 slots
  EXPECT_EQ(d.capacity, 4000);
  int* kept = d.at(99);
  d.count_set(100);  // shrinking keeps the block
  EXPECT_EQ(d.capacity, 4000);
  // 400 leaves the large block alone, while 600, requested from the same count of 100, moves to
  // 600 + 300 = 900 slots with front 300/2 = 150.
  d.count_set(400);
  EXPECT_EQ(d.capacity, 4000);
  d.count_set(100);
  d.count_set(600);
  EXPECT_EQ(d.capacity, 900);
  EXPECT_EQ(d.front, 150);
  EXPECT_EQ(d.at(99), kept);  // only pointers moved
}

TEST(DequeInsert, UsesTheFrontGapWhenItHoldsMoreThanHalf) {
  Deque<int> a;
  // Four slots are free and three of them lie in front, more than half, so the insertion steps
  // front back to 2 and fills that slot.
  lay_out(a, 6, 3, {1, 2});
  int** slots = a.data;
  int* first = slots[3];
  int* p = a.insert_at(0, new int(0));
  EXPECT_EQ(a.front, 2);
  EXPECT_EQ(slots[2], p);
  EXPECT_EQ(slots[3], first);  // nothing moved
  EXPECT_EQ(values_of(a), (V{0, 1, 2}));

  Deque<int> b;
  // Here the gap holds two of the four free slots, exactly half, so front stays and the elements
  // shift towards the end.
  lay_out(b, 6, 2, {1, 2});
  first = b.data[2];
  b.insert_at(0, new int(0));
  EXPECT_EQ(b.front, 2);
  EXPECT_EQ(b.data[3], first);  // both pointers moved one slot back
  EXPECT_EQ(values_of(b), (V{0, 1, 2}));

  // Positions outside the deque are clamped: -5 inserts at the start and count + 10 appends.
  b.insert_at(-5, new int(-1));
  b.insert_at(b.count + 10, new int(9));
  EXPECT_EQ(values_of(b), (V{-1, 0, 1, 2, 9}));
  EXPECT_EQ(*b.insert_new_at(2), 0);
  int seven = 7;
  b.insert_copy(1, &seven);
  b.insert(0, 8);
  EXPECT_EQ(values_of(b), (V{8, -1, 7, 0, 0, 1, 2, 9}));
}

TEST(DequeOwnership, ElementsAreOwnedAndDeleted) {
  {
    Deque<Tracked> d;
    d.count_set(3);
    EXPECT_EQ(Tracked::live, 3);
    d.adopt(new Tracked);
    EXPECT_EQ(Tracked::live, 4);
    EXPECT_EQ(d.adopt(nullptr), nullptr);
    EXPECT_EQ(d.count, 4);
    // Taking hands the pointer to the caller without destroying it: count falls to 2 while live
    // stays at 4, and remove_at then brings it to 3.
    Tracked* first = d.take_first();
    Tracked* last = d.take_last();
    EXPECT_EQ(d.count, 2);
    d.remove_at(0);
    EXPECT_EQ(Tracked::live, 3);
    d.clear();
    EXPECT_EQ(Tracked::live, 2);  // the taken ones are the caller's
    delete first;
    delete last;
    d.count_set(5);
    d.count_set(2);  // surplus deleted, block kept
    EXPECT_EQ(Tracked::live, 2);
    EXPECT_EQ(d.capacity, 7);
    Tracked t;
    t.value = 4;
    EXPECT_EQ(d.take_at(1).value, 0);
    EXPECT_EQ(d.take_at(5).value, 0);
    d.add(t);
    EXPECT_EQ(d.take_random().value + d.take_random().value, 4);
  }
  EXPECT_EQ(Tracked::live, 0);
}

TEST(DequeEdges, TakeGetSwapMove) {
  Deque<int> empty;
  EXPECT_EQ(empty.take_first(), nullptr);
  EXPECT_EQ(empty.take_last(), nullptr);
  EXPECT_EQ(empty.data, nullptr);
  empty.clear();  // never held a block: nothing happens
  EXPECT_EQ(empty.capacity, 0);

  Deque<int> d = deque_of({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(d.get(-1), nullptr);
  EXPECT_EQ(d.get(6), nullptr);
  EXPECT_FALSE(d.swap(2, 2));
  EXPECT_FALSE(d.swap(0, 6));
  EXPECT_FALSE(d.move(3, 3));
  EXPECT_FALSE(d.move(5, 2));
  // move goes forward only, so 5 to 2 was refused; -4 is clamped to 0 and the 1 lands at index 2.
  // move_back goes the other way: 99 is clamped to 5 and the 6 lands at index 1.
  EXPECT_TRUE(d.move(-4, 2));
  EXPECT_EQ(values_of(d), (V{2, 3, 1, 4, 5, 6}));
  EXPECT_TRUE(d.move_back(1, 99));
  EXPECT_EQ(values_of(d), (V{2, 6, 3, 1, 4, 5}));
  d.reverse();
  EXPECT_EQ(values_of(d), (V{5, 4, 1, 3, 6, 2}));
}

TEST(DequeRemove, Ranges) {
  Deque<int> d = deque_of({1, 2, 3, 4});
  // Both ends are inclusive and clamped, so -3 to 0 removes just the first element, while a start
  // beyond the end is refused.
  EXPECT_FALSE(d.remove_range(2, 1));
  EXPECT_TRUE(d.remove_range(-3, 0));
  EXPECT_EQ(values_of(d), (V{2, 3, 4}));
  EXPECT_TRUE(d.remove_range(1, 1));
  EXPECT_EQ(values_of(d), (V{2, 4}));
  // Removing everything also releases the block, so front and capacity return to 0.
  EXPECT_TRUE(d.remove_range(0, d.count - 1));
  EXPECT_EQ(d.count, 0);
  EXPECT_EQ(d.front, 0);
  EXPECT_EQ(d.capacity, 0);
  EXPECT_EQ(d.data, nullptr);
  Deque<int> e = deque_of({1, 2, 3});
  e.count_set(0);
  EXPECT_EQ(e.data, nullptr);
  e = deque_of({1, 2, 3});
  e.count_set(-1);
  EXPECT_EQ(e.count, 0);
  e = deque_of({1, 2, 3});
  e.reset(2);
  EXPECT_EQ(values_of(e), (V{0, 0}));
}

TEST(DequeRotate, RebuildsTheBlock) {
  Deque<int> d = deque_of({1, 2, 3, 4});
  // The amount is taken modulo the count: 4 of 4 keeps the order yet returns true, and 5 to the
  // right acts as 1. Zero, a negative amount or a single element gives false.
  EXPECT_TRUE(d.rotate_left(4));
  EXPECT_EQ(values_of(d), (V{1, 2, 3, 4}));
  EXPECT_EQ(d.capacity, 6);
  EXPECT_EQ(d.front, 1);
  EXPECT_FALSE(d.rotate_left(-1));
  EXPECT_FALSE(d.rotate_right(0));
  EXPECT_TRUE(d.rotate_right(5));
  EXPECT_EQ(values_of(d), (V{4, 1, 2, 3}));
  Deque<int> one = deque_of({1});
  EXPECT_FALSE(one.rotate_left(1));
}

TEST(DequeSort, PointersToElementPointers) {
  Deque<int> d = deque_of({9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
  d.sort_range(compare_int_pointers, 4, 4);
  EXPECT_EQ(*d.at(4), 5);
  // Bounds are inclusive: indexes 1 to 3 hold 8, 7, 6 and become 6, 7, 8.
  d.sort_range(compare_int_pointers, 1, 3);
  EXPECT_EQ(values_of(d), (V{9, 6, 7, 8, 5, 4, 3, 2, 1, 0}));
  d.sort_range(compare_int_pointers, -1, 100);
  EXPECT_EQ(values_of(d), (V{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  Deque<int> e = deque_of({3, 1, 2});
  e.sort(compare_int_pointers);
  EXPECT_EQ(values_of(e), (V{1, 2, 3}));
}

TEST(DequeCopy, DeepCopies) {
  Deque<int> d = deque_of({1, 2, 3, 4, 5});
  Deque<int> c(d);
  EXPECT_EQ(values_of(c), values_of(d));
  EXPECT_NE(c.at(0), d.at(0));
  // A copy is sized from the count and not from the source block: 5 + 2 = 7 slots with front 2/2 =
  // 1, where d itself has 6 slots since its fourth append.
  EXPECT_EQ(c.capacity, 7);
  EXPECT_EQ(c.front, 1);
  Deque<int> empty;
  Deque<int> e(empty);
  EXPECT_EQ(e.count, 0);
  EXPECT_EQ(e.data, nullptr);
  c = empty;
  EXPECT_EQ(c.count, 0);

  Deque<Deque<int>> nested;
  nested.add(d);
  nested.add(d);
  EXPECT_EQ(values_of(*nested.at(1)), values_of(d));
  EXPECT_NE(nested.at(1)->at(0), d.at(0));
  Deque<Deque<int>> copy(nested);
  EXPECT_EQ(values_of(*copy.at(0)), values_of(d));
}

TEST(DequeCopy, CopiedLinksAreFresh) {
  struct Record {
    int a;
  };
  Deque<Mutuality<Record>> links;
  links.count_set(2);
  Mutuality<Record>* a = links.at(0);
  Mutuality<Record> other;
  // One Record with two ends, of which only a owns it. A copied link starts empty, since keeping
  // these pointers would leave two owners of the same Record.
  a->object = other.object = new Record{1};
  a->owns = true;
  a->partner = &other;
  other.partner = a;
  Deque<Mutuality<Record>> copy(links);
  EXPECT_EQ(copy.count, 2);
  EXPECT_EQ(copy.at(0)->object, nullptr);
  EXPECT_EQ(copy.at(0)->partner, nullptr);
  links.remove_at(0);  // destroying the owning end clears the other
  EXPECT_EQ(other.object, nullptr);
  EXPECT_EQ(other.partner, nullptr);
}

TEST(DequeDeathTest, BadIndexNamesTheElementType) {
  Deque<int> d = deque_of({1, 2});
  // The last valid index is count - 1 = 1. The brackets are escaped because the pattern is a
  // regular expression.
  EXPECT_EXIT(d.at(2), ::testing::ExitedWithCode(1), "Vector<int>\\[2\\]\r\nmax_index = 1");
  Deque<Tracked> t;
  EXPECT_EXIT(t.at(0), ::testing::ExitedWithCode(1), "Vector<\\(anonymous namespace\\)::Tracked>");
}
