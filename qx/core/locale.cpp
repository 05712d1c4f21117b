/*
 * Formats dates and times by the rules of a Windows locale and translates the locale's own
 * settings into the framework's patterns. Calls without an explicit locale use one process-wide
 * choice, with the Windows user default behind it. The public formatting functions, narrow and
 * wide, meet in one date and one time routine, where the flags select the output width, the locale
 * and the system format. Long date patterns with or without a weekday are found by enumerating the
 * locale's formats through callbacks that share global state, so enumerations must not overlap.
 */
#include "qx/core/locale.h"

#include <cstring>
#include <cwchar>

#include "qx/core/codepage.h"
#include "qx/core/date.h"
#include "qx/core/wcstr.h"

namespace {

// Zero means that no locale was chosen; locale_user then answers LOCALE_USER_DEFAULT.
LCID g_user_locale = 0;

// The system flag wins over a locale set with locale_user_set.
LCID chosen_locale(unsigned flags) {
  return (flags & LOCALE_FLAG_SYSTEM) ? LOCALE_SYSTEM_DEFAULT : locale_user();
}

bool is_pseudo_pattern(const char* p) {
  // These are pointer comparisons: a pattern with the same characters at another address is not
  // taken for one of the markers.
  return p == LOCALE_DATE_SHORT || p == LOCALE_DATE_LONG || p == LOCALE_DATE_YEAR_MONTH;
}

// "May." -> "May" (the abbreviation of May is the whole name), first only.
void drop_may_dot(char* text) {
  char* p = std::strstr(text, "May.");
  // The count includes the terminator. In "May. 5" the three characters " 5" and zero move one
  // place to the left.
  if (p) std::memmove(p + 3, p + 4, std::strlen(p + 4) + 1);
}

void drop_may_dot_w(wchar_t* text) {
  wchar_t* p = std::wcsstr(text, L"May.");
  if (p) std::wmemmove(p + 3, p + 4, std::wcslen(p + 4) + 1);
}

// Date formatting with the pattern in the form the flags ask for.
String format_date(int year, int month, int day, const char* pattern_a, const wchar_t* pattern_w,
                   unsigned flags) {
  bool wide = (flags & LOCALE_FLAG_UTF16) != 0;
  // Owns the text that pattern_a or pattern_w points to below, as converted does further down, so
  // both must live until the system call is done.
  String chosen;
  DWORD system_flags = 0;
  // These two flags override the given pattern. The replacement is fetched with the same flags, so
  // it comes in the width of the output and from the same locale.
  if (flags & (LOCALE_FLAG_LONG_WITH_WEEKDAY | LOCALE_FLAG_LONG_WITHOUT_WEEKDAY)) {
    chosen = (flags & LOCALE_FLAG_LONG_WITH_WEEKDAY) ? locale_long_date_format_with_weekday(flags)
                                                    : locale_long_date_format_without_weekday(flags);
    pattern_a = wide ? nullptr : chosen.c_str();
    pattern_w = wide ? chosen.c_str_w() : nullptr;
  } else {
    // Short is tested before long and long before year and month, so the first match wins when
    // several are set. A flag also overrides an ordinary pattern.
    if (pattern_a == LOCALE_DATE_SHORT || (flags & LOCALE_FLAG_SHORT_DATE))
      system_flags = DATE_SHORTDATE;
    else if (pattern_a == LOCALE_DATE_LONG || (flags & LOCALE_FLAG_LONG_DATE))
      system_flags = DATE_LONGDATE;
    else if (pattern_a == LOCALE_DATE_YEAR_MONTH || (flags & LOCALE_FLAG_YEAR_MONTH))
      system_flags = DATE_YEARMONTH;
    // GetDateFormat rejects a pattern together with a format flag, so the pattern has to be null
    // here.
    if (system_flags || is_pseudo_pattern(pattern_a)) {
      pattern_a = nullptr;
      pattern_w = nullptr;
    }
  }
  // The weekday is left at 0, as GetDateFormat works out the right one from the date.
  SYSTEMTIME st = {};
  st.wYear = (WORD)year;
  st.wMonth = (WORD)month;
  st.wDay = (WORD)day;
  LCID locale = chosen_locale(flags);
  String converted;
  String out;
  if (wide) {
    // A pattern that came in the other width is converted first. When there is none at all, null
    // goes to the system, which then uses the locale's own format.
    if (!pattern_w && pattern_a) {
      multibyte_to_wide(pattern_a, INT_MAX, converted, CODEPAGE_ANSI);
      pattern_w = converted.c_str_w();
    }
    wchar_t buffer[512];
    int n = GetDateFormatW(locale, system_flags, &st, pattern_w, buffer, 512);
    // An impossible date such as 31 February makes the system call fail and gives an empty string,
    // as does a result too long for the buffer.
    if (n <= 0) return out;
    // The dot is dropped only if the pattern itself put it there: with "d MMM. yyyy" the text "5
    // May. 2024" becomes "5 May 2024". The locale's built-in formats arrive here with a null
    // pattern and stay as they are.
    if (pattern_w && wcstr_find_measured(pattern_w, L"MMM.", false)) drop_may_dot_w(buffer);
    out.assign_w(buffer, (int)std::wcslen(buffer));
  } else {
    if (!pattern_a && pattern_w) {
      wide_to_multibyte(pattern_w, INT_MAX, converted, CODEPAGE_ANSI);
      pattern_a = converted.c_str();
    }
    char buffer[1024];
    int n = GetDateFormatA(locale, system_flags, &st, pattern_a, buffer, 1024);
    if (n <= 0) return out;
    if (pattern_a && std::strstr(pattern_a, "MMM.")) drop_may_dot(buffer);
    out.assign(buffer, (int)std::strlen(buffer));
  }
  return out;
}

String format_time(int hour, int minute, int second, const char* pattern_a,
                   const wchar_t* pattern_w, unsigned flags) {
  // The date is a fixed filler, since only the time of day is printed.
  SYSTEMTIME st = {};
  st.wYear = 2000;
  st.wMonth = 1;
  st.wDay = 1;
  st.wHour = (WORD)hour;
  st.wMinute = (WORD)minute;
  st.wSecond = (WORD)second;
  // The shift below works only while each flag lies exactly four bits above its system
  // counterpart; the build stops if one of them moves.
  static_assert(LOCALE_FLAG_NO_MINUTES_OR_SECONDS >> 4 == TIME_NOMINUTESORSECONDS &&
                LOCALE_FLAG_NO_SECONDS >> 4 == TIME_NOSECONDS &&
                LOCALE_FLAG_NO_TIME_MARKER >> 4 == TIME_NOTIMEMARKER &&
                LOCALE_FLAG_24_HOUR >> 4 == TIME_FORCE24HOURFORMAT);
  DWORD time_flags = (flags & LOCALE_FLAG_TIME_FORMAT_MASK) >> 4;
  LCID locale = chosen_locale(flags);
  String converted;
  String out;
  if (flags & LOCALE_FLAG_UTF16) {
    if (!pattern_w && pattern_a) {
      multibyte_to_wide(pattern_a, INT_MAX, converted, CODEPAGE_ANSI);
      pattern_w = converted.c_str_w();
    }
    wchar_t buffer[512];
    int n = GetTimeFormatW(locale, time_flags, &st, pattern_w, buffer, 512);
    // When the system refuses the time or the pattern, the result stays empty.
    if (n > 0) out.assign_w(buffer, (int)std::wcslen(buffer));
  } else {
    if (!pattern_a && pattern_w) {
      wide_to_multibyte(pattern_w, INT_MAX, converted, CODEPAGE_ANSI);
      pattern_a = converted.c_str();
    }
    char buffer[1024];
    int n = GetTimeFormatA(locale, time_flags, &st, pattern_a, buffer, 1024);
    if (n > 0) out.assign(buffer, (int)std::strlen(buffer));
  }
  return out;
}

// The enumeration callbacks take no context: one enumeration at a time.
void (*g_enum_add)(void*, const String&) = nullptr;
// Handed unchanged to g_enum_add with every format; enum_date_formats_each sets and clears the two
// together.
void* g_enum_context = nullptr;

BOOL CALLBACK enum_proc_a(LPSTR format) {
  String s;
  s.assign(format, (int)std::strlen(format));
  g_enum_add(g_enum_context, s);
  // TRUE asks for the next format. The enumeration therefore runs to its end, and a receiver that
  // has what it wants must ignore the rest.
  return TRUE;
}

BOOL CALLBACK enum_proc_w(LPWSTR format) {
  String s;
  s.assign_w(format, (int)std::wcslen(format));
  g_enum_add(g_enum_context, s);
  return TRUE;
}

// State of one search, passed through the enumeration as its context. first is the fallback for a
// locale in which no format meets the weekday condition.
struct LongFormatSearch {
  bool wide;
  bool want_weekday;
  bool have_first = false;
  bool found = false;
  String first;
  String match;
};

void long_format_add(void* context, const String& format) {
  LongFormatSearch& s = *static_cast<LongFormatSearch*>(context);
  if (!s.have_first) {
    s.first = format;
    s.have_first = true;
  }
  // Later formats still arrive after a match, and the first match must stand.
  if (s.found) return;
  // Only the full weekday name, "dddd", counts. A format with the abbreviated "ddd" is treated as
  // having no weekday.
  bool has = s.wide ? std::wcsstr(format.c_str_w(), L"dddd") != nullptr
                    : std::strstr(format.c_str(), "dddd") != nullptr;
  if (has == s.want_weekday) {
    s.match = format;
    s.found = true;
  }
}

String long_format(unsigned flags, bool want_weekday) {
  LongFormatSearch search;
  search.wide = (flags & LOCALE_FLAG_UTF16) != 0;
  search.want_weekday = want_weekday;
  // The enumeration tests the short flag before the long one, so the short flag has to be removed
  // for the long formats to be listed. The flags for width and locale pass through.
  enum_date_formats_each(long_format_add, &search, (flags & ~LOCALE_FLAG_SHORT_DATE) | LOCALE_FLAG_LONG_DATE);
  // If the system listed no format, first is still empty and so is the result.
  return search.found ? search.match : search.first;
}

}  // namespace

