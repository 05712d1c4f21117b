// The surface editor's value rules (surface_editor.h): the type tables and
// labels, the size texts, the effects and the colour adjustment.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qx/ifedit/surface_editor.h"
#include "qx/window/color.h"
#include "qx/window/picture.h"

// Supplies the value rules behind a surface's settings: which labels and colours belong to a
// colour type, how sizes and numbers become text, and how effects and adjustments rewrite a
// Surface's colours. The functions share constant tables and keep nothing between calls. A size
// travels as one signed number, positive for pixels and negative for percent, or as a separate
// float factor, so surface_size_text and surface_size_parse must agree on that coding.
const SurfaceTypeEntry surface_color_type_entries[surface_color_type_count] = {
    {"Solid color", surface_solid},
    {"Vertical gradient", surface_gradient_vertical},
    {"Horizontal gradient", surface_gradient_horizontal},
    {"Corner gradient", surface_gradient_corners},
    {"Double vertical gradient", surface_gradient_3_vertical},
    {"Double horizontal gradient", surface_gradient_3_horizontal},
    {"Triple vertical gradient", surface_gradient_4_vertical},
    {"Triple horizontal gradient", surface_gradient_4_horizontal},
    {"Split vertical gradient", surface_gradient_halves_vertical},
    {"Split horizontal gradient", surface_gradient_halves_horizontal},
    {"Center gradient", surface_gradient_glow},
    {"Edge gradient", surface_gradient_pyramid},
    {"Slope down gradient", surface_gradient_diagonal_down},
    {"Slope up gradient", surface_gradient_diagonal_up},
};

const SurfaceTypeEntry surface_image_type_entries[surface_image_type_count] = {
    {"None", surface_image_none},
    {"Tile", surface_image_tiled},
    {"Center", surface_image_centered},
    {"Stretch", surface_image_stretched},
};

namespace {

// The labels of the four colour rows, by stored colour type 0-13.
const char* const color_labels[surface_color_type_count][4] = {
    {"Color 1 (everywhere):", "Color 2 (unused):", "Color 3 (unused):", "Color 4 (unused):"},
    {"Color 1 (left):", "Color 2 (right):", "Color 3 (unused):", "Color 4 (unused):"},
    {"Color 1 (top):", "Color 2 (bottom):", "Color 3 (unused):", "Color 4 (unused):"},
    {"Color 1 (top left):", "Color 2 (top right):", "Color 3 (bottom left):", "Color 4 (bottom right):"},
    {"Color 1 (left):", "Color 2 (middle):", "Color 3 (right):", "Color 4 (unused):"},
    {"Color 1 (top):", "Color 2 (middle):", "Color 3 (bottom):", "Color 4 (unused):"},
    {"Color 1 (left):", "Color 2 (middle/left):", "Color 3 (middle/right):", "Color 4 (right):"},
    {"Color 1 (top):", "Color 2 (middle/top):", "Color 3 (middle/bottom):", "Color 4 (bottom):"},
    {"Color 1 (left/left):", "Color 2 (left/right):", "Color 3 (right/left):", "Color 4 (right/right):"},
    {"Color 1 (top/top):", "Color 2 (top/bottom):", "Color 3 (bottom/top):", "Color 4 (bottom/bottom):"},
    {"Color 1 (edges):", "Color 2 (center):", "Color 3 (unused):", "Color 4 (unused):"},
    {"Color 1 (left):", "Color 2 (top):", "Color 3 (right):", "Color 4 (bottom):"},
    {"Color 1 (top left):", "Color 2 (center):", "Color 3 (bottom right):", "Color 4 (unused):"},
    {"Color 1 (bottom left):", "Color 2 (center):", "Color 3 (top right):", "Color 4 (unused):"},
};

// Bit t set: the colour type t uses that colour.
constexpr uint32_t color3_types = 0x3BF8;  // 3-9, 11, 12, 13
// 0x0BC8 is binary 1011 1100 1000, which sets bits 3, 6, 7, 8, 9 and 11. Both masks must agree
// with the "(unused)" entries of color_labels: type 12 names three colours, so it has a bit in
// color3_types but none here.
constexpr uint32_t color4_types = 0x0BC8;  // 3, 6, 7, 8, 9, 11

// The strength ranges of the effects: the dome may darken.
struct StrengthRange {
  int low;
  int high;
};
constexpr StrengthRange effect_range_default{1, 99};
constexpr StrengthRange effect_range_dome{-99, 99};

// Both ends belong to the range: with effect_range_default, 0 becomes 1 and 150 becomes 99.
int clamped(int v, StrengthRange r) { return v < r.low ? r.low : v > r.high ? r.high : v; }

uint32_t lightened(uint32_t c, double f) { return Color(c).lightened(f).value; }

}  // namespace

