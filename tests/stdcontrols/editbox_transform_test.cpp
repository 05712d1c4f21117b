// The text-transform engine: refusals, the target, the appended line break,
// one undo step, the selection kept in its direction, the caret rules; the
// case, paragraph, character and indentation tools and the byte codecs.
#include "editbox_fixture.h"
#include "qx/system/busy_state.h"
#include "tests/support/taskbar_list_stand_in.h"

namespace {

class EditboxTransformTest : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    taskbar_list_use(&taskbar_);
  }
  void TearDown() override {
    taskbar_list_release();
    EditboxTest::TearDown();
  }
  TaskbarListStandIn taskbar_;
};

int transform_identity(String&, intptr_t) { return 0; }
int transform_fail(String& t, intptr_t) {
  t += "x";
  return -1;
}
int transform_append_bang(String& t, intptr_t) {
  t.insert_fill('!', 1, 0);
  return 7;
}

TEST_F(EditboxTransformTest, TransformRefusals) {
  EditboxControl box;
  EXPECT_FALSE(box.apply_text_transform(transform_append_bang, 0, nullptr, 0));  // empty text
  box.text_set("abc");
  EXPECT_FALSE(box.apply_text_transform(nullptr, 0, nullptr, 0));
  EXPECT_FALSE(box.apply_text_transform(transform_append_bang, transform_needs_selection, nullptr, 0));
  EXPECT_FALSE(box.apply_text_transform(transform_append_bang, transform_needs_multi_line, nullptr, 0));
  EXPECT_FALSE(box.apply_text_transform(transform_append_bang, transform_needs_tab_option, nullptr, 0));
  int result = 0;
  EXPECT_FALSE(box.apply_text_transform(transform_fail, 0, &result, 0));
  EXPECT_EQ(-1, result);
  // An unchanged result counts only with its flag.
  EXPECT_FALSE(box.apply_text_transform(transform_identity, 0, nullptr, 0));
  EXPECT_TRUE(box.apply_text_transform(transform_identity, transform_unchanged_ok, nullptr, 0));
  EXPECT_EQ("abc", narrow(box.text()));
  EXPECT_EQ(0, box.undo_list.count);
}

TEST_F(EditboxTransformTest, TransformWholeTextOneUndoStepCaretRules) {
  EditboxControl box;
  box.text_set("abc");
  box.caret_set(2, false);
  int result = 0;
  EXPECT_TRUE(box.apply_text_transform(transform_append_bang, 0, &result, 0));
  EXPECT_EQ(7, result);
  EXPECT_EQ("!abc", narrow(box.text()));  // the appended break went again
  EXPECT_EQ(0, box.caret);
  EXPECT_EQ(1, box.undo_list.count);
  box.caret_set(2, false);
  EXPECT_TRUE(box.apply_text_transform(transform_append_bang, transform_caret_back, nullptr, 0));
  EXPECT_EQ(2, box.caret);
  EXPECT_TRUE(box.undo());
  EXPECT_EQ("!abc", narrow(box.text()));
}

TEST_F(EditboxTransformTest, LowerCasingASelectionKeepsItInItsDirection) {
  for (bool backwards : {false, true}) {
    SCOPED_TRACE(backwards ? "backwards" : "forwards");
    EditboxControl box;
    box.text_set("ABC DEF");
    if (backwards)
      box.selection_set(7, 4);
    else
      box.selection_set(4, 7);
    EXPECT_TRUE(box.case_convert(editbox_case_lower));
    EXPECT_EQ("ABC def", narrow(box.text()));
    EXPECT_EQ(backwards ? 7 : 4, box.anchor);
    EXPECT_EQ(backwards ? 4 : 7, box.caret);
    EXPECT_EQ(1, box.undo_list.count);
  }
  // A locked selection is not kept.
  EditboxControl locked;
  locked.text_set("ABC");
  locked.options |= editbox_selection_locked;
  locked.selection_set(0, 3);
  EXPECT_TRUE(locked.case_convert(editbox_case_lower));
  EXPECT_FALSE(locked.has_selection());
  EXPECT_EQ(0, locked.caret);
  // Nothing to change: false; read-only: refused.
  EXPECT_FALSE(locked.case_convert(editbox_case_lower));
  locked.options |= editbox_read_only;
  EXPECT_FALSE(locked.case_convert(editbox_case_upper));
  EXPECT_EQ("abc", narrow(locked.text()));
}

struct CaseCase {
  int which;
  const wchar_t* given;
  const wchar_t* result;
};

