// The calculator tool window: its arithmetic driven by typed characters
// and posted commands and read back as the display's text, its error
// sounds (recorded), the settings section in a scratch globals.ini, its
// display clipboard, Convert Units driven from the dialog's modal start,
// the edit box's calculator end to end and the Interface command.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/forms/calculator.h"
#include "qx/forms/convert_units.h"
#include "qx/forms/forms_hooks.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/clipboard.h"
#include "qx/system/sound.h"
#include "qx/window/interface_commands.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/menu_bar.h"
#include "tests/forms/window_watchdog.h"

namespace {

// Drives calculator windows as a user would and judges them by their display's text, the recorded
// error sounds and a few of their fields. run plays a list of steps and empties the message queue
// after each character, key or command, so a step's effects are complete before the next. Windows
// that run a modal loop cannot be driven that way, because the call opening them does not return
// until they close; for these a test sets a static script beforehand, which is called with the
// opened window and posts what the loop will process. TearDown clears the scripts and puts the
// previous sound recorder back.
bool enabled(const Control& c) { return !(c.flags & control_disabled); }

// The recorder is a plain function without access to the fixture, so the list is shared by the
// whole process and has to be cleared before sounds are counted.
std::vector<std::string>& sounds() {
  static std::vector<std::string> list;
  return list;
}

void record_sound(const char* event) { sounds().push_back(event ? event : ""); }

// One step: characters typed into the display (WM_CHAR), or a command
// posted to the window.
struct Step {
  // One of the three is in use: run looks at chars first, then at virtual_key, and takes the step
  // as a command when both are unset.
  const char* chars;
  int command;
  int virtual_key;
};
Step type(const char* chars) { return Step{chars, 0, 0}; }
Step press(int command) { return Step{nullptr, command, 0}; }
// A key the window's accelerators take (key down and up).
Step stroke(int virtual_key) { return Step{nullptr, 0, virtual_key}; }

class CalculatorTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    key_tables_fill();
    sounds().clear();
    previous_recorder_ = sound_event_recorder_set(record_sound);
    watchdog_.start(8000);
  }
  void TearDown() override {
    watchdog_.stop();
    sound_event_recorder_set(previous_recorder_);
    // Both scripts are static, so one left behind would also play in the windows of later tests.
    ToolWindow::opened_script = nullptr;
    ConvertUnitsDialog::start_script = nullptr;
    FormTest::TearDown();
  }

  static void run(Calculator& c, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      if (s.chars) {
        for (const char* p = s.chars; *p; ++p) {
          // Sent straight to the window, without a key message before it. The cast keeps a
          // character above 127 from turning into a negative value.
          SendMessageW(c.hwnd, WM_CHAR, static_cast<unsigned char>(*p), 1);
          pump();
        }
      } else if (s.virtual_key) {
        SendMessageW(c.hwnd, WM_KEYDOWN, s.virtual_key, 1);
        // The high bits are those of a real key release (the key was down and is now going up);
        // the low part is a repeat count of 1.
        SendMessageW(c.hwnd, WM_KEYUP, s.virtual_key, 0xC0000001);
        pump();
      } else {
        // The command is only queued here; the pump below carries it out.
        c.command_post(s.command);
        pump();
      }
    }
  }

  // The plain text has no group separators: a display showing 1,234.5 gives 1234.5.
  static std::string shown(Calculator& c) { return c.display_plain().c_str(); }

  static void key(Calculator& c, int vk) {
    SendMessageW(c.hwnd, WM_KEYDOWN, vk, 1);
    SendMessageW(c.hwnd, WM_KEYUP, vk, 0xC0000001);
    pump();
  }

  std::string globals() { return bytes(L"globals.ini"); }

  SoundEventRecorder previous_recorder_ = nullptr;
  WindowWatchdog watchdog_;
};

struct CalcCase {
  const char* name;
  std::vector<Step> steps;
  const char* shown;
  // The number of error sounds expected over all steps of the case.
  int sounds;
};

