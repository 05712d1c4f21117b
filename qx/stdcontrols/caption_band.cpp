// The caption band of lists and trees.
#include "qx/stdcontrols/caption_band.h"

// Fills before it writes, since the text is drawn transparently, and puts the canvas's text colour
// and background mode back for whatever is drawn next.
void caption_band_draw(Canvas& canvas, const Rect& band, uint32_t background, uint32_t text_color, int inset,
                       const String& caption) {
  canvas.rect_fill(band, background);
  uint32_t before = canvas.text_color_set(text_color);
  bool was_transparent = canvas.bk_transparent_set(true);
  canvas.text_out(band.left + inset, band.top + inset, caption.c_str(), &band, 0);
  canvas.bk_transparent_set(was_transparent);
  canvas.text_color_set(before);
}
