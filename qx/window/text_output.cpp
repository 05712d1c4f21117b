// Text output on a canvas: runs at a point with optional kerning advances,
// text aligned in a rectangle, multi-line text and accelerator underlines.
// 8-bit text goes through the A functions of GDI, UTF-16 text through the W
// functions; the twins share one template.
#include <climits>
#include <cstring>
#include <cwchar>

#include "qx/window/canvas.h"

namespace {

// Text takes one path down: lines_impl cuts it at line breaks, draw_impl picks an origin inside
// the rectangle, and out_impl makes the GDI call with clipping, background and advances. A length
// of INT_MAX means zero-terminated text and is measured by the first step that meets it, so the
// steps below see a real count. The simple variants skip this path and call TextOut directly,
// while text_out_accel draws piece by piece through text_out and keeps its own pen position. Rect
// edges are inclusive, GDI's right and bottom edges are not.
int text_len(const char* t) { return static_cast<int>(std::strlen(t)); }
int text_len(const wchar_t* t) { return static_cast<int>(std::wcslen(t)); }

BOOL ext_text_out(HDC dc, int x, int y, UINT options, const RECT* r, const char* t, int n, const int* dx) {
  return ExtTextOutA(dc, x, y, options, r, t, static_cast<UINT>(n), dx);
}
BOOL ext_text_out(HDC dc, int x, int y, UINT options, const RECT* r, const wchar_t* t, int n, const int* dx) {
  return ExtTextOutW(dc, x, y, options, r, t, static_cast<UINT>(n), dx);
}

// Writes the advances for n characters to out, which must have room for them, and returns a shift
// that out_impl adds to x. Overloading on the character type keeps out_impl a single template.
int fill_kerned(FontData* font, HDC, const char* text, int n, int32_t* out) {
  return font->char_widths_fill(text, n, out);
}
int fill_kerned(FontData* font, HDC dc, const wchar_t* text, int n, int32_t* out) {
  return font->char_widths_fill_w(dc, text, n, out);
}

// The device's metrics come first; the font's stored height serves when there is no DC or the
// query fails. Without either the result is 0, and lines stepped by it would land on top of each
// other.
int font_line_height(Canvas& canvas) {
  TEXTMETRICA tm{};
  if (canvas.hdc && GetTextMetricsA(canvas.hdc, &tm)) return tm.tmHeight;
  FontData* font = canvas.font_current();
  return font ? font->height : 0;
}

template <class Char>
bool out_impl(Canvas& canvas, int x, int y, const Char* text, const Rect* clip, unsigned flags, int length,
              const int* advances) {
  if (!canvas.hdc || !text || length <= 0) return false;
  // The sentinel is resolved before the cap below; otherwise INT_MAX would become text_out_max and
  // GDI would read past the terminator.
  if (length == INT_MAX) length = text_len(text);
  if (length <= 0) return false;
  // Longer text is cut, since the kerned array below has exactly text_out_max entries.
  if (length > text_out_max) length = text_out_max;
  UINT options = 0;
  RECT rc{};
  const RECT* rect = nullptr;
  if (!(flags & text_no_clip) && clip) {
    if (clip->right < clip->left || clip->bottom < clip->top) return false;
    // Inclusive edges become exclusive ones: a clip from 10 to 19 gives 10 to 20, which covers the
    // same 10 pixels.
    rc = RECT{clip->left, clip->top, clip->right + 1, clip->bottom + 1};
    rect = &rc;
    options |= ETO_CLIPPED;
  }
  // An opaque background needs the rectangle even when clipping is off; the text may then run
  // beyond the filled area.
  if ((flags & text_opaque) && clip) {
    if (!rect) {
      rc = RECT{clip->left, clip->top, clip->right + 1, clip->bottom + 1};
      rect = &rc;
    }
    options |= ETO_OPAQUE;
  }
  int32_t kerned[text_out_max];
  // Advances from the caller win over kerning. Without ready metrics the pointer stays null and
  // GDI spaces the text itself.
  if ((flags & text_kerning) && !advances) {
    FontData* font = canvas.font_current();
    if (font && font->metrics_ready) {
      x += fill_kerned(font, canvas.hdc, text, length, kerned);
      advances = kerned;
    }
  }
  return ext_text_out(canvas.hdc, x, y, options, rect, text, length, advances) != 0;
}

template <class Char>
bool draw_impl(Canvas& canvas, const Rect& r, const Char* text, unsigned flags, int length, const int* advances,
               bool raise_allowed) {
  if (!text || r.right < r.left || r.bottom < r.top) return false;
  if (length == INT_MAX) length = text_len(text);
  if (length <= 0) return false;
  int x = r.left, y = r.top;
  // Text at the top left needs no measuring, so the extent is fetched just for the other
  // alignments.
  if (flags & (text_center_vertical | text_center_horizontal | text_align_right)) {
    Size s;
    if constexpr (sizeof(Char) == 1)
      s = canvas.text_extent_get(text, length);
    else
      s = canvas.text_extent_get_w(text, length);
    FontData* font = canvas.font_current();
    // A vertical font runs down the page, so its measured width is used as height and the other
    // way round.
    if (font && font->spec.is_vertical()) s = Size(s.cy, s.cx);
    // With left 10, right 109 and a text width of 40, x is (10 + 109 - 40) >> 1 = 39. If the
    // right-align flag is set too, the next line overrides this.
    if (flags & text_center_horizontal) x = (r.left + r.right - s.cx) >> 1;
    if (flags & text_align_right) x = r.right - s.cx;
    // Text wider than the rectangle starts at its left edge, so the beginning stays visible rather
    // than the middle or the end.
    if (x < r.left) x = r.left;
    if (flags & text_center_vertical) {
      y = (r.top + r.bottom - s.cy) >> 1;
      // The raise comes before the clamp, so raised text still cannot start above the rectangle.
      if (raise_allowed && (flags & text_raise_centered) && font) y -= font->centering_offset();
      if (y < r.top) y = r.top;
    }
  }
  return out_impl(canvas, x, y, text, &r, flags, length, advances);
}

// Any value other than center or right means left. Vertical centering applies in each case.
unsigned justified_flags(int justification) {
  if (justification == justify_center) return text_center_horizontal | text_center_vertical;
  if (justification == justify_right) return text_align_right | text_center_vertical;
  return text_center_vertical;
}

template <class Char>
bool is_break(Char c) {
  return c == '\r' || c == '\n';
}

template <class Char>
bool lines_impl(Canvas& canvas, const Rect& r, const Char* text, unsigned flags, int length) {
  if (!text) return false;
  if (length == INT_MAX) length = text_len(text);
  if (length <= 0) return false;
  int line_height = font_line_height(canvas);
  Rect box = r;
  if (flags & text_center_vertical) {
    int lines = 0;
    for (int i = 0; i < length; ++i) {
      if (!is_break(text[i])) continue;
      ++lines;
      // A pair of different break characters counts as one break, so "a\r\nb" has one break and,
      // with the unfinished last line, two lines.
      if (i + 1 < length && is_break(text[i + 1]) && text[i + 1] != text[i]) ++i;
    }
    if (!is_break(text[length - 1])) ++lines;
    // For a box from 0 to 99 and two lines of 16 pixels, top is (0 + 99 - 32) >> 1 = 33. A block
    // taller than the box keeps the box's top, so its first lines stay visible.
    int top = (box.top + box.bottom - line_height * lines) >> 1;
    if (top > box.top) box.top = top;
    // The block is already centered; left set, the flag would make draw_impl center each line
    // again in what remains of the box.
    flags &= ~text_center_vertical;
  }
  bool drawn = false;
  int p = 0;
  while (p < length) {
    int end = p;
    while (end < length && !is_break(text[end])) ++end;
    if (end > p) drawn |= draw_impl(canvas, box, text + p, flags, end - p, nullptr, sizeof(Char) == 1);
    // Once the top passes the bottom edge, draw_impl refuses the rectangle, so lines below the box
    // are not drawn.
    box.top += line_height;
    p = end;
    while (p < length && is_break(text[p])) ++p;
  }
  return drawn;
}

}  // namespace

