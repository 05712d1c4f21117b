// SpacerControl: empty room of a given height in a form (interface units),
// transparent and passive.
// Main thread only.
#pragma once

#include "qx/controls/plain_control.h"

class SpacerControl : public PlainControl {
 public:
  explicit SpacerControl(double height_units = 0);

  // The height in pixels of the hosting window.
  int height_preferred_get(int available_width) override;

  double height = 0;  // interface units
};
