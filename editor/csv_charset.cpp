// The character set of 8-bit cells: the Charset setting, else the control
// font's, else the one of the system ANSI code page; applied to every
// document's table, multiline editor and warnings list.
#include <windows.h>

#include "editor/csv_main_window.h"
#include "qx/controls/control_flags.h"
#include "qx/core/charset_names.h"
#include "qx/window/window_settings.h"

namespace {

// A table whose fixed pitch changes renews its font and metrics; a running
// edit starts again in the new font.
void fixed_pitch_apply(TableControl& table, bool on) {
  if (((table.flags2 & control2_fixed_pitch) != 0) == on) return;
  if (on)
    table.flags2 |= control2_fixed_pitch;
  else
    table.flags2 &= ~control2_fixed_pitch;
  int row = table.focus_row, column = table.focus_column;
  bool editing = table.is_editing_cell(row, column);
  if (editing) table.end_edit(false);
  table.font_update();
  table.metrics_update(0);
  if (editing) table.begin_edit(row, column);
}

}  // namespace

int32_t CSV_MainWindow::charset() const {
  if (default_charset != charset_default) return default_charset;
  int32_t font_charset = window_setting_int(setting_control_font_charset);
  if (font_charset < 0) font_charset = charset_default;
  if (font_charset != charset_default) return font_charset;
  CHARSETINFO info{};
  if (TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(GetACP())), &info, TCI_SRCCODEPAGE))
    return static_cast<int32_t>(info.ciCharset);
  return ANSI_CHARSET;
}

int32_t CSV_MainWindow::charset_code_page() const {
  CHARSETINFO info{};
  if (TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(charset())), &info, TCI_SRCCHARSET))
    return static_cast<int32_t>(info.ciACP);
  return static_cast<int32_t>(GetACP());
}

void CSV_MainWindow::charset_set(int32_t value) {
  default_charset = value;
  charset_apply_all();
}

void CSV_MainWindow::charset_apply_all() {
  int32_t value = charset();
  for (auto& d : csv_documents) {
    fixed_pitch_apply(d->table, fixed_pitch);
    d->table.charset_set(value);
    d->table.header_charset_set(value);
    d->editor.charset_set(value);
    d->warnings_list.charset_set(value);
  }
}

void CSV_MainWindow::on_settings_notify(WPARAM code, LPARAM argument) {
  DocumentWindow::on_settings_notify(code, argument);
  if (static_cast<uint32_t>(code) == broadcast_setting_reload && argument == setting_control_font_charset &&
      is_alive(this))
    charset_apply_all();
}

bool CSV_MainWindow::charset_command(int command) {
  if (command < command_charset_first || command > command_charset_last) return false;
  // The n-th offered choice (from 0) is command 15001 + n.
  int wanted = command - command_charset_first, seen = 0;
  CollectionPosition cursor{};
  for (const CharsetData* entry = codepage_choice_first(cursor); entry; entry = codepage_choice_next(cursor)) {
    if (!(entry->flags & CHARSET_CHOICE_OFFERED)) continue;
    if (seen++ == wanted) {
      charset_set(entry->charset);
      return true;
    }
  }
  return false;
}
