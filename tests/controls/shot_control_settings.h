// For the window programs of the screenshot tests of controls: the settings
// a plain test window draws its controls with.
#pragma once

#include <cstdint>

#include "qx/controls/control_flags.h"
#include "qx/window/window_settings.h"
#include "tests/window/shot_setup.h"

// The settings of a plain control test window: the framework's frame
// (shot_frame_setting), the control font at FONT_SIZE points, gaps at their base size,
// thin scroll bars and full focus brightness; every other setting 0.
template <int FontSize>
struct ShotControlSettings {
  static double real(int index) {
    double frame = 0;
    if (shot_frame_setting(index, frame)) return frame;
    switch (index) {
      case setting_control_font_size: return FontSize;
      case setting_gap_factor: return 1.0;
      case setting_scrollbar_size: return 0.25;
      case setting_focus_brightness: return 1.0;
      default: return 0.0;
    }
  }
  static int whole(int index) { return static_cast<int>(real(index)); }
  static uint32_t flags(int) { return 0; }
  static WindowSettingsAccess& access() {
    static WindowSettingsAccess a{whole, real, flags};
    return a;
  }
};

