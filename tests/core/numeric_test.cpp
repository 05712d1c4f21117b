/*
 * Checks small numeric helpers: rounding, angles in degrees, curves, integer utilities and a
 * stepper that spreads a fraction over whole steps. Plain values are mixed with the edges where
 * such helpers tend to differ, namely negative numbers, halves, exact multiples and zero divisors.
 * RationalStepper is the one with state: set() stores the fraction and returns its quotient cut
 * toward zero, and each step() then yields the next whole amount.
 */
#include <gtest/gtest.h>

#include <climits>

#include "qx/core/numeric.h"

namespace {

TEST(Rounding, HalvesAwayFromZero) {
  EXPECT_EQ(round_to_int(2.5), 3);
  EXPECT_EQ(round_to_int(-2.5), -3);
  EXPECT_EQ(round_to_int(2.49), 2);
  EXPECT_EQ(round_to_int(-0.4), 0);
  EXPECT_EQ(round_float_to_int(1.5f), 2);
  EXPECT_EQ(round_float_to_int(-1.5f), -2);
  EXPECT_EQ(floor_to_int(-1.5), -2);
  EXPECT_EQ(ceil_to_int(-1.5), -1);
  EXPECT_EQ(ceil_to_int(1.1), 2);
}

// A negative step counts decimals, so -2 keeps two; a positive one is the multiple to round to
// (17.5 / 5 = 3.5, up to 4, gives 20); 0 leaves the value alone.
TEST(Rounding, ToStep) {
  EXPECT_NEAR(round_to_step(3.14159, -2), 3.14, 1e-12);
  EXPECT_DOUBLE_EQ(round_to_step(17, 5), 15);
  EXPECT_DOUBLE_EQ(round_to_step(17.5, 5), 20);
  EXPECT_DOUBLE_EQ(round_to_step(1.234, 0), 1.234);
}

TEST(Rounding, Multiples) {
  EXPECT_EQ(round_down_to_multiple(17, 5), 15);
  EXPECT_EQ(round_up_to_multiple(17, 5), 20);
  EXPECT_EQ(round_up_to_multiple(15, 5), 15);
  EXPECT_EQ(round_up_to_multiple(17, 1), 17);
  EXPECT_EQ(round_down_to_multiple(17, 0), 17);
  EXPECT_EQ(div_round_up(7, 2), 4);
  EXPECT_EQ(div_round_up(8, 2), 4);
  // Up means toward positive infinity, also for a negative quotient: -3.5 becomes -3.
  EXPECT_EQ(div_round_up(7, -2), -3);
  EXPECT_EQ(div_round_up(5, 0), INT_MAX);
}

TEST(Angles, DegreesAndBack) {
  EXPECT_NEAR(radians_to_degrees(3.14159265358979), 180, 1e-6);
  EXPECT_NEAR(sin_degrees(90), 1, 1e-9);
  EXPECT_NEAR(cos_degrees(180), -1, 1e-9);
  EXPECT_NEAR(atan_degrees(1), 45, 1e-6);
}

TEST(Curves, LerpBiasSigmoid) {
  EXPECT_EQ(lerp_int(0.5, 10, 20), 15);
  // The result is cut, not rounded: 9.9 gives 9.
  EXPECT_EQ(lerp_int(0.99, 0, 10), 9);
  EXPECT_DOUBLE_EQ(lerp(0.25, 0, 8), 2);
  EXPECT_DOUBLE_EQ(bias_curve(0.5, 1), 0.5);
  EXPECT_DOUBLE_EQ(bias_curve(1, 0), 0);  // c == 0
  EXPECT_NEAR(sigmoid_unit(0), 0, 0.01);
  EXPECT_NEAR(sigmoid_unit(0.5), 0.5, 1e-12);
  EXPECT_NEAR(sigmoid_unit(1), 1, 0.01);
}

TEST(Integers, Helpers) {
  // Set mask bits select the second value, clear ones the first: 0xF000 from 0xFF00 and 0x000F
  // from 0x00FF.
  EXPECT_EQ(merge_bits(0xFF00, 0x00FF, 0x0F0F), 0xF00Fu);
  EXPECT_EQ(digit_count(0, 10), 1);
  EXPECT_EQ(digit_count(9, 10), 1);
  EXPECT_EQ(digit_count(10, 10), 2);
  EXPECT_EQ(digit_count(0xFFFFFFFFu, 16), 8);
  EXPECT_EQ(digit_count(8, 2), 4);
  EXPECT_EQ(factorial64(0), 1);
  // 20! is the largest factorial that fits in 64 signed bits.
  EXPECT_EQ(factorial64(20), 2432902008176640000LL);
  EXPECT_EQ(abs64(-5), 5);
}

TEST(Integers, StepToReach) {
  int v = 3;
  // Two steps go 3, 7, 11. The variable is left on the value reached, which may lie beyond the
  // target.
  EXPECT_EQ(step_to_reach(v, 10, 4), 2);
  EXPECT_EQ(v, 11);
  v = 12;
  EXPECT_EQ(step_to_reach(v, 10, 4), 10);
  EXPECT_EQ(v, 12);
  v = 0;
  EXPECT_EQ(step_to_reach(v, 10, 0), 0);  // a zero step never arrives
  EXPECT_EQ(v, 0);
}

TEST(RationalStepper, StepsSumToNumerator) {
  const struct {
    int num, den;
    int quotient;
  } cases[] = {{10, 3, 3}, {-10, 3, -3}, {10, -3, -3}, {7, 7, 1}, {0, 5, 0}, {1, 4, 0}, {-7, -2, 3}};
  for (const auto& c : cases) {
    RationalStepper s;
    EXPECT_EQ(s.set(c.num, c.den), c.quotient) << c.num << "/" << c.den;
    int steps = c.den < 0 ? -c.den : c.den;
    int sum = 0;
    for (int i = 0; i < steps; i++) sum += s.step();
    // A negative denominator moves its sign to the numerator: -7/-2 takes two steps that sum to 7.
    int expected = c.den < 0 ? -c.num : c.num;
    EXPECT_EQ(sum, expected) << c.num << "/" << c.den;
  }
}

TEST(RationalStepper, NegativeSequence) {
  RationalStepper s;
  EXPECT_EQ(s.set(-10, 3), -3);
  EXPECT_EQ(s.step(), -3);
  EXPECT_EQ(s.step(), -3);
  // The remainder of -1 is paid out in the last step, mirroring the positive 3, 3, 4.
  EXPECT_EQ(s.step(), -4);
  RationalStepper p;
  p.set(10, 3);
  EXPECT_EQ(p.step(), 3);
  EXPECT_EQ(p.step(), 3);
  EXPECT_EQ(p.step(), 4);
}

TEST(RationalStepperDeathTest, ZeroDenominatorIsFatal) {
  // The statement runs in a child process, whose exit code and error output are matched; the
  // pattern accepts either line ending.
  EXPECT_EXIT(
      {
        RationalStepper s;
        s.set(5, 0);
      },
      ::testing::ExitedWithCode(1), "Module: qx_core\r?\nLine: 33490");
}

}  // namespace
