// Version comparison and three-valued logic.
#include <gtest/gtest.h>

#include "qx/core/version.h"

TEST(Versions, Compare) {
  EXPECT_EQ(compare_versions("1.10", "1.9"), 1);
  EXPECT_EQ(compare_versions("1.2", "1.2.0"), -1);
  EXPECT_EQ(compare_versions("1.2.0", "1.2"), 1);
  EXPECT_LT(compare_versions("2.0", "2.0a"), 0);
  EXPECT_EQ(compare_versions("2.0b", "2.0a"), 1);
  EXPECT_EQ(compare_versions("v16.0", "16.0"), 'v');
  EXPECT_EQ(compare_versions(".5", "0.5"), 0);
  EXPECT_EQ(compare_versions("1.2.3", "1.5"), -3);
  EXPECT_EQ(compare_versions(nullptr, ""), 0);
  EXPECT_EQ(compare_versions("1-beta", "1 alpha"), 'a' - 'a');  // last letter wins
  // The difference of extreme numbers does not overflow.
  EXPECT_GT(compare_versions("2147483647", "2147483648"), 0);  // the second wraps to INT_MIN
  EXPECT_LT(compare_versions("2147483648", "2147483647"), 0);
}

TEST(Ternary, Tables) {
  for (int a = 0; a <= 2; ++a) {
    for (int b = 0; b <= 2; ++b) {
      int expected_and = (a == 0 || b == 0) ? 0 : (a == 2 && b == 2 ? 2 : 1);
      int expected_or = (a == 2 || b == 2) ? 2 : (a || b ? 1 : 0);
      EXPECT_EQ(ternary_and(a, b), expected_and) << a << b;
      EXPECT_EQ(ternary_or(a, b), expected_or) << a << b;
    }
  }
  EXPECT_EQ(ternary_not(0), 2);
  EXPECT_EQ(ternary_not(2), 0);
  EXPECT_EQ(ternary_not(7), 1);
  EXPECT_EQ(ternary_normalize(-3), 1);
  EXPECT_EQ(ternary_normalize(2), 2);
  EXPECT_TRUE(ternary_to_bool(1, true));
  EXPECT_FALSE(ternary_to_bool(1, false));
  EXPECT_TRUE(ternary_to_bool(5, false));
  EXPECT_FALSE(ternary_to_bool(0, true));
}
