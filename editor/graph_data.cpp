// GraphTotals (graph_data.h): the group keys of the divisions, the totals
// and the filling of gaps.
#include "editor/graph_data.h"

#include <algorithm>

namespace {

// Division by truncation toward zero, as the "ago" divisions count.
int truncated_quotient(int value, int divisor) { return value / divisor; }

}  // namespace

// today is read once, so monthly keys stay relative to the same day even if midnight passes while
// rows are added.
GraphTotals::GraphTotals(int32_t division_value) : division(division_value) {
  totals.clear(graph_totals_buckets);
  today.set_today();
}

// For the "ago" divisions, note all dates before the first add: their keys are measured from last,
// and a later last would not move amounts already summed.
void GraphTotals::date_note(const Date& date) {
  if (date.is_null()) return;
  first.keep_earlier(date);
  last.keep_later(date);
}

bool GraphTotals::key_of(const DateTime& when, double& key) const {
  const Date& d = when.date;
  if (d.is_null()) return false;
  switch (division) {
    case graph_division_daily:
      key = d.day_number;
      return true;
    case graph_division_weeks_ago:
    case graph_division_months_ago: {
      if (last.is_null()) return false;
      int divisor = division == graph_division_weeks_ago ? 7 : 30;
      // With last at day 1000, day 994 gives -6 / 7 = 0 and day 990 gives -10 / 7 = -1. Key 0 thus
      // holds the last date and the six days before it. A month here is a fixed 30 days.
      key = truncated_quotient(d.day_number - last.day_number, divisor);
      return true;
    }
    case graph_division_monthly: {
      int months = today.months_between(d);
      if (months == INT_MIN) return false;
      // The sign is turned so that earlier months get smaller keys and sort to the left: 2 months
      // back becomes -2.
      key = -months;
      return true;
    }
    case graph_division_hour_of_day:
      if (when.time.hour < 0 || when.time.hour > 23) return false;
      key = when.time.hour;
      return true;
    case graph_division_day_of_week:
      key = d.weekday;
      return true;
    case graph_division_yearly:
      key = d.year;
      return true;
    default:
      return false;
  }
}

bool GraphTotals::add(const DateTime& when, double amount) {
  double key = 0;
  if (!key_of(when, key)) return false;
  // The keys are whole numbers, so the cast loses nothing. fill_gaps later starts its range at
  // this minimum.
  min_key = std::min(min_key, static_cast<int32_t>(key));
  auto* entry = totals.bucket_find_or_add(key);
  if (!entry) return false;
  entry->value += amount;
  return true;
}

bool GraphTotals::total_get(double key, double& total) const {
  // The cast serves a lookup that adds no entry, so the method stays const to its callers.
  auto* self = const_cast<HashTable<double, double>*>(&totals);
  const double* found = self->value_find(key);
  total = found ? *found : 0.0;
  return found != nullptr;
}

void GraphTotals::range_fill(int start, int end, int limit) {
  // The range is filled whole or not at all: with a limit of 2500, a difference of 2499 passes and
  // 2500 does not. The 64-bit subtraction cannot overflow for distant ends.
  if (start > end || static_cast<int64_t>(end) - start >= limit) return;
  // Existing keys keep their totals. New ones join the end of the chain, so after filling the
  // chain need not be in key order.
  for (int k = start; k <= end; ++k) totals.bucket_find_or_add(static_cast<double>(k));
}

void GraphTotals::fill_gaps() {
  // Daily takes its range from the noted dates, not from min_key, so it can fill even when no
  // amount was added.
  if (division == graph_division_daily) {
    if (!first.is_null() && !last.is_null()) range_fill(first.day_number, last.day_number, graph_fill_day_limit);
    return;
  }
  if (min_key == INT_MAX) return;
  switch (division) {
    case graph_division_weeks_ago:
    case graph_division_months_ago:
      range_fill(min_key, 0, graph_fill_key_limit);
      break;
    case graph_division_monthly: {
      int since_last = last.is_null() ? INT_MIN : today.months_between(last);
      if (since_last == INT_MIN) break;
      // Ends at the month of the last date, but no later than -1, so an empty current month is not
      // added: since_last 3 ends at -3, since_last 0 at -1.
      range_fill(min_key, std::min(-since_last, -1), graph_fill_key_limit);
      break;
    }
    case graph_division_hour_of_day:
      range_fill(0, 23, graph_fill_key_limit);
      break;
    case graph_division_day_of_week:
      range_fill(1, 7, graph_fill_key_limit);
      break;
    case graph_division_yearly:
      if (!first.is_null() && !last.is_null()) range_fill(first.year, last.year, graph_fill_key_limit);
      break;
    default:
      break;
  }
}
