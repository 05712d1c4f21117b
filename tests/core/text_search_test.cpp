// The search engine over 8-bit and UTF-16 text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "qx/core/text_search.h"
#include "tests/core/text_test_support.h"

using text_test::widen;

namespace {

// One row is a search whose result must be the same in 8-bit and UTF-16 text, so the strings hold
// ASCII only. Input on which the two widths differ has its own tests further down.
struct SearchCase {
  const char* text;
  const char* pattern;
  // A forward search takes a negative start as 0. In a backward search the start bounds the end of
  // the match: "bc" in "abcabc" from 5 gives 1, because the match at 4 would end at 6. A start
  // past the end, such as 100, acts like the text length.
  int start;
  // Raw bits that combine: 0x2020 is a backward search (0x20) that returns the end of the match
  // (0x2000).
  int flags;
  // Index of the first matched character, or with 0x2000 the index behind the match: "bc" found at
  // 1 gives 1 + 2 = 3, and a character set gives 1 + 1 = 2. -1 means no match.
  int expected;
};

// Some wildcard rows fix less obvious rules. An empty portion matches nothing, so "*a" and "a*"
// fail even on "aaa". A doubled star is one literal star, so "a**b" is found in "xa*b" but not in
// "xab". A wildcard search combined with the backward bit finds nothing.
const SearchCase kSearchCases[] = {
    // Plain, forward and backward.
    {"abcabc", "bc", 0, 0, 1},
    {"abcabc", "bc", 2, 0, 4},
    {"abcabc", "bc", 0, 0x2000, 3},
    {"abcabc", "bc", -5, 0, 1},
    {"abcabc", "bc", 5, 0, -1},
    {"abcabc", "bc", 6, 0x20, 4},
    {"abcabc", "bc", 5, 0x20, 1},
    {"abcabc", "bc", 0, 0x20, -1},
    {"abcabc", "bc", 100, 0x20, 4},
    {"abcabc", "bc", 6, 0x2020, 6},
    {"abcabc", "abcabcd", 0, 0, -1},
    {"ABCabc", "bc", 0, 0x1, 1},
    {"ABCabc", "bc", 0, 0, 4},
    // Whole words.
    {"cat concat cat", "cat", 0, 0x2, 0},
    {"cat concat cat", "cat", 1, 0x2, 11},
    {"cat concat cat", "cat", 14, 0x22, 11},
    {"cat concat cat", "cat", 10, 0x22, 0},
    {"cat_x cat", "cat", 0, 0x2, 6},
    // '?' wildcards.
    {"cut c?t", "c?t", 0, 0, 4},
    {"cut c?t", "c?t", 0, 0x4, 0},
    {"CUT", "c?t", 0, 0x5, 0},
    {"CUT", "c?t", 0, 0x4, -1},
    // Quoted runs.
    {"a,\"b,c\",d", ",", 0, 0x10, 1},
    {"a,\"b,c\",d", ",", 2, 0x10, 7},
    {"a,\"b,c\",d", ",", 9, 0x30, 7},
    {"a,\"b,c\",d", ",", 7, 0x30, 1},
    {"\"x\"", "\"", 0, 0x10, -1},
    // Character sets.
    {"a;b,c", ",;", 0, 0x4000, 1},
    {"a;b,c", ",;", 2, 0x4000, 3},
    {"a;b,c", ",;", 5, 0x4020, 3},
    {"a;b,c", ",;", 0, 0x6000, 2},
    {"aXb", "x", 0, 0x4000, -1},
    {"aXb", "x", 0, 0x4001, 1},
    // '*' wildcards.
    {"abbc", "a*c", 0, 0x80000, 0},
    {"xxabbc", "a*c", 0, 0x80000, 2},
    {"ab\nc", "a*c", 0, 0x80000, -1},
    {"ab\nc", "a*c", 0, 0x280000, 0},
    {"ab\rc", "a*c", 0, 0x80000, -1},
    {"aaa", "*a", 0, 0x80000, -1},
    {"aaa", "a*", 0, 0x80000, -1},
    {"xa*b", "a**b", 0, 0x80000, 1},
    {"xab", "a**b", 0, 0x80000, -1},
    {"abc", "a*c", 3, 0x80020, -1},
    {"abc", "a*c", 0, 0x80020, -1},
    {"XAYC", "a*c", 0, 0x80001, 1},
    {"a1b a2c", "a?c", 0, 0x80004, 4},
    {"a1b a2c", "a*b*c", 0, 0x80000, 0},
    // A rejected whole-word match resumes behind its end, not one past its
    // start: "a ab" is rejected and nothing follows its end.
    {"xa ab b", "a*b", 0, 0x80002, -1},
    {"xab a b", "a*b", 0, 0x80002, 4},
    // Nothing to search.
    {"", "a", 0, 0, -1},
    {"abc", "", 0, 0, -1},
};

}  // namespace