// Rows count from 1, and a row outside 1-4 gets an empty text. An unknown type falls back to the
// solid labels, which also keeps the table index in bounds.
const char* surface_color_label(int32_t color_type, int n) {
  if (n < 1 || n > 4) return "";
  if (color_type < 0 || color_type >= surface_color_type_count) color_type = surface_solid;
  return color_labels[color_type][n - 1];
}

bool surface_color_used(int32_t color_type, int n) {
  // The same fallback as for the labels; it also keeps the shifts below within 0-13.
  if (color_type < 0 || color_type >= surface_color_type_count) color_type = surface_solid;
  switch (n) {
    case 1: return true;
    case 2: return color_type != surface_solid;
    case 3: return (color3_types >> color_type) & 1;
    case 4: return (color4_types >> color_type) & 1;
    default: return false;
  }
}

String surface_number_text(double value, bool one_with_point) {
  if (one_with_point && value == 1.0) return String("1.0");
  char buffer[40];
  // Tries ever more digits until the text reads back as the same double: 0.25 gives "0.2" with one
  // digit, which differs, then "0.25", which stops the loop. Seventeen digits are enough for any
  // finite double.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return String(buffer);
}

// The factor wins over value when is_factor is set. Otherwise -50 gives "50%" and 50 gives "50";
// an unset size returns false and leaves out empty.
bool surface_size_text(int32_t value, bool is_factor, float factor, String& out) {
  out = String();
  if (is_factor) {
    // The float's own shortest form, not the double's widening.
    char buffer[40];
    // Comparing as float keeps the text short: 0.1f stops at "0.1", while its widened double would
    // need many more digits. Nine digits tell any two finite floats apart.
    for (int digits = 1; digits <= 9; ++digits) {
      std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(factor));
      if (std::strtof(buffer, nullptr) == factor) break;
    }
    out.format_set("%s*", buffer);
    return true;
  }
  // Must come before the sign test, or the unset marker would be printed as a size.
  if (value == surface_size_unset) return false;
  if (value < 0)
    out.format_set("%d%%", -value);
  else
    out.format_set("%d", value);
  return true;
}

// A "*" anywhere makes the text a factor, else a "%" makes it a percentage, else it is pixels. So
// "1.5*" gives factor 1.5 and "50%" gives -50. Unchecked, null or refused input returns the
// default SurfaceSize.
SurfaceSize surface_size_parse(const char* text, bool checked) {
  SurfaceSize size;
  if (!checked || !text) return size;
  if (std::strchr(text, '*')) {
    char* end = nullptr;
    double f = std::strtod(text, &end);
    // A factor outside the picture reader's limits would ask for a giant
    // image: refused.
    if (end != text && std::isfinite(f) && f > 0 && f <= surface_size_factor_max) {
      size.is_factor = true;
      size.factor = static_cast<float>(f);
    }
    return size;
  }
  long n = std::strtol(text, nullptr, 10);
  // strtol also returns 0 when the text has no leading number, so "abc" and "0" both end here,
  // with or without a "%".
  if (n == 0) return size;
  if (std::strchr(text, '%')) {
    // Percentages are held to 1-100 before the sign is turned: "150%" is stored as -100 and "-5%"
    // as -1.
    if (n < 1) n = 1;
    if (n > 100) n = 100;
    size.value = static_cast<int32_t>(-n);
    return size;
  }
  // A negative pixel count must not be stored, because it would read back as a percentage; it
  // becomes 0 and so unset.
  if (n < 0) n = 0;
  if (n > surface_size_pixels_max) n = surface_size_pixels_max;
  size.value = n == 0 ? surface_size_unset : static_cast<int32_t>(n);
  return size;
}

