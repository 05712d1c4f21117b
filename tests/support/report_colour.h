// The screenshot programs report colours as the screen dump shows them:
// a COLORREF (0x00BBGGRR) turned into 0xRRGGBB, printed as #RRGGBB.
#pragma once

#include <cstdint>

inline uint32_t report_rgb(uint32_t colorref) {
  return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}
