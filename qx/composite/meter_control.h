// MeterControl: a progress bar with optional marks. The value is a fraction
// from 0 to 1; the bar paints the background surface with the filled part
// over it (from the left, or from the bottom when vertical) and a dotted
// line across the bar at each mark. The caller redraws after a change.
// Main thread only.
#pragma once

#include "qx/containers/throng.h"
#include "qx/controls/plain_control.h"

// The skin elements of the bar.
constexpr int meter_background_element = 79;
constexpr int meter_fill_element = 80;
// The colour of the mark lines (0x00BBGGRR).
constexpr uint32_t meter_mark_color = 0x000000;

class MeterControl : public PlainControl {
 public:
  MeterControl();

  using Control::value_set;
  // Stores the fraction clamped to 0 ... 1 (a NaN counts as 0).
  void value_set(double fraction);
  double value_get() const { return value; }

  void draw(Canvas& canvas) override;

  // The column (horizontal bars) or row (vertical bars) of a mark at the
  // fraction inside the rectangle.
  static int mark_x(const Rect& r, double fraction);
  static int mark_y(const Rect& r, double fraction);

  double value = 0;
  bool vertical = false;
  Throng<double> marks;
};
