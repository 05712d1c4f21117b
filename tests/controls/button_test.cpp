// ButtonControl: captions with backquote hotkeys, the press route, toggle
// and latched states, auto-repeat on the tick seam and the hot fade.
#include <cwchar>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "qx/controls/button.h"
#include "qx/system/busy_state.h"
#include "qx/system/ticks.h"
#include "qx/window/keyboard_input.h"

namespace {

struct CaptionCase {
  const char* caption;
  const char* label;
  int hotkey;
  const char* title;
};

const CaptionCase caption_cases[] = {
    {"`Save", "\\US\\uave", 'S', "Save"},
    {"Sa`ve", "Sa\\Uv\\ue", 'V', "Sa`ve"},
    {"Open `3", "Open \\U3\\u", '3', "Open `3"},
    {"` Space", "` Space", 0, " Space"},
    {"End`", "End`", 0, "End`"},
    {"Plain", "Plain", 0, "Plain"},
    {"\\", "\\\\", 0, "\\"},
    {"C:\\`Dir", "C:\\\\\\UD\\uir", 'D', "C:\\`Dir"},
};

TEST_F(ControlTest, ButtonCaptionsMarkTheirHotkey) {
  for (const CaptionCase& c : caption_cases) {
    SCOPED_TRACE(c.caption);
    ButtonControl b;
    // Starting from -1 shows that text_set writes the 0 itself when a caption has no hotkey.
    b.hotkey = -1;
    EXPECT_TRUE(b.text_set(c.caption));
    EXPECT_STREQ(b.label_text.c_str(), c.label);
    EXPECT_EQ(b.hotkey, c.hotkey);
    EXPECT_STREQ(b.balloon_title.c_str(), c.title);
    EXPECT_STREQ(b.text_get().c_str(), c.caption);
  }
}

// Takes the String's bytes as UTF-16 units, which is what wchar_t holds on Windows. The length is
// passed in units, so the result doesn't depend on a terminator.
std::wstring wide(const String& s) { return std::wstring(reinterpret_cast<const wchar_t*>(s.data), s.length_w()); }

TEST_F(ControlTest, ButtonWideCaptionMarksItsHotkey) {
  ButtonControl b;
  b.text_set_w(L"Sa`ve");
  EXPECT_EQ(wide(b.label_text), L"Sa\\Uv\\ue");
  EXPECT_EQ(b.hotkey, 'V');
  // The wide title differs from the 8-bit one for the same caption: it starts with a byte-order
  // mark and drops the backquote inside the word too. In the literal the hex escape ends at the S,
  // which is no hex digit.
  EXPECT_EQ(wide(b.balloon_title), L"\xFEFFSave");
  // A leading byte-order mark marks the text as UTF-16: kept in the
  // caption, neither drawn nor doubled in the title.
  ButtonControl marked;
  marked.text_set_w(L"\xFEFF\x20AC");
  EXPECT_EQ(wide(marked.label_text), L"\x20AC");
  EXPECT_EQ(wide(marked.balloon_title), L"\xFEFF\x20AC");
}

// An owner that records the buttons pressed under it.
class PressOwner : public Control {
 public:
  std::vector<Control*> pressed;
  bool takes = false;
  bool button_pressed(Control* button) override {
    pressed.push_back(button);
    // Returning true ends the press at this owner; false lets it go on to the next one up.
    return takes;
  }
};

class CountingButton : public ButtonControl {
 public:
  std::vector<int> presses;
  bool press_hook(int modifiers) override {
    presses.push_back(modifiers);
    // False lets the press carry on to the owners and the command, so counting doesn't change the
    // route.
    return false;
  }
};

TEST_F(ControlTest, ButtonPressGoesUpTheOwners) {
  PressOwner outer, inner;
  CountingButton b;
  outer.subcontrol_add(&inner);
  inner.subcontrol_add(&b);
  // No window is set here: the owners are reached through the subcontrol links alone, the inner
  // one first.
  b.press(0);
  EXPECT_EQ(inner.pressed, std::vector<Control*>{&b});
  EXPECT_EQ(outer.pressed, std::vector<Control*>{&b});
  inner.takes = true;
  b.press(0);
  EXPECT_EQ(inner.pressed.size(), 2u);
  EXPECT_EQ(outer.pressed.size(), 1u);  // the inner owner ended the press
}

TEST_F(ControlTest, ButtonPostsTheCommandOfItsModifiers) {
  struct ModifierCase {
    int modifiers;
    int command;
  };
  // A single modifier picks its own command. Shift and Ctrl together match none of the single ones
  // and fall back to the plain command.
  const ModifierCase cases[] = {{0, 100}, {modifier_shift, 101}, {modifier_ctrl, 102}, {modifier_alt, 103},
                                {modifier_shift | modifier_ctrl, 100}};
  FormWindow w;
  open(w);
  ButtonControl b;
  b.window_set(&w);
  b.command_plain = 100;
  b.command_shift = 101;
  b.command_control = 102;
  b.command_alt = 103;
  for (const ModifierCase& c : cases) {
    SCOPED_TRACE(c.modifiers);
    MSG msg;
    // Drops commands still waiting, so the message read after the press can only come from that
    // press.
    while (PeekMessageW(&msg, w.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
    b.press(c.modifiers);
    // The command is posted rather than sent, so it waits in the queue until it is taken out here.
    // The assertion stops the test before an unfilled msg would be read.
    ASSERT_TRUE(PeekMessageW(&msg, w.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(msg.wParam), c.command);
  }
  ButtonControl ok, cancel;
  ok.ok_setup();
  cancel.cancel_setup();
  EXPECT_EQ(ok.command_plain, 11021);
  EXPECT_EQ(cancel.command_plain, 11022);
  EXPECT_STREQ(cancel.text_get().c_str(), "Cancel");
  ButtonControl help, plain;
  help.help_setup("Topic");
  EXPECT_TRUE(help.button_state & button_help);
  EXPECT_STREQ(help.help_topic.c_str(), "Topic");
  EXPECT_STREQ(help.text_get().c_str(), "Help");
  plain.setup("`Go", nullptr, 105, "Runs it");
  EXPECT_EQ(plain.command_plain, 105);
  EXPECT_EQ(plain.hotkey, 'G');
  EXPECT_STREQ(plain.balloon_text.c_str(), "Runs it");
}

TEST_F(ControlTest, ButtonHotkeyClicksOnlyAVisibleEnabledButton) {
  FormWindow w;
  open(w);
  CountingButton b;
  b.window_set(&w);
  b.transparent_set(true);  // flat: the click shows no press
  b.text_set("`Save");
  EXPECT_FALSE(b.hotkey_handle('S'));  // not shown
  // The flag is set directly, which is enough for the hotkey check.
  b.flags |= control_shown;
  EXPECT_FALSE(b.hotkey_handle('X'));
  EXPECT_TRUE(b.hotkey_handle('S'));
  // The count of one also shows that the two refused calls before it pressed nothing.
  EXPECT_EQ(b.presses.size(), 1u);
  b.flags |= control_disabled;
  EXPECT_FALSE(b.hotkey_handle('S'));
}

// A mouse click as the window delivers it: press, release, click.
void click_at(ButtonControl& b, int modifiers) {
  // A plain button is pressed only by the third call; the first just shows it down. The modifiers
  // are given as input flags here, while press_hook receives them as modifier flags.
  b.mouse_left_down(5, 5, input_left_button | modifiers);
  b.mouse_left_up(5, 5, modifiers);
  b.mouse_left_click(5, 5, modifiers);
}

TEST_F(ControlTest, ButtonStatesOfToggleLatchedAndPlain) {
  CountingButton toggle, latched, plain;
  toggle.button_state |= button_toggle;
  latched.button_state |= button_latched;
  // No window lays these buttons out, so the rectangle is set by hand: (5, 5) lies inside it and
  // (60, 5), used below, outside.
  for (CountingButton* b : {&toggle, &latched, &plain}) b->rect = Rect(0, 0, 49, 19);
  click_at(toggle, 0);
  EXPECT_TRUE(toggle.is_pressed());
  // Losing the focus, the pointer leaving and a move outside all release a plain button, but a
  // toggle stays down until its next click.
  toggle.focus_changed(false);
  toggle.mouse_leave();
  toggle.mouse_move(60, 5, 0);
  EXPECT_TRUE(toggle.is_pressed());
  click_at(toggle, 0);
  EXPECT_FALSE(toggle.is_pressed());
  EXPECT_EQ(toggle.presses.size(), 2u);

  click_at(latched, 0);
  latched.mouse_leave();
  // A second click runs the press again but, unlike with a toggle, leaves the button down.
  click_at(latched, 0);
  EXPECT_TRUE(latched.is_pressed());
  EXPECT_EQ(latched.presses.size(), 2u);

  plain.mouse_left_down(5, 5, input_left_button);
  EXPECT_TRUE(plain.is_pressed());
  EXPECT_TRUE(plain.presses.empty());
  // Losing the focus between press and click calls the press off without running the hook.
  plain.focus_changed(false);
  EXPECT_FALSE(plain.is_pressed());
  click_at(plain, 0);
  EXPECT_EQ(plain.presses.size(), 1u);
  EXPECT_FALSE(plain.is_pressed());
  click_at(plain, input_shift);  // refused under mask 7
  EXPECT_EQ(plain.presses.size(), 1u);
  EXPECT_FALSE(plain.is_pressed());
  plain.click_modifier_mask = 0;
  click_at(plain, input_shift);
  EXPECT_EQ(plain.presses.back(), modifier_shift);
}

// The replacement readers are plain function pointers and can't capture anything, so the state
// they report lives in globals.
uint32_t button_now = 0;
bool primary_down = false;
bool shift_down = false;

SHORT WINAPI button_key_state(int key) {
  bool down = (key == VK_LBUTTON && primary_down) || (key == VK_SHIFT && shift_down);
  // The high bit means down, as in GetAsyncKeyState.
  return down ? static_cast<SHORT>(0x8000) : 0;
}

TEST_F(ControlTest, ButtonAutoRepeatOnTicks) {
  TickFunction old_ticks = tick_function_set([] { return button_now; });
  KeyStateReader old_async = async_key_state_reader_set(button_key_state);
  KeyStateReader old_sync = key_state_reader_set(button_key_state);
  CountingButton b;
  b.rect = Rect(0, 0, 49, 19);
  b.repeat_interval = 100;
  button_now = 10000;
  primary_down = true;
  std::vector<uint32_t> times;
  b.mouse_left_down(5, 5, input_left_button);
  times.push_back(button_now - 10000);
  // Ticks come every 75 ms. The first repeat falls at 450, so the opening delay is longer than 375
  // ms. After that 75 ms is short of the 100 ms interval, so every second tick presses: 600 and
  // 750, but not 825.
  for (int t = 75; t <= 825; t += 75) {
    button_now = 10000 + t;
    size_t before = b.presses.size();
    // Shift goes down in the middle of the hold, and the press at 750 reports it, so modifiers are
    // read afresh for a repeat.
    if (t == 750) shift_down = true;
    b.tick();
    if (b.presses.size() > before) times.push_back(t);
  }
  EXPECT_EQ(times, (std::vector<uint32_t>{0, 450, 600, 750}));
  EXPECT_EQ(b.presses.back(), modifier_shift);
  // No mouse_left_up is sent: the tick finds the release by asking for the key state, then ends
  // both the press and the repeating.
  primary_down = false;
  shift_down = false;
  button_now += 300;
  b.tick();
  EXPECT_FALSE(b.is_pressed());
  EXPECT_FALSE(b.press_state & button_repeat_ticks);
  tick_function_set(old_ticks);
  async_key_state_reader_set(old_async);
  key_state_reader_set(old_sync);
}

TEST_F(ControlTest, ButtonHotFade) {
  TickFunction old_ticks = tick_function_set([] { return button_now; });
  button_now = 5000;
  ButtonControl b;
  b.hot_set(1);
  EXPECT_EQ(b.hot_state, 2);
  button_now += 125;
  // Half of the full 0.14 after 125 ms, in line with a rise of 250 ms.
  EXPECT_NEAR(b.hot_factor(), 1.07, 1e-9);
  button_now += 200;
  EXPECT_NEAR(b.hot_factor(), 1.14, 1e-9);
  // No tick has run, so asking for the factor is itself what moves the state: 2 while rising, 1
  // when fully hot, 3 while falling and 0 at rest.
  EXPECT_EQ(b.hot_state, 1);
  b.hot_set(0);
  EXPECT_EQ(b.hot_state, 3);
  // The way back takes longer than the rise: at 499 ms a trace is left, at 501 ms none.
  button_now += 499;
  EXPECT_GT(b.hot_factor(), 1.0);
  button_now += 2;
  EXPECT_NEAR(b.hot_factor(), 1.0, 1e-9);
  EXPECT_EQ(b.hot_state, 0);
  ButtonControl at_once;
  at_once.button_state |= button_no_hot_fade;
  at_once.hot_set(1);
  EXPECT_NEAR(at_once.hot_factor(), 1.14, 1e-9);
  tick_function_set(old_ticks);
}

TEST_F(ControlTest, ButtonHotFadeOnlyWhenHotTracked) {
  struct Case {
    int32_t hot_mode;
    bool separate_hot;
    int state;
  };
  // Mode 0 doesn't react, mode 1 follows the setting, and mode 2 fades even with the setting off.
  const Case cases[] = {{0, true, 0}, {1, false, 0}, {1, true, 2}, {2, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hot_mode * 10 + c.separate_hot);
    TestSettings::values[setting_separate_hot] = c.separate_hot;
    ButtonControl b;
    b.hot_mode = c.hot_mode;
    b.hot_set(1);
    EXPECT_EQ(b.hot_state, c.state);
  }
}

}  // namespace