TEST(FindInText, TableThroughBothWidths) {
  for (const SearchCase& c : kSearchCases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern + " from " + std::to_string(c.start) +
                 " flags " + std::to_string(c.flags));
    int len = static_cast<int>(std::string(c.text).size());
    // INT_MAX as the pattern length lets the pattern run to its terminating zero.
    EXPECT_EQ(find_in_text(c.text, len, c.pattern, INT_MAX, c.start, c.flags), c.expected);
    // A text length of -1 has the search measure the text itself, which must give the same answer
    // as the exact length.
    EXPECT_EQ(find_in_text(c.text, -1, c.pattern, INT_MAX, c.start, c.flags), c.expected);
    // widen makes one UTF-16 unit from each byte, so the expected positions hold unchanged.
    std::wstring t = widen(c.text), p = widen(c.pattern);
    EXPECT_EQ(find_in_text_w(t.c_str(), len, p.c_str(), INT_MAX, c.start, c.flags), c.expected);
  }
}

TEST(FindInText, NullArgumentsFindNothing) {
  EXPECT_EQ(find_in_text(nullptr, 3, "a", 1, 0, 0), -1);
  EXPECT_EQ(find_in_text("abc", 3, nullptr, 1, 0, 0), -1);
  // A pattern length of -2 finds nothing, whereas a text length of -1 is accepted and measured.
  EXPECT_EQ(find_in_text("abc", 3, "a", -2, 0, 0), -1);
  EXPECT_EQ(find_in_text_w(nullptr, 3, L"a", 1, 0, 0), -1);
  EXPECT_EQ(find_wildcard("abc", 3, nullptr, INT_MAX, 0, 0), -1);
}

// Explicit lengths win over terminators. With length 1 the pattern ".tmp" is just ".", found at 1.
// With text length 3 the "bc" at 4 lies outside, and from 2 only "c" is left.
TEST(FindInText, PatternAndTextLengthsAreHonoured) {
  // Only the first byte of the pattern is used (a file-name test does this).
  EXPECT_EQ(find_in_text("x.txt", 5, ".tmp", 1, 0, FIND_NOCASE), 1);
  // The text ends at len even when more bytes follow.
  EXPECT_EQ(find_in_text("abcabc", 3, "bc", 2, 2, 0), -1);
  // A zero byte inside the text is an ordinary character for the plain search.
  const char text[] = {'a', '\0', 'b', 'c'};
  // The length must be passed here: the array has no terminator, and its only zero is the one at
  // index 1.
  EXPECT_EQ(find_in_text(text, 4, "bc", 2, 0, 0), 2);
  EXPECT_EQ(find_in_text(text, 4, "bc", 2, 0, FIND_NOCASE), 2);
}