bool Canvas::text_out(int x, int y, const char* text, const Rect* clip, unsigned flags, int length,
                      const int* advances) {
  return out_impl(*this, x, y, text, clip, flags, length, advances);
}

bool Canvas::text_out_w(int x, int y, const wchar_t* text, const Rect* clip, unsigned flags, int length,
                        const int* advances) {
  return out_impl(*this, x, y, text, clip, flags, length, advances);
}

bool Canvas::text_out_simple(int x, int y, const char* text, int length) {
  if (!hdc || !text || length <= 0) return false;
  if (length == INT_MAX) length = text_len(text);
  if (length > text_out_simple_max) length = text_out_simple_max;
  // The length is tested again because measuring an empty string gives 0.
  return length > 0 && TextOutA(hdc, x, y, text, length);
}

bool Canvas::text_out_simple_w(int x, int y, const wchar_t* text, int length) {
  if (!hdc || !text || length <= 0) return false;
  if (length == INT_MAX) length = text_len(text);
  if (length > text_out_simple_max) length = text_out_simple_max;
  return length > 0 && TextOutW(hdc, x, y, text, length);
}

bool Canvas::text_draw(const Rect& r, const char* text, unsigned flags, int length, const int* advances) {
  return draw_impl(*this, r, text, flags, length, advances, true);
}

