// EditboxControl with an input mask: installing it, typing the amount with
// its caret stops, the sign keys, deleting, the caret keys, texts and values
// set by the program, activation and undo.
#include "editbox_fixture.h"
#include "editbox_mask_fixture.h"
#include "qx/window/keyboard_input.h"

namespace {

class EditboxMaskTest : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    amount_mask_build(amount);
  }
  void type(EditboxControl& box, const char* chars) {
    for (; *chars; ++chars) EXPECT_TRUE(box.type_char(*chars)) << *chars;
  }
  EditboxMask amount;
};

TEST_F(EditboxMaskTest, InstallingSetsOptionsAndFormats) {
  EditboxControl box;
  box.multi_line_set(true);
  box.text_set_w(L"1234");
  box.mask_set(amount);
  EXPECT_EQ(editbox_mode_8bit, box.text_mode());  // switched from UTF-16
  EXPECT_FALSE(box.is_multi_line());
  EXPECT_EQ(0x90380000u, box.options & 0x90380000u);
  EXPECT_EQ(0x48105u, box.options2 & 0x48105u);
  EXPECT_EQ(amount_count, box.text_length());
  EXPECT_EQ("1,234.", mask_shown(box.layout.text));
  EXPECT_EQ(15, box.caret);  // the first stop
  box.mask_clear();
  EXPECT_FALSE(box.has_mask());
  EXPECT_EQ(-1, box.mask.pivot);
  EXPECT_EQ(0, box.mask.count());
}

TEST_F(EditboxMaskTest, TypingAtThePivot) {
  EditboxControl box;
  box.mask_set(amount);
  EXPECT_EQ(amount_pivot, box.caret);
  type(box, "1234");
  EXPECT_EQ("1,234.", mask_shown(box.layout.text));
  EXPECT_EQ(amount_pivot, box.caret);
  EXPECT_FALSE(box.type_char('q'));
  EXPECT_EQ("1,234.", mask_shown(box.layout.text));
  // The sign keys toggle the sign; the caret stays.
  type(box, "-");
  EXPECT_EQ("-1,234.", mask_shown(box.layout.text));
  type(box, "+");
  EXPECT_EQ("1,234.", mask_shown(box.layout.text));
  EXPECT_EQ(amount_pivot, box.caret);
  // The point jumps to the fraction.
  type(box, ".5");
  EXPECT_EQ("1,234.5", mask_shown(box.layout.text));
  EXPECT_EQ(amount_pivot + 2, box.caret);
  // Each keystroke is one undo step.
  EXPECT_TRUE(box.undo());
  EXPECT_EQ("1,234.", mask_shown(box.layout.text));
}

TEST_F(EditboxMaskTest, BackspaceAndDelete) {
  EditboxControl box;
  box.mask_set(amount);
  type(box, "1234");
  EXPECT_TRUE(box.delete_char(true));  // the 4 before the pivot
  EXPECT_EQ("123.", mask_shown(box.layout.text));
  EXPECT_EQ(amount_pivot, box.caret);
  box.caret = 19;  // before the 3 ("123" sits at 17..19)
  EXPECT_TRUE(box.delete_char(false));
  EXPECT_EQ("12.", mask_shown(box.layout.text));
  // A selection over the digits empties them; the caret goes to the pivot.
  box.selection_set(18, amount_pivot);
  EXPECT_TRUE(box.delete_char(true));
  EXPECT_EQ(".", mask_shown(box.layout.text));
  EXPECT_EQ(amount_pivot, box.caret);
  EXPECT_FALSE(box.has_selection());
}