// Some cases mark limits. The factorial of 17, 355687428096000, is still shown, while 1000000000
// times 1000000, which is 10 to the 15th, is refused, as is the factorial of 18. A refused
// factorial leaves its operand in the display, and a refused product leaves the second factor. A
// factorial takes the whole part, so 3.7 counts as 3 and gives 6, and a negative operand gives 1.
TEST_F(CalculatorTest, KeyedExpressionsShowTheirResults) {
  // Equal precedence goes from left to right: 2^3^2 is 8^2 = 64, not 2^9. A closing parenthesis
  // applies the waiting add at once, so 2+(3)*4 is 5*4 = 20. A second operator replaces the first,
  // so 2+*3 is 2*3 = 6. A refused division drops its own operands and the rest is still worked
  // out: 5+8/0 leaves 5, and 2*3+8/0 leaves 6.
  const CalcCase cases[] = {
      {"multiply before add", {type("2+3*4=")}, "14", 0},
      {"add after multiply", {type("2*3+4=")}, "10", 0},
      {"equal powers left to right", {type("2^3^2=")}, "64", 0},
      {"parenthesised sum", {type("2*(3+4)=")}, "14", 0},
      {"closing applies the pending add", {type("2+(3)*4=")}, "20", 0},
      {"add then multiply: multiply pending", {type("2+*3=")}, "6", 0},
      {"close without open beeps", {type("5)")}, "5", 1},
      {"inverse of zero beeps", {type("0"), press(calculator_inverse)}, "0", 1},
      {"division by zero beeps", {type("8/0=")}, "0", 1},
      {"a refused division, then the sum reduced", {type("5+8/0=")}, "5", 1},
      {"a refused division inside a product", {type("2*3+8/0=")}, "6", 1},
      {"factorial truncates", {type("3.7"), press(calculator_factorial)}, "6", 0},
      {"factorial of zero", {type("0"), press(calculator_factorial)}, "1", 0},
      {"factorial of a negative", {type("2"), press(calculator_sign), press(calculator_factorial)}, "1", 0},
      {"factorial of 17 exact", {type("17"), press(calculator_factorial)}, "355687428096000", 0},
      {"factorial of 18 refused", {type("18"), press(calculator_factorial)}, "18", 1},
      {"factorial beyond the integer range refused",
       {type("3000000000"), press(calculator_sign), press(calculator_factorial)}, "-3000000000", 1},
      {"PI has ten digits", {press(calculator_pi)}, "3.141592654", 0},
      {"ten decimals, zeros dropped", {type("0.1+0.2=")}, "0.3", 0},
      {"whole number without point", {type("5")}, "5", 0},
      {"too large a product beeps", {type("1000000000*1000000=")}, "1000000", 1},
      {"square root of a negative beeps",
       {type("4"), press(calculator_sign), press(calculator_square_root)}, "-4", 1},
      {"square", {type("12"), press(calculator_square)}, "144", 0},
      {"inverse", {type("4"), press(calculator_inverse)}, "0.25", 0},
      {"logarithm", {type("1000"), press(calculator_log10)}, "3", 0},
      {"parentheses by F6 and F7", {type("2*"), stroke(VK_F6), type("3+4"), stroke(VK_F7), type("=")}, "14", 0},
      {"F4 clears all", {type("2+3"), stroke(VK_F4), type("5=")}, "5", 0},
      {"Enter evaluates", {type("6/4"), stroke(VK_RETURN)}, "1.5", 0},
      {"digit buttons", {press(calculator_digit_1 + 6), press(calculator_point), press(calculator_digit_0),
                         press(calculator_digit_1 + 4)}, "7.05", 0},
  };
  for (const CalcCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case starts with an empty list and a new window, so no waiting operation or sound
    // carries over.
    sounds().clear();
    Calculator c;
    c.setup(nullptr, 0, 0, calculator_caption);
    ASSERT_NE(c.hwnd, nullptr);
    run(c, k.steps);
    EXPECT_EQ(shown(c), k.shown);
    EXPECT_EQ(static_cast<int>(sounds().size()), k.sounds);
    // The count alone would accept a different sound, so each name is compared as well.
    for (const std::string& s : sounds()) EXPECT_EQ(s, "SystemHand");
    // The flags let the window go without a question or an animation, neither of which the test
    // could wait for.
    c.close(close_no_ask | close_no_animation);
  }
}

TEST_F(CalculatorTest, DivisionByZeroDropsItsEntry) {
  Calculator c;
  c.setup(nullptr, 0, 0, calculator_caption);
  run(c, {type("8/0=")});
  // The 8 is gone together with the division, so the next expression starts from 0: +2= gives 2.
  EXPECT_EQ(c.pending.count, 0);
  run(c, {type("+2=")});
  EXPECT_EQ(shown(c), "2");
  // Below the refused division the stack is reduced to its end.
  run(c, {type("5+8/0=")});
  // The waiting 5+ has been worked off as well, so nothing is left on the stack.
  EXPECT_EQ(c.pending.count, 0);
  c.close(close_no_ask | close_no_animation);
}

