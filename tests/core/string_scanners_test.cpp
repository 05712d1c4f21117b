// Character and set searches, line and word bounds, prefix tests and the
// counters over (pointer, length) text.
#include <gtest/gtest.h>

#include <string>

#include "qx/core/chars.h"
#include "qx/core/string.h"
#include "qx/core/text_scan.h"
#include "tests/core/text_test_support.h"

using text_test::make;
using text_test::make_w;
using text_test::widen;

namespace {

// One scanner call on both widths of the same ASCII text.
struct ScanCase {
  // Shown by SCOPED_TRACE when the row fails, since the failed expression itself reads the same
  // for all rows.
  const char* what;
  const char* text;
  // Plain function pointers, so the lambdas in the table cannot capture anything: needle, start
  // and flags have to be written inside each one.
  int (*narrow)(const String& s);
  int (*wide)(const String& s);
  // Counted in characters for both widths, so a wide scanner that returned a byte offset would
  // fail as soon as the match is not at 0.
  int expected;
};

// Forward searches treat a negative start as 0, backward ones find nothing from -1 but accept a
// start beyond the end. With SCAN_SKIP_QUOTED, the comma at 2 in "a,b" is passed over and the one
// at 5 is found. CR LF and LF CR each count as one break, so the next line of "a", CR, LF, "b"
// starts at 3. In the last quoted line_start row, breaks are at 2 and 5 and quotes at 3 and 7:
// from 9 the break at 5 counts only without the flag, giving 6 instead of 3.
const ScanCase kScanCases[] = {
    {"find_char", "abcb", [](const String& s) { return s.find_char('b', 2); },
     [](const String& s) { return s.find_char_w(L'b', 2); }, 3},
    {"find_char negative start", "abcb", [](const String& s) { return s.find_char('b', -4); },
     [](const String& s) { return s.find_char_w(L'b', -4); }, 1},
    {"find_char nocase", "aBc", [](const String& s) { return s.find_char('b', 0, String::SCAN_NOCASE); },
     [](const String& s) { return s.find_char_w(L'b', 0, String::SCAN_NOCASE); }, 1},
    {"find_char missing, at end", "abc", [](const String& s) { return s.find_char('x', 0, String::SCAN_MISSING_AT_END); },
     [](const String& s) { return s.find_char_w(L'x', 0, String::SCAN_MISSING_AT_END); }, 3},
    {"find_char quote never found", "a\"b\"", [](const String& s) { return s.find_char('"', 0, String::SCAN_SKIP_QUOTED); },
     [](const String& s) { return s.find_char_w(L'"', 0, String::SCAN_SKIP_QUOTED); }, -1},
    {"find_char skips quoted", "\"a,b\",c", [](const String& s) { return s.find_char(',', 0, String::SCAN_SKIP_QUOTED); },
     [](const String& s) { return s.find_char_w(L',', 0, String::SCAN_SKIP_QUOTED); }, 5},
    {"rfind_char", "abcb", [](const String& s) { return s.rfind_char('b'); },
     [](const String& s) { return s.rfind_char_w(L'b'); }, 3},
    {"rfind_char from 2", "abcb", [](const String& s) { return s.rfind_char('b', 2); },
     [](const String& s) { return s.rfind_char_w(L'b', 2); }, 1},
    {"rfind_char quoted comma", "a\"b,c\"d", [](const String& s) { return s.rfind_char(',', INT_MAX, String::SCAN_SKIP_QUOTED); },
     [](const String& s) { return s.rfind_char_w(L',', INT_MAX, String::SCAN_SKIP_QUOTED); }, -1},
    {"rfind_char nocase", "Ab", [](const String& s) { return s.rfind_char('a', 9, String::SCAN_NOCASE); },
     [](const String& s) { return s.rfind_char_w(L'a', 9, String::SCAN_NOCASE); }, 0},
    {"rfind_byte negative", "abc", [](const String& s) { return s.rfind_byte('a', -1); },
     [](const String& s) { return s.rfind_wchar(L'a', -1); }, -1},
    {"find_any_of", "ab;c,", [](const String& s) { return s.find_any_of(",;"); },
     [](const String& s) { return s.find_any_of_w(L",;"); }, 2},
    {"find_any_of empty set", "ab", [](const String& s) { return s.find_any_of(""); },
     [](const String& s) { return s.find_any_of_w(L""); }, -1},
    {"find_first_not_of", "  x", [](const String& s) { return s.find_first_not_of(" "); },
     [](const String& s) { return s.find_first_not_of_w(L" "); }, 2},
    {"rfind_any_of", "a,b;c", [](const String& s) { return s.rfind_any_of(",;", 2); },
     [](const String& s) { return s.rfind_any_of_w(L",;", 2); }, 1},
    {"find_matching", "ab1", [](const String& s) { return s.find_matching(0, is_digit); },
     [](const String& s) { return s.find_matching_w(0, is_digit); }, 2},
    {"find_not_matching", "12a", [](const String& s) { return s.find_not_matching(0, is_digit); },
     [](const String& s) { return s.find_not_matching_w(0, is_digit); }, 2},
    {"rfind_matching", "1ab", [](const String& s) { return s.rfind_matching(50, is_digit); },
     [](const String& s) { return s.rfind_matching_w(50, is_digit); }, 0},
    {"rfind_not_matching", "a12", [](const String& s) { return s.rfind_not_matching(2, is_digit); },
     [](const String& s) { return s.rfind_not_matching_w(2, is_digit); }, 0},
    {"find_whitespace", "ab\tc", [](const String& s) { return s.find_whitespace(); },
     [](const String& s) { return s.find_whitespace_w(); }, 2},
    {"find_number_char", "ab.5", [](const String& s) { return s.find_number_char(); },
     [](const String& s) { return s.find_number_char_w(); }, 2},
    {"next_line_start", "a\r\nb", [](const String& s) { return s.next_line_start(0); },
     [](const String& s) { return s.next_line_start_w(0); }, 3},
    {"next_line_start break index", "a\r\nb", [](const String& s) { return s.next_line_start(0, String::LINE_BREAK_INDEX); },
     [](const String& s) { return s.next_line_start_w(0, String::LINE_BREAK_INDEX); }, 1},
    {"next_line_start LF CR", "a\n\rb", [](const String& s) { return s.next_line_start(0); },
     [](const String& s) { return s.next_line_start_w(0); }, 3},
    {"next_line_start none", "ab", [](const String& s) { return s.next_line_start(0); },
     [](const String& s) { return s.next_line_start_w(0); }, -1},
    {"next_line_start none, at end", "ab", [](const String& s) { return s.next_line_start(0, String::LINE_MISSING_AT_END); },
     [](const String& s) { return s.next_line_start_w(0, String::LINE_MISSING_AT_END); }, 2},
    {"next_line_start quoted", "\"a\nb\"\nc", [](const String& s) { return s.next_line_start(0, String::LINE_SKIP_QUOTED); },
     [](const String& s) { return s.next_line_start_w(0, String::LINE_SKIP_QUOTED); }, 6},
    {"next_line_start unclosed", "\"a\nb", [](const String& s) { return s.next_line_start(0, String::LINE_SKIP_QUOTED); },
     [](const String& s) { return s.next_line_start_w(0, String::LINE_SKIP_QUOTED); }, -1},
    {"line_start", "ab\ncd", [](const String& s) { return s.line_start(4); },
     [](const String& s) { return s.line_start_w(4); }, 3},
    {"line_start on the break", "ab\ncd", [](const String& s) { return s.line_start(2); },
     [](const String& s) { return s.line_start_w(2); }, 0},
    {"line_start quoted", "ab\n\"c\nd\"e", [](const String& s) { return s.line_start(9, String::LINE_SKIP_QUOTED); },
     [](const String& s) { return s.line_start_w(9, String::LINE_SKIP_QUOTED); }, 3},
    {"line_start unquoted", "ab\n\"c\nd\"e", [](const String& s) { return s.line_start(9); },
     [](const String& s) { return s.line_start_w(9); }, 6},
    {"line_start beyond", "ab", [](const String& s) { return s.line_start(3); },
     [](const String& s) { return s.line_start_w(3); }, -1},
};

}  // namespace

