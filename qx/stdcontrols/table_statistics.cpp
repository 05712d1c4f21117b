// TableControl: the column sums, the statistics report and the "Table
// Statistics" window that shows it.
#include <cstdio>

#include "qx/core/locale.h"
#include "qx/core/number_text.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/text_window.h"
#include "qx/system/busy_state.h"

namespace {

// The text window of the report: its tab positions and window flags.
constexpr double statistics_tab_positions = 35;
constexpr uint32_t statistics_window_flags = 11648;
// The code page the report's first lines are written in.
constexpr int statistics_code_page = 1252;
// parse_size_with_units of a text without a number.
constexpr double statistics_no_size = -1.0e308;

// A whole number with thousands separators (four digits too).
String stats_grouped(int64_t value) {
  String out = String::from_int64(value);
  out.group_thousands(true);
  return out;
}

// The UTF-16 counterpart, for the column lines: those are put together with append_w and can't
// take the 8-bit text of stats_grouped.
String stats_grouped_w(int64_t value) {
  String out = String::from_int64_w(value);
  out.group_thousands_w(true);
  return out;
}

// A number with two decimals and thousands separators, as UTF-16.
String stats_decimal_w(double value) {
  // Formatted and grouped while still 8-bit, and widened last: 1234.5 becomes "1234.50", then gets
  // its thousands separator, then turns into UTF-16.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  String out(buffer);
  out.group_thousands(true);
  out.to_wide(CP_ACP);
  return out;
}

// Widens the report's first lines in one go, so they can be built with 8-bit appends and formats
// before the UTF-16 column lines follow.
String stats_wide(const String& narrow) {
  String out(narrow);
  out.to_wide(statistics_code_page);
  return out;
}

// "Column \"<name>\" <what>:\t<first>[ / <second>]\r\n" in UTF-16.
void stats_column_line(String& out, const String& name_w, const wchar_t* what, const String& first_w,
                       const String* second_w) {
  out.append_w(L"Column \"");
  out.append(name_w);
  out.append_w(L"\" ");
  out.append_w(what);
  out.append_w(L":\t");
  out.append(first_w);
  // A null second value drops the " / " along with it, as for the date and empty-cell lines.
  if (second_w) {
    out.append_w(L" / ");
    out.append(*second_w);
  }
  out.append_w(L"\r\n");
}

}  // namespace

// ---- the column sums ----

double TableControl::column_sum(int column) {
  double sum = 0.0;
  if (!is_valid_column(column)) return sum;
  for (int row = 0; row < row_count(); ++row) {
    // The pinned row and hidden rows stay out of the total, so it covers the same cells as the
    // count of empty cells in the report. column_size_sum and column_int_sum pass over the same
    // rows.
    if (row == pinned_row || is_row_hidden(row)) continue;
    sum += cell_number(row, column);
  }
  return sum;
}

double TableControl::column_size_sum(int column) {
  double sum = 0.0;
  if (!is_valid_column(column)) return sum;
  for (int row = 0; row < row_count(); ++row) {
    if (row == pinned_row || is_row_hidden(row)) continue;
    double size = cell_text(row, column).parse_size_with_units();
    // A text without a number is answered with the large negative marker and must not be added, as
    // one such cell would swamp the total. Comparing with the marker rather than zero still lets
    // negative sizes count.
    if (size > statistics_no_size) sum += size;
  }
  return sum;
}

int32_t TableControl::column_int_sum(int column) {
  int64_t sum = 0;
  if (!is_valid_column(column)) return 0;
  for (int row = 0; row < row_count(); ++row) {
    if (row == pinned_row || is_row_hidden(row)) continue;
    sum += cell_int(row, column);
  }
  // The sum is gathered in 64 bits, so adding can't overflow; only its low 32 bits are returned. A
  // sum of 4294967301 (2^32 + 5) comes back as 5.
  return static_cast<int32_t>(static_cast<uint32_t>(sum));
}

// ---- the report ----

