// Reading dates and times typed by users or found in text.

#include "qx/core/chars.h"
#include "qx/core/cstr.h"
#include "qx/core/date.h"
#include "qx/core/parse_number.h"

namespace {

// A signed decimal integer at p. On failure p stays where it was (also
// before a lone sign) and the result is false.
bool read_int(const char*& p, int& value) {
  const char* q = p;
  int v = parse_int_at(&q, PARSE_FAIL_MARKER);
  if (v == PARSE_INT_FAILED) return false;
  value = v;
  p = q;
  return true;
}

// Length of `name` matched at p ignoring case, or 0.
int match_prefix(const char* p, const char* name, int len) {
  return compare_bytes_nocase(p, name, len) == 0 ? len : 0;
}

// Index (1-based) of the name matched at p, in full first and then by its
// first three letters; p moves past it. 0 when none matches.
int match_name(const char*& p, const char* (*name)(int), int count) {
  for (int i = 1; i <= count; i++) {
    int n = match_prefix(p, name(i), cstr_length(name(i)));
    if (n) {
      p += n;
      return i;
    }
  }
  for (int i = 1; i <= count; i++) {
    if (match_prefix(p, name(i), 3)) {
      p += 3;
      return i;
    }
  }
  return 0;
}

int match_month(const char*& p) { return match_name(p, month_name, 12); }

// Digits in [from, to): how many digits a year was written with.
int count_digits(const char* from, const char* to) {
  int n = 0;
  for (; from < to; ++from) n += is_digit(*from) ? 1 : 0;
  return n;
}
int match_weekday(const char*& p) { return match_name(p, weekday_name, 7); }

// Date read in words first: [weekday [,]] month day[th] [,] [year].
const char* parse_named(const char* p, int& year, int& year_digits, int& month, int& day) {
  if (match_weekday(p)) {
    if (*p == ',') p++;
    skip_blanks(&p);
  }
  month = match_month(p);
  if (!month) return nullptr;
  skip_blanks(&p);
  const char* before_day = p;
  if (!read_int(p, day) || day == 0) return nullptr;
  const char* after_day = p;
  static const char* const kSuffixes[4] = {"th", "st", "nd", "rd"};
  for (const char* s : kSuffixes) {
    if (match_prefix(p, s, 2)) {
      p += 2;
      break;
    }
  }
  if (*p == ',') p++;
  skip_blanks(&p);
  const char* before_year = p;
  if (read_int(p, year) && year > 0 && *p != ':') {
    year_digits = count_digits(before_year, p);
    return p;
  }
  // "March 2024": the number was the year.
  year = day;
  year_digits = count_digits(before_day, after_day);
  day = 1;
  return before_year;
}

// Date read in digits first: 5 Mar 2024, 05-Mar-2024, 3/5/24, 2024-03-05, 3/2024.
const char* parse_numeric(const char* p, bool day_first, int& year, int& year_digits, int& month,
                          int& day) {
  int first = 0;
  const char* first_text = p;
  if (!read_int(p, first) || first == 0) return nullptr;
  int first_digits = count_digits(first_text, p);
  skip_blanks(&p);
  bool separated = cstr_contains_char("/.-", *p);
  if (separated) p++;
  if (is_alpha_ascii(*p)) {
    day = first;
    month = match_month(p);
    if (!month) return nullptr;
    if (cstr_contains_char("/.-", *p))
      p++;
    else
      skip_blanks(&p);
    year = 0;
    const char* year_text = p;
    read_int(p, year);
    year_digits = count_digits(year_text, p);
    return p;
  }
  if (!separated) return nullptr;
  int second = 0;
  const char* second_text = p;
  if (!read_int(p, second) || second == 0) return nullptr;
  if (!cstr_contains_char("/.-", *p)) {
    // "3/2024": month and year, the first of the month.
    month = first;
    year = second;
    year_digits = count_digits(second_text, p);
    day = 1;
    return p;
  }
  p++;
  month = first;
  day = second;
  if (day_first) {
    month = second;
    day = first;
  }
  year = 0;
  const char* year_text = p;
  read_int(p, year);
  year_digits = count_digits(year_text, p);
  if (month > 1000 && year <= 31) {
    // "2024/3/5": year, month, day.
    int y = month;
    month = day;
    day = year;
    year = y;
    year_digits = first_digits;
  }
  return p;
}

}  // namespace

const char* Date::parse(const char* text, bool day_first) {
  *this = Date();
  if (!text) return nullptr;
  const char* p = text;
  skip_blanks(&p);
  if (!*p) return nullptr;
  int y = 0, m = 0, d = 0, year_digits = 0;
  const char* end = is_alpha_ascii(*p) ? parse_named(p, y, year_digits, m, d)
                                       : parse_numeric(p, day_first, y, year_digits, m, d);
  if (!end) return nullptr;
  year = y;
  month = m;
  day = d;
  // Only a year written with one or two digits (or none) is a short one: a
  // full year such as 0050 or -5000 stays as written.
  if (year_digits <= 2) expand_two_digit_year();
  update_day_number();
  return end;
}

bool TimeOfDay::parse(const char*& cursor) {
  set_null();
  if (!cursor) return false;
  const char* p = cursor;
  skip_blanks(&p);
  if (!is_digit(*p)) return false;
  int h = 0, m = 0, s = 0;
  read_int(p, h);
  if (*p != ':') return false;
  p++;
  if (!read_int(p, m)) return false;
  skip_blanks(&p);
  char marker = 0;
  if (*p == ':') {
    p++;
    if (!read_int(p, s)) return false;
    skip_blanks(&p);
    if (to_lower_ascii_char(*p) == 'a' || to_lower_ascii_char(*p) == 'p') marker = to_lower_ascii_char(*p);
  } else if (to_lower_ascii_char(*p) == 'a' || to_lower_ascii_char(*p) == 'p') {
    marker = to_lower_ascii_char(*p);
  }
  if (marker) {
    p++;
    if (marker == 'a' && h == 12) h = 0;
    if (marker == 'p' && h < 12) h += 12;
    if (*p == '.') p++;
    if (*p == 'm') {
      p++;
      if (*p == '.') p++;
    }
  }
  set(h, m, s);
  cursor = p;
  return !is_null();
}

bool TimeOfDay::parse_cstr(const char* text) {
  const char* p = text;
  return parse(p);
}

bool DateTime::parse(const char* text, bool day_first) {
  const char* p = date.parse(text, day_first);
  if (p) {
    if (*p == ',' || *p == ':') p++;
  } else {
    p = text;
  }
  if (!time.parse(p)) return false;
  skip_blanks(&p);
  if (*p == '+' || *p == '-') {
    int zone = 0;
    if (read_int(p, zone) && zone != 0)
      add_minutes(utc_offset() - ((zone / 100) * 60 + zone % 100));
  }
  return true;
}
