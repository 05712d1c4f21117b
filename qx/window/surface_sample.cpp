// A swatch of a surface: the colours its pattern shows along the horizontal
// line at the fraction t of its height (0 top, 1 bottom), painted as a
// horizontal gradient (or a plain colour) in two tones: the upper half
// darkened by 0.1, the lower half lightened by 0.15.
#include <cmath>

#include "qx/window/canvas.h"
#include "qx/window/color.h"
#include "qx/window/surface.h"

namespace {

constexpr double upper_shade = -0.1;
constexpr double lower_shade = 0.15;

// a + trunc((b - a) x u) per component.
Color blend(Color a, Color b, double u) { return Color::lerp(u, a, b); }

// What one row of the swatch shows: a plain colour or a colour list with the
// horizontal gradient it is painted with (2, 3 or 4 colours; halves).
struct Swatch {
  enum Kind { none, plain, two, three, four, halves } kind = none;
  Color c[4];
};

Swatch swatch_of(const Surface& s, double t) {
  const Color c1(s.color1), c2(s.color2), c3(s.color3), c4(s.color4);
  Swatch w;
  auto set = [&w](Swatch::Kind k, Color a, Color b = Color(), Color c = Color(), Color d = Color()) {
    w.kind = k;
    w.c[0] = a;
    w.c[1] = b;
    w.c[2] = c;
    w.c[3] = d;
  };
  if (s.itype != surface_image_none || s.ctype == surface_solid) {
    set(Swatch::plain, Color(s.average_color()));
    return w;
  }
  switch (s.ctype) {
    case 1: set(Swatch::two, c1, c2); break;
    case 2: set(Swatch::plain, blend(c1, c2, t)); break;
    case 3: set(Swatch::two, blend(c1, c3, t), blend(c2, c4, t)); break;
    case 4: set(Swatch::three, c1, c2, c3); break;
    case 6: set(Swatch::four, c1, c2, c3, c4); break;
    case 8: set(Swatch::halves, c1, c2, c3, c4); break;
    case 5: set(Swatch::plain, t <= 0.5 ? blend(c1, c2, 2 * t) : blend(c2, c3, 2 * t - 1)); break;
    case 7:
      if (t <= 0.33)
        set(Swatch::plain, blend(c1, c2, 3 * t));
      else if (t <= 0.66)
        set(Swatch::plain, blend(c2, c3, 3 * (t - 0.33)));
      else
        set(Swatch::plain, blend(c3, c4, 3 * (t - 0.66)));
      break;
    case 9: set(Swatch::plain, t <= 0.5 ? blend(c1, c2, 2 * t) : blend(c3, c4, 2 * t - 1)); break;
    case 10:
      if (t < 0.25 || t > 0.75) {
        set(Swatch::plain, c1);
      } else {
        const Color x = blend(c2, c1, std::fabs(t - 0.5) * 2);
        set(Swatch::four, c1, x, x, c1);
      }
      break;
    case 11:
      if (t < 0.5) {
        const double w2 = (2 * t) * (2 * t);
        set(Swatch::four, c1, blend(c2, c1, w2), blend(c2, c3, w2), c3);
      } else {
        const double v = std::sqrt(2 * t - 1);
        set(Swatch::four, c1, blend(c1, c4, v), blend(c3, c4, v), c3);
      }
      break;
    case 12: {
      const Color d = Color::average4(c1, c2, c2, c3);
      const Color y = t < 0.5 ? blend(Color::average2(c1, d), c2, 2 * t) : blend(c2, Color::average2(d, c3), 2 * t - 1);
      set(Swatch::three, blend(c1, d, t), y, blend(d, c3, t));
      break;
    }
    case 13: {
      const Color d = Color::average4(c1, c2, c2, c3);
      const Color y = t < 0.5 ? blend(Color::average2(d, c3), c2, 2 * t) : blend(c2, Color::average2(c1, d), 2 * t - 1);
      set(Swatch::three, blend(d, c1, t), y, blend(c3, d, t));
      break;
    }
    default:
      break;
  }
  return w;
}

bool swatch_paint(Canvas& canvas, const Rect& r, const Swatch& w, double f) {
  Color c[4];
  for (int k = 0; k < 4; ++k) c[k] = w.c[k].lightened(f);
  switch (w.kind) {
    case Swatch::plain: return canvas.rect_fill(r, c[0]);
    case Swatch::two: return canvas.gradient_fill(r, c[0], c[1], true);
    case Swatch::three: return canvas.gradient_3(r, c[0], c[1], c[2], true);
    case Swatch::four: return canvas.gradient_4(r, c[0], c[1], c[2], c[3], true);
    case Swatch::halves: return canvas.gradient_halves(r, c[0], c[1], c[2], c[3], true);
    default: return false;
  }
}

}  // namespace

bool Canvas::surface_sample_draw(const Rect& r, const Surface& s, double t) {
  if (!hdc || r.is_empty()) return false;
  const Swatch w = swatch_of(s, t);
  if (w.kind == Swatch::none) return false;
  const int m = r.top + r.height() / 2;
  // A one-row swatch has no upper part.
  const bool upper = m <= r.top || swatch_paint(*this, Rect(r.left, r.top, r.right, m - 1), w, upper_shade);
  const bool lower = swatch_paint(*this, Rect(r.left, m, r.right, r.bottom), w, lower_shade);
  return upper && lower;
}
