// The row filter of the CSV main window: the toolbar's "Filter:" checkbox
// and box applied to the current document, and the Filter Settings
// command. The commands of the global search go to csv_global_find.cpp.
#include <algorithm>

#include "editor/csv_main_window.h"
#include "qx/controls/checkbox.h"
#include "qx/forms/table_filter.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/busy_state.h"
#include "qx/system/message_pump.h"

namespace {

constexpr const char* filter_settings_help_topic = "filter settings";

}  // namespace

// True means the number was one of these commands. For the global search, the last argument is the
// direction, true only for the previous match.
bool CSV_MainWindow::dispatch_filter_commands(int id) {
  switch (id) {
    case command_filter_enabled: apply_row_filter(); return true;
    case command_filter_settings: filter_settings(); return true;
    case command_global_find: global_find_replace(0, false); return true;
    case command_global_replace: global_find_replace(1, false); return true;
    case command_global_next: global_find_replace(2, false); return true;
    case command_global_previous: global_find_replace(2, true); return true;
    default: return false;
  }
}

// Gathers the toolbar's text and check box and the window's stored options into one filter. Either
// control may be missing: without the box the text is empty, and an empty text keeps the filter
// inactive even when the check box is ticked.
void CSV_MainWindow::build_table_filter(TableFilter& filter) {
  filter.text = filter_text_box ? filter_text_box->text_w() : String();
  filter.active = filter_enabled_box && filter_enabled_box->is_checked() && !filter.text.is_empty();
  filter.mode = filter_mode;
  // The window stores "case sensitive" while the filter has an "ignore case" bit, so the sense is
  // reversed here and turned back in filter_settings.
  filter.options = (filter_case_sensitive ? 0 : filter_ignore_case) | (filter_whole_words ? filter_whole_word : 0);
  filter.first_row = 0;
  filter.first_column = 1;  // the index column is never searched
  filter.width = filter_width;
  filter.dont_remember = filter_text_box && filter_text_box->dont_remember;
  filter.auto_complete = filter_text_box && filter_text_box->auto_complete;
}

void CSV_MainWindow::apply_row_filter() {
  CSV_Instance* d = current_document();
  if (!d || !filter_enabled_box) return;
  BusyCursor busy;
  busy.begin();
  // The cursor, saved with its edit finished.
  int row = -1, column = -1;
  // Pending input is finished before the filter runs, so the rows are judged by their final text.
  // In any other mode row stays -1 and no cursor is restored below.
  if (d->edit_mode == csv_mode_table) {
    row = d->table.focus_row;
    column = d->table.focus_column;
    d->table.edit_end(true);
  } else if (d->edit_mode == csv_mode_multiline) {
    commit_editor(true);
    row = d->editor_row;
    column = d->editor_column;
  }
  editor_clear();
  if (filter_text_box) filter_text_box->remember_text();
  TableFilter filter;
  build_table_filter(filter);
  filter.table_filter_apply(d->table);
  // A cursor row that the filter hid leaves the editor without a cell; one still shown gets its
  // focus back, and the multiline editor, emptied above, is loaded again.
  if (d->table.is_valid_row(row) && d->table.is_row_hidden(row)) {
    d->editor_row = d->editor_column = -1;
  } else if (d->table.is_valid_row(row)) {
    d->table.focus_cell_set_guarded(row, column, 0);
    if (d->edit_mode == csv_mode_multiline) editor_load();
  }
  // Undo runs it too: keys typed right after an Undo are kept.
  pump_messages_keeping_input();
  busy.end();
}

void CSV_MainWindow::filter_settings() {
  TableFilter filter;
  build_table_filter(filter);
  // The dialog works on a local filter, so cancelling leaves the window's settings untouched.
  if (!filter.edit_settings(this, csv_command_picture(command_filter_settings), has_help_file() ? texts[0] : String(),
                            filter_settings_help_topic))
    return;
  // Text and active state are not copied back; they are read from the toolbar controls each time.
  filter_mode = filter.mode;
  filter_case_sensitive = (filter.options & filter_ignore_case) == 0;
  filter_whole_words = (filter.options & filter_whole_word) != 0;
  filter_width = filter.width;
  if (filter_text_box) {
    filter_text_box->remember_set(filter.dont_remember);
    filter_text_box->auto_complete = filter.auto_complete;
  }
  toolbar_settings_apply();
  toolbar_arrange();
  // Must follow the assignments above, because it builds a fresh filter from those members.
  apply_row_filter();
  options_changed();
}
