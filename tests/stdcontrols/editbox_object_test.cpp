// EditboxControl: a new box's defaults, the memory releaser, the maker,
// clones, the option setters and the state exchange.
#include <cfloat>
#include <cmath>

#include "editbox_fixture.h"
#include "qx/core/memory.h"
#include "qx/core/name_value_list.h"

namespace {

// Boxes are built here without being placed in a window, changed through their setters and then
// read back through public fields. The bit words options and options2 carry much of what is
// checked: input types, passwords, case conversion and saved state all end up as bits there. Some
// checks compare a whole word, after zeroing it, and others mask out just the bits they require.
// Undo entries and scroll bar owners are checked as well, since a box must free the former and
// keep the latter pointing at itself.
TEST_F(EditboxTest, NewBoxDefaults) {
  EditboxControl box;
  EXPECT_EQ(box.kind, control_kind_editbox);
  EXPECT_EQ(box.background_element, element_editbox_background);
  EXPECT_EQ(box.text_element, element_editbox_text);
  EXPECT_FALSE(box.is_multi_line());
  EXPECT_FALSE(box.is_read_only());
  EXPECT_EQ(box.text_mode(), editbox_mode_8bit);
  EXPECT_EQ(box.text_length(), 0);
  EXPECT_EQ(box.caret, 0);
  // Position 0 is a valid anchor, so -1 stands for no selection.
  EXPECT_EQ(box.anchor, -1);
  EXPECT_FALSE(box.has_selection());
  EXPECT_EQ(box.bookmark_caret, -1);
  EXPECT_EQ(box.undo_list.count, 0);
  EXPECT_EQ(box.options, static_cast<uint32_t>(editbox_select_on_activate));
  EXPECT_EQ(box.options2, 0u);
  EXPECT_EQ(box.max_length, 2147483647);
  EXPECT_EQ(box.number_max, 1.7976931348623157e308);
  EXPECT_EQ(box.number_min, -1.7976931348623157e308);
  // The limits are the largest finite doubles, so a box without a range still has real numbers to
  // compare with.
  EXPECT_FALSE(std::isinf(box.number_max));
  EXPECT_EQ(box.drop_mode, 9);
  EXPECT_EQ(box.variety_get(), editbox_class_code);
  // Together with the line above this pins the class code itself to 0.
  EXPECT_EQ(box.variety_get(), 0);
  EXPECT_EQ(box.as_editbox(), &box);
  EXPECT_TRUE(box.vertical_scrollbar.is_vertical());
  EXPECT_FALSE(box.horizontal_scrollbar.is_vertical());
  EXPECT_EQ(box.vertical_scrollbar.owner(), &box);
  EXPECT_EQ(box.horizontal_scrollbar.owner(), &box);
  EXPECT_EQ(wide(box.file_extension), L"txt");
  // Later operations answer false or do nothing.
  EXPECT_FALSE(box.value_has_bar_prefix());
  EXPECT_FALSE(box.paste_override());
  EXPECT_FALSE(box.hyperlink_test(String(), 0, 0));
  EXPECT_FALSE(box.drag_over(0, 0, 0));
  // A new box types and is in insert mode.
  EXPECT_TRUE(box.key_down('A', 0));
  EXPECT_EQ(narrow(box.text()), "A");
  // Typing into an empty box gives the same text in either mode, so the mode is asked for
  // directly.
  EXPECT_FALSE(box.overwrite_active());
}

TEST_F(EditboxTest, ReleaserEmptiesANonEmptyUndoList) {
  EditboxControl box;
  // With no undo entries there is nothing to free, and the releaser answers false; after one push
  // it answers true.
  EXPECT_FALSE(box.releaser.release());
  box.text_set("abc");
  box.undo_push();
  ASSERT_EQ(box.undo_list.count, 1);
  EXPECT_TRUE(box.releaser.release());
  EXPECT_EQ(box.undo_list.count, 0);
  EXPECT_EQ(box.undo_position, 0);
  EXPECT_FALSE(release_memory_reserves() && box.undo_list.count != 0);
}

TEST_F(EditboxTest, MakerAndClones) {
  Control* made = editbox_control_make();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->kind, control_kind_editbox);
  EditboxControl* box = static_cast<EditboxControl*>(made->as_editbox());
  ASSERT_NE(box, nullptr);
  box->multi_line_set(true);
  box->text_set("one\ntwo");
  // The scroll bars are members that point back to their box. Copying those pointers as they are
  // would leave the clone's bars driving the source, so the owners are checked on both sides.
  EditboxControl clone(*box);
  EXPECT_TRUE(clone.is_multi_line());
  EXPECT_EQ(narrow(clone.text()), "one\ntwo");
  EXPECT_NE(&clone.vertical_scrollbar, &box->vertical_scrollbar);
  EXPECT_EQ(clone.vertical_scrollbar.owner(), &clone);
  EXPECT_EQ(clone.horizontal_scrollbar.owner(), &clone);
  EXPECT_EQ(box->vertical_scrollbar.owner(), box);
  // The caller owns what the maker returns. The clone is destroyed after this, so it must not
  // depend on its source.
  delete made;
}

