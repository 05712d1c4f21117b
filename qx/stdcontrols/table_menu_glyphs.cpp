// Pictures of stock glyphs for the table's menu items (table_menu_glyphs.h).
#include "qx/stdcontrols/table_menu_glyphs.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "qx/window/canvas.h"
#include "qx/window/dib_image.h"
#include "qx/window/glyphs.h"
#include "qx/window/picture.h"

namespace {

constexpr int table_menu_glyph_size = 32;
constexpr uint32_t table_menu_glyph_ground = 0xFFFFFF;
// Palette indexes of the picture: the transparent ground and the glyph.
constexpr int table_menu_glyph_clear = 0;
constexpr int table_menu_glyph_ink = 1;

// A pixel of the drawing counts as ink when it is darker than middle grey.
bool table_menu_glyph_is_ink(uint32_t bgr) {
  int sum = static_cast<int>(bgr & 0xFF) + static_cast<int>((bgr >> 8) & 0xFF) + static_cast<int>((bgr >> 16) & 0xFF);
  return sum < 3 * 128;
}

// The glyph drawn into a 32-bit bitmap and read back as a two-colour
// picture; null when drawing fails.
Picture* table_menu_glyph_render(int glyph) {
  const int size = table_menu_glyph_size;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP drawing = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!drawing || !bits) {
    if (drawing) DeleteObject(drawing);
    return nullptr;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) {
    DeleteObject(drawing);
    return nullptr;
  }
  HGDIOBJ before = SelectObject(dc, drawing);
  auto* pixels = static_cast<uint32_t*>(bits);
  std::fill(pixels, pixels + size * size, table_menu_glyph_ground);
  {
    Canvas canvas;
    canvas.dc_attach(dc);
    glyph_draw(canvas, glyph, Rect(0, 0, size - 1, size - 1), 0x000000);
    canvas.dc_release();  // the DC stays: it was attached, not made, here
  }
  GdiFlush();
  DIB_Image image;
  bool inked = false;
  if (image.create(size, size, 8)) {
    image.palette_color_set(table_menu_glyph_clear, Color(table_menu_glyph_ground));
    image.palette_color_set(table_menu_glyph_ink, Color(0x000000));
    image.transparent_index_set(table_menu_glyph_clear);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        bool ink = table_menu_glyph_is_ink(pixels[y * size + x]);
        image.pixel_set(x, y, ink ? table_menu_glyph_ink : table_menu_glyph_clear);
        inked = inked || ink;
      }
    }
  }
  SelectObject(dc, before);
  DeleteDC(dc);
  DeleteObject(drawing);
  if (!inked) return nullptr;
  auto* picture = new Picture();
  picture->image_set(image);
  return picture;
}

}  // namespace

Picture* table_menu_glyph_picture(int glyph) {
  static std::map<int, Picture*> made;  // kept for the process: menus borrow them
  auto found = made.find(glyph);
  if (found != made.end()) return found->second;
  Picture* picture = table_menu_glyph_render(glyph);
  made[glyph] = picture;
  return picture;
}