TEST_F(EditboxMaskTest, CaretKeysSnapToStops) {
  EditboxControl box;
  box.mask_set(amount);
  type(box, "12.3");
  // Stops: 18, 19 (digits), 20 (pivot), 21, 22 (after the 3).
  struct Step {
    const char* key;
    int expected;
  } steps[] = {{"home", 18}, {"left", 18}, {"right", 19}, {"right", 20}, {"right", 21},
               {"right", 22}, {"right", 22}, {"left", 21}, {"end", 22}};
  for (const Step& s : steps) {
    std::string k = s.key;
    if (k == "home") box.key_home(0);
    if (k == "end") box.key_end(0);
    if (k == "left") box.key_left(0);
    if (k == "right") box.key_right(0);
    EXPECT_EQ(s.expected, box.caret) << k;
  }
  // A position set by program snaps too.
  box.caret_set(3, false);
  EXPECT_EQ(18, box.caret);
  box.caret_set(29, false);
  EXPECT_EQ(22, box.caret);
}

TEST_F(EditboxMaskTest, TextsAndValuesSetByTheProgram) {
  EditboxControl box;
  box.mask_set(amount);
  box.text_set("-98.25");
  EXPECT_EQ("-98.25", mask_shown(box.layout.text));
  box.text_set("9x");
  EXPECT_EQ(amount_count, box.text_length());
  String blank;
  amount.template_text(blank);
  EXPECT_TRUE(box.layout.text == blank);  // did not fit: the template
  EXPECT_TRUE(box.value_is_default());    // an empty value matches a blank text
  box.text_set("5");
  EXPECT_FALSE(box.value_is_default());
  box.default_value.cstr_set("5");
  EXPECT_TRUE(box.value_is_default());
}

TEST_F(EditboxMaskTest, ActivationSelectsFromTheLastStopBack) {
  EditboxControl box;
  box.mask_set(amount);
  box.text_set("12.3");
  box.activate_select();
  EXPECT_EQ(22, box.anchor);
  EXPECT_EQ(18, box.caret);
}

TEST_F(EditboxMaskTest, OverwriteWritesInPlace) {
  EditboxControl box;
  box.mask_set(amount);
  type(box, "12");
  bool mode = editbox_insert_mode;
  editbox_insert_mode = false;
  EXPECT_TRUE(box.overwrite_char('7'));
  editbox_insert_mode = mode;
  EXPECT_EQ("17.", mask_shown(box.layout.text));
  EXPECT_EQ(amount_pivot, box.caret);
}

TEST_F(EditboxMaskTest, KeypadSignKeys) {
  EditboxControl box;
  box.mask_set(amount);
  type(box, "5");
  EXPECT_TRUE(box.key_down(key_keypad_minus, 0));
  EXPECT_EQ("-5.", mask_shown(box.layout.text));
  EXPECT_TRUE(box.key_down(key_keypad_plus, 0));
  EXPECT_EQ("5.", mask_shown(box.layout.text));
  EXPECT_EQ(amount_pivot, box.caret);
}

TEST_F(EditboxMaskTest, PasteReplacesTheWholeMaskedText) {
  EditboxControl box;
  box.mask_set(amount);
  // No selection: the pasted text formatted into the mask, one undo step.
  EXPECT_TRUE(box.paste_text(String("-1234.5")));
  EXPECT_EQ("-1,234.5", mask_shown(box.layout.text));
  EXPECT_EQ(1, box.undo_list.count);
  EXPECT_EQ(box.mask.first_stop(box.layout.text), box.caret);
  // A selection over part of the stops refuses it.
  box.selection_set(17, 19);
  EXPECT_FALSE(box.paste_text(String("9")));
  EXPECT_EQ("-1,234.5", mask_shown(box.layout.text));
  // The activation's selection covers every stop.
  box.activate_select();
  EXPECT_TRUE(box.paste_text(String("77")));
  EXPECT_EQ("77.", mask_shown(box.layout.text));
  EXPECT_FALSE(box.has_selection());
  // A text that does not fit leaves the template.
  EXPECT_TRUE(box.paste_text(String("12ab")));
  String blank;
  amount.template_text(blank);
  EXPECT_TRUE(box.layout.text == blank);
  EXPECT_TRUE(box.undo());
  EXPECT_EQ("77.", mask_shown(box.layout.text));
}

}  // namespace