TEST(FindInText, HighBytesAreWordCharactersOnlyOnRequest) {
  // The literal is split because a hex escape takes every hex digit that follows, and the "c" and
  // "a" of "cat" would be read as part of it.
  EXPECT_EQ(find_in_text("\xE9" "cat", 4, "cat", INT_MAX, 0, FIND_WHOLE_WORD), 1);
  EXPECT_EQ(find_in_text("\xE9" "cat", 4, "cat", INT_MAX, 0, FIND_WHOLE_WORD | FIND_HIGH_WORD_CHARS), -1);
  EXPECT_EQ(find_in_text("cat\xE9", 4, "cat", INT_MAX, 0, FIND_WHOLE_WORD | FIND_HIGH_WORD_CHARS), -1);
  // UTF-16 text asks the system whether a neighbour is a letter.
  EXPECT_EQ(find_in_text_w(L"\u00E9cat", 4, L"cat", INT_MAX, 0, FIND_WHOLE_WORD), -1);
  // The flag changes nothing for this UTF-16 text: the letter before "cat" already blocks the
  // match without it.
  EXPECT_EQ(find_in_text_w(L"\u00E9cat", 4, L"cat", INT_MAX, 0, FIND_WHOLE_WORD | FIND_HIGH_WORD_CHARS), -1);
  EXPECT_EQ(find_in_text_w(L"-cat", 4, L"cat", INT_MAX, 0, FIND_WHOLE_WORD), 1);
}

TEST(FindInText, CaseInsensitiveUtf16UsesSystemRules) {
  EXPECT_EQ(find_in_text_w(L"x\u00C9T\u00C9", 4, L"\u00E9t\u00E9", INT_MAX, 0, FIND_NOCASE), 1);
  // The question mark stands for the T, so wildcard characters and case folding have to work in
  // the same comparison.
  EXPECT_EQ(find_in_text_w(L"x\u00C9T\u00C9", 4, L"\u00E9?\u00E9", INT_MAX, 0, FIND_NOCASE | FIND_QUESTION_MARK), 1);
  EXPECT_EQ(find_in_text_w(L"x\u00C9", 2, L"\u00E9", INT_MAX, 0, FIND_NOCASE | FIND_CHAR_SET), 1);
  // 8-bit text folds ASCII letters only.
  EXPECT_EQ(find_in_text("x\xC9", 2, "\xE9", INT_MAX, 0, FIND_NOCASE), -1);
}

TEST(FindInText, WildcardEntryPointsAgree) {
  // The flags are 0: this entry point treats the star as a wildcard without FIND_WILDCARD being
  // set.
  EXPECT_EQ(find_wildcard("xxabbc", 6, "a*c", INT_MAX, 0, 0), 2);
  EXPECT_EQ(find_wildcard_w(L"xxabbc", 6, L"a*c", INT_MAX, 0, 0), 2);
  EXPECT_EQ(find_wildcard("xxabbc", -1, "a*c", INT_MAX, 0, FIND_BACKWARD), -1);
}

TEST(StringFind, ForwardsToTheEngine) {
  String s = text_test::make("One two, one");
  // The search respects case by default, so the "One" at 0 is passed over. The next line sets the
  // ignore-case bit and gets 0.
  EXPECT_EQ(s.find("one"), 9);
  EXPECT_EQ(s.find("one", 0, 1), 0);
  // The second argument is the pattern length, so only "tw" is searched for.
  EXPECT_EQ(s.find_pattern("two", 2, 0, 0), 4);
  // The second argument asks for case to be respected. It is on by default, as the next line
  // shows.
  EXPECT_TRUE(s.contains("TWO", false));
  EXPECT_FALSE(s.contains("TWO"));
  String w = text_test::make_w("One two, one");
  // Positions count UTF-16 units, not bytes: the match is at 9, although the length field of a
  // String counts two bytes for each unit.
  EXPECT_EQ(w.find_w(L"one"), 9);
  EXPECT_EQ(w.find_w(L"ONE", 1, 1), 9);
  EXPECT_EQ(w.find_pattern_w(L"two", 3, 0, 0), 4);
  EXPECT_TRUE(w.contains_w(L"two"));
  EXPECT_FALSE(w.contains_w(L"six"));
  String empty;
  EXPECT_EQ(empty.find("a"), -1);
  EXPECT_EQ(empty.find_w(L"a"), -1);
}

namespace {
// Copies the portions out in list order, so that one comparison checks their number, order and
// text, empty ones included.
std::vector<std::string> portion_texts(WildcardPortions& list) {
  std::vector<std::string> r;
  for (const auto& portion : list) r.push_back(text_test::text(portion.text));
  return r;
}
}  // namespace

