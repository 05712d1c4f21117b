// Stepping the integer at the caret: the span rules, 64-bit arithmetic, the
// refusals, the caret and the selection, one undo step.
#include "editbox_fixture.h"
#include "qx/stdcontrols/editbox_integer_step.h"
#include "qx/window/keyboard_input.h"

namespace {

// Steps a number in an edit box in both text modes and compares the return value, text, caret and
// undo count, then tries the refusals, the keypad keys and the span function by itself. After a
// step the caret stands at the start of the number; after a refusal it stays where it was and the
// text is untouched.
struct StepCase {
  const char* name;
  const char* text;
  int anchor;  // -1: no selection
  int caret;
  int delta;
  bool stepped;
  const char* result;
  int result_caret;
};

// In x-9y the minus belongs to the number, so +1 gives -8, and a caret at 3, just behind the
// digit, still counts as on it. 4294967296 steps normally, but the largest 64-bit number is
// refused instead of wrapping round.
const StepCase step_cases[] = {
    {"caret between 9 and y", "x-9y", -1, 3, 1, true, "x-8y", 1},
    {"down through zero", "a0b", -1, 1, -1, true, "a-1b", 1},
    {"caret before the minus", "x-9y", -1, 1, -1, true, "x-10y", 1},
    {"caret at the start of digits", "12 34", -1, 3, 1, true, "12 35", 3},
    {"carry", "v99", -1, 3, 1, true, "v100", 1},
    {"no digits", "abc", -1, 1, 1, false, "abc", 1},
    {"selection steps the number at its start", "7 and 41", 7, 6, 1, true, "7 and 42", 6},
    {"beyond 64 bits", "99999999999999999999", -1, 2, 1, false, "99999999999999999999", 2},
    {"largest 64-bit number", "9223372036854775807", -1, 0, 1, false, "9223372036854775807", 0},
    {"longer than an int", "4294967296", -1, 0, 1, true, "4294967297", 0},
};

TEST_F(EditboxTest, IntegerStepTable) {
  for (const StepCase& c : step_cases) {
    for (int mode : {editbox_mode_8bit, editbox_mode_utf16}) {
      SCOPED_TRACE(std::string(c.name) + (mode == editbox_mode_8bit ? " (8-bit)" : " (UTF-16)"));
      EditboxControl box;
      box.text_set(c.text);
      if (mode == editbox_mode_utf16) box.text_mode_set(editbox_mode_utf16);
      if (c.anchor >= 0)
        box.selection_set(c.anchor, c.caret);
      else
        box.caret_set(c.caret, false);
      EXPECT_EQ(c.stepped, box.integer_step(c.delta));
      EXPECT_EQ(c.result, narrow(String(box.text())));
      EXPECT_EQ(c.result_caret, box.caret);
      // Setting the text and switching the mode must add no undo entries, or this count would be
      // too high.
      EXPECT_EQ(c.stepped ? 1 : 0, box.undo_list.count);
    }
  }
}

TEST_F(EditboxTest, IntegerStepRefusals) {
  EditboxControl box;
  box.text_set("5");
  box.options |= editbox_read_only;
  EXPECT_FALSE(box.integer_step(1));
  box.options &= ~editbox_read_only;
  box.selection_state = editbox_selection_block;
  EXPECT_FALSE(box.integer_step(1));
  box.selection_state = editbox_selection_none;
  // The same box and text step once both obstacles are gone, so the refusals came from those
  // states alone.
  EXPECT_TRUE(box.integer_step(1));
  EXPECT_EQ("6", narrow(box.text()));
  EXPECT_TRUE(box.undo());
  EXPECT_EQ("5", narrow(box.text()));
}

TEST_F(EditboxTest, IntegerStepKeys) {
  EditboxControl box;
  box.text_set("x-9y");
  box.caret_set(3, false);
  EXPECT_TRUE(box.key_down(key_keypad_plus, input_alt));
  EXPECT_EQ("x-8y", narrow(box.text()));
  // The first key left the caret at 1, on the minus, and the second finds the number from there.
  EXPECT_TRUE(box.key_down(key_keypad_minus, input_alt));
  EXPECT_EQ("x-9y", narrow(box.text()));
  // Switched off, the keys are not the box's.
  box.options2 |= editbox2_no_keypad_numbers;
  EXPECT_FALSE(box.key_down(key_keypad_plus, input_alt));
  EXPECT_EQ("x-9y", narrow(box.text()));
}

TEST(IntegerSpan, Negative64BitEdges) {
  String out;
  // The text is 20 characters long, sign included. Its digits alone exceed the largest positive
  // 64-bit number, so the sign has to count when the range is checked.
  const char* min = "-9223372036854775808";
  EXPECT_FALSE(integer_span_stepped(min, 0, 20, -1, out));
  EXPECT_TRUE(integer_span_stepped(min, 0, 20, 1, out));
  EXPECT_STREQ("-9223372036854775807", out.c_str());
}

}  // namespace
