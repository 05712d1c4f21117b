// Columns through the clipboard: Copy Column and Cut Column put the chosen
// columns as CSV text (UTF-16, 8-bit with its locale, and the registered
// CSV format); Paste Column inserts the clipboard's columns as one change;
// Paste New File pastes them into a new document.
#include <algorithm>

#include "editor/csv_column_dialogs.h"
#include "editor/csv_main_window.h"
#include "qx/controls/checkbox.h"
#include "qx/containers/deque.h"
#include "qx/core/csv_reader.h"
#include "qx/core/csv_writer.h"
#include "qx/core/locale.h"
#include "qx/core/string_stream.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/busy_state.h"
#include "qx/system/clipboard.h"
#include "qx/system/message_pump.h"
#include "qx/window/error_box.h"

namespace {

constexpr uint32_t copy_guard = require_rows;
constexpr const wchar_t* copy_title = L"Copy Column";
constexpr const wchar_t* cut_title = L"Cut Column";
constexpr const wchar_t* paste_title = L"Paste Column";
constexpr const wchar_t* clipboard_failed_text = L"Failed to access the clipboard.";
constexpr const wchar_t* paste_no_column_text = L"The clipboard does not contain a column.";
constexpr unsigned char utf8_mark[] = {0xEF, 0xBB, 0xBF};
constexpr int utf8_code_page = 65001;

void column_box_ok(WindowBase* owner, const wchar_t* title, const wchar_t* text) {
  MessageBoxRequest request;
  request.kind = box_kind_ok;
  request.owner = owner;
  request.caption.assign_w(title);
  request.text.assign_w(text);
  message_box_request_run(request);
}

// The locale of a character set (0 when it has none).
LCID column_charset_locale(int charset) {
  int language = charset_to_langid(charset);
  return language ? MAKELCID(MAKELANGID(language, SUBLANG_DEFAULT), SORT_DEFAULT) : 0;
}

// The length is tested first, so a text shorter than the mark is never compared beyond its end.
bool starts_with_utf8_mark(const String& data) {
  return data.length >= 3 && memcmp(data.c_str(), utf8_mark, 3) == 0;
}

// The text up to its first zero byte (a block may be longer than its text).
void cut_at_terminator(String& data) {
  const char* p = data.c_str();
  for (int i = 0; i < data.length; ++i)
    if (p[i] == 0) {
      data.length_set(i);
      return;
    }
}

// Reader flags of the current document's cells.
uint32_t read_flags_of(const CSV_FormatOptions& options, bool backslash_default) {
  // The setting has three outcomes: 2 turns backslash escapes on, 1 follows the preference passed
  // in, and other values leave them off.
  bool backslash = options.backslash == 2 || (options.backslash == 1 && backslash_default);
  return backslash ? uint32_t{CSV_BACKSLASH} : 0u;
}

}  // namespace

// ---- Copy / Cut Column ----

String CSV_MainWindow::columns_csv_text(const std::vector<int>& columns, bool names) {
  // The records are always built in UTF-16, whatever the cells are stored in, so the caller can
  // derive the 8-bit forms from one text. Without a document the result is empty.
  String out;
  CSV_Instance* d = current_document();
  if (!d) return out;
  CSV_TableControl& t = d->table;
  bool wide = is_unicode();
  int code_page = charset_code_page();
  uint32_t flags = read_flags_of(d->options, pref_backslash_escape) | (d->options.delimit ? CSV_DELIMIT_ALL : 0u);
  // A document without a separator of its own is written with commas.
  char separator = d->separator[0] ? d->separator[0] : ',';
  String newline;
  newline.assign_w(L"\r\n");
  // Takes its text by value, so widening an 8-bit name or cell leaves the table's own text alone.
  auto as_wide = [&](String text) {
    if (!wide) text.to_wide(code_page);
    return text;
  };
  Deque<String> fields;
  if (names) {
    for (int c : columns) fields.add(as_wide(wide ? t.column_name_w(c) : t.column_name(c)));
    csv_append_record(out, TEXT_UTF16LE, flags, fields, separator, &newline);
  }
  // Hidden rows are left out of the text, so the number of records can be smaller than
  // row_count().
  for (int row = 0; row < t.row_count(); ++row) {
    if (t.is_row_hidden(row)) continue;
    fields.clear();
    for (int c : columns) fields.add(as_wide(wide ? t.cell_text_w(row, c) : t.cell_text(row, c)));
    csv_append_record(out, TEXT_UTF16LE, flags, fields, separator, &newline);
  }
  return out;
}

