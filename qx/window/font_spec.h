// FontSpec: a font request by value (face, size in points, style flags,
// character set, orientation and escapement). The default request is an
// empty face at 10 points with DEFAULT_CHARSET.
//
// The style word holds the font's own bits (bold, italic, underline,
// strike-out, heavy, no kerning), the justification bits a text box keeps
// with each line, and a two-bit rotation field.
#pragma once

#include <cstdint>

#include "qx/core/charset_names.h"
#include "qx/core/string.h"

// Style bits of FontSpec::style.
constexpr uint32_t font_style_bold = 0x1;
constexpr uint32_t font_style_italic = 0x2;
constexpr uint32_t font_style_underline = 0x4;
constexpr uint32_t font_style_strikeout = 0x10;
constexpr uint32_t font_style_heavy = 0x20;
constexpr uint32_t font_style_no_kerning = 0x40;
// Set in a cache key (never in a request) while the canvas scales.
constexpr uint32_t font_key_scaled = 0x80;
constexpr uint32_t font_style_centered = 0x100;
constexpr uint32_t font_style_right = 0x200;
constexpr uint32_t font_style_justify_mask = 0x300;
// Rotation field.
constexpr uint32_t font_rotation_mask = 0x3000;
constexpr uint32_t font_rotation_270 = 0x1000;
constexpr uint32_t font_rotation_180 = 0x2000;
constexpr uint32_t font_rotation_90 = 0x3000;

constexpr double font_size_min = 2.0;
constexpr double font_size_max = 200.0;
// A size limited to 2..200 points.
double font_size_clamp(double points);

struct FontSpec {
  String face;
  double size = 10.0;
  uint32_t style = 0;
  int32_t charset = charset_system_default;
  int32_t orientation = 0;
  int32_t escapement = 0;

  FontSpec() = default;
  // The size is limited to 2..200 points.
  FontSpec(const char* face_name, double points, uint32_t style_bits = 0);

  bool operator==(const FontSpec& o) const {
    return face == o.face && size == o.size && style == o.style && charset == o.charset &&
           orientation == o.orientation && escapement == o.escapement;
  }

  // Stores the three without limiting the size.
  void set(const char* face_name, double points, uint32_t style_bits);
  // Text running up or down (rotations 270 and 90 degrees).
  bool is_vertical() const;
  // Tenths of a degree: 2700, 1800 or 900 for the rotations, else the
  // stored value.
  int32_t escapement_get() const;
  int32_t orientation_get() const;
  // "face~size~style<quality letter>charset": size with two decimals, the
  // style ORed with extra, the letter 'A' + quality.
  String cache_key(int quality, uint32_t extra) const;
};
