// Range-for over every container kind: each container's own walk, the const
// walk, the walk through the Collection interface, and removing the element
// a walk stands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/containers/array.h"
#include "qx/containers/deque.h"
#include "qx/containers/hashtable.h"
#include "qx/containers/list.h"
#include "qx/containers/throng.h"

using V = std::vector<int>;

namespace {

// Appends through add, in the order given. A HashTable<int, int> takes the overload below instead,
// since a plain function wins over a template when both match equally well.
template <class C>
void fill(C& c, const V& values) {
  for (int v : values) c.add(v);
}

// Keys far from the insertion order, so that only the chain gives that order.
void fill(HashTable<int, int>& t, const V& values) {
  t.init_capacity(static_cast<int>(values.size()));
  // The key drops by 37 before each set, so {3, 1, 2} is stored under 963, 926 and 889. The keys
  // never repeat, so each set adds an entry and the walk yields as many values as went in.
  int key = 1000;
  for (int v : values) t.set(key -= 37, v);
}

template <class C>
V walk(const V& values) {
  C c;
  fill(c, values);
  V out;
  for (auto& x : c) out.push_back(x);
  return out;
}

template <class C>
V walk_const(const V& values) {
  C c;
  fill(c, values);
  // The const reference makes the loop use the begin and end that a const container offers, which
  // must yield something a const int& can bind to.
  const C& view = c;
  V out;
  for (const int& x : view) out.push_back(x);
  return out;
}

template <class C>
V walk_interface(const V& values) {
  C c;
  fill(c, values);
  // Through the base reference the loop can use only what Collection<int> declares, whatever C is.
  Collection<int>& interface = c;
  V out;
  for (int& x : interface) out.push_back(x);
  return out;
}

// Walks, writing through the reference, then reads back with the old walk.
template <class C>
V walk_and_double(const V& values) {
  C c;
  fill(c, values);
  // The loop must hand out references to the stored elements. If it gave copies, the read-back
  // below would find the old values.
  for (auto& x : c) x *= 2;
  V out;
  CollectionIterator<int> it(&c);
  while (it.next()) out.push_back(*it.current);
  return out;
}

// Removes the even values during the walk; returns what the walk visited
// followed by a -1 and what is left.
template <class C, class Walk>
V remove_evens_with(C& c, Walk it) {
  V out;
  // The step is taken after a removal too, so remove_current has to leave the walk where ++
  // reaches the next element, neither skipping nor repeating one. The end is asked for again on
  // each pass because the container shrinks meanwhile.
  for (; it != c.end(); ++it) {
    out.push_back(*it);
    if (*it % 2 == 0) { EXPECT_TRUE(it.remove_current()); }
  }
  out.push_back(-1);
  for (int x : c) out.push_back(x);
  return out;
}

template <class C>
V remove_evens(const V& values) {
  C c;
  fill(c, values);
  return remove_evens_with(c, c.begin());
}

template <class C>
V remove_evens_interface(const V& values) {
  C c;
  fill(c, values);
  Collection<int>& interface = c;
  V out = remove_evens_with(interface, interface.begin());
  // What the walk returned is the visited values, the -1 and the rest, so the rest is the total
  // less the first two. For 1 to 12 that is 19 - 12 - 1 = 6, which the container's own count must
  // match.
  EXPECT_EQ(c.count, static_cast<int>(out.size() - values.size() - 1));
  return out;
}

// Plain function pointers hide the container type, so one loop can run the same checks over
// differently typed containers.
struct Kind {
  const char* name;
  V (*walk)(const V&);
  V (*walk_const)(const V&);
  V (*walk_interface)(const V&);
  V (*walk_and_double)(const V&);
  V (*remove_evens)(const V&);
  V (*remove_evens_interface)(const V&);
};

template <class C>
Kind kind(const char* name) {
  return {name,
          walk<C>,
          walk_const<C>,
          walk_interface<C>,
          walk_and_double<C>,
          remove_evens<C>,
          remove_evens_interface<C>};
}

const Kind kKinds[] = {
    kind<Throng<int>>("Throng"),
    kind<Array<int>>("Array"),
    kind<Deque<int>>("Deque"),
    kind<List<int>>("List"),
    kind<FrontTrimList<int>>("FrontTrimList"),
    kind<HashTable<int, int>>("HashTable"),
};

// No element, a lone odd one, an even one in last place, and odd and even alternating over twelve.
const V kContents[] = {{}, {7}, {3, 1, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};

V doubled(const V& values) {
  V out;
  for (int v : values) out.push_back(2 * v);
  return out;
}

// Builds the sequence remove_evens_with should return: {3, 1, 2} gives {3, 1, 2, -1, 3, 1}, as the
// even value is still visited before it goes.
V evens_removed(const V& values) {
  V out = values;
  out.push_back(-1);
  for (int v : values)
    if (v % 2 != 0) out.push_back(v);
  return out;
}

}  // namespace

TEST(RangeFor, WalksEveryElementInOrderForEachKind) {
  for (const Kind& k : kKinds) {
    for (const V& values : kContents) {
      std::string where = std::string(k.name) + ", " + std::to_string(values.size()) + " elements";
      EXPECT_EQ(k.walk(values), values) << where;
      EXPECT_EQ(k.walk_const(values), values) << where;
      EXPECT_EQ(k.walk_interface(values), values) << where;
      EXPECT_EQ(k.walk_and_double(values), doubled(values)) << where;
      EXPECT_EQ(k.remove_evens(values), evens_removed(values)) << where;
      EXPECT_EQ(k.remove_evens_interface(values), evens_removed(values)) << where;
    }
  }
}

TEST(RangeFor, HashTableEntriesGiveKeysInInsertionOrder) {
  HashTable<int, int> t;
  t.clear(7);
  t.set(30, 3);
  t.set(10, 1);
  t.set(20, 2);
  t.set(10, 4);  // an existing key keeps its place
  V keys;
  V values;
  for (auto& e : t.entries()) {
    keys.push_back(e.key);
    values.push_back(e.value);
  }
  EXPECT_EQ(keys, (V{30, 10, 20}));
  EXPECT_EQ(values, (V{3, 4, 2}));
  const HashTable<int, int>& view = t;
  keys.clear();
  for (const auto& e : view.entries()) keys.push_back(e.key);
  EXPECT_EQ(keys, (V{30, 10, 20}));
}

TEST(RangeFor, AnIndexedWalkEndsWhenTheContainerShrinksUnderIt) {
  Throng<int> t;
  fill(t, {1, 2, 3, 4, 5});
  V out;
  for (int x : t) {
    out.push_back(x);
    // Count falls from 5 to 3 while the walk stands on index 1. It still visits index 2 and then
    // stops, so the end has to follow the current count and not the one at the start.
    if (x == 2) t.remove_last(2);
  }
  EXPECT_EQ(out, (V{1, 2, 3}));
}
