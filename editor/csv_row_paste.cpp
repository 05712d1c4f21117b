// CSV_MainWindow: Paste Row(s) and Destructive Paste, and the paste core
// that both (and the Destructive Paste preview) run. The clipboard's text
// is read as UTF-16, else as 8-bit text (UTF-8 after its byte-order mark,
// else the ANSI code page); its separator is detected on the first record.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "editor/csv_clipboard_formats.h"
#include "editor/csv_main_window.h"
#include "editor/csv_row_paste.h"
#include "qx/containers/deque.h"
#include "qx/core/csv_reader.h"
#include "qx/system/clipboard.h"

namespace {

constexpr const char paste_utf8_mark[] = "\xEF\xBB\xBF";
constexpr int paste_utf8_mark_size = 3;
constexpr wchar_t paste_utf16_mark = 0xFEFF;
constexpr const char* paste_copied_marker = "1";
// The table's row flag: no rebuild after each inserted row.
constexpr int row_paste_no_rebuild = 0x2;

// A reader's field as UTF-16.
String paste_field_wide(const String& field, int encoding) {
  if (encoding != paste_encoding_ansi) return field;
  String w = field;
  w.to_wide(CP_ACP);
  return w;
}

// The clipboard holds rows copied by this editor.
bool paste_clipboard_marked() {
  String marker;
  if (csv_clipboard_format == 0 || !clipboard_get(marker, csv_clipboard_format)) return false;
  return marker.length >= 1 && marker.data[0] == paste_copied_marker[0];
}

// The clipboard's columns to consecutive visible data columns from the
// focused one (0-based; paste_not_mapped beyond the last).
std::vector<int> paste_visible_columns_mapping(TableControl& t, int count) {
  std::vector<int> mapping;
  int column = t.focus_column;
  for (int i = 0; i < count; ++i) {
    while (column < t.column_count() && t.is_column_hidden(column)) ++column;
    mapping.push_back(column < t.column_count() ? column - 1 : paste_not_mapped);
    ++column;
  }
  return mapping;
}

// The storage index before which rows pasted at a display position go.
// Rows hidden by the filter follow the shown ones in display order: a
// position past the last shown row lands right after that row (or at the
// end of the table), never among the hidden rows.
int paste_insert_index(const TableControl& t, int position) {
  const int shown = t.visible_row_count;
  if (position < shown) return t.row_at_position(position);
  if (position >= t.row_count() || shown == 0) return position <= 0 ? 0 : t.row_count();
  int last_shown = -1;
  for (int p = 0; p < shown; ++p) last_shown = std::max(last_shown, t.row_at_position(p));
  return last_shown + 1;
}

// Where Paste Row(s) puts the rows, the stored choice first; -1 when
// cancelled.
int paste_location_ask(WindowBase* owner, int stored) {
  Deque<String> choices;
  for (const char* c : {"Before current row", "After current row", "Beginning of table", "End of table"})
    *choices.add_new() = String(c);
  int index = std::clamp(stored, static_cast<int>(paste_before_current), static_cast<int>(paste_end));
  CSV_PasteWhereDialog where;
  if (!where.run_options(owner, "Paste Row(s)", "Where should the rows be inserted?", choices, index, 0)) return -1;
  return index;
}

}  // namespace

// ---- the clipboard's text ----

int CSV_PasteText::format() const {
  switch (encoding) {
    case paste_encoding_utf8: return TEXT_UTF8;
    case paste_encoding_utf16: return TEXT_UTF16LE;
    default: return TEXT_ANSI;
  }
}

void CSV_PasteText::stream_open(StringStream& stream) const {
  stream.text = bytes;
  stream.cursor = 0;
  if (encoding == paste_encoding_utf8 && bytes.length >= paste_utf8_mark_size &&
      memcmp(bytes.data, paste_utf8_mark, paste_utf8_mark_size) == 0)
    stream.cursor = paste_utf8_mark_size;
  if (encoding == paste_encoding_utf16 && bytes.length >= 2 && bytes.c_str_w()[0] == paste_utf16_mark)
    stream.cursor = 2;
}

bool paste_text_parse(const String& bytes, int encoding, CSV_PasteText& out) {
  out = CSV_PasteText();
  out.bytes = bytes;
  // A UTF-16 text of an odd length: the lone last byte is no unit.
  if (encoding == paste_encoding_utf16 && (out.bytes.length & 1)) out.bytes.length_exact_set(out.bytes.length - 1);
  out.encoding = encoding;
  StringStream stream;
  out.stream_open(stream);
  Deque<String> fields;
  char separator = 0;
  if (!csv_read_fields_detect(stream, fields, out.format(), 0, &separator, nullptr)) return false;
  out.separator = separator ? separator : ',';
  for (const String& f : fields) out.first_fields.push_back(paste_field_wide(f, encoding));
  out.records = 1;
  const char separators[2] = {out.separator, 0};
  while (csv_read_fields(stream, fields, out.format(), 0, separators, nullptr)) ++out.records;
  return true;
}

bool paste_text_read(CSV_PasteText& out) {
  String text;
  if (clipboard_get_text_w(text) && text.length >= 2) return paste_text_parse(text, paste_encoding_utf16, out);
  if (!clipboard_get_text(text) || text.length == 0) return false;
  bool utf8 = text.length >= paste_utf8_mark_size && memcmp(text.data, paste_utf8_mark, paste_utf8_mark_size) == 0;
  return paste_text_parse(text, utf8 ? paste_encoding_utf8 : paste_encoding_ansi, out);
}

// ---- the commands ----

