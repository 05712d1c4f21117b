// Regex and RegexMatch over PCRE2.
#define PCRE2_CODE_UNIT_WIDTH 0
#include "qx/core/regex.h"

#include <gtest/gtest.h>
#include <pcre2.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

std::wstring wide_text(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }
std::string byte_text(const String& s) { return std::string(s.c_str(), s.length); }

}  // namespace

TEST(Regex, EmptyPatternFailsWithoutCompiling) {
  Regex re;
  // A real failure comes first so that error_code is nonzero; the checks below then show that the
  // empty pattern resets it.
  ASSERT_FALSE(re.compile("a(b", 0));
  ASSERT_NE(0, re.error_code);
  EXPECT_FALSE(re.compile("", 0));
  EXPECT_EQ(0, re.error_code);
  EXPECT_EQ(0, re.error_offset);
  EXPECT_EQ(nullptr, re.code);
  EXPECT_TRUE(re.pattern.is_empty());
  EXPECT_FALSE(re.compile(nullptr, 0));
  EXPECT_FALSE(re.compile_w(L"", 0));
  EXPECT_FALSE(re.compile_w(nullptr, 0));
}

TEST(Regex, KeepsBothPatternForms) {
  Regex re;
  ASSERT_TRUE(re.compile("a+b", 0));
  EXPECT_FALSE(re.wide);
  EXPECT_EQ("a+b", byte_text(re.pattern));
  EXPECT_EQ(L"a+b", wide_text(re.pattern_w));
  ASSERT_TRUE(re.compile_w(L"x\u4E00y", 0));
  EXPECT_TRUE(re.wide);
  EXPECT_EQ(L"x\u4E00y", wide_text(re.pattern_w));
  // U+4E00 becomes '?' in the byte form. Read as a regex, x?y would mean an optional x, so the
  // byte copy cannot stand in for the wide pattern.
  EXPECT_EQ("x?y", byte_text(re.pattern));
  re.free();
  EXPECT_EQ(nullptr, re.code);
  EXPECT_TRUE(re.pattern.is_empty());
  EXPECT_TRUE(re.pattern_w.is_empty());
}

// The error text ends with the pattern, marked where PCRE2 stopped.
TEST(Regex, ErrorTextMarksTheErrorOffset) {
  struct Case {
    const char* pattern;
    // The offset splits the pattern at the marker. For "a(b" it is 3, the end, so nothing follows
    // the marker; for "a)b" it is 1, so ")b" does.
    int offset;
    const wchar_t* ending;
  } cases[] = {
      {"a(b", 3, L"\r\n\r\na(b <HERE> "},
      {"a)b", 1, L"\r\n\r\na <HERE> )b"},
  };
  for (const Case& c : cases) {
    Regex re;
    ASSERT_FALSE(re.compile(c.pattern, 0)) << c.pattern;
    EXPECT_EQ(c.offset, re.error_offset) << c.pattern;
    // The message is fetched from PCRE2 itself, so the test does not depend on its wording. The
    // cast below relies on wchar_t being 16 bits wide, as it is on Windows.
    PCRE2_UCHAR16 message[256];
    ASSERT_GT(pcre2_get_error_message_16(re.error_code, message, 256), 0);
    std::wstring expected = L"Code " + std::to_wstring(re.error_code) + L": " +
                            reinterpret_cast<const wchar_t*>(message) + c.ending;
    EXPECT_EQ(expected, wide_text(re.error_text())) << c.pattern;
  }
  Regex wide;
  ASSERT_FALSE(wide.compile_w(L"\u00E9(", 0));
  std::wstring text = wide_text(wide.error_text());
  // The tail is 14 units long: four for the line breaks, two for the pattern and eight for the
  // marker with its blanks.
  EXPECT_EQ(L"\r\n\r\n\u00E9( <HERE> ", text.substr(text.size() - 14));
}

TEST(Regex, MatchFillsTheRecord) {
  Regex re;
  // In "id 42-abc" the whole match is "42-abc" at 3, group 1 is "42" at 3 and group 3 is "abc" at
  // 6. PCRE2 returns the highest group set plus one, so the unset group 2 in between still leaves
  // the result at 4.
  ASSERT_TRUE(re.compile("(\\d+)(x)?-(\\w+)", 0));
  RegexMatch m;
  const char* subject = "id 42-abc";
  // INT_MAX as the length means the subject runs to its terminating zero.
  ASSERT_EQ(4, re.match(m, subject, INT_MAX, 0, 0));
  EXPECT_EQ(4, m.result);
  EXPECT_EQ(4u, m.pairs);
  EXPECT_EQ(3, m.offset(0));
  EXPECT_EQ(6, m.length(0));
  EXPECT_EQ(3, m.offset(1));
  EXPECT_EQ(2, m.length(1));
  EXPECT_EQ(-1, m.offset(2));  // the group took no part
  EXPECT_EQ(6, m.offset(3));
  EXPECT_EQ(-1, m.offset(4));  // index equal to the pair count
  EXPECT_EQ(-1, m.length(4));
  EXPECT_EQ(-1, m.offset(-1));

  // The PCRE2 code goes to the caller, while the record gets result 0 and loses the match data of
  // the previous call, so old offsets cannot be read by mistake.
  EXPECT_EQ(PCRE2_ERROR_NOMATCH, re.match(m, "none", INT_MAX, 0, 0));
  EXPECT_EQ(0, m.result);
  EXPECT_EQ(nullptr, m.match_data);
  EXPECT_EQ(-1, m.offset(0));
  // Only the given length is searched.
  EXPECT_EQ(PCRE2_ERROR_NOMATCH, re.match(m, subject, 5, 0, 0));
}

