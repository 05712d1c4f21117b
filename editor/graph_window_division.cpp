// GraphWindow::division_set (graph_window.h): the title, the label below the
// x axis and the x value texts of each division. The chart's formatters
// are plain functions, so each way of writing x values is one function.
#include <cmath>
#include <string>

#include "editor/graph_window.h"
#include "qx/core/codepage.h"
#include "qx/core/locale.h"

namespace {

struct DivisionTexts {
  // Ends in a space, because division_set joins it directly to the base title: "Weekly " and
  // "Sales" give "Weekly Sales".
  const char* title_word;
  const wchar_t* bottom_label;  // null: made from the dates
};

// By division value (graph_data.h).
constexpr DivisionTexts division_texts[graph_division_count] = {
    {"Daily ", L"Day"},           {"Weekly ", nullptr},           {"Monthly ", nullptr},
    {"Monthly ", L"Month"},       {"Hour of Day ", L"Hour of Day"}, {"Day of Week ", L"Day of Week"},
    {"Yearly ", L"Year"},
};
constexpr const wchar_t* weeks_before = L"Weeks before ";
constexpr const wchar_t* months_before = L"Months before ";
constexpr const wchar_t* no_division_text = L"The division must be specified.";
constexpr const char* invalid_day_text = "?";
constexpr const char* month_pattern = "M";
constexpr const char* month_year_pattern = "m/y";
constexpr const char* midnight_text = "Mid.";
constexpr const char* noon_text = "Noon";

int whole(double value) { return static_cast<int>(std::lround(value)); }

// The day of a day number in the pattern; "?" for no valid day.
String day_text(double value, const char* pattern) {
  Date d;
  d.day_number_set(whole(value));
  if (d.is_null()) return String(invalid_day_text);
  return d.format(pattern);
}

String daily_short_text(double value) { return day_text(value, graph_day_pattern); }
// The pattern is asked for at each call, so a changed locale shows in the next label. The
// temporary String lives until day_text has returned, which keeps its c_str pointer valid.
String daily_long_text(double value) { return day_text(value, locale_date_pattern_short_year().c_str()); }

// The current month moved by the key.
String month_text(double value, const char* pattern) {
  // Keys are offsets from today's month and not month numbers: in March, 0 is March, -2 is January
  // and -3 is December of the year before.
  Date d = Date::today();
  d.add_months(whole(value));
  return d.format(pattern);
}
String monthly_same_year_text(double value) { return month_text(value, month_pattern); }
String monthly_years_text(double value) { return month_text(value, month_year_pattern); }

String whole_text(double value) { return String::from_int(whole(value)); }

// Midnight and noon are tested first because the remainder by 12 would print both as 0. Otherwise
// 9 gives "9a", and 15 leaves 3 and gives "3p".
String hour_12_text(double value) {
  double hour = std::round(value);
  if (hour == 0) return String(midnight_text);
  if (hour == 12) return String(noon_text);
  return String::from_format("%.0f%c", std::fmod(hour, 12.0), hour < 12 ? 'a' : 'p');
}

String weekday_text(double value) { return String(weekday_abbreviation(whole(value))); }

String wide_of(const std::wstring& text) {
  String s;
  s.assign_w(text.c_str());
  return s;
}

std::wstring wide_of_ansi(const String& text) {
  // Works on a copy, since to_wide converts in place and the argument is const.
  String w = text;
  if (w.length == 0) return std::wstring();
  w.to_wide(CODEPAGE_ANSI);
  return std::wstring(w.c_str_w(), w.length_w());
}

}  // namespace

// Sets the title, bottom label and x formatter together, then asks for a repaint. An unknown
// division is refused before anything in the chart changes, so the previous texts stay.
bool GraphWindow::division_set(WindowBase* owner_window, const char* base_title, int division, const Date& first,
                               const Date& last, const char* pattern) {
  if (division < 0 || division >= graph_division_count) {
    WindowBase::error_show_w(owner_window, no_division_text, L"Error");
    return false;
  }
  // Used only by the weeks-ago and months-ago labels; the other divisions ignore the pattern.
  String date_pattern = pattern ? String(pattern) : locale_date_pattern();
  const DivisionTexts& texts = division_texts[division];
  graph.title = wide_of(wide_of_ansi(String(texts.title_word)) + wide_of_ansi(String(base_title ? base_title : "")));
  std::wstring bottom = texts.bottom_label ? texts.bottom_label : L"";
  switch (division) {
    case graph_division_daily: {
      // Both end days count, hence the + 1: 1 January to 31 December of a leap year is 366 days
      // and still gets the short pattern, one day more gets the long one. The subtraction is done
      // in 64 bits. If either date is null, the short pattern is used.
      bool long_span = !first.is_null() && !last.is_null() &&
                       static_cast<int64_t>(last.day_number) - first.day_number + 1 > graph_short_span_days;
      graph.x_formatter = long_span ? daily_long_text : daily_short_text;
      break;
    }
    case graph_division_weeks_ago:
    case graph_division_months_ago:
      // The table has no label for these two, so it is built here from the last date, the day the
      // keys count back from.
      bottom = std::wstring(division == graph_division_weeks_ago ? weeks_before : months_before) +
               wide_of_ansi(last.format(date_pattern.c_str()));
      graph.x_formatter = graph_x_value_text;
      break;
    case graph_division_monthly:
      // Within a single year the month alone is enough; over several years the same month would
      // repeat, so the year is added.
      graph.x_formatter = first.year == last.year ? monthly_same_year_text : monthly_years_text;
      break;
    case graph_division_hour_of_day:
      // The clock style is read once, here. A later change of the locale setting shows only after
      // another division_set call.
      graph.x_formatter = locale_24_hour() ? whole_text : hour_12_text;
      break;
    case graph_division_day_of_week:
      graph.x_formatter = weekday_text;
      break;
    // With the range check above, this leaves the yearly division, whose keys are written as whole
    // numbers.
    default:
      graph.x_formatter = whole_text;
      break;
  }
  graph.bottom_label_w = wide_of(bottom);
  graph.invalidate();
  return true;
}
