// Fixture of the composite-control tests: the window system's classes and
// message tables set up once per program, a settings table of the test's
// own, a shown form window that records the drawer hooks, a recording owner
// and pixels read back from the window's own device context.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <utility>
#include <string>
#include <vector>

#include "tests/support/messages_drain.h"
#include "tests/support/window_pixel.h"
#include "qx/controls/control.h"
#include "qx/controls/form_window.h"
#include "qx/system/main_thread.h"
#include "qx/system/sound.h"
#include "qx/window/canvas.h"
#include "qx/window/error_box.h"
#include "qx/window/message_handlers.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/window/settings_values.h"

struct CompositeSettings : SettingsValues<CompositeSettings> {
  static void reset() {
    clear();
    values[setting_control_font_size] = 10.0;
    values[setting_focus_brightness] = 1.0;
    values[setting_gap_factor] = 1.0;
    values[setting_scrollbar_size] = 0.25;
  }
};

// What the window and the owners were told, in order.
struct CompositeEvents {
  static inline std::vector<std::string> log;
  static inline std::vector<std::string> sounds;
};

// A window that records folder changes and may refuse them.
class DrawerWindow : public FormWindow {
 public:
  bool folder_change_hook(Control*, ControlArg from, ControlArg to, ControlArg) override {
    CompositeEvents::log.push_back("window query " + std::to_string(from) + ">" + std::to_string(to));
    return refuse;
  }
  void spare_window_hook_e(ControlArg, ControlArg from, ControlArg to, ControlArg) override {
    CompositeEvents::log.push_back("window changed " + std::to_string(from) + ">" + std::to_string(to));
  }
  bool refuse = false;
};

// An owner that records folder changes of its subcontrols and may refuse.
class RecordingOwner : public Control {
 public:
  bool folder_change_query(ControlArg, ControlArg from, ControlArg to, ControlArg) override {
    CompositeEvents::log.push_back("owner query " + std::to_string(from) + ">" + std::to_string(to));
    return refuse;
  }
  void folder_changed(ControlArg, ControlArg from, ControlArg to, ControlArg) override {
    CompositeEvents::log.push_back("owner changed " + std::to_string(from) + ">" + std::to_string(to));
  }
  bool refuse = false;
};

// An opaque control that paints one colour.
class Patch : public Control {
 public:
  uint32_t color = 0x00FF00;
  void draw(Canvas& canvas) override { canvas.rect_fill(rect, color); }
};

class CompositeTest : public ::testing::Test {
 protected:
  static HWND stand_in_main() {
    static HWND hwnd = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"composite test stand-in";
      RegisterClassW(&wc);
      return CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                             wc.hInstance, nullptr);
    }();
    return hwnd;
  }

  static void SetUpTestSuite() {
    window_class_register_w(window_class_framework, nullptr, -1);
    window_class_register(window_class_menu, nullptr, 0x20023);
    message_handlers_install(RegisteredMessages{});
    message_box_hook_set(unexpected_box);
  }

  static int unexpected_box(const MessageBoxRequest& r) {
    ADD_FAILURE() << "unexpected box of kind " << r.kind;
    return box_cancelled;
  }

  void SetUp() override {
    window_main_handle_set(stand_in_main());
    CompositeSettings::reset();
    WindowSettingsAccess access{CompositeSettings::int_get, CompositeSettings::double_get,
                                CompositeSettings::flags_get};
    previous_ = window_settings_access_set(&access);
    CompositeEvents::log.clear();
    CompositeEvents::sounds.clear();
    previous_recorder_ = sound_event_recorder_set([](const char* e) { CompositeEvents::sounds.push_back(e); });
    previous_thread_ = main_thread_id;
    main_thread_id_record();
  }

  void TearDown() override {
    pump();
    restore_colours();
    main_thread_id = previous_thread_;
    sound_event_recorder_set(previous_recorder_);
    window_settings_access_set(previous_.int_get ? &previous_ : nullptr);
    window_main_handle_set(stand_in_main());
  }

  static void pump() { messages_drain(); }

  // Creates and shows the window without activating it, nothing left to
  // paint.
  static void open(FormWindow& w, int width = 500, int height = 360) {
    ASSERT_TRUE(w.create_with_style(0x3F));
    ShowWindow(w.hwnd, SW_SHOWNA);
    SetWindowPos(w.hwnd, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
    ValidateRect(w.hwnd, nullptr);
  }

  static void place(Control& c, FormWindow& w, const Rect& r) {
    c.window_set(&w);
    c.rect_set(r);
    c.shown_set(true);
  }

  static void repaint_all(FormWindow& w) {
    InvalidateRect(w.hwnd, nullptr, FALSE);
    UpdateWindow(w.hwnd);
  }

  // One client pixel read back through a DIB section, as 0x00BBGGRR.
  static uint32_t pixel(FormWindow& w, int x, int y) { return window_client_pixel(w.hwnd, x, y); }

  // Plain skin colours for the elements a drawer paints with, the old
  // surfaces put back by restore_colours.
  void plain_colours() {
    const std::pair<int, uint32_t> colours[] = {{10, 0x802020}, {11, 0xFFFFFF}, {17, 0xE0F0D0}, {18, 0x101010},
                                                {69, 0x30A0F0}, {70, 0x000000}, {71, 0xF5DFC3}, {72, 0x202020}};
    for (const auto& c : colours) {
      Surface* s = skin_element_surface(c.first);
      saved_.push_back({c.first, *s});
      s->color_set(c.second);
    }
  }
  void restore_colours() {
    for (auto& saved : saved_) *skin_element_surface(saved.first) = saved.second;
    saved_.clear();
  }

  static std::string log_text() {
    std::string out;
    for (auto& s : CompositeEvents::log) {
      if (!out.empty()) out += "; ";
      out += s;
    }
    return out;
  }

 private:
  std::vector<std::pair<int, Surface>> saved_;
  WindowSettingsAccess previous_{};
  SoundEventRecorder previous_recorder_ = nullptr;
  uint32_t previous_thread_ = 0;
};
