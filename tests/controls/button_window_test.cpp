// Buttons and scroll bars in a real form window: clicks routed by the
// window, the window's press hook, the default button and Enter, the
// keyboard click shown down and up, ticks through the window's tick list,
// the scroll notices, the frame bars, the error sound and copying the
// caption.
#include <string>
#include <vector>

#include "control_fixture.h"
#include "qx/controls/button.h"
#include "qx/controls/scrollbar.h"
#include "qx/system/busy_state.h"
#include "qx/system/clipboard.h"
#include "qx/system/process.h"
#include "qx/system/sound.h"
#include "qx/system/ticks.h"
#include "qx/window/input_hooks.h"
#include "qx/window/keyboard_input.h"

namespace {

// Records what reaches the window. Returning true from the press hook ends the press before its
// command is posted; scrolls arrive by separate routes for the frame's own bars and for bars
// placed as controls.
class PressWindow : public FormWindow {
 public:
  std::vector<Control*> pressed;
  bool takes = false;
  std::vector<std::pair<bool, int>> frame_scrolls;
  std::vector<std::pair<Control*, int>> control_scrolls;
  bool button_pressed_hook(Control* button) override {
    pressed.push_back(button);
    return takes;
  }
  void scrollbar_scrolled(bool horizontal, int amount) override { frame_scrolls.emplace_back(horizontal, amount); }
  void control_scrolled(Control* control, int amount) override { control_scrolls.emplace_back(control, amount); }
};

// The commands posted to the window, oldest first (the queue is emptied).
std::vector<int> posted_commands(FormWindow& w) {
  // Only WM_COMMAND is taken out; other messages stay queued. Tests also call this for its side
  // effect alone, to drop commands posted during their preparation.
  std::vector<int> out;
  MSG msg;
  while (PeekMessageW(&msg, w.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) out.push_back(LOWORD(msg.wParam));
  return out;
}

// Records sound events and sleeps; the keyboard click's sleeps note whether
// the watched button was down.
struct Recorders {
  // The recorders are installed as plain function pointers, so what they collect has to be static.
  // It therefore outlives a test and is cleared in SetUp.
  static inline std::vector<std::string> sounds;
  static inline std::vector<uint32_t> sleeps;
  static inline std::vector<bool> down_while_sleeping;
  static inline ButtonControl* watched = nullptr;
  static void sound(const char* event) { sounds.emplace_back(event); }
  static void sleep(uint32_t ms) {
    sleeps.push_back(ms);
    // Nothing really sleeps, so the tests don't wait. With no button watched, false is recorded.
    down_while_sleeping.push_back(watched && watched->is_pressed());
  }
};

class ButtonWindowTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    Recorders::sounds.clear();
    Recorders::sleeps.clear();
    Recorders::down_while_sleeping.clear();
    // The pointer may still name a local button of the test before, so it is cleared before the
    // recorders go in.
    Recorders::watched = nullptr;
    old_recorder_ = sound_event_recorder_set(Recorders::sound);
    old_sleep_ = sleep_function_set(Recorders::sleep);
  }
  void TearDown() override {
    // The earlier functions go back before the base fixture is torn down, the reverse of SetUp.
    sound_event_recorder_set(old_recorder_);
    sleep_function_set(old_sleep_);
    ControlTest::TearDown();
  }

  // A shown button at (10, 10)-(89, 29).
  static void place(ButtonControl& b, FormWindow& w, int command) {
    b.window_set(&w);
    b.rect_set(Rect(10, 10, 89, 29));
    b.shown_set(true);
    b.command_plain = command;
  }

  // A left click at the point as the window's mouse routing receives it.
  static void window_click(FormWindow& w, int x, int y, int modifiers) {
    // One click is two dispatches: the press, then a release that also carries the click flag. The
    // coordinates are the window's, not the button's.
    w.mouse_button_dispatch(x, y, input_left_button | modifiers);
    w.mouse_button_dispatch(x, y, input_left_button | input_release | input_click | modifiers);
  }

 private:
  SoundEventRecorder old_recorder_ = nullptr;
  SleepFunction old_sleep_ = nullptr;
};

