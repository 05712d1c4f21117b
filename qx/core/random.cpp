// xorshift64* (Marsaglia's shifts 12, 25, 27 with Vigna's multiplier).
#include "qx/core/random.h"

namespace {

constexpr uint64_t initial_state = 0x9E3779B97F4A7C15ull;
constexpr uint64_t default_seed = 0x2B7E151628AED2A6ull;

uint64_t state = initial_state;

}  // namespace

// The shifted value is stored; the multiplication changes only what is returned.
uint64_t random_next64() {
  uint64_t x = state;
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  state = x;
  return x * 0x2545F4914F6CDD1Dull;
}

int random_int31() { return static_cast<int>(random_next64() & 0x7FFFFFFFu); }

int random_below(int n) { return n < 2 ? 0 : random_int31() % n; }

int random_range(int a, int b) {
  if (a >= b) return b;
  // In 64 bits, because b - a can exceed an int.
  long long span = static_cast<long long>(b) - a + 1;
  if (span > INT32_MAX) return static_cast<int>(a + static_cast<long long>(random_int31()) % span);
  return a + random_below(static_cast<int>(span));
}

double random_unit() {
  uint32_t low = static_cast<uint32_t>(random_next64()) & 0x7FFFFFFFu;
  // 31 bits times 2^-31: the largest value, 2147483647, still gives less than 1.
  return low * (1.0 / 2147483648.0);
}

uint64_t random_seed(uint32_t lo, uint32_t hi) {
  uint64_t previous = state;
  uint64_t next = (static_cast<uint64_t>(hi) << 32) | lo;
  // A zero state would stay zero through every shift and xor, and the generator would return 0 for
  // ever.
  state = next ? next : default_seed;
  return previous;
}

uint64_t random_get_state() { return state; }
