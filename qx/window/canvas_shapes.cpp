// Canvas fills, borders, outlines, lines, ellipses, arcs and circles.
#include "qx/window/canvas_draw_detail.h"
#include "qx/window/dc_wrappers.h"
#include "qx/window/low_resources.h"
#include "qx/window/region.h"

namespace {

// Wraps GDI drawing in checks that refuse a null hdc, a colour above color_max_drawable or an
// unusable rectangle. Variants that take a colour build a temporary pen or brush, put it in a
// Selection and hand over to a plainer variant that draws with what is selected: circle_fill goes
// through circle_with and ellipse_with to ellipse. Rectangles include their right and bottom
// edges, so corrections by one recur where strips are computed or GDI is called.
bool drawable(uint32_t color) { return color <= color_max_drawable; }

// Not inverted, and neither side so large that its extent would overflow.
bool usable(const Rect& r) {
  // The subtraction is done in 64 bits because right - left can itself overflow an int. The limit
  // leaves room for the one that inclusive edges add to the extent.
  return !r.is_empty() && static_cast<int64_t>(r.right) - r.left < 0x7FFFFFFF &&
         static_cast<int64_t>(r.bottom) - r.top < 0x7FFFFFFF;
}

}  // namespace

HPEN flat_pen_create(Pen& pen, uint32_t color, int width) {
  // The old pen goes first, so it is gone even when the colour is refused or creation fails. On
  // success the returned handle is the one stored in pen.
  pen.release();
  if (!drawable(color)) return nullptr;
  if (width < 1) width = 1;
  LOGBRUSH log{BS_SOLID, color, 0};
  pen.handle = static_cast<HPEN>(gdi_creation_filtered(
      ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, static_cast<DWORD>(width), &log, 0, nullptr)));
  if (!pen.handle) {
    low_resources_warning();
    return nullptr;
  }
  pen.width = width;
  return pen.handle;
}

bool Canvas::rect_fill(const Rect& r, uint32_t color) {
  if (!hdc || !drawable(color) || !usable(r)) return false;
  return rect_fill_solid(hdc, r, Color(color));
}

bool Canvas::rect_pattern_fill(const Rect& r, HBRUSH brush) {
  if (!hdc || !brush || !usable(r)) return false;
  Selection s(*this);
  s.brush(brush);
  return pattern_blit(hdc, r, PATCOPY);
}

bool Canvas::rect_border_fill(const Rect& r, uint32_t color, int t) {
  if (!hdc || t <= 0 || !usable(r) || !drawable(color)) return false;
  Brush brush;
  if (!brush.solid_create(Color(color))) return false;
  // Declared after the brush, so it is destroyed before it; GDI does not delete a brush that is
  // still selected in a device context.
  Selection s(*this);
  s.brush(brush.handle);
  // With r spanning 0 to 9 and t = 3, the top strip covers rows 0-2, the bottom strip rows 7-9 and
  // the sides rows 3-6, so no pixel is painted twice. That matters for a patterned or mixing
  // operation.
  pattern_blit(hdc, Rect(r.left, r.top, r.right, r.top + t - 1), PATCOPY);
  pattern_blit(hdc, Rect(r.left, r.bottom - t + 1, r.right, r.bottom), PATCOPY);
  // The side strips lie between the top and bottom strips (none when those meet).
  pattern_blit(hdc, Rect(r.left, r.top + t, r.left + t - 1, r.bottom - t), PATCOPY);
  pattern_blit(hdc, Rect(r.right - t + 1, r.top + t, r.right, r.bottom - t), PATCOPY);
  return true;
}

bool Canvas::rect_fill_with_border(const Rect& r, uint32_t fill, uint32_t border, int t) {
  Rect inner = r;
  if (t > 0) {
    rect_border_fill(r, border, t);
    inner.inset(t);
  }
  // The result is that of the interior fill alone. With t <= 0 the fill covers the whole of r.
  return rect_fill(inner, fill);
}

