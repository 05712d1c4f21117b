// The second stage of loading (see csv_load_table.h).
#include "editor/csv_load_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "qx/containers/deque.h"
#include "qx/controls/button.h"
#include "qx/core/csv_reader.h"
#include "qx/core/csv_text.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/table_control.h"

namespace {

constexpr uint16_t kLoadCr = 13;
constexpr uint16_t kLoadLf = 10;

// The longest line of a field in units (bytes or 16-bit units).
int longest_line(const String& field, bool wide) {
  int n = wide ? field.length / 2 : field.length;
  int best = 0;
  int run = 0;
  for (int i = 0; i < n; i++) {
    uint16_t u;
    if (wide)
      std::memcpy(&u, field.data + 2 * i, 2);
    else
      u = static_cast<uint8_t>(field.data[i]);
    if (u == kLoadCr || u == kLoadLf) {
      best = std::max(best, run);
      run = 0;
    } else {
      run++;
    }
  }
  return std::max(best, run);
}

// A UTF-16 field with every line break (CR LF, LF CR, CR or LF) as one blank.
void append_collapsed(String& out, const String& field_w) {
  const wchar_t* p = field_w.c_str_w();
  int n = field_w.length_w();
  for (int i = 0; i < n; i++) {
    wchar_t c = p[i];
    if (c == L'\r' || c == L'\n') {
      if (i + 1 < n && (p[i + 1] == L'\r' || p[i + 1] == L'\n') && p[i + 1] != c) i++;
      out.append_wchar(L' ');
    } else {
      out.append_wchar(c);
    }
  }
}

String wide_field(const String& field, bool read_wide, int32_t code_page) {
  if (read_wide) return field;
  String w = field;
  w.to_wide(code_page);
  return w;
}

std::string_view name_bytes(const String& name) {
  return name.length > 0 ? std::string_view(name.data, static_cast<size_t>(name.length)) : std::string_view();
}

String plural_s(int n) { return String(n == 1 ? "" : "s"); }

// The warnings of one record with a wrong number of fields.
void record_warnings(int r, const Deque<String>& fields, int data_columns, bool read_wide,
                     const CSV_FormatOptions& options, const CSV_LoadDefaults& defaults, CSV_LoadRows& out) {
  int count = fields.count;
  if (count == data_columns) return;
  String number = String::from_int64_grouped(r + 1);
  CSV_LoadWarning w;
  w.row = r;
  if (count < data_columns) {
    if (!defaults.warn_too_few) return;
    String text = String::from_format("Row %s only contains %d column%s.", number.c_str(), count,
                                      plural_s(count).c_str());
    w.text.assign_widened(text.data, text.length);
  } else {
    int extra = count - data_columns;
    String text = String::from_format("Row %s has %d extra column%s: ", number.c_str(), extra,
                                      plural_s(extra).c_str());
    w.text.assign_widened(text.data, text.length);
    for (int i = data_columns; i < count; i++) {
      if (i > data_columns) w.data.append_w(L", ", 2);
      append_collapsed(w.data, wide_field(*const_cast<Deque<String>&>(fields).get(i), read_wide, options.code_page));
    }
    w.text.append(w.data);
  }
  out.warnings.push_back(std::move(w));
}

// Grows the table ahead of row r by the estimate of the rows left.
void rows_grow_by_estimate(TableControl& table, int r, int64_t position, int64_t length) {
  int64_t per_row = position / (r + 1);
  int64_t estimate = per_row > 0 ? (length - position) / per_row : 0;
  if (r == 0) estimate /= 4;
  estimate = std::max<int64_t>(estimate, 2);
  estimate = std::min<int64_t>(estimate, 0x7FFFFFFF - 1 - r);
  table.row_count_set(r + static_cast<int>(estimate), 0, 0);
}

}  // namespace

void csv_load_columns(TableControl& table, const CSV_LoadText& text, int32_t charset) {
  auto& names = const_cast<Deque<String>&>(text.names);
  // The widths from the weights once all columns are in.
  table.columns_add_begin();
  for (int i = 0; i < names.count; i++) {
    const String& name = *names.get(i);
    int column = text.cells_utf16 ? table.column_add_w(name.c_str_w(), csv_column_flags_utf16, 1.0)
                                  : table.column_add(name.c_str(), csv_column_flags_8bit, 1.0);
    TableColumn* col = table.column(column);
    if (!col) continue;
    if (col->editor_prototype) col->editor_prototype->flags |= csv_column_editor_control_flag;
    if (col->header.get()) col->header->charset_set(charset);
  }
  table.columns_add_end();
}

