// Shared set-up of the form-builder tests: the settings table over scratch
// folders (as a running program has it), the window classes registered once
// per program, message boxes refused, and a form window to place forms on
// (with an edit box of its own where a test needs one).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "config_test_support.h"
#include "qx/controls/form_window.h"
#include "qx/core/string_stream.h"
#include "qx/forms/dynamic_interface.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/window/error_box.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"
#include "tests/support/messages_drain.h"

class FormTest : public ::testing::Test, public ConfigFixture {
 protected:
  FormTest() {
    build_settings_table();
    settings_values_to_defaults();
    window_settings_store_fill();
  }

  static HWND stand_in_main() {
    static HWND hwnd = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"form test stand-in";
      RegisterClassW(&wc);
      return CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                             wc.hInstance, nullptr);
    }();
    return hwnd;
  }

  static void SetUpTestSuite() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    window_class_register_w(window_class_framework, nullptr, -1);
    window_class_register(window_class_menu, nullptr, 0x20023);
    message_handlers_install(RegisteredMessages{});
    message_box_hook_set(unexpected_box);
  }

  static int unexpected_box(const MessageBoxRequest& r) {
    ADD_FAILURE() << "unexpected box of kind " << r.kind;
    return box_cancelled;
  }

  void SetUp() override { window_main_handle_set(stand_in_main()); }
  void TearDown() override { pump(); }

  static void pump() { messages_drain(); }

  // Creates and shows the window without activating it.
  static void open(FormWindow& w, int width = 500, int height = 400) {
    ASSERT_TRUE(w.create_with_style(0x3F));
    ShowWindow(w.hwnd, SW_SHOWNA);
    SetWindowPos(w.hwnd, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
  }
  static void close(FormWindow& w) { w.close(close_no_ask | close_no_animation); }
  // Opens the window with BOX of its own at (10, 10, RIGHT, 40), shown.
  static void open_with_editbox(FormWindow& w, EditboxControl& box, int right = 200) {
    box.window_set(&w);
    open(w);
    box.rect_set(Rect(10, 10, right, 40));
    box.shown_set(true);
  }

  // Compiles the text into the form; the error text into `error`.
  static bool compile(DynamicInterface& form, const std::string& text, int* offset = nullptr,
                      std::string* error = nullptr) {
    StringStream s;
    s.text.append(text.data(), static_cast<int>(text.size()));
    String message;
    bool ok = form.compile_form(s, offset, &message);
    if (error) *error = std::string(message.c_str(), message.length);
    return ok;
  }
};