TEST_F(CalculatorTest, OperatorHighlightAndParenthesisButtons) {
  Calculator c;
  c.setup(nullptr, 0, 0, calculator_caption);
  // Returns the commands of all highlighted buttons, so a comparison also notices a second one
  // left on by mistake.
  auto highlighted = [&c] {
    std::vector<int> on;
    for (ButtonControl& b : c.buttons)
      if (b.flags & control_highlighted) on.push_back(b.command_plain);
    return on;
  };
  // The written return type keeps this a reference to the window's own button; without it the
  // lambda would return a copy. An unknown command falls back to the first button.
  auto button = [&c](int command) -> ButtonControl& {
    for (ButtonControl& b : c.buttons)
      if (b.command_plain == command) return b;
    return c.buttons[0];
  };
  EXPECT_TRUE(enabled(button(calculator_paren_open)));
  EXPECT_FALSE(enabled(button(calculator_paren_close)));
  // The window was set up without the store flag, so there is nowhere to store a value.
  EXPECT_FALSE(enabled(button(calculator_store)));
  run(c, {type("2+")});
  EXPECT_EQ(highlighted(), std::vector<int>{calculator_add});
  run(c, {type("*")});
  // The second operator replaces the first, and the highlight moves along with it.
  EXPECT_EQ(highlighted(), std::vector<int>{calculator_multiply});
  run(c, {type("(")});
  // An opened parenthesis awaits a new number: no operator is highlighted, and closing becomes
  // possible.
  EXPECT_TRUE(highlighted().empty());
  EXPECT_TRUE(enabled(button(calculator_paren_close)));
  run(c, {type("3")});
  // Once a digit has been typed, a parenthesis can no longer open at this place.
  EXPECT_FALSE(enabled(button(calculator_paren_open)));
  run(c, {press(calculator_clear)});
  // Clear drops waiting operations and open parentheses, whereas clear entry, tested below, keeps
  // the operations.
  EXPECT_EQ(c.pending.count, 0);
  EXPECT_EQ(c.open_parens, 0);
  EXPECT_TRUE(highlighted().empty());
  EXPECT_EQ(shown(c), "0");
  c.close(close_no_ask | close_no_animation);
}

TEST_F(CalculatorTest, ClearEntryKeepsThePendingOperation) {
  struct ClearWay {
    const char* name;
    std::function<void(Calculator&)> clear;
  };
  const ClearWay ways[] = {
      {"CE button", [](Calculator& c) { run(c, {press(calculator_clear_entry)}); }},
      {"F5", [](Calculator& c) { key(c, VK_F5); }},
  };
  for (const ClearWay& w : ways) {
    SCOPED_TRACE(w.name);
    Calculator c;
    c.setup(nullptr, 0, 0, calculator_caption);
    run(c, {type("7+3")});
    w.clear(c);
    // Only the 3 is cleared. The 7 and its plus are still waiting, so typing 5= afterwards gives
    // 12.
    EXPECT_EQ(shown(c), "0");
    EXPECT_EQ(c.pending.count, 1);
    // The pivot is the place right behind the last whole digit, where the next digits have to go
    // in.
    EXPECT_EQ(c.display.caret, c.display.mask.pivot);
    run(c, {type("5=")});
    EXPECT_EQ(shown(c), "12");
    c.close(close_no_ask | close_no_animation);
  }
}

TEST_F(CalculatorTest, FormattingOfShownValues) {
  EXPECT_STREQ(calculator_format(5).c_str(), "5");
  // The sum is slightly above 0.3 in binary; rounding to ten decimals and dropping the zeros hides
  // that.
  EXPECT_STREQ(calculator_format(0.1 + 0.2).c_str(), "0.3");
  EXPECT_STREQ(calculator_format(-2.5).c_str(), "-2.5");
  EXPECT_STREQ(calculator_format(1.0 / 3.280839895).c_str(), "0.3048");
  // The value rounds to zero, and the minus sign has to go with it.
  EXPECT_STREQ(calculator_format(-1e-12).c_str(), "0");
  // A higher number binds tighter, which is why 2+3*4 gives 14. The opening parenthesis and equals
  // rank below all the operators.
  EXPECT_EQ(calculator_precedence(calculator_add), 1);
  EXPECT_EQ(calculator_precedence(calculator_divide), 2);
  EXPECT_EQ(calculator_precedence(calculator_power), 3);
  EXPECT_EQ(calculator_precedence(calculator_paren_open), 0);
  EXPECT_EQ(calculator_precedence(calculator_equals), -1);
}

