// The statistics counts, the report lines of one block, the edit box's
// report (whole text, caret, selection) and the table dialog it fills.
#include "editbox_fixture.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/editbox_tool_requests.h"
#include "qx/stdcontrols/text_statistics.h"
#include "qx/system/clipboard.h"

namespace {

// The prefix goes in front of the line names, as in "All/Characters". The report is appended to
// the string, so it starts from an empty one.
std::wstring report_of(const TextStatistics& s, const wchar_t* prefix = L"") {
  String out;
  s.report_append(out, prefix);
  return wide(out);
}

// The line break pins the end of the value, so "Characters:\t5" does not match a report that says
// 505. The start is not pinned: a name is also found behind a prefix such as "All/".
bool has_line(const std::wstring& report, const std::wstring& line) {
  return report.find(line + L"\r\n") != std::wstring::npos;
}

// The colon and tab end the name, so "Words" does not match "Words/Average length". It is used
// mainly to show that a line is absent whatever its value would be.
bool has_name(const std::wstring& report, const std::wstring& name) {
  return report.find(name + L":\t") != std::wstring::npos;
}

// Counts 8-bit text from the start; INT_MAX as the end relies on the range being clamped to the
// text. The flag is turned round because the statistics hold the opposite, no_present.
TextStatistics counted(const char* text, bool collect_present = false) {
  TextStatistics s;
  s.no_present = !collect_present;
  s.count(String(text), false, 0, INT_MAX);
  return s;
}

struct CountCase {
  const char* name;
  const char* text;
  int characters, without_breaks, lines, words, word_characters, extended;
};

// In the second row the text has 3 + 1 + 3 + 2 + 5 = 14 characters. The carriage return and line
// feed count separately, which leaves 12 without breaks, and the tab is no word character, which
// leaves 11.
const CountCase count_cases[] = {
    {"comma and full stop separate words", "a,b.c", 5, 5, 1, 3, 3, 0},
    {"tabs and breaks separate words", "one\ttwo\r\nthree", 14, 12, 2, 3, 11, 0},
    {"a final break starts no line", "x y\r\n", 5, 3, 1, 2, 2, 0},
    {"bytes above ASCII", "caf\xE9 \xE0", 6, 6, 1, 2, 5, 2},
    {"empty", "", 0, 0, 0, 0, 0, 0},
};

TEST(TextStatisticsCount, Table) {
  for (const CountCase& c : count_cases) {
    SCOPED_TRACE(c.name);
    TextStatistics s = counted(c.text);
    EXPECT_EQ(c.characters, s.characters);
    EXPECT_EQ(c.without_breaks, s.characters_without_breaks);
    EXPECT_EQ(c.lines, s.lines);
    EXPECT_EQ(c.words, s.words);
    EXPECT_EQ(c.word_characters, s.word_characters);
    EXPECT_EQ(c.extended, s.extended);
  }
}

// From 4 to 100 in seven characters leaves "def". A start beyond the text with an end before the
// start counts nothing.
TEST(TextStatisticsCount, RangeIsClampedToTheText) {
  TextStatistics s;
  s.count(String("abc def"), false, 4, 100);
  EXPECT_EQ(3, s.characters);
  EXPECT_EQ(1, s.words);
  TextStatistics none;
  none.count(String("abc"), false, 5, 2);
  EXPECT_EQ(0, none.characters);
}

TEST(TextStatisticsCount, PresentCharactersInCodeOrder) {
  // Each character is listed once. The space is kept, but the tab and the line break characters
  // are left out.
  EXPECT_EQ(L" abc", wide(counted("cab a\r\n\t", true).present));
  EXPECT_TRUE(counted("cab", false).present.is_empty());
  // UTF-16: by code point, a surrogate pair (U+1F600) after U+FFFD and kept whole.
  String text = wide_string(L"\xD83D\xDE00z\xFFFD" L"a");
  TextStatistics s;
  s.no_present = false;
  s.count(text, true, 0, INT_MAX);
  // Sorting by 16-bit units would put the pair first, since 0xD83D is less than 0xFFFD.
  EXPECT_EQ(std::wstring(L"az\xFFFD\xD83D\xDE00"), wide(s.present));
  // The count is in UTF-16 units, so the surrogate pair adds two to the three other characters.
  EXPECT_EQ(5, s.characters);
}

// With a single word, neither the word count nor the reading time is reported.
TEST(TextStatisticsReport, OneWordHasNoWordLines) {
  std::wstring r = report_of(counted("hello"), L"All/");
  EXPECT_TRUE(has_line(r, L"All/Characters:\t5"));
  EXPECT_TRUE(has_line(r, L"All/Characters/Minus line-breaks:\t5"));
  EXPECT_TRUE(has_line(r, L"All/Lines:\t1"));
  EXPECT_FALSE(has_name(r, L"All/Words"));
  EXPECT_FALSE(has_name(r, L"All/Reading Time"));
}

TEST(TextStatisticsReport, ExtendedLineOnlyWithLineBreaks) {
  // Without a line break the characters less breaks equal the characters.
  EXPECT_FALSE(has_name(report_of(counted("caf\xE9")), L"Characters/Extended-ASCII"));
  std::wstring r = report_of(counted("caf\xE9\r\nab"));
  // The text has 8 characters, 6 without the line break, and the share is taken of those: 1 / 6 =
  // 16.7%.
  EXPECT_TRUE(has_line(r, L"Characters/Extended-ASCII:\t1 (16.7%)"));
  // A count of zero still gets its line, but without a percentage.
  EXPECT_TRUE(has_line(report_of(counted("cafe\r\nab")), L"Characters/Extended-ASCII:\t0"));
  TextStatistics hidden = counted("caf\xE9\r\nab");
  hidden.no_extended = true;
  EXPECT_FALSE(has_name(report_of(hidden), L"Characters/Extended-ASCII"));
}

TEST(TextStatisticsReport, ReadingTimeAndGroupedCounts) {
  std::string text;
  for (int i = 0; i < 101; ++i) text += "word ";
  std::wstring r = report_of(counted(text.c_str()));
  EXPECT_TRUE(has_line(r, L"Reading Time:\t30 seconds"));
  EXPECT_TRUE(has_line(r, L"Words:\t101"));
  // Spaces do not count towards the word length: 404 letters in 101 words.
  EXPECT_TRUE(has_line(r, L"Words/Average length:\t4.00"));
  EXPECT_TRUE(has_line(r, L"Characters:\t505"));
  std::string many;
  for (int i = 0; i < 2500; ++i) many += "word ";
  std::wstring longer = report_of(counted(many.c_str()));
  EXPECT_TRUE(has_line(longer, L"Characters:\t12,500"));
  EXPECT_TRUE(has_line(longer, L"Words:\t2500"));  // four digits stay ungrouped
  EXPECT_TRUE(has_line(longer, L"Reading Time:\t12 minutes, 30 seconds"));
  EXPECT_FALSE(has_name(report_of(counted("a b c")), L"Reading Time"));
}

// The blank line adds no paragraph, so seven words in two paragraphs average 3.50.
TEST(TextStatisticsReport, ParagraphsAndSentences) {
  std::wstring r = report_of(counted("One two. Three four five.\r\n\r\nSix seven."));
  EXPECT_TRUE(has_line(r, L"Paragraphs:\t2"));
  EXPECT_TRUE(has_name(r, L"Paragraphs/Average length"));
  EXPECT_TRUE(has_name(r, L"Paragraphs/Average sentences"));
  EXPECT_TRUE(has_line(r, L"Paragraphs/Average words:\t3.50"));
  EXPECT_TRUE(has_line(r, L"Sentences:\t3"));
  EXPECT_TRUE(has_name(r, L"Sentences/Longest"));
  EXPECT_TRUE(has_name(r, L"Sentences/Shortest"));
  // Report order: characters, lines, paragraphs, sentences, words.
  EXPECT_LT(r.find(L"\nLines:"), r.find(L"\nParagraphs:"));
  // The line feed in front ties each name to the start of a line, so the same word inside a longer
  // name is not found instead.
  EXPECT_LT(r.find(L"\nParagraphs:"), r.find(L"\nSentences:"));
  EXPECT_LT(r.find(L"\nSentences:"), r.find(L"\nWords:"));
  std::wstring single = report_of(counted("Just one line here."));
  EXPECT_TRUE(has_line(single, L"Paragraphs:\t1"));
  // Averages are left out when there is just one paragraph or one sentence to average over.
  EXPECT_FALSE(has_name(single, L"Paragraphs/Average words"));
  EXPECT_FALSE(has_name(single, L"Sentences/Average length"));
}

// The table dialog as a script: records what it was given and answers.
struct StatisticsDialogScript {
  static inline std::vector<std::pair<std::wstring, std::wstring>> rows;
  static inline std::wstring caption;
  static inline int runs = 0;
  static inline bool copy = false;
  // Stores the caption and rows as wide strings for later comparison. The return value is the
  // user's answer: true asks for the report to be copied to the clipboard.
  static bool run(EditboxControl*, const EditboxToolHooks::StatisticsDialog& d) {
    ++runs;
    caption = wide(d.caption_w);
    rows.clear();
    for (const auto& row : d.rows) rows.emplace_back(wide(row.first), wide(row.second));
    return copy;
  }
  // Starts a fresh record, so runs counts from the latest install. It changes the global hook
  // table, so the test needs the EditboxStatistics fixture, which restores the table afterwards.
  static void install(bool answer_copy) {
    rows.clear();
    caption.clear();
    runs = 0;
    copy = answer_copy;
    editbox_tool_hooks.statistics_dialog_run = run;
  }
};

// Saves the whole hook table before a test and restores it afterwards, so a script installed by
// one test does not answer for the next.
class EditboxStatistics : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    saved_ = editbox_tool_hooks;
  }
  void TearDown() override {
    editbox_tool_hooks = saved_;
    EditboxTest::TearDown();
  }
  std::wstring report(EditboxControl& box) {
    String out;
    box.statistics_report(out);
    return wide(out);
  }

 private:
  EditboxToolHooks saved_;
};

