// Canvas polygons, arrows and arrowheads, smooth curves, marks, rounded
// rings and outlined text.
#include <cmath>

#include "qx/core/numeric.h"
#include "qx/window/canvas_draw_detail.h"
#include "qx/window/dc_wrappers.h"
#include "qx/window/glyph_pictures.h"
#include "qx/window/region.h"
#include "qx/window/window_settings.h"

namespace {

// Turns arrows, curves, marks and outlined text into point arrays, bands, regions or paths and
// hands them to GDI, where the pen and brush selected at that moment decide the look. The variants
// that take colours create their own pen and brush, select them for the scope and then call the
// plain variant, so each of those shapes has its geometry in one place. Angles are in degrees, and
// a missing device context gives false. Colours above color_max_drawable are refused before
// anything is painted.
bool drawable(uint32_t color) { return color <= color_max_drawable; }

// Works on its own copy of p, so the caller's point stays put and calls can be nested to chain
// several moves.
Point moved(Point p, double angle, double distance) {
  p.move_polar(angle, distance);
  return p;
}

// Solid pen (of the width) and brush of one colour, selected for the scope.
struct SolidSelection {
  // The order of these members matters: they are destroyed in reverse, so selection pops the pen
  // and brush from the canvas before the objects owning the handles go away.
  Pen pen;
  Brush brush;
  Selection selection;
  bool ok;
  SolidSelection(Canvas& c, uint32_t color, int pen_width) : selection(c) {
    // The chain stops at the first failure. With ok false nothing was pushed, so the destructor
    // pops nothing and callers need only test ok.
    ok = drawable(color) && pen.solid_create(Color(color), pen_width) && brush.solid_create(Color(color));
    if (ok) {
      selection.pen(pen.handle);
      selection.brush(brush.handle);
    }
  }
};

}  // namespace

// GDI closes the figure from the last point back to the first, so callers pass each corner once.
bool Canvas::polygon(const POINT* points, int count) {
  return hdc && points && count > 0 && Polygon(hdc, points, count) != FALSE;
}

