// Drawing images and pictures on a canvas: packed DIBs directly or scaled by
// area averaging, pictures through their cached renderings (keyed by mask
// or blended by alpha), composited pictures, icons, and the paint buffer's
// copy to a target DC.
#include <cmath>

#include "qx/containers/hashtable.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/canvas.h"
#include "qx/window/dc_wrappers.h"
#include "qx/window/dd_bitmap.h"
#include "qx/window/dib_image.h"
#include "qx/window/picture.h"

namespace {

// Draws images by three routes: a direct stretch of the packed DIB, a blit of a cached rendering
// with an optional mask, or an alpha blend. picture_draw picks the route from the mode, the flags
// and the image's bit depth, and the composited route falls back to the scaled one when its
// scratch bitmap can't be had. Shading and highlighting are done by a raster operation on the
// direct route and by a brightness factor on the others. The scratch bitmaps sit in one static
// table shared between canvases.
constexpr int64_t side_limit = 0x7FFFFFFE;
constexpr DWORD highlight_rop = 0xFC008A;  // pattern OR source: the white brush washes the image
constexpr uint32_t shaded_brush_color = 0x808080;
constexpr int scratch_cache_limit = 50;

// The flags multiply, so both together give 0.84. Apply this once per drawing: the result already
// contains the flags' effect.
double factor_for(uint32_t flags, double factor) {
  if (flags & dib_draw_shaded) factor *= 0.7;
  if (flags & dib_draw_highlight) factor *= 1.2;
  return factor;
}

// Scratch renderings of composited drawing, keyed by width, height and bits.
HashTable<DDBitmap, uint64_t>& scratch_renderings() {
  static HashTable<DDBitmap, uint64_t> table;
  return table;
}

uint64_t scratch_key(int w, int h, int bits) {
  // Width takes the top 24 bits, height the next 24 and the bit depth the low 16, so keys are
  // unique for sides below 16777216.
  return uint64_t(uint32_t(w) & 0xFFFFFF) << 40 | uint64_t(uint32_t(h) & 0xFFFFFF) << 16 | uint64_t(bits & 0xFFFF);
}

}  // namespace

void Canvas::stretch_mode_set(bool fast) {
  if (hdc) dc_stretch_mode_set(hdc, fast);
}

bool Canvas::dib_draw(DIB_Image& image, const Rect& d, const Rect& s, uint32_t flags) {
  if (!hdc || image.is_empty()) return false;
  // The transparent route goes through the image's own mask drawing; the shading flags have no
  // effect there.
  if (flags & dib_draw_transparent) return image.draw(hdc, d, s);
  DWORD rop = SRCCOPY;
  HBRUSH brush = nullptr;
  if (flags & dib_draw_shaded) {
    brush = CreateSolidBrush(shaded_brush_color);
    // MERGECOPY ANDs the image with the brush. If both flags are set, shading wins over
    // highlighting.
    rop = MERGECOPY;
  } else if (flags & dib_draw_highlight) {
    brush = CreateSolidBrush(RGB(255, 255, 255));
    rop = highlight_rop;
  }
  if (brush) brush_push(brush);
  // StretchDIBits counts the source rows of bottom-up images from the bottom.
  Rect source = s;
  if (image.info.height > 0) {
    // A positive height means bottom-up rows. For an image 100 high, rows 10 to 29 become 70 to
    // 89.
    source.top = image.height() - 1 - s.bottom;
    source.bottom = image.height() - 1 - s.top;
  }
  const bool ok = dib_stretch(hdc, image.pixels(), reinterpret_cast<const BITMAPINFO*>(image.packed.data), d, source,
                              rop);
  if (brush) {
    // The brush must leave the DC before it is deleted, since GDI objects may not be deleted while
    // selected.
    brush_pop();
    DeleteObject(brush);
  }
  return ok;
}

bool Canvas::dib_draw(DIB_Image& image, const Rect& d, uint32_t flags) {
  return dib_draw(image, d, Rect(0, 0, image.width() - 1, image.height() - 1), flags);
}

bool Canvas::dib_bytes_draw(const void* packed, int length, const Rect& d) {
  if (!hdc || !packed || length <= 0) return false;
  DIB_Image image;
  if (!image.bytes_load(packed, length)) return false;
  return dib_draw(image, d, 0);
}

