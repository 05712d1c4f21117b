/*
 * Checks the charset tables and the lookups that lead from names to code pages and back. The table
 * accessors take an index and return null past the last row, which ends the counting loops; the
 * choice table can also be walked with a cursor. The alias table then supplies names for the
 * find_charset tests, which compare entry addresses. Sizes and sample positions are fixed here, so
 * a row added to a table means new numbers in these tests.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "qx/containers/collection.h"
#include "qx/core/charset_names.h"
#include "tests/core/run_on_threads.h"

namespace {

TEST(CharsetTables, AliasTableCounts) {
  std::set<int> codepages;
  int n = 0;
  while (const CharEncodingInfo* e = charset_alias_entry(n)) {
    codepages.insert(e->codepage);
    n++;
  }
  EXPECT_EQ(n, 537);
  EXPECT_EQ(codepages.size(), 152u);
  EXPECT_EQ(charset_alias_entry(-1), nullptr);
}

TEST(CharsetTables, AliasesStandGroupedByCodePage) {
  std::set<int> closed;
  int current = charset_alias_entry(0)->codepage;
  for (int i = 1; i < CHARSET_ALIAS_COUNT; i++) {
    int cp = charset_alias_entry(i)->codepage;
    if (cp == current) continue;
    // closed holds the pages whose run has ended, so a page closed twice was split: with 37, 154,
    // 37, 500 the second insert of 37 fails.
    EXPECT_TRUE(closed.insert(current).second) << "code page split: " << current;
    current = cp;
  }
}

TEST(CharsetTables, AliasSample) {
  struct {
    int index;
    const char* name;
    int codepage;
  } rows[] = {
      {0, "IBM037", 37},         {7, "PTCP154", 154},       {11, "Cyrillic-Asian", 154},
      {536, "CP65001", 65001},   {530, "UTF-8", 65001},     {529, "csUnicode11UTF7", 65000},
  };
  for (auto r : rows) {
    const CharEncodingInfo* e = charset_alias_entry(r.index);
    ASSERT_NE(e, nullptr) << r.index;
    EXPECT_STREQ(e->name, r.name) << r.index;
    EXPECT_EQ(e->codepage, r.codepage) << r.index;
  }
}

TEST(CharsetTables, CodepageNameTable) {
  int n = 0;
  // Starts below zero so that the first row passes; the strict comparison also refuses a page
  // listed twice.
  int previous = -1;
  while (const CodepageNameEntry* e = codepage_name_entry(n)) {
    EXPECT_GT(e->codepage, previous) << n;  // ascending
    previous = e->codepage;
    n++;
  }
  EXPECT_EQ(n, 141);
  EXPECT_EQ(codepage_name_entry(0)->codepage, 37);
  EXPECT_STREQ(codepage_name_entry(140)->name, "UTF-8");
}

TEST(CharsetTables, ChoiceTable) {
  CollectionPosition cursor;
  int n = 0, offered = 0;
  for (const CharsetData* e = codepage_choice_first(cursor); e; e = codepage_choice_next(cursor)) {
    n++;
    if (e->flags & CHARSET_CHOICE_OFFERED) offered++;
  }
  EXPECT_EQ(n, 81);
  EXPECT_EQ(offered, 15);

  const CharsetData* first = codepage_choice_first(cursor);
  EXPECT_STREQ(first->key, "");
  EXPECT_STREQ(first->display_name, "System Default");
  EXPECT_EQ(first->charset, 1);
  EXPECT_EQ(first->codepage, 0);

  const CharsetData* nordic = codepage_choice_entry(41);
  EXPECT_STREQ(nordic->key, "ISO-8859-10");
  // A row may lack a code page, shown by -1; this one is also not offered, as its flags are zero.
  EXPECT_EQ(nordic->codepage, -1);
  EXPECT_EQ(nordic->flags, 0u);
  const CharsetData* last = codepage_choice_entry(80);
  EXPECT_STREQ(last->key, "X-MAC-TURKISH");
  EXPECT_EQ(last->charset, 162);
  EXPECT_EQ(last->codepage, 10081);
  EXPECT_EQ(codepage_choice_entry(81), nullptr);
}

TEST(CharsetTables, UnicodeBlocks) {
  int n = 0;
  while (unicode_block_entry(n)) n++;
  EXPECT_EQ(n, 148);
  EXPECT_EQ(unicode_block_entry(148), nullptr);
  EXPECT_EQ(unicode_block_entry(0)->first, 0x0000);
  EXPECT_STREQ(unicode_block_entry(0)->name, "ASCII");
  EXPECT_EQ(unicode_block_entry(147)->last, 0xFFFF);
  EXPECT_STREQ(unicode_block_entry(147)->name, "Specials");
  for (int i = 1; i < n; i++) {
    // Blocks may leave gaps but must not overlap: each begins above the end of the one before.
    EXPECT_GT(unicode_block_entry(i)->first, unicode_block_entry(i - 1)->last) << i;
    EXPECT_LE(unicode_block_entry(i)->first, unicode_block_entry(i)->last) << i;
  }
}

TEST(CharsetNames, FindCharset) {
  // Letter case is ignored but punctuation and blanks count: latin1 is found, while latin-1 and
  // utf-8 with a trailing blank give -1.
  struct {
    const char* name;
    int codepage;
  } cases[] = {
      {"utf-8", 65001},     {"UTF-8", 65001},    {"Utf-8", 65001},      {"latin1", 28591},
      {"latin-1", -1},      {"", -1},            {"ISO-8859-15", 28605}, {"koi8r", 20866},
      {"_iso-2022-jp$SIO", 50222}, {"x-ebcdic-cp-us-euro", 1140}, {"unicodefffe", 1201},
      {"utf-8 ", -1},
  };
  for (auto c : cases) EXPECT_EQ(charset_to_codepage_by_name(c.name), c.codepage) << c.name;
  EXPECT_EQ(find_charset("utf-8"), find_charset("Utf-8"));
  EXPECT_EQ(find_charset(nullptr), nullptr);
  EXPECT_EQ(charset_to_codepage_by_name(nullptr), -1);
}

TEST(CharsetNames, EveryAliasFindsItself) {
  for (int i = 0; i < CHARSET_ALIAS_COUNT; i++) {
    const CharEncodingInfo* e = charset_alias_entry(i);
    // Comparing addresses also proves that no alias occurs twice, even in different letter case,
    // since the lookup could return only one of the two rows.
    EXPECT_EQ(find_charset(e->name), e) << e->name;
  }
}

TEST(CharsetNames, LookupFromManyThreadsAtOnce) {
  // Each thread writes only its own counter, so no lock is needed, and the expectations run
  // afterwards on the test's thread.
  std::vector<int> wrong(8, 0);
  run_on_threads(8, [&wrong](int t) {
      for (int i = 0; i < CHARSET_ALIAS_COUNT; i++) {
        // Start rows lie 67 apart, from 0 up to 469 for thread 7, so the threads work on different
        // names; the remainder wraps to row 0.
        const CharEncodingInfo* e = charset_alias_entry((i + 67 * t) % CHARSET_ALIAS_COUNT);
        if (find_charset(e->name) != e) wrong[t]++;
      }
  });
  for (int w : wrong) EXPECT_EQ(w, 0);
}

TEST(CharsetNames, Utf7AndUtf8Names) {
  EXPECT_TRUE(is_utf7_charset_name("UTF-7"));
  EXPECT_TRUE(is_utf7_charset_name("csunicode11utf7"));
  EXPECT_FALSE(is_utf7_charset_name("utf-8"));
  EXPECT_FALSE(is_utf7_charset_name(nullptr));
  EXPECT_TRUE(is_utf8_charset_name("cp65001"));
  EXPECT_TRUE(is_utf8_charset_name("X-Unicode-2-0-UTF-8"));
  EXPECT_FALSE(is_utf8_charset_name("utf-7"));
  EXPECT_FALSE(is_utf8_charset_name(""));
}

TEST(CharsetNames, CanonicalNames) {
  struct {
    // Names are not unique: 50220 and 50222 share one, so a name need not lead back to its code
    // page. Page 154 has aliases but no canonical name, hence null.
    int codepage;
    const char* name;
  } cases[] = {
      {1201, "unicodeFFFE"}, {65001, "UTF-8"},       {12000, "UTF-32"},
      {50220, "iso-2022-jp"}, {50222, "iso-2022-jp"}, {37, "IBM037"},
      {154, nullptr},        {0, nullptr},
  };
  for (auto c : cases) {
    const char* got = codepage_canonical_name(c.codepage);
    if (c.name)
      EXPECT_STREQ(got, c.name) << c.codepage;
    else
      EXPECT_EQ(got, nullptr) << c.codepage;
  }
  EXPECT_STREQ(ansi_codepage_canonical_name(), "windows-1252");
  EXPECT_EQ(codepage_name_entry_find(20127), codepage_name_entry(79));
}

TEST(CharsetNames, ChoiceIndex) {
  // The argument is a charset number and the result a position among the 15 offered rows, not a
  // row of the table: 129 gives 14, the last one.
  EXPECT_EQ(codepage_choice_index(0), 7);  // "Windows-1252" among the offered
  EXPECT_EQ(codepage_choice_index(1), 0);
  EXPECT_EQ(codepage_choice_index(129), 14);
  EXPECT_EQ(codepage_choice_index(77), -1);  // Macintosh is not offered
  EXPECT_EQ(codepage_choice_index(12345), -1);
}

}  // namespace
