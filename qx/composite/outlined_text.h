// OutlinedTextControl: large display text drawn as outlines (a pen of skin
// element 10's colour) filled with a brush of element 11's colour, in the
// control's font. FancyTextControl is its form-text variant: a heavy
// "Arial Black" face at 1.4 times the control font.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/controls/plain_control.h"
#include "qx/core/string.h"

// The skin elements of the outline and the fill.
constexpr int outlined_pen_element = 10;
constexpr int outlined_brush_element = 11;
// The outline on attaching: ceil(pixels per point x the factor), 1 ... 2000.
constexpr double outlined_width_factor = 0.5;
constexpr int32_t outlined_width_max = 2000;
constexpr const char* fancy_text_face = "Arial Black";
constexpr uint32_t fancy_text_style = 32;
constexpr double fancy_text_scale = 1.4;

class OutlinedTextControl : public PlainControl {
 public:
  OutlinedTextControl();

  void draw(Canvas& canvas) override;
  void window_set_after() override;
  int height_preferred_get(int available_width) override;
  int width_maximum_get() override { return INT_MAX; }
  int width_preferred_get() override;
  String text_get() override { return text; }
  bool text_set(const char* value) override;

  int32_t outline_width = 1;
  String text;
  // Where the text sits: 97 centred, 98 right, else left.
  uint32_t draw_flags = 0;
};

class FancyTextControl : public OutlinedTextControl {
 public:
  FancyTextControl();
};
