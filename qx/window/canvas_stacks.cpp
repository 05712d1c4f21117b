// Canvas stacks: pens, brushes, clip regions, window origins.
#include "qx/window/canvas.h"

// Keeps four stacks of earlier device-context state, so that nested drawing code can change a pen,
// brush, clip or window origin and undo it in reverse order. A push adds an entry even without an
// hdc or when the change fails, so it must be matched by a pop; popping an empty stack does
// nothing. Pushed pens and brushes stay the caller's and must outlive their pop.
void Canvas::pen_push(HPEN pen) {
  HPEN previous = hdc ? static_cast<HPEN>(SelectObject(hdc, pen)) : nullptr;
  *pen_stack.add_new() = previous;
}

void Canvas::pen_pop() {
  if (pen_stack.count <= 0) return;
  HPEN previous = *pen_stack.last();
  pen_stack.remove_last();
  if (hdc && previous) SelectObject(hdc, previous);
}

void Canvas::brush_push(HBRUSH brush) {
  HBRUSH previous = hdc ? static_cast<HBRUSH>(SelectObject(hdc, brush)) : nullptr;
  *brush_stack.add_new() = previous;
}

void Canvas::brush_pop() {
  if (brush_stack.count <= 0) return;
  HBRUSH previous = *brush_stack.last();
  brush_stack.remove_last();
  if (hdc && previous) SelectObject(hdc, previous);
}

void Canvas::clip_push() {
  HRGN saved = nullptr;
  if (hdc) {
    saved = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn needs an existing region to copy into and returns 1 when a clip is set. Otherwise
    // null is stored, which makes clip_pop remove clipping.
    if (saved && GetClipRgn(hdc, saved) != 1) {
      DeleteObject(saved);
      saved = nullptr;
    }
  }
  *clip_stack.add_new() = saved;
}

void Canvas::clip_push_intersect(const Rect& r) {
  clip_push();
  if (!hdc) return;
  RECT x = rect_exclusive(r);
  IntersectClipRect(hdc, x.left, x.top, x.right, x.bottom);
}

void Canvas::clip_push_region(HRGN region) {
  clip_push();
  if (!hdc || !region) return;
  Point origin = view_origin_get();
  HRGN moved = CreateRectRgn(0, 0, 0, 0);
  if (!moved) return;
  CombineRgn(moved, region, nullptr, RGN_COPY);
  // Clip regions are in device units, so the view origin is subtracted, on a copy that leaves the
  // caller's region unmoved.
  OffsetRgn(moved, -origin.x, -origin.y);
  ExtSelectClipRgn(hdc, moved, RGN_AND);
  DeleteObject(moved);
}

void Canvas::clip_pop() {
  if (clip_stack.count <= 0) return;
  HRGN saved = *clip_stack.last();
  clip_stack.remove_last();
  if (hdc) SelectClipRgn(hdc, saved);
  // SelectClipRgn copies the region, so the saved one can be deleted.
  if (saved) DeleteObject(saved);
}

void Canvas::origin_push() {
  POINT origin{};
  if (hdc) GetWindowOrgEx(hdc, &origin);
  *origin_stack.add_new() = Point(origin.x, origin.y);
}

void Canvas::origin_set_push(const Point& p) {
  POINT origin{};
  if (hdc) SetWindowOrgEx(hdc, p.x, p.y, &origin);
  *origin_stack.add_new() = Point(origin.x, origin.y);
}

void Canvas::origin_pop() {
  if (origin_stack.count <= 0) return;
  Point p = *origin_stack.last();
  origin_stack.remove_last();
  if (hdc) SetWindowOrgEx(hdc, p.x, p.y, nullptr);
}