bool Canvas::triangle(int x1, int y1, int x2, int y2, int x3, int y3) {
  const POINT p[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
  return polygon(p, 3);
}

bool Canvas::arrowhead_triangle(int tip_x, int tip_y, int length, int base_width, double angle) {
  if (!hdc || length <= 0 || base_width <= 0) return false;
  // h is half the angle at the tip and side the length of the slanted edge. For length 10 and base
  // 10, h is about 26.6 degrees and side rounds to 11; at angle 0 the corners land 5 to either
  // side and 10 below the tip, so the head points towards smaller y.
  const double h = atan_degrees(base_width / (2.0 * length));
  const int side = round_to_int(base_width / (2 * sin_degrees(h)));
  const double b = angle + 90;
  return triangle(tip_x, tip_y, tip_x + round_to_int(side * cos_degrees(b - h)),
                  tip_y + round_to_int(side * sin_degrees(b - h)), tip_x + round_to_int(side * cos_degrees(b + h)),
                  tip_y + round_to_int(side * sin_degrees(b + h)));
}

bool Canvas::arrow_line(const Point& from, const Point& to, int width, uint32_t color) {
  if (!hdc) return false;
  // The head may take at most half the line. A distance of 100 with width 4 gives a head 28 long
  // and 20 wide; with width 10 both are held at 50. The lower limit of 1 comes last, so it also
  // holds when half is 0.
  const int half = static_cast<int>(from.distance(to)) / 2;
  if (width > half) width = half;
  if (width < 1) width = 1;
  const int head_length = 7 * width < half ? 7 * width : half;
  const int head_base = 5 * width < head_length ? 5 * width : head_length;
  SolidSelection s(*this, color, width);
  if (!s.ok) return false;
  // On a line shorter than 2 units head_length is 0 and no head is drawn, but the shaft still is.
  // The return value speaks for the shaft alone.
  arrowhead_triangle(from.x, from.y, head_length, head_base, to.bearing_degrees(from));
  Point start = from;
  // The shaft starts at the base of the head, otherwise the thick pen would cover the sharp tip.
  start.move_towards(to, head_length);
  return line_draw_xy(start.x, start.y, to.x, to.y);
}

bool Canvas::arrowhead_open(const Point& tip, double angle, int w, int l) {
  if (!hdc) return false;
  // The angle is the direction the arrow points in, so the base lies l behind the tip, at angle +
  // 180, and the two strokes run from the tip to its ends.
  const Point back = moved(tip, angle + 180, l);
  const Point a = moved(back, angle + 90, w / 2);
  const Point b = moved(back, angle - 90, w / 2);
  line_draw_xy(tip.x, tip.y, a.x, a.y);
  return line_draw_xy(tip.x, tip.y, b.x, b.y);
}

bool Canvas::arrowhead_open_color(const Point& tip, double angle, int w, int l, uint32_t color) {
  if (!hdc || !drawable(color)) return false;
  Pen pen;
  // The stroke is a quarter of the larger side: w 12 and l 8 give 3. Sides below 4 give 0, which
  // GDI draws as a one-pixel pen.
  if (!pen.solid_create(Color(color), (w > l ? w : l) / 4)) return false;
  Selection s(*this);
  s.pen(pen.handle);
  return arrowhead_open(tip, angle, w, l);
}

bool Canvas::arrowhead_filled(const Point& tip, double angle, int w, int l) {
  const Point c1 = moved(moved(tip, angle + 180, l), angle + 90, w / 2);
  // Measured from c1 over the full w, not from the middle, so an odd width isn't lost to halving:
  // w 7 puts c1 3 to one side and c2 4 to the other.
  const Point c2 = moved(c1, angle + 270, w);
  return triangle(tip.x, tip.y, c1.x, c1.y, c2.x, c2.y);
}

bool Canvas::arrowhead_filled_color(const Point& tip, double angle, int w, int l, uint32_t color) {
  SolidSelection s(*this, color, 0);
  return s.ok && arrowhead_filled(tip, angle, w, l);
}

bool Canvas::arrowhead_barbed(const Point& tip, double angle, int w, int l) {
  if (w <= 1 || l <= 1) return false;
  const Point back = moved(tip, angle + 180, l);
  const Point c1 = moved(back, angle + 90, w / 2);
  // The notch is a quarter of the length, rounded up, ahead of the base: 3 for l 10, and still 1
  // for l 2, so the barbs don't flatten out.
  const Point notch = moved(back, angle, (l + 3) / 4);
  const Point c2 = moved(back, angle - 90, w / 2);
  // The order walks round the outline. Exchanging the notch with a corner would make the edges
  // cross.
  const POINT p[4] = {{tip.x, tip.y}, {c1.x, c1.y}, {notch.x, notch.y}, {c2.x, c2.y}};
  return polygon(p, 4);
}

bool Canvas::arrowhead_barbed_color(const Point& tip, double angle, int w, int l, uint32_t color) {
  SolidSelection s(*this, color, 0);
  return s.ok && arrowhead_barbed(tip, angle, w, l);
}

namespace {

// The three points of a triangle filling r in the direction.
void triangle_points(const Rect& r, int direction, POINT* p) {
  // The shift rounds down for negative sums too, so the centre doesn't jump by a pixel when a
  // rectangle crosses the origin, as it would with a division.
  const int center = (r.left + r.right) >> 1;
  const int middle = (r.top + r.bottom) >> 1;
  switch (direction) {
    case arrow_up:
      p[0] = {center, r.top}, p[1] = {r.right, r.bottom}, p[2] = {r.left, r.bottom};
      break;
    case arrow_down:
      p[0] = {center, r.bottom}, p[1] = {r.left, r.top}, p[2] = {r.right, r.top};
      break;
    case arrow_right:
      p[0] = {r.right, middle}, p[1] = {r.left, r.bottom}, p[2] = {r.left, r.top};
      break;
    // Reached for arrow_left; triangle_arrow has already refused directions outside arrow_up to
    // arrow_left.
    default:
      p[0] = {r.left, middle}, p[1] = {r.right, r.top}, p[2] = {r.right, r.bottom};
      break;
  }
}

}  // namespace

bool Canvas::triangle_arrow(const Rect& rect, int direction, uint32_t flags, uint32_t fill, uint32_t outline) {
  if (!hdc || rect.is_empty() || direction < arrow_up || direction > arrow_left) return false;
  if (!drawable(fill) || !drawable(outline)) return false;
  // Small square one-colour arrows come from the recoloured arrow bitmaps;
  // the polygon stands in when that drawing fails.
  if (flags == 0 && fill == outline && rect.width() == rect.height() && rect.width() < triangle_arrow_bitmap_limit &&
      arrow_glyph_draw(*this, rect, direction, fill))
    return true;
  Pen pen;
  Brush brush;
  if (!pen.solid_create(Color(outline), 0) || !brush.solid_create(Color(fill))) return false;
  Selection s(*this);
  s.pen(pen.handle);
  s.brush(brush.handle);
  const bool vertical = direction == arrow_up || direction == arrow_down;
  Rect r = rect;
  POINT p[3];
  if (!(flags & triangle_arrow_double)) {
    if (flags & triangle_arrow_inset) r.inset(r.width() / 4, r.height() / 4);
    if (!(flags & triangle_arrow_fill_rect)) {
      if (vertical) {
        // An odd base puts the tip on a middle pixel, and half of it as height gives 45 degree
        // edges. A width of 12 becomes 11 with height 6, so rows can grow by two pixels: 1, 3, 5,
        // 7, 9, 11.
        if ((r.width() & 1) == 0) --r.right;
        r.height_centered_set((r.width() + 1) / 2);
      } else {
        if ((r.height() & 1) == 0) --r.bottom;
        r.width_centered_set((r.height() + 1) / 2);
      }
    }
    triangle_points(r, direction, p);
    return polygon(p, 3);
  }
  // The double arrow gives up a quarter at each end along its direction but an eighth across it,
  // since two heads share the length.
  if (flags & triangle_arrow_inset) {
    if (vertical)
      r.inset(r.width() / 8, r.height() / 4);
    else
      r.inset(r.width() / 4, r.height() / 8);
  }
  // Each head gets half the length. A height of 20 gives n 10: rows 0 to 9 for the first and 10 to
  // 19 for the second, with no shared row because the edges are inclusive.
  const int n = round_to_int((vertical ? r.height() : r.width()) * 0.5);
  Rect first = r, second = r;
  if (vertical) {
    first.bottom = r.top + n - 1;
    second.top = first.bottom + 1;
    second.bottom = second.top + n - 1;
  } else {
    first.right = r.left + n - 1;
    second.left = first.right + 1;
    second.right = second.left + n - 1;
  }
  triangle_points(first, direction, p);
  bool ok = polygon(p, 3);
  triangle_points(second, direction, p);
  // The polygon call stands before ok so that the second head is drawn even if the first failed.
  return polygon(p, 3) && ok;
}

bool Canvas::smooth_curve(const Point* points, int n, double tension) {
  if (!hdc || !points || n < 2) return false;
  // PolyBezier wants the start point and then two control points and an end point per segment, so
  // 4 points need 10 entries. Up to 22 points fit the stack array.
  const int total = 3 * n - 2;
  POINT stack_points[64];
  POINT* out = total <= 64 ? stack_points : new POINT[total];
  // Gives a control point at origin, shifted parallel to the line from-to by tension times its
  // length. Coinciding points give distance 0 and leave the control point on origin.
  auto toward = [](const Point& origin, const Point& from, const Point& to, double tension) {
    const double dx = static_cast<double>(to.x) - from.x, dy = static_cast<double>(to.y) - from.y;
    const int distance = static_cast<int>(tension * std::sqrt(dx * dx + dy * dy));
    const double a = std::atan2(dy, dx);
    return POINT{origin.x + round_to_int(distance * std::cos(a)), origin.y + round_to_int(distance * std::sin(a))};
  };
  out[0] = POINT{points[0].x, points[0].y};
  for (int i = 0; i + 1 < n; ++i) {
    // An end point has no outer neighbour and stands in for it, so two points alone give a
    // straight line.
    const Point& before = points[i > 0 ? i - 1 : i];
    const Point& after = points[i + 2 < n ? i + 2 : i + 1];
    // Both handles at an inner point follow the line between its neighbours, in opposite
    // directions, which keeps the joint smooth. For x 0, 10, 20 on a level line and tension 0.25,
    // the handles of the middle point are at 5 and 15.
    out[3 * i + 1] = toward(points[i], before, points[i + 1], tension);
    out[3 * i + 2] = toward(points[i + 1], after, points[i], tension);
    out[3 * i + 3] = POINT{points[i + 1].x, points[i + 1].y};
  }
  const bool ok = PolyBezier(hdc, out, static_cast<DWORD>(total)) != FALSE;
  if (out != stack_points) delete[] out;
  return ok;
}

bool Canvas::cross_mark(const Rect& rect, uint32_t color, int width) {
  if (!hdc || rect.is_empty() || !drawable(color)) return false;
  Rect r = rect;
  // INT32_MIN asks for automatic sizing: 8 percent is taken off each side and the stroke is a
  // quarter of the shorter side, rounded up. A 100 by 100 mark shrinks to 84 and gets width 21. An
  // explicit width leaves the rectangle whole.
  if (width == INT32_MIN) {
    r.inset_x(round_to_int(0.08 * r.width()));
    r.inset_y(round_to_int(0.08 * r.height()));
    const int m = r.width() < r.height() ? r.width() : r.height();
    width = (m + 3) / 4 > 1 ? (m + 3) / 4 : 1;
  }
  Pen pen;
  if (!flat_pen_create(pen, color, width)) return false;
  Selection s(*this);
  s.pen(pen.handle);
  diagonals_draw(hdc, r);
  return true;
}

bool Canvas::plus_marker(int x, int y, uint32_t color) {
  if (!hdc || !drawable(color)) return false;
  // Interface units: the control font size (points) at the screen's DPI.
  const double unit = window_setting_double(setting_control_font_size) * ::dpi_get(hdc).cy / 72.0 * scale_y;
  // At 9 points, 96 DPI and scale 1 the unit is 12, giving t 0, d 1 and e 7. A t of 0 still paints
  // one pixel because rectangles are inclusive; d keeps the centre open.
  const int t = static_cast<int>(0.06 * unit), d = static_cast<int>(0.15 * unit), e = static_cast<int>(0.6 * unit);
  rect_fill(Rect(x, y - e, x + t, y - d), color);
  rect_fill(Rect(x, y + d, x + t, y + e), color);
  rect_fill(Rect(x - e, y, x - d, y + t), color);
  return rect_fill(Rect(x + d, y, x + e, y + t), color);
}

bool Canvas::rounded_ring(const Rect& r, uint32_t color, int b, const Rect* gap, int gap_extension) {
  if (!hdc || r.is_empty() || b <= 0 || !drawable(color)) return false;
  const int half = b / 2;
  const int rest = b - half;
  // The outer band reaches past half so that the inner one overlaps it and no seam shows. For b 8,
  // half and rest are 4 and outer is 6; the inner band then covers 4 to 8.
  const int outer = half + (rest > 0 ? (round_to_int(rest * 0.38) > 1 ? round_to_int(rest * 0.38) : 1) : 0);
  Rect cut;
  if (gap) {
    cut = *gap;
    cut.left -= gap_extension;
    cut.right += gap_extension;
  }
  // A band is a rounded rectangle minus a smaller one with tighter corners. The gap is cut from
  // the region itself, so what lies behind it stays untouched.
  auto band = [&](const Rect& outside, int thickness, uint32_t c) {
    Region ring, hole;
    Rect inside = outside;
    inside.inset(thickness);
    ring.round_rect_set(outside, 3 * b, 3 * b);
    hole.round_rect_set(inside, 2 * b, 2 * b);
    ring.diff_region(hole.handle);
    if (gap) ring.diff_rect(cut);
    return region_fill(ring.handle, c);
  };
  // The lighter band must come first: the darker one is painted over its inner part.
  band(r, outer, Color(color).lightened(0.1));
  Rect inner = r;
  inner.inset(half);
  return band(inner, rest, Color(color).lightened(-0.1));
}

bool Canvas::text_outline(const Rect& r, const char* text, int justification) {
  if (!hdc || !text || !*text || r.is_empty()) return false;
  const Size extent = ::text_extent_get(hdc, text, INT_MAX);
  int x = r.left, y = r.top;
  // Text wider than the rectangle starts at the left whatever the justification, so its beginning
  // stays in view. The right edge is inclusive, hence the + 1: right 99 and extent 30 give x 70.
  if (extent.cx < r.width()) {
    if (justification == 'a') x = r.left + (r.width() - extent.cx) / 2;
    if (justification == 'b') x = r.right + 1 - extent.cx;
  }
  if (extent.cy < r.height()) y = r.top + (r.height() - extent.cy) / 2;
  // Between begin and end the text is only recorded as outlines; the last call paints them with
  // the current pen and brush.
  if (!path_begin()) return false;
  dc_text_out(hdc, x, y, text, INT_MAX);
  path_end();
  return path_stroke_fill();
}

bool Canvas::text_outline_with(const Rect& r, const char* text, HBRUSH brush, HPEN pen, int justification) {
  if (!hdc) return false;
  Selection s(*this);
  s.brush(brush);
  s.pen(pen);
  return text_outline(r, text, justification);
}

bool Canvas::text_outline_color(const Rect& r, const char* text, uint32_t fill, uint32_t outline,
                                int justification) {
  if (!hdc || !drawable(fill) || !drawable(outline)) return false;
  Pen pen;
  Brush brush;
  // Rounding the scale up keeps the outline at one unit or more: a scale of 1.25 gives a pen of 2.
  if (!pen.solid_create(Color(outline), ceil_to_int(scale_x)) || !brush.solid_create(Color(fill))) return false;
  return text_outline_with(r, text, brush.handle, pen.handle, justification);
}
