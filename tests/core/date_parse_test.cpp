/*
 * Checks reading dates and times from text. Date::parse returns a pointer to the first unread
 * character, or null on failure, while TimeOfDay::parse moves the caller's cursor and returns a
 * bool. DateTime::parse reads both parts and converts a nonzero zone offset to local time, so its
 * tests pin the zone through the fixture. The time-of-day tests need no clock.
 */
#include <gtest/gtest.h>

#include "fixed_clock.h"
#include "qx/core/date.h"

namespace {

class DateParseTest : public FixedClockTest {};

TEST_F(DateParseTest, AcceptedForms) {
  // day_first decides only how the numbers are shared out: 03/05/24 is 5 March without it and 3
  // May with it. Where the text has no day, as in "March 2024" or "3/2024", the day becomes 1.
  const struct {
    const char* text;
    bool day_first;
    int y, m, d;
    const char* rest;  // what follows the date
  } cases[] = {
      {"2024-03-05", false, 2024, 3, 5, ""},
      {"03/05/24", false, 2024, 3, 5, ""},
      {"03/05/24", true, 2024, 5, 3, ""},
      {"5 Mar 2024", false, 2024, 3, 5, ""},
      {"05-Mar-2024 rest", false, 2024, 3, 5, " rest"},
      {"Tuesday, March 5th, 2024", false, 2024, 3, 5, ""},
      {"mar 5 24", false, 2024, 3, 5, ""},
      {"  MARCH 5, 2024", false, 2024, 3, 5, ""},
      {"March 2024", false, 2024, 3, 1, ""},
      {"3/2024", false, 2024, 3, 1, ""},
      {"2024/3/5", false, 2024, 3, 5, ""},
      {"5.3.2024", true, 2024, 3, 5, ""},
  };
  for (const auto& c : cases) {
    Date d;
    const char* end = d.parse(c.text, c.day_first);
    ASSERT_NE(end, nullptr) << c.text;
    EXPECT_EQ(d.year, c.y) << c.text;
    EXPECT_EQ(d.month, c.m) << c.text;
    EXPECT_EQ(d.day, c.d) << c.text;
    EXPECT_STREQ(end, c.rest) << c.text;
    EXPECT_EQ(d.day_number, date_to_day_number(c.y, c.m, c.d)) << c.text;
  }
}

TEST_F(DateParseTest, Failures) {
  const char* const cases[] = {"Tue, 5 Mar 2024", "12", "Smarch 5", "", "   ",
                               "0/5/2024",        "March", "5/0/2024", "Sept 1 2024"};
  for (const char* text : cases) {
    // Starts from a valid date, so the checks prove that a failed parse clears the old value and
    // does not just leave it alone.
    Date d(2020, 1, 1);
    EXPECT_EQ(d.parse(text, false), nullptr) << text;
    EXPECT_TRUE(d.is_null()) << text;
    EXPECT_EQ(d.day_number, 0) << text;
  }
  Date d;
  EXPECT_EQ(d.parse(nullptr, false), nullptr);
}

TEST_F(DateParseTest, DayFirstSwapsBeforeTheYearTest) {
  Date d;
  // A non-null result does not prove a valid date. The leading 2024 is taken as the day, so parse
  // returns an end pointer and the date is still null.
  ASSERT_NE(d.parse("2024-03-05", true), nullptr);
  EXPECT_EQ(d.day, 2024);
  EXPECT_TRUE(d.is_null());
}

TEST_F(DateParseTest, MonthNameBeforeATimeTakesTheNumberAsYear) {
  Date d;
  // The 5 is read as the year 2005 and the day falls back to 1. The space is consumed, so the rest
  // can go straight to a time parser.
  const char* end = d.parse("March 5 10:30", false);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(d.year, 2005);
  EXPECT_EQ(d.day, 1);
  EXPECT_STREQ(end, "10:30");
}

TEST(TimeOfDayParse, Forms) {
  // 12 am becomes hour 0 and 12 pm stays 12; other pm hours gain 12, so 10:30pm is 22:30. The last
  // row has the form of a time but not its range: parse returns false, yet the cursor has moved on
  // and hour holds 25.
  const struct {
    const char* text;
    bool ok;
    int h, m, s;
    const char* rest;
  } cases[] = {
      {"12:30 am", true, 0, 30, 0, ""},
      {"12:30 pm", true, 12, 30, 0, ""},
      {"1:05:09 PM", true, 13, 5, 9, "M"},
      {"10:30 p.m. x", true, 22, 30, 0, " x"},
      {"10:30pm", true, 22, 30, 0, ""},
      {"7:15:00 Uhr", true, 7, 15, 0, "Uhr"},
      {" 23:59:59", true, 23, 59, 59, ""},
      {"25:00", false, 25, 0, 0, ""},
  };
  for (const auto& c : cases) {
    TimeOfDay t;
    const char* p = c.text;
    EXPECT_EQ(t.parse(p), c.ok) << c.text;
    EXPECT_EQ(t.hour, c.h) << c.text;
    EXPECT_EQ(t.minute, c.m) << c.text;
    EXPECT_EQ(t.second, c.s) << c.text;
    EXPECT_STREQ(p, c.rest) << c.text;
  }
}

TEST(TimeOfDayParse, FailuresLeaveTheCursorAndANullTime) {
  for (const char* text : {"1230", "", "x10:30", "10:", "10:30:"}) {
    // Starts non-null to show that malformed text resets the time, while the cursor stays at the
    // start so that the caller can try another reading.
    TimeOfDay t(1, 2, 3);
    const char* p = text;
    EXPECT_FALSE(t.parse(p)) << text;
    EXPECT_EQ(p, text) << text;
    EXPECT_TRUE(t.is_null()) << text;
  }
  TimeOfDay t;
  EXPECT_TRUE(t.parse_cstr("8:00"));
  EXPECT_EQ(t.hour, 8);
}

class DateTimeParseTest : public FixedClockTest {};

TEST_F(DateTimeParseTest, DateAndTime) {
  DateTime dt;
  ASSERT_TRUE(dt.parse("2024-03-05, 10:15:30", false));
  EXPECT_EQ(dt.date.day_number, Date(2024, 3, 5).day_number);
  EXPECT_EQ(dt.time.hour, 10);
  EXPECT_EQ(dt.time.second, 30);
  DateTime time_only;
  ASSERT_TRUE(time_only.parse("9:45", false));
  EXPECT_TRUE(time_only.date.is_null());
  EXPECT_EQ(time_only.time.minute, 45);
  DateTime date_only;
  // False means that no time was found, although the date has been stored; a time without a date,
  // as above, counts as success.
  EXPECT_FALSE(date_only.parse("2024-03-05", false));
  EXPECT_EQ(date_only.date.day, 5);  // the date keeps what was read
}

TEST_F(DateTimeParseTest, ZonesConvertToLocalTime) {
  DateTime a;
  ASSERT_TRUE(a.parse("2024-03-05 10:00 +0100", false));
  EXPECT_EQ(a.time.hour, 9);
  EXPECT_EQ(a.date.day, 5);
  DateTime b;
  ASSERT_TRUE(b.parse("2024-03-05 10:00 +0000", false));
  EXPECT_EQ(b.time.hour, 10);
  DateTime c;
  // 23:00 at -0530 is 28:30 UTC, which carries into 04:30 on the 6th.
  ASSERT_TRUE(c.parse("2024-03-05 23:00 -0530", false));
  EXPECT_EQ(c.date.day, 6);
  EXPECT_EQ(c.time.hour, 4);
  EXPECT_EQ(c.time.minute, 30);
  // Local time in Central Europe (winter, UTC+1): +0100 stays as it is.
  use_zone(fixed_clock::central_europe(), TIME_ZONE_ID_STANDARD);
  DateTime d;
  ASSERT_TRUE(d.parse("2024-01-10 10:00 +0100", false));
  EXPECT_EQ(d.time.hour, 10);
  DateTime e;
  // Converting this one would give 12:00, since July is UTC+2 here.
  ASSERT_TRUE(e.parse("2024-07-10 10:00 +0000", false));  // zero zones are left alone
  EXPECT_EQ(e.time.hour, 10);
  DateTime f;
  // 10:00 -0100 is 11:00 UTC, plus two hours gives 13:00. The offset follows the date in the text,
  // even though the pinned zone id says standard time.
  ASSERT_TRUE(f.parse("2024-07-10 10:00 -0100", false));  // summer: UTC+2
  EXPECT_EQ(f.time.hour, 13);
}

}  // namespace
