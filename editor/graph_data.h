// GraphTotals: the totals of one graph dataset. Rows are grouped by the date
// of a date column under one of seven divisions (graph_division_*), each
// group keyed by a number (a day number, weeks or months before the last
// date, months before the current month, an hour, a weekday or a year);
// the amounts of a group's rows are summed under its key. fill_gaps then
// gives every key of the division's range an entry, so that the graph
// shows empty groups as zero.
//
// Invariants: min_key is INT_MAX exactly while nothing was added, else the
// smallest key added; first <= last while both are valid; the
// table's chain holds the keys in the order they were first added.
// Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/containers/hashtable.h"
#include "qx/core/date.h"

// Divisions (the value the graph settings keep).
enum GraphDivision : int32_t {
  graph_division_daily = 0,
  graph_division_weeks_ago = 1,
  graph_division_months_ago = 2,
  graph_division_monthly = 3,
  graph_division_hour_of_day = 4,
  graph_division_day_of_week = 5,
  graph_division_yearly = 6,
};
constexpr int graph_division_count = 7;

// The totals table's bucket count.
constexpr int graph_totals_buckets = 60;
// Ranges of fill_gaps: the other divisions fill fewer than this many keys;
// "Daily" fills spans of fewer days than this (a stray date far from the
// others would otherwise make hundreds of thousands of points).
constexpr int graph_fill_key_limit = 2500;
constexpr int graph_fill_day_limit = 36600;

class GraphTotals {
 public:
  explicit GraphTotals(int32_t division_value = graph_division_daily);
  GraphTotals(const GraphTotals&) = delete;
  GraphTotals& operator=(const GraphTotals&) = delete;

  // first and last take the date in (null dates are ignored).
  void date_note(const Date& date);
  // The amount added to the total of the date's key; for "Hour of day"
  // the hour of the time (a row without an hour from 0 to 23 counts
  // nowhere). False when nothing was added.
  bool add(const DateTime& when, double amount);
  // The key of a date (and time) under the division; false when it has
  // none (a null date, or an hour outside 0 to 23).
  bool key_of(const DateTime& when, double& key) const;
  // Every key of the division's range present (missing ones at 0.0).
  void fill_gaps();
  // The total of a key; 0.0 and false when the key is missing.
  bool total_get(double key, double& total) const;
  int entry_count() const { return totals.count; }

  // key -> total, in insertion order.
  HashTable<double, double> totals;
  int32_t min_key = INT_MAX;
  Date first;
  Date last;
  int32_t division = graph_division_daily;
  Date today;

 private:
  void range_fill(int start, int end, int limit);
};
