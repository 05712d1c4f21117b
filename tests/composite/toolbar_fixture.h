// Fixture of the toolbar tests: the window system's classes and messages set
// up once, the framework settings pinned through the window settings
// accessors, a tick seam, a shown owner window that records the commands
// posted to it, and a toolbar created over it with plain pictures.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <vector>

#include "qx/composite/toolbar.h"
#include "qx/controls/balloon_request.h"
#include "qx/system/display_metrics.h"
#include "qx/system/ticks.h"
#include "qx/window/error_box.h"
#include "qx/window/input_hooks.h"
#include "qx/window/message_handlers.h"
#include "qx/window/picture.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/support/messages_drain.h"
#include "tests/window/settings_values.h"

struct ToolbarSettings : SettingsValues<ToolbarSettings> {
  static void reset() {
    clear();
    values[setting_control_font_size] = 11.0;
    values[setting_gap_factor] = 1.0;
    values[setting_toolbar_height] = 0.25;
    values[setting_toolbar_gap] = 0.2;
    values[setting_toolbar_border] = 0.2;
  }
};

struct ToolbarClock {
  static inline uint32_t now = 100000;
  static uint32_t tick() { return now; }
};

// The cursor the toolbar sees (screen).
struct ToolbarCursor {
  static inline Point at{-1000, -1000};
  static bool pos(POINT* out) {
    out->x = at.x;
    out->y = at.y;
    return true;
  }
};

struct BalloonLog {
  static inline std::vector<BalloonHelpRequest> shown;
  static bool show(const BalloonHelpRequest& r) {
    shown.push_back(r);
    return true;
  }
};

// An owner that records the commands it receives.
class OwnerWindow : public FormWindow {
 public:
  std::vector<int> commands;
  // The toolbar's item commands and the three it passes on; the window
  // system's own commands go their usual way.
  bool on_command(int id, LPARAM source) override {
    if (id >= 11000 && id != 11367 && id != 11517 && id != 11529) return FormWindow::on_command(id, source);
    commands.push_back(id);
    return true;
  }
};

class ToolbarTest : public ::testing::Test {
 protected:
  static HWND stand_in_main() {
    static HWND hwnd = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"toolbar test stand-in";
      RegisterClassW(&wc);
      return CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                             wc.hInstance, nullptr);
    }();
    return hwnd;
  }

  static void SetUpTestSuite() {
    screen_caps_refresh();
    window_class_register_w(window_class_framework, nullptr, -1);
    message_handlers_install(RegisteredMessages{});
    message_box_hook_set(unexpected_box);
  }

  static int unexpected_box(const MessageBoxRequest& r) {
    ADD_FAILURE() << "unexpected box of kind " << r.kind;
    return box_cancelled;
  }

  void SetUp() override {
    window_main_handle_set(stand_in_main());
    ToolbarSettings::reset();
    WindowSettingsAccess access{ToolbarSettings::int_get, ToolbarSettings::double_get, ToolbarSettings::flags_get};
    previous_ = window_settings_access_set(&access);
    previous_ticks_ = tick_function_set(ToolbarClock::tick);
    previous_balloon_ = balloon_help_hooks;
    balloon_help_hooks = BalloonHelpHooks{};
    balloon_help_hooks.show = BalloonLog::show;
    BalloonLog::shown.clear();
    ToolbarCursor::at = Point(-1000, -1000);
    InputSources sources;
    sources.cursor_pos = ToolbarCursor::pos;
    previous_sources_ = input_sources_set(&sources);
    DIB_Image image;
    image.create(16, 16, 24);
    picture_.image_set(image);
    wide_image_.create(32, 16, 24);
    wide_picture_.image_set(wide_image_);
  }

  void TearDown() override {
    toolbar_.close();
    owner_.close(close_no_ask);
    pump();
    balloon_help_hooks = previous_balloon_;
    input_sources_set(&previous_sources_);
    tick_function_set(previous_ticks_);
    window_settings_access_set(previous_.int_get ? &previous_ : nullptr);
    window_main_handle_set(stand_in_main());
  }

  static void pump() { messages_drain(); }

  // The owner shown at 400 x 300 and the toolbar created over it.
  void open_owner() {
    ASSERT_TRUE(owner_.create_with_style(0x3F));
    ShowWindow(owner_.hwnd, SW_SHOWNA);
    SetWindowPos(owner_.hwnd, nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
    ASSERT_TRUE(toolbar_.create(&owner_, 0));
  }

  // Opened, activated and arranged across the owner's client width.
  void open_arranged() {
    open_owner();
    toolbar_.activate();
    toolbar_.arrange(owner_.client_width());
    toolbar_.layout_items();
    pump();
    owner_.commands.clear();
    // The cursor rests inside the toolbar.
    Rect band = toolbar_.client_rect_screen();
    ToolbarCursor::at = Point((band.left + band.right) / 2, (band.top + band.bottom) / 2);
  }

  ToolItem* add_button(int command, int group = tool_group_push, uint32_t flags = 0) {
    return toolbar_.button_add(&picture_, command, group, "Does a thing.", "Thing", flags);
  }

  // A press and release at the item's centre, and the posted commands.
  void click(const ToolItem* item) { click_at(item, item); }
  void click_at(const ToolItem* press, const ToolItem* release) {
    Point a((press->rect.left + press->rect.right) / 2, (press->rect.top + press->rect.bottom) / 2);
    Point b((release->rect.left + release->rect.right) / 2, (release->rect.top + release->rect.bottom) / 2);
    toolbar_.mouse_down(a);
    toolbar_.mouse_up(b);
    pump();
  }

  OwnerWindow owner_;
  Toolbar toolbar_;
  Picture picture_;
  Picture wide_picture_;
  DIB_Image wide_image_;

 private:
  WindowSettingsAccess previous_{};
  TickFunction previous_ticks_ = nullptr;
  BalloonHelpHooks previous_balloon_{};
  InputSources previous_sources_{};
};
