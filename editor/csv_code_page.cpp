// CSV_MainWindow::code_page_set: a document's cells change between 8-bit
// text and UTF-16 when its code page moves between 0 and any other; the
// undo history does not survive the switch.
#include "editor/csv_main_window.h"
#include "qx/core/codepage.h"
#include "qx/system/busy_state.h"
#include "qx/system/message_pump.h"

namespace {

// The table's output encoding for a code page: 0 ANSI, 1 UTF-8, 2 UTF-16
// LE, 3 UTF-16 BE.
int32_t storage_output_encoding(int32_t code_page) {
  if (code_page == 0) return 0;
  if (code_page == CODEPAGE_UTF16LE) return 2;
  if (code_page == CODEPAGE_UTF16BE) return 3;
  return 1;
}

// Every data column's name and cells converted in place; characters the
// 8-bit code page cannot hold become "?".
void cells_convert(TableControl& table, bool to_utf16, int code_page) {
  for (int c = 1; c < table.column_count(); ++c) {
    TableColumn* column = table.column(c);
    if (to_utf16) column->flags |= COLUMN_UTF16;
    else column->flags &= ~COLUMN_UTF16;
    String name = column->header_text;
    if (to_utf16 && !column->header_utf16) {
      name.to_wide(code_page);
      table.column_name_w_set(c, name.c_str_w());
    } else if (!to_utf16 && column->header_utf16) {
      name.to_multibyte(code_page, "?");
      table.column_name_set(c, name.c_str());
    }
    for (int r = 0; r < table.row_count(); ++r) {
      if (table.is_cell_utf16(r, c) == to_utf16) continue;
      String text = table.cell_text_raw(r, c);
      if (to_utf16) text.to_wide(code_page);
      else text.to_multibyte(code_page, "?");
      table.cell_utf16_set(r, c, to_utf16);
      if (to_utf16) table.cell_text_w_set(r, c, text);
      else table.cell_text_set(r, c, text);
    }
  }
}

}  // namespace

void CSV_MainWindow::code_page_set(int32_t code_page) {
  CSV_Instance* d = current_document();
  if (!d || d->options.code_page == code_page) return;
  clear_undo();
  BusyCursor busy;
  busy.begin();
  // The direction: only a move between 0 and another code page converts.
  int32_t old_code_page = d->options.code_page;
  bool to_utf16 = old_code_page == 0;
  bool converting = (old_code_page == 0) != (code_page == 0);
  begin_change(0, nullptr);
  if (converting) cells_convert(d->table, to_utf16, charset_code_page());
  d->table.invalidate();
  d->options.code_page = code_page;
  d->table.value_text_encoding = storage_output_encoding(code_page);
  if (code_page != 0) d->table.import_column_flags |= static_cast<int32_t>(COLUMN_UTF16);
  else d->table.import_column_flags &= ~static_cast<int32_t>(COLUMN_UTF16);
  end_change(0);
  discard_input_messages();
  busy.end();
}
