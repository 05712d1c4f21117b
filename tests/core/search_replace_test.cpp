// The search-and-replace engine and the small replace functions.
#include <gtest/gtest.h>

#include <string>

#include "qx/core/replace_options.h"
#include "qx/core/string.h"
#include "qx/core/text_search.h"
#include "tests/support/string_literals.h"

namespace {

// length counts bytes, so half of it is the number of UTF-16 units.
std::wstring wstr(const String& s) { return std::wstring(s.c_str_w(), s.length / 2); }

// The fields between find and expected are copied into a ReplaceOptions record. result is what
// search_replace returns: normally a count, but with flag 8 the position of the occurrence, or -1
// if there is none.
struct ReplaceCase {
  const char* text;
  const char* find;
  const char* replacement;
  unsigned flags;
  int start;
  int skip;
  int max_count;
  const char* expected;
  int result;
};

// A callback returns true to decline an occurrence and false to let it be replaced.
bool decline_all(String&, ReplaceOptions&, int, int) { return true; }

// Declines occurrences at odd positions and counts the calls in user_data.
bool decline_odd(String&, ReplaceOptions& o, int position, int) {
  ++o.user_data;
  return position % 2 != 0;
}

// Returning false accepts the occurrence at hand; the flag set here takes effect from the next one
// on.
bool abort_after_first(String&, ReplaceOptions& o, int, int) {
  o.aborted = 1;
  return false;
}

}  // namespace

TEST(SearchReplace, CasesTable) {
  // The same search appears with shorter, equal and longer replacements because the order in which
  // occurrences are written depends on that difference. In "abcab" the pair "ab" stands at 0 and
  // 3; with skip 1 and max 1 only the one at 3 is replaced, yet the result is 2. Each '?' or '*'
  // in the replacement takes the text matched by the corresponding one in the search: "a?c?e" on
  // "abcde" captures b and d, so "?-?" gives "b-d". A surplus '?' stays as it is, while a surplus
  // '*' yields nothing.
  const ReplaceCase cases[] = {
      {"abcab", "ab", "xy", 0, 0, 0, INT_MAX, "xycxy", 2},
      {"abcab", "ab", "x", 0, 0, 0, INT_MAX, "xcx", 2},
      {"abcab", "ab", "xyz", 0, 0, 0, INT_MAX, "xyzcxyz", 2},
      {"abcab", "ab", "", 0, 0, 0, INT_MAX, "c", 2},
      {"abab", "ab", "", 0, 0, 0, INT_MAX, "", 2},
      // Skip 1, max 1: only the second is replaced; the passed-over one counts.
      {"abcab", "ab", "x", 0, 0, 1, 1, "abcx", 2},
      {"abcab", "ab", "xy", 0, 0, 1, 1, "abcxy", 2},
      {"abcab", "ab", "xyz", 0, 0, 1, 1, "abcxyz", 2},
      {"abcab", "ab", "x", 0, 0, 2, INT_MAX, "abcab", 2},  // all passed over
      {"abcab", "ab", "x", 0, 0, 0, 1, "xcab", 1},
      {"abcab", "ab", "x", 0, 1, 0, INT_MAX, "abcx", 1},  // from start 1
      // First only: the position instead of a count.
      {"abcab", "b", "X", 8, 0, 0, INT_MAX, "aXcab", 1},
      {"abcab", "b", "XY", 8, 0, 0, INT_MAX, "aXYcab", 1},
      {"abcab", "q", "X", 8, 0, 0, INT_MAX, "abcab", -1},
      {"abcab", "q", "X", 0, 0, 0, INT_MAX, "abcab", 0},
      // Backwards from the end.
      {"abcab", "ab", "x", 0x20, 5, 0, 1, "abcx", 1},
      {"abcab", "ab", "XY", 0x20 | 8, 5, 0, INT_MAX, "abcXY", 3},
      {"abcabc", "bc", "Q", 0x20, 6, 0, INT_MAX, "aQaQ", 2},
      // Case-insensitive and whole-word search flags pass through.
      {"Cat cat concat", "CAT", "dog", 1 | 2, 0, 0, INT_MAX, "dog dog concat", 2},
      // '?' substitution.
      {"abcde", "a?c?e", "?-?", 4, 0, 0, INT_MAX, "b-d", 1},
      {"abc", "a?c", "??", 4, 0, 0, INT_MAX, "b?", 1},
      {"axc ayc", "a?c", "<?>", 4, 0, 0, INT_MAX, "<x> <y>", 2},
      {"axc ayc", "a?c", "?-?", 4, 0, 0, INT_MAX, "x-? y-?", 2},  // same length
      // '*' wildcard mode.
      {"x<ab>y", "<*>", "[*]", 0x80000, 0, 0, INT_MAX, "x[ab]y", 1},
      {"<a> <bc>", "<*>", "*!", 0x80000, 0, 0, INT_MAX, "a! bc!", 2},
      {"<a> <bc>", "<*>", "[*]", 0x80000, 0, 1, INT_MAX, "<a> [bc]", 1},
      {"<a> <bc>", "<*>", "[*]", 0x80000 | 8, 0, 0, INT_MAX, "[a] <bc>", 0},
      {"k=v;", "*=*;", "x", 0x80000, 0, 0, INT_MAX, "k=v;", 0},  // leading '*' never matches
      {"a1b2c", "a*b*c", "*+*+*", 0x80000, 0, 0, INT_MAX, "1+2+", 1},  // extra '*' inserts nothing
      {"a?b", "a*b", "[*]", 0x80000 | 0x20, 3, 0, INT_MAX, "a?b", 0},
      // Invalid input changes nothing.
      {"abc", "", "x", 0, 0, 0, INT_MAX, "abc", 0},
      {"abc", "b", "x", 0, 0, 0, 0, "abc", 0},
      {"abc", "b", "x", 8, 0, 0, -1, "abc", -1},
  };
  // Both the text and the return value are checked, since a row such as skip 2 returns 2 while the
  // text stays unchanged.
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.find + " -> " + c.replacement);
    String text(c.text);
    // Each row gets a fresh record because a run writes to it: flags may be cleared, and position
    // and current are set.
    ReplaceOptions o;
    o.flags = c.flags;
    o.start = c.start;
    o.skip = c.skip;
    o.max_count = c.max_count;
    o.find_text.assign(c.find);
    o.replacement.assign(c.replacement);
    EXPECT_EQ(text.search_replace(o), c.result);
    EXPECT_EQ(str(text), c.expected);
  }
}

