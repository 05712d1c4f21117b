/*
 * Checks the text that Date, DateTime and format_duration produce. The first three tests run on
 * the fixture that pins the clock and the time zone, because to_text and format_now depend on
 * them; durations need neither and use a plain TEST. Table loops stream the pattern or the seconds
 * into the failure message, so a failing row can be found.
 */
#include <gtest/gtest.h>

#include <cwchar>

#include "fixed_clock.h"
#include "qx/core/date.h"

namespace {

class DateFormatTest : public FixedClockTest {};

TEST_F(DateFormatTest, DateCodes) {
  // 1 March 2024 is a Friday, day 6 when Sunday is 1. Its one-digit day and month show which codes
  // pad: d gives 1, dd gives 01.
  const Date d(2024, 3, 1);
  const struct {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"DD MM, yy", "First March, 2024"},
      {"D", "1st"},
      {"d/dd/m/mm", "1/01/3/03"},
      {"M MM", "Mar March"},
      {"w ww W WW", "6 06 Fri Friday"},
      {"y yy", "24 2024"},
      {"YY", "Twenty Twenty Four"},
      {"Y", "Twenty Four"},
      {"Q", "Q1"},
      {"H:ii AP ap b", "H:ii AP ap b"},  // time codes are copied by Date::format
      {"x A a 'y'", "x A a '24'"},
      {"", "3/1/24"},
  };
  for (const auto& c : cases) EXPECT_STREQ(d.format(c.pattern).c_str(), c.text) << c.pattern;
  EXPECT_STREQ(d.format(nullptr).c_str(), "3/1/24");
  EXPECT_STREQ(Date(2024, 8, 5).format("Q").c_str(), "Q3");
  EXPECT_STREQ(Date(2024, 3, 5).format("").c_str(), "3/5/24");
  // A year below ten in its century is read with Oh; YY puts the century in front, so 1905 becomes
  // Nineteen Oh Five.
  EXPECT_STREQ(Date(2005, 3, 5).format("Y").c_str(), "Oh Five");
  EXPECT_STREQ(Date(1905, 3, 5).format("YY").c_str(), "Nineteen Oh Five");
  EXPECT_STREQ(Date(2024, 3, 23).format("D DD").c_str(), "23rd Twenty Third");
}

TEST_F(DateFormatTest, NullDateNamesAreLeftOut) {
  EXPECT_STREQ(Date().format("[M][WW]").c_str(), "[][]");
}

TEST_F(DateFormatTest, DateTimeCodes) {
  // Five past midnight separates the hour codes: H gives 0, h gives 12. Q is copied here, while
  // Date::format turns it into the quarter.
  const DateTime t(Date(2024, 3, 1), TimeOfDay(0, 5, 9));
  const struct {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"h:ii AP", "12:05 a.m."},
      {"H HH h hh i ii s ss", "0 00 12 12 5 05 9 09"},
      {"hap", "12a"},
      {"Qx", "Qx"},
      {"DD MM, yy", "First March, 2024"},
      {"b", "+0000"},
      {"", "3/1/24 12:05:09a"},
  };
  for (const auto& c : cases) EXPECT_STREQ(t.format(c.pattern).c_str(), c.text) << c.pattern;
  const DateTime pm(Date(2024, 3, 1), TimeOfDay(13, 0, 0));
  EXPECT_STREQ(pm.format("h AP ap").c_str(), "1 p.m. p");
}

TEST_F(DateFormatTest, ToTextAndWide) {
  DateTime t(Date(2024, 3, 5), TimeOfDay(14, 3, 9));
  EXPECT_STREQ(t.to_text().c_str(), "05 Mar 2024 14:03:09 +0000");
  // Only the suffix changes with the zone: the clock time stays 14:03:09, and a Bias of -60
  // minutes is written as +0100.
  use_zone(fixed_clock::central_europe(), TIME_ZONE_ID_STANDARD);
  EXPECT_STREQ(t.to_text().c_str(), "05 Mar 2024 14:03:09 +0100");
  // A null time drops both the clock time and the offset.
  DateTime date_only(Date(2024, 3, 5), TimeOfDay());
  EXPECT_STREQ(date_only.to_text().c_str(), "05 Mar 2024");
  EXPECT_STREQ(DateTime().to_text().c_str(), "");
  String w = t.format_w("d MM");
  EXPECT_STREQ(w.c_str_w(), L"5 March");
  EXPECT_STREQ(format_now("yy-mm-dd HH:ii").c_str(), "2026-06-15 10:00");
}

// Below 100 seconds the text stays in seconds. From 100 on it gives two neighbouring units and
// drops the rest, so 3661 loses its last second. A zero second unit is shown unless
// DURATION_DROP_ZERO is set.
TEST(FormatDuration, Table) {
  const struct {
    long long seconds;
    unsigned flags;
    const char* text;
  } cases[] = {
      {59, 0, "59 seconds"},
      {1, 0, "1 second"},
      {0, 0, "0 seconds"},
      {99, 0, "99 seconds"},
      {100, 0, "1 minute, 40 seconds"},
      {120, 0, "2 minutes, 0 seconds"},
      {120, DURATION_DROP_ZERO, "2 minutes"},
      {121, DURATION_DROP_ZERO, "2 minutes, 1 second"},
      {3599, 0, "59 minutes, 59 seconds"},
      {3600, DURATION_DROP_ZERO, "1 hour"},
      {3661, 0, "1 hour, 1 minute"},
      {7200, 0, "2 hours, 0 minutes"},
      {90000, 0, "1 day, 1 hour"},
      {86400, 0, "1 day, 0 hours"},
      {86400, DURATION_DROP_ZERO, "1 day"},
      {10LL * 86400 + 7200, 0, "10 days, 2 hours"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(format_duration(c.seconds, c.flags).c_str(), c.text) << c.seconds;
}

}  // namespace