TEST_F(EditboxStatistics, NothingForAHiddenOrEmptyBox) {
  FormWindow w;
  open(w);
  // This box has text but is never put into a window, and that alone leaves its report empty.
  EditboxControl hidden;
  hidden.text_set("abc");
  EXPECT_EQ(L"", report(hidden));
  EditboxControl empty;
  host(w, empty, Rect(10, 10, 200, 100));
  EXPECT_EQ(L"", report(empty));
  // With a dialog installed, a run count of 0 shows that the empty box did not ask for it.
  StatisticsDialogScript::install(true);
  empty.statistics_run();
  EXPECT_EQ(0, StatisticsDialogScript::runs);
}

TEST_F(EditboxStatistics, WholeTextAndCaretLines) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.multi_line_set(true);
  host(w, box, Rect(10, 10, 300, 200));
  box.text_set("ab cd\nef\xE9");
  // Index 7 lies between "e" and "f": the line feed is at 5, so the second line starts at 6 and
  // the column is 1.
  box.caret_set(7, false);
  std::wstring r = report(box);
  EXPECT_TRUE(has_line(r, L"All/Characters:\t9"));
  EXPECT_TRUE(has_line(r, L"All/Lines:\t2"));
  EXPECT_TRUE(has_line(r, L"All/Characters/Present:\t abcdef\xE9"));
  // One of the eight characters that remain without the line feed: 12.5%.
  EXPECT_TRUE(has_line(r, L"All/Characters/Extended-ASCII:\t1 (12.5%)"));
  EXPECT_TRUE(has_line(r, L"Cursor/Column (starts at 0):\t1"));
  EXPECT_TRUE(has_line(r, L"Cursor/Line (starts at 1):\t2"));
  EXPECT_TRUE(has_line(r, L"Cursor/Index (starts at 0):\t7"));
  EXPECT_TRUE(has_line(r, L"Cursor/Character after:\t'f' (102, 0x66)"));
  EXPECT_FALSE(has_name(r, L"Selection/Characters"));
  // Read-only, display-only and disabled boxes have no caret lines.
  box.options |= editbox_read_only;
  EXPECT_FALSE(has_name(report(box), L"Cursor/Column (starts at 0)"));
  // Each state is taken back before the next is set, so each one is shown to remove the caret
  // lines by itself.
  box.options &= ~editbox_read_only;
  box.options |= editbox_display_only;
  EXPECT_FALSE(has_name(report(box), L"Cursor/Column (starts at 0)"));
  box.options &= ~editbox_display_only;
  box.enable(false);
  EXPECT_FALSE(has_name(report(box), L"Cursor/Column (starts at 0)"));
}

