// Geometry records of the window and control system: Point, Size, Rect.
//
// Plain values: copied member by member, no virtual operations, own nothing.
// Rect edges are inclusive: width = right - left + 1, height = bottom - top + 1,
// so a Rect with left == right is one pixel wide and all-zero edges are a
// 1 x 1 rectangle at the origin. A Rect is empty when right < left or
// bottom < top.
// Scale factors are applied in doubles and rounded with round_to_int (halves
// away from zero). "Halved" below means an arithmetic shift (rounds toward
// minus infinity); "/ 2" means truncating division.
#pragma once

#include <cstdint>

struct Size {
  int32_t cx = 0;
  int32_t cy = 0;

  Size() = default;
  Size(int32_t w, int32_t h) : cx(w), cy(h) {}
  bool operator==(const Size& o) const { return cx == o.cx && cy == o.cy; }

  // Each dimension raised to at least / lowered to at most the other's.
  void grow_to(const Size& s) { grow_to(s.cx, s.cy); }
  void grow_to(int32_t w, int32_t h);
  void shrink_to(const Size& s) { shrink_to(s.cx, s.cy); }
  void shrink_to(int32_t w, int32_t h);
};

struct Point {
  int32_t x = 0;
  int32_t y = 0;

  Point() = default;
  Point(int32_t px, int32_t py) : x(px), y(py) {}
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Point& o) const { return !(*this == o); }

  // x %= cx and y %= cy (truncating), skipping a zero dimension.
  void mod_by(const Size& s);
  // mod_by, then negative results are lifted so that 0 <= x < cx.
  void wrap_into(const Size& s);
  // Angle in degrees clockwise from up (y grows downwards).
  void move_polar(double angle, double distance);
  void move_towards(const Point& to, double distance);
  void scale(double f);
  void scale_xy(double fx, double fy);
  // Divide by the factor(s) and round; nothing happens when a factor is 0.
  void unscale(double f);
  void unscale_xy(double fx, double fy);

  double distance(const Point& other) const;
  double distance_squared(const Point& other) const;
  // Cheap tests first: false when either offset exceeds d, true when d covers
  // the sum of both offsets, otherwise compares with the Euclidean distance.
  bool within_distance(const Point& other, int d) const;
  // Compass bearing to `to`: 0 up, 90 right, 180 down, 270 left.
  double bearing_degrees(const Point& to) const;
};

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  Rect() = default;
  Rect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}

  // ---- construction and comparison ----
  void set(int32_t l, int32_t t, int32_t r, int32_t b);
  static Rect from_points(const Point& top_left, const Point& bottom_right);
  static Rect from_xywh(int32_t x, int32_t y, int32_t w, int32_t h);
  void empty_set() { set(0, 0, 0, 0); }
  // "l, t, r, b": skips to the first '-' or digit; false when no number
  // starts or a comma is missing (the edges read so far are kept).
  bool parse(const char* text);
  void square_around_set(const Point& p, int32_t n);
  void square_around_center(int32_t n);
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const Rect& o) const { return !(*this == o); }

  int32_t width() const { return right - left + 1; }
  int32_t height() const { return bottom - top + 1; }
  bool is_empty() const { return right < left || bottom < top; }
  Point top_left() const { return Point(left, top); }
  Point bottom_right() const { return Point(right, bottom); }

  // ---- moving ----
  void offset(int32_t dx, int32_t dy);
  Rect& operator+=(const Point& p) { offset(p.x, p.y); return *this; }
  Rect& operator-=(const Point& p) { offset(-p.x, -p.y); return *this; }
  Rect operator+(const Point& p) const { Rect r = *this; r += p; return r; }
  void offset_diagonal(int32_t n);
  void move_to_origin();
  void left_move_to(int32_t x);
  void top_move_to(int32_t y);
  void center_on(const Point& p);
  void center_x_set(int32_t c, int32_t w);
  void center_y_set(int32_t c, int32_t h);
  void move_center_x(int32_t c);
  void move_center_y(int32_t c);
  Rect centered_copy(const Size& s) const;
  void center_size(const Size& s);
  // Shrinks to the bounds' extent if larger, then clamps into them per axis.
  bool fit_inside(const Rect& bounds);
  void normalize();
  bool right_limit_to(int32_t x);
  void move_towards(const Rect& other, double f);

  // ---- resizing ----
  void width_centered_set(int32_t w);
  void height_centered_set(int32_t h);
  bool shrink_width_centered(int32_t w);
  bool shrink_height_centered(int32_t h);
  bool shrink_width_keep_right(int32_t w);
  // 'a' centred, 'b' keep right, anything else keep left.
  void width_set_anchored(char anchor, int32_t w);
  int32_t make_square();
  int32_t make_square_top_left();
  void shrink_centered(const Size& s);
  void fit_aspect(const Size& s);
  void width_scale_keep_left(double f);
  void width_scale_centered(double f);
  int32_t width_scale_keep_right(double f);
  void height_scale_keep_top(double f);
  void height_scale_centered(double f);
  int32_t height_scale_keep_bottom(double f);
  // Edges that cross collapse to the old midpoint (halved).
  void inset(int32_t n) { inset(n, n); }
  void inset(int32_t dx, int32_t dy);
  void inset_x(int32_t n);
  void inset_y(int32_t n);
  void inset(double fraction);
  void deflate(const Rect& margins);
  void scale(double f) { scale_xy(f, f); }
  void scale_xy(double fx, double fy);
  void unscale(double fx, double fy);
  void unscale_outward(double fx, double fy);

  // ---- combining and testing ----
  void unite(const Rect& other);
  void intersect(const Rect& other);
  void clip_to(int32_t l, int32_t t, int32_t r, int32_t b);
  bool contains_rect(const Rect& other) const;
  // Removes the part covered by `other`, one edge per round (at most four).
  void cut_away(const Rect& other);
  int64_t intersection_area(const Rect& other) const;
  bool intersects(const Rect& other) const;
  bool contains(const Point& p) const;
  // 1 top centre, 2 top right, 3 right middle, 4 bottom right, 5 bottom
  // centre, 6 bottom left, 7 left middle, 8 top left, else the centre.
  Point anchor_point(int kind) const;
  int32_t x_at_fraction(double f) const;
  int32_t y_at_fraction(double f) const;
  Point point_at_fraction(double fx, double fy) const;
  double diagonal() const;
};