bool Canvas::text_draw_w(const Rect& r, const wchar_t* text, unsigned flags, int length, const int* advances) {
  // The raise is switched off for UTF-16 text, so text_raise_centered has no effect here.
  return draw_impl(*this, r, text, flags, length, advances, false);
}

bool Canvas::text_draw_justified(const Rect& r, const char* text, int justification, int length,
                                 const int* advances) {
  return text_draw(r, text, justified_flags(justification), length, advances);
}

bool Canvas::text_draw_justified_w(const Rect& r, const wchar_t* text, int justification, int length,
                                   const int* advances) {
  return text_draw_w(r, text, justified_flags(justification), length, advances);
}

bool Canvas::text_draw_lines(const Rect& r, const char* text, unsigned flags, int length) {
  return lines_impl(*this, r, text, flags, length);
}

bool Canvas::text_draw_lines_w(const Rect& r, const wchar_t* text, unsigned flags, int length) {
  return lines_impl(*this, r, text, flags, length);
}

void Canvas::text_out_accel(int x, int y, const String& text) {
  if (!hdc || text.length <= 0) return;
  int line_height = font_line_height(*this);
  FontData* font = font_current();
  // This is the same readiness test that out_impl makes before kerning, so the pen moves by the
  // font's own widths when the text is drawn with them, and by GDI's extent otherwise.
  bool measured = font && font->metrics_ready;
  auto width_of = [&](const char* p, int n) {
    return measured ? font->text_width(p, n) : text_extent_get(p, n).cx;
  };
  const char* s = text.data;
  int n = text.length;
  int i = 0;
  while (i < n) {
    int amp = i;
    while (amp < n && s[amp] != '&') ++amp;
    if (amp > i) {
      text_out(x, y, s + i, nullptr, text_no_clip | text_kerning, amp - i);
      x += width_of(s + i, amp - i);
    }
    int c = amp + 1;
    // A lone '&' at the end marks nothing and is dropped.
    if (c >= n) break;
    text_out(x, y, s + c, nullptr, text_no_clip | text_kerning, 1);
    int w = width_of(s + c, 1);
    // With y 10 and a line height of 16 the underline lies at 24. Top and bottom are equal, which
    // is one pixel row under inclusive edges.
    int line_y = y + line_height - 2;
    rect_fill(Rect(x, line_y, x + w - 1, line_y), text_color_get());
    x += w;
    // The marked character was drawn alone, so the kerning towards its successor has to be added
    // by hand. The casts keep characters above 127 from turning into negative values.
    if (measured && c + 1 < n)
      x += font->kerning_get(static_cast<unsigned char>(s[c]), static_cast<unsigned char>(s[c + 1]));
    i = c + 1;
  }
}
