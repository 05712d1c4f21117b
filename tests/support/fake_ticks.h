// A tick count the test moves by hand: FakeTicks::get stands in for the
// system's tick count wherever a seam takes a tick function, and answers
// FakeTicks::now. One clock for every test program (a test file sets `now`
// before it reads ticks).
#pragma once

#include <cstdint>

struct FakeTicks {
  static inline uint32_t now = 1000;
  static uint32_t get() { return now; }
};
