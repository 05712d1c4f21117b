// Number fields: the number around a position, the integer after it, the
// numeric field's stepping in its three modes and its '+' and '-' keys.
#include "editbox_fixture.h"
#include "qx/window/keyboard_input.h"

namespace {

// A position may be inside the number, right behind it or outside the text: 99 and -3 still find
// the number at the nearer end. A text without digits gives 0. Grouping commas are skipped, and a
// minus directly before the digits counts.
struct NumberAtCase {
  const char* text;
  int position;
  double value;
};

const NumberAtCase number_at_cases[] = {
    {"12.5", 0, 12.5},          {"x 12.5 y", 4, 12.5},     {"x 12.5 y", 2, 12.5},
    {"a -7 b", 2, -7},          {"total 1,234.5", 9, 1234.5}, {"abc", 1, 0},
    {"9 and 8", 1, 9},          {"9 and 8", 6, 8},          {"12.5", 99, 12.5},        {"5", -3, 5},
};

TEST_F(EditboxTest, NumberAtTable) {
  for (const NumberAtCase& c : number_at_cases) {
    // The text is set first and then switched to the mode, so both storage forms have to give the
    // same number.
    for (int mode : {editbox_mode_8bit, editbox_mode_utf16}) {
      SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.position) + (mode == editbox_mode_utf16 ? " w" : ""));
      EditboxControl box;
      box.text_set(c.text);
      box.text_mode_set(mode);
      EXPECT_DOUBLE_EQ(c.value, static_cast<double>(box.number_at(c.position)));
    }
  }
}

TEST_F(EditboxTest, NumberAtSelectionStartsAtTheSelection) {
  EditboxControl box;
  box.text_set("take 12.5 now");
  // The selection is given backwards, from 9 to 5, so the number has to be looked for at its start
  // and not at the anchor. Without a selection the search runs forward from the caret, here from 0
  // past "take".
  box.selection_set(9, 5);
  EXPECT_DOUBLE_EQ(12.5, static_cast<double>(box.number_at_selection()));
  box.deselect();
  box.caret_set(0, false);
  EXPECT_DOUBLE_EQ(12.5, static_cast<double>(box.number_at_selection()));
}

// Unlike number_at, this looks only ahead: from position 2 of "1 and 22" it skips the 1 and finds
// 22. No digits, or a position past the end, gives 0.
struct IntGetCase {
  const char* text;
  int position;
  int value;
};

const IntGetCase int_get_cases[] = {
    {"Total: 1,234", 0, 1234}, {"a-5", 0, -5}, {"no digits", 0, 0}, {"1 and 22", 2, 22}, {"x", 5, 0},
};

TEST_F(EditboxTest, IntGetTable) {
  for (const IntGetCase& c : int_get_cases) {
    for (int mode : {editbox_mode_8bit, editbox_mode_utf16}) {
      SCOPED_TRACE(c.text);
      EditboxControl box;
      box.text_set(c.text);
      box.text_mode_set(mode);
      EXPECT_EQ(c.value, box.int_get(c.position));
    }
  }
}

// The mode is 1 for a decimal number within low and high, 2 for a number at the end of the text, 3
// for a date and 0 for no stepping. The limits are applied in mode 1 alone, and changed is the
// expected result of increment.
struct StepCase {
  const char* name;
  int mode;
  uint32_t options2;
  double low, high;
  const char* before;
  double step;
  bool changed;
  const char* after;
};