// Both commands share one path: choose the columns, put them on the clipboard, and for a cut
// remove them afterwards. require_document() returns true to stop, which is why its result sits in
// the same condition as the missing document of the header form.
void CSV_MainWindow::copy_or_cut_columns(bool from_header, bool cut) {
  const wchar_t* title = cut ? cut_title : copy_title;
  if (from_header ? !current_document() : require_document(copy_guard, title, csv_command_picture(cut ? command_cut_column : command_copy_column))) return;
  CSV_Instance* d = current_document();
  int column = from_header ? header_column() : d->table.focus_column;
  CSV_ColumnListDialog dialog;
  dialog.build_copy(*this, column, cut);
  dialog.icon_set(csv_command_picture(cut ? command_cut_column : command_copy_column));
  String caption = column_dialog_caption(title);
  if (dialog.run_modal(this, caption.c_str()) != dialog_result_ok) return;
  std::vector<int> columns = dialog.chosen_columns();
  if (columns.empty()) return;

  begin_wait_cursor();
  // Text still being typed into a cell must reach the table before the cells are read, or the copy
  // would hold the old value.
  commit_pending_edit();
  String text_w = columns_csv_text(columns, dialog.names_box->is_checked());
  String bytes = text_w;
  bytes.to_multibyte(charset_code_page());
  // The registered format carries a closing zero byte as part of its data; the length of 1 is
  // given because a zero byte would otherwise count as the end of an empty string.
  // columns_clipboard_read() cuts the text there again.
  String block = bytes;
  block.append("\0", 1);
  // One opening covers all three formats. The first call replaces the old content, and the next
  // two pass CLIPBOARD_KEEP_CONTENT so that they add to it instead of wiping what was just placed.
  // Success is judged by the UTF-16 text alone.
  bool placed = clipboard_open();
  if (placed) {
    placed = clipboard_set_text_w(text_w, CLIPBOARD_ALREADY_OPEN);
    clipboard_set_text(bytes, CLIPBOARD_ALREADY_OPEN | CLIPBOARD_KEEP_CONTENT, column_charset_locale(charset()));
    clipboard_set(block, register_clipboard_format_csv(), CLIPBOARD_ALREADY_OPEN | CLIPBOARD_KEEP_CONTENT);
    CloseClipboard();
  }
  end_wait_cursor();
  // This return comes before the removal, so a cut whose text did not reach the clipboard leaves
  // the columns in the table.
  if (!placed) {
    column_box_ok(this, title, clipboard_failed_text);
    return;
  }
  if (cut) remove_columns(columns, d->table.focus_column, cut_title);
  discard_input_messages();
}

// ---- Paste Column ----

bool CSV_MainWindow::columns_clipboard_read(String& text) {
  // The registered CSV format is tried first and plain 8-bit text only when that gives nothing.
  // The result is in the current document's storage form, UTF-16 or 8-bit, which is what the
  // readers in paste_columns() expect.
  text.clear();
  clipboard_get(text, register_clipboard_format_csv());
  cut_at_terminator(text);
  if (text.length == 0) clipboard_get_text(text);
  // The mark says that the bytes are UTF-8, so it decides the conversion below. It is cut off
  // first, as it would otherwise become part of the first field.
  bool marked = starts_with_utf8_mark(text);
  if (marked) text.cut(0, 3);
  if (is_unicode()) {
    if (marked) {
      text.to_wide(utf8_code_page);
    } else {
      // Bytes without a mark may have lost characters outside the 8-bit code page, so the
      // clipboard's own UTF-16 text is preferred and the bytes are widened only when there is
      // none.
      String unicode;
      if (clipboard_get_text_w(unicode) && unicode.length > 0) text = unicode;
      else text.to_wide(charset_code_page());
    }
  } else if (marked) {
    text.utf8_to_codepage(charset_code_page());
  }
  return text.length > 0;
}

