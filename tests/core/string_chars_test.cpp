// String case changes, case-insensitive equality, ordering and content tests.
#include <gtest/gtest.h>

#include <climits>

#include "qx/core/chars.h"
#include "qx/core/cstr.h"
#include "qx/core/parse_number.h"
#include "qx/core/string.h"
#include "qx/core/string_commands.h"
#include "tests/support/string_literals.h"

namespace {

// The first count characters (wide(text) takes all of them).
String wide(const wchar_t* text, int count) {
  String s;
  s.assign_w(text, count);
  return s;
}

// Uses the stored length, so zero units inside the text stay part of the comparison.
std::wstring units(const String& s) {
  return std::wstring(reinterpret_cast<const wchar_t*>(s.c_str()), s.length / 2);
}

}  // namespace

TEST(StringCase, SentenceAndTitle) {
  String s("hello. world! how are YOU?");
  // The result counts changed characters: three capitals at sentence starts plus the three letters
  // of "YOU" lowered give 6.
  EXPECT_EQ(s.to_sentence_case(), 6);
  EXPECT_STREQ(s.c_str(), "Hello. World! How are you?");
  s.assign("hello. world! how are YOU?");
  EXPECT_EQ(s.to_sentence_case_ascii(), 6);
  EXPECT_STREQ(s.c_str(), "Hello. World! How are you?");
  String w = wide(L"hello. world! how are YOU?");
  EXPECT_EQ(w.to_sentence_case_w(), 6);
  EXPECT_EQ(units(w), L"Hello. World! How are you?");

  s.assign("don't STOP");
  // 'D' is raised and "TOP" lowered, which makes 4; the 't' after the apostrophe does not start a
  // new word.
  EXPECT_EQ(s.to_title_case(), 4);
  EXPECT_STREQ(s.c_str(), "Don't Stop");
  s.assign("don't STOP \xe9t\xc9");
  // Bytes above 0x7F take part here: 0xE9 at the word start is raised to 0xC9, and the last byte
  // goes the other way.
  s.to_title_case_latin1();
  EXPECT_STREQ(s.c_str(), "Don't Stop \xc9t\xe9");
  w = wide(L"don't STOP");
  w.to_title_case_w();
  EXPECT_EQ(units(w), L"Don't Stop");
}

TEST(StringCase, LowerUpperToggleCapitalize) {
  String s("Ab\xe9\xff");
  // 'b', 0xE9 and 0xFF change while 'A' is already upper case; 0xFF maps to 0x9F, not to a value
  // 0x20 lower.
  EXPECT_EQ(s.to_upper(), 3);
  EXPECT_STREQ(s.c_str(), "AB\xc9\x9f");
  // The ASCII form touches just 'A' and 'B' and leaves both high bytes in upper case.
  EXPECT_EQ(s.to_lower_ascii(), 2);
  EXPECT_STREQ(s.c_str(), "ab\xc9\x9f");
  EXPECT_EQ(s.toggle_case(), 4);
  EXPECT_STREQ(s.c_str(), "AB\xe9\xff");
  String t;
  // An explicit count of 3 stores the zero byte and the 'Y' behind it.
  t.assign("x\0Y", 3);
  EXPECT_EQ(t.to_upper_ascii(), 1);  // the whole length, past the zero byte
  EXPECT_EQ(t.byte_at(2), 'Y');
  // False means nothing changed: the first letter is already 'X' after the call above.
  EXPECT_FALSE(t.capitalize_first());
  String c("abc");
  EXPECT_TRUE(c.capitalize_first());
  EXPECT_STREQ(c.c_str(), "Abc");
  // A String without a block is valid for these calls; they report no change.
  String empty;
  EXPECT_FALSE(empty.capitalize_first());
  EXPECT_EQ(empty.to_lower(), 0);
  EXPECT_EQ(empty.to_upper_w(), 0);
}

TEST(StringCase, WideLowerStopsAtZeroUnit) {
  const wchar_t text[] = {L'A', L'B', 0, L'C', 0};
  // Four units are taken, including the zero at index 2, while the array's last zero stays out.
  String w = wide(text, 4);
  // Lowering ends at the zero unit, so 'C' behind it keeps its case and the count is 2.
  EXPECT_EQ(w.to_lower_w(), 2);
  EXPECT_EQ(units(w), std::wstring(L"ab\0C", 4));
  EXPECT_EQ(w.toggle_case_w(), 3);  // the _w toggle covers every unit
  EXPECT_EQ(units(w), std::wstring(L"AB\0c", 4));
}

