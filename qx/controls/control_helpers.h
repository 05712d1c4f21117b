// Small general routines kept with the controls: the order of name records
// (a name and an optional display name) and the two lowering setters.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

// A named entry: its name and its display name in UTF-16 (may be empty).
struct TextPair {
  String name;
  String display_name_w;
};

// Orders by the display names without case when the first record has one
// (even when the second has none), else by the names without case; < 0,
// 0 or > 0.
int text_pair_compare(const TextPair& a, const TextPair& b);

// Lowers the target to the value when the value is smaller (unsigned);
// answers the value.
uint32_t min_unsigned_set(uint32_t& target, uint32_t value);
// Lowers the target to the value when the value is smaller; answers the
// target.
double min_double_set(double& target, double value);