// A whole result shorter than the old text gets a point and as many zeros as it is short: "1.50"
// plus 0.5 is "2", three short, so "2.000". A step that the limit cancels, such as 10 plus 1 with
// a maximum of 10, reports no change. Dates carry over months and years, and 03/05/2024 less seven
// days crosses a leap day.
const StepCase step_cases[] = {
    {"decimal up", 1, 0, -1e9, 1e9, "4", 1, true, "5"},
    {"clamped at the top", 1, 0, 0, 10, "10", 1, false, "10"},
    {"clamped at the bottom", 1, 0, 0, 10, "0.5", -1, true, "0.00"},
    {"shorter result padded", 1, 0, -1e9, 1e9, "1.50", 0.5, true, "2.000"},
    {"unit kept", 1, editbox2_number_keeps_unit, -1e9, 1e9, "5%", 1, true, "6.0%"},
    {"unit dropped without the option", 1, 0, -1e9, 1e9, "5%", 1, true, "6.0"},
    {"thousands read", 1, 0, -1e9, 1e9, "1,000", 1, true, "1001.0"},
    {"trailing number", 2, 0, 0, 0, "item 9", 1, true, "item 10"},
    {"trailing number down", 2, 0, 0, 0, "v12", -2, true, "v10"},
    {"no trailing number", 2, 0, 0, 0, "none", 1, false, "none"},
    {"date by a day", 3, 0, 0, 0, "12/31/2023", 1, true, "01/01/2024"},
    {"date back a week", 3, 0, 0, 0, "03/05/2024", -7, true, "02/27/2024"},
    {"date with time", 3, 0, 0, 0, "03/05/2024 10:30:15", 1, true, "03/06/2024 10:30:15"},
    {"not a date", 3, 0, 0, 0, "hello", 1, false, "hello"},
    {"no number mode", 0, 0, 0, 0, "5", 1, false, "5"},
};

TEST_F(EditboxTest, IncrementTable) {
  for (const StepCase& c : step_cases) {
    SCOPED_TRACE(c.name);
    EditboxControl box;
    box.text_set(c.before);
    box.caret_set(0, false);
    box.number_mode = c.mode;
    box.options2 = c.options2;
    if (c.mode == 1) {
      box.number_min = c.low;
      box.number_max = c.high;
    }
    EXPECT_EQ(c.changed, box.increment(c.step));
    EXPECT_EQ(c.after, narrow(box.text()));
    if (!c.changed) continue;
    // The caret started at 0, so finding it at the end shows that the step moved it. The whole
    // replacement is one undo step, which brings back the exact old text, such as the comma in
    // "1,000".
    EXPECT_EQ(box.text_length(), box.caret);
    EXPECT_EQ(1, box.undo_list.count);
    EXPECT_TRUE(box.undo());
    EXPECT_EQ(c.before, narrow(box.text()));
  }
}

TEST_F(EditboxTest, IncdecFieldStaysAtItsMaximum) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 200, 40));
  // This one call makes the box a mode 1 number field and creates both buttons.
  box.incdec_set(0, 10);
  EXPECT_EQ(1, box.number_mode);
  EXPECT_NE(nullptr, box.increment_button);
  EXPECT_NE(nullptr, box.decrement_button);
  box.text_set("10");
  box.increment(box.number_step);
  EXPECT_EQ("10", narrow(box.text()));
  // One character shorter: padded back to the old length.
  box.increment(-box.number_step);
  EXPECT_EQ("9.0", narrow(box.text()));
}

// Every case starts from "5" with a maximum of 100. A minus is typed only when the caret is at the
// start, the minimum is below 0 and the input type accepts it; otherwise it steps down. In both
// cases key_down reports the key as handled.
struct KeyCase {
  const char* name;
  int key;
  int caret;
  double low;
  int input_type;
  const char* after;
};

const KeyCase key_cases[] = {
    {"plus steps up", '+', 1, -100, editbox_input_any, "6"},
    {"minus steps down after the start", '-', 1, -100, editbox_input_any, "4"},
    {"minus at the start is typed", '-', 0, -100, editbox_input_any, "-5"},
    {"minus at the start steps with a minimum of 0", '-', 0, 0, editbox_input_any, "4"},
    {"minus at the start steps for digits only", '-', 0, -100, editbox_input_digits, "4"},
};

TEST_F(EditboxTest, PlusAndMinusKeysOfANumberField) {
  FormWindow w;
  open(w);
  for (const KeyCase& c : key_cases) {
    SCOPED_TRACE(c.name);
    EditboxControl box;
    host(w, box, Rect(10, 10, 200, 40));
    box.integer_range_set(c.low, 100);
    box.input_type = c.input_type;
    box.text_set("5");
    box.caret_set(c.caret, false);
    EXPECT_TRUE(box.key_down(c.key, 0));
    EXPECT_EQ(c.after, narrow(box.text()));
  }
  // A box that is not numeric types them.
  EditboxControl plain;
  host(w, plain, Rect(10, 50, 200, 80));
  plain.text_set("5");
  plain.caret_set(1, false);
  EXPECT_TRUE(plain.key_down('+', 0));
  EXPECT_EQ("5+", narrow(plain.text()));
}

}  // namespace
