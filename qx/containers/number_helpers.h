// Small number helpers: clamping a float, the larger of two doubles, a
// division that answers 0 for a zero divisor, and wrapping an index to the
// other end of a range.
#pragma once

// x := lo when x < lo, else hi when x > hi; answers the bound that applied,
// or hi when none did.
inline const float& clamp_float(float& x, const float& lo, const float& hi) {
  if (x < lo) {
    x = lo;
    return lo;
  }
  if (x > hi) x = hi;
  return hi;
}

inline double max_double(const double& a, const double& b) { return b > a ? b : a; }

// a := b when b is larger; answers a.
inline double& max_double_in_place(double& a, const double& b) {
  if (b > a) a = b;
  return a;
}

// a / b, and 0 when b is 0.
inline double safe_divide(int a, int b) { return b == 0 ? 0.0 : static_cast<double>(a) / b; }

// An index below 0 becomes count - 1, one at or past count becomes 0; true
// when it wrapped. (index_wrap of value_helpers.h takes the remainder
// instead.)
inline bool wrap_index(int& i, int count) {
  if (i < 0) {
    i = count - 1;
    return true;
  }
  if (i >= count) {
    i = 0;
    return true;
  }
  return false;
}
