// Colour gradients on the canvas, through GradientFill or in solid bands.
#include "qx/window/gradient.h"

#include "qx/core/dynamic_library.h"
#include "qx/core/numeric.h"
#include "qx/window/canvas.h"
#include "qx/window/color.h"
#include "qx/window/dc_wrappers.h"

namespace {

// Paints colour gradients along an axis, between corners or out from a centre. The operations ask
// gradient_fill_entry for the system function and hand it vertices; when it answers null,
// gradient_fill paints solid bands, gradient_five solid cells and gradient_pyramid one average
// colour. The two-, three- and four-colour axis forms are built on gradient_fill, the corner, glow
// and diagonal forms on gradient_five. The flag here is shared by all of them: while it is true
// the fall-backs run, and the resolved pointer is kept for later.
bool forced_absent = false;

GradientFillFunction resolved_entry() {
  // The initialiser of a function static runs once, so a failed lookup is kept as null and not
  // tried again. The module is not released, because the kept pointer leads into it.
  static GradientFillFunction entry = [] {
    GradientFillFunction f = nullptr;
    HMODULE module = load_library("msimg32.dll", LOAD_FROM_SYSTEM);
    if (module) proc_get(module, "GradientFill", &f);
    return f;
  }();
  return entry;
}

// TRIVERTEX channels have 16 bits, so the 8-bit value goes into the high byte: 255 becomes 0xFF00.
TRIVERTEX vertex(int x, int y, Color c) {
  TRIVERTEX v{};
  v.x = x;
  v.y = y;
  v.Red = static_cast<COLOR16>(c.red() << 8);
  v.Green = static_cast<COLOR16>(c.green() << 8);
  v.Blue = static_cast<COLOR16>(c.blue() << 8);
  v.Alpha = 0;
  return v;
}

int clamp_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Fills one band (inclusive rectangle) with a solid colour.
void band_fill(HDC dc, const Rect& r, Color c) { rect_fill_solid(dc, r, c); }

}  // namespace

GradientFillFunction gradient_fill_entry() { return forced_absent ? nullptr : resolved_entry(); }

bool gradient_fill_force_absent(bool absent) {
  const bool old = forced_absent;
  forced_absent = absent;
  return old;
}

// One pixel up to a length of 447, two from 448, three from 672. A band is thus no longer than any
// positive length, and the caller's band count is at least 1.
int gradient_band_size(int length) { return clamp_int(length / 224, 1, 3); }

bool Canvas::gradient_fill(const Rect& rect, uint32_t color1, uint32_t color2, bool horizontal) {
  if (!hdc || rect.is_empty()) return false;
  if (GradientFillFunction fill = gradient_fill_entry()) {
    // GDI leaves out the right and bottom edges, while rect includes them, so the second vertex
    // lies one pixel further: columns 0 to 9 need vertices at 0 and 10.
    TRIVERTEX v[2] = {vertex(rect.left, rect.top, Color(color1)), vertex(rect.right + 1, rect.bottom + 1, Color(color2))};
    GRADIENT_RECT g{0, 1};
    return fill(hdc, v, 2, &g, 1, horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V) != FALSE;
  }
  Rect r = rect;
  Color c1(color1), c2(color2);
  Rect clip;
  if (::clip_box_get(hdc, &clip)) {
    if (!r.intersects(clip)) return false;
    r.intersect(clip);
    // Cuts along the axis move the end colours; cuts across it change none.
    const int start_before = horizontal ? rect.left : rect.top;
    const int end_before = horizontal ? rect.right : rect.bottom;
    const int start_after = horizontal ? r.left : r.top;
    const int end_after = horizontal ? r.right : r.bottom;
    // The start colour moves to the value the full gradient has at the cut. For 0 to 99 with the
    // clip starting at 25, c1 goes a quarter of the way to c2.
    if (start_after > start_before)
      c1 = c1.mix(c2, static_cast<double>(start_after - start_before) / (end_before - start_before + 1));
    // This runs after the start cut and measures from the new start, because c1 has already moved.
    // With 25 to 49 left of 0 to 99 the share is 50 / 75, which puts c2 at the middle of the full
    // gradient.
    if (end_after < end_before)
      c2 = c2.mix(c1, static_cast<double>(end_before - end_after) / (end_before - start_after + 1));
  }
  const int start = horizontal ? r.left : r.top;
  const int end = horizontal ? r.right : r.bottom;
  const int length = end - start + 1;
  const int band = gradient_band_size(length);
  const int count = length / band;
  RationalStepper red, green, blue;
  red.set(c2.red() - c1.red(), count);
  green.set(c2.green() - c1.green(), count);
  blue.set(c2.blue() - c1.blue(), count);
  int cr = c1.red(), cg = c1.green(), cb = c1.blue();
  // The channels step before the band is painted, so the first band is already one step along from
  // c1.
  for (int k = 1; k <= count; ++k) {
    cr += red.step();
    cg += green.step();
    cb += blue.step();
    const int from = start + (k - 1) * band;
    // The last band also takes the pixels that the division left over: a length of 449 makes 224
    // bands of 2, the last one 3 long.
    const int to = k == count ? end : from + band - 1;
    const Rect piece = horizontal ? Rect(from, r.top, to, r.bottom) : Rect(r.left, from, r.right, to);
    band_fill(hdc, piece, Color(cr, cg, cb));
  }
  return true;
}