TEST(StringEquality, IgnoringCase) {
  String s("Hello");
  EXPECT_TRUE(s.equals_nocase("hELLO"));
  EXPECT_FALSE(s.equals_nocase("hELL"));
  // The limit cuts the given text to "hELLO" before the lengths are compared.
  EXPECT_TRUE(s.equals_nocase("hELLO world", 5));
  EXPECT_TRUE(s.equals_nocase_str(String("HELLO")));
  EXPECT_TRUE(String().equals_nocase(""));
  // A null pointer counts as an empty text, so it equals a String that holds nothing.
  EXPECT_TRUE(String().equals_nocase(nullptr));
  EXPECT_TRUE(s.equals_any_nocase("a", "HELLO", nullptr));
  EXPECT_FALSE(s.equals_any_nocase("a", "b", nullptr));
  const char* list[] = {"x", "hello", nullptr};
  EXPECT_TRUE(s.equals_any_nocase_v(list));

  String w = wide(L"\x3b1\x3b2 Stop");
  // Greek alpha and beta in lower and upper case match, so the folding reaches beyond ASCII and
  // Latin-1.
  EXPECT_TRUE(w.equals_w_nocase(L"\x391\x392 STOP"));
  EXPECT_FALSE(w.equals_w_nocase(L"\x391\x392 STO"));
  // Seven units are two Greek letters, a space and "STOP"; the rest of "STOPPER" is left out.
  EXPECT_TRUE(w.equals_w_nocase(L"\x391\x392 STOPPER", 7));
  EXPECT_TRUE(w.equals_w_nocase(wide(L"\x391\x392 stop")));
  EXPECT_TRUE(w.equals_any_w_nocase(L"x", L"\x391\x392 stop", nullptr));
  const wchar_t* wlist[] = {L"x", nullptr};
  EXPECT_FALSE(w.equals_any_w_nocase_v(wlist));
  EXPECT_TRUE(String().equals_w_nocase(L""));
}

TEST(StringOrder, Compare) {
  // Results are exactly -1, 0 or 1, and a prefix orders before the longer text. The 0xE9 case
  // shows that bytes compare unsigned: as signed values it would come before 'a'.
  struct Case {
    const char* own;  // null: a String without a block
    const char* other;
    int expected;
  } cases[] = {{"abc", "abcd", -1}, {"abcd", "abc", 1}, {"", "", 0},    {"abc", "", 1},
               {nullptr, "a", -1},  {nullptr, "", 0},   {"b", "a", 1},  {"\xe9", "a", 1},
               {"abc", "abc", 0}};
  for (const Case& c : cases) {
    String s;
    // A null entry skips the assignment, so the String reaches compare without ever having had a
    // block.
    if (c.own) s.assign(c.own);
    EXPECT_EQ(s.compare(c.other), c.expected) << (c.own ? c.own : "(none)") << " / " << c.other;
    EXPECT_EQ(s.compare(String(c.other)), c.expected);
  }
  String blocked;
  blocked.reserve_empty(8);  // a block holding no text orders before "a"
  EXPECT_EQ(blocked.compare("a"), -1);

  String s("Abc");
  EXPECT_EQ(s.compare_nocase("aBC"), 0);
  // Equal up to the third byte, so the shorter own text orders first.
  EXPECT_EQ(s.compare_nocase("aBCd"), -1);
  EXPECT_EQ(s.compare("ab", true, 2), -1);    // 'A' < 'a'
  EXPECT_EQ(s.compare("aBX", false, 2), 0);   // only two bytes
  // The third byte decides: 'c' against 'x' once case is ignored.
  EXPECT_EQ(s.compare("aBX", false, 3), -1);
  EXPECT_EQ(s.compare("x", true, 0), -1);     // no byte to compare
  // A count beyond both texts is harmless; 'c' against 'd' gives -1.
  EXPECT_EQ(s.compare(String("ABD"), false, 100), -1);

  String w = wide(L"abc");
  EXPECT_EQ(w.compare_w_exact(wide(L"abcd")), -1);
  EXPECT_EQ(w.compare_w_exact(L"abd", 2), 1);  // "abc" against "ab": longer orders after
  EXPECT_EQ(w.compare_w_exact(L"abc", INT_MAX), 0);
  EXPECT_EQ(w.compare_w_nocase(wide(L"ABC")), 0);
  EXPECT_EQ(w.compare_w_nocase(L"ABD", INT_MAX), -1);
  // With case respected 'a' (0x61) orders after 'A' (0x41); the next check ignores case and gets
  // 0.
  EXPECT_EQ(w.compare_w(L"ABC", true, INT_MAX), 1);
  EXPECT_EQ(w.compare_w(wide(L"ABC"), false), 0);
  EXPECT_EQ(w.compare_w_nocase(L"", INT_MAX), 1);
  EXPECT_EQ(String().compare_w_nocase(L"a", INT_MAX), -1);
}