TEST_F(ButtonWindowTest, WindowRoutedClickPressesOnce) {
  PressWindow w;
  open(w);
  ButtonControl b;
  place(b, w, 100);
  posted_commands(w);
  window_click(w, 20, 20, 0);
  // The press and the release together post a single command, and none of it comes from opening
  // the window, whose commands were dropped above.
  EXPECT_EQ(posted_commands(w), std::vector<int>{100});
  EXPECT_EQ(w.pressed, std::vector<Control*>{&b});
  EXPECT_FALSE(b.is_pressed());
  window_click(w, 20, 20, input_shift);  // refused under the mask
  EXPECT_TRUE(posted_commands(w).empty());
  w.takes = true;  // the window's hook ends the press
  window_click(w, 20, 20, 0);
  EXPECT_TRUE(posted_commands(w).empty());
  // The first click and the taken one make two; the click refused under the mask never got as far
  // as the hook.
  EXPECT_EQ(w.pressed.size(), 2u);
}

TEST_F(ButtonWindowTest, DefaultButtonAndEnter) {
  PressWindow w;
  open(w);
  ButtonControl plain, ok;
  place(plain, w, 100);
  place(ok, w, 0);
  // This has to come after place(), which writes command_plain and would overwrite the OK command
  // with 0.
  ok.ok_setup();
  EXPECT_EQ(w.default_button_find(), nullptr);
  // With no default button the window doesn't take Enter, leaving the key for others.
  EXPECT_FALSE(w.key_first(key_enter, 0));
  ok.default_set(true);
  EXPECT_EQ(w.default_button_find(), &ok);
  posted_commands(w);
  // Must be set before the key is sent, because the sleeps that look at this button happen inside
  // key_first.
  Recorders::watched = &ok;
  EXPECT_TRUE(w.key_first(key_enter, 0));
  EXPECT_EQ(posted_commands(w), std::vector<int>{command_button_ok});
  // Shown down, then up, 100 ms each.
  EXPECT_EQ(Recorders::sleeps, (std::vector<uint32_t>{100, 100}));
  // Two sleeps, the first with the button shown down and the second with it up again, so a
  // keyboard press is visible.
  EXPECT_EQ(Recorders::down_while_sleeping, (std::vector<bool>{true, false}));
  // The button is still the default one, but a hidden button can't be pressed through Enter.
  ok.hidden_set(true);
  EXPECT_FALSE(w.default_button_press());
}

TEST_F(ButtonWindowTest, KeyboardPresses) {
  FormWindow w;
  open(w);
  ButtonControl b, flat;
  place(b, w, 100);
  place(flat, w, 101);
  flat.transparent_set(true);
  posted_commands(w);
  // Space counts only without Ctrl, and a letter is not taken by key_down at all; in both cases
  // false hands the key back.
  EXPECT_FALSE(b.key_down(VK_SPACE, modifier_ctrl));
  EXPECT_FALSE(b.key_down('A', 0));
  EXPECT_TRUE(b.key_down(VK_SPACE, 0));
  EXPECT_TRUE(b.key_down(VK_RETURN, 0));
  EXPECT_EQ(posted_commands(w), (std::vector<int>{100, 100}));
  // Drops the sleeps of the two presses above, so the next check sees those of the flat button
  // alone.
  Recorders::sleeps.clear();
  EXPECT_TRUE(flat.key_down(VK_SPACE, 0));
  EXPECT_TRUE(Recorders::sleeps.empty());  // a flat button shows no press
  EXPECT_EQ(posted_commands(w), std::vector<int>{101});
}

// The clock, the keys and the pointer are globals because the functions reading them are installed
// as plain function pointers.
uint32_t now = 0;
bool primary_down = false;
bool space_down = false;
Point cursor_screen;

SHORT WINAPI key_state(int key) {
  bool down = ((key == VK_LBUTTON) && primary_down) || (key == VK_SPACE && space_down);
  return down ? static_cast<SHORT>(0x8000) : 0;
}

// Gives screen coordinates, as GetCursorPos does, so a test that has a point in the window must
// convert it with ClientToScreen first.
bool cursor_pos(POINT* out) {
  out->x = cursor_screen.x;
  out->y = cursor_screen.y;
  return true;
}

