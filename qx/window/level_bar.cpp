// A level bar: a bordered background surface with the filled fraction
// painted from a second surface, from the left or (level_bar_vertical) from
// the bottom; level_bar_dimmed paints both at factor 0.8.
#include "qx/window/canvas.h"
#include "qx/window/surface.h"

namespace {

constexpr double dimmed_factor = 0.8;

}  // namespace

bool Canvas::level_bar(const Rect& r, double fraction, int border, const Surface& background, const Surface& fill,
                       uint32_t flags) {
  const double factor = (flags & level_bar_dimmed) ? dimmed_factor : 1.0;
  if (!surface_fill_bordered(r, background, border, flags, factor)) return false;
  Rect inside = r;
  if (border > 0) inside = Rect(r.left + border, r.top + border, r.right - border, r.bottom - border);
  if (inside.is_empty()) return false;
  if (!(fraction > 0)) return true;
  const bool vertical = flags & level_bar_vertical;
  const int length = vertical ? inside.height() : inside.width();
  int n = int(length * fraction);
  // A fraction above 1 fills the interior and no more.
  if (n > length) n = length;
  if (n < 1) n = 1;
  Rect part = inside;
  if (vertical)
    part.top = inside.bottom - n + 1;
  else
    part.right = inside.left + n - 1;
  surface_fill(part, fill, factor, 0);
  return true;
}
