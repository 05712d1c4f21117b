// Device-context wrappers.
#include "qx/window/dc_wrappers.h"

#include <cwchar>
#include <cstring>

#include "qx/window/brush.h"
#include "qx/window/canvas.h"

// Forwards drawing, clipping, text and capability requests to GDI, and converts between inclusive
// rectangles and GDI's exclusive edges on the way in and out. Text measuring meets in one
// template, reached from the narrow and wide functions and from the Canvas members, and it clears
// the DC's justification before it measures. Text output shares one length rule. Nothing is stored
// here between calls: modes, alignment, colours and clipping live in the DC and stay in force
// until changed again. Bitmaps, regions and memory DCs returned by the creating functions belong
// to the caller.
HBITMAP compatible_bitmap_create(HDC dc, const Size& size) {
  // The cast lets one comparison refuse negative and oversized sides: -1 becomes 4294967295 and
  // fails, while 32768 itself still passes.
  if (!dc || static_cast<uint32_t>(size.cx) > compatible_bitmap_max_side ||
      static_cast<uint32_t>(size.cy) > compatible_bitmap_max_side)
    return nullptr;
  return CreateCompatibleBitmap(dc, size.cx, size.cy);
}

HGDIOBJ object_select(HDC dc, HGDIOBJ object) { return dc ? SelectObject(dc, object) : nullptr; }

bool alpha_blend(HDC destination, HDC source, const Rect& d, const Rect& s) {
  if (!destination || !source) return false;
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return GdiAlphaBlend(destination, d.left, d.top, d.width(), d.height(), source, s.left, s.top, s.width(),
                       s.height(), blend) != FALSE;
}

void dc_stretch_mode_set(HDC dc, bool fast) {
  if (!dc) return;
  if (fast) {
    SetStretchBltMode(dc, COLORONCOLOR);
  } else {
    SetStretchBltMode(dc, HALFTONE);
    // After HALFTONE is set, GDI requires the brush origin to be set again; without this, dithered
    // brushes can come out misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
  }
}

int bits_per_pixel_get(HDC dc) { return dc ? GetDeviceCaps(dc, BITSPIXEL) : 1; }

int wide_char_width(HDC dc, wchar_t unit, wchar_t next_unit) {
  if (!dc) return 0;
  const wchar_t pair[2] = {unit, next_unit};
  const bool surrogate_pair = unit >= 0xD800 && unit <= 0xDBFF && next_unit >= 0xDC00 && next_unit <= 0xDFFF;
  // GDI adds any justification still set on the DC to the measured width, so it is cleared first.
  // The caller's own setting is not put back.
  SetTextJustification(dc, 0, 0);
  SIZE s{};
  if (!GetTextExtentPoint32W(dc, pair, surrogate_pair ? 2 : 1, &s)) return 0;
  return s.cx;
}

int wide_unit_width(HDC dc, wchar_t unit) { return wide_char_width(dc, unit, 0); }

bool clip_intersect_region(HDC dc, HRGN region) {
  return dc && region && ExtSelectClipRgn(dc, region, RGN_AND) != ERROR;
}

HRGN clip_region_get(HDC dc) {
  if (!dc) return nullptr;
  // GetClipRgn copies into an existing region, so an empty one is made first. Only the answer 1
  // means a clip region was copied; for 0 (none) and -1 (error) the helper region is deleted here,
  // otherwise the caller must delete it.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (region && GetClipRgn(dc, region) == 1) return region;
  if (region) DeleteObject(region);
  return nullptr;
}

bool clip_box_get(HDC dc, Rect* out) {
  RECT box{};
  const int kind = dc ? GetClipBox(dc, &box) : ERROR;
  if (kind == SIMPLEREGION || kind == COMPLEXREGION) {
    // GDI's right and bottom lie just outside the box: (0, 0, 100, 50) becomes the inclusive (0,
    // 0, 99, 49).
    out->set(box.left, box.top, box.right - 1, box.bottom - 1);
    return true;
  }
  out->set(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  return false;
}

// Unlike clip_intersect_region, this accepts a null region, which removes the clipping from the
// DC.
bool clip_region_select(HDC dc, HRGN region) { return dc && SelectClipRgn(dc, region) != ERROR; }

// Null is passed on deliberately unguarded: CreateCompatibleDC then makes a DC compatible with the
// screen. Give the result back through dc_delete.
HDC memory_dc_create(HDC dc) { return CreateCompatibleDC(dc); }

bool dc_delete(HDC dc) { return dc && DeleteDC(dc); }

int horizontal_resolution_get(HDC dc) { return dc ? GetDeviceCaps(dc, HORZRES) : 0; }
int vertical_resolution_get(HDC dc) { return dc ? GetDeviceCaps(dc, VERTRES) : 0; }

bool rect_fill_solid(HDC dc, const Rect& r, Color color) {
  if (!dc) return false;
  Brush brush;
  if (!brush.solid_create(color)) return false;
  return rect_fill_brush(dc, r, brush.handle);
}

bool rect_fill_brush(HDC dc, const Rect& r, HBRUSH brush) {
  if (!dc || !brush || r.is_empty()) return false;
  // FillRect leaves out the right column and bottom row. An inclusive 0..9 is therefore passed as
  // 0..10, which fills ten pixels.
  RECT x{r.left, r.top, r.right + 1, r.bottom + 1};
  return FillRect(dc, &x, brush) != 0;
}

bool rectangle_draw(HDC dc, const Rect& r) {
  if (!dc || r.is_empty()) return false;
  // The outline uses the DC's current pen and the inside its current brush, so both must be
  // selected before the call.
  return Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1) != FALSE;
}

