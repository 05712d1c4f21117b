/*
 * Computes positions, sizes and overlaps of integer points and rectangles with inclusive edges,
 * where a far edge is the near edge + extent - 1. The two axes go through shared helpers or
 * mirrored statements, so a change to one usually needs its twin. Many methods fix one edge and
 * derive the opposite one from it, which makes the order of statements matter. Bearings and polar
 * moves share one convention, clockwise from up, so move_towards can hand a bearing straight to
 * move_polar.
 */
#include "qx/core/geometry.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "qx/containers/value_helpers.h"
#include "qx/core/numeric.h"

namespace {

int32_t clamp_to_range(int32_t v, int32_t lo, int32_t hi) {
  clamp_int(&v, &lo, &hi);
  return v;
}

int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }

// One axis of fit_inside.
bool fit_axis(int32_t& lo, int32_t& hi, int32_t bound_lo, int32_t bound_hi) {
  // Limiting the extent first keeps the highest allowed start at or above bound_lo when the bounds
  // are not empty. For 90..119 in 0..99 the extent is 30, the start is clamped to 70 and the
  // result is 70..99.
  int32_t extent = min32(hi - lo + 1, bound_hi - bound_lo + 1);
  int32_t new_lo = clamp_to_range(lo, bound_lo, bound_hi - extent + 1);
  int32_t new_hi = new_lo + extent - 1;
  bool changed = new_lo != lo || new_hi != hi;
  lo = new_lo;
  hi = new_hi;
  return changed;
}

void inset_axis(int32_t& lo, int32_t& hi, int32_t n) {
  int32_t old_lo = lo, old_hi = hi;
  lo += n;
  hi -= n;
  // Needs the saved edges, as both have already moved. Insetting 10..15 by 4 gives 14 and 11,
  // which cross, so both become 25 >> 1 = 12.
  if (hi < lo) lo = hi = (old_lo + old_hi) >> 1;
}

void centered_set(int32_t& lo, int32_t& hi, int32_t extent) {
  // The + 1 accounts for inclusive edges: 0..9 set to 4 gives 6 >> 1 = 3, so 3..6. With an extent
  // of 5 the result is 2..6, leaving the spare pixel on the high side.
  lo = (lo + hi - extent + 1) >> 1;
  hi = lo + extent - 1;
}

}  // namespace

// ---- Size ----

void Size::grow_to(int32_t w, int32_t h) {
  if (cx < w) cx = w;
  if (cy < h) cy = h;
}

void Size::shrink_to(int32_t w, int32_t h) {
  if (cx > w) cx = w;
  if (cy > h) cy = h;
}

// ---- Point ----

void Point::mod_by(const Size& s) {
  if (s.cx != 0) x %= s.cx;
  if (s.cy != 0) y %= s.cy;
}

void Point::wrap_into(const Size& s) {
  mod_by(s);
  // A remainder takes the sign of the dividend: -3 with a width of 10 stays -3 and is lifted to 7.
  // A zero dimension leaves its coordinate unchanged, negative or not.
  if (x < 0) x += s.cx;
  if (y < 0) y += s.cy;
}

void Point::move_polar(double angle, double distance) {
  x += round_to_int(sin_degrees(angle) * distance);
  // Subtracted because y grows downwards: angle 0 with distance 10 lowers y by 10.
  y -= round_to_int(cos_degrees(angle) * distance);
}

// Does not stop at the target, so a distance larger than the gap overshoots it.
void Point::move_towards(const Point& to, double distance) {
  move_polar(bearing_degrees(to), distance);
}

void Point::scale(double f) { scale_xy(f, f); }

void Point::scale_xy(double fx, double fy) {
  x = round_to_int(x * fx);
  y = round_to_int(y * fy);
}

void Point::unscale(double f) {
  if (f == 0) return;
  scale_xy(1 / f, 1 / f);
}

void Point::unscale_xy(double fx, double fy) {
  if (fx == 0 || fy == 0) return;
  x = round_to_int(x / fx);
  y = round_to_int(y / fy);
}

double Point::distance(const Point& other) const { return std::sqrt(distance_squared(other)); }

double Point::distance_squared(const Point& other) const {
  // Converting before subtracting avoids 32-bit overflow for points far apart.
  double dx = (double)other.x - x, dy = (double)other.y - y;
  return dx * dx + dy * dy;
}

// The square root is needed only between the two cheap tests. Offsets 3 and 4 with d = 5 pass the
// first, fail the second (5 < 7) and match the true distance 5. A negative d is always false.
bool Point::within_distance(const Point& other, int d) const {
  long long dx = std::llabs((long long)other.x - x);
  long long dy = std::llabs((long long)other.y - y);
  if (dx > d || dy > d) return false;
  if (d >= dx + dy) return true;
  return d >= distance(other);
}