TEST_F(EditboxStatistics, Utf16TextReportsPresentButNoExtended) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.multi_line_set(true);
  host(w, box, Rect(10, 10, 300, 200));
  box.text_mode_set(editbox_mode_utf16);
  // The literal is in two parts because the "a" would otherwise be read as one more hex digit of
  // \xDE00.
  box.text_set_w(L"\xD83D\xDE00" L"a\r\nb\xE9");
  box.caret_set(0, false);
  std::wstring r = report(box);
  // The same kind of text in 8-bit mode would get this line, since it has both a line break and a
  // character above ASCII.
  EXPECT_FALSE(has_name(r, L"All/Characters/Extended-ASCII"));
  EXPECT_TRUE(has_line(r, std::wstring(L"All/Characters/Present:\tab\xE9\xD83D\xDE00")));
  // The pair is shown as one character but followed by the codes of both its halves.
  EXPECT_TRUE(has_line(r, std::wstring(L"Cursor/Character after:\t'\xD83D\xDE00' (55357, 0xD83D) (56832, 0xDE00)")));
}

TEST_F(EditboxStatistics, SelectionBlockAndOccurrences) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.multi_line_set(true);
  host(w, box, Rect(10, 10, 300, 200));
  box.text_set("cat dog\ncat bird\ncat");
  box.selection_set(0, 3);
  std::wstring r = report(box);
  EXPECT_TRUE(has_line(r, L"Selection/Characters:\t3"));
  EXPECT_TRUE(has_line(r, L"Selection/Lines:\t1"));
  EXPECT_TRUE(has_line(r, L"Selection/Occurrences:\t3"));
  // Two whole lines, ending at the start of the third: two lines, found once.
  box.selection_set(0, 17);
  r = report(box);
  EXPECT_TRUE(has_line(r, L"Selection/Lines:\t2"));
  EXPECT_FALSE(has_name(r, L"Selection/Occurrences"));
}

