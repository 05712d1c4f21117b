// DividerControl: orientation, sizes, the line rectangle and the four line
// styles; the bevelled edge of a control (divider.h).
#include "qx/controls/divider.h"

#include <algorithm>

#include "qx/controls/form_window.h"
#include "qx/window/canvas.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_settings.h"

namespace {

// Places and paints a separator line inside the rectangle the layout gave the control. The path
// runs from padding_update, which settles the thickness in pixels, through the preferred sizes,
// which add the margins to it, to line_rect, which cuts the line out of the rectangle. Drawing and
// the opaque region both start from line_rect, so they agree on where the line is. With automatic
// thickness, padding_update must run before sizes are asked for, or they use the old thickness.
constexpr double horizontal_margin_units = 0.4;
constexpr double auto_thickness_units = 0.25;
constexpr double etched_dark = -0.1;
constexpr double etched_light = 0.15;
constexpr double shaded_dark = -0.24;

}  // namespace

DividerControl::DividerControl() {
  kind = control_kind_divider;
  background_element = element_divider;
  passive_set(true);
  margins_default_set();
}

void DividerControl::margins_default_set() {
  double v = vertical ? 0.0 : horizontal_margin_units;
  margins.left = 0.0;
  margins.right = 0.0;
  margins.top = v;
  margins.bottom = v;
}

// Resets the margins to the defaults of the new direction, so margins of one's own must be set
// after this call.
void DividerControl::orientation_apply(bool is_vertical) {
  vertical = is_vertical;
  if (vertical)
    flags |= control_fills_row_height;
  else
    flags &= ~control_fills_row_height;
  margins_default_set();
}

Rect DividerControl::line_rect() {
  Rect r = rect;
  Rect m = margins.to_gap_pixels(window);
  if (vertical) {
    // Right and bottom edges are inclusive, hence the +1 and -1. With a width of 20, a thickness
    // of 4 and equal margins, free is 17 and the offset 8, so the line covers left+8 to left+11.
    // Without free space the line keeps the full width.
    int free = r.width() - thickness + 1;
    if (free > 0) {
      // Across the line only the ratio of the margins counts: 1 and 3 put a quarter of the free
      // space on the left. Two zero margins would divide by zero, so they centre the line.
      double share = (margins.left + margins.right) == 0 ? 0.5 : margins.left / (margins.left + margins.right);
      r.left += static_cast<int>(free * share);
      r.right = r.left + thickness - 1;
    }
    // Along the line the margins count in full, as pixels cut off both ends.
    r.top += m.top;
    r.bottom -= m.bottom;
  } else {
    int free = r.height() - thickness + 1;
    if (free > 0) {
      double share = (margins.top + margins.bottom) == 0 ? 0.5 : margins.top / (margins.top + margins.bottom);
      r.top += static_cast<int>(free * share);
      r.bottom = r.top + thickness - 1;
    }
    r.left += m.left;
    r.right -= m.right;
  }
  return r;
}

Color DividerControl::line_color_get() {
  const Surface* surface = background_element_get();
  return surface ? Color(surface->color1) : Color();
}

void DividerControl::padding_update() {
  if (!window) return;
  // The minimum of 3 keeps the padding at 1 or more; a fixed thickness of 2 gives a padding of 0.
  if (auto_thickness) thickness = std::max(3, units_to_pixels_int(auto_thickness_units, window));
  padding = thickness / 3;
}

int DividerControl::height_preferred_get(int) {
  // A vertical line leaves its length to the row, through the flag orientation_apply sets.
  if (vertical) return 1;
  return margins.vertical_gap_pixels(window) + thickness;
}

int DividerControl::width_maximum_get() {
  // A horizontal line may grow without limit, while a vertical one has the same maximum and
  // preferred width and so stays fixed.
  if (!vertical) return INT_MAX;
  return margins.horizontal_gap_pixels(window) + thickness;
}

int DividerControl::width_preferred_get() {
  if (!vertical) return 0;
  return margins.horizontal_gap_pixels(window) + thickness;
}

void DividerControl::debug_info_append(String& out) {
  out.append_format("Divider padding: %.1f %.1f %.1f %.1f\r\n", margins.left, margins.top, margins.right,
                    margins.bottom);
}

void DividerControl::opaque_region_add(HRGN region) { region_add_rect(region, line_rect()); }

// ---- drawing ----

void DividerControl::halves(const Rect& r, Rect& first, Rect& second) const {
  // An odd size gives its extra pixel to the second half: 5 splits into 2 and 3, and 1 leaves the
  // first half empty.
  first = second = r;
  if (vertical) {
    first.right = r.left + r.width() / 2 - 1;
    second.left = first.right + 1;
  } else {
    first.bottom = r.top + r.height() / 2 - 1;
    second.top = first.bottom + 1;
  }
}

void DividerControl::etched_draw(Canvas& canvas, const Rect& r) {
  Rect first, second;
  halves(r, first, second);
  Color c = line_color_get();
  // Dark before light makes the line look cut into the surface.
  canvas.rect_fill(first, c.lightened(etched_dark));
  canvas.rect_fill(second, c.lightened(etched_light));
}

void DividerControl::shaded_draw(Canvas& canvas, const Rect& r) {
  Rect first, second;
  halves(r, first, second);
  Color c = line_color_get();
  Color dark = c.lightened(shaded_dark);
  // The second gradient mirrors the first, so the line is darkest at its outer edges and has its
  // plain colour in the middle.
  canvas.gradient_fill(first, dark, c, vertical);
  canvas.gradient_fill(second, c, dark, vertical);
  if (window_setting_bool(setting_black_control_edge)) canvas.rect_border_fill(r, 0, 1);
}

void DividerControl::bordered_draw(Canvas& canvas, const Rect& r) {
  uint32_t edge = bevel_sunken;
  // The black outline needs a line more than 3 pixels thick.
  if (std::min(r.width(), r.height()) > 3 && window_setting_bool(setting_black_control_edge))
    edge |= bevel_black_outline;
  if (line_color_set()) {
    canvas.rect_fill_bordered(r, line_color, edge, padding);
    return;
  }
  if (const Surface* surface = background_element_get()) canvas.surface_fill_bordered(r, *surface, padding, edge, 1.0);
}

void DividerControl::draw(Canvas& canvas) {
  Rect r = line_rect();
  if (r.is_empty()) return;
  // The etched and shaded styles take their colour from the background element and ignore
  // line_color; the solid and bordered ones prefer line_color and, with neither a colour nor an
  // element, paint nothing.
  switch (line_style) {
    case divider_etched: etched_draw(canvas, r); break;
    case divider_shaded: shaded_draw(canvas, r); break;
    case divider_solid:
      if (line_color_set()) canvas.rect_fill(r, line_color);
      else if (const Surface* surface = background_element_get()) canvas.surface_fill(r, *surface, 1.0);
      break;
    case divider_bordered: bordered_draw(canvas, r); break;
    default: break;
  }
}

// ---- the bevelled edge of a control ----

bool Control::edge_draw(Canvas& canvas, uint32_t edge_flags) {
  Color c = control_element_color(background_element_index());
  return canvas.bevel_draw(rect, c, edge_flags, padding);
}

bool Control::edge_draw_unless_flat(Canvas& canvas, uint32_t edge_flags) {
  // Answers true without painting, so the caller can't tell a flat control from a drawn edge.
  if (flags & (control_transparent | control_inactive_look)) return true;
  return edge_draw(canvas, edge_flags);
}
