// Small numeric services: rounding, angles in degrees, integer helpers and
// an exact rational stepper.
//
// Rounding to int takes halves away from zero (2.5 -> 3, -2.5 -> -3).
// Angles are in degrees unless a name says radians. Nothing here allocates.
#pragma once

#include <cstdint>

// ---- rounding ----
int round_to_int(double x);
int round_float_to_int(float x);
int floor_to_int(double x);
int ceil_to_int(double x);
// step < 0 means 10^step (-2 rounds to hundredths); step 0 returns x.
double round_to_step(double x, double step);
// For m > 1 only (otherwise a is returned); meant for a >= 0.
int round_down_to_multiple(int a, int m);
int round_up_to_multiple(int a, int m);
// a / b rounded away from zero for positive quotients; INT_MAX for b == 0.
int div_round_up(int a, int b);

// ---- angles ----
double radians_to_degrees(double x);
double degrees_to_radians(double x);
double sin_degrees(double x);
double cos_degrees(double x);
double atan_degrees(double x);

// ---- interpolation and curves ----
int lerp_int(double x, int a, int b);
double lerp(double x, double a, double b);
// t = 2a - 1, c = b - |t| + 1: (t * b / c + 1) / 2, or 0 when c == 0.
double bias_curve(double a, double b);
// An S-curve from about 0 at x = 0 to about 1 at x = 1.
double sigmoid_unit(double x);

// ---- integers ----
uint32_t merge_bits(uint32_t a, uint32_t b, uint32_t mask);
// Number of base-`base` digits of a (1 when a < base); 0 for base < 2.
int digit_count(uint32_t a, int base);
// When value >= target returns target and leaves value alone; otherwise
// advances value by the fewest whole steps that reach target and returns
// that count. A step <= 0 cannot reach anything: 0, value unchanged.
int step_to_reach(int& value, int target, int step);
// n! (1 for n <= 1); wraps above 20.
int64_t factorial64(int n);
int64_t abs64(int64_t v);

// Spreads numerator / denominator over whole steps: over `denominator`
// calls of step() the results add up to the numerator exactly.
// set(10, 3) then step() gives 3, 3, 4.
class RationalStepper {
 public:
  bool negative = false;
  int32_t quotient = 0;
  int32_t remainder = 0;
  int32_t accumulator = 0;
  int32_t denominator = 1;

  // A zero denominator is a fatal internal error. Returns the quotient.
  int set(int numerator, int denominator);
  int step();
};
