// Recoloured glyph bitmaps: the check box's mark, the cross, the radio disc
// and the four arrows, loaded once from the program's "BINARY" resources and
// recoloured per colour key (their palette entries rewritten), each kind
// cached as pictures keyed by its colours; and the drag image.
//
// Invariant: each glyph cache holds at most glyph_cache_limit pictures, the
// most recently added ones (the oldest go first). Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/geometry.h"

class Canvas;
class Picture;

// Glyph resources ("BINARY", BMP files) and the drag image (RT_BITMAP).
constexpr int glyph_resource_check_mark = 2127;   // 36 x 36, 4 bits
constexpr int glyph_resource_cross = 2134;        // 36 x 36, 4 bits
constexpr int glyph_resource_radio = 2146;        // 44 x 44, 8 bits
constexpr int glyph_resource_arrow_up = 2174;     // 48 x 48, 8 bits; right, down, left follow
constexpr int glyph_resource_drag_image = 2169;   // 64 x 64, 32 bits
constexpr int glyph_cache_limit = 5;

// The drag image's key colour (red 242, green 22, blue 203).
constexpr uint32_t drag_image_key_color = 0xCB16F2;

// check_box_draw / radio_glyph_draw flag: checked.
constexpr uint32_t glyph_checked = 0x80;
// radio_glyph_draw flag: drawn scaled instead of composited.
constexpr uint32_t glyph_radio_scaled = 0x400;

// The box in the box colour with a black border of max(1, height / 20);
// checked, the mark inside.
bool check_box_draw(Canvas& canvas, const Rect& r, uint32_t box_color, uint32_t mark_color, uint32_t flags);
bool cross_glyph_draw(Canvas& canvas, const Rect& r, uint32_t color);
bool radio_glyph_draw(Canvas& canvas, const Rect& r, uint32_t color, uint32_t checked_color, uint32_t flags);
// The arrow of a direction (arrow_up .. arrow_left) in one colour.
bool arrow_glyph_draw(Canvas& canvas, const Rect& r, int direction, uint32_t color);

// The cached pictures (null when none is cached for the key): for tests and
// for callers that draw them themselves.
enum GlyphKind : int {
  glyph_kind_check_mark,
  glyph_kind_cross,
  glyph_kind_radio,
  glyph_kind_radio_two_colors,
  glyph_kind_arrow_up,
  glyph_kind_arrow_right,
  glyph_kind_arrow_down,
  glyph_kind_arrow_left,
  glyph_kind_count
};
Picture* glyph_picture_cached(GlyphKind kind, uint64_t colors);
int glyph_cache_count(GlyphKind kind);
// The recoloured picture for the colours (made and cached on a miss).
Picture* glyph_picture(GlyphKind kind, uint32_t color1, uint32_t color2);
uint64_t glyph_colors_key(uint32_t color1, uint32_t color2);
// Drops the cached pictures and the loaded glyphs (loaded again on next use).
void glyph_caches_clear();

// The drag image at a height of 2 interface units, fully transparent pixels
// in drag_image_key_color; made once and kept for the life of the process.
HBITMAP drag_image_bitmap();
