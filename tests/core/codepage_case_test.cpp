/*
 * Checks letter case in code page text, from single bytes through whole String values to raw
 * buffers, and the reversal of UTF-16 text by whole characters. The case transforms change the
 * String they get and return a count, so each case builds a fresh input with bytes and reads the
 * result back with bytes_of, both by explicit length. Reversal is tested with the units that
 * utf16_char_units measures: surrogate pairs and letters with combining marks.
 */
#include <gtest/gtest.h>

#include <string>

#include "qx/core/codepage_case.h"
#include "qx/core/string.h"

namespace {

String bytes(const std::string& b) {
  String s;
  s.assign(b.data(), (int)b.size());
  return s;
}

std::string bytes_of(const String& s) { return std::string(s.c_str(), s.length); }

TEST(CodepageCase, SingleBytes) {
  EXPECT_EQ(codepage_char_to_upper(0xFF, 1252), 0x9F);  // y diaeresis
  EXPECT_EQ(codepage_char_to_lower(0x9F, 1252), 0xFF);
  EXPECT_EQ(codepage_char_to_upper('a', 1252), 'A');
  EXPECT_EQ(codepage_char_to_upper(0xE9, 1252), 0xC9);
  // In 437 the capital lies 0x0E above the small letter, so no fixed distance such as 0x20 can
  // serve: the mapping depends on the code page.
  EXPECT_EQ(codepage_char_to_upper(0x82, 437), 0x90);  // e acute, in the OEM table
  // The upper-case partner of y diaeresis does not exist in 437: the byte
  // stays, and no look-alike 'Y' takes its place.
  EXPECT_EQ(codepage_char_to_upper(0x98, 437), 0x98);
  // In 28591 capital Y diaeresis is missing too.
  EXPECT_EQ(codepage_char_to_upper(0xFF, 28591), 0xFF);
  EXPECT_EQ(codepage_char_to_upper('1', 1252), '1');

  EXPECT_TRUE(codepage_char_is_letter(0xE9, 1252));
  EXPECT_FALSE(codepage_char_is_letter('1', 1252));
  EXPECT_TRUE(codepage_char_is_lower(0xFF, 1252));
  EXPECT_TRUE(codepage_char_is_upper(0x9F, 1252));
  EXPECT_TRUE(codepage_char_is_upper(0xC0, 1251));  // Cyrillic capital A
  EXPECT_FALSE(codepage_char_is_upper(0xC0, 1200));  // one byte gives no character
}

struct TextCase {
  const char* what;
  int (*transform)(String&, int);
  std::string in;
  int codepage;
  std::string want;
  // Characters changed: HELLO wORLD becomes Hello World with ELLO, w and ORLD altered, 4 + 1 + 4 =
  // 9.
  int count;
};

TEST(CodepageCase, TextTransforms) {
  const TextCase cases[] = {
      {"title", text_transform_title, "o'neil mcdonald-smith", 1252, "O'neil Mcdonald-Smith", 3},
      {"title: tab starts no word", text_transform_title, "one\ttwo", 1252, "One\ttwo", 1},
      {"title: CR starts a word", text_transform_title, "one\rtwo", 1252, "One\rTwo", 2},
      {"title: lowers the rest", text_transform_title, "HELLO wORLD", 1252, "Hello World", 9},
      {"title: 1252 letters", text_transform_title, "\xE9t\xC9", 1252, "\xC9t\xE9", 2},
      {"sentence", text_transform_sentence, "HELLO. WORLD", 1252, "Hello. World", 8},
      {"sentence: no space after stop", text_transform_sentence, "e.g.x", 1252, "E.g.x", 1},
      {"sentence: leading blanks", text_transform_sentence, "  1 abc? def", 1252,
       "  1 Abc? Def", 2},
      {"sentence: line break", text_transform_sentence, "ab\ncd", 1252, "Ab\nCd", 2},
      {"lower", text_transform_lower, "ABC\x9F\xC9z", 1252, "abc\xFF\xE9z", 5},
      {"upper", text_transform_upper, "abc\xFF\xE9Z", 1252, "ABC\x9F\xC9Z", 5},
      {"upper in 1251", text_transform_upper, "\xE0\xE1", 1251, "\xC0\xC1", 2},
      {"toggle counts letters", text_transform_toggle, "aB1\xFF", 1252, "Ab1\x9F", 3},
      {"empty", text_transform_upper, "", 1252, "", 0},
  };
  for (const TextCase& c : cases) {
    String s = bytes(c.in);
    EXPECT_EQ(c.transform(s, c.codepage), c.count) << c.what;
    EXPECT_EQ(bytes_of(s), c.want) << c.what;
  }
}

TEST(CodepageCase, BufferFormsMeasure) {
  char text[] = "abc\0def";
  // INT_MAX measures up to the first zero; the comparison covers seven bytes to show that def
  // behind it is untouched.
  EXPECT_EQ(codepage_text_to_upper(text, INT_MAX, 1252), 3);
  EXPECT_EQ(std::string(text, 7), std::string("ABC\0def", 7));
}

TEST(CodepageCase, ReverseKeepsSurrogatePairsWhole) {
  String s;
  // The literal is split because b is a hexadecimal digit and would be read as part of the escape.
  s.assign_w(L"a\xD83D\xDE00" L"b");
  // Returns 0 although the text changes, unlike the counting transforms above. Swapping single
  // units would leave DE00 before D83D, which is no valid pair.
  EXPECT_EQ(text_transform_reverse_w(s), 0);
  EXPECT_EQ(std::wstring(s.c_str_w(), s.length_w()), L"b\xD83D\xDE00" L"a");

  s.assign_w(L"abc");
  text_transform_reverse_w(s);
  EXPECT_EQ(std::wstring(s.c_str_w(), s.length_w()), L"cba");

  s.assign_w(L"x");  // too short to change
  text_transform_reverse_w(s);
  EXPECT_EQ(std::wstring(s.c_str_w(), s.length_w()), L"x");

  s.assign_w(L"a\xD800" L"b");  // a lone high surrogate is one character
  text_transform_reverse_w(s);
  EXPECT_EQ(std::wstring(s.c_str_w(), s.length_w()), L"b\xD800" L"a");
}

TEST(CodepageCase, Utf16CharUnits) {
  EXPECT_EQ(utf16_char_units(L"\xD83D\xDE00"), 2);
  EXPECT_EQ(utf16_char_units(L"\xD83Dx"), 1);
  EXPECT_EQ(utf16_char_units(L"ab"), 1);
  // Zero at the terminator: a loop that advances by this value must test for the end itself, or it
  // never moves on.
  EXPECT_EQ(utf16_char_units(L""), 0);
  // Combining marks belong to the character before them.
  EXPECT_EQ(utf16_char_units(L"e\u0301\u0323x"), 3);
  // Two units for the surrogate pair and one for the mark U+20E3.
  EXPECT_EQ(utf16_char_units(L"\xD83D\xDE00\u20E3x"), 3);
  String s;
  s.assign_w(L"ae\u0301z");
  text_transform_reverse_w(s);
  EXPECT_EQ(std::wstring(s.c_str_w(), s.length_w()), L"ze\u0301" L"a");
}

}  // namespace
