// Helpers of the popup-menu, menu-bar and box tests: a stand-in popup-menu
// window of class "Quillox Menu" that records how it was opened and runs a
// real nested message loop ended by the test's script, and a recorder that
// answers every box.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "qx/window/error_box.h"
#include "qx/window/input_hooks.h"
#include "qx/window/menu.h"
#include "qx/window/popup_menu.h"
#include "qx/window/window_base.h"
#include "qx/window/window_class.h"
#include "window_fixture.h"

// What the stand-in does once its loop runs: `during` first (the popup is
// open), then, unless the popup was closed meanwhile, it ends with the
// option at `choice` (-1: none).
struct MenuScript {
  bool refuse = false;
  int initial_selection = -1;
  int choice = -1;
  bool stay_open = false;  // the popup stays open after `during`
  std::function<void()> during;
};

// How the last stand-in was opened and what it saw.
struct MenuRecord {
  int made = 0;
  int opened = 0;
  uint32_t flags = 0;
  bool at_rect = false;
  Point point;
  Rect rect;
  Menu* menu = nullptr;
  WindowBase* owner = nullptr;
  int selection_at_loop = -2;
  std::vector<std::pair<int, int>> keys;  // (key, flags) the stand-in received first
  std::vector<std::pair<int, int>> menu_keys;  // offered through menu_key
};

class StandInMenuWindow : public WindowBase {
 public:
  static inline MenuScript script;
  static inline MenuRecord record;
  static constexpr UINT script_message = WM_APP + 0x135;

  Menu* menu = nullptr;
  int selected = -1;
  MenuOption* result = nullptr;
  bool script_posted = false;

  StandInMenuWindow() {
    class_name.assign(window_class_menu);
    window_kind = 1;
    post_close_command = 0;  // its closing tells the owner nothing
  }

  bool open(WindowBase* owner, Menu* m, uint32_t flags) {
    if (script.refuse) return false;
    ++record.opened;
    record.flags = flags;
    record.menu = m;
    record.owner = owner;
    menu = m;
    selected = script.initial_selection;
    return create_with_style(creation_popup);
  }

  // The script starts once the menu's own loop has nothing else to do.
  bool idle() override {
    if (!script_posted && hwnd) {
      script_posted = true;
      PostMessageW(hwnd, script_message, 0, 0);
    }
    return false;
  }

  void end(MenuOption* chosen) {
    result = chosen;
    if (hwnd) close(close_no_ask | close_no_animation);
  }

  bool on_message(UINT message, WPARAM, LPARAM) override {
    if (message != script_message) return false;
    record.selection_at_loop = selected;
    if (script.during) script.during();
    if (is_alive(this) && hwnd && !script.stay_open)
      end(script.choice >= 0 && menu ? menu->option_at(script.choice) : nullptr);
    return true;
  }

  bool key_first(int key, int flags) override {
    record.keys.emplace_back(key, flags);
    return false;
  }

  // ---- the hooks ----
  static WindowBase* create(Control*) {
    ++record.made;
    return new StandInMenuWindow();
  }
  static StandInMenuWindow* self(WindowBase* w) { return static_cast<StandInMenuWindow*>(w); }
  static bool at_point(WindowBase* w, WindowBase* owner, Menu* m, uint32_t flags, int x, int y) {
    record.at_rect = false;
    record.point = Point(x, y);
    return self(w)->open(owner, m, flags);
  }
  static bool at_rect(WindowBase* w, WindowBase* owner, Menu* m, uint32_t flags, const Rect& r) {
    record.at_rect = true;
    record.rect = r;
    return self(w)->open(owner, m, flags);
  }
  static int selected_get(WindowBase* w) { return self(w)->selected; }
  static void selected_set(WindowBase* w, int i) { self(w)->selected = i; }
  static MenuOption* result_get(WindowBase* w) { return self(w)->result; }
  static void close_hook(WindowBase* w) { self(w)->end(nullptr); }
  static WindowBase* innermost(WindowBase* w) { return w; }
  static MenuOption* current(WindowBase* w) {
    return self(w)->menu ? self(w)->menu->option_at(self(w)->selected) : nullptr;
  }
  static void destroy(WindowBase* w) { delete self(w); }
  static bool key(WindowBase*, int k, int flags) {
    record.menu_keys.emplace_back(k, flags);
    return true;
  }

  static MenuWindowHooks hooks() {
    MenuWindowHooks h;
    h.create = create;
    h.popup_at_point = at_point;
    h.popup_at_rect = at_rect;
    h.selected_get = selected_get;
    h.selected_set = selected_set;
    h.result_get = result_get;
    h.close = close_hook;
    h.innermost = innermost;
    h.current_option = current;
    h.destroy = destroy;
    h.key = key;
    return h;
  }
};

// Installs the stand-in (and the popup entries of the input hooks) for one
// test, with a fresh script and record.
struct StandInMenuScope {
  MenuWindowHooks saved;
  InputHooks saved_input;
  explicit StandInMenuScope(MenuWindowHooks h = StandInMenuWindow::hooks()) {
    StandInMenuWindow::script = MenuScript{};
    StandInMenuWindow::record = MenuRecord{};
    saved = menu_window_hooks_set(&h);
    saved_input = input_hooks();
    menu_input_hooks_install();
  }
  ~StandInMenuScope() {
    menu_window_hooks_set(&saved);
    input_hooks_set(&saved_input);
    StandInMenuWindow::script = MenuScript{};
  }
};

// Answers every box with `answer` and keeps the requests.
struct BoxRecorder {
  static inline std::vector<MessageBoxRequest> boxes;
  static inline int answer = 0;
  MessageBoxRunner saved;
  BoxRecorder() {
    boxes.clear();
    answer = 0;
    saved = message_box_hook_set(record);
  }
  ~BoxRecorder() { message_box_hook_set(saved); }
  static int record(const MessageBoxRequest& r) {
    boxes.push_back(r);
    return answer;
  }
};

inline std::wstring wide_text(const String& s) {
  return s.length > 0 ? std::wstring(s.c_str_w(), s.length_w()) : std::wstring();
}