TEST_F(CalculatorTest, SetupShowsTheValueAndStyles) {
  struct StyleCase {
    int flags;
    uint32_t style;
  };
  const StyleCase cases[] = {{0, calculator_style_captioned},
                             {calculator_flag_plain, calculator_style_plain},
                             {calculator_flag_free, calculator_style_free_captioned},
                             {calculator_flag_free | calculator_flag_plain, calculator_style_free_plain}};
  // The calculators are owned by this window, so it is opened before them and closed after the
  // last one.
  FormWindow opener;
  open(opener);
  for (const StyleCase& k : cases) {
    SCOPED_TRACE(k.flags);
    Calculator c;
    c.setup(&opener, k.flags, -42.5, calculator_caption);
    EXPECT_EQ(c.owner, &opener);
    // Only the low byte holds the style compared here; the higher bits are masked off.
    EXPECT_EQ(c.creation_style & 0xFF, k.style);
    EXPECT_EQ(shown(c), "-42.5");
    EXPECT_DOUBLE_EQ(c.value_get(), -42.5);
    EXPECT_STREQ(c.class_name.c_str(), "Quillox Window/W");
    EXPECT_STREQ(c.caption.c_str(), "Calculator");
    EXPECT_FALSE(c.maximize_allowed());
    // A first digit replaces the value shown.
    run(c, {type("9")});
    // The value given to setup counts as a result and not as typed input, so the digit replaces it
    // instead of being appended.
    EXPECT_EQ(shown(c), "9");
    c.close(close_no_ask | close_no_animation);
  }
  close(opener);
}

TEST_F(CalculatorTest, MenusFollowTheStoreMode) {
  for (int flags : {0, calculator_flag_store}) {
    SCOPED_TRACE(flags);
    Calculator c;
    c.setup(nullptr, flags, 0, calculator_caption);
    ASSERT_EQ(c.menu_bar_count(), 4);
    std::vector<std::string> titles;
    for (int i = 0; i < 4; ++i) titles.push_back(menu_bar_title_text(*c.menu_bar_item(i)).c_str());
    EXPECT_EQ(titles, (std::vector<std::string>{"Edit", "Operation", "Constants", "Window"}));
    Menu* edit = c.menu_bar_item(0);
    bool has_store = false;
    for (int i = 0; i < edit->count(); ++i)
      if (edit->option_at(i)->command == calculator_store) has_store = true;
    EXPECT_EQ(has_store, flags == calculator_flag_store);
    c.close(close_no_ask | close_no_animation);
  }
}

// ---- settings ----

TEST_F(CalculatorTest, CloseBoxSavesWhatStoreSaves) {
  // Both texts are kept until after the loop, because the point of the test is that the two ways
  // of closing write identical settings.
  std::string after_close, after_store;
  for (bool by_store : {false, true}) {
    // Without this the second round could pass on the settings left by the first.
    DeleteFileW(file_w(L"globals.ini").c_str());
    Calculator c;
    c.setup(nullptr, calculator_flag_store, 0, calculator_caption);
    // Set directly on the window, so a 3 in the file can only come from the save on closing.
    c.measurement = 3;
    if (by_store)
      c.command_post(calculator_store);
    else
      PostMessageW(c.hwnd, WM_CLOSE, 0, 0);
    // Runs the window's modal loop. The closing message is already in the queue, so the loop finds
    // it and ends; posted later it would never be reached.
    c.tool_run();
    EXPECT_EQ(c.stored, by_store);
    EXPECT_EQ(c.settings_saves, 1);
    (by_store ? after_store : after_close) = globals();
  }
  EXPECT_NE(after_close.find("[Calculator]"), std::string::npos) << after_close;
  EXPECT_NE(after_close.find("Measurement=3"), std::string::npos) << after_close;
  EXPECT_NE(after_close.find("AboveAll="), std::string::npos) << after_close;
  EXPECT_EQ(after_close, after_store);
}

