// BusySpinner (busy_spinner.h): the figure-eight path and the frames.
#include "qx/forms/busy_spinner.h"

#include <cmath>

#include "qx/window/canvas.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/window_base.h"

namespace {

constexpr double spinner_two_pi = 6.283185307179586;

}  // namespace

BusySpinner::BusySpinner(WindowBase* on) {
  if (on) start(on);
}

void BusySpinner::start(WindowBase* on) {
  // Null leaves the animation unstarted, so start can be called later with a window.
  if (!on) return;
  int side = units_to_pixels_int(busy_spinner_square_units, on);
  Rect content = on->content_rect_get();
  int left = content.left + (content.width() - side) / 2;
  int top = content.top + (content.height() - side) / 2;
  // The edges are inclusive: a side of 80 runs from left to left + 79, which is why widths are
  // taken as right - left + 1 elsewhere.
  rect = Rect(left, top, left + side - 1, top + side - 1);
  period_ms = busy_spinner_period_ms;
  Animation::start(on);
}

double BusySpinner::dot_diameter(const Rect& r, int k) const {
  // In a square 100 wide, dots 0, 1 and 2 measure 9, 8.1 and 7.29.
  double d = (r.right - r.left + 1) * busy_spinner_dot_share;
  for (int i = 0; i < k; ++i) d *= busy_spinner_dot_shrink;
  return d;
}

// A lemniscate of Bernoulli through the centre, as wide as the square less
// the first dot.
Point BusySpinner::dot_center(const Rect& r, int k) const {
  double cx = (r.left + r.right) / 2.0;
  double cy = (r.top + r.bottom) / 2.0;
  double first = (r.right - r.left + 1) * busy_spinner_dot_share;
  // Leaves room for half the first dot at either end: width 110 gives a dot of 9.9, rounded up to
  // 10, and a path 100 wide.
  double s = r.right - r.left - std::ceil(first) + 1;
  // Each dot stands where the one before it was 0.05 turns, or 100 ms, earlier.
  double t = phase - busy_spinner_dot_lag * k;
  // At t = 0 the scale is 1 and the dot is at the right end; at t = 0.25 both x and y are 0, the
  // crossing in the middle.
  double scale = 2 / (3 - std::cos(2 * spinner_two_pi * t));
  double x = std::cos(spinner_two_pi * t) * scale * s / 2;
  double y = std::sin(2 * spinner_two_pi * t) * scale * 0.5 * s / 2;
  return Point(static_cast<int>(cx + x), static_cast<int>(cy + y));
}

void BusySpinner::draw(Canvas& canvas, int left, int top, int right, int bottom, uint32_t elapsed_ms) {
  // 50 ms advance the phase by 0.025 turns, before the dots are placed.
  phase += static_cast<float>(elapsed_ms * busy_spinner_turn_rate);
  Rect r(left, top, right, bottom);
  for (int k = 0; k < busy_spinner_dots; ++k)
    canvas.circle_fill(dot_center(r, k), static_cast<int>(dot_diameter(r, k)), busy_spinner_colors[k]);
}

void BusySpinner::step(const Rect& r, uint32_t elapsed_ms) {
  if (Canvas* canvas = animation_paint_canvas()) {
    draw(*canvas, r.left, r.top, r.right, r.bottom, elapsed_ms);
    return;
  }
  // Without a canvas the phase still advances, so the motion keeps time; draw does this itself in
  // the other branch.
  phase += static_cast<float>(elapsed_ms * busy_spinner_turn_rate);
}
