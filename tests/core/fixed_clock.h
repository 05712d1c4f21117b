// Test fixture pieces that pin the clock and the time zone.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include "qx/core/clock.h"
#include "qx/core/time_zone.h"

namespace fixed_clock {

inline SYSTEMTIME& local_now() {
  static SYSTEMTIME t;
  return t;
}
inline SYSTEMTIME& utc_now() {
  static SYSTEMTIME t;
  return t;
}
inline TIME_ZONE_INFORMATION& zone() {
  static TIME_ZONE_INFORMATION z;
  return z;
}
inline DWORD& zone_id() {
  static DWORD id;
  return id;
}
inline bool& have_year_rules() {
  static bool b;
  return b;
}

inline void local(SYSTEMTIME* out) { *out = local_now(); }
inline void utc(SYSTEMTIME* out) { *out = utc_now(); }
inline DWORD current(TIME_ZONE_INFORMATION* out) {
  *out = zone();
  return zone_id();
}
inline BOOL for_year(USHORT, TIME_ZONE_INFORMATION* out) {
  if (!have_year_rules()) return FALSE;
  *out = zone();
  return TRUE;
}

inline SYSTEMTIME make_time(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  SYSTEMTIME t = {};
  t.wYear = (WORD)y;
  t.wMonth = (WORD)mo;
  t.wDay = (WORD)d;
  t.wHour = (WORD)h;
  t.wMinute = (WORD)mi;
  t.wSecond = (WORD)s;
  return t;
}

// A week-of-month transition rule: the n-th (5 = last) weekday of a month.
inline SYSTEMTIME rule(int month, int weekday, int n, int hour = 2) {
  SYSTEMTIME t = {};
  t.wMonth = (WORD)month;
  t.wDayOfWeek = (WORD)weekday;
  t.wDay = (WORD)n;
  t.wHour = (WORD)hour;
  return t;
}

// UTC with no daylight saving.
inline TIME_ZONE_INFORMATION utc_zone() {
  TIME_ZONE_INFORMATION z = {};
  return z;
}

// Central Europe: UTC+1, daylight UTC+2 from the last Sunday of March to the
// last Sunday of October.
inline TIME_ZONE_INFORMATION central_europe() {
  TIME_ZONE_INFORMATION z = {};
  z.Bias = -60;
  z.DaylightBias = -60;
  z.StandardDate = rule(10, 0, 5, 3);
  z.DaylightDate = rule(3, 0, 5, 2);
  return z;
}

// South-east Australia: UTC+10, daylight UTC+11 from the first Sunday of
// October to the first Sunday of April (across the turn of the year).
inline TIME_ZONE_INFORMATION south_east_australia() {
  TIME_ZONE_INFORMATION z = {};
  z.Bias = -600;
  z.DaylightBias = -60;
  z.StandardDate = rule(4, 0, 1, 3);
  z.DaylightDate = rule(10, 0, 1, 2);
  return z;
}

}  // namespace fixed_clock

// Pins now to 2026-06-15 10:00:00 local (and UTC) in a UTC zone without
// daylight saving; tests change the pieces they need.
class FixedClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixed_clock::local_now() = fixed_clock::make_time(2026, 6, 15, 10, 0, 0);
    fixed_clock::utc_now() = fixed_clock::make_time(2026, 6, 15, 10, 0, 0);
    use_zone(fixed_clock::utc_zone(), TIME_ZONE_ID_UNKNOWN);
    clock_set(fixed_clock::local, fixed_clock::utc);
    TimeZoneSource source = {fixed_clock::current, fixed_clock::for_year};
    time_zone_source_set(&source);
  }
  void TearDown() override {
    clock_set(nullptr, nullptr);
    time_zone_source_set(nullptr);
  }
  void use_zone(const TIME_ZONE_INFORMATION& z, DWORD id, bool year_rules = true) {
    fixed_clock::zone() = z;
    fixed_clock::zone_id() = id;
    fixed_clock::have_year_rules() = year_rules;
  }
};
