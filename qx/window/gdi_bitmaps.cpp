// GDI bitmap utilities.
#include "qx/window/gdi_bitmaps.h"

#include <cstring>

#include "qx/window/dib_image.h"

// The copy is a separate object that the caller has to delete; the source bitmap keeps its owner.
HBITMAP bitmap_copy(HBITMAP bitmap) {
  if (!bitmap) return nullptr;
  return static_cast<HBITMAP>(CopyImage(bitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// The height is stored with its sign. A negative one means rows from the top down, which
// bitmap_edges_fade relies on.
void bitmap_info_header_fill(int width, int height, int bits, BITMAPINFOHEADER* header, uint32_t image_size) {
  if (!header) return;
  std::memset(header, 0, sizeof *header);
  header->biSize = sizeof *header;
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = WORD(bits);
  header->biCompression = BI_RGB;
  header->biSizeImage = image_size ? image_size : DWORD(dib_image_size(width, height, bits));
}

HBITMAP dib_section_create(int width, int height, int bits, const void* pixels) {
  // A negative height passes this check and asks CreateDIBSection for top-down rows.
  if (width <= 0 || height == 0 || bits <= 0 || bits > 32) return nullptr;
  BITMAPINFO info{};
  bitmap_info_header_fill(width, height, bits, &info.bmiHeader);
  void* out = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &out, nullptr, 0);
  // The caller's buffer must hold biSizeImage bytes in the section's own row order and row
  // padding; the block is copied as it is, without any conversion.
  if (section && out && pixels) std::memcpy(out, pixels, info.bmiHeader.biSizeImage);
  return section;
}

Size bitmap_size_get(HBITMAP bitmap, int* bits_per_pixel) {
  BITMAP b{};
  if (!bitmap || GetObjectW(bitmap, sizeof b, &b) != int(sizeof b)) {
    if (bits_per_pixel) *bits_per_pixel = 0;
    return Size(0, 0);
  }
  if (bits_per_pixel) *bits_per_pixel = b.bmBitsPixel;
  return Size(b.bmWidth, b.bmHeight);
}

Size dib_size_from_bytes(const void* bytes, int length) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  if (!p) return Size(0, 0);
  // The pointer and the length move together, so the size checks below count from the info header
  // and not from the file header.
  if (length >= 14 && p[0] == 'B' && p[1] == 'M') p += 14, length -= 14;
  if (length < 12) return Size(0, 0);
  auto get32 = [](const unsigned char* q) {
    // Assembled byte by byte in little-endian order, so the data needs no alignment.
    return int32_t(uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24);
  };
  const int32_t header = get32(p);
  if (header == 40 && length >= 40) return Size(get32(p + 4), get32(p + 8));
  // The 12-byte header has 16-bit fields. In both header forms a negative height comes back
  // negative, so callers wanting a row count must take its absolute value.
  if (header == 12) return Size(p[4] | p[5] << 8, int16_t(p[6] | p[7] << 8));
  return Size(0, 0);
}

int dib_bits_offset(const void* packed, int length) {
  BitmapInfo info;
  return info.parse(packed, length) ? info.bits_offset : 0;
}

// Works on a 32-bit copy of all rows: read them, lower the alpha edge by edge, write them back.
// The bitmap itself stays unchanged until SetDIBits.
bool bitmap_edges_fade(HBITMAP bitmap, int left, int top, int right, int bottom, HDC dc) {
  const Size s = bitmap_size_get(bitmap);
  if (s.cx <= 0 || s.cy <= 0) return false;
  HDC screen = nullptr;
  // The variable screen is set just when the DC is borrowed here, so a DC passed in by the caller
  // is not released at the end.
  if (!dc) dc = screen = GetDC(nullptr);
  if (!dc) return false;
  BITMAPINFO info{};
  // The negated height makes row 0 the top row, so y in set_alpha counts downward from the top
  // edge.
  bitmap_info_header_fill(s.cx, -s.cy, 32, &info.bmiHeader);
  const SIZE_T bytes = SIZE_T(s.cx) * SIZE_T(s.cy) * 4;
  auto* rows = static_cast<uint32_t*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  bool ok = false;
  if (rows && GetDIBits(dc, bitmap, 0, UINT(s.cy), rows, &info, DIB_RGB_COLORS) == s.cy) {
    // Column (row) i from an edge, of n faded ones, gets alpha 255 / n x i, at least 1.
    auto fade = [](int i, int n) {
      // With n = 4 the values for i = 0 to 3 are 1, 63, 127 and 191; the outermost 0 is raised to
      // 1.
      const int a = int(255.0 / n * i);
      return uint32_t(a < 1 ? 1 : a > 255 ? 255 : a);
    };
    auto set_alpha = [&](int x, int y, uint32_t a) {
      uint32_t& p = rows[size_t(y) * size_t(s.cx) + size_t(x)];
      // Where a faded column meets a faded row the lower alpha stays.
      const uint32_t old = p >> 24;
      // An alpha of 0 is taken as not set and is replaced. Since fade gives at least 1, a pixel
      // already faded by another edge cannot be mistaken for one.
      if (a < old || old == 0) p = (p & 0xFFFFFF) | a << 24;
    };
    for (int i = 0; i < left && i < s.cx; ++i)
      for (int y = 0; y < s.cy; ++y) set_alpha(i, y, fade(i, left));
    for (int i = 0; i < right && i < s.cx; ++i)
      for (int y = 0; y < s.cy; ++y) set_alpha(s.cx - 1 - i, y, fade(i, right));
    for (int i = 0; i < top && i < s.cy; ++i)
      for (int x = 0; x < s.cx; ++x) set_alpha(x, i, fade(i, top));
    for (int i = 0; i < bottom && i < s.cy; ++i)
      for (int x = 0; x < s.cx; ++x) set_alpha(x, s.cy - 1 - i, fade(i, bottom));
    ok = SetDIBits(dc, bitmap, 0, UINT(s.cy), rows, &info, DIB_RGB_COLORS) == s.cy;
  }
  if (rows) VirtualFree(rows, 0, MEM_RELEASE);
  if (screen) ReleaseDC(nullptr, screen);
  return ok;
}

void gdi_object_delete(HGDIOBJ object) {
  if (object) DeleteObject(object);
}

HBRUSH solid_brush_create(uint32_t color) { return CreateSolidBrush(COLORREF(color)); }