bool Canvas::rect_fill_with_bevel(const Rect& r, uint32_t color, int t, uint32_t bevel_flags) {
  Rect inner = r;
  if (t > 0) {
    bevel_draw(r, color, bevel_flags, t);
    inner.inset(t);
  }
  return rect_fill(inner, color);
}

bool Canvas::rect_fill_bordered(const Rect& r, uint32_t color, uint32_t flags, int t) {
  bool filled;
  if (flags & bevel_rounded) {
    Region shape;
    shape.rounded_set(r, 0.25);
    // The fill is clipped to the rounded shape, then the clip is popped before the bevel is drawn
    // and before a failed fill returns, which keeps the clip stack balanced on both paths.
    clip_push_region(shape.handle);
    Rect inner = r;
    inner.inset(t > 0 ? t : 0);
    filled = rect_fill(inner, color);
    clip_pop();
  } else {
    filled = rect_fill(r, color);
  }
  if (!filled) return false;
  if (t > 0) return bevel_draw(r, color, flags, t);
  return true;
}

bool Canvas::region_fill(HRGN region, uint32_t color) {
  if (!hdc || !region || !drawable(color)) return false;
  Brush brush;
  if (!brush.solid_create(Color(color))) return false;
  return FillRgn(hdc, region, brush.handle) != FALSE;
}

bool Canvas::region_brush_fill(HRGN region, HBRUSH brush) {
  return hdc && region && brush && FillRgn(hdc, region, brush) != FALSE;
}

bool Canvas::region_fill_and_frame(HRGN region, HBRUSH fill, HBRUSH frame, const Size& frame_size) {
  // Filling comes first so that the frame is painted over the edge of the fill. This call also
  // checks hdc for the frame call below.
  if (!region_brush_fill(region, fill)) return false;
  return region_frame(hdc, region, frame, frame_size);
}

bool Canvas::rect_outline(const Rect& r) { return usable(r) && rectangle_draw(hdc, r); }

