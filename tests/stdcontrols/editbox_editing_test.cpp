// EditboxControl: typing, overwriting, line breaks with auto-indent,
// inserting, replacing, the normalisation of inserted text and deleting.
#include "editbox_fixture.h"

namespace {

// Drives one editing operation at a time on a fresh EditboxControl and compares the text, and
// often the caret and the undo count, with fixed expectations. The usual order is: set mode and
// options, load the text, place the caret or a selection, edit, compare. 8-bit boxes are read
// through narrow(box.text()), UTF-16 boxes mostly through wide(layout.text). Case tables name each
// row with SCOPED_TRACE, so a failure points to its row. EditboxSettings::values and
// EditboxEvents::log lie outside the box, so tests set or clear them before the step that depends
// on them.
struct TypeCase {
  const char* name;
  int input_type;
  uint32_t options;
  int mode;
  int c;
  bool accepted;
  // nullptr skips the text comparison; the mode 2 rows use it, and there only acceptance, snapshot
  // and caret are checked.
  const char* result;  // 8-bit boxes
};

// Every row starts from an empty box, so the accepted flag alone gives the expected undo count and
// caret: 1 and 1, or 0 and 0. The stored character may differ from the typed one, as 'o' becomes
// "0" in the hex row. 256 does not fit an 8-bit character, and 65536 does not fit a single UTF-16
// unit.
const TypeCase type_cases[] = {
    {"plain letter", 0, 0, 1, 'x', true, "x"},
    {"tab without the option", 0, 0, 1, '\t', false, ""},
    {"tab with the option", 0, editbox_tab_types, 1, '\t', true, "\t"},
    {"LF in a single-line box", 0, 0, 1, '\n', false, ""},
    {"LF in a multi-line box", 0, editbox_multi_line, 1, '\n', true, "\n"},
    {"other control code", 0, 0, 1, 3, false, ""},
    {"256 in mode 1", 0, 0, 1, 256, false, ""},
    {"256 in mode 2", 0, 0, 2, 256, true, nullptr},
    {"65536 in mode 2", 0, 0, 2, 65536, false, nullptr},
    {"digit type takes 5", 1, 0, 1, '5', true, "5"},
    {"digit type refuses a", 1, 0, 1, 'a', false, ""},
    {"letter type refuses 1", 2, 0, 1, '1', false, ""},
    {"alphanumeric takes z", 3, 0, 1, 'z', true, "z"},
    {"hex takes o as 0", 4, 0, 1, 'o', true, "0"},
    {"hex refuses g", 4, 0, 1, 'g', false, ""},
    {"decimal takes .", 5, 0, 1, '.', true, "."},
    {"signed takes -", 6, 0, 1, '-', true, "-"},
    {"signed refuses .", 6, 0, 1, '.', false, ""},
    {"signed decimal takes .", 7, 0, 1, '.', true, "."},
    {"upper case", 0, editbox_upper_case, 1, 'q', true, "Q"},
    {"upper case leaves e-acute", 0, editbox_upper_case, 1, 0xE9, true, "\xE9"},
    {"lower case", 0, editbox_lower_case, 1, 'Q', true, "q"},
    {"upper wins over lower", 0, editbox_upper_case | editbox_lower_case, 1, 'q', true, "Q"},
};

TEST_F(EditboxTest, TypeCharAcceptsAndRefuses) {
  for (const TypeCase& c : type_cases) {
    SCOPED_TRACE(c.name);
    EditboxControl box;
    // Multi-line mode goes through its setter, and the next line masks that bit out, so the raw
    // options write carries only the other flags.
    if (c.options & editbox_multi_line) box.multi_line_set(true);
    box.options |= c.options & ~editbox_multi_line;
    box.input_type = c.input_type;
    if (c.mode == 2) box.unicode_set();
    EXPECT_EQ(box.type_char(c.c), c.accepted);
    EXPECT_EQ(box.undo_list.count, c.accepted ? 1 : 0);
    if (c.result) {
      EXPECT_EQ(narrow(box.text()), c.result);
    }
    EXPECT_EQ(box.caret, c.accepted ? 1 : 0);
  }
}

// The limit is tested against the length that remains once the selection is gone: "abc" without
// "a" has two characters, so 'z' fits under the limit of 3 and lands at position 0.
TEST_F(EditboxTest, TypingAtMaxLengthIsRefusedWithoutSnapshot) {
  EditboxControl box;
  box.text_set("abc");
  box.caret = 3;
  box.max_length = 3;
  EXPECT_FALSE(box.type_char('d'));
  EXPECT_EQ(box.undo_list.count, 0);
  // A selection is deleted first, then there is room.
  box.selection_set(0, 1);
  EXPECT_TRUE(box.type_char('z'));
  EXPECT_EQ(narrow(box.text()), "zbc");
}

TEST_F(EditboxTest, OverwriteChar) {
  EditboxControl box;
  box.text_set("abc");
  box.caret = 1;
  EXPECT_TRUE(box.overwrite_char('X'));
  EXPECT_EQ(narrow(box.text()), "aXc");
  EXPECT_EQ(box.caret, 2);
  // 300 exceeds an 8-bit character and 2 is a control code; both are refused.
  EXPECT_FALSE(box.overwrite_char(300));
  EXPECT_FALSE(box.overwrite_char(2));
  EditboxControl w;
  w.text_set_w(L"abc");
  // A UTF-16 box also refuses 0x101 here, although type_char accepts 256 in mode 2. The refusal
  // leaves the caret at 0, so 'Z' then replaces 'a'.
  EXPECT_FALSE(w.overwrite_char(0x101));
  EXPECT_TRUE(w.overwrite_char('Z'));
  EXPECT_EQ(wide(w.layout.text), L"Zbc");
}

TEST_F(EditboxTest, LineBreakWithAutoIndent) {
  struct Case {
    const char* name;
    int auto_indent;
    int caret;
    const char* result;
  };
  // Only tabs to the left of the caret are copied. With the caret at 1, "\t\tx" splits into "\t"
  // and "\tx"; the new line gets one tab of indent plus the tab already there, hence two. Copying
  // the indent of the whole line would give three.
  const Case cases[] = {
      {"after the line", 1, 3, "\t\tx\n\t\t"},
      {"between the tabs", 1, 1, "\t\n\t\tx"},
      {"auto-indent off", 0, 3, "\t\tx\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The setting is shared by all boxes, so each case writes it anew; otherwise the value of the
    // case before would apply.
    EditboxSettings::values[setting_auto_indent] = c.auto_indent;
    EditboxControl box;
    box.multi_line_set(true);
    box.text_set("\t\tx");
    box.caret = c.caret;
    EXPECT_TRUE(box.line_break_insert());
    EXPECT_EQ(narrow(box.text()), c.result);
  }
  EditboxControl single;
  EXPECT_FALSE(single.line_break_insert());
}

TEST_F(EditboxTest, InsertTextFlagsAndSelect) {
  EditboxControl box;
  box.text_set("ab");
  box.caret = 1;
  EXPECT_TRUE(box.insert_text(String("XY"), 0, editbox_select_none));
  EXPECT_EQ(narrow(box.text()), "aXYb");
  EXPECT_EQ(box.caret, 3);
  EXPECT_FALSE(box.has_selection());
  EXPECT_EQ(box.undo_list.count, 1);
  // Select 2 selects the new text; 1 follows SelectOnPaste.
  EXPECT_TRUE(box.insert_text(String("12"), 0, editbox_select_new));
  // The caret stood at 3 after "XY", so "12" fills positions 3 and 4; the end of a selection is
  // exclusive.
  EXPECT_EQ(box.selection_start(), 3);
  EXPECT_EQ(box.selection_end(), 5);
  // Without this, the selection left by the previous insertion could be mistaken for the result of
  // the next one.
  box.deselect();
  EXPECT_TRUE(box.insert_text(String("q"), 0, editbox_select_by_setting));
  EXPECT_FALSE(box.has_selection());
  EditboxSettings::values[setting_select_on_paste] = 1;
  EXPECT_TRUE(box.insert_text(String("r"), 0, editbox_select_by_setting));
  EXPECT_TRUE(box.has_selection());
  box.deselect();
  // The lock suppresses only the selection; the insertion itself still succeeds.
  box.options |= editbox_selection_locked;
  EXPECT_TRUE(box.insert_text(String("s"), 0, editbox_select_new));
  EXPECT_FALSE(box.has_selection());
  // 0x1: no notices and no snapshot; 0x2: notices without a snapshot.
  int count = box.undo_list.count;
  // Drops the notices of the insertions above, so that an empty log proves that this one sent
  // none.
  EditboxEvents::log.clear();
  box.insert_text(String("t"), editbox_insert_no_notify, 0);
  EXPECT_EQ(box.undo_list.count, count);
  EXPECT_TRUE(EditboxEvents::log.empty());
  box.insert_text(String("u"), editbox_insert_no_snapshot, 0);
  EXPECT_EQ(box.undo_list.count, count);
  // 0x4: UTF-16 text into an 8-bit box.
  box.text_set("");
  box.caret = 0;
  box.insert_text(wide_string(L"w\u00E9"), editbox_insert_wide, 0);
  EXPECT_EQ(narrow(box.text()), "w\xE9");
  // 0x8: UTF-16 only in a UTF-16 box.
  EditboxControl w;
  w.unicode_set();
  // The box was switched to UTF-16 first, which is the condition for this flag to read the text as
  // wide; U+0101 would have no place in 8 bits.
  w.insert_text(wide_string(L"\u0101"), editbox_insert_wide_in_utf16, 0);
  EXPECT_EQ(wide(w.layout.text), L"\u0101");
}

TEST_F(EditboxTest, InsertedTextNormalisation) {
  struct Case {
    const char* name;
    bool multi;
    uint32_t options;
    uint32_t options2;
    int input_type;
    const char* in;
    const char* out;
  };
  // CR LF counts as one break, so "a\r\nb\nc" gets one space per line end, not two for the first.
  // In the hex row "1o2Og" turns both o and O into 0 and drops g, which gives "1020". The case
  // options leave \xE9 as it is.
  const Case cases[] = {
      {"single-line joins lines", false, 0, 0, 0, "a\r\nb\nc", "a b c"},
      {"multi-line makes LF", true, 0, 0, 0, "a\r\nb\rc", "a\nb\nc"},
      {"multi-line keeps breaks", true, 0, editbox2_keep_line_breaks, 0, "a\r\nb", "a\r\nb"},
      {"upper case", false, editbox_upper_case, 0, 0, "ab\xE9", "AB\xE9"},
      {"lower case", false, editbox_lower_case, 0, 0, "AB", "ab"},
      {"digits only", false, 0, 0, 1, "a1b2", "12"},
      {"letters only", false, 0, 0, 2, "a1b2", "ab"},
      {"hex with o", false, 0, 0, 4, "1o2Og", "1020"},
      {"case before type", false, editbox_upper_case, 0, 2, "ab1", "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditboxControl box;
    box.multi_line_set(c.multi);
    box.options |= c.options;
    box.options2 |= c.options2;
    box.input_type = c.input_type;
    String s(c.in);
    box.inserted_text_normalize(s);
    EXPECT_EQ(narrow(s), c.out);
    String w;
    // The same row runs through the wide routine with widened input and output, so the two
    // routines must stay in step.
    w.assign_widened(c.in);
    box.inserted_text_normalize_w(w);
    String back;
    back.assign(c.out);
    String expected;
    expected.assign_widened(c.out);
    EXPECT_TRUE(w.equals_w(expected));
  }
}

TEST_F(EditboxTest, ReplaceRangesAndSelection) {
  EditboxControl box;
  box.text_set("hello");
  // The text has five characters, so position 6 lies beyond even its end; negative arguments are
  // refused as well.
  EXPECT_FALSE(box.replace_range(String("x"), 6, 0, true));
  EXPECT_FALSE(box.replace_range(String("x"), -1, 0, true));
  EXPECT_FALSE(box.replace_range(String("x"), 0, -1, true));
  EXPECT_TRUE(box.replace_range(String("J"), 0, 1, true));
  EXPECT_EQ(narrow(box.text()), "Jello");
  // A range reaching past the end is cut there: from position 4 only "o" is replaced, and "Jello"
  // becomes "Jelly!". The wide text is converted for the 8-bit box.
  EXPECT_TRUE(box.replace_range_w(wide_string(L"y!"), 4, 9, false));
  EXPECT_EQ(narrow(box.text()), "Jelly!");
  EXPECT_FALSE(box.replace_selection("no"));
  box.selection_set(0, 1);
  EXPECT_TRUE(box.replace_selection("B"));
  EXPECT_EQ(narrow(box.text()), "Belly!");
  box.selection_set(1, 2);
  EXPECT_TRUE(box.replace_selection_w(L"u"));
  EXPECT_EQ(narrow(box.text()), "Bully!");
}

TEST_F(EditboxTest, InsertingIntoAFullBoxKeepsTheText) {
  EditboxControl box;
  box.text_set("abcd");
  box.max_length = 6;
  box.caret = 2;
  // Four characters under a limit of 6 leave room for two, so "XYZ" is cut to "XY". The new text
  // is shortened, never the "cd" behind the caret.
  EXPECT_TRUE(box.insert_text(String("XYZ"), 0, 0));
  EXPECT_EQ(narrow(box.text()), "abXYcd");
  // Never a cut inside a CR LF.
  EditboxControl multi;
  multi.multi_line_set(true);
  // Needed for the case to bite: normalised to a lone LF, the break would fit into the one free
  // place.
  multi.options2 |= editbox2_keep_line_breaks;
  multi.text_set("ab");
  multi.max_length = 3;
  multi.caret = 2;
  multi.insert_text(String("\r\n"), 0, 0);
  EXPECT_EQ(narrow(multi.text()), "ab");
  // Never inside a surrogate pair.
  EditboxControl w;
  w.text_set_w(L"ab");
  w.max_length = 3;
  w.caret = 2;
  // The pair needs two units and only one is free, so nothing goes in.
  w.insert_text(wide_string(L"\xD83D\xDE00"), editbox_insert_wide, 0);
  EXPECT_EQ(wide(w.layout.text), L"ab");
  // truncate leaves no lone high surrogate.
  w.max_length = 10;
  w.insert_text(wide_string(L"\xD83D\xDE00"), editbox_insert_wide, 0);
  EXPECT_EQ(w.text_length(), 4);
  // Three units would end in the high surrogate of the pair, so the cut moves back to 2.
  w.truncate(3);
  EXPECT_EQ(wide(w.layout.text), L"ab");
  // The setter shortens the existing text at once, as well as storing the limit.
  w.max_length_set(1);
  EXPECT_EQ(wide(w.layout.text), L"a");
  EXPECT_EQ(w.max_length, 1);
}

TEST_F(EditboxTest, DeleteChar) {
  struct Case {
    const char* name;
    int mode;
    const wchar_t* text;
    int caret;
    bool backward;
    const wchar_t* result;
    bool done;
  };
  // A two-character line break, in either order, and a surrogate pair each go in one step:
  // backspace at 3 in "a\r\nb" leaves "ab". At the ends of the text nothing is deleted, and no
  // snapshot may remain.
  const Case cases[] = {
      {"backspace after CR LF", 1, L"a\r\nb", 3, true, L"ab", true},
      {"backspace after LF CR", 1, L"a\n\rb", 3, true, L"ab", true},
      {"delete before CR LF", 1, L"a\r\nb", 1, false, L"ab", true},
      {"backspace at 0", 1, L"ab", 0, true, L"ab", false},
      {"delete at the end", 1, L"ab", 2, false, L"ab", false},
      {"plain backspace", 1, L"abc", 2, true, L"ac", true},
      {"surrogate pair backward", 2, L"a\xD83D\xDE00", 3, true, L"a", true},
      {"surrogate pair forward", 2, L"\xD83D\xDE00z", 0, false, L"z", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditboxControl box;
    box.multi_line_set(true);
    // The CR LF and LF CR rows depend on both characters staying in the text.
    box.options2 |= editbox2_keep_line_breaks;
    if (c.mode == 2)
      box.text_set_w(c.text);
    else
      box.text_wcstr_set(c.text);
    box.caret = c.caret;
    EXPECT_EQ(box.delete_char(c.backward), c.done);
    EXPECT_EQ(wide(box.text_w()), c.result);
    EXPECT_EQ(box.undo_list.count, c.done ? 1 : 0);
  }
}

TEST_F(EditboxTest, DeleteCharKeepsFormatCodes) {
  EditboxControl box;
  box.text_set("a~Bc");
  // With this escape, "~B" at positions 1 and 2 is a format code, not text. Setting the escape to
  // 0 further down makes the same characters ordinary and deletable.
  box.layout.escape = '~';
  box.caret = 1;
  EXPECT_FALSE(box.delete_char(false));
  EXPECT_EQ(box.undo_list.count, 0);
  EXPECT_EQ(narrow(box.text()), "a~Bc");
  EXPECT_TRUE(box.layout.position_deletable(0));
  EXPECT_FALSE(box.layout.position_deletable(2));
  box.layout.escape = 0;
  EXPECT_TRUE(box.layout.position_deletable(2));
}

TEST_F(EditboxTest, DeleteRangesWordsAndLines) {
  EditboxControl box;
  box.text_set("foo bar");
  box.caret = 7;
  EXPECT_TRUE(box.delete_word_left());
  EXPECT_EQ(narrow(box.text()), "foo ");
  box.text_set("foo bar");
  box.caret = 0;
  // To the right the blank after the word goes too, whereas delete_word_left above kept the blank
  // before "bar".
  EXPECT_TRUE(box.delete_word_right());
  EXPECT_EQ(narrow(box.text()), "bar");
  EXPECT_FALSE(box.delete_range(2, 1, true));
  // The start is raised to 0 and the end is inclusive, so 0 to 0 removes the "b". An end before
  // the start, as in the call above, is refused.
  EXPECT_TRUE(box.delete_range(-5, 0, true));
  EXPECT_EQ(narrow(box.text()), "ar");
  EXPECT_EQ(box.caret, 0);
  box.selection_set(0, 1);
  EXPECT_TRUE(box.delete_selection());
  EXPECT_EQ(narrow(box.text()), "r");

  EditboxControl lines;
  EXPECT_FALSE(lines.delete_line(0, 0));  // single-line
  lines.multi_line_set(true);
  lines.text_set("one\ntwo\nthree");
  // Position 5 is inside "two", which starts at 4. The line goes with its break, and the caret
  // ends at 4, where "three" now begins.
  lines.caret = 5;
  EXPECT_TRUE(lines.delete_line(editbox_caret_line_arg, 0));
  EXPECT_EQ(narrow(lines.text()), "one\nthree");
  EXPECT_EQ(lines.caret, 4);
  EXPECT_EQ(lines.undo_list.count, 1);
  // Lines count from 0. The last line has no break of its own, and the one before it stays,
  // leaving "one\n".
  EXPECT_TRUE(lines.delete_line(1, editbox_line_no_snapshot));
  EXPECT_EQ(narrow(lines.text()), "one\n");
  EXPECT_EQ(lines.undo_list.count, 1);
  lines.options |= editbox_read_only;
  EXPECT_FALSE(lines.delete_line(0, 0));
  EditboxEvents::log.clear();
  EXPECT_TRUE(lines.delete_line(0, editbox_line_read_only_too | editbox_line_no_notify));
  EXPECT_EQ(narrow(lines.text()), "");
}

}  // namespace

namespace {

// An insertion at a position outside the text changes nothing: its snapshot
// goes again and the announced change is closed for the owners.
TEST_F(EditboxTest, FailedInsertionLeavesNoSnapshotAndClosesTheChange) {
  RecordingEditbox box;
  box.text_set("ab");
  int before = box.undo_list.count;
  // Written straight to the field, so nothing pulls the caret back into the two-character text.
  box.caret = 7;  // stale, beyond the text
  EditboxEvents::log.clear();
  EXPECT_FALSE(box.insert_text(String("X"), 0, editbox_select_none));
  EXPECT_EQ(narrow(box.text()), "ab");
  EXPECT_EQ(box.undo_list.count, before);
  // The order matters: "box before" has already gone out when the insertion fails, so "box after"
  // must still follow it.
  std::vector<std::string> expected = {"box before", "box after", "buttons"};
  EXPECT_EQ(EditboxEvents::log, expected);
}

}  // namespace