// Applies to the whole process; 0 goes back to the user default.
void locale_user_set(LCID locale) { g_user_locale = locale; }

LCID locale_user() { return g_user_locale ? g_user_locale : LOCALE_USER_DEFAULT; }

// ---- locale values ----

int locale_number_get(LCTYPE type) { return locale_number_get_for(type, locale_user()); }

int locale_number_get_for(LCTYPE type, LCID locale) {
  // With LOCALE_RETURN_NUMBER the system writes a binary DWORD into the buffer in place of text,
  // hence the cast. A failed query gives 0, which the caller cannot tell from a real 0.
  DWORD value = 0;
  if (!GetLocaleInfoA(locale, type | LOCALE_RETURN_NUMBER, reinterpret_cast<LPSTR>(&value),
                      sizeof value))
    return 0;
  return (int)value;
}

String locale_string_get(LCTYPE type) { return locale_string_get_for(type, locale_user()); }

String locale_string_get_for(LCTYPE type, LCID locale) {
  char buffer[1024];
  String out;
  // The result is empty when the query fails, and callers such as date_pattern supply their own
  // default for that.
  if (GetLocaleInfoA(locale, type, buffer, sizeof buffer) > 0)
    out.assign(buffer, (int)std::strlen(buffer));
  return out;
}

