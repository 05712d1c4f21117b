// Clamping, running minimum and maximum, swaps and index wrapping.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "qx/containers/value_helpers.h"

TEST(ValueHelpers, ClampInt) {
  // The low bound is tested first and ends the matter: 5 with bounds 10 and 0 becomes 10 and is
  // not then cut to 0. With the same reversed bounds, 20 passes the low test and is cut to 0.
  struct Case {
    int value, lo, hi, expected;
  } cases[] = {{5, 10, 0, 10}, {5, 0, 3, 3}, {2, 0, 3, 2}, {-1, 0, 3, 0}, {20, 10, 0, 0}};
  for (const Case& c : cases) {
    int v = c.value;
    clamp_int(&v, &c.lo, &c.hi);
    EXPECT_EQ(v, c.expected) << c.value << " in [" << c.lo << ", " << c.hi << "]";
  }
}

TEST(ValueHelpers, ClampDouble) {
  const double lo = 0.0, hi = 5.0;
  double v = 7.0;
  // The result points to lo only when the low bound was applied; otherwise it is &hi, even if the
  // value did not change. NaN fails both comparisons, so it stays and gives &hi.
  EXPECT_EQ(clamp_double(&v, &lo, &hi), &hi);
  EXPECT_EQ(v, 5.0);
  v = 1.0;
  EXPECT_EQ(clamp_double(&v, &lo, &hi), &hi);
  EXPECT_EQ(v, 1.0);
  v = -1.0;
  EXPECT_EQ(clamp_double(&v, &lo, &hi), &lo);
  EXPECT_EQ(v, 0.0);
  v = NAN;
  EXPECT_EQ(clamp_double(&v, &lo, &hi), &hi);
  EXPECT_TRUE(std::isnan(v));
}

TEST(ValueHelpers, MinMax) {
  int target = 3, b = 3;
  EXPECT_EQ(min_set(&target, &b), 3);
  EXPECT_EQ(target, 3);
  b = 1;
  EXPECT_EQ(min_set(&target, &b), 1);
  EXPECT_EQ(target, 1);
  b = 9;
  EXPECT_EQ(min_set(&target, &b), 9);  // returns b even when nothing changed
  EXPECT_EQ(target, 1);
  EXPECT_EQ(max_set(&target, &b), 9);
  EXPECT_EQ(target, 9);
  b = 2;
  EXPECT_EQ(max_set(&target, &b), 2);
  EXPECT_EQ(target, 9);

  int x = 4, y = 4;
  EXPECT_EQ(min_int(&x, &y), 4);
  EXPECT_EQ(max_int(&x, &y), x);
  y = 2;
  EXPECT_EQ(min_int(&x, &y), 2);
  EXPECT_EQ(max_int(&x, &y), 4);
}

TEST(ValueHelpers, Swaps) {
  int32_t a = 1, b = 2;
  swap_ints(&a, &b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  int16_t s = -1, t = 7;
  swap_shorts(&s, &t);
  EXPECT_EQ(s, 7);
  EXPECT_EQ(t, -1);
  int64_t p = INT64_MIN, q = 5;
  swap_int64s(&p, &q);
  EXPECT_EQ(p, 5);
  EXPECT_EQ(q, INT64_MIN);
  struct Rec {
    int v[7];
  } r1 = {{1, 2, 3, 4, 5, 6, 7}}, r2 = {{9, 9, 9, 9, 9, 9, 8}};
  static_assert(sizeof(Rec) == 28);
  swap_record28(&r1, &r2);
  // The last int is checked because a swap of fewer than 28 bytes would leave it behind.
  EXPECT_EQ(r1.v[6], 8);
  EXPECT_EQ(r2.v[0], 1);
  EXPECT_EQ(r2.v[6], 7);
}

TEST(ValueHelpers, IndexWrap) {
  // A negative remainder has the count added: -6 % 5 is -1, which gives 4, and INT_MIN % 7 is -2,
  // which gives 5. A remainder of 0 must stay 0, as for -5, and a count of 0 gives 0 without
  // dividing.
  struct Case {
    int index, count, expected;
  } cases[] = {{-1, 5, 4}, {-6, 5, 4}, {5, 5, 0},  {7, 5, 2},  {-5, 5, 0},
               {3, 5, 3},  {4, 1, 0},  {-3, 0, 0}, {0, 0, 0},  {INT_MIN, 7, 5},
               {INT_MAX, 10, 7}};
  for (const Case& c : cases) {
    int i = c.index;
    index_wrap(&i, &c.count);
    EXPECT_EQ(i, c.expected) << c.index << " mod " << c.count;
  }
}

TEST(ValueHelpers, DefaultHooks) {
  EXPECT_EQ(hook_returns_zero(), 0);
  EXPECT_FALSE(hook_returns_false());
  empty_hook();
}
