// Margins: space on the four sides of a text or control, in interface units
// (doubles); converted to pixels through a window's interface-unit or gap
// conversion (interface_metrics.cpp).
#pragma once

#include "qx/core/geometry.h"

class WindowBase;

struct Margins {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;

  // The four sides in pixels by the interface-unit conversion of window
  // (the screen's when null).
  Rect to_pixels(const WindowBase* window) const;
  // The four sides in gap pixels.
  Rect to_gap_pixels(const WindowBase* window) const;
  int horizontal_pixels(const WindowBase* window) const;
  int vertical_pixels(const WindowBase* window) const;
  int horizontal_gap_pixels(const WindowBase* window) const;
  int vertical_gap_pixels(const WindowBase* window) const;
  Size size_pixels(const WindowBase* window) const;
};