TEST_F(CalculatorTest, MissingSectionLeavesDefaultsAndMeasurementIsRead) {
  DeleteFileW(file_w(L"globals.ini").c_str());
  {
    Calculator c;
    c.setup(nullptr, 0, 0, calculator_caption);
    EXPECT_EQ(c.settings_loads, 1);
    EXPECT_EQ(c.measurement, 0);
    EXPECT_EQ(c.topmost, 0);
    c.close(close_no_ask | close_no_animation);
  }
  WritePrivateProfileStringW(L"Calculator", L"Measurement", L"2", file_w(L"globals.ini").c_str());
  // A call with three null values makes Windows write out its cached copy of the file, so the next
  // window reads the new value.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, file_w(L"globals.ini").c_str());
  Calculator c;
  c.setup(nullptr, 0, 0, calculator_caption);
  // The value now comes from the file; the window before found no section and kept 0.
  EXPECT_EQ(c.measurement, 2);
  c.close(close_no_ask | close_no_animation);
}

// ---- the display's clipboard ----

TEST_F(CalculatorTest, DisplayCopyAndPaste) {
  Calculator c;
  c.setup(nullptr, 0, 0, calculator_caption);
  run(c, {type("1234.5")});
  // With nothing selected a copy takes the whole value, unless the flags forbid that; then the
  // result is empty.
  struct CopyCase {
    const char* name;
    bool select;
    uint32_t flags;
    const char* expected;
  };
  const CopyCase cases[] = {
      {"whole without a selection", false, 0, "1234.5"},
      {"whole on request", true, editbox_copy_whole, "1234.5"},
      {"nothing instead of the whole", false, editbox_copy_no_whole_fallback, ""},
      {"selection keeps its groups", true, 0, "1,234.5"},
  };
  for (const CopyCase& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.select)
      c.display.select_all(true);
    else
      c.display.deselect();
    EXPECT_STREQ(c.display.copy_text(k.flags).c_str(), k.expected);
  }
  // A negative value: the selected magnitude gets its sign.
  run(c, {press(calculator_clear), type("25"), press(calculator_sign)});
  // From two places before the pivot up to it lies the 25 without its sign. The copy adds the
  // sign, since 25 alone would be a different value.
  c.display.selection_set(c.display.mask.pivot - 2, c.display.mask.pivot);
  EXPECT_STREQ(c.display.copy_text(0).c_str(), "-25");
  // Through the clipboard: copy, then paste over another value.
  run(c, {press(calculator_clear), type("77")});
  c.display.deselect();
  ASSERT_TRUE(c.display.clipboard_copy(0));
  String text;
  ASSERT_TRUE(clipboard_get_text(text));
  EXPECT_STREQ(text.c_str(), "77");
  ASSERT_TRUE(clipboard_set_text(String("1,234.25"), 0));
  run(c, {press(11196)});
  // The pasted text carried a group separator, which is accepted and left out of the value.
  EXPECT_EQ(shown(c), "1234.25");
  EXPECT_EQ(c.display.caret, c.display.mask.pivot);
  sounds().clear();
  ASSERT_TRUE(clipboard_set_text(String("twelve"), 0));
  run(c, {press(11196)});
  // A text without a number is refused: the old value stays, and one sound tells the user.
  EXPECT_EQ(shown(c), "1234.25");
  EXPECT_EQ(sounds().size(), 1u);
  c.close(close_no_ask | close_no_animation);
}

// ---- Convert Units ----

struct ConvertScript {
  // The dialog takes a plain function as its script, so the case's choices and what the script
  // sees pass through static members.
  static inline int kind = 0;
  static inline const char* from = nullptr;
  static inline const char* to = nullptr;
  static inline bool ok = true;
  static inline bool ok_enabled_before = false;
  static inline std::vector<std::string> from_names;
  static inline int kind_at_start = -1;
  static void start(ConvertUnitsDialog& d) {
    // Read before anything is changed, so it shows which kind the dialog itself selected on
    // opening.
    kind_at_start = d.kind_selected();
    // The kind comes first because it decides which units the two lists offer; the names are
    // collected only after that.
    d.kinds->current_entry_set(d.kinds->find_value(kind), list_change_keyboard);
    from_names.clear();
    for (int i = 0; i < d.from->count(); ++i) from_names.push_back(d.from->entry_text(i).c_str());
    // Read before a unit is chosen; at this point OK must still be disabled.
    ok_enabled_before = d.ok_button && enabled(*d.ok_button);
    if (from) d.from->current_entry_set(d.from->find_text(from), list_change_keyboard);
    if (to) d.to->current_entry_set(d.to->find_text(to), list_change_keyboard);
    // Posted rather than carried out here, so the dialog handles it after the script has returned.
    d.command_post(ok ? form_command_ok : form_command_cancel);
  }
};

