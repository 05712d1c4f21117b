// The pseudo-random generator and the picks derived from it.
#include <gtest/gtest.h>

#include "qx/core/random.h"

namespace {

// Restores the process-wide state after each test.
class Random : public ::testing::Test {
 protected:
  // The state is process-wide, so a test that seeds the generator would otherwise change what
  // later tests in the same program draw.
  void SetUp() override { saved = random_get_state(); }
  // random_seed takes the low word first, so the saved 64-bit state is split into its low and high
  // halves in that order.
  void TearDown() override { random_seed(static_cast<uint32_t>(saved), static_cast<uint32_t>(saved >> 32)); }
  uint64_t saved = 0;
};

}  // namespace

TEST_F(Random, XorshiftStarFromStateOne) {
  // From state 1 both right shifts contribute nothing and the left shift by 25 gives 1 + 2^25 =
  // 0x2000001. The output is that state times the xorshift64* multiplier, cut to 64 bits.
  random_seed(1, 0);
  EXPECT_EQ(random_next64(), 0x47E4CE4B896CDD1Dull);
  EXPECT_EQ(random_get_state(), 0x2000001ull);
}

TEST_F(Random, SeedReturnsThePreviousState) {
  random_seed(0x89ABCDEFu, 0x01234567u);
  EXPECT_EQ(random_get_state(), 0x0123456789ABCDEFull);
  EXPECT_EQ(random_seed(5, 0), 0x0123456789ABCDEFull);
  EXPECT_EQ(random_get_state(), 5u);
}

TEST_F(Random, TheDefaultSeedRepeatsItsSequence) {
  // Xorshift cannot leave an all-zero state, so two zero seeds have to select a fixed nonzero one.
  random_seed(0, 0);
  uint64_t state = random_get_state();
  EXPECT_NE(state, 0u);
  uint64_t first[5];
  for (uint64_t& v : first) v = random_next64();
  random_seed(0, 0);
  EXPECT_EQ(random_get_state(), state);
  for (uint64_t v : first) EXPECT_EQ(random_next64(), v);
}

TEST_F(Random, DerivedPicksUseTheNextOutput) {
  random_seed(12345, 678);
  uint64_t raw = random_next64();
  // Every draw advances the state, so each pick needs the same seed again to be compared with the
  // same raw output.
  random_seed(12345, 678);
  EXPECT_EQ(random_int31(), static_cast<int>(raw & 0x7FFFFFFF));
  random_seed(12345, 678);
  EXPECT_EQ(random_below(1000), static_cast<int>(raw & 0x7FFFFFFF) % 1000);
  random_seed(12345, 678);
  // Dividing a 31-bit value by 2^31 keeps the result below 1.
  EXPECT_EQ(random_unit(), static_cast<double>(raw & 0x7FFFFFFF) / 2147483648.0);
}

TEST_F(Random, DegenerateRanges) {
  struct Case {
    // When a is not below b, the range collapses to b: (7, 3) gives 3.
    int a, b, expected;
  } ranges[] = {{5, 5, 5}, {7, 3, 3}, {-1, -9, -9}};
  for (const Case& c : ranges) EXPECT_EQ(random_range(c.a, c.b), c.expected);
  EXPECT_EQ(random_below(1), 0);
  EXPECT_EQ(random_below(0), 0);
  EXPECT_EQ(random_below(-7), 0);
}

TEST_F(Random, PicksStayInTheirRanges) {
  random_seed(0, 0);
  for (int i = 0; i < 2000; ++i) {
    int below = random_below(10);
    ASSERT_GE(below, 0);
    ASSERT_LT(below, 10);
    int in_range = random_range(-3, 3);
    ASSERT_GE(in_range, -3);
    ASSERT_LE(in_range, 3);
    double unit = random_unit();
    ASSERT_GE(unit, 0.0);
    ASSERT_LT(unit, 1.0);
    ASSERT_GE(random_int31(), 0);
    // The span of 2^32 values does not fit in an int. Any result is in range, so the call itself
    // is the test.
    int wide = random_range(INT_MIN, INT_MAX);
    (void)wide;
  }
}
