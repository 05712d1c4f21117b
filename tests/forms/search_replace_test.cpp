// The search-and-replace engine on strings: one table of cases over both
// widths, every mode, both directions and the refusals; the option flags,
// the compiled patterns' lifetime, the two text forms and the "Search"
// settings in a scratch globals.ini.
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/forms/search_replace.h"
#include "qx/system/ini_profile.h"

namespace {

// Checks the engine's search in a String, with no control or box involved. A caller hands over the
// text and a start offset; replace_in_string (bytes) or replace_in_string_w (UTF-16 units) returns
// found, refused or not found and writes back the text, the offset just past the last match or its
// replacement, its length and the count. Compiled patterns stay in the engine between calls and go
// when the search text or the case rule changes. The tests lead from tables of cases through texts
// of the other width and generated bytes to flags, pattern lifetime and settings.
String engine_text_of(const std::string& s, bool wide) {
  String out;
  if (!wide) {
    out.assign(s.c_str(), static_cast<int>(s.size()));
    return out;
  }
  std::wstring w;
  // Through unsigned char first: a signed char 0xE9 would widen to 0xFFE9 instead of 0x00E9.
  for (char c : s) w += static_cast<wchar_t>(static_cast<unsigned char>(c));
  out.assign_w(w.c_str(), static_cast<int>(w.size()));
  return out;
}

std::string engine_plain_of(const String& s, bool wide) {
  if (!wide) return std::string(s.data ? s.data : "", s.length);
  std::string out;
  for (int i = 0; i < s.length_w(); ++i) out += static_cast<char>(s.c_str_w()[i]);
  return out;
}

struct StringCase {
  const char* name;
  // Written as numbers in the table: 0 plain, 1 question mark, 2 asterisk, 4 regular expression.
  int mode;
  // 0 forward, 1 backward, 3 backward from the end.
  int direction;
  bool replace;
  bool replace_all;
  const char* search;
  const char* replacement;
  const char* text;
  int start;  // -1: none given
  // 0 found, 1 refused, 2 not found.
  int result;
  const char* after;  // the text afterwards
  // The offset just past the match, so the match starts at position - length: "a*c" in "xabbcx"
  // gives 5 and 4, a start of 1. After a replacement it is the end of the new text; -1 when
  // nothing was found.
  int position;
  int length;
  int replacements;
  bool case_sensitive = false;
  bool whole_word = false;
};

// Replacing goes on behind the inserted text: "a" to "xy" in "aaa" ends at 6 with 3 replacements.
// Going backward, the reported offset is still the end of the new text: "aba" becomes "abxy" with
// 4.
const StringCase string_cases[] = {
    {"plain find", 0, 0, false, false, "b", "", "abcabc", -1, 0, "abcabc", 2, 1, 0},
    {"plain find from a position", 0, 0, false, false, "b", "", "abcabc", 2, 0, "abcabc", 5, 1, 0},
    {"backward without a position starts at the end", 0, 1, false, false, "b", "", "abcabc", -1, 0, "abcabc", 5, 1,
     0},
    {"backward from end", 0, 3, false, false, "c", "", "abcabc", -1, 0, "abcabc", 6, 1, 0},
    {"case ignored", 0, 0, false, false, "B", "", "abc", -1, 0, "abc", 2, 1, 0},
    {"case sensitive", 0, 0, false, false, "B", "", "abc", -1, 2, "abc", -1, 0, 0, true},
    {"whole word misses inside a word", 0, 0, false, false, "put", "", "computer", -1, 2, "computer", -1, 0, 0, false,
     true},
    {"whole word finds the word", 0, 0, false, false, "put", "", "computer put", -1, 0, "computer put", 12, 3, 0,
     false, true},
    {"question mark find", 1, 0, false, false, "b?d", "", "abcd", -1, 0, "abcd", 4, 3, 0},
    {"asterisk find gives the matched span", 2, 0, false, false, "a*c", "", "xabbcx", -1, 0, "xabbcx", 5, 4, 0},
    {"nothing found", 0, 0, false, false, "q", "", "abc", -1, 2, "abc", -1, 0, 0},
    {"a format text is searched literally", 0, 0, false, false, "%s%n", "", "a%s%nb", -1, 0, "a%s%nb", 5, 4, 0},
    {"asterisk replace", 2, 0, true, true, "a*c", "x*z", "abbc", -1, 0, "xbbz", 4, 4, 1},
    {"question mark replace", 1, 0, true, true, "b?d", "?X", "abcd", -1, 0, "acX", 3, 2, 1},
    {"replace the first only", 0, 0, true, false, "a", "xy", "aaa", -1, 0, "xyaa", 2, 2, 1},
    {"replace all", 0, 0, true, true, "a", "xy", "aaa", -1, 0, "xyxyxy", 6, 2, 3},
    {"replace from a position", 0, 0, true, true, "a", "b", "aaa", 1, 0, "abb", 3, 1, 2},
    {"replace a format text literally", 0, 0, true, true, "%s", "%n", "x%sy", -1, 0, "x%ny", 3, 2, 1},
    {"replace backward", 0, 1, true, false, "a", "xy", "aba", -1, 0, "abxy", 4, 2, 1},
    {"replace nothing found", 0, 0, true, true, "q", "x", "abc", -1, 2, "abc", -1, 0, 0},
    {"regular expression find", 4, 0, false, false, "\\d+", "", "ab123c", -1, 0, "ab123c", 5, 3, 0},
    {"regular expression replace all", 4, 0, true, true, "(\\d+)", "<$1>", "a1b22", -1, 0, "a<1>b<22>", 9, 4, 2},
    {"regular expression replace the first", 4, 0, true, false, "(\\d+)", "<$1>", "a1b22", -1, 0, "a<1>b22", 4, 3, 1},
    {"regular expression with a format text", 4, 0, true, true, "%s", "%n", "x%sy", -1, 0, "x%ny", 3, 2, 1},
    {"regular expression that does not compile", 4, 0, false, false, "[", "", "abc", -1, 1, "abc", 0, 0, 0},
    {"regular expression backward", 4, 1, false, false, "a", "", "abc", -1, 1, "abc", -1, 0, 0},
    {"regular expression not found", 4, 0, false, false, "z+", "", "abc", -1, 2, "abc", -1, 0, 0},
};

class SearchReplaceStringTest : public FormTest {
 protected:
  static std::string search_setting(const char* key) {
    return ini_read_string(search_settings_section, key, "", globals_ini_path()).c_str();
  }
};

TEST_F(SearchReplaceStringTest, TableOfCasesInBothWidths) {
  for (bool wide : {false, true}) {
    for (const StringCase& c : string_cases) {
      SCOPED_TRACE(std::string(c.name) + (wide ? " (UTF-16)" : " (8-bit)"));
      SearchReplace engine;
      engine.wide = wide;
      engine.mode = c.mode;
      engine.direction = c.direction;
      engine.replace_mode = c.replace;
      engine.replace_all = c.replace_all;
      engine.case_sensitive = c.case_sensitive;
      engine.whole_word = c.whole_word;
      engine.search_text_set(engine_text_of(c.search, wide));
      engine.replace_text_set(engine_text_of(c.replacement, wide));
      String text = engine_text_of(c.text, wide);
      // A length of -7 cannot come from a search, so a call that does not write it shows up, above
      // all when nothing is found and 0 is expected.
      int position = c.start, length = -7;
      const int result = wide ? engine.replace_in_string_w(text, position, 0, length)
                              : engine.replace_in_string(text, position, 0, length);
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(engine_plain_of(text, wide), c.after);
      if (c.result != 1) {
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(length, c.length);
      }
      EXPECT_EQ(engine.replacements, c.replacements);
    }
  }
}

// Every call on a string counts only its own replacements, whatever the
// engine held before: one engine through a sequence of calls.
TEST_F(SearchReplaceStringTest, EveryCallCountsItsOwnReplacements) {
  struct Step {
    bool replace;
    const char* text;
    int replacements;
  };
  // Finds and empty results stand between the replacing steps, so a count that was added to
  // instead of restarted shows: "xa" after "aaa" would give 4, not 1.
  const Step steps[] = {{false, "aaa", 0}, {true, "aaa", 3}, {true, "xa", 1}, {true, "xyz", 0},
                        {true, "aa", 2},   {false, "a", 0},  {true, "", 0}};
  for (int mode : {search_mode_plain, search_mode_regex}) {
    for (bool wide : {false, true}) {
      SCOPED_TRACE(std::string(wide ? "UTF-16" : "8-bit") + " mode " + std::to_string(mode));
      SearchReplace engine;
      engine.wide = wide;
      engine.mode = mode;
      engine.replace_all = true;
      engine.search_text_set(engine_text_of("a", wide));
      engine.replace_text_set(engine_text_of("b", wide));
      // The first step is a find that expects 0, so this leftover has to be cleared even when
      // nothing is replaced.
      engine.replacements = 77;
      for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        engine.replace_mode = step.replace;
        String text = engine_text_of(step.text, wide);
        int position = 0, length = 0;
        if (wide) engine.replace_in_string_w(text, position, 0, length);
        else engine.replace_in_string(text, position, 0, length);
        EXPECT_EQ(engine.replacements, step.replacements);
      }
    }
  }
}

