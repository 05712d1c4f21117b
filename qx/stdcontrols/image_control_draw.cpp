// ImageControl (image_control.h): drawing. The border, then the margins; a
// picture through the canvas's picture drawing; a DIB fitted to its aspect
// with background strips beside it, drawn directly or alpha-blended through
// an off-screen 32-bit canvas; else the off-screen canvas copied.
#include <algorithm>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/image_control.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/canvas.h"
#include "qx/window/dc_wrappers.h"
#include "qx/window/dib_image.h"
#include "qx/window/picture.h"
#include "qx/window/window_frame.h"
#include "qx/window/surface.h"
#include "qx/window/window_settings.h"

namespace {

int stretch_mode_of(int mode) {
  if (mode == image_stretch_from_setting) mode = window_setting_int(setting_control_icon_quality);
  return std::clamp(mode, 0, 2);
}

}  // namespace

void ImageControl::draw(Canvas& canvas) {
  Rect r = image_rect();
  if (padding > 0) {
    if (Surface* s = background_element_get()) canvas.surface_border_draw(r, *s, padding, background_edge_flags(0), 1.0);
    r.inset(padding);
  }
  r.deflate(margins.to_pixels(window));
  if (r.is_empty()) return;
  if (Picture* p = image_picture()) {
    canvas.picture_draw(*p, r, draw_flags, stretch_mode_of(stretch_mode), draw_factor);
    return;
  }
  if (DIB_Image* d = image_dib()) {
    if (!d->is_empty()) dib_draw_into(canvas, *d, r);
    return;
  }
  BitmapCanvas* c = image_canvas();
  if (!c || !c->hdc || !canvas.hdc) return;
  Size s = c->size_get();
  if (s.cx <= 0 || s.cy <= 0) return;
  if (draw_flags & image_draw_transparent) {
    alpha_blend(canvas.hdc, c->hdc, r, Rect(0, 0, s.cx - 1, s.cy - 1));
    return;
  }
  StretchBlt(canvas.hdc, r.left, r.top, r.width(), r.height(), c->hdc, 0, 0, s.cx, s.cy, SRCCOPY);
}

void ImageControl::dib_draw_into(Canvas& canvas, DIB_Image& dib, Rect r) {
  bool transparent = (draw_flags & image_draw_transparent) != 0;
  if (has_background()) {
    Rect whole = r;
    r.fit_aspect(Size(dib.width(), dib.height()));
    if (r.is_empty()) return;
    if (r.left != whole.left || r.top != whole.top || r.right != whole.right || r.bottom != whole.bottom) {
      if (transparent) {
        canvas.rect_fill(whole, background);
      } else if (r.top > whole.top || r.bottom < whole.bottom) {
        canvas.rect_fill(Rect(whole.left, whole.top, whole.right, r.top - 1), background);
        canvas.rect_fill(Rect(whole.left, r.bottom + 1, whole.right, whole.bottom), background);
      } else {
        canvas.rect_fill(Rect(whole.left, whole.top, r.left - 1, whole.bottom), background);
        canvas.rect_fill(Rect(r.right + 1, whole.top, whole.right, whole.bottom), background);
      }
    }
  }
  if (!transparent) {
    canvas.dib_draw(dib, r, 0);
    return;
  }
  if (dib.bits() == 32 && dib_blend(canvas, dib, r)) return;
  canvas.dib_draw(dib, r, dib_draw_transparent);
}

// The DIB scaled to r's size (alpha premultiplied) in an off-screen 32-bit
// canvas, blended onto the canvas; false when a step fails.
bool ImageControl::dib_blend(Canvas& canvas, DIB_Image& dib, const Rect& r) {
  if (!canvas.hdc || r.width() <= 0 || r.height() <= 0 || r.width() > BitmapCanvas::max_side ||
      r.height() > BitmapCanvas::max_side)
    return false;
  DIB_Image scaled;
  if (!dib.resample_alpha(r.width(), r.height(), 1.0, &scaled, true)) return false;
  if (scaled.bits() != 32 || scaled.width() != r.width() || scaled.height() != r.height()) return false;
  // Bottom-up rows, as the DIB section keeps them.
  DIB_Image rows;
  if (!rows.create(r.width(), r.height(), 32)) return false;
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) rows.pixel_set(x, y, scaled.pixel_get(x, y));
  BitmapCanvas off;
  if (!off.dib_select(Size(r.width(), r.height()), 32, rows.pixels())) return false;
  return alpha_blend(canvas.hdc, off.hdc, r, Rect(0, 0, r.width() - 1, r.height() - 1));
}
