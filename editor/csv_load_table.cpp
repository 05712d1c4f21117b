// The second stage of loading (see csv_load_table.h).
#include "editor/csv_load_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "qx/containers/deque.h"
#include "qx/controls/button.h"
#include "qx/core/codepage.h"
#include "qx/core/codepage_reuse.h"
#include "qx/core/csv_reader.h"
#include "qx/core/csv_scan.h"
#include "qx/core/csv_text.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/core/string_stream.h"
#include "qx/core/utf8_widen.h"
#include "qx/stdcontrols/table_control.h"

namespace {

constexpr uint16_t kLoadCr = 13;
constexpr uint16_t kLoadLf = 10;
// The longest 8-bit field widened in place (twice its bytes stay an int).
constexpr int kWidenRoomMax = 0x3FFFFFFF / 2;

// The longest line of a field in units (bytes or 16-bit units).
int longest_line(const char* bytes, int size, bool wide) {
  int n = wide ? size / 2 : size;
  int best = 0;
  int run = 0;
  for (int i = 0; i < n; i++) {
    uint16_t u;
    if (wide)
      std::memcpy(&u, bytes + 2 * i, 2);
    else
      u = static_cast<uint8_t>(bytes[i]);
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

std::string_view name_bytes(const String& name) {
  return name.length > 0 ? std::string_view(name.data, static_cast<size_t>(name.length)) : std::string_view();
}

String plural_s(int n) { return String(n == 1 ? "" : "s"); }

// The records of the data as they are read: each record's fields found by
// the scanner where they lie, and the buffers a field is cleaned or
// converted in (kept from record to record, so that no field needs a block
// of its own). While the file image is adopted by the table's store, plain
// fields of 8-bit cells from 8-bit text and of UTF-16 cells from UTF-16
// text are referred to where they lie in it. 8-bit text becoming UTF-16
// cells is converted straight into the store: into the part of the image
// already read (the scanner never looks back before the record it reads),
// and where that is full, into the store's own blocks; so the pages the
// file was read into hold texts again instead of new ones being touched.
class RecordCells {
 public:
  RecordCells(TableControl& table, CSV_LoadText& text, const CSV_FormatOptions& options)
      : table_(table),
        text_(text),
        format_(text.format),
        flags_(text.flags),
        scanner_(text.format, text.flags, text.separators) {
    unit_ = is_utf16_format(format_) ? 2 : 1;
    // The code page of 8-bit fields becoming UTF-16 cells.
    widen_code_page_ = format_ == TEXT_UTF8 ? CODEPAGE_UTF8 : options.code_page;
    widen_ = text.cells_utf16 && unit_ == 1;
  }
  ~RecordCells() { adopt_end(); }

  // The image goes to the table's store when its cells can refer to it; the
  // stream reads on in the block the store now owns.
  void adopt() {
    String& image = text_.stream.text;
    if (image.length <= 0) return;
    char* data = image.data;
    int length = image.length;
    int capacity = image.capacity;
    image_ = table_.image_adopt(image);
    if (image_ < 0) return;
    base_ = data;
    write_base_ = data;
    write_at_ = 0;
    image.data = data;
    image.length = length;
    image.capacity = capacity;
  }
  // The stream lets go of the block (the store keeps it).
  void adopt_end() {
    if (image_ < 0) return;
    String& image = text_.stream.text;
    image.data = nullptr;
    image.length = 0;
    image.capacity = 0;
    table_.image_adopt_end();
    image_ = -1;
  }

  // The next record, its comment lines appended to `comments`; false at
  // the end of the text.
  bool read(String& comments) {
    StringStream& s = text_.stream;
    int before = s.cursor;
    if (!scanner_.next(s, &comments)) return false;
    read_from_ = before;
    refer_ = image_ >= 0 && !widen_ && scanner_.units_in_text() && scanner_.units() == base_;
    return true;
  }
  int count() const { return scanner_.count(); }

  // Field k's text as read (cleaned, not converted).
  TableTextView field(int k) {
    const CSV_ScannedField& span = scanner_.field(k);
    const char* at = scanner_.units() + span.start * unit_;
    int size = span.length * unit_;
    if (span.plain) return TableTextView{size > 0 ? at : "", size, unit_ == 2};
    field_.assign(at, size);
    if (unit_ == 2)
      csv_unquote_field_w(field_, flags_);
    else
      csv_unquote_field(field_, flags_);
    return TableTextView{field_.data ? field_.data : "", field_.length, unit_ == 2};
  }
  // Field k as UTF-16.
  TableTextView field_w(int k) { return widened(field(k)); }

  // Field k into the cell; the longest line of the field as it was held
  // before any conversion (UTF-8 text: as UTF-16). False when the cell
  // could not take it.
  bool store(int k, int row, int column, int& longest) {
    const CSV_ScannedField& span = scanner_.field(k);
    if (refer_ && span.plain) {
      longest = std::max(longest, span.longest);
      return table_.cell_text_refer(row, column, image_, span.start * unit_, span.length * unit_, unit_ == 2);
    }
    TableTextView f = field(k);
    if (!widen_) {
      longest = std::max(longest, span.plain ? span.longest : longest_line(f.bytes, f.size, f.utf16));
      return table_.cell_bytes_set(row, column, f.bytes, f.size, f.utf16);
    }
    // The longest line of 8-bit text; of UTF-8 text once it is UTF-16 (the
    // same when every byte became one unit).
    int bytes_longest = span.plain ? span.longest : longest_line(f.bytes, f.size, false);
    if (format_ != TEXT_UTF8) longest = std::max(longest, bytes_longest);
    int units = 0;
    if (store_widened_in_image(f, row, column, units) || store_widened(f, row, column, units)) {
      if (format_ == TEXT_UTF8) longest = std::max(longest, units_longest(f.size, bytes_longest, units));
      return true;
    }
    TableTextView w = widened(f);
    if (format_ == TEXT_UTF8) longest = std::max(longest, longest_line(w.bytes, w.size, true));
    return table_.cell_bytes_set(row, column, w.bytes, w.size, true);
  }

 private:
  // The longest line of a UTF-8 field of `size` bytes converted into
  // `units` units at room_, from the bytes' longest line: the same when
  // every byte became one unit, all the units when the bytes hold no line
  // break (a character of several bytes is never CR or LF).
  int units_longest(int size, int bytes_longest, int units) const {
    if (units == size) return bytes_longest;
    if (bytes_longest == size) return units;
    return longest_line(room_, 2 * units, true);
  }

  // 8-bit text as UTF-16, in the conversion buffer.
  TableTextView widened(const TableTextView& f) {
    if (f.utf16 || f.size == 0) return f;
    multibyte_to_wide_reuse(f.bytes, f.size, converted_, widen_code_page_);
    return TableTextView{converted_.data ? converted_.data : "", converted_.length, true};
  }

  // 8-bit text converted into `room` (one unit per byte) in one pass: the
  // units, or -1 when it takes the conversion buffer. Well-formed UTF-8 is
  // decoded here without the code-page dispatch (most fields).
  int widen_into(const TableTextView& f, char* room) const {
    wchar_t* out = reinterpret_cast<wchar_t*>(room);
    if (widen_code_page_ == CODEPAGE_UTF8) {
      int units = utf8_widen_well_formed(f.bytes, f.size, out);
      if (units > 0) return units;
    }
    return multibyte_to_wide_room(f.bytes, f.size, out, widen_code_page_);
  }

  // 8-bit text converted into the image before the record being read, when
  // it fits there and converts in one pass; the cell refers to it. `units`
  // receives the units written (at room_).
  bool store_widened_in_image(const TableTextView& f, int row, int column, int& units) {
    if (image_ < 0 || f.size <= 0 || f.size > kWidenRoomMax) return false;
    if (static_cast<long long>(write_at_) + 2LL * f.size > read_from_) return false;
    char* room = write_base_ + write_at_;
    units = widen_into(f, room);
    if (units <= 0) return false;
    if (!table_.cell_text_refer(row, column, image_, write_at_, 2 * units, true)) return false;
    room_ = room;
    write_at_ += 2 * units;
    return true;
  }
  // 8-bit text converted straight into the room of its UTF-16 cell, when
  // it converts in one pass; false when it takes the conversion buffer.
  bool store_widened(const TableTextView& f, int row, int column, int& units) {
    if (f.size <= 0 || f.size > kWidenRoomMax) return false;
    char* room = table_.cell_text_room(2 * f.size, true);
    if (!room) return false;
    units = widen_into(f, room);
    if (units <= 0) return false;
    room_ = room;
    return table_.cell_text_room_set(row, column, 2 * units, true);
  }

  TableControl& table_;
  CSV_LoadText& text_;
  int format_;
  uint32_t flags_;
  CSV_RecordScanner scanner_;
  int unit_ = 1;
  int widen_code_page_ = 0;
  bool widen_ = false;  // 8-bit text into UTF-16 cells
  int image_ = -1;
  const char* base_ = nullptr;
  bool refer_ = false;  // the record's plain fields lie in the adopted image
  // Where converted texts go in the image (even: UTF-16 units), and where
  // the record being read starts: the bytes before it are read.
  char* write_base_ = nullptr;
  int write_at_ = 0;
  int read_from_ = 0;
  const char* room_ = nullptr;  // the last converted text
  String field_;
  String converted_;
};

// The warnings of one record with a wrong number of fields.
void record_warnings(int r, RecordCells& cells, int data_columns, const CSV_LoadDefaults& defaults,
                     CSV_LoadRows& out) {
  int count = cells.count();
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
      TableTextView f = cells.field_w(i);
      String field_w;
      field_w.assign(f.bytes, f.size);
      append_collapsed(w.data, field_w);
    }
    w.text.append(w.data);
  }
  out.warnings.push_back(std::move(w));
}

// Grows the table ahead of row r by the estimate of the rows left.
void rows_grow_by_estimate(TableControl& table, int r, int64_t position, int64_t length, int row_flags) {
  int64_t per_row = position / (r + 1);
  int64_t estimate = per_row > 0 ? (length - position) / per_row : 0;
  if (r == 0) estimate /= 4;
  estimate = std::max<int64_t>(estimate, 2);
  estimate = std::min<int64_t>(estimate, 0x7FFFFFFF - 1 - r);
  table.row_count_set(r + static_cast<int>(estimate), row_flags, 0);
}

// With UTF-16 cells the rows grow unmarked (the texts stored carry the
// mark): the cells a row leaves unwritten, and the columns the records do
// not fill, are marked here.
void cells_unwritten_mark(TableControl& table, int row, int first_column, int end_column) {
  for (int c = first_column; c < end_column; c++)
    if (table.column_new_cells_marked(c)) table.cells_utf16_mark(c, row, 1);
}

void columns_unfilled_mark(TableControl& table, int data_columns, int rows) {
  for (int c = 0; c < table.column_count(); c++) {
    if (c >= 1 && c <= data_columns) continue;
    if (table.column_new_cells_marked(c)) table.cells_utf16_mark(c, 0, rows);
  }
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
    if (col->column_editor.present()) col->column_editor.control_flags_add(csv_column_editor_control_flag);
    table.column_header_charset_set(column, charset);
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
  RecordCells cells(table, text, options);
  // UTF-16 cells are marked as they are written.
  const bool written_marks = text.cells_utf16;
  const int grow_flags = written_marks ? TableControl::rows_cells_written : 0;
  cells.adopt();
  String comments;
  int r = 0;
  for (;; r++) {
    comments.reset();
    if (!cells.read(comments)) break;
    if (r >= table.row_count()) rows_grow_by_estimate(table, r, text.stream.tell(), length, grow_flags);
    if (comments.length > 0) {
      csv_comments_widen(comments, read_wide, options.code_page);
      table.row_string_take_set(r, comments);
    }
    record_warnings(r, cells, data_columns, defaults, out);
    int stored = std::min(cells.count(), data_columns);
    for (int i = 0; i < stored; i++)
      if (!cells.store(i, r, i + 1, out.longest[i + 1]) && written_marks) cells_unwritten_mark(table, r, i + 1, i + 2);
    if (written_marks && stored < data_columns) cells_unwritten_mark(table, r, stored + 1, data_columns + 1);
    if (r % csv_load_progress_rows == 0 && progress &&
        dialog_progress_set(progress, length > 0 ? static_cast<double>(text.stream.tell()) / length : 1.0)) {
      out.aborted = true;
      r++;
      break;
    }
  }
  cells.adopt_end();
  // What follows the last record: its comment lines.
  out.trailing_comments.take(comments);
  csv_comments_widen(out.trailing_comments, read_wide, options.code_page);
  if (table.row_count() != r) table.row_count_set(r, 0, 0);
  if (written_marks) columns_unfilled_mark(table, data_columns, r);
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
