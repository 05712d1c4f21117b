// The text reader: recognisers at the cursor and the pattern language.
#include <gtest/gtest.h>

#include <string>

#include "qx/core/string_stream.h"
#include "qx/core/text_search.h"
#include "tests/support/string_literals.h"

namespace {

StringStream reader_over(const char* text) {
  StringStream s;
  String t(text);
  s.take_text(t);
  return s;
}

// In the rows that fail, the matched text is empty and the cursor is back at its start.
struct PatternCase {
  const char* pattern;
  const char* text;
  bool ok;
  const char* out;  // matched text
  int cursor;       // cursor afterwards
};

}  // namespace

TEST(TextReader, PatternTable) {
  // Optional sign, any number of digits, a point, then at least one digit. That is why "12" and
  // "1." fail while ".5" matches.
  const char* decimal = "o('+'|'-')#*'.'#+";
  // In the patterns, 'o' makes the next item optional, '*' and '+' repeat the item before them,
  // '|' separates alternatives and '&' requires both sides to hold at the same place. '!' takes
  // one character that does not match, so it fails at the end of the text. ':' checks without
  // moving the cursor, and a doubled apostrophe inside a literal stands for one. '_' accepts any
  // run of blanks, even an empty one, but fails at the end of the text. 'N' allows commas in a
  // number where 'n' stops at the first.
  const PatternCase cases[] = {
      {decimal, "-12.5", true, "-12.5", 5},
      {decimal, ".5", true, ".5", 2},
      {decimal, "+3.25x", true, "+3.25", 5},
      {decimal, "12", false, "", 0},
      {decimal, "1.", false, "", 0},
      {"o('+'|'-')#+", "12", true, "12", 2},
      {"o('+'|'-')#+", "-7,", true, "-7", 2},
      {"#+", "123", true, "123", 3},
      {"#+", "x", false, "", 0},
      {"?*", "any text", true, "any text", 8},
      {"!#", "x1", true, "x", 1},
      {"!#", "1x", false, "", 0},
      {":'ab'", "abc", true, "ab", 0},
      {"'a'|'b'", "b", true, "b", 1},
      {"'a'|'b'", "c", false, "", 0},
      {"'it''s'", "it's", true, "it's", 4},
      {"c9'x'", "\tx", true, "\tx", 2},
      {"a+s*", "ab_1 c", true, "ab_1", 4},
      {"ul+", "Abc1", true, "Abc", 3},
      {"$", " ", true, " ", 1},
      {"n", "-12.5.3", true, "-12.5", 5},
      {"n", "+.", false, "", 0},
      {"N", "1,234.5 ", true, "1,234.5", 7},
      {"n", "1,234", true, "1", 1},
      {"'x'_'y'", "x \t y", true, "x \t y", 5},
      {"'x'_'y'", "xy", true, "xy", 2},
      {"'x'_", "x", false, "", 0},
      {"d\"", "\"a\"\"b\"c", true, "\"a\"b\"", 6},
      {"d`", "'q'", true, "'q'", 3},
      {"d\"", "\"open", false, "", 0},
      {"#&'1'", "1", true, "1", 1},
      {"#&'1'", "2", false, "", 0},
      {"a&u", "Ab", true, "A", 1},
      {"o'-'#", "5", true, "5", 1},
      {"('a'|'b')+'c'", "abbac", true, "abbac", 5},
      {"(('x'))'y'", "xy", true, "xy", 2},
      {"#*", "", true, "", 0},
      {"#+", "", false, "", 0},
      {"o#", "", true, "", 0},
      {"!?", "", false, "", 0},
      {"e", "\x80", true, "\x80", 1},
      {"e", "a", false, "", 0},
      {"'ab'", "a", false, "", 0},
  };
  for (const PatternCase& c : cases) {
    StringStream s = reader_over(c.text);
    String out;
    // Names the row in a failure message, since all rows share the same checks.
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
    EXPECT_EQ(s.match_pattern(out, c.pattern), c.ok);
    EXPECT_EQ(str(out), c.out);
    EXPECT_EQ(s.cursor, c.cursor);
  }
}

