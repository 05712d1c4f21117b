// Regions: construction from shapes and combination.
#include "qx/window/region.h"

#include "qx/core/numeric.h"
#include "qx/window/low_resources.h"

void Region::release() { gdi_handle_delete(handle); }

// Takes ownership of made. The callers create the new region in the argument, so it already exists
// when the old one is released; if creation failed, the old region is lost all the same and the
// holder ends up null.
bool Region::take(HRGN made) {
  release();
  handle = made;
  return handle != nullptr;
}

bool Region::ensure() {
  if (handle) return true;
  // CombineRgn can only write into a region that already exists, so copy_from needs this
  // placeholder.
  handle = CreateRectRgn(0, 0, 0, 0);
  return handle != nullptr;
}

bool Region::copy_from(HRGN region) {
  if (!region) {
    release();
    return true;
  }
  if (!ensure()) return false;
  return CombineRgn(handle, region, nullptr, RGN_COPY) != ERROR;
}

bool Region::rect_set(const Rect& r) {
  // GDI leaves out the right and bottom edges, so inclusive (0, 0, 9, 9) becomes (0, 0, 10, 10)
  // and covers 10 by 10 pixels.
  RECT x{r.left, r.top, r.right + 1, r.bottom + 1};
  return rect_set(x);
}

bool Region::rect_set(const RECT& r) { return take(CreateRectRgnIndirect(&r)); }

bool Region::ellipse_set(const Rect& r) {
  // One more than rect_set adds: (0, 0, 9, 9) becomes (0, 0, 11, 11).
  RECT x{r.left, r.top, r.right + 2, r.bottom + 2};
  return ellipse_set(x);
}

bool Region::ellipse_set(const RECT& r) { return take(CreateEllipticRgnIndirect(&r)); }

bool Region::round_rect_set(const Rect& r, int corner_width, int corner_height) {
  RECT x{r.left, r.top, r.right + 2, r.bottom + 2};
  return round_rect_set(x, corner_width, corner_height);
}

bool Region::round_rect_set(const RECT& r, int corner_width, int corner_height) {
  return take(CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, corner_width, corner_height));
}

bool Region::polygon_set(const POINT* points, int count, bool winding) {
  if (!points || count <= 0) {
    release();
    return false;
  }
  // The mode matters where outlines overlap: the middle of a five-pointed star drawn in one stroke
  // is filled with WINDING and left open with ALTERNATE.
  return take(CreatePolygonRgn(points, count, winding ? WINDING : ALTERNATE));
}

bool Region::polygon_set(const Throng<Point>& points, bool winding) {
  POINT stack_points[32] = {};
  // Up to 32 points need no allocation. An empty list takes the stack array too, and the call
  // below then releases the region and answers false.
  POINT* p = points.count <= 32 ? stack_points : new POINT[points.count];
  for (int i = 0; i < points.count; ++i) {
    const Point* q = const_cast<Throng<Point>&>(points).at(i);
    p[i] = POINT{q->x, q->y};
  }
  const bool ok = polygon_set(p, points.count, winding);
  // The region keeps no reference to the points, so the array can go as soon as it is made.
  if (p != stack_points) delete[] p;
  return ok;
}

bool Region::rounded_set(const Rect& r, double fraction) {
  // For (0, 0, 99, 19) and fraction 0.5 the corner is 10: the left ellipse spans x 0 to 19 and the
  // right one 80 to 99.
  const int corner = round_to_int((r.bottom - r.top + 1) * fraction);
  Rect middle = r;
  middle.inset_x(corner);
  if (!rect_set(middle)) return false;
  return or_ellipse(Rect(r.left, r.top, r.left + 2 * corner - 1, r.bottom)) &&
         or_ellipse(Rect(r.right - 2 * corner + 1, r.top, r.right, r.bottom));
}

bool Region::combine_or(Region& shape) {
  if (!shape.handle) return false;
  if (!handle) {
    // The first shape is taken over rather than copied. Its holder must be cleared, or its
    // destructor would delete the region now held here.
    handle = shape.handle;
    shape.handle = nullptr;
    return true;
  }
  return CombineRgn(handle, handle, shape.handle, RGN_OR) != ERROR;
}

bool Region::or_rect(const Rect& r) {
  Region shape;
  return shape.rect_set(r) && combine_or(shape);
}

bool Region::or_ellipse(const Rect& r) {
  Region shape;
  return shape.ellipse_set(r) && combine_or(shape);
}

bool Region::or_polygon(const POINT* points, int count, bool winding) {
  Region shape;
  return shape.polygon_set(points, count, winding) && combine_or(shape);
}

bool Region::or_region(HRGN other) {
  if (!other) return true;
  // The region belongs to the caller and combine_or may keep the shape it is given, so it works on
  // a copy.
  Region shape;
  return shape.copy_from(other) && combine_or(shape);
}

bool Region::combine_diff(HRGN shape) {
  // Nothing to cut from, or nothing to cut, counts as success.
  if (!handle || !shape) return true;
  return CombineRgn(handle, handle, shape, RGN_DIFF) != ERROR;
}

bool Region::diff_rect(const Rect& r) {
  if (r.is_empty()) return false;
  if (!handle) return true;
  Region shape;
  return shape.rect_set(r) && combine_diff(shape.handle);
}

bool Region::diff_region(HRGN other) { return combine_diff(other); }

bool Region::diff_rounded(const Rect& r, double fraction) {
  if (!handle) return true;
  Region shape;
  return shape.rounded_set(r, fraction) && combine_diff(shape.handle);
}