bool Canvas::rect_frame_pen(const Rect& r, const Pen& pen) {
  if (!hdc) return false;
  Selection s(*this);
  // The null brush leaves the interior as it was; with another brush selected the rectangle would
  // be filled too.
  s.brush(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  s.pen(pen.handle);
  return rect_outline(r);
}

bool Canvas::rect_frame_pen_inside(const Rect& r, const Pen& pen) {
  const int w = pen.width < 1 ? 1 : pen.width;
  // Moves the path inward so that a wide pen stays within r. For w = 4 the left and top edges move
  // by 2 and the right and bottom by 1, since an even width cannot be centred on a pixel; for w =
  // 1 nothing moves.
  return rect_frame_pen(Rect(r.left + w / 2, r.top + w / 2, r.right - (w - 1) / 2, r.bottom - (w - 1) / 2), pen);
}

// The rectangle serves as two end points here, not as an area, so it may be inverted.
bool Canvas::line_draw(const Rect& p) { return line_draw_xy(p.left, p.top, p.right, p.bottom); }

bool Canvas::line_draw_xy(int x1, int y1, int x2, int y2) {
  if (!hdc) return false;
  MoveToEx(hdc, x1, y1, nullptr);
  // LineTo leaves out the end pixel and makes (x2, y2) the current position, from which line_to
  // can continue.
  return LineTo(hdc, x2, y2) != FALSE;
}

bool Canvas::move_to(const Point& p) { return dc_move_to(hdc, p); }

bool Canvas::line_to(int x, int y) { return hdc && LineTo(hdc, x, y); }

bool Canvas::line_draw_color(int x1, int y1, int x2, int y2, uint32_t color) {
  if (!hdc || !drawable(color)) return false;
  Pen pen;
  if (!pen.solid_create(Color(color), 0)) return false;
  Selection s(*this);
  s.pen(pen.handle);
  return line_draw_xy(x1, y1, x2, y2);
}

// Takes count pairs of x and y fractions of r, so xy must hold 2 * count floats. A single point
// sets the position and draws no line, yet returns true.
bool Canvas::polyline_fractional(const Rect& r, uint32_t color, int width, const float* xy, int count) {
  if (!hdc || width <= 0 || !xy || count <= 0 || !drawable(color)) return false;
  Pen pen;
  if (!pen.solid_create(Color(color), width)) return false;
  Selection s(*this);
  s.pen(pen.handle);
  const int w = r.width(), h = r.height();
  for (int i = 0; i < count; ++i) {
    // Truncated after scaling: with left 10, width 200 and fraction 0.25, x is 10 + 50 = 60.
    // Fractions outside 0-1 land outside r.
    const int x = r.left + static_cast<int>(xy[2 * i] * w);
    const int y = r.top + static_cast<int>(xy[2 * i + 1] * h);
    if (i == 0)
      MoveToEx(hdc, x, y, nullptr);
    else
      LineTo(hdc, x, y);
  }
  return true;
}

bool Canvas::pixel_set(int x, int y, uint32_t color) {
  return hdc && drawable(color) && SetPixelV(hdc, x, y, color) != FALSE;
}

bool Canvas::ellipse(const Rect& r) {
  // Ellipse excludes the right and bottom edges of its box, hence the added one.
  return hdc && usable(r) && Ellipse(hdc, r.left, r.top, r.right + 1, r.bottom + 1) != FALSE;
}

bool Canvas::ellipse_with(const Rect& r, HPEN pen, HBRUSH brush) {
  if (!hdc) return false;
  Selection s(*this);
  s.pen(pen);
  s.brush(brush);
  return ellipse(r);
}

bool Canvas::ellipse_fill(const Rect& r, uint32_t color) {
  if (!hdc || !drawable(color)) return false;
  Pen pen;
  Brush brush;
  // A null pen draws no outline, so the brush alone paints.
  if (!pen.create(PS_NULL, Color(color), 0) || !brush.solid_create(Color(color))) return false;
  return ellipse_with(r, pen.handle, brush.handle);
}

bool Canvas::arc(const Rect& r) {
  // Equal start and end points make Arc draw the complete ellipse, with the selected pen and
  // without filling it.
  return hdc && usable(r) && Arc(hdc, r.left, r.top, r.right, r.bottom, 0, 0, 0, 0) != FALSE;
}

bool Canvas::arc_with(const Rect& r, HPEN pen) {
  if (!hdc) return false;
  Selection s(*this);
  s.pen(pen);
  return arc(r);
}

bool Canvas::arc_color(const Rect& r, uint32_t color, int width) {
  if (!hdc || !drawable(color)) return false;
  Pen pen;
  if (!pen.solid_create(Color(color), width)) return false;
  return arc_with(r, pen.handle);
}

namespace {

Rect circle_rect(const Point& c, int n) {
  // Here n is the diameter. Around x = 10, n = 5 spans 8-12 and n = 4 spans 8-11, so an even
  // circle reaches one pixel further left and up. With n = 0 the rectangle is inverted and usable
  // refuses it.
  const int left = c.x - n / 2, top = c.y - n / 2;
  return Rect(left, top, left + n - 1, top + n - 1);
}

}  // namespace

bool Canvas::circle(const Point& center, int n) { return ellipse(circle_rect(center, n)); }

bool Canvas::circle_with(const Point& center, int n, HPEN pen, HBRUSH brush) {
  return ellipse_with(circle_rect(center, n), pen, brush);
}

bool Canvas::circle_fill(const Point& center, int n, uint32_t color) {
  if (!hdc || !drawable(color)) return false;
  Pen pen;
  Brush brush;
  // The pen has the fill colour, so the outline merges with the interior.
  if (!pen.solid_create(Color(color), 0) || !brush.solid_create(Color(color))) return false;
  return circle_with(center, n, pen.handle, brush.handle);
}
