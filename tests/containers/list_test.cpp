// List and FrontTrimList: node operations, rotation, truncation and the
// payload lifetimes.
#include <gtest/gtest.h>

#include <vector>

#include "qx/containers/list.h"

using V = std::vector<int>;

namespace {

List<int> list_of(const V& values) {
  List<int> l;
  for (int v : values) l.add(v);
  return l;
}

V values_of(const List<int>& l) {
  V out;
  for (auto* n = l.head; n; n = n->next) out.push_back(n->payload);
  return out;
}

// Links must agree in both directions.
void expect_linked(const List<int>& l) {
  int n = 0;
  const List<int>::Node* prev = nullptr;
  for (auto* node = l.head; node; node = node->next, ++n) {
    EXPECT_EQ(node->prev, prev);
    prev = node;
  }
  // After the loop prev is the last node, or null for an empty list, so an empty list must have a
  // null tail too.
  EXPECT_EQ(prev, l.tail);
  EXPECT_EQ(n, l.count);
}

// live rises with each construction, copies included, and falls with each destruction, so it must
// end at 0.
struct Tracked {
  static int live;
  int value = 0;
  Tracked() { ++live; }
  Tracked(const Tracked& o) : value(o.value) { ++live; }
  Tracked& operator=(const Tracked&) = default;
  ~Tracked() { --live; }
};
int Tracked::live = 0;

}  // namespace

TEST(ListTruncate, KeepsTheFrontOrTheBack) {
  List<int> l = list_of({1, 2, 3, 4});
  FrontTrimList<int> f;
  for (int v : {1, 2, 3, 4}) f.add(v);
  // The result is how many elements were removed, from the back for List and from the front for
  // FrontTrimList.
  EXPECT_EQ(l.truncate(2), 2);
  EXPECT_EQ(f.truncate(2), 2);
  EXPECT_EQ(values_of(l), (V{1, 2}));
  EXPECT_EQ(values_of(f), (V{3, 4}));
  EXPECT_EQ(l.truncate(10), 0);

  List<int> k = list_of({1, 2, 3, 4});
  EXPECT_EQ(k.keep_last(2), 2);
  EXPECT_EQ(values_of(k), (V{3, 4}));
  expect_linked(k);
}

