// DIB_Image and GDI: drawing (mask or per-pixel alpha), dib_stretch with its
// low-memory fallback, DIB sections, reading GDI bitmaps, the clipboard.
#include <cstring>

#include "qx/core/numeric.h"
#include "qx/system/clipboard.h"
#include "qx/window/dib_image.h"

namespace {

// Paints packed DIBs onto a DC and exchanges pixels with bitmap handles and the clipboard. Images
// of 32 bits go through a temporary section and GdiAlphaBlend; other depths go through
// dib_stretch, either as one copy or, with a mask, as an AND pass followed by an OR pass. Each
// stretch ends in stretch_dibits, which calls the function held in this shared pointer, or
// StretchDIBits while it is null. Drawing and copying may briefly change the image's own palette,
// so one image must not be used from two threads at once.
StretchDIBitsFunction stretch_call = nullptr;

int stretch_dibits(HDC dc, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh, const void* bits,
                   const BITMAPINFO* info, DWORD rop) {
  if (stretch_call) return stretch_call(dc, dx, dy, dw, dh, sx, sy, sw, sh, bits, info, DIB_RGB_COLORS, rop);
  return StretchDIBits(dc, dx, dy, dw, dh, sx, sy, sw, sh, bits, info, DIB_RGB_COLORS, rop);
}

// A failure shows up as 0 or as GDI_ERROR, which is -1 when read as an int.
bool stretch_ok(int result) { return result != 0 && result != -1; }

// The call repeated in n x n tiles; false as soon as one tile fails.
bool stretch_tiled(HDC dc, const void* bits, const BITMAPINFO* info, const Rect& d, const Rect& s, DWORD rop, int n) {
  RationalStepper dest_rows, source_rows;
  // The steps must add up to the full height, or the bands would leave gaps or overlap.
  dest_rows.set(d.height(), n);
  source_rows.set(s.height(), n);
  int dest_y = d.top;
  // Source rows are counted from the bottom while the destination fills from the top, so the
  // source position starts one past its last row and moves down. With rows 0..99 and two equal
  // bands, the first band reads from 50 and the second from 0.
  int source_bottom = s.bottom + 1;
  for (int band = 0; band < n; ++band) {
    const int dh = dest_rows.step();
    const int sh = source_rows.step();
    source_bottom -= sh;
    // The column steppers start afresh in each band, so tile edges line up from band to band.
    RationalStepper dest_columns, source_columns;
    dest_columns.set(d.width(), n);
    source_columns.set(s.width(), n);
    int dest_x = d.left, source_x = s.left;
    for (int tile = 0; tile < n; ++tile) {
      const int dw = dest_columns.step();
      const int sw = source_columns.step();
      if (!stretch_ok(stretch_dibits(dc, dest_x, dest_y, dw, dh, source_x, source_bottom, sw, sh, bits, info, rop)))
        return false;
      dest_x += dw;
      source_x += sw;
    }
    dest_y += dh;
  }
  return true;
}

// StretchDIBits counts the source rows of bottom-up images from the bottom.
Rect stretch_source(const DIB_Image& image, const Rect& s) {
  Rect out = s;
  if (image.info.height > 0) {
    // In an image 100 rows high, rows 10..19 from the top become 80..89 from the bottom. Top-down
    // images pass through unchanged.
    out.top = image.height() - 1 - s.bottom;
    out.bottom = image.height() - 1 - s.top;
  }
  return out;
}

BITMAPINFO* header_of(const String& packed) {
  return reinterpret_cast<BITMAPINFO*>(packed.data);
}

}  // namespace

StretchDIBitsFunction dib_stretch_function_set(StretchDIBitsFunction function) {
  // The former function is returned so that a caller can put it back later; null selects the
  // system call again.
  StretchDIBitsFunction before = stretch_call;
  stretch_call = function;
  return before;
}

bool dib_stretch(HDC dc, const void* bits, const BITMAPINFO* header, const Rect& d, const Rect& s, DWORD rop) {
  if (!dc) return false;
  // The differences are taken in 64 bits because right = INT_MAX with left = -1 would overflow an
  // int. 0x7FFFFFFF is refused as well, since width() and height() still add one for the inclusive
  // edge.
  const int64_t w1 = int64_t(d.right) - d.left, h1 = int64_t(d.bottom) - d.top;
  if (w1 < 0 || h1 < 0 || w1 >= 0x7FFFFFFF || h1 >= 0x7FFFFFFF) return false;
  if (stretch_ok(stretch_dibits(dc, d.left, d.top, d.width(), d.height(), s.left, s.top, s.width(), s.height(), bits,
                                header, rop)))
    return true;
  // Smaller tiles help only against lack of memory, so another error ends the attempt. The error
  // code must be read before other system calls can replace it.
  if (GetLastError() != ERROR_NOT_ENOUGH_MEMORY) return false;
  // The rounds use 4, 16 and 36 tiles, and each starts over from the first tile. Repainting tiles
  // from a failed round does no harm for SRCCOPY, SRCAND or SRCPAINT, which give the same result
  // when the same pixels are applied twice.
  for (int n = 2; n <= 6; n += 2)
    if (stretch_tiled(dc, bits, header, d, s, rop, n)) return true;
  return false;
}

