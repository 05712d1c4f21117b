// Bounds of a surface read from outside: what the surface editor can enter,
// so that no text can make the painting ask for a huge image.
#include <cmath>

#include "qx/window/surface.h"

namespace {

int32_t clamp_size(int32_t size) {
  if (size == surface_size_unset || size == 0) return surface_size_unset;
  if (size > 0) return size > surface_size_max ? surface_size_max : size;
  return size < -100 ? -100 : size;  // a percentage of the rectangle
}

float clamp_factor(float f) {
  if (!std::isfinite(f) || f <= 0) return 1.0f;
  return f > surface_factor_max ? surface_factor_max : f;
}

int32_t clamp_offset(int32_t v) { return v < 0 ? 0 : v > surface_offset_max ? surface_offset_max : v; }

}  // namespace

void Surface::bound() {
  if (ctype < surface_solid || ctype > surface_gradient_diagonal_up) ctype = surface_solid;
  if (itype < surface_image_none || itype > surface_image_tiled) itype = surface_image_none;
  color1 &= 0xFFFFFF;
  color2 &= 0xFFFFFF;
  color3 &= 0xFFFFFF;
  color4 &= 0xFFFFFF;
  width = clamp_size(width);
  height = clamp_size(height);
  widthf = clamp_factor(widthf);
  heightf = clamp_factor(heightf);
  offsetx = clamp_offset(offsetx);
  offsety = clamp_offset(offsety);
  offsetd = clamp_offset(offsetd);
  if (stock < -1) stock = -1;
  if (!std::isfinite(bright)) bright = 1.0;
  bright = bright < 0 ? 0 : bright > surface_brightness_max ? surface_brightness_max : bright;
}

void Surface::from_outside_text(const char* text) {
  from_text(text);
  bound();
}
