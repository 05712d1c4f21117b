// Stock device-context operations of the canvas: selecting and deleting,
// the colour depth, copies of a rectangle and blits between canvases.
#include "qx/window/canvas.h"

// Works directly on the canvas's hdc and reports failure as false, 0 or null. Here the object that
// SelectObject displaces is deleted, so its handle must not be used elsewhere afterwards; on
// failure nothing is deleted.
bool Canvas::bitmap_select_delete(HGDIOBJ object) {
  if (!hdc || !object) return false;
  HGDIOBJ replaced = SelectObject(hdc, object);
  if (!replaced || replaced == HGDI_ERROR) return false;
  DeleteObject(replaced);
  return true;
}

int Canvas::device_caps_bits() const { return hdc ? GetDeviceCaps(hdc, BITSPIXEL) : 0; }

// Copies the pixels through a temporary memory context into a 24-bit bitmap, which the caller must
// delete.
HBITMAP Canvas::window_image_copy(const Rect& r) {
  int w = r.width(), h = r.height();
  if (!hdc || w <= 0 || h <= 0) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  // A positive height makes the rows run bottom-up in memory.
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  HDC memory = CreateCompatibleDC(hdc);
  if (!memory) {
    DeleteObject(bitmap);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  BOOL copied = BitBlt(memory, 0, 0, w, h, hdc, r.left, r.top, SRCCOPY);
  // The bitmap is deselected before the context goes, as a selected bitmap cannot be deleted or
  // selected into another context.
  SelectObject(memory, old);
  DeleteDC(memory);
  if (!copied) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

bool Canvas::blit_from(const Canvas& source, const Point& to, const Size& size, const Point& from, DWORD rop) {
  if (!hdc || !source.hdc) return false;
  return BitBlt(hdc, to.x, to.y, size.cx, size.cy, source.hdc, from.x, from.y, rop) != FALSE;
}
