// FontSpec: construction, rotation answers and the cache key.
#include "qx/window/font_spec.h"

double font_size_clamp(double points) {
  if (points < font_size_min) return font_size_min;
  if (points > font_size_max) return font_size_max;
  return points;
}

FontSpec::FontSpec(const char* face_name, double points, uint32_t style_bits)
    : size(font_size_clamp(points)), style(style_bits) {
  face.assign(face_name ? face_name : "");
}

// Character set, orientation and escapement keep their values.
void FontSpec::set(const char* face_name, double points, uint32_t style_bits) {
  face.assign(face_name ? face_name : "");
  size = points;
  style = style_bits;
}

// Looks only at the rotation field; a stored escapement of 900 does not count.
bool FontSpec::is_vertical() const {
  uint32_t r = style & font_rotation_mask;
  return r == font_rotation_270 || r == font_rotation_90;
}

// A rotation in the style overrides the stored angle.
static int32_t rotation_tenths(uint32_t style, int32_t stored) {
  switch (style & font_rotation_mask) {
    case font_rotation_270:
      return 2700;
    case font_rotation_180:
      return 1800;
    case font_rotation_90:
      return 900;
    default:
      return stored;
  }
}

int32_t FontSpec::escapement_get() const { return rotation_tenths(style, escapement); }

int32_t FontSpec::orientation_get() const { return rotation_tenths(style, orientation); }

// Arial at 10 points, bold (0x1), extra 0x80, quality 0 and charset 0 give "Arial~10.00~129A0".
// Sizes equal to two decimals share a key, such as 10.001 and 10.004.
String FontSpec::cache_key(int quality, uint32_t extra) const {
  return String::from_format("%s~%.2f~%d%c%d", face.c_str(), size, static_cast<int>(style | extra),
                             static_cast<char>('A' + quality), static_cast<int>(charset));
}