bool Canvas::dib_draw_scaled(DIB_Image& image, const Rect& d, uint32_t flags, double factor) {
  if (!hdc || image.is_empty() || d.is_empty()) return false;
  // Widened to 64 bits because the difference of two extreme edges would overflow 32.
  if (int64_t(d.right) - d.left + 1 > side_limit || int64_t(d.bottom) - d.top + 1 > side_limit) return false;
  // Same size and no change of brightness: the image is drawn directly, without resampling.
  if (factor == 1.0 && d.width() == image.width() && d.height() == image.height() &&
      !(flags & (dib_draw_highlight | dib_draw_shaded)))
    return dib_draw(image, d, flags);
  factor = factor_for(flags, factor);
  // A 24-bit image of the destination's size; transparent pixels (less than
  // 45 percent of their footprint opaque) take the key colour and the mask.
  DIB_Image scaled;
  if (!image.resample(d.width(), d.height(), 24, factor, &scaled)) return false;
  // Shading is already in the resampled pixels, so those flags are not passed on. Without a mask
  // the image is drawn opaque.
  uint32_t draw_flags = 0;
  if (scaled.transparent_index != -1 && scaled.mask_build()) {
    draw_flags = dib_draw_transparent;
    if (flags & dib_draw_key_fill) {
      // The rendering keeps the key colour in its transparent pixels and is
      // drawn opaque: whoever draws it finds them by that colour.
      draw_flags = 0;
    }
  }
  return dib_draw(scaled, d, draw_flags);
}

bool Canvas::picture_draw(Picture& picture, const Rect& d, uint32_t flags, int mode, double factor) {
  // Must come first: the choices below read the image's bit depth.
  picture.load_pending();
  if (mode == picture_mode_composited) return picture_draw_composited(picture, d, flags, factor);
  if (mode == picture_mode_plain) {
    if (picture.image.bits() == 32 && (flags & dib_draw_transparent)) {
      // A 32-bit transparent image ends up in picture_draw_alpha, where this flag keeps the
      // rendering at the image's own size and leaves the stretching to the blend.
      flags |= picture_draw_own_size;
    } else if (factor == 1.0 && !(flags & (dib_draw_highlight | dib_draw_shaded))) {
      return dib_draw(picture.image, d, flags);
    }
  }
  return picture_draw_scaled(picture, d, flags, factor);
}

bool Canvas::picture_draw_alpha(Picture& picture, const Rect& d, uint32_t flags, double factor) {
  if (!hdc || picture.is_empty() || d.is_empty()) return false;
  factor = factor_for(flags, factor);
  // While scaling is active the size of d is in logical units, not pixels, so the rendering is
  // made at the image's size and stretched by the blend.
  const bool own_size = scaling_active || (flags & picture_draw_own_size);
  const Size s = own_size ? Size(picture.image.width(), picture.image.height()) : Size(d.width(), d.height());
  DDBitmap* rendering = picture.rendering_alpha_get(s, factor);
  if (!rendering) return false;
  // A constant alpha of 255 leaves the blending to the pixels' own alpha. GDI expects the colours
  // of such a source to be premultiplied by it.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return GdiAlphaBlend(hdc, d.left, d.top, d.width(), d.height(), rendering->canvas.hdc, 0, 0, s.cx, s.cy, blend) !=
         FALSE;
}

bool Canvas::picture_draw_scaled(Picture& picture, const Rect& d, uint32_t flags, double factor) {
  if (!hdc || picture.is_empty() || d.is_empty()) return false;
  // Leaves before factor_for is applied here, because picture_draw_alpha applies it itself.
  if (picture.image.bits() == 32 && (flags & dib_draw_transparent))
    return picture_draw_alpha(picture, d, flags, factor);
  // Taken before the mapping changes below, so that the cached rendering has the size in real
  // pixels and is blitted without stretching.
  const Rect device = rect_to_device(d);
  factor = factor_for(flags, factor);
  DDBitmap* rendering = picture.rendering_get(*this, Size(device.width(), device.height()), factor);
  if (!rendering) return false;
  const bool scaled = scaling_active;
  // From here to mapping_mode_pop there must be no early return, or the pushed mapping would stay
  // on the canvas.
  if (scaled) {
    mapping_mode_push();
    text_mode_set();
  }
  const Rect& at = scaled ? device : d;
  bool ok;
  HDC mask = (flags & dib_draw_transparent) ? rendering->mask_get(*this) : nullptr;
  if (mask) {
    // The AND blackens the pixels the picture will fill and keeps the rest; the OR then adds the
    // picture. This needs black in the rendering's transparent pixels, and the two steps in this
    // order.
    BitBlt(hdc, at.left, at.top, at.width(), at.height(), mask, 0, 0, SRCAND);
    ok = BitBlt(hdc, at.left, at.top, at.width(), at.height(), rendering->canvas.hdc, 0, 0, SRCPAINT) != FALSE;
  } else {
    ok = BitBlt(hdc, at.left, at.top, at.width(), at.height(), rendering->canvas.hdc, 0, 0, SRCCOPY) != FALSE;
  }
  if (scaled) mapping_mode_pop();
  return ok;
}

