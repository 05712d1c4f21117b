// Painting a skin surface: its colour pattern over the rectangle, then its
// image stretched, centred or tiled; and the framed and rounded variants.
//
// Every colour is first scaled in HSL lightness by bright x factor. A
// surface whose image type needs a picture it does not have paints the
// marker colour surface_missing_image_color and answers false.
#include "qx/core/numeric.h"
#include "qx/window/canvas_draw_detail.h"
#include "qx/window/dc_wrappers.h"
#include "qx/window/picture.h"
#include "qx/window/region.h"
#include "qx/window/surface.h"

namespace {

// Tiling stops at the end of the row in which the count passes this.
constexpr int tile_limit = 5000;

// Values above color_max_drawable pass through unscaled, as they are not treated as colours to
// convert.
uint32_t scaled(uint32_t color, double f) {
  if (color > color_max_drawable) return color;
  return Color(color).lightness_scaled(f).value;
}

// a mod m, made non-negative.
int positive_mod(int64_t a, int m) {
  // The remainder in C++ takes the sign of a, so -3 mod 10 comes out as -3 and is lifted to 7. m
  // must be positive.
  const int64_t r = a % m;
  return int(r < 0 ? r + m : r);
}

// Floor division.
int64_t floor_div(int64_t a, int64_t b) {
  // Division truncates towards zero, which would pick the wrong tile row above the origin: -25 /
  // 10 gives -2 and is corrected to -3.
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Type 0 and unknown types fall to the plain fill in the first colour.
bool surface_pattern_fill(Canvas& canvas, const Rect& r, const Surface& s, double f) {
  const uint32_t c1 = scaled(s.color1, f), c2 = scaled(s.color2, f), c3 = scaled(s.color3, f),
                 c4 = scaled(s.color4, f);
  switch (s.ctype) {
    case surface_gradient_horizontal: return canvas.gradient_fill(r, c1, c2, true);
    case surface_gradient_vertical: return canvas.gradient_fill(r, c1, c2, false);
    case surface_gradient_corners: return canvas.gradient_corners(r, c1, c2, c3, c4);
    case surface_gradient_3_horizontal: return canvas.gradient_3(r, c1, c2, c3, true);
    case surface_gradient_3_vertical: return canvas.gradient_3(r, c1, c2, c3, false);
    case surface_gradient_4_horizontal: return canvas.gradient_4(r, c1, c2, c3, c4, true);
    case surface_gradient_4_vertical: return canvas.gradient_4(r, c1, c2, c3, c4, false);
    case surface_gradient_halves_horizontal: return canvas.gradient_halves(r, c1, c2, c3, c4, true);
    case surface_gradient_halves_vertical: return canvas.gradient_halves(r, c1, c2, c3, c4, false);
    case surface_gradient_glow: return canvas.gradient_glow(r, c1, c2);
    case surface_gradient_pyramid: return canvas.gradient_pyramid(r, c1, c2, c3, c4);
    case surface_gradient_diagonal_down: return canvas.gradient_diagonal_down(r, c1, c2, c3);
    case surface_gradient_diagonal_up: return canvas.gradient_diagonal_up(r, c1, c2, c3);
    default: return canvas.rect_fill(r, c1);
  }
}

// Tiles of the surface's picture over the rectangle (see surface_fill).
void surface_tiles_draw(Canvas& canvas, const Rect& rect, const Surface& s, double f, uint32_t flags) {
  // The tile size is worked out from the rectangle before any conversion to device units. Its
  // sides are divisors below and must be above 0.
  const Size tile = s.image_size(Size(rect.width(), rect.height()));
  DDBitmap* rendering = s.picture->rendering_get(canvas, tile, f);
  if (!rendering || !rendering->canvas.hdc) return;
  const bool scaled_dc = canvas.scaling_active;
  Rect full = rect;
  // The conversion has to come before the switch to text mode, as it relies on the scaling still
  // being active. From then on one unit is one pixel, for the clip box and the copies too.
  if (scaled_dc) full = canvas.rect_to_device(rect);
  if (scaled_dc) {
    canvas.mapping_mode_push();
    canvas.text_mode_set();
  }
  // The offsets refer to the unclipped rectangle (or the DC's origin).
  const int64_t origin_x = (flags & surface_tiles_from_corner) ? int64_t(full.left) + s.offsetx : s.offsetx;
  const int64_t origin_y = (flags & surface_tiles_from_corner) ? int64_t(full.top) + s.offsety : s.offsety;
  Rect area = full;
  Rect clip;
  bool visible = true;
  // Clipping only narrows the area that is walked. The origin is already fixed, so a partial
  // repaint meets the tiles painted earlier. Without a clip box the whole rectangle is painted.
  if (clip_box_get(canvas.hdc, &clip)) {
    if (area.intersects(clip))
      area.intersect(clip);
    else
      visible = false;
  }
  if (visible) {
    const int tw = tile.cx, th = tile.cy;
    const int shift = positive_mod(s.offsetd, tw);
    // The row that covers area.top: with an origin of 30, a tile height of 10 and a top of 25 it
    // is row -1, which starts at y = 20.
    int64_t row = floor_div(int64_t(area.top) - origin_y, th);
    // Computed from the row number, not from the first visible row, so the sideways shift does not
    // depend on the clipping.
    int phase = positive_mod(origin_x + row * shift, tw);
    int drawn = 0;
    for (int64_t y = origin_y + row * th; y <= area.bottom; y += th) {
      // Cuts the tile to the area; src_y skips the rows cut off at the top, 5 of them when y = 20
      // and the area starts at 25.
      const int top = int(y < area.top ? area.top : y);
      const int bottom = int(y + th - 1 > area.bottom ? area.bottom : y + th - 1);
      const int src_y = int(top - y);
      // The tile column that covers area.left in this row.
      int64_t x = area.left - positive_mod(int64_t(area.left) - phase, tw);
      // With area.left = 25, phase 4 and a tile width of 10 the first x is 24, and the copy starts
      // at source column 1.
      for (; x <= area.right; x += tw) {
        const int left = int(x < area.left ? area.left : x);
        const int right = int(x + tw - 1 > area.right ? area.right : x + tw - 1);
        BitBlt(canvas.hdc, left, top, right - left + 1, bottom - top + 1, rendering->canvas.hdc, int(left - x), src_y,
               SRCCOPY);
        ++drawn;
      }
      // Tested between rows, so a row that was begun is completed.
      if (drawn > tile_limit) break;
      phase = (phase + shift) % tw;
    }
  }
  // Must be reached whenever the mode was pushed, including when nothing was visible; there is no
  // return in between.
  if (scaled_dc) canvas.mapping_mode_pop();
}

}  // namespace

bool Canvas::surface_fill(const Rect& r, const Surface& s, double factor, uint32_t flags) {
  if (!hdc) return false;
  const double f = s.bright * factor;
  // Stretched and tiled images cover the rectangle themselves. A centred one may leave a margin,
  // so the pattern goes under it first.
  if (s.itype == surface_image_none || s.itype == surface_image_centered) {
    if (!surface_pattern_fill(*this, r, s, f)) return false;
  }
  if (s.itype == surface_image_none) return true;
  if (s.itype < surface_image_stretched || s.itype > surface_image_tiled) return true;
  if (!s.picture || s.picture->is_empty()) {
    rect_fill(r, surface_missing_image_color);
    return false;
  }
  Picture& picture = *s.picture;
  switch (s.itype) {
    case surface_image_stretched:
      // At a factor of exactly 1 the image needs no lightness change and is drawn directly.
      if (f == 1.0)
        dib_draw(picture.image, r, 0);
      else
        picture_draw_scaled(picture, r, 0, f);
      break;
    case surface_image_centered: {
      const Size size = s.image_size(Size(r.width(), r.height()));
      Rect d = r;
      // An image at least as large as the rectangle both ways is drawn into the whole rectangle.
      // Otherwise it is centred, and a side that is too long is cut back: 140 in a width of 100
      // gives -20 to 119, then 0 to 99. The clamps come last because right and bottom are derived
      // from the unclamped left and top.
      if (size.cx < r.width() || size.cy < r.height()) {
        d.left = r.left + (r.width() - size.cx) / 2;
        d.top = r.top + (r.height() - size.cy) / 2;
        d.right = d.left + size.cx - 1;
        d.bottom = d.top + size.cy - 1;
        if (d.left < r.left) d.left = r.left;
        if (d.right > r.right) d.right = r.right;
        if (d.top < r.top) d.top = r.top;
        if (d.bottom > r.bottom) d.bottom = r.bottom;
      }
      picture_draw_scaled(picture, d, 0, f);
      break;
    }
    default:
      surface_tiles_draw(*this, r, s, f, flags);
      break;
  }
  return true;
}

// The fill takes what the frame leaves; with t of 0 or less there is no frame and the whole
// rectangle is filled. No flags are passed on, so tiles are aligned to the DC's origin.
bool Canvas::surface_fill_framed(const Rect& rect, const Surface& s, int frame_style, uint32_t frame_color, int t,
                                 uint32_t frame_flags) {
  Rect r = rect;
  if (t > 0) {
    frame_style_draw(r, frame_style, frame_color, t, frame_flags);
    r = Rect(r.left + t, r.top + t, r.right - t, r.bottom - t);
  }
  return surface_fill(r, s, 1.0, 0);
}

bool Canvas::surface_fill_rounded(const Rect& r, const Surface& s, int outline_width, double corner_fraction) {
  if (!hdc) return false;
  // GDI clip regions are in device units, so the shape is built from the converted rectangle. A
  // device height of 40 and a fraction of 0.25 give a corner of 10.
  const Rect device = rect_to_device(r);
  const int corner = int(device.height() * corner_fraction);
  Region shape;
  shape.round_rect_set(device, corner, corner);
  clip_push_region(shape.handle);
  // The result is kept instead of returned at once, so that the pushed clip is popped on failure
  // too.
  const bool ok = surface_fill(r, s, 1.0, 0);
  clip_pop();
  if (outline_width > 0 && shape.handle) {
    const Color average(s.average_color());
    // Dark averages get a lighter outline and bright ones a darker one, so that it stands out from
    // the fill. A failed brush only drops the outline; the result remains that of the fill.
    const Color edge = average.lightness() < 86 ? average.lightened(0.15) : average.lightened(-0.15);
    Brush brush;
    if (brush.solid_create(edge)) FrameRgn(hdc, shape.handle, brush.handle, outline_width, outline_width);
  }
  return ok;
}