TEST_F(EditboxStatistics, DialogRowsTitleAndCopy) {
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 300, 40));
  box.text_set("one two");
  box.caret_set(0, false);
  StatisticsDialogScript::install(false);
  // A known text on the clipboard shows that a dialog answered without copying leaves it alone.
  clipboard_set_text_w(wide_string(L"before"), 0);
  box.statistics_run();
  ASSERT_EQ(1, StatisticsDialogScript::runs);
  EXPECT_EQ(L"Editbox Statistics", StatisticsDialogScript::caption);
  // The exact rows in report order. With a single line of text there is no row for the caret's
  // line or index, and without a selection there are no selection rows. The average word length is
  // 6 / 2 = 3.00.
  std::vector<std::pair<std::wstring, std::wstring>> expected = {
      {L"All/Characters", L"7"},  {L"All/Characters/Minus line-breaks", L"7"}, {L"All/Characters/Present", L" enotw"},
      {L"All/Lines", L"1"},       {L"All/Paragraphs", L"1"},                    {L"All/Sentences", L"1"},
      {L"All/Sentences/Longest", L"7"}, {L"All/Sentences/Shortest", L"7"},  {L"All/Words", L"2"},
      {L"All/Words/Average length", L"3.00"}, {L"Cursor/Column (starts at 0)", L"0"},
      {L"Cursor/Character after", L"'o' (111, 0x6F)"},
  };
  EXPECT_EQ(expected, StatisticsDialogScript::rows);
  String clip;
  ASSERT_TRUE(clipboard_get_text_w(clip));
  EXPECT_EQ(L"before", wide(clip));
  // Copy: the report's text with its tabs, not the rows.
  StatisticsDialogScript::install(true);
  // A line is split at its first tab and the colon dropped, so "B/C:\tx\ty" becomes "B/C" and
  // "x\ty". A line without a tab gives no row but is still copied.
  box.statistics_show(wide_string(L"A:\t1\r\nno tab\r\nB/C:\tx\ty\r\n"), L"Combobox Statistics");
  EXPECT_EQ(L"Combobox Statistics", StatisticsDialogScript::caption);
  std::vector<std::pair<std::wstring, std::wstring>> rows = {{L"A", L"1"}, {L"B/C", L"x\ty"}};
  EXPECT_EQ(rows, StatisticsDialogScript::rows);
  ASSERT_TRUE(clipboard_get_text_w(clip));
  EXPECT_EQ(L"A:\t1\r\nno tab\r\nB/C:\tx\ty\r\n", wide(clip));
  // An empty report shows nothing.
  box.statistics_show(String(), nullptr);
  // Still the one run since the last install.
  EXPECT_EQ(1, StatisticsDialogScript::runs);
}

}  // namespace