String surface_percent_toggled(const String& text) {
  const char* t = text.c_str();
  // Without a "%" one is appended, so "50" becomes "50%"; otherwise each "%" is dropped, wherever
  // it stands. The null closes the argument list.
  if (!std::strchr(t, '%')) return String::from_concat(t, "%", nullptr);
  String out;
  for (; *t; ++t)
    if (*t != '%') out.append(t, 1);
  return out;
}

// Recolours s from the base colour c and drops its image, even for an effect the switch does not
// know. Only the split effect reads all three strengths; the others use strengths[0] alone.
void surface_effect_apply(Surface& s, int effect, uint32_t c, const int strengths[3]) {
  s.itype = surface_image_none;
  switch (effect) {
    case surface_effect_cylinder: {
      int b = clamped(strengths[0], effect_range_default);
      s.ctype = surface_gradient_4_vertical;
      s.color1 = c;
      // Only this second colour follows the strength, 40 giving 0.4; the other two shades are
      // fixed offsets from c.
      s.color2 = lightened(c, 0.01 * b);
      s.color3 = lightened(c, -0.07);
      s.color4 = lightened(c, -0.4);
      break;
    }
    case surface_effect_dome: {
      int b = clamped(strengths[0], effect_range_dome);
      s.ctype = surface_gradient_glow;
      s.color1 = c;
      // The strength keeps its sign here: 50 passes 1.28 and -50 passes -1.28.
      s.color2 = lightened(c, 0.0256 * b);
      break;
    }
    case surface_effect_pyramid: {
      int b = clamped(strengths[0], effect_range_default);
      s.ctype = surface_gradient_pyramid;
      s.color1 = c;
      // One strength drives opposite sides in opposite directions: 30 gives 0.3 for the top and
      // -0.3 for the bottom, while left and right stay at c.
      s.color2 = lightened(c, 0.01 * b);
      s.color3 = c;
      s.color4 = lightened(c, -0.01 * b);
      break;
    }
    case surface_effect_split: {
      int t = clamped(strengths[0], effect_range_default);
      int m = clamped(strengths[1], effect_range_default);
      int d = clamped(strengths[2], effect_range_default);
      s.ctype = surface_gradient_halves_vertical;
      // The second colour stays at c; the other three each follow their own strength, the first
      // upwards and the last two downwards.
      s.color1 = lightened(c, 0.01 * t);
      s.color2 = c;
      s.color3 = lightened(c, -0.01 * m);
      s.color4 = lightened(c, -0.01 * d);
      break;
    }
    default: break;
  }
}

void surface_colors_adjust(Surface& s, bool luminosity, double lum, bool saturation, double sat) {
  // A factor that is no number, or below 0, is left out.
  if (!std::isfinite(lum) || lum < 0) luminosity = false;
  if (!std::isfinite(sat) || sat < 0) saturation = false;
  // All four colours are scaled, whether or not the current type uses them, so changing the type
  // later shows adjusted ones.
  uint32_t* colors[4] = {&s.color1, &s.color2, &s.color3, &s.color4};
  for (uint32_t* c : colors) {
    Color v(*c);
    // Lightness is scaled before saturation, and a factor of exactly 1 skips its step.
    if (luminosity && lum != 1.0) v.lightness_scale(lum);
    if (saturation && sat != 1.0) v.saturation_scale(sat);
    *c = v.value & color_max_drawable;
  }
}

bool surface_image_average(const Surface& s, double brightness, uint32_t& out) {
  if (!s.picture) return false;
  uint32_t average = s.picture_average_color();
  // The marker for "no colour" has to be caught before scaling, which would treat it as a real
  // colour. On either false return out is left untouched.
  if (average == color_none) return false;
  Color c(average);
  c.lightness_scale(brightness);
  out = c.value & color_max_drawable;
  return true;
}
