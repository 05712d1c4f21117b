// Wide C-string helpers and raw buffer helpers.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cwchar>

#include "qx/core/bytes.h"
#include "qx/core/wcstr.h"

// Fixes the edge behaviour of the wide-string helpers and the raw byte helpers: null pointers,
// zero or negative counts, overlapping ranges and characters beyond Latin-1. The string tests go
// from comparing to searching to writing into buffers, and the byte tests follow. Some checks
// build on the buffer contents left by earlier ones in the same test, so their order matters.
TEST(WCStr, Comparisons) {
  EXPECT_EQ(compare_w(L"ab", L"ac", 2), -1);
  EXPECT_EQ(compare_w(L"\xe9", L"a", 1), 1);
  // A null pointer sorts before text when a count is given, while compare_wcstr below treats null
  // and the empty string as equal.
  EXPECT_EQ(compare_w(nullptr, L"a", 1), -1);
  EXPECT_EQ(compare_w(L"a", nullptr, 1), 1);
  EXPECT_EQ(compare_w(L"a", L"b", 0), 0);
  EXPECT_EQ(compare_w_nocase(L"HELLO", L"hello", 5), 0);
  EXPECT_EQ(compare_w_nocase(L"\x391\x392", L"\x3b1\x3b2", 2), 0);  // beyond Latin-1
  EXPECT_EQ(compare_w_nocase(L"abc", L"ABD", 3), -1);
  EXPECT_EQ(compare_w_nocase(nullptr, L"a", 1), -1);
  EXPECT_EQ(compare_wcstr(L"ab", L"abc"), -1);
  EXPECT_EQ(compare_wcstr(nullptr, L""), 0);
  EXPECT_EQ(compare_wcstr_nocase(L"ab", L"ABC"), -1);
  EXPECT_EQ(compare_wcstr_nocase(L"\xc9t\xc9", L"\xe9t\xe9"), 0);
  // The flag asks for case to count: L'A' is 0x41 and L'a' is 0x61, hence -1.
  EXPECT_EQ(compare_wcstr_flag(L"A", L"a", true), -1);
  EXPECT_EQ(compare_wcstr_flag(L"A", L"a", false), 0);
  EXPECT_TRUE(wcstr_equals(nullptr, L""));
  EXPECT_TRUE(wchars_equal(L"abX", L"abY", 2));
  EXPECT_TRUE(wcstr_equals_nocase_n(L"ABx", L"aby", 2));
  EXPECT_FALSE(wcstr_equals_nocase_n(L"ABx", L"aby", 3));
}

TEST(WCStr, MeasuringAndSearching) {
  EXPECT_EQ(wcstr_length(nullptr), 0);
  EXPECT_EQ(wcstr_length_max(L"abcdef", 4), 4);
  EXPECT_TRUE(wcstr_is_blank(L" \t"));
  EXPECT_EQ(last_wchar(L"xyz"), L'z');
  const wchar_t* text = L"Hello W\x3b1rld";
  // Offsets in this text are H 0, the first l 2, o 4, W 6, the Greek letter 7 and the last l 9.
  EXPECT_EQ(wcstr_find_measured(text, L"w\x391", false), text + 6);
  EXPECT_EQ(wcstr_find_measured(text, L"w\x391", true), nullptr);
  // Only the first 5 characters are searched, and "lo" at 3 and 4 just fits; with a limit of 4 the
  // match would cross the end.
  EXPECT_EQ(wcstr_find(text, 5, L"lo", INT_MAX, true), text + 3);
  EXPECT_EQ(wcstr_find(text, 4, L"lo", INT_MAX, true), nullptr);
  // An empty search text is never found here, and an empty prefix below does not match either.
  EXPECT_EQ(wcstr_find(text, INT_MAX, L"", INT_MAX, true), nullptr);
  EXPECT_TRUE(wcstr_contains(text, L"rld"));
  // The terminator is not part of the text, so searching for 0 fails.
  EXPECT_FALSE(wcstr_contains_char(text, 0));
  EXPECT_TRUE(wcstr_contains_any_of(text, L"q\x3b1"));
  EXPECT_EQ(wcstr_find_char_nocase(text, 0x391), text + 7);
  EXPECT_EQ(wcstr_index_of_char(text, L'l'), 2);
  EXPECT_EQ(wcstr_last_index_of_char(text, L'l'), 9);
  EXPECT_EQ(wcstr_rfind_char(nullptr, L'l'), nullptr);
  EXPECT_TRUE(wcstr_starts_with(text, L"Hel"));
  EXPECT_FALSE(wcstr_starts_with(text, L""));
  EXPECT_TRUE(wcstr_starts_with_nocase(text, L"hEL"));
  EXPECT_FALSE(wcstr_starts_with_nocase(L"he", L"hello"));
  EXPECT_TRUE(is_url_w(L"FTP://host"));
  EXPECT_FALSE(is_url_w(L"host.example"));
  EXPECT_TRUE(wcstr_starts_with_whitespace(L" a"));
  EXPECT_TRUE(wcstr_ends_with_whitespace(L"a\n"));
  EXPECT_FALSE(wcstr_has_edge_whitespace(L"a b"));
  EXPECT_FALSE(wcstr_has_edge_whitespace(nullptr));
  // The pair \r\n is skipped as one line break; stopping after \r would leave "\nb".
  EXPECT_STREQ(next_line_w(L"a\r\nb"), L"b");
  const wchar_t* p = L"  q";
  EXPECT_EQ(skip_blanks_w(&p), L'q');
}

