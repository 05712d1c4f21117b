/*
 * Converts between calendar dates and a running day number, and builds date and time arithmetic,
 * comparison and clock reading on that pair. Setting a Date by year, month and day derives the day
 * number and weekday through update_day_number; setting it by day number derives the calendar
 * fields through day_number_set. Day arithmetic takes the second path, month and year arithmetic
 * the first. DateTime carries minutes into hours and hours into days, so its date changes only
 * through add_days. Comparisons and differences use the stored day number without recomputing it.
 */
#include "qx/core/date.h"

#include <cstdlib>

#include "qx/core/clock.h"

namespace {

const char* const kMonthNames[12] = {"January", "February", "March",     "April",
                                     "May",     "June",     "July",      "August",
                                     "September", "October", "November", "December"};
const char* const kWeekdayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
const char* const kWeekdayAbbreviations[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const int kDaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Year, month and day of a day number (the weekday is not touched here).
void day_number_to_ymd(int n, int& year, int& month, int& day) {
  // Zero stands for no date, so the fields become zero and is_null reports true.
  if (n == 0) {
    year = month = day = 0;
    return;
  }
  // Adding 1 gives the Julian Day Number. For n = 2451544, alpha is 15, a 2451558, b 2453082, c
  // 6715, d 2452653 and e 14, which yields day 1, month 1, year 2000.
  long long z = (long long)n + 1;
  long long a = z;
  // From 15 October 1582 on, the century leap days that the civil calendar drops are added back,
  // so the steps below can count in plain Julian years.
  if (z >= 2299161) {
    long long alpha = (long long)(((double)z - 1867216.25) * 2.7379070069885075e-05);
    a = z + 1 + alpha - alpha / 4;
  }
  long long b = a <= 1721423 ? a + 1158 : a + 1524;
  long long c = (long long)(((double)b - 122.1) * 0.0027378507871321013);
  long long d = (long long)((double)c * 365.25);
  long long e = (long long)((double)(b - d) * 0.03267963176590926);
  day = (int)(b - d - (long long)((double)e * 30.6001));
  month = (int)(e <= 13 ? e - 1 : e - 13);
  year = (int)(month >= 3 ? c - 4716 : c - 4715);
}

}  // namespace

// ---- calendar helpers ----

bool is_leap_year(int year) {
  if (year < 1582) return year % 4 == 0;
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int days_in_month(int month, int year) {
  if (month < 1 || month > 12) return 0;
  if (month == 2 && is_leap_year(year)) return 29;
  return kDaysPerMonth[month - 1];
}

int date_to_day_number(int year, int month, int day) {
  long long y = year < 0 ? (long long)year + 1 : year;
  long long jy, jm;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counting year.
  if (month > 2) {
    jy = y;
    jm = month;
  } else {
    jy = y - 1;
    jm = (long long)month + 12;
  }
  long long g = 0;
  // The packed yyyymmdd value still sorts by date after the month shift, since January 1583
  // becomes 158213xx. For 2000-01-01, c is 19 and g is 2 - 19 + 4 = -13.
  if ((jy * 100 + jm) * 100 + day >= 15821015) {
    long long c = jy / 100;
    g = 2 - c + c / 4;
  }
  double n = (double)(long long)((double)jy * 365.25);
  // The product is negative, so subtracting it adds the days of the earlier months: month 13 gives
  // -428, hence 428 days.
  n -= (double)(long long)((double)(jm + 1) * -30.6001);
  return (int)((long long)n + day + g + 1720994);
}

int weekday_of_day_number(int n) {
  if (n == 0) return 0;
  return ((n + 2) % 7) + 1;
}

const char* month_name(int month) { return month >= 1 && month <= 12 ? kMonthNames[month - 1] : ""; }

const char* weekday_name(int weekday) {
  return weekday >= 1 && weekday <= 7 ? kWeekdayNames[weekday - 1] : "";
}

const char* weekday_abbreviation(int weekday) {
  return weekday >= 1 && weekday <= 7 ? kWeekdayAbbreviations[weekday - 1] : "";
}

int hour_12(int hour) {
  if (hour == 0) return 12;
  if (hour > 12) return hour - 12;
  return hour;
}

int current_year() {
  SYSTEMTIME st;
  clock_local_time(&st);
  return st.wYear;
}

// ---- Date: setting ----

void Date::set(int y, int m, int d) {
  year = y;
  month = m;
  day = d;
  update_day_number();
}

// The year is stored first because the expansion works on the field; set then receives the
// expanded value.
void Date::set_expanded(int y, int m, int d) {
  year = y;
  expand_two_digit_year();
  set(year, m, d);
}

void Date::set_year(int y) {
  year = y;
  update_day_number();
}

void Date::set_today() {
  SYSTEMTIME st;
  clock_local_time(&st);
  set(st.wYear, st.wMonth, st.wDay);
}

Date Date::today() {
  Date d;
  d.set_today();
  return d;
}

void Date::day_number_set(int n) {
  day_number = n;
  day_number_to_ymd(n, year, month, day);
  // For day number 0 the old weekday stays, but the zero month already makes the Date null.
  if (n != 0) weekday = weekday_of_day_number(n);
}

void Date::update_day_number() {
  // Returning here leaves the previous day number and weekday in place; is_null still reports true
  // because of the month.
  if (month <= 0) return;
  day_number = date_to_day_number(year, month, day);
  weekday = weekday_of_day_number(day_number);
}

void Date::day_set(int d) {
  day_number += d - day;
  day = d;
}

// ---- Date: arithmetic ----

void Date::add_days(int n) { day_number_set(day_number + n); }

void Date::add_months(int n) {
  // The old month's length must be read before year and month change, as it decides whether the
  // day sticks to the month's end.
  int old_length = days_in_month();
  // Both parts take the sign of n. From February 2024, -14 gives q = -1 and r = -2; since 2 >=
  // month, another year is borrowed and the result is December 2022.
  int q = n / 12, r = n % 12;
  year += q;
  if (r < 0) {
    if (-r >= month) {
      year -= 1;
      month += 12;
    }
    month += r;
  } else {
    month += r;
    if (month > 12) {
      month -= 12;
      year += 1;
    }
  }
  int new_length = days_in_month();
  // 30 April plus one month becomes 31 May, and 31 January becomes the last day of February.
  if (day == old_length || day > new_length) day = new_length;
  update_day_number();
}

void Date::add_years(int n) {
  year += n;
  update_day_number();
}

void Date::expand_two_digit_year() {
  if (year > 100) return;
  int now = current_year();
  int century = (now / 100) * 100;
  // Distance from the current two-digit year. In 2024, year 80 gives 56, so the distances are 44,
  // 56 and 156 and the result is 1980. Year 74 ties at 50 and stays in the current century, 2074.
  int b = year - now % 100;
  int previous = std::abs(b - 100), same = std::abs(b), next = std::abs(b + 100);
  if (previous < same)
    year += previous < next ? century - 100 : century + 100;
  else
    year += same < next ? century : century + 100;
}

// ---- Date: comparing ----

bool Date::is_null() const {
  if (year == INT_MIN) return true;
  if (month < 1 || month > 12 || weekday < 1 || weekday > 7) return true;
  return day < 1 || day > ::days_in_month(month, year);
}

int Date::compare(const Date& other) const {
  bool a = is_null(), b = other.is_null();
  if (a || b) return a == b ? 0 : (a ? -1 : 1);
  if (day_number < other.day_number) return -1;
  return day_number > other.day_number ? 1 : 0;
}

int Date::days_between(const Date& other) const {
  if (is_null() || other.is_null()) return INT_MIN;
  return day_number - other.day_number;
}

int Date::months_between(const Date& other) const {
  if (is_null() || other.is_null()) return INT_MIN;
  // Days are ignored: 1 February is one month after 31 January.
  return (year - other.year) * 12 + (month - other.month);
}

bool Date::keep_later(const Date& other) {
  if (other.is_null()) return false;
  // A null Date takes any valid one; on equal dates nothing is copied and the result is false.
  if (!is_null() && compare(other) >= 0) return false;
  *this = other;
  return true;
}

bool Date::keep_earlier(const Date& other) {
  if (other.is_null()) return false;
  if (!is_null() && compare(other) <= 0) return false;
  *this = other;
  return true;
}

// ---- Date: reading ----

Date Date::first_of_month() const {
  Date d;
  if (!is_null()) d.set(year, month, 1);
  return d;
}

int Date::quarter() const { return is_null() ? INT_MIN : (month - 1) / 3 + 1; }

const char* Date::weekday_name() const { return is_null() ? nullptr : ::weekday_name(weekday); }

// ---- TimeOfDay ----

bool TimeOfDay::is_null() const {
  // The unsigned cast turns negative values into huge ones, so one comparison per field checks
  // both ends of the range.
  return (uint32_t)hour > 23 || (uint32_t)minute > 59 || (uint32_t)second > 59;
}

int TimeOfDay::compare(const TimeOfDay& other) const {
  // Null times are replaced by midnight before comparing, so the fields of an invalid time never
  // affect the order.
  TimeOfDay a = is_null() ? TimeOfDay(0, 0, 0) : *this;
  TimeOfDay b = other.is_null() ? TimeOfDay(0, 0, 0) : other;
  if (a.hour != b.hour) return a.hour < b.hour ? -1 : 1;
  if (a.minute != b.minute) return a.minute < b.minute ? -1 : 1;
  if (a.second != b.second) return a.second < b.second ? -1 : 1;
  return 0;
}

// ---- DateTime ----

namespace {

DateTime from_systemtime(const SYSTEMTIME& st) {
  return DateTime(Date(st.wYear, st.wMonth, st.wDay), TimeOfDay(st.wHour, st.wMinute, st.wSecond));
}

}  // namespace

DateTime DateTime::now() {
  SYSTEMTIME st;
  clock_local_time(&st);
  return from_systemtime(st);
}

DateTime DateTime::now_utc() {
  SYSTEMTIME st;
  clock_utc_time(&st);
  return from_systemtime(st);
}

void DateTime::now_set() { *this = now(); }

void DateTime::set_now_utc() { *this = now_utc(); }

int DateTime::compare(const DateTime& other) const {
  int c = date.compare(other.date);
  return c != 0 ? c : time.compare(other.time);
}

void DateTime::add_hours(int n) {
  // The remainder is below 24 in size, so one correction is enough for a valid hour. At 20:00,
  // adding 30 hours gives q = 1 and hour 26, which becomes 2 with q = 2.
  int q = n / 24, r = n % 24;
  time.hour += r;
  if (n > 0) {
    if (time.hour > 23) {
      time.hour -= 24;
      q++;
    }
  } else if (time.hour < 0) {
    time.hour += 24;
    q--;
  }
  add_days(q);
}

void DateTime::add_minutes(int n) {
  // Works like add_hours, with the carry passed on. At 00:15, -90 minutes gives minute 45 and q =
  // -2, and add_hours then reaches 22:45 the day before.
  int q = n / 60, r = n % 60;
  time.minute += r;
  if (n > 0) {
    if (time.minute > 59) {
      time.minute -= 60;
      q++;
    }
  } else if (time.minute < 0) {
    time.minute += 60;
    q--;
  }
  add_hours(q);
}

int64_t DateTime::to_seconds() const {
  // The cast must come before the multiplication: 2451544 * 86400 is 211813401600, beyond 32 bits.
  int64_t s = date.is_null() ? 0 : (int64_t)date.day_number * 86400;
  if (!time.is_null()) s += time.hour * 3600 + time.minute * 60 + time.second;
  return s;
}

int64_t DateTime::seconds_between(const DateTime& other) const {
  return to_seconds() - other.to_seconds();
}

int64_t DateTime::minutes_between(const DateTime& other) const {
  // Division truncates toward zero, so 59 seconds either way count as 0 minutes.
  return seconds_between(other) / 60;
}

// Positive when this moment lies in the past; it must hold local time, while seconds_since_now_utc
// expects UTC.
int64_t DateTime::minutes_since_now() const { return now().minutes_between(*this); }

int64_t DateTime::seconds_since_now_utc() const { return now_utc().seconds_between(*this); }