TEST_F(CalculatorTest, ConvertUnitsMultipliesByTheRatio) {
  struct ConvertCase {
    const char* name;
    int kind;
    const char* from;
    const char* to;
    bool ok;
    const char* shown;
    int measurement;
  };
  const ConvertCase cases[] = {
      {"meters to feet", 1, "Meters", "Feet", true, "3.280839895", 1},
      {"feet to meters", 1, "Feet", "Meters", true, "0.3048", 1},
      {"liters to milliliters", 4, "Liters", "Milliliters", true, "1000", 4},
      {"cancel changes nothing", 1, "Meters", "Feet", false, "1", 3},
      {"the same unit changes nothing", 2, "Grams", "Grams", true, "1", 3},
  };
  ConvertUnitsDialog::start_script = ConvertScript::start;
  for (const ConvertCase& k : cases) {
    SCOPED_TRACE(k.name);
    ConvertScript::kind = k.kind;
    ConvertScript::from = k.from;
    ConvertScript::to = k.to;
    ConvertScript::ok = k.ok;
    Calculator c;
    c.setup(nullptr, 0, 0, calculator_caption);
    // Kind 3 appears in none of the cases, so a change to the remembered kind is always visible,
    // and cancel or equal units must leave it at 3.
    c.measurement = 3;
    // Converting 1 puts the bare ratio on the display: 3.280839895 from meters to feet and its
    // inverse, 0.3048, the other way.
    run(c, {type("1"), press(calculator_convert_units)});
    EXPECT_EQ(shown(c), k.shown);
    EXPECT_EQ(c.measurement, k.measurement);
    EXPECT_EQ(c.pending.count, 0);
    EXPECT_FALSE(ConvertScript::ok_enabled_before);
    // The remembered kind is selected when the dialog opens.
    EXPECT_EQ(ConvertScript::kind_at_start, 3);
    c.close(close_no_ask | close_no_animation);
  }
  // The units are sorted by name.
  std::vector<std::string> sorted = ConvertScript::from_names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(ConvertScript::from_names, sorted);
  // The last case used kind 2, whose table has seven units.
  EXPECT_EQ(ConvertScript::from_names.size(), 7u);
}

TEST_F(CalculatorTest, ConvertUnitsOfZeroOnlyTells) {
  // Static because the hook is a lambda without captures; each request is copied, so it can be
  // examined afterwards.
  static std::vector<MessageBoxRequest> boxes;
  boxes.clear();
  message_box_hook_set([](const MessageBoxRequest& r) {
    boxes.push_back(r);
    return 0;
  });
  ConvertUnitsDialog::start_script = [](ConvertUnitsDialog& d) {
    // The dialog must not open for zero. Should it do so, the test fails and the dialog is
    // cancelled, so its loop still ends.
    ADD_FAILURE() << "the dialog opened";
    d.command_post(form_command_cancel);
  };
  Calculator c;
  c.setup(nullptr, 0, 0, calculator_caption);
  key(c, VK_F8);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(std::wstring(boxes[0].text.c_str_w()), L"You should first enter the value that you want to convert.");
  EXPECT_EQ(std::wstring(boxes[0].caption.c_str_w()), L"Convert Units");
  EXPECT_EQ(boxes[0].style, 0xA00000u);
  message_box_hook_set(unexpected_box);
  c.close(close_no_ask | close_no_animation);
}

TEST_F(CalculatorTest, UnitTablesAreWhole) {
  // Sizes in the order of the kinds: a unit added to or dropped from a table has to be counted
  // here too.
  const int sizes[convert_kind_count] = {7, 9, 7, 8, 19};
  for (int k = 0; k < convert_kind_count; ++k) {
    const ConvertUnit* t = convert_units_table(k);
    ASSERT_NE(t, nullptr);
    // The first unit of each kind is the base the others are measured against, so its factor is 1,
    // kept as text.
    EXPECT_STREQ(t[0].factor, "1") << convert_kind_names[k];
    // A table has no stored length; an entry with a null name ends it.
    int n = 0;
    while (t[n].name) ++n;
    EXPECT_EQ(n, sizes[k]) << convert_kind_names[k];
  }
  EXPECT_EQ(convert_units_table(5), nullptr);
}

