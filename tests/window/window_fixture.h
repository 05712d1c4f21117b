// Fixture of the window tests: the framework classes and message tables are
// set up once; each test starts with a stand-in main window (a plain hidden
// window that is no framework window), so that closing a test window never
// posts WM_QUIT unless the test makes a framework window the main window.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include "qx/window/error_box.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_base.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_metrics.h"

class WindowTest : public ::testing::Test {
 protected:
  static HWND stand_in_main() {
    static HWND hwnd = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"window test stand-in";
      RegisterClassW(&wc);
      return CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                             nullptr, wc.hInstance, nullptr);
    }();
    return hwnd;
  }

  static void SetUpTestSuite() {
    window_class_register_w(window_class_framework, nullptr, -1);
    window_class_register(window_class_menu, nullptr, 0x20023);
    message_handlers_install(RegisteredMessages{});
    // The screen's metrics as the window system's start reads them (they
    // start at 120 dpi until read).
    window_metrics_refresh();
    // A box nobody answers would block the run for ever: one the test did
    // not expect fails it instead.
    message_box_hook_set(unexpected_box);
  }

  static int unexpected_box(const MessageBoxRequest& r) {
    ADD_FAILURE() << "unexpected box of kind " << r.kind;
    return box_cancelled;
  }

  void SetUp() override {
    window_main_handle_set(stand_in_main());
    session_ending_set(false);
  }

  void TearDown() override {
    pump();
    window_main_handle_set(stand_in_main());
    session_ending_set(false);
  }

  // Runs every waiting message; returns the WM_QUIT code seen, or -1.
  static int pump() {
    int quit = -1;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = static_cast<int>(msg.wParam);
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    return quit;
  }
};