void CSV_MainWindow::paste_rows(bool destructive) {
  const wchar_t* title = destructive ? destructive_paste_title : paste_rows_title;
  if (require_document(destructive ? uint32_t{require_focus_cell} : 0u, title, csv_command_picture(running_command))) return;
  CSV_PasteText text;
  if (!paste_text_read(text)) {
    message_show(L"The clipboard does not contain CSV records.", title);
    return;
  }
  CSV_Instance* d = current_document();
  CSV_TableControl& t = d->table;
  int data_columns = t.column_count() - 1;
  // A first record equal to the column names is the header.
  bool header = static_cast<int>(text.first_fields.size()) == data_columns;
  for (int i = 0; header && i < data_columns; ++i) header = text.first_fields[i].equals_w(t.column_name_w(i + 1));
  std::vector<int> mapping;
  bool skip_first = header;
  if (header)
    for (int i = 0; i < data_columns; ++i) mapping.push_back(i);

  CSV_PasteRequest request;
  request.table = &t;
  request.encoding = text.encoding;
  request.separator = text.separator;
  if (!destructive) {
    if (!header) {
      CSV_PasteMappingDialog dialog;
      dialog.build(*this, text, paste_clipboard_marked() && text.records > 1, text.records == 1);
      if (dialog.run_modal(this, "Paste Row(s)") != dialog_result_ok) return;
      if (current_document() != d) return;
      mapping = dialog.mapping;
      skip_first = dialog.names_checked;
    }
    int location = paste_end;
    if (t.is_valid_row(t.focus_row)) {
      location = paste_location_ask(this, paste_rows_location);
      if (location < 0 || current_document() != d) return;
      paste_rows_location = location;
    }
    int focus_position = t.physical_row(t.focus_row);
    switch (location) {
      case paste_before_current: request.position = focus_position; break;
      case paste_after_current: request.position = focus_position + 1; break;
      case paste_beginning: request.position = 0; break;
      default: request.position = t.row_count(); break;
    }
    request.mode = paste_mode_insert;
  } else {
    mapping = paste_visible_columns_mapping(t, static_cast<int>(text.first_fields.size()));
    CSV_DestructivePasteDialog dialog;
    // A first line equal to the column names (rows copied from a table
    // like this one) starts the box checked.
    dialog.build(*this, text, header || !pref_dpncn, mapping);
    if (dialog.run_modal(this, "Destructive Paste") != dialog_result_ok) return;
    if (current_document() != d) return;
    pref_dpncn = !dialog.names_checked;
    skip_first = dialog.names_checked;
    request.mode = paste_mode_overwrite;
    request.position = t.physical_row(t.focus_row);
  }
  StringStream stream;
  text.stream_open(stream);
  if (skip_first) {
    Deque<String> fields;
    const char separators[2] = {text.separator, 0};
    csv_read_fields(stream, fields, text.format(), 0, separators, nullptr);
  }
  request.stream = &stream;
  request.mapping = mapping;
  paste_records(request);
}

// ---- the paste core ----

int CSV_MainWindow::paste_records(CSV_PasteRequest& request) {
  TableControl& t = *request.table;
  CSV_UndoList* record = nullptr;
  if (!request.preview) {
    record = begin_change(0, paste_rows_title);
    if (record) record->replay_reverse = true;
  }
  if (!request.record_undo) record = nullptr;
  // Inserted rows go in storage order from the row at the first position;
  // overwritten rows are shown ones only, past them rows are appended.
  int position = std::max(0, request.position);
  const int shown = t.visible_row_count;
  int insert_at = paste_insert_index(t, position);
  if (insert_at < 0) insert_at = t.row_count();
  const char separators[2] = {request.separator, 0};
  int format = request.encoding == paste_encoding_utf16 ? TEXT_UTF16LE
               : request.encoding == paste_encoding_utf8 ? TEXT_UTF8
                                                         : TEXT_ANSI;
  Deque<String> fields;
  int pasted = 0;
  int first_row = -1, last_row = -1;
  while (request.stream && csv_read_fields(*request.stream, fields, format, 0, separators, nullptr)) {
    int row;
    if (request.mode == paste_mode_insert) {
      row = t.insert_row(insert_at, row_paste_no_rebuild);
      if (row < 0) break;
      ++insert_at;
      if (record) record->add_row_remove(row);
    } else {
      row = position < shown ? t.row_at_position(position) : -1;
      if (row >= 0) {
        if (record) record->record_row_cells(t, row);
      } else {
        row = t.insert_row(t.row_count(), row_paste_no_rebuild);
        if (row < 0) break;
        if (record) record->add_row_remove(row);
      }
      ++position;
    }
    for (int i = 0; i < fields.count && i < static_cast<int>(request.mapping.size()); ++i) {
      int m = request.mapping[i];
      if (m < 0 || m + 1 >= t.column_count()) continue;
      t.cell_text_from_w_set(row, m + 1, paste_field_wide(*fields.at(i), request.encoding));
      if (request.preview) t.cell_marked_set(row, m + 1, true);
    }
    if (first_row < 0) first_row = row;
    last_row = row;
    ++pasted;
  }
  t.rows_changed();
  request.first_row = first_row;
  request.last_row = last_row;
  if (request.preview) return pasted;
  CSV_Instance* d = current_document();
  if (pasted > 0) renumber_rows(first_row, t.row_count() - 1);
  int column = std::max(d ? d->editor_column : 1, 1);
  if (pasted == 0) {
    end_change(change_not_modified);
    return 0;
  }
  end_change_at(first_row, column, change_resort);
  if (t.sort_column < 0) {
    t.scroll_to_row(last_row, 0);
    t.scroll_to_row(first_row, 0);
  }
  return pasted;
}
