// Coordinate conversions of a window between screen, window, client,
// logical and scaled space; the window's scale factors; clipping helpers
// that need the window's view origin.
//
// Client space: pixels from the client area's corner. Window space: from
// the window rectangle's corner. Logical: client plus the view origin.
// Scaled: logical times the canvas scale while scaling is active.
#include "qx/core/numeric.h"
#include "qx/window/window_base.h"

// Gives the client corner that the client and screen conversions below add or subtract; longer
// conversions are chained from those short steps. With the corner at 300,200, client point 10,5 is
// screen point 310,205. Without a window, or when the call fails, it gives 0,0 and the coordinates
// pass through unchanged.
Point WindowBase::client_origin_screen() const {
  POINT p{0, 0};
  if (!hwnd || !ClientToScreen(hwnd, &p)) return Point(0, 0);
  return Point(p.x, p.y);
}

void WindowBase::point_client_to_screen(Point& p) const {
  Point o = client_origin_screen();
  p.x += o.x;
  p.y += o.y;
}

void WindowBase::rect_client_to_screen(Rect& r) const {
  Point o = client_origin_screen();
  r.offset(o.x, o.y);
}

void WindowBase::point_screen_to_client(Point& p) const {
  Point o = client_origin_screen();
  p.x -= o.x;
  p.y -= o.y;
}

void WindowBase::rect_screen_to_client(Rect& r) const {
  Point o = client_origin_screen();
  r.offset(-o.x, -o.y);
}

// The view origin has to come off first, because only client coordinates can be moved by the
// client corner. point_screen_to_logical takes the same steps in reverse.
void WindowBase::point_logical_to_screen(Point& p) const {
  point_logical_to_client(p);
  point_client_to_screen(p);
}

void WindowBase::rect_logical_to_screen(Rect& r) const {
  rect_logical_to_client(r);
  rect_client_to_screen(r);
}

void WindowBase::point_screen_to_logical(Point& p) const {
  point_screen_to_client(p);
  point_client_to_logical(p);
}

void WindowBase::rect_screen_to_logical(Rect& r) const {
  rect_screen_to_client(r);
  rect_client_to_logical(r);
}

// Scaling comes last, as the scale applies to logical coordinates and not to screen pixels.
void WindowBase::point_screen_to_logical_scaled(Point& p) const {
  point_screen_to_logical(p);
  point_scale(p);
}

void WindowBase::rect_screen_to_logical_scaled(Rect& r) const {
  rect_screen_to_logical(r);
  rect_scale(r);
}

void WindowBase::point_unscaled_to_screen(Point& p) const {
  point_unscale(p);
  point_logical_to_screen(p);
}

void WindowBase::rect_unscaled_to_screen(Rect& r) const {
  // Named with its class on purpose: the rect_unscale of WindowBase hides this one and divides by
  // the factors of the owner or parent instead.
  Canvas::rect_unscale(r);
  rect_logical_to_screen(r);
}

namespace {

// The window rectangle's corner on the screen; 0,0 without one.
Point window_corner(HWND hwnd) {
  RECT wr{};
  if (!hwnd || !GetWindowRect(hwnd, &wr)) return Point(0, 0);
  return Point(wr.left, wr.top);
}

}  // namespace

// Counts from the outer corner, frame and caption included, so the result differs from
// point_screen_to_client by the frame's size. That is why point_window_to_logical goes by way of
// the screen.
void WindowBase::point_screen_to_window(Point& p) const {
  Point o = window_corner(hwnd);
  p.x -= o.x;
  p.y -= o.y;
}

void WindowBase::rect_screen_to_window(Rect& r) const {
  Point o = window_corner(hwnd);
  r.offset(-o.x, -o.y);
}

void WindowBase::point_window_to_screen(Point& p) const {
  Point o = window_corner(hwnd);
  p.x += o.x;
  p.y += o.y;
}

void WindowBase::rect_window_to_screen(Rect& r) const {
  Point o = window_corner(hwnd);
  r.offset(o.x, o.y);
}

void WindowBase::point_window_to_logical(Point& p) const {
  point_window_to_screen(p);
  point_screen_to_logical(p);
}

// Falls back to GetParent when no parent is recorded; for an owned popup that call returns the
// owner. With no parent at all the rectangle is left as it is, so it is taken to be in screen
// coordinates already.
void WindowBase::rect_parent_to_screen(Rect& r) const {
  HWND parent = parent_hwnd;
  if (!parent && hwnd) parent = GetParent(hwnd);
  POINT o{0, 0};
  if (!parent || !ClientToScreen(parent, &o)) return;
  r.offset(o.x, o.y);
}

void WindowBase::rect_parent_to_window(Rect& r) const {
  rect_parent_to_screen(r);
  rect_screen_to_window(r);
}

// A living owner's scale comes first, then the extents of the parent's device context, else 1. A
// window extent of 200 over a viewport extent of 100 gives 2. A zero viewport extent keeps 1,
// which avoids dividing by zero. Either pointer may be null.
void WindowBase::scale_factors_get(double* x, double* y) const {
  double sx = 1.0, sy = 1.0;
  if (owner && is_alive(owner)) {
    owner->scale_get(&sx, &sy);
  } else if (parent_hwnd) {
    if (HDC dc = GetDC(parent_hwnd)) {
      SIZE window{}, viewport{};
      if (GetWindowExtEx(dc, &window) && GetViewportExtEx(dc, &viewport) && viewport.cx &&
          viewport.cy) {
        sx = static_cast<double>(window.cx) / viewport.cx;
        sy = static_cast<double>(window.cy) / viewport.cy;
      }
      ReleaseDC(parent_hwnd, dc);
    }
  }
  if (x) *x = sx;
  if (y) *y = sy;
}

void WindowBase::rect_unscale(Rect& r) const {
  double fx = 1.0, fy = 1.0;
  scale_factors_get(&fx, &fy);
  // A window extent of zero can produce a zero factor; the rectangle then stays unscaled.
  if (fx == 0 || fy == 0) return;
  r.left = round_to_int(r.left / fx);
  r.top = round_to_int(r.top / fy);
  r.right = round_to_int(r.right / fx);
  r.bottom = round_to_int(r.bottom / fy);
}

// ---- clipping ----

bool WindowBase::clip_intersect_region(HRGN region) {
  if (!hdc || !region) return false;
  HRGN moved = CreateRectRgn(0, 0, 0, 0);
  if (!moved) return false;
  CombineRgn(moved, region, nullptr, RGN_COPY);
  Point o = view_origin_get();
  OffsetRgn(moved, -o.x, -o.y);
  // The device context keeps its own copy, so the moved region can be deleted right away. An empty
  // intersection still counts as done; only ERROR does not.
  bool done = ExtSelectClipRgn(hdc, moved, RGN_AND) != ERROR;
  DeleteObject(moved);
  return done;
}

void WindowBase::clip_push_intersect_scaled(const Rect& r) {
  Rect scaled = r;
  rect_scale(scaled);
  clip_push_intersect(scaled);
}

// The push has to come first: clearing before it would lose the clip that was in force.
void WindowBase::clip_push_clear() {
  clip_push();
  clip_set(nullptr);
}
