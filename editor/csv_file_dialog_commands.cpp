// CSV_MainWindow's commands Open Nonstandard File, File Properties (also
// the New File review) and Restore Backup.
#include <string>

#include "editor/backups_window.h"
#include "editor/csv_backup.h"
#include "editor/csv_file_dialogs.h"
#include "editor/csv_main_window.h"
#include "editor/recent_files_panel.h"
#include "qx/controls/checkbox.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/window/error_box.h"

namespace {

constexpr const wchar_t* fdc_nonstandard_title = L"Open Nonstandard File";
constexpr const wchar_t* fdc_properties_title = L"File Properties";
// The window's state file of the Restore Backup window.
constexpr const char* fdc_backups_state_file = "backup.xml";

// The table's output encoding for a code page: 0 ANSI, 1 UTF-8, 2 UTF-16
// LE, 3 UTF-16 BE.
int32_t fdc_text_format_of(int32_t code_page) {
  // Code page 0 is the only one that gives 0. Apart from the two UTF-16 pages, all others end at
  // 1, so UTF-8 and an installed page such as 1252 both give 1.
  if (code_page == 0) return 0;
  if (code_page == CODEPAGE_UTF16LE) return 2;
  if (code_page == CODEPAGE_UTF16BE) return 3;
  return 1;
}

}  // namespace

// True means that the id belongs to this group, not that the command succeeded: the results of the
// commands are dropped, so a cancelled dialog also answers true.
bool CSV_MainWindow::dispatch_file_dialogs(int id) {
  switch (id) {
    case command_open_nonstandard: open_nonstandard_file(false); return true;
    case command_open_nonstandard_start: open_nonstandard_file(true); return true;
    case command_file_properties: file_properties(false); return true;
    case command_restore_backup: restore_backup(); return true;
    default: return false;
  }
}

bool CSV_MainWindow::open_nonstandard_file(bool use_current) {
  CSV_FormatOptions options;
  String path;
  // The start page's selection counts only while no document is current. Otherwise, or when
  // nothing is selected there, the path stays empty and the file chooser asks for one.
  if (use_current && !current_document() && start_page) path = start_page->selected_path();
  if (path.is_empty() && !choose_file_to_open(path, fdc_nonstandard_title)) return false;
  options.path = path;
  CSV_NonstandardDialog dialog;
  dialog.build(*this);
  // The presets need the built controls, and the byte-order mark comes last so that it overrides a
  // preferred or remembered code page.
  dialog.presets_apply(*this, path);
  dialog.mark_apply(path_to_wide(path));
  if (dialog.run_modal(this, "Open Nonstandard File") != dialog_result_ok) return false;
  dialog.options_read(options);
  return load_file(options, fdc_nonstandard_title);
}

bool CSV_MainWindow::file_properties(bool new_file) {
  CSV_Instance* d = current_document();
  if (!d) {
    message_show(L"You must first open the file that you wish to edit the properties for.", fdc_properties_title);
    return false;
  }
  commit_pending_edit();
  CSV_PropertiesDialog dialog;
  dialog.build(*this, *d, new_file);
  if (dialog.run_modal(this, new_file ? "New File" : "File Properties") != dialog_result_ok) return false;
  // The dialog ran its own messages: the document may have gone.
  d = current_document();
  if (!d) return false;
  bool changed = dialog.switches_apply(*d);
  int32_t code_page = dialog.chosen_code_page();
  if (code_page != d->options.code_page) {
    changed = true;
    if (new_file) {
      // For a new document the code page, the text format and the UTF-16 column flag are set here
      // together and have to agree: UTF-8 gives format 1 with the flag set, the system default
      // gives format 0 with the flag cleared.
      d->options.code_page = code_page;
      d->table.value_text_encoding = fdc_text_format_of(code_page);
      if (code_page != 0) d->table.import_column_flags |= static_cast<int32_t>(COLUMN_UTF16);
      else d->table.import_column_flags &= ~static_cast<int32_t>(COLUMN_UTF16);
    } else {
      code_page_set(code_page);
    }
  }
  // A changed format is saved: the document counts as modified, and no
  // undo brings back the format the file was saved in.
  if (changed && !new_file) {
    undo_history_mark_modified(d->undo);
    modified_set(true);
  }
  return true;
}

// Selects each modified document in turn, since document_save takes no document and works on the
// current one. Yes saves, No goes on and leaves the document modified; Cancel or a failed save
// stops with false, and the selection stays where it stopped.
bool CSV_MainWindow::modified_documents_asked(const wchar_t* title) {
  commit_pending_edit();
  int back_to = current_index();
  for (int i = 0; i < document_count(); ++i) {
    if (!documents[i]->modified) continue;
    select(i);
    // Without this check a refused selection would let the save below write a different document
    // from the one named in the question.
    if (current_index() != i) return false;
    DocumentInstance* instance = current_instance();
    std::wstring name = document_path_is_untitled(instance->path) ? L"the " + document_noun
                                                                  : document_file_name(instance->path);
    int answer = box_show(box_kind_yes_no_cancel, title, L"Save changes to " + name + L"?", "Close");
    if (answer == box_button_first) {
      if (!document_save()) return false;
    } else if (answer != box_button_second) {
      return false;
    }
  }
  if (back_to >= 0 && back_to < document_count()) select(back_to);
  return true;
}

bool CSV_MainWindow::restore_backup() {
  if (!modified_documents_asked(L"Restore Backup")) return false;
  String state_path;
  String folder = settings_folder();
  if (!folder.is_empty()) state_path = path_join(folder, String(fdc_backups_state_file));
  // Locked files are let go while the window runs, so that a restore can
  // replace a file that is open here.
  if (LockFile)
    for (auto& d : csv_documents) d->file.close();
  String restored_w;
  bool restored = restore_backup_dialog(this, document_backups_folder_w(), String(), restored_w, state_path);
  // The two lists are paired by index. The files are taken back whether or not a backup was
  // restored, so this has to stay ahead of the early return. Untitled documents have no file to
  // hold.
  if (LockFile) {
    for (size_t i = 0; i < csv_documents.size() && i < documents.size(); ++i)
      if (!document_path_is_untitled(documents[i]->path)) csv_documents[i]->file.open(documents[i]->path, FOPEN_EXISTING);
  }
  if (!restored) return false;
  String path = path_from_wide(restored_w);
  int index = index_of_path(path);
  // A restored file that is already open is reloaded, because its document still holds the content
  // from before the restore.
  if (index >= 0) {
    select(index);
    if (current_index() == index) reload_current();
    return true;
  }
  document_open(path, 0);
  return true;
}