TEST(Regex, NoPatternAndWrongWidth) {
  Regex none;
  RegexMatch m;
  // Without a compiled pattern the answer is 0, not a negative error code, and an output string
  // keeps its old text.
  EXPECT_EQ(0, none.match(m, "abc", INT_MAX, 0, 0));
  EXPECT_EQ(nullptr, m.match_data);
  String out("kept");
  EXPECT_EQ(0, none.substitute(&m, "abc", INT_MAX, "x", INT_MAX, out, 0, 0));
  EXPECT_EQ("kept", byte_text(out));
  int pos = 0;
  EXPECT_FALSE(none.find("abc", INT_MAX, &pos, nullptr, 0));

  Regex narrow;
  ASSERT_TRUE(narrow.compile("b", 0));
  // A pattern is tied to the code unit width it was compiled for. A subject of the other width is
  // refused, not converted.
  EXPECT_EQ(PCRE2_ERROR_BADMODE, narrow.match_w(m, L"abc", INT_MAX, 0, 0));
  Regex wide;
  ASSERT_TRUE(wide.compile_w(L"b", 0));
  EXPECT_EQ(PCRE2_ERROR_BADMODE, wide.match(m, "abc", INT_MAX, 0, 0));
}

TEST(Regex, FindWalksMatches) {
  Regex re;
  ASSERT_TRUE(re.compile("o+", 0));
  const char* subject = "foo boo";
  // pos is both input and output: the search starts there and, on success, it becomes the start of
  // the match.
  int pos = 0, len = 0;
  ASSERT_TRUE(re.find(subject, INT_MAX, &pos, &len, 0));
  EXPECT_EQ(1, pos);
  EXPECT_EQ(2, len);
  // The caller has to step over the match itself: 1 + 2 = 3, from where the next "oo" is found at
  // 5. Without this step the search would find the same match again.
  pos += len;
  ASSERT_TRUE(re.find(subject, INT_MAX, &pos, nullptr, 0));
  EXPECT_EQ(5, pos);
  // 7 is the end of the subject, still a valid start but with nothing left to match. A failed find
  // leaves pos and len as they were, so the 99 must survive.
  pos = 7;
  len = 99;
  EXPECT_FALSE(re.find(subject, INT_MAX, &pos, &len, 0));
  EXPECT_EQ(7, pos);
  EXPECT_EQ(99, len);
  pos = 50;  // beyond the subject
  EXPECT_FALSE(re.find(subject, INT_MAX, &pos, &len, 0));
  EXPECT_EQ(50, pos);

  Regex wide;
  ASSERT_TRUE(wide.compile_w(L"\u4E00+", 0));
  pos = 0;
  ASSERT_TRUE(wide.find_w(L"ab\u4E00\u4E00c", INT_MAX, &pos, &len, 0));
  // Position and length count UTF-16 units here, not bytes.
  EXPECT_EQ(2, pos);
  EXPECT_EQ(2, len);
}

TEST(Regex, SubstituteGrowsToTheExactOutputLength) {
  Regex re;
  ASSERT_TRUE(re.compile("a", 0));
  String out;
  // The first buffer holds 4 + 4/16 = 4 bytes; the output needs 12.
  EXPECT_EQ(4, re.substitute(nullptr, "aaaa", INT_MAX, "xyz", INT_MAX, out, 0,
                             PCRE2_SUBSTITUTE_GLOBAL));
  EXPECT_EQ(12, out.length);
  EXPECT_EQ("xyzxyzxyzxyz", byte_text(out));
  // Two zero bytes follow the text, so it is terminated both as a byte string and as a wide one.
  EXPECT_EQ(0, out.data[12]);
  EXPECT_EQ(0, out.data[13]);

  // A long output: every byte of 1000 becomes 40.
  std::string subject(1000, 'a');
  std::string forty(40, 'z');
  // By the same rule the first buffer holds 1000 + 1000/16 = 1062 bytes, far below the 40000
  // needed. Both lengths are passed explicitly.
  EXPECT_EQ(1000, re.substitute(nullptr, subject.data(), 1000, forty.data(), 40, out, 0,
                                PCRE2_SUBSTITUTE_GLOBAL));
  EXPECT_EQ(40000, out.length);
  EXPECT_EQ(std::string(40000, 'z'), byte_text(out));
}