TEST(ListRotate, Cases) {
  // A negative amount turns the other way, so left by -1 equals right by 1 and right by -2 equals
  // left by 2. A full turn of 3 returns true although the order is unchanged, while 0 returns
  // false.
  struct Case {
    bool left;
    int n;
    bool result;
    V after;
  } cases[] = {
      {true, 1, true, {2, 3, 1}},  {true, -1, true, {3, 1, 2}}, {true, 3, true, {1, 2, 3}},
      {false, 1, true, {3, 1, 2}}, {false, -2, true, {3, 1, 2}}, {true, 0, false, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    List<int> l = list_of({1, 2, 3});
    EXPECT_EQ(c.left ? l.rotate_left(c.n) : l.rotate_right(c.n), c.result);
    EXPECT_EQ(values_of(l), c.after) << c.left << " " << c.n;
    expect_linked(l);
  }
  List<int> one = list_of({1});
  EXPECT_FALSE(one.rotate_left(1));
}

TEST(ListNodes, DetachUnlinkAndRelink) {
  List<int> l = list_of({1, 2, 3});
  int outside = 2;
  // Nodes are found by the address of the payload, not by its value: outside also holds 2 yet
  // belongs to no node.
  EXPECT_EQ(l.node_detach(&outside), nullptr);
  EXPECT_EQ(l.count, 3);
  List<int>::Node* middle = l.node_detach(&l.head->next->payload);
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(values_of(l), (V{1, 3}));
  expect_linked(l);
  l.push_back_node(middle);
  EXPECT_EQ(values_of(l), (V{1, 3, 2}));
  expect_linked(l);
  EXPECT_EQ(l.node_unlink(nullptr), nullptr);
  List<int>::Node* n = l.head;
  // The result is the node before the unlinked one. The node itself is not freed, so the test has
  // to delete n.
  EXPECT_EQ(l.node_unlink(n), nullptr);  // the head has no previous node
  delete n;
  EXPECT_FALSE(l.free_node(nullptr));
  EXPECT_EQ(values_of(l), (V{3, 2}));
  expect_linked(l);

  List<int>::Node* out = nullptr;
  int* p = l.add_new_node(&out);
  EXPECT_EQ(&out->payload, p);
  EXPECT_EQ(l.tail, out);
  EXPECT_EQ(*l.add_new_node_front(), 0);
  expect_linked(l);
}

TEST(ListNodes, NodeWalk) {
  List<int> l = list_of({1, 2, 3});
  CollectionPosition p = {};
  EXPECT_EQ(l.node_first(&p), l.head);
  // The cursor already holds the following node when one is returned, so stepping on does not
  // depend on the current node.
  EXPECT_EQ(reinterpret_cast<List<int>::Node*>(p.next), l.head->next);
  EXPECT_EQ(l.node_next(&p)->payload, 2);
  EXPECT_EQ(l.node_next(&p)->payload, 3);
  EXPECT_EQ(l.node_next(&p), nullptr);
  EXPECT_EQ(reinterpret_cast<List<int>::Node*>(p.current), l.tail);  // stays
  EXPECT_EQ(l.node_last(&p), l.tail);
  EXPECT_EQ(l.node_prev(&p)->payload, 2);
}

TEST(ListEdges, EmptyAndNull) {
  List<int> l;
  EXPECT_FALSE(l.remove_first());
  CollectionPosition p;
  EXPECT_FALSE(l.iterate_begin(&p));
  EXPECT_EQ(l.iterate_next(&p), nullptr);
  EXPECT_EQ(l.adopt(nullptr), nullptr);
  EXPECT_EQ(l.prepend_adopt(nullptr), nullptr);
  EXPECT_EQ(l.count, 0);
  List<int> three = list_of({1, 2, 3});
  EXPECT_EQ(three.remove_first(5), 3);
  EXPECT_EQ(three.head, nullptr);
  EXPECT_EQ(three.tail, nullptr);
}

TEST(ListCopy, PrependAllAndCopies) {
  List<int> l = list_of({1, 2});
  List<int> xy = list_of({8, 9});
  // The elements go in front in their own order, 8 then 9, where prepending them one by one would
  // reverse them.
  l.prepend_all(xy);
  EXPECT_EQ(values_of(l), (V{8, 9, 1, 2}));
  List<int> copy(l);
  EXPECT_EQ(values_of(copy), (V{8, 9, 1, 2}));
  copy = xy;
  EXPECT_EQ(values_of(copy), (V{8, 9}));
  expect_linked(copy);
}

TEST(ListLifetimes, PayloadsAreDestroyed) {
  {
    List<Tracked> l;
    Tracked t;
    t.value = 3;
    l.add(t);
    l.prepend(t);
    // A null source adds a default-made element, so the live objects are t and three payloads.
    l.add_copy(nullptr);
    EXPECT_EQ(Tracked::live, 4);
    // The payload lives inside its node, so the object handed in is copied there and destroyed.
    // That leaves t and four payloads, 5 and not 6.
    l.adopt(new Tracked(t));
    EXPECT_EQ(Tracked::live, 5);
    CollectionPosition p{};
    l.iterate_first(&p);
    // The payload leaves the list and taken replaces it, so live stays at 5 (t, taken and three
    // payloads) while count drops to 3.
    Tracked taken = l.take_at_position(&p);
    EXPECT_EQ(taken.value, 3);
    EXPECT_EQ(l.count, 3);
    EXPECT_EQ(Tracked::live, 5);
    l.remove_last();
    EXPECT_EQ(Tracked::live, 4);
  }
  EXPECT_EQ(Tracked::live, 0);
}