TEST(WildcardPortions, SplitPattern) {
  WildcardPortions list;
  split_wildcard_pattern(&list, "a**b*c", INT_MAX);
  EXPECT_EQ(portion_texts(list), (std::vector<std::string>{"a*b", "c"}));
  list.clear();
  // A star at either edge leaves an empty portion there instead of being dropped. That is why such
  // patterns find nothing in the search table.
  split_wildcard_pattern(&list, "*a", INT_MAX);
  EXPECT_EQ(portion_texts(list), (std::vector<std::string>{"", "a"}));
  list.clear();
  split_wildcard_pattern(&list, "a*", INT_MAX);
  EXPECT_EQ(portion_texts(list), (std::vector<std::string>{"a", ""}));
  list.clear();
  // The length cuts the pattern to "a*b" before it is split, so the second star and the "c" have
  // no effect.
  split_wildcard_pattern(&list, "a*b*c", 3);
  EXPECT_EQ(portion_texts(list), (std::vector<std::string>{"a", "b"}));
  WildcardPortions wide;
  split_wildcard_pattern_w(&wide, L"x*yz", INT_MAX);
  ASSERT_EQ(wide.count, 2);
  EXPECT_EQ(text_test::narrow(wide.at(1)->text), "yz");
}

TEST(WildcardPortions, CallersListHoldsTheMatch) {
  WildcardPortions list;
  // "ab" matches at 2 and "c" at 6. The whole match therefore starts at 2 and ends at 6 + 1 = 7,
  // the index behind its last character.
  EXPECT_EQ(find_in_text("xxab--cd", -1, "ab*c", INT_MAX, 0, FIND_WILDCARD, &list), 2);
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.at(0)->match_pos, 2);
  EXPECT_EQ(list.at(1)->match_pos, 6);
  EXPECT_EQ(wildcard_match_start(&list), 2);
  EXPECT_EQ(wildcard_match_end(&list), 7);

  WildcardPortions wide;
  String w = text_test::make_w("xxab--cd");
  EXPECT_EQ(w.find_w(L"ab*cd", 0, 0x80000, INT_MAX, &wide), 2);
  // The last portion "cd" is at 6, so the end is 6 + 2 = 8 in characters. Counting its four bytes
  // would give 10.
  EXPECT_EQ(wildcard_match_end_w(&wide), 8);

  // The list is filled even when nothing is found.
  WildcardPortions failed;
  String s = text_test::make("abc");
  EXPECT_EQ(s.find("x*y", 0, 0x80000, INT_MAX, &failed), -1);
  // A filled list is no sign of success: callers have to go by the returned position.
  EXPECT_EQ(failed.count, 2);

  WildcardPortions empty;
  // An empty or null list gives 0, which is also a valid match position, so these functions cannot
  // report a failed search.
  EXPECT_EQ(wildcard_match_start(&empty), 0);
  EXPECT_EQ(wildcard_match_end(&empty), 0);
  EXPECT_EQ(wildcard_match_end(nullptr), 0);
}