TEST(StringScanners, TableThroughBothWidths) {
  for (const ScanCase& c : kScanCases) {
    // Names the row in the failure message, which otherwise shows only the two numbers.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.narrow(make(c.text)), c.expected);
    EXPECT_EQ(c.wide(make_w(c.text)), c.expected);
  }
}

TEST(StringScanners, EmptyTextFindsNothing) {
  // A new String has no block at all, so these calls must work with a null data pointer.
  String empty;
  EXPECT_EQ(empty.find_char('a'), -1);
  // "At end" means the length, which is 0 here and so looks the same as a match at index 0; a
  // caller using this flag has to compare the result with the length.
  EXPECT_EQ(empty.find_char('a', 0, String::SCAN_MISSING_AT_END), 0);
  EXPECT_EQ(empty.rfind_char('a'), -1);
  EXPECT_EQ(empty.find_char_ptr('a'), nullptr);
  EXPECT_EQ(empty.next_line_start(0, String::LINE_MISSING_AT_END), 0);
  // Position 0 equals the length and is still a valid place to ask about. One past the length
  // gives -1, as the "line_start beyond" row shows.
  EXPECT_EQ(empty.line_start(0), 0);
  EXPECT_EQ(empty.rfind_line_break(5), -1);
}

TEST(StringScanners, FindCharPtrPointsIntoTheText) {
  String s = make("abc");
  EXPECT_EQ(s.find_char_ptr('c'), s.data + 2);
  // The at-end flag has no effect on the pointer form: a miss is null, not data + 3.
  EXPECT_EQ(s.find_char_ptr('x', 0, String::SCAN_MISSING_AT_END), nullptr);
}