bool Canvas::picture_draw_composited(Picture& picture, const Rect& d, uint32_t flags, double factor) {
  if (!hdc || picture.is_empty() || d.is_empty()) return false;
  DIB_Image& image = picture.image;
  const bool keyed = image.transparent_index != -1 || image.transparent_color != Color(-1);
  // An image with neither alpha nor a key colour has nothing to see through, so it takes the
  // simpler opaque route.
  if (image.bits() != 32 && !keyed) flags &= ~dib_draw_transparent;
  if (!(flags & dib_draw_transparent)) return picture_draw_scaled(picture, d, flags, 1.0);
  const int bits = canvas_bits_per_pixel(*this);
  if (!(flags & picture_draw_no_alpha) && (image.bits() == 32 || bits == 32))
    return picture_draw_alpha(picture, d, flags, factor);
  if (scaling_active) return dib_draw(image, d, flags);
  const RECT visible = rect_exclusive(d);
  // Being wholly clipped out counts as success and saves the compositing.
  if (!RectVisible(hdc, &visible)) return true;
  const int w = image.width(), h = image.height();
  HashTable<DDBitmap, uint64_t>& cache = scratch_renderings();
  if (cache.bucket_count() == 0) cache.init_capacity(scratch_cache_limit);
  const uint64_t key = scratch_key(w, h, bits);
  DDBitmap* scratch = cache.value_find(key);
  if (!scratch) {
    // Makes room before adding, so the table holds at most 50 bitmaps.
    cache.keep_last(scratch_cache_limit - 1);
    scratch = cache.value_get_or_add_int(key);
    if (!scratch || !scratch->create_dib(Size(w, h), bits, nullptr)) {
      // A failed entry is removed, otherwise the next call would find it and draw on a missing
      // bitmap.
      if (scratch) cache.remove_bucket(cache.bucket_find(key));
      return picture_draw_scaled(picture, d, flags, factor);
    }
    scratch->canvas.stretch_mode_set(true);
  }
  const Rect whole(0, 0, w - 1, h - 1);
  // The background is brought to the image's size, the picture is drawn on it there, and the
  // result is scaled back to d, so edges blend with what was really behind them. The copy also
  // overwrites what an earlier drawing left in the scratch bitmap.
  scratch->blit_from(hdc, d, whole);
  scratch->canvas.picture_draw_scaled(picture, whole, flags, factor);
  DIB_Image result;
  if (!result.hbitmap_load(scratch->bitmap, scratch->canvas.hdc, 24))
    return picture_draw_scaled(picture, d, flags, factor);
  // Transparency and brightness are already in the pixels, hence no flags and factor 1.
  return dib_draw_scaled(result, d, 0, 1.0);
}

bool Canvas::icon_draw(const Rect& r, HICON icon, HBRUSH brush) {
  if (!hdc || !icon || r.is_empty()) return false;
  // With a brush, DrawIconEx composes the icon on that background off screen first; with a null
  // brush it draws straight onto the DC.
  return DrawIconEx(hdc, r.left, r.top, icon, r.width(), r.height(), 0, brush, DI_NORMAL) != FALSE;
}

bool BufferCanvas::buffer_copy_to(HDC target, const Point& at, const Size& s) {
  if (!hdc || !target) return false;
  Size n = s;
  // The size is limited in unscaled units, before scaling turns 100 at 1.5 into 150.
  if (n.cx > buffer_width) n.cx = buffer_width;
  if (n.cy > buffer_height) n.cy = buffer_height;
  if (scaling_active) {
    n.cx = int32_t(std::lround(n.cx * scale_x));
    n.cy = int32_t(std::lround(n.cy * scale_y));
  }
  POINT source_origin{0, 0}, target_origin{0, 0};
  GetWindowOrgEx(hdc, &source_origin);
  GetWindowOrgEx(target, &target_origin);
  // Adding each DC's window origin cancels its scrolling: with a target origin of 200 in y, at.y 5
  // becomes logical 205, which is 5 from the top again.
  return BitBlt(target, at.x + target_origin.x, at.y + target_origin.y, n.cx, n.cy, hdc, source_origin.x,
                source_origin.y, SRCCOPY) != FALSE;
}
