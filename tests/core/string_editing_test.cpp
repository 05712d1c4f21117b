// String editing: cutting, removing, trimming, padding, prefixes and
// suffixes, counting and numbered names.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "qx/core/chars.h"
#include "qx/core/string.h"
#include "qx/core/string_editing.h"
#include "tests/core/text_test_support.h"

using text_test::make;
using text_test::make_w;
using text_test::narrow;
using text_test::text;

namespace {

// One edit applied to both widths of the same ASCII text: the result value
// and the text afterwards must agree.
struct EditCase {
  // Used as the trace label, so a failing check can be matched to its row.
  const char* what;
  const char* before;
  // A lambda without captures converts to this pointer type. Edits that return text or a bool turn
  // it into an int here, so that a single table can check them.
  int (*narrow_edit)(String& s);
  // Must yield the same number as the narrow edit. Lengths are therefore halved, since length
  // counts bytes in wide text too.
  int (*wide_edit)(String& s);
  // Means what the edit returns: often characters removed or added, but also a found value, a
  // position or 1 for success. For example, trimming 9 characters down to "a" gives 8.
  int result;
  // Checked even when the edit should do nothing, so a refused call that still changes the text
  // fails.
  const char* after;
};

// Some rules are easy to miss. Cutting from -3 starts at 0 with the full count, so 2 characters
// go. Inside quotes a doubled quote stands for one. A suffix with count 2 is compared by its last
// two characters, so "file.tsv" already fits ".csv". Numbers keep their width ("name009" to
// "name010"), and "x-5" becomes "x-4", or "x-6" when the minus is a separator. With INT_MIN as
// default, a name without a number stays as it is and INT_MIN comes back.
const EditCase kEditCases[] = {
    {"cut", "abcdef", [](String& s) { return text(s.cut(1, 2)) == "bc" ? 1 : 0; },
     [](String& s) { return narrow(s.cut_w(1, 2)) == "bc" ? 1 : 0; }, 1, "adef"},
    {"cut from a negative position", "abc", [](String& s) { return s.cut(-3, 2).length; },
     [](String& s) { return s.cut_w(-3, 2).length / 2; }, 2, "c"},
    {"cut clipped at the end", "abc", [](String& s) { return s.cut(1, INT_MAX).length; },
     [](String& s) { return s.cut_w(1, INT_MAX).length / 2; }, 2, "a"},
    {"cut outside", "abc", [](String& s) { return s.cut(3, 1).length; },
     [](String& s) { return s.cut_w(3, 1).length; }, 0, "abc"},
    {"cut line without break", "abc", [](String& s) { return text(s.cut_line()) == "abc" ? 1 : 0; },
     [](String& s) { return narrow(s.cut_line_w()) == "abc" ? 1 : 0; }, 1, ""},
    {"cut line LF CR", "ab\n\rc", [](String& s) { return text(s.cut_line()) == "ab" ? 1 : 0; },
     [](String& s) { return narrow(s.cut_line_w()) == "ab" ? 1 : 0; }, 1, "c"},
    {"cut quoted", "\"a\"\"b\" tail", [](String& s) { return text(s.cut_quoted('"', 0)) == "a\"b" ? 1 : 0; },
     [](String& s) { return narrow(s.cut_quoted_w(L'"', 0)) == "a\"b" ? 1 : 0; }, 1, " tail"},
    {"cut quoted unclosed", "x'ab", [](String& s) { return text(s.cut_quoted('\'', 1)) == "ab" ? 1 : 0; },
     [](String& s) { return narrow(s.cut_quoted_w(L'\'', 1)) == "ab" ? 1 : 0; }, 1, "x"},
    {"cut quoted not on a quote", "ab", [](String& s) { return s.cut_quoted('"', 0).length; },
     [](String& s) { return s.cut_quoted_w(L'"', 0).length; }, 0, "ab"},
    {"cut trailing group", "name (12)", [](String& s) { int v = 0; return s.cut_trailing_group_int('(', ')', &v) ? v : -1; },
     [](String& s) { int v = 0; return s.cut_trailing_group_int_w(L'(', L')', &v) ? v : -1; }, 12, "name "},
    {"cut trailing group missing", "name (12", [](String& s) { return s.cut_trailing_group('(', ')') ? 1 : 0; },
     [](String& s) { return s.cut_trailing_group_w(L'(', L')') ? 1 : 0; }, 0, "name (12"},
    {"drop left", "abc", [](String& s) { return s.drop_left(5); },
     [](String& s) { return s.drop_left_w(5); }, 3, ""},
    {"drop right", "abc", [](String& s) { return s.drop_right(1); },
     [](String& s) { return s.drop_right_w(1); }, 1, "ab"},
    {"drop left negative", "abc", [](String& s) { return s.drop_left(-1); },
     [](String& s) { return s.drop_left_w(-1); }, 0, "abc"},
    {"remove char", "a-b-c-", [](String& s) { return s.remove_char('-', 2, 3); },
     [](String& s) { return s.remove_char_w(L'-', 2, 3); }, 1, "a-bc-"},
    {"remove first char quoted", "\"a\"a", [](String& s) { return s.remove_first_char('a', 0, String::SCAN_SKIP_QUOTED) ? 1 : 0; },
     [](String& s) { return s.remove_first_wchar(L'a', 0, String::SCAN_SKIP_QUOTED) ? 1 : 0; }, 1, "\"a\""},
    {"remove chars trims leading", "  abc", [](String& s) { return s.remove_chars(" \t", 0, String::REMOVE_UNTIL_KEPT); },
     [](String& s) { return s.remove_chars_w(L" \t", 0, String::REMOVE_UNTIL_KEPT); }, 2, "abc"},
    {"remove chars trims trailing", "abc  ", [](String& s) { return s.remove_chars(" \t", INT_MAX, String::REMOVE_BACKWARD | String::REMOVE_UNTIL_KEPT); },
     [](String& s) { return s.remove_chars_w(L" \t", INT_MAX, String::REMOVE_BACKWARD | String::REMOVE_UNTIL_KEPT); }, 2, "abc"},
    {"remove chars keeps quoted", "a,\"b,c\",d", [](String& s) { return s.remove_chars(",", 0, String::REMOVE_SKIP_QUOTED); },
     [](String& s) { return s.remove_chars_w(L",", 0, String::REMOVE_SKIP_QUOTED); }, 2, "a\"b,c\"d"},
    {"remove chars backward keeps quoted", "a,\"b,c\",d", [](String& s) { return s.remove_chars(",", 99, String::REMOVE_BACKWARD | String::REMOVE_SKIP_QUOTED); },
     [](String& s) { return s.remove_chars_w(L",", 99, String::REMOVE_BACKWARD | String::REMOVE_SKIP_QUOTED); }, 2, "a\"b,c\"d"},
    {"remove chars nocase", "aAbB", [](String& s) { return s.remove_chars("a", 0, String::REMOVE_NOCASE); },
     [](String& s) { return s.remove_chars_w(L"a", 0, String::REMOVE_NOCASE); }, 2, "bB"},
    {"remove chars not in set", "a1b2", [](String& s) { return s.remove_chars("0123456789", 0, String::REMOVE_NOT_IN_SET); },
     [](String& s) { return s.remove_chars_w(L"0123456789", 0, String::REMOVE_NOT_IN_SET); }, 2, "12"},
    {"remove chars, the set taken from the text", "ab,a,", [](String& s) { return s.remove_chars(s.c_str() + 2, 0, 0); },
     [](String& s) { return s.remove_chars_w(s.c_str_w() + 2, 0, 0); }, 4, "b"},
    {"remove chars from a start", "a,b,c,", [](String& s) { return s.remove_chars(",", 2); },
     [](String& s) { return s.remove_chars_w(L",", 2); }, 2, "a,bc"},
    {"remove chars once", "a,b,c", [](String& s) { return s.remove_chars(",", 0, String::REMOVE_ONCE); },
     [](String& s) { return s.remove_chars_w(L",", 0, String::REMOVE_ONCE); }, 1, "ab,c"},
    {"keep matching", "a1b2", [](String& s) { return s.keep_matching(is_digit, 1); },
     [](String& s) { return s.keep_matching_w(is_digit, 1); }, 1, "a12"},
    {"strip enclosing lone quote", "\"", [](String& s) { return s.strip_enclosing('"') ? 1 : 0; },
     [](String& s) { return s.strip_enclosing_w(L'"') ? 1 : 0; }, 1, ""},
    {"strip enclosing", "\"ab\"", [](String& s) { return s.strip_enclosing('"') ? 1 : 0; },
     [](String& s) { return s.strip_enclosing_w(L'"') ? 1 : 0; }, 1, "ab"},
    {"strip enclosing one side", "\"ab", [](String& s) { return s.strip_enclosing('"') ? 1 : 0; },
     [](String& s) { return s.strip_enclosing_w(L'"') ? 1 : 0; }, 0, "\"ab"},
    {"collapse spaces", "a   b  c d", [](String& s) { return s.collapse_spaces(); },
     [](String& s) { return s.collapse_spaces_w(); }, 3, "a b c d"},
    {"trim set", "xxaxx", [](String& s) { return s.trim_left("x") + s.trim_right("x"); },
     [](String& s) { return s.trim_left_w(L"x") + s.trim_right_w(L"x"); }, 4, "a"},
    {"trim char", "--a-", [](String& s) { return s.trim_left_char('-'); },
     [](String& s) { return s.trim_left_wchar(L'-'); }, 2, "a-"},
    {"trim whitespace", " \t a \r\n", [](String& s) { return s.trim_left_whitespace() + s.trim_right_whitespace(); },
     [](String& s) { return s.trim_left_whitespace_w() + s.trim_right_whitespace_w(); }, 6, "a"},
    {"trim and unquote", "  \" a \"  ", [](String& s) { return s.trim_and_unquote(); },
     [](String& s) { return s.trim_and_unquote_w(); }, 8, "a"},
    {"trim line ends", "a \t\r\nb  \nc ", [](String& s) { return s.trim_line_ends(); },
     [](String& s) { return s.trim_line_ends_w(); }, 5, "a\r\nb\nc"},
    {"trim line starts", "a\n  \n  b", [](String& s) { return s.trim_line_starts(); },
     [](String& s) { return s.trim_line_starts_w(); }, 4, "a\n\nb"},
    {"pad front", "42", [](String& s) { return s.pad_to(5, '0', String::PAD_AT_START); },
     [](String& s) { return s.pad_to_w(5, L'0', String::PAD_AT_START); }, 3, "00042"},
    {"pad back", "42", [](String& s) { return s.pad_to(4, '.', 0); },
     [](String& s) { return s.pad_to_w(4, L'.', 0); }, 2, "42.."},
    {"pad cuts", "abcdef", [](String& s) { return s.pad_to(3, ' ', String::PAD_CUT); },
     [](String& s) { return s.pad_to_w(3, L' ', String::PAD_CUT); }, 3, "abc"},
    {"pad leaves longer text", "abcdef", [](String& s) { return s.pad_to(3, ' ', 0); },
     [](String& s) { return s.pad_to_w(3, L' ', 0); }, 0, "abcdef"},
    {"double space after periods", "A. B.  C.   D  E. ", [](String& s) { return s.double_space_after_periods(); },
     [](String& s) { return s.double_space_after_periods_w(); }, 2, "A.  B.  C.   D E. "},
    {"double space run at the end", "A.   ", [](String& s) { return s.double_space_after_periods(); },
     [](String& s) { return s.double_space_after_periods_w(); }, 2, "A. "},
    {"drop prefix char", "xab", [](String& s) { return s.drop_prefix_char('x') ? 1 : 0; },
     [](String& s) { return s.drop_prefix_wchar(L'x') ? 1 : 0; }, 1, "ab"},
    {"drop prefix", "abc", [](String& s) { return s.drop_prefix("ab") ? 1 : 0; },
     [](String& s) { return s.drop_prefix_w(L"ab") ? 1 : 0; }, 1, "c"},
    {"drop prefix too long", "ab", [](String& s) { return s.drop_prefix("abc") ? 1 : 0; },
     [](String& s) { return s.drop_prefix_w(L"abc") ? 1 : 0; }, 0, "ab"},
    {"drop prefix nocase", "ABC", [](String& s) { return s.drop_prefix_nocase("ab") ? 1 : 0; },
     [](String& s) { return s.drop_prefix_nocase_w(L"ab") ? 1 : 0; }, 1, "C"},
    {"drop suffix", "a.txt", [](String& s) { return s.drop_suffix(".txt") ? 1 : 0; },
     [](String& s) { return s.drop_suffix_w(L".txt") ? 1 : 0; }, 1, "a"},
    {"drop suffix nocase", "a.TXT", [](String& s) { return s.drop_suffix_nocase(".txt") ? 1 : 0; },
     [](String& s) { return s.drop_suffix_nocase_w(L".txt") ? 1 : 0; }, 1, "a"},
    {"drop suffix char", "ab/", [](String& s) { return s.drop_suffix_char('/') ? 1 : 0; },
     [](String& s) { return s.drop_suffix_char_w(L'/') ? 1 : 0; }, 1, "ab"},
    {"drop trailing newline", "a\n\r", [](String& s) { return s.drop_trailing_newline() ? 1 : 0; },
     [](String& s) { return s.drop_trailing_newline_w() ? 1 : 0; }, 1, "a"},
    {"drop trailing newline once", "a\n\n", [](String& s) { return s.drop_trailing_newline() ? 1 : 0; },
     [](String& s) { return s.drop_trailing_newline_w() ? 1 : 0; }, 1, "a\n"},
    {"drop before", "xxKEYyy", [](String& s) { return s.drop_before("key", false); },
     [](String& s) { return s.drop_before_w(L"key", false); }, 2, "KEYyy"},
    {"drop before absent", "xxKEYyy", [](String& s) { return s.drop_before("key", true); },
     [](String& s) { return s.drop_before_w(L"key", true); }, -1, "xxKEYyy"},
    {"drop through char", "a=b=c", [](String& s) { return s.drop_through_char('='); },
     [](String& s) { return s.drop_through_char_w(L'='); }, 2, "b=c"},
    {"ensure prefix char", "", [](String& s) { return s.ensure_prefix_char('/') ? 1 : 0; },
     [](String& s) { return s.ensure_prefix_wchar(L'/') ? 1 : 0; }, 1, "/"},
    {"ensure suffix char present", "a\\", [](String& s) { return s.ensure_suffix_char('\\') ? 1 : 0; },
     [](String& s) { return s.ensure_suffix_char_w(L'\\') ? 1 : 0; }, 0, "a\\"},
    {"ensure suffix", "file", [](String& s) { return s.ensure_suffix(".csv") ? 1 : 0; },
     [](String& s) { return s.ensure_suffix_w(L".csv") ? 1 : 0; }, 1, "file.csv"},
    {"ensure suffix present", "file.csv", [](String& s) { return s.ensure_suffix(".csv") ? 1 : 0; },
     [](String& s) { return s.ensure_suffix_w(L".csv") ? 1 : 0; }, 0, "file.csv"},
    {"ensure suffix last n", "file.tsv", [](String& s) { return s.ensure_suffix(".csv", 2) ? 1 : 0; },
     [](String& s) { return s.ensure_suffix_w(L".csv", 2) ? 1 : 0; }, 0, "file.tsv"},
    {"count leading in set", "  \tx ", [](String& s) { return s.count_leading_in_set(" \t"); },
     [](String& s) { return s.count_leading_in_set_w(L" \t"); }, 3, "  \tx "},
    {"count chars in set", "a,b;c,", [](String& s) { return s.count_chars_in_set(",;", 2, 3); },
     [](String& s) { return s.count_chars_in_set_w(L",;", 2, 3); }, 1, "a,b;c,"},
    {"count char unquoted", "a,\"b,c\",d", [](String& s) { return s.count_char_unquoted(','); },
     [](String& s) { return s.count_char_unquoted_w(L','); }, 2, "a,\"b,c\",d"},
    {"numbered name", "name009", [](String& s) { return s.increment_trailing_number(1, INT_MIN, false); },
     [](String& s) { return s.increment_trailing_number_w(1, INT_MIN, false); }, 10, "name010"},
    {"numbered name default", "copy", [](String& s) { return s.increment_trailing_number(1, 2, false); },
     [](String& s) { return s.increment_trailing_number_w(1, 2, false); }, 2, "copy2"},
    {"numbered name no default", "copy", [](String& s) { return s.increment_trailing_number(1, INT_MIN, false); },
     [](String& s) { return s.increment_trailing_number_w(1, INT_MIN, false); }, INT_MIN, "copy"},
    {"numbered name negative", "x-5", [](String& s) { return s.increment_trailing_number(1, INT_MIN, false); },
     [](String& s) { return s.increment_trailing_number_w(1, INT_MIN, false); }, -4, "x-4"},
    {"numbered name minus separates", "x-5", [](String& s) { return s.increment_trailing_number(1, INT_MIN, true); },
     [](String& s) { return s.increment_trailing_number_w(1, INT_MIN, true); }, 6, "x-6"},
    {"numbered name pads after the sign", "x-005", [](String& s) { return s.increment_trailing_number(1, INT_MIN, false); },
     [](String& s) { return s.increment_trailing_number_w(1, INT_MIN, false); }, -4, "x-004"},
    {"numbered name grows", "v99", [](String& s) { return s.increment_trailing_number(1, INT_MIN, false); },
     [](String& s) { return s.increment_trailing_number_w(1, INT_MIN, false); }, 100, "v100"},
};

}  // namespace

