// The framework's message and input boxes run for real: their results by
// buttons, commands, keys, the close box and the end of the session; the
// timed button delay and automatic close; texts, buttons and widths; the
// sounds of the icons; the window system's box path.
#include <cmath>

#include "box_fixture.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/keyboard_input.h"

namespace {

// Opens the framework's boxes for real and steers them from inside. A test hands steps to
// when_open, which run while the box is open; they read its controls into locals and end it by a
// click, a key or a command such as the one sent here. The run then returns its result,
// watchdog_stop is called and the locals are checked. Waiting times are simulated by moving
// BoxRecord::ticks and calling on_timer by hand.
void command(MessageBoxWindow& box, int id) { box.on_command(id, 0); }

TEST_F(BoxTest, ABoxWithoutButtonsShowsOkAndAnswersZero) {
  MessageBoxWindow box;
  // Starts at a value no box can give, so a step that did not run makes the test fail.
  int buttons = -1;
  std::string caption;
  when_open({[&](MessageBoxWindow& b) {
    buttons = b.button_count();
    caption = narrow(b.button_at(0)->caption);  // 8-bit: set from "`OK"
    b.button_at(0)->click(0);
  }});
  int result = message_box_run(box, nullptr, "Title", "Text", 0);
  watchdog_stop();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(caption, "`OK");
}

TEST_F(BoxTest, ResultCommandsCloseWithTheirOffset) {
  // The result is the command's distance from 11287: 11290 gives 3 and 11296 gives 9, although the
  // box has just its OK button.
  for (int id : {11287, 11290, 11296}) {
    MessageBoxWindow box;
    when_open({[&](MessageBoxWindow& b) { command(b, id); }});
    EXPECT_EQ(message_box_run(box, nullptr, "T", "Text", 0), id - 11287);
    watchdog_stop();
  }
}

// The answers are not the button indexes: Yes at index 0 gives 1, No at index 1 gives 0 and Cancel
// gives -1. The close box counts as Cancel, while the end of the session has its own value, -2.
TEST_F(BoxTest, YesNoCancelAnswersByButtonCloseBoxAndSessionEnd) {
  struct Case {
    std::function<void(MessageBoxWindow&)> end;
    int expected;
  } cases[] = {
      {[](MessageBoxWindow& b) { b.button_at(0)->click(0); }, 1},
      {[](MessageBoxWindow& b) { b.button_at(1)->click(0); }, 0},
      {[](MessageBoxWindow& b) { b.button_at(2)->click(0); }, -1},
      {[](MessageBoxWindow& b) { SendMessageW(b.hwnd, WM_CLOSE, 0, 0); }, -1},
      {[](MessageBoxWindow& b) { SendMessageW(b.hwnd, WM_QUERYENDSESSION, 0, 0); }, -2},
  };
  for (const Case& c : cases) {
    when_open({c.end});
    EXPECT_EQ(message_box_yes_no_cancel_w(w_string(L"T"), w_string(L"Save?"), 0, nullptr), c.expected);
    watchdog_stop();
  }
}

TEST_F(BoxTest, OkCancelIsTrueOnlyForTheFirstButton) {
  when_open({[](MessageBoxWindow& b) { b.button_at(0)->click(0); }});
  EXPECT_TRUE(message_box_ok_cancel("T", "Go on?", 0, nullptr));
  watchdog_stop();
  when_open({[](MessageBoxWindow& b) { b.button_at(1)->click(0); }});
  EXPECT_FALSE(message_box_ok_cancel("T", "Go on?", 0, nullptr));
  watchdog_stop();
}

TEST_F(BoxTest, EscapeClosesOnlyWithItsStyleAndAltF4IsSwallowedWithout) {
  MessageBoxWindow with;
  when_open({[](MessageBoxWindow& b) { b.key_dispatch(key_escape, 0); }});
  EXPECT_EQ(message_box_run(with, nullptr, "T", "Text", box_escape_closes), -1);
  watchdog_stop();

  MessageBoxWindow without;
  // Both start as the opposite of what is expected, so they pass only if the steps really ran.
  bool escape_handled = true, open_after_alt_f4 = false;
  when_open({[&](MessageBoxWindow& b) {
               escape_handled = b.key_dispatch(key_escape, 0);
               b.key_dispatch(key_f4, input_alt);
             },
             [&](MessageBoxWindow& b) {
               // Looked at in a second step, after the first has returned, so that a close caused
               // by Alt+F4 would show here.
               open_after_alt_f4 = b.hwnd != nullptr;
               // Ends the box with 11288 - 11287 = 1, a result that Escape (-1) could not have
               // given.
               command(b, 11288);
             }});
  EXPECT_EQ(message_box_run(without, nullptr, "T", "Text", 0), 1);
  watchdog_stop();
  EXPECT_FALSE(escape_handled);
  EXPECT_TRUE(open_after_alt_f4);
}

TEST_F(BoxTest, ArrowsMoveTheFocusBetweenButtonsAndLettersPressThem) {
  MessageBoxWindow box;
  // A box that gets its own buttons is built in parts: prepare, then the buttons and texts, then
  // run.
  box.prepare(nullptr, 0);
  box.buttons_add({"`Yes", "`No", "`Later"});
  std::vector<int> focused;
  auto note = [&](MessageBoxWindow& b) {
    for (int i = 0; i < b.button_count(); ++i)
      if (b.focus_control == b.button_at(i)) focused.push_back(i);
  };
  // From button 0, right leads to 1 and down to 2, then left back to 1 and up to 0: both arrow
  // pairs walk the same row.
  when_open({[&](MessageBoxWindow& b) {
               b.control_focus(b.button_at(0));
               b.key_dispatch(key_arrow_right, 0);
               note(b);
               b.key_dispatch(key_arrow_down, 0);
               note(b);
               b.key_dispatch(key_arrow_left, 0);
               note(b);
               b.key_dispatch(key_arrow_up, 0);
               note(b);
             },
             [](MessageBoxWindow& b) { b.key_dispatch('n', 0); }});
  box.texts_set("T", "Which?");
  EXPECT_EQ(box.run(), 1);
  watchdog_stop();
  EXPECT_EQ(focused, (std::vector<int>{1, 2, 1, 0}));
  EXPECT_EQ(box.mnemonic_modifiers, 0);
}

TEST_F(BoxTest, InputBoxAddsOkPutsTheDefaultAndKeepsArrowsInItsAnswer) {
  InputBoxWindow box;
  std::wstring answer;
  bool arrow_kept = false;
  int buttons = 0;
  when_open({[&](MessageBoxWindow& b) {
    // The cast is valid because the open box is the InputBoxWindow whose run_input is called
    // below.
    auto& in = static_cast<InputBoxWindow&>(b);
    buttons = in.button_count();
    answer = wide(in.answer.text_w());
    // False means that the box does not take the key for moving between buttons, so it is left to
    // the answer field.
    arrow_kept = !in.control_key_hook(&in.answer, key_arrow_down, 0);
    in.button_at(0)->click(0);
  }});
  EXPECT_EQ(box.run_input(nullptr, "Name", "Your name:", "Anna", 0), 0);
  watchdog_stop();
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(answer, L"Anna");
  EXPECT_TRUE(arrow_kept);
  // The style passed in was 0; the input box adds the table mode itself.
  EXPECT_TRUE(box.style & box_table_mode);
}

// ---- timing ----

TEST_F(BoxTest, DelayedButtonsWaitThreeSecondsAndLoseEscape) {
  MessageBoxWindow box;
  bool disabled_at_start = false, enabled_early = true, enabled_later = false, escape_kept = true;
  when_open({[&](MessageBoxWindow& b) {
    disabled_at_start = (b.button_at(0)->flags & control_disabled) != 0;
    // The run was started with box_escape_closes, but the delay removes it, so Escape cannot get
    // round the waiting time.
    escape_kept = (b.style & box_escape_closes) != 0;
    BoxRecord::ticks += 2999;
    b.on_timer(box_timer);
    enabled_early = !(b.button_at(0)->flags & control_disabled);
    BoxRecord::ticks += 1;
    b.on_timer(box_timer);
    enabled_later = !(b.button_at(0)->flags & control_disabled);
    command(b, 11287);
  }});
  message_box_run(box, nullptr, "T", "Text", box_buttons_delayed | box_escape_closes);
  watchdog_stop();
  EXPECT_TRUE(disabled_at_start);
  EXPECT_FALSE(escape_kept);
  EXPECT_FALSE(enabled_early);
  EXPECT_TRUE(enabled_later);
  // The style bit is cleared once the delay is over.
  EXPECT_FALSE(box.style & box_buttons_delayed);
}

TEST_F(BoxTest, AutomaticCloseAfterThirtySeconds) {
  for (uint32_t style : {static_cast<uint32_t>(box_auto_close_0), static_cast<uint32_t>(box_auto_close_1)}) {
    MessageBoxWindow box;
    bool open_before = false;
    when_open({[&](MessageBoxWindow& b) {
      // A result that neither style gives, so the check shows that the automatic close sets its
      // own: 0 or 1 by style and not the 5 left here.
      b.result = 5;
      // One tick short of the 30000 at which the box closes.
      BoxRecord::ticks += 29999;
      b.on_timer(box_timer);
      open_before = b.hwnd != nullptr;
      BoxRecord::ticks += 1;
      b.on_timer(box_timer);
    }});
    int result = message_box_run(box, nullptr, "T", "Text", style);
    watchdog_stop();
    EXPECT_TRUE(open_before);
    EXPECT_EQ(result, style == box_auto_close_1 ? 1 : 0);
  }
}

// ---- texts and buttons ----

TEST_F(BoxTest, TabSetsTableModeAndTheHeadingTakesTheFirstLine) {
  MessageBoxWindow box;
  std::wstring heading, text;
  when_open({[&](MessageBoxWindow& b) {
    heading = wide(b.heading.text_w());
    text = wide(b.message.text_w());
    command(b, 11287);
  }});
  // The first line moves to the heading, and the blanks and the line break at the end of the rest
  // are dropped. Only the heading style is passed; the tab in the text adds the table mode.
  message_box_run_w(box, nullptr, w_string(L"T"), w_string(L"Heading\r\nName\tValue  \r\n"), box_heading_line);
  watchdog_stop();
  EXPECT_EQ(heading, L"Heading");
  EXPECT_EQ(text, L"Name\tValue");
  EXPECT_TRUE(box.style & box_table_mode);
}

TEST_F(BoxTest, CaptionMarkerGivesTheBalloonTextAndButtonsShareTheWidestWidth) {
  MessageBoxWindow box;
  box.prepare(nullptr, 0);
  ButtonControl* del = box.button_add("Delete~!~Removes the file");
  ButtonControl* keep = box.button_add("`Keep everything as it is");
  int del_width = 0, keep_width = 0, expected = 0;
  when_open({[&](MessageBoxWindow& b) {
    // A Rect includes its right edge, hence the + 1: left 10 and right 89 are 80 pixels.
    del_width = del->rect.right - del->rect.left + 1;
    keep_width = keep->rect.right - keep->rect.left + 1;
    // Measured while the box is open, because the conversion of units takes its window. Both
    // buttons get the wider preferred width plus 2 units.
    expected = std::max(del->width_preferred_get(), keep->width_preferred_get()) + units_to_pixels_int(2, &b);
    command(b, 11287);
  }});
  box.texts_set("T", "Delete the file?");
  box.run();
  watchdog_stop();
  EXPECT_EQ(narrow(del->caption), "Delete");
  EXPECT_EQ(narrow(del->balloon_text), "Removes the file");
  EXPECT_EQ(narrow(del->balloon_title), "Delete");
  EXPECT_EQ(narrow(keep->balloon_title), "Keep everything as it is");
  EXPECT_EQ(del_width, expected);
  EXPECT_EQ(keep_width, expected);
}

TEST_F(BoxTest, ColumnStyleStacksTheButtons) {
  MessageBoxWindow box;
  // The column style has to be known from prepare on; the buttons are then expected strictly below
  // each other, in the order they were added.
  box.prepare(nullptr, box_buttons_column);
  box.buttons_add({"One", "Two", "Three"});
  std::vector<Rect> rects;
  when_open({[&](MessageBoxWindow& b) {
    for (int i = 0; i < 3; ++i) rects.push_back(b.button_at(i)->rect);
    command(b, 11287);
  }});
  box.texts_set("T", "Pick one.");
  box.run();
  watchdog_stop();
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_LT(rects[0].bottom, rects[1].top);
  EXPECT_LT(rects[1].bottom, rects[2].top);
}

TEST_F(BoxTest, WidthClassesLimitTheWidth) {
  // A space at every eighth place makes words of seven letters, so the text can be wrapped and is
  // still long enough to fill the widest class.
  std::wstring long_text(4000, L'x');
  for (size_t i = 7; i < long_text.size(); i += 8) long_text[i] = L' ';
  struct Case {
    uint32_t style;
    double chars;
  } cases[] = {{0, 104}, {box_width_narrow, 85}, {box_width_wide, 135}, {box_width_widest, 167}};
  for (const Case& c : cases) {
    MessageBoxWindow box;
    int width = 0, limit = 0, work = 0;
    when_open({[&](MessageBoxWindow& b) {
      RECT r;
      GetWindowRect(b.hwnd, &r);
      // A Windows RECT excludes its right edge, so there is no + 1 here, unlike for the work area
      // below.
      width = r.right - r.left;
      limit = static_cast<int>(std::lround(c.chars * b.control_char_width()));
      Rect wa = b.work_area_get();
      work = static_cast<int>(0.9 * (wa.right - wa.left + 1));
      command(b, 11287);
    }});
    message_box_run_w(box, nullptr, w_string(L"T"), w_string(long_text.c_str()), c.style);
    watchdog_stop();
    // The smaller limit wins. With characters 8 pixels wide and a work area of 1024, the first
    // case gives min(832, 921) = 832 and the last min(1336, 921) = 921.
    EXPECT_EQ(width, std::min(limit, work)) << c.chars;
  }
}

TEST_F(BoxTest, CheckboxWritesItsStateOnClosing) {
  // The box keeps the address and writes to it on closing, so the variable has to live at least as
  // long as the run.
  bool remember = false;
  MessageBoxWindow box;
  box.prepare(nullptr, 0);
  CheckboxControl* check = box.checkbox_add("Do not ask again", &remember, "Hides this question.");
  when_open({[&](MessageBoxWindow& b) {
    Var on;
    on.bool_set(true);
    check->value_set(on);
    command(b, 11287);
  }});
  box.texts_set("T", "Question?");
  box.run();
  watchdog_stop();
  EXPECT_TRUE(remember);
}

// ---- sounds and the window menu ----

TEST_F(BoxTest, IconBitsPlayTheirSoundUnlessMuted) {
  struct Case {
    uint32_t style;
    const char* sound;
  } cases[] = {{box_icon_error, "SystemHand"},          {box_icon_information, "SystemAsterisk"},
               {box_icon_warning, "SystemExclamation"}, {box_icon_question, "SystemQuestion"},
               {box_icon_question2, "SystemQuestion"},  {box_icon_warning2, "SystemExclamation"},
               {box_icon_information2, "SystemAsterisk"}};
  for (const Case& c : cases) {
    // Cleared for each style, so the comparison also fails if a sound is played twice.
    BoxRecord::sounds.clear();
    MessageBoxWindow box;
    when_open({[](MessageBoxWindow& b) { command(b, 11287); }});
    message_box_run(box, nullptr, "T", "Text", c.style);
    watchdog_stop();
    EXPECT_EQ(BoxRecord::sounds, (std::vector<std::string>{c.sound})) << c.sound;
  }
  BoxRecord::sounds.clear();
  for (uint32_t quiet : {static_cast<uint32_t>(box_no_sound), 0u}) {
    // The first round mutes by the style bit alone and the second by the setting alone. The sounds
    // are not cleared in between, so the check after the loop covers both.
    if (!quiet) EditboxSettings::values[setting_sound_disable_mw] = 1;
    MessageBoxWindow box;
    when_open({[](MessageBoxWindow& b) { command(b, 11287); }});
    message_box_run(box, nullptr, "T", "Text", box_icon_error | quiet);
    watchdog_stop();
  }
  EXPECT_TRUE(BoxRecord::sounds.empty());
}

TEST_F(BoxTest, WindowMenuMutesAndCopiesTheMessage) {
  MessageBoxWindow box;
  Menu menu;
  when_open({[&](MessageBoxWindow& b) {
    // Adds the box's own entries to a menu that is not shown; the test looks them up by command
    // afterwards.
    b.window_menu_extend(&menu);
    command(b, box_command_mute);
    // Shift+Alt+S reads the message aloud, which the fixture records as spoken text.
    b.key_dispatch('S', input_shift | input_alt);
    command(b, 11287);
  }});
  message_box_run(box, nullptr, "T", "Read me", 0);
  watchdog_stop();
  // Both stay false if an entry is absent, so a missing entry fails just like a wrong text.
  bool copy = false, mute = false;
  for (int i = 0; i < menu.count(); ++i) {
    const MenuOption* o = menu.option_at(i);
    if (o->command == 11219) copy = narrow(o->text) == "Copy message text";
    if (o->command == 14104) mute = narrow(o->text) == "Mute message window sounds";
  }
  EXPECT_TRUE(copy);
  EXPECT_TRUE(mute);
  EXPECT_EQ(BoxRecord::settings_written, (std::vector<std::pair<int, bool>>{{setting_sound_disable_mw, true}}));
  EXPECT_EQ(BoxRecord::spoken, (std::vector<std::wstring>{L"Read me"}));
}

// ---- the window system's box path ----

TEST_F(BoxTest, TheBoxPathRunsTheFrameworkBoxes) {
  struct Case {
    int32_t kind;
    int buttons;
  } cases[] = {{box_kind_ok, 1}, {box_kind_ok_cancel, 2}, {box_kind_yes_no, 2}, {box_kind_yes_no_cancel, 3}};
  for (const Case& c : cases) {
    int buttons = 0;
    when_open({[&](MessageBoxWindow& b) {
      buttons = b.button_count();
      b.button_at(b.button_count() - 1)->click(0);
    }});
    MessageBoxRequest r;
    r.kind = c.kind;
    r.text = w_string(L"Text");
    r.caption = w_string(L"Caption");
    // The last button is clicked and its plain index comes back: with three buttons that is 2,
    // where message_box_yes_no_cancel_w would give -1.
    EXPECT_EQ(message_box_request_run(r), c.buttons - 1);
    watchdog_stop();
    EXPECT_EQ(buttons, c.buttons);
  }
  // The long error text: a read-only input box under the heading.
  bool read_only = false;
  std::wstring answer, shown;
  uint32_t style = 0;
  when_open({[&](MessageBoxWindow& b) {
    auto& in = static_cast<InputBoxWindow&>(b);
    read_only = in.answer.is_read_only();
    answer = wide(in.answer.text_w());
    shown = wide(in.message.text_w());
    style = in.style;
    in.button_at(0)->click(0);
  }});
  MessageBoxRequest r;
  r.kind = box_kind_input;
  // For this kind the text fills the answer field and the heading takes the place of the message.
  r.text = w_string(L"A very long error");
  r.heading = w_string(L"An error has occurred.");
  r.caption = w_string(L"Error");
  r.style = error_box_scrolling_style;
  message_box_request_run(r);
  watchdog_stop();
  EXPECT_TRUE(read_only);
  EXPECT_EQ(answer, L"A very long error");
  EXPECT_EQ(shown, L"An error has occurred.");
  // Demands the bits of the scrolling style and lets the box add others.
  EXPECT_EQ(style & error_box_scrolling_style, error_box_scrolling_style);
}

// ---- the error at a control ----

TEST_F(BoxTest, AnErrorAtAControlBlinksItsHighlightInTheBoundBox) {
  FormWindow w;
  open(w);
  EditboxControl field;
  host(w, field, Rect(10, 10, 200, 30));
  std::vector<bool> blinks;
  std::wstring detail;
  uint32_t style = 0;
  when_open({[&](MessageBoxWindow& b) {
    auto& bound = static_cast<InputBoxWindow&>(b);
    detail = wide(bound.answer.text_w());
    style = b.style;
    // Calls the blink timer by hand three times. The checks compare neighbouring values, so they
    // do not depend on whether the highlight starts on or off.
    for (int i = 0; i < 3; ++i) {
      b.on_timer(box_blink_timer);
      blinks.push_back((field.flags & control_highlighted) != 0);
    }
    b.button_at(0)->click(0);
  }});
  w.control_error_show_w(nullptr, &field, w_string(L"The value is wrong."), w_string(L"Line 3: no number"));
  watchdog_stop();
  EXPECT_EQ(detail, L"Line 3: no number");
  EXPECT_EQ(style & 0x801014u, 0x801014u);
  EXPECT_EQ(style & box_width_class_mask, 0u);
  ASSERT_EQ(blinks.size(), 3u);
  EXPECT_NE(blinks[0], blinks[1]);
  EXPECT_NE(blinks[1], blinks[2]);
  // Three changes could leave the highlight on, so this shows that closing the box removes it.
  EXPECT_FALSE(field.flags & control_highlighted);
  w.close(close_no_ask);
}

}  // namespace