TEST(TextReader, PatternStartsAtTheCursorAndRestoresOnFailure) {
  StringStream s = reader_over("ab12.5");
  s.cursor = 2;
  String out("old");
  EXPECT_TRUE(s.match_pattern(out, "o('+'|'-')#*'.'#+"));
  EXPECT_EQ(str(out), "12.5");
  s.cursor = 0;
  // The literal matches and the digit after it does not, so the cursor has already moved and must
  // be put back. The text from the earlier match is cleared as well.
  EXPECT_FALSE(s.match_pattern(out, "'a'#"));
  EXPECT_EQ(s.cursor, 0);
  EXPECT_EQ(out.length, 0);
  EXPECT_FALSE(s.match_pattern(out, nullptr));
}

TEST(TextReaderDeathTest, MalformedPatternsAreFatal) {
  // The statement runs in a child process, because a malformed pattern ends the program with code
  // 1 instead of returning false.
  EXPECT_EXIT(
      {
        StringStream s = reader_over("a");
        String out;
        s.match_pattern(out, "('a'");
      },
      ::testing::ExitedWithCode(1), "Module: qx_core\r\nLine: 23668");
  // No alternative matches this text, yet the missing parenthesis is still fatal and not an
  // ordinary mismatch.
  EXPECT_EXIT(
      {
        StringStream s = reader_over("b");
        String out;
        s.match_pattern(out, "('a'|'c'");
      },
      ::testing::ExitedWithCode(1), "Module: qx_core\r\nLine: 23668");
  // The text matches the literal, so matching goes on to the unknown letter 'z'.
  EXPECT_EXIT(
      {
        StringStream s = reader_over("a");
        String out;
        s.match_pattern(out, "'a'z");
      },
      ::testing::ExitedWithCode(1), "Module: qx_core\r\nLine: 23856");
}

TEST(TextReader, DelimitedStrings) {
  // ", a, "", b, "  with the doubled quote kept once.
  StringStream s = reader_over("\"a\"\"b\"rest");
  String out;
  EXPECT_TRUE(s.read_quoted('"', out, StringStream::READ_DOUBLED_CLOSE));
  EXPECT_EQ(str(out), "\"a\"b\"");
  EXPECT_EQ(s.cursor, 6);

  s.cursor = 0;
  // Only the outer quotes are dropped; the doubled one inside still counts as a single quote
  // character.
  EXPECT_TRUE(s.read_quoted('"', out, StringStream::READ_DOUBLED_CLOSE | StringStream::READ_DROP_DELIMITERS));
  EXPECT_EQ(str(out), "a\"b");

  s.cursor = 0;  // without READ_DOUBLED_CLOSE the second quote closes
  EXPECT_TRUE(s.read_quoted('"', out, 0));
  EXPECT_EQ(str(out), "\"a\"");
  EXPECT_EQ(s.cursor, 3);

  StringStream open = reader_over("\"abc");
  out.assign("x");
  // Unlike a failed pattern, this leaves the cursor past the opening quote. A caller who wants to
  // try something else there has to save the position first.
  EXPECT_FALSE(open.read_quoted('"', out, StringStream::READ_DOUBLED_CLOSE));
  EXPECT_EQ(open.cursor, 1);  // just after the opening quote
  EXPECT_EQ(out.length, 0);

  StringStream other = reader_over("x");
  // When the opening delimiter is absent, nothing is consumed.
  EXPECT_FALSE(other.read_quoted('"', out, 0));
  EXPECT_EQ(other.cursor, 0);

  StringStream braces = reader_over("{a}b");
  EXPECT_TRUE(braces.read_delimited('{', '}', out, StringStream::READ_DROP_DELIMITERS));
  EXPECT_EQ(str(out), "a");
  EXPECT_EQ(braces.cursor, 3);
}

TEST(TextReader, ReadUntil) {
  StringStream s = reader_over("ab,cd");
  String out;
  // By default the separator is consumed but left out of the result. The next two flags change one
  // half each: one leaves the separator unread, the other adds it to the text.
  EXPECT_TRUE(s.read_until(",", &out, 0));
  EXPECT_EQ(str(out), "ab");
  EXPECT_EQ(s.cursor, 3);
  s.cursor = 0;
  EXPECT_TRUE(s.read_until(",", &out, StringStream::UNTIL_STOP_AT_MATCH));
  EXPECT_EQ(str(out), "ab");
  EXPECT_EQ(s.cursor, 2);
  s.cursor = 0;
  EXPECT_TRUE(s.read_until(",", &out, StringStream::UNTIL_INCLUDE_MATCH));
  EXPECT_EQ(str(out), "ab,");
  EXPECT_EQ(s.cursor, 3);
  s.cursor = 0;
  // The search flags share one argument with the UNTIL_ flags. As a plain string ";," would not be
  // found here; as a set, the comma alone is enough.
  EXPECT_TRUE(s.read_until(";,", &out, FIND_CHAR_SET));  // a character set
  EXPECT_EQ(str(out), "ab");
  EXPECT_EQ(s.cursor, 3);
  s.cursor = 0;
  // With a null output the call only moves the cursor, here past "cd" to the end.
  EXPECT_TRUE(s.read_until("CD", nullptr, FIND_NOCASE));
  EXPECT_EQ(s.cursor, 5);
  s.cursor = 1;
  EXPECT_FALSE(s.read_until(";", &out, 0));
  EXPECT_EQ(s.cursor, 1);
  // The cursor is at the end, so the 'd' just before it is not found.
  s.cursor = 5;
  EXPECT_FALSE(s.read_until("d", &out, 0));
}