bool TableControl::statistics_text_get(String& out) {
  // Comes before any counting, so that an open edit is settled when the cells are read.
  commit_edit();
  // Steps 1 to 5 (8-bit).
  String head;
  head.append("Number of rows:\t");
  head.append(stats_grouped(row_count()));
  head.append("\r\n");
  // With 1000 rows of which 940 are visible, the line reads 940 / 60; with none hidden it is left
  // out.
  const int hidden = row_count() - visible_row_count;
  if (hidden > 0) {
    head.append("Number of visible/hidden rows:\t");
    head.append(stats_grouped(visible_row_count));
    head.append(" / ");
    head.append(stats_grouped(hidden));
    head.append("\r\n");
  }
  if (is_valid_row(focus_row)) {
    head.append("Input focus on row/column (1-based):\t");
    // Widened to 64 bits before the 1 is added, so the step to 1-based numbers can't overflow an
    // int.
    head.append(stats_grouped(static_cast<int64_t>(physical_row(focus_row)) + 1));
    head.append(" / ");
    head.append(stats_grouped(static_cast<int64_t>(focus_column) + 1));
    head.append("\r\n");
  }
  int any = -1;
  const int selected = selected_row_count(any);
  if (selected > 1) head.append_format("Number of selected rows:\t%d\r\n", selected);
  head.append_format("Completely visible rows:\t%d\r\n", full_rows_visible);
  head.append_format("Partially visible rows:\t%d\r\n", partial_rows_visible);
  // Step 6.
  out = stats_wide(head);
  // Besides ending the report early, this keeps visible_row_count above zero for the averages
  // below, which divide by it.
  if (visible_row_count <= 0) return true;
  // Step 7.
  for (int c = 0; c < column_count(); ++c) {
    const TableColumn& col = *columns_[c];
    if (col.is_hidden() || (col.flags & COLUMN_NOT_IN_STATISTICS)) continue;
    const String name = column_name_w(c);
    if (col.is_checkbox()) {
      // The sum serves as the number of checked cells, which holds as long as a checked cell reads
      // as 1 and an unchecked one as 0.
      const int checked = column_int_sum(c);
      String second = stats_grouped_w(static_cast<int64_t>(row_count()) - checked);
      stats_column_line(out, name, L"checked/unchecked", stats_grouped_w(checked), &second);
    } else if (col.sort_type == sort_numeric_blank_zero || col.sort_type == sort_numeric_blank_low) {
      const double total = column_sum(c);
      // Divided by the visible rows, not by the filled cells: 10, 20 and a blank read as zero give
      // 30.00 / 10.00 over three rows.
      String average = stats_decimal_w(total / visible_row_count);
      stats_column_line(out, name, L"total/avg", stats_decimal_w(total), &average);
    } else if (col.sort_type == sort_datetime) {
      DateTime earliest, latest;
      // Without a date range the column gets neither line.
      if (column_date_range(c, earliest, latest)) {
        const String pattern = locale_datetime_pattern();
        stats_column_line(out, name, L"earliest date", earliest.format_w(pattern.c_str()), nullptr);
        stats_column_line(out, name, L"latest date", latest.format_w(pattern.c_str()), nullptr);
      }
    } else if (col.sort_type == sort_size_units) {
      const double total = column_size_sum(c);
      const int64_t bytes = static_cast<int64_t>(total);
      // Whole-number division drops the fraction: 1000 bytes over 3 rows average 333.
      String average = format_size_short_w(bytes / visible_row_count);
      stats_column_line(out, name, L"total/avg", format_size_short_w(bytes), &average);
    }
  }
  // Step 8: the empty cells of the shown rows, the pinned row left out.
  for (int c = 0; c < column_count(); ++c) {
    const TableColumn& col = *columns_[c];
    if (col.is_hidden() || (col.flags & COLUMN_NOT_IN_STATISTICS) || col.is_checkbox()) continue;
    int64_t empty = 0;
    for (int row = 0; row < row_count(); ++row) {
      if (row == pinned_row || is_row_hidden(row)) continue;
      if (is_cell_blank(row, c)) ++empty;
    }
    // Columns without empty cells get no line. The separate loop puts these lines after the totals
    // of all columns.
    if (empty > 0) stats_column_line(out, column_name_w(c), L"empty cells", stats_grouped_w(empty), nullptr);
  }
  return true;
}

void TableControl::statistics_show() {
  if (!is_shown()) return;
  BusyState busy;
  busy.begin();
  String text;
  statistics_text_get(text);
  // Every report line ends in a line break; trimming the last one keeps the window's text from
  // ending in an empty line.
  text.trim_right_whitespace_w();
  TextWindow report;
  report.text_control.fixed_tab_distance = statistics_tab_positions;
  // Ended before the window opens, so the busy state spans only the gathering of the text.
  busy.end();
  text_window_show(report, reinterpret_cast<WindowBase*>(window), "Table Statistics", text, statistics_window_flags);
}