// An 8-bit text searched by a UTF-16 engine (and the other way round)
// gives its offsets in the text's own units.
TEST_F(SearchReplaceStringTest, TextOfTheOtherForm) {
  SearchReplace engine;
  engine.wide = true;
  engine.search_text_set(engine_text_of("\xE9t", true));  // "ét" in UTF-16
  String eight("caf\xE9t\xE9");
  int position = -1, length = 0;
  // The code page turns the byte 0xE9 into U+00E9 for the comparison. The match is bytes 3 and 4,
  // so the end is 5.
  EXPECT_EQ(engine.replace_in_string(eight, position, 1252, length), 0);
  EXPECT_EQ(position, 5);
  EXPECT_EQ(length, 2);
  engine.replace_mode = true;
  engine.replace_all = true;
  engine.replace_text_set(engine_text_of("E", true));
  // The call before left 5 here, past the match, and a search from there would miss it.
  position = 0;
  EXPECT_EQ(engine.replace_in_string(eight, position, 1252, length), 0);
  EXPECT_EQ(std::string(eight.c_str()), "cafE\xE9");
  EXPECT_EQ(position, 4);
}

// A UTF-16 engine over 8-bit text changes only what it replaces: bytes the
// code page does not define, and malformed sequences, stay as they were;
// positions are the text's own bytes.
TEST_F(SearchReplaceStringTest, WideEngineOverBytesChangesOnlyTheMatchedSpan) {
  struct Case {
    const char* name;
    int code_page;
    int mode;
    bool replace;
    // A std::string built with a given length, since several rows hold zero bytes.
    std::string text;
    const wchar_t* search;
    const wchar_t* replacement;
    // In code page 932 the bytes 0x83 0x62 are one character, so the 0x62 in it is not a "b" and
    // just the last one is replaced. A replacement letter the code page lacks is written as "?",
    // while the byte 0x81 beside it stays.
    std::string after;
    // Counted in bytes even though the matching is in UTF-16: behind a two-byte UTF-8 character
    // the "b" ends at 3, not at 2.
    int position;
    int length;
  } cases[] = {
      {"UTF-8 with a byte it lacks", 65001, search_mode_plain, true, std::string("b\0\0b\xFF", 5), L"b", L"c",
       std::string("c\0\0c\xFF", 5), 4, 1},
      {"932 with a malformed pair", 932, search_mode_plain, true, std::string("\\\0\0\x83?\\", 6), L"\\", L"/",
       std::string("/\0\0\x83?/", 6), 6, 1},
      {"932: a trail byte is no match", 932, search_mode_plain, true, std::string("\x83\x62 b", 4), L"b", L"c",
       std::string("\x83\x62 c", 4), 4, 1},
      {"regular expression", 65001, search_mode_regex, true, std::string("b\0\xFF" "b", 4), L"b", L"cc",
       std::string("cc\0\xFF" "cc", 6), 6, 2},
      {"asterisk", 65001, search_mode_asterisk, true, std::string("\xFF" "a\xFE" "c\xFF", 5), L"a*c", L"x*y",
       std::string("\xFF" "x\xFEy\xFF", 5), 4, 3},
      {"found in a two-byte text", 65001, search_mode_plain, false, std::string("\xFF" "b", 2), L"b", L"",
       std::string("\xFF" "b", 2), 2, 1},
      {"found after a two-byte character", 65001, search_mode_plain, false, std::string("\xC3\xA9" "b", 3), L"b",
       L"", std::string("\xC3\xA9" "b", 3), 3, 1},
      {"replaced after a character the replacement lacks", 1252, search_mode_plain, true, std::string("\x81" "b", 2),
       L"b", L"\u0416", std::string("\x81?", 2), 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchReplace engine;
    engine.wide = true;
    engine.mode = c.mode;
    engine.case_sensitive = true;
    engine.replace_mode = c.replace;
    engine.replace_all = true;
    String search, replacement;
    search.assign_w(c.search);
    replacement.assign_w(c.replacement);
    engine.search_text_set(search);
    engine.replace_text_set(replacement);
    String text;
    text.assign(c.text.data(), static_cast<int>(c.text.size()));
    int position = 0, length = 0;
    EXPECT_EQ(engine.replace_in_string(text, position, c.code_page, length), search_string_found);
    EXPECT_EQ(std::string(text.data, static_cast<size_t>(text.length)), c.after);
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(length, c.length);
  }
}

// Generated byte texts (fixed seed) in three code pages, with bytes the
// code page lacks and trail bytes that look like the searched letter: a
// replacement by the same text changes no byte; one by a letter the texts
// never hold changes only the replaced characters, each counted once.
TEST_F(SearchReplaceStringTest, GeneratedByteTextsKeepEveryByteOutsideTheMatches) {
  // 'b' and 0x62 are the same byte, so the searched letter is drawn twice as often as another.
  const unsigned char alphabet[] = {'b', 'a', 0, 0xFF, 0x83, '?', '\\', 0xC3, 0xA9, 0x82, 0xA0, 0x80, 0x62, ' '};
  const int code_pages[] = {65001, 932, 1252};
  const int modes[] = {search_mode_plain, search_mode_regex, search_mode_asterisk};
  // The generator's sequence is fixed by the C++ standard and is used with a plain remainder, not
  // a distribution, so the texts do not depend on the standard library.
  std::mt19937 random(173);
  for (int round = 0; round < 600; ++round) {
    const int code_page = code_pages[round % 3];
    // Dividing by 3 first pairs each mode with each code page: rounds 0 to 8 cover the nine pairs,
    // then it starts over.
    const int mode = modes[(round / 3) % 3];
    std::string bytes;
    const int n = static_cast<int>(random() % 16);
    for (int i = 0; i < n; ++i) bytes += static_cast<char>(alphabet[random() % sizeof alphabet]);
    SCOPED_TRACE("code page " + std::to_string(code_page) + " mode " + std::to_string(mode) + " round " +
                 std::to_string(round));
    const wchar_t* search = mode == search_mode_asterisk ? L"b*a" : L"b";
    // The first replacement is the search pointer itself, which the comparison of pointers further
    // down relies on.
    for (const wchar_t* replacement : {search, L"Z"}) {
      SearchReplace engine;
      engine.wide = true;
      engine.mode = mode;
      engine.case_sensitive = true;
      engine.replace_mode = true;
      engine.replace_all = true;
      String s, r;
      s.assign_w(search);
      // The star has to be in the replacement too, or the text between the two letters would be
      // lost and the sizes would differ.
      r.assign_w(mode == search_mode_asterisk && replacement[0] == L'Z' ? L"Z*Z" : replacement);
      engine.search_text_set(s);
      engine.replace_text_set(r);
      String text;
      text.assign(bytes.data(), static_cast<int>(bytes.size()));
      int position = 0, length = 0;
      const int result = engine.replace_in_string(text, position, code_page, length);
      ASSERT_NE(result, search_string_refused);
      const std::string after(text.data ? text.data : "", static_cast<size_t>(text.length));
      // Compares pointers, not text: true for the pass that puts back what it found. That pass
      // must leave the bytes alone, as must a search without a match; the checks below are for
      // "Z".
      if (replacement == search || result == search_string_not_found) {
        ASSERT_EQ(after, bytes);
        continue;
      }
      // Each replaced character is a "Z" where a "b" (or "a") stood.
      ASSERT_EQ(after.size(), bytes.size());
      int changed = 0;
      for (size_t i = 0; i < bytes.size(); ++i) {
        if (after[i] == bytes[i]) continue;
        ASSERT_EQ(after[i], 'Z') << "byte " << i;
        ASSERT_TRUE(bytes[i] == 'b' || (mode == search_mode_asterisk && bytes[i] == 'a')) << "byte " << i;
        ++changed;
      }
      // An asterisk match changes two letters and counts once: "b?a" becomes "Z?Z", 2 changes for
      // 1 replacement.
      ASSERT_EQ(changed, mode == search_mode_asterisk ? 2 * engine.replacements : engine.replacements);
      ASSERT_GE(position, 0);
      ASSERT_LE(position, static_cast<int>(after.size()));
    }
  }
}

// A pattern that PCRE2 gives up on while matching (its match limit) finds
// nothing, in finding and in replacing: never a success.
TEST_F(SearchReplaceStringTest, MatchingErrorFindsNothing) {
  // The nested repeats can divide the run of a's in a huge number of ways, and the closing "b"
  // makes each one fail at $, so matching runs into PCRE2's limit.
  const char* pattern = "(a+)+$";
  const char* subject = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab";
  Regex probe;
  ASSERT_TRUE(probe.compile(pattern, 0));
  RegexMatch m;
  // PCRE2 gives -1 for a plain mismatch and lower values for errors. Without this check the test
  // could pass on a mere mismatch and prove nothing about errors.
  ASSERT_LT(probe.match(m, subject, INT_MAX, 0, 0), -1) << "PCRE2 matched without an error";
  for (bool replace : {false, true}) {
    SearchReplace engine;
    engine.mode = search_mode_regex;
    engine.case_sensitive = true;
    engine.replace_mode = replace;
    engine.replace_all = true;
    engine.search_text_set(pattern);
    engine.replace_text_set(String("x"));
    String text(subject);
    int position = 0, length = 0;
    EXPECT_EQ(engine.replace_in_string(text, position, 0, length), search_string_not_found);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(std::string(text.c_str()), subject);
    EXPECT_EQ(engine.replacements, 0);
  }
}

TEST_F(SearchReplaceStringTest, FindFlags) {
  struct Row {
    int mode, direction;
    bool case_sensitive, whole_word, replace_all;
    // The expected values are sums of bits: 1 ignores case, 2 is whole word, 4 the question mark,
    // 0x20 backward, 0x80000 the asterisk. replace_flags adds 8 when just one replacement is
    // wanted, so the last row gives 0x20 + 1 = 0x21 and, with 8, 0x29.
    int find, replace;
  };
  const Row rows[] = {
      {0, 0, true, false, true, 0, 0},
      {0, 0, false, false, true, 1, 1},
      {0, 0, true, true, false, 2, 2 + 8},
      {1, 0, true, false, true, 4, 4},
      {2, 0, true, false, true, 0x80000, 0x80000},
      {3, 0, true, false, true, 0x80004, 0x80004},
      {4, 0, true, false, true, 0, 0},
      {0, 1, true, false, true, 0x20, 0x20},
      {0, 2, true, false, true, 0, 0},
      {0, 3, false, false, false, 0x21, 0x29},
  };
  for (const Row& r : rows) {
    SearchReplace engine;
    engine.mode = r.mode;
    engine.direction = r.direction;
    engine.case_sensitive = r.case_sensitive;
    engine.whole_word = r.whole_word;
    engine.replace_all = r.replace_all;
    EXPECT_EQ(engine.find_flags(), r.find) << r.mode << " " << r.direction;
    EXPECT_EQ(engine.replace_flags(), r.replace) << r.mode << " " << r.direction;
  }
}

TEST_F(SearchReplaceStringTest, PatternsFreedOnlyByAChange) {
  SearchReplace engine;
  engine.mode = search_mode_regex;
  engine.search_text_set("a+");
  ASSERT_NE(engine.pattern_for(false, 0), nullptr);
  // The two widths have a compiled pattern each, made on request; one change has to free both.
  ASSERT_NE(engine.pattern_for(true, 0), nullptr);
  engine.search_text_set("a+");  // the same text keeps them
  EXPECT_NE(engine.regex_8.code, nullptr);
  EXPECT_NE(engine.regex_16.code, nullptr);
  // The case rule is part of the compiled pattern, so it is changed through the setter, which
  // drops the patterns. A plain write to the field, as elsewhere in these tests, fits an engine
  // with nothing compiled yet.
  engine.case_sensitive_set(true);
  EXPECT_EQ(engine.regex_8.code, nullptr);
  EXPECT_EQ(engine.regex_16.code, nullptr);
  ASSERT_NE(engine.pattern_for(false, 0), nullptr);
  engine.search_text_set("b+");
  EXPECT_EQ(engine.regex_8.code, nullptr);
}

TEST_F(SearchReplaceStringTest, WideSetConvertsBothTexts) {
  SearchReplace engine;
  engine.search_text_set("caf\xE9");
  engine.replace_text_set(String("x"));
  // wide_set converts the stored texts, unlike a plain write to wide, which other tests do before
  // they give the engine a text.
  engine.wide_set(true, 1252);
  ASSERT_TRUE(engine.wide);
  EXPECT_EQ(engine.search_text.length_w(), 4);
  EXPECT_EQ(engine.search_text.c_str_w()[3], 0xE9);
  EXPECT_EQ(engine.replace_text.length_w(), 1);
  // A character the code page lacks becomes "?".
  String w;
  w.assign_w(L"a\x4E2D");
  engine.search_text_set(w);
  // search_text_as gives a converted form and leaves the stored text alone, as the next check
  // shows: it still has 2 units.
  EXPECT_EQ(std::string(engine.search_text_as(false, 1252).c_str()), "a?");
  EXPECT_EQ(engine.search_text_as(true, 1252).length_w(), 2);
  // This conversion is for good: the character has become "?" in the engine and cannot be had back
  // by widening again.
  engine.wide_set(false, 1252);
  EXPECT_EQ(std::string(engine.search_text.c_str()), "a?");
  EXPECT_EQ(std::string(engine.replace_text.c_str()), "x");
}

TEST_F(SearchReplaceStringTest, SettingsInTheSearchSection) {
  SearchReplace engine;
  engine.search_text_set("find me");
  engine.replace_text_set(String("put me"));
  engine.case_sensitive = true;
  engine.whole_word = true;
  engine.mode = search_mode_asterisk;
  engine.direction = search_forward_from_start;
  engine.prompt_on_replace = true;
  engine.replace_all = true;
  engine.option1 = true;
  engine.save_settings();
  EXPECT_EQ(search_setting("SearchString"), "find me");
  EXPECT_EQ(search_setting("ReplaceString"), "put me");
  // Mode and direction are stored as their numbers, so changing the constants would give saved
  // settings another meaning.
  EXPECT_EQ(search_setting("AdvancedMode"), "2");
  EXPECT_EQ(search_setting("Direction"), "2");
  // Read into a second engine, so the values cannot come from the fields of the first.
  SearchReplace read;
  read.load_settings();
  EXPECT_EQ(std::string(read.search_text.c_str()), "find me");
  EXPECT_EQ(std::string(read.replace_text.c_str()), "put me");
  EXPECT_TRUE(read.case_sensitive);
  EXPECT_TRUE(read.whole_word);
  EXPECT_EQ(read.mode, search_mode_asterisk);
  EXPECT_EQ(read.direction, search_forward_from_start);
  EXPECT_TRUE(read.prompt_on_replace);
  EXPECT_TRUE(read.replace_all);
  EXPECT_TRUE(read.option1);
  EXPECT_FALSE(read.option2);
  // A UTF-16 engine keeps its texts under their own keys.
  SearchReplace wide;
  wide.wide = true;
  String w;
  w.assign_w(L"\x4E2D");
  wide.search_text_set(w);
  wide.save_settings();
  SearchReplace wide_read;
  // The width is set before loading, since it decides which keys are read.
  wide_read.wide = true;
  wide_read.load_settings();
  ASSERT_EQ(wide_read.search_text.length_w(), 1);
  EXPECT_EQ(wide_read.search_text.c_str_w()[0], 0x4E2D);
  // The 8-bit text from before is still there: saving from the UTF-16 engine did not touch its
  // key.
  EXPECT_EQ(search_setting("SearchString"), "find me");
}

}  // namespace