namespace {

int text_out_length(int length, size_t terminated_length) {
  // INT_MAX stands for "measure it", and the comparison keeps a huge size_t from wrapping when
  // narrowed. A measured 10000 is then cut to 8192 below, and an explicit 20 stays 20.
  if (length == INT_MAX) length = terminated_length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(terminated_length);
  return length > dc_text_out_max ? dc_text_out_max : length;
}

}  // namespace

bool dc_text_out(HDC dc, int x, int y, const char* text, int length) {
  if (!dc || !text || length <= 0) return false;
  // The text is scanned for its terminator only when the length is INT_MAX, so text with an
  // explicit length need not be terminated.
  const int n = text_out_length(length, length == INT_MAX ? std::strlen(text) : 0);
  return n > 0 && TextOutA(dc, x, y, text, n) != FALSE;
}

bool dc_text_out_w(HDC dc, int x, int y, const wchar_t* text, int length) {
  if (!dc || !text || length <= 0) return false;
  const int n = text_out_length(length, length == INT_MAX ? std::wcslen(text) : 0);
  return n > 0 && TextOutW(dc, x, y, text, n) != FALSE;
}

void diagonals_draw(HDC dc, const Rect& r) {
  if (!dc || r.is_empty()) return;
  MoveToEx(dc, r.left, r.top, nullptr);
  LineTo(dc, r.right, r.bottom);
  // LineTo moved the current position to the bottom right corner, so the second diagonal needs its
  // own start. The DC is left positioned at the bottom left.
  MoveToEx(dc, r.right, r.top, nullptr);
  LineTo(dc, r.left, r.bottom);
}

bool dc_move_to(HDC dc, const Point& p) { return dc && MoveToEx(dc, p.x, p.y, nullptr); }

bool text_justification_set(HDC dc, int extra, int count) { return dc && SetTextJustification(dc, extra, count); }

int map_mode_get(HDC dc) { return dc ? GetMapMode(dc) : MM_TEXT; }
int map_mode_set(HDC dc, int mode) { return dc ? SetMapMode(dc, mode) : 0; }

bool pattern_blit(HDC dc, const Rect& r, DWORD rop) {
  if (!dc || r.is_empty()) return false;
  return PatBlt(dc, r.left, r.top, r.width(), r.height(), rop) != FALSE;
}

bool bit_blit(HDC destination, const Point& at, const Size& size, HDC source, const Point& from, DWORD rop) {
  if (!destination || !source) return false;
  return BitBlt(destination, at.x, at.y, size.cx, size.cy, source, from.x, from.y, rop) != FALSE;
}

uint32_t background_color_set(HDC dc, Color color) { return dc ? SetBkColor(dc, color) : 0; }

bool background_is_transparent(HDC dc) { return dc && GetBkMode(dc) != OPAQUE; }

bool background_transparent_set(HDC dc, bool transparent) {
  if (!dc) return true;
  return SetBkMode(dc, transparent ? TRANSPARENT : OPAQUE) != OPAQUE;
}

int physical_offset_x_get(HDC dc) { return dc ? GetDeviceCaps(dc, PHYSICALOFFSETX) : 0; }
int physical_offset_y_get(HDC dc) { return dc ? GetDeviceCaps(dc, PHYSICALOFFSETY) : 0; }

int physical_width_get(HDC dc) {
  if (!dc) return 1;
  const int w = GetDeviceCaps(dc, PHYSICALWIDTH);
  // A display reports no physical page size, so the printable resolution stands in for it.
  return w > 0 ? w : GetDeviceCaps(dc, HORZRES);
}

int physical_height_get(HDC dc) {
  if (!dc) return 1;
  const int h = GetDeviceCaps(dc, PHYSICALHEIGHT);
  return h > 0 ? h : GetDeviceCaps(dc, VERTRES);
}

bool region_frame(HDC dc, HRGN region, HBRUSH brush, const Size& size) {
  if (!dc || !region || !brush) return false;
  return FrameRgn(dc, region, brush, size.cx, size.cy) != FALSE;
}

