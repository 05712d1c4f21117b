// Stepping the integer written around a position of a text: finding its
// span (digits, with a '-' directly before them) and the stepped number,
// computed in 64 bits.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

// The span [start, end) of the integer around position in the units of a
// text (C is char or wchar_t): leftwards over digits and one '-' before
// them, rightwards over a '-' at the position and the digits after. False
// when the span holds no digit.
template <class C>
bool integer_span_find(const C* units, int n, int position, int& start, int& end) {
  auto digit = [&](int i) { return i >= 0 && i < n && units[i] >= '0' && units[i] <= '9'; };
  if (position < 0) position = 0;
  if (position > n) position = n;
  start = position;
  while (digit(start - 1)) --start;
  if (start > 0 && units[start - 1] == '-') --start;
  end = position;
  if (end == start && end < n && units[end] == '-') ++end;
  while (digit(end)) ++end;
  for (int i = start; i < end; ++i)
    if (digit(i)) return true;
  return false;
}

// The number in the span plus delta, written in decimal into out; false
// when the number or the result does not fit 64 bits.
template <class C>
bool integer_span_stepped(const C* units, int start, int end, int delta, String& out) {
  bool negative = start < end && units[start] == '-';
  uint64_t magnitude = 0;
  for (int i = negative ? start + 1 : start; i < end; ++i) {
    uint64_t d = static_cast<uint64_t>(units[i] - '0');
    if (magnitude > (UINT64_MAX - d) / 10) return false;
    magnitude = magnitude * 10 + d;
  }
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  if (magnitude > limit) return false;
  int64_t value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  if ((delta > 0 && value > INT64_MAX - delta) || (delta < 0 && value < INT64_MIN - delta)) return false;
  value += delta;
  char buffer[24];
  int k = 0;
  uint64_t m = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    buffer[k++] = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m);
  if (value < 0) buffer[k++] = '-';
  char* d = out.length_set(k);
  for (int i = 0; i < k; ++i) d[i] = buffer[k - 1 - i];
  return true;
}
