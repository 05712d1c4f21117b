// The form window's common commands and the keyboard hook procedure.
#include <string>
#include <vector>

#include "control_fixture.h"
#include "qx/controls/button.h"
#include "qx/controls/keyboard_hook.h"
#include "qx/controls/window_command_common.h"
#include "qx/system/busy_state.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_commands.h"
#include "qx/window/window_system.h"

namespace {

// A form window whose registered key messages are taken off its queue.
class CommandWindow : public FormWindow {
 public:
  std::vector<std::string> log;
  // Takes the ups before the downs, so the log does not show the order between the two kinds. Each
  // entry holds the key, and a down also its data, so a test can compare what the hook passed on.
  void key_messages_take() {
    MSG msg;
    while (PeekMessageW(&msg, hwnd, key_up_message(), key_up_message(), PM_REMOVE))
      log.push_back("up " + std::to_string(msg.wParam));
    while (PeekMessageW(&msg, hwnd, key_down_message(), key_down_message(), PM_REMOVE))
      log.push_back("down " + std::to_string(msg.wParam) + " " + std::to_string(msg.lParam));
  }
};

class KeyProbe : public Control {
 public:
  bool wants = false;
  // Holds the keys the hook asked about, also those the probe did not want.
  std::vector<ControlArg> asked;
  bool hooked_key_wanted(ControlArg key) override {
    asked.push_back(key);
    return wants;
  }
};

class CountingButton : public ButtonControl {
 public:
  int clicks = 0;
  bool press_hook(int modifiers) override {
    ++clicks;
    return true;
  }
};

struct HookSeams {
  static inline uint32_t now = 0;
  static inline bool windows_down = false;
  static inline int next_calls = 0;
  static uint32_t tick() { return now; }
  static SHORT WINAPI key(int vk) {
    return (windows_down && (vk == VK_LWIN || vk == VK_RWIN)) ? static_cast<SHORT>(0x8000) : 0;
  }
  // Returns 0 and counts the call. The hook returns 1 for a key it swallows, so the result and the
  // count together show which way a key went.
  static LRESULT next(int, WPARAM, LPARAM) {
    ++next_calls;
    return 0;
  }
};

class WindowKeysHookTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    HookSeams::now = 1000;
    HookSeams::windows_down = false;
    HookSeams::next_calls = 0;
    // Each setter returns the function it replaces, and TearDown puts that one back.
    previous_tick_ = window_tick_count_set(HookSeams::tick);
    previous_key_ = async_key_state_reader_set(HookSeams::key);
    previous_next_ = keyboard_hook_next_set(HookSeams::next);
    // The hook spaces its posts in time, so what it remembers must not carry over from an earlier
    // test.
    form_keyboard_hook_reset();
  }
  void TearDown() override {
    window_tick_count_set(previous_tick_);
    async_key_state_reader_set(previous_key_);
    keyboard_hook_next_set(previous_next_);
    ControlTest::TearDown();
  }
  // The commands posted to the window, in order.
  static std::vector<UINT> posted_commands(HWND hwnd) {
    // Removes the commands as it reads them, so a second call sees only newer ones. The low word
    // of wParam is the command's id.
    std::vector<UINT> out;
    MSG msg;
    while (PeekMessageW(&msg, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) out.push_back(LOWORD(msg.wParam));
    return out;
  }

 private:
  TickCountFunction previous_tick_ = nullptr;
  KeyStateReader previous_key_ = nullptr;
  KeyboardHookProcedure previous_next_ = nullptr;
};

TEST_F(WindowKeysHookTest, CommonCommandsAndTheirFallThrough) {
  CommandWindow w;
  open(w);
  EXPECT_TRUE(w.hook_keys_wanted());
  CountingButton ok;
  ok.window_set(&w);
  ok.rect = Rect(0, 0, 20, 20);
  ok.shown_set(true);
  ok.default_set(true);
  EXPECT_TRUE(w.on_command(command_default_button, 0));
  EXPECT_EQ(ok.clicks, 1);
  EXPECT_TRUE(w.on_command(command_nothing, 0));
  // Set to 0 first, so the 1 read afterwards is the work of the command.
  w.balloon_disabled = 0;
  EXPECT_TRUE(w.on_command(command_balloons_off, 0));
  EXPECT_EQ(w.balloon_disabled, 1);
  // A number that is no command of the window system is not handled.
  EXPECT_FALSE(w.on_command(17999, 0));
  ok.detach_window();
  w.close(close_no_ask);
}

