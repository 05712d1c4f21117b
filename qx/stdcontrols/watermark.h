// Watermark: the header band, a title strip across the top of an editbox.
//
// The band exists only while its text is not empty. Its height is the
// control font's height, the two margins and twice the control's padding;
// it is drawn on skin surface 84 with skin colour 85 as the text colour,
// scaled by the control's focus brightness, an optional picture and the
// text centred together. Main thread only.
#pragma once

#include "qx/core/string.h"
#include "qx/window/color.h"
#include "qx/core/geometry.h"

class Canvas;
class Control;
class Picture;
class Surface;

// Skin elements of the band.
constexpr int element_header_band_surface = 84;
constexpr int element_header_band_text = 85;
constexpr double watermark_margin_default = 0.1;

class Watermark {
 public:
  Watermark() = default;
  virtual ~Watermark() = default;

  // The text colour and the surface (null: the band is not filled).
  virtual Color text_color_get();
  virtual Surface* surface_get();

  void text_set(const char* value) { text = String(value ? value : ""); }
  bool is_empty() const { return text.length == 0; }
  // Both margins (interface units).
  void scale_set(double value) { top_margin = bottom_margin = value; }
  void top_margin_set(double value) { top_margin = value; }
  void bottom_margin_set(double value) { bottom_margin = value; }
  // 0 for an empty band or a control without a window.
  int height(Control& control);
  // Draws the band into rect with the font selected on the canvas; a
  // picture stands half_gap pixels left of the text.
  void draw(Canvas& canvas, const Rect& rect, int padding, double brightness, int half_gap = 1);

  String text;
  double top_margin = watermark_margin_default;
  double bottom_margin = watermark_margin_default;
  Picture* picture = nullptr;  // borrowed
};
