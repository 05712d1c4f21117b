// GraphControl: one dataset drawn into the plot in its appearance: Line,
// Ribbon, Bar, Solid, Pearls or Curves.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/graph_control.h"
#include "editor/graph_pen.h"
#include "qx/core/numeric.h"
#include "qx/window/canvas.h"

namespace {

// Bar shades: the even bars run from +0.09 to +0.06, the odd ones from
// -0.06 to -0.09.
constexpr double graph_bar_even_from = 0.09, graph_bar_even_to = 0.06;
constexpr double graph_bar_odd_from = -0.06, graph_bar_odd_to = -0.09;
// Ribbon shades of a segment going down, and of any other.
constexpr double graph_ribbon_down_fill = -0.3, graph_ribbon_down_outline = -0.56;
constexpr double graph_ribbon_outline = -0.3;
// Curves need this many pixels of plot width per point.
constexpr int graph_curves_pixels_per_point = 19;
constexpr double graph_curves_tension = 0.07;

// The result keeps the order and number of ds.points, so index i means the same point in both
// lists.
std::vector<POINT> graph_points_mapped(const GraphDataSet& ds, const Rect& plot) {
  std::vector<POINT> out;
  out.reserve(ds.points.size());
  for (const GraphNode& n : ds.points)
    out.push_back(POINT{GraphControl::x_to_screen(ds, plot, n.x), GraphControl::y_to_screen(ds, plot, n.y)});
  return out;
}

// Polyline needs at least two points, so a dataset with a single point leaves no line; under
// Pearls its dot is still drawn.
void graph_line_draw(Canvas& canvas, const std::vector<POINT>& p, uint32_t color, int width) {
  GraphPen pen(canvas, color, width);
  Polyline(canvas.hdc_get(), p.data(), static_cast<int>(p.size()));
}

// Draws one parallelogram per pair of neighbouring points, its far edge shifted r pixels right and
// r up. With r = 4, the segment (10,50) to (20,80) gets the corners (10,50), (20,80), (24,76),
// (14,46). Later segments paint over earlier ones.
void graph_ribbon_draw(Canvas& canvas, const std::vector<POINT>& p, Color color, int r) {
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    POINT shape[4] = {p[i], p[i + 1], {p[i + 1].x + r, p[i + 1].y - r}, {p[i].x + r, p[i].y - r}};
    // Screen y grows downward, so a larger y is a falling segment. A level one counts as not down
    // and keeps the plain color.
    bool down = p[i + 1].y > p[i].y;
    uint32_t fill = down ? color.lightened(graph_ribbon_down_fill) : color;
    uint32_t outline = color.lightened(down ? graph_ribbon_down_outline : graph_ribbon_outline);
    GraphPen pen(canvas, outline, 1, fill);
    canvas.polygon(shape, 4);
  }
}

// Needs at least one point, since the width is divided by the count; dataset_draw sends fewer than
// two points to Line instead.
void graph_bars_draw(Canvas& canvas, const GraphDataSet& ds, const Rect& plot) {
  int count = static_cast<int>(ds.points.size());
  // Half an average bar is taken off both sides before x is mapped, so that the first and last
  // bars, centred on their points, stay inside the plot. A width of 100 with 4 points gives 12
  // pixels a side.
  int half = plot.width() / (2 * count);
  Rect narrowed(plot.left + half, plot.top, plot.right - half, plot.bottom);
  RationalStepper widths;
  widths.set(plot.width(), count);
  int previous_right = INT_MIN;
  for (int i = 0; i < count; ++i) {
    int w = widths.step();
    int c = GraphControl::x_to_screen(ds, narrowed, ds.points[i].x);
    int left = c - w / 2;
    // Closes a gap left by rounding or uneven x values: after a bar ending at 49, a left edge of
    // 52 moves to 50. Overlapping bars are left as they are.
    if (previous_right != INT_MIN && left > previous_right + 1) left = previous_right + 1;
    // Counted from the centre, not from the moved left edge, so closing a gap widens the bar
    // instead of shifting it. The right edge is inclusive: c = 55 and w = 10 span 50 to 59.
    int right = c - w / 2 + w - 1;
    int top = GraphControl::y_to_screen(ds, narrowed, ds.points[i].y);
    // Set before the skip below, so that the next bar does not stretch across the place of a bar
    // that is not drawn.
    previous_right = right;
    if (right < left || top > plot.bottom) continue;
    bool even = i % 2 == 0;
    canvas.gradient_fill(Rect(left, top, right, plot.bottom), ds.color.lightened(even ? graph_bar_even_from : graph_bar_odd_from),
                         ds.color.lightened(even ? graph_bar_even_to : graph_bar_odd_to), true);
  }
}

