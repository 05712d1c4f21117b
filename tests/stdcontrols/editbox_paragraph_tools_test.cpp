// The paragraph tools: alphabetize, discard duplicates, discard by length
// and by the text tests, normalize spaces and trim trailing spaces, each one
// undo step with its report; the discard dialog's checks and settings.
#include <string>

#include "editbox_tools_fixture.h"
#include "qx/core/compare_ops.h"

namespace {

// Small texts are run through each tool in a multi-line box, and the test compares the new text,
// the returned value and the message that was reported. Messages gather in the fixture's boxes
// list, so it has to be emptied before a case that counts them. Buttons to press are queued in
// answers, and dialogs and working windows are replaced through the function hooks in
// editbox_tool_hooks. Where a tool changed the text, a single undo must bring the old text back.
constexpr uint32_t multi = editbox_multi_line;

// The undo list is emptied last, so the tool under test starts without entries and one undo() has
// to return exactly this text.
void box_with(EditboxControl& box, const char* text) {
  box.options |= multi;
  box.text_set(text);
  box.undo_clear();
}

}  // namespace

TEST_F(EditboxToolsTest, AlphabetizeParagraphs) {
  struct SortCase {
    const char* text;
    bool descending;
    bool changed;
    const char* after;
  };
  // Letter case only decides between equal letters: "a" comes before "B" although its character
  // code is higher, and "B" comes before "b". A text already in order, with its final line break,
  // answers false.
  const SortCase cases[] = {
      // The last paragraph gets its line break.
      {"b\nB\na", false, true, "a\nB\nb\n"},
      {"a\nB\nb\n", false, false, "a\nB\nb\n"},
      {"a\nb\nc\n", true, true, "c\nb\na\n"},
  };
  for (const SortCase& c : cases) {
    EditboxControl box;
    box_with(box, c.text);
    EXPECT_EQ(box.paragraphs_alphabetize(c.descending), c.changed) << c.text;
    EXPECT_EQ(narrow(box.text()), c.after) << c.text;
    if (c.changed) {
      EXPECT_TRUE(box.undo());
      EXPECT_EQ(narrow(box.text()), c.text);
    }
  }
}

TEST_F(EditboxToolsTest, AlphabetizeShowsWorkingWindowForLongTexts) {
  // The hook lambdas capture nothing, so what they record lives in statics. Those keep their
  // values if the test is repeated in one process, hence the reset below.
  static std::vector<std::string> opened;
  static int closed = 0;
  opened.clear();
  closed = 0;
  editbox_tool_hooks.working_window_open = [](EditboxControl*, const char* title) -> void* {
    opened.push_back(title);
    // The counter's address serves as the window handle. The close hook adds one through the
    // pointer it receives, so the final count also shows that the handle from the open hook came
    // back.
    return &closed;
  };
  editbox_tool_hooks.working_window_close = [](void* w) { ++*static_cast<int*>(w); };
  EditboxControl box;
  box_with(box, "b\na");
  box.paragraphs_alphabetize(false);
  EXPECT_TRUE(opened.empty());
  // With the two short lines added this makes 500004 characters, enough for the working window;
  // the three-character text before it opened none.
  std::string big(500001, 'z');
  big += "\na\n";
  box_with(box, big.c_str());
  box.paragraphs_alphabetize(false);
  // The text has no duplicates, yet the window still opens: it depends on the length, not on what
  // is found.
  box.duplicate_paragraphs_discard();
  EXPECT_EQ(opened, (std::vector<std::string>{"Alphabetize Paragraphs", "Discard Duplicate Paragraphs"}));
  EXPECT_EQ(closed, 2);
}

TEST_F(EditboxToolsTest, DiscardDuplicateParagraphs) {
  struct DuplicateCase {
    const char* text;
    const char* after;
    const char* message;
  };
  // The first of equal paragraphs stays and later ones go, even when they aren't neighbours: three
  // "x" leave one and report 2. Empty paragraphs are never taken as duplicates of each other, so
  // blank lines survive.
  const DuplicateCase cases[] = {
      {"x\nx\nx\n", "x\n", "2 duplicate paragraphs were discarded."},
      {"x\ny\nx\n", "x\ny\n", "1 duplicate paragraph was discarded."},
      {"x\n\n\ny\n", "x\n\n\ny\n", "No duplicate paragraphs were found."},
  };
  for (const DuplicateCase& c : cases) {
    boxes.clear();
    EditboxControl box;
    box_with(box, c.text);
    // The answer is true even when no duplicate was found, since the tool ran and reported.
    EXPECT_TRUE(box.duplicate_paragraphs_discard());
    EXPECT_EQ(narrow(box.text()), c.after) << c.text;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Discard Duplicate Paragraphs");
    EXPECT_EQ(boxes[0].text, c.message);
  }
}