String locale_language_name() { return locale_string_get(LOCALE_SLANGUAGE); }

String locale_language_name_for(LCID locale) { return locale_string_get_for(LOCALE_SLANGUAGE, locale); }

// LOCALE_IDATE is 0 for month first, 1 for day first and 2 for year first.
bool locale_day_first() { return locale_number_get(LOCALE_IDATE) == 1; }

bool locale_24_hour() { return locale_number_get(LOCALE_ITIME) == 1; }

String locale_time_format() { return locale_string_get(LOCALE_STIMEFORMAT); }

// ---- patterns ----

namespace {

// Builds the pattern from the order and the separator alone, not from the locale's short date
// format. Order 1 with "." and "yy" gives "d.m.yy".
String date_pattern(LCID locale, const char* year_code) {
  String separator = locale_string_get_for(LOCALE_SDATE, locale);
  if (separator.is_empty()) separator.assign("/", 1);
  const char* sep = separator.c_str();
  int order = locale_number_get_for(LOCALE_IDATE, locale);
  String out;
  const char* parts[3];
  if (order == 1) {
    parts[0] = "d"; parts[1] = "m"; parts[2] = year_code;
  } else if (order == 2) {
    parts[0] = year_code; parts[1] = "m"; parts[2] = "d";
  } else {
    // Month first also covers a failed query, which reports 0.
    parts[0] = "m"; parts[1] = "d"; parts[2] = year_code;
  }
  for (int i = 0; i < 3; i++) {
    if (i) out.append(sep, (int)std::strlen(sep));
    out.append(parts[i], (int)std::strlen(parts[i]));
  }
  return out;
}

}  // namespace

