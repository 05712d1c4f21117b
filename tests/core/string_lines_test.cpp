// Line operations, lists of Strings and the line commands of the edit boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qx/containers/deque.h"
#include "qx/containers/list.h"
#include "qx/core/random.h"
#include "qx/core/string.h"
#include "qx/core/string_commands.h"
#include "qx/core/string_lists.h"
#include "tests/support/string_literals.h"

namespace {

// The length is in bytes, two for each wide character.
std::wstring wstr(const String& s) { return std::wstring(s.c_str_w(), s.length / 2); }

// Cuts after each LF and keeps the break with its line; a last piece without a break is kept too.
// Sorting makes two texts comparable regardless of line order, so a shuffle that lost or doubled a
// line would be noticed.
std::vector<std::string> sorted_lines(std::string text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      lines.push_back(text.substr(start, i + 1 - start));
      start = i + 1;
    }
  if (start < text.size()) lines.push_back(text.substr(start));
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The random generator's state is shared by the whole program. Saving it before a test and
// restoring it afterwards keeps the fixed seed used here from affecting other tests.
class Shuffle : public ::testing::Test {
 protected:
  uint64_t saved = 0;
  void SetUp() override { saved = random_get_state(); }
  // The 64-bit state goes back as two halves, the low 32 bits first.
  void TearDown() override { random_seed(static_cast<uint32_t>(saved), static_cast<uint32_t>(saved >> 32)); }
};

}  // namespace

TEST(StringLines, BreakConversion) {
  // LF, LF CR, CR, CR LF.
  String a("a\nb\n\rc\rd\r\ne");
  // Three of the four breaks change; the CR LF before "e" is already right and is not counted.
  EXPECT_EQ(a.to_crlf(), 3);
  EXPECT_EQ(str(a), "a\r\nb\r\nc\r\nd\r\ne");
  String b("a\nb\n\rc\rd\r\ne");
  // The text gets two characters shorter, one for each two-character break. The lone CR also
  // becomes LF but keeps the length, and the expected result is 2, not 3.
  EXPECT_EQ(b.to_lf(), 2);
  EXPECT_EQ(str(b), "a\nb\nc\nd\ne");

  String unchanged("x\r\ny");
  EXPECT_EQ(unchanged.to_crlf(), 0);
  EXPECT_EQ(str(unchanged), "x\r\ny");
  String turned("x\n\ry");  // only turned round, nothing inserted
  EXPECT_EQ(turned.to_crlf(), 1);
  EXPECT_EQ(str(turned), "x\r\ny");

  String w = wide(L"a\nb\n\rc\rd\r\ne");
  EXPECT_EQ(w.to_crlf_w(), 3);
  EXPECT_EQ(wstr(w), L"a\r\nb\r\nc\r\nd\r\ne");
  String wl = wide(L"a\nb\n\rc\rd\r\ne");
  EXPECT_EQ(wl.to_lf_w(), 2);
  EXPECT_EQ(wstr(wl), L"a\nb\nc\nd\ne");

  String r("a\r\nb\nc");
  // CR LF counts as one break, so the pair yields one separator, not two.
  EXPECT_EQ(r.replace_line_breaks(" | "), 2);
  EXPECT_EQ(str(r), "a | b | c");
  String t("\r\n\r\nab\ncd\r\n");
  // Breaks at both ends vanish, and the one between the words becomes a space.
  t.trim_newlines_and_collapse();
  EXPECT_EQ(str(t), "ab cd");
  String tw = wide(L"\nab\r\ncd\n");
  tw.trim_newlines_and_collapse_w();
  EXPECT_EQ(wstr(tw), L"ab cd");
}

