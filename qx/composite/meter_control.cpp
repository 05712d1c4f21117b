// MeterControl (meter_control.h): the value and the drawing.
#include "qx/composite/meter_control.h"

#include <cmath>

#include "qx/controls/control_flags.h"
#include "qx/controls/form_window.h"
#include "qx/window/canvas.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

namespace {

// Every other pixel of a line, starting on the first.
void meter_dotted_line(Canvas& canvas, int x1, int y1, int x2, int y2) {
  // Equal x coordinates select a vertical line; otherwise y2 is ignored and the line runs along
  // y1. Both ends are inclusive: from 10 to 15 the pixels 10, 12 and 14 are set.
  if (x1 == x2) {
    for (int y = y1; y <= y2; y += 2) canvas.pixel_set(x1, y, meter_mark_color);
  } else {
    for (int x = x1; x <= x2; x += 2) canvas.pixel_set(x, y1, meter_mark_color);
  }
}

}  // namespace

MeterControl::MeterControl() {}

void MeterControl::value_set(double fraction) {
  if (!(fraction > 0)) fraction = 0;  // NaN too
  if (fraction > 1) fraction = 1;
  value = fraction;
}

int MeterControl::mark_x(const Rect& r, double fraction) {
  // With left 10 and width 100, a fraction of 0.5 gives 10 + 50 - 1 = 59. A fraction of 0 would
  // give 9, outside the bar, so it is held at 10.
  int x = r.left + static_cast<int>(fraction * r.width()) - 1;
  return x < r.left ? r.left : x;
}

// Counted upwards from the bottom: with bottom 50 and height 20, a fraction of 0.5 gives row 40.
int MeterControl::mark_y(const Rect& r, double fraction) { return r.bottom - static_cast<int>(fraction * r.height()); }

void MeterControl::draw(Canvas& canvas) {
  const Surface* background = skin_element_surface(meter_background_element);
  const Surface* fill = skin_element_surface(meter_fill_element);
  // Without both skin surfaces nothing is painted, not even the marks.
  if (!background || !fill) return;
  int border = window ? window->border_pixels() : 1;
  // The vertical bit is cleared first so that only the control's own setting decides the
  // direction.
  uint32_t bar_flags = background_edge_flags(0) & ~level_bar_vertical;
  if (vertical) bar_flags |= level_bar_vertical;
  if (flags & control_disabled) bar_flags |= level_bar_dimmed;
  canvas.level_bar(rect, value, border, *background, *fill, bar_flags);
  for (int i = 0; i < marks.count; ++i) {
    double f = *marks.at(i);
    if (vertical) {
      int y = mark_y(rect, f);
      meter_dotted_line(canvas, rect.left, y, rect.right, y);
    } else {
      int x = mark_x(rect, f);
      meter_dotted_line(canvas, x, rect.top, x, rect.bottom);
    }
  }
}
