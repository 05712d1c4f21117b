// PlainControl: the framework's minimal concrete control: no border, never
// focused, optionally running a command when clicked. Dividers, sliders and
// group boxes derive from it. BlankLineControl fills one empty text line of
// a form (a Control of its own, kind 0).
// Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/controls/control.h"

// The command source of a click.
constexpr int command_source_click = 1;

class PlainControl : public Control {
 public:
  PlainControl();

  bool value_is_default() override { return true; }
  bool mouse_left_click(int x, int y, int keys) override;

  // The command run by a click; INT_MIN = none.
  int32_t click_command = INT_MIN;
};

class BlankLineControl : public Control {
 public:
  BlankLineControl();

  int height_preferred_get(int available_width) override;

  bool collapsed = false;
};