bool Canvas::gradient_halves(const Rect& r, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, bool horizontal) {
  Rect first = r, second = r;
  if (horizontal) {
    const int m = (r.left + r.right) >> 1;
    first.right = m;
    second.left = m + 1;
  } else {
    const int m = (r.top + r.bottom) >> 1;
    first.bottom = m;
    second.top = m + 1;
  }
  if (!gradient_fill(first, c1, c2, horizontal)) return false;
  return gradient_fill(second, c3, c4, horizontal);
}

// c2 ends the first half and starts the second, so the colour does not jump at the join.
bool Canvas::gradient_3(const Rect& r, uint32_t c1, uint32_t c2, uint32_t c3, bool horizontal) {
  return gradient_halves(r, c1, c2, c2, c3, horizontal);
}

bool Canvas::gradient_4(const Rect& r, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, bool horizontal) {
  const int lo = horizontal ? r.left : r.top;
  const int hi = horizontal ? r.right : r.bottom;
  // Cuts the inclusive range into near thirds: 0 to 99 gives x1 = 33 and x2 = 66, so the parts are
  // 0 to 33, 34 to 66 and 67 to 99.
  const int x1 = clamp_int(lo + round_to_int((hi - lo) * 0.333), lo, hi);
  const int x2 = clamp_int(lo + round_to_int((hi - lo) * 0.667), lo, hi);
  auto part = [&](int a, int b) { return horizontal ? Rect(a, r.top, b, r.bottom) : Rect(r.left, a, r.right, b); };
  if (!gradient_fill(part(lo, x1), c1, c2, horizontal)) return false;
  gradient_fill(part(x1 + 1, x2), c2, c3, horizontal);
  return gradient_fill(part(x2 + 1, hi), c3, c4, horizontal);
}

bool Canvas::gradient_five(const Rect& rect, uint32_t top_left, uint32_t top_right, uint32_t bottom_left,
                           uint32_t bottom_right, uint32_t center) {
  if (!hdc || rect.is_empty()) return false;
  if (GradientFillFunction fill = gradient_fill_entry()) {
    TRIVERTEX v[5] = {
        vertex(rect.left, rect.top, Color(top_left)),
        vertex(rect.right + 1, rect.top, Color(top_right)),
        vertex(rect.right + 1, rect.bottom + 1, Color(bottom_right)),
        vertex(rect.left, rect.bottom + 1, Color(bottom_left)),
        vertex((rect.left + rect.right) >> 1, (rect.top + rect.bottom) >> 1, Color(center)),
    };
    // Each triangle joins one side of the rectangle to the centre, vertex 4: top, left, right,
    // bottom. The centre colour is used in this branch only; the cells below blend the four
    // corners.
    GRADIENT_TRIANGLE t[4] = {{0, 1, 4}, {0, 3, 4}, {1, 2, 4}, {2, 3, 4}};
    return fill(hdc, v, 5, t, 4, GRADIENT_FILL_TRIANGLE) != FALSE;
  }
  Color tl(top_left), tr(top_right), bl(bottom_left), br(bottom_right);
  Rect r = rect;
  Rect clip;
  if (::clip_box_get(hdc, &clip)) {
    if (!r.intersects(clip)) return false;
    r.intersect(clip);
    // extent shrinks after the left cut because the right cut mixes with corners that have already
    // moved. Of a width of 100, keeping columns 20 to 59 gives shares of 0.2 and then 40 / 80. The
    // vertical cuts work the same way on the results.
    int extent = rect.width();
    if (r.left > rect.left) {
      const double f = static_cast<double>(r.left - rect.left) / extent;
      tl = tl.mix(tr, f);
      bl = bl.mix(br, f);
      extent -= r.left - rect.left;
    }
    if (r.right < rect.right) {
      const double f = static_cast<double>(rect.right - r.right) / extent;
      tr = tr.mix(tl, f);
      br = br.mix(bl, f);
    }
    extent = rect.height();
    if (r.top > rect.top) {
      const double f = static_cast<double>(r.top - rect.top) / extent;
      tl = tl.mix(bl, f);
      tr = tr.mix(br, f);
      extent -= r.top - rect.top;
    }
    if (r.bottom < rect.bottom) {
      const double f = static_cast<double>(rect.bottom - r.bottom) / extent;
      bl = bl.mix(tl, f);
      br = br.mix(tr, f);
    }
  }
  const int cell = clamp_int(GetSystemMetrics(SM_CYSCREEN) / 256, 1, 4);
  const double du = static_cast<double>(cell) / r.width();
  const double dv = static_cast<double>(cell) / r.height();
  double v = 0;
  for (int y = r.top; y <= r.bottom; y += cell, v += dv) {
    double u = 0;
    const int y2 = y + cell - 1 > r.bottom ? r.bottom : y + cell - 1;
    for (int x = r.left; x <= r.right; x += cell, u += du) {
      const int x2 = x + cell - 1 > r.right ? r.right : x + cell - 1;
      auto mix = [&](int a, int b, int c, int d) {
        // tl (1 - u)(1 - v) + tr u (1 - v) + bl (1 - u) v + br u v, written
        // around tl so that equal corners give exactly their colour.
        return static_cast<int>(a + (b - a) * u * (1 - v) + (c - a) * (1 - u) * v + (d - a) * u * v);
      };
      band_fill(hdc, Rect(x, y, x2, y2),
                Color(mix(tl.red(), tr.red(), bl.red(), br.red()), mix(tl.green(), tr.green(), bl.green(), br.green()),
                      mix(tl.blue(), tr.blue(), bl.blue(), br.blue())));
    }
  }
  return true;
}

