// EditboxControl: the key table (movement, selection with Shift, word
// moves, Home/End, editing keys, Enter, Tab, typing, the insert mode,
// undo keys, the clipboard keys and bookmarks).
#include <cstring>

#include "editbox_fixture.h"
#include "qx/window/keyboard_input.h"

namespace {

// Calls key_down directly and checks whether the box claims the key as well as what happens to the
// text, caret and selection. Short cases sit in a table, and each row runs as a named test of its
// own. The tests after the table cover sequences in which one key builds on the last, such as
// undo, the clipboard, surrogate halves and the insert mode, and boxes inside a table or a window.
// The return value is checked apart from the effect because the two can differ: Left at the start
// is handled without moving, while Ctrl+Delete removes a word and still returns false.
constexpr uint32_t shift = input_shift;
constexpr uint32_t ctrl = input_ctrl;
constexpr uint32_t alt = input_alt;

constexpr uint32_t multi = editbox_multi_line;
constexpr uint32_t read_only = editbox_read_only;

struct KeyCase {
  const char* name;
  const char* text;
  uint32_t box_options;
  int anchor;  // -1: no selection
  int caret;
  // Characters and named keys share this field: 8, 9 and 13 are Backspace, Tab and Enter, and 'x'
  // is typed as it stands.
  int key;
  uint32_t mods;
  // False leaves the key to the window. It does not promise that the text is unchanged, as the
  // Ctrl+Delete row shows.
  bool handled;
  const char* text_after;
  int anchor_after;  // -1: no selection afterwards
  int caret_after;
};

// Positions count each stored character, so in "ab\r\ncd" Left from 4 lands on 2, stepping over
// both halves of the break. In "one two three" the words start at 0, 4 and 8, so Ctrl+Left from
// the end at 13 gives 8. Down from 3 in "abcd\nx" wants column 3, but the second line holds
// positions 5 to 6, so the caret stops at 6. These boxes have no window, and Page Down moves them
// a single line.
const KeyCase key_cases[] = {
    {"left before a crlf", "ab\r\ncd", multi, -1, 4, key_arrow_left, 0, true, "ab\r\ncd", -1, 2},
    {"right over a crlf", "ab\r\ncd", multi, -1, 2, key_arrow_right, 0, true, "ab\r\ncd", -1, 4},
    {"shift right selects", "abc", 0, -1, 0, key_arrow_right, shift, true, "abc", 0, 1},
    {"shift left extends", "abc", 0, 3, 2, key_arrow_left, shift, true, "abc", 3, 1},
    {"left to selection start", "abcd", 0, 1, 3, key_arrow_left, 0, true, "abcd", -1, 1},
    {"right to selection end", "abcd", 0, 3, 1, key_arrow_right, 0, true, "abcd", -1, 3},
    {"left at start sounds", "abc", 0, -1, 0, key_arrow_left, 0, true, "abc", -1, 0},
    {"right at end sounds", "abc", 0, -1, 3, key_arrow_right, 0, true, "abc", -1, 3},
    {"ctrl left word start", "one two three", 0, -1, 13, key_arrow_left, ctrl, true, "one two three", -1, 8},
    {"ctrl left inside word", "one two", 0, -1, 6, key_arrow_left, ctrl, true, "one two", -1, 4},
    {"ctrl right next word", "one two three", 0, -1, 0, key_arrow_right, ctrl, true, "one two three", -1, 4},
    {"ctrl shift right", "one two", 0, -1, 0, key_arrow_right, ctrl | shift, true, "one two", 0, 4},
    {"ctrl right at end", "one", 0, -1, 3, key_arrow_right, ctrl, true, "one", -1, 3},
    {"home", "ab\ncd", multi, -1, 4, key_home, 0, true, "ab\ncd", -1, 3},
    {"shift home", "ab\ncd", multi, -1, 5, key_home, shift, true, "ab\ncd", 5, 3},
    {"home drops selection", "ab\ncd", multi, 5, 4, key_home, 0, true, "ab\ncd", -1, 3},
    {"end", "ab\ncd", multi, -1, 3, key_end, 0, true, "ab\ncd", -1, 5},
    {"end of first line", "ab\r\ncd", multi, -1, 0, key_end, 0, true, "ab\r\ncd", -1, 2},
    {"shift end", "ab\ncd", multi, -1, 3, key_end, shift, true, "ab\ncd", 3, 5},
    {"end at end keeps selection with shift", "abc", 0, 0, 3, key_end, shift, true, "abc", 0, 3},
    {"end at end drops selection", "abc", 0, 0, 3, key_end, 0, true, "abc", -1, 3},
    {"ctrl home", "ab\ncd", multi, -1, 4, key_home, ctrl, true, "ab\ncd", -1, 0},
    {"ctrl end", "ab\ncd", multi, -1, 1, key_end, ctrl, true, "ab\ncd", -1, 5},
    {"ctrl shift end", "ab\ncd", multi, -1, 1, key_end, ctrl | shift, true, "ab\ncd", 1, 5},
    {"up keeps column", "abc\ndef", multi, -1, 6, key_arrow_up, 0, true, "abc\ndef", -1, 2},
    {"down keeps column", "abc\ndef", multi, -1, 1, key_arrow_down, 0, true, "abc\ndef", -1, 5},
    {"shift down selects", "abc\ndef", multi, -1, 1, key_arrow_down, shift, true, "abc\ndef", 1, 5},
    {"down to a short line", "abcd\nx", multi, -1, 3, key_arrow_down, 0, true, "abcd\nx", -1, 6},
    {"down on last line drops selection", "abc\ndef", multi, 4, 6, key_arrow_down, 0, true, "abc\ndef", -1, 6},
    {"up on first line", "abc\ndef", multi, -1, 1, key_arrow_up, 0, true, "abc\ndef", -1, 1},
    {"up is the window's in one line", "abc", 0, -1, 1, key_arrow_up, 0, false, "abc", -1, 1},
    {"page down", "a\nb\nc", multi, -1, 0, key_page_down, 0, true, "a\nb\nc", -1, 2},
    {"ctrl page down to last line", "a\nb\nc", multi, -1, 0, key_page_down, ctrl, true, "a\nb\nc", -1, 4},
    {"page up", "a\nb\nc", multi, -1, 4, key_page_up, 0, true, "a\nb\nc", -1, 2},
    {"page up on first line drops selection", "a\nb", multi, 1, 0, key_page_up, 0, true, "a\nb", -1, 0},
    {"backspace", "abc", 0, -1, 3, 8, 0, true, "ab", -1, 2},
    {"backspace at start", "abc", 0, -1, 0, 8, 0, true, "abc", -1, 0},
    {"backspace deletes selection", "abcd", 0, 1, 3, 8, 0, true, "ad", -1, 1},
    {"ctrl backspace deletes word", "one two", 0, -1, 7, 8, ctrl, true, "one ", -1, 4},
    {"shift backspace is the window's", "abc", 0, -1, 3, 8, shift, false, "abc", -1, 3},
    {"delete", "abc", 0, -1, 0, key_delete, 0, true, "bc", -1, 0},
    {"delete crlf at once", "a\r\nb", multi, -1, 1, key_delete, 0, true, "ab", -1, 1},
    {"ctrl delete deletes word unhandled", "one two", 0, -1, 0, key_delete, ctrl, false, "two", -1, 0},
    {"enter breaks a line", "ab", multi, -1, 1, 13, 0, true, "a\nb", -1, 2},
    {"shift enter breaks a line", "ab", multi, -1, 1, 13, shift, true, "a\nb", -1, 2},
    {"ctrl enter is the window's", "ab", multi, -1, 1, 13, ctrl, false, "ab", -1, 1},
    {"enter in one line is the window's", "ab", 0, -1, 1, 13, 0, false, "ab", -1, 1},
    {"tab is the window's", "ab", 0, -1, 1, 9, 0, false, "ab", -1, 1},
    {"tab types with the option", "ab", editbox_tab_types, -1, 1, 9, 0, true, "a\tb", -1, 2},
    {"shift tab without selection", "ab", editbox_tab_types, -1, 1, 9, shift, false, "ab", -1, 1},
    {"typing", "ab", 0, -1, 1, 'x', 0, true, "axb", -1, 2},
    {"typing replaces selection", "abcd", 0, 1, 3, 'x', 0, true, "axd", -1, 2},
    {"shift letter types", "ab", 0, -1, 2, 'X', shift, true, "abX", -1, 3},
    {"escape is not typed", "ab", 0, -1, 1, key_escape, 0, false, "ab", -1, 1},
    {"ctrl letter is not typed", "ab", 0, -1, 1, 'K', ctrl, false, "ab", -1, 1},
    {"alt letter is the window's", "ab", 0, -1, 1, 'F', alt, false, "ab", -1, 1},
    {"ctrl a selects all caret at 0", "abc", 0, -1, 1, 'A', ctrl, true, "abc", 3, 0},
    {"ctrl q deletes the line", "ab\ncd\nef", multi, -1, 4, 'Q', ctrl, true, "ab\nef", -1, 3},
    {"read only stops typing", "ab", read_only, -1, 1, 'x', 0, false, "ab", -1, 1},
    {"read only stops backspace", "ab", read_only, -1, 1, 8, 0, false, "ab", -1, 1},
    {"read only still moves", "ab", read_only, -1, 1, key_arrow_left, 0, true, "ab", -1, 0},
    {"read only shift insert", "ab", read_only, -1, 1, key_insert, shift, false, "ab", -1, 1},
    {"display only home is the window's", "ab", editbox_display_only, -1, 1, key_home, 0, false, "ab", -1, 1},
};

class EditboxKeyCases : public EditboxTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditboxKeyCases, KeyActs) {
  const KeyCase& c = GetParam();
  EditboxControl box;
  // Assigned, not added, so a row states the whole of options and no default bit can affect it.
  // The multi-line bit is switched on through its own method further down.
  box.options = c.box_options & ~editbox_multi_line;
  // Rows with a carriage return count both characters of the break, so the box is told to keep
  // breaks before it receives the text.
  if (std::strchr(c.text, '\r')) box.options2 |= editbox2_keep_line_breaks;
  if (c.box_options & editbox_multi_line) box.multi_line_set(true);
  box.text_set(c.text);
  if (c.anchor >= 0)
    box.selection_set(c.anchor, c.caret);
  else
    box.caret_set(c.caret, false);
  // Everything after this line compares state, so the key must be sent exactly once.
  EXPECT_EQ(box.key_down(c.key, static_cast<int>(c.mods)), c.handled);
  EXPECT_EQ(narrow(box.text()), c.text_after);
  EXPECT_EQ(box.caret, c.caret_after);
  // A negative anchor means that no selection may remain, in which case the box's anchor is not
  // compared.
  if (c.anchor_after < 0) {
    EXPECT_FALSE(box.has_selection());
  } else {
    EXPECT_TRUE(box.has_normal_selection());
    EXPECT_EQ(box.anchor, c.anchor_after);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EditboxKeyCases, ::testing::ValuesIn(key_cases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                           std::string name;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them to be unique. "left before a crlf" becomes
                           // left_before_a_crlf. Capitals turn into underscores too, so two rows
                           // must differ in more than case or punctuation.
                           for (const char* p = info.param.name; *p; ++p)
                             name += (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') ? *p : '_';
                           return name;
                         });

TEST_F(EditboxTest, ShiftHomeThenTypingReplacesTheLineStart) {
  EditboxControl box;
  box.options = 0;
  box.multi_line_set(true);
  box.text_set("ab\ncdef");
  box.caret_set(5, false);
  // The second line starts at 3, so this selects 3 to 5, the letters cd. The next key replaces
  // that selection, although Shift is still held.
  EXPECT_TRUE(box.key_down(key_home, input_shift));
  EXPECT_TRUE(box.key_down('X', input_shift));
  EXPECT_EQ(narrow(box.text()), "ab\nXef");
}

TEST_F(EditboxTest, SurrogatePairsAreOneStep) {
  EditboxControl box;
  box.unicode_set();
  // The emoji takes two UTF-16 units, at 1 and 2, so the caret has to jump between 1 and 3 and
  // never rest at 2.
  box.text_set_w(L"a\U0001F600b");
  box.caret_set(1, false);
  EXPECT_TRUE(box.key_down(key_arrow_right, 0));
  EXPECT_EQ(box.caret, 3);
  EXPECT_TRUE(box.key_down(key_arrow_left, 0));
  EXPECT_EQ(box.caret, 1);
  EXPECT_TRUE(box.key_down(key_arrow_right, input_shift));
  EXPECT_EQ(box.selection_start(), 1);
  EXPECT_EQ(box.selection_end(), 3);
}

TEST_F(EditboxTest, ProtectedStartIsNeverEntered) {
  EditboxControl box;
  box.text_set("> abc");
  // Positions 0 and 1 are now out of reach. Left stops at 2, and Home goes to 2 instead of the
  // real line start.
  box.protected_length = 2;
  box.caret_set(3, false);
  EXPECT_TRUE(box.key_down(key_arrow_left, 0));
  EXPECT_EQ(box.caret, 2);
  EXPECT_TRUE(box.key_down(key_arrow_left, 0));  // the edge: an error sound
  EXPECT_EQ(box.caret, 2);
  box.caret_set(5, false);
  EXPECT_TRUE(box.key_down(key_home, 0));
  EXPECT_EQ(box.caret, 2);
}

TEST_F(EditboxTest, EdgeRule) {
  // A selection or Shift, not both: success; else failure (the key sounds).
  EditboxControl box;
  box.text_set("abc");
  // The two key methods are called directly because key_down reports an edge key as handled either
  // way and would hide this result. After text_set the caret is at 0, already the left edge.
  EXPECT_FALSE(box.key_left(0));
  EXPECT_TRUE(box.key_left(input_shift));
  // Anchor 2 and caret 0 put the caret at the edge with a selection present. Adding Shift then
  // makes the move fail, and the selection must survive.
  box.selection_set(2, 0);
  EXPECT_FALSE(box.key_left(input_shift));
  EXPECT_TRUE(box.has_selection());
  box.caret_set(3, false);
  box.deselect();
  EXPECT_FALSE(box.key_right(0));
  EXPECT_TRUE(box.key_right(input_shift));
}

// Shift loses its selecting effect here but not the movement: Right still goes to 1 and End to 3,
// with nothing selected.
TEST_F(EditboxTest, SelectionLockedShiftMovesOnly) {
  EditboxControl box;
  box.options = editbox_selection_locked;
  box.text_set("abc");
  EXPECT_TRUE(box.key_down(key_arrow_right, input_shift));
  EXPECT_EQ(box.caret, 1);
  EXPECT_FALSE(box.has_selection());
  EXPECT_TRUE(box.key_down(key_end, input_shift));
  EXPECT_EQ(box.caret, 3);
  EXPECT_FALSE(box.has_selection());
}

TEST_F(EditboxTest, InsertModeTogglesAndOverwrites) {
  // The mode is a global shared by the boxes, so the steps below hold only if it starts out as
  // inserting.
  ASSERT_TRUE(editbox_insert_mode);
  EditboxControl box;
  box.options = 0;
  box.multi_line_set(true);
  box.text_set("abc\nd");
  EXPECT_TRUE(box.key_down(key_insert, 0));
  EXPECT_FALSE(editbox_insert_mode);
  EXPECT_TRUE(box.overwrite_active());
  box.caret_set(0, false);
  // The typed x takes the place of the a at position 0, so the text keeps its length.
  EXPECT_TRUE(box.key_down('x', 0));
  EXPECT_EQ(narrow(box.text()), "xbc\nd");
  box.caret_set(3, false);  // before the break: inserts
  EXPECT_TRUE(box.key_down('y', 0));
  EXPECT_EQ(narrow(box.text()), "xbcy\nd");
  box.caret_set(box.text_length(), false);  // at the end: inserts
  EXPECT_TRUE(box.key_down('z', 0));
  EXPECT_EQ(narrow(box.text()), "xbcy\ndz");
  // Besides testing the toggle, this puts the shared mode back for the tests that follow.
  EXPECT_TRUE(box.key_down(key_insert, 0));
  EXPECT_TRUE(editbox_insert_mode);
  EXPECT_FALSE(box.overwrite_active());

  // An overwrite-only box keeps the mode (the key sounds).
  EditboxControl only;
  only.options = editbox_overwrite_always;
  EXPECT_TRUE(only.key_down(key_insert, 0));
  // The key must not flip the shared mode even though this box overwrites. Its own option decides,
  // whatever the global says.
  EXPECT_TRUE(editbox_insert_mode);
  EXPECT_TRUE(only.overwrite_active());
}

TEST_F(EditboxTest, UndoRedoKeys) {
  EditboxControl box;
  box.text_set("ab");
  box.caret_set(2, false);
  // Each typed letter makes an undo step of its own, so c and d come back off one at a time.
  EXPECT_TRUE(box.key_down('c', 0));
  EXPECT_TRUE(box.key_down('d', 0));
  EXPECT_EQ(narrow(box.text()), "abcd");
  EXPECT_TRUE(box.key_down('Z', input_ctrl));
  EXPECT_EQ(narrow(box.text()), "abc");
  // Alt+Backspace walks the same list as Ctrl+Z, so it takes off the c that the previous undo
  // left.
  EXPECT_TRUE(box.key_down(8, input_alt));
  EXPECT_EQ(narrow(box.text()), "ab");
  EXPECT_TRUE(box.key_down('Z', input_ctrl));  // the list's end: the error sound
  EXPECT_EQ(narrow(box.text()), "ab");
  // The undo that found nothing must not disturb the place in the list: redo still brings back c,
  // the step undone last.
  EXPECT_TRUE(box.key_down('Y', input_ctrl));
  EXPECT_EQ(narrow(box.text()), "abc");
}

// Each paste uses what the step before it put on the clipboard, so the order matters. Cutting b
// from abc gives ac, and pasting it at 2 gives acb. Copying a and pasting it at 3 gives acba, and
// Shift+Delete on 0 to 2 leaves ba.
TEST_F(EditboxTest, ClipboardKeys) {
  EditboxControl box;
  box.text_set("abc");
  box.selection_set(1, 2);
  EXPECT_TRUE(box.key_down('X', input_ctrl));
  EXPECT_EQ(narrow(box.text()), "ac");
  box.deselect();
  box.caret_set(2, false);
  EXPECT_TRUE(box.key_down('V', input_ctrl));
  EXPECT_EQ(narrow(box.text()), "acb");
  box.selection_set(0, 1);
  EXPECT_TRUE(box.key_down(key_insert, input_ctrl));
  box.deselect();
  box.caret_set(3, false);
  EXPECT_TRUE(box.key_down(key_insert, input_shift));
  EXPECT_EQ(narrow(box.text()), "acba");
  box.selection_set(0, 2);
  EXPECT_TRUE(box.key_down(key_delete, input_shift));
  EXPECT_EQ(narrow(box.text()), "ba");
  box.deselect();
  box.caret_set(0, false);
  EXPECT_TRUE(box.key_down('C', input_ctrl));  // no selection: the whole text
  box.deselect();
  box.caret_set(2, false);
  // The clipboard held ac from the cut, so baba shows that the copy without a selection replaced
  // it with the whole text, ba.
  EXPECT_TRUE(box.key_down('V', input_ctrl));
  EXPECT_EQ(narrow(box.text()), "baba");
}

TEST_F(EditboxTest, EightBitBoxTypesOnlyOneByteCharacters) {
  EditboxControl box;
  box.text_set("");
  EXPECT_TRUE(box.key_down(0xE9, 0));  // e acute: one byte in the code page
  EXPECT_EQ(box.text_length(), 1);
  // Plain char may be signed, in which case this byte would read as negative and never equal 0xE9.
  EXPECT_EQ(static_cast<unsigned char>(box.text().c_str()[0]), 0xE9);
  EXPECT_FALSE(box.key_down(0x4E2D, 0));  // a CJK character: not one byte
  EXPECT_EQ(box.text_length(), 1);

  EditboxControl wide_box;
  wide_box.unicode_set();
  // The same character is accepted once the box holds UTF-16, so the refusal above depends on the
  // box's text mode.
  EXPECT_TRUE(wide_box.key_down(0x4E2D, 0));
  EXPECT_EQ(wide(wide_box.text_w()), L"\u4E2D");
}

TEST_F(EditboxTest, SurrogatePairTypedAsOneCharacter) {
  EditboxControl box;
  box.unicode_set();
  box.text_set_w(L"ab");
  box.caret_set(1, false);
  // The high half is accepted, so the key counts as handled, but nothing may reach the text yet or
  // it would hold half a character.
  EXPECT_TRUE(box.key_down(0xD83D, 0));
  EXPECT_EQ(box.text_length(), 2);  // held until its low unit
  EXPECT_TRUE(box.key_down(0xDE00, 0));
  EXPECT_EQ(wide(box.text_w()), L"a\U0001F600b");
  EXPECT_EQ(box.caret, 3);
  // Both halves have to go in as one edit. Two undo steps would leave a lone half behind after the
  // first undo.
  EXPECT_TRUE(box.key_down('Z', input_ctrl));  // one undo step
  EXPECT_EQ(wide(box.text_w()), L"ab");
  // Lone units are dropped.
  EXPECT_TRUE(box.key_down(0xDE00, 0));
  // This half is held as before, but the next key is a plain letter. The half is dropped and x
  // goes in alone at caret 1.
  EXPECT_TRUE(box.key_down(0xD83D, 0));
  EXPECT_TRUE(box.key_down('x', 0));
  EXPECT_EQ(wide(box.text_w()), L"axb");
  // No room for both units: neither.
  box.max_length_set(4);
  // The text has 3 units and the limit is 4, so one half would fit but the pair would not.
  EXPECT_TRUE(box.key_down(0xD83D, 0));
  EXPECT_TRUE(box.key_down(0xDE00, 0));
  EXPECT_EQ(wide(box.text_w()), L"axb");

  // An 8-bit box types one "?".
  EditboxControl narrow_box;
  narrow_box.text_set("");
  EXPECT_TRUE(narrow_box.key_down(0xD83D, 0));
  EXPECT_TRUE(narrow_box.key_down(0xDE00, 0));
  EXPECT_EQ(narrow(narrow_box.text()), "?");
}

// Ctrl+Shift+B stores the caret and Ctrl+B returns to it. The selection from 9 to 12 in between
// proves that the jump moves the caret back to 5 and also drops what was selected.
TEST_F(EditboxTest, Bookmarks) {
  EditboxControl box;
  box.options = 0;
  box.multi_line_set(true);
  box.text_set("one\ntwo\nthree");
  EXPECT_FALSE(box.key_down('B', input_ctrl));  // no bookmark: falls through
  box.caret_set(5, false);
  EXPECT_TRUE(box.key_down('B', input_ctrl | input_shift));
  box.selection_set(9, 12);
  EXPECT_TRUE(box.key_down('B', input_ctrl));
  EXPECT_EQ(box.caret, 5);
  EXPECT_FALSE(box.has_selection());
}

}  // namespace

namespace {

// A cell editor leaves its edge keys to the table it sits in.
TEST_F(EditboxTest, CellEditorLeavesEdgeKeysToTheTable) {
  Control table;
  table.kind = control_kind_table;
  EditboxControl box;
  table.subcontrol_add(&box);
  // Being a child of a table-kind control is what makes the box a cell editor. If that did not
  // hold, the edge results below would belong to an ordinary box.
  ASSERT_TRUE(box.is_cell_editor());
  box.multi_line_set(true);
  box.text_set("ab\ncd");
  box.caret_set(0, false);
  // An ordinary box claims Left at the start and sounds. Here false lets the key travel on to the
  // table.
  EXPECT_FALSE(box.key_down(key_arrow_left, 0));
  EXPECT_FALSE(box.key_down(key_arrow_up, 0));
  // A move that stays inside the text is still the box's own, so just the edges are given up.
  EXPECT_TRUE(box.key_down(key_arrow_right, 0));
  EXPECT_EQ(box.caret, 1);
  box.caret_set(5, false);
  EXPECT_FALSE(box.key_down(key_arrow_right, 0));
  EXPECT_FALSE(box.key_down(key_arrow_down, 0));
  // From the last line there is a line above to go to, so Up is handled, unlike the same key on
  // the first line.
  EXPECT_TRUE(box.key_down(key_arrow_up, 0));
  EXPECT_EQ(box.caret, 2);
}

}  // namespace

namespace {

// Up and Down keep the caret's x across a shorter line; Page Down moves by
// the visible lines less one.
TEST_F(EditboxTest, VerticalMovesKeepTheCaretX) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.multi_line_set(true);
  host(w, box, Rect(10, 10, 309, 209));
  // The lines start at 0, 7 and 10. From column 5 the caret is held at 9 by the short line, then
  // reaches 10 + 5 = 15 because the wanted x was kept.
  box.text_set("abcdef\nab\nabcdef");
  box.caret_set(5, true);
  // Set by hand, so the vertical moves have a known x to aim for.
  box.preferred_x = box.position_point(5).x;
  EXPECT_TRUE(box.key_down(key_arrow_down, 0));
  EXPECT_EQ(box.caret, 9);  // the end of the short line
  EXPECT_TRUE(box.key_down(key_arrow_down, 0));
  EXPECT_EQ(box.caret, 15);
  EXPECT_TRUE(box.key_down(key_arrow_up, input_shift));
  EXPECT_EQ(box.caret, 9);
  // Shift starts the selection where the caret stood before the move, so 15 becomes the anchor.
  EXPECT_EQ(box.anchor, 15);
  box.window_set(nullptr);

