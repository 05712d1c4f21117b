// The Collection interface and CollectionIterator, run over every container
// kind: the contracts of Collection must not depend on the kind behind it.
#include <gtest/gtest.h>

#include "container_kinds.h"
#include "qx/core/random.h"

using V = std::vector<int>;

// Every test here runs once per container kind; make builds a container of that kind holding the
// given values in order.
class CollectionKinds : public ::testing::TestWithParam<ContainerKind> {
 protected:
  std::unique_ptr<Collection<int>> make(const V& values) { return GetParam().make(values); }
};

// The kinds whose Collection operations may add elements (not HashTable).
class GrowableKinds : public CollectionKinds {};

TEST_P(CollectionKinds, RemovingEveryElementDuringAWalkVisitsEachOnce) {
  for (int n : {0, 1, 2, 5, 9}) {
    V values;
    for (int i = 0; i < n; ++i) values.push_back(10 + i);
    auto c = make(values);
    V visited;
    CollectionIterator<int> it(c.get());
    while (it.next()) {
      visited.push_back(*it.current);
      // After a removal the iterator has to stand so that next() reaches the following element. A
      // step too many would skip every second one, a step too few would repeat or stop early;
      // comparing visited with the full input catches each.
      EXPECT_TRUE(it.remove_current());
    }
    EXPECT_EQ(visited, values) << "n = " << n;
    EXPECT_EQ(c->count, 0);
    EXPECT_EQ(c->first(), nullptr);
  }
}

TEST_P(CollectionKinds, RemovingEveryOtherElementKeepsTheRestInOrder) {
  auto c = make({1, 2, 3, 4, 5, 6});
  CollectionIterator<int> it(c.get());
  while (it.next())
    if (*it.current % 2 == 0) it.remove_current();
  EXPECT_EQ(contents(*c), (V{1, 3, 5}));
  // Walking back as well shows that a removal also kept the way backwards intact, not just the
  // forward order.
  EXPECT_EQ(contents_backwards(*c), (V{5, 3, 1}));
}

TEST_P(CollectionKinds, RemovingDuringABackwardWalkVisitsEachOnce) {
  auto c = make({1, 2, 3, 4});
  V visited;
  CollectionIterator<int> it;
  // Starts behind the last element, so the first prev() yields the last one. Removal must then
  // leave the iterator ready for the element before it.
  it.init_at_end(c.get());
  while (it.prev()) {
    visited.push_back(*it.current);
    it.remove_current();
  }
  EXPECT_EQ(visited, (V{4, 3, 2, 1}));
  EXPECT_EQ(c->count, 0);
}

TEST_P(CollectionKinds, EmptyWalks) {
  auto c = make({});
  // Recognisable values show that a failed iterate_first does not write to the position.
  CollectionPosition p = {7, 8, 9};
  EXPECT_EQ(c->iterate_first(&p), nullptr);
  EXPECT_EQ(p.current, 7);  // untouched
  EXPECT_EQ(c->iterate_last(&p), nullptr);
  EXPECT_FALSE(c->iterate_begin(&p));
  EXPECT_EQ(c->iterate_next(&p), nullptr);
  EXPECT_FALSE(c->iterate_begin_reverse(&p));
  EXPECT_EQ(c->iterate_prev(&p), nullptr);
  CollectionIterator<int> it(c.get());
  EXPECT_FALSE(it.next());
  EXPECT_FALSE(it.remove_current());
  EXPECT_EQ(c->first(), nullptr);
  EXPECT_EQ(c->last(), nullptr);
  EXPECT_EQ(c->random(), nullptr);
  EXPECT_FALSE(c->remove_first());
  EXPECT_FALSE(c->remove_last());
  EXPECT_EQ(c->take_random(), 0);
  EXPECT_EQ(c->first_if_any(), nullptr);
}

