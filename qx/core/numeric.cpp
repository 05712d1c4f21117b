/*
 * Rounds, scales and interpolates numbers, counts digits and steps, and spreads a fraction over
 * whole steps. The free functions keep no state of their own. RationalStepper does: set divides
 * once and restarts the sequence, and each step call then works from the stored quotient and
 * remainder.
 */
#include "qx/core/numeric.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "qx/system/fatal.h"

int round_to_int(double x) { return x < 0 ? (int)(x - 0.5) : (int)(x + 0.5); }

int round_float_to_int(float x) { return x < 0 ? (int)(x - 0.5f) : (int)(x + 0.5f); }

int floor_to_int(double x) { return (int)std::floor(x); }

int ceil_to_int(double x) { return (int)std::ceil(x); }

double round_to_step(double x, double step) {
  // A negative step becomes a power of ten: with -2 the step is 0.01, and 1.237 gives 1.242 /
  // 0.01, cut to 124, then 1.24.
  if (step < 0) step = std::pow(10.0, step);
  if (step == 0) return x;
  return (double)(int)((x + step / 2) / step) * step;
}

int round_down_to_multiple(int a, int m) { return m > 1 ? a - a % m : a; }

int round_up_to_multiple(int a, int m) {
  if (m <= 1) return a;
  int r = a % m;
  return r == 0 ? a : a + m - r;
}

int div_round_up(int a, int b) {
  if (b == 0) return INT_MAX;
  if (b < 0) {
    a = -a;
    b = -b;
  }
  return (a + b - 1) / b;
}

double radians_to_degrees(double x) { return x * 57.2957795786; }

double degrees_to_radians(double x) { return x * 0.0174532925; }

double sin_degrees(double x) { return std::sin(degrees_to_radians(x)); }

double cos_degrees(double x) { return std::cos(degrees_to_radians(x)); }

double atan_degrees(double x) { return radians_to_degrees(std::atan(x)); }

int lerp_int(double x, int a, int b) { return a + (int)((b - a) * x); }

double lerp(double x, double a, double b) { return (b - a) * x + a; }

double bias_curve(double a, double b) {
  double t = 2 * a - 1;
  double c = b - std::fabs(t) + 1;
  if (c == 0) return 0;
  return (t * b / c + 1) * 0.5;
}

double sigmoid_unit(double x) {
  double e = std::exp(12 * x - 6);
  return e / (e + 1);
}

uint32_t merge_bits(uint32_t a, uint32_t b, uint32_t mask) { return (a & ~mask) | (b & mask); }

int digit_count(uint32_t a, int base) {
  if (base < 2) return 0;
  int n = 1;
  while (a >= (uint32_t)base) {
    a /= (uint32_t)base;
    n++;
  }
  return n;
}

int step_to_reach(int& value, int target, int step) {
  if (value >= target) return target;
  if (step <= 0) return 0;
  long long gap = (long long)target - value;
  // Division rounded up: from 3 to 10 by 4, the gap 7 gives (7 + 3) / 4 = 2 steps and value 11.
  long long n = (gap + step - 1) / step;
  value = (int)(value + n * step);
  return (int)n;
}

int64_t factorial64(int n) {
  int64_t r = 1;
  // Multiplied as unsigned because signed overflow would be undefined.
  for (int i = 2; i <= n; i++) r = (int64_t)((uint64_t)r * (uint64_t)i);
  return r;
}

int64_t abs64(int64_t v) { return v < 0 ? -v : v; }

int RationalStepper::set(int numerator, int den) {
  if (den == 0) internal_fatal_error("qx_core", 33490);
  if (den < 0) {
    numerator = -numerator;
    den = -den;
  }
  // Kept apart because the quotient can lose the sign: -1 / 3 has quotient 0, yet the steps must
  // be 0, 0, -1.
  negative = numerator < 0;
  denominator = den;
  quotient = numerator / den;
  remainder = std::abs(numerator % den);
  accumulator = 0;
  return quotient;
}

int RationalStepper::step() {
  accumulator += remainder;
  if (accumulator < denominator) return quotient;
  accumulator -= denominator;
  return negative ? quotient - 1 : quotient + 1;
}
