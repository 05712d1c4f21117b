// Support of the popup menu window and context menu tests: the seams (menu
// font line height, text widths, the work area, ticks, sounds, settings),
// the menu window's hooks installed for the test and restored after it, and
// a runner that opens a real popup and drives it from a one-shot timer
// inside its nested loop, with a watchdog that closes a menu left open.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "qx/controls/menu_window.h"
#include "qx/system/sound.h"
#include "qx/system/ticks.h"
#include "qx/window/canvas.h"
#include "qx/window/input_hooks.h"
#include "qx/window/popup_menu.h"
#include "tests/window/draw_test_support.h"

struct MenuSeams {
  static inline int line = 18;
  static inline Rect bounds{0, 0, 1023, 767};
  static inline uint32_t now = 100000;
  static int line_height() { return line; }
  static int text_width(Canvas&, HFONT, const wchar_t*, int count) { return count * 7; }
  static Rect bounds_get(const Rect&, bool) { return bounds; }
  static uint32_t ticks() { return now; }
};

// The sounds the worker was asked to play, in order.
struct SoundLog {
  static inline std::mutex lock;
  static inline std::vector<std::wstring> played;
  static BOOL record(const wchar_t* sound, HMODULE, DWORD) {
    std::lock_guard<std::mutex> guard(lock);
    played.push_back(IS_INTRESOURCE(sound) ? L"#" : (sound ? sound : L""));
    return TRUE;
  }
  static void clear() {
    std::lock_guard<std::mutex> guard(lock);
    played.clear();
  }
  static size_t count(const wchar_t* name) {
    std::lock_guard<std::mutex> guard(lock);
    size_t n = 0;
    for (const std::wstring& s : played)
      if (s == name) ++n;
    return n;
  }
  // Waits (bounded) for the worker to have played the sound n times.
  static bool wait(const wchar_t* name, size_t n = 1) {
    for (int i = 0; i < 400 && count(name) < n; ++i) Sleep(5);
    return count(name) >= n;
  }
};

// Runs a popup whose script runs once the menu's loop is running.
struct PopupRunner {
  static inline std::function<void(MenuWindow*)> script;
  static inline bool watchdog_fired = false;
  static void CALLBACK fire(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    WindowBase* w = popup_menu_window_get();
    if (script && MenuWindow::is_menu_window(w)) {
      auto run = script;
      run(static_cast<MenuWindow*>(w));
    }
  }
  static void CALLBACK watchdog(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    watchdog_fired = true;
    popup_menu_close_active();
  }
  // The chosen option; the script must end the menu.
  static MenuOption* at_point(WindowBase& owner, Menu& menu, uint32_t flags, std::function<void(MenuWindow*)> s,
                              Control* owner_control = nullptr) {
    script = std::move(s);
    watchdog_fired = false;
    UINT_PTR t = SetTimer(nullptr, 0, 1, fire);
    UINT_PTR wd = SetTimer(nullptr, 0, 5000, watchdog);
    MenuOption* chosen = owner.popup_menu_at_point(Point(100, 100), &menu, flags, owner_control);
    KillTimer(nullptr, t);
    KillTimer(nullptr, wd);
    script = nullptr;
    EXPECT_FALSE(watchdog_fired) << "the menu stayed open";
    return chosen;
  }
  // Arms the script for a popup the test opens itself; the fixture's tear
  // down disarms it.
  static void arm(std::function<void(MenuWindow*)> s) {
    disarm();
    script = std::move(s);
    watchdog_fired = false;
    armed_fire = SetTimer(nullptr, 0, 1, fire);
    armed_watchdog = SetTimer(nullptr, 0, 5000, watchdog);
  }
  // Kills an armed run's timers: a watchdog left running would close the
  // menu of a later test, and a script left set would reach the locals of
  // a test that has ended.
  static void disarm() {
    if (armed_fire) KillTimer(nullptr, armed_fire);
    if (armed_watchdog) KillTimer(nullptr, armed_watchdog);
    armed_fire = armed_watchdog = 0;
    script = nullptr;
  }

 private:
  static inline UINT_PTR armed_fire = 0;
  static inline UINT_PTR armed_watchdog = 0;
};

// The menu's content painted into an enhanced metafile, whose records then
// go to `visit` with `seen` (what a test reads of the drawing: the texts,
// their places and colours).
inline void menu_paint_records(MenuWindow& mw, ENHMFENUMPROC visit, void* seen) {
  painted_records_visit([&](Canvas& canvas) { mw.paint_content(canvas); }, visit, seen);
}

class MenuTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    saved_hooks_ = menu_window_hooks();
    saved_input_ = input_hooks();
    controls_hooks_install();
    MenuSeams::line = 18;
    MenuSeams::bounds = Rect(0, 0, 1023, 767);
    MenuSeams::now = 100000;
    menu_line_height_function_set(MenuSeams::line_height);
    saved_width_ = menu_text_width_function_set(MenuSeams::text_width);
    menu_bounds_function_set(MenuSeams::bounds_get);
    saved_ticks_ = tick_function_set(MenuSeams::ticks);
    saved_sound_ = play_sound_function_set(SoundLog::record);
    SoundLog::clear();
  }
  void TearDown() override {
    PopupRunner::disarm();
    pump();
    menu_line_height_function_set(nullptr);
    menu_text_width_function_set(saved_width_);
    menu_bounds_function_set(nullptr);
    tick_function_set(saved_ticks_);
    wait_for_worker_idle();
    play_sound_function_set(saved_sound_);
    menu_window_hooks_set(&saved_hooks_);
    input_hooks_set(&saved_input_);
    ControlTest::TearDown();
  }
  static void wait_for_worker_idle() { Sleep(20); }

  // A menu window opened (not shown) on the owner.
  static bool open_menu(MenuWindow& mw, FormWindow& owner, Menu& menu, uint32_t flags = menu_from_run) {
    return mw.open(&owner, &menu, flags);
  }

  static void click(MenuWindow* mw, UINT down, UINT up, const Point& p, WPARAM keys = 0) {
    LPARAM at = MAKELPARAM(p.x, p.y);
    if (down) SendMessageW(mw->hwnd, down, keys, at);
    if (up && WindowBase::is_alive(mw) && mw->hwnd) SendMessageW(mw->hwnd, up, 0, at);
  }
  static Point row_centre(MenuWindow* mw, int index) {
    Rect r;
    mw->option_rect(index, r);
    return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

 private:
  MenuWindowHooks saved_hooks_;
  InputHooks saved_input_;
  MenuTextWidthFunction saved_width_ = nullptr;
  TickFunction saved_ticks_ = nullptr;
  PlaySoundFunction saved_sound_ = nullptr;
};
