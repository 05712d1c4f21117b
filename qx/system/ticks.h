// Tick arithmetic that survives the 49-day wrap of GetTickCount, and
// durations in words.
#pragma once

#include <cstdint>

class String;

uint32_t tick_distance(uint32_t a, uint32_t b);  // |b - a| as signed 32-bit
uint32_t ticks_since(uint32_t tick);
// Whether tick a is at or after tick b, across the wrap.
bool tick_after(uint32_t a, uint32_t b);
bool tick_reached(uint32_t deadline);

// "1 millisecond", "1.5 seconds", "1 minute, 40 seconds", "1 hour, 0
// minutes", "1 day, 1 hours": only the first number decides its plural.
void duration_text(int64_t milliseconds, String& out);
void duration_text_w(int64_t milliseconds, String& out);

// Adds GetTickCount to the random generator's state; returns the old state.
uint64_t random_reseed_with_ticks();

// Test seam: the tick count (null restores GetTickCount).
using TickFunction = uint32_t (*)();
TickFunction tick_function_set(TickFunction ticks);
uint32_t tick_now();
