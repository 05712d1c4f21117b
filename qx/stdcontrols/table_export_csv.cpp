// TableControl: "Export to CSV file": the save dialog, the export dialog
// (through DialogHooks), and the file's bytes (table_export.h).
#include <windows.h>

#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/core/csv_writer.h"
#include "qx/core/string_stream.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/stdcontrols/table_export_settings.h"
#include "qx/system/busy_state.h"
#include "qx/system/file.h"
#include "qx/system/message_pump.h"
#include "qx/system/shell_dialogs.h"

namespace {

constexpr const wchar_t* csv_export_title_w = L"Export To CSV File";

// One field in the encoding: UTF-16 text converted for 8-bit encodings.
// A field holding the separator is quoted, whatever the separator.
bool csv_export_field(ByteSink& sink, const String& text_w, const TableCsvWrite& request, const String* newline,
                      char separator) {
  String field;
  switch (request.encoding) {
    case TABLE_CSV_UTF8:
      wide_to_multibyte_str(text_w, field, CODEPAGE_UTF8);
      return csv_write_field(sink, field, TEXT_UTF8, request.field_flags, newline, separator);
    case TABLE_CSV_UTF16LE:
      return csv_write_field(sink, text_w, TEXT_UTF16LE, request.field_flags, newline, separator);
    case TABLE_CSV_UTF16BE:
      return csv_write_field(sink, text_w, TEXT_UTF16BE, request.field_flags, newline, separator);
    default:
      wide_to_multibyte_str(text_w, field, request.code_page, "?", CODEPAGE_NO_BEST_FIT);
      return csv_write_field(sink, field, TEXT_ANSI, request.field_flags, newline, separator);
  }
}

// The separator character of a frame: its one byte, or the ASCII unit of
// a UTF-16 separator (0 when it is none of these).
char csv_frame_separator_char(const TableCsvFrame& frame) {
  const String& s = frame.separator;
  if (s.length == 1) return s.data[0];
  if (s.length != 2) return 0;
  if (s.data[1] == 0 && static_cast<unsigned char>(s.data[0]) < 0x80) return s.data[0];
  if (s.data[0] == 0 && static_cast<unsigned char>(s.data[1]) < 0x80) return s.data[1];
  return 0;
}

// A plain text cell holding 8-bit ASCII: its stored bytes are its field in
// both 8-bit encodings, without the round trip through UTF-16 (the same
// bytes, much faster on large tables).
bool csv_export_ascii_cell(TableControl& table, int row, int column, String& field) {
  if (table.column(column)->type != table_column_text || table.column_list(column) ||
      table.cell_control(row, column))
    return false;
  TableTextView v = table.cell_text_ptr(row, column);
  if (v.utf16) return false;
  for (int i = 0; i < v.size; ++i)
    if (static_cast<unsigned char>(v.bytes[i]) >= 0x80) return false;
  field.assign(v.bytes, v.size);
  return true;
}

// Whether ASCII cells may skip the conversion: an 8-bit encoding and a cell
// code page in which ASCII bytes are themselves.
bool csv_export_ascii_shortcut(TableControl& table, int encoding) {
  if (encoding == TABLE_CSV_UTF16LE || encoding == TABLE_CSV_UTF16BE) return false;
  int cells = table.code_page_get();
  return cells != CODEPAGE_UTF7 && cells != CODEPAGE_UTF16LE && cells != CODEPAGE_UTF16BE;
}

bool csv_export_row_wanted(TableControl& table, int row, bool selected_only) {
  if (table.is_row_hidden(row)) return false;
  return !selected_only || table.is_row_selected(row);
}

String csv_export_utf16(const wchar_t* text) {
  String out;
  out.assign_w(text);
  return out;
}

// The dialog's starting state: every column without COLUMN_NO_CSV_EXPORT,
// all checked.
TableCsvExportChoice csv_export_choice_build(TableControl& table, uint32_t export_flags) {
  TableCsvExportChoice choice;
  for (int c = 0; c < table.column_count(); ++c) {
    if (table.column(c)->flags & COLUMN_NO_CSV_EXPORT) continue;
    choice.names_w.push_back(table.column_name_w(c));
    choice.columns.push_back(c);
    choice.checked.push_back(1);
  }
  int row = -1;
  choice.selected_only_offered = table.selection_mode == 2 && table.selected_row_count(row) > 0;
  choice.encoding_offered = !(table.table_flags & TABLE_EXPORT_ENCODING_FIXED);
  choice.encoding = table.value_text_encoding;
  choice.export_flags = export_flags;
  return choice;
}

TableCsvWrite csv_export_request_of(TableControl& table, const TableCsvExportChoice& choice) {
  TableCsvWrite request;
  for (size_t i = 0; i < choice.columns.size(); ++i)
    if (i < choice.checked.size() && choice.checked[i]) request.columns.push_back(choice.columns[i]);
  request.names = !(choice.export_flags & TABLE_EXPORT_NO_NAMES);
  request.selected_only = choice.selected_only_offered && choice.selected_only;
  request.encoding = table.value_text_encoding;
  request.code_page = table.code_page_get();
  return request;
}

// A failure message with the path and the file's error text.
void csv_export_error(FormWindow* window, const wchar_t* format, const String& path_w, const String& error_text) {
  String error_w = error_text;
  error_w.to_wide(CP_ACP);
  String message = String::from_format_w(format, path_w.c_str_w(), error_w.length ? error_w.c_str_w() : L"");
  WindowBase::error_show_w(window, message.c_str_w(), csv_export_title_w);
}

}  // namespace

