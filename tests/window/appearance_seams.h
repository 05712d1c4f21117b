// Recorders of the appearance tests: the window timers, the tray's
// Shell_NotifyIconW, the layered-window attributes, the window icon and the
// settings the window system reads.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <map>
#include <vector>

#include "qx/system/ticks.h"
#include "qx/window/transparency.h"
#include "qx/window/tray_icon.h"
#include "qx/window/window_settings.h"
#include "qx/window/window_timers.h"

// Every SetTimer/KillTimer of the window system's timers.
struct TimerRecorder {
  struct Call {
    bool start;
    UINT_PTR id;
    uint32_t period;
  };
  static inline std::vector<Call> calls;
  static bool start(HWND, UINT_PTR id, uint32_t period) {
    calls.push_back({true, id, period});
    return true;
  }
  static void stop(HWND, UINT_PTR id) { calls.push_back({false, id, 0}); }
  WindowTimerCalls saved;
  TimerRecorder() {
    calls.clear();
    WindowTimerCalls mine{start, stop};
    saved = window_timer_calls_set(&mine);
  }
  ~TimerRecorder() { window_timer_calls_set(&saved); }
  static int starts_of(UINT_PTR id) {
    int n = 0;
    for (const Call& c : calls) n += c.start && c.id == id;
    return n;
  }
  static int stops_of(UINT_PTR id) {
    int n = 0;
    for (const Call& c : calls) n += !c.start && c.id == id;
    return n;
  }
};

// The system layer's tick count, moving on by a step at every reading (the
// input-free pump reads it to know when its time is up).
struct SteppingSystemTicks {
  static inline uint32_t now = 50000;
  static inline uint32_t step = 25;
  static uint32_t get() { return now += step; }
  TickFunction saved;
  SteppingSystemTicks() : saved(tick_function_set(get)) {}
  ~SteppingSystemTicks() { tick_function_set(saved); }
};

// Shell_NotifyIconW: records each call with the system tick; the first
// `failing_adds` adds fail.
struct NotifyRecorder {
  struct Call {
    DWORD message;
    NOTIFYICONDATAW data;
    uint32_t tick;
  };
  static inline std::vector<Call> calls;
  static inline int failing_adds = 0;
  static BOOL record(DWORD message, NOTIFYICONDATAW* data) {
    calls.push_back({message, *data, tick_now()});
    if (message == NIM_ADD && failing_adds > 0) {
      --failing_adds;
      return FALSE;
    }
    return TRUE;
  }
  NotifyIconFunction saved;
  NotifyRecorder() {
    calls.clear();
    failing_adds = 0;
    saved = tray_notify_function_set(record);
  }
  ~NotifyRecorder() { tray_notify_function_set(saved); }
  static std::vector<Call> of(DWORD message) {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.message == message) out.push_back(c);
    return out;
  }
};

// SetLayeredWindowAttributes: records the alpha; answers `result`.
struct LayeredRecorder {
  static inline std::vector<int> alphas;
  static inline BOOL result = TRUE;
  static BOOL WINAPI record(HWND, COLORREF key, BYTE alpha, DWORD flags) {
    alphas.push_back(flags == LWA_ALPHA && key == 0 ? alpha : -1);
    return result;
  }
  LayeredRecorder() {
    alphas.clear();
    result = TRUE;
    layered_attributes_entry_set(record);
  }
  ~LayeredRecorder() { layered_attributes_entry_reset(); }
};

// The settings the window system reads, from a table of the test (every
// other index reads 0).
struct SettingsTable {
  static inline std::map<int, double> values;
  static int int_get(int i) { return static_cast<int>(value(i)); }
  static double double_get(int i) { return value(i); }
  static uint32_t flags_get(int) { return 0; }
  static double value(int i) {
    auto it = values.find(i);
    return it == values.end() ? 0.0 : it->second;
  }
  WindowSettingsAccess saved;
  // Control font 11 pt, CaptionHeight and MenubarHeight 50, BorderThickness
  // 0.35, the border thicknesses 0.25, ShowSizeButtons off, the system's
  // frame (NCAppearance System).
  SettingsTable() {
    values = {{setting_control_font_size, 11},       {setting_caption_height, 50},
              {setting_menubar_height, 50},          {setting_border_thickness, 0.35},
              {setting_sizable_border_thickness, 0.25}, {setting_static_border_thickness, 0.25},
              {setting_show_size_buttons, 0},        {setting_antialias3, 255},
              {setting_nc_appearance, 1}};
    WindowSettingsAccess mine{int_get, double_get, flags_get};
    saved = window_settings_access_set(&mine);
  }
  ~SettingsTable() { window_settings_access_set(&saved); }
};
