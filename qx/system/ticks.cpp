/*
 * Measures time on a 32-bit millisecond counter by modular subtraction, so results hold across the
 * wrap, and puts durations into words. Each reading of the counter goes through tick_now and the
 * function pointer behind it. Swapping that pointer therefore moves ticks_since, tick_reached and
 * the random reseed together.
 */
#include "qx/system/ticks.h"

#include <windows.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "qx/core/random.h"
#include "qx/core/string.h"

namespace {

uint32_t system_ticks() { return GetTickCount(); }
TickFunction ticks = system_ticks;

const char* plural(int64_t n) { return n == 1 ? "" : "s"; }

}  // namespace

uint32_t tick_distance(uint32_t a, uint32_t b) {
  // The subtraction wraps: from 0xFFFFFFF0 to 0x00000010 gives 32. A gap above 2^31 comes out as
  // the shorter way round.
  int32_t d = static_cast<int32_t>(b - a);
  // Widened before negating, since INT32_MIN has no positive int32_t.
  return d < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(d)) : static_cast<uint32_t>(d);
}

uint32_t ticks_since(uint32_t tick) { return tick_distance(tick, tick_now()); }

bool tick_after(uint32_t a, uint32_t b) {
  int64_t d = static_cast<int64_t>(a) - static_cast<int64_t>(b);
  constexpr int64_t half = int64_t{1} << 31;
  // Across the wrap, a = 5 and b = 0xFFFFFFFB give d = -4294967286, at or below -half, so a is
  // after b.
  return (d >= 0 && d < half) || d <= -half;
}

bool tick_reached(uint32_t deadline) { return tick_after(tick_now(), deadline); }

void duration_text(int64_t ms, String& out) {
  char text[96];
  if (ms < 1000) {
    std::snprintf(text, sizeof text, "%" PRId64 " millisecond%s", ms, plural(ms));
  } else if (ms < 100000) {
    std::snprintf(text, sizeof text, "%.1f seconds", static_cast<double>(ms) / 1000.0);
  } else {
    int64_t s = ms / 1000;
    int64_t m = s / 60;
    if (s < 3600) {
      std::snprintf(text, sizeof text, "%" PRId64 " minute%s, %" PRId64 " seconds", m,
                    plural(m), s - 60 * m);
    } else {
      int64_t h = m / 60;
      if (m < 1440) {
        std::snprintf(text, sizeof text, "%" PRId64 " hour%s, %" PRId64 " minutes", h,
                      plural(h), m - 60 * h);
      } else {
        int64_t d = h / 24;
        std::snprintf(text, sizeof text, "%" PRId64 " day%s, %" PRId64 " hours", d, plural(d),
                      h - 24 * d);
      }
    }
  }
  out.assign(text);
}

void duration_text_w(int64_t ms, String& out) {
  String narrow;
  duration_text(ms, narrow);
  out.assign_widened(narrow.c_str());
}

uint64_t random_reseed_with_ticks() {
  uint64_t old_state = random_get_state();
  // The 64-bit sum carries into the high half before it is split into two seeds.
  uint64_t state = old_state + tick_now();
  random_seed(static_cast<uint32_t>(state), static_cast<uint32_t>(state >> 32));
  return old_state;
}

TickFunction tick_function_set(TickFunction function) {
  TickFunction previous = ticks;
  ticks = function ? function : system_ticks;
  return previous;
}

uint32_t tick_now() { return ticks(); }
