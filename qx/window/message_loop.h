// Throttled message pumping for long work on the main thread.
//
// A long operation keeps a ThrottledPump and calls `pump_throttled` (or
// `pump_throttled_no_input`, which drops keyboard and mouse input) between
// steps; messages are pumped only when more than throttled_pump_ms have
// passed since the last pump (absolute tick difference). The pumps are the
// system layer's pump_messages and pump_messages_no_input.
#pragma once

#include <cstdint>

constexpr uint32_t throttled_pump_ms = 25;

struct ThrottledPump {
  uint32_t last_tick = 0;
};

// True when it pumped.
bool pump_throttled(ThrottledPump& pump);
bool pump_throttled_no_input(ThrottledPump& pump);
