// CSV_MainWindow's command operation: the dispatcher from a command number
// to the operation that carries it out. A command the editor does not know
// goes to the current document's focused control, then to the document
// window, which ends in the framework's standard window commands.
#include "editor/csv_main_window.h"

#include "qx/system/path_text.h"
#include "qx/system/shell_verbs.h"

namespace {

// The table's column commands that act on its header column: Column
// width: minimize, the six sort methods, Column width: maximize and the
// three alignments.
constexpr int dispatch_header_column_commands[] = {11144, 11437, 11438, 11439, 11440, 11441,
                                          11442, 11450, 11498, 11499, 11500};
// The table's own commands on the whole table: Minimize All Column Widths,
// Table Statistics, Deselect All Rows, Select All Rows, Import From CSV
// File, Maximize All Column Widths.
constexpr int dispatch_table_commands[] = {11145, 11151, 11152, 11212, 11297, 11456};

template <size_t N>
bool dispatch_listed(const int (&list)[N], int id) {
  for (int entry : list)
    if (entry == id) return true;
  return false;
}

}  // namespace

bool CSV_MainWindow::on_command(int id, LPARAM source) {
  // 1. A command that came while a load runs waits for its end.
  if (load_defers_command(id)) return true;
  // 2. The editor's own commands.
  if (dispatch(id)) return true;
  // 3. The current document's focused control.
  if (Control* control = document_focus_control())
    if (control->menu_command(id)) return true;
  // 4. The document window and the standard window commands.
  return DocumentWindow::on_command(id, source);
}

bool CSV_MainWindow::dispatch(int id) {
  if (dispatch_column_commands(id)) return true;
  if (dispatch_row_commands(id)) return true;
  if (dispatch_cell_tools(id)) return true;
  if (dispatch_column_tools(id)) return true;
  if (dispatch_filter_commands(id)) return true;
  if (dispatch_export_commands(id)) return true;
  if (dispatch_file_dialogs(id)) return true;
  if (dispatch_graph(id)) return true;
  CSV_TableControl* table = current_table();
  if (dispatch_listed(dispatch_header_column_commands, id)) {
    // As if the focus column's header menu had been opened.
    if (table) {
      table->context_column = table->focus_column;
      table->menu_command(id);
    }
    return true;
  }
  if (dispatch_listed(dispatch_table_commands, id)) {
    if (table) table->menu_command(id);
    return true;
  }
  if (id >= command_charset_first && id <= command_charset_last) {
    if (charset_command(id)) options_changed();
    return true;
  }
  switch (id) {
    case command_undo:
      undo();
      return true;
    case command_explore_settings:
      shell_explore_folder_w(path_to_wide(settings_folder()), 0);
      return true;
    case command_toolbar_customize:
      if (toolbar_customize_run()) options_changed();
      return true;
    case command_start_open:
      if (open_start_page_selection() == start_open_not_showing) document_open_prompt();
      return true;
    case command_print:
    case command_graph:
      // Printing and the graph window take the current document once the
      // start page's selection did not fail.
      start_page_selection_failed();
      return true;
    case command_start_search:
      if (!start_page_selection_failed()) dispatch(command_global_find);
      return true;
    case command_copy_rows_no_names:
    case command_warn_too_few:
      // The menu item flipped its bound value before the command came.
      options_changed();
      return true;
    case command_filter_text:
      if (current_document() && filter_enabled_tick()) dispatch(command_filter_enabled);
      return true;
    default:
      return dispatch_edit_modes(id);
  }
}

Control* CSV_MainWindow::document_focus_control() const {
  CSV_Instance* d = current_document();
  if (!d) return nullptr;
  if (d->edit_mode == csv_mode_table) return d->table.cell_editor();
  if (d->edit_mode == csv_mode_multiline) return &d->editor;
  return nullptr;
}

bool CSV_MainWindow::start_page_selection_failed() { return open_start_page_selection() == start_open_failed; }