TEST_F(WindowKeysHookTest, CommonCommandsCycleAndRestoreTheFocus) {
  FormWindow w;
  open(w);
  SetForegroundWindow(w.hwnd);
  SetFocus(w.hwnd);
  pump();
  Probe a, b;
  for (Probe* p : {&a, &b}) {
    p->window_set(&w);
    p->rect = Rect(0, 0, 20, 20);
    p->shown_set(true);
  }
  // The cycle needs a known start. With two controls, next leads from the first to the second and
  // previous back again.
  ASSERT_TRUE(w.focus_to(&a, false));
  w.on_command(command_focus_next, 0);
  EXPECT_EQ(w.focus_control, &b);
  w.on_command(command_focus_previous, 0);
  EXPECT_EQ(w.focus_control, &a);
  // Set by hand to the control without the focus, so that restoring has a visible effect.
  w.remembered_focus_control = &b;
  w.on_command(command_focus_restore, 0);
  EXPECT_EQ(w.focus_control, &b);
  a.detach_window();
  b.detach_window();
  w.close(close_no_ask);
}

TEST_F(WindowKeysHookTest, HookIsInstalledByTheStartOfTheControls) {
  // The setter returns the procedure set before. Null is put in first, so what the second call
  // hands back can only come from the install, and the same call restores the former procedure.
  KeyboardHookProcedure before = keyboard_hook_procedure_set(nullptr);
  form_keyboard_hook_install();
  EXPECT_EQ(keyboard_hook_procedure_set(before), &form_keyboard_hook);
}

TEST_F(WindowKeysHookTest, WindowsDownIsSwallowedAndPostsFourTimesASecond) {
  FormWindow main;
  open(main);
  window_main_handle_set(main.hwnd);
  // Empties the queue, so commands from opening the window are not counted.
  posted_commands(main.hwnd);
  HookSeams::windows_down = true;
  // Held for one second, repeating every 100 ms.
  for (uint32_t t = 0; t <= 1000; t += 100) {
    HookSeams::now = 5000 + t;
    EXPECT_EQ(form_keyboard_hook(HC_ACTION, VK_DOWN, 1), 1);
  }
  // Eleven calls 100 ms apart give four posts. With at least 250 ms between posts they fall at 0,
  // 300, 600 and 900 ms, and the calls in between are only swallowed.
  EXPECT_EQ(posted_commands(main.hwnd), (std::vector<UINT>{command_minimize, command_minimize, command_minimize, command_minimize}));
  // The release is swallowed and posts nothing.
  HookSeams::now = 9000;
  // The top bit of the key data marks a release; the plain 1 used elsewhere is a first press with
  // a repeat count of 1.
  EXPECT_EQ(form_keyboard_hook(HC_ACTION, VK_DOWN, static_cast<LPARAM>(0xC0000001u)), 1);
  EXPECT_TRUE(posted_commands(main.hwnd).empty());
  // Maximised: the unmaximise command.
  main.state_set(state_maximized);
  // Far enough from the last post that the spacing cannot hold this one back. The same goes for
  // the later jump to 30000, where only the disabled window explains the missing command.
  HookSeams::now = 20000;
  EXPECT_EQ(form_keyboard_hook(HC_ACTION, VK_DOWN, 1), 1);
  EXPECT_EQ(posted_commands(main.hwnd), (std::vector<UINT>{command_unmaximize}));
  main.state_clear(state_maximized);
  // Not interactive: still swallowed, nothing posted.
  EnableWindow(main.hwnd, FALSE);
  HookSeams::now = 30000;
  EXPECT_EQ(form_keyboard_hook(HC_ACTION, VK_DOWN, 1), 1);
  EXPECT_TRUE(posted_commands(main.hwnd).empty());
  EnableWindow(main.hwnd, TRUE);
  EXPECT_EQ(HookSeams::next_calls, 0);
  // Down alone, other codes and suspended input go on.
  HookSeams::windows_down = false;
  EXPECT_EQ(form_keyboard_hook(HC_ACTION, VK_DOWN, 1), 0);
  HookSeams::windows_down = true;
  // HC_NOREMOVE means the message was only peeked at and stays in the queue, so acting on it could
  // handle the same key twice.
  EXPECT_EQ(form_keyboard_hook(HC_NOREMOVE, VK_DOWN, 1), 0);
  ASSERT_TRUE(input_suspend());
  EXPECT_EQ(form_keyboard_hook(HC_ACTION, VK_DOWN, 1), 0);
  input_resume();
  EXPECT_EQ(HookSeams::next_calls, 3);
  EXPECT_TRUE(posted_commands(main.hwnd).empty());
  // The main window handle is global, so it is changed back before the window behind it closes.
  window_main_handle_set(stand_in_main());
  main.close(close_no_ask);
}

