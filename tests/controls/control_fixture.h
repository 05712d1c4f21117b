// Fixture of the control tests: the window system's classes and message
// tables set up once per program (as the window tests do), a settings table
// of the test's own, recording control and window classes, and a shown form
// window for the tests that need painting and fonts.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <map>

#include "qx/controls/control.h"
#include "qx/controls/form_window.h"
#include "qx/window/error_box.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/controls/shown_form_window.h"
#include "tests/support/messages_drain.h"
#include "tests/window/settings_values.h"

// The framework settings as the tests set them; unset indices read 0.
struct TestSettings : SettingsValues<TestSettings> {
  static void reset() {
    clear();
    values[setting_control_font_size] = 10.0;
    values[setting_focus_brightness] = 1.0;
    values[setting_gap_factor] = 1.0;
  }
};

// A control that records the operations the tests look at.
class Probe : public Control {
 public:
  int layouts = 0;
  int metrics = 0;
  int size_changes = 0;
  int preferred = 0;
  String text;

  void client_rect_calc() override {
    ++layouts;
    Control::client_rect_calc();
  }
  void metrics_update(int options) override {
    ++metrics;
    Control::metrics_update(options);
  }
  void control_font_size_changed() override { ++size_changes; }
  String text_get() override { return text; }
  int width_preferred_get() override { return preferred; }
};

// A form window that records the controls it was told about.
class ProbeWindow : public FormWindow {
 public:
  int attached = 0;
  void control_attached(Control* control) override {
    ++attached;
    FormWindow::control_attached(control);
  }
};

class ControlTest : public ::testing::Test {
 protected:
  static HWND stand_in_main() {
    static HWND hwnd = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"control test stand-in";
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
    TestSettings::reset();
    WindowSettingsAccess access{TestSettings::int_get, TestSettings::double_get, TestSettings::flags_get};
    previous_ = window_settings_access_set(&access);
  }

  void TearDown() override {
    pump();
    window_settings_access_set(previous_.int_get ? &previous_ : nullptr);
    window_main_handle_set(stand_in_main());
  }

  static void pump() { messages_drain(); }

  static void open(FormWindow& w) { form_window_show_quietly(w); }

  static bool update_pending(const FormWindow& w, RECT* area = nullptr) {
    RECT r{};
    bool pending = GetUpdateRect(w.hwnd, &r, FALSE) != 0;
    if (area) *area = r;
    return pending;
  }

 private:
  WindowSettingsAccess previous_{};
};
