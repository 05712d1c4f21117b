// CSV_MainWindow: Copy and Cut Row(s). The rows go to the clipboard as CSV
// text written by the document's writer, in several forms at once: 8-bit
// text (the document's code page, or for a Unicode document UTF-8 after its
// byte-order mark) as CF_TEXT with the character set's locale and under
// the registered "CSV" format, UTF-16 text as CF_UNICODETEXT, and the
// marker "1" under "Quillox CSV Data" that says the rows came from here.
#include <windows.h>

#include <vector>

#include "editor/csv_clipboard_formats.h"
#include "editor/csv_main_window.h"
#include "qx/containers/deque.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/core/csv_writer.h"
#include "qx/core/locale.h"
#include "qx/system/clipboard.h"
#include "qx/window/error_box.h"

namespace {

constexpr const char utf8_mark[] = "\xEF\xBB\xBF";
constexpr int utf8_mark_size = 3;
constexpr int code_page_utf8 = 65001;
constexpr const char* copied_rows_marker = "1";

// The locale of a GDI character set (0 when it has none).
LCID row_copy_charset_locale(int charset) {
  int language = charset_to_langid(charset < 0 ? DEFAULT_CHARSET : charset);
  if (language == 0) return 0;
  return MAKELCID(MAKELANGID(language, SUBLANG_DEFAULT), SORT_DEFAULT);
}

// Puts every form while the clipboard is open; false when the text forms
// were not taken.
bool row_copy_clipboard_put(const String& text8, const String& text_w, LCID locale) {
  if (!clipboard_open()) return false;
  constexpr uint32_t keep = CLIPBOARD_KEEP_CONTENT | CLIPBOARD_ALREADY_OPEN;
  bool ok = clipboard_set(text8, CF_TEXT, CLIPBOARD_ALREADY_OPEN);
  if (ok && locale) clipboard_set_locale(locale, keep);
  ok = ok && clipboard_set_text_w(text_w, keep);
  if (ok) {
    if (UINT csv = register_clipboard_format_csv()) clipboard_set(text8, csv, keep);
    if (csv_clipboard_format != 0) clipboard_set(String(copied_rows_marker), csv_clipboard_format, keep);
  }
  CloseClipboard();
  return ok;
}

}  // namespace

void CSV_MainWindow::rows_csv_texts(const std::vector<int>& rows, bool names, String& text8, String& text_w) {
  text8.clear();
  text_w.clear();
  CSV_Instance* d = current_document();
  if (!d) return;
  CSV_TableControl& t = d->table;
  bool unicode = is_unicode();
  CSV_WriteParameters p8, pw;
  csv_write_parameters(&t, unicode ? TABLE_CSV_UTF8 : TABLE_CSV_ANSI, p8);
  csv_write_parameters(&t, TABLE_CSV_UTF16LE, pw);
  char separator = d->separator[0] ? d->separator[0] : ',';
  int format8 = unicode ? TEXT_UTF8 : TEXT_ANSI;
  if (unicode) text8.append(utf8_mark, utf8_mark_size);
  int columns = t.column_count();
  auto write = [&](auto field_of) {
    Deque<String> fields8, fields_w;
    for (int c = 1; c < columns; ++c) {
      String w = field_of(c);
      String b = w;
      if (unicode) b.to_multibyte(code_page_utf8);
      else b.to_multibyte(t.code_page_get());
      *fields_w.add_new() = w;
      *fields8.add_new() = b;
    }
    csv_append_record(text8, format8, p8.flags, fields8, separator, &p8.newline);
    csv_append_record(text_w, TEXT_UTF16LE, pw.flags, fields_w, separator, &pw.newline);
  };
  if (names) write([&](int c) { return t.column_name_w(c); });
  for (int row : rows) write([&](int c) { return t.cell_text_w(row, c); });
}

void CSV_MainWindow::cut_or_copy_rows(bool cut) {
  Throng<int32_t> chosen;
  command_rows(chosen, true);
  bool plural = chosen.count > 1;
  const wchar_t* title = cut ? (plural ? L"Cut Rows" : L"Cut Row") : L"Copy Row(s)";
  if (require_document(require_cell_or_rows, title, csv_command_picture(running_command))) return;
  commit_pending_edit();
  // The chosen rows in display order.
  Throng<int32_t> listed;
  command_rows(listed, false);
  std::vector<int> rows;
  for (int32_t row : listed) rows.push_back(row);
  if (rows.empty()) return;
  String text8, text_w;
  rows_csv_texts(rows, !copy_rows_no_names, text8, text_w);
  LCID locale = row_copy_charset_locale(charset());
  if (!row_copy_clipboard_put(text8, text_w, locale)) {
    message_show(L"Failed to access the clipboard.", title);
    return;
  }
  if (cut) delete_rows(true);
}
