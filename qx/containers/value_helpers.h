// Small value helpers used all over the framework: clamping in place,
// running minimum and maximum, the smaller or larger of two ints, exchanging
// values and wrapping an index into a range. Operands are passed by address
// so they apply directly to fields. Ties and results are part of the
// contract: min_int / max_int give the first operand on a tie; min_set /
// max_set return *b whatever they did.
//
// Also the shared default bodies of optional hooks: one returning 0, one
// returning false and one doing nothing.
#pragma once

#include <cstdint>
#include <cstring>

// Lower bound first: with *lo > *hi a value below lo ends at lo.
inline void clamp_int(int* value, const int* lo, const int* hi) {
  if (*value < *lo) {
    *value = *lo;
  } else if (*hi < *value) {
    *value = *hi;
  }
}

// Returns lo when the value was raised to it, else hi (also when unchanged).
// A NaN value is never changed.
inline const double* clamp_double(double* value, const double* lo, const double* hi) {
  if (*value < *lo) {
    *value = *lo;
    return lo;
  }
  if (*value > *hi) *value = *hi;
  return hi;
}

inline int min_set(int* target, const int* b) {
  if (*b < *target) *target = *b;
  return *b;
}

inline int max_set(int* target, const int* b) {
  if (*target < *b) *target = *b;
  return *b;
}

inline int min_int(const int* a, const int* b) { return *b < *a ? *b : *a; }
inline int max_int(const int* a, const int* b) { return *a < *b ? *b : *a; }

inline void swap_ints(int32_t* a, int32_t* b) {
  int32_t t = *a;
  *a = *b;
  *b = t;
}

inline void swap_shorts(int16_t* a, int16_t* b) {
  int16_t t = *a;
  *a = *b;
  *b = t;
}

// Also used for 8-byte records, so it moves raw bytes.
inline void swap_int64s(void* a, void* b) {
  unsigned char t[8];
  std::memcpy(t, a, 8);
  std::memmove(a, b, 8);
  std::memcpy(b, t, 8);
}

inline void swap_record28(void* a, void* b) {
  unsigned char t[28];
  std::memcpy(t, a, 28);
  std::memmove(a, b, 28);
  std::memcpy(b, t, 28);
}

// An index outside [0, *count) becomes its non-negative remainder modulo
// *count, or 0 when *count <= 1.
inline void index_wrap(int* index, const int* count) {
  if (*index >= 0 && *index < *count) return;
  if (*count <= 1) {
    *index = 0;
    return;
  }
  int r = *index % *count;  // count > 1, so no overflow
  *index = r < 0 ? r + *count : r;
}

// Shared default bodies of optional hooks.
inline int hook_returns_zero() { return 0; }
inline bool hook_returns_false() { return false; }
inline void empty_hook() {}
