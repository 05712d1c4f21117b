/*
 * Checks the calendar arithmetic, comparisons and names of Date, TimeOfDay and DateTime. A Date
 * carries year, month and day beside a day_number and a weekday, and many tests check that these
 * stay in step or show which of them an operation leaves behind. Null values are ordinary input
 * here: a null date sorts before real dates, while a null time compares equal to midnight. Only
 * the tests on ClockedDateTest read the clock, so only they use the pinned fixture.
 */
#include <gtest/gtest.h>

#include <climits>

#include "fixed_clock.h"
#include "qx/core/date.h"

namespace {

// Compares the calendar fields only; day_number and weekday need checks of their own. A failure is
// reported at a line in here, not at the caller's.
void expect_date(const Date& d, int y, int m, int day) {
  EXPECT_EQ(d.year, y);
  EXPECT_EQ(d.month, m);
  EXPECT_EQ(d.day, day);
}

TEST(DayNumber, KnownDays) {
  Date d(2000, 1, 1);
  EXPECT_EQ(d.day_number, 2451544);
  EXPECT_EQ(d.weekday, 7);  // Saturday
  EXPECT_EQ(Date(1582, 10, 15).day_number, 2299160);
  EXPECT_EQ(Date(1582, 10, 4).day_number, 2299159);  // the ten days between never were
  EXPECT_EQ(Date(1970, 1, 1).day_number, 2440587);
  EXPECT_EQ(Date(1970, 1, 1).weekday, 5);  // Thursday
  EXPECT_EQ(Date(-1, 12, 31).day_number + 1, Date(1, 1, 1).day_number);  // no year 0
  // The other direction: day_number_set has to fill the fields and the weekday on both sides of
  // the 1582 gap.
  Date reform;
  reform.day_number_set(2299160);
  expect_date(reform, 1582, 10, 15);
  EXPECT_EQ(reform.weekday, 6);  // Friday
  reform.day_number_set(2299159);
  expect_date(reform, 1582, 10, 4);
  EXPECT_EQ(reform.weekday, 5);  // Thursday
}

// Turns each day number into a date and back, across the 1582 gap and the missing year 0. The
// weekday is checked against the day before, where previous % 7 + 1 takes Saturday's 7 to Sunday's
// 1.
TEST(DayNumber, RoundTripsEveryDayFrom1000BcTo2400) {
  int first = Date(-1000, 1, 1).day_number;
  int last = Date(2400, 12, 31).day_number;
  Date previous;
  // Gives the first pass of the loop a weekday to follow on from.
  previous.day_number_set(first - 1);
  for (int n = first; n <= last; n++) {
    Date d;
    d.day_number_set(n);
    // ASSERT ends the test at the first bad day; EXPECT could report over a million of them.
    ASSERT_FALSE(d.is_null()) << n;
    ASSERT_EQ(date_to_day_number(d.year, d.month, d.day), n) << d.year << "-" << d.month << "-" << d.day;
    ASSERT_EQ(d.weekday, previous.weekday % 7 + 1) << n;
    previous = d;
  }
}

TEST(DayNumber, ZeroedDateIsNull) {
  Date d;
  EXPECT_TRUE(d.is_null());
  // The method gives a null pointer for a null date, whereas the free weekday_name gives an empty
  // string for a number out of range.
  EXPECT_EQ(d.weekday_name(), nullptr);
  EXPECT_EQ(d.quarter(), INT_MIN);
  d.day_number_set(0);
  EXPECT_EQ(d.year, 0);
  EXPECT_TRUE(d.is_null());
  Date explicit_null(2024, 1, 1);
  // INT_MIN in the year alone makes the date null, even with a valid month and day.
  explicit_null.year = INT_MIN;
  EXPECT_TRUE(explicit_null.is_null());
}

TEST(Calendar, LeapYearsAndMonthLengths) {
  // Before the 1582 reform each fourth year is leap, so 1500 is. After it, century years must
  // divide by 400: 2000 is leap, 1700 and 1900 are not.
  const struct {
    int year;
    bool leap;
  } cases[] = {{1500, true}, {1700, false}, {2000, true}, {1900, false},
               {2024, true}, {2023, false}, {-4, true},   {-5, false}};
  for (const auto& c : cases) EXPECT_EQ(is_leap_year(c.year), c.leap) << c.year;
  EXPECT_EQ(days_in_month(2, 2024), 29);
  EXPECT_EQ(days_in_month(2, 2023), 28);
  EXPECT_EQ(days_in_month(4, 2023), 30);
  EXPECT_EQ(days_in_month(13, 2023), 0);
  EXPECT_EQ(days_in_month(0, 2023), 0);
}

TEST(Calendar, Names) {
  EXPECT_STREQ(month_name(1), "January");
  EXPECT_STREQ(month_name(12), "December");
  EXPECT_STREQ(month_name(13), "");
  EXPECT_STREQ(weekday_name(1), "Sunday");
  EXPECT_STREQ(weekday_abbreviation(7), "Sat");
  EXPECT_STREQ(weekday_name(0), "");
  EXPECT_STREQ(Date(2024, 3, 5).weekday_name(), "Tuesday");
  EXPECT_STREQ(Date(2024, 3, 5).month_name(), "March");
  EXPECT_EQ(hour_12(0), 12);
  EXPECT_EQ(hour_12(12), 12);
  EXPECT_EQ(hour_12(13), 1);
  EXPECT_EQ(hour_12(23), 11);
}

TEST(DateArithmetic, AddMonths) {
  // The last day of a month maps to the last day of the target month, even when that is longer: 28
  // February 2023 plus one month is 31 March. Other days keep their number. Steps may cross more
  // than one year: January 2024 minus 13 months is December 2022.
  const struct {
    int y, m, d, n;
    int ey, em, ed;
  } cases[] = {
      {2023, 1, 31, 1, 2023, 2, 28},   {2023, 4, 30, 1, 2023, 5, 31},
      {2023, 2, 28, 1, 2023, 3, 31},   {2023, 1, 15, 1, 2023, 2, 15},
      {2024, 3, 31, -1, 2024, 2, 29},  {2024, 1, 15, -13, 2022, 12, 15},
      {2024, 12, 10, 1, 2025, 1, 10},  {2024, 5, 10, 24, 2026, 5, 10},
      {2024, 3, 10, -3, 2023, 12, 10}, {2024, 3, 10, -2, 2024, 1, 10},
  };
  for (const auto& c : cases) {
    Date d(c.y, c.m, c.d);
    d.add_months(c.n);
    expect_date(d, c.ey, c.em, c.ed);
    EXPECT_EQ(d.day_number, date_to_day_number(c.ey, c.em, c.ed));
    EXPECT_EQ(d.weekday, weekday_of_day_number(d.day_number));
  }
}

TEST(DateArithmetic, AddYearsKeepsMonthAndDay) {
  Date d(2024, 2, 29);
  // Unlike add_months, add_years does not fit the day to the month: the fields read 29 February
  // 2025, which does not exist, so the date is null.
  d.add_years(1);
  expect_date(d, 2025, 2, 29);
  EXPECT_TRUE(d.is_null());
  Date e(2024, 3, 5);
  e.add_years(-1);
  EXPECT_EQ(e.day_number, Date(2023, 3, 5).day_number);
}

TEST(DateArithmetic, AddDaysAndDaySet) {
  Date d(2024, 2, 28);
  d.add_days(2);
  expect_date(d, 2024, 3, 1);
  EXPECT_EQ(d.weekday, 6);
  Date e(2024, 3, 5);
  int n = e.day_number;
  // day_number moves by the change of day, 9 - 5 = 4, but the weekday still says Tuesday although
  // the 9th is a Saturday.
  e.day_set(9);
  EXPECT_EQ(e.day, 9);
  EXPECT_EQ(e.day_number, n + 4);
  EXPECT_EQ(e.weekday, 3);  // left as it was
}

TEST(DateCompare, NullSortsFirst) {
  Date null1, null2;
  Date first(1, 1, 1), later(2024, 3, 5);
  EXPECT_EQ(null1.compare(null2), 0);
  EXPECT_EQ(null1.compare(first), -1);
  EXPECT_EQ(first.compare(null1), 1);
  EXPECT_EQ(first.compare(later), -1);
  EXPECT_EQ(later.compare(Date(2024, 3, 5)), 0);
  EXPECT_EQ(later.days_between(Date(2024, 3, 1)), 4);
  // Only year and month count, not the day: 12 + 3 - 5 = 10, although fewer than ten full months
  // have passed.
  EXPECT_EQ(later.months_between(Date(2023, 5, 30)), 10);
  // With a null on either side the difference is INT_MIN, which must be ruled out before the
  // result is used as a count.
  EXPECT_EQ(later.days_between(null1), INT_MIN);
  EXPECT_EQ(null1.months_between(later), INT_MIN);
}

TEST(DateCompare, KeepLaterAndEarlier) {
  // The result tells whether the held date was replaced. A null argument does not replace a null,
  // and a null holder takes the first real date.
  Date d;
  EXPECT_FALSE(d.keep_later(Date()));
  EXPECT_TRUE(d.keep_later(Date(2024, 3, 5)));
  EXPECT_FALSE(d.keep_later(Date(2024, 3, 4)));
  EXPECT_TRUE(d.keep_later(Date(2024, 3, 6)));
  EXPECT_EQ(d.day, 6);
  EXPECT_TRUE(d.keep_earlier(Date(2024, 1, 1)));
  EXPECT_FALSE(d.keep_earlier(Date(2024, 1, 2)));
  Date none;
  // Null compares as earlier than a real date, yet here it counts as unset and gives way.
  EXPECT_TRUE(none.keep_earlier(Date(2024, 1, 2)));
}

TEST(DateReading, QuarterAndFirstOfMonth) {
  EXPECT_EQ(Date(2024, 8, 5).quarter(), 3);
  EXPECT_EQ(Date(2024, 12, 31).quarter(), 4);
  Date f = Date(2024, 3, 5).first_of_month();
  expect_date(f, 2024, 3, 1);
  EXPECT_EQ(f.weekday, 6);
  EXPECT_TRUE(Date().first_of_month().is_null());
}

TEST(TimeOfDayCompare, NullEqualsMidnight) {
  TimeOfDay null_time;
  EXPECT_TRUE(null_time.is_null());
  // compare cannot tell a missing time from midnight; is_null can.
  EXPECT_EQ(null_time.compare(TimeOfDay(0, 0, 0)), 0);
  EXPECT_EQ(null_time.compare(TimeOfDay()), 0);
  EXPECT_EQ(null_time.compare(TimeOfDay(0, 0, 1)), -1);
  EXPECT_EQ(TimeOfDay(10, 5, 0).compare(TimeOfDay(10, 4, 59)), 1);
  EXPECT_TRUE(TimeOfDay(24, 0, 0).is_null());
  EXPECT_TRUE(TimeOfDay(0, 60, 0).is_null());
  EXPECT_FALSE(TimeOfDay(23, 59, 59).is_null());
}

TEST(DateTimeArithmetic, CarriesAcrossDays) {
  DateTime a(Date(2024, 3, 1), TimeOfDay(0, 10, 0));
  // 0:10 minus 30 minutes is -20, so a day is borrowed and 23:40 remains, on 29 February in a leap
  // year.
  a.add_minutes(-30);
  expect_date(a.date, 2024, 2, 29);
  EXPECT_EQ(a.time.hour, 23);
  EXPECT_EQ(a.time.minute, 40);
  DateTime b(Date(2024, 3, 1), TimeOfDay(23, 0, 0));
  // 23 + 25 is 48 hours: two whole days and hour 0.
  b.add_hours(25);
  expect_date(b.date, 2024, 3, 3);
  EXPECT_EQ(b.time.hour, 0);
  DateTime c(Date(2024, 12, 31), TimeOfDay(23, 59, 0));
  c.add_minutes(1);
  expect_date(c.date, 2025, 1, 1);
  EXPECT_EQ(c.time.hour, 0);
  EXPECT_EQ(c.time.minute, 0);
  DateTime d(Date(2024, 3, 1), TimeOfDay(5, 0, 0));
  d.add_hours(-48);
  expect_date(d.date, 2024, 2, 28);
  EXPECT_EQ(d.time.hour, 5);
}

TEST(DateTimeArithmetic, Seconds) {
  DateTime a(Date(2000, 1, 1), TimeOfDay(1, 2, 3));
  // 1:02:03 is 3600 + 120 + 3 = 3723 seconds. A null date or a null time adds nothing to the sum,
  // as the next two cases show.
  EXPECT_EQ(a.to_seconds(), 2451544LL * 86400 + 3723);
  DateTime date_only(Date(2000, 1, 1), TimeOfDay());
  EXPECT_EQ(date_only.to_seconds(), 2451544LL * 86400);
  DateTime time_only(Date(), TimeOfDay(0, 1, 0));
  EXPECT_EQ(time_only.to_seconds(), 60);
  DateTime b(Date(2000, 1, 2), TimeOfDay(1, 2, 0));
  EXPECT_EQ(b.seconds_between(a), 86400 - 3);
  // 86397 seconds are 1439.95 minutes; the fraction is dropped.
  EXPECT_EQ(b.minutes_between(a), 1439);
  EXPECT_EQ(a.compare(b), -1);
  EXPECT_EQ(b.compare(b), 0);
}

class ClockedDateTest : public FixedClockTest {};

TEST_F(ClockedDateTest, TodayAndNowFollowTheClock) {
  Date t = Date::today();
  expect_date(t, 2026, 6, 15);
  EXPECT_EQ(current_year(), 2026);
  // UTC now differs from the local 10:00, so the results show which clock each method reads.
  fixed_clock::utc_now() = fixed_clock::make_time(2026, 6, 15, 8, 30, 0);
  DateTime u = DateTime::now_utc();
  EXPECT_EQ(u.time.hour, 8);
  DateTime then(Date(2026, 6, 15), TimeOfDay(9, 0, 30));
  // The difference is now minus then: 59.5 minutes to local 10:00 gives 59. Against 8:30 UTC the
  // moment lies 30:30 ahead, hence -1830.
  EXPECT_EQ(then.minutes_since_now(), 59);
  EXPECT_EQ(then.seconds_since_now_utc(), -1830);
}

TEST_F(ClockedDateTest, TwoDigitYearsGoToTheNearestCentury) {
  // With 2026 as the current year the window runs from 1977 to 2076: 76 is exactly 50 years ahead
  // and stays, 77 would be 51 ahead and falls back. 100 is still expanded; 101 and above are taken
  // as written.
  const struct {
    int year, expanded;
  } cases[] = {{26, 2026}, {75, 2075}, {76, 2076}, {77, 1977}, {99, 1999},
               {0, 2000},  {25, 2025}, {100, 2000}, {101, 101}, {2024, 2024}};
  for (const auto& c : cases) {
    Date d;
    d.set_expanded(c.year, 1, 1);
    EXPECT_EQ(d.year, c.expanded) << c.year;
  }
  // Near the end of a century the nearest match can lie in the next one: from 2099, year 0 is
  // 2100, one year ahead.
  fixed_clock::local_now().wYear = 2099;
  Date d;
  d.set_expanded(0, 1, 1);
  EXPECT_EQ(d.year, 2100);
}

}  // namespace
