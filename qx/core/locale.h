// Locale services: values of the user's locale, the locale's date order and
// time format as patterns of the date pattern language (date.h), date and
// time formatting through the system, the locale's date formats, and GDI
// character sets mapped to language identifiers.
//
// "The user's locale" is LOCALE_USER_DEFAULT unless a test or the program
// has chosen another with locale_user_set.
//
// Formatting flags (LocaleFlags):
//   0x1 system default locale instead of the user's
//   0x2 / 0x4 / 0x8 the locale's short / long / year-month date format
//   0x10-0x80 time flags, passed to GetTimeFormat shifted right by 4
//   0x100 leave the date out, 0x200 leave the time out
//   0x400 UTF-16 result (and UTF-16 text from enum_date_formats)
//   0x800 / 0x1000 the first long date format with / without a weekday
// Date pattern arguments are system picture strings, null, or one of the
// pseudo patterns LOCALE_DATE_SHORT, LOCALE_DATE_LONG, LOCALE_DATE_YEAR_MONTH.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"

enum LocaleFlags : unsigned {
  LOCALE_FLAG_SYSTEM = 0x1,
  LOCALE_FLAG_SHORT_DATE = 0x2,
  LOCALE_FLAG_LONG_DATE = 0x4,
  LOCALE_FLAG_YEAR_MONTH = 0x8,
  LOCALE_FLAG_NO_MINUTES_OR_SECONDS = 0x10,
  LOCALE_FLAG_NO_SECONDS = 0x20,
  LOCALE_FLAG_NO_TIME_MARKER = 0x40,
  LOCALE_FLAG_24_HOUR = 0x80,
  // The four bits above, shifted down, are GetTimeFormat's TIME_* flags.
  LOCALE_FLAG_TIME_FORMAT_MASK = 0xF0,
  LOCALE_FLAG_NO_DATE = 0x100,
  LOCALE_FLAG_NO_TIME = 0x200,
  LOCALE_FLAG_UTF16 = 0x400,
  LOCALE_FLAG_LONG_WITH_WEEKDAY = 0x800,
  LOCALE_FLAG_LONG_WITHOUT_WEEKDAY = 0x1000,
};

inline const char* const LOCALE_DATE_SHORT = reinterpret_cast<const char*>(-1);
inline const char* const LOCALE_DATE_LONG = reinterpret_cast<const char*>(-2);
inline const char* const LOCALE_DATE_YEAR_MONTH = reinterpret_cast<const char*>(-3);

// Chooses the locale used as "the user's" (0 restores LOCALE_USER_DEFAULT).
void locale_user_set(LCID locale);
// The locale in use as the user's (LOCALE_USER_DEFAULT unless set).
LCID locale_user();

// ---- locale values ----
// 0 when the call fails.
int locale_number_get(LCTYPE type);
int locale_number_get_for(LCTYPE type, LCID locale);
// Empty when the call fails.
String locale_string_get(LCTYPE type);
String locale_string_get_for(LCTYPE type, LCID locale);
String locale_language_name();
String locale_language_name_for(LCID locale);
bool locale_day_first();
bool locale_24_hour();
String locale_time_format();

// ---- patterns of the date pattern language ----
// m/d/yy, d/m/yy or yy/m/d with the locale's separator ("/" if none).
String locale_date_pattern();
String locale_date_pattern_for(LCID locale);
// The same with a two-digit year (y).
String locale_date_pattern_short_year();
String locale_date_pattern_short_year_for(LCID locale);
// The locale's time format with m -> i, tt -> AP, t -> ap.
String locale_time_pattern();
String locale_time_pattern_for(LCID locale);
// The conversion used by locale_time_pattern; "h:ii:ss AP" for empty text.
String time_pattern_from_locale_format(const char* format);
String locale_datetime_pattern();
// The local now by locale_datetime_pattern, as UTF-16.
String format_now_locale();

// ---- formatting through the system ----
String format_date_locale(int year, int month, int day, const char* pattern, unsigned flags);
String format_date_locale_w(int year, int month, int day, const wchar_t* pattern, unsigned flags);
String format_time_locale(int hour, int minute, int second, const char* pattern, unsigned flags);
String format_time_locale_w(int hour, int minute, int second, const wchar_t* pattern,
                            unsigned flags);
String format_datetime_locale(int year, int month, int day, int hour, int minute, int second,
                              const char* date_pattern, const char* time_pattern, unsigned flags);

// ---- the locale's date formats ----
// Calls add(context, format) for every date format the locale lists: flag 2
// short, else 4 long, else 8 year-month, else the default enumeration; flag 1
// system locale; flag 0x400 UTF-16 text. One enumeration at a time.
void enum_date_formats_each(void (*add)(void* context, const String& format), void* context,
                            unsigned flags);
// Empties the collection, then appends every format (see above).
template <class C>
void enum_date_formats(C& collection, unsigned flags) {
  collection.clear();
  enum_date_formats_each(
      [](void* context, const String& format) { static_cast<C*>(context)->add(format); },
      &collection, flags);
}
// The first long date format that contains (does not contain) "dddd"; the
// first one when none qualifies; empty when the locale lists none.
String locale_long_date_format_with_weekday(unsigned flags);
String locale_long_date_format_without_weekday(unsigned flags);

// ---- character sets ----
// GDI character set -> primary language identifier (0 when unknown).
int charset_to_langid(int charset);
