// Small commands of the CSV main window on the current document: the file
// lock applied again, Explore Folder, the column-header menu's export and
// print switches, Jump To Row, help on a menu, and the hooks around the
// table's own column tools.
#include <string>

#include "editor/csv_edit_modes.h"
#include "editor/csv_main_window.h"
#include "qx/forms/file_prompts.h"
#include "qx/system/file.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"

namespace {

// The open that holds a document's lock: the file must exist, nobody else
// may share it.
constexpr uint32_t lock_open_flags = FOPEN_EXISTING | FOPEN_NO_SHARING_RETRY;
constexpr uint32_t jump_to_row_guard = require_rows | require_continue | require_keep_mode;

}  // namespace

bool CSV_MainWindow::dispatch_edit_modes(int id) {
  if (const char* topic = csv_menu_help_topic(id)) {
    menu_help(topic);
    return true;
  }
  switch (id) {
    case command_lock_file: lock_reapply(); return true;
    case command_jump_to_row: jump_to_row(); return true;
    case command_preferences: run_preferences(); return true;
    case command_multiline_toolbar:
    case command_multiline_mode: toggle_multiline_editor(); return true;
    case command_explore_folder: explore_folder(); return true;
    case command_column_no_html: toggle_no_html_export(); return true;
    case command_column_no_print: toggle_no_print(); return true;
    default: return false;
  }
}

bool CSV_MainWindow::has_no_column_names() const {
  CSV_Instance* d = current_document();
  return d && d->options.no_names != 0;
}

void CSV_MainWindow::lock_reapply() {
  for (size_t i = 0; i < csv_documents.size(); ++i) {
    CSV_Instance& d = *csv_documents[i];
    if (!LockFile) {
      d.file.close();
      continue;
    }
    String path = i < documents.size() ? documents[i]->path : d.options.path;
    if (document_path_is_untitled(path)) continue;
    d.file.open(path, lock_open_flags);
  }
  options_changed();
}

void CSV_MainWindow::explore_folder() {
  DocumentInstance* instance = current_instance();
  String folder = instance ? path_folder_part(instance->path) : last_directory;
  open_folder(this, path_to_wide(folder), 0);
}

// ---- the column-header menu's switches ----

void CSV_MainWindow::toggle_no_html_export() {
  CSV_TableControl* t = current_table();
  if (!t || !t->is_valid_column(t->context_column)) return;
  int column = t->context_column;
  t->column_not_exported_set(column, !t->is_column_not_exported(column));
}

void CSV_MainWindow::toggle_no_print() {
  CSV_TableControl* t = current_table();
  if (!t || !t->is_valid_column(t->context_column)) return;
  int column = t->context_column;
  t->column_not_printed_set(column, !t->is_column_not_printed(column));
}

void CSV_MainWindow::jump_to_row() {
  if (require_document(jump_to_row_guard, L"Jump To Row", nullptr)) return;
  current_table()->jump_to_row_dialog();
}

void CSV_MainWindow::menu_help(const char* topic) { help_show(texts[0], String(topic ? topic : "")); }

// ---- the hooks of the table's column tools ----

void CSV_MainWindow::column_tool_begin(TableControl* table, int column, const char* description) {
  CSV_Instance* d = current_document();
  if (!d || &d->table != table) {
    table->edit_end(true);
    return;
  }
  // The tools' descriptions are plain ASCII texts.
  std::string text(description ? description : "");
  std::wstring wide(text.begin(), text.end());
  begin_change(0, wide.c_str());
  record_column_cells(column);
}

void CSV_MainWindow::column_tool_end(TableControl* table, int changed) {
  CSV_Instance* d = current_document();
  if (!d || &d->table != table || !d->change_pending) return;
  // A run that changed no cell leaves no step to undo.
  if (changed == 0) drop_newest_record();
  end_change(changed == 0 ? static_cast<uint32_t>(change_not_modified) : 0u);
}
