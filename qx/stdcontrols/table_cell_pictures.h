// What a table draws besides text in its cells: the stock glyph of a glyph
// cell, and the picture or glyph square at the left of a text or checkbox
// cell. Used by the table's painting only.
#pragma once

#include <cstdint>

#include "qx/core/geometry.h"

class Canvas;

// The share of a glyph cell's size left free around its glyph.
constexpr double TABLE_GLYPH_INSET = 0.12;

// A glyph cell: the rectangle inset by TABLE_GLYPH_INSET of its size, made
// square, the glyph drawn in the colour.
void table_glyph_cell_draw(Canvas& canvas, const Rect& cell, int glyph, uint32_t color);

// The cell's picture (CELL_PICTURE: value is a Picture) or else its glyph
// (CELL_GLYPH: value is a glyph number, in the colour) in a square of the
// row height at the cell's left. Answers the width taken: the row height,
// or 0 when the cell has neither.
int table_cell_square_draw(Canvas& canvas, const Rect& cell, uint32_t cell_flags, intptr_t value, int row_height,
                           uint32_t color);
