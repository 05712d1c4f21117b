// DateTime to SYSTEMTIME.
#include <gtest/gtest.h>

#include <windows.h>

#include "qx/core/date.h"
#include "qx/system/system_time.h"

namespace {

// Sets every field to a known value, so a field the conversion fails to write, or writes when it
// should not, can be noticed.
SYSTEMTIME marked_record() {
  SYSTEMTIME st;
  st.wYear = 1111;
  st.wMonth = 11;
  st.wDayOfWeek = 6;
  st.wDay = 11;
  st.wHour = 11;
  st.wMinute = 11;
  st.wSecond = 11;
  st.wMilliseconds = 111;
  return st;
}

// Compares all eight fields, day of week and milliseconds included, so a partial write cannot pass
// as untouched.
bool same_record(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
         a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond &&
         a.wMilliseconds == b.wMilliseconds;
}

}  // namespace

TEST(SystemTime, FromDateTime) {
  const struct {
    int y, mo, d, h, mi, s;
    int day_of_week;  // 0 = Sunday
  } cases[] = {
      {2024, 3, 5, 13, 45, 30, 2},  // a Tuesday
      {2023, 12, 31, 23, 59, 59, 0},
      {2000, 1, 1, 0, 0, 0, 6},
  };
  for (const auto& c : cases) {
    SYSTEMTIME st = marked_record();
    ASSERT_TRUE(datetime_to_system_time(st, DateTime(Date(c.y, c.mo, c.d), TimeOfDay(c.h, c.mi, c.s)))) << c.y;
    EXPECT_EQ(st.wYear, c.y);
    EXPECT_EQ(st.wMonth, c.mo);
    EXPECT_EQ(st.wDay, c.d);
    EXPECT_EQ(st.wHour, c.h);
    EXPECT_EQ(st.wMinute, c.mi);
    EXPECT_EQ(st.wSecond, c.s);
    // The marker's 111 must be overwritten with 0; leaving the field alone would fail here.
    EXPECT_EQ(st.wMilliseconds, 0);
    EXPECT_EQ(st.wDayOfWeek, c.day_of_week) << c.y;
  }
}

// Each value has one good half and one bad half: a null date, hour -1, month 13 or minute 60. One
// bad half is enough to refuse the whole value, and the conversion must do so before it writes
// anything.
TEST(SystemTime, NullPartLeavesTheRecordAlone) {
  const DateTime values[] = {
      DateTime(Date(), TimeOfDay(12, 0, 0)),
      DateTime(Date(2024, 3, 5), TimeOfDay(-1, 0, 0)),
      DateTime(Date(2024, 13, 5), TimeOfDay(12, 0, 0)),
      DateTime(Date(2024, 3, 5), TimeOfDay(12, 60, 0)),
  };
  for (const DateTime& dt : values) {
    SYSTEMTIME st = marked_record();
    EXPECT_FALSE(datetime_to_system_time(st, dt));
    EXPECT_TRUE(same_record(st, marked_record()));
  }
}
