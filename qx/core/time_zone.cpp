/*
 * Computes offsets from UTC in minutes, for now or for a given moment, and formats them. Every
 * zone query goes through the shared g_source, so a source installed there affects all later
 * calls. For a moment, DateTime::utc_offset builds a SYSTEMTIME, tz_offset_at fetches the rules of
 * its year, and tz_offset_from_info places the date between the two transition days. When no rules
 * for the year can be had, the offset in force now is used instead.
 */
#include "qx/core/time_zone.h"

#include <cstdio>
#include <cstdlib>

#include "qx/core/clock.h"
#include "qx/core/date.h"
#include "qx/core/dynamic_library.h"
#include "qx/system/system_time.h"

namespace {

using ForYearFunction = BOOL(WINAPI*)(USHORT, PDYNAMIC_TIME_ZONE_INFORMATION,
                                      LPTIME_ZONE_INFORMATION);

DWORD system_current(TIME_ZONE_INFORMATION* out) { return GetTimeZoneInformation(out); }

ForYearFunction system_for_year_function() {
  // A separate flag remembers that the lookup was made, so a system without the function is not
  // asked again on each call.
  static bool looked_up = false;
  static ForYearFunction function = nullptr;
  if (!looked_up) {
    looked_up = true;
    proc_get(kernel32_module(), "GetTimeZoneInformationForYear", &function);
  }
  return function;
}

BOOL system_for_year(USHORT year, TIME_ZONE_INFORMATION* out) {
  ForYearFunction function = system_for_year_function();
  // A null zone argument selects the current zone. FALSE for a missing function sends tz_offset_at
  // to its fallback.
  return function ? function(year, nullptr, out) : FALSE;
}

TimeZoneSource g_source = {system_current, system_for_year};

// Day of the week (0 = Sunday) of a date through the system's conversions.
bool system_weekday(SYSTEMTIME day, long long shift_100ns, WORD& weekday, WORD& day_of_month) {
  FILETIME ft;
  if (!SystemTimeToFileTime(&day, &ft)) return false;
  ULARGE_INTEGER u;
  u.LowPart = ft.dwLowDateTime;
  u.HighPart = ft.dwHighDateTime;
  // FILETIME counts 100 ns steps. A negative shift wraps as an unsigned number, and the addition
  // then subtracts it. The conversion back fills in the weekday, which the first conversion
  // ignores on input.
  u.QuadPart += (ULONGLONG)shift_100ns;
  ft.dwLowDateTime = u.LowPart;
  ft.dwHighDateTime = u.HighPart;
  SYSTEMTIME out;
  if (!FileTimeToSystemTime(&ft, &out)) return false;
  weekday = out.wDayOfWeek;
  day_of_month = out.wDay;
  return true;
}

int sign(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

void time_zone_source_set(const TimeZoneSource* source) {
  if (source) {
    g_source = *source;
    // local_utc_offset calls current without a test, so it must never be null. A null for_year is
    // kept, because tz_offset_at checks for it.
    if (!g_source.current) g_source.current = system_current;
  } else {
    g_source = {system_current, system_for_year};
  }
}

int local_utc_offset() {
  TIME_ZONE_INFORMATION info;
  DWORD id = g_source.current(&info);
  if (id == TIME_ZONE_ID_INVALID) return 0;
  // Windows defines UTC as local time plus bias, hence the minus sign. With Bias -60 and
  // DaylightBias -60 the result is 120.
  if (id == TIME_ZONE_ID_DAYLIGHT) return -(int)(info.Bias + info.DaylightBias);
  return -(int)(info.Bias + (info.StandardDate.wMonth ? info.StandardBias : 0));
}

int compare_tz_transition(const SYSTEMTIME& moment, const SYSTEMTIME& rule) {
  // A rule with a year names one fixed date. With year 0 it recurs: wDay is then the week of the
  // month, 5 meaning the last, and wDayOfWeek the weekday.
  if (rule.wYear != 0 && moment.wYear != rule.wYear) return sign(moment.wYear, rule.wYear);
  if (moment.wMonth != rule.wMonth) return sign(moment.wMonth, rule.wMonth);
  int rule_day = rule.wDay;
  if (rule.wYear == 0 && rule.wDayOfWeek <= 6) {
    SYSTEMTIME first = {};
    first.wYear = moment.wYear;
    first.wMonth = moment.wMonth;
    first.wDay = 1;
    WORD weekday = 0, day_of_month = 0;
    int wanted = rule.wDayOfWeek;
    if (rule.wDay >= 5) {
      // The last such weekday: the first of the next month less one day.
      if (first.wMonth == 12) {
        first.wMonth = 1;
        first.wYear++;
      } else {
        first.wMonth++;
      }
      // Steps back one day, 86400 seconds in 100 ns units. For the last Sunday of October 2024
      // this gives Thursday the 31st, so the day is 31 - (4 - 0 + 7) % 7 = 27.
      if (!system_weekday(first, -864000000000LL, weekday, day_of_month)) return -2;
      rule_day = day_of_month - (weekday - wanted + 7) % 7;
    } else {
      if (!system_weekday(first, 0, weekday, day_of_month)) return -2;
      // For the second Sunday of March 2024 the 1st is a Friday: 1 + (0 - 5 + 7) % 7 + 7 = 10.
      // Adding 7 keeps the remainder from going negative.
      rule_day = 1 + (wanted - weekday + 7) % 7 + (rule.wDay - 1) * 7;
    }
  }
  return sign(moment.wDay, rule_day);
}

int tz_offset_from_info(const SYSTEMTIME& moment, const TIME_ZONE_INFORMATION& info) {
  int standard = -(int)(info.Bias + info.StandardBias);
  int daylight = -(int)(info.Bias + info.DaylightBias);
  if (info.DaylightDate.wMonth == 0)
    return info.StandardDate.wMonth ? standard : -(int)info.Bias;
  if (info.StandardDate.wMonth == 0) return -(int)info.Bias;
  int to_standard = compare_tz_transition(moment, info.StandardDate);
  int to_daylight = compare_tz_transition(moment, info.DaylightDate);
  // A failed comparison gives -2, which counts neither as before the standard transition nor as
  // past the daylight one. The transition days themselves already belong to the new period.
  bool before_standard = to_standard == -1;
  bool from_daylight = to_daylight == 0 || to_daylight == 1;
  // A daylight period that starts later in the year than it ends wraps
  // around the turn of the year.
  bool wraps = info.DaylightDate.wMonth > info.StandardDate.wMonth;
  // With daylight from March to October, July passes both tests. With daylight from October to
  // April, January passes only before_standard, which is enough when the period wraps.
  bool in_daylight = wraps ? (from_daylight || before_standard) : (from_daylight && before_standard);
  return in_daylight ? daylight : standard;
}

int tz_offset_at(const SYSTEMTIME& moment) {
  TIME_ZONE_INFORMATION info;
  if (!g_source.for_year || !g_source.for_year(moment.wYear, &info)) return local_utc_offset();
  return tz_offset_from_info(moment, info);
}

int DateTime::utc_offset() const {
  SYSTEMTIME moment;
  bool have = false;
  if (!date.is_null()) {
    if (time.is_null()) {
      // A date without a time is looked up at noon, on a copy so that this object keeps its year
      // as written. Without a date, or when the conversion fails, the current local time is used.
      Date noon_date = date;
      noon_date.expand_two_digit_year();
      have = datetime_to_system_time(moment, DateTime(noon_date, TimeOfDay(12, 0, 0)));
    } else {
      have = datetime_to_system_time(moment, *this);
    }
  }
  if (!have) clock_local_time(&moment);
  return tz_offset_at(moment);
}

// The leading colons are needed: the member of the same name would otherwise hide the free
// function.
String DateTime::format_utc_offset() const { return ::format_utc_offset(utc_offset()); }

void DateTime::to_utc() {
  if (!date.is_null() && !time.is_null()) add_minutes(-utc_offset());
}

void DateTime::to_local() { add_minutes(utc_offset()); }

String format_utc_offset(int minutes) {
  char buffer[32];
  // The sign is written separately, because the hour part alone would lose it: -30 gives -0030.
  int a = std::abs(minutes);
  std::snprintf(buffer, sizeof buffer, "%c%02d%02d", minutes < 0 ? '-' : '+', a / 60, a % 60);
  return String(buffer);
}

String format_local_utc_offset(int minutes) { return format_utc_offset(minutes + local_utc_offset()); }

String format_mail_date_now() {
  DateTime now = DateTime::now();
  // Zero-filled and one longer than the three letters copied, so the short month name stays
  // terminated.
  char month[4] = {};
  const char* name = month_name(now.date.month);
  for (int i = 0; i < 3 && name[i]; i++) month[i] = name[i];
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%d %s %d %02d:%02d:%02d %s", now.date.day, month,
                now.date.year, now.time.hour, now.time.minute, now.time.second,
                format_local_utc_offset(0).c_str());
  return String(buffer);
}