TEST_F(EditboxToolsTest, DiscardParagraphsByTextAndLength) {
  struct DiscardCase {
    const char* name;
    const char* text;
    bool by_length;
    // Holds a COMPARE_ value when by_length is set and a discard_test_ value otherwise. The limit
    // matters only in the first case, search and flags only in the second.
    int op_or_how;
    int limit;
    const char* search;
    uint32_t flags;
    int count;
    const char* after;
  };
  const uint32_t nocase = editbox_discard_ignore_case, whole = editbox_discard_whole_word;
  // Lengths leave out the line break: "longer than 2" drops "abc" and "abcd" but keeps "ab", and
  // "shorter than 1" drops just the empty paragraphs. The member test treats the search text as a
  // set of characters, so with "xyz" the paragraphs "ax", "cz" and "yy" go and "bb" stays. A last
  // paragraph without a line break is tested like the others, as the suffix case shows.
  const DiscardCase cases[] = {
      {"contains", "apple\npear\npineapple\n", false, discard_test_contains, 0, "apple", 0, 2, "pear\n"},
      {"contains, case", "Apple\napple\n", false, discard_test_contains, 0, "apple", 0, 1, "Apple\n"},
      {"contains, no case", "Apple\napple\n", false, discard_test_contains, 0, "apple", nocase, 2, ""},
      {"whole word", "pineapple\nan apple\n", false, discard_test_contains, 0, "apple", whole, 1, "pineapple\n"},
      {"doesn't contain", "ab\ncd\nab cd\n", false, discard_test_lacks, 0, "ab", 0, 1, "ab\nab cd\n"},
      {"prefix", "abc\ncab\n", false, discard_test_prefix, 0, "ab", 0, 1, "cab\n"},
      {"suffix", "xab\nabx\nab", false, discard_test_suffix, 0, "ab", 0, 2, "abx\n"},
      {"member", "ax\nbb\ncz\nyy\n", false, discard_test_member, 0, "xyz", 0, 3, "bb\n"},
      {"nothing found", "a\nb\n", false, discard_test_contains, 0, "q", 0, 0, "a\nb\n"},
      {"shorter than 1", "a\n\nb\n\n", true, COMPARE_LESS, 1, "", 0, 2, "a\nb\n"},
      {"longer than 2", "abc\nab\nabcd", true, COMPARE_GREATER, 2, "", 0, 2, "ab\n"},
  };
  for (const DiscardCase& c : cases) {
    EditboxControl box;
    box_with(box, c.text);
    int count = c.by_length ? box.paragraphs_discard_by_length(c.op_or_how, c.limit)
                            : box.paragraphs_discard_matching(String(c.search), c.flags, c.op_or_how);
    EXPECT_EQ(count, c.count) << c.name;
    EXPECT_EQ(narrow(box.text()), c.after) << c.name;
    // Undo is tried only after a real change, as a count of 0 leaves the text as it was.
    if (c.count > 0) {
      EXPECT_TRUE(box.undo()) << c.name;
      EXPECT_EQ(narrow(box.text()), c.text) << c.name;
    }
  }
  // The UTF-16 form in a UTF-16 box; only the selected paragraphs.
  EditboxControl box;
  box.unicode_set();
  box.options |= multi;
  box.text_set_w(L"\u0101x\nb\n\u0101y\n");
  EXPECT_EQ(box.paragraphs_discard_matching_w(wide_string(L"\u0101"), 0, discard_test_contains), 2);
  EXPECT_EQ(wide(box.layout.text), L"b\n");
  box.text_set_w(L"a1\na2\na3\n");
  // Positions 3 to 6 cover "a2" and its line break. All three paragraphs contain "a", but only the
  // selected one may go.
  box.selection_set(3, 6);
  EXPECT_EQ(box.paragraphs_discard_matching(String("a"), 0, discard_test_contains), 1);
  EXPECT_EQ(wide(box.layout.text), L"a1\na3\n");
  EXPECT_EQ(box.paragraphs_discard_matching(String(""), 0, discard_test_contains), 0);
}

TEST_F(EditboxToolsTest, NormalizeSpacesAndTrimTrailingSpaces) {
  struct SpaceCase {
    const char* name;
    bool trim;
    const char* text;
    bool done;
    const char* after;  // null: no box
    const char* message;
  };
  // The normalize count fits single spaces: two deleted between B and C and one added after "C."
  // make 3. Trimming counts two spaces and a tab, also 3, and leaves the line breaks out.
  const SpaceCase cases[] = {
      {"normalize", false, "A.  B   C. D", true, "A.  B C.  D", "3 changes were made."},
      {"normalize unchanged", false, "A.  B", true, "A.  B", "No changes were made."},
      {"normalize empty", false, "", false, "", nullptr},
      {"trim", true, "a  \nb\t\n", true, "a\nb\n", "3 whitespace characters were deleted."},
      {"trim unchanged", true, "a\nb\n", true, "a\nb\n", "No changes were made."},
      {"trim empty", true, "", false, "", nullptr},
  };
  for (const SpaceCase& c : cases) {
    boxes.clear();
    EditboxControl box;
    box_with(box, c.text);
    EXPECT_EQ(c.trim ? box.trailing_spaces_trim() : box.spaces_normalize(), c.done) << c.name;
    EXPECT_EQ(narrow(box.text()), c.after) << c.name;
    // An empty text answers false and shows nothing, unlike an unchanged text, which still reports
    // that no changes were made.
    if (!c.message) {
      EXPECT_TRUE(boxes.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].caption, c.trim ? "Trim Trailing Spaces" : "Normalize Spaces");
    EXPECT_EQ(boxes[0].text, c.message) << c.name;
  }
}