bool DIB_Image::stretch_draw(HDC dc, const Rect& destination, DWORD rop) {
  if (!dc || is_empty()) return false;
  // The whole image is used, so the row range is the same counted from either end and needs no
  // stretch_source. The mask is not consulted.
  return dib_stretch(dc, pixels(), header_of(packed), destination, Rect(0, 0, width() - 1, height() - 1), rop);
}

bool DIB_Image::draw(HDC dc, const Rect& destination) {
  return draw(dc, destination, Rect(0, 0, width() - 1, height() - 1));
}

bool DIB_Image::draw(HDC dc, const Rect& d, const Rect& source) {
  if (!dc || is_empty() || d.is_empty()) return false;
  const Rect& s = source;
  if (bits() == 32) {
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return false;
    HBITMAP section = dib_section_create();
    bool ok = false;
    if (section) {
      HGDIOBJ before = SelectObject(memory, section);
      BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
      // The source rectangle goes in unflipped: coordinates in a memory DC run from the top
      // however the section stores its rows.
      ok = GdiAlphaBlend(dc, d.left, d.top, d.width(), d.height(), memory, s.left, s.top, s.width(), s.height(),
                         blend) != FALSE;
      // The section must be out of the DC before it can be deleted.
      SelectObject(memory, before);
      DeleteObject(section);
    }
    DeleteDC(memory);
    return ok;
  }
  BITMAPINFO* header = header_of(packed);
  const Rect rows = stretch_source(*this, source);
  if (!mask_build()) return dib_stretch(dc, pixels(), header, d, rows, SRCCOPY);
  // Palette images keep their key entry: it is black only for the call
  // below. True-colour images have their masked pixels blackened once.
  if (bits() >= 16) mask_apply();
  // Set mask bits are white and keep the target; clear bits are black and make room for the image.
  // The masked image pixels must be black by the next call, or the OR would tint the kept target.
  dib_stretch(dc, mask.data + mask_bits_offset, reinterpret_cast<BITMAPINFO*>(mask.data), d, rows, SRCAND);
  unsigned char saved[3] = {0, 0, 0};
  unsigned char* entry = nullptr;
  if (bits() <= 8 && transparent_index >= 0 && transparent_index < info.palette_colors) {
    entry = palette_ptr() + transparent_index * info.palette_entry_size;
    // Three bytes cover the colour in both 3-byte and 4-byte palette entries, and the fourth byte
    // is left alone.
    std::memcpy(saved, entry, 3);
    std::memset(entry, 0, 3);
  }
  const bool ok = dib_stretch(dc, pixels(), header, d, rows, SRCPAINT);
  // The entry is restored whether or not the drawing worked; otherwise the image would lose its
  // key colour.
  if (entry) std::memcpy(entry, saved, 3);
  return ok;
}

HBITMAP DIB_Image::dib_section_create() const {
  if (is_empty()) return nullptr;
  // The section's own header: 40 bytes and the palette, without bit-field masks.
  const int colors = info.palette_colors;
  String header;
  // At least one palette entry is reserved because BITMAPINFO itself contains one: no colours give
  // 44 bytes, 256 colours give 1064.
  if (!header.length_exact_set(dib_info_header_size + 4 * (colors > 0 ? colors : 1))) return nullptr;
  std::memset(header.data, 0, size_t(header.length));
  auto* bi = reinterpret_cast<BITMAPINFO*>(header.data);
  bi->bmiHeader.biSize = dib_info_header_size;
  bi->bmiHeader.biWidth = info.width;
  // The sign of the height is kept, so the section stores its rows in the image's order and they
  // can be copied in one block.
  bi->bmiHeader.biHeight = info.height;
  bi->bmiHeader.biPlanes = 1;
  bi->bmiHeader.biBitCount = WORD(info.bits);
  bi->bmiHeader.biCompression = BI_RGB;
  bi->bmiHeader.biSizeImage = DWORD(pixel_bytes());
  bi->bmiHeader.biClrUsed = DWORD(colors);
  for (int i = 0; i < colors; ++i) {
    const unsigned char* e = palette_ptr() + i * info.palette_entry_size;
    bi->bmiColors[i] = RGBQUAD{e[0], e[1], e[2], 0};
  }
  void* bits_out = nullptr;
  // The system allocates the pixel memory, and it belongs to the bitmap. The caller frees both
  // with DeleteObject.
  HBITMAP section = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits_out, nullptr, 0);
  if (section && bits_out) std::memcpy(bits_out, pixels(), size_t(pixel_bytes()));
  return section;
}

