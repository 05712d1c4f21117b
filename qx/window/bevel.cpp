// Bevels and frames: raised and sunken bevels (square or rounded, with
// optional corner smoothing), frame styles (flat, bevel, double bevel,
// shaded tube) and shaded button faces.
#include <cstdlib>
#include <utility>

#include "qx/core/numeric.h"
#include "qx/window/canvas_draw_detail.h"
#include "qx/window/region.h"
#include "qx/window/window_settings.h"

namespace {

// Draws three-dimensional edges and faces from a base colour and lighter and darker shades of it.
// bevel_draw picks the two side colours and bevel_draw_colors sends them to clipped regions for
// rounded shapes or to bevel_bands for square ones, where corner_lines smooths the mitres.
// frame_style_draw builds its double frames from two bevels and its tubes from one-pixel rings,
// while face_style_fill paints whole interiors. Rectangles include their right and bottom edges,
// which explains the many offsets by one.
constexpr double corner_neighbour_mix = 0.7;

int min_int(int a, int b) { return a < b ? a : b; }

// A + trunc((B - A) x f) per component.
Color toward(Color a, Color b, double f) { return Color::lerp(f, a, b); }

}  // namespace

bool Canvas::bevel_draw(const Rect& r, uint32_t color, uint32_t flags, int t) {
  const Color light = Color(color).lightened(bevel_band_shade);
  const Color dark = Color(color).lightened(-bevel_band_shade);
  if (flags & bevel_sunken) return bevel_draw_colors(r, color, dark, light, flags, t);
  return bevel_draw_colors(r, color, light, dark, flags, t);
}

bool Canvas::bevel_draw_colors(const Rect& rect, uint32_t base, uint32_t top_left, uint32_t bottom_right,
                               uint32_t flags, int t) {
  if (!hdc || rect.is_empty() || t <= 0) return false;
  Rect r = rect;
  if (!(flags & bevel_rounded)) {
    if (flags & bevel_black_outline) {
      rect_border_fill(r, 0, int_scale_x);
      r.inset(int_scale_x);
      // The outline is paid for out of the thickness: with t and int_scale_x both 1, the outline
      // is the whole bevel and nothing is left to shade.
      t -= int_scale_x;
      if (t < 1) return true;
    }
    return bevel_bands(r, base, top_left, bottom_right, t);
  }
  // Limits the ring so that a middle remains: a shorter side of 10 allows at most (10 - 1) / 2 =
  // 4, and a side of 2 allows none, which returns false.
  t = min_int(t, (min_int(r.width(), r.height()) - 1) / 2);
  if (t <= 0) return false;
  const int c = round_to_int(r.height() * 0.25);
  // Regions are built in device units.
  auto device = [this](const Rect& x) { return rect_to_device(x); };
  Rect inside = r;
  inside.inset(t);
  Region outer, inner, hole;
  outer.rounded_set(device(r), 0.25);
  // One unit larger than the hole, so that the line framed along its inner side falls on the ring;
  // framed on the hole itself, it would be clipped away.
  Rect grown = inside;
  grown.inset(-1);
  inner.rounded_set(device(grown), 0.25);
  hole.rounded_set(device(inside), 0.25);
  const int my = (r.top + r.bottom) >> 1;
  // Each area is half of the rectangle plus a strip down one side, less the hole. They share row
  // my and column right - c, where the lower right colour wins because it is painted second.
  Region upper_left, lower_right;
  upper_left.rect_set(device(Rect(r.left, r.top, r.right - c, my)));
  upper_left.or_rect(device(Rect(r.left, r.top, r.left + c, r.bottom)));
  upper_left.diff_region(hole.handle);
  lower_right.rect_set(device(Rect(r.left + c + 1, my, r.right, r.bottom)));
  lower_right.or_rect(device(Rect(r.right - c, r.top, r.right, my)));
  lower_right.diff_region(hole.handle);
  Brush black;
  black.solid_create(Color(0u));
  const struct {
    HRGN area;
    Color color;
  } areas[2] = {{upper_left.handle, Color(top_left)}, {lower_right.handle, Color(bottom_right)}};
  for (const auto& a : areas) {
    clip_push_region(a.area);
    region_fill(outer.handle, a.color);
    if (flags & bevel_black_outline) FrameRgn(hdc, outer.handle, black.handle, 1, 1);
    Brush edge;
    if (edge.solid_create(a.color.lightened(bevel_edge_shade))) FrameRgn(hdc, inner.handle, edge.handle, 1, 1);
    clip_pop();
  }
  return true;
}