TEST_P(CollectionKinds, WalkingBothWaysAndPeeking) {
  auto c = make({1, 2, 3});
  CollectionPosition p;
  EXPECT_EQ(*c->iterate_first(&p), 1);
  EXPECT_EQ(*c->at_position(&p), 1);
  // Peeking returns the neighbour without moving: the position still stands on 1, so peek_prev
  // finds nothing and the next step yields 2.
  EXPECT_EQ(*c->peek_next(&p), 2);
  EXPECT_EQ(c->peek_prev(&p), nullptr);
  EXPECT_EQ(*c->iterate_next(&p), 2);
  EXPECT_EQ(*c->peek_prev(&p), 1);
  EXPECT_EQ(*c->iterate_prev(&p), 1);
  EXPECT_EQ(c->iterate_prev(&p), nullptr);

  EXPECT_EQ(*c->iterate_last(&p), 3);
  EXPECT_EQ(c->iterate_next(&p), nullptr);  // a walk from the end ends at once
  // The failed step above ended the walk, so the position is set to the last element again before
  // walking back.
  EXPECT_EQ(*c->iterate_last(&p), 3);
  EXPECT_EQ(*c->iterate_prev(&p), 2);
  EXPECT_EQ(*c->iterate_prev(&p), 1);
  EXPECT_EQ(c->iterate_prev(&p), nullptr);
  EXPECT_EQ(contents_backwards(*c), (V{3, 2, 1}));
}

TEST_P(CollectionKinds, NullOwnerIterator) {
  // An iterator without a collection answers false to everything instead of reading through the
  // null owner.
  CollectionIterator<int> it;
  EXPECT_FALSE(it.next());
  EXPECT_FALSE(it.prev());
  EXPECT_FALSE(it.remove_current());
}

TEST_P(CollectionKinds, RemoveFirstAndLastCounts) {
  // The count asked for is limited to what is there: 10 of four elements removes 4. Zero and
  // negative counts remove nothing and return 0.
  struct Case {
    bool from_front;
    int n;
    int removed;
    V left;
  } cases[] = {
      {true, 0, 0, {1, 2, 3, 4}},  {true, -3, 0, {1, 2, 3, 4}},  {true, 10, 4, {}},
      {true, 2, 2, {3, 4}},        {false, 0, 0, {1, 2, 3, 4}},  {false, 1, 1, {1, 2, 3}},
      {false, 10, 4, {}},          {false, -1, 0, {1, 2, 3, 4}},
  };
  for (const Case& k : cases) {
    auto c = make({1, 2, 3, 4});
    int r = k.from_front ? c->remove_first(k.n) : c->remove_last(k.n);
    EXPECT_EQ(r, k.removed) << k.from_front << " " << k.n;
    EXPECT_EQ(contents(*c), k.left) << k.from_front << " " << k.n;
  }
}

TEST_P(CollectionKinds, TruncateAndKeepLast) {
  const std::string name = GetParam().name;
  // These kinds drop elements from the front when truncated, so cutting {1, 2, 3} to one element
  // leaves the 3 instead of the 1.
  const bool trims_front = name == "FrontTrimList" || name == "HashTable";
  // Indexed containers answer count - n; linked ones the number removed.
  const bool linked = name == "List" || trims_front || name == "HashTable";
  // The results differ only for a negative n: with three elements and n = -2 an indexed container
  // answers 3 - (-2) = 5, a linked one the 3 it removed. Both end up empty.
  struct Case {
    int n;
    int result;
    int linked_result;
    V left;
    V left_front_trim;
  } truncates[] = {
      {5, 0, 0, {1, 2, 3}, {1, 2, 3}},
      {3, 0, 0, {1, 2, 3}, {1, 2, 3}},
      {1, 2, 2, {1}, {3}},
      {0, 3, 3, {}, {}},
      {-2, 5, 3, {}, {}},
  };
  for (const Case& k : truncates) {
    auto c = make({1, 2, 3});
    EXPECT_EQ(c->truncate(k.n), linked ? k.linked_result : k.result) << k.n;
    EXPECT_EQ(contents(*c), trims_front ? k.left_front_trim : k.left) << k.n;
  }
  auto c = make({1, 2, 3});
  // keep_last drops from the front in every kind, so from here on one expectation fits all; asking
  // to keep more than there is removes nothing.
  EXPECT_EQ(c->keep_last(10), 0);
  EXPECT_EQ(c->keep_last(1), 2);
  EXPECT_EQ(contents(*c), V{3});
}