TEST(SearchReplace, RecordDefaultsAndReportedValues) {
  ReplaceOptions o;
  EXPECT_EQ(o.flags, 0u);
  EXPECT_EQ(o.max_count, INT_MAX);
  EXPECT_EQ(o.position, -1);
  EXPECT_EQ(o.callback, nullptr);

  String text("abcab");
  o.find_text.assign("ab");
  o.replacement.assign("x");
  o.flags = FIND_RETURN_END;  // cleared by the engine: the search still reports starts
  EXPECT_EQ(text.search_replace(o), 2);
  EXPECT_EQ(o.flags, 0u);
  EXPECT_EQ(str(text), "xcx");
  // The position refers to the shortened text: the second occurrence was at 3, but its "x" lands
  // at 2 in "xcx".
  EXPECT_EQ(o.position, 2);  // shorter: the last replacement written
  EXPECT_EQ(str(o.current), "x");

  String longer("abcab");
  o.replacement.assign("xyz");
  EXPECT_EQ(longer.search_replace(o), 2);
  // The occurrences are at 0 and 3, and walking backwards ends with the one at 0. So position is
  // the place handled last, not necessarily the last one in the text.
  EXPECT_EQ(o.position, 0);  // longer: written walking backwards

  String same("abcab");
  o.replacement.assign("XY");
  EXPECT_EQ(same.search_replace(o), 2);
  EXPECT_EQ(o.position, 3);  // same length: the occurrence handled last
}

TEST(SearchReplace, Callbacks) {
  // Shorter, equal and longer replacements are all tried, since declining has to work whichever
  // way the text is rewritten.
  for (const char* replacement : {"x", "xy", "xyz"}) {
    SCOPED_TRACE(replacement);
    String text("abcab");
    ReplaceOptions o;
    o.find_text.assign("ab");
    o.replacement.assign(replacement);
    o.callback = decline_all;
    // A declined occurrence is not counted, unlike one passed over by skip.
    EXPECT_EQ(text.search_replace(o), 0);
    EXPECT_EQ(str(text), "abcab");
  }
  // Occurrences at odd positions are declined.
  String text("b.b.b.b");
  ReplaceOptions o;
  o.find_text.assign("b");
  o.replacement.assign("XX");
  o.callback = decline_odd;
  // The callback sees positions in the original text: 0, 2, 4 and 6. Counted in the growing text
  // they would be 0, 3, 6 and 9, and two would be declined.
  EXPECT_EQ(text.search_replace(o), 4);  // all at even positions
  // The callback runs once for each occurrence, even though the longer replacement makes the text
  // grow.
  EXPECT_EQ(o.user_data, 4);
  String odd(".b.b");
  o.user_data = 0;
  EXPECT_EQ(odd.search_replace(o), 0);
  EXPECT_EQ(str(odd), ".b.b");

  // Once aborted, later occurrences are declined without a call.
  String aborting("ababab");
  ReplaceOptions a;
  a.find_text.assign("ab");
  a.replacement.assign("Z");
  a.callback = abort_after_first;
  // The accepted first occurrence is still replaced and counted; the two after it stay.
  EXPECT_EQ(aborting.search_replace(a), 1);
  EXPECT_EQ(str(aborting), "Zabab");
  EXPECT_EQ(a.aborted, 1);
  // With aborted set, the record declines by itself, which is how the remaining occurrences are
  // kept.
  EXPECT_TRUE(a.call_match_callback(aborting, 0, 1));

  ReplaceOptions none;
  // Without a callback nothing is declined, so a plain replacement needs no special setup.
  EXPECT_FALSE(none.call_match_callback(aborting, 0, 1));
}