TEST(Regex, SubstituteShortensAndKeepsTheLastMatch) {
  Regex re;
  ASSERT_TRUE(re.compile("(\\w)\\w*", 0));
  RegexMatch m;
  String out;
  EXPECT_EQ(3, re.substitute(&m, "one two three", INT_MAX, "$1", INT_MAX, out, 0,
                             PCRE2_SUBSTITUTE_GLOBAL));
  EXPECT_EQ("o t t", byte_text(out));
  // After a substitution the record's result is the replacement count, 3. A plain match of this
  // one-group pattern would give 2.
  EXPECT_EQ(3, m.result);
  EXPECT_FALSE(m.wide);
  // The offsets refer to the subject, where "three" starts at 8; the output is just 5 bytes long.
  EXPECT_EQ(8, m.offset(0));
  EXPECT_EQ(5, m.length(0));
  // From a start offset, only the first occurrence.
  EXPECT_EQ(1, re.substitute(nullptr, "one two", INT_MAX, "X", INT_MAX, out, 3, 0));
  EXPECT_EQ("one X", byte_text(out));
  // No match: the subject is copied.
  ASSERT_TRUE(re.compile("q", 0));
  EXPECT_EQ(0, re.substitute(&m, "abc", INT_MAX, "X", INT_MAX, out, 0, 0));
  EXPECT_EQ("abc", byte_text(out));
  EXPECT_EQ(0, m.result);
}

TEST(Regex, SubstituteOnEmptySubject) {
  Regex re;
  ASSERT_TRUE(re.compile("^", 0));
  String out;
  // An empty subject can still match: "^" succeeds at position 0, so the replacement becomes the
  // whole output.
  EXPECT_EQ(1, re.substitute(nullptr, "", INT_MAX, "start", INT_MAX, out, 0, 0));
  EXPECT_EQ("start", byte_text(out));
  // A null subject with length 0 counts as empty text.
  EXPECT_EQ(1, re.substitute(nullptr, nullptr, 0, "x", 1, out, 0, 0));
  EXPECT_EQ("x", byte_text(out));
  ASSERT_TRUE(re.compile("q", 0));
  out.assign("old");
  // With no match the empty subject is what gets copied, so the old output text must go.
  EXPECT_EQ(0, re.substitute(nullptr, "", 0, "x", 1, out, 0, 0));
  EXPECT_EQ(0, out.length);

  Regex wide;
  ASSERT_TRUE(wide.compile_w(L"^", 0));
  EXPECT_EQ(1, wide.substitute_w(nullptr, L"", INT_MAX, L"\u4E00", INT_MAX, out, 0, 0));
  EXPECT_EQ(L"\u4E00", wide_text(out));
}

TEST(Regex, SubstituteErrorsArePassedOn) {
  Regex re;
  ASSERT_TRUE(re.compile("a", 0));
  String out("old");
  // "$9" names a group the pattern lacks. PCRE2_ERROR_NOMEMORY is the signal that the output
  // buffer is too small, so it must not be what the caller sees for a bad replacement. The output
  // is left empty.
  int rc = re.substitute(nullptr, "abc", INT_MAX, "$9", INT_MAX, out, 0, 0);
  EXPECT_LT(rc, 0);
  EXPECT_NE(PCRE2_ERROR_NOMEMORY, rc);
  EXPECT_EQ(0, out.length);
}

TEST(Regex, SubstituteWide) {
  Regex re;
  ASSERT_TRUE(re.compile_w(L"\u00E9", 0));
  RegexMatch m;
  String out;
  const wchar_t* subject = L"\u00E9t\u00E9 \u00E9t\u00E9";
  EXPECT_EQ(4, re.substitute_w(&m, subject, INT_MAX, L"<\u4E00\u4E01>", INT_MAX, out, 0,
                               PCRE2_SUBSTITUTE_GLOBAL));
  EXPECT_EQ(L"<\u4E00\u4E01>t<\u4E00\u4E01> <\u4E00\u4E01>t<\u4E00\u4E01>", wide_text(out));
  // String::length counts bytes: four replacements of 4 units plus "t", a blank and "t" make 19
  // units, or 38 bytes.
  EXPECT_EQ(38, out.length);
  EXPECT_TRUE(m.wide);
  // The last match is the final letter of the seven-unit subject, at index 6 in units.
  EXPECT_EQ(6, m.offset(0));
  // A length shorter than the text.
  EXPECT_EQ(1, re.substitute_w(nullptr, subject, 2, L"e", 1, out, 0, PCRE2_SUBSTITUTE_GLOBAL));
  EXPECT_EQ(L"et", wide_text(out));
}
