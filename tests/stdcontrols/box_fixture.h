// Fixture of the box tests: real boxes under the window system, each ended
// by a step that a one-shot thread timer runs inside the box's own loop; a
// watchdog closes a box still open after 5 s and fails the test. The timer
// may fire before the box is open (a box pumps the waiting messages before
// it makes its window): it then waits another round. Sounds,
// ticks and speech are recorded through their seams.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editbox_fixture.h"
#include "qx/controls/control_error_box.h"
#include "qx/controls/popup_services.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/sound.h"
#include "qx/window/window_class.h"
#include "qx/window/window_seams.h"

struct BoxRecord {
  static inline std::vector<std::string> sounds;
  static inline std::vector<std::wstring> spoken;
  static inline uint32_t ticks = 100000;
  static inline std::vector<std::pair<int, bool>> settings_written;
  static void sound(const char* event) { sounds.emplace_back(event); }
  static uint32_t tick() { return ticks; }
  static bool speak(const wchar_t* text) {
    spoken.emplace_back(text);
    return true;
  }
  static void bool_set(int index, bool value) { settings_written.emplace_back(index, value); }
};

class BoxTest : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    BoxRecord::sounds.clear();
    BoxRecord::spoken.clear();
    BoxRecord::settings_written.clear();
    BoxRecord::ticks = 100000;
    old_hook_ = message_box_hook_set(nullptr);
    message_box_windows_install();
    old_recorder_ = sound_event_recorder_set(BoxRecord::sound);
    old_ticks_ = window_tick_count_set(BoxRecord::tick);
    PopupServices services;
    services.speak = BoxRecord::speak;
    popup_services_set(&services);
    WindowSettingsStore store;
    store.bool_set = BoxRecord::bool_set;
    window_settings_store_set(&store);
    steps().clear();
  }
  void TearDown() override {
    window_settings_store_set(nullptr);
    popup_services_set(nullptr);
    window_tick_count_set(old_ticks_);
    sound_event_recorder_set(old_recorder_);
    message_box_windows_set(nullptr);
    control_error_box_hooks.run = nullptr;
    message_box_hook_set(old_hook_);
    watchdog_stop();
    EditboxTest::TearDown();
  }

  using Step = std::function<void(MessageBoxWindow&)>;
  static std::vector<Step>& steps() {
    static std::vector<Step> s;
    return s;
  }

  // The open box of this thread (the last created first), or null.
  static MessageBoxWindow* open_box() {
    MessageBoxWindow* found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM out) -> BOOL {
          auto* box = dynamic_cast<MessageBoxWindow*>(window_from_hwnd(h));
          if (box && IsWindowVisible(h)) {
            *reinterpret_cast<MessageBoxWindow**>(out) = box;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  }

  static void CALLBACK step_timer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    step_timer_id_ = 0;
    if (steps().empty()) return;
    MessageBoxWindow* box = open_box();
    if (!box) {
      step_timer_id_ = SetTimer(nullptr, 0, 20, step_timer);
      return;
    }
    Step step = steps().front();
    steps().erase(steps().begin());
    step(*box);
    if (!steps().empty() && !step_timer_id_) step_timer_id_ = SetTimer(nullptr, 0, 20, step_timer);
  }

  static void CALLBACK watchdog(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (MessageBoxWindow* box = open_box()) {
      ADD_FAILURE() << "box still open after 5 s";
      box->close(close_no_ask);
    }
  }

  // Runs the steps one after another inside the next box's loop.
  static void when_open(std::initializer_list<Step> list) {
    for (const Step& s : list) steps().push_back(s);
    if (!step_timer_id_) step_timer_id_ = SetTimer(nullptr, 0, 20, step_timer);
    watchdog_id_ = SetTimer(nullptr, 0, 5000, watchdog);
  }
  // Ends the timers; a step still waiting means its box never opened.
  static void watchdog_stop() {
    if (watchdog_id_) KillTimer(nullptr, watchdog_id_);
    watchdog_id_ = 0;
    if (step_timer_id_) KillTimer(nullptr, step_timer_id_);
    step_timer_id_ = 0;
    if (!steps().empty()) ADD_FAILURE() << steps().size() << " step(s) left: no box open for them";
    steps().clear();
  }

  static inline UINT_PTR watchdog_id_ = 0;
  static inline UINT_PTR step_timer_id_ = 0;

 private:
  MessageBoxRunner old_hook_ = nullptr;
  SoundEventRecorder old_recorder_ = nullptr;
  TickCountFunction old_ticks_ = nullptr;
};

inline String w_string(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}
