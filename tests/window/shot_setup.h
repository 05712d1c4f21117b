// For the window programs of the screenshot tests: the window system's
// start without a settings file or a skin (the program pins the settings it
// draws with), and every skin element at its default colour so that each
// window and control paints its ground (an unset element is black).
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/geometry.h"
#include "qx/system/main_thread.h"
#include "qx/window/message_handlers.h"
#include "qx/window/skin_colors.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_class.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_settings.h"

inline void shot_skin_defaults() {
  for (int i = 0; i < skin_element_count; ++i)
    if (const SkinColorElement* e = skin_element_info(i)) skin_element_surface(i)->color_set(e->default_color.value);
}

// ACCESS must live as long as the program.
inline void shot_window_start(WindowSettingsAccess& access) {
  main_thread_id_record();
  window_settings_access_set(&access);
  window_class_register_w(window_class_framework, nullptr, -1);
  message_handlers_install(RegisteredMessages{});
  window_metrics_refresh();
  shot_skin_defaults();
}

// The frame settings a test window draws a readable caption with: the
// framework's own frame, a 23-pixel caption band with its text. True when
// the index is one of them (its value in VALUE).
inline bool shot_frame_setting(int index, double& value) {
  switch (index) {
    case setting_caption_height:
    case setting_menubar_height: value = 50; return true;
    case setting_nc_appearance: value = 2; return true;
    case setting_caption_button_trans: value = 1; return true;
    case setting_caption_justify: value = 96; return true;
    case setting_border_thickness: value = 0.35; return true;
    case setting_sizable_border_thickness:
    case setting_static_border_thickness: value = 0.25; return true;
    case setting_caption_button_width: value = 0.25; return true;
    default: return false;
  }
}

// R, in HWND's client coordinates, on the screen.
inline Rect shot_screen_rect(HWND hwnd, const Rect& r) {
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ClientToScreen(hwnd, &a);
  ClientToScreen(hwnd, &b);
  return Rect(a.x, a.y, b.x, b.y);
}

// Runs the message loop until LIFETIME_MS have passed (a timer on HWND).
inline void shot_run_for(HWND hwnd, UINT lifetime_ms) {
  constexpr UINT_PTR quit_timer = 0x7E01;
  SetTimer(hwnd, quit_timer, lifetime_ms, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == hwnd && msg.wParam == quit_timer) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
