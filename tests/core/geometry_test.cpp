/*
 * Checks integer rectangles, points and sizes against results worked out by hand. A rectangle's
 * right and bottom edges belong to it, so 0 to 9 measures 10, and most expected values rest on
 * that. The two PrintTo functions stand outside the unnamed namespace so that GoogleTest finds
 * them by argument-dependent lookup and prints failing values as coordinates. The tests share no
 * state, but inside one test a rectangle often passes through several calls, so each result is the
 * input of the next step.
 */
#include <gtest/gtest.h>

#include "qx/core/geometry.h"

void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {

TEST(Rect, EdgesAreInclusive) {
  Rect r(0, 0, 9, 9);
  EXPECT_EQ(r.width(), 10);
  EXPECT_EQ(r.height(), 10);
  // empty_set leaves a rectangle one pixel wide, which does not count as empty. Width 0 needs
  // right to be one less than left, as in (5, 0, 4, 0), where 4 - 5 + 1 = 0.
  r.empty_set();
  EXPECT_EQ(r.width(), 1);
  EXPECT_FALSE(r.is_empty());
  EXPECT_EQ(Rect::from_xywh(2, 3, 4, 5), Rect(2, 3, 5, 7));
  EXPECT_TRUE(Rect(5, 0, 4, 0).is_empty());
}

TEST(Rect, Parse) {
  Rect r;
  EXPECT_TRUE(r.parse("rect: -1, 2,30 ,4"));
  EXPECT_EQ(r, Rect(-1, 2, 30, 4));
  // A failed parse still stores the numbers it read: left and top become 5 and 6 while right and
  // bottom keep 9. A false result therefore does not mean the rectangle is unchanged.
  Rect partial(9, 9, 9, 9);
  EXPECT_FALSE(partial.parse("5, 6"));
  EXPECT_EQ(partial, Rect(5, 6, 9, 9));
  Rect none(1, 1, 1, 1);
  EXPECT_FALSE(none.parse("no numbers"));
  EXPECT_EQ(none, Rect(1, 1, 1, 1));
}

TEST(Rect, SquaresAndCentres) {
  Rect r;
  r.square_around_set(Point(10, 10), 5);
  EXPECT_EQ(r, Rect(8, 8, 12, 12));
  // -3 halves to -2, so left is 0 - (-2) = 2. Truncation would give -1 and a left edge of 1.
  r.square_around_set(Point(0, 0), -3);  // halving rounds toward minus infinity
  EXPECT_EQ(r.left, 2);
  Rect s(0, 0, 9, 9);
  // The start is (0 + 9 - 4) / 2 = 2. Splitting the spare width, (10 - 4) / 2 = 3, would land one
  // pixel further, and that is what height_centered_set gives for the same numbers.
  s.square_around_center(4);
  EXPECT_EQ(s, Rect(2, 2, 5, 5));
}

TEST(Rect, Moving) {
  Rect r(1, 2, 3, 4);
  r += Point(10, 20);
  EXPECT_EQ(r, Rect(11, 22, 13, 24));
  r -= Point(10, 20);
  // operator+ returns a moved copy; r stays at (1, 2, 3, 4), which the next step relies on.
  EXPECT_EQ(r + Point(1, 1), Rect(2, 3, 4, 5));
  r.offset_diagonal(-1);
  EXPECT_EQ(r, Rect(0, 1, 2, 3));
  r.move_to_origin();
  EXPECT_EQ(r, Rect(0, 0, 2, 2));
  r.left_move_to(5);
  r.top_move_to(-5);
  EXPECT_EQ(r, Rect(5, -5, 7, -3));
  Rect c(0, 0, 9, 3);
  c.center_on(Point(20, 20));
  EXPECT_EQ(c, Rect(15, 18, 24, 21));
  // Right is 24, so the whole rectangle shifts left by 4 and keeps its width. The result tells
  // whether it moved, hence false on the second call.
  EXPECT_TRUE(c.right_limit_to(20));
  EXPECT_EQ(c, Rect(11, 18, 20, 21));
  EXPECT_FALSE(c.right_limit_to(20));
  Rect n(9, 9, 0, 0);
  n.normalize();
  EXPECT_EQ(n, Rect(0, 0, 9, 9));
}

TEST(Rect, CentreSetters) {
  Rect r(0, 0, 9, 9);
  r.height_centered_set(4);
  EXPECT_EQ(r.top, 3);
  EXPECT_EQ(r.bottom, 6);
  Rect s(0, 0, 9, 9);
  s.center_y_set(5, 4);
  EXPECT_EQ(s.top, 3);
  EXPECT_EQ(s.bottom, 6);
  s.move_center_x(100);
  EXPECT_EQ(s.left, 95);
  EXPECT_EQ(s.width(), 10);
  EXPECT_EQ(Rect(0, 0, 9, 9).centered_copy(Size(4, 2)), Rect(2, 3, 5, 4));
  Rect neg(-9, -9, 0, 0);
  neg.center_size(Size(4, 4));  // truncating division: (-9 - 4) / 2 = -6
  EXPECT_EQ(neg, Rect(-6, -6, -3, -3));
}

TEST(Rect, FitInside) {
  const Rect bounds(0, 0, 9, 9);
  Rect a(8, 0, 17, 5);
  // The width of 10 just fits, so the rectangle is shifted by 8 and not cut. Only one larger than
  // the bounds, like big below, loses size.
  EXPECT_TRUE(a.fit_inside(bounds));
  EXPECT_EQ(a, Rect(0, 0, 9, 5));
  Rect b(-3, 2, 1, 4);
  EXPECT_TRUE(b.fit_inside(bounds));
  EXPECT_EQ(b, Rect(0, 2, 4, 4));
  Rect big(-5, -5, 30, 30);
  EXPECT_TRUE(big.fit_inside(bounds));
  EXPECT_EQ(big, bounds);
  Rect inside(1, 1, 2, 2);
  EXPECT_FALSE(inside.fit_inside(bounds));
}

TEST(Rect, MoveTowards) {
  Rect r(0, 0, 10, 10);
  // Each edge covers half of its own distance. Bottom has 11 to go, and 5.5 becomes 6, so it ends
  // at 16 while the others move by 5 and the height grows from 11 to 12.
  r.move_towards(Rect(10, 10, 20, 21), 0.5);
  EXPECT_EQ(r, Rect(5, 5, 15, 16));  // 5.5 rounds away from zero
}

TEST(Rect, Shrinking) {
  Rect r(0, 0, 9, 9);
  EXPECT_FALSE(r.shrink_height_centered(10));
  EXPECT_EQ(r, Rect(0, 0, 9, 9));
  EXPECT_TRUE(r.shrink_width_centered(4));
  EXPECT_EQ(r, Rect(3, 0, 6, 9));
  Rect k(0, 0, 9, 9);
  EXPECT_TRUE(k.shrink_width_keep_right(3));
  EXPECT_EQ(k, Rect(7, 0, 9, 9));
  // 'a' centres the new width, 'b' keeps the right edge, and the unlisted letter 'x' falls back to
  // keeping the left edge.
  Rect a(0, 0, 9, 0), b(0, 0, 9, 0), c(0, 0, 9, 0);
  a.width_set_anchored('a', 4);
  b.width_set_anchored('b', 4);
  c.width_set_anchored('x', 4);
  EXPECT_EQ(a, Rect(3, 0, 6, 0));
  EXPECT_EQ(b, Rect(6, 0, 9, 0));
  EXPECT_EQ(c, Rect(0, 0, 3, 0));
  Rect sq(0, 0, 9, 3);
  EXPECT_EQ(sq.make_square(), 4);
  EXPECT_EQ(sq, Rect(3, 0, 6, 3));
  Rect tl(0, 0, 3, 9);
  EXPECT_EQ(tl.make_square_top_left(), 4);
  EXPECT_EQ(tl, Rect(0, 0, 3, 3));
  Rect sc(0, 0, 9, 9);
  // Each axis is handled alone: the width shrinks to 4, while a height of 20 exceeds the present
  // 10 and is ignored.
  sc.shrink_centered(Size(4, 20));
  EXPECT_EQ(sc, Rect(3, 0, 6, 9));
}

TEST(Rect, FitAspect) {
  Rect wide(0, 0, 199, 99);
  // 200 by 100 at 1:1 becomes 100 by 100, centred, so left is (200 - 100) / 2 = 50.
  wide.fit_aspect(Size(1, 1));
  EXPECT_EQ(wide, Rect(50, 0, 149, 99));
  Rect tall(0, 0, 99, 199);
  tall.fit_aspect(Size(2, 1));
  EXPECT_EQ(tall, Rect(0, 75, 99, 124));
  Rect untouched(0, 0, 9, 9);
  // An aspect with a zero side has no usable ratio, so nothing changes.
  untouched.fit_aspect(Size(0, 1));
  EXPECT_EQ(untouched, Rect(0, 0, 9, 9));
}

TEST(Rect, ScaleWidthAndHeight) {
  Rect r(0, 0, 9, 9);
  r.width_scale_keep_left(0.5);
  EXPECT_EQ(r, Rect(0, 0, 4, 9));
  Rect c(0, 0, 9, 9);
  c.width_scale_centered(0.4);
  EXPECT_EQ(c, Rect(3, 0, 6, 9));
  Rect k(0, 0, 9, 9);
  EXPECT_EQ(k.width_scale_keep_right(0.25), 3);  // 2.5 -> 3
  EXPECT_EQ(k, Rect(7, 0, 9, 9));
  Rect h(0, 0, 9, 9);
  h.height_scale_keep_top(2);
  EXPECT_EQ(h, Rect(0, 0, 9, 19));
  EXPECT_EQ(h.height_scale_keep_bottom(0.5), 10);
  EXPECT_EQ(h, Rect(0, 10, 9, 19));
  h.height_scale_centered(0.2);
  EXPECT_EQ(h, Rect(0, 14, 9, 15));
}

TEST(Rect, InsetCollapsesCrossedEdges) {
  Rect r(0, 0, 9, 9);
  // Moving both sides by 6 gives left 6 and right 3. The crossed edges collapse to their midpoint,
  // 9 / 2 = 4.
  r.inset(6);
  EXPECT_EQ(r, Rect(4, 4, 4, 4));
  Rect s(0, 0, 9, 9);
  s.inset(2, 3);
  EXPECT_EQ(s, Rect(2, 3, 7, 6));
  Rect f(0, 0, 9, 19);
  // A floating-point argument is a fraction of each dimension, unlike the pixel counts above: a
  // quarter of width 10 and of height 20.
  f.inset(0.25);  // 2.5 -> 3 and 5
  EXPECT_EQ(f, Rect(3, 5, 6, 14));
  Rect d(0, 0, 9, 9);
  d.deflate(Rect(1, 2, 3, 20));
  EXPECT_EQ(d, Rect(1, 2, 6, -11));  // no collapse
}

TEST(Rect, ScaleRoundsEachEdge) {
  Rect r(1, 1, 3, 3);
  r.scale(0.5);
  EXPECT_EQ(r, Rect(1, 1, 2, 2));
  Rect xy(10, 10, 20, 20);
  xy.scale_xy(2, 0.5);
  EXPECT_EQ(xy, Rect(20, 5, 40, 10));
  xy.unscale(2, 0.5);
  EXPECT_EQ(xy, Rect(10, 10, 20, 20));
  // One zero factor cancels the whole call; the valid y factor of 2 is not applied either.
  xy.unscale(0, 2);
  EXPECT_EQ(xy, Rect(10, 10, 20, 20));
  Rect out(1, 1, 3, 3);
  // Low edges round down and high edges round up, 0.5 to 0 and 1.5 to 2, so the result covers the
  // full scaled area.
  out.unscale_outward(2, 2);
  EXPECT_EQ(out, Rect(0, 0, 2, 2));
  Rect neg(-3, -3, 3, 3);
  neg.scale(0.5);  // -1.5 -> -2
  EXPECT_EQ(neg, Rect(-2, -2, 2, 2));
}

TEST(Rect, Combining) {
  Rect u(0, 0, 5, 5);
  u.unite(Rect(3, -2, 9, 4));
  EXPECT_EQ(u, Rect(0, -2, 9, 5));
  Rect i(0, 0, 5, 5);
  i.intersect(Rect(3, 3, 9, 9));
  EXPECT_EQ(i, Rect(3, 3, 5, 5));
  Rect e(0, 0, 5, 5);
  e.intersect(Rect(7, 7, 9, 9));
  EXPECT_TRUE(e.is_empty());
  Rect c(0, 0, 9, 9);
  c.clip_to(2, 2, 20, 5);
  EXPECT_EQ(c, Rect(2, 2, 9, 5));
  // Touching at (5, 5) shares one pixel because edges are inclusive. Starting at 6 shares none.
  EXPECT_EQ(Rect(0, 0, 5, 5).intersection_area(Rect(5, 5, 9, 9)), 1);
  EXPECT_EQ(Rect(0, 0, 5, 5).intersection_area(Rect(6, 0, 9, 9)), 0);
  EXPECT_TRUE(Rect(0, 0, 5, 5).intersects(Rect(5, 5, 9, 9)));
  EXPECT_FALSE(Rect(0, 0, 5, 5).intersects(Rect(6, 0, 9, 9)));
  EXPECT_TRUE(Rect(0, 0, 9, 9).contains_rect(Rect(0, 0, 9, 9)));
  EXPECT_FALSE(Rect(0, 0, 9, 9).contains_rect(Rect(0, 0, 10, 9)));
  EXPECT_TRUE(Rect(0, 0, 9, 9).contains(Point(9, 0)));
  EXPECT_FALSE(Rect(0, 0, 9, 9).contains(Point(10, 0)));
}

// The result is one rectangle, so a cut in the middle also gives up pixels outside it: the hole at
// rows 3 to 5 leaves only rows 6 to 9. A rectangle that is wholly covered comes back unchanged,
// not empty, so callers must test for that case themselves.
TEST(Rect, CutAway) {
  const struct {
    Rect r, cut, expected;
  } cases[] = {
      {{0, 0, 9, 9}, {7, -5, 20, 20}, {0, 0, 6, 9}},    // right edge
      {{0, 0, 9, 9}, {-5, -5, 2, 20}, {3, 0, 9, 9}},    // left edge
      {{0, 0, 9, 9}, {-5, -5, 20, 3}, {0, 4, 9, 9}},    // top edge
      {{0, 0, 9, 9}, {-5, 8, 20, 20}, {0, 0, 9, 7}},    // bottom edge
      {{0, 0, 9, 9}, {20, 20, 30, 30}, {0, 0, 9, 9}},   // apart
      {{2, 2, 3, 3}, {0, 0, 9, 9}, {2, 2, 3, 3}},       // strictly inside: left alone
      {{0, 0, 9, 9}, {3, 3, 5, 5}, {0, 6, 9, 9}},       // a hole: one cut past it
      {{0, 0, 9, 9}, {-1, -1, 10, 4}, {0, 5, 9, 9}},    // covers the top half
  };
  for (const auto& c : cases) {
    Rect r = c.r;
    r.cut_away(c.cut);
    EXPECT_EQ(r, c.expected);
  }
}

TEST(Rect, AnchorsAndFractions) {
  const Rect r(0, 0, 9, 9);
  // Kinds 1 to 8 run clockwise from the middle of the top edge to the top left corner; 0 and 9
  // both mean the centre, where 9 / 2 truncates to 4.
  const Point expected[10] = {{4, 4}, {4, 0}, {9, 0}, {9, 4}, {9, 9},
                              {4, 9}, {0, 9}, {0, 4}, {0, 0}, {4, 4}};
  for (int kind = 0; kind <= 9; kind++) EXPECT_EQ(r.anchor_point(kind), expected[kind]) << kind;
  // The fraction spans the distance between the edges, 9, not the width of 10. Values outside 0 to
  // 1 are clamped to an edge.
  EXPECT_EQ(r.x_at_fraction(0.5), 5);  // 4.5 rounds up
  EXPECT_EQ(r.x_at_fraction(2), 9);
  EXPECT_EQ(r.y_at_fraction(-1), 0);
  EXPECT_EQ(r.point_at_fraction(0, 1), Point(0, 9));
  EXPECT_DOUBLE_EQ(Rect(0, 0, 2, 3).diagonal(), 5);
}

TEST(Point, WrapAndMod) {
  Point p(-1, 7);
  p.wrap_into(Size(5, 5));
  EXPECT_EQ(p, Point(4, 2));
  Point m(-7, 7);
  // The remainder keeps the sign, so -7 gives -2, where wrap_into would give 3. A zero height
  // leaves y alone.
  m.mod_by(Size(5, 0));
  EXPECT_EQ(m, Point(-2, 7));
}

TEST(Point, BearingsAndPolarMoves) {
  // Bearings start at straight up and run clockwise, with y growing downward, so (1, -1) is up and
  // to the right at 45 degrees. move_polar uses the same convention.
  const Point o(0, 0);
  EXPECT_NEAR(o.bearing_degrees(Point(1, -1)), 45, 1e-6);
  EXPECT_NEAR(o.bearing_degrees(Point(1, 1)), 135, 1e-6);
  EXPECT_NEAR(o.bearing_degrees(Point(-1, 1)), 225, 1e-6);
  EXPECT_NEAR(o.bearing_degrees(Point(-1, -1)), 315, 1e-6);
  EXPECT_EQ(o.bearing_degrees(Point(0, -3)), 0);
  EXPECT_EQ(o.bearing_degrees(Point(0, 3)), 180);
  EXPECT_EQ(o.bearing_degrees(Point(-3, 0)), 270);
  EXPECT_EQ(o.bearing_degrees(Point(3, 0)), 90);
  EXPECT_EQ(o.bearing_degrees(o), 90);
  Point a(0, 0);
  a.move_polar(90, 10);
  EXPECT_EQ(a, Point(10, 0));
  Point b(0, 0);
  b.move_polar(0, 10);
  EXPECT_EQ(b, Point(0, -10));
  Point c(0, 0);
  c.move_towards(Point(0, 100), 7);
  EXPECT_EQ(c, Point(0, 7));
}

TEST(Point, ScaleAndDistance) {
  Point p(3, -3);
  p.scale(0.5);
  EXPECT_EQ(p, Point(2, -2));
  p.scale_xy(2, 3);
  EXPECT_EQ(p, Point(4, -6));
  p.unscale(0);
  EXPECT_EQ(p, Point(4, -6));
  p.unscale_xy(4, 4);
  EXPECT_EQ(p, Point(1, -2));  // -1.5 -> -2
  Point q(0, 0);
  EXPECT_DOUBLE_EQ(q.distance(Point(3, 4)), 5);
  EXPECT_DOUBLE_EQ(q.distance_squared(Point(3, 4)), 25);
  // The limit is inclusive: 3 + 4 = 7 is over 5, but 9 + 16 = 25 equals 5 squared.
  EXPECT_TRUE(q.within_distance(Point(3, 4), 5));
  EXPECT_FALSE(q.within_distance(Point(3, 4), 3));   // dy exceeds d
  EXPECT_TRUE(q.within_distance(Point(2, 2), 4));    // Manhattan
  EXPECT_FALSE(q.within_distance(Point(4, 4), 5));   // Euclidean 5.66
}

TEST(Size, GrowAndShrink) {
  Size s(5, 10);
  s.grow_to(Size(8, 2));
  EXPECT_EQ(s, Size(8, 10));
  s.shrink_to(6, 20);
  EXPECT_EQ(s, Size(6, 10));
}

}  // namespace
