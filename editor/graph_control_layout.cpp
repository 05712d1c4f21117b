// GraphControl: the geometry (unit and plot rectangle), value-to-screen
// mapping, line thickness, the label fonts and the value texts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor/graph_control.h"
#include "qx/controls/form_window.h"
#include "qx/system/display_metrics.h"
#include "qx/window/canvas.h"
#include "qx/window/font_spec.h"

// Turns the control's rectangle into the plot rectangle and maps data values to pixels and texts.
// layout() sets unit, the height of one text row, and plot; the label fonts, line thickness and
// mapping calls made while drawing depend on these two. The mapping functions take the rectangle
// as a parameter, so bar charts can pass a narrower one. Value texts come from a formatter if one
// is set, otherwise from a checked printf format.
bool graph_text_is_visible(const String& text, bool wide) {
  auto visible = [](unsigned c) { return c != ' ' && c != '\r' && c != '\n' && c != '\t'; };
  if (wide) {
    const wchar_t* p = text.c_str_w();
    for (int i = 0; p && i < text.length_w(); ++i)
      if (visible(static_cast<unsigned>(p[i]))) return true;
    return false;
  }
  const char* p = text.c_str();
  for (int i = 0; p && i < text.length; ++i)
    if (visible(static_cast<unsigned char>(p[i]))) return true;
  return false;
}

namespace {

// Follows the choice made when labels are drawn: a wide text that is not empty counts even if the
// narrow one differs.
bool graph_label_visible(const String& narrow, const String& wide) {
  return wide.is_empty() ? graph_text_is_visible(narrow, false) : graph_text_is_visible(wide, true);
}

// Whether the format holds one floating-point conversion and nothing else
// that reads an argument.
bool graph_format_is_safe(const char* f, int length) {
  // snprintf gets exactly one double, so "%.2f" and "%5.1f%%" pass, while "%d", "%s" and "%*f"
  // fail.
  int conversions = 0;
  for (int i = 0; i < length; ++i) {
    if (f[i] != '%') continue;
    ++i;
    // A doubled percent sign prints itself and reads no argument.
    if (i < length && f[i] == '%') continue;
    while (i < length && std::strchr("-+ #0", f[i])) ++i;
    while (i < length && f[i] >= '0' && f[i] <= '9') ++i;
    if (i < length && f[i] == '.') {
      ++i;
      while (i < length && f[i] >= '0' && f[i] <= '9') ++i;
    }
    if (i >= length || !std::strchr("fFeEgG", f[i])) return false;
    ++conversions;
  }
  return conversions == 1 && length < 64;
}

// An offset from a plot edge, rounded (halves away from zero) and kept
// within the margin around the plot's span.
int graph_offset_clamped(double v, int span) {
  // Without the limits, a value far outside the axis range could give an offset too large for an
  // int.
  double lo = -static_cast<double>(graph_screen_margin);
  double hi = static_cast<double>(span) + graph_screen_margin;
  if (!(v >= lo)) v = lo;  // NaN as well
  if (v > hi) v = hi;
  return static_cast<int>(std::lround(v));
}

}  // namespace

String graph_format_value(const String& format, double value) {
  const char* f = format.c_str();
  // The fallback shows whole numbers: 3.7 becomes "4".
  if (!f || !graph_format_is_safe(f, format.length)) f = "%.0f";
  char buffer[400];
  int n = std::snprintf(buffer, sizeof buffer, f, value);
  if (n < 0) n = 0;
  // snprintf returns the length it wanted to write: "%500.0f" gives 500, of which 399 characters
  // are in the buffer.
  if (n >= static_cast<int>(sizeof buffer)) n = sizeof buffer - 1;
  String out;
  out.append(buffer, n);
  return out;
}

void GraphControl::layout() {
  // Set before anything else, as all the space reserved below is counted in this unit; the
  // fallbacks keep it above zero.
  unit = line_height_get();
  if (unit <= 0) unit = dialog_base_unit_y();
  if (unit <= 0) unit = 1;
  Rect m = margins.to_pixels(window);
  plot = Rect(rect.left + m.left, rect.top + m.top, rect.right - m.right, rect.bottom - m.bottom);
  plot.bottom -= unit;
  // Room for the left value column. With unit 20, a visible left label and a box of 1, plot.left
  // ends up 41 inside the margin, so y_axis_draw puts the label column at 0 and the value column
  // at 20.
  plot.left += unit;
  if (graph_label_visible(bottom_label, bottom_label_w)) plot.bottom -= unit;
  if (graph_label_visible(left_label, left_label_w)) plot.left += unit;
  int inner = inner_box_width();
  plot = Rect(plot.left + inner, plot.top + inner, plot.right - inner, plot.bottom - inner);
  if (!title.is_empty()) plot.top += static_cast<int>(unit * 1.5);
  plot.right -= unit;
  // The right label gets room if its dataset exists, since y_axis_draw draws nothing for a missing
  // one.
  if (graph_label_visible(right_label, right_label_w) && dataset_find(right_axis_dataset)) plot.right -= unit;
}

// With the box on, the width is at least 1, even without a window.
int GraphControl::inner_box_width() const {
  if (!draw_inner_box) return 0;
  return window ? std::max(1, static_cast<int>(window->control_border_width)) : 1;
}

int GraphControl::x_to_screen(const GraphDataSet& ds, const Rect& p, double x) {
  double lo = ds.x_lo(), hi = ds.x_hi();
  // A range of zero cannot be divided by; all values then fall on the left edge.
  if (!(hi - lo > 0)) return p.left;
  double span = static_cast<double>(p.right) - p.left;
  // For a range of 0 to 10 and a plot from 100 to 500, x 2.5 gives 100 + 100 = 200.
  return p.left + graph_offset_clamped(span * (x - lo) / (hi - lo), p.right - p.left);
}

int GraphControl::y_to_screen(const GraphDataSet& ds, const Rect& p, double y) {
  double lo = ds.y_lo(), hi = ds.y_hi();
  if (!(hi - lo > 0)) return p.bottom;
  double span = static_cast<double>(p.bottom) - p.top;
  // Measured down from the top, because screen y grows downwards. For 0 to 10 and a plot from 100
  // to 300, y 2.5 gives 100 + 150 = 250.
  return p.top + graph_offset_clamped(span * (hi - y) / (hi - lo), p.bottom - p.top);
}

String GraphControl::x_text(double value) const {
  return x_formatter ? x_formatter(value) : graph_format_value(x_format, value);
}

String GraphControl::y_text(double value, bool left) const {
  if (left) return left_formatter ? left_formatter(value) : graph_format_value(left_format, value);
  return right_formatter ? right_formatter(value) : graph_format_value(right_format, value);
}

// Sizes the font so that a line fits one unit, within the allowed point sizes. The old rotation
// bits are removed first and both angles set to 0, so the style alone carries the rotation.
void GraphControl::label_font_select(Canvas& canvas, uint32_t rotation) {
  double points = std::clamp(canvas.pixels_to_points(unit), font_size_min, font_size_max);
  FontSpec spec = font;
  spec.size = points;
  spec.style = (spec.style & ~font_rotation_mask) | rotation;
  spec.orientation = spec.escapement = 0;
  canvas.font_select(spec);
}

// Scales with the shorter side of the plot, so lines keep their proportion in the full-screen
// view.
int GraphControl::thickness() const {
  int side = std::min(plot.width(), plot.height());
  return std::max(1, static_cast<int>(side * thickness_factor));
}

// A thickness of 3 gives 5.4, rounded to 5.
int GraphControl::dot_diameter() const { return static_cast<int>(std::lround(thickness() * 1.8)); }
