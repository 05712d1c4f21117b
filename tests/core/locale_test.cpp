/*
 * Checks that locale values, date and time patterns, and formatted dates and times come out as
 * expected for US English and German. The fixture selects the user locale once the base fixture is
 * ready and resets it before the base is torn down. Calls without a locale argument therefore
 * answer for US English until a test switches to German, while the _for variants take the locale
 * directly. Patterns are checked first as plain text, then through the formatting functions that
 * use them, in narrow and UTF-16 form.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "fixed_clock.h"
#include "qx/core/date.h"
#include "qx/core/locale.h"

namespace {

const LCID kEnglishUs = 0x409;
const LCID kGerman = 0x407;

// Every test states its locale: English (United States) unless it names another.
class LocaleTest : public FixedClockTest {
 protected:
  void SetUp() override {
    // GoogleTest runs just the most derived SetUp, so the base version has to be called by hand.
    FixedClockTest::SetUp();
    locale_user_set(kEnglishUs);
  }
  void TearDown() override {
    // Drops the explicit choice, so a test that switched to German leaves nothing behind for the
    // next one.
    locale_user_set(0);
    FixedClockTest::TearDown();
  }
};

// Receiver for enum_date_formats. It keeps the formats in the order they arrive, so a test can
// look at the first one.
struct FormatList {
  std::vector<String> items;
  void clear() { items.clear(); }
  void add(const String& s) { items.push_back(s); }
};

TEST_F(LocaleTest, Values) {
  // 0 stands for month first and 1 for day first; locale_day_first below has to agree with these
  // values.
  EXPECT_EQ(locale_number_get(LOCALE_IDATE), 0);
  EXPECT_EQ(locale_number_get_for(LOCALE_IDATE, kGerman), 1);
  EXPECT_EQ(locale_number_get(0x7FFF), 0);  // no such value
  EXPECT_STREQ(locale_string_get(LOCALE_SDATE).c_str(), "/");
  EXPECT_STREQ(locale_string_get_for(LOCALE_SDATE, kGerman).c_str(), ".");
  EXPECT_STREQ(locale_string_get(0x7FFF).c_str(), "");
  EXPECT_NE(std::strstr(locale_language_name().c_str(), "English"), nullptr);
  EXPECT_FALSE(locale_language_name_for(kGerman).is_empty());
  EXPECT_FALSE(locale_day_first());
  EXPECT_FALSE(locale_24_hour());
  // The same two questions must now get the opposite answer, so a result remembered from the
  // English locale would show up here.
  locale_user_set(kGerman);
  EXPECT_TRUE(locale_day_first());
  EXPECT_TRUE(locale_24_hour());
}

TEST_F(LocaleTest, DatePatterns) {
  EXPECT_STREQ(locale_date_pattern().c_str(), "m/d/yy");
  EXPECT_STREQ(locale_date_pattern_short_year().c_str(), "m/d/y");
  String german = locale_date_pattern_for(kGerman);
  EXPECT_STREQ(german.c_str(), "d.m.yy");
  // In these patterns yy prints the full year: d.m.yy turns 5 March 2024 into 5.3.2024. The
  // short-year patterns use a single y instead.
  EXPECT_STREQ(Date(2024, 3, 5).format(german.c_str()).c_str(), "5.3.2024");
  EXPECT_STREQ(locale_date_pattern_short_year_for(kGerman).c_str(), "d.m.y");
}

TEST_F(LocaleTest, TimePatterns) {
  // Minutes change from mm to ii because m is the month in the date patterns. The marker tt
  // becomes AP and t becomes ap. An empty format falls back to the 12-hour pattern, as null does
  // below, and MM has nothing to convert.
  const struct {
    const char* format;
    const char* pattern;
  } cases[] = {{"HH:mm:ss", "HH:ii:ss"},
               {"h:mm:ss tt", "h:ii:ss AP"},
               {"", "h:ii:ss AP"},
               {"H.mm t", "H.ii ap"},
               {"MM", "MM"}};
  for (const auto& c : cases)
    EXPECT_STREQ(time_pattern_from_locale_format(c.format).c_str(), c.pattern) << c.format;
  EXPECT_STREQ(time_pattern_from_locale_format(nullptr).c_str(), "h:ii:ss AP");
  EXPECT_STREQ(locale_time_pattern().c_str(), "h:ii:ss AP");
  EXPECT_STREQ(locale_time_pattern_for(kGerman).c_str(), "HH:ii:ss");
  EXPECT_STREQ(locale_datetime_pattern().c_str(), "m/d/yy h:ii:ss AP");
  // The fixed clock supplies 10:00 on 15 June 2026. AP prints as "a.m." here, whereas
  // format_time_locale gives "PM" in the system's own style.
  EXPECT_STREQ(format_now_locale().c_str_w(), L"6/15/2026 10:00:00 a.m.");
}

TEST_F(LocaleTest, FormatDate) {
  // The dot after MMM marks an abbreviation, so it is dropped when the month name is already
  // whole: "May" but "Mar.".
  EXPECT_STREQ(format_date_locale(2024, 5, 5, "d MMM. yyyy", 0).c_str(), "5 May 2024");
  EXPECT_STREQ(format_date_locale(2024, 3, 5, "d MMM. yyyy", 0).c_str(), "5 Mar. 2024");
  EXPECT_STREQ(format_date_locale(2024, 5, 5, "d MMM. yyyy", LOCALE_FLAG_UTF16).c_str_w(),
               L"5 May 2024");
  // The _w suffix concerns only the format argument. The result is wide when LOCALE_FLAG_UTF16 is
  // set, so the yyyy-MM-dd case, which lacks the flag, is read through c_str.
  EXPECT_STREQ(format_date_locale_w(2024, 5, 5, L"d MMM. yyyy", LOCALE_FLAG_UTF16).c_str_w(),
               L"5 May 2024");
  EXPECT_STREQ(format_date_locale_w(2024, 3, 5, L"yyyy-MM-dd", 0).c_str(), "2024-03-05");
  EXPECT_STREQ(format_date_locale(2024, 3, 5, LOCALE_DATE_SHORT, 0).c_str(), "3/5/2024");
  // The flag wins over the format passed with it; otherwise the result would be just "2024".
  EXPECT_STREQ(format_date_locale(2024, 3, 5, "yyyy", LOCALE_FLAG_SHORT_DATE).c_str(), "3/5/2024");
  EXPECT_STREQ(format_date_locale(2024, 3, 5, nullptr, LOCALE_FLAG_SHORT_DATE | LOCALE_FLAG_UTF16)
                   .c_str_w(),
               L"3/5/2024");
  EXPECT_STREQ(format_date_locale(2024, 3, 5, LOCALE_DATE_LONG, 0).c_str(),
               "Tuesday, March 5, 2024");
  EXPECT_STREQ(format_date_locale(2024, 13, 5, "yyyy", 0).c_str(), "");  // the system refuses
}

TEST_F(LocaleTest, FormatTime) {
  EXPECT_STREQ(format_time_locale(13, 5, 9, nullptr, 0).c_str(), "1:05:09 PM");
  EXPECT_STREQ(format_time_locale(13, 5, 9, nullptr, LOCALE_FLAG_NO_SECONDS).c_str(), "1:05 PM");
  // The quoted h is literal text, and HH gives the 24-hour clock, so 13:05 prints as 13h05.
  EXPECT_STREQ(format_time_locale(13, 5, 9, "HH'h'mm", 0).c_str(), "13h05");
  EXPECT_STREQ(format_time_locale(13, 5, 9, nullptr, LOCALE_FLAG_UTF16).c_str_w(), L"1:05:09 PM");
  EXPECT_STREQ(format_time_locale_w(7, 0, 0, L"H:mm", 0).c_str(), "7:00");
  locale_user_set(kGerman);
  EXPECT_STREQ(format_time_locale(13, 5, 9, nullptr, 0).c_str(), "13:05:09");
}

TEST_F(LocaleTest, FormatDateTime) {
  EXPECT_STREQ(
      format_datetime_locale(2024, 3, 5, 13, 5, 9, LOCALE_DATE_SHORT, nullptr, 0).c_str(),
      "3/5/2024 1:05:09 PM");
  // Leaving out one half takes the joining space with it, and leaving out both gives an empty
  // text.
  EXPECT_STREQ(format_datetime_locale(2024, 3, 5, 13, 5, 9, LOCALE_DATE_SHORT, nullptr,
                                      LOCALE_FLAG_NO_DATE)
                   .c_str(),
               "1:05:09 PM");
  EXPECT_STREQ(format_datetime_locale(2024, 3, 5, 13, 5, 9, LOCALE_DATE_SHORT, nullptr,
                                      LOCALE_FLAG_NO_DATE | LOCALE_FLAG_NO_TIME)
                   .c_str(),
               "");
  EXPECT_STREQ(format_datetime_locale(2024, 3, 5, 13, 5, 9, LOCALE_DATE_SHORT, nullptr,
                                      LOCALE_FLAG_UTF16)
                   .c_str_w(),
               L"3/5/2024 1:05:09 PM");
  DateTime both(Date(2024, 3, 5), TimeOfDay(13, 5, 9));
  EXPECT_STREQ(both.format_locale(LOCALE_DATE_SHORT, "HH:mm", 0).c_str(), "3/5/2024 13:05");
  // An empty Date or TimeOfDay drops its half just as the flags above do, again without a stray
  // space.
  DateTime time_only(Date(), TimeOfDay(13, 5, 9));
  EXPECT_STREQ(time_only.format_locale(LOCALE_DATE_SHORT, "HH:mm", 0).c_str(), "13:05");
  DateTime date_only(Date(2024, 3, 5), TimeOfDay());
  EXPECT_STREQ(date_only.format_locale(LOCALE_DATE_SHORT, "HH:mm", 0).c_str(), "3/5/2024");
  EXPECT_STREQ(DateTime().format_locale(LOCALE_DATE_SHORT, "HH:mm", 0).c_str(), "");
}

TEST_F(LocaleTest, DateFormatLists) {
  FormatList list;
  // If the list were not emptied before filling, this entry would still be items[0]. The second
  // call reuses the list and would likewise show the short format first.
  list.add(String("stale"));
  enum_date_formats(list, LOCALE_FLAG_SHORT_DATE);
  ASSERT_FALSE(list.items.empty());
  EXPECT_STREQ(list.items[0].c_str(), "M/d/yyyy");
  enum_date_formats(list, LOCALE_FLAG_LONG_DATE | LOCALE_FLAG_UTF16);
  ASSERT_FALSE(list.items.empty());
  EXPECT_STREQ(list.items[0].c_str_w(), L"dddd, MMMM d, yyyy");
  String with = locale_long_date_format_with_weekday(0);
  EXPECT_NE(std::strstr(with.c_str(), "dddd"), nullptr);
  // With a null format the flag alone picks the long format that includes the weekday.
  EXPECT_STREQ(format_date_locale(2024, 3, 5, nullptr, LOCALE_FLAG_LONG_WITH_WEEKDAY).c_str(),
               "Tuesday, March 5, 2024");
  String without = locale_long_date_format_without_weekday(LOCALE_FLAG_UTF16);
  EXPECT_EQ(std::wcsstr(without.c_str_w(), L"dddd"), nullptr);
}

TEST_F(LocaleTest, CharsetToLangid) {
  // The mapping cannot be reversed, as 129 and 130 share 18. The last four rows give 0x409, the
  // same id as kEnglishUs.
  const struct {
    int charset, langid;
  } cases[] = {{0, 9},     {128, 17},  {129, 18},  {130, 18}, {134, 2052}, {136, 1028},
               {161, 8},   {162, 31},  {163, 42},  {177, 13}, {178, 1},    {186, 38},
               {204, 25},  {222, 30},  {238, 24},  {100, 0},  {1, 0x409},  {2, 0x409},
               {77, 0x409}, {255, 0x409}};
  for (const auto& c : cases) EXPECT_EQ(charset_to_langid(c.charset), c.langid) << c.charset;
}

}  // namespace