// Ticks, keys and the cursor under the test's control.
class TickedTest : public ButtonWindowTest {
 protected:
  void SetUp() override {
    ButtonWindowTest::SetUp();
    old_ticks_ = tick_function_set([] { return now; });
    old_async_ = async_key_state_reader_set(key_state);
    old_sync_ = key_state_reader_set(key_state);
    InputSources sources;
    sources.cursor_pos = cursor_pos;
    old_sources_ = input_sources_set(&sources);
    // Every test starts at 10000 with all keys up; the times in the tests are counted from there.
    now = 10000;
    primary_down = space_down = false;
  }
  void TearDown() override {
    tick_function_set(old_ticks_);
    async_key_state_reader_set(old_async_);
    key_state_reader_set(old_sync_);
    // The sources in use before are kept by value in the fixture, so they can be handed back here.
    input_sources_set(&old_sources_);
    ButtonWindowTest::TearDown();
  }

 private:
  TickFunction old_ticks_ = nullptr;
  KeyStateReader old_async_ = nullptr;
  KeyStateReader old_sync_ = nullptr;
  InputSources old_sources_{};
};

// Tells whether the window still calls this control on its ticks, comparing by address.
bool listed(FormWindow& w, Control* c) {
  for (int i = 0; i < w.tick_controls.count; ++i)
    if (*w.tick_controls.at(i) == c) return true;
  return false;
}

TEST_F(TickedTest, HeldButtonRepeatsThroughTheWindowTicks) {
  FormWindow w;
  open(w);
  ButtonControl b;
  place(b, w, 100);
  b.repeat_interval = 100;
  posted_commands(w);
  // The key has to read as down before the first tick, or the tick would take the button for
  // released.
  primary_down = true;
  w.mouse_button_dispatch(20, 20, input_left_button);
  EXPECT_TRUE(listed(w, &b));
  std::vector<int> at;
  // A repeating button presses as soon as the mouse goes down, without waiting for the click, so
  // time 0 counts if exactly one command is there already.
  if (posted_commands(w).size() == 1) at.push_back(0);
  for (int t = 75; t <= 750; t += 75) {
    now = 10000 + t;
    w.tick_all();
    if (!posted_commands(w).empty()) at.push_back(t);
  }
  // After the opening delay the 100 ms interval is met only at every second 75 ms tick, which
  // gives steps of 150 ms.
  EXPECT_EQ(at, (std::vector<int>{0, 450, 600, 750}));
  primary_down = false;
  now += 75;
  // The tick itself finds the mouse button up, releases the push button and takes it off the tick
  // list; no release message is dispatched.
  w.tick_all();
  EXPECT_FALSE(b.is_pressed());
  EXPECT_FALSE(listed(w, &b));
}

TEST_F(TickedTest, HeldSpaceRepeats) {
  FormWindow w;
  open(w);
  ButtonControl b;
  place(b, w, 100);
  b.repeat_interval = 100;
  posted_commands(w);
  space_down = true;
  EXPECT_TRUE(b.key_down(VK_SPACE, 0));
  EXPECT_EQ(posted_commands(w).size(), 1u);
  // 450 ms is the time at which a held mouse button also gives its first repeat.
  now += 450;
  w.tick_all();
  EXPECT_EQ(posted_commands(w).size(), 1u);
  // As with the mouse, the tick finds the key released, without a key-up message.
  space_down = false;
  now += 75;
  w.tick_all();
  EXPECT_FALSE(b.is_pressed());
}

TEST_F(TickedTest, HotFadeRunsOnTheWindowTicks) {
  FormWindow w;
  open(w);
  ButtonControl b;
  place(b, w, 100);
  b.hot_set(1);
  EXPECT_TRUE(listed(w, &b));
  // 300 ms is longer than the whole rise, so this one tick brings the fade to its end.
  now += 300;
  w.tick_all();
  EXPECT_EQ(b.hot_state, 1);
  now += 75;
  // With nothing left to animate, the button is off the list after this tick.
  w.tick_all();
  EXPECT_FALSE(listed(w, &b));
  // Starts the way back, so that disabling has a running fade to cut short.
  b.hot_set(0);
  b.enable(false);
  EXPECT_EQ(b.hot_state, 0);  // disabling resets the fade
}

