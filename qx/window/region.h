// Region: the holder of one GDI region, built from inclusive rectangles,
// ellipses, round rectangles, polygons and the framework's rounded shape (a
// rectangle with half-elliptic ends), and combined by OR and DIFF.
//
// Invariants: the holder deletes what it held before a new region is made
// and when it is destroyed. A null handle is the empty region: OR into it
// takes a copy of the shape, DIFF from it changes nothing. Failures are
// reported only through the result (no warning); a failed creation leaves
// the holder null.
#pragma once

#include <windows.h>

#include "qx/containers/throng.h"
#include "qx/core/geometry.h"

class Region {
 public:
  HRGN handle = nullptr;

  Region() = default;
  ~Region() { release(); }
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;

  void release();
  // When empty, an empty rectangular region (0, 0, 0, 0).
  bool ensure();
  // Null deletes the own region (true); otherwise a copy of the region.
  bool copy_from(HRGN region);

  // Inclusive forms and the forms taking a Win32 RECT (passed unchanged).
  bool rect_set(const Rect& r);
  bool rect_set(const RECT& r);
  bool ellipse_set(const Rect& r);  // (left, top, right + 2, bottom + 2)
  bool ellipse_set(const RECT& r);
  bool round_rect_set(const Rect& r, int corner_width, int corner_height);
  bool round_rect_set(const RECT& r, int corner_width, int corner_height);
  bool polygon_set(const POINT* points, int count, bool winding);
  bool polygon_set(const Throng<Point>& points, bool winding);
  // A rectangle with half-elliptic ends: corner = round(height x fraction).
  bool rounded_set(const Rect& r, double fraction);

  bool or_rect(const Rect& r);
  bool or_ellipse(const Rect& r);
  bool or_polygon(const POINT* points, int count, bool winding);
  bool or_region(HRGN other);
  // An inverted rectangle changes nothing and answers false.
  bool diff_rect(const Rect& r);
  bool diff_region(HRGN other);
  bool diff_rounded(const Rect& r, double fraction);

  bool contains(int x, int y) const { return handle && PtInRegion(handle, x, y); }

 private:
  bool take(HRGN made);
  bool combine_or(Region& shape);
  bool combine_diff(HRGN shape);
};
