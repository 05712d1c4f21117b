// Clipping of a canvas: intersecting and excluding rectangles, the clip
// box, selecting a region and the visibility test of a rectangle.
//
// Rectangles are inclusive; the far edges handed to the system get the
// integer scale added while scaling is active, else 1 (rect_exclusive).
// The clip stack itself (push, pop) is with the other canvas stacks.
#include "qx/window/canvas.h"

bool Canvas::clip_intersect(const Rect& r) {
  if (!hdc) return false;
  RECT x = rect_exclusive(r);
  return IntersectClipRect(hdc, x.left, x.top, x.right, x.bottom) != ERROR;
}

bool Canvas::clip_exclude(const Rect& r) {
  if (!hdc) return false;
  RECT x = rect_exclusive(r);
  return ExcludeClipRect(hdc, x.left, x.top, x.right, x.bottom) != ERROR;
}

Rect Canvas::clip_box_get() const {
  if (!hdc) return Rect(0, 0, -1, -1);
  RECT box{};
  if (GetClipBox(hdc, &box) == ERROR) return Rect(0, 0, -1, -1);
  int32_t dx = scaling_active ? int_scale_x : 1;
  int32_t dy = scaling_active ? int_scale_y : 1;
  return Rect(box.left, box.top, box.right - dx, box.bottom - dy);
}

bool Canvas::clip_set(HRGN region) { return hdc && SelectClipRgn(hdc, region) != ERROR; }

bool Canvas::rect_clipped_out(const Rect& r) const {
  if (!hdc || r.is_empty()) return true;
  RECT x = rect_exclusive(r);
  return !RectVisible(hdc, &x);
}
