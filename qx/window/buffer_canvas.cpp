// BitmapCanvas and BufferCanvas.
#include "qx/window/buffer_canvas.h"

#include "qx/window/window_seams.h"

// ---- BitmapCanvas ----

bool BitmapCanvas::bitmap_create(HDC compatible, const Size& s) {
  if (s.cx <= 0 || s.cy <= 0 || s.cx > max_side || s.cy > max_side) return false;
  // An existing DC is kept, so repeated calls swap bitmaps in the same DC.
  if (!hdc && !memory_dc_create(compatible)) return false;
  HBITMAP made = CreateCompatibleBitmap(compatible ? compatible : hdc, s.cx, s.cy);
  if (!made) return false;
  HGDIOBJ before = SelectObject(hdc, made);
  // On the first call the DC gives back its stock bitmap while bitmap is still null, so nothing is
  // deleted. Later calls get the previous bitmap back, already deselected and so deletable.
  if (bitmap && before == bitmap) DeleteObject(before);
  bitmap = made;
  // Set this late because dc_attach, reached through memory_dc_create, fills size with the
  // device's dimensions.
  size = s;
  return true;
}

HBITMAP BitmapCanvas::dib_select(const Size& s, int bits, const void* pixels) {
  if (s.cx <= 0 || s.cy <= 0 || bits <= 0 || bits > 32) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = s.cx;
  // A positive height makes the DIB bottom-up, so pixels must start with the bottom row.
  info.bmiHeader.biHeight = s.cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bits);
  info.bmiHeader.biCompression = BI_RGB;
  void* bits_out = nullptr;
  HBITMAP made = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_out, nullptr, 0);
  if (!made) return nullptr;
  if (pixels && bits_out) {
    // Rows are padded to 32 bits: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8 words, so
    // 32 bytes.
    size_t stride = ((static_cast<size_t>(s.cx) * bits + 31) / 32) * 4;
    memcpy(bits_out, pixels, stride * s.cy);
  }
  if (!hdc && !memory_dc_create()) {
    // Only the local handle is touched, since memory_dc_create also fails when this canvas was
    // destroyed during the call.
    DeleteObject(made);
    return nullptr;
  }
  HGDIOBJ before = SelectObject(hdc, made);
  if (bitmap && before == bitmap) DeleteObject(before);
  bitmap = made;
  size = s;
  return made;
}

void BitmapCanvas::release() {
  // Deleting the memory DC first frees the bitmap from its selection; GDI does not delete a
  // selected bitmap.
  dc_release();
  if (bitmap) DeleteObject(bitmap);
  bitmap = nullptr;
}

// ---- BufferCanvas ----

int BufferCanvas::bits_per_pixel() const {
  return hdc ? GetDeviceCaps(hdc, BITSPIXEL) * GetDeviceCaps(hdc, PLANES) : 0;
}

HBITMAP BufferCanvas::dib_create(int bits) {
  if (buffer_width <= 0 || buffer_height <= 0 || bits > 32) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = buffer_width;
  info.bmiHeader.biHeight = buffer_height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bits);
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  return CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
}

bool BufferCanvas::match(Canvas& source, const Size& s) {
  if (!source.hdc || s.cx <= 0 || s.cy <= 0) return false;
  int source_bits = GetDeviceCaps(source.hdc, BITSPIXEL) * GetDeviceCaps(source.hdc, PLANES);
  if (hdc && buffer_bitmap && buffer_width == s.cx && buffer_height == s.cy &&
      bits_per_pixel() == source_bits)
    return true;
  release();
  HDC dc = compatible_dc_create(source.hdc);
  if (!dc) return false;
  buffer_width = s.cx;
  buffer_height = s.cy;
  HDC keep = hdc;
  hdc = dc;  // dib_create reads the DC for the colour table
  HBITMAP made = dib_create(source_bits);
  // hdc must be null again here: dc_attach returns early when handed the DC it already holds, and
  // would skip its setup.
  hdc = keep;
  if (!made) {
    DeleteDC(dc);
    buffer_width = buffer_height = 0;
    return false;
  }
  memory_dc_attach(dc);
  previous_bitmap = static_cast<HBITMAP>(SelectObject(dc, made));
  buffer_bitmap = made;
  size = s;
  return true;
}

bool BufferCanvas::ensure(const Size& s) {
  if (!hdc || s.cx <= 0 || s.cy <= 0) return false;
  if (buffer_bitmap && buffer_width >= s.cx && buffer_height >= s.cy) return true;
  // Each side grows by itself: a 200 x 100 buffer asked for 150 x 300 becomes 200 x 300. The old
  // pixels are not carried over.
  if (s.cx > buffer_width) buffer_width = s.cx;
  if (s.cy > buffer_height) buffer_height = s.cy;
  if (buffer_bitmap) {
    SelectObject(hdc, previous_bitmap);
    DeleteObject(buffer_bitmap);
    buffer_bitmap = nullptr;
  }
  HBITMAP made = dib_create(bits_per_pixel());
  if (!made) {
    // The DC goes too, so further ensure calls fail until a DC is attached again.
    release();
    return false;
  }
  HBITMAP before = static_cast<HBITMAP>(SelectObject(hdc, made));
  if (!previous_bitmap) previous_bitmap = before;
  buffer_bitmap = made;
  size = Size(buffer_width, buffer_height);
  return true;
}

void BufferCanvas::release() {
  if (hdc && previous_bitmap) SelectObject(hdc, previous_bitmap);
  previous_bitmap = nullptr;
  if (buffer_bitmap) DeleteObject(buffer_bitmap);
  buffer_bitmap = nullptr;
  dc_release();
  buffer_width = buffer_height = 0;
  size = Size(0, 0);
}