TEST(StringEditing, TableThroughBothWidths) {
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(c.what);
    // Each width starts from its own String made from the same source, so the first edit can't
    // influence the second.
    String s = make(c.before);
    EXPECT_EQ(c.narrow_edit(s), c.result);
    EXPECT_EQ(text(s), c.after);
    String w = make_w(c.before);
    EXPECT_EQ(c.wide_edit(w), c.result);
    // Wide results are converted back, so both widths are held to one expected text.
    EXPECT_EQ(narrow(w), c.after);
  }
}

TEST(StringEditing, CutAtCharacters) {
  String s = make("key=value=x");
  // The first separator counts, and it stays at the end of the remaining text.
  EXPECT_EQ(text(s.cut_after_char('=')), "value=x");
  EXPECT_EQ(text(s), "key=");
  s = make("key=value");
  // The separator stays too, but now at the front of what is left.
  EXPECT_EQ(text(s.cut_before_char('=')), "key");
  EXPECT_EQ(text(s), "=value");
  s = make("key=value");
  // Here the separator goes from both sides.
  EXPECT_EQ(text(s.cut_through_char('=')), "key");
  EXPECT_EQ(text(s), "value");
  s = make("novalue");
  // Without a separator this form returns nothing and leaves the text whole.
  EXPECT_EQ(text(s.cut_after_char('=')), "");
  EXPECT_EQ(text(s), "novalue");
  // The through form instead treats the whole text as the part before the separator, which empties
  // the String.
  EXPECT_EQ(text(s.cut_through_char('=')), "novalue");
  EXPECT_TRUE(s.is_empty());
  String w = make_w("a;b");
  // The wide form also drops the separator: "b" is left, where the narrow form above leaves
  // "=value" with its separator.
  EXPECT_EQ(narrow(w.cut_before_char_w(L';')), "a");
  EXPECT_EQ(narrow(w), "b");
  w = make_w("ab, cd");
  // The search starts at index 1, so 'a' stays and the cut ends before the comma.
  EXPECT_EQ(narrow(w.cut_until_any_of_w(L",;", 1)), "b");
  EXPECT_EQ(narrow(w), "a, cd");
  // Takes the unbroken run of set characters that starts at index 1, the comma and the space.
  EXPECT_EQ(narrow(w.cut_run_in_set_w(L", ", 1)), ", ");
  EXPECT_EQ(narrow(w), "acd");
  // A null set and a negative position both give an empty result.
  EXPECT_EQ(w.cut_run_in_set_w(nullptr, 0).length, 0);
  EXPECT_EQ(w.cut_run_in_set_w(L"a", -1).length, 0);
}

