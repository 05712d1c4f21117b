// A glyph button: a bordered surface with one of the framework's glyphs on
// it, inset by the border (unless glyph_button_keep_border) and by a
// fraction of its size, optionally squared and moved by the integer scale
// for a pressed look. The glyph colour takes the brightness factor.
#include "qx/window/canvas.h"
#include "qx/window/color.h"
#include "qx/window/glyphs.h"
#include "qx/window/surface.h"

bool Canvas::glyph_button(const Rect& rect, int glyph, uint32_t glyph_color, const Surface& s, int t, uint32_t flags,
                          float inset_fraction, double factor) {
  const bool ok = surface_fill_bordered(rect, s, t, flags, factor);
  Rect r = rect;
  if (!(flags & glyph_button_keep_border) && t > 0) r = Rect(r.left + t, r.top + t, r.right - t, r.bottom - t);
  if (inset_fraction > 0) r.inset(double(inset_fraction));
  if (flags & glyph_button_square) {
    const int w = r.width(), h = r.height();
    if (w > h)
      r.width_centered_set(h);
    else if (h > w)
      r.height_centered_set(w);
  }
  if (flags & glyph_button_pressed) r.offset(int_scale_x, int_scale_y);
  const uint32_t color =
      glyph_color > color_max_drawable ? glyph_color : Color(glyph_color).lightness_scaled(factor).value;
  if (hdc) glyph_draw(*this, glyph, r, color);
  return ok;
}