String locale_date_pattern() { return date_pattern(locale_user(), "yy"); }

String locale_date_pattern_for(LCID locale) { return date_pattern(locale, "yy"); }

String locale_date_pattern_short_year() { return date_pattern(locale_user(), "y"); }

String locale_date_pattern_short_year_for(LCID locale) { return date_pattern(locale, "y"); }

// Translates a Windows time format: "h:mm:ss tt" becomes "h:ii:ss AP" and "H:mm:ss" becomes
// "H:ii:ss". Everything but 'm' and 't' is copied as it is.
String time_pattern_from_locale_format(const char* format) {
  String out;
  if (!format || !*format) {
    out.assign("h:ii:ss AP", 10);
    return out;
  }
  for (const char* p = format; *p; p++) {
    // In the framework's patterns 'm' is the month, as date_pattern shows, so minutes need another
    // letter once date and time are joined.
    if (*p == 'm') {
      out.append("i", 1);
    } else if (*p == 't' && p[1] == 't') {
      out.append("AP", 2);
      p++;
    } else if (*p == 't') {
      out.append("ap", 2);
    } else {
      out.append(p, 1);
    }
  }
  return out;
}

String locale_time_pattern() { return locale_time_pattern_for(locale_user()); }

String locale_time_pattern_for(LCID locale) {
  return time_pattern_from_locale_format(locale_string_get_for(LOCALE_STIMEFORMAT, locale).c_str());
}

// The two halves can share one pattern because the time half no longer contains 'm' for minutes.
String locale_datetime_pattern() {
  String out = locale_date_pattern();
  out.append(" ", 1);
  out.append(locale_time_pattern());
  return out;
}

String format_now_locale() { return format_now_w(locale_datetime_pattern().c_str()); }

// ---- formatting through the system ----

String format_date_locale(int year, int month, int day, const char* pattern, unsigned flags) {
  return format_date(year, month, day, pattern, nullptr, flags);
}

String format_date_locale_w(int year, int month, int day, const wchar_t* pattern, unsigned flags) {
  return format_date(year, month, day, nullptr, pattern, flags);
}

String format_time_locale(int hour, int minute, int second, const char* pattern, unsigned flags) {
  return format_time(hour, minute, second, pattern, nullptr, flags);
}

String format_time_locale_w(int hour, int minute, int second, const wchar_t* pattern,
                            unsigned flags) {
  return format_time(hour, minute, second, nullptr, pattern, flags);
}

String format_datetime_locale(int year, int month, int day, int hour, int minute, int second,
                              const char* date_pattern, const char* time_pattern, unsigned flags) {
  String out;
  if (!(flags & LOCALE_FLAG_NO_DATE)) out = format_date_locale(year, month, day, date_pattern, flags);
  if (!(flags & LOCALE_FLAG_NO_TIME)) {
    String time = format_time_locale(hour, minute, second, time_pattern, flags);
    // The blank goes only between two non-empty parts, so a failed or suppressed date leaves no
    // leading blank. It must have the width of the parts, or UTF-16 output would be broken.
    if (!out.is_empty() && !time.is_empty()) {
      if (flags & LOCALE_FLAG_UTF16)
        out.append_w(L" ", 1);
      else
        out.append(" ", 1);
    }
    out.append(time);
  }
  return out;
}

