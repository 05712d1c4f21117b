// EditboxControl: the text in both modes, the setters and their
// preparation, the mode switches, the value and the change protocol.
#include "editbox_fixture.h"

namespace {

// A new box starts empty and holds 8-bit text; the second half repeats the checks on a box that
// was given wide text.
TEST_F(EditboxTest, TextGettersAndComparisons) {
  EditboxControl box;
  EXPECT_TRUE(box.text_is_blank());
  box.text_set(" \t ");
  EXPECT_TRUE(box.text_is_blank());
  // Blank and empty differ: a space, a tab and a space make the text blank, though its length is
  // 3.
  EXPECT_FALSE(box.text_is_empty());
  box.text_set("Abc");
  EXPECT_FALSE(box.text_is_blank());
  EXPECT_TRUE(box.text_equals("Abc"));
  EXPECT_FALSE(box.text_equals("abc"));
  EXPECT_TRUE(box.text_equals_nocase("abc"));
  EXPECT_EQ(box.text_length_get(), 3);
  EXPECT_EQ(wide(box.text_w()), L"Abc");

  EditboxControl w;
  w.text_set_w(L"Abc");
  // text_set_w moves the box to UTF-16 by itself, whereas text_wcstr_set in SettersByMode keeps
  // the mode the box has.
  EXPECT_EQ(w.text_mode(), editbox_mode_utf16);
  EXPECT_FALSE(w.text_equals("abc"));
  EXPECT_TRUE(w.text_equals_nocase("abc"));
  EXPECT_STREQ(w.text_w_cstr(), L"Abc");
  EXPECT_EQ(narrow(w.text()), "Abc");
  w.text_set_w(L"\r\n ");
  EXPECT_TRUE(w.text_is_blank());
}

TEST_F(EditboxTest, SettingTextPreparesIt) {
  EditboxControl box;
  // The mark is cleared by hand first, so finding it set below proves that text_set sets it.
  box.flags2 &= ~control2_changed_mark;
  box.caret = 0;
  box.text_set("Hello");
  EXPECT_TRUE(box.flags2 & control2_changed_mark);
  box.caret = 5;
  box.text_set("Hi");
  EXPECT_EQ(box.caret, 2);  // clamped
  // A single-line box loses the line breaks of text set by the program.
  box.text_set("a\r\nb");
  // The CR LF pair becomes one space, not two, so four characters turn into three.
  EXPECT_EQ(narrow(box.text()), "a b");
  box.options |= editbox_upper_case;
  box.text_set("abc");
  EXPECT_EQ(narrow(box.text()), "ABC");

  EditboxControl multi;
  multi.multi_line_set(true);
  multi.text_set("a\r\nb\rc");
  // A CR LF pair and a lone CR each become one LF: six characters go in, five are kept.
  EXPECT_EQ(narrow(multi.text()), "a\nb\nc");
  multi.options2 |= editbox2_keep_line_breaks;
  multi.text_set("a\r\nb");
  EXPECT_EQ(narrow(multi.text()), "a\r\nb");
}

TEST_F(EditboxTest, SettersByMode) {
  EditboxControl box;
  box.unicode_set();
  EXPECT_TRUE(box.text_cstr_set("caf\xE9"));  // through the control's code page
  EXPECT_EQ(box.text_mode(), editbox_mode_utf16);
  EXPECT_EQ(wide(box.layout.text), L"caf\u00E9");
  box.text_wcstr_set(L"x\u0101");
  EXPECT_EQ(wide(box.layout.text), L"x\u0101");
  EditboxControl eight;
  eight.text_wcstr_set(L"ab");
  EXPECT_EQ(eight.text_mode(), editbox_mode_8bit);
  EXPECT_EQ(narrow(eight.layout.text), "ab");
  // A failed conversion sets nothing.
  EditboxControl utf8;
  utf8.unicode_set();
  utf8.text_set_w(L"keep");
  utf8.code_page = 55555;  // no such code page: the conversion fails
  EXPECT_FALSE(utf8.text_set_converted("abc"));
  EXPECT_EQ(wide(utf8.layout.text), L"keep");
}

TEST_F(EditboxTest, SelectionTextsAndWholeTextSetters) {
  EditboxControl box;
  box.text_set("hello world");
  // The end is exclusive: 6 to 11 covers the five characters of "world" and stops at the text's
  // length, 11.
  box.selection_set(6, 11);
  EXPECT_EQ(narrow(box.selection_text()), "world");
  EXPECT_EQ(wide(box.selection_text_w()), L"world");
  EXPECT_EQ(narrow(box.selection_or_text()), "world");
  box.deselect();
  EXPECT_EQ(narrow(box.selection_text()), "");
  EXPECT_EQ(narrow(box.selection_or_text_a()), "hello world");
  EXPECT_EQ(wide(box.selection_or_text_w()), L"hello world");

  // The selection leaves the caret at 5. Clamping to the length of "new" would give 3, so the 0
  // below shows that replace_all_text moves the caret to the start.
  box.selection_set(0, 5);
  box.replace_all_text("new");
  EXPECT_EQ(narrow(box.text()), "new");
  EXPECT_EQ(box.caret, 0);
  EXPECT_FALSE(box.has_selection());

  // The snapshot makes the list non-empty, so the count of 0 afterwards shows that text_set_fresh
  // clears it; text_clear is checked the same way.
  box.undo_push();
  box.text_set_fresh("fresh");
  EXPECT_EQ(box.undo_list.count, 0);
  box.undo_push();
  box.text_clear();
  EXPECT_EQ(box.text_length(), 0);
  EXPECT_EQ(box.undo_list.count, 0);

  box.text_set("as change");
  box.text_set_as_change("changed", true);
  // One snapshot for the two calls above: the plain text_set recorded nothing, and
  // text_set_as_change saved the text it replaced.
  EXPECT_EQ(box.undo_list.count, 1);
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(narrow(box.text()), "as change");

  box.text_delete_all();
  EXPECT_EQ(box.text_length(), 0);
  // The count is read here instead of being written as a number, because the undo above can add a
  // snapshot of its own.
  int count = box.undo_list.count;
  box.text_delete_all();  // nothing to delete: no snapshot
  EXPECT_EQ(box.undo_list.count, count);
}

TEST_F(EditboxTest, TextModeSwitches) {
  EditboxControl box;
  box.text_set("caf\xE9");
  box.undo_push();
  box.text_mode_set(editbox_mode_utf16);
  EXPECT_EQ(box.text_mode(), editbox_mode_utf16);
  EXPECT_EQ(wide(box.layout.text), L"caf\u00E9");
  // text_mode_set converts the text but drops the snapshots, while unicode_switch below records
  // one.
  EXPECT_EQ(box.undo_list.count, 0);
  box.text_mode_set(editbox_mode_8bit);
  EXPECT_EQ(narrow(box.layout.text), "caf\xE9");

  box.unicode_switch();
  EXPECT_EQ(box.text_mode(), editbox_mode_utf16);
  EXPECT_EQ(box.undo_list.count, 1);
  box.text_set_w(L"\u0101b");
  box.unicode_switch();
  EXPECT_EQ(box.text_mode(), editbox_mode_8bit);
  // What U+0101 becomes depends on the code page, so the check skips the first byte and compares
  // the rest.
  EXPECT_EQ(narrow(box.layout.text).substr(1), "b");

  EditboxControl fresh;
  fresh.unicode_enable(7);
  EXPECT_EQ(fresh.text_mode(), editbox_mode_utf16);
  EXPECT_EQ(fresh.unicode_value, 7);
}

TEST_F(EditboxTest, ValueInBothModes) {
  EditboxControl box;
  box.text_set_w(L"\u00E9");
  Var v;
  box.value_get(v);
  String out;
  v.text_get(out);
  // Without editbox2_wide_value the value is UTF-8 even from a UTF-16 box: U+00E9 comes out as the
  // two bytes C3 A9.
  EXPECT_EQ(narrow(out), "\xC3\xA9");
  box.options2 |= editbox2_wide_value;
  box.value_get(v);
  v.text_get(out);
  EXPECT_EQ(wide(out), L"\u00E9");

  EditboxControl eight;
  eight.options2 |= editbox2_wide_value;
  Var given;
  String w = wide_string(L"xy");
  given.string_set(w);
  EXPECT_TRUE(eight.value_set(given));
  EXPECT_EQ(narrow(eight.text()), "xy");
  eight.value_get(v);
  v.text_get(out);
  EXPECT_EQ(wide(out), L"xy");

  // UTF-8 into a UTF-16 box; a bar prefix is dropped only when the class asks.
  class BarBox : public EditboxControl {
   public:
    bool value_has_bar_prefix() override { return true; }
  };
  BarBox bar;
  bar.unicode_set();
  given.cstr_set("|\xC3\xA9");
  EXPECT_TRUE(bar.value_set(given));
  EXPECT_EQ(wide(bar.layout.text), L"\u00E9");
  EditboxControl plain;
  plain.unicode_set();
  // The same Var goes into both boxes, so the override alone accounts for the bar that stays here.
  EXPECT_TRUE(plain.value_set(given));
  EXPECT_EQ(wide(plain.layout.text), L"|\u00E9");
}

TEST_F(EditboxTest, ValueDefaultAndReset) {
  EditboxControl box;
  Var d;
  d.cstr_set("base");
  box.value_default_set(d);
  box.text_set("base");
  EXPECT_TRUE(box.value_is_default());
  box.text_set("other");
  EXPECT_FALSE(box.value_is_default());
  EXPECT_TRUE(box.value_reset(0));
  EXPECT_EQ(narrow(box.text()), "base");
  EXPECT_EQ(box.undo_list.count, 1);
  // A reset that changes nothing keeps no snapshot.
  EXPECT_FALSE(box.value_reset(0));
  EXPECT_EQ(box.undo_list.count, 1);
  // The position is checked along with the count, so a refused reset must leave both as they were.
  EXPECT_EQ(box.undo_position, 0);

  EditboxControl w;
  w.unicode_set();
  w.value_default_set(Var());
  // An empty Var as the default matches a box without text.
  EXPECT_TRUE(w.value_is_default());
  d.cstr_set("\xC3\xA9");
  w.value_default_set(d);
  // The default was given as two UTF-8 bytes and the text is one UTF-16 unit; they still compare
  // equal, so the encoding does not count as a difference.
  w.text_set_w(L"\u00E9");
  EXPECT_TRUE(w.value_is_default());
}

TEST_F(EditboxTest, ChangeProtocolOrder) {
  // A box inside an owner: the snapshot first, then the notices up the
  // owners, the window's hook; afterwards the same way out and the buttons.
  class Owner : public Control {
   public:
    // The owner writes to the same log as the box, which puts the notices of both into one
    // sequence.
    void table_notify(ControlArg) override { EditboxEvents::log.push_back("owner before"); }
    void table_change_notify(ControlArg) override { EditboxEvents::log.push_back("owner after"); }
  };
  FormWindow w;
  open(w);
  Owner owner;
  RecordingEditbox box;
  owner.subcontrol_add(&box);
  box.window_set(&w);
  box.text_set("ab");
  // Opening the window and setting the text may log too; clearing here leaves just the entries of
  // the change itself.
  EditboxEvents::log.clear();
  box.change_begin(true);
  EXPECT_EQ(box.undo_list.count, 1);
  box.change_end();
  std::vector<std::string> expected = {"box before", "owner before", "changing", "box after",
                                       "owner after", "changed",     "buttons"};
  // Comparing the whole vector catches a missing, repeated or swapped notice, not just an absent
  // one.
  EXPECT_EQ(EditboxEvents::log, expected);
  // Window, owner and box are all locals that refer to each other, so the links are undone while
  // all three still exist.
  box.owner_detach();
  box.window_set(nullptr);
}

}  // namespace
