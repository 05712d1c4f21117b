// String: the edit primitive, replacement, insertion, keep_range, enclosing.
#include <gtest/gtest.h>

#include <string>

#include "qx/core/string.h"
#include "tests/support/string_literals.h"

namespace {

// Built from length, so stray or lost bytes at the end are noticed too.
std::string text_of(const String& s) { return std::string(s.c_str(), s.length); }

std::wstring wtext_of(const String& s) { return std::wstring(s.c_str_w(), s.length / 2); }

}  // namespace

// Sources inside the String's own text: the inserted bytes are always those
// the source held before the call.
TEST(StringEdit, ReplaceFromTheOwnText) {
  // Offsets refer to "abcdef" before the call. In the last row the source spans the gap: "ab",
  // then all six old bytes, then "cdef".
  struct Case {
    int pos, remove, src_offset, src_len;
    const char* expected;
  } cases[] = {
      {0, 0, 2, 3, "cdeabcdef"},  // the source moves right with the gap
      {3, 3, 0, 3, "abcabc"},      // the source lies before the gap
      {0, 2, 3, 3, "defcdef"},     // the source lies behind the removed range
      {1, 4, 2, 1, "acf"},         // the source lies inside the removed range
      {6, 0, 0, 6, "abcdefabcdef"},
      {2, 0, 0, 6, "ababcdefcdef"},
  };
  for (const Case& c : cases) {
    // A fresh String for each case, since the previous call may have moved the block that the
    // source pointer is taken from.
    String s("abcdef");
    EXPECT_TRUE(s.replace(c.pos, c.remove, s.data + c.src_offset, c.src_len));
    EXPECT_EQ(text_of(s), c.expected) << c.pos << "," << c.remove << "," << c.src_offset;
  }
}

TEST(StringEdit, ReplaceRefusesNothingToDoAndBadPositions) {
  String s("abcdef");
  char* block = s.data;
  // Nothing to remove and nothing to insert is reported as false.
  EXPECT_FALSE(s.replace(2, 0, "xyz", 0));
  // Position 6, the end, would be valid and append; 7 lies beyond it.
  EXPECT_FALSE(s.replace(7, 0, "x", 1));
  EXPECT_FALSE(s.replace(-1, 0, "x", 1));
  // A negative source length refuses the whole call, so the two bytes are not removed either.
  EXPECT_FALSE(s.replace(1, 2, "x", -1));
  EXPECT_EQ(s.data, block);
  EXPECT_EQ(text_of(s), "abcdef");
}

TEST(StringEdit, ReplaceCases) {
  // The remove count is clipped to the text, and INT_MAX at position 6 must not overflow when
  // added to it. A null source makes the call a plain removal: its length of 99 is ignored.
  struct Case {
    int pos, remove;
    const char* src;
    int len;
    const char* expected;
  } cases[] = {
      {0, INT_MAX, "xy", 2, "xy"},      {4, 100, "Z", 1, "abcdZ"},
      {6, 0, "gh", 2, "abcdefgh"},      {0, 0, "<", 1, "<abcdef"},
      {1, 4, nullptr, 99, "af"},        {2, 2, "XY", 2, "abXYef"},
      {2, 1, "XYZ", 3, "abXYZdef"},     {2, 3, "X", 1, "abXf"},
      {6, INT_MAX, "!", 1, "abcdef!"},
  };
  for (const Case& c : cases) {
    String s("abcdef");
    EXPECT_TRUE(s.replace(c.pos, c.remove, c.src, c.len)) << c.expected;
    EXPECT_EQ(text_of(s), c.expected);
    // Two zero bytes follow the text, so the block is also terminated when read as wide text; each
    // edit has to restore both.
    EXPECT_EQ(s.data[s.length], 0);
    EXPECT_EQ(s.data[s.length + 1], 0);
  }
}

TEST(StringEdit, RemovingEverythingFreesTheBlock) {
  String s("abcdef");
  EXPECT_TRUE(s.replace(0, INT_MAX, nullptr, 0));
  EXPECT_EQ(s.data, nullptr);
  EXPECT_EQ(s.capacity, 0);
}

TEST(StringEdit, RemovingFromTheMiddleGivesBackSpareMemory) {
  String s;
  // Filling at position 0 of an empty String is a quick way to a large block.
  s.replace_fill(0, 0, 'a', 5000);
  ASSERT_EQ(s.length, 5000);
  // Bytes 100 to 4099 go, and the capacity is cut to what a text of 1000 bytes would get.
  s.replace(100, 4000, nullptr, 0);
  EXPECT_EQ(s.length, 1000);
  EXPECT_EQ(s.capacity, string_growth_capacity(1000));
}

TEST(StringEdit, ReplaceFormsReportWhatTheyDid) {
  String s("abcdef");
  // Returns the measured length of the inserted text, 4, not the number of bytes removed.
  EXPECT_EQ(s.replace_cstr(1, 2, "1234"), 4);
  EXPECT_EQ(text_of(s), "a1234def");
  String other("--");
  EXPECT_TRUE(s.replace_str(0, 1, other));
  EXPECT_EQ(text_of(s), "--1234def");
  EXPECT_TRUE(s.replace_fill(0, 2, '.', 3));
  EXPECT_EQ(text_of(s), "...1234def");
  // Three dots are replaced by "ab" written three times, six bytes.
  EXPECT_TRUE(s.replace_repeat(0, 3, "ab", 3));
  EXPECT_EQ(text_of(s), "ababab1234def");
  // A negative repeat count is refused and changes nothing.
  EXPECT_FALSE(s.replace_repeat(0, 0, "ab", -1));
  EXPECT_EQ(text_of(s), "ababab1234def");
}