double Point::bearing_degrees(const Point& to) const {
  double dx = (double)to.x - x, dy = (double)to.y - y;
  // Handled first because the slope below divides by dy. Coinciding points also end here and give
  // 90.
  if (dy == 0) return dx < 0 ? 270 : 90;
  if (dx == 0) return dy < 0 ? 0 : 180;
  double a = atan_degrees(dx / std::fabs(dy));
  // The angle was measured from the vertical without regard to up or down. An offset of (1, 1)
  // gives 45 and becomes 135; (-1, -1) gives -45 and becomes 315.
  if (dy > 0) a = 180 - a;
  if (a < 0) a += 360;
  return a;
}

// ---- Rect: construction ----

void Rect::set(int32_t l, int32_t t, int32_t r, int32_t b) {
  left = l;
  top = t;
  right = r;
  bottom = b;
}

// The points are taken as they come; swapped corners give an empty rectangle until normalize is
// called.
Rect Rect::from_points(const Point& a, const Point& b) { return Rect(a.x, a.y, b.x, b.y); }

// A width of 1 makes both edges equal, and 0 puts right one before left, which counts as empty.
Rect Rect::from_xywh(int32_t x, int32_t y, int32_t w, int32_t h) {
  return Rect(x, y, x + w - 1, y + h - 1);
}

bool Rect::parse(const char* text) {
  if (!text) return false;
  const char* p = text;
  while (*p && *p != '-' && !(*p >= '0' && *p <= '9')) p++;
  if (!*p) return false;
  // Edges are stored directly in the object as they are read, so a failure part way leaves a mix
  // of new and old values.
  int32_t* edges[4] = {&left, &top, &right, &bottom};
  for (int i = 0; i < 4; i++) {
    if (i > 0) {
      p = std::strchr(p, ',');
      if (!p) return false;
      p++;
    }
    char* end = nullptr;
    *edges[i] = (int32_t)std::strtol(p, &end, 10);
    p = end;
  }
  return true;
}

void Rect::square_around_set(const Point& p, int32_t n) {
  // An even size has its extra pixel on the low side: n = 4 around 10 covers 8..11, while n = 5
  // covers 8..12.
  left = p.x - (n >> 1);
  top = p.y - (n >> 1);
  right = left + n - 1;
  bottom = top + n - 1;
}

void Rect::square_around_center(int32_t n) {
  square_around_set(Point((left + right) >> 1, (top + bottom) >> 1), n);
}

// ---- Rect: moving ----