// ---- the locale's date formats ----

void enum_date_formats_each(void (*add)(void* context, const String& format), void* context,
                            unsigned flags) {
  DWORD which = 0;
  // Same precedence as in format_date: short, then long, then year and month.
  if (flags & LOCALE_FLAG_SHORT_DATE)
    which = DATE_SHORTDATE;
  else if (flags & LOCALE_FLAG_LONG_DATE)
    which = DATE_LONGDATE;
  else if (flags & LOCALE_FLAG_YEAR_MONTH)
    which = DATE_YEARMONTH;
  LCID locale = chosen_locale(flags);
  // Must be set before the system call, which runs the callbacks before it returns. add must not
  // start another enumeration, because the inner one would leave these pointers null for the rest
  // of the outer one.
  g_enum_add = add;
  g_enum_context = context;
  if (flags & LOCALE_FLAG_UTF16)
    EnumDateFormatsW(enum_proc_w, locale, which);
  else
    EnumDateFormatsA(enum_proc_a, locale, which);
  g_enum_add = nullptr;
  g_enum_context = nullptr;
}

String locale_long_date_format_with_weekday(unsigned flags) { return long_format(flags, true); }

String locale_long_date_format_without_weekday(unsigned flags) { return long_format(flags, false); }

// ---- character sets ----

int charset_to_langid(int charset) {
  // Most results are bare primary language numbers, such as 9 for English. Character sets that
  // name no language fall back to the user's locale, and unknown ones give 0.
  switch (charset) {
    case ANSI_CHARSET: return 9;
    case DEFAULT_CHARSET:
    case SYMBOL_CHARSET:
    case MAC_CHARSET:
    // Asks for the real identifier, because LOCALE_USER_DEFAULT, which locale_user may return, is
    // only a placeholder and names no language.
    case OEM_CHARSET: return (int)(g_user_locale ? g_user_locale : GetUserDefaultLCID());
    case SHIFTJIS_CHARSET: return 17;
    case HANGUL_CHARSET:
    case JOHAB_CHARSET: return 18;
    // Both Chinese sets need the full identifier: 2052 and 1028 share the primary language 4 and
    // differ only in the sublanguage.
    case GB2312_CHARSET: return 2052;
    case CHINESEBIG5_CHARSET: return 1028;
    case GREEK_CHARSET: return 8;
    case TURKISH_CHARSET: return 31;
    case VIETNAMESE_CHARSET: return 42;
    case HEBREW_CHARSET: return 13;
    case ARABIC_CHARSET: return 1;
    case BALTIC_CHARSET: return 38;
    case RUSSIAN_CHARSET: return 25;
    case THAI_CHARSET: return 30;
    case EASTEUROPE_CHARSET: return 24;
    default: return 0;
  }
}

// ---- the date types through the locale ----

String TimeOfDay::format_locale(const char* pattern, unsigned flags) const {
  // A null time gives empty text and does not reach the system.
  if (is_null()) return String();
  return format_time_locale(hour, minute, second, pattern, flags);
}

String DateTime::format_locale_date(const char* pattern, unsigned flags) const {
  return format_date_locale(date.year, date.month, date.day, pattern, flags);
}

String DateTime::format_locale(const char* date_pattern, const char* time_pattern,
                               unsigned flags) const {
  // When both halves are null, this path ends in the null check of TimeOfDay::format_locale and
  // gives an empty string.
  if (date.is_null()) return time.format_locale(time_pattern, flags);
  if (time.is_null()) return format_locale_date(date_pattern, flags);
  return format_datetime_locale(date.year, date.month, date.day, time.hour, time.minute,
                                time.second, date_pattern, time_pattern, flags);
}
