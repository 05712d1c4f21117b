/*
 * Checks how Windows time zone rules become UTC offsets, how those offsets are printed and how
 * they move a date and time to UTC and back. Offsets are minutes east of UTC while the Bias fields
 * count minutes west, so signs flip between input and expectation. The first tests pass dates and
 * rules in directly. The TimeZoneTest cases set the current zone with use_zone before the call
 * under test, so results do not depend on the machine's settings.
 */
#include <gtest/gtest.h>

#include "fixed_clock.h"
#include "qx/core/date.h"
#include "qx/core/time_zone.h"

namespace {

using fixed_clock::make_time;
using fixed_clock::rule;

class TimeZoneTest : public FixedClockTest {};

TEST(UtcOffsetText, Format) {
  // 330 minutes are 5 hours and 30 minutes. The sign is printed separately from the two digit
  // pairs, and zero gets a plus.
  EXPECT_STREQ(format_utc_offset(-330).c_str(), "-0530");
  EXPECT_STREQ(format_utc_offset(0).c_str(), "+0000");
  EXPECT_STREQ(format_utc_offset(60).c_str(), "+0100");
  EXPECT_STREQ(format_utc_offset(765).c_str(), "+1245");
}

// The rule arguments are month, weekday with 0 for Sunday, and week of the month, where 5 means
// the last one. The result is -1 before the transition day, 0 on it and 1 after it.
TEST(TransitionRule, WeekOfMonthDays) {
  // March 2024: Sundays are 3, 10, 17, 24 and 31.
  const SYSTEMTIME last_sunday = rule(3, 0, 5);
  EXPECT_EQ(compare_tz_transition(make_time(2024, 3, 30), last_sunday), -1);
  // At 23:00 the result is still 0: the comparison works on whole days and leaves the hour out.
  EXPECT_EQ(compare_tz_transition(make_time(2024, 3, 31, 23), last_sunday), 0);
  EXPECT_EQ(compare_tz_transition(make_time(2024, 4, 1), last_sunday), 1);
  EXPECT_EQ(compare_tz_transition(make_time(2024, 2, 29), last_sunday), -1);
  const SYSTEMTIME second_sunday = rule(3, 0, 2);
  EXPECT_EQ(compare_tz_transition(make_time(2024, 3, 10), second_sunday), 0);
  EXPECT_EQ(compare_tz_transition(make_time(2024, 3, 9), second_sunday), -1);
  const SYSTEMTIME first_friday = rule(3, 5, 1);
  EXPECT_EQ(compare_tz_transition(make_time(2024, 3, 1), first_friday), 0);
  // December: the last Sunday via the first of January of the next year.
  EXPECT_EQ(compare_tz_transition(make_time(2024, 12, 29), rule(12, 0, 5)), 0);
  // Rules with a year compare it first.
  SYSTEMTIME fixed = make_time(2025, 3, 30);
  // December comes after March, but the year decides first, so the moment lies before the rule.
  EXPECT_EQ(compare_tz_transition(make_time(2024, 12, 31), fixed), -1);
  EXPECT_EQ(compare_tz_transition(make_time(2025, 3, 30), fixed), 0);
  // Years the system cannot convert.
  EXPECT_EQ(compare_tz_transition(make_time(1500, 3, 30), last_sunday), -2);
}

TEST(ZoneRules, NorthernHemisphereAroundBothTransitionDays) {
  const TIME_ZONE_INFORMATION z = fixed_clock::central_europe();
  const struct {
    SYSTEMTIME moment;
    // Expected minutes east of UTC: 60 in standard time and 120 in daylight time.
    int offset;
  } cases[] = {
      {make_time(2024, 1, 15, 12), 60},
      {make_time(2024, 3, 30, 23), 60},  // the day before
      {make_time(2024, 3, 31, 0), 120},  // the whole transition day counts
      {make_time(2024, 7, 1, 12), 120},
      {make_time(2024, 10, 26, 12), 120},
      {make_time(2024, 10, 27, 0), 60},
      {make_time(2024, 12, 31, 12), 60},
      {make_time(1500, 3, 31, 12), 60},  // unconvertible: standard time
  };
  for (const auto& c : cases)
    EXPECT_EQ(tz_offset_from_info(c.moment, z), c.offset)
        << c.moment.wYear << "-" << c.moment.wMonth << "-" << c.moment.wDay;
}

// Daylight time starts in October and ends in April, so both January and December have 660 and the
// middle of the year has 600. A plain test for "between start and end" would get this the wrong
// way round.
TEST(ZoneRules, SouthernHemisphereSpansTheTurnOfTheYear) {
  const TIME_ZONE_INFORMATION z = fixed_clock::south_east_australia();
  // 2024: daylight ends on Sunday 7 April, starts on Sunday 6 October.
  const struct {
    SYSTEMTIME moment;
    int offset;
  } cases[] = {
      {make_time(2024, 1, 15, 12), 660},
      {make_time(2024, 4, 6, 12), 660},
      {make_time(2024, 4, 7, 12), 600},
      {make_time(2024, 7, 1, 12), 600},
      {make_time(2024, 10, 5, 12), 600},
      {make_time(2024, 10, 6, 12), 660},
      {make_time(2024, 12, 31, 12), 660},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tz_offset_from_info(c.moment, z), c.offset)
        << c.moment.wYear << "-" << c.moment.wMonth << "-" << c.moment.wDay;
}

TEST(ZoneRules, WithoutDaylightRules) {
  TIME_ZONE_INFORMATION z = {};
  z.Bias = 300;
  z.StandardBias = 15;
  EXPECT_EQ(tz_offset_from_info(make_time(2024, 7, 1), z), -300);  // no standard month
  z.StandardDate = rule(11, 0, 1);
  // Once the standard date has a month, its bias counts: -(300 + 15) = -315.
  EXPECT_EQ(tz_offset_from_info(make_time(2024, 7, 1), z), -315);
  TIME_ZONE_INFORMATION only_daylight = {};
  only_daylight.Bias = 300;
  only_daylight.DaylightBias = -60;
  only_daylight.DaylightDate = rule(3, 0, 2);
  // A daylight rule alone is not applied: the result stays at -300 instead of -(300 - 60) = -240.
  EXPECT_EQ(tz_offset_from_info(make_time(2024, 7, 1), only_daylight), -300);
}

TEST_F(TimeZoneTest, LocalOffsetFromTheCurrentZone) {
  // The second argument is the state the system reports for the present moment, and it picks the
  // bias. An invalid state gives 0.
  use_zone(fixed_clock::central_europe(), TIME_ZONE_ID_DAYLIGHT);
  EXPECT_EQ(local_utc_offset(), 120);
  use_zone(fixed_clock::central_europe(), TIME_ZONE_ID_STANDARD);
  EXPECT_EQ(local_utc_offset(), 60);
  use_zone(fixed_clock::central_europe(), TIME_ZONE_ID_INVALID);
  EXPECT_EQ(local_utc_offset(), 0);
  TIME_ZONE_INFORMATION odd = {};
  odd.Bias = -60;
  odd.StandardBias = -30;  // ignored without a standard date
  use_zone(odd, TIME_ZONE_ID_UNKNOWN);
  EXPECT_EQ(local_utc_offset(), 60);
  // The argument is added to the local offset: 60 + 30 = 90 minutes, printed as 0130.
  EXPECT_STREQ(format_local_utc_offset(30).c_str(), "+0130");
}

TEST_F(TimeZoneTest, OffsetAtAMomentUsesThatYearsRules) {
  use_zone(fixed_clock::south_east_australia(), TIME_ZONE_ID_STANDARD);
  DateTime summer(Date(2024, 1, 15), TimeOfDay(12, 0, 0));
  DateTime winter(Date(2024, 7, 15), TimeOfDay(12, 0, 0));
  // The current state is set to standard time, yet January gives 660, so the offset comes from the
  // rules and the date, not from the state.
  EXPECT_EQ(summer.utc_offset(), 660);
  EXPECT_EQ(winter.utc_offset(), 600);
  EXPECT_STREQ(summer.format_utc_offset().c_str(), "+1100");
  DateTime date_only(Date(2024, 1, 15), TimeOfDay());
  EXPECT_EQ(date_only.utc_offset(), 660);
  // A null date means now (June 2026: standard time).
  DateTime time_only(Date(), TimeOfDay(1, 0, 0));
  EXPECT_EQ(time_only.utc_offset(), 600);
  // Without rules for the year the current offset is used.
  use_zone(fixed_clock::south_east_australia(), TIME_ZONE_ID_DAYLIGHT, false);
  // Without yearly rules the daylight state applies to any date, so even July gets 660.
  EXPECT_EQ(winter.utc_offset(), 660);
}

TEST_F(TimeZoneTest, ToUtcAndBack) {
  use_zone(fixed_clock::central_europe(), TIME_ZONE_ID_STANDARD);
  DateTime t(Date(2024, 7, 1), TimeOfDay(1, 30, 0));
  // Daylight time is 120 minutes ahead, so 01:30 on 1 July becomes 23:30 on 30 June, crossing both
  // a day and a month.
  t.to_utc();
  EXPECT_EQ(t.date.day, 30);
  EXPECT_EQ(t.date.month, 6);
  EXPECT_EQ(t.time.hour, 23);
  EXPECT_EQ(t.time.minute, 30);
  t.to_local();
  EXPECT_EQ(t.date.day, 1);
  EXPECT_EQ(t.time.hour, 1);
  DateTime date_only(Date(2024, 7, 1), TimeOfDay());
  date_only.to_utc();  // needs both parts
  EXPECT_TRUE(date_only.time.is_null());
  EXPECT_EQ(date_only.date.day, 1);
}

TEST_F(TimeZoneTest, MailDate) {
  // The clock and the zone are set separately, and the formatted text needs both: the time from
  // one, the offset from the other.
  fixed_clock::local_now() = make_time(2024, 3, 5, 14, 3, 9);
  use_zone(fixed_clock::central_europe(), TIME_ZONE_ID_STANDARD);
  EXPECT_STREQ(format_mail_date_now().c_str(), "5 Mar 2024 14:03:09 +0100");
}

}  // namespace
