// A surface fill inside a border drawn from the same surface.
//
// Rounded (surface_border_rounded): the fill of the rectangle inset by the
// border is clipped to the rounded shape of the whole rectangle and the
// border is drawn over it afterwards; the result is then true. Square: the
// border comes first and the fill takes the inset rectangle; the fill's
// result is the result.
#include "qx/window/canvas.h"
#include "qx/window/region.h"
#include "qx/window/surface.h"

namespace {

constexpr double rounded_corner_fraction = 0.25;

// Inset without collapsing: a border thicker than half the rectangle leaves
// an inverted rectangle, which the fill refuses.
Rect inset_by(const Rect& r, int t) { return Rect(r.left + t, r.top + t, r.right - t, r.bottom - t); }

}  // namespace

bool Canvas::surface_fill_bordered(const Rect& r, const Surface& s, int t, uint32_t flags, double factor) {
  const Rect inside = t > 0 ? inset_by(r, t) : r;
  if (flags & surface_border_rounded) {
    Region shape;
    shape.rounded_set(rect_to_device(r), rounded_corner_fraction);
    clip_push_region(shape.handle);
    surface_fill(inside, s, factor, 0);
    clip_pop();
    if (t > 0) surface_border_draw(r, s, t, flags, factor);
    return true;
  }
  if (t > 0) surface_border_draw(r, s, t, flags, factor);
  return surface_fill(inside, s, factor, flags);
}
