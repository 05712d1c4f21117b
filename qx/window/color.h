// Color: one 32-bit Win32 colour value (red in the low byte, then green and
// blue; the top byte is 0 for an ordinary colour and an alpha value for the
// blending operations that use it).
//
// Offers packing with clamped components, HSL conversion (components 0-255,
// hue 0-255 covering the full circle), lightening, mixing and blending, the
// text forms "#RRGGBB", "RRGGBB" and "r,g,b" and their parser, and the
// table of 119 named colours offered by the colour pickers.
//
// Invariants: the whole value 0xFFFFFFFF (color_none) means no colour, and
// drawing code treats any value above 0xFFFFFF as no colour. Every
// operation is plain arithmetic on one word; the HSL forms work in doubles.
#pragma once

#include <cstdint>

class String;

constexpr uint32_t color_none = 0xFFFFFFFF;
// Largest value that is a colour for drawing purposes.
constexpr uint32_t color_max_drawable = 0xFFFFFF;

// red | green << 8 | blue << 16 (| alpha << 24), each clamped to 0-255.
uint32_t rgb_make_clamped(int red, int green, int blue);
uint32_t rgba_make_clamped(int red, int green, int blue, int alpha);
int max3_int(int a, int b, int c);
int min3_int(int a, int b, int c);

class Color {
 public:
  uint32_t value = color_none;

  Color() = default;
  constexpr explicit Color(uint32_t v) : value(v) {}
  Color(int red, int green, int blue) : value(rgb_make_clamped(red, green, blue)) {}
  // Truncated mean of the first three bytes of the words; -1 for count <= 0.
  Color(const uint32_t* words, int count) : value(average(words, count).value) {}
  Color(Color a, Color b) : value(average2(a, b).value) {}

  operator uint32_t() const { return value; }
  bool is_drawable() const { return value <= color_max_drawable; }

  int red() const { return value & 0xFF; }
  int green() const { return (value >> 8) & 0xFF; }
  int blue() const { return (value >> 16) & 0xFF; }
  int alpha() const { return (value >> 24) & 0xFF; }

  // ---- construction ----
  uint32_t rgb_set(int red, int green, int blue);
  uint32_t rgba_set(int red, int green, int blue, int alpha);
  static Color from_rgb555(uint32_t v);
  static Color average(const uint32_t* words, int count);
  static Color average2(Color a, Color b);
  static Color average4(Color a, Color b, Color c, Color d);
  // Each component c becomes (c - 128) & 0xFF.
  static Color from_signed(Color c);

  // ---- reading ----
  int hue() const;
  int lightness() const;
  int saturation() const;
  // rnd(sqrt(0.299 R^2 + 0.587 G^2 + 0.114 B^2)).
  int brightness_get() const;
  int component_sum() const { return red() + green() + blue(); }
  int distance(Color other) const;

  // ---- changing ----
  void hsl_set(int hue, int saturation, int lightness);
  void lightness_set(int l);
  Color lightness_scaled(double factor) const;
  void lightness_scale(double factor) { *this = lightness_scaled(factor); }
  Color saturation_scaled(double factor) const;
  void saturation_scale(double factor) { *this = saturation_scaled(factor); }
  // Toward white for factor > 0, toward black for factor < 0.
  Color lightened(double factor) const;
  void lighten(double factor) { *this = lightened(factor); }
  // c + rnd((o - c) t) per component, clamped.
  Color mix(Color other, double t) const;
  // Sets the colour to a + rnd((b - a) t) per component.
  void mix_float(Color a, Color b, float t);
  // a + trunc((b - a) t) per component.
  static Color lerp(double t, Color a, Color b);
  // Composites a colour with alpha in its top byte over this one.
  void argb_blend(uint32_t argb);

  // ---- text ----
  String html_text_get() const;  // "#RRGGBB"
  String hex_text_get() const;   // "RRGGBB"
  String rgb_text_get() const;   // "r,g,b"
  // "r,g,b" (decimal, 0-255 each) or hexadecimal "#RGB" / "[#]RRGGBB".
  bool parse(const char* text);
};

int color_distance(Color a, Color b);

// ---- named colours ----
constexpr int named_color_count = 119;
// Index set to 0, then named_color_next.
Color named_color_first(Color* value, int* index, String* name);
// Beyond the table: value -1 (returned too), index unchanged. Otherwise the
// entry's value and name, and the index advances.
Color named_color_next(Color* value, int* index, String* name);
// The stored table word (COLORREF) and name of entry i (0-118).
uint32_t named_color_value(int i);
const char* named_color_name(int i);
