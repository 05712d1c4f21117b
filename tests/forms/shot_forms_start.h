// For the forms' window programs of the screenshot tests: the settings a
// forms window is drawn with, and the start every such program makes before
// it shows its windows.
#pragma once

#include <cstdint>

#include "qx/controls/control_flags.h"
#include "qx/forms/forms_hooks.h"
#include "qx/system/display_metrics.h"
#include "qx/system/main_thread.h"
#include "qx/window/key_tables.h"
#include "qx/window/message_handlers.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/window/shot_setup.h"

// The settings of a forms test window: the framework's frame
// (shot_frame_setting), then EXTRA when given (it answers true with its
// value), the control and menu fonts at FONT_SIZE points, gaps at their
// base size and full focus brightness; every other setting 0.
template <int FontSize, bool (*Extra)(int index, double& value) = nullptr>
struct ShotFormsSettings {
  static double real(int index) {
    double value = 0;
    if (shot_frame_setting(index, value)) return value;
    if (Extra && Extra(index, value)) return value;
    switch (index) {
      case setting_control_font_size: return FontSize;
      case setting_gap_factor: return 1.0;
      case setting_focus_brightness: return 1.0;
      default: return 0.0;
    }
  }
  static int whole(int index) { return static_cast<int>(real(index)); }
  static uint32_t flags(int) { return 0; }
  static double menu_font_size() { return FontSize; }
  static WindowSettingsAccess& access() {
    static WindowSettingsAccess a{whole, real, flags};
    return a;
  }
};

// The start of a forms window program: the main thread and the screen, the
// settings of SETTINGS (STORE, which may carry entries of its own, lives as
// long as the program and gets the menu font size), the framework's and the
// popup menu's window classes, the message handlers, the key tables, the
// forms' hooks, and every skin element at its default but the window's and
// the edit boxes' grounds, which take BACKGROUND and EDIT (BGR).
template <class Settings>
void shot_forms_start(WindowSettingsStore& store, uint32_t background, uint32_t edit) {
  main_thread_id_record();
  screen_caps_refresh();
  window_settings_access_set(&Settings::access());
  store.menu_font_size = Settings::menu_font_size;
  window_settings_store_set(&store);
  window_class_register_w(window_class_framework, nullptr, -1);
  // The popup-menu window's class (the program's start registers it).
  window_class_register(window_class_menu, nullptr, 0x20023);
  message_handlers_install(RegisteredMessages{});
  key_tables_fill();
  forms_hooks_install();
  shot_skin_defaults();
  skin_element_surface(element_window_background)->color_set(background);
  skin_element_surface(element_editbox_background)->color_set(edit);
}