TEST(TextReader, SmallRecognisers) {
  // Positions: x at 0, CR LF at 1, LF CR at 3, CR at 5, blanks from 6 to 8, the identifier from 9.
  // Either two-character pair counts as one line break.
  StringStream s = reader_over("x\r\n\n\r\r \t ab-c_1 9");
  EXPECT_FALSE(s.accept_char('y'));
  EXPECT_TRUE(s.accept_char('x'));
  EXPECT_TRUE(s.match_line_break());
  EXPECT_EQ(s.cursor, 3);
  EXPECT_TRUE(s.match_line_break());  // LF CR
  EXPECT_EQ(s.cursor, 5);
  EXPECT_TRUE(s.match_line_break());  // CR
  EXPECT_FALSE(s.match_line_break());
  EXPECT_TRUE(s.skip_whitespace());
  EXPECT_EQ(s.cursor, 9);
  String id;
  // Reading an identifier moves the cursor, so the start is kept to read the same place again with
  // hyphens allowed.
  int at = s.cursor;
  EXPECT_TRUE(s.read_identifier(id));
  EXPECT_EQ(str(id), "ab");
  s.cursor = at;
  EXPECT_TRUE(s.read_identifier_hyphen(id));
  EXPECT_EQ(str(id), "ab-c_1");
  EXPECT_FALSE(s.read_identifier(id));  // at a space
  EXPECT_EQ(id.length, 0);
  s.skip_whitespace();
  // The digit comes back as its character, not its value, and 0 means there was none.
  EXPECT_EQ(s.next_digit(), '9');
  EXPECT_EQ(s.next_digit(), 0);
  EXPECT_FALSE(s.skip_whitespace());  // at the end

  StringStream lit = reader_over("abc");
  // Each failed attempt has to leave the cursor at 0, or the last literal would not match. An
  // empty literal counts as a failure.
  EXPECT_FALSE(lit.match_literal("abd"));
  EXPECT_FALSE(lit.match_literal(""));
  EXPECT_FALSE(lit.match_literal("abcd"));
  EXPECT_TRUE(lit.match_literal("ab"));
  EXPECT_EQ(lit.cursor, 2);
}

TEST(TextReader, DigitsAndIntegers) {
  StringStream s = reader_over("-42x-y");
  String out("n=");
  EXPECT_TRUE(s.read_digits(out, true));
  EXPECT_EQ(str(out), "n=-42");  // appended, not cleared
  // Position 4 is the '-' before 'y'. The sign must be neither consumed nor appended when no digit
  // follows.
  s.cursor = 4;
  EXPECT_FALSE(s.read_digits(out, true));  // a minus without digits
  EXPECT_EQ(s.cursor, 4);
  EXPECT_EQ(str(out), "n=-42");
  s.cursor = 0;
  int v = 0;
  // Without permission for a sign the '-' stops the read, and the cursor stays so that the next
  // call can start from the same place.
  EXPECT_FALSE(s.read_int(v, false));
  EXPECT_TRUE(s.read_int(v, true));
  EXPECT_EQ(v, -42);
}

TEST(TextReader, MatchTextMovesBackOnMismatch) {
  StringStream s = reader_over("abx");
  // Two characters agree before the third differs, so the position has to be restored.
  EXPECT_FALSE(s.match_text("abc"));
  EXPECT_EQ(s.tell(), 0);
  EXPECT_FALSE(s.match_text("abxy"));  // too few bytes
  EXPECT_EQ(s.tell(), 0);
  EXPECT_FALSE(s.match_text(""));
  EXPECT_TRUE(s.match_text("ab"));
  EXPECT_EQ(s.tell(), 2);
}
