// Calendar types: Date, TimeOfDay and DateTime.
//
// A Date keeps a day number (for arithmetic and comparison) and year, month,
// day and weekday (for display); every operation keeps the two in step. The
// day number is the astronomical Julian Day Number minus 1 (2000-01-01 is
// 2451544). The calendar is Julian before 15 October 1582 and the reformed
// civil calendar from that day on; negative years count before the common
// era (-1 is 1 BC, there is no year 0).
//
// A Date is null when its year is INT_MIN or it is no valid calendar date
// (month, weekday or day out of range); a zeroed Date is null. A TimeOfDay is
// null when a field is out of range (the null value is -1, -1, -1). A
// DateTime is null when either part is.
//
// Formatting uses the framework's pattern language (see format_pattern in
// date_format.cpp): D DD d dd m mm M MM w ww W WW y yy Y YY Q for dates and
// H HH h hh i ii s ss AP ap b for times; any other character is copied.
// Times come from the clock in clock.h, zones from time_zone.h.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/core/string.h"

// ---- calendar helpers ----
bool is_leap_year(int year);
// 0 for a month outside 1-12.
int days_in_month(int month, int year);
int date_to_day_number(int year, int month, int day);
// 1 = Sunday ... 7 = Saturday; 0 for day number 0.
int weekday_of_day_number(int n);
// English names; "" for a number out of range.
const char* month_name(int month);
const char* weekday_name(int weekday);
const char* weekday_abbreviation(int weekday);
// 0 -> 12, 13-23 -> 1-11.
int hour_12(int hour);
// The local year from the clock.
int current_year();

class Date {
 public:
  int32_t day_number = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t year = 0;
  int32_t weekday = 0;

  Date() = default;
  Date(int y, int m, int d) { set(y, m, d); }

  // ---- setting ----
  void set(int y, int m, int d);
  // set() after expanding a two-digit year.
  void set_expanded(int y, int m, int d);
  void set_year(int y);
  void set_today();
  static Date today();
  void day_number_set(int n);
  // Recomputes day number and weekday from year, month and day; nothing
  // happens when the month is 0 or less.
  void update_day_number();
  // Moves the day of the month and the day number by the same difference;
  // year, month and weekday are left as they are.
  void day_set(int d);
  void assign(const Date& other) { *this = other; }
  void set_null() { *this = Date(); }

  // ---- arithmetic ----
  void add_days(int n);
  // Keeps the day unless it was the last of its month or does not fit, in
  // which case it becomes the last day of the new month.
  void add_months(int n);
  // Keeps month and day: 29 February plus a year is an invalid Date.
  void add_years(int n);
  // Years of 100 or less move to the century nearest the current year.
  void expand_two_digit_year();

  // ---- comparing ----
  bool is_null() const;
  // Null equals null and sorts before every valid Date.
  int compare(const Date& other) const;
  // INT_MIN when either Date is null.
  int days_between(const Date& other) const;
  int months_between(const Date& other) const;
  bool keep_later(const Date& other);
  bool keep_earlier(const Date& other);

  // ---- reading ----
  Date first_of_month() const;
  int days_in_month() const { return ::days_in_month(month, year); }
  int quarter() const;
  const char* month_name() const { return ::month_name(month); }
  // Null for a null Date.
  const char* weekday_name() const;

  // ---- text ----
  // Reads a date at the start of text ("2024-03-05", "03/05/24", "5 Mar 2024",
  // "Tuesday, March 5th, 2024", "March 2024"). Returns the position after the
  // date, or null (the Date zeroed) when no date is found.
  const char* parse(const char* text, bool day_first);
  // Empty or null pattern: default_date_format.
  String format(const char* pattern) const;
};

class TimeOfDay {
 public:
  int32_t hour = -1;
  int32_t minute = -1;
  int32_t second = -1;

  TimeOfDay() = default;
  TimeOfDay(int h, int m, int s) : hour(h), minute(m), second(s) {}
  void set(int h, int m, int s) {
    hour = h;
    minute = m;
    second = s;
  }
  void set_null() { set(-1, -1, -1); }
  bool is_null() const;
  // Null equals null and 00:00:00, and sorts before every other time.
  int compare(const TimeOfDay& other) const;
  // "10:30", "10:30:15", "1:05 pm", "10:30 p.m."; the cursor moves past what
  // was used. False (time null, cursor kept) when no time is found; false
  // also when the time read is out of range.
  bool parse(const char*& cursor);
  bool parse_cstr(const char* text);
  // Through the user's locale (locale.h); empty for a null time.
  String format_locale(const char* pattern, unsigned flags) const;
};

class DateTime {
 public:
  Date date;
  TimeOfDay time;

  DateTime() = default;
  DateTime(const Date& d, const TimeOfDay& t) : date(d), time(t) {}

  static DateTime now();
  static DateTime now_utc();
  void now_set();
  void set_now_utc();

  bool is_null() const { return date.is_null() || time.is_null(); }
  int compare(const DateTime& other) const;

  // No checks for null parts.
  void add_days(int n) { date.add_days(n); }
  void add_hours(int n);
  void add_minutes(int n);

  // Day number * 86400 plus the time of day in seconds; a null part adds 0.
  int64_t to_seconds() const;
  int64_t seconds_between(const DateTime& other) const;
  int64_t minutes_between(const DateTime& other) const;
  int64_t minutes_since_now() const;
  int64_t seconds_since_now_utc() const;

  // A date (optional) and a time, then an optional zone "+hhmm"/"-hhmm"
  // that converts the time to local time. False when no time is found.
  bool parse(const char* text, bool day_first);
  // Empty or null pattern: default_datetime_format.
  String format(const char* pattern) const;
  // format() converted from the ANSI code page to UTF-16.
  String format_w(const char* pattern) const;
  // "dd M yy HH:ii:ss b", or "dd M yy" without a time, or empty.
  String to_text() const;

  // Through the user's locale (locale.h).
  String format_locale(const char* date_pattern, const char* time_pattern, unsigned flags) const;
  String format_locale_date(const char* pattern, unsigned flags) const;

  // ---- time zones (time_zone.cpp) ----
  // Minutes east of UTC in force at this moment (a null time counts as noon,
  // a null date as now).
  int utc_offset() const;
  String format_utc_offset() const;
  void to_utc();
  void to_local();
};

// "m/d/y" and "m/d/y h:ii:ssap".
extern const String default_date_format;
extern const String default_datetime_format;

String format_now(const char* pattern);
String format_now_w(const char* pattern);

// Seconds in words: "59 seconds", "1 minute, 40 seconds", "1 day, 1 hour".
enum : unsigned {
  DURATION_DROP_ZERO = 0x1,  // a zero second unit is left out ("2 minutes")
};
String format_duration(int64_t seconds, unsigned flags);
