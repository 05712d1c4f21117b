// The drawing routines of the 77 glyphs.
#include "qx/window/glyphs.h"

#include "qx/core/numeric.h"
#include "qx/window/canvas_draw_detail.h"

namespace {

// The rectangle and colour of one glyph, with the measures its drawer uses.
struct Glyph {
  Canvas& c;
  // Drawers shrink and trim this copy in place, so each measure below answers for the rectangle as
  // it stands at that moment. A size read before a trim can differ from one read after it.
  Rect r;
  uint32_t color;

  int L() const { return r.left; }
  int T() const { return r.top; }
  int Rt() const { return r.right; }
  int B() const { return r.bottom; }
  int w() const { return r.width(); }
  int h() const { return r.height(); }
  int m() const { return w() < h() ? w() : h(); }
  // An even width has two middle columns and this takes the left one: 0 to 9 gives 4. The shift
  // rounds down for negative sums too, so the choice stays the same when the rectangle crosses
  // zero.
  int mid_x() const { return (r.left + r.right) >> 1; }
  int mid_y() const { return (r.top + r.bottom) >> 1; }
  int pen_width() const { return m() / 6 > 1 ? m() / 6 : 1; }
  double diagonal() const { return r.diagonal(); }

  void inset(double f) { r.inset(f); }
  // All four edges are filled, so a strip of d columns from l ends at l + d - 1. The - 1 and + 1
  // terms in the drawers follow from that.
  void fill(int l, int t, int rt, int b) { c.rect_fill(Rect(l, t, rt, b), color); }
  void fill(const Rect& x) { c.rect_fill(x, color); }
  void arrow(const Rect& x, int direction, uint32_t flags) { c.triangle_arrow(x, direction, flags, color, color); }
};

// A solid pen of the glyph's colour and width for the scope.
struct GlyphPen {
  // The order of these two members matters. Members are destroyed in reverse order, so selection
  // ends before the pen is deleted, and GDI does not delete a pen that is still selected.
  Pen pen;
  Selection selection;
  GlyphPen(Glyph& g, int width) : selection(g.c) {
    // If the pen cannot be created, nothing is selected here and lines come out with the pen the
    // canvas already had.
    if (pen.solid_create(Color(g.color), width)) selection.pen(pen.handle);
  }
};

int max1(int v) { return v > 1 ? v : 1; }

void glyph_line(Glyph& g, int width, int x1, int y1, int x2, int y2) {
  GlyphPen pen(g, width);
  g.c.line_draw_xy(x1, y1, x2, y2);
}

// Angles run clockwise from straight up. Comparing doubles with == works because the callers pass
// whole-number literals. 315, like any other value not tested, gives the top left corner.
Point corner_for(const Glyph& g, double angle) {
  if (angle == 45) return Point(g.Rt(), g.T());
  if (angle == 135) return Point(g.Rt(), g.B());
  if (angle == 225) return Point(g.L(), g.B());
  return Point(g.L(), g.T());
}

// The inset comes first because both the corner and the diagonal are read from the shrunk
// rectangle. A diagonal of 20 gives a head of 13 by 16 pixels.
void filled_arrowhead(Glyph& g, double angle) {
  g.inset(0.11);
  const double d = g.diagonal();
  g.c.arrowhead_filled_color(corner_for(g, angle), angle, static_cast<int>(0.66 * d), static_cast<int>(0.8 * d),
                             g.color);
}

void diagonal_barbed(Glyph& g, double angle) {
  g.inset(0.11);
  const double d = g.diagonal();
  g.c.arrowhead_barbed_color(corner_for(g, angle), angle, static_cast<int>(0.66 * d), static_cast<int>(0.8 * d),
                             g.color);
}

void diagonal_open(Glyph& g, double angle) {
  g.inset(0.18);
  const double d = g.diagonal();
  g.c.arrowhead_open_color(corner_for(g, angle), angle, static_cast<int>(0.66 * d), static_cast<int>(0.8 * d),
                           g.color);
}

// For up and down the width lies across the arrow and the height along it; for right and left the
// two swap. The tip is the middle of the edge pointed at.
void straight_open(Glyph& g, double angle) {
  g.inset(0.11);
  const int across = static_cast<int>(0.8 * (angle == 0 || angle == 180 ? g.w() : g.h()));
  const int along = angle == 0 || angle == 180 ? g.h() : g.w();
  const Point tip = angle == 0     ? Point(g.mid_x(), g.T())
                    : angle == 90  ? Point(g.Rt(), g.mid_y())
                    : angle == 180 ? Point(g.mid_x(), g.B())
                                   : Point(g.L(), g.mid_y());
  g.c.arrowhead_open_color(tip, angle, across, along, g.color);
}

// Unlike straight_open this takes no inset, so the tip lies on the edge of the full rectangle. At
// 90 degrees in 20 by 10 pixels, across is 8 and along is 20.
void straight_barbed(Glyph& g, double angle) {
  const int across = static_cast<int>(0.8 * (angle == 0 || angle == 180 ? g.w() : g.h()));
  const int along = angle == 0 || angle == 180 ? g.h() : g.w();
  const Point tip = angle == 0     ? Point(g.mid_x(), g.T())
                    : angle == 90  ? Point(g.Rt(), g.mid_y())
                    : angle == 180 ? Point(g.mid_x(), g.B())
                                   : Point(g.L(), g.mid_y());
  g.c.arrowhead_barbed_color(tip, angle, across, along, g.color);
}

// Arrow from the head point back to the tail point (glyphs 35-42).
void glyph_arrow(Glyph& g, double head_x, double head_y, double tail_x, double tail_y) {
  g.inset(0.07);
  // Only 0 and 1 name an edge; every other fraction means the middle, so 0.25 would give the same
  // point as 0.5.
  auto at = [&g](double f, int lo, int hi, int mid) {
    return f == 0 ? lo : (f == 1 ? hi : mid);
  };
  const Point head(at(head_x, g.L(), g.Rt(), g.mid_x()), at(head_y, g.T(), g.B(), g.mid_y()));
  const Point tail(at(tail_x, g.L(), g.Rt(), g.mid_x()), at(tail_y, g.T(), g.B(), g.mid_y()));
  g.c.arrow_line(head, tail, g.pen_width(), g.color);
}

// The callers put the tip off centre towards its direction. Glyph 67 has it at 0.33 of the height,
// and with 0.39 more behind it the shape ends near 0.72 of a square, so it looks centred.
void chevron(Glyph& g, double fx, double fy, double angle) {
  const Point tip = g.r.point_at_fraction(fx, fy);
  g.c.arrowhead_open_color(tip, angle, static_cast<int>(0.78 * g.m()), static_cast<int>(0.39 * g.m()), g.color);
}

// In the eight-way families the number rises by one for each 45 degrees clockwise, starting from
// up: 21 to 28, 35 to 42, 45 to 52, 53 to 60 and 67 to 74.
void draw(Glyph& g, int n) {
  switch (n) {
    case 1:
      g.c.cross_mark(g.r, g.color);
      break;
    case 2: {
      g.r.make_square();
      const int s = g.w() / 4;
      // A bar of s pixels has equal margins only if the side minus s is even, so an odd pixel is
      // cut off. A side of 22 gives s = 5; cut to 21 it leaves 8 on each side.
      if ((g.Rt() - g.L() - s - 1) & 1) --g.r.right;
      if ((g.B() - g.T() - s - 1) & 1) --g.r.bottom;
      Rect across = g.r, down = g.r;
      across.height_centered_set(s);
      down.width_centered_set(s);
      g.fill(across);
      g.fill(down);
      break;
    }
    case 3: {
      Rect bar = g.r;
      bar.height_centered_set(g.m() / 4);
      g.fill(bar);
      break;
    }
    case 4: {
      Rect bar = g.r;
      bar.width_centered_set(g.m() / 4);
      g.fill(bar);
      break;
    }
    case 5:
    case 6: {
      // f is half the pen width, and the ends are moved in by f to keep the thick stroke inside
      // the rectangle. A shorter side of 24 gives a pen of 6 with ends 3 pixels in.
      const int f = g.m() / 8;
      if (n == 5)
        glyph_line(g, 2 * f, g.L() + f, g.B() - f, g.Rt() - f, g.T() + f);
      else
        glyph_line(g, 2 * f, g.L() + f, g.T() + f, g.Rt() - f, g.B() - f);
      break;
    }
    case 7: {
      // e is the stroke thickness. In 16 by 16 pixels from 0 it is 3: the bar takes rows 10 to 12
      // and the arrowhead rows 7 to 15, so the head is centred on the bar.
      const int e = max1((g.m() + 2) / 6);
      g.fill(g.Rt() - e + 1, g.T(), g.Rt(), g.B() - e);
      g.fill(g.L() + 2 * e, g.B() - 2 * e + 1, g.Rt(), g.B() - e);
      g.arrow(Rect(g.L(), g.B() - 3 * e + 1, g.L() + 2 * e - 1, g.B()), arrow_left, triangle_arrow_fill_rect);
      break;
    }
    case 8:
      g.fill(g.r);
      break;
    case 9:
      g.c.rect_border_fill(g.r, g.color, max1(g.m() / 6));
      break;
    case 10:
      g.inset(0.22);
      g.fill(g.r);
      break;
    case 11:
      g.c.ellipse_fill(g.r, g.color);
      break;
    case 12: {
      // The pen lies half outside the outline it follows, so the inset makes room for it. It also
      // has to come before pen_width, which reads the shrunk rectangle.
      g.inset(0.07);
      GlyphPen pen(g, g.pen_width());
      g.c.arc(g.r);
      break;
    }
    case 13:
      g.inset(0.167);
      g.c.ellipse_fill(g.r, g.color);
      break;
    case 14: {
      g.inset(0.07);
      GlyphPen pen(g, g.pen_width());
      const int a = g.L() + static_cast<int>(0.25 * g.w()), b = g.L() + static_cast<int>(0.75 * g.w());
      g.c.line_draw_xy(g.L(), g.mid_y(), g.Rt(), g.mid_y());
      g.c.line_draw_xy(a, g.T(), b, g.B());
      g.c.line_draw_xy(a, g.B(), b, g.T());
      break;
    }
    case 15: {
      g.inset(0.07);
      GlyphPen pen(g, g.pen_width());
      const int third = g.T() + static_cast<int>(0.33 * g.h());
      // One stroke draws the five-pointed star by joining every second tip. Polyline does not
      // close a figure, so the top point is listed again at the end.
      const POINT p[6] = {{g.mid_x(), g.T()},
                          {g.L() + static_cast<int>(0.8 * g.w()), g.B()},
                          {g.L(), third},
                          {g.Rt(), third},
                          {g.L() + static_cast<int>(0.2 * g.w()), g.B()},
                          {g.mid_x(), g.T()}};
      if (g.c.hdc) Polyline(g.c.hdc, p, 6);
      break;
    }
    case 16: {
      // What three does not divide goes to the gap: a width of 11 gives bars of 3 and a gap of 5.
      const int d = g.w() / 3;
      g.fill(g.L(), g.T(), g.L() + d - 1, g.B());
      g.fill(g.Rt() - d + 1, g.T(), g.Rt(), g.B());
      break;
    }
    case 17: {
      const int d = g.h() / 3;
      g.fill(g.L(), g.T(), g.Rt(), g.T() + d - 1);
      g.fill(g.L(), g.B() - d + 1, g.Rt(), g.B());
      break;
    }
    case 18: {
      const int e = max1(g.m() / 6);
      g.fill(g.L(), g.T(), g.Rt(), g.T() + 2 * e - 1);
      g.fill(g.L(), g.B() - e + 1, g.Rt(), g.B());
      g.fill(g.L(), g.T() + e, g.L() + e - 1, g.B() - e);
      g.fill(g.Rt() - e + 1, g.T() + e, g.Rt(), g.B() - e);
      break;
    }
    case 19: {
      const int e = max1(round_to_int(0.13 * g.m())), f = round_to_int(0.09 * g.m());
      const int fw = round_to_int(0.66 * g.w()), fh = round_to_int(0.66 * g.h());
      const Rect front(g.L(), g.B() - fh + 1, g.L() + fw - 1, g.B());
      const Rect back(g.Rt() - fw + 1, g.T(), g.Rt(), g.T() + fh - 1);
      g.c.rect_border_fill(front, g.color, e);
      // Only the parts of the back window that the front one leaves uncovered are drawn: the left
      // edge stops above the front and the bottom edge starts to the right of it. Nothing has to
      // be erased.
      g.fill(back.left, back.top, back.left + e - 1, front.top - 1);
      g.fill(back.left + e - 1, back.top, back.right - e + 1, back.top + f + e - 1);
      g.fill(back.right - e + 1, back.top, back.right, back.bottom);
      g.fill(front.right + 1, back.bottom - e + 1, back.right, back.bottom);
      if (f > 0) {
        Rect inner = front;
        inner.inset(e);
        g.fill(inner.left, inner.top, inner.right, inner.top + f - 1);
      }
      break;
    }
    case 20:
      g.fill(g.L(), g.B() - round_to_int(0.2 * g.h()) + 1, g.Rt(), g.B());
      break;
    case 21:
      g.arrow(g.r, arrow_up, 0);
      break;
    case 23:
      g.arrow(g.r, arrow_right, 0);
      break;
    case 25:
      g.arrow(g.r, arrow_down, 0);
      break;
    case 27:
      g.arrow(g.r, arrow_left, 0);
      break;
    case 22:
      filled_arrowhead(g, 45);
      break;
    case 24:
      filled_arrowhead(g, 135);
      break;
    case 26:
      filled_arrowhead(g, 225);
      break;
    case 28:
      filled_arrowhead(g, 315);
      break;
    case 29: {
      // Leaves a gap between the two triangles: a height of 19 gives 8 rows each and 3 between.
      const int d = ((g.B() - g.T()) * 4 + 6) / 9;
      g.arrow(Rect(g.L(), g.T(), g.Rt(), g.T() + d - 1), arrow_up, 0);
      g.arrow(Rect(g.L(), g.B() - d + 1, g.Rt(), g.B()), arrow_down, 0);
      break;
    }
    case 30: {
      const int d = ((g.Rt() - g.L()) * 4 + 6) / 9;
      g.arrow(Rect(g.L(), g.T(), g.L() + d - 1, g.B()), arrow_left, 0);
      g.arrow(Rect(g.Rt() - d + 1, g.T(), g.Rt(), g.B()), arrow_right, 0);
      break;
    }
    case 31:
    case 32:
      g.r.inset_x(g.w() >> 3);
      g.arrow(g.r, n == 31 ? arrow_down : arrow_up, triangle_arrow_double);
      break;
    case 33:
    case 34:
      g.r.inset_y(g.h() >> 3);
      g.arrow(g.r, n == 33 ? arrow_left : arrow_right, triangle_arrow_double);
      break;
    case 35:
      glyph_arrow(g, 0.5, 0, 0.5, 1);
      break;
    case 36:
      glyph_arrow(g, 1, 0, 0, 1);
      break;
    case 37:
      glyph_arrow(g, 1, 0.5, 0, 0.5);
      break;
    case 38:
      glyph_arrow(g, 1, 1, 0, 0);
      break;
    case 39:
      glyph_arrow(g, 0.5, 1, 0.5, 0);
      break;
    case 40:
      glyph_arrow(g, 0, 1, 1, 0);
      break;
    case 41:
      glyph_arrow(g, 0, 0.5, 1, 0.5);
      break;
    case 42:
      glyph_arrow(g, 0, 0, 1, 1);
      break;
    case 43: {
      // The shaft is inset by the same e that the heads are deep, so they meet without a gap or an
      // overlap. A height of 21 gives heads of 8 and a shaft of 5.
      const int e = ((g.B() - g.T()) * 2 + 2) / 5, k = round_to_int(0.15 * g.w());
      Rect up(g.L(), g.T(), g.Rt(), g.T() + e - 1), down(g.L(), g.B() - e + 1, g.Rt(), g.B());
      up.inset_x(k);
      down.inset_x(k);
      g.arrow(up, arrow_up, triangle_arrow_fill_rect);
      g.arrow(down, arrow_down, triangle_arrow_fill_rect);
      Rect shaft = g.r;
      shaft.width_centered_set(g.w() >> 2);
      shaft.inset_y(e);
      g.fill(shaft);
      break;
    }
    case 44: {
      const int e = ((g.Rt() - g.L()) * 2 + 2) / 5, k = round_to_int(0.15 * g.h());
      Rect left(g.L(), g.T(), g.L() + e - 1, g.B()), right(g.Rt() - e + 1, g.T(), g.Rt(), g.B());
      left.inset_y(k);
      right.inset_y(k);
      g.arrow(left, arrow_left, triangle_arrow_fill_rect);
      g.arrow(right, arrow_right, triangle_arrow_fill_rect);
      Rect shaft = g.r;
      shaft.height_centered_set(g.h() >> 2);
      shaft.inset_x(e);
      g.fill(shaft);
      break;
    }
    case 45:
      straight_barbed(g, 0);
      break;
    case 47:
      straight_barbed(g, 90);
      break;
    case 49:
      straight_barbed(g, 180);
      break;
    case 51:
      straight_barbed(g, 270);
      break;
    case 46:
      diagonal_barbed(g, 45);
      break;
    case 48:
      diagonal_barbed(g, 135);
      break;
    case 50:
      diagonal_barbed(g, 225);
      break;
    case 52:
      diagonal_barbed(g, 315);
      break;
    case 53:
      straight_open(g, 0);
      break;
    case 55:
      straight_open(g, 90);
      break;
    case 57:
      straight_open(g, 180);
      break;
    case 59:
      straight_open(g, 270);
      break;
    case 54:
      diagonal_open(g, 45);
      break;
    case 56:
      diagonal_open(g, 135);
      break;
    case 58:
      diagonal_open(g, 225);
      break;
    case 60:
      diagonal_open(g, 315);
      break;
    case 61: {
      // The bar's last row is also the arrow's first, so the tip touches the bar. A height of 20
      // gives k = 16, with the arrow in rows 4 to 19 and the bar in rows 0 to 4. Glyphs 62 to 64
      // turn this shape.
      const int k = round_to_int(0.8 * g.h());
      g.arrow(Rect(g.L(), g.B() - k + 1, g.Rt(), g.B()), arrow_up, 0);
      g.fill(g.L(), g.T(), g.Rt(), g.B() - k + 1);
      break;
    }
    case 62: {
      const int k = round_to_int(0.8 * g.w());
      g.arrow(Rect(g.L(), g.T(), g.L() + k - 1, g.B()), arrow_right, 0);
      g.fill(g.L() + k - 1, g.T(), g.Rt(), g.B());
      break;
    }
    case 63: {
      const int k = round_to_int(0.8 * g.h());
      g.arrow(Rect(g.L(), g.T(), g.Rt(), g.T() + k - 1), arrow_down, 0);
      g.fill(g.L(), g.T() + k - 1, g.Rt(), g.B());
      break;
    }
    case 64: {
      const int k = round_to_int(0.8 * g.w());
      g.arrow(Rect(g.Rt() - k + 1, g.T(), g.Rt(), g.B()), arrow_left, 0);
      g.fill(g.L(), g.T(), g.Rt() - k + 1, g.B());
      break;
    }
    case 65: {
      Rect band = g.r;
      band.height_centered_set(g.m() / 4);
      Rect dot(g.L(), g.T(), g.Rt(), band.top - 1);
      const int room = dot.height() < g.w() ? dot.height() : g.w();
      dot.inset(room / 10);
      dot.make_square();
      g.c.ellipse_fill(dot, g.color);
      Rect lower = dot;
      lower.offset(0, band.top + band.bottom - g.T() - dot.bottom + 1);
      g.c.ellipse_fill(lower, g.color);
      // This is the parity of the band's width minus the dot's. An odd difference cannot give
      // equal overhangs, so the band loses its last column: 20 against 7 becomes 19, with 6 on
      // each side.
      if ((dot.left + band.right - band.left - dot.right) & 1) --band.right;
      g.fill(band);
      break;
    }
    case 66: {
      const int e = g.h() / 6, f = g.w() / 6;
      // The same parity cut as in glyph 2, here against the shaft thicknesses. w and h are read
      // after it because heads and shafts must agree on the cut size.
      if ((g.Rt() - g.L() - f - 1) & 1) --g.r.right;
      if ((g.B() - g.T() - e - 1) & 1) --g.r.bottom;
      const int w = g.w(), h = g.h();
      Rect up(g.L(), g.T(), g.Rt(), g.T() + (h >> 2) - 1), down(g.L(), g.B() - (h >> 2) + 1, g.Rt(), g.B());
      up.inset_x(round_to_int(0.33 * w));
      down.inset_x(round_to_int(0.33 * w));
      g.arrow(up, arrow_up, triangle_arrow_fill_rect);
      g.arrow(down, arrow_down, triangle_arrow_fill_rect);
      Rect vertical = g.r;
      vertical.width_centered_set(f);
      // The heads are h >> 2 rows deep, which equals h / 4 for positive sizes, so the shaft starts
      // right where they end.
      vertical.inset_y(h / 4);
      g.fill(vertical);
      Rect left(g.L(), g.T(), g.L() + w / 4 - 1, g.B()), right(g.Rt() - w / 4 + 1, g.T(), g.Rt(), g.B());
      left.inset_y(round_to_int(0.33 * h));
      right.inset_y(round_to_int(0.33 * h));
      g.arrow(left, arrow_left, triangle_arrow_fill_rect);
      g.arrow(right, arrow_right, triangle_arrow_fill_rect);
      Rect horizontal = g.r;
      horizontal.height_centered_set(e);
      horizontal.inset_x(w / 4);
      g.fill(horizontal);
      break;
    }
    case 67:
      chevron(g, 0.5, 0.33, 0);
      break;
    case 68:
      chevron(g, 0.75, 0.33, 45);
      break;
    case 69:
      chevron(g, 0.667, 0.5, 90);
      break;
    case 70:
      chevron(g, 0.75, 0.67, 135);
      break;
    case 71:
      chevron(g, 0.5, 0.667, 180);
      break;
    case 72:
      chevron(g, 0.25, 0.67, 225);
      break;
    case 73:
      chevron(g, 0.33, 0.5, 270);
      break;
    case 74:
      chevron(g, 0.25, 0.33, 315);
      break;
    case 75: {
      g.inset(0.07);
      static const float points[12] = {0, 0.8f, 0.15f, 0.5f, 0.3f, 1.0f, 0.5f, 0, 1.0f, 0, 1.0f, 0.15f};
      if (g.m() / 6 > 0) g.c.polyline_fractional(g.r, g.color, g.m() / 6, points, 6);
      break;
    }
    case 76: {
      g.r.inset_y(round_to_int(0.13 * g.h()));
      // The step is one bar plus half of what three bars leave over. A width of 22 gives bars of 4
      // and a step of 9: columns 0 to 3, 9 to 12 and 18 to 21.
      const int w = g.w(), bar = w / 5, step = w / 5 + ((w - 3 * (w / 5)) >> 1);
      for (int i = 0; i < 3; ++i) g.fill(g.L() + i * step, g.T(), g.L() + i * step + bar - 1, g.B());
      break;
    }
    case 77: {
      g.r.inset_x(round_to_int(0.13 * g.w()));
      // An odd remainder leaves one row free at the bottom: a height of 20 gives bars in rows 0 to
      // 2, 8 to 10 and 16 to 18.
      const int h = g.h(), bar = h / 6, step = h / 6 + ((h - 3 * (h / 6)) >> 1);
      for (int i = 0; i < 3; ++i) g.fill(g.L(), g.T() + i * step, g.Rt(), g.T() + i * step + bar - 1);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void glyph_draw(Canvas& canvas, int glyph, const Rect& r, uint32_t color) {
  if (glyph < 1 || glyph > glyph_count || r.is_empty()) return;
  // The braces fill the members in the order they are declared. The rectangle is copied, so the
  // drawers' insets and cuts do not reach the caller's.
  Glyph g{canvas, r, color};
  draw(g, glyph);
}