TEST(StringEditing, CutLeadingNumberAndPops) {
  String s = make("size -42px");
  // Everything up to the end of the number is removed, including the word before it, and the minus
  // belongs to the value.
  EXPECT_EQ(s.cut_leading_number(), -42);
  EXPECT_EQ(text(s), "px");
  // INT_MIN means that no number was found; the text is then left alone.
  EXPECT_EQ(s.cut_leading_number(), INT_MIN);
  EXPECT_EQ(text(s), "px");
  EXPECT_EQ(s.pop_front_byte(), 'p');
  EXPECT_EQ(s.pop_back_byte(), 'x');
  // An empty String gives 0, which can't be told from a stored zero byte.
  EXPECT_EQ(s.pop_back_byte(), 0);
  String w = make_w("ab");
  EXPECT_EQ(w.pop_front_wchar(), L'a');
  EXPECT_EQ(narrow(w), "b");
}

TEST(StringEditing, SplitInTwo) {
  String s = make("key=value");
  String before, after;
  // The separator belongs to neither part, and the source is only read.
  EXPECT_TRUE(s.split_at_char('=', before, after));
  EXPECT_EQ(text(before), "key");
  EXPECT_EQ(text(after), "value");
  EXPECT_FALSE(s.split_at_char(':', before, after));
  // Index 9 is the length of the text, and splitting there fails because there is no character to
  // drop.
  EXPECT_FALSE(s.split_at(9, before, after));
  EXPECT_TRUE(s.split_at_any_of(":=", before, after));
  EXPECT_EQ(text(after), "value");
  // The whole match "=v" disappears, so the second part starts with 'a'.
  EXPECT_TRUE(s.split_at_text("=v", before, after));
  EXPECT_EQ(text(after), "alue");
  EXPECT_EQ(text(s), "key=value");
  String w = make_w("a::b");
  EXPECT_TRUE(w.split_at_text_w(L"::", before, after));
  EXPECT_EQ(narrow(before), "a");
  EXPECT_EQ(narrow(after), "b");
  // The character at the index is dropped even at 0: the head is empty and the second colon opens
  // the tail.
  EXPECT_TRUE(w.split_at_w(0, before, after));
  EXPECT_EQ(before.length, 0);
  EXPECT_EQ(narrow(after), "::b");

  // Either part may be the String itself.
  struct Case {
    const char* name;
    // The lambdas choose which output is the source itself; the second String takes the other
    // part.
    bool (*split)(String& s, String& other);
    const char* self;
    const char* other;
  } cases[] = {
      {"at an index, head kept", [](String& s, String& o) { return s.split_at(0, s, o); }, "",
       "ey=value"},
      {"at a char, head kept", [](String& s, String& o) { return s.split_at_char('=', s, o); },
       "key", "value"},
      {"at a char, tail kept", [](String& s, String& o) { return s.split_at_char('=', o, s); },
       "value", "key"},
      {"at any of, tail kept", [](String& s, String& o) { return s.split_at_any_of("=", o, s); },
       "value", "key"},
      {"at a text, head kept", [](String& s, String& o) { return s.split_at_text("=v", s, o); },
       "key", "alue"},
      {"at a text, tail kept", [](String& s, String& o) { return s.split_at_text("y=", o, s); },
       "value", "ke"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    String self = make("key=value");
    String other;
    // One output is the text being split, so both parts must be secured before that output is
    // written. For "key=value" with the head kept, writing "key" first would cut off "value".
    EXPECT_TRUE(c.split(self, other));
    EXPECT_EQ(text(self), c.self);
    EXPECT_EQ(text(other), c.other);
  }
  String ws = make_w("a::b");
  String wo;
  // The same overlap is checked for wide text, first with the head kept and then with the tail.
  EXPECT_TRUE(ws.split_at_text_w(L"::", ws, wo));
  EXPECT_EQ(narrow(ws), "a");
  EXPECT_EQ(narrow(wo), "b");
  ws = make_w("a,b");
  EXPECT_TRUE(ws.split_at_char_w(L',', wo, ws));
  EXPECT_EQ(narrow(ws), "b");
  EXPECT_EQ(narrow(wo), "a");
}

TEST(StringEditing, LinesAndTruncation) {
  String s = make("one\r\ntwo\nthree");
  // CR and LF count as one break and both are removed: 3 + 2 = 5.
  EXPECT_EQ(s.drop_first_line(), 5);
  EXPECT_EQ(text(s), "two\nthree");
  // The line keeps its own break; just the text behind it goes.
  EXPECT_TRUE(s.keep_first_line());
  EXPECT_EQ(text(s), "two\n");
  String single = make("x");
  // A text without a break is not treated as one line to drop: nothing is removed, and keeping the
  // first line reports false.
  EXPECT_EQ(single.drop_first_line(), 0);
  EXPECT_FALSE(single.keep_first_line());

  s = make("a b\tc");
  EXPECT_TRUE(s.truncate_at_whitespace());
  EXPECT_EQ(text(s), "a");
  s = make("a/b/c");
  // Cuts behind the last separator, so the slash stays.
  EXPECT_TRUE(s.truncate_after_last_char('/'));
  EXPECT_EQ(text(s), "a/b/");
  // Works on "a/b/" now: the last slash is the final byte, and it is the part that goes.
  EXPECT_TRUE(s.truncate_at_last_char('/'));
  EXPECT_EQ(text(s), "a/b");
  // This overload takes a string, while the call after it passes a single character.
  EXPECT_TRUE(s.truncate_at_char("/"));
  EXPECT_EQ(text(s), "a");
  EXPECT_FALSE(s.truncate_at_char('/'));

  String w = make_w("abc");
  // Three units are already within the limit, so the result is false and nothing changes.
  EXPECT_FALSE(w.truncate_w(3));
  EXPECT_EQ(narrow(w), "abc");
  EXPECT_TRUE(w.truncate_w(2));
  EXPECT_EQ(narrow(w), "ab");
  w = make_w("ab;cd");
  EXPECT_TRUE(w.truncate_at_wchar(L';'));
  EXPECT_EQ(narrow(w), "ab");
  w = make_w("ab--cd");
  EXPECT_TRUE(w.truncate_at_text_w(L"--"));
  EXPECT_EQ(narrow(w), "ab");
}

TEST(StringEditing, CombiningMarksCountWithTheirBase) {
  // Six units, three visible characters: 'e' with one mark, 'a' with two and a plain 'b'.
  String w = make_w(std::wstring(L"e\u0301a\u0300\u0301b"));
  EXPECT_EQ(w.count_chars_w(), 3);
  // Keeps two characters together with their marks, which is five units; a cut by units would
  // separate a mark from its base.
  EXPECT_TRUE(w.truncate_visible_w(2));
  EXPECT_EQ(text_test::text_w(w), std::wstring(L"e\u0301a\u0300\u0301"));
  // With this flag the width is counted in visible characters, so 2 are missing to reach 4.
  // Counted in units, the text would already be 5 long and get no padding.
  EXPECT_EQ(w.pad_to_w(4, L'.', 1), 2);
  EXPECT_EQ(text_test::text_w(w), std::wstring(L"e\u0301a\u0300\u0301.."));
}

TEST(StringEditing, RemoveSubstringsAndRuns) {
  String w = make_w("aXbxXc");
  // With false, case is ignored, so "X", "x" and "X" all match; the 5 is an upper limit on
  // removals.
  EXPECT_EQ(w.remove_substring_w(L"x", 5, false), 3);
  EXPECT_EQ(narrow(w), "abc");
  w = make_w("xxx");
  // After the first match a single 'x' is left, which no longer matches, so the count is 1.
  EXPECT_EQ(w.remove_substring_w(L"xx", 5, true), 1);
  EXPECT_EQ(narrow(w), "x");
  w = make_w("bbAbA");  // the text to remove is the String's own tail
  // The search text "bA" lies at the end of the block being shortened. It must be saved first, or
  // the first removal would change what is searched for.
  EXPECT_EQ(w.remove_substring_w(w.c_str_w() + 3, 2, true), 2);
  EXPECT_EQ(narrow(w), "b");
  w = make_w("a \t b");
  // The run is taken from index 2 onward; the space at index 1 lies before it and stays.
  EXPECT_EQ(w.remove_whitespace_run_w(2, true), 2);
  EXPECT_EQ(narrow(w), "a b");
  w = make_w("a \t b");
  // With false a single whitespace unit is removed, even though more follow.
  EXPECT_EQ(w.remove_whitespace_run_w(1, false), 1);
  EXPECT_EQ(narrow(w), "a\t b");
  // With true the rest of the run from index 1 goes, the tab and the space.
  EXPECT_EQ(w.remove_whitespace_run_w(1, true), 2);
  EXPECT_EQ(narrow(w), "ab");
  // Index 0 holds a letter, and index 9 in the next check is outside the text; both remove
  // nothing.
  EXPECT_EQ(w.remove_whitespace_run_w(0, true), 0);
  EXPECT_EQ(w.remove_whitespace_run_w(9, true), 0);
  EXPECT_TRUE(w.remove_w(1, INT_MAX));
  EXPECT_EQ(narrow(w), "a");
}

TEST(StringEditing, LeadingZerosAndSmallTidies) {
  String s = make("0007");
  EXPECT_EQ(s.strip_leading_zeros(), 3);
  EXPECT_EQ(text(s), "7");
  s = make("000");
  // No last zero is kept: a text of zeros alone ends up empty, so callers who need a digit must
  // add it.
  EXPECT_EQ(s.strip_leading_zeros(), 3);
  EXPECT_TRUE(s.is_empty());
  s = make("-007");
  // The sign is stepped over and kept; just the two zeros behind it count.
  EXPECT_EQ(s.strip_leading_zeros(), 2);
  EXPECT_EQ(text(s), "-7");
  s = make("[x]");
  EXPECT_TRUE(s.strip_enclosing_pair('[', ']'));
  EXPECT_EQ(text(s), "x");
  s = make("abc");
  s.reverse();
  EXPECT_EQ(text(s), "cba");
  s = make("a'b'");
  // Returns the number of quotes added, one for each of the two found.
  EXPECT_EQ(s.double_char('\''), 2);
  EXPECT_EQ(text(s), "a''b''");
  EXPECT_TRUE(make(" \r\n\t").is_blank());
  // No text at all counts as blank.
  EXPECT_TRUE(String().is_blank());
  EXPECT_FALSE(make(" x").is_blank());
  // The last character of an empty String reads as zero, so a test for '\0' succeeds there.
  EXPECT_TRUE(String().last_char_is('\0'));
  EXPECT_TRUE(make("ab").last_char_is('b'));
}

TEST(StringEditing, PrefixesAndSuffixesFromTheEnd) {
  String s = make("a/b/c");
  // The separator is included: "a/b/" makes 4.
  EXPECT_EQ(s.drop_through_last_char('/'), 4);
  EXPECT_EQ(text(s), "c");
  // Absence is -1 here, because 0 could be mistaken for a count of removed characters.
  EXPECT_EQ(s.drop_through_last_char('/'), -1);
  s = make("a/b\\c");
  // The last match of either character is the backslash at index 3; it stays at the front of the
  // rest.
  EXPECT_EQ(s.drop_before_last_of("/\\"), 3);
  EXPECT_EQ(text(s), "\\c");
  String w = make_w("a/b\\c");
  EXPECT_EQ(w.drop_through_last_of_w(L"/\\"), 4);
  EXPECT_EQ(narrow(w), "c");
  // This form reports 0, not -1, when nothing matches, so the two can't be checked the same way.
  EXPECT_EQ(w.drop_through_last_of_w(L"/"), 0);
  w = make_w("a.b.c");
  // Three units go and the last dot remains in front.
  EXPECT_EQ(w.drop_before_last_char_w(L'.'), 3);
  EXPECT_EQ(narrow(w), ".c");
  w = make_w("x;y,z");
  EXPECT_EQ(w.drop_leading_set_w(L",;"), 3);
  EXPECT_EQ(narrow(w), ",z");
  // Just the one leading unit is removed, and only because it is in the set.
  EXPECT_TRUE(w.drop_first_wchar_in_set(L",;"));
  EXPECT_EQ(narrow(w), "z");
  s = make("www.x");
  // False means the prefix was already there and nothing was added.
  EXPECT_FALSE(s.ensure_prefix("www."));
  EXPECT_TRUE(s.ensure_prefix("http://"));
  EXPECT_EQ(text(s), "http://www.x");
  w = make_w("HTTP://x");
  // A prefix that differs just in case counts as present, so it is not added a second time.
  EXPECT_FALSE(w.ensure_prefix_nocase_w(L"http://"));
  EXPECT_TRUE(w.drop_prefix_nocase_w(make_w("http://")));
  EXPECT_EQ(narrow(w), "x");
  s = make("ABC");
  EXPECT_TRUE(s.drop_prefix_nocase(make("ab")));
  EXPECT_EQ(text(s), "C");
}

TEST(StringEditing, CountsAndWalks) {
  String s = make("ab ab aB");
  // Case matters by default, so the final "aB" is left out.
  EXPECT_EQ(s.count_occurrences("ab"), 2);
  // The second argument is the start and the third lets case be ignored, which brings in the last
  // match.
  EXPECT_EQ(s.count_occurrences("ab", 0, 1), 3);
  // Starting at 1 skips the first "ab".
  EXPECT_EQ(s.count_occurrences("ab", 1), 1);
  // An empty search text counts as zero matches, since it would otherwise match at each position
  // without moving on.
  EXPECT_EQ(s.count_occurrences(""), 0);
  // Matches don't overlap: after one at 0 the search goes on at 2, so "aaaa" has 2 and not 3.
  EXPECT_EQ(make("aaaa").count_occurrences("aa"), 2);
  EXPECT_EQ(make("a\xE9\xFF").count_high_bytes(), 2);
  // Counts units above 0x7F, whether Latin-1 or beyond.
  EXPECT_EQ(make_w(L"a\u00E9\u4E00").count_non_ascii_w(), 2);
  EXPECT_EQ(make_w("abca").count_wchar(L'a'), 2);
  s = make("x...");
  EXPECT_EQ(s.count_trailing_char('.'), 3);
  EXPECT_EQ(make("ab12").count_trailing_matching(is_digit), 2);
  EXPECT_EQ(s.replace_trailing_run('.', '!'), 3);
  EXPECT_EQ(text(s), "x!!!");

  s = make("aa  \r\nb");
  // The skip methods take the position by reference and move it, so each call below starts where
  // the one before stopped.
  int pos = 0;
  EXPECT_EQ(s.skip_char(pos, 'a'), 2);
  // Line breaks count as whitespace: two spaces, CR and LF bring the position from 2 to 6.
  EXPECT_EQ(s.skip_whitespace(pos), 4);
  EXPECT_EQ(pos, 6);
  pos = 4;
  // CR LF is passed as a single break, from 4 to 6.
  EXPECT_TRUE(s.skip_line_break(pos));
  EXPECT_EQ(pos, 6);
  EXPECT_TRUE(s.skip_line_break_back(pos));
  EXPECT_EQ(pos, 4);
  // The character before index 4 is a space, so there is no break to step back over.
  EXPECT_FALSE(s.skip_line_break_back(pos));
  String w = make_w("\n\rx");
  pos = 0;
  // LF CR is accepted as one break as well, in both directions.
  EXPECT_TRUE(w.skip_line_break_w(pos));
  EXPECT_EQ(pos, 2);
  EXPECT_TRUE(w.skip_line_break_back_w(pos));
  EXPECT_EQ(pos, 0);
  pos = 0;
  EXPECT_EQ(make_w("  x").skip_whitespace_w(pos), 2);
}

TEST(StringEditing, LengthAndCopies) {
  String s = make("abc");
  int cap = s.capacity;
  // The two zero bytes behind the text take up room too, so cap - 2 is the greatest length that
  // fits. False means the block was not replaced, though the length has changed.
  EXPECT_FALSE(s.length_grow_to(cap - 2, 0));
  EXPECT_EQ(s.length, cap - 2);
  EXPECT_EQ(s.data[s.length], 0);
  // This length exceeds the block, so a larger one is needed and true is returned.
  EXPECT_TRUE(s.length_grow_to(cap + 10, 8));
  EXPECT_EQ(s.length, cap + 10);
  // Just the three old bytes are checked; the added ones have no promised value.
  EXPECT_EQ(std::string(s.data, 3), "abc");

  String w = make_w("hello");
  wchar_t buf[8];
  // The limit excludes the terminator: 3 characters need 4 units. Cutting the text still counts as
  // success.
  EXPECT_TRUE(w.copy_to_w(buf, 3));
  EXPECT_EQ(std::wstring(buf), L"hel");
  // Seven characters plus the terminator fill the 8 units, so 7 is the greatest limit this buffer
  // allows.
  EXPECT_TRUE(w.copy_to_w(buf, 7));
  EXPECT_EQ(std::wstring(buf), L"hello");
  EXPECT_FALSE(w.copy_to_w(nullptr, 3));
  EXPECT_FALSE(w.copy_to_w(buf, -1));
}

TEST(StringEditing, AddToNumber) {
  String w = make_w("page 9 of 12");
  // Works on the first number found from the start index; 9 becomes 10 and the text grows by one
  // unit.
  EXPECT_EQ(w.add_to_number_w(1, 0), 10);
  EXPECT_EQ(narrow(w), "page 10 of 12");
  // Index 7 lies behind the "10", so the search finds 12 and 12 - 2 gives 10.
  EXPECT_EQ(w.add_to_number_w(-2, 7), 10);
  EXPECT_EQ(narrow(w), "page 10 of 10");
  w = make_w("none");
  // Without a number the amount itself is appended and returned, as if the number had been 0.
  EXPECT_EQ(w.add_to_number_w(5, 0), 5);
  EXPECT_EQ(narrow(w), "none5");
}

TEST(EditingHelpers, MultiStringLength) {
  EXPECT_EQ(multi_string_length(nullptr), 0);
  // The literal adds its own zero, so the bytes are 'a', 0, 'b', 'c', 0, 0. All 6 count, including
  // the zero that ends the list.
  EXPECT_EQ(multi_string_length("a\0bc\0"), 6);
  // An empty list still takes two zero bytes, while a null pointer gives 0.
  EXPECT_EQ(multi_string_length("\0"), 2);
}

TEST(EditingHelpers, ComparisonOperators) {
  struct Op {
    const wchar_t* text;
    // 1 equal, 2 not equal, 3 at most, 4 at least, 5 less, 6 greater, -1 no operator. Both orders
    // of "<=" and ">=" give the same code.
    int code;
    // Units the cursor must move; it stays in place when there is no operator, as with a lone "!".
    int advance;
  };
  const Op ops[] = {{L"=x", 1, 1}, {L"==x", 1, 2}, {L"<>", 2, 2}, {L"!=", 2, 2}, {L"<=", 3, 2},
                    {L"=<", 3, 2}, {L">=", 4, 2},  {L"=>", 4, 2}, {L"<1", 5, 1}, {L">", 6, 1},
                    {L"!", -1, 0}, {L"x", -1, 0},  {L"", -1, 0}};
  for (const Op& op : ops) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(op.text)));
    // Each row gets its own cursor, because the parser moves it through the pointer.
    const wchar_t* cursor = op.text;
    EXPECT_EQ(parse_comparison_operator_w(&cursor), op.code);
    EXPECT_EQ(cursor, op.text + op.advance);
    // This form takes the text directly, so the caller learns the code but not how far to advance.
    EXPECT_EQ(parse_comparison_operator_w_at(op.text), op.code);
  }
}

