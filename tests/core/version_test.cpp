// Version comparison and three-valued logic.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

#include "qx/core/version.h"

// Pins down how compare_versions orders version texts and how the ternary helpers combine the
// values 0, 1 and 2. Fixed pairs come first, then numbers too long for 64 bits, then generated
// versions checked against an order worked out from the digit strings alone. Pairs in the last two
// groups are compared both ways round, so an answer that depends on argument order fails.
TEST(Versions, Compare) {
  EXPECT_EQ(compare_versions("1.10", "1.9"), 1);
  // When the shared parts are equal, the text with fewer parts is the lesser one, so a missing
  // part is not the same as a part of 0.
  EXPECT_EQ(compare_versions("1.2", "1.2.0"), -1);
  EXPECT_EQ(compare_versions("1.2.0", "1.2"), 1);
  EXPECT_LT(compare_versions("2.0", "2.0a"), 0);
  EXPECT_EQ(compare_versions("2.0b", "2.0a"), 1);
  // A letter counts by its character code and a missing letter as 0, which makes the result 'v' -
  // 0.
  EXPECT_EQ(compare_versions("v16.0", "16.0"), 'v');
  EXPECT_EQ(compare_versions(".5", "0.5"), 0);
  // The result is the difference of the first unequal parts, 2 - 5; the third part no longer
  // matters.
  EXPECT_EQ(compare_versions("1.2.3", "1.5"), -3);
  EXPECT_EQ(compare_versions(nullptr, ""), 0);
  EXPECT_EQ(compare_versions("1-beta", "1 alpha"), 'a' - 'a');  // last letter wins
}

// Numbers of any length compare by value: a newer version on the server is
// never taken for an older one.
TEST(Versions, NumbersOfAnyLength) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"2147483648", "16.0", 1},
      {"2147483647", "2147483648", -1},
      {"4294967296", "1", 1},
      {"4294967297.0", "4294967296.9", 1},
      {"16.4294967296", "16.1", 1},
      {"99999999999999999999", "99999999999999999998", 1},
      {"123456789012345678901234567890", "123456789012345678901234567890", 0},
      {"0000000000000000000000000016.0", "16.0", 0},
      {"1.00000000000000000000000000002", "1.2", 0},
      {"100000000000000000000", "99999999999999999999", 1},
      {"9223372036854775808", "9223372036854775807", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const int r = compare_versions(c.a, c.b);
    // Only the sign is compared, because the size of the result varies with the parts.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
    const int back = compare_versions(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign);
  }
  // The difference of extreme numbers does not overflow.
  EXPECT_EQ(compare_versions("2147483647", "2147483648"), -1);
  // 0 - 4294967296 does not fit an int, so the result stops at INT_MIN and keeps its sign.
  EXPECT_EQ(compare_versions("0", "4294967296"), INT_MIN);
}

// Generated versions (fixed seed): the order is that of the numbers as
// exact values, antisymmetric, and the same as the order of the texts
// padded to one width.
TEST(Versions, GeneratedVersionsOrderByValue) {
  std::mt19937 random(173);
  auto number = [&random]() {
    std::string digits;
    // Gives 0 to 24 digits, leading zeros included; 24 digits are more than a 64-bit integer can
    // hold.
    const int n = static_cast<int>(random() % 25);
    for (int i = 0; i < n; ++i) digits += static_cast<char>('0' + random() % 10);
    return digits.empty() ? std::string("0") : digits;
  };
  auto value = [](const std::string& digits) {  // without leading zeros
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
  };
  for (int round = 0; round < 3000; ++round) {
    const int parts = 1 + static_cast<int>(random() % 4);
    std::string a, b;
    int expected = 0;
    for (int i = 0; i < parts; ++i) {
      // About one part in four is repeated in both versions, so that later parts also get to
      // decide the order.
      const std::string x = number(), y = random() % 4 == 0 ? x : number();
      a += (i ? "." : "") + x;
      b += (i ? "." : "") + y;
      if (expected == 0) {
        const std::string vx = value(x), vy = value(y);
        // Without leading zeros the longer number is the greater, and equal lengths order as text:
        // "0012" against "9" becomes "12" against "9", lengths 2 and 1, so 1.
        expected = vx.size() != vy.size() ? (vx.size() > vy.size() ? 1 : -1) : vx.compare(vy);
        expected = (expected > 0) - (expected < 0);
      }
    }
    SCOPED_TRACE(a + " vs " + b);
    const int r = compare_versions(a.c_str(), b.c_str()), back = compare_versions(b.c_str(), a.c_str());
    ASSERT_EQ((r > 0) - (r < 0), expected);
    ASSERT_EQ((back > 0) - (back < 0), -expected);
  }
}

TEST(Ternary, Tables) {
  for (int a = 0; a <= 2; ++a) {
    for (int b = 0; b <= 2; ++b) {
      // And yields the smaller operand and or the larger: for 1 and 0 the tables expect 0 and 1.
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
  // A value above 2 counts as true here, although ternary_not turns 7 into the middle value 1.
  EXPECT_TRUE(ternary_to_bool(5, false));
  EXPECT_FALSE(ternary_to_bool(0, true));
}