bool DIB_Image::clipboard_copy() {
  if (is_empty()) return false;
  unsigned char saved[3] = {0, 0, 0};
  unsigned char* entry = nullptr;
  if (bits() <= 8 && transparent_index >= 0 && transparent_index < info.palette_colors) {
    entry = palette_ptr() + transparent_index * info.palette_entry_size;
    std::memcpy(saved, entry, 3);
    // The key entry is white while the image is handed over, so transparent areas arrive as white;
    // the image's own colour returns afterwards.
    std::memset(entry, 0xFF, 3);
  }
  const bool ok = clipboard_set_dib(packed, 0);
  if (entry) std::memcpy(entry, saved, 3);
  return ok;
}

bool DIB_Image::hbitmap_load(HBITMAP bitmap, HDC dc, int bits_wanted) {
  clear();
  if (!bitmap) return false;
  HDC screen = nullptr;
  // The screen variable is set only when the DC was obtained here, so a DC passed in by the caller
  // is not released at the end.
  if (!dc) dc = screen = GetDC(nullptr);
  if (!dc) return false;
  bool ok = false;
  BITMAPINFOHEADER probe{};
  probe.biSize = dib_info_header_size;
  // With a zero bit count and no buffer, GetDIBits only fills in the header. The bitmap must not
  // be selected into a DC during these calls.
  if (GetDIBits(dc, bitmap, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&probe), DIB_RGB_COLORS) &&
      probe.biWidth > 0 && probe.biHeight != 0 &&
      int64_t(probe.biSizeImage) == dib_image_size(probe.biWidth, probe.biHeight, probe.biBitCount) &&
      (bits_wanted == 1 || bits_wanted == 4 || bits_wanted == 8 || bits_wanted == 16 || bits_wanted == 24 ||
       bits_wanted == 32)) {
    const int w = probe.biWidth, h = probe.biHeight;
    if (create(w, h < 0 ? -h : h, bits_wanted)) {
      // A header with room for a full palette, which GetDIBits fills.
      const int64_t size = dib_image_size(w, h, bits_wanted);
      String block;
      // Room for 256 entries is reserved at every depth, so the pixels start at 40 + 1024 = 1064
      // and the palette GetDIBits writes cannot run into them.
      const int header_bytes = dib_info_header_size + 4 * 256;
      if (size < INT32_MAX / 2 && block.length_exact_set(header_bytes + int(size))) {
        std::memset(block.data, 0, size_t(header_bytes));
        auto* bi = reinterpret_cast<BITMAPINFO*>(block.data);
        bi->bmiHeader.biSize = dib_info_header_size;
        bi->bmiHeader.biWidth = w;
        bi->bmiHeader.biHeight = h < 0 ? -h : h;
        bi->bmiHeader.biPlanes = 1;
        bi->bmiHeader.biBitCount = WORD(bits_wanted);
        bi->bmiHeader.biCompression = BI_RGB;
        bi->bmiHeader.biSizeImage = DWORD(size);
        const int rows = GetDIBits(dc, bitmap, 0, UINT(h < 0 ? -h : h), block.data + header_bytes, bi,
                                   DIB_RGB_COLORS);
        // A partial read counts as failure, and the image made by create is then cleared below.
        if (rows == (h < 0 ? -h : h)) {
          std::memcpy(pixels(), block.data + header_bytes, size_t(size));
          for (int i = 0; i < info.palette_colors; ++i) {
            // Entries are 4 bytes apart because create wrote a 40-byte header.
            unsigned char* e = palette_ptr() + 4 * i;
            e[0] = bi->bmiColors[i].rgbBlue;
            e[1] = bi->bmiColors[i].rgbGreen;
            e[2] = bi->bmiColors[i].rgbRed;
          }
          ok = true;
        }
      }
    }
  }
  if (!ok) clear();
  if (screen) ReleaseDC(nullptr, screen);
  return ok;
}
