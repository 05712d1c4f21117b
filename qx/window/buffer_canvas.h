// Canvases that own a bitmap: BitmapCanvas (a bitmap kept selected in its
// memory DC) and BufferCanvas (the reusable off-screen buffer that windows
// paint into; it only grows). `paint_buffer` is the shared one.
//
// Invariant of BufferCanvas: buffer_bitmap is selected into the canvas's DC
// whenever both exist, and previous_bitmap is what the DC held before; a
// failed step leaves the buffer released (no DC, size 0 x 0).
#pragma once

#include "qx/window/canvas.h"

class BitmapCanvas : public Canvas {
 public:
  BitmapCanvas() = default;
  ~BitmapCanvas() override { release(); }

  HBITMAP bitmap = nullptr;

  // Largest side CreateCompatibleBitmap is asked for.
  static constexpr int32_t max_side = 32768;

  // A compatible bitmap selected into the canvas (the object selected before
  // is deleted); false for a side <= 0 or > max_side or a failed call.
  bool bitmap_create(HDC compatible, const Size& s);
  // A DIB section of the size and bit count (pixels copied when given),
  // selected into a screen-compatible memory DC; null on failure.
  HBITMAP dib_select(const Size& s, int bits, const void* pixels);
  void release();
};

class BufferCanvas : public Canvas {
 public:
  BufferCanvas() = default;
  ~BufferCanvas() override { release(); }

  int32_t buffer_width = 0;
  int32_t buffer_height = 0;
  HBITMAP buffer_bitmap = nullptr;
  HBITMAP previous_bitmap = nullptr;

  // A DIB section of buffer width x height; null for a side <= 0 or a bit
  // count above 32.
  HBITMAP dib_create(int bits);
  // A DC compatible with the source's and a bitmap of the given size at the
  // source's depth; unchanged (true) when those already match.
  bool match(Canvas& source, const Size& s);
  // Grows the bitmap to at least the size (never shrinks).
  bool ensure(const Size& s);
  void release();
  // Bits per pixel of the canvas's DC (0 without one).
  int bits_per_pixel() const;
  // BitBlt SRCCOPY of the size (at most the buffer's, in logical units) from
  // this canvas's window origin to the point (plus the target's window
  // origin) of the target DC; false without either DC.
  bool buffer_copy_to(HDC target, const Point& at, const Size& size);
};

// Last use of the paint buffer (tick count) and the release timer's id and
// period.
constexpr UINT_PTR paint_buffer_timer_id = 11445;
constexpr UINT paint_buffer_release_ms = 30000;

extern BufferCanvas paint_buffer;
extern uint32_t paint_buffer_last_use;
