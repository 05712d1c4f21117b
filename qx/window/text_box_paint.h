// Painting a laid-out TextBox on a canvas: background, selection and
// highlight rectangles, and the text in runs of up to 500 characters with
// the layout's advances (one "*" per character in password boxes).
#pragma once

#include <climits>
#include <cstdint>

class Canvas;
class TextBox;

// Runs are written when they reach this many characters or this width.
constexpr int text_box_run_max = 500;
constexpr int text_box_run_width_max = 30000;

// Clears the cached selection rectangles, lays out to the last visible line
// and paints with the box's own colours; the two colours override the
// box's selection colours unless above 0xFFFFFF.
void text_box_paint(Canvas& canvas, TextBox& box, int x, int y, uint32_t selection_text = 0xFFFFFFFF,
                    uint32_t selection_background = 0xFFFFFFFF);
void text_box_paint_lines(Canvas& canvas, TextBox& box, int x, int y, uint32_t text_color, bool draw_selection);
// Lines first..last at (x, y); runs ending left of left_limit are skipped,
// runs starting right of right_limit are not written.
void text_box_draw_text(Canvas& canvas, TextBox& box, int x, int y, int first, int last, int left_limit,
                        int right_limit, uint32_t text_color, bool draw_selection);
