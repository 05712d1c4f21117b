// Device-dependent renderings.
#include "qx/window/dd_bitmap.h"

#include "qx/system/fatal.h"
#include "qx/window/dib_image.h"
#include "qx/window/gdi_bitmaps.h"

// Keeps an image as a ready-made bitmap in a memory DC and stretches it onto target canvases. Both
// create functions release the old rendering first, then make the DC, make the bitmap and select
// it; the render functions add the painting. The mask is derived from the finished rendering at
// the first transparent draw, which also blackens the key pixels, and it lasts until release.
// Depth is counted over all planes: 1 bit on 4 planes gives 4.
int canvas_bits_per_pixel(const Canvas& canvas) {
  return canvas.hdc ? GetDeviceCaps(canvas.hdc, BITSPIXEL) * GetDeviceCaps(canvas.hdc, PLANES) : 0;
}

// A copy would leave two objects deleting the same DC and bitmap.
DDBitmap::DDBitmap(const DDBitmap&) { internal_fatal_error("qx_window", 7151); }

DDBitmap& DDBitmap::operator=(const DDBitmap&) { internal_fatal_error("qx_window", 7152); }

void DDBitmap::release() {
  // The DC goes first, because GDI does not delete a bitmap that is still selected into one. The
  // size and key_color fields keep their values.
  canvas.dc_release();
  gdi_object_delete(bitmap);
  bitmap = nullptr;
  mask.reset();
}

bool DDBitmap::create_compatible(Canvas& source, const Size& s) {
  release();
  if (s.cx <= 0 || s.cy <= 0 || !source.hdc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!canvas.memory_dc_create(source.hdc)) return false;
  // The source DC is used on purpose: a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with that would be monochrome too.
  bitmap = CreateCompatibleBitmap(source.hdc, s.cx, s.cy);
  if (!bitmap) {
    canvas.dc_release();
    return false;
  }
  SelectObject(canvas.hdc, bitmap);
  size = s;
  canvas.size = s;
  return true;
}

bool DDBitmap::create_dib(const Size& s, int bits, const void* pixels) {
  release();
  if (s.cx <= 0 || s.cy <= 0) return false;
  if (!canvas.memory_dc_create()) return false;
  bitmap = dib_section_create(s.cx, s.cy, bits, pixels);
  if (!bitmap) {
    canvas.dc_release();
    return false;
  }
  SelectObject(canvas.hdc, bitmap);
  size = s;
  canvas.size = s;
  return true;
}

bool DDBitmap::render(Canvas& source, DIB_Image& image, const Size& s, double factor) {
  if (!create_compatible(source, s)) return false;
  // Rect is inclusive, so a 64 x 32 rendering is painted as (0, 0, 63, 31). If painting fails the
  // bitmap stays allocated.
  return canvas.dib_draw_scaled(image, Rect(0, 0, s.cx - 1, s.cy - 1), dib_draw_key_fill, factor);
}

bool DDBitmap::render_dib(Canvas& source, DIB_Image& image, const Size& s, double factor) {
  if (!create_dib(s, canvas_bits_per_pixel(source), nullptr)) return false;
  return canvas.dib_draw_scaled(image, Rect(0, 0, s.cx - 1, s.cy - 1), dib_draw_key_fill, factor);
}

bool DDBitmap::draw(Canvas& target, const Rect& d, uint32_t flags) {
  if (!target.hdc || !canvas.hdc || d.is_empty()) return false;
  if ((flags & rendering_draw_transparent) && has_key()) {
    // mask_get must run before the blits, since it blackens the key pixels that SRCPAINT relies
    // on. White mask areas keep the target under SRCAND and black areas clear it; the OR then
    // fills only the cleared part. Without a mask the drawing falls through to the opaque copy.
    if (HDC m = mask_get(target)) {
      StretchBlt(target.hdc, d.left, d.top, d.width(), d.height(), m, 0, 0, size.cx, size.cy, SRCAND);
      return StretchBlt(target.hdc, d.left, d.top, d.width(), d.height(), canvas.hdc, 0, 0, size.cx, size.cy,
                        SRCPAINT) != FALSE;
    }
  }
  return StretchBlt(target.hdc, d.left, d.top, d.width(), d.height(), canvas.hdc, 0, 0, size.cx, size.cy,
                    SRCCOPY) != FALSE;
}

HDC DDBitmap::mask_get(Canvas& target) {
  if (!has_key() || !canvas.hdc) return nullptr;
  if (mask.get()) return mask->hdc;
  int bits = canvas_bits_per_pixel(target);
  if (bits <= 0) bits = 32;
  BitmapCanvas* m = mask.adopt(new BitmapCanvas());
  if (!m->dib_select(size, bits, nullptr)) {
    // Dropping the failed mask lets the next call try again.
    mask.reset();
    return nullptr;
  }
  // A COLORREF holds red in its lowest byte.
  const int kr = int(key_color & 0xFF), kg = int(key_color >> 8 & 0xFF), kb = int(key_color >> 16 & 0xFF);
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) {
      const COLORREF c = GetPixel(canvas.hdc, x, y);
      const int d = abs(int(GetRValue(c)) - kr) + abs(int(GetGValue(c)) - kg) + abs(int(GetBValue(c)) - kb);
      // For key (255, 0, 255), the pixel (252, 2, 254) is 3 + 2 + 1 = 6 away and counts as key;
      // (250, 2, 254) is 8 away and does not.
      if (d < rendering_key_distance) {
        SetPixelV(m->hdc, x, y, RGB(255, 255, 255));
        SetPixelV(canvas.hdc, x, y, 0);
      } else {
        SetPixelV(m->hdc, x, y, 0);
      }
    }
  return m->hdc;
}

bool DDBitmap::blit_from(HDC source, const Rect& s, const Rect& d) {
  if (!source || !canvas.hdc) return false;
  return StretchBlt(canvas.hdc, d.left, d.top, d.width(), d.height(), source, s.left, s.top, s.width(), s.height(),
                    SRCCOPY) != FALSE;
}
