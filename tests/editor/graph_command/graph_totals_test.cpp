// GraphTotals: the keys of each division, the sums, and the filling of gaps
// with its limits, as a table of cases.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "editor/graph_data.h"

namespace {

// A text without a time of day gives a DateTime without one; the hour of day case needs this for
// its row 2020-01-02 to be left out.
DateTime when(const char* text) {
  DateTime d;
  d.parse(text, false);
  return d;
}

// The totals' entries as "key=total" in entry order.
std::string entries_of(const GraphTotals& t) {
  // Keys stand in the order they were first added and filled gaps follow at the end, so the
  // expected texts are not sorted by key. The casts drop fractions, so amounts in the cases have
  // to be whole.
  std::string out;
  for (const auto& e : t.totals.entries()) {
    if (!out.empty()) out += " ";
    out += std::to_string(static_cast<long long>(e.key)) + "=" + std::to_string(static_cast<long long>(e.value));
  }
  return out;
}

struct TotalsCase {
  const char* name;
  int division;
  std::vector<std::pair<const char*, double>> rows;  // date text, amount
  const char* today;                                 // null: the real today
  std::string added;                                 // entries after the adds
  // Left empty for the hour of day, whose 24 entries the test checks by count and two samples.
  std::string filled;                                // entries after fill_gaps
  int min_key;
};

// Day numbers of the dates the Daily cases use.
const int day_2020_01_01 = Date(2020, 1, 1).day_number;

const std::vector<TotalsCase>& cases() {
  static const std::string d0 = std::to_string(day_2020_01_01);
  static const std::string d1 = std::to_string(day_2020_01_01 + 1);
  static const std::string d2 = std::to_string(day_2020_01_01 + 2);
  // Weeks: the last date is 2020-03-31, so 2020-03-25 is 6 days back and 6 / 7 gives week 0;
  // 2020-03-20 is 11 days back, week -1. Months: 2020-03-02 is 29 days back, month 0, and
  // 2020-01-01 is 90 days back, month -3. In the monthly case filling ends at the last date, so -3
  // to 0, up to today in June, stay absent.
  static const std::vector<TotalsCase> all = {
      {"daily sums one day and fills the day between", graph_division_daily,
       {{"2020-01-01", 2}, {"2020-01-03", 5}, {"2020-01-01", 1}}, nullptr,
       d0 + "=3 " + d2 + "=5", d0 + "=3 " + d2 + "=5 " + d1 + "=0", day_2020_01_01},
      {"weeks ago truncate toward zero", graph_division_weeks_ago,
       {{"2020-03-31", 1}, {"2020-03-25", 1}, {"2020-03-20", 1}, {"2020-03-09", 4}}, nullptr,
       "0=2 -1=1 -3=4", "0=2 -1=1 -3=4 -2=0", -3},
      {"months ago count thirty days", graph_division_months_ago,
       {{"2020-03-31", 1}, {"2020-03-02", 1}, {"2020-01-01", 2}}, nullptr, "0=2 -3=2", "0=2 -3=2 -2=0 -1=0", -3},
      {"monthly counts back from today's month, two calendar years", graph_division_monthly,
       {{"2019-11-20", 1}, {"2020-02-03", 2}}, "2020-06-15", "-7=1 -4=2", "-7=1 -4=2 -6=0 -5=0", -7},
      {"hour of day leaves rows without a time out", graph_division_hour_of_day,
       {{"2020-01-01 13:45", 1}, {"2020-01-02", 7}, {"2020-01-03 0:10", 2}}, nullptr, "13=1 0=2", "", 0},
      {"day of week from Sunday 1", graph_division_day_of_week,
       {{"2020-01-01", 1}, {"2020-01-05", 1}}, nullptr, "4=1 1=1", "4=1 1=1 2=0 3=0 5=0 6=0 7=0", 1},
      {"yearly fills the years between", graph_division_yearly,
       {{"2020-05-01", 3}, {"2017-02-01", 1}}, nullptr, "2020=3 2017=1", "2020=3 2017=1 2018=0 2019=0", 2017},
  };
  return all;
}

void fill(GraphTotals& t, const TotalsCase& c) {
  if (c.today) t.today = when(c.today).date;
  // All dates are noted before the first add, because weeks and months ago count back from the
  // last date noted; adding in the same loop would compute keys from an unfinished range.
  for (const auto& row : c.rows) t.date_note(when(row.first).date);
  for (const auto& row : c.rows) t.add(when(row.first), row.second);
}

TEST(GraphTotals, KeysSumsAndGapsPerDivision) {
  for (const TotalsCase& c : cases()) {
    SCOPED_TRACE(c.name);
    GraphTotals t(c.division);
    EXPECT_EQ(t.min_key, INT_MAX);
    fill(t, c);
    EXPECT_EQ(entries_of(t), c.added);
    EXPECT_EQ(t.min_key, c.min_key);
    t.fill_gaps();
    if (c.division == graph_division_hour_of_day) {
      // 0 to 23, the added hours first.
      EXPECT_EQ(t.entry_count(), 24);
      // Starts at a value no total here has, so the checks can't pass unless total_get wrote its
      // result.
      double total = -1;
      EXPECT_TRUE(t.total_get(13, total));
      EXPECT_EQ(total, 1);
      EXPECT_TRUE(t.total_get(23, total));
      EXPECT_EQ(total, 0);
    } else {
      EXPECT_EQ(entries_of(t), c.filled);
    }
  }
}

TEST(GraphTotals, DatesNotedIgnoreNullDates) {
  GraphTotals t(graph_division_yearly);
  t.date_note(Date());
  EXPECT_TRUE(t.first.is_null());
  t.date_note(Date(2021, 3, 4));
  // A null date after a real one must leave the range as it was.
  t.date_note(Date());
  t.date_note(Date(2019, 1, 2));
  t.date_note(Date(2020, 1, 2));
  EXPECT_EQ(t.first.compare(Date(2019, 1, 2)), 0);
  EXPECT_EQ(t.last.compare(Date(2021, 3, 4)), 0);
  EXPECT_FALSE(t.add(DateTime(), 1.0));
  EXPECT_EQ(t.entry_count(), 0);
}

// Two entries mean that nothing was filled. 2000-01-01 to 2100-03-01 is 36,584 days, so 36,585
// keys with both ends. 1972-02-02 is 17,500 days before 2020-01-01, exactly 2500 weeks; starting a
// week later gives -2499 to 0, 2500 keys, and these are filled.
TEST(GraphTotals, GapsLimits) {
  struct LimitCase {
    const char* name;
    int division;
    std::vector<const char*> dates;
    int entries_after;
  };
  const std::vector<LimitCase> limits = {
      // A stray date two centuries early: 80,000 days are not filled.
      {"daily span over the day limit", graph_division_daily, {"2020-01-01", "1800-01-01"}, 2},
      {"daily span just under the day limit", graph_division_daily, {"2000-01-01", "2100-03-01"}, 36585},
      // -2500 to 0: 2501 keys.
      {"weeks ago at the key limit", graph_division_weeks_ago, {"1972-02-02", "2020-01-01"}, 2},
      {"weeks ago just under the key limit", graph_division_weeks_ago, {"1972-02-09", "2020-01-01"}, 2500},
      {"nothing added fills nothing", graph_division_yearly, {}, 0},
  };
  for (const LimitCase& c : limits) {
    SCOPED_TRACE(c.name);
    GraphTotals t(c.division);
    for (const char* d : c.dates) t.date_note(when(d).date);
    for (const char* d : c.dates) t.add(when(d), 1.0);
    t.fill_gaps();
    EXPECT_EQ(t.entry_count(), c.entries_after);
  }
}

TEST(GraphTotals, MonthlyThisMonthFillsNothingBeyondIt) {
  GraphTotals t(graph_division_monthly);
  t.today = Date(2020, 6, 15);
  for (const char* d : {"2020-06-01", "2020-04-10"}) {
    // Noting and adding in one loop works here because monthly keys count from today and not from
    // the last date: June gives 0, April -2, and the gap is May, -1.
    t.date_note(when(d).date);
    t.add(when(d), 1.0);
  }
  t.fill_gaps();
  // -2 to min(-0, -1): the month between; this month was added.
  EXPECT_EQ(entries_of(t), "0=1 -2=1 -1=0");
}

}  // namespace