// ---- the openers ----

struct OpenScript {
  static inline std::vector<Step> steps;
  static inline int flags_seen = -1;
  static inline bool store_enabled = false;
  static void play(ToolWindow& w) {
    // The script is given the general tool window; the cast to a reference throws if something
    // other than a calculator was opened.
    auto& c = dynamic_cast<Calculator&>(w);
    flags_seen = c.flags;
    for (ButtonControl& b : c.buttons)
      if (b.command_plain == calculator_store) store_enabled = enabled(b);
    // Everything is posted in order and handled once the script has returned. Key strokes are not
    // supported here, unlike in run.
    for (const Step& s : steps) {
      if (s.chars)
        for (const char* p = s.chars; *p; ++p) PostMessageW(c.hwnd, WM_CHAR, static_cast<unsigned char>(*p), 1);
      else
        c.command_post(s.command);
    }
  }
};

TEST_F(CalculatorTest, EditboxCalculatorStoresIntoTheBoxAsOneUndoStep) {
  forms_hooks_install();
  ToolWindow::opened_script = OpenScript::play;
  FormWindow w;
  EditboxControl box;
  open_with_editbox(w, box);
  box.text_set("12");
  // Forgets the change made by setting the 12, so that a single undo can only take back what the
  // calculator stored.
  box.undo_clear();
  box.focus_set(true);
  // The calculator starts with the box's 12, so *3= makes 36, and the store command puts that into
  // the box.
  OpenScript::steps = {type("*3="), press(calculator_store)};
  w.key_first('L', input_ctrl);
  pump();
  EXPECT_EQ(OpenScript::flags_seen, calculator_flag_store);
  EXPECT_TRUE(OpenScript::store_enabled);
  EXPECT_STREQ(box.text().c_str(), "36");
  EXPECT_TRUE(box.undo());
  EXPECT_STREQ(box.text().c_str(), "12");
  // Closed without Store: the box keeps its text.
  OpenScript::steps = {type("+1="), press(11022)};
  // The window computed 13, but closing it without Store throws that away.
  EXPECT_FALSE(box.calculator_open());
  EXPECT_STREQ(box.text().c_str(), "12");
  close(w);
}

TEST_F(CalculatorTest, InterfaceCommandOpensWithoutStore) {
  forms_hooks_install();
  ToolWindow::opened_script = OpenScript::play;
  OpenScript::steps = {press(11022)};
  // Reset to a value no window has, so the check below fails if the script never ran.
  OpenScript::flags_seen = -1;
  FormWindow w;
  open(w);
  EXPECT_TRUE(interface_command_handler(&w, command_calculator));
  // Exactly the free flag: the store flag is absent, as there is no box to give the value to.
  EXPECT_EQ(OpenScript::flags_seen, calculator_flag_free);
  EXPECT_FALSE(OpenScript::store_enabled);
  close(w);
}

}  // namespace

// The square and power keys draw x with a raised 2 and y: their captions
// keep the label's code for a smaller raised character, and their balloons
// have no title made of those codes.
TEST_F(CalculatorTest, SquareAndPowerKeysRaiseTheirExponent) {
  FormWindow opener;
  open(opener);
  Calculator c;
  c.setup(&opener, 0, 0.0, calculator_caption);
  struct Key {
    int command;
    const char* label;
    const char* balloon;
  };
  for (const Key& k : {Key{calculator_square, "x\\F2", "Square"}, Key{calculator_power, "x\\Fy", "Exponential"}}) {
    // Points into the calculator's own buttons, so it may be used only while c exists.
    const ButtonControl* found = nullptr;
    for (const ButtonControl& b : c.buttons)
      if (b.command_plain == k.command) found = &b;
    ASSERT_NE(found, nullptr) << k.label;
    // The label is the four characters x, backslash, F and 2. The stored text must still contain
    // the code, which is turned into a raised 2 only when drawn.
    EXPECT_EQ(std::string(found->label.text.c_str(), found->label.text.length), k.label);
    EXPECT_EQ(found->balloon_title.length, 0) << k.label;
    EXPECT_STREQ(found->balloon_text.c_str(), k.balloon);
  }
  c.close(close_no_ask | close_no_animation);
  close(opener);
}