void csv_duplicate_name_warnings(const CSV_LoadText& text, std::vector<CSV_LoadWarning>& out) {
  auto& names = const_cast<Deque<String>&>(text.names);
  int n = names.count;
  // How often each name occurs, by its bytes; a name is warned about once,
  // where it first occurs.
  std::unordered_map<std::string_view, int> occurrences;
  occurrences.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) occurrences[name_bytes(*names.get(i))]++;
  for (int i = 0; i < n; i++) {
    const String& a = *names.get(i);
    int& same = occurrences[name_bytes(a)];
    if (same < 2) continue;
    int count = same;
    same = 0;
    CSV_LoadWarning w;
    String head = String::from_format("%d columns have the same name: ", count);
    w.text.assign_widened(head.data, head.length);
    if (text.cells_utf16) {
      w.text.append(a);
    } else {
      String name_w = a;
      name_w.to_wide(0);
      w.text.append(name_w);
    }
    out.push_back(std::move(w));
  }
}

void csv_comments_widen(String& comments, bool read_wide, int32_t code_page) {
  if (!read_wide && comments.length > 0) comments.to_wide(code_page);
}

void csv_load_rows(TableControl& table, CSV_LoadText& text, const CSV_FormatOptions& options,
                   const CSV_LoadDefaults& defaults, DialogProgress* progress, CSV_LoadRows& out) {
  const bool read_wide = text.format != TEXT_ANSI;
  const int data_columns = text.names.count;
  const int64_t length = text.stream.text.length;
  out.longest.assign(data_columns + 1, 0);
  Deque<String> fields;
  String comments;
  int r = 0;
  for (;; r++) {
    comments.reset();
    if (!csv_read_fields(text.stream, fields, text.format, text.flags, text.separators, &comments)) break;
    if (r >= table.row_count()) rows_grow_by_estimate(table, r, text.stream.tell(), length);
    if (comments.length > 0) {
      csv_comments_widen(comments, read_wide, options.code_page);
      table.row_string_take_set(r, comments);
    }
    record_warnings(r, fields, data_columns, read_wide, options, defaults, out);
    int stored = std::min(fields.count, data_columns);
    for (int i = 0; i < stored; i++) {
      String& field = *fields.get(i);
      int& longest = out.longest[i + 1];
      longest = std::max(longest, longest_line(field, read_wide));
      if (!text.cells_utf16) {
        table.cell_text_set(r, i + 1, field);
      } else {
        if (!read_wide) field.to_wide(options.code_page);
        table.cell(r, i + 1).text_w_set(field);
      }
    }
    if (r % csv_load_progress_rows == 0 && progress &&
        dialog_progress_set(progress, length > 0 ? static_cast<double>(text.stream.tell()) / length : 1.0)) {
      out.aborted = true;
      r++;
      break;
    }
  }
  // What follows the last record: its comment lines.
  out.trailing_comments.take(comments);
  csv_comments_widen(out.trailing_comments, read_wide, options.code_page);
  if (table.row_count() != r) table.row_count_set(r, 0, 0);
  out.rows = r;
}

void csv_column_widths_auto(TableControl& table, const std::vector<int>& longest, int char_width, int limit,
                            int room) {
  if (char_width <= 0) char_width = csv_width_char_default;
  int columns = std::min(table.column_count(), static_cast<int>(longest.size()));
  for (int c = 0; c < columns; c++) {
    int chars = std::min(longest[c], csv_width_chars_max);
    int w = static_cast<int>(std::lround(chars * char_width * csv_width_factor));
    w = std::max(TABLE_COLUMN_WIDTH_MIN, std::min(w, limit));
    w = std::max(w, table.column_best_width_get(c, 0));
    if (table.column_width(c) < w) table.column_width_set(c, w);
  }
  int extra = room - table.grid_total_width();
  if (extra <= 0) return;
  int64_t sum = 0;
  for (int c = 0; c < columns; c++) sum += std::min(longest[c], csv_width_share_chars_max);
  if (sum == 0) return;
  for (int c = 0; c < columns; c++) {
    int share = static_cast<int>(static_cast<int64_t>(extra) * std::min(longest[c], csv_width_share_chars_max) / sum);
    if (share > 0) table.column_width_set(c, table.column_width(c) + share);
  }
}