TEST_F(EditboxTest, InputTypesSetTheirOptionBits) {
  struct Case {
    int type;
    uint32_t options;
    uint32_t options2;
  };
  const Case cases[] = {
      {editbox_input_any, 0, 0},
      {editbox_input_digits, 0x80180000, 0x100},
      {editbox_input_letters, 0x80100000, 0x40004},
      {editbox_input_hex, 0x80100000, 0x40104},
      {editbox_input_decimal, 0x80180000, 0x100},
      {editbox_input_signed, 0x80100000, 0},
  };
  for (const Case& c : cases) {
    EditboxControl box;
    // A new box has the select-on-activate bit set, which would spoil the exact comparison below.
    box.options = 0;
    box.options2 = editbox2_calendar_offered;
    box.input_type_set(c.type);
    EXPECT_EQ(box.input_type, c.type);
    EXPECT_EQ(box.options, c.options) << c.type;
    // Type 0 keeps the calendar bit that was set beforehand and the other types clear it: digits
    // must end with 0x100 alone.
    uint32_t calendar = c.type == 0 ? static_cast<uint32_t>(editbox2_calendar_offered) : 0u;
    EXPECT_EQ(box.options2, c.options2 | calendar) << c.type;
  }
}

TEST_F(EditboxTest, PasswordFixedPitchCaseAndIntegerRange) {
  EditboxControl box;
  // The text is longer than the password limit, so password_set must also cut existing text, from
  // 1500 to 1024 characters.
  box.text_set(std::string(1500, 'x').c_str());
  box.password_set();
  EXPECT_TRUE(box.layout.password);
  EXPECT_EQ(box.max_length, 1024);
  EXPECT_EQ(box.text_length(), 1024);
  EXPECT_TRUE(box.flags2 & control2_fixed_pitch);
  EXPECT_EQ(box.options & 0xC1380000u, 0xC1380000u);
  EXPECT_EQ(box.options2 & 0x48025u, 0x48025u);
  // The setter answers whether anything changed: password_set had turned fixed pitch on, so the
  // first call changes it and the second doesn't.
  EXPECT_TRUE(box.fixed_pitch_set(false));
  EXPECT_FALSE(box.fixed_pitch_set(false));

  EditboxControl lower;
  lower.options |= editbox_lower_case;
  lower.upper_case_set(true);
  EXPECT_EQ(lower.options & (editbox_upper_case | editbox_lower_case | editbox_no_case_conversion),
            static_cast<uint32_t>(editbox_upper_case | editbox_no_case_conversion));
  // Switching upper case off clears its own bit only; the no-conversion bit set with it stays.
  lower.upper_case_set(false);
  EXPECT_EQ(lower.options & (editbox_upper_case | editbox_no_case_conversion),
            static_cast<uint32_t>(editbox_no_case_conversion));

  EditboxControl number;
  number.integer_range_set(-2147483647.0, 2147483646.0);
  EXPECT_EQ(number.number_mode, 1);
  EXPECT_EQ(number.number_min, -2147483647.0);
  EXPECT_EQ(number.number_max, 2147483646.0);
  EXPECT_EQ(number.options & 0x80180000u, 0x80180000u);
  EXPECT_EQ(number.options2 & 0x80103u, 0x80103u);
}

TEST_F(EditboxTest, StateKeysAndLoad) {
  struct Case {
    uint32_t options;
    bool word_break;
    bool fixed_pitch;
  };
  const Case cases[] = {
      {0, false, true},
      {editbox_word_wrap_saved, true, true},
      {editbox_word_wrap_saved | editbox_fixed_pitch_not_saved, true, false},
  };
  for (const Case& c : cases) {
    EditboxControl box;
    box.name_set("Note");
    box.options |= c.options;
    NameValueList list;
    list.store.writing = true;
    box.state_save(list.store);
    // A key is the box's name plus a suffix. Word break is written only when its bit is set, fixed
    // pitch unless its bit forbids it.
    EXPECT_EQ(list.find("NoteWordBreak") != nullptr, c.word_break) << c.options;
    EXPECT_EQ(list.find("NoteFixedPitch") != nullptr, c.fixed_pitch) << c.options;
  }
  EditboxControl unnamed;
  NameValueList none;
  none.store.writing = true;
  EXPECT_FALSE(unnamed.state_save(none.store));

  EditboxControl loaded;
  loaded.name_set("Note");
  loaded.text_set("old");
  loaded.undo_push();
  // The caret and the undo entry are set up so that their reset by the load can be seen.
  loaded.caret = 3;
  NameValueList source;
  Var value;
  value.cstr_set("new text");
  source.set("Note", value);
  source.store.writing = false;
  EXPECT_TRUE(loaded.state_load(source.store));
  EXPECT_EQ(narrow(loaded.text()), "new text");
  EXPECT_EQ(loaded.caret, 0);
  EXPECT_EQ(loaded.undo_list.count, 0);
}

}  // namespace