UINT text_align_set(HDC dc, UINT alignment) { return dc ? SetTextAlign(dc, alignment) : 0; }

namespace {

// These overloads let extent_of stay one template: the character type picks the narrow or wide
// call.
BOOL extent_call(HDC dc, const char* text, int n, SIZE* s) { return GetTextExtentPoint32A(dc, text, n, s); }
BOOL extent_call(HDC dc, const wchar_t* text, int n, SIZE* s) { return GetTextExtentPoint32W(dc, text, n, s); }
size_t text_length(const char* t) { return std::strlen(t); }
size_t text_length(const wchar_t* t) { return std::wcslen(t); }

template <class Char>
Size extent_of(HDC dc, const Char* text, int length, unsigned flags) {
  Size result;
  if (!dc || !text) return result;
  if (length == INT_MAX) length = static_cast<int>(text_length(text));
  if (length <= 0) return result;
  // Leftover justification would widen the result, as in wide_char_width, and here too it stays
  // cleared afterwards.
  SetTextJustification(dc, 0, 0);
  SIZE s{};
  if (!(flags & text_extent_multiline)) {
    if (extent_call(dc, text, length, &s)) result = Size(s.cx, s.cy);
    return result;
  }
  int start = 0;
  while (start < length) {
    // A line runs through its break, and CR LF counts as one break. For "ab\r\ncd" the first line
    // ends at 4 and the second at 6. A final break adds no further empty line, because the loop
    // stops once start reaches length.
    int end = start;  // the next line's position
    while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
    if (end < length) {
      ++end;
      if (text[end - 1] == '\r' && end < length && text[end] == '\n') ++end;
    }
    int piece = end - start;
    // The break characters are trimmed before measuring, at most two of them: "ab\r\n" shrinks
    // from 4 to 2. An empty line reaches the measuring call with length 0.
    if (piece > 0 && (text[start + piece - 1] == '\r' || text[start + piece - 1] == '\n')) {
      --piece;
      if (piece > 0 && (text[start + piece - 1] == '\r' || text[start + piece - 1] == '\n')) --piece;
    }
    if (extent_call(dc, text + start, piece, &s)) {
      if (s.cx > result.cx) result.cx = s.cx;
      result.cy += s.cy;
    }
    start = end;
  }
  return result;
}

}  // namespace

Size text_extent_get(HDC dc, const char* text, int length, unsigned flags) {
  return extent_of(dc, text, length, flags);
}

Size text_extent_get_w(HDC dc, const wchar_t* text, int length, unsigned flags) {
  return extent_of(dc, text, length, flags);
}

Size dpi_get(HDC dc) {
  if (!dc) return Size(1, 1);
  return Size(GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
}

bool data_object_has_format(IDataObject* data, CLIPFORMAT format) {
  if (!data || format == 0) return false;
  // Declared outside the try block so that the enumerator is still released after an exception has
  // been caught.
  IEnumFORMATETC* formats = nullptr;
  bool found = false;
  try {
    if (FAILED(data->EnumFormatEtc(DATADIR_GET, &formats)) || !formats) return false;
    formats->Reset();
    // The limit ends the scan even if an enumerator keeps delivering entries.
    for (int read = 0; read < data_object_format_scan_max; ++read) {
      FORMATETC entry{};
      ULONG fetched = 0;
      if (formats->Next(1, &entry, &fetched) != S_OK || fetched < 1) break;
      // The target device block was allocated by the enumerator and is the receiver's to free.
      // This comes before the comparison, because a match leaves the loop at once.
      if (entry.ptd) CoTaskMemFree(entry.ptd);
      if (static_cast<uint16_t>(entry.cfFormat) == format) {
        found = true;
        break;
      }
    }
  } catch (...) {
    found = false;
  }
  if (formats) formats->Release();
  return found;
}

// ---- the canvas's text colour and extent ----

uint32_t Canvas::text_color_get() { return hdc ? GetTextColor(hdc) : 0; }
uint32_t Canvas::text_color_set(uint32_t color) { return hdc ? SetTextColor(hdc, color) : 0; }

Size Canvas::text_extent_get(const char* text, int length, unsigned flags) {
  // The leading :: is needed: without it the name would find this member again instead of the free
  // function.
  return ::text_extent_get(hdc, text, length, flags);
}

Size Canvas::text_extent_get_w(const wchar_t* text, int length, unsigned flags) {
  return ::text_extent_get_w(hdc, text, length, flags);
}

int Canvas::text_width(const char* text, int length, unsigned flags) {
  // With text_extent_multiline this is the width of the widest line, not the sum of the lines.
  return ::text_extent_get(hdc, text, length, flags).cx;
}

int Canvas::text_width_w(const wchar_t* text, int length, unsigned flags) {
  return ::text_extent_get_w(hdc, text, length, flags).cx;
}
