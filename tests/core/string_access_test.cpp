// String: equality, element access and substrings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "qx/core/string.h"
#include "qx/system/fatal.h"

namespace {

std::string text_of(const String& s) { return std::string(s.c_str(), s.length); }

// Confirms the exact fatal text on stderr, which the death test matches.
int expect_index_report(const char* text) {
  const char* expected = "Internal Fatal Error\r\nModule: qx_core\r\nLine: 20401";
  std::fprintf(stderr, std::strcmp(text, expected) == 0 ? "exact-index-report\n" : "wrong: %s\n",
               text);
  std::fflush(stderr);
  return 0;
}

}  // namespace

TEST(StringAccessDeathTest, AtOutsideTheTextIsFatal) {
  // The statement runs in a child process, so the callback set there does not affect other tests.
  EXPECT_EXIT(
      {
        fatal_callback_set(expect_index_report);
        String s;
        s.at(0) = 'x';
      },
      ::testing::ExitedWithCode(1), "exact-index-report");
  EXPECT_EXIT(
      {
        fatal_callback_set(expect_index_report);
        String s("abc");
        s.at(3) = 'x';
      },
      ::testing::ExitedWithCode(1), "exact-index-report");
  EXPECT_EXIT(
      {
        const String s("abc");
        std::printf("%c", s.at(-1));
      },
      ::testing::ExitedWithCode(1), "Line: 20401");
}