TEST(SearchReplace, Utf16) {
  String text = wide(L"abcab");
  ReplaceOptions o;
  o.find_text = wide(L"ab");
  o.replacement = wide(L"xyz");
  EXPECT_EQ(text.search_replace_w(o), 2);
  EXPECT_EQ(wstr(text), L"xyzcxyz");

  String q = wide(L"abcde");
  EXPECT_EQ(q.replace_all_w(L"a?c?e", L"?-?", 4), 1);
  EXPECT_EQ(wstr(q), L"b-d");

  String w = wide(L"x<ab>y");
  EXPECT_EQ(w.replace_all_w(L"<*>", L"[*]", FIND_WILDCARD), 1);
  EXPECT_EQ(wstr(w), L"x[ab]y");

  String s = wide(L"abcab");
  // With flag 8 the 1 is the position of the first "b", not a count.
  EXPECT_EQ(s.replace_all_w(L"b", L"X", 8), 1);
  EXPECT_EQ(wstr(s), L"aXcab");
}

TEST(SearchReplace, SmallReplaceFunctions) {
  String a("abcab");
  // These are the values of the skip 1, max 1 row above: the passed-over occurrence counts, so one
  // replacement returns 2.
  EXPECT_EQ(a.replace_all("ab", "x", 0, 0, 1, 1), 2);
  EXPECT_EQ(str(a), "abcx");
  String b("a.b.c");
  EXPECT_EQ(b.replace_all(".", String("::")), 2);
  EXPECT_EQ(str(b), "a::b::c");
  String c("a-b-c");
  EXPECT_EQ(c.replace_all_with_char("-", '+'), 2);
  EXPECT_EQ(str(c), "a+b+c");
  String d("abab");
  EXPECT_EQ(d.replace_all("ab", 1, "xy", 1), 2);  // lengths given: a -> x
  EXPECT_EQ(str(d), "xbxb");

  String f("one two two");
  EXPECT_TRUE(f.replace_first("two", "2"));
  EXPECT_EQ(str(f), "one 2 two");
  EXPECT_FALSE(f.replace_first("three", "3"));
  String fw = wide(L"one two");
  EXPECT_TRUE(fw.replace_first_w(L"two", L"2"));
  EXPECT_EQ(wstr(fw), L"one 2");

  String r("banAna");
  // The last argument asks for an exact case match, so the capital A stays. The call below passes
  // false, and that A is then the one letter left to replace.
  EXPECT_EQ(r.replace_char('a', 'o', true), 2);
  EXPECT_EQ(str(r), "bonAno");
  EXPECT_EQ(r.replace_char('a', 'e', false), 1);
  EXPECT_EQ(str(r), "boneno");
  String r2("aAa");
  EXPECT_EQ(r2.replace_char('a', 'b', false), 3);
  EXPECT_EQ(str(r2), "bbb");
  String rw = wide(L"a\u00e9A\u00c9");
  // Ignoring case also covers letters beyond ASCII: both forms of the accented e are replaced,
  // while "a" and "A" stay.
  EXPECT_EQ(rw.replace_char_w(L'\u00e9', L'e', false), 2);
  EXPECT_EQ(wstr(rw), L"aeAe");

  String t("a,b,\"c,d\"");
  EXPECT_EQ(t.replace_char_with_text(',', ",,", String::SCAN_SKIP_QUOTED), 2);  // quoted comma stays
  EXPECT_EQ(str(t), "a,,b,,\"c,d\"");
  String tw = wide(L"a;b");
  EXPECT_EQ(tw.replace_char_with_text_w(L';', L";;"), 1);
  EXPECT_EQ(wstr(tw), L"a;;b");
  String cw = wide(L"a<>b<><>");
  // Neighbouring occurrences are replaced one by one, so "<><>" becomes "##" and not a single
  // character.
  EXPECT_EQ(cw.replace_text_with_char_w(L"<>", L'#'), 3);
  EXPECT_EQ(wstr(cw), L"a#b##");
}
