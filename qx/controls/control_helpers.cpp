// Small general routines kept with the controls.
#include "qx/controls/control_helpers.h"

int text_pair_compare(const TextPair& a, const TextPair& b) {
  if (!a.display_name_w.is_empty()) return a.display_name_w.compare_w_nocase(b.display_name_w);
  return a.name.compare_nocase(b.name);
}

// Answers the value even when the target stays: target 3 and value 5 keep 3 and return 5, where
// min_double_set would return 3.
uint32_t min_unsigned_set(uint32_t& target, uint32_t value) {
  if (value < target) target = value;
  return value;
}

double min_double_set(double& target, double value) {
  if (value < target) target = value;
  return target;
}
