// Helpers of the keyboard and mouse tests: the thread's key state set with
// SetKeyboardState (and put back), stand-ins for the message time, the
// asynchronous key state, the cursor position and timer starts, and a window
// that records what its input operations receive.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "qx/system/busy_state.h"
#include "qx/window/input_hooks.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/window_base.h"
#include "window_fixture.h"

// Sets the thread's key state for GetKeyState; the state before comes back
// at the end of the scope.
class KeyState {
 public:
  // The snapshot is taken before any call of set, so the destructor writes back what the thread
  // had, however often the test changes the keys in between.
  KeyState() { GetKeyboardState(saved_); }
  ~KeyState() { SetKeyboardState(saved_); }
  // The table starts from zero on each call, so a call replaces the keys of the call before it
  // instead of adding to them: set({VK_CONTROL}) followed by set({}) leaves no key down.
  void set(std::initializer_list<int> down, bool num_lock = false) {
    BYTE state[256] = {};
    for (int vk : down) state[vk] = 0x80;
    // The low bit is the toggle state and the high bit means held, so NumLock counts as switched
    // on here without being pressed.
    if (num_lock) state[VK_NUMLOCK] = 0x01;
    SetKeyboardState(state);
  }

 private:
  BYTE saved_[256] = {};
};

// The input sources and the asynchronous key state under the test's hand.
struct FakeInput {
  // The values are static because the sources are plain function pointers, which carry no object
  // to read them from.
  static inline uint32_t message_time = 100000;
  static inline POINT cursor{-5000, -5000};
  static inline bool alt_down = false;
  static inline std::vector<std::pair<UINT_PTR, UINT>> timers;

  static uint32_t time() { return message_time; }
  static bool cursor_pos(POINT* out) {
    *out = cursor;
    return true;
  }
  // Notes the request and still starts the real timer. With no timer procedure given, it reports
  // through WM_TIMER, so tests can check both the request and its effect.
  static UINT_PTR timer_set(HWND hwnd, UINT_PTR id, UINT ms) {
    timers.emplace_back(id, ms);
    return SetTimer(hwnd, id, ms, nullptr);
  }
  // Knows just the Alt key; other keys and the mouse buttons read as up. The high bit is the one
  // that says down, which makes the SHORT negative.
  static SHORT WINAPI async_state(int vk) {
    return static_cast<SHORT>((vk == VK_MENU && alt_down) ? 0x8000 : 0);
  }

  InputSources saved_sources;
  KeyStateReader saved_async;
  // The static values outlive the object, so they are set back here before the functions are
  // installed; otherwise a test would start with the timers and the clock of the one before.
  FakeInput() {
    message_time = 100000;
    cursor = POINT{-5000, -5000};
    alt_down = false;
    timers.clear();
    InputSources s;
    s.message_time = time;
    s.cursor_pos = cursor_pos;
    s.timer_set = timer_set;
    saved_sources = input_sources_set(&s);
    saved_async = async_key_state_reader_set(async_state);
  }
  ~FakeInput() {
    input_sources_set(&saved_sources);
    async_key_state_reader_set(saved_async);
  }
};

// Installs hooks for one test and takes them away again.
struct HooksScope {
  InputHooks saved;
  // The setter returns the hooks that were installed until now, so saving and installing are one
  // step. Nested scopes must end in reverse order, as locals do.
  explicit HooksScope(const InputHooks& hooks) : saved(input_hooks_set(&hooks)) {}
  ~HooksScope() { input_hooks_set(&saved); }
};

// Upper-case digits without prefix or leading zeros: 0x1000000F gives "1000000F" and 2 gives "2".
// Eight digits and the terminator fit the buffer.
inline std::string hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", v);
  return text;
}

// A window whose input operations write one line each into `log`.
class RecordingWindow : public WindowBase {
 public:
  std::vector<std::string> log;
  bool on_key_result = false;
  bool unhandled_result = false;
  bool wheel_result = false;
  std::string name = "w";
  // Lets several windows write into one list, each line led by the window's name, so that the
  // order between windows can be checked. The window does not own the list, which must outlive it.
  std::vector<std::string>* shared_log = nullptr;

  void add(const std::string& line) {
    log.push_back(line);
    if (shared_log) shared_log->push_back(name + " " + line);
  }
  static std::string key_text(int key, int flags) { return hex(static_cast<uint32_t>(key)) + " " + hex(flags); }
  static std::string at(const Point& p, int flags) {
    return std::to_string(p.x) + "," + std::to_string(p.y) + " " + hex(static_cast<uint32_t>(flags));
  }

  bool on_key(int key, int flags) override {
    add("key " + key_text(key, flags));
    return on_key_result;
  }
  bool key_unhandled(int key, int flags) override {
    add("unhandled " + key_text(key, flags));
    return unhandled_result;
  }
  // The result is fixed at false, unlike those of on_key and key_unhandled, which a test can
  // choose.
  bool key_hook(int key, int flags) override {
    add("hook " + key_text(key, flags));
    return false;
  }
  bool on_command(int id, LPARAM) override {
    add("command " + std::to_string(id));
    return true;
  }
  void settings_save_all() override { add("save all"); }
  void refresh_all() override { add("refresh all"); }

  bool on_left_down(const Point& p, int f) override { return rec("left down", p, f); }
  bool on_left_up(const Point& p, int f) override { return rec("left up", p, f); }
  bool on_left_click(const Point& p, int f) override { return rec("left click", p, f); }
  bool on_left_double_click(const Point& p, int f) override { return rec("left double", p, f); }
  bool on_right_down(const Point& p, int f) override { return rec("right down", p, f); }
  bool on_right_up(const Point& p, int f) override { return rec("right up", p, f); }
  bool on_right_click(const Point& p, int f) override { return rec("right click", p, f); }
  bool on_right_double_click(const Point& p, int f) override { return rec("right double", p, f); }
  bool on_middle_down(const Point& p, int f) override { return rec("middle down", p, f); }
  bool on_middle_up(const Point& p, int f) override { return rec("middle up", p, f); }
  bool on_middle_click(const Point& p, int f) override { return rec("middle click", p, f); }
  bool on_middle_double_click(const Point& p, int f) override { return rec("middle double", p, f); }
  // Recording comes first and the base class still does its own work, so leave and hover handling
  // that depends on it keeps running. The button operations above stop at the record.
  void on_mouse_move(const Point& p, int f) override {
    rec("move", p, f);
    WindowBase::on_mouse_move(p, f);
  }
  void on_mouse_leave() override {
    add("leave");
    WindowBase::on_mouse_leave();
  }
  // Only the steps are logged, with the six decimals of std::to_string: one step reads "wheel
  // 1.000000".
  bool on_mouse_wheel(const Point& p, double steps, int flags) override {
    add("wheel " + std::to_string(steps));
    return wheel_result;
  }
  bool on_mouse_hwheel(const Point& p, double steps, int flags) override {
    add("hwheel " + std::to_string(steps));
    return wheel_result;
  }

 private:
  bool rec(const char* what, const Point& p, int flags) {
    add(std::string(what) + " " + at(p, flags));
    return false;
  }
};

class InputTest : public WindowTest {
 protected:
  // A static function hides the one in the base class, so the base must be called by name. The key
  // tables are filled once for the suite, before any test translates a key.
  static void SetUpTestSuite() {
    WindowTest::SetUpTestSuite();
    key_tables_fill();
  }
  void SetUp() override {
    WindowTest::SetUp();
    // The flag lives outside the windows, so one left set by an earlier test would hold back the
    // menu mnemonics in this one.
    pending_alt_set(false);
  }
};
