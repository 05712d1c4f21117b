// Color arithmetic, HSL conversion and the text forms.
#include "qx/window/color.h"

#include <cmath>
#include <cstdio>

#include "qx/core/numeric.h"
#include "qx/core/string.h"

namespace {

// Does component arithmetic on packed colours, with rgb_make_clamped and rgba_make_clamped
// limiting results to 0-255. Lightness and saturation changes read hue, saturation and lightness
// from the packed value and write them back through hsl_set, which rounds and clears the top byte.
// The parser reads text through a cursor that skips blanks, then packs its result in the same way.
int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

constexpr double inv255 = 0.00392156862745098;

// Gives one component for hue position t, wrapped once into 0-1: it rises from p to q over the
// first sixth, stays at q up to a half, falls back to p by two thirds and stays there.
double hsl_component(double t, double p, double q) {
  if (t < 0)
    t += 1;
  else if (t > 1)
    t -= 1;
  if (t < 0.16667) return p + (q - p) * t * 6;
  if (t < 0.5) return q;
  if (t < 0.66666) return p + (q - p) * (0.66666 - t) * 6;
  return p;
}

bool is_blank(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

// Reads the text as if every blank, CR, LF and tab had been removed.
struct BlanklessCursor {
  const char* p;
  char peek() {
    while (*p && is_blank(*p)) ++p;
    return *p;
  }
  void next() {
    // Skips blanks first, so the step consumes the character that peek shows. It does not move
    // past the terminator.
    peek();
    if (*p) ++p;
  }
};

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An unsigned decimal number of at least one digit, at most 255; digits past
// that limit are read but the value is not accumulated (no wrap-around).
bool read_component(BlanklessCursor& cursor, int* out) {
  int value = 0;
  int digits = 0;
  while (cursor.peek() >= '0' && cursor.peek() <= '9') {
    // Growth stops once the value exceeds 255, so it peaks at 2559 and cannot overflow however
    // many digits follow.
    if (value <= 255) value = value * 10 + (cursor.peek() - '0');
    ++digits;
    cursor.next();
  }
  if (digits == 0 || value > 255) return false;
  *out = value;
  return true;
}

String formatted(const char* format, int a, int b, int c) {
  // The longest result, "255,255,255", fits easily.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, a, b, c);
  return String(buffer);
}

}  // namespace

uint32_t rgb_make_clamped(int red, int green, int blue) {
  // Clamping before the shift keeps an out-of-range component from spilling into its neighbour's
  // byte.
  return static_cast<uint32_t>(clamp255(red)) | static_cast<uint32_t>(clamp255(green)) << 8 |
         static_cast<uint32_t>(clamp255(blue)) << 16;
}

uint32_t rgba_make_clamped(int red, int green, int blue, int alpha) {
  return rgb_make_clamped(red, green, blue) | static_cast<uint32_t>(clamp255(alpha)) << 24;
}

int max3_int(int a, int b, int c) {
  int m = a > b ? a : b;
  return m > c ? m : c;
}

int min3_int(int a, int b, int c) {
  int m = a < b ? a : b;
  return m < c ? m : c;
}

uint32_t Color::rgb_set(int red, int green, int blue) {
  value = rgb_make_clamped(red, green, blue);
  return value;
}

uint32_t Color::rgba_set(int red, int green, int blue, int alpha) {
  value = rgba_make_clamped(red, green, blue, alpha);
  return value;
}

Color Color::from_rgb555(uint32_t v) {
  // Multiplying before dividing maps 31 to exactly 255, and 16 to 4080 / 31 = 131.
  return Color(static_cast<int>((v >> 10) & 31) * 255 / 31, static_cast<int>((v >> 5) & 31) * 255 / 31,
               static_cast<int>(v & 31) * 255 / 31);
}

Color Color::average(const uint32_t* words, int count) {
  if (count <= 0 || !words) return Color();
  // 64-bit sums hold 255 times the largest int count.
  int64_t r = 0, g = 0, b = 0;
  for (int i = 0; i < count; ++i) {
    r += words[i] & 0xFF;
    g += (words[i] >> 8) & 0xFF;
    b += (words[i] >> 16) & 0xFF;
  }
  return Color(static_cast<int>(r / count), static_cast<int>(g / count), static_cast<int>(b / count));
}

Color Color::average2(Color a, Color b) {
  return Color((a.red() + b.red()) >> 1, (a.green() + b.green()) >> 1, (a.blue() + b.blue()) >> 1);
}

Color Color::average4(Color a, Color b, Color c, Color d) {
  return Color((a.red() + b.red() + c.red() + d.red()) >> 2,
               (a.green() + b.green() + c.green() + d.green()) >> 2,
               (a.blue() + b.blue() + c.blue() + d.blue()) >> 2);
}

Color Color::from_signed(Color c) {
  // Swaps the two halves of the range: 0 becomes 128, 127 becomes 255 and 128 becomes 0.
  return Color((c.red() - 128) & 0xFF, (c.green() - 128) & 0xFF, (c.blue() - 128) & 0xFF);
}

// The largest component picks an offset of 0, 2 or 4 sixths and the difference of the other two
// moves within it. Yellow (255, 255, 0) gives -1 + 2 = 1 sixth, which is 42 after truncation.
int Color::hue() const {
  const int r = red(), g = green(), b = blue();
  double h;
  if (r > g) {
    if (r > b)
      h = static_cast<double>(g - b) / (r - (b < g ? b : g));
    else
      h = static_cast<double>(r - g) / (b - g) + 4;
  } else {
    // Red is not above green here. If green is not above blue either, equal blue and red mean a
    // grey, which returns 0 and avoids dividing by zero.
    if (g > b)
      h = static_cast<double>(b - r) / (g - (r < b ? r : b)) + 2;
    else if (b == r)
      return 0;
    else
      h = static_cast<double>(r - g) / (b - r) + 4;
  }
  h *= 0.16666666666666666;
  // Reds leaning to blue come out negative and wrap: (255, 0, 51) gives -0.033, then 0.967, then
  // 246.
  if (h < 0) h += 1;
  return clamp255(static_cast<int>(h * 255));
}

int Color::lightness() const {
  return (max3_int(red(), green(), blue()) + min3_int(red(), green(), blue())) / 2;
}

int Color::saturation() const {
  const int mx = max3_int(red(), green(), blue());
  const int mn = min3_int(red(), green(), blue());
  if (mx == mn) return 0;
  // The divisor is never 0, because unequal components give a sum from 1 to 509. For 200 and 100
  // it is 512 - 300 = 212, giving a saturation of 120.
  const int d = mx + mn < 256 ? mx + mn : 512 - mx - mn;
  return clamp255(round_to_int((mx - mn) * (255.0 / d)));
}

int Color::brightness_get() const {
  const double r = red(), g = green(), b = blue();
  return round_to_int(std::sqrt(0.299 * r * r + 0.587 * g * g + 0.114 * b * b));
}

int Color::distance(Color other) const { return color_distance(*this, other); }

int color_distance(Color a, Color b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

void Color::hsl_set(int hue_in, int saturation_in, int lightness_in) {
  const double h = clamp255(hue_in) * inv255;
  const double s = clamp255(saturation_in) * inv255;
  const double l = clamp255(lightness_in) * inv255;
  if (s <= 0) {
    const int grey = clamp255(round_to_int(l * 255));
    rgb_set(grey, grey, grey);
    return;
  }
  // Here q and p are the highest and lowest component values. Hue 0, saturation 255 and lightness
  // 128 give q = 1 and p = 0.0039, hence (255, 1, 1).
  const double q = l <= 0.5 ? (s + 1) * l : s + l - s * l;
  const double p = 2 * l - q;
  rgb_set(round_to_int(hsl_component(h + 0.3333, p, q) * 255), round_to_int(hsl_component(h, p, q) * 255),
          round_to_int(hsl_component(h - 0.3333, p, q) * 255));
}

void Color::lightness_set(int l) { hsl_set(hue(), saturation(), clamp255(l)); }

Color Color::lightness_scaled(double factor) const {
  // Returning early keeps the colour exact, since the HSL round trip loses precision: pure red has
  // lightness 127 and would come back as (254, 0, 0).
  if (factor == 1) return *this;
  Color c;
  c.hsl_set(hue(), saturation(), static_cast<int>(lightness() * factor));
  return c;
}

Color Color::saturation_scaled(double factor) const {
  if (factor == 1) return *this;
  Color c;
  c.hsl_set(hue(), round_to_int(saturation() * factor), lightness());
  return c;
}

Color Color::lightened(double factor) const {
  if (factor == 0) return *this;
  if (factor >= 1) return Color(0xFFFFFFu);
  if (factor <= -1) return Color(0u);
  const int v = brightness_get();
  // The step is measured from perceived brightness, not HSL lightness, and darkening is limited to
  // 128. At brightness 200, factor 0.5 adds 27 to the lightness and -0.5 takes off 64.
  const int room = factor > 0 ? 255 - v : (v < 128 ? v : 128);
  Color c;
  c.hsl_set(hue(), saturation(), lightness() + static_cast<int>(room * factor));
  return c;
}

Color Color::mix(Color other, double t) const {
  // A t outside 0-1 extrapolates, and the constructor clamps the result.
  return Color(red() + round_to_int((other.red() - red()) * t), green() + round_to_int((other.green() - green()) * t),
               blue() + round_to_int((other.blue() - blue()) * t));
}

void Color::mix_float(Color a, Color b, float t) {
  rgb_set(a.red() + round_float_to_int((b.red() - a.red()) * t),
          a.green() + round_float_to_int((b.green() - a.green()) * t),
          a.blue() + round_float_to_int((b.blue() - a.blue()) * t));
}

Color Color::lerp(double t, Color a, Color b) {
  // Truncation favours a: from 10 to 20 at t = 0.28 this gives 12, where mix gives 13.
  return Color(a.red() + static_cast<int>((b.red() - a.red()) * t),
               a.green() + static_cast<int>((b.green() - a.green()) * t),
               a.blue() + static_cast<int>((b.blue() - a.blue()) * t));
}

void Color::argb_blend(uint32_t argb) {
  const int a_in = static_cast<int>(argb >> 24);
  const double t = a_in * inv255;
  auto part = [t](int c, int s) { return round_to_int(c * (1 - t) + s * t); };
  // Red is in the low byte of argb, as in value. The alpha becomes old * (1 - t) + new, so an
  // opaque colour stays opaque: 255 with 128 on top gives 127 + 128.
  rgba_set(part(red(), argb & 0xFF), part(green(), (argb >> 8) & 0xFF), part(blue(), (argb >> 16) & 0xFF),
           round_to_int(alpha() * (1 - t) + a_in));
}

String Color::html_text_get() const { return formatted("#%02X%02X%02X", red(), green(), blue()); }
String Color::hex_text_get() const { return formatted("%02X%02X%02X", red(), green(), blue()); }
String Color::rgb_text_get() const { return formatted("%d,%d,%d", red(), green(), blue()); }

bool Color::parse(const char* text) {
  value = color_none;
  if (!text) return false;
  bool has_comma = false;
  for (const char* p = text; *p; ++p)
    if (*p == ',') has_comma = true;
  BlanklessCursor cursor{text};
  if (has_comma) {
    // From here a failed parse leaves 0, not color_none, so callers must go by the result.
    value = 0;
    int parts[3];
    for (int i = 0; i < 3; ++i) {
      if (!read_component(cursor, &parts[i])) return false;
      // If the comma is missing, the next read finds no digit and fails. Text after the third
      // number is ignored.
      if (i < 2 && cursor.peek() == ',') cursor.next();
    }
    rgb_set(parts[0], parts[1], parts[2]);
    return true;
  }
  if (cursor.peek() == '#') cursor.next();
  int digits[6];
  int n = 0;
  // Stops at six digits or the first other character; what follows is ignored.
  while (n < 6 && hex_digit_value(cursor.peek()) >= 0) {
    digits[n++] = hex_digit_value(cursor.peek());
    cursor.next();
  }
  if (n == 0) return false;
  if (n == 3) {
    // Multiplying by 17 doubles the digit: 8 becomes 0x88.
    rgb_set(digits[0] * 17, digits[1] * 17, digits[2] * 17);
    return true;
  }
  uint32_t rrggbb = 0;
  // Other lengths are read as one number aligned to the right, so "F0" is blue 240.
  for (int i = 0; i < n; ++i) rrggbb = rrggbb << 4 | static_cast<uint32_t>(digits[i]);
  rgb_set(static_cast<int>(rrggbb >> 16), static_cast<int>((rrggbb >> 8) & 0xFF), static_cast<int>(rrggbb & 0xFF));
  return true;
}