TEST_F(TickedTest, ThumbDragFollowsThePointerOnTicks) {
  FormWindow w;
  open(w);
  ScrollbarControl bar;
  bar.window_set(&w);
  bar.rect_set(Rect(0, 0, 16, 216));
  bar.shown_set(true);
  bar.page_size_set(10, true);
  const Rect track = bar.track_rect;
  ASSERT_GT(track.bottom - track.top, 100);
  primary_down = true;
  int offset, length;
  bar.thumb_geometry(track, offset, length);
  // One pixel inside the thumb's start, so the press takes hold of the thumb and not of the track.
  int y = track.top + offset + 1;
  w.mouse_button_dispatch(5, y, input_left_button);
  ASSERT_EQ(bar.pressed_part, scroll_thumb);
  EXPECT_TRUE(listed(w, &bar));
  // Moves the pointer 91 pixels down from the point of the press. No mouse move is dispatched: the
  // tick asks for the cursor position itself.
  POINT screen{5, y + 91};
  ClientToScreen(w.hwnd, &screen);
  cursor_screen = Point(screen.x, screen.y);
  w.tick_all();
  // The thumb's start follows the pointer: 101 values over the track.
  EXPECT_EQ(bar.value, 101 * (offset + 91) / (track.bottom - track.top + 1));
  primary_down = false;
  w.tick_all();
  EXPECT_EQ(bar.pressed_part, 0);
  // Letting go posts one command, so the window learns that the drag is over.
  EXPECT_EQ(posted_commands(w), std::vector<int>{command_scroll_press_ended});
}

TEST_F(TickedTest, HeldArrowRepeatsOnlyWhileThePointerStaysOnIt) {
  FormWindow w;
  open(w);
  ScrollbarControl bar;
  bar.window_set(&w);
  bar.rect_set(Rect(0, 0, 16, 216));
  bar.shown_set(true);
  // A value in the middle leaves room for the steps to show.
  bar.value = 50;
  auto pointer_at = [&](int x, int y) {
    POINT screen{x, y};
    ClientToScreen(w.hwnd, &screen);
    cursor_screen = Point(screen.x, screen.y);
  };
  int y = bar.arrow2_rect.top + 2;
  primary_down = true;
  pointer_at(5, y);
  w.mouse_button_dispatch(5, y, input_left_button);
  ASSERT_EQ(bar.pressed_part, scroll_line_forward);
  now += 225;
  w.tick_all();
  // One step in all since the mouse went down, from 50 to 51.
  EXPECT_EQ(bar.value, 51);
  pointer_at(5, bar.track_rect.top + 5);  // off the arrow: no repeat
  now += 75;
  w.tick_all();
  EXPECT_EQ(bar.value, 51);
  // Leaving the arrow only paused the repeat: back on it, the value moves on without a new press.
  pointer_at(5, y);
  now += 75;
  w.tick_all();
  EXPECT_EQ(bar.value, 52);
  primary_down = false;
  w.tick_all();
  EXPECT_EQ(bar.pressed_part, 0);
}

TEST_F(ButtonWindowTest, ScrollNoticesReachTheWindow) {
  PressWindow w;
  open(w);
  ScrollbarControl inner;
  inner.window_set(&w);
  ScrollbarControl* horizontal = w.frame_bar_get(true);
  ScrollbarControl* vertical = w.frame_bar_get(false);
  // Asking a second time gives the same bar, so the pointers taken above stay the window's own
  // bars.
  EXPECT_EQ(w.frame_bar_get(true), horizontal);
  // The bar starts at 0, so going to 5 is reported as an amount of 5. It belongs to no frame and
  // therefore comes in as a control scroll.
  inner.value_set(5, true);
  horizontal->value_set(6, true);
  vertical->value_set(7, true);
  EXPECT_EQ(w.control_scrolls, (std::vector<std::pair<Control*, int>>{{&inner, 5}}));
  EXPECT_EQ(w.frame_scrolls, (std::vector<std::pair<bool, int>>{{true, 6}, {false, 7}}));
}

