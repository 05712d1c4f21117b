// DDBitmap: a device-dependent rendering of an image, a bitmap kept
// selected in a memory DC, drawn with one BitBlt, optionally through a
// transparency mask built from a key colour on first use.
//
// Invariants: canvas.hdc and bitmap are both set (the bitmap selected into
// the DC) or both null; the mask, when built, matches the rendering's size.
// A DDBitmap lives in place in its cache and is never copied (a copy is a
// broken invariant and ends the program).
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/containers/owned_ptr.h"
#include "qx/core/geometry.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/canvas.h"

class DIB_Image;

// Key colours of 0x1000000 and more mean none.
constexpr uint32_t rendering_no_key = 0x1000000;
// Colour distance (|dr| + |dg| + |db|) below which a pixel is the key.
constexpr int rendering_key_distance = 8;

// DDBitmap::draw flag: draw through the mask when there is one.
constexpr uint32_t rendering_draw_transparent = 0x1;

class DDBitmap {
 public:
  Size size;
  Canvas canvas;
  HBITMAP bitmap = nullptr;
  OwnedPtr<BitmapCanvas> mask;
  uint32_t key_color = 0xFFFFFFFF;

  DDBitmap() = default;
  DDBitmap(const DDBitmap&);
  DDBitmap& operator=(const DDBitmap&);
  ~DDBitmap() { release(); }

  // A bitmap compatible with the source canvas's DC; false (last error
  // ERROR_INVALID_PARAMETER) for a side <= 0 or a source without a DC.
  bool create_compatible(Canvas& source, const Size& s);
  // A DIB section of the size and bits in a screen-compatible memory DC.
  bool create_dib(const Size& s, int bits, const void* pixels);
  // The image scaled into a new compatible bitmap / DIB section at the
  // source canvas's depth.
  bool render(Canvas& source, DIB_Image& image, const Size& s, double factor);
  bool render_dib(Canvas& source, DIB_Image& image, const Size& s, double factor);
  void release();
  // StretchBlt of the whole rendering; flag rendering_draw_transparent uses
  // the mask (SRCAND, then the rendering SRCPAINT).
  bool draw(Canvas& target, const Rect& destination, uint32_t flags);
  // The mask's DC, built on first use from the key colour; null without one.
  HDC mask_get(Canvas& canvas);
  // StretchBlt SRCCOPY from a DC into the rendering.
  bool blit_from(HDC source, const Rect& source_rect, const Rect& destination);
  bool has_key() const { return key_color < rendering_no_key; }
};

// Bits per pixel of a canvas's DC (0 without one).
int canvas_bits_per_pixel(const Canvas& canvas);