TEST(StringEdit, Insertion) {
  String s("abcdef");
  String other("XYZ");
  // Position comes first, then the count: "XY" goes in behind 'a' and 'Z' is left out.
  EXPECT_TRUE(s.insert_str(other, 1, 2));
  EXPECT_EQ(text_of(s), "aXYbcdef");
  EXPECT_TRUE(s.insert_fill('-', 2, 0));
  EXPECT_EQ(text_of(s), "--aXYbcdef");
  // The returned gap has no promised content, and the pointer holds just until the block next
  // moves.
  char* gap = s.insert_space(2, 3);
  ASSERT_EQ(gap, s.data + 2);
  gap[0] = '1';
  gap[1] = '2';
  gap[2] = '3';
  EXPECT_EQ(text_of(s), "--123aXYbcdef");
  // A position past the end opens no gap and gives null.
  EXPECT_EQ(s.insert_space(100, 3), nullptr);

  String t("end");
  const char* list[] = {"a", "bc", "", "d", nullptr};
  // The pieces go to the front in list order; the empty one does not end the list.
  EXPECT_TRUE(t.insert_list(list));
  EXPECT_EQ(text_of(t), "abcdend");
  // Both pointers refer to the text before the call, so the insertion must not read them after
  // moving the old bytes.
  const char* own[] = {t.data + 4, t.data, nullptr};  // "end", "abcdend"
  EXPECT_TRUE(t.insert_list(own));
  EXPECT_EQ(text_of(t), "endabcdendabcdend");
}

TEST(StringEdit, KeepRange) {
  // A negative start uses up part of the length: -1 and 3 end at 2 and keep "ab". If the end is
  // also negative, as with -5 and 3, the text stays whole. A start at or past the end empties it.
  struct Case {
    int pos, len;
    const char* expected;
  } cases[] = {
      {2, 100, "cdef"},  {-5, 3, "abcdef"}, {1, 2, "bc"},  {0, INT_MAX, "abcdef"},
      {4, INT_MAX, "ef"}, {0, 3, "abc"},    {6, 0, ""},    {10, 2, ""},
      {-1, 3, "ab"},
  };
  for (const Case& c : cases) {
    String s("abcdef");
    s.keep_range(c.pos, c.len);
    EXPECT_EQ(text_of(s), c.expected) << c.pos << "," << c.len;
  }
  String w = wide(L"abcdef");
  w.keep_range_w(1, 3);
  EXPECT_EQ(wtext_of(w), L"bcd");
}

TEST(StringEdit, Enclosing) {
  String s("x");
  EXPECT_TRUE(s.enclose('"'));
  EXPECT_EQ(text_of(s), "\"x\"");
  EXPECT_TRUE(s.enclose_pair('(', ')'));
  EXPECT_EQ(text_of(s), "(\"x\")");
  String t("mid");
  EXPECT_TRUE(t.enclose_text("**"));
  EXPECT_EQ(text_of(t), "**mid**");
  // The source is the String's own last two bytes, which move as soon as the front piece is
  // inserted.
  EXPECT_TRUE(t.enclose_text(t.data + 5));  // the own "**" end
  EXPECT_EQ(text_of(t), "****mid****");
  String w = wide(L"mid");
  EXPECT_TRUE(w.enclose_text_w(L"<>"));
  EXPECT_EQ(wtext_of(w), L"<>mid<>");
}

TEST(StringEdit, WideForms) {
  String s = wide(L"abcdef");
  // Positions and counts are units here, not bytes.
  EXPECT_TRUE(s.replace_w(1, 2, L"XYZ"));
  EXPECT_EQ(wtext_of(s), L"aXYZdef");
  // The last argument limits the source to "12".
  EXPECT_TRUE(s.replace_w(0, 1, L"12345", 2));
  EXPECT_EQ(wtext_of(s), L"12XYZdef");
  String other = wide(L"--");
  // Position 8 is the end of the text, so this appends.
  EXPECT_TRUE(s.replace_w(8, 0, other));
  EXPECT_EQ(wtext_of(s), L"12XYZdef--");
  EXPECT_TRUE(s.replace_w(0, 2, L'#'));
  EXPECT_EQ(wtext_of(s), L"#XYZdef--");
  EXPECT_TRUE(s.replace_fill_w(1, 3, L'.', 2));
  EXPECT_EQ(wtext_of(s), L"#..def--");
  EXPECT_TRUE(s.insert_w(L"[", 0));
  // The first insertion made the text 9 units long, so 9 is now its end.
  EXPECT_TRUE(s.insert_w(L']', 9));
  EXPECT_EQ(wtext_of(s), L"[#..def--]");
  EXPECT_TRUE(s.replace_w(0, INT_MAX, L"all"));
  EXPECT_EQ(wtext_of(s), L"all");
  EXPECT_FALSE(s.replace_w(4, 0, L"x"));
  // Three units plus a gap of two give 5 units, or 10 bytes; the gap itself is left to the caller
  // to fill.
  EXPECT_TRUE(s.open_gap_w(1, 0, 2));
  EXPECT_EQ(s.length, 10);
}