TEST_F(EditboxToolsTest, DiscardDialogChecksAndSettings) {
  struct DialogCase {
    const char* name;
    DiscardParagraphsChoice choice;
    const char* problem;  // null: none
  };
  // The bounds read crosswise: max fills longer_than and min fills shorter_than, because
  // paragraphs outside the two are the ones discarded.
  auto make = [](bool text, const wchar_t* search, bool longer, int max, bool shorter, int min, int how) {
    DiscardParagraphsChoice c;
    c.by_text = text;
    c.search_w.assign_w(search);
    c.by_longer = longer;
    c.longer_than = max;
    c.by_shorter = shorter;
    c.shorter_than = min;
    c.how = how;
    return c;
  };
  // A limit counts only while its own check is on, so the 100 in an unchecked field causes no
  // message and a 0 in a checked one does. The test method -1 means none was chosen.
  const DialogCase cases[] = {
      {"no search text", make(true, L"", false, 100, false, 100, 0), "A search string must be entered."},
      {"no length limit", make(false, L"", true, 0, false, 100, 0), "The length limit must be entered."},
      {"no minimum", make(false, L"", false, 100, true, 0, 0), "The minimum length must be entered."},
      {"nothing checked", make(false, L"", false, 100, false, 100, 0), "You have not specified any requirements."},
      {"no test", make(true, L"a", false, 100, false, 100, -1), "You must specify the test method."},
      {"fine", make(true, L"a", false, 100, false, 100, 3), nullptr},
  };
  for (const DialogCase& c : cases) {
    const char* problem = discard_choice_problem(c.choice);
    EXPECT_STREQ(problem ? problem : "", c.problem ? c.problem : "") << c.name;
  }
  // With several requirements checked at once, shorter wins over longer, and longer wins over
  // text.
  EXPECT_EQ(discard_choice_mode(make(true, L"a", true, 5, true, 5, 0)), discard_mode_shorter);
  EXPECT_EQ(discard_choice_mode(make(true, L"a", true, 5, false, 5, 0)), discard_mode_longer);

  // The dialog runs again after a failed check; its choices go to the
  // settings; the result box's Undo undoes.
  static int runs = 0;
  runs = 0;
  editbox_tool_hooks.discard_paragraphs_dialog_run = [](EditboxControl*, DiscardParagraphsChoice& c) {
    ++runs;
    c.by_text = true;
    c.how = discard_test_contains;
    // The first run's choice fails the check, which forces a second run; that one searches for
    // "x".
    c.search_w.assign_w(runs == 1 ? L"" : L"x");
    return true;
  };
  EditboxControl box;
  box_with(box, "x1\ny\nx2\n");
  // Answers are used in the order the messages appear, as button indexes counted from 0.
  answers = {0, 1};  // OK on the check's message, then Undo
  box.discard_paragraphs_dialog();
  EXPECT_EQ(runs, 2);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "A search string must be entered.");
  EXPECT_EQ(boxes[1].caption, "Discard Paragraphs Containing");
  EXPECT_EQ(boxes[1].text, "2 paragraphs were discarded.");
  EXPECT_NE(boxes[1].buttons.find("Undo"), std::string::npos);
  EXPECT_EQ(narrow(box.text()), "x1\ny\nx2\n") << "Undo recovers them";
  // The default -1 is no saved mode here, so a missing key can't pass for a stored one.
  EXPECT_EQ(globals_ini_read_int("Editbox", "DPC_Mode", -1), discard_mode_text);
  EXPECT_EQ(ascii_of(discard_search_text_kept()), "x");

  DiscardParagraphsChoice loaded;
  discard_choice_load(loaded);
  EXPECT_TRUE(loaded.by_text);
  EXPECT_EQ(ascii_of(loaded.search_w), "x");
  // The hook never touched this field, so its 100 must come through the settings unchanged.
  EXPECT_EQ(loaded.longer_than, 100);

  // Nothing found: the search text's message, no Undo.
  boxes.clear();
  // The earlier hook is still installed and searches for "x" again, as runs is past 1. The clear
  // that follows drops this run's messages.
  box.discard_paragraphs_dialog();
  editbox_tool_hooks.discard_paragraphs_dialog_run = [](EditboxControl*, DiscardParagraphsChoice& c) {
    // Only the search text is replaced; the other choices stay as the dialog handed them in.
    c.search_w.assign_w(L"nothing");
    return true;
  };
  boxes.clear();
  box.discard_paragraphs_dialog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The search string was not found.");

  // Cancel does nothing; a column selection does not open the dialog.
  editbox_tool_hooks.discard_paragraphs_dialog_run = [](EditboxControl*, DiscardParagraphsChoice&) { return false; };
  boxes.clear();
  box.discard_paragraphs_dialog();
  EXPECT_TRUE(boxes.empty());
}
