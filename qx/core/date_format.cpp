// The date and time pattern language, durations in words.
//
// Codes (a doubled letter is the long form): D ordinal number, DD ordinal
// words, d dd day, m mm month, M MM month name, w ww weekday number, W WW
// weekday name, y two-digit year, yy four-digit year, Y two-digit year in
// words, YY year in words, Q quarter (dates only); H HH hour, h hh 12-hour
// clock, i ii minute, s ss second, AP "a.m."/"p.m.", ap "a"/"p", b UTC offset
// (date-and-time only). Every other character is copied; there is no escape.
#include <cstdio>
#include <cstring>

#include <windows.h>

#include "qx/core/codepage.h"
#include "qx/core/date.h"
#include "qx/core/number_words.h"
#include "qx/core/time_zone.h"

const String default_date_format("m/d/y");
const String default_datetime_format("m/d/y h:ii:ssap");

namespace {

void put(String& out, const char* text, int max = INT_MAX) {
  if (!text) return;
  int n = (int)std::strlen(text);
  out.append(text, n < max ? n : max);
}

void put_number(String& out, int value, bool two_digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, two_digits ? "%02d" : "%d", value);
  put(out, buffer);
}

// The date code at p, if any, into out: D d m M w W y Y, a doubled letter
// being one code of its own. Returns how many pattern characters the code
// took (0 when p holds none).
int put_date_code(String& out, const Date& date, const char* p) {
  const char c = *p;
  const bool twice = p[1] == c;
  switch (c) {
    case 'D':
      put(out, (twice ? String::from_ordinal_words(date.day)
                      : String::from_ordinal_number(date.day)).c_str());
      break;
    case 'd': put_number(out, date.day, twice); break;
    case 'm': put_number(out, date.month, twice); break;
    case 'M':
      if (!date.is_null()) put(out, month_name(date.month), twice ? INT_MAX : 3);
      break;
    case 'w': put_number(out, date.weekday, twice); break;
    case 'W':
      if (!date.is_null()) put(out, weekday_name(date.weekday), twice ? INT_MAX : 3);
      break;
    case 'y':
      if (twice) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%04d", date.year);
        put(out, buffer);
      } else {
        put_number(out, date.year % 100, true);
      }
      break;
    case 'Y':
      if (twice) {
        put(out, amount_to_words(date.year, AMOUNT_WORDS_YEAR).c_str());
      } else {
        int two = date.year % 100;
        if (two < 10) put(out, "Oh ");
        put(out, amount_to_words(two, AMOUNT_WORDS_PLAIN).c_str());
      }
      break;
    default:
      return 0;
  }
  return twice ? 2 : 1;
}

// The time code at p, if any: H h i s (doubled: two digits), "AP" / "ap"
// and b (the offset from UTC). Returns the pattern characters taken.
int put_time_code(String& out, const DateTime& date_time, const char* p) {
  const TimeOfDay& t = date_time.time;
  const char c = *p;
  const bool twice = p[1] == c;
  switch (c) {
    case 'H': put_number(out, t.hour, twice); break;
    case 'h': put_number(out, hour_12(t.hour), twice); break;
    case 'i': put_number(out, t.minute, twice); break;
    case 's': put_number(out, t.second, twice); break;
    case 'A':
      if (p[1] != 'P') return 0;
      put(out, t.hour < 12 ? "a.m." : "p.m.");
      return 2;
    case 'a':
      if (p[1] != 'p') return 0;
      put(out, t.hour < 12 ? "a" : "p");
      return 2;
    case 'b':
      put(out, date_time.format_utc_offset().c_str());
      return 1;
    default:
      return 0;
  }
  return twice ? 2 : 1;
}

// `date_time` is null for Date::format, which leaves the time codes alone
// and knows the quarter code Q instead.
String format_pattern(const Date& date, const DateTime* date_time, const char* pattern) {
  String out;
  for (const char* p = pattern; *p;) {
    int used = put_date_code(out, date, p);
    if (!used && date_time) {
      used = put_time_code(out, *date_time, p);
    } else if (!used && *p == 'Q') {
      put(out, "Q");
      put_number(out, date.quarter(), false);
      used = 1;
    }
    if (!used) {
      out.append(p, 1);
      used = 1;
    }
    p += used;
  }
  return out;
}

const char* or_default(const char* pattern, const String& fallback) {
  return pattern && *pattern ? pattern : fallback.c_str();
}

}  // namespace

String Date::format(const char* pattern) const {
  return format_pattern(*this, nullptr, or_default(pattern, default_date_format));
}

String DateTime::format(const char* pattern) const {
  return format_pattern(date, this, or_default(pattern, default_datetime_format));
}

String DateTime::format_w(const char* pattern) const {
  String out;
  multibyte_to_wide_str(format(pattern), out, CODEPAGE_ANSI);
  return out;
}

String DateTime::to_text() const {
  if (!time.is_null()) return format("dd M yy HH:ii:ss b");
  if (!date.is_null()) return format("dd M yy");
  return String();
}

String format_now(const char* pattern) { return DateTime::now().format(pattern); }

String format_now_w(const char* pattern) { return DateTime::now().format_w(pattern); }

String format_duration(int64_t s, unsigned flags) {
  char buffer[128];
  auto plural = [](long long n) { return n == 1 ? "" : "s"; };
  bool drop_zero = (flags & DURATION_DROP_ZERO) != 0;
  if (s < 100) {
    std::snprintf(buffer, sizeof buffer, "%lld second%s", (long long)s, plural(s));
    return String(buffer);
  }
  long long m = s / 60;
  if (s < 3600) {
    long long r = s - 60 * m;
    if (r == 0 && drop_zero)
      std::snprintf(buffer, sizeof buffer, "%lld minute%s", m, plural(m));
    else
      std::snprintf(buffer, sizeof buffer, "%lld minute%s, %lld second%s", m, plural(m), r,
                    plural(r));
    return String(buffer);
  }
  long long h = m / 60;
  if (m >= 1440) {
    long long d = h / 24, hh = h - 24 * d;
    if (hh == 0 && drop_zero)
      std::snprintf(buffer, sizeof buffer, "%lld day%s", d, plural(d));
    else
      std::snprintf(buffer, sizeof buffer, "%lld day%s, %lld hour%s", d, plural(d), hh, plural(hh));
    return String(buffer);
  }
  long long mm = m - 60 * h;
  if (mm == 0 && drop_zero)
    std::snprintf(buffer, sizeof buffer, "%lld hour%s", h, plural(h));
  else
    std::snprintf(buffer, sizeof buffer, "%lld hour%s, %lld minute%s", h, plural(h), mm,
                  plural(mm));
  return String(buffer);
}