void graph_solid_draw(Canvas& canvas, const GraphDataSet& ds, const std::vector<POINT>& p, const Rect& plot, int width) {
  // The two base corners are added last point first, which closes the outline without crossing
  // itself. p must not be empty, because back and front are read.
  std::vector<POINT> shape = p;
  shape.push_back(POINT{p.back().x, plot.bottom + 1});
  shape.push_back(POINT{p.front().x, plot.bottom + 1});
  {
    GraphPen pen(canvas, ds.fill_color, 1, ds.fill_color);
    canvas.polygon(shape.data(), static_cast<int>(shape.size()));
  }
  // Drawn after the fill so that the data line stays on top; the sides and the base get no outline
  // of this color.
  graph_line_draw(canvas, p, ds.outline_color, width);
}

}  // namespace

void GraphControl::dataset_draw(Canvas& canvas, const Rect& area, GraphDataSet& ds, int index) {
  if (ds.points.empty() || ds.hidden || ds.suppressed) return;
  // Written as a negated comparison so that a NaN range is refused together with an empty or
  // reversed one.
  if (!(ds.x_hi() - ds.x_lo() > 0) || !(ds.y_hi() - ds.y_lo() > 0)) return;
  ds.plot = area;
  int appearance = appearance_get(index);
  int width = std::max(1, static_cast<int>(std::min(area.width(), area.height()) * thickness_factor));
  int dot = static_cast<int>(std::lround(width * 1.8));
  // Pearls at the left and right ends reach half a dot beyond the plot, so the clip is widened by
  // that much.
  int side = appearance == graph_appearance_pearls ? dot / 2 : 0;
  canvas.clip_push_intersect(Rect(area.left - side, area.top - unit, area.right + side, area.bottom + unit));
  std::vector<POINT> p = graph_points_mapped(ds, area);
  int count = static_cast<int>(p.size());
  // One percent of the shorter side: 200 pixels give the minimum depth of 2, while 199 give 1 and
  // fall back to Line.
  int ribbon = std::min(area.width(), area.height()) / 100;
  if (appearance == graph_appearance_ribbon && ribbon < 2) appearance = graph_appearance_line;
  if (appearance == graph_appearance_bar && count < 2) appearance = graph_appearance_line;
  // The quotient is an integer and must exceed 19: 400 pixels allow curves for 20 points (20), but
  // not for 21 (19).
  if (appearance == graph_appearance_curves && !(count > 0 && area.width() / count > graph_curves_pixels_per_point))
    appearance = graph_appearance_line;
  switch (appearance) {
    case graph_appearance_ribbon:
      graph_ribbon_draw(canvas, p, ds.color, ribbon);
      break;
    case graph_appearance_bar:
      graph_bars_draw(canvas, ds, area);
      break;
    case graph_appearance_solid:
      graph_solid_draw(canvas, ds, p, area, width);
      break;
    case graph_appearance_pearls:
      graph_line_draw(canvas, p, ds.color, width);
      for (const POINT& at : p) canvas.circle_fill(Point(at.x, at.y), dot, ds.color);
      break;
    case graph_appearance_curves: {
      std::vector<Point> curve;
      for (const POINT& at : p) curve.push_back(Point(at.x, at.y));
      GraphPen pen(canvas, ds.color, width);
      canvas.smooth_curve(curve.data(), count, graph_curves_tension);
      break;
    }
    default:
      graph_line_draw(canvas, p, ds.color, width);
      break;
  }
  // Balances the push above. A return added between the two would leave the canvas clipped for
  // later drawing.
  canvas.clip_pop();
}