TEST(StringScanners, NextLineStartOfSwappedUtf16) {
  String s = make_w("a\r\nb");
  // Exchanges the two bytes of each character, so LF changes from 0x000A to 0x0A00. The length is
  // in bytes and even for wide text, which keeps i + 1 inside it.
  for (int i = 0; i < s.length; i += 2) std::swap(s.data[i], s.data[i + 1]);
  EXPECT_EQ(s.next_line_start_w(0, String::LINE_SWAPPED_UNITS), 3);
  // Without the flag the swapped units are ordinary characters, and no break is found.
  EXPECT_EQ(s.next_line_start_w(0, 0), -1);
}

TEST(StringScanners, RfindLineBreakReportsAPairAtItsStart) {
  EXPECT_EQ(make("a\r\nb").rfind_line_break(4), 1);
  // A start beyond the end is accepted and gives the same answer as the length, 4.
  EXPECT_EQ(make("a\r\nb").rfind_line_break(100), 1);
  // Two LF do not form a pair, so the later one at 2 is reported, whereas CR LF above is reported
  // at the CR.
  EXPECT_EQ(make("a\n\nb").rfind_line_break(4), 2);
  EXPECT_EQ(make("ab").rfind_line_break(2), -1);
}

TEST(StringScanners, DigitRun) {
  String s = make_w("ab123c");
  int pos = 0, len = 0;
  // pos is both input and output: the search starts at 0 and moves it to the first digit, while
  // len receives the three digits of "123".
  EXPECT_TRUE(s.find_digit_run_w(pos, &len));
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(len, 3);
  pos = -1;
  EXPECT_FALSE(s.find_digit_run_w(pos, &len));
  pos = 5;
  // The length pointer may be left out. From 5 there is only 'c', and a failed search leaves pos
  // where it was.
  EXPECT_FALSE(s.find_digit_run_w(pos));
  EXPECT_EQ(pos, 5);
}