const CaseCase case_cases[] = {
    {editbox_case_lower, L"\u00C4BC", L"\u00E4bc"},
    {editbox_case_upper, L"\u00E4bc", L"\u00C4BC"},
    {editbox_case_toggle, L"aBc", L"AbC"},
    {editbox_case_title, L"two words", L"Two Words"},
    {editbox_case_sentence, L"ONE. TWO", L"One. Two"},
};

TEST_F(EditboxTransformTest, CaseToolsInBothTextModes) {
  for (const CaseCase& c : case_cases) {
    for (bool utf16 : {false, true}) {
      EditboxControl box;
      box.text_set_w(c.given);
      if (!utf16) box.text_mode_set(editbox_mode_8bit);
      EXPECT_TRUE(box.case_convert(c.which)) << c.which;
      EXPECT_EQ(std::wstring(c.result), wide(box.text_w())) << c.which << (utf16 ? " UTF-16" : " 8-bit");
    }
  }
}

TEST_F(EditboxTransformTest, ParagraphTools) {
  // Reversing "b\na" with nothing selected gives "a\nb\n" as one step.
  EditboxControl box;
  box.multi_line_set(true);
  box.text_set("b\na");
  EXPECT_TRUE(box.paragraphs_reverse());
  EXPECT_EQ("a\nb\n", narrow(box.text()));
  EXPECT_TRUE(box.undo());
  EXPECT_EQ("b\na", narrow(box.text()));
  // A block that began mid-line moves to the next line start; the selection
  // covers the new lines without the break the engine added.
  box.text_set("xx b\na");
  box.selection_set(3, 6);
  EXPECT_TRUE(box.paragraphs_reverse());
  EXPECT_EQ("xx \na\nb\n", narrow(box.text()));
  EXPECT_EQ(4, box.anchor);
  EXPECT_EQ(7, box.caret);
}

TEST_F(EditboxTransformTest, IndentTools) {
  EditboxControl box;
  box.text_set("a");
  EXPECT_FALSE(box.lines_indent(editbox_indent_space));  // single-line
  box.multi_line_set(true);
  box.text_set("a\nb");
  EXPECT_FALSE(box.lines_indent(editbox_indent_tab));  // tabs not typed
  EXPECT_TRUE(box.lines_indent(editbox_indent_space));
  EXPECT_EQ(" a\n b", narrow(box.text()));
  box.options |= editbox_tab_types;
  EXPECT_TRUE(box.lines_indent(editbox_indent_tab));
  EXPECT_EQ("\t a\n\t b", narrow(box.text()));
  EXPECT_TRUE(box.lines_indent(editbox_unindent));
  EXPECT_EQ(" a\n b", narrow(box.text()));
}

TEST_F(EditboxTransformTest, ReverseCharactersKeepsSurrogatePairs) {
  EditboxControl box;
  box.text_set_w(L"a\xD83D\xDE00z");
  EXPECT_TRUE(box.characters_reverse());
  EXPECT_EQ(std::wstring(L"z\xD83D\xDE00" L"a"), wide(box.text_w()));
  EditboxControl narrow_box;
  narrow_box.text_set("abc");
  EXPECT_TRUE(narrow_box.characters_reverse());
  EXPECT_EQ("cba", narrow(narrow_box.text()));
}

TEST_F(EditboxTransformTest, Base64EncodeThenDecodeRestores) {
  for (bool utf16 : {false, true}) {
    SCOPED_TRACE(utf16 ? "UTF-16" : "8-bit");
    EditboxControl box;
    box.text_set("Hello, world");
    if (utf16) box.text_mode_set(editbox_mode_utf16);
    EXPECT_TRUE(box.encoding_convert(false, editbox_encoding_base64));
    EXPECT_EQ("SGVsbG8sIHdvcmxk", narrow(box.text()));
    EXPECT_TRUE(box.encoding_convert(true, editbox_encoding_base64));
    EXPECT_EQ("Hello, world", narrow(box.text()));
    EXPECT_EQ(2, box.undo_list.count);
  }
}