TableCsvFrame table_csv_frame(int encoding) {
  TableCsvFrame f;
  switch (encoding) {
    case TABLE_CSV_UTF8:
      f.mark.assign("\xEF\xBB\xBF", 3);
      break;
    case TABLE_CSV_UTF16LE:
      f.mark.assign("\xFF\xFE", 2);
      f.separator.assign(",\0", 2);
      f.line_end.assign("\r\0\n\0", 4);
      return f;
    case TABLE_CSV_UTF16BE:
      f.mark.assign("\xFE\xFF", 2);
      f.separator.assign("\0,", 2);
      f.line_end.assign("\0\r\0\n", 4);
      return f;
    default:
      break;
  }
  f.separator.assign(",", 1);
  f.line_end.assign("\r\n", 2);
  return f;
}

bool table_csv_write(TableControl& table, ByteSink& sink, const TableCsvWrite& request) {
  return table_csv_write(table, sink, request, table_csv_frame(request.encoding));
}

bool table_csv_write(TableControl& table, ByteSink& sink, const TableCsvWrite& request, const TableCsvFrame& frame) {
  const char separator = csv_frame_separator_char(frame);
  StringStream buffer;
  bool ok = true;
  auto line_end = [&]() {
    buffer.write_string(frame.line_end);
    ok = sink.flush_buffer(buffer, TABLE_CSV_FLUSH_BYTES) && ok;
  };
  // Step 1: the name line; line breaks inside a name are written as they are.
  if (request.names) {
    for (size_t i = 0; i < request.columns.size(); ++i) {
      if (i > 0) buffer.write_string(frame.separator);
      csv_export_field(buffer, table.column_name_w(request.columns[i]), request, nullptr, separator);
    }
    line_end();
  }
  // Step 2: the rows in storage order; a cell's line breaks become the line end.
  const bool shortcut = csv_export_ascii_shortcut(table, request.encoding);
  const int format_8bit = request.encoding == TABLE_CSV_UTF8 ? TEXT_UTF8 : TEXT_ANSI;
  String text_w, field;
  for (int row = 0; ok && row < table.row_count(); ++row) {
    if (!csv_export_row_wanted(table, row, request.selected_only)) continue;
    for (size_t i = 0; i < request.columns.size(); ++i) {
      if (i > 0) buffer.write_string(frame.separator);
      if (shortcut && csv_export_ascii_cell(table, row, request.columns[i], field)) {
        csv_write_field(buffer, field, format_8bit, request.field_flags, &frame.line_end, separator);
        continue;
      }
      text_w.clear();
      table.cell_value_text_w(row, request.columns[i], text_w);
      csv_export_field(buffer, text_w, request, &frame.line_end, separator);
    }
    line_end();
  }
  return ok && sink.flush_buffer(buffer, 1);
}

void TableControl::export_csv_dialog() {
  if (!window) return;
  String path = table_export_path_get(false);
  String path_w = path;
  path_w.to_wide(CP_ACP);
  if (!file_open_save_dialog(window->hwnd, FILE_DIALOG_SAVE, path_w, L"CSV Files (*.csv)\0*.csv\0", L"csv",
                             csv_export_title_w))
    return;
  path = path_w;
  path.to_multibyte(CP_ACP);
  table_export_path_set(false, path);
  export_csv_path(path.c_str(), TABLE_EXPORT_DIALOG_FLAGS);
}

void TableControl::export_csv_path(const char* path, uint32_t export_flags) {
  String path_w(path ? path : "");
  path_w.to_wide(CP_ACP);
  export_csv(path_w, export_flags);
}

void TableControl::export_csv(const String& path_w, uint32_t export_flags) {
  // Step 1: the column list and the dialog.
  commit_edit();
  TableCsvExportChoice choice = csv_export_choice_build(*this, export_flags);
  if (!dialog_hooks.table_csv_export_ask || !dialog_hooks.table_csv_export_ask(*this, choice)) return;
  if (choice.encoding_offered) value_text_encoding = choice.encoding;
  TableCsvWrite request = csv_export_request_of(*this, choice);
  // Step 2: the file.
  pump_messages_no_input();
  BusyCursor busy;
  busy.begin();
  File file;
  if (file.open(path_w, FOPEN_CREATE_ALWAYS | FOPEN_WRITE_ONLY | FOPEN_WIDE_NAME) != 0 || !file.is_open()) {
    busy.end();
    csv_export_error(window, L"Failed to create export file \"%ls\".\r\n%ls", path_w, file.error_text);
    return;
  }
  // Step 3: the mark, then the hooks, which may write the file themselves;
  // the window's may change the flags and the encoding, the table's its
  // separator and line end too.
  TableCsvFrame frame = table_csv_frame(request.encoding);
  bool ok = file.write_string(frame.mark);
  int encoding = request.encoding;
  if ((window && window->csv_export_hook(this, request.field_flags, encoding, ',', frame.line_end)) ||
      export_cell_hook(request.field_flags, encoding, frame.separator, frame.line_end))
    return;
  request.encoding = encoding;
  // Step 4: names and rows; a failed write is reported instead of the result.
  ok = ok && table_csv_write(*this, file, request, frame);
  String error_text = file.error_text;
  file.close();
  busy.end();
  if (!ok) {
    csv_export_error(window, L"Failed to write export file \"%ls\".\r\n%ls", path_w, error_text);
    return;
  }
  if (dialog_hooks.export_result_report)
    dialog_hooks.export_result_report(window, path_w, csv_export_utf16(csv_export_title_w), String());
}