TEST_P(GrowableKinds, AddingAndPrependingOtherCollections) {
  auto c = make({1, 2});
  auto other = make({8, 9});
  c->prepend_all(*other);
  EXPECT_EQ(contents(*c), (V{8, 9, 1, 2}));
  c->add_all(*other);
  EXPECT_EQ(contents(*c), (V{8, 9, 1, 2, 8, 9}));
  auto empty = make({});
  c->add_all(*empty);
  c->prepend_all(*empty);
  EXPECT_EQ(c->count, 6);
  // copy_to is given no size, so the buffer must have room for all count elements.
  int out[6] = {};
  c->copy_to(out);
  EXPECT_EQ(V(out, out + 6), (V{8, 9, 1, 2, 8, 9}));
}

TEST_P(GrowableKinds, SingleElementOperations) {
  auto c = make({});
  int five = 5;
  EXPECT_EQ(*c->add(4), 4);
  // The value behind the pointer is copied; the same local is used again for prepend_copy and
  // stays with the test.
  EXPECT_EQ(*c->add_copy(&five), 5);
  EXPECT_EQ(*c->prepend(3), 3);
  EXPECT_EQ(*c->prepend_copy(&five), 5);
  c->add_repeat(7, 2);
  c->add_repeat(7, 0);
  c->add_repeat(7, -1);
  EXPECT_EQ(contents(*c), (V{5, 3, 4, 5, 7, 7}));
  // A null pointer is refused and adds nothing. For the two calls below the container takes over
  // the allocated integer, so the test does not delete it.
  EXPECT_EQ(c->adopt(nullptr), nullptr);
  EXPECT_EQ(c->prepend_adopt(nullptr), nullptr);
  EXPECT_EQ(*c->adopt(new int(9)), 9);
  EXPECT_EQ(*c->prepend_adopt(new int(1)), 1);
  EXPECT_EQ(contents(*c), (V{1, 5, 3, 4, 5, 7, 7, 9}));
  EXPECT_EQ(c->count, 8);
}

TEST_P(CollectionKinds, TakeAtPosition) {
  auto c = make({1, 2, 3});
  CollectionPosition p;
  c->iterate_first(&p);
  c->iterate_next(&p);
  // Taking the element also clears the position. A second take with it returns 0 and removes
  // nothing, instead of taking a neighbour.
  EXPECT_EQ(c->take_at_position(&p), 2);
  EXPECT_EQ(contents(*c), (V{1, 3}));
  EXPECT_EQ(c->at_position(&p), nullptr);
  EXPECT_EQ(c->take_at_position(&p), 0);  // stands on nothing now
  EXPECT_EQ(c->count, 2);
}

TEST_P(CollectionKinds, RandomPicksUseTheFrameworkGenerator) {
  auto one = make({42});
  uint64_t before = random_get_state();
  EXPECT_EQ(*one->random(), 42);
  EXPECT_EQ(random_get_state(), before);  // one element: no number drawn

  auto c = make({10, 11, 12, 13, 14, 15, 16});
  for (int round = 0; round < 5; ++round) {
    // The expected pick is drawn first, then the generator is wound back by seeding it with the
    // low and high halves of the saved state. The container must then draw the same number;
    // elements are 10 plus their index.
    uint64_t state = random_get_state();
    int expected = 10 + random_below(7);
    random_seed(static_cast<uint32_t>(state), static_cast<uint32_t>(state >> 32));
    EXPECT_EQ(*c->random(), expected);
  }

  // Copied before the take, because the index drawn refers to the order with all seven elements
  // present.
  V values = contents(*c);
  uint64_t state = random_get_state();
  int i = random_below(7);
  random_seed(static_cast<uint32_t>(state), static_cast<uint32_t>(state >> 32));
  EXPECT_EQ(c->take_random(), values[i]);
  values.erase(values.begin() + i);
  EXPECT_EQ(contents(*c), values);
}

