/*
 * Checks the code page queries against the running Windows system: resolving the pseudo numbers,
 * fetching details and display names, and mapping charsets and locales to code pages and back.
 * Values that depend on the machine come from the system calls, while the others are written out.
 * The tests share no variables and need no order.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "qx/core/codepage.h"
#include "qx/core/string.h"
#include "tests/core/run_on_threads.h"

namespace {

TEST(CodepageInfo, ResolvesPseudoCodePages) {
  struct {
    int in;
    int want;
  } cases[] = {
      {0, (int)GetACP()},  {-1, (int)GetACP()}, {1, (int)GetOEMCP()},
      {2, mac_codepage()}, {3, thread_ansi_codepage()}, {1252, 1252},
      {1201, 1201},        {65001, 65001},
  };
  for (auto c : cases) {
    // resolve_codepage rewrites its argument, so it gets a copy and c.in stays for the failure
    // message.
    int cp = c.in;
    resolve_codepage(cp);
    EXPECT_EQ(cp, c.want) << c.in;
  }
  int cp = 3;
  resolve_codepage(cp);
  EXPECT_GT(cp, 3);  // the system knows the thread's code page
}

TEST(CodepageInfo, CpInfoEx) {
  CPINFOEXW info;
  EXPECT_TRUE(cp_info_ex_get(1252, &info));
  EXPECT_EQ(info.CodePage, 1252u);
  EXPECT_FALSE(cp_info_ex_get(12345, &info));
}

TEST(CodepageInfo, DisplayNames) {
  String name = codepage_display_name(1201);
  EXPECT_FALSE(name.is_empty());
  EXPECT_FALSE(codepage_display_name(1200).is_empty());
  EXPECT_TRUE(codepage_display_name(12345).is_empty());

  // The system's name for 1252, with no run of two spaces left in it.
  name = codepage_display_name(1252);
  ASSERT_FALSE(name.is_empty());
  EXPECT_EQ(wcsstr(name.c_str_w(), L"  "), nullptr);
  String narrow = codepage_display_name_a(1252);
  // One length counts bytes, the other UTF-16 units. They match because each character of this
  // name takes one byte in the narrow text.
  EXPECT_EQ(narrow.length, name.length_w());
}

TEST(CodepageInfo, DisplayNameOfUtf16WhenSystemHasNone) {
  CPINFOEXW info;
  // The fixed name is checked only where the system call fails.
  if (!cp_info_ex_get(1200, &info)) {
    EXPECT_TRUE(codepage_display_name(1200).equals_w(L"Unicode LE"));
  }
  if (!cp_info_ex_get(1201, &info)) {
    EXPECT_TRUE(codepage_display_name(1201).equals_w(L"Unicode BE"));
  }
}

TEST(CodepageInfo, CharsetToCodepage) {
  struct {
    int charset;
    int want;
  } cases[] = {
      {-1, -1},   {1, (int)GetACP()}, {77, 10000}, {255, 437},
      {0, 1252},  {204, 1251},        {161, 1253}, {128, 932},
      {99, -1},   {99, -1},  // unknown; the second answer comes from the cache
  };
  for (auto c : cases) EXPECT_EQ(charset_to_codepage(c.charset), c.want) << c.charset;
}

TEST(CodepageInfo, CharsetCacheIsSafeAcrossThreads) {
  std::vector<int> wrong(8, 0);
  run_on_threads(8, [&wrong](int t) {
    // Thread t starts 7 * t into the charsets 1000 to 1099 and goes round three times. Thread 2
    // starts at 1014 and wraps to 1000 at i = 86, so first and repeated lookups overlap between
    // threads.
    for (int i = 0; i < 300; i++) {
      // Unknown charsets, first asked for by whichever thread comes first.
      if (charset_to_codepage(1000 + (i + 7 * t) % 100) != -1) wrong[t]++;
      if (charset_to_codepage(204) != 1251) wrong[t]++;
    }
  });
  for (int w : wrong) EXPECT_EQ(w, 0);
}

TEST(CodepageInfo, CodepageToCharset) {
  EXPECT_EQ(codepage_to_charset(10000), 77);
  EXPECT_EQ(codepage_to_charset(1252), 0);
  EXPECT_EQ(codepage_to_charset(1251), 204);
  EXPECT_EQ(codepage_to_charset(12345), -1);
}

TEST(CodepageInfo, LocaleAnsiCodepage) {
  EXPECT_EQ(locale_ansi_codepage(0x0409), 1252);  // English (United States)
  EXPECT_EQ(locale_ansi_codepage(0x0419), 1251);  // Russian
  EXPECT_EQ(locale_ansi_codepage(0xFFFF0), 0);    // no such locale
}

}  // namespace