namespace {

// Wildcard patterns over long runs that only fail at their end: the search
// tries each start once and each portion at its earliest occurrence, so
// these finish at once (trying every combination of occurrences took
// minutes for the shorter ones and would take years for the longer).
struct LongRunCase {
  int text_a;          // a run of this many "a"
  const char* tail;    // then this
  const char* pattern;
  int flags;
  int expected;
};

// No time is measured here; a search that tries all combinations would show up as a test that does
// not end. In the rows that succeed, the first portion matches at 0, where the run begins.
const LongRunCase kLongRunCases[] = {
    {400, "", "a*a*a*b", FIND_WILDCARD, -1},
    {2000, "", "a*a*b", FIND_WILDCARD, -1},
    {3000, "", "a*a*a*a*a*b", FIND_WILDCARD, -1},
    {3000, "", "a*a*a*a*a*b", FIND_WILDCARD | FIND_WILDCARD_LINES, -1},
    {3000, "b", "a*a*a*a*a*b", FIND_WILDCARD, 0},
    {3000, "\nb", "a*a*a*a*a*b", FIND_WILDCARD, -1},
    {3000, "\nb", "a*a*a*a*a*b", FIND_WILDCARD | FIND_WILDCARD_LINES, 0},
    {3000, "", "a?a*a?a*a*b", FIND_WILDCARD | FIND_QUESTION_MARK, -1},
    {3000, "", "a*a*a*a*a*b", FIND_WILDCARD | FIND_WHOLE_WORD | FIND_NOCASE, -1},
    {3000, "\nb", "a\n*a*a*a*b", FIND_WILDCARD, -1},
    // A later try of a portion measures its gap from the try before it.
    {1500, "\n\nb", "a*a*a*a*a*\n*b", FIND_WILDCARD, 0},
    {1500, "\n\nc", "a*a*a*a*a*\n*b", FIND_WILDCARD, -1},
};

// The search as it was defined: every occurrence of each portion tried in
// turn, left to right (exponential, for small texts only).
struct ReferenceWildcard {
  // Held by reference, so the string must outlive this object. The field order matters too,
  // because the test fills the struct by aggregate initialisation.
  const std::string& text;
  std::vector<std::string> pieces;
  int flags;
  // The position of each piece, valid only after find returned 0 or more. The caller must size it
  // to the number of pieces first, since portions writes by index.
  std::vector<int> at;

  // Finds one piece with the engine's plain search, so the reference checks how pieces are
  // combined, not how a single one is found. The masked flags would treat a literal star as a
  // wildcard, apply the word test to a piece, or return its end.
  int occurrence(int i, int pos) const {
    if (pieces[i].empty()) return -1;
    return find_in_text(text.data(), static_cast<int>(text.size()), pieces[i].data(),
                        static_cast<int>(pieces[i].size()), pos,
                        flags & ~(FIND_WILDCARD | FIND_WHOLE_WORD | FIND_RETURN_END));
  }
  // Under FIND_CHAR_SET a piece is a set that matches one character, so the search moves on by 1
  // whatever the length of the piece.
  int step(int i) const { return flags & FIND_CHAR_SET ? 1 : static_cast<int>(pieces[i].size()); }
  // Places piece i at or after pos and the remaining pieces behind it by recursion. Returns where
  // piece i matched, or -1 if no occurrence lets the rest match.
  int portions(int pos, int i) {
    for (;;) {
      const int m = occurrence(i, pos);
      if (m < 0) return -1;
      // Text before the first piece is not a gap and may hold line breaks. For later pieces,
      // giving up at once is right, because every further occurrence would lie beyond the same
      // break.
      if (i > 0 && !(flags & FIND_WILDCARD_LINES))
        for (int k = pos < 0 ? 0 : pos; k < m; ++k)
          if (text[k] == '\r' || text[k] == '\n') return -1;
      // The position is stored only once everything to the right has matched, so the array fills
      // from the last piece to the first.
      if (i + 1 == static_cast<int>(pieces.size()) || portions(m + step(i), i + 1) >= 0) {
        at[i] = m;
        return m;
      }
      // The next gap is measured from here, not from the piece before. In "a\n\nb" with "a*\n*b",
      // the break at 1 fails because another one lies before "b". The break at 2 is then tried
      // with an empty gap and succeeds.
      pos = m + step(i);
    }
  }
  int find(int start) {
    if (text.empty()) return -1;
    int r = portions(start, 0);
    while (r >= 0 && (flags & FIND_WHOLE_WORD)) {
      const int end = at.back() + step(static_cast<int>(pieces.size()) - 1);
      auto word = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
      };
      // Both ends of the text count as word boundaries, so a neighbour is examined only where one
      // exists.
      if (!(r > 0 && word(text[r - 1])) && !(end < static_cast<int>(text.size()) && word(text[end]))) break;
      // "a*b" in "xab a b" first matches from 1 to 3 and is rejected because of the "x". The
      // search goes on from 3 and finds 4.
      r = portions(end, 0);
    }
    return r;
  }
};