TEST(StringLines, Counting) {
  // A text has one line more than it has breaks, unless it is empty. "runs" takes neighbouring
  // breaks as one: the last case has two groups of breaks and nothing after them, so 2, while a
  // lone break still gives 1.
  struct Case {
    const char* text;
    int lines, ignoring_last, trailing, runs;
  } cases[] = {
      {"", 0, 0, 0, 0},
      {"a", 1, 1, 0, 1},
      {"a\r\n", 2, 1, 1, 1},
      {"\n", 2, 1, 1, 1},
      {"a\n\rb", 2, 2, 0, 2},
      {"a\n\n\nb\r\n\r\n", 6, 5, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    String s(c.text);
    EXPECT_EQ(s.count_lines(), c.lines);
    EXPECT_EQ(s.count_lines_ignoring_last_break(), c.ignoring_last);
    EXPECT_EQ(s.count_trailing_newlines(), c.trailing);
    EXPECT_EQ(s.count_line_runs(), c.runs);
    String w;
    // The wide versions must give the same counts for the same text, so one table serves both.
    w.assign_widened(c.text);
    EXPECT_EQ(w.count_lines_w(), c.lines);
    EXPECT_EQ(w.count_lines_ignoring_last_break_w(), c.ignoring_last);
    EXPECT_EQ(w.count_trailing_newlines_w(), c.trailing);
    EXPECT_EQ(w.count_line_runs_w(), c.runs);
  }
  String zero;
  // The explicit length keeps the bytes behind the zero, including a second break that would make
  // the count 3.
  zero.assign("a\nb\0c\nd", 7);
  EXPECT_EQ(zero.count_lines(), 2);  // stops at the zero

  String longest("ab\r\n\r\nabcd\nxyzw\n");
  int start = 0;
  // Lengths leave out the break. "ab", its CR LF and the empty line's CR LF take positions 0 to 5,
  // so "abcd" starts at 6.
  EXPECT_EQ(longest.longest_line(&start), 4);
  EXPECT_EQ(start, 6);  // the first of the tie
  String none("\r\n");
  // With no text in any line the length is 0 and the start is set to -1, not left at its old
  // value.
  EXPECT_EQ(none.longest_line(&start), 0);
  EXPECT_EQ(start, -1);

  String words("one two\nthree four five\nsix");
  EXPECT_EQ(words.line_with_most_words(&start), 3);
  EXPECT_EQ(start, 8);
  String ww = wide(L"a\nb c");
  // The wide start is a character index: "a" and its LF come first, so 2, not the byte offset 4.
  EXPECT_EQ(ww.line_with_most_words_w(&start), 2);
  EXPECT_EQ(start, 2);

  String sentences("Hello there. Ok. This is fine!");
  int max_len = -1, min_len = -1;
  // The closing mark is not counted: "Hello there" is 11 characters and "Ok. This is fine" is 16.
  EXPECT_EQ(sentences.count_sentences(&max_len, &min_len), 2);  // "Ok" joins the next
  EXPECT_EQ(min_len, 11);
  EXPECT_EQ(max_len, 16);
}

TEST(StringLines, EnsuringBreaks) {
  String s("a");
  EXPECT_TRUE(s.ensure_trailing_newline());
  EXPECT_FALSE(s.ensure_trailing_newline());
  EXPECT_EQ(str(s), "a\r\n");
  String empty;
  // An empty text is left alone here; the "always" variant below adds a break even then.
  EXPECT_FALSE(empty.ensure_trailing_newline());
  EXPECT_TRUE(empty.ensure_trailing_newline_always());
  EXPECT_EQ(str(empty), "\r\n");
  String w = wide(L"x");
  EXPECT_TRUE(w.ensure_trailing_newline_w());
  EXPECT_EQ(wstr(w), L"x\r\n");
  // Adds only what is needed: one CR LF when the text already ends in a break, two when it ends in
  // a character.
  EXPECT_TRUE(w.ensure_blank_line_w());
  EXPECT_EQ(wstr(w), L"x\r\n\r\n");
  EXPECT_FALSE(w.ensure_blank_line_w());
  String w2 = wide(L"y");
  EXPECT_TRUE(w2.ensure_blank_line_w());
  EXPECT_EQ(wstr(w2), L"y\r\n\r\n");

  String p("a\n\n");
  // The argument is the total wanted, not the number to add. Surplus breaks stay, and the result
  // says how many were added: 3 wanted with 2 present gives 1.
  EXPECT_EQ(p.pad_trailing_newlines(1), 0);
  EXPECT_EQ(str(p), "a\n\n");
  EXPECT_EQ(p.pad_trailing_newlines(3), 1);
  EXPECT_EQ(str(p), "a\n\n\r\n");

  String lines;
  // The break is put before a new line, and only if there is text already. Null and empty lines
  // add nothing, so no stray break appears at the end.
  lines.append_line_if_text("one");
  lines.append_line_if_text(nullptr);
  lines.append_line_if_text("");
  lines.append_line_if_text("two");
  EXPECT_EQ(str(lines), "one\r\ntwo");
}

TEST(StringLines, SortReverseIndent) {
  String s("b\r\na\r\nC\r\n");
  // Letters are compared without case first, so "C" comes after "b"; by byte value it would lead.
  // The result is the number of lines, and true sorts in descending order.
  EXPECT_EQ(s.sort_lines(false), 3);
  EXPECT_EQ(str(s), "a\r\nb\r\nC\r\n");
  EXPECT_EQ(s.sort_lines(true), 3);
  EXPECT_EQ(str(s), "C\r\nb\r\na\r\n");
  String last("b\na");  // the last line keeps having no break
  // Each line moves together with its own break. "a" has none, so it runs into the "b" that now
  // follows it.
  last.sort_lines(false);
  EXPECT_EQ(str(last), "ab\n");
  String repeated("b\r\nA\r\nb\r\na\r\nB\r\nb\r\n");  // case decides among equal letters
  EXPECT_EQ(repeated.sort_lines(false), 6);
  EXPECT_EQ(str(repeated), "A\r\na\r\nB\r\nb\r\nb\r\nb\r\n");
  EXPECT_EQ(repeated.sort_lines(true), 6);
  EXPECT_EQ(str(repeated), "b\r\nb\r\nb\r\nB\r\na\r\nA\r\n");
  String w = wide(L"b\r\na\r\nC\r\n");
  EXPECT_EQ(w.sort_lines_w(false), 3);
  EXPECT_EQ(wstr(w), L"a\r\nb\r\nC\r\n");

  String r("1\r\n2\n3");
  // As in sorting, the breaks travel with their lines: "3" has none and joins up with "2".
  r.reverse_lines();
  EXPECT_EQ(str(r), "32\n1\r\n");
  String r2("1\r\n2\r\n");
  EXPECT_EQ(str(r2.reversed_lines()), "2\r\n1\r\n");
  String rw = wide(L"x\ny\n");
  rw.reverse_lines_w();
  EXPECT_EQ(wstr(rw), L"y\nx\n");

  String in("a\r\n\r\n b\n");
  // Two tabs for each of three lines make 6. The blank line is indented too, but nothing is added
  // after the final break.
  EXPECT_EQ(in.indent_lines(2, '\t'), 6);
  EXPECT_EQ(str(in), "\t\ta\r\n\t\t\r\n\t\t b\n");
  String out("\t x\n   y\nz");
  // A negative count removes up to that many leading blanks from each line. Tabs and spaces both
  // go, whatever character is passed: "\t x" loses both, "   y" keeps one space and "z" has none
  // to lose.
  out.indent_lines(-2, ' ');
  EXPECT_EQ(str(out), "x\n y\nz");
  String same("q");
  EXPECT_EQ(same.indent_lines(0, ' '), 0);
  String iw = wide(L"a\nb");
  iw.indent_lines_w(1, L' ');
  EXPECT_EQ(wstr(iw), L" a\n b");
  iw.indent_lines_w(-1, L'\t');
  EXPECT_EQ(wstr(iw), L"a\nb");
}

TEST(StringLines, RemoveDuplicateLines) {
  String s("x\r\ny\r\nx\r\n\r\n\r\ny\r\n");
  // The first copy of a line stays and later ones go, here one "x" and one "y". Blank lines are
  // exempt, so both remain.
  EXPECT_EQ(s.remove_duplicate_lines(), 2);
  EXPECT_EQ(str(s), "x\r\ny\r\n\r\n\r\n");
  String no_break("a\na");  // the last copy has no break
  // Lines are compared without their breaks, otherwise "a" and "a\n" would count as different.
  EXPECT_EQ(no_break.remove_duplicate_lines(), 1);
  EXPECT_EQ(str(no_break), "a\n");
  String w = wide(L"x\ny\nx\n\n\ny\n");
  EXPECT_EQ(w.remove_duplicate_lines_w(), 2);
  EXPECT_EQ(wstr(w), L"x\ny\n\n\n");
}

TEST(StringLines, DeleteLineAndMultiStrings) {
  String s("one\r\ntwo\r\nthree");
  int pos = 6;
  // Position 6 is inside "two". The line goes with its break, and the position moves to 5, where
  // the following line now starts.
  EXPECT_TRUE(s.delete_line_at(pos));
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(str(s), "one\r\nthree");
  pos = 4;  // on the LF of a CR LF: that line
  EXPECT_TRUE(s.delete_line_at(pos));
  EXPECT_EQ(str(s), "three");
  EXPECT_EQ(pos, 0);
  // Past the end of the five characters left, so there is no line to delete.
  pos = 9;
  EXPECT_FALSE(s.delete_line_at(pos));

  String multi;
  multi.assign("ab\0c\0\0ignored", 13);
  Deque<String> list;
  // Each piece ends with a zero and an empty piece ends the list, so the text after the double
  // zero is not read.
  EXPECT_EQ(multi.split_multi_string(list), 2);
  EXPECT_EQ(str(*list.at(1)), "c");
}

TEST_F(Shuffle, ShuffleKeepsTheLinesAndTheMark) {
  // A fixed seed makes the order repeatable. With a random one, a shuffle could return the
  // original order and fail the check below.
  random_seed(12345, 0);
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line" + std::to_string(i) + "\n";
  String s(text.c_str());
  EXPECT_EQ(s.shuffle_lines(), 21);  // 20 lines and the empty piece after the last break
  EXPECT_NE(str(s), text);
  EXPECT_EQ(sorted_lines(str(s)), sorted_lines(text));

  String bom(("\xEF\xBB\xBF" + text).c_str());
  // The UTF-8 byte order mark must stay in front; moved along with the first line, it would end up
  // inside the text.
  bom.shuffle_lines();
  EXPECT_EQ(str(bom).substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(sorted_lines(str(bom).substr(3)), sorted_lines(text));

  // UTF-16 big-endian text is shuffled as UTF-16 lines.
  String be = wide(L"\xFEFF" L"a\nb\nc\nd\ne\nf\n");
  // Swapping each byte pair turns the little-endian text into big-endian, so the mark now reads FE
  // FF.
  be.swap_byte_pairs();
  be.shuffle_lines();
  EXPECT_EQ(static_cast<unsigned char>(be.data[0]), 0xFE);
  EXPECT_EQ(static_cast<unsigned char>(be.data[1]), 0xFF);
  // Swapped back so that the text can be read as wide characters again; the mark is then skipped.
  be.swap_byte_pairs();
  std::wstring lines = wstr(be).substr(1);
  // Six letters and six breaks. Cutting at single bytes would have torn characters apart.
  EXPECT_EQ(lines.size(), 12u);
  std::wstring letters;
  for (wchar_t c : lines)
    if (c != L'\n') letters += c;
  std::sort(letters.begin(), letters.end());
  EXPECT_EQ(letters, L"abcdef");

  Deque<String> list;
  for (const char* t : {"a", "b", "c", "d", "e", "f", "g"}) list.add(String(t));
  list.shuffle();
  std::string seen;
  for (const String& s : list) seen += str(s);
  EXPECT_NE(seen, "abcdefg");
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, "abcdefg");
}

TEST(StringLists, JoiningAndLookups) {
  Deque<String> list;
  for (const char* t : {"Alpha", "beta", "ALPHA", "alpha", "Gamma", "beta"}) list.add(String(t));
  EXPECT_EQ(total_length(list), 28);
  EXPECT_EQ(find_string_nocase(list, "BETA"), 1);
  EXPECT_EQ(find_string_nocase(list, "delta"), -1);

  String joined;
  joined.join_terminated(list, ";");
  EXPECT_EQ(str(joined), "Alpha;beta;ALPHA;alpha;Gamma;beta;");
  // A null separator joins the items directly, and the old content of the target is replaced.
  joined.join_terminated_reverse(list, nullptr);
  EXPECT_EQ(str(joined), "betaGammaalphaALPHAbetaAlpha");

  String target("x:");
  append_joined(list, target, ",");
  EXPECT_EQ(str(target), "x:Alpha,beta,ALPHA,alpha,Gamma,beta,");
  Deque<String> empties;
  empties.add(String());
  empties.add(String());
  String untouched("u");
  // When no item has any text, not even the separators are appended.
  append_joined(empties, untouched, ",");
  EXPECT_EQ(str(untouched), "u");

  // Both removals change the list in place, so the first one works on a copy.
  Deque<String> copy = list;
  // Only neighbours are compared: the first "Alpha" has "beta" after it and is no duplicate here.
  EXPECT_EQ(remove_adjacent_duplicates_nocase(copy), 1);  // ALPHA, alpha
  EXPECT_EQ(copy.count, 5);
  // Compares across the whole list, so two later spellings of "Alpha" and the second "beta" go.
  // The first spelling is the one kept.
  EXPECT_EQ(remove_duplicate_strings_nocase(list), 3);
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(str(*list.at(0)), "Alpha");
  EXPECT_EQ(str(*list.at(1)), "beta");
  EXPECT_EQ(str(*list.at(2)), "Gamma");

  // The last argument asks for an exact match of case, so "Gamma" is not found until it is false.
  EXPECT_FALSE(remove_string(list, "GAMMA", true));
  EXPECT_TRUE(remove_string(list, "GAMMA", false));
  EXPECT_EQ(list.count, 2);

  List<String> wl;
  wl.add(wide(L"\u00c9t\u00e9"));
  // Case is ignored for accented letters as well, not just for ASCII.
  EXPECT_EQ(find_string_w_nocase(wl, L"\u00e9T\u00c9"), 0);
  String wj;
  append_joined_w(wl, wj, L"|");
  EXPECT_EQ(wstr(wj), L"\u00c9t\u00e9|");
}

TEST(StringLists, StringListJoins) {
  StringList pieces;
  String target("old");
  // Joining replaces the target, so a list without pieces empties it.
  pieces.join_into(target);
  EXPECT_EQ(target.length, 0);

  pieces.add("abc", 3);
  pieces.add("ignored", 0);
  // Joining also uses up the pieces, so the same list can be filled again from scratch.
  pieces.join_into(target);
  EXPECT_EQ(str(target), "abc");
  EXPECT_EQ(pieces.pieces.count, 0);

  pieces.add("ab", 2);
  pieces.add("c\0d", 3);
  pieces.add_w(L"e", 1);
  pieces.join_into(target);
  // Two bytes, three bytes with a zero among them, and one wide character of two bytes make 7.
  EXPECT_EQ(target.length, 7);
  EXPECT_EQ(std::string(target.data, 4), std::string("abc\0", 4));
  EXPECT_EQ(pieces.pieces.count, 0);
}

TEST(StringCommands, LineCommands) {
  // Each row runs both the narrow and the wide command of a pair. Unindenting takes one leading
  // blank per call, so "\t\ta" keeps a tab.
  struct Case {
    StringCommandPair pair;
    const char* text;
    const char* expected;
  } cases[] = {
      {REMOVE_DUPLICATE_LINES_COMMANDS, "a\nb\na\n", "a\nb\n"},
      {INDENT_TAB_COMMANDS, "a\nb", "\ta\n\tb"},
      {INDENT_SPACE_COMMANDS, "a\nb", " a\n b"},
      {UNINDENT_COMMANDS, "\t\ta\n b\nc", "\ta\nb\nc"},
      {REVERSE_LINES_COMMANDS, "1\n2\n", "2\n1\n"},
      {SORT_LINES_COMMANDS, "b\na\n", "a\nb\n"},
      {SORT_LINES_DESCENDING_COMMANDS, "a\nb\n", "b\na\n"},
      {TRIM_LINE_ENDS_COMMANDS, "a  \nb\t\n", "a\nb\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    String s(c.text);
    EXPECT_EQ(c.pair.narrow(s), 0);
    EXPECT_EQ(str(s), c.expected);
    ASSERT_NE(c.pair.wide, nullptr);
    String w;
    w.assign_widened(c.text);
    EXPECT_EQ(c.pair.wide(w), 0);
    String expected_w;
    expected_w.assign_widened(c.expected);
    // Compares whole Strings, so the wide result must match the widened expectation in length and
    // content.
    EXPECT_TRUE(w.equals(expected_w));
  }

  String text("abc");
  EXPECT_EQ(REVERSE_TEXT_COMMANDS.narrow(text), 0);
  EXPECT_EQ(str(text), "cba");
  // This pair has no wide command, so a caller has to check the pointer before using it.
  EXPECT_EQ(REVERSE_TEXT_COMMANDS.wide, nullptr);

  String dot("End. Next");
  DOUBLE_SPACE_AFTER_PERIODS_COMMANDS.narrow(dot);
  EXPECT_EQ(str(dot), "End.  Next");

  String bytes("\x01\xAB");
  EXPECT_EQ(BYTES_TO_HEX_COMMANDS.narrow(bytes), 0);
  EXPECT_EQ(str(bytes), "01AB");
  String hex("01 AB");
  // On success the result is the number of bytes made, not 0 as for the line commands, so only
  // negative values mean failure.
  EXPECT_EQ(HEX_TO_BYTES_COMMANDS.narrow(hex), 2);
  EXPECT_EQ(str(hex), "\x01\xAB");
  String odd("ABC");
  // Three digits leave half a byte over, which gives -1; a character that is no hex digit gives -2
  // below.
  EXPECT_EQ(HEX_TO_BYTES_COMMANDS.narrow(odd), -1);
  String bad("AX");
  EXPECT_EQ(HEX_TO_BYTES_COMMANDS.narrow(bad), -2);
}
