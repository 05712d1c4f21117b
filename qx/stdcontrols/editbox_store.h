// How the calculator's and the calendar's Store write their value into the
// edit box they were opened from.
#pragma once

#include <cstdint>

// A bit of EditboxControl::options2: the box stands for one value (a
// table's cell editor), so Store replaces its whole text; without it a
// multi-line box takes the value at the caret.
constexpr uint32_t editbox2_store_replaces = 0x40000000;