TEST(WCStr, Writing) {
  wchar_t buf[8];
  // The count leaves out the terminator: 2 characters fill 3 elements.
  wcsncpy_terminated(buf, L"abcdef", 2);
  EXPECT_STREQ(buf, L"ab");
  // A negative count still writes the terminator, unlike a null source, which leaves the buffer
  // alone.
  wcsncpy_terminated(buf, L"abcdef", -1);
  EXPECT_STREQ(buf, L"");
  buf[0] = L'z';
  wcsncpy_terminated(buf, nullptr, 3);  // nothing at all
  EXPECT_EQ(buf[0], L'z');
  wchar_t name[16] = L"abc";
  // The question marks of "?-?" take x and y in turn and the dash stays; 15 leaves one of the 16
  // elements for the terminator.
  fill_question_marks_w(name, L"?-?", L"??", L"xy", 15);
  EXPECT_STREQ(name, L"x-y");
  wchar_t out[32];
  EXPECT_EQ(format_to_buffer_w(out, L"%d/%ls", 7, L"x"), 3);
  EXPECT_STREQ(out, L"7/x");
}

TEST(RawBytes, CopyFillReverseHex) {
  wchar_t w[3] = {0x1234, 0xABCD, 0};
  wchar_t s[3] = {};
  copy_swapped_wchars(s, w, 2);
  EXPECT_EQ(s[0], 0x3412);
  EXPECT_EQ(s[1], 0xCDAB);
  char b[6] = "abcde";
  // Only the 5 letters are reversed, so the terminator stays last and b is still a string.
  reverse_bytes(b, 5);
  EXPECT_STREQ(b, "edcba");
  reverse_bytes(nullptr, 5);
  char rep[8] = {};
  repeat_bytes(rep, "xy", 2, 3);
  EXPECT_STREQ(rep, "xyxyxy");
  char hex[16] = {};
  const unsigned char bytes[] = {0x0F, 0xA0, 0x5C};
  // Three bytes give 6 digits and the two separators between them 4 characters, 10 in all; none
  // follows the last byte.
  EXPECT_EQ(bytes_to_hex(bytes, 3, hex, ", ", 2), 10);
  EXPECT_STREQ(hex, "0F, A0, 5C");
  wchar_t wide[3] = {};
  widen_latin1(wide, "\xe9z", 2);
  // The byte must widen without its sign, or 0xE9 would become 0xFFE9.
  EXPECT_EQ(wide[0], 0xE9);
  char narrow[3] = {};
  narrow_utf16_low(narrow, L"\x1241z", 2);
  EXPECT_EQ(narrow[0], 0x41);
  wchar_t fill[4] = {};
  fill_wchars(fill, L'q', 3);
  EXPECT_STREQ(fill, L"qqq");
  bytes_fill(b, 'k', 0);
  EXPECT_EQ(b[0], 'e');
  // Source and target overlap: "edcba" has to become "eedca", while a plain forward copy would
  // spread the first e.
  bytes_move(b + 1, b, 3);
  EXPECT_EQ(std::memcmp(b, "eedc", 4), 0);
  EXPECT_EQ(xor_byte(0x36, 0x5C), 0x6A);
}

TEST(RawBytes, IntToText) {
  struct Case {
    int v;
    const char* text;
  } cases[] = {{0, "0"}, {-7, "-7"}, {123456, "123456"}, {INT_MAX, "2147483647"},
               {INT_MIN, "-2147483648"}};
  for (const Case& c : cases) {
    // Exactly enough for INT_MIN: 11 characters and the terminator.
    char buf[12];
    EXPECT_EQ(int_to_text(buf, c.v), static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(buf, c.text);
  }
}
