// Surface borders: bands of thickness t just inside an inclusive rectangle,
// shaded from the surface's colours.
//
// By colour type: a plain bevel of color1 (0, 10 and unknown types); a
// gradient border whose bands carry the surface's own gradient (1, 2, 4 to
// 9; 2, 5, 7 and 9 run along the left and right bands); a border shaded from
// four corner colours (3, 12, 13); one with four side colours (11). Light
// shades are lightened by 0.15 and dark ones by -0.15, exchanged when
// sunken. With the smoothed-corners setting and t > 2 the corners get mitres,
// diagonal corner lines and one-pixel inner-edge lines. The black outline
// (surface_border_outline) comes last.
#include <algorithm>

#include "qx/window/canvas_draw_detail.h"
#include "qx/window/surface.h"
#include "qx/window/window_settings.h"

namespace {

// A negative fraction darkens, so callers get both the light and the dark shade of a colour from
// this helper by changing the sign.
Color lighten(Color c, double f) { return c.lightened(f); }
Color corner(Color c) { return c.lightened(bevel_corner_shade); }
Color edge(Color c) { return c.lightened(bevel_edge_shade); }

// Mitre triangles: no outline, the interior in one colour.
void mitre(Canvas& canvas, Color color, int x1, int y1, int x2, int y2, int x3, int y3) {
  // The pen and brush are declared before the Selection and so outlive it: a GDI object must not
  // be deleted while it is selected into a DC. If either cannot be created the triangle is skipped
  // and the bands below it stay as painted.
  Pen none;
  Brush fill;
  if (!none.create(PS_NULL, color, 0) || !fill.solid_create(color)) return;
  Selection s(canvas);
  s.pen(none.handle);
  s.brush(fill.handle);
  canvas.triangle(x1, y1, x2, y2, x3, y3);
}

// A list of colours painted with the gradient of a colour type.
struct BandGradient {
  // Only the first n entries of c carry colours; ctype decides which gradient reads them and must
  // agree with n.
  int ctype;
  Color c[4];
  int n;
};

// The direction comes from the caller, not from ctype, so the pairs 1/2, 4/5 and 6/7 share a case.
// The default case serves 8 and 9, the halves.
bool band_paint(Canvas& canvas, const Rect& r, const BandGradient& g, bool horizontal) {
  switch (g.ctype) {
    case 1: case 2: return canvas.gradient_fill(r, g.c[0], g.c[1], horizontal);
    case 4: case 5: return canvas.gradient_3(r, g.c[0], g.c[1], g.c[2], horizontal);
    case 6: case 7: return canvas.gradient_4(r, g.c[0], g.c[1], g.c[2], g.c[3], horizontal);
    default: return canvas.gradient_halves(r, g.c[0], g.c[1], g.c[2], g.c[3], horizontal);
  }
}

// Shades the n used colours and keeps ctype and n, so the result can go straight to band_paint.
BandGradient mapped(const BandGradient& g, Color (*f)(Color)) {
  BandGradient out = g;
  for (int k = 0; k < g.n; ++k) out.c[k] = f(g.c[k]);
  return out;
}

// Expects a ctype of 1, 2 or 4 to 9, four readable colours and t of at least 1. The two bands that
// follow the gradient's direction carry the gradient; the two others are plain, in the colour the
// gradient has at that end.
void gradient_border(Canvas& canvas, const Rect& r, int ctype, const Color* colors, int t, uint32_t flags) {
  const bool sunken = flags & surface_border_sunken;
  // Sunken only flips the sign: "light" then holds the darkened shades and "dark" the lightened
  // ones, and the band code below stays the same for both looks.
  const double up = sunken ? -bevel_band_shade : bevel_band_shade;
  BandGradient c{ctype, {}, 0};
  // Gives 2 colours for types 1 and 2, 3 for 4 and 5, and 4 for 6 to 9.
  c.n = ctype <= 2 ? 2 : ctype <= 5 ? 3 : 4;
  for (int k = 0; k < c.n; ++k) c.c[k] = colors[k];
  BandGradient light = c, dark = c;
  for (int k = 0; k < c.n; ++k) {
    light.c[k] = lighten(c.c[k], up);
    dark.c[k] = lighten(c.c[k], -up);
  }
  const Color L1 = light.c[0], Ln = light.c[c.n - 1], D1 = dark.c[0], Dn = dark.c[c.n - 1];
  // The rounded bevel takes single colours, not gradients, so it gets the first base colour, the
  // first light shade and the last dark one. Returning here skips the mitres, which fit square
  // corners only.
  if (flags & surface_border_rounded) {
    canvas.bevel_draw_colors(r, c.c[0], L1, Dn, flags, t);
    return;
  }
  const bool vertical = flags & surface_border_vertical;
  // Coordinates are inclusive, so a band of thickness t ends d = t - 1 after its start. With T =
  // 0, B = 20 and t = 3 the top band is rows 0 to 2, the sides 3 to 17 and the bottom 18 to 20,
  // without gap or overlap.
  const int L = r.left, T = r.top, R = r.right, B = r.bottom, d = t - 1;
  if (!vertical) {
    band_paint(canvas, Rect(L, T, R, T + d), light, true);
    canvas.rect_fill(Rect(L, T + t, L + d, B - t), L1);
    canvas.rect_fill(Rect(R - d, T + t, R, B - t), Dn);
    band_paint(canvas, Rect(L, B - d, R, B), dark, true);
  } else {
    // Here the side bands take the full height and own the corner squares, so the plain top and
    // bottom bands stop t short of each side.
    canvas.rect_fill(Rect(L + t, T, R - t, T + d), L1);
    band_paint(canvas, Rect(L, T, L + d, B), light, false);
    band_paint(canvas, Rect(R - d, T, R, B), dark, false);
    canvas.rect_fill(Rect(L + t, B - d, R - t, B), Dn);
  }
  if (t <= 2 || !window_setting_bool(setting_enhanced_borders)) return;

  if (!vertical) {
    // The top and bottom bands own the corner squares, so half of each square is repainted in the
    // colour of the adjoining side to make a diagonal joint. Some vertices lie at R + 1, one past
    // the inclusive edge.
    mitre(canvas, L1, L, T, L + t, T + t, L, T + t);
    mitre(canvas, L1, L, B - d, L + d, B - d, L, B);
    mitre(canvas, Dn, R - d, T + t, R + 1, T, R + 1, T + t);
    mitre(canvas, Dn, R - d + 1, B - d, R + 1, B - d, R + 1, B);
  } else {
    // The roles are exchanged: the side bands own the corner squares, and the triangles carry the
    // top and bottom colours into them.
    mitre(canvas, L1, L + 1, T, L + t, T, L + t, T + d);
    mitre(canvas, L1, R - d, T, R, T, R - d, T + d);
    mitre(canvas, Dn, L + t, B - d, L + t, B + 1, L, B + 1);
    mitre(canvas, Dn, R - d, B - d, R, B + 1, R - d, B + 1);
  }
  {
    // (P, Q) of the top-right and bottom-left corners.
    const Color tr_p = vertical ? L1 : Ln, tr_q = vertical ? D1 : Dn;
    // P is the colour of the light band where it reaches the corner, Q that of the dark band. In
    // the horizontal case the top gradient ends in Ln at the right, while the bottom one starts
    // with D1 at the left.
    const Color bl_p = vertical ? Ln : L1, bl_q = vertical ? Dn : D1;
    // The signs point from each corner into the rectangle. Where a light and a dark band meet, the
    // diagonal is made from the darkened one of the two, which is P when sunken and Q otherwise.
    canvas.corner_lines(L, T, 1, 1, corner(L1), L1, L1, d);
    canvas.corner_lines(R, T, -1, 1, corner(sunken ? tr_p : tr_q), tr_p, tr_q, d);
    canvas.corner_lines(L, B, 1, -1, corner(sunken ? bl_p : bl_q), bl_q, bl_p, d);
    canvas.corner_lines(R, B, -1, -1, corner(Dn), Dn, Dn, d);
  }
  const BandGradient c2 = mapped(c, edge), light2 = mapped(light, edge), dark2 = mapped(dark, edge);
  // These lines lie on the innermost pixel of each band. The sunken terms hand the shared
  // top-right and bottom-left pixels to exactly one line, that of the darkened band. With L = 0, R
  // = 20 and t = 3 the top line covers 2 to 17 when raised and leaves column 18 to the right line;
  // when sunken it covers 2 to 18.
  const Rect top(L + d, T + d, R - d - (sunken ? 0 : 1), T + d);
  const Rect left(L + d, T + t, L + d, B - t + (sunken ? 1 : 0));
  const Rect right(R - d, T + t - (sunken ? 0 : 1), R - d, B - t);
  const Rect bottom(L + d + (sunken ? 1 : 0), B - d, R - d, B - d);
  const Color c1e = c2.c[0], cne = c2.c[c.n - 1];
  // A lightened band gets an inner line made from the unshaded colour, a darkened band one made
  // from its own dark shade. Sunken exchanges which sides these are.
  if (!vertical) {
    band_paint(canvas, top, sunken ? light2 : c2, true);
    canvas.rect_fill(left, sunken ? light2.c[0] : c1e);
    canvas.rect_fill(right, sunken ? cne : dark2.c[c.n - 1]);
    band_paint(canvas, bottom, sunken ? c2 : dark2, true);
  } else {
    canvas.rect_fill(top, sunken ? light2.c[0] : c1e);
    band_paint(canvas, left, sunken ? light2 : c2, false);
    band_paint(canvas, right, sunken ? c2 : dark2, false);
    canvas.rect_fill(bottom, sunken ? cne : dark2.c[c.n - 1]);
  }
}

// Each band runs between the shades of the two corners it joins, so all four sides can be
// gradients. Expects t of at least 1.
void corner_border(Canvas& canvas, const Rect& r, Color tl, Color tr, Color bl, Color br, int t, uint32_t flags) {
  const bool sunken = flags & surface_border_sunken;
  if (flags & surface_border_rounded) {
    Color sorted[4] = {tl, tr, bl, br};
    // The rounded bevel has one light and one dark shade for the whole outline: the brightest
    // corner supplies the first, the darkest the second. The stable sort keeps the order of the
    // parameters for equal sums.
    std::stable_sort(sorted, sorted + 4,
                     [](Color a, Color b) { return a.component_sum() > b.component_sum(); });
    canvas.bevel_draw_colors(r, tl, lighten(sorted[0], bevel_band_shade), lighten(sorted[3], -bevel_band_shade), flags,
                             t);
    return;
  }
  const double up = sunken ? -bevel_band_shade : bevel_band_shade;
  // The top-left corner touches light bands only and the bottom-right one dark bands only, so each
  // needs a single shade; the other two corners need both.
  const Color LTL = lighten(tl, up), LTR = lighten(tr, up), LBL = lighten(bl, up);
  const Color DTR = lighten(tr, -up), DBL = lighten(bl, -up), DBR = lighten(br, -up);
  const int L = r.left, T = r.top, R = r.right, B = r.bottom, d = t - 1;
  canvas.gradient_fill(Rect(L, T, R, T + d), LTL, LTR, true);
  // The side bands run down to B and own the bottom corner squares, while the top band owns the
  // upper ones. The mitres below depend on this split.
  canvas.gradient_fill(Rect(L, T + t, L + d, B), LTL, LBL, false);
  canvas.gradient_fill(Rect(R - d, T + t, R, B), DTR, DBR, false);
  canvas.gradient_fill(Rect(L + t, B - d, R - t, B), DBL, DBR, true);
  if (t <= 2 || !window_setting_bool(setting_enhanced_borders)) return;

  mitre(canvas, LTL, L, T, L + t, T + t, L, T + t);
  mitre(canvas, DBL, L + t, B - t, L + t, B + 1, L, B + 1);
  mitre(canvas, DTR, R + 1, T, R + 1, T + t, R - t + 1, T + t);
  mitre(canvas, DBR, R - t + 1, B - t, R + 1, B + 1, R - t + 1, B + 1);
  canvas.corner_lines(L, T, 1, 1, corner(LTL), LTL, LTL, d);
  canvas.corner_lines(R, T, -1, 1, corner(sunken ? LTR : DTR), LTR, DTR, d);
  canvas.corner_lines(L, B, 1, -1, corner(sunken ? LBL : DBL), DBL, LBL, d);
  canvas.corner_lines(R, B, -1, -1, corner(DBR), DBR, DBR, d);
  const Rect top(L + d, T + d, R - d - (sunken ? 0 : 1), T + d);
  const Rect left(L + d, T + t, L + d, B - t + (sunken ? 1 : 0));
  const Rect right(R - d, T + t - (sunken ? 0 : 1), R - d, B - t);
  const Rect bottom(L + d + (sunken ? 1 : 0), B - d, R - d, B - d);
  if (sunken) {
    canvas.gradient_fill(top, edge(LTL), edge(LTR), true);
    canvas.gradient_fill(left, edge(LTL), edge(LBL), false);
    canvas.gradient_fill(bottom, edge(bl), edge(br), true);
    canvas.gradient_fill(right, edge(tr), edge(br), false);
  } else {
    canvas.gradient_fill(top, edge(tl), edge(tr), true);
    canvas.gradient_fill(left, edge(tl), edge(bl), false);
    canvas.gradient_fill(bottom, edge(DBL), edge(DBR), true);
    canvas.gradient_fill(right, edge(DTR), edge(DBR), false);
  }
}

// The colours are taken in the order left, top, right, bottom; left and top get the light shade,
// right and bottom the dark one.
void side_border(Canvas& canvas, const Rect& r, const Color* colors, int t, uint32_t flags) {
  const bool sunken = flags & surface_border_sunken;
  const double up = sunken ? -bevel_band_shade : bevel_band_shade;
  const Color c1 = lighten(colors[0], up), c2 = lighten(colors[1], up);
  const Color c3 = lighten(colors[2], -up), c4 = lighten(colors[3], -up);
  if (flags & surface_border_rounded) {
    canvas.bevel_draw_colors(r, colors[0], c1, c3, flags, t);
    return;
  }
  const int L = r.left, T = r.top, R = r.right, B = r.bottom, d = t - 1;
  canvas.rect_fill(Rect(L, T + t, L + d, B - t), c1);
  canvas.rect_fill(Rect(L, T, R, T + d), c2);
  canvas.rect_fill(Rect(R - d, T + t, R, B - t), c3);
  canvas.rect_fill(Rect(L, B - d, R, B), c4);
  if (t <= 2 || !window_setting_bool(setting_enhanced_borders)) return;

  mitre(canvas, c1, L, T, L + t, T + t, L, T + t);
  mitre(canvas, c1, L, B - d, L + d, B - d, L, B);
  mitre(canvas, c3, R - d, T + t, R + 1, T, R + 1, T + t);
  mitre(canvas, c3, R - d + 1, B - d, R + 1, B - d, R + 1, B);
  // Each diagonal starts from the average of the two sides that meet there, since neighbouring
  // sides may have unrelated colours.
  canvas.corner_lines(L, T, 1, 1, corner(Color::average2(c1, c2)), c2, c1, d);
  canvas.corner_lines(R, T, -1, 1, corner(Color::average2(c2, c3)), c2, c3, d);
  canvas.corner_lines(L, B, 1, -1, corner(Color::average2(c1, c4)), c4, c1, d);
  canvas.corner_lines(R, B, -1, -1, corner(Color::average2(c3, c4)), c4, c3, d);
  // The side lines stop short of both ends, so the four inner corner pixels belong to the top and
  // bottom lines whether sunken or not.
  canvas.rect_fill(Rect(L + d, T + t, L + d, B - t), edge(sunken ? c1 : colors[0]));
  canvas.rect_fill(Rect(L + d, T + d, R - d, T + d), edge(sunken ? c2 : colors[1]));
  canvas.rect_fill(Rect(R - d, T + t, R - d, B - t), edge(sunken ? colors[2] : c3));
  canvas.rect_fill(Rect(L + d, B - d, R - d, B - d), edge(sunken ? colors[3] : c4));
}

}  // namespace

