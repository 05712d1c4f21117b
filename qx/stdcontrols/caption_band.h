// The caption band a list box or a tree draws above its entries: the band
// filled with its background colour and the caption written over it, with
// no background of its own, in the band's text colour, `inset` pixels in
// from the band's top-left corner and clipped to the band.
#pragma once

#include <cstdint>

#include "qx/core/geometry.h"
#include "qx/core/string.h"
#include "qx/window/canvas.h"

void caption_band_draw(Canvas& canvas, const Rect& band, uint32_t background, uint32_t text_color, int inset,
                       const String& caption);