TEST(StringWords, WordAt) {
  for (bool wide : {false, true}) {
    String s = wide ? make_w("ab cd") : make("ab cd");
    // Picks the call for the current width, so one list of character positions serves both.
    auto at = [&](int pos, int& a, int& b, int flags) {
      return wide ? s.word_at_w(pos, a, b, flags) : s.word_at(pos, a, b, flags);
    };
    int a = 0, b = 0;
    // Position 2 is the blank behind "ab" and still belongs to that word. The end is exclusive, so
    // the word is 0 to 2.
    EXPECT_TRUE(at(2, a, b, 0));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
    // This flag moves the end past the blank that follows, from 2 to 3.
    EXPECT_TRUE(at(0, a, b, String::WORD_TAKE_SPACES));
    EXPECT_EQ(b, 3);
    EXPECT_TRUE(at(4, a, b, 0));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    // A position beyond the text sets both bounds to -1, unlike the failure inside the text below.
    EXPECT_FALSE(at(9, a, b, 0));
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
  }
  String gap = make("a  b");
  int a = 7, b = 7;
  // Index 2 is the second of two blanks and touches no word in front of it. The call fails and
  // leaves the bounds unset, so callers cannot rely on -1 after every failure.
  EXPECT_FALSE(gap.word_at(2, a, b));
  EXPECT_EQ(a, 7);
}

TEST(StringWords, NextAndPreviousWord) {
  for (bool wide : {false, true}) {
    // Positions to follow below: blanks at 3, 8 and 15, full stop at 7, comma at 14, length 17.
    String s = wide ? make_w("one two. Three, x") : make("one two. Three, x");
    // pos goes through by reference, so the calls form a chain: each one starts where the one
    // before stopped, and removing or reordering a call changes the expectations after it.
    auto next = [&](int& pos, int flags) { return wide ? s.next_word_w(pos, flags) : s.next_word(pos, flags); };
    auto prev = [&](int& pos, int flags) { return wide ? s.prev_word_w(pos, flags) : s.prev_word(pos, flags); };
    int pos = 0;
    EXPECT_TRUE(next(pos, 0));
    EXPECT_EQ(pos, 3);
    EXPECT_TRUE(next(pos, String::WORD_SKIP_WHITESPACE_BEFORE));  // skip the blank, then over "two" and the full stop
    EXPECT_EQ(pos, 8);
    EXPECT_TRUE(next(pos, String::WORD_SKIP_WHITESPACE_BEFORE | String::WORD_SKIP_WHITESPACE_AFTER));  // over the blank, "Three", then the following blanks
    EXPECT_EQ(pos, 14);
    EXPECT_TRUE(next(pos, String::WORD_SKIP_WHITESPACE_AFTER));  // "," is not a word character: to the next whitespace
    EXPECT_EQ(pos, 16);
    // 17 is the length, the position behind the last character, so the backward walk begins with
    // 'x'.
    pos = 17;
    EXPECT_TRUE(prev(pos, 0));
    EXPECT_EQ(pos, 16);
    EXPECT_TRUE(prev(pos, String::WORD_SKIP_WHITESPACE_BEFORE));  // back over the blank, then to the start of "Three,"
    EXPECT_EQ(pos, 9);
    EXPECT_TRUE(prev(pos, String::WORD_SKIP_WHITESPACE_BEFORE));  // "two." ends in a non-word character: back to the blank
    EXPECT_EQ(pos, 4);
    EXPECT_TRUE(prev(pos, 0));  // a blank before pos: back behind the previous whitespace (none)
    EXPECT_EQ(pos, 0);
    pos = 0;
    // Nothing lies before position 0, so there is no word to move to.
    EXPECT_FALSE(prev(pos, 0));
  }
  String empty;
  int pos = 0;
  // An empty text gives false and leaves pos unchanged.
  EXPECT_FALSE(empty.next_word(pos));
  EXPECT_EQ(pos, 0);
}