// BASE64 through the code page: a selection stays selected in its
// direction, the whole text (nothing selected, or all of it selected) is
// replaced, one undo step each, Undo restores.
TEST_F(EditboxTransformTest, Base64OfSelectionAndWholeTextInBothModes) {
  for (bool utf16 : {false, true}) {
    SCOPED_TRACE(utf16 ? "UTF-16" : "8-bit");
    EditboxControl box;
    box.text_set("Man Man");
    if (utf16) box.text_mode_set(editbox_mode_utf16);
    box.selection_set(4, 7);
    EXPECT_TRUE(box.encoding_convert(false, editbox_encoding_base64));
    EXPECT_EQ("Man TWFu", narrow(box.text()));
    EXPECT_EQ(4, box.anchor);
    EXPECT_EQ(8, box.caret);
    box.deselect();
    EXPECT_TRUE(box.encoding_convert(false, editbox_encoding_base64));
    EXPECT_EQ("TWFuIFRXRnU=", narrow(box.text()));
    EXPECT_EQ(0, box.caret);
    box.selection_set(12, 0);
    EXPECT_TRUE(box.encoding_convert(true, editbox_encoding_base64));
    EXPECT_EQ("Man TWFu", narrow(box.text()));
    EXPECT_EQ(8, box.anchor);
    EXPECT_EQ(0, box.caret);
    EXPECT_EQ(3, box.undo_list.count);
    for (const char* was : {"TWFuIFRXRnU=", "Man TWFu", "Man Man"}) {
      EXPECT_TRUE(box.undo());
      EXPECT_EQ(was, narrow(box.text()));
    }
  }
}

// Decoding to nothing empties the box; a result longer than the box takes
// is cut with the error sound. One undo step each.
TEST_F(EditboxTransformTest, Base64EmptyAndCutResults) {
  for (bool utf16 : {false, true}) {
    SCOPED_TRACE(utf16 ? "UTF-16" : "8-bit");
    EditboxControl box;
    box.text_set("@@@");
    if (utf16) box.text_mode_set(editbox_mode_utf16);
    EXPECT_TRUE(box.encoding_convert(true, editbox_encoding_base64));
    EXPECT_EQ(0, box.text_length());
    EXPECT_TRUE(box.undo());
    EXPECT_EQ("@@@", narrow(box.text()));
    box.text_set("Hello");
    box.undo_clear();
    box.max_length_set(6);
    EXPECT_TRUE(box.encoding_convert(false, editbox_encoding_base64));
    EXPECT_EQ("SGVsbG", narrow(box.text()));
    EXPECT_EQ(1, box.undo_list.count);
  }
}

int transform_append_bar(String& t, intptr_t) {
  t += "|";
  return 0;
}

// Through the code page with the appended line break: a text that ends in
// a break gets none, one that does not gets one (and keeps it before the
// function's addition).
TEST_F(EditboxTransformTest, CodePageTargetAndTheAppendedBreak) {
  const uint32_t through_code_page = transform_in_code_page | transform_from_code_page;
  struct Case {
    const wchar_t* given;
    const wchar_t* result;
  } cases[] = {{L"ab", L"ab\n|"}, {L"ab\n", L"ab\n|"}};
  for (const Case& c : cases) {
    for (bool utf16 : {false, true}) {
      EditboxControl box;
      box.multi_line_set(true);
      box.text_set_w(c.given);
      if (!utf16) box.text_mode_set(editbox_mode_8bit);
      EXPECT_TRUE(box.apply_text_transform(transform_append_bar, through_code_page, nullptr, 0));
      EXPECT_EQ(std::wstring(c.result), wide(box.text_w())) << (utf16 ? "UTF-16" : "8-bit");
    }
  }
}

// A UTF-16 text the code page cannot hold, handed back as it went in, is
// unchanged: the box keeps its own text and records no snapshot.
TEST_F(EditboxTransformTest, CodePageTargetUnchangedLeavesTheBox) {
  const uint32_t bytes = transform_in_code_page | transform_from_code_page | transform_no_added_break;
  EditboxControl box;
  box.text_set_w(L"\u0416 x");
  EXPECT_FALSE(box.apply_text_transform(transform_identity, bytes, nullptr, 0));
  EXPECT_TRUE(box.apply_text_transform(transform_identity, bytes | transform_unchanged_ok, nullptr, 0));
  EXPECT_EQ(std::wstring(L"\u0416 x"), wide(box.text_w()));
  EXPECT_EQ(0, box.undo_list.count);
}

TEST_F(EditboxTransformTest, ByteCodecs) {
  struct Case {
    int kind;
    bool decode;
    const char* given;
    const char* result;
  } cases[] = {
      {editbox_encoding_hex, false, "AB", "4142"},
      {editbox_encoding_hex, true, "41 42", "AB"},
      {editbox_encoding_url, false, "a b", "a%20b"},
      {editbox_encoding_url, true, "a%20b", "a b"},
  };
  for (const Case& c : cases) {
    EditboxControl box;
    box.text_set(c.given);
    EXPECT_TRUE(box.encoding_convert(c.decode, c.kind)) << c.given;
    EXPECT_EQ(c.result, narrow(box.text())) << c.given;
  }
  EditboxControl bad;
  bad.text_set("4G");
  EXPECT_FALSE(bad.encoding_convert(true, editbox_encoding_hex));
  EXPECT_EQ("4G", narrow(bad.text()));
}

}  // namespace
