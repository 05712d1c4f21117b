// TableControl: the table as a form value (its contents as one
// comma-separated text with a header line), its part in state loading, the
// debugging dump, the sort-arrow settings and the subcontrol registration.
#include <windows.h>

#include "qx/containers/deque.h"
#include "qx/core/codepage.h"
#include "qx/core/csv_reader.h"
#include "qx/core/csv_text.h"
#include "qx/core/csv_writer.h"
#include "qx/core/string_stream.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/stdcontrols/table_row_buttons.h"
#include "qx/window/window_base.h"

namespace {

// value_mode of a table exchanging its contents as value text.
constexpr int32_t value_mode_text = 1;
// value_text_encoding.
constexpr int32_t value_encoding_utf8 = 1;
constexpr int32_t value_encoding_utf16 = 2;
// add_rows / row_count_set: no window veto or notification, no rebuild.
constexpr int value_rows_quiet = 0x1 | 0x2;
// delete_rows: no question.
constexpr int value_delete_quietly = 0x10;

// The text in the value text's encoding: UTF-16 stays, the others become
// UTF-8 ("?" for what cannot be converted).
String value_utf8_of_w(const String& text_w) {
  String out(text_w);
  out.to_multibyte(CODEPAGE_UTF8, "?");
  return out;
}

}  // namespace

// ---- writing ----

void TableControl::value_text_write(String& out) {
  out.clear();
  if (row_count() == 0) return;
  const int encoding = value_text_encoding;
  const int format = encoding == value_encoding_utf16 ? TEXT_UTF16LE
                     : encoding == value_encoding_utf8 ? TEXT_UTF8
                                                      : TEXT_ANSI;
  String newline;
  if (format == TEXT_UTF16LE) newline.assign_w(L"\r\n");
  else newline.assign("\r\n");
  if (format == TEXT_UTF16LE) out.append("\xFF\xFE", 2);
  if (format == TEXT_UTF8) out.append("\xEF\xBB\xBF", 3);
  std::vector<int> columns;
  for (int c = 0; c < column_count(); ++c) {
    if (!(columns_[c]->flags & (COLUMN_READ_ONLY | COLUMN_NO_CSV_EXPORT))) columns.push_back(c);
  }
  // The header line.
  Deque<String> fields;
  for (int c : columns) {
    const TableColumn& col = *columns_[c];
    if (format == TEXT_UTF16LE) fields.add(column_name_w(c));
    else if (col.header_utf16) fields.add(value_utf8_of_w(col.header_text));
    else fields.add(col.header_text);
  }
  csv_append_record(out, format, 0, fields, ',', &newline);
  // One line per row, in storage order.
  for (int row = 0; row < row_count(); ++row) {
    fields.clear();
    for (int c : columns) {
      String text;
      if (format == TEXT_ANSI) {
        Var value;
        cell_value_get(row, c, value);
        text = value.to_string();
      } else {
        cell_value_text_w(row, c, text);
        if (format == TEXT_UTF8) text = value_utf8_of_w(text);
      }
      fields.add(text);
    }
    csv_append_record(out, format, 0, fields, ',', &newline);
  }
}

// ---- reading ----

void TableControl::value_text_read(ByteStream& stream) {
  // Step 1.
  const int format = stream_text_format(stream);
  // The reader gives UTF-16 fields for every marked text (UTF-8 too).
  const bool wide = format != TEXT_ANSI;
  Deque<String> fields;
  if (!csv_read_fields(stream, fields, format, 0, ",\t", nullptr)) return;
  // Step 2.
  std::vector<int> map;
  for (int i = 0; i < fields.count; ++i) {
    String& name = *fields.get(i);
    map.push_back(wide ? find_column_w(name.c_str_w(), 0) : find_column(name.c_str(), 0));
  }
  const int header_count = fields.count;
  // Step 3: each record with as many fields as the header adds a row.
  while (csv_read_fields(stream, fields, format, 0, ",\t", nullptr) && fields.count == header_count) {
    const int row = add_rows(1, value_rows_quiet);
    if (row < 0) break;
    for (int i = 0; i < header_count; ++i) {
      if (map[i] < 0) continue;
      String& field = *fields.get(i);
      if (wide) cell_value_w_set(row, map[i], field);
      else cell_value_set(row, map[i], Var(field));
    }
  }
  // Step 4.
  rows_changed();
}

// ---- the value operations ----

void TableControl::value_get(Var& out) {
  commit_edit();
  if (value_mode != value_mode_text) return;
  String text;
  value_text_write(text);
  out.string_set(text);
}

bool TableControl::value_set(const Var& value) {
  end_edit(false);
  if (value_mode != value_mode_text) return true;
  if (row_count() > 0) row_count_set(0, value_rows_quiet, value_delete_quietly);
  StringStream stream;
  stream.text = value.to_string();
  value_text_read(stream);
  subcontrols_place();
  invalidate();
  return true;
}

bool TableControl::value_is_default() {
  if (value_mode == value_mode_text && default_value.type != VAR_NULL) return Control::value_is_default();
  return row_count() == 0;
}

bool TableControl::state_load(SettingsStore& store) {
  if (value_mode == value_mode_text) return Control::state_load(store);
  return true;
}

// ---- debugging, settings and subcontrols ----

void TableControl::debug_info_append(String& out) {
  out.append_format("Focus row (logical): %d\r\n", focus_row);
  out.append_format("Focus row (physical): %d\r\n", physical_row(focus_row));
  out.append_format("Focus column: %d\r\n", focus_column);
  out.append_format("Row height: %d\r\n", row_height);
  out.append_format("Top row: %d\r\n", top_row);
}

void TableControl::setting_changed(ControlArg tag, ControlArg index) {
  if (static_cast<uint32_t>(tag) != broadcast_setting_reload) return;
  if (index == setting_sort_ascending_glyph || index == setting_sort_descending_glyph ||
      index == setting_sort2_ascending_glyph || index == setting_sort2_descending_glyph)
    update_sort_indicators();
}

void TableControl::subcontrols_register() {
  if (vertical_bar_) subcontrol_add(vertical_bar_.get());
  if (horizontal_bar_) subcontrol_add(horizontal_bar_.get());
  if (corner_control_) subcontrol_add(corner_control_.get());
  for (FeatureButton& record : feature_buttons_) {
    if (record.button) subcontrol_add(record.button.get());
  }
  for (int row = 0; row_button_rows_ > 0 && row < row_count(); ++row) {
    for (int i = 0; i < row_button_count(row); ++i) subcontrol_add(row_button(row, i));
  }
}