TEST(StringPrefixes, StartsWith) {
  String s = make("Hello");
  EXPECT_TRUE(s.starts_with("Hel"));
  // The count limits the comparison to the first three characters of the prefix, so the 'p' that
  // differs is not looked at.
  EXPECT_TRUE(s.starts_with("Help", 3));
  EXPECT_FALSE(s.starts_with("Help"));
  // An empty prefix does not match, contrary to the usual convention, and null is accepted and
  // treated the same way.
  EXPECT_FALSE(s.starts_with(""));
  EXPECT_FALSE(s.starts_with(nullptr));
  EXPECT_FALSE(s.starts_with("Hello!"));
  EXPECT_FALSE(s.starts_with("hel"));
  EXPECT_TRUE(s.starts_with_nocase("hEL"));
  EXPECT_FALSE(s.starts_with_nocase(nullptr));
  EXPECT_TRUE(s.starts_with_str(make("Help"), 3));
  // A count of 0 leaves nothing to compare, which is a mismatch just like the empty prefix.
  EXPECT_FALSE(s.starts_with_str(make("Help"), 0));
  EXPECT_TRUE(s.starts_with_any("x", "He", nullptr));
  // The null pointer ends the argument list, so the "He" behind it is not examined. A call without
  // a closing nullptr would have no end to stop at.
  EXPECT_FALSE(s.starts_with_any("x", nullptr, "He"));
  EXPECT_TRUE(s.starts_with_any_nocase("x", "hE", nullptr));
  EXPECT_TRUE(s.first_char_is_nocase('h'));
  // An empty text has a zero character in first place for this test, yet it is in no set in the
  // check further down.
  EXPECT_TRUE(String().first_char_is_nocase('\0'));
  EXPECT_TRUE(s.first_char_in_set("xH"));
  EXPECT_FALSE(String().first_char_in_set("xH"));

  String w = make_w("Hello");
  EXPECT_TRUE(w.starts_with_w(L"Hel"));
  EXPECT_FALSE(w.starts_with_w(L"hel"));
  EXPECT_TRUE(w.starts_with_nocase_w(L"hEL"));
  EXPECT_TRUE(w.starts_with_any_w(L"x", L"He", nullptr));
  EXPECT_TRUE(w.first_char_in_set_w(L"H"));
  String accented = make_w(L"\u00C9t\u00E9");
  // Case folding in the wide form reaches beyond ASCII: the accented capital in the text matches
  // its small letter in the prefix.
  EXPECT_TRUE(accented.starts_with_nocase_w(L"\u00E9T"));
}

TEST(TextCounters, LinesWordsAndFinds) {
  // A break at the very end closes its line and does not open another, so this text has two lines,
  // the same as without the final break.
  EXPECT_EQ(count_lines("a\nb\n", 4), 2);
  EXPECT_EQ(count_lines("a\nb", 3), 2);
  EXPECT_EQ(count_lines("\n", 1), 1);
  // CR LF and then LF CR are one break each, which gives the lines "a", an empty one and "b".
  EXPECT_EQ(count_lines("a\r\n\n\rb", 6), 3);
  // Null is accepted even with a length that is not zero, and counts as no text.
  EXPECT_EQ(count_lines(nullptr, 5), 0);
  EXPECT_EQ(count_lines("abc", 0), 0);
  EXPECT_EQ(count_lines_w(L"a\r\nb", 4), 2);
  // A digit separates words like punctuation does, so "two3four" is two words.
  EXPECT_EQ(count_words("one, two3four", 13), 3);
  EXPECT_EQ(count_words("caf\xE9 ok", 7), 2);
  EXPECT_EQ(count_words_w(L"caf\u00E9-ok", 7), 2);
  EXPECT_TRUE(contains_line_break("ab\r", 3));
  // The given length decides, not the terminator: with 2 the CR at index 2 is outside the text.
  EXPECT_FALSE(contains_line_break("ab\r", 2));
  EXPECT_TRUE(contains_line_break_w(L"\n", 1));
  EXPECT_EQ(find_byte("abc", 3, 'c'), 2);
  EXPECT_EQ(find_byte("abc", 2, 'c'), -1);
  EXPECT_EQ(find_wchar(L"abc", 3, L'b'), 1);
  EXPECT_EQ(find_any_of_in("abc", 3, "xc"), 2);
  EXPECT_EQ(find_any_of_in_w(L"abc", 3, L"xb"), 1);
  // A negative length is treated as no text, so nothing is found.
  EXPECT_EQ(find_any_of_in("abc", -1, "a"), -1);
}