TEST(StringOrder, CompareAt) {
  String s("Hello World");
  EXPECT_EQ(s.compare_at(6, 5, "World", true), 0);
  EXPECT_EQ(s.compare_at(6, 5, "WORLD", true), 1);
  EXPECT_EQ(s.compare_at(6, 5, "WORLD", false), 0);
  // INT_MAX marks an invalid range. It is positive, so a caller who tests just for "greater than
  // zero" would take it for an ordering.
  EXPECT_EQ(s.compare_at(6, 6, "World!", true), INT_MAX);  // ends past the text
  EXPECT_EQ(s.compare_at(-1, 2, "He", true), INT_MAX);
  // A length of zero is refused as well, even though both sides are empty.
  EXPECT_EQ(s.compare_at(0, 0, "", true), INT_MAX);
  // Three own bytes "Hel" meet the two of "He", so the longer side orders after.
  EXPECT_EQ(s.compare_at(0, 3, "He", true), 1);  // the given string is shorter
  String w = wide(L"Hello \x3b1\x3b2");
  EXPECT_EQ(w.compare_w_at(6, 2, L"\x391\x392", false), 0);
  EXPECT_EQ(w.compare_w_at(6, 2, L"\x3b1\x3b2", true), 0);
  // The text has 8 units, and 7 + 2 reaches past them.
  EXPECT_EQ(w.compare_w_at(7, 2, L"\x3b2", true), INT_MAX);
  EXPECT_EQ(w.compare_w_at(0, 2, L"Ha", true), 1);
}

TEST(StringContent, Tests) {
  String s("abc\xe9");
  EXPECT_TRUE(s.contains_char('c'));
  EXPECT_FALSE(s.contains_char('z'));
  EXPECT_TRUE(s.has_high_bytes(0, INT_MAX));
  EXPECT_FALSE(s.has_high_bytes(-5, 3));  // a negative start counts as 0
  EXPECT_TRUE(s.has_high_bytes(3, 1));
  // A start at the end of the text leaves an empty range, which holds no high byte.
  EXPECT_FALSE(s.has_high_bytes(4, 10));
  EXPECT_TRUE(s.all_match(is_lower_ascii, 0, 3));
  EXPECT_FALSE(s.all_match(is_lower_ascii, 0, INT_MAX));
  EXPECT_TRUE(s.all_match(is_digit, 10, 5));  // empty range
  EXPECT_TRUE(String().all_match(is_digit));
  // The count picks the tail of the given suffix: with 2, 'x' is ignored and "c\xe9" is compared.
  EXPECT_TRUE(s.ends_with("xc\xe9", 2));
  EXPECT_TRUE(s.ends_with("bc\xe9"));
  EXPECT_FALSE(s.ends_with("xbc\xe9", 4));
  EXPECT_FALSE(s.ends_with("zzzzzabc\xe9", INT_MAX));  // longer than the text
  // An empty suffix is never a match, whatever count comes with it.
  EXPECT_FALSE(s.ends_with("", 5));
  EXPECT_TRUE(s.last_char_in_set("\xe9!"));
  // Without a last character there is nothing to look up, so the answer is false.
  EXPECT_FALSE(String().last_char_in_set("abc"));

  String w = wide(L"ab\xe9");
  EXPECT_TRUE(w.contains_char_w(0xE9));
  EXPECT_FALSE(w.is_ascii_w());
  EXPECT_TRUE(w.is_latin1_w());
  // Alpha is 0x3B1, above the Latin-1 limit of 0xFF.
  EXPECT_FALSE(wide(L"\x3b1").is_latin1_w());
  EXPECT_TRUE(String().is_ascii_w());
  EXPECT_TRUE(w.ends_with_w(L"xb\xe9", 2));
  EXPECT_TRUE(w.ends_with_nocase_w(L"B\xc9"));
  EXPECT_FALSE(w.ends_with_w(L"B\xc9"));
  EXPECT_TRUE(w.last_char_in_set_w(L"\xe9"));
}

