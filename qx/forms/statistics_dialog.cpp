// The statistics window and the table dialogs' start-up
// (statistics_dialog.h).
#include "qx/forms/statistics_dialog.h"

#include "qx/controls/button.h"
#include "qx/forms/import_csv_dialog.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/table_dialog.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_requests.h"
#include "qx/window/stock_pictures.h"

namespace {

// The 8-bit form of a caption given as UTF-16 (the captions are plain
// text).
String statistics_caption_text(const wchar_t* text_w) {
  String text;
  // A null caption becomes an empty text. The detour through String is needed because add_button
  // takes 8-bit text; characters outside the system's ANSI code page do not survive it.
  text.assign_w(text_w ? text_w : L"");
  text.to_multibyte(CP_ACP);
  return text;
}

}  // namespace

// Works on a dialog that has no window yet: the table and the buttons are filled first, and create
// attaches them later.
void statistics_dialog_build(TableDialog& dialog, const EditboxToolHooks::StatisticsDialog& request) {
  dialog.caption_set_w(request.caption_w.length ? request.caption_w.c_str_w() : L"");
  dialog.icon_set(stock_picture_named("Statistics"));
  dialog.size_chars_set(request.width_units, request.height_units);
  dialog.settings_file_set(globals_ini_path(), request.place_name);
  TableControl& table = dialog.table;
  for (const auto& column : request.columns) table.column_add_w(column.title, column.flags, column.width);
  if (request.menu_button) table.menu_button_setup();
  // The new rows are addressed from the index add_rows returns: with first = 0 and three pairs,
  // rows 0, 1 and 2 are filled. A negative index skips the filling, and the dialog is built
  // without these rows.
  const int first = table.add_rows(static_cast<int>(request.rows.size()), 0);
  for (size_t i = 0; first >= 0 && i < request.rows.size(); ++i) {
    const int row = first + static_cast<int>(i);
    table.cell_text_w_set(row, 0, request.rows[i].first);
    table.cell_text_w_set(row, 1, request.rows[i].second);
  }
  // Comes after the cells are filled, so that the sort has their texts to work on.
  table.sort_set(request.sort_column, true, true);
  dialog.add_button(statistics_caption_text(request.copy_caption).c_str(), table_dialog_command_ok,
                    statistics_caption_text(request.copy_balloon).c_str(), stock_picture_named("Copy"));
  dialog.add_button(statistics_caption_text(request.close_caption).c_str(), table_dialog_command_cancel, nullptr,
                    stock_picture_named("Cancel"));
}

bool statistics_dialog_show(EditboxControl* box, const EditboxToolHooks::StatisticsDialog& request) {
  TableDialog dialog;
  statistics_dialog_build(dialog, request);
  // The null caption keeps the one statistics_dialog_build has set.
  if (!dialog.create(box ? box->window : nullptr, nullptr)) return false;
  // Row -1 names no row, so no cell gets the focus. Nothing is copied here; the result tells the
  // caller that Copy was chosen.
  return dialog.run(-1, 0) == table_dialog_command_ok;
}

void table_dialog_hooks_fill(DialogHooks& dialogs, EditboxToolHooks& tools) {
  dialogs.import_mapping_ask = import_mapping_dialog_ask;
  tools.statistics_dialog_run = statistics_dialog_show;
}

void table_dialog_hooks_install() { table_dialog_hooks_fill(dialog_hooks, editbox_tool_hooks); }