bool Canvas::surface_border_draw(const Rect& r, const Surface& s, int t, uint32_t flags, double factor) {
  if (!hdc || t < 1) return false;
  Color colors[4] = {Color(s.color1), Color(s.color2), Color(s.color3), Color(s.color4)};
  for (Color& c : colors) c = c.lightness_scaled(factor);
  switch (s.ctype) {
    case 1: case 2: case 4: case 5: case 6: case 7: case 8: case 9: {
      // These types change colour from top to bottom, so the gradient must go on the left and
      // right bands; the added flag tells gradient_border so.
      const bool along_sides = s.ctype == 2 || s.ctype == 5 || s.ctype == 7 || s.ctype == 9;
      const uint32_t band_flags = along_sides ? flags | surface_border_vertical : flags;
      gradient_border(*this, r, s.ctype, colors, t, band_flags);
      break;
    }
    case 3:
      corner_border(*this, r, colors[0], colors[1], colors[2], colors[3], t, flags);
      break;
    case 12: case 13: {
      // The middle colour counts twice: components 40, 100 and 200 give (40 + 100 + 100 + 200) / 4
      // = 110. It stands at the two corners off the diagonal, which runs from top-left for type 12
      // and from bottom-left for 13.
      const Color m = Color::average4(colors[0], colors[1], colors[1], colors[2]);
      if (s.ctype == 12)
        corner_border(*this, r, colors[0], m, m, colors[2], t, flags);
      else
        corner_border(*this, r, m, colors[2], colors[0], m, t, flags);
      break;
    }
    case 11:
      side_border(*this, r, colors, t, flags);
      break;
    default:
      // The bevel receives all flags and its result is returned directly, so the outline step
      // below is not reached for these types.
      return bevel_draw(r, colors[0], flags, t);
  }
  // Drawn last because it covers the outermost pixels of the finished bands.
  if ((flags & surface_border_outline) && !(flags & surface_border_rounded)) rect_border_fill(r, 0, int_scale_x);
  return true;
}
