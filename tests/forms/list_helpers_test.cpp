// The list and collection helpers: moving a node to the front, sorting a
// list by relinking its nodes, sorting objects by their own comparison and
// pointers to ints by their values; and exchanging two buttons or two
// radio buttons in a window.
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/containers/collection_sort.h"
#include "qx/containers/list.h"
#include "qx/controls/button.h"
#include "qx/controls/radio.h"
#include "qx/core/date.h"
#include "qx/forms/control_swaps.h"

namespace {

// Checks helpers that reorder lists, and two that exchange controls. The list tests compare the
// order from the head with the order from the tail, since relinking can leave one direction right
// and the other broken. The swap tests put two controls in one window and check which properties
// move with the content and which stay with the place. This function gives the walk from the head.
std::vector<int> list_helpers_values(List<int>& list) {
  std::vector<int> out;
  for (int v : list) out.push_back(v);
  return out;
}

// Walks backwards too: the links and the tail must agree with the head's
// walk.
std::vector<int> list_helpers_backwards(List<int>& list) {
  std::vector<int> out;
  // Inserts at the front, so the result reads from head to tail and can be compared directly with
  // the forward walk.
  for (List<int>::Node* n = list.tail; n; n = n->prev) out.insert(out.begin(), n->payload);
  return out;
}

// Returns the first node with the value, or null when there is none, so callers should look for a
// value that occurs once.
List<int>::Node* list_helpers_node(List<int>& list, int value) {
  for (List<int>::Node* n = list.head; n; n = n->next)
    if (n->payload == value) return n;
  return nullptr;
}

struct FrontCase {
  std::vector<int> items;
  int moved;  // 0: a null node
  // True when the node was moved; false for a null node or one that is already first.
  bool answer;
  std::vector<int> after;
};

TEST(ListHelpers, MoveToFront) {
  // Covers the last, a middle and the first node, a null one, and a list of one. Moving 3 out of
  // {1, 2, 3} makes 2 the new tail, which the backward walk checks.
  const FrontCase cases[] = {
      {{1, 2, 3}, 3, true, {3, 1, 2}},  // the tail follows
      {{1, 2, 3}, 2, true, {2, 1, 3}},
      {{1, 2, 3}, 1, false, {1, 2, 3}},  // already first
      {{1, 2, 3}, 0, false, {1, 2, 3}},
      {{4}, 4, false, {4}},
  };
  for (const FrontCase& c : cases) {
    List<int> list;
    for (int v : c.items) list.add(v);
    EXPECT_EQ(list.move_to_front(c.moved ? list_helpers_node(list, c.moved) : nullptr), c.answer) << c.moved;
    EXPECT_EQ(list_helpers_values(list), c.after);
    EXPECT_EQ(list_helpers_backwards(list), c.after);
    EXPECT_EQ(list.count, static_cast<int>(c.after.size()));
  }
}

TEST(ListHelpers, SortRelinksTheNodes) {
  List<int> list;
  for (int v : {5, 1, 4, 1, 3}) list.add(v);
  // Taken before sorting. As the largest value, 5 must end up last, and comparing node addresses
  // shows that the node itself moved and not just its payload.
  List<int>::Node* five = list_helpers_node(list, 5);
  // The comparison returns a negative number when a goes first, so swapping the operands, as
  // below, gives descending order.
  list.sort([](int a, int b) { return a - b; });
  EXPECT_EQ(list_helpers_values(list), (std::vector<int>{1, 1, 3, 4, 5}));
  EXPECT_EQ(list_helpers_backwards(list), (std::vector<int>{1, 1, 3, 4, 5}));
  EXPECT_EQ(list.tail, five) << "the same node, relinked";
  list.sort([](int a, int b) { return b - a; });
  EXPECT_EQ(list_helpers_values(list), (std::vector<int>{5, 4, 3, 1, 1}));
  // A single node has no neighbour to compare with and must come through unchanged.
  List<int> one;
  one.add(9);
  one.sort([](int a, int b) { return a - b; });
  EXPECT_EQ(list_helpers_values(one), (std::vector<int>{9}));
}

TEST(ListHelpers, SortByCompareUsesTheObjectsOwnOrder) {
  List<Date> dates;
  dates.add(Date(2000, 1, 2));
  dates.add(Date(1999, 12, 31));
  dates.add(Date(2001, 5, 5));
  // The second round sorts the list the first one left ascending, so it has to reverse it
  // completely. The years differ, so they are enough to show the order.
  for (bool descending : {false, true}) {
    sort_by_compare(dates, descending);
    std::vector<int> years;
    for (const Date& d : dates) years.push_back(d.year);
    EXPECT_EQ(years, descending ? (std::vector<int>{2001, 2000, 1999}) : (std::vector<int>{1999, 2000, 2001}));
  }
  // Pointers to objects are ordered by the objects.
  Date a(2010, 1, 1), b(2005, 1, 1);
  // The order must come from the dates and not the addresses: b (2005) goes before a (2010),
  // though it was added second.
  List<Date*> pointers;
  pointers.add(&a);
  pointers.add(&b);
  sort_by_compare(pointers, false);
  EXPECT_EQ(*pointers.first(), &b);
}

TEST(ListHelpers, SortIntsIndirect) {
  int values[] = {30, 10, 20};
  for (bool descending : {false, true}) {
    List<int*> list;
    // Taken by reference, so the list points at the array's own elements and not at a loop copy
    // that is soon gone.
    for (int& v : values) list.add(&v);
    sort_ints_indirect(list, descending);
    std::vector<int> seen;
    for (int* p : list) seen.push_back(*p);
    EXPECT_EQ(seen, descending ? (std::vector<int>{30, 20, 10}) : (std::vector<int>{10, 20, 30}));
  }
}

using ControlSwapTest = FormTest;

TEST_F(ControlSwapTest, ButtonsExchangeTheirContentsAndKeepTheirPlaces) {
  FormWindow w;
  ButtonControl ok, cancel;
  ok.text_set("OK");
  ok.command_plain = 11021;
  cancel.text_set("Cancel");
  cancel.command_plain = 11022;
  ok.window_set(&w);
  cancel.window_set(&w);
  // Different places, set before the swap, so that a rectangle moved along with the text would be
  // noticed.
  ok.rect = Rect(0, 0, 50, 20);
  cancel.rect = Rect(60, 0, 110, 20);
  swap_buttons(ok, cancel);
  // Text and command travel together: the left button now reads "Cancel" and sends 11022, while
  // window and rectangle stay with the object.
  EXPECT_STREQ(ok.text_get().c_str(), "Cancel");
  EXPECT_EQ(ok.command_plain, 11022);
  EXPECT_STREQ(cancel.text_get().c_str(), "OK");
  EXPECT_EQ(cancel.command_plain, 11021);
  EXPECT_EQ(ok.window, &w);
  EXPECT_EQ(cancel.window, &w);
  EXPECT_EQ(ok.rect.left, 0);
  EXPECT_EQ(cancel.rect.left, 60);
  // Takes the controls out of the window before the locals are destroyed.
  ok.window_set(nullptr);
  cancel.window_set(nullptr);
}

TEST_F(ControlSwapTest, RadiosKeepTheirGroups) {
  FormWindow w;
  RadioControl first, second;
  first.text_set("First");
  first.group = 1;
  second.text_set("Second");
  second.group = 2;
  // Just the second button is checked, so the mark can be followed: after the swap it is on the
  // first, along with the text "Second".
  second.check_set(true, 0);
  first.window_set(&w);
  second.window_set(&w);
  swap_radios(first, second);
  EXPECT_STREQ(first.text_get().c_str(), "Second");
  EXPECT_TRUE(first.is_checked());
  // The group belongs to the place, not the content, so it stays 1 here and 2 on the other button.
  EXPECT_EQ(first.group, 1);
  EXPECT_STREQ(second.text_get().c_str(), "First");
  EXPECT_FALSE(second.is_checked());
  EXPECT_EQ(second.group, 2);
  first.window_set(nullptr);
  second.window_set(nullptr);
}

}  // namespace