// Nothing is changed until the dialog is confirmed: the first record is read beforehand just to
// learn the separator and the number of columns. Then the columns are made, the cells filled and
// the layout renewed inside one change.
void CSV_MainWindow::paste_columns() {
  CSV_Instance* d = current_document();
  if (!d) return;
  bool wide = is_unicode();
  int format = wide ? TEXT_UTF16LE : TEXT_ANSI;
  uint32_t flags = read_flags_of(d->options, pref_backslash_escape);
  // 1. The first record, its separator detected.
  StringStream stream;
  Deque<String> first;
  // The comma is the starting value; detection may overwrite the first character. The zero behind
  // it keeps the array a valid string for paste_cells_fill().
  char separator[2] = {',', 0};
  if (!columns_clipboard_read(stream.text) ||
      !csv_read_fields_detect(stream, first, format, flags, &separator[0], nullptr) || first.count == 0) {
    column_box_ok(this, paste_title, paste_no_column_text);
    return;
  }
  int fields = first.count;
  bool names = !has_no_column_names();

  // 2. Where, and the names.
  CSV_PasteColumnDialog dialog;
  dialog.build(*this, fields, names, wide, d->table.focus_column);
  dialog.icon_set(csv_command_picture(command_paste_column));
  String caption = column_dialog_caption(paste_title);
  if (dialog.run_modal(this, caption.c_str()) != dialog_result_ok) return;
  // When checked, the first record supplies the names and does not become cells. Otherwise the
  // stream goes back to its start in step 4, so that the record already read for detection fills
  // row 0.
  bool first_names = dialog.first_row_box->is_checked();
  // The chosen entry is the column to insert after; with no choice, 0 puts the new columns
  // directly behind column 0.
  int index = std::max(dialog.after_box->list.has_current() ? dialog.after_box->selected_value() : 0, 0);

  // 3. The columns, each with its entry.
  CSV_UndoList* record = begin_change(0, paste_title);
  // Each entry holds an index that fits the table only as it was at that moment, so undo has to
  // start with the newest. Three columns pasted after column 2 record removals at 3, 4 and 5;
  // removing 3 first would shift the others, and the entry for 4 would then hit the wrong column.
  if (record) record->replay_reverse = true;
  // Kept because the fill may append rows, and those are the ones numbered at the end.
  int old_rows = row_count();
  int first_column = -1;
  int made = 0;
  for (int i = 0; i < fields; ++i) {
    String name;
    if (names && first_names) name = *first.get(i);
    else if (names && i < static_cast<int>(dialog.name_boxes.size()))
      name = wide ? dialog.name_boxes[i]->text_w() : dialog.name_boxes[i]->text_get();
    int target = std::min(index + 1 + i, column_count());
    // The entry is recorded before the column exists and is dropped again if column_make() fails.
    // Columns made before a failure stay, and made tells the fill how many there are.
    if (record) record->add_column_remove(target);
    int c = column_make(target, name);
    if (c < 0) {
      drop_newest_entry();
      break;
    }
    if (first_column < 0) first_column = c;
    ++made;
  }

  // 4. The cells, row by row from the first.
  if (!first_names) stream.cursor = 0;
  paste_cells_fill(stream, flags, separator, first_column, made);

  // 5. The table after it.
  relabel_unnamed_columns();
  d->table.layout_refresh(0);
  relayout();
  // The editor's row is kept if it is still a row of the table; otherwise the first row is taken.
  int saved_row = d->editor_row >= 0 && d->editor_row < row_count() ? d->editor_row : 0;
  end_change_at(saved_row, first_column >= 0 ? first_column : d->editor_column, 0);
  // With 10 rows before and 12 after, rows 10 and 11 are numbered; with no rows added the range is
  // empty.
  renumber_rows(old_rows, row_count() - 1);
  d->table.update_sort_indicators();
}

// Reads records from the stream's cursor on and writes them from row 0 down, into the columns
// starting at first_column. With no columns made it reads nothing.
void CSV_MainWindow::paste_cells_fill(StringStream& stream, uint32_t flags, const char* separators, int first_column,
                                      int columns) {
  CSV_Instance* d = current_document();
  int format = is_unicode() ? TEXT_UTF16LE : TEXT_ANSI;
  Deque<String> fields;
  int row = 0;
  while (columns > 0 && csv_read_fields(stream, fields, format, flags, separators, nullptr)) {
    int n = fields.count;
    // A blank record, or a short or long one without its first field.
    if (n == 0 || (n != columns && fields.get(0)->length == 0)) continue;
    // row moves on only after a record is used, so skipped records leave no empty rows between the
    // others.
    if (row >= row_count()) d->table.add_rows(row - row_count() + 1, 0);
    // Surplus fields are dropped and missing ones leave their cells as they are: with 3 columns, a
    // record of 5 fields fills 3 cells and one of 2 fields fills 2.
    for (int i = 0; i < std::min(n, columns); ++i) cell_text_set(row, first_column + i, fields.get(i));
    ++row;
  }
}

// ---- Paste New File ----

void CSV_MainWindow::paste_new_file() {
  // Both follow-up windows of a new file are switched off while document_new() runs, since the
  // paste supplies the columns. The settings are put back at once, before any return.
  bool properties = new_file_launches_properties;
  bool create = new_file_launches_create_column;
  new_file_launches_properties = false;
  new_file_launches_create_column = false;
  const int before = document_count();
  document_new();
  new_file_launches_properties = properties;
  new_file_launches_create_column = create;
  // An unchanged count means that no document was made; pasting now would change the one that was
  // already open.
  if (document_count() <= before || !current_document()) return;
  paste_columns();
  CSV_TableControl* t = current_table();
  if (!t) return;
  // Nothing pasted (no table on the clipboard, or the dialog cancelled):
  // the empty document made for it goes again.
  if (t->column_count() <= 1) {
    document_close();
    return;
  }
  t->column_widths_update(0);
}