TEST(StringAccess, CheckedAndUncheckedElements) {
  String s("abcd");
  s.at(0) = 'A';
  EXPECT_EQ(s.at(3), 'd');
  // Unlike at(), these functions tolerate any index: a read outside gives 0, a pointer is null and
  // a write returns false.
  struct Case {
    int i;
    char byte;
    bool inside;
  } cases[] = {{-1, 0, false}, {0, 'A', true}, {3, 'd', true}, {4, 0, false}, {100, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(s.byte_at(c.i), c.byte) << c.i;
    EXPECT_EQ(s.ptr_at(c.i) != nullptr, c.inside) << c.i;
    // The write goes to a copy, so s keeps its text for the remaining rows.
    String t(s);
    EXPECT_EQ(t.byte_at_set(c.i, 'z'), c.inside) << c.i;
  }
  String w;
  w.assign_w(L"xy");
  // The text is now 5 bytes: units 0 and 1 are complete, and unit 2 would need a sixth byte.
  w.append("!", 1);  // an odd last byte is not a unit
  EXPECT_EQ(w.wchar_at(1), L'y');
  EXPECT_EQ(w.wchar_at(2), 0);
  EXPECT_EQ(w.wptr_at(2), nullptr);
  EXPECT_EQ(w.wptr_at(1), reinterpret_cast<wchar_t*>(w.data + 2));
  EXPECT_TRUE(w.wchar_at_set(0, L'Q'));
  EXPECT_FALSE(w.wchar_at_set(2, L'Q'));
  EXPECT_EQ(w.wchar_at(0), L'Q');
}

TEST(StringAccess, OwnsPointerCoversTheTextOnly) {
  String s("abc");
  EXPECT_TRUE(s.owns_pointer(s.data));
  EXPECT_TRUE(s.owns_pointer(s.data + 2));
  // The pointer just past the last character does not count as inside the text.
  EXPECT_FALSE(s.owns_pointer(s.data + 3));
  EXPECT_FALSE(s.owns_pointer("abc"));
  EXPECT_FALSE(String().owns_pointer(nullptr));
}

TEST(StringAccess, Equality) {
  String abc("abc");
  String abc2("abc");
  String abd("abd");
  String empty;
  String empty_with_block;
  // This string has a block but no text. Equality looks at the text, so it must equal one without
  // a block.
  empty_with_block.reserve_empty(10);
  EXPECT_TRUE(abc == abc2);
  EXPECT_TRUE(abc != abd);
  EXPECT_TRUE(empty == empty_with_block);
  EXPECT_FALSE(abc == empty);
  EXPECT_TRUE(abc.equals("abc"));
  EXPECT_TRUE(abc == "abc");
  EXPECT_FALSE(abc.equals("ab"));
  // A null pointer compares like empty text. The cast picks the overload for byte strings.
  EXPECT_TRUE(empty.equals(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(abc.equals("abcdef", 3));
  EXPECT_TRUE(abc.equals("abc", INT_MAX));
  // The null pointer ends the argument list and must not be left out.
  EXPECT_TRUE(abc.equals_any("x", "abc", nullptr));
  EXPECT_FALSE(abc.equals_any("x", "y", nullptr));
  const char* list[] = {"q", "abc", nullptr};
  EXPECT_TRUE(abc.equals_any_v(list));
  EXPECT_FALSE(abc.equals_any_v(nullptr));

  String binary;
  binary.assign("a\0b", 3);
  // The length counts, not the first zero byte: three bytes are compared with one.
  EXPECT_FALSE(binary.equals("a"));
  EXPECT_TRUE(binary.equals("a\0b", 3));
}

TEST(StringAccess, WideEquality) {
  String one_byte("x");
  String empty;
  // Wide comparison uses whole units, and a single byte makes none, so it equals empty text.
  // Likewise the 5 bytes of odd below count as 2 units.
  EXPECT_TRUE(one_byte.equals_w(empty));
  String w;
  w.assign_w(L"hi");
  EXPECT_TRUE(w.equals_w(L"hi"));
  EXPECT_TRUE(w.equals_w(L"hit", 2));
  EXPECT_FALSE(w.equals_w(L"h"));
  String odd(w);
  odd.append("!", 1);
  EXPECT_TRUE(odd.equals_w(w));
}

TEST(StringAccess, FillAndCopy) {
  String s("abcd");
  s.fill('z');
  EXPECT_EQ(text_of(s), "zzzz");
  char buffer[8] = {};
  // The limit counts characters without a terminator: 2 gives "zz". The buffer starts zeroed, so
  // the copy is terminated in any case.
  EXPECT_TRUE(s.copy_to(buffer, 2));
  EXPECT_STREQ(buffer, "zz");
  EXPECT_TRUE(s.copy_to(buffer, 8));
  EXPECT_STREQ(buffer, "zzzz");
  EXPECT_FALSE(s.copy_to(nullptr, 8));
  EXPECT_FALSE(String().copy_to(buffer, 8));
}

TEST(StringAccess, Substrings) {
  struct Case {
    // A negative position is moved to 0 without shortening the count, so (-1, 2) gives "ab" and
    // not "a". A count beyond the end is cut to what is left.
    int pos, count;
    const char* expected;
  } cases[] = {{2, 3, "cde"}, {-1, 2, "ab"}, {4, 100, "ef"}, {6, 1, ""}, {2, 0, ""}, {0, INT_MAX, "abcdef"}};
  for (const Case& c : cases) {
    String s("abcdef");
    EXPECT_EQ(text_of(s.substr(c.pos, c.count)), c.expected) << c.pos << "," << c.count;
    String target("old");
    // substr_into takes the count before the position, the reverse of substr.
    s.substr_into(target, c.count, c.pos);
    EXPECT_EQ(text_of(target), c.expected);
    // Source and target are the same object, so the wanted part must survive while the target is
    // rewritten.
    s.substr_into(s, c.count, c.pos);
    EXPECT_EQ(text_of(s), c.expected);
    if (!*c.expected) {
      // An empty result leaves the string without a block, not with an empty one.
      EXPECT_EQ(s.data, nullptr);
    }
  }
  String w;
  w.assign_w(L"abcdef");
  String part = w.substr_w(1, 2);
  EXPECT_TRUE(part.equals_w(L"bc"));
  // Start 4 plus INT_MAX would overflow an int, so this count has to mean "to the end" without
  // being added to the start.
  w.substr_into_w(w, INT_MAX, 4);
  EXPECT_TRUE(w.equals_w(L"ef"));
}
