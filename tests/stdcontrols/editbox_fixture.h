// Fixture of the editbox tests: the window system's classes and message
// tables set up once, a settings table of the test's own (the editbox's
// settings at their defaults), the window hooks recorded, and a shown form
// window for the tests that lay out, place the caret and paint.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "qx/controls/control_flags.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/window/error_box.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/controls/shown_form_window.h"
#include "tests/support/messages_drain.h"
#include "tests/window/settings_values.h"
#include "tests/support/string_copies.h"

struct EditboxSettings : SettingsValues<EditboxSettings> {
  static void reset() {
    clear();
    values[setting_control_font_size] = 10.0;
    values[setting_focus_brightness] = 1.0;
    values[setting_gap_factor] = 1.0;
    values[setting_scrollbar_size] = 0.25;
    values[setting_select_on_paste] = 0;
    values[setting_auto_indent] = 1;
    values[setting_tab_distance_fixed] = 8;
    values[setting_tab_distance_variable] = 1.0;
    values[setting_caret_width] = 0.115;
    values[setting_line_spacing] = 1.1;
  }
};

// What the window hooks and the owners were told, in order.
struct EditboxEvents {
  static inline std::vector<std::string> log;
  static inline bool refuse_mode = false;
  static inline int mode_queries = 0;
  static void install() {
    log.clear();
    refuse_mode = false;
    mode_queries = 0;
    editbox_window_hooks.editbox_changing = [](FormWindow*, EditboxControl*) { log.push_back("changing"); };
    editbox_window_hooks.editbox_changed = [](FormWindow*, EditboxControl*) { log.push_back("changed"); };
    editbox_window_hooks.editbox_mode_query = [](FormWindow*, EditboxControl*) {
      ++mode_queries;
      return refuse_mode;
    };
    editbox_window_hooks.caret_moved = [](FormWindow*, EditboxControl*) { log.push_back("caret"); };
    editbox_window_hooks.editbox_scrolled = [](FormWindow*, EditboxControl*) { log.push_back("scrolled"); };
  }
  static void uninstall() { editbox_window_hooks = EditboxWindowHooks{}; }
};

// A box recording the owner notices it gets and its feature-button updates.
class RecordingEditbox : public EditboxControl {
 public:
  void table_notify(ControlArg) override { EditboxEvents::log.push_back("box before"); }
  void table_change_notify(ControlArg) override { EditboxEvents::log.push_back("box after"); }
  void feature_buttons_update() override { EditboxEvents::log.push_back("buttons"); }
};

class EditboxTest : public ::testing::Test {
 protected:
  static HWND stand_in_main() {
    static HWND hwnd = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"editbox test stand-in";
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
    previous_suite_box_ = message_box_hook_set(unexpected_box);
  }
  // The suites after this one get the box hook they had before.
  static void TearDownTestSuite() {
    message_box_hook_set(previous_suite_box_);
    previous_suite_box_ = nullptr;
  }
  static inline MessageBoxRunner previous_suite_box_ = nullptr;

  static int unexpected_box(const MessageBoxRequest& r) {
    ADD_FAILURE() << "unexpected box of kind " << r.kind;
    return box_cancelled;
  }

  void SetUp() override {
    window_main_handle_set(stand_in_main());
    EditboxSettings::reset();
    WindowSettingsAccess access{EditboxSettings::int_get, EditboxSettings::double_get, EditboxSettings::flags_get};
    previous_ = window_settings_access_set(&access);
    EditboxEvents::install();
  }

  void TearDown() override {
    EditboxEvents::uninstall();
    pump();
    window_settings_access_set(previous_.int_get ? &previous_ : nullptr);
    window_main_handle_set(stand_in_main());
  }

  static void pump() { messages_drain(); }

  static void open(FormWindow& w) { form_window_show_quietly(w); }

  // Puts the box into the shown window at r and shows it.
  static void host(FormWindow& w, EditboxControl& box, const Rect& r) {
    box.window_set(&w);
    box.rect_set(r);
    box.shown_set(true);
  }

 private:
  WindowSettingsAccess previous_{};
};

inline String wide_string(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}