namespace {
// An indexed collection of positions as remove_positions reads it.
struct Positions {
  std::vector<int> items;
  // Declared after items on purpose of order: members are initialized as declared, and the
  // constructor reads items.size() once v has been moved from.
  int count;
  explicit Positions(std::vector<int> v) : items(std::move(v)), count(static_cast<int>(items.size())) {}
  // Gives null for an index outside the collection. The pointer leads into items and stays valid
  // while the vector is not changed.
  const int* get(int i) const { return i >= 0 && i < count ? &items[static_cast<size_t>(i)] : nullptr; }
};
}  // namespace

TEST(StringEditing, RemovePositions) {
  // The last row lists a duplicate and two positions outside the text. Those are passed over, so
  // removed counts characters taken out, 1, and not the 4 entries.
  struct Case {
    const char* before;
    std::vector<int> positions;
    int removed;
    const char* after;
  };
  const Case cases[] = {
      {"abcdef", {0, 2, 5}, 3, "bde"},
      {"abcdef", {1, 2, 3}, 3, "aef"},
      {"abc", {0, 1, 2}, 3, ""},
      {"abc", {}, 0, "abc"},
      {"abc", {1, 1, 7, -2}, 1, "ac"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    // The same positions serve both widths, so for wide text they are unit indexes, not byte
    // offsets.
    Positions p(c.positions);
    String s = make(c.before);
    EXPECT_EQ(s.remove_positions(p), c.removed);
    EXPECT_EQ(text(s), c.after);
    String w = make_w(c.before);
    EXPECT_EQ(w.remove_positions_w(p), c.removed);
    EXPECT_EQ(narrow(w), c.after);
  }
}
