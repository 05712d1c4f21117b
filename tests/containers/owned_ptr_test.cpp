// OwnedPtr (owning or borrowing holders and their copy policies) and
// Mutuality (two-way links that clear each other).
#include <gtest/gtest.h>

#include "qx/containers/mutuality.h"
#include "qx/containers/owned_ptr.h"

namespace {

struct Thing {
  static int live;
  int value = 0;
  Thing() { ++live; }
  explicit Thing(int v) : value(v) { ++live; }
  Thing(const Thing& o) : value(o.value) { ++live; }
  virtual ~Thing() { --live; }
};
int Thing::live = 0;

using CopyableThing = OwnedPtr<Thing, OwnedPtrCopy::copyable>;

struct Shared {
  static int live;
  Shared() { ++live; }
  ~Shared() { --live; }
};
int Shared::live = 0;

// Pairs two links as the control framework does: a owns the record.
void pair(Mutuality<Shared>& a, Mutuality<Shared>& b) {
  a.object = b.object = new Shared;
  a.owns = true;
  b.owns = false;
  a.partner = &b;
  b.partner = &a;
}

class OwnedPtrTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(Thing::live, 0); }
};

}  // namespace

TEST_F(OwnedPtrTest, StatesAndReset) {
  Thing shared(7);
  {
    OwnedPtr<Thing> h;
    EXPECT_EQ(h.ptr, nullptr);
    EXPECT_TRUE(h.owns);
    h.assign_borrowed(&shared);
    EXPECT_FALSE(h.owns);
    h.reset();  // borrowing: nothing freed
    EXPECT_EQ(Thing::live, 1);
    EXPECT_TRUE(h.owns);
    h.ptr = new Thing(1);  // stored straight in: owned
    EXPECT_EQ(Thing::live, 2);
    h.adopt(new Thing(2));  // the previous one is destroyed
    EXPECT_EQ(Thing::live, 2);
    EXPECT_EQ(h->value, 2);
    h.clone_from(&shared);
    EXPECT_EQ(h->value, 7);
    EXPECT_NE(h.ptr, &shared);
    h.clone_from(h.ptr);  // its own object as the source
    EXPECT_EQ(h->value, 7);
    h.clone_from(nullptr);
    EXPECT_EQ(h->value, 0);
    EXPECT_EQ(Thing::live, 2);
  }
  EXPECT_EQ(Thing::live, 1);
}

TEST_F(OwnedPtrTest, AssignFromFollowsTheSource) {
  Thing outside(5);
  CopyableThing owner;
  owner.adopt(new Thing(3));
  CopyableThing borrower;
  borrower.assign_borrowed(&outside);
  CopyableThing empty;

  CopyableThing h;
  h.assign_from(owner);  // an owned copy
  EXPECT_TRUE(h.owns);
  EXPECT_NE(h.ptr, owner.ptr);
  owner.reset();
  EXPECT_EQ(h->value, 3);  // the copy outlives its source's object
  h.assign_from(borrower);  // borrowing the same object
  EXPECT_FALSE(h.owns);
  EXPECT_EQ(h.ptr, &outside);
  h.assign_from(empty);
  EXPECT_EQ(h.ptr, nullptr);
  EXPECT_TRUE(h.owns);

  CopyableThing copy(borrower);
  EXPECT_EQ(copy.ptr, &outside);
  borrower.reset();
  EXPECT_EQ(outside.value, 5);  // neither holder frees a borrowed object
  owner.adopt(new Thing(9));
  copy = owner;
  EXPECT_EQ(copy->value, 9);
  EXPECT_NE(copy.ptr, owner.ptr);
}

TEST_F(OwnedPtrTest, ACopyOfANonCopyableHolderStartsEmpty) {
  OwnedPtr<Thing> h;
  h.adopt(new Thing(1));
  OwnedPtr<Thing> copy(h);
  EXPECT_EQ(copy.ptr, nullptr);
  EXPECT_TRUE(copy.owns);
  EXPECT_EQ(Thing::live, 1);
}

TEST(OwnedPtrDeathTest, RefusedCopies) {
  OwnedPtr<Thing> a, b;
  EXPECT_EXIT(a = b, ::testing::ExitedWithCode(1), "Module: qx_core\r\nLine: 10622");
  OwnedPtr<Thing, OwnedPtrCopy::no_copy_construction> c, d;
  c = d;  // assignment is allowed
  using NoCopyConstruction = OwnedPtr<Thing, OwnedPtrCopy::no_copy_construction>;
  EXPECT_EXIT({ NoCopyConstruction e(c); }, ::testing::ExitedWithCode(1),
              "Module: qx_core\r\nLine: 10707");
}

TEST(Mutuality, DestroyingEitherEndClearsBoth) {
  for (bool from_owner : {true, false}) {
    Mutuality<Shared> a, b;
    pair(a, b);
    (from_owner ? a : b).destroy();
    EXPECT_EQ(Shared::live, 0) << from_owner;
    for (Mutuality<Shared>* end : {&a, &b}) {
      EXPECT_EQ(end->object, nullptr);
      EXPECT_EQ(end->partner, nullptr);
      EXPECT_FALSE(end->owns);
    }
  }
  {
    Mutuality<Shared> a, b;
    pair(a, b);
    Mutuality<Shared>* heap_end = new Mutuality<Shared>;
    Mutuality<Shared> c;
    pair(*heap_end, c);
    delete heap_end;  // the destructor is destroy
    EXPECT_EQ(c.partner, nullptr);
    EXPECT_EQ(Shared::live, 1);
  }
  EXPECT_EQ(Shared::live, 0);
}

TEST(Mutuality, CopiesAreFreshAndAssignmentChangesNothing) {
  Mutuality<Shared> a, b;
  pair(a, b);
  Mutuality<Shared> copy(a);
  EXPECT_EQ(copy.object, nullptr);
  EXPECT_EQ(copy.partner, nullptr);
  Mutuality<Shared> other;
  other = a;
  EXPECT_EQ(other.object, nullptr);
  a = other;
  EXPECT_EQ(a.partner, &b);
  b.reset();  // not the owner: the record stays with a
  EXPECT_EQ(Shared::live, 1);
  Mutuality<Shared> lone;
  lone.object = new Shared;
  lone.owns = true;
  lone.destroy();  // no partner: frees only what it owns
  EXPECT_EQ(Shared::live, 1);
}

TEST(Mutuality, PairWithSharesOneRecordAndUnlinksEarlierPartners) {
  {
    Mutuality<Shared> a, b, c;
    Shared* record = a.pair_with(b);
    EXPECT_EQ(Shared::live, 1);
    EXPECT_EQ(a.object, record);
    EXPECT_EQ(b.object, record);
    EXPECT_TRUE(a.owns);
    EXPECT_FALSE(b.owns);
    EXPECT_EQ(a.partner, &b);
    EXPECT_EQ(b.partner, &a);
    EXPECT_EQ(a.pair_with(b), record);  // already partners
    EXPECT_EQ(Shared::live, 1);
    c.pair_with(b);  // b leaves a
    EXPECT_EQ(Shared::live, 1);
    EXPECT_EQ(a.object, nullptr);
    EXPECT_EQ(a.partner, nullptr);
    EXPECT_EQ(b.partner, &c);
    EXPECT_TRUE(c.owns);
    a.pair_with(c);  // c leaves b; b stays empty
    EXPECT_EQ(b.object, nullptr);
    EXPECT_EQ(Shared::live, 1);
  }
  EXPECT_EQ(Shared::live, 0);
}
