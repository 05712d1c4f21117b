/*
 * Exercises the keyboard path from a virtual key, through the window messages, to the dispatch of
 * a key code. Tests call the dispatch directly or send and post real messages, then compare the
 * lines that the recording window wrote, in order. An open popup takes the key first; otherwise
 * on_key is asked, the window's accelerators win over the shared shortcut list, and a key that
 * nothing claims ends in key_unhandled. The hook functions write into file-wide variables, which
 * the fixture empties before each test. Modifier flags add up from Shift 1, Ctrl 2 and Alt 4.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_test_support.h"
#include "qx/window/message_handlers.h"

namespace {

// Named keys lie above the base, far from character codes, so k(0x12), logged as 10000012, cannot
// be mistaken for a character.
constexpr int32_t k(int n) { return key_code_base + n; }

// Kept apart from the other hook calls so that steps compare as numbers; 0.5 has an exact binary
// form.
std::vector<double> font_steps;
void font_step(double points) { font_steps.push_back(points); }

std::vector<std::string> hook_calls;
// Null means that no popup is open. The window belongs to the test that sets it.
WindowBase* popup_window = nullptr;
WindowBase* innermost_popup() { return popup_window; }
// Clearing the pointer matters as much as the record: the next key must find no popup and go to
// the window itself.
bool close_popup() {
  hook_calls.push_back("popup closed");
  popup_window = nullptr;
  return true;
}
// Returning true claims the key, so the dispatch of Alt+F ends here with "mnemonic 46".
bool mnemonic(WindowBase*, int character) {
  hook_calls.push_back("mnemonic " + hex(static_cast<uint32_t>(character)));
  return true;
}
void resize(WindowBase*, double fraction) { hook_calls.push_back("resize " + std::to_string(fraction)); }
void image_copy(WindowBase*, double scale) { hook_calls.push_back("copy " + std::to_string(scale)); }
void image_capture(WindowBase*) { hook_calls.push_back("capture"); }
void window_menu(WindowBase*) { hook_calls.push_back("window menu"); }

// Hooks that are not named here, such as balloon_key, keep the default of InputHooks.
InputHooks recording_hooks() {
  InputHooks h;
  h.popup_innermost = innermost_popup;
  h.popup_close_active = close_popup;
  h.menu_bar_mnemonic = mnemonic;
  h.resize_by_fraction = resize;
  h.image_copy = image_copy;
  h.image_capture = image_capture;
  h.window_menu_show = window_menu;
  h.font_size_add = font_step;
  return h;
}

SHORT WINAPI left_button_held(int vk) { return static_cast<SHORT>(vk == VK_LBUTTON ? 0x8000 : 0); }

// A null window covers every window of the thread. The message is left in the queue, so asking
// changes nothing.
bool key_messages_waiting() {
  MSG msg;
  return PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) != FALSE;
}

// Tells a posted command from one that was called directly: only the posted one waits here.
bool command_waiting(HWND hwnd) {
  MSG msg;
  return PeekMessageW(&msg, hwnd, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) != FALSE;
}

class KeyboardTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    font_steps.clear();
    hook_calls.clear();
    popup_window = nullptr;
  }
};

// The key and flags are compared only when translated is true; the zeros in the other rows are
// fillers.
struct TranslateCase {
  const char* name;
  uint32_t vk;
  bool key_down;
  std::vector<int> held;
  bool num_lock;
  bool translated;
  int32_t key;
  uint32_t flags;
};

}  // namespace

TEST_F(KeyboardTest, KeyTranslation) {
  // The keypad digits have consecutive codes: 0 is 0x10000017, so 5 is 0x1000001C, the same code
  // that Clear gives without NumLock. Shift+2 released gives the shifted character 0x40, yet with
  // Ctrl held the code stays '2' and Shift shows in the flags alone, 2 + 1 = 3.
  const TranslateCase cases[] = {
      {"keypad digit with NumLock comes as a character", VK_NUMPAD0, true, {}, true, false, 0, 0},
      {"Ctrl+keypad 0", VK_NUMPAD0, true, {VK_CONTROL}, true, true, 0x10000017, 2},
      {"Alt+keypad 5", VK_NUMPAD5, true, {VK_MENU}, true, true, 0x1000001C, 4},
      {"Clear released without NumLock", VK_CLEAR, false, {}, false, true, 0x1000001C, 0},
      {"keypad 0 released with NumLock", VK_NUMPAD0, false, {}, true, false, 0, 0},
      {"Shift+keypad 8 released: the navigation key", VK_NUMPAD8, false, {VK_SHIFT}, true, true, k(7), 1},
      {"Ctrl+A", 'A', true, {VK_CONTROL}, false, true, 'A', 2},
      {"Ctrl+Shift+A", 'A', true, {VK_CONTROL, VK_SHIFT}, false, true, 'A', 3},
      {"A alone comes as a character", 'A', true, {}, false, false, 0, 0},
      {"Shift+2 released", '2', false, {VK_SHIFT}, false, true, 0x40, 1},
      {"Ctrl+2: the plain code", '2', true, {VK_CONTROL, VK_SHIFT}, false, true, '2', 3},
      {"Shift+F5", VK_F5, true, {VK_SHIFT}, false, true, 0x1000000F, 1},
      {"F5", VK_F5, true, {}, false, true, 0x1000000F, 0},
      {"Alt+F4", VK_F4, true, {VK_MENU}, false, true, k(0xE), 4},
      {"a key outside the tables", VK_LWIN, true, {VK_CONTROL}, false, false, 0, 0},
      {"Ctrl+Alt+Shift+keypad +", VK_ADD, true, {VK_CONTROL, VK_MENU, VK_SHIFT}, true, true, k(0x21), 7},
  };
  // Serves only to put the thread's state back at the end; the rows write their own tables below.
  KeyState keys;
  for (const TranslateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Built from zero in each round, so no held key carries over from the row before.
    BYTE state[256] = {};
    for (int vk : c.held) state[vk] = 0x80;
    if (c.num_lock) state[VK_NUMLOCK] = 1;
    SetKeyboardState(state);
    // Values that no row expects, so an output that was not written would be noticed.
    Keystroke out{-1, 0xFFFF};
    ASSERT_EQ(key_translate(c.vk, c.key_down, &out), c.translated);
    if (!c.translated) continue;
    EXPECT_EQ(out.key, c.key);
    EXPECT_EQ(out.flags, c.flags);
  }
}

TEST_F(KeyboardTest, AnAcceleratorGoesToOnCommandAndPostsNothing) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  pump();  // the commands that creation posts
  w.log.clear();
  w.accelerator_add(k(0x12), 2, 501);  // Ctrl+F8
  // The same key is also put into the shared list under another id; command 501 in the log, and
  // not 601, shows that the window's own binding is used.
  shortcut_add(k(0x12), 2, 601);
  EXPECT_TRUE(w.key_dispatch(k(0x12), 2));
  EXPECT_EQ(w.log, (std::vector<std::string>{"key 10000012 2", "command 501"}));
  // on_command was called during the dispatch itself, so nothing may be left in the queue.
  EXPECT_FALSE(command_waiting(w.hwnd));
  w.close(close_no_ask);
}

TEST_F(KeyboardTest, OnKeyStopsTheChainBeforeTheAccelerator) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  w.accelerator_add('B', 2, 502);
  // Once on_key claims the key, the accelerator for Ctrl+B is not looked at, and the log has no
  // "command 502".
  w.on_key_result = true;
  EXPECT_TRUE(w.key_dispatch('B', 2));
  EXPECT_EQ(w.log, (std::vector<std::string>{"key 42 2"}));
  w.close(close_no_ask);
}

TEST_F(KeyboardTest, AnUnboundKeyReachesKeyUnhandled) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // Nothing is bound to Ctrl+Q (0x51), so the dispatch returns what key_unhandled answers: false
  // here, and true for F9 after the switch below.
  EXPECT_FALSE(w.key_dispatch('Q', 2));
  w.unhandled_result = true;
  EXPECT_TRUE(w.key_dispatch(k(0x13), 0));
  EXPECT_EQ(w.log, (std::vector<std::string>{"key 51 2", "unhandled 51 2", "key 10000013 0",
                                             "unhandled 10000013 0"}));
  w.close(close_no_ask);
}

TEST_F(KeyboardTest, AListedShortcutPostsItsCommand) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  pump();  // the commands that creation posts
  w.log.clear();
  // Makes sure the queue holds no command yet, so the one found after the dispatch must come from
  // the shortcut.
  ASSERT_FALSE(command_waiting(w.hwnd));
  shortcut_add(k(0x13), 3, 603);  // Ctrl+Shift+F9
  EXPECT_EQ(shortcut_find(k(0x13), 3), 603);
  // True means that the command was posted, not that it has run: the log shows the key alone until
  // pump delivers the message.
  EXPECT_TRUE(w.key_dispatch(k(0x13), 3));
  EXPECT_EQ(w.log, (std::vector<std::string>{"key 10000013 3"}));
  EXPECT_TRUE(command_waiting(w.hwnd));
  pump();
  EXPECT_EQ(w.log, (std::vector<std::string>{"key 10000013 3", "command 603"}));
  w.close(close_no_ask);
}

TEST_F(KeyboardTest, ShortcutListKeepsValidIdsOnceInOrder) {
  // The list is shared and may already hold entries, so the counts are compared with this start
  // value.
  int before = shortcut_count();
  // Id 0 and the first id above the range, 18026, are dropped without a trace.
  shortcut_add('Z', 6, 0);
  shortcut_add('Z', 6, 18026);
  EXPECT_EQ(shortcut_count(), before);
  shortcut_add('Z', 6, 700);
  // An exact repeat is dropped, but 701 for the same key is added behind 700, which makes two new
  // entries.
  shortcut_add('Z', 6, 700);
  shortcut_add('Z', 6, 701);
  EXPECT_EQ(shortcut_count(), before + 2);
  EXPECT_EQ(shortcut_find('Z', 6), 700);  // the first listed wins
  // The flags must match exactly: 7 is not 6. The answer 0 means not found, which is why 0 cannot
  // be a valid id.
  EXPECT_EQ(shortcut_find('Z', 7), 0);
  EXPECT_FALSE(shortcut_post(nullptr, 'Z', 7));
}

TEST_F(KeyboardTest, AcceleratorIdsAndRebinding) {
  WindowBase w;
  struct {
    int command;
    bool stored;
  } cases[] = {{0, false}, {18026, false}, {-1, false}, {1, true}, {18025, true}};
  int32_t key = 'a';
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    w.accelerator_add(key, 4, c.command);
    EXPECT_EQ(w.accelerator_find(key, 4), c.stored ? c.command : 0);
    // A key of its own for each row, so a refused id cannot hide behind an accepted one.
    ++key;
  }
  EXPECT_EQ(w.accelerators.count, 2);
  EXPECT_EQ(w.accelerators.bucket_count(), accelerator_buckets);
  w.accelerator_add('x', 1, 10);
  // A second binding replaces the first, so 11 is found and the count grows by one, from 2 to 3.
  // The shortcut list does the opposite and keeps the first.
  w.accelerator_add('x', 1, 11);
  EXPECT_EQ(w.accelerator_find('x', 1), 11);
  EXPECT_EQ(w.accelerator_find('x', 0), 0);
  EXPECT_EQ(w.accelerators.count, 3);
  // Binds the key 0x1000000B without modifiers to command 11377.
  w.accelerator_help_add();
  EXPECT_EQ(w.accelerator_find(0x1000000B, 0), 11377);
}

TEST_F(KeyboardTest, AltF4ClosesUnlessTheWindowKeepsF4) {
  // Each of these bits is enough by itself to refuse Alt+F4. The second lies in the upper half of
  // the state, so the literal has to be 64 bits wide before the shift.
  const uint64_t keeps[] = {0x80, 0x4ull << 32, 0x100};
  for (uint64_t bits : keeps) {
    SCOPED_TRACE(bits);
    RecordingWindow w;
    ASSERT_TRUE(w.create_with_style(0x3F));
    w.state_set(bits);
    EXPECT_FALSE(w.key_dispatch(k(0xE), 4));
    EXPECT_NE(w.hwnd, nullptr);
    w.state_clear(bits);
    w.close(close_no_ask);
  }
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // The window is destroyed within the dispatch, and the object stays usable with a null handle,
  // so no close follows.
  EXPECT_TRUE(w.key_dispatch(k(0xE), 4));
  EXPECT_EQ(w.hwnd, nullptr);
}

TEST_F(KeyboardTest, CtrlF4OnAWindowThatKeepsF4ReachesKeyUnhandled) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  w.state_set(0x80);
  // A refused Ctrl+F4 is passed on, so the true below comes from key_unhandled and not from a
  // close. The check of the handle confirms it.
  w.unhandled_result = true;
  EXPECT_TRUE(w.key_dispatch(k(0xE), 2));
  EXPECT_EQ(w.log.back(), "unhandled 1000000E 2");
  EXPECT_NE(w.hwnd, nullptr);
  w.state_clear(0x80);
  // With the bit cleared the same key closes the window.
  EXPECT_TRUE(w.key_dispatch(k(0xE), 2));
  EXPECT_EQ(w.hwnd, nullptr);
}

TEST_F(KeyboardTest, EscapeClosesWithTheHighStateBit) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // Escape is 27, logged as 1B. Without the state bit it is an ordinary unbound key.
  EXPECT_FALSE(w.key_dispatch(27, 0));
  EXPECT_EQ(w.log.back(), "unhandled 1B 0");
  EXPECT_NE(w.hwnd, nullptr);
  // Bit 33 of the state makes Escape close the window.
  w.state_set(0x2ull << 32);
  EXPECT_TRUE(w.key_dispatch(27, 0));
  EXPECT_EQ(w.hwnd, nullptr);
}

TEST_F(KeyboardTest, CtrlKeypadPlusAndMinusStepTheFontAndDropWaitingKeys) {
  // Records the font steps instead of changing the real font size that other tests measure with.
  HooksScope hooks(recording_hooks());
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // A key press left in the queue, which the font step has to drop.
  PostMessageW(w.hwnd, WM_KEYDOWN, 'X', 0);
  ASSERT_TRUE(key_messages_waiting());
  {
    // Through the real key message: Ctrl + VK_ADD.
    KeyState keys;
    keys.set({VK_CONTROL});
    // A sent message goes straight to the window procedure, past the queue, so the posted press is
    // still waiting when the step runs.
    EXPECT_EQ(SendMessageW(w.hwnd, WM_KEYDOWN, VK_ADD, 1), 0);
  }
  EXPECT_EQ(font_steps, (std::vector<double>{0.5}));
  EXPECT_FALSE(key_messages_waiting());
  // Keypad minus takes half a point off. Neither key appears as unhandled, since the built-in step
  // claims it.
  EXPECT_TRUE(w.key_dispatch(k(0x22), 2));
  EXPECT_EQ(font_steps, (std::vector<double>{0.5, -0.5}));
  EXPECT_EQ(w.log, (std::vector<std::string>{"key 10000021 2", "key 10000022 2"}));
  w.close(close_no_ask);
}

TEST_F(KeyboardTest, BuiltInKeysOfEachModifierSet) {
  HooksScope hooks(recording_hooks());
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // The result and the effect are separate: k(0x27) runs the capture and still returns false,
  // while an Alt key without a meaning returns false and calls nothing.
  struct {
    int32_t key;
    uint32_t flags;
    bool result;
    const char* call;  // the hook or operation called, or null
  } cases[] = {
      {k(0xF), 4, true, "refresh all"},
      {' ', 4, true, "window menu"},
      {k(0x10), 1, true, "resize 0.050000"},
      {k(0x11), 1, true, "resize -0.050000"},
      {k(0xF), 6, true, "copy 1.000000"},
      {k(0xF), 7, true, "save all"},
      {k(0x27), 0, false, "capture"},
      {k(0x12), 4, false, nullptr},  // any other Alt key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(RecordingWindow::key_text(c.key, c.flags));
    w.log.clear();
    hook_calls.clear();
    EXPECT_EQ(w.key_dispatch(c.key, c.flags), c.result);
    // Effects show up in two places: hooks write to hook_calls, while save_all and refresh_all
    // write to the window's log. Joining them lets one comparison cover both; the key and
    // unhandled lines are left out because they only trace the dispatch.
    std::vector<std::string> calls = hook_calls;
    for (const std::string& line : w.log)
      if (line.rfind("key ", 0) != 0 && line.rfind("unhandled ", 0) != 0) calls.push_back(line);
    if (c.call)
      EXPECT_EQ(calls, (std::vector<std::string>{c.call}));
    else
      EXPECT_TRUE(calls.empty());
  }
  // Enlarging and shrinking are refused by their state bits and the byte.
  hook_calls.clear();
  // This bit refuses enlarging, and the byte set below refuses shrinking. The keys still count as
  // handled, so only the missing hook call shows the refusal.
  w.state_set(0x800);
  EXPECT_TRUE(w.key_dispatch(k(0x10), 1));
  w.state_clear(0x800);
  w.key_text_hidden[1] = 1;
  EXPECT_TRUE(w.key_dispatch(k(0x11), 1));
  EXPECT_TRUE(hook_calls.empty());
  w.close(close_no_ask);
}

TEST_F(KeyboardTest, CtrlF6MinimisesUnlessRefused) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F | creation_show));
  // The byte and the state bit are tried one at a time, as each must be enough alone. The dispatch
  // returns true although the window is not minimised.
  w.key_text_hidden[0] = 1;
  EXPECT_TRUE(w.key_dispatch(k(0x10), 2));
  EXPECT_FALSE(IsIconic(w.hwnd));
  w.key_text_hidden[0] = 0;
  w.state_set(state_no_minimize);
  EXPECT_TRUE(w.key_dispatch(k(0x10), 2));
  EXPECT_FALSE(IsIconic(w.hwnd));
  w.close(close_no_ask);
}

TEST_F(KeyboardTest, AltKeypadDigitsHoldTheMnemonicsUntilAltIsReleased) {
  HooksScope hooks(recording_hooks());
  RecordingWindow w;
  Deque<Menu> bar;
  // The empty bar is enough for the window to count as having a menu bar; the mnemonic hook
  // answers in its place.
  w.menu_bar = &bar;
  // A popup without a system menu: the default procedure's Alt handling
  // has no menu to enter.
  ASSERT_TRUE(w.create_with_style(creation_popup));
  EXPECT_TRUE(w.key_dispatch('F', 4));
  EXPECT_EQ(hook_calls, (std::vector<std::string>{"mnemonic 46"}));
  // Alt with keypad 0 or keypad plus raises the flag and returns false, so the key is left
  // unclaimed. The flag is cleared in each round so that each code proves itself.
  for (int32_t code : {0x10000017, 0x10000021}) {
    pending_alt_set(false);
    EXPECT_FALSE(w.key_dispatch(code, 4));
    EXPECT_TRUE(pending_alt_get());
  }
  EXPECT_FALSE(w.key_dispatch(0x10000022, 4));  // keypad - is no digit
  hook_calls.clear();
  // The same Alt+F that reached the mnemonic before is held back while the flag is up.
  EXPECT_FALSE(w.key_dispatch('F', 4));
  EXPECT_TRUE(hook_calls.empty());
  // Any key message of VK_MENU but WM_KEYDOWN clears the flag.
  SendMessageW(w.hwnd, WM_KEYDOWN, VK_MENU, 0);
  EXPECT_TRUE(pending_alt_get());
  for (UINT message : {WM_KEYUP, WM_SYSKEYUP, WM_SYSKEYDOWN}) {
    // Raised again in each round, as the message before has just cleared it.
    pending_alt_set(true);
    SendMessageW(w.hwnd, message, VK_MENU, 0);
    EXPECT_FALSE(pending_alt_get()) << message;
  }
  // With Alt released the mnemonic works again.
  EXPECT_TRUE(w.key_dispatch('F', 4));
  EXPECT_EQ(hook_calls, (std::vector<std::string>{"mnemonic 46"}));
  // The bar is declared after the window and so is destroyed before it; the pointer must not
  // outlast the bar.
  w.menu_bar = nullptr;
  w.close(close_no_ask);
}

TEST_F(KeyboardTest, AnOpenPopupTakesKeysAndEscapeClosesIt) {
  HooksScope hooks(recording_hooks());
  RecordingWindow w;
  RecordingWindow popup;
  ASSERT_TRUE(w.create_with_style(0x3F));
  ASSERT_TRUE(popup.create_with_style(0x3F));
  popup_window = &popup;
  // The key is dispatched to the popup instead: its log has both lines, the window's has none, and
  // the false is the popup's answer.
  EXPECT_FALSE(w.key_dispatch('Q', 2));
  EXPECT_TRUE(w.log.empty());
  EXPECT_EQ(popup.log, (std::vector<std::string>{"key 51 2", "unhandled 51 2"}));
  // Escape goes to the close hook, which clears the popup pointer. The window underneath stays
  // open.
  EXPECT_TRUE(w.key_dispatch(27, 0));
  EXPECT_EQ(hook_calls, (std::vector<std::string>{"popup closed"}));
  EXPECT_NE(w.hwnd, nullptr);
  popup.close(close_no_ask);
  w.close(close_no_ask);
}

TEST_F(KeyboardTest, CharactersAndTheirGates) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  KeyState keys;
  // All three modifiers are held, yet the lines below carry flag 1 alone: for characters, Ctrl and
  // Alt are left out.
  keys.set({VK_CONTROL, VK_MENU, VK_SHIFT});
  // These control codes are answered with 0 and reach no operation.
  for (WPARAM c : {WPARAM{1}, WPARAM{31}, WPARAM{127}}) EXPECT_EQ(SendMessageW(w.hwnd, WM_CHAR, c, 1), 0);
  EXPECT_TRUE(w.log.empty());
  w.on_key_result = true;
  EXPECT_EQ(SendMessageW(w.hwnd, WM_CHAR, 'a', 1), 0);
  // A character above the ASCII range arrives with its code unchanged.
  EXPECT_EQ(SendMessageW(w.hwnd, WM_CHAR, 0xE9, 1), 0);
  EXPECT_EQ(w.log, (std::vector<std::string>{"key 61 1", "key E9 1"}));
  EXPECT_EQ(SendMessageW(w.hwnd, WM_SYSCHAR, VK_BACK, 1), 0);
  w.close(close_no_ask);
}

TEST_F(KeyboardTest, KeyMessagesTakeTheirPaths) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  KeyState keys;
  // With no modifier held, the flags in the lines below are 0.
  keys.set({});
  // A posted "Quillox KeyDown" is a key press, "Quillox KeyUp" a release.
  ASSERT_NE(key_down_message(), 0u);
  pump();  // the commands that creation posts
  w.log.clear();
  // The press runs through on_key and key_unhandled, while the release that follows goes to
  // key_hook alone.
  PostMessageW(w.hwnd, key_down_message(), VK_F5, 1);
  PostMessageW(w.hwnd, key_up_message(), VK_F6, 1);
  pump();
  EXPECT_EQ(w.log, (std::vector<std::string>{"key 1000000F 0", "unhandled 1000000F 0", "hook 10000010 0"}));
  // Print Screen arrives only as a release and is dispatched.
  w.log.clear();
  // Although it is a release, it is logged like a press, with no hook line.
  SendMessageW(w.hwnd, WM_KEYUP, VK_SNAPSHOT, 1);
  EXPECT_EQ(w.log, (std::vector<std::string>{"key 10000027 0", "unhandled 10000027 0"}));
  // A key that makes a character is left to WM_CHAR.
  w.log.clear();
  // The message is sent directly, so no message loop turns it into a WM_CHAR and the log stays
  // empty.
  SendMessageW(w.hwnd, WM_KEYDOWN, 'A', 1);
  EXPECT_TRUE(w.log.empty());
  w.close(close_no_ask);
}

TEST_F(KeyboardTest, SuspendedInputAndAClosingWindowDropKeys) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  KeyState keys;
  keys.set({});
  // Must be paired with input_resume, or keys would stay blocked for later tests.
  ASSERT_TRUE(input_suspend());
  EXPECT_EQ(SendMessageW(w.hwnd, WM_KEYDOWN, VK_F5, 1), 0);
  EXPECT_EQ(SendMessageW(w.hwnd, WM_CHAR, 'a', 1), 0);
  input_resume();
  EXPECT_TRUE(w.log.empty());
  w.state_set(state_closing);
  EXPECT_EQ(SendMessageW(w.hwnd, WM_KEYDOWN, VK_F5, 1), 0);
  // While closing, key_down and key_up claim the key so that it goes no further, but key_dispatch
  // returns false. None of them writes a line.
  EXPECT_TRUE(w.key_down(VK_F5));
  EXPECT_TRUE(w.key_up(VK_F5));
  EXPECT_FALSE(w.key_dispatch('a', 0));
  EXPECT_TRUE(w.log.empty());
  w.state_clear(state_closing);
  w.close(close_no_ask);
}

TEST_F(KeyboardTest, InputFlagsNowReadTheKeysAndTheButtons) {
  KeyState keys;
  keys.set({VK_SHIFT, VK_MENU});
  // The modifiers come from the thread's key state and the button from this reader, which knows
  // the left button alone and would report Shift and Alt as up.
  KeyStateReader saved = async_key_state_reader_set(left_button_held);
  // Shift 1, Alt 4 and the left button 8 add up to 13.
  EXPECT_EQ(input_flags_now(), 0x1u | 0x4u | 0x8u);
  async_key_state_reader_set(saved);
}

namespace {
// True tells the caller that the key is used up.
bool balloon_swallows(WindowBase*) { return true; }
}  // namespace

TEST_F(KeyboardTest, AKeyForTheBalloonWindowIsSwallowed) {
  InputHooks h;
  h.balloon_key = balloon_swallows;
  HooksScope hooks(h);
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // The hook is asked before the dispatch, so not even on_key sees the key.
  EXPECT_TRUE(w.key_down(VK_F5));
  EXPECT_TRUE(w.log.empty());
  w.close(close_no_ask);
}