TEST_P(GrowableKinds, RotationBothWays) {
  // Steps are taken modulo the count, so 7 steps over five elements equal 2. Zero steps return
  // false and keep the order.
  struct Case {
    bool left;
    int k;
    bool result;
    V after;
  } cases[] = {
      {true, 2, true, {3, 4, 5, 1, 2}},   {true, 7, true, {3, 4, 5, 1, 2}},
      {false, 2, true, {4, 5, 1, 2, 3}},  {false, 7, true, {4, 5, 1, 2, 3}},
      {true, 0, false, {1, 2, 3, 4, 5}},  {false, 0, false, {1, 2, 3, 4, 5}},
  };
  for (const Case& k : cases) {
    auto c = make({1, 2, 3, 4, 5});
    EXPECT_EQ(k.left ? c->rotate_left(k.k) : c->rotate_right(k.k), k.result) << k.left << k.k;
    EXPECT_EQ(contents(*c), k.after) << k.left << " " << k.k;
  }
}

TEST_P(CollectionKinds, HelpersWrittenAgainstTheInterface) {
  // The 5 occurs twice, at indices 1 and 3: index_of answers the first, and remove_element removes
  // that one only.
  auto c = make({4, 5, 6, 5});
  int five = 5, nine = 9;
  EXPECT_EQ(c->index_of(&five), 1);
  EXPECT_EQ(c->index_of(&nine), -1);
  EXPECT_TRUE(c->remove_element(&five));
  EXPECT_EQ(contents(*c), (V{4, 6, 5}));
  EXPECT_FALSE(c->remove_element(&nine));

  // The -1 shows whether pop_last wrote to its argument: on an empty container it returns false
  // and leaves the variable alone, while pop_last_value returns 0.
  int out = -1;
  EXPECT_TRUE(c->pop_last(&out));
  EXPECT_EQ(out, 5);
  EXPECT_EQ(c->pop_last_value(), 6);
  EXPECT_EQ(c->pop_last_value(), 4);
  out = -1;
  EXPECT_FALSE(c->pop_last(&out));
  EXPECT_EQ(out, -1);
  EXPECT_EQ(c->pop_last_value(), 0);

  // The target is the index the element has afterwards: 0 to 3 gives {2, 3, 4, 1}. Moving onto its
  // own place succeeds here; an index outside 0 to 3 fails and changes nothing.
  struct Move {
    int from, to;
    bool result;
    V after;
  } moves[] = {
      {0, 3, true, {2, 3, 4, 1}}, {3, 0, true, {4, 1, 2, 3}}, {1, 2, true, {1, 3, 2, 4}},
      {2, 1, true, {1, 3, 2, 4}}, {2, 2, true, {1, 2, 3, 4}}, {-1, 0, false, {1, 2, 3, 4}},
      {0, 4, false, {1, 2, 3, 4}},
  };
  for (const Move& m : moves) {
    auto e = make({1, 2, 3, 4});
    EXPECT_EQ(e->move_to(m.from, m.to), m.result) << m.from << " -> " << m.to;
    EXPECT_EQ(contents(*e), m.after) << m.from << " -> " << m.to;
  }

  auto d = make({1, 2, 3});
  // The pops above emptied c, so this covers filling a container with no elements; d then shows
  // the value written over each of its three.
  c->fill_bytes(&nine);
  d->fill_bytes(&nine);
  EXPECT_EQ(contents(*d), (V{9, 9, 9}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CollectionKinds, ::testing::ValuesIn(all_container_kinds()),
                         kind_name);
// Tests that add or rotate run over this narrower list of kinds only. Instantiating the base suite
// alone would not run them.
INSTANTIATE_TEST_SUITE_P(Kinds, GrowableKinds, ::testing::ValuesIn(growable_container_kinds()),
                         kind_name);
