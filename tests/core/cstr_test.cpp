// Null-safe C-string helpers and comparisons of n bytes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "qx/core/cstr.h"
#include "qx/core/wcstr.h"

TEST(CStr, NullActsAsEmpty) {
  EXPECT_EQ(cstr_length(nullptr), 0);
  EXPECT_EQ(cstr_length_max("abcdef", 3), 3);
  EXPECT_EQ(cstr_length_max(nullptr, 3), 0);
  EXPECT_TRUE(cstr_is_empty(nullptr));
  EXPECT_TRUE(cstr_is_blank(" \t\r\n"));
  EXPECT_FALSE(cstr_is_blank(" x"));
  EXPECT_EQ(last_char(nullptr), 0);
  EXPECT_EQ(last_char("ab"), 'b');
  EXPECT_TRUE(cstr_equals(nullptr, ""));
  EXPECT_TRUE(cstr_equals_nocase("ABC", "abc"));
  EXPECT_EQ(compare_cstr_exact(nullptr, "a"), -1);
  EXPECT_EQ(compare_cstr_exact("\xe9", "a"), 1);  // unsigned order
  EXPECT_EQ(compare_cstr("ABC", "abd", false) < 0, true);
  EXPECT_EQ(compare_cstr("ABC", "abc", true), -1);
  EXPECT_TRUE(cstr_equals_any_nocase("Yes", "no", "YES", nullptr));
  EXPECT_FALSE(cstr_equals_any_nocase("maybe", "no", "yes", nullptr));
  // The texts agree in h, e and l without regard to case and part at the fourth character.
  EXPECT_EQ(common_prefix_length_nocase("HeLLo", "help"), 3);
  EXPECT_EQ(common_prefix_length_nocase(nullptr, "x"), 0);
}

TEST(CStr, CompareBytes) {
  EXPECT_EQ(compare_bytes("abcd\x80", "abcd\x7f", 5), 1);
  EXPECT_EQ(compare_bytes("ab\0x", "ab\0y", 4), -1);  // past a NUL too
  // A null side makes the result 0 here, while compare_cstr_exact above ranks null before "a".
  EXPECT_EQ(compare_bytes("a", nullptr, 1), 0);
  EXPECT_EQ(compare_bytes("a", "b", 0), 0);
  EXPECT_EQ(compare_bytes_nocase("HELLO", "hellp", 4), 0);
  EXPECT_LT(compare_bytes_nocase("HELLO", "hellp", 5), 0);
  EXPECT_EQ(compare_bytes_nocase("a", nullptr, 3), 0);
}

TEST(CStr, Searching) {
  const char* text = "Hello World";
  EXPECT_EQ(cstr_find(text, "World", true), text + 6);
  EXPECT_EQ(cstr_find(text, "WORLD", true), nullptr);
  EXPECT_EQ(cstr_find(text, "WORLD", false), text + 6);
  // Empty text is never found here, unlike with strstr, which finds it at the start. The prefix
  // and suffix checks below refuse it too.
  EXPECT_EQ(cstr_find(text, "", true), nullptr);
  EXPECT_EQ(cstr_find(nullptr, "a", true), nullptr);
  EXPECT_EQ(cstr_index_of(text, "o", true), 4);
  EXPECT_EQ(cstr_index_of(text, "xyz", false), -1);
  EXPECT_TRUE(cstr_contains_nocase(text, "lo w"));
  EXPECT_EQ(cstr_find_char_nocase(text, 'w'), text + 6);
  EXPECT_EQ(cstr_find_char_nocase(text, 'q'), nullptr);
  // The terminator is no character of the text, though strchr would find it.
  EXPECT_FALSE(cstr_contains_char(text, 0));
  EXPECT_TRUE(cstr_contains_char(text, 'W'));
  EXPECT_TRUE(cstr_contains_any_of(text, "xyzd"));
  EXPECT_FALSE(cstr_contains_any_of(text, "xyz"));
  EXPECT_EQ(cstr_index_of_char(text, 'l'), 2);
  EXPECT_EQ(cstr_last_index_of_char(text, 'l'), 9);
  EXPECT_EQ(cstr_last_index_of_char(nullptr, 'l'), -1);
  EXPECT_TRUE(cstr_starts_with(text, "Hell"));
  EXPECT_FALSE(cstr_starts_with(text, ""));
  EXPECT_FALSE(cstr_starts_with("He", "Hell"));
  EXPECT_TRUE(cstr_starts_with_nocase(text, "hELL"));
  EXPECT_TRUE(cstr_ends_with(text, "rld"));
  EXPECT_FALSE(cstr_ends_with(text, ""));
  EXPECT_FALSE(cstr_ends_with("ld", "world"));
  // Empty text counts as ended, so a caller that adds a missing line break adds none to it.
  EXPECT_TRUE(cstr_ends_with_line_break(""));
  EXPECT_TRUE(cstr_ends_with_line_break("a\n"));
  EXPECT_FALSE(cstr_ends_with_line_break("a"));
}

