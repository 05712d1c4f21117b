// The window settings the editor's window tests draw and lay out with: the
// control font 10 points and the gap factor 1, every other setting 0 unless
// a fixture sets it after reset(). Installed through access() (the
// WindowSettingsAccess copies the functions, so a temporary will do).
#pragma once

#include "qx/window/window_settings.h"
#include "tests/window/settings_values.h"

struct EditorTestSettings : SettingsValues<EditorTestSettings> {
  static void reset() {
    clear();
    values[setting_control_font_size] = 10.0;
    values[setting_gap_factor] = 1.0;
  }
  // reset(), then installs them; returns the access installed before.
  static WindowSettingsAccess install() {
    reset();
    WindowSettingsAccess mine = access();
    return window_settings_access_set(&mine);
  }
};
