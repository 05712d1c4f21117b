// DividerControl: a separator line between the controls of a form,
// horizontal (spanning its row) or vertical; etched, shaded, solid or
// bordered. SliderControl (slider.h) derives from it.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/controls/plain_control.h"
#include "qx/window/margins.h"

enum DividerLineStyle : int32_t {
  divider_etched = 0,
  divider_shaded = 1,
  divider_solid = 2,
  divider_bordered = 3,
};

constexpr int32_t element_divider = 19;

class DividerControl : public PlainControl {
 public:
  DividerControl();

  void margins_default_set();
  void orientation_apply(bool is_vertical);
  Rect line_rect();
  // The background element's first colour; none without an element.
  Color line_color_get();
  bool line_color_set() const { return (line_color.value >> 24) == 0; }

  void padding_update() override;
  int height_preferred_get(int available_width) override;
  int width_maximum_get() override;
  int width_preferred_get() override;
  void client_rect_calc() override { inner_rect = rect; }
  void debug_info_append(String& out) override;
  void draw(Canvas& canvas) override;
  void opaque_region_add(HRGN region) override;

  int32_t line_style = divider_etched;
  int32_t thickness = 4;
  Color line_color;
  bool vertical = false;
  bool auto_thickness = true;
  Margins margins;

 private:
  void halves(const Rect& r, Rect& first, Rect& second) const;
  void etched_draw(Canvas& canvas, const Rect& r);
  void shaded_draw(Canvas& canvas, const Rect& r);
  void bordered_draw(Canvas& canvas, const Rect& r);
};