TEST(CStr, Urls) {
  EXPECT_TRUE(is_url("HTTPS://example.org"));
  EXPECT_TRUE(is_url("mailto:x@y"));
  EXPECT_TRUE(is_url("file:///c:/x"));
  EXPECT_FALSE(is_url("file://c:/x"));
  EXPECT_FALSE(is_url("www.example.org"));
  EXPECT_FALSE(is_url(nullptr));
}

TEST(CStr, Walking) {
  // CR LF and LF CR are one break each, but two equal characters are two breaks: "ab\n\ncd" leaves
  // "\ncd". Without a break the result is the end of the text, not null.
  struct Case {
    const char* text;
    const char* rest;
  } cases[] = {{"ab\r\ncd", "cd"}, {"ab\n\rcd", "cd"}, {"ab\n\ncd", "\ncd"},
               {"ab\rcd", "cd"},   {"abcd", ""},       {"", ""}};
  for (const Case& c : cases) EXPECT_STREQ(next_line(c.text), c.rest) << c.text;
  EXPECT_EQ(next_line(nullptr), nullptr);
  const char* p = " \t\nx y";
  EXPECT_EQ(skip_blanks(&p), 'x');
  EXPECT_STREQ(p, "x y");
  p = "say \"hi\" there";
  // Each call leaves p just after the next quote mark. The third finds none, so it returns false
  // with p on the terminator.
  EXPECT_TRUE(skip_past_quote(&p));
  EXPECT_STREQ(p, "hi\" there");
  EXPECT_TRUE(skip_past_quote(&p));
  EXPECT_STREQ(p, " there");
  EXPECT_FALSE(skip_past_quote(&p));
  EXPECT_EQ(*p, 0);
}

TEST(CStr, Writing) {
  char buf[8];
  // With x everywhere, a missing terminator after "abc" would show as a longer text.
  std::memset(buf, 'x', sizeof buf);
  strncpy_terminated(buf, "abcdef", 3);
  EXPECT_STREQ(buf, "abc");
  strncpy_terminated(buf, nullptr, 3);
  EXPECT_STREQ(buf, "");
  strncpy_terminated(buf, "abc", 0);
  EXPECT_STREQ(buf, "");

  char name[32] = "report.txt";
  // Wildcard renaming: each ? takes the source's character under the next ?
  // of the marks.
  fill_question_marks(name, "??port-?.bak", "??port.?xt", "report.txt", 31);
  // The marks have ? at positions 0, 1 and 7, where the source holds r, e and t. These fill the
  // three ? of the pattern in turn.
  EXPECT_STREQ(name, "report-t.bak");
  std::strcpy(name, "abc");
  // The marks hold one ?, which yields a. The pattern's second ? has no partner and stays. The old
  // text must be read before it is overwritten, since x lands on that a.
  fill_question_marks(name, "x??", "?", nullptr, 31);  // source: dst's old text
  EXPECT_STREQ(name, "xa?");
  // The source ends after two characters, so the third ? stays, and the limit of 3 cuts off the
  // rest.
  fill_question_marks(name, "?????", "?????", "ab", 3);
  EXPECT_STREQ(name, "ab?");

  char out[64];
  EXPECT_EQ(format_to_buffer(out, "%s-%d", "a", 42), 4);
  EXPECT_STREQ(out, "a-42");
}

TEST(CStrGuarded, MeasuresOnlyReadableMemory) {
  EXPECT_EQ(cstr_length_guarded("hello"), 5);
  EXPECT_EQ(cstr_length_guarded(nullptr), 0);
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  const size_t page = si.dwPageSize;
  char* block = static_cast<char*>(
      VirtualAlloc(nullptr, page * 3, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(block, nullptr);
  // Text running into an inaccessible page: 0, no fault.
  std::memset(block, 'a', page);
  DWORD old;
  ASSERT_TRUE(VirtualProtect(block + page, page, PAGE_NOACCESS, &old));
  EXPECT_EQ(cstr_length_guarded(block + page - 10), 0);
  EXPECT_EQ(wcstr_length_guarded(reinterpret_cast<wchar_t*>(block + page - 10)), 0);
  // Text crossing into a readable region of another protection.
  ASSERT_TRUE(VirtualProtect(block + page, page, PAGE_READWRITE, &old));
  std::memset(block + page, 'b', 5);
  // Two zero bytes, because the wide text measured below starts at an odd address and its
  // terminator covers page + 5 and page + 6.
  block[page + 5] = 0;
  block[page + 6] = 0;
  ASSERT_TRUE(VirtualProtect(block + page, page, PAGE_READONLY, &old));
  // Ten times a from the first page and five times b from the second make 15.
  EXPECT_EQ(cstr_length_guarded(block + page - 10), 15);
  // An odd address whose UTF-16 unit straddles the region boundary.
  EXPECT_EQ(wcstr_length_guarded(reinterpret_cast<wchar_t*>(block + page - 3)), 4);
  // A reserved, uncommitted page.
  ASSERT_TRUE(VirtualFree(block + 2 * page, page, MEM_DECOMMIT));
  EXPECT_EQ(cstr_length_guarded(block + 2 * page), 0);
  // MEM_RELEASE takes the base address and size 0 and frees the whole reservation, the decommitted
  // page included.
  VirtualFree(block, 0, MEM_RELEASE);
}