bool Canvas::bevel_bands(const Rect& r, uint32_t base, uint32_t top_left, uint32_t bottom_right, int t) {
  if (!hdc || r.is_empty()) return false;
  t = min_int(t, (min_int(r.width(), r.height()) - 1) / 2);
  if (t <= 0) return false;
  // Offset of a band's last row, as both ends count: with t = 3 and top = 10 the top band covers
  // rows 10 to 12.
  const int d = t - 1;
  rect_fill(Rect(r.left, r.top, r.right, r.top + d), top_left);
  rect_fill(Rect(r.left, r.top + t, r.left + d, r.bottom), top_left);
  rect_fill(Rect(r.right - d, r.top + t, r.right, r.bottom), bottom_right);
  rect_fill(Rect(r.left + t, r.bottom - d, r.right - t, r.bottom), bottom_right);
  if (t <= 2 || !window_setting_bool(setting_enhanced_borders)) return true;

  const Color tl(top_left), br(bottom_right), b(base);
  // No flags arrive here, so the direction is read from the colours: a darker top left means
  // sunken. The inner edge lines then take their shade from the darker band on its two sides and
  // from the base on the other two.
  const bool sunken = tl.component_sum() < br.component_sum();
  const Color first_edge = (sunken ? tl : b).lightened(bevel_edge_shade);
  const Color second_edge = (sunken ? b : br).lightened(bevel_edge_shade);
  rect_fill(Rect(r.left + d, r.top + d, r.right - t, r.top + d), first_edge);
  rect_fill(Rect(r.left + d, r.top + t, r.left + d, r.bottom - d), first_edge);
  rect_fill(Rect(r.right - d, r.top + t, r.right - d, r.bottom - d), second_edge);
  rect_fill(Rect(r.left + t, r.bottom - d, r.right - t, r.bottom - d), second_edge);

  {
    // The bands left the lower left and upper right corners wholly in the top left colour; a
    // triangle of the other colour now splits each along its diagonal. The null pen draws no
    // outline, and GDI then leaves out the right and bottom edges, hence the + 1.
    Pen none;
    Brush fill;
    if (none.create(PS_NULL, br, 0) && fill.solid_create(br)) {
      Selection s(*this);
      s.pen(none.handle);
      s.brush(fill.handle);
      if (sunken) {
        triangle(r.left + t, r.bottom - t, r.left + t, r.bottom + 1, r.left, r.bottom + 1);
        triangle(r.right + 1, r.top, r.right + 1, r.top + t, r.right - t + 1, r.top + t);
      } else {
        triangle(r.left + t, r.bottom - t - 1, r.left + t, r.bottom + 1, r.left - 1, r.bottom + 1);
        triangle(r.right + 1, r.top - 1, r.right + 1, r.top + t, r.right - t, r.top + t);
      }
    }
  }

  const Color dtl = tl.lightened(bevel_corner_shade);
  const Color dbr = br.lightened(bevel_corner_shade);
  corner_lines(r.left, r.top, 1, 1, dtl, tl, tl, d);
  corner_lines(r.right, r.top, -1, 1, sunken ? dtl : dbr, tl, br, d);
  corner_lines(r.left, r.bottom, 1, -1, sunken ? dtl : dbr, br, tl, d);
  corner_lines(r.right, r.bottom, -1, -1, dbr, br, br, d);
  return true;
}

// Draws the corner's diagonal, then a copy shifted sideways and one shifted vertically, each
// blended with the band on its side. neighbour1 must therefore be the band reached by moving dx
// and neighbour2 the one reached by moving dy.
void Canvas::corner_lines(int x, int y, int dx, int dy, uint32_t color, uint32_t neighbour1, uint32_t neighbour2,
                          int n) {
  if (!hdc) return;
  const Color c(color);
  const Color first = c.mix(Color(neighbour1), corner_neighbour_mix);
  const Color second = neighbour1 == neighbour2 ? first : c.mix(Color(neighbour2), corner_neighbour_mix);
  const struct {
    Color color;
    int sx, sy;
  } lines[3] = {{c, 0, 0}, {first, dx, 0}, {second, 0, dy}};
  for (const auto& l : lines) {
    Pen pen;
    if (!pen.solid_create(l.color, 0)) continue;
    Selection s(*this);
    s.pen(pen.handle);
    line_draw_xy(x + l.sx, y + l.sy, x + l.sx + n * dx, y + l.sy + n * dy);
  }
}

bool Canvas::group_frame_draw(const Rect& r, uint32_t color, int thickness, const Rect* title, int title_gap) {
  return rounded_ring(r, color, thickness, title, title_gap);
}