void Rect::offset(int32_t dx, int32_t dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

void Rect::offset_diagonal(int32_t n) { offset(n, n); }

void Rect::move_to_origin() { offset(-left, -top); }

void Rect::left_move_to(int32_t x) {
  // The far edge moves first because the shift is measured from the old left.
  right += x - left;
  left = x;
}

void Rect::top_move_to(int32_t y) {
  bottom += y - top;
  top = y;
}

void Rect::center_on(const Point& p) {
  left_move_to(p.x - width() / 2);
  top_move_to(p.y - height() / 2);
}

void Rect::center_x_set(int32_t c, int32_t w) {
  left = c - (w >> 1);
  right = left + w - 1;
}

void Rect::center_y_set(int32_t c, int32_t h) {
  top = c - (h >> 1);
  bottom = top + h - 1;
}

void Rect::move_center_x(int32_t c) { center_x_set(c, width()); }

void Rect::move_center_y(int32_t c) { center_y_set(c, height()); }

Rect Rect::centered_copy(const Size& s) const {
  Rect r = *this;
  r.center_size(s);
  return r;
}

void Rect::center_size(const Size& s) {
  // Rounds differently from width_centered_set: 0..9 given a width of 4 becomes 5 / 2 = 2, so 2..5
  // rather than 3..6. The two are not interchangeable.
  left = (left + right - s.cx) / 2;
  top = (top + bottom - s.cy) / 2;
  right = left + s.cx - 1;
  bottom = top + s.cy - 1;
}

bool Rect::fit_inside(const Rect& bounds) {
  // Each axis is stored before combining, as a direct || would skip the vertical fit once the
  // horizontal one had changed something.
  bool x = fit_axis(left, right, bounds.left, bounds.right);
  bool y = fit_axis(top, bottom, bounds.top, bounds.bottom);
  return x || y;
}

void Rect::normalize() {
  if (right < left) {
    int32_t t = left;
    left = right;
    right = t;
  }
  if (bottom < top) {
    int32_t t = top;
    top = bottom;
    bottom = t;
  }
}

bool Rect::right_limit_to(int32_t x) {
  if (right <= x) return false;
  // Shifts the whole rectangle, so its width is kept.
  offset(x - right, 0);
  return true;
}

// A factor of 0 leaves the edges alone and 1 reaches the other rectangle. Edges are rounded
// separately, so the size can vary by a pixel along the way.
void Rect::move_towards(const Rect& o, double f) {
  left += round_to_int(((double)o.left - left) * f);
  top += round_to_int(((double)o.top - top) * f);
  right += round_to_int(((double)o.right - right) * f);
  bottom += round_to_int(((double)o.bottom - bottom) * f);
}

// ---- Rect: resizing ----

void Rect::width_centered_set(int32_t w) { centered_set(left, right, w); }

void Rect::height_centered_set(int32_t h) { centered_set(top, bottom, h); }

bool Rect::shrink_width_centered(int32_t w) {
  if (width() <= w) return false;
  width_centered_set(w);
  return true;
}

bool Rect::shrink_height_centered(int32_t h) {
  if (height() <= h) return false;
  height_centered_set(h);
  return true;
}

bool Rect::shrink_width_keep_right(int32_t w) {
  if (width() <= w) return false;
  left = right - w + 1;
  return true;
}

// With every anchor the width can only shrink; a larger w changes nothing.
void Rect::width_set_anchored(char anchor, int32_t w) {
  if (anchor == 'a')
    shrink_width_centered(w);
  else if (anchor == 'b')
    shrink_width_keep_right(w);
  else
    right = min32(right, left + w - 1);
}

int32_t Rect::make_square() {
  // Both sizes are read before any edge moves. A 10 x 4 rectangle at the origin gets left = 3 and
  // right = 6.
  int32_t w = width(), h = height();
  if (w > h) {
    left += (w - h) / 2;
    right = left + h - 1;
    return h;
  }
  top += (h - w) / 2;
  bottom = top + w - 1;
  return w;
}

int32_t Rect::make_square_top_left() {
  int32_t side = min32(width(), height());
  right = left + side - 1;
  bottom = top + side - 1;
  return side;
}

void Rect::shrink_centered(const Size& s) {
  shrink_width_centered(s.cx);
  shrink_height_centered(s.cy);
}

void Rect::fit_aspect(const Size& s) {
  if (is_empty() || s.cx <= 0 || s.cy <= 0) return;
  long long w = width(), h = height();
  // Reduces the dimension that has room to spare. A 100 x 100 area with s = 200 x 100 compares 1
  // with 0.5 and sets the height to 100 * 100 / 200 = 50. The 64-bit w and h keep these products
  // from overflowing.
  if ((double)h / s.cy > (double)w / s.cx)
    height_centered_set((int32_t)(s.cy * w / s.cx));
  else
    width_centered_set((int32_t)(s.cx * h / s.cy));
}

void Rect::width_scale_keep_left(double f) { right = left + round_to_int(width() * f) - 1; }

void Rect::width_scale_centered(double f) { width_centered_set(round_to_int(width() * f)); }

int32_t Rect::width_scale_keep_right(double f) {
  int32_t w = round_to_int(width() * f);
  left = right - w + 1;
  return w;
}

void Rect::height_scale_keep_top(double f) { bottom = top + round_to_int(height() * f) - 1; }

void Rect::height_scale_centered(double f) { height_centered_set(round_to_int(height() * f)); }

int32_t Rect::height_scale_keep_bottom(double f) {
  int32_t h = round_to_int(height() * f);
  top = bottom - h + 1;
  return h;
}

void Rect::inset(int32_t dx, int32_t dy) {
  inset_x(dx);
  inset_y(dy);
}

void Rect::inset_x(int32_t n) { inset_axis(left, right, n); }

void Rect::inset_y(int32_t n) { inset_axis(top, bottom, n); }

void Rect::inset(double fraction) {
  // The fraction applies to each side, so 0.1 of a width of 100 leaves 80. Both amounts are
  // measured before insetting.
  int32_t dx = round_to_int(width() * fraction);
  int32_t dy = round_to_int(height() * fraction);
  inset_x(dx);
  inset_y(dy);
}

// Reads m as four separate margins, not as an area. Crossing edges do not collapse as they do in
// inset, so the result can be empty.
void Rect::deflate(const Rect& m) {
  left += m.left;
  top += m.top;
  right -= m.right;
  bottom -= m.bottom;
}

// Scales coordinates, not extents: 0..9 by 2 gives 0..18, which is 19 pixels wide.
void Rect::scale_xy(double fx, double fy) {
  left = round_to_int(left * fx);
  right = round_to_int(right * fx);
  top = round_to_int(top * fy);
  bottom = round_to_int(bottom * fy);
}

void Rect::unscale(double fx, double fy) {
  if (fx == 0 || fy == 0) return;
  scale_xy(1 / fx, 1 / fy);
}

void Rect::unscale_outward(double fx, double fy) {
  if (fx == 0 || fy == 0) return;
  double ix = 1 / fx, iy = 1 / fy;
  // For positive factors, near edges round down and far edges up so that the result covers the
  // exact area: 1..9 by 2 gives 0..5.
  left = floor_to_int(left * ix);
  top = floor_to_int(top * iy);
  right = ceil_to_int(right * ix);
  bottom = ceil_to_int(bottom * iy);
}

// ---- Rect: combining and testing ----

void Rect::unite(const Rect& o) {
  left = min32(left, o.left);
  top = min32(top, o.top);
  right = max32(right, o.right);
  bottom = max32(bottom, o.bottom);
}

void Rect::intersect(const Rect& o) { clip_to(o.left, o.top, o.right, o.bottom); }

// Areas that do not meet leave a far edge below its near edge, which is_empty reports and
// intersection_area relies on.
void Rect::clip_to(int32_t l, int32_t t, int32_t r, int32_t b) {
  left = max32(left, l);
  top = max32(top, t);
  right = min32(right, r);
  bottom = min32(bottom, b);
}

bool Rect::contains_rect(const Rect& o) const {
  return o.left >= left && o.right <= right && o.top >= top && o.bottom <= bottom;
}

void Rect::cut_away(const Rect& o) {
  const long long kNone = LLONG_MAX;
  for (int round = 0; round < 4; round++) {
    if (right < o.left || o.right < left || bottom < o.top || o.bottom < top) return;
    // When o reaches past all four sides, no edge can be cut and the rectangle stays as it is.
    // Past this test at least one distance below is a real one.
    if (o.left < left && right < o.right && o.top < top && bottom < o.bottom) return;
    // Each distance is the cost of moving one edge past o, or kNone where o extends beyond the
    // opposite edge and would leave part of itself inside.
    long long dl = right < o.right ? kNone : (long long)o.right - left;
    long long dr = o.left < left ? kNone : (long long)right - o.left;
    long long dt = bottom < o.bottom ? kNone : (long long)o.bottom - top;
    long long db = o.top < top ? kNone : (long long)bottom - o.top;
    enum { kLeft, kRight, kTop, kBottom } cut;
    // The smallest cost wins, and ties go to the later of left, right, top, bottom. For 0..99 on
    // both axes and o covering 90..120 by 0..99, the right edge costs 9 against 99, so right
    // becomes 89 and the next round finds no overlap.
    if (dl < dr) {
      if (dl < dt)
        cut = dl < db ? kLeft : kBottom;
      else
        cut = dt < db ? kTop : kBottom;
    } else if (dr < dt) {
      cut = dr < db ? kRight : kBottom;
    } else {
      cut = dt < db ? kTop : kBottom;
    }
    switch (cut) {
      case kLeft: left = o.right + 1; break;
      case kRight: right = o.left - 1; break;
      case kTop: top = o.bottom + 1; break;
      case kBottom: bottom = o.top - 1; break;
    }
  }
}

int64_t Rect::intersection_area(const Rect& o) const {
  Rect r = *this;
  r.intersect(o);
  if (r.is_empty()) return 0;
  // Widened before multiplying, since the area can exceed 32 bits.
  return (int64_t)r.width() * r.height();
}

bool Rect::intersects(const Rect& o) const {
  return right >= o.left && bottom >= o.top && left <= o.right && top <= o.bottom;
}

bool Rect::contains(const Point& p) const {
  return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

Point Rect::anchor_point(int kind) const {
  int32_t cx = (left + right) >> 1, cy = (top + bottom) >> 1;
  switch (kind) {
    case 1: return Point(cx, top);
    case 2: return Point(right, top);
    case 3: return Point(right, cy);
    case 4: return Point(right, bottom);
    case 5: return Point(cx, bottom);
    case 6: return Point(left, bottom);
    case 7: return Point(left, cy);
    case 8: return Point(left, top);
    default: return Point(cx, cy);
  }
}

int32_t Rect::x_at_fraction(double f) const {
  // Uses right - left rather than the width so that 1 lands on the right edge itself. In 10..20 a
  // fraction of 0.25 adds 2.5, rounded to 3, giving 13; fractions outside 0..1 stop at the edges.
  return clamp_to_range(left + round_to_int(((double)right - left) * f), left, right);
}

int32_t Rect::y_at_fraction(double f) const {
  return clamp_to_range(top + round_to_int(((double)bottom - top) * f), top, bottom);
}

Point Rect::point_at_fraction(double fx, double fy) const {
  return Point(x_at_fraction(fx), y_at_fraction(fy));
}

double Rect::diagonal() const {
  // Uses pixel counts, so a single pixel has a diagonal of sqrt(2).
  double w = width(), h = height();
  return std::sqrt(w * w + h * h);
}
