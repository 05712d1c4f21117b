// BannerControl: a coloured strip of centred bold text that runs a command
// when clicked (11000: none). Three colour schemes: yellow (the default),
// red and green. It is a read-only edit box that never takes the focus.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/stdcontrols/editbox.h"
#include "qx/window/surface.h"

// The edit-box family kind a banner answers.
constexpr int32_t banner_variety = 14;
// The command that means "no command".
constexpr int32_t banner_no_command = 11000;
constexpr double banner_font_scale = 1.4;
constexpr double banner_padding_factor = 0.55;

class BannerControl : public EditboxControl {
 public:
  BannerControl();

  void scheme_yellow_set();
  void scheme_red_set();
  void scheme_green_set();

  Surface* background_element_get() override;
  void text_color_get(Color& out) override;
  int32_t variety_get() override { return banner_variety; }
  bool mouse_left_click(int x, int y, int keys) override;

  Surface surface;
  uint32_t text_color = 0;
  int32_t command = banner_no_command;

 private:
  void scheme_set(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, uint32_t text);
};