TEST_F(ButtonWindowTest, FrameBarsLieAlongTheBottomAndTheRight) {
  FormWindow w;
  open(w);
  ScrollbarControl* vertical = w.frame_bar_get(false);
  Rect client = w.client_rect_get();
  int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  // Both ends are included: with a right edge of 399 and a width of 17 the bar starts at 383.
  // While it is alone it takes the full height.
  EXPECT_EQ(vertical->rect, Rect(client.right - cx + 1, client.top, client.right, client.bottom));
  ScrollbarControl* horizontal = w.frame_bar_get(true);
  // The horizontal bar keeps the full width, the corner included.
  EXPECT_EQ(horizontal->rect, Rect(client.left, client.bottom - cy + 1, client.right, client.bottom));
  // Adding the second bar shortens the first, which now ends one pixel above the horizontal bar's
  // top, so the two don't overlap.
  EXPECT_EQ(vertical->rect, Rect(client.right - cx + 1, client.top, client.right, client.bottom - cy));
  EXPECT_EQ(w.hscroll_height(true), cy);
  EXPECT_EQ(w.vscroll_width(false), cx);
  EXPECT_TRUE(horizontal->is_vertical() == false && vertical->is_vertical());
}

TEST_F(ButtonWindowTest, RefusedPressesPlayTheErrorSound) {
  FormWindow w;
  open(w);
  ButtonControl b;
  place(b, w, 100);
  b.enable(false);
  // A disabled button returns false for the press and still plays the sound; click() on it plays
  // the sound as well.
  EXPECT_FALSE(b.mouse_left_down(20, 20, input_left_button));
  b.click(0);
  ScrollbarControl bar;
  bar.window_set(&w);
  bar.rect_set(Rect(100, 0, 116, 216));
  bar.shown_set(true);
  // The bar claims these presses by returning true, but with Alt, or with Shift and Ctrl together,
  // it only plays the sound and doesn't scroll.
  EXPECT_TRUE(bar.mouse_left_down(105, 5, input_left_button | input_alt));
  EXPECT_TRUE(bar.mouse_left_down(105, 5, input_left_button | input_shift | input_ctrl));
  // Four refused actions, one sound each.
  EXPECT_EQ(Recorders::sounds, (std::vector<std::string>{"SystemHand", "SystemHand", "SystemHand", "SystemHand"}));
  EXPECT_EQ(bar.value, 0);
}

TEST_F(ButtonWindowTest, CopyTextPutsTheCaptionOnTheClipboard) {
  FormWindow w;
  open(w);
  ButtonControl b;
  place(b, w, 100);
  b.text_set("`Save all");
  // The call returns false with and without the copy entry, so the menu's count is what tells the
  // two apart.
  EXPECT_FALSE(b.context_menu_entries_add(&b, 0, 0));
  EXPECT_EQ(b.menu.count(), 0);  // only with the copy-menu state
  b.button_state |= button_copy_menu;
  EXPECT_FALSE(b.context_menu_entries_add(&b, 0, 0));
  ASSERT_EQ(b.menu.count(), 1);
  EXPECT_NE(MenuOption::find_by_command(&b.menu, command_copy_text), nullptr);
  ASSERT_TRUE(b.menu_command(command_copy_text));
  String text;
  ASSERT_TRUE(clipboard_get_text(text));
  // The copy is the caption as it was set, with the backquote of the hotkey still in it.
  EXPECT_STREQ(text.c_str(), "`Save all");
}

TEST_F(ButtonWindowTest, ButtonArrayResize) {
  ButtonArray array;
  array.resize(3);
  EXPECT_EQ(array.count, 3);
  ASSERT_NE(array.buttons, nullptr);
  EXPECT_EQ(array.buttons[2].kind, control_kind_button);
  // Going to 0 leaves a null pointer, not an empty block, and a negative count is treated as 0.
  array.resize(0);
  EXPECT_EQ(array.count, 0);
  EXPECT_EQ(array.buttons, nullptr);
  array.resize(-2);
  EXPECT_EQ(array.count, 0);
}

}  // namespace