std::vector<std::string> wildcard_pieces(const std::string& pattern) {
  // Starting with one empty piece keeps the empty portion before a leading star, and gives at
  // least one piece for any pattern.
  std::vector<std::string> out(1);
  for (size_t i = 0; i < pattern.size(); ++i) {
    // Stars pair up from the left: "a***b" becomes "a*" and "b", since the first two are a literal
    // star and the third splits.
    if (pattern[i] == '*' && i + 1 < pattern.size() && pattern[i + 1] == '*') {
      out.back() += '*';
      ++i;
    } else if (pattern[i] == '*') {
      out.emplace_back();
    } else {
      out.back() += pattern[i];
    }
  }
  return out;
}

}  // namespace

TEST(FindInText, WildcardsOverLongRunsFinishAtOnce) {
  for (const LongRunCase& c : kLongRunCases) {
    const std::string text = std::string(static_cast<size_t>(c.text_a), 'a') + c.tail;
    SCOPED_TRACE(std::string(c.pattern) + " over " + std::to_string(c.text_a) + " a + " + c.tail);
    EXPECT_EQ(find_in_text(text.data(), static_cast<int>(text.size()), c.pattern, INT_MAX, 0, c.flags),
              c.expected);
    const std::wstring w = widen(text), p = widen(c.pattern);
    EXPECT_EQ(find_in_text_w(w.data(), static_cast<int>(w.size()), p.c_str(), INT_MAX, 0, c.flags), c.expected);
  }
}

// Generated patterns and texts (fixed seed) over a small alphabet with line
// breaks, '?' and '*': the search finds what trying every occurrence finds,
// with the same portion positions, in both widths.
TEST(FindInText, GeneratedWildcardSearchesAgreeWithTheFullTrial) {
  // The generator's sequence is fixed by the C++ standard, and plain remainders are used instead
  // of library distributions, whose results may differ between implementations.
  std::mt19937 random(173);
  // Repeated letters raise their odds, which makes matches more frequent. The size less 1 used
  // below leaves out the terminating zero.
  const char text_chars[] = "aab b\n?*";
  const char pattern_chars[] = "aab?\n";
  const int flag_choices[] = {0, FIND_NOCASE, FIND_WHOLE_WORD, FIND_QUESTION_MARK, FIND_WILDCARD_LINES,
                              FIND_QUESTION_MARK | FIND_WILDCARD_LINES, FIND_CHAR_SET};
  for (int round = 0; round < 20000; ++round) {
    std::string text, pattern;
    const int text_len = static_cast<int>(random() % 14);
    for (int i = 0; i < text_len; ++i) text += text_chars[random() % (sizeof text_chars - 1)];
    const int pattern_len = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < pattern_len; ++i)
      pattern += random() % 3 == 0 ? '*' : pattern_chars[random() % (sizeof pattern_chars - 1)];
    const int flags = FIND_WILDCARD | flag_choices[random() % (sizeof flag_choices / sizeof flag_choices[0])];
    // Starts run from -1 to 2, so negative starts and starts beyond a short text both occur.
    const int start = static_cast<int>(random() % 4) - 1;
    SCOPED_TRACE("text \"" + text + "\" pattern \"" + pattern + "\" flags " + std::to_string(flags) + " from " +
                 std::to_string(start));
    ReferenceWildcard reference{text, wildcard_pieces(pattern), flags, {}};
    reference.at.assign(reference.pieces.size(), -1);
    const int expected = reference.find(start);
    WildcardPortions list;
    ASSERT_EQ(find_in_text(text.data(), static_cast<int>(text.size()), pattern.data(),
                           static_cast<int>(pattern.size()), start, flags, &list),
              expected);
    // Positions are compared only after a success, because a failed search fills the list as well.
    if (expected >= 0) {
      ASSERT_EQ(list.count, static_cast<int>(reference.pieces.size()));
      for (int i = 0; i < list.count; ++i) ASSERT_EQ(list.at(i)->match_pos, reference.at[i]) << "portion " << i;
    }
    const std::wstring w = widen(text), p = widen(pattern);
    ASSERT_EQ(find_in_text_w(w.data(), static_cast<int>(w.size()), p.data(), static_cast<int>(p.size()), start,
                             flags),
              expected);
  }
}
