// Glyphs: the framework's 77 small vector symbols (caption buttons, scroll
// and spin arrows, sort indicators, tool symbols), drawn in one colour into
// any inclusive rectangle with the canvas primitives, so that they stay
// sharp at every interface size.
//
// Glyph numbers are what the settings store for each symbol: 1 to 77; 0
// means none. Every drawer makes and deletes its own pens and brushes and
// leaves the canvas's selections as it found them.
#pragma once

#include <cstdint>

#include "qx/core/geometry.h"

class Canvas;

constexpr int glyph_count = 77;
// Three stacked bars: the glyph of the buttons that open a menu.
constexpr int glyph_menu = 77;

// Nothing for numbers outside 1-77 and for a rectangle whose right lies
// left of its left or whose bottom lies above its top.
void glyph_draw(Canvas& canvas, int glyph, const Rect& r, uint32_t color);