TEST_F(WindowKeysHookTest, FunctionKeysPastANativeChildGoToTheOutermostWindow) {
  CommandWindow w;
  open(w);
  // A native edit field, not a window of the framework. The hook has to walk up from it to find
  // the control to ask.
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, w.hwnd, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(edit, nullptr);
  SetForegroundWindow(w.hwnd);
  SetFocus(w.hwnd);
  pump();
  KeyProbe probe;
  probe.window_set(&w);
  probe.rect = Rect(0, 0, 20, 20);
  probe.shown_set(true);
  SetFocus(edit);
  ASSERT_EQ(GetFocus(), edit);
  // The control that wraps the native child keeps the window's focus.
  w.focus_control = &probe;
  w.log.clear();

  struct Case {
    bool wants;
    WPARAM key;
    LPARAM data;
    LRESULT result;
    const char* logged;
  };
  // The first key is asked about but not wanted, and the letter goes on although the probe would
  // take it, since the hook does not route letters. A routed key keeps its code and data: 0x3B0001
  // is 3866625 in the log. The F12 data has the top bit set, so it arrives as an up message.
  const Case cases[] = {
      {false, VK_F1, 1, 0, nullptr},
      {true, VK_F1, 0x3B0001, 1, "down 112 3866625"},
      {true, VK_F12, static_cast<LPARAM>(0xC0580001u), 1, "up 123"},
      {true, VK_DELETE, 1, 1, "down 46 1"},
      {true, 'A', 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    probe.wants = c.wants;
    int next_before = HookSeams::next_calls;
    EXPECT_EQ(form_keyboard_hook(HC_ACTION, c.key, c.data), c.result) << c.key;
    // A key that goes on reaches the next hook exactly once, and a swallowed one not at all.
    EXPECT_EQ(HookSeams::next_calls, next_before + (c.result ? 0 : 1)) << c.key;
    w.key_messages_take();
    if (c.logged) {
      EXPECT_EQ(w.log, (std::vector<std::string>{c.logged})) << c.key;
    } else {
      EXPECT_TRUE(w.log.empty()) << c.key;
    }
    w.log.clear();
  }
  // Only keys the hook routes ask the control.
  EXPECT_EQ(probe.asked.size(), 4u);

  // A disabled outermost window or another popup of it: the key goes on.
  probe.wants = true;
  EnableWindow(w.hwnd, FALSE);
  // Set again after each change of window state or focus, so that a missing focus control cannot
  // be the reason why the key goes on.
  w.focus_control = &probe;
  EXPECT_EQ(form_keyboard_hook(HC_ACTION, VK_F1, 1), 0);
  EnableWindow(w.hwnd, TRUE);
  SetFocus(edit);
  w.focus_control = &probe;
  // The parent given for a popup becomes its owner, which makes it a candidate for
  // GetLastActivePopup.
  HWND popup = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, w.hwnd, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  SetActiveWindow(popup);
  SetFocus(edit);
  w.focus_control = &probe;
  // Windows may refuse the activation. The check runs only if the popup really became the last
  // active one.
  if (GetLastActivePopup(w.hwnd) == popup) {
    EXPECT_EQ(form_keyboard_hook(HC_ACTION, VK_F1, 1), 0);
  }
  DestroyWindow(popup);
  w.key_messages_take();
  EXPECT_TRUE(w.log.empty());
  probe.detach_window();
  DestroyWindow(edit);
  w.close(close_no_ask);
}

TEST_F(WindowKeysHookTest, OnlyTheFirstFrameworkWindowUpFromTheFocusIsAsked) {
  CommandWindow outer;
  open(outer);
  // A framework child window without a focus control inside the outer one,
  // whose own focus control would take the key.
  FormWindow inner;
  ASSERT_TRUE(inner.create_with_style(0x3F));
  // SetParent does not change the child and popup styles, so the window is made a child before it
  // is moved into the outer one.
  SetWindowLongPtrW(inner.hwnd, GWL_STYLE, WS_CHILD | WS_VISIBLE);
  SetParent(inner.hwnd, outer.hwnd);
  SetForegroundWindow(outer.hwnd);
  SetFocus(outer.hwnd);
  pump();
  KeyProbe probe;
  probe.wants = true;
  probe.window_set(&outer);
  probe.rect = Rect(0, 0, 20, 20);
  probe.shown_set(true);
  SetFocus(inner.hwnd);
  ASSERT_EQ(GetFocus(), inner.hwnd);
  outer.focus_control = &probe;
  outer.log.clear();
  // The search upward from the focus stops at the inner window because it belongs to the
  // framework, though it has no focus control. The outer probe wants the key but must not even be
  // asked.
  EXPECT_EQ(form_keyboard_hook(HC_ACTION, VK_F1, 1), 0);
  EXPECT_TRUE(probe.asked.empty());
  probe.detach_window();
  // The inner window closes first, as destroying the outer one would take its child windows along.
  inner.close(close_no_ask);
  outer.close(close_no_ask);
}

}  // namespace