bool Canvas::frame_style_draw(const Rect& rect, int style, uint32_t color, int t, uint32_t flags) {
  if (!hdc || rect.is_empty() || t <= 0) return false;
  Rect r = rect;
  switch (style) {
    case 1:
      return bevel_draw(r, color, flags, t);
    case 2:
      return bevel_draw(r, color, flags | bevel_sunken, t);
    case 3:
    case 4: {
      const uint32_t outer_flags = style == 4 ? flags | bevel_sunken : flags;
      // The outer bevel gets the odd pixel: t = 5 gives 3 outside and 2 inside. The inner one has
      // the opposite direction and no outline of its own.
      const int outer = (t + 1) / 2;
      bevel_draw(r, color, outer_flags, outer);
      r.inset(outer);
      return bevel_draw(r, color, (outer_flags & ~bevel_black_outline) ^ bevel_sunken, t / 2);
    }
    case 5:
    case 6: {
      const Color a = Color(color).lightened(style == 5 ? bevel_band_shade : -bevel_band_shade);
      const Color b = Color(color).lightened(style == 5 ? -bevel_band_shade : bevel_band_shade);
      int first = 0;
      if (flags & bevel_black_outline) {
        rect_border_fill(r, 0, 1);
        first = 1;
      }
      const int h = (t + 1) / 2;
      // The blend falls from b at the outside to a in the middle and rises again: with t = 5, h is
      // 3 and the rings get 1, 2/3, 1/3, 0 and 1/3.
      const double e = 1.0 / h;
      for (int i = first; i < t; ++i) {
        Rect ring = rect;
        ring.inset(i);
        rect_border_fill(ring, toward(a, b, std::abs((h - i) * e)), 1);
      }
      return true;
    }
    default:
      if (flags & bevel_black_outline) {
        rect_border_fill(r, 0, 1);
        r.inset(1);
        --t;
      }
      if (t > 0) rect_border_fill(r, color, t);
      return true;
  }
}

bool Canvas::face_style_fill(const Rect& r, int style, uint32_t color, uint32_t flags) {
  if (!hdc || r.is_empty()) return false;
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  if (style == 2 || style == 3) {
    Color p = Color(color).lightened(bevel_band_shade);
    Color q = Color(color).lightened(-bevel_band_shade);
    if (style == 3) std::swap(p, q);
    const int mx = (L + R) >> 1, my = (T + B) >> 1;
    for (int x = L; x <= mx - 1; ++x) {
      rect_fill(Rect(x, T + (x - L) + 1, x, B - (x - L) - 1), p);
      rect_fill(Rect(x, T + (x - L), x, T + (x - L)), q);
    }
    for (int y = T; y <= my - 1; ++y) rect_fill(Rect(L + (y - T) + 1, y, R - (y - T) - 1, y), p);
    for (int x = mx; x <= R; ++x) {
      rect_fill(Rect(x, T + (R - x), x, B - (R - x) - 1), q);
      rect_fill(Rect(x, B - (R - x), x, B - (R - x)), p);
    }
    for (int y = my; y <= B; ++y) rect_fill(Rect(L + (B - y), y, R - (B - y) - 1, y), q);
    // With an even width the right-hand loop has put p on the last pixel of the upper left
    // diagonal, which belongs to q. For a 10 by 10 face at 0, mx is 4 and pixel (4, 4) is set
    // back.
    if ((r.width() & 1) == 0) rect_fill(Rect(mx, T + (mx - L), mx, T + (mx - L)), q);
  } else if (style == 4 || style == 5) {
    Color a = Color(color).lightened(bevel_band_shade);
    Color b = Color(color).lightened(-bevel_band_shade);
    if (style == 5) std::swap(a, b);
    if (R - L > B - T) {
      // The shading runs across the shorter side. For rows 0 to 9, h is 5 and k goes from 4 to -5,
      // so row 0 gets 0.8, row 4 is pure a and row 9 pure b.
      const int h = (B - T + 1) / 2;
      int k = ((T + B) >> 1) - T;
      for (int y = T; y <= B; ++y, --k) rect_fill(Rect(L, y, R, y), toward(a, b, std::abs(static_cast<double>(k) / h)));
    } else {
      const int h = (R - L + 1) / 2;
      int k = ((L + R) >> 1) - L;
      for (int x = L; x <= R; ++x, --k) rect_fill(Rect(x, T, x, B), toward(a, b, std::abs(static_cast<double>(k) / h)));
    }
  } else {
    rect_fill(r, color);
  }
  if (flags & bevel_black_outline) rect_border_fill(r, 0, 1);
  return true;
}
