// Key modifiers as the controls receive them with keys and presses.
#pragma once

enum KeyModifier : int {
  modifier_shift = 1,
  modifier_ctrl = 2,
  modifier_alt = 4,
};
