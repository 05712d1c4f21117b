// A colour on the clipboard, as hexadecimal text ("RRGGBB").
#pragma once

#include <cstdint>

// The colour in the clipboard's text ("RRGGBB", "#RGB", "r,g,b" ...);
// color_none when there is none or it does not parse.
uint32_t color_from_clipboard();
bool color_to_clipboard(uint32_t color);