TEST(StringNumbers, ReadHexAndXor) {
  String s("x1fG");
  int pos = 1;
  // Reading starts at '1', takes 'f' and stops at 'G', so the position moves from 1 to 3.
  EXPECT_EQ(s.read_hex(pos), 0x1F);
  EXPECT_EQ(pos, 3);
  // Zero is also the result when no digit was read; the unmoved position is what tells the two
  // apart.
  EXPECT_EQ(s.read_hex(pos), 0);
  EXPECT_EQ(pos, 3);
  // A position past the end is tolerated and reads nothing.
  pos = 99;
  EXPECT_EQ(s.read_hex(pos), 0);
  String w = wide(L"ab z");
  pos = 0;
  EXPECT_EQ(w.read_hex_w(pos), 0xAB);
  EXPECT_EQ(pos, 2);
  String k("\x36\x36");
  // Each byte is combined with the key: 0x36 ^ 0x5C = 0x6A.
  k.xor_bytes(0x5C);
  EXPECT_STREQ(k.c_str(), "\x6a\x6a");
}

TEST(StringNumbers, ParseBoolW) {
  // Blanks around the word and its case do not matter. Empty text, "0", "f", "false", "n" and "no"
  // are false, and other text is true, even "00" and "nope".
  struct Case {
    const wchar_t* text;
    bool expected;
  } cases[] = {{L"  No ", false}, {L"yes", true}, {L"1", true},    {L"x", true},
               {L"", false},      {L" \t", false}, {L"0", false},  {L"FALSE", false},
               {L"f", false},     {L"N", false},   {L"00", true},  {L"nope", true}};
  for (const Case& c : cases) EXPECT_EQ(parse_bool_w(wide(c.text)), c.expected) << c.text;
}

TEST(StringNumbers, TextAfterMarker) {
  String out("old");
  // When the marker is not found, out keeps its earlier content.
  EXPECT_FALSE(cstr_text_after("Name: x", "Size:", out, 0));
  EXPECT_STREQ(out.c_str(), "old");
  // With flags 0 the blanks and the line break around the value are trimmed, but the space inside
  // the name stays.
  EXPECT_TRUE(cstr_text_after("Name:  Joe Bloggs \r\n", "Name:", out, 0));
  EXPECT_STREQ(out.c_str(), "Joe Bloggs");
  EXPECT_FALSE(cstr_text_after("NAME: x", "name:", out, 0));
  // These flags together let the marker match in another case and keep the blanks around the
  // value.
  EXPECT_TRUE(cstr_text_after("NAME: x ", "name:", out, 1 | 4));
  EXPECT_STREQ(out.c_str(), " x ");
  // With flag 2 the rest of the marker's line is skipped and the following line is taken, trimmed.
  EXPECT_TRUE(cstr_text_after("Header: skip\r\n next line ", "Header:", out, 2));
  EXPECT_STREQ(out.c_str(), "next line");
  EXPECT_FALSE(cstr_text_after(nullptr, "a", out, 0));
}

TEST(StringCommands, CasePairs) {
  struct Case {
    // A pair holds one function for byte text and one for wide text; both edit the String in place
    // and return 0 here.
    StringCommandPair pair;
    const char* in;
    const char* out;
  } cases[] = {
      {LOWER_CASE_COMMANDS, "AB\xc9", "ab\xe9"},
      {UPPER_CASE_COMMANDS, "ab\xff", "AB\x9f"},
      {SENTENCE_CASE_COMMANDS, "one. TWO", "One. Two"},
      {TITLE_CASE_COMMANDS, "\xe9t\xc9 x", "\xc9t\xe9 X"},
      {TOGGLE_CASE_COMMANDS, "aB", "Ab"},
  };
  for (const Case& c : cases) {
    String s(c.in);
    EXPECT_EQ(c.pair.narrow(s), 0);
    EXPECT_STREQ(s.c_str(), c.out) << c.in;
  }
  String w = wide(L"don't \x3b1");
  EXPECT_EQ(TITLE_CASE_COMMANDS.wide(w), 0);
  EXPECT_EQ(units(w), L"Don't \x391");
}