  EditboxControl tall;
  tall.multi_line_set(true);
  host(w, tall, Rect(10, 10, 309, 209));
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line\n";
  tall.text_set(text.c_str());
  tall.caret_set(0, true);
  // One line less than the view shows, so a page keeps a line in common with the one before.
  int page = tall.layout.visible_line_count() - 1;
  // A page of one line could not be told from a plain Down, or from the single-line step of a box
  // without a window.
  ASSERT_GT(page, 1);
  EXPECT_TRUE(tall.key_down(key_page_down, 0));
  EXPECT_EQ(tall.caret_line_get(), page);
  EXPECT_TRUE(tall.key_down(key_page_up, 0));
  EXPECT_EQ(tall.caret_line_get(), 0);
  tall.window_set(nullptr);
}

}  // namespace

namespace {

// Records each command and claims it by returning true, so a test can see both that a command ran
// and that Enter went no further.
class CommandEditbox : public EditboxControl {
 public:
  bool menu_command(int command) override {
    commands.push_back(command);
    return true;
  }
  std::vector<int> commands;
};

// Enter runs the box's Enter command (Shift or Ctrl allowed) before
// breaking a line; without one a single-line box leaves Enter to the window.
TEST_F(EditboxTest, EnterRunsTheEnterCommand) {
  CommandEditbox box;
  box.multi_line_set(true);
  box.text_set("ab");
  box.enter_command = 1234;
  EXPECT_TRUE(box.key_down(13, 0));
  // Without a command, Ctrl+Enter is left to the window, as the key table shows. With one set, the
  // box claims it and runs the command a second time.
  EXPECT_TRUE(box.key_down(13, input_ctrl));
  EXPECT_EQ(box.commands, (std::vector<int>{1234, 1234}));
  // A claimed Enter must not break the line as well.
  EXPECT_EQ(narrow(box.text()), "ab");
  // Zero means no command, so Enter goes back to breaking the line. The caret is still at 0, which
  // puts the break before ab.
  box.enter_command = 0;
  EXPECT_TRUE(box.key_down(13, 0));
  EXPECT_EQ(narrow(box.text()), "\nab");
  EXPECT_EQ(box.commands.size(), 2u);
}

}  // namespace