// The average of the corners is also what the cell blend gives at the middle, so both ways of
// painting aim at the same centre.
bool Canvas::gradient_corners(const Rect& r, uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br) {
  const Color center = Color::average4(Color(tl), Color(tr), Color(bl), Color(br));
  return gradient_five(r, tl, tr, bl, br, center);
}

bool Canvas::gradient_glow(const Rect& r, uint32_t outer, uint32_t inner) {
  const int mx = (r.left + r.right) >> 1;
  const int my = (r.top + r.bottom) >> 1;
  // Each quarter has the inner colour at the corner that touches the middle: bottom right here,
  // then bottom left, top right and top left. The quarters share the middle row and column.
  if (!gradient_corners(Rect(r.left, r.top, mx, my), outer, outer, outer, inner)) return false;
  gradient_corners(Rect(mx, r.top, r.right, my), outer, outer, inner, outer);
  gradient_corners(Rect(r.left, my, mx, r.bottom), outer, inner, outer, outer);
  gradient_corners(Rect(mx, my, r.right, r.bottom), inner, outer, outer, outer);
  return true;
}

bool Canvas::gradient_pyramid(const Rect& r, uint32_t left_color, uint32_t top_color, uint32_t right_color,
                              uint32_t bottom_color) {
  if (!hdc || r.is_empty()) return false;
  const Color center = Color::average4(Color(left_color), Color(top_color), Color(right_color), Color(bottom_color));
  GradientFillFunction fill = gradient_fill_entry();
  if (!fill) return rect_fill_solid(hdc, r, center);
  const int cx = (r.left + r.right) >> 1, cy = (r.top + r.bottom) >> 1;
  // A vertex holds one colour, so each corner is listed twice, once for each side that meets
  // there. The sides therefore keep their own colours right up to the diagonals.
  TRIVERTEX v[9] = {
      vertex(cx, cy, center),
      vertex(r.left, r.top, Color(left_color)),       vertex(r.left, r.bottom + 1, Color(left_color)),
      vertex(r.left, r.top, Color(top_color)),        vertex(r.right + 1, r.top, Color(top_color)),
      vertex(r.right + 1, r.top, Color(right_color)), vertex(r.right + 1, r.bottom + 1, Color(right_color)),
      vertex(r.left, r.bottom + 1, Color(bottom_color)), vertex(r.right + 1, r.bottom + 1, Color(bottom_color)),
  };
  GRADIENT_TRIANGLE t[4] = {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}, {0, 7, 8}};
  return fill(hdc, v, 9, t, 4, GRADIENT_FILL_TRIANGLE) != FALSE;
}

// The two corners off the diagonal get a mean in which c2 counts twice: channel values 0, 200 and
// 0 give 100.
bool Canvas::gradient_diagonal_down(const Rect& r, uint32_t c1, uint32_t c2, uint32_t c3) {
  const Color m = Color::average4(Color(c1), Color(c3), Color(c2), Color(c2));
  return gradient_five(r, c1, m, m, c3, c2);
}

bool Canvas::gradient_diagonal_up(const Rect& r, uint32_t c1, uint32_t c2, uint32_t c3) {
  const Color m = Color::average4(Color(c1), Color(c3), Color(c2), Color(c2));
  return gradient_five(r, m, c3, c1, m, c2);
}
