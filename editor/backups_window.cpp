// The Restore Backup window (backups_window.h).
#include "editor/backups_window.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "editor/csv_backup.h"
#include "editor/csv_file_dialogs.h"
#include "qx/composite/file_chooser.h"
#include "qx/controls/button.h"
#include "qx/core/date.h"
#include "qx/core/number_text.h"
#include "qx/core/xml.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/busy_state.h"
#include "qx/system/file_ops.h"
#include "qx/system/folder_scan.h"
#include "qx/system/folders.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/system_errors.h"
#include "qx/window/error_box.h"
#include "qx/window/menu.h"

namespace {

// Shared by both dialogs of this file, which call it through bw_backups_started as they start
// running modally. Null means no call.
BackupsDialogStart bw_backups_start = nullptr;

constexpr const wchar_t* bw_window_title = L"Restore Backup";
constexpr const wchar_t* bw_delete_title = L"Delete Backup";
constexpr const wchar_t* bw_no_selection_text = L"Please select a backup first.";
constexpr const char* bw_state_section = "Backup";
constexpr const char* bw_table_name = "Table";

std::wstring bw_wide(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }
// Passes no length, so the text ends at its first null character, whereas bw_wide copies by
// length.
String bw_wide_string(const std::wstring& s) {
  String out;
  out.assign_w(s.c_str());
  return out;
}

std::wstring bw_error_text(DWORD code) { return bw_wide(system_error_text_w(code)); }

// False for a folder and also when the attributes cannot be read, whatever the reason.
bool bw_file_exists_w(const String& path_w) {
  DWORD attributes = GetFileAttributesW(path_w.c_str_w());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool bw_is_missing_error(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// The separator is dropped: "C:\data\a.bk1" gives "C:\data". A bare file name gives ".", the
// current folder.
std::wstring bw_folder_of(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

// A new empty file beside the path (in its folder); false when none could
// be made.
bool bw_temporary_beside(const std::wstring& path, std::wstring& out) {
  wchar_t name[MAX_PATH + 16] = {};
  // With 0 as the unique number, GetTempFileNameW picks a free name and creates the file, which
  // reserves it. Being in the same folder, the file can later take the final name by a rename. The
  // out parameter changes only on success, so callers can test it for empty to learn whether there
  // is a file to remove.
  if (!GetTempFileNameW(bw_folder_of(path).c_str(), L"rst", 0, name)) return false;
  out = name;
  return true;
}

// Copies a file to a destination that may exist, with the source's times
// and attributes; false (last error set) when the copy failed.
bool bw_copy_with_properties(const std::wstring& source, const std::wstring& destination) {
  // FALSE allows overwriting, which is needed because the destination is usually the empty file
  // that bw_temporary_beside has just made.
  if (!CopyFileW(source.c_str(), destination.c_str(), FALSE)) return false;
  WIN32_FILE_ATTRIBUTE_DATA data;
  // From here on the content is in place, so failing to read or set the times and attributes does
  // not count as a failed copy.
  if (!GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &data)) return true;
  HANDLE file = CreateFileW(destination.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    // CopyFileW does not carry the creation time over, so the times are set by hand.
    SetFileTime(file, &data.ftCreationTime, &data.ftLastAccessTime, &data.ftLastWriteTime);
    CloseHandle(file);
  }
  SetFileAttributesW(destination.c_str(), data.dwFileAttributes);
  return true;
}

// Deletes a file whatever its read-only attribute; a missing file counts as
// deleted.
bool bw_delete_file_anyway(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return bw_is_missing_error(GetLastError());
  // DeleteFileW refuses a read-only file, so the attribute is cleared first and the others are
  // kept.
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  // The file may vanish after the attribute check; that too counts as deleted.
  return DeleteFileW(path.c_str()) || bw_is_missing_error(GetLastError());
}

// ---- the list ----

struct FoundBackupFile {
  std::wstring name;
  uint64_t size = 0;
  FILETIME written{};
  bool deleted = false;
};

// The path a backup's file name keeps (UTF-16); false for a name that is
// not plain 8-bit text or does not decode.
bool bw_backup_entry_path(const std::wstring& name, String& path_w) {
  BOOL defaulted = FALSE;
  // The first call measures, the second converts. The length is passed without the terminator, so
  // n counts the characters alone, and an empty name gives 0 and is refused.
  int n = WideCharToMultiByte(CP_ACP, 0, name.c_str(), static_cast<int>(name.size()), nullptr, 0, nullptr, &defaulted);
  if (n <= 0 || defaulted) return false;
  std::string narrow(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, name.c_str(), static_cast<int>(name.size()), narrow.data(), n, nullptr, &defaulted);
  // A file name cannot contain '?', so one in the result means a character was lost in the
  // conversion.
  if (defaulted || narrow.find('?') != std::string::npos) return false;
  size_t dot = narrow.find_last_of('.');
  // Only the last extension goes: "name.csv.bk1" leaves "name.csv" to decode.
  if (dot != std::string::npos) narrow.resize(dot);
  String base(narrow.c_str());
  // The name is decoded in place; path_w is assigned only when that worked.
  if (!backup_name_to_path(base)) return false;
  path_w = base;
  return true;
}

bool bw_older(const FoundBackupFile& a, const FoundBackupFile& b) { return CompareFileTime(&a.written, &b.written) < 0; }

std::vector<FoundBackupFile> bw_folder_backups(const String& folder_w) {
  std::vector<FoundBackupFile> found;
  String pattern_w = path_join_w(folder_w, bw_wide_string(L"*.bk*"));
  FolderScanner scanner;
  FileInfoW record;
  for (bool more = scanner.find_first_w(pattern_w, record); more; more = scanner.find_next_w(record)) {
    if (record.is_folder()) continue;
    FoundBackupFile b;
    b.name = bw_wide(record.name);
    b.size = record.size;
    // A time that cannot be converted is reset to zero instead of dropping the backup from the
    // list.
    if (!record.modified.to_file_time(b.written)) b.written = FILETIME{};
    found.push_back(b);
  }
  return found;
}

// Beyond the most kept: the oldest that pass the name checks go, as met;
// the first that cannot be deleted stops the deleting.
void bw_oldest_delete(std::vector<FoundBackupFile>& found, const String& folder_w) {
  // Three files more than backups_keep_most give an excess of 3; at or below the limit nothing is
  // sorted or deleted.
  int excess = static_cast<int>(found.size()) - backups_keep_most;
  if (excess <= 0) return;
  // Sorts the caller's list itself, oldest first; files with equal times keep the order of the
  // scan.
  std::stable_sort(found.begin(), found.end(), bw_older);
  for (FoundBackupFile& b : found) {
    if (excess == 0) break;
    String path_w;
    // A file whose name does not decode is left alone and does not lower the excess, though it was
    // counted. With an excess of 2 and such a file as the oldest, the second and third oldest go.
    if (!bw_backup_entry_path(b.name, path_w)) continue;
    String file_w = path_join_w(folder_w, bw_wide_string(b.name));
    if (!DeleteFileW(file_w.c_str_w())) break;
    b.deleted = true;
    --excess;
  }
}

DateTime bw_local_date_time(const FILETIME& utc) {
  FILETIME local;
  SYSTEMTIME st;
  // A time that cannot be converted gives a default DateTime. Fractions of a second are dropped
  // below.
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return DateTime();
  return DateTime(Date(st.wYear, st.wMonth, st.wDay), TimeOfDay(st.wHour, st.wMinute, st.wSecond));
}

// The table with the explore item in its menu; Enter and Delete run the
// window's commands.
class BackupsTableControl : public TableControl {
 public:
  explicit BackupsTableControl(BackupsWindow& owner) : owner_(owner) {}
  void table_menu_hook_begin(Menu& menu) override {
    // The base class fills the menu first, so the explore item is added after its own items.
    TableControl::table_menu_hook_begin(menu);
    menu.item_add("Explore backups folder", command_explore_backups);
  }
  bool menu_command(int command) override {
    if (command == command_explore_backups) {
      owner_.explore_folder();
      return true;
    }
    return TableControl::menu_command(command);
  }
  bool key_down(int key, int modifiers) override {
    if (modifiers == 0 && (key == VK_RETURN || key == VK_DELETE)) {
      // Posted, not called directly: restoring can end the dialog, and this way the table's key
      // handling is finished by then.
      owner_.command_post(key == VK_RETURN ? command_restore_backup : command_delete_backup);
      return true;
    }
    return TableControl::key_down(key, modifiers);
  }

 private:
  // A plain reference, so the window must outlive the table; build() passes the window that holds
  // it.
  BackupsWindow& owner_;
};

void bw_backups_started(Dialog& dialog) {
  if (bw_backups_start) bw_backups_start(dialog);
}

}  // namespace

// Returns the previous hook so that a caller can put it back afterwards.
BackupsDialogStart backups_dialog_start_set(BackupsDialogStart start) {
  BackupsDialogStart old = bw_backups_start;
  bw_backups_start = start;
  return old;
}

// ---- restoring one file ----

bool backup_restore_file(const String& backup_w, const String& target_w, const String& backups_folder_w,
                         std::wstring& error_w) {
  // Works on copies in this order: copy the backup, back up and copy the target's old content,
  // delete the target, then rename the backup's copy into place. Until the deletion the target's
  // content is untouched, so an early failure only has copies to remove. The backup itself stays
  // in its folder, since its copy is what gets moved.
  std::wstring backup = bw_wide(backup_w), target = bw_wide(target_w);
  // The backup's copy beside it.
  std::wstring backup_copy;
  if (!bw_temporary_beside(backup, backup_copy) || !bw_copy_with_properties(backup, backup_copy)) {
    // The code is read before the clean-up, whose own calls could replace it. An empty backup_copy
    // means no temporary file was made.
    DWORD code = GetLastError();
    if (!backup_copy.empty()) DeleteFileW(backup_copy.c_str());
    error_w = bw_error_text(code);
    return false;
  }
  // The shared way out while the target still has its old content. The code is an argument, so it
  // is read before the clean-up calls run.
  auto fail = [&](DWORD code) {
    bw_delete_file_anyway(backup_copy);
    error_w = bw_error_text(code);
    return false;
  };
  // The old content: backed up, then copied beside the target.
  bool target_exists = bw_file_exists_w(target_w);
  // A target that does not exist has nothing to back up, and restoring goes on.
  if (target_exists && !backup_file_w(target_w, backups_folder_w)) return fail(GetLastError());
  // Stays empty when there was no target; the steps below test this to know whether old content
  // can be put back.
  std::wstring target_copy;
  if (target_exists) {
    if (!bw_temporary_beside(target, target_copy)) return fail(GetLastError());
    if (!bw_copy_with_properties(target, target_copy)) {
      DWORD code = GetLastError();
      DeleteFileW(target_copy.c_str());
      return fail(code);
    }
  }
  // MoveFileW does not replace an existing file, so the target must go first. A missing target
  // passes, since it counts as deleted.
  if (!bw_delete_file_anyway(target)) {
    DWORD code = GetLastError();
    if (!target_copy.empty()) bw_delete_file_anyway(target_copy);
    return fail(code);
  }
  if (MoveFileW(backup_copy.c_str(), target.c_str())) {
    // The restore has succeeded by now, so failing to remove this copy is not reported.
    if (!target_copy.empty()) bw_delete_file_anyway(target_copy);
    return true;
  }
  // The target is gone at this point. The code of the failed move is kept as the error to show,
  // even if the old content can be put back.
  DWORD code = GetLastError();
  bw_delete_file_anyway(backup_copy);
  error_w = bw_error_text(code);
  if (target_copy.empty()) return false;
  // The old content is back under its name, but the restore still failed, hence false.
  if (MoveFileW(target_copy.c_str(), target.c_str())) return false;
  // Neither the backup nor the old content is at the target: the old
  // content's copy stays, named for the user.
  error_w += L"\r\n\r\nThe previous content of the file was kept in " + target_copy + L".";
  return false;
}

// ---- the window ----

BackupsWindow::BackupsWindow() {}

void BackupsWindow::build() {
  auto* t = new BackupsTableControl(*this);
  form.add(t, form_new_row);
  table = t;
  table->name_set(bw_table_name);
  table->row_selection_mode_set();
  // A double click sends the same command as Enter in BackupsTableControl.
  table->double_click_command = command_restore_backup;
  // The backup_column_ constants address the cells by position, so the columns must be added in
  // the order those constants have.
  table->column_add("Filename", COLUMN_READ_ONLY | COLUMN_UTF16, 2.5);
  table->column_add("Date", COLUMN_READ_ONLY, 2.2);
  table->column_add("Path", COLUMN_READ_ONLY | COLUMN_UTF16, 5.5);
  table->column_add("Size", COLUMN_READ_ONLY, 1.7);
  // These two columns sort by value; as plain text "10 KB" would come before "9 KB".
  table->column_sort_type_set(backup_column_date, sort_datetime);
  table->column_sort_type_set(backup_column_size, sort_size_units);
  form.add_group(form_new_row, nullptr, nullptr, 0);
  restore_button = form.add_button(form_button_row | form_new_row, "Restore");
  restore_button->balloon_help_set("Restore", "Overwrite the original file with the selected backup.", nullptr,
                                   nullptr);
  delete_button = form.add_button(0, "Delete");
  delete_button->balloon_help_set("Delete", "Delete the selected backup.", nullptr, nullptr);
  form.add_cancel_button_cmd(0);
  // Closes the group opened above for the buttons.
  form.pop_container();
  form.focus_control = table;
}

// Scans the folder, deletes the excess backups, then lists the rest. False means that no row was
// added, either because the folder has no usable backup or because the filter matched none.
bool BackupsWindow::fill() {
  BusyState busy;
  busy.begin();
  std::vector<FoundBackupFile> found = bw_folder_backups(folder_w);
  bw_oldest_delete(found, folder_w);
  table->row_count_set(0, 0, 0);
  int total = static_cast<int>(found.size());
  int done = 0;
  for (const FoundBackupFile& b : found) {
    // Files that are skipped below count as well, so the progress runs against the full number
    // found.
    taskbar_set_progress_value(++done, total);
    String path_w;
    if (b.deleted || !bw_backup_entry_path(b.name, path_w)) continue;
    std::wstring path = bw_wide(path_w);
    // The filter is a whole path compared without regard to case, not a pattern; an empty one lets
    // all backups through.
    if (!filter_w.is_empty() && _wcsicmp(path.c_str(), bw_wide(filter_w).c_str()) != 0) continue;
    // Splits the original path for two columns: "C:\data\a.csv" gives "C:\data" and "a.csv".
    // Without a backslash the folder is empty and the file takes the whole text.
    size_t slash = path.find_last_of(L'\\');
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    std::wstring file = slash == std::wstring::npos ? path : path.substr(slash + 1);
    int row = table->add_rows(1, 0);
    if (row < 0) break;
    // Both cells are marked as UTF-16 before they receive wide text.
    table->cell_utf16_set(row, backup_column_file, true);
    table->cell_utf16_set(row, backup_column_folder, true);
    table->cell_text_w_set(row, backup_column_file, bw_wide_string(file));
    table->cell_datetime_set(row, backup_column_date, bw_local_date_time(b.written));
    table->cell_text_w_set(row, backup_column_folder, bw_wide_string(folder));
    table->cell_text_set(row, backup_column_size, format_size_short_string(static_cast<int64_t>(b.size)));
    // The cells show the original file's path, so the backup's own file name is kept with the row.
    // selected_backup() builds the full path from it, which still works after sorting has moved
    // the rows.
    table->row_string_set(row, bw_wide_string(b.name));
  }
  taskbar_progress_off();
  // Sorted once after filling, not on each added row.
  table->sort_set(backup_column_date, false, true);
  table->invalidate();
  busy.end();
  return table->row_count() > 0;
}

bool BackupsWindow::selected_backup(int& row, String& backup_w) {
  // The row is written even when the result is false; without a table it is -1.
  row = table ? table->focus_row : -1;
  if (!table || !table->is_valid_row(row)) return false;
  const String* name = table->row_string(row);
  if (!name) return false;
  backup_w = path_join_w(folder_w, *name);
  return true;
}

bool BackupsWindow::target_ask(int row, String& target_w) {
  // The original path, put together from the row's cells, is the target the dialog proposes.
  String folder = table->cell_text_w(row, backup_column_folder);
  String file = table->cell_text_w(row, backup_column_file);
  String date = table->cell_text(row, backup_column_date);
  std::string message = "Are you sure the file specified below should be deleted and replaced by the backup dated " +
                        std::string(date.c_str(), date.length) +
                        " ?  Click 'Browse' to extract the backup to a different file.";
  BackupTargetDialog dialog;
  dialog.build(message.c_str(), path_join_w(folder, file));
  if (dialog.run_modal(this, "Restore Backup") != dialog_result_ok) return false;
  target_w = dialog.target_w();
  // An empty target counts as a refusal, so restore_selected() stops without writing anything.
  return !target_w.is_empty();
}

// Asks for the target, restores and closes the window. On a failure or a refusal it returns false
// and the window stays open, so the user can choose another backup.
bool BackupsWindow::restore_selected() {
  int row = -1;
  String backup_w;
  if (!selected_backup(row, backup_w)) {
    file_dialog_box(this, box_kind_ok, bw_window_title, bw_no_selection_text);
    return false;
  }
  // The list is a snapshot, and the file may have been removed since fill() ran.
  if (!bw_file_exists_w(backup_w)) {
    file_dialog_box(this, box_kind_ok, bw_window_title, L"The backup file no longer exists.");
    return false;
  }
  String target_w;
  if (!target_ask(row, target_w)) return false;
  std::wstring error;
  if (!backup_restore_file(backup_w, target_w, folder_w, error)) {
    file_dialog_box(this, box_kind_ok, L"Failed", L"Failed to restore backup.\r\n\r\n" + error);
    return false;
  }
  // Stored before the dialog ends, because restore_backup_dialog() reads both fields once
  // run_modal() returns.
  result_w = target_w;
  restored = true;
  end_dialog(command_restore_backup);
  return true;
}

void BackupsWindow::delete_selected() {
  int row = -1;
  String backup_w;
  if (!selected_backup(row, backup_w)) {
    file_dialog_box(this, box_kind_ok, bw_delete_title, bw_no_selection_text);
    return;
  }
  // A backup that is already gone is treated as deleted, so its row goes too.
  if (DeleteFileW(backup_w.c_str_w()) || bw_is_missing_error(GetLastError())) {
    table->delete_rows(row, row, 0);
    return;
  }
  file_dialog_box(this, box_kind_ok, bw_delete_title, L"Failed to delete file.\r\n\r\n" + bw_error_text(GetLastError()));
}

void BackupsWindow::explore_folder() { shell_explore_folder_w(folder_w, 0); }

// Handles the commands sent by the table's keys and double click; the buttons reach the same
// methods through button_pressed_hook(). True means the command was handled, not that the restore
// or deletion worked.
bool BackupsWindow::on_command(int id, LPARAM source) {
  switch (id) {
    case command_restore_backup: restore_selected(); return true;
    case command_delete_backup: delete_selected(); return true;
    case command_explore_backups: explore_folder(); return true;
    default: return Dialog::on_command(id, source);
  }
}

bool BackupsWindow::button_pressed_hook(Control* button) {
  if (button == restore_button) {
    restore_selected();
    return true;
  }
  if (button == delete_button) {
    delete_selected();
    return true;
  }
  return Dialog::button_pressed_hook(button);
}

bool BackupsWindow::settings_exchange(int direction, int flags) {
  // Without a state path nothing is kept between runs, and that counts as success.
  if (state_path.is_empty()) return true;
  XML_Document document;
  // The file is read before saving as well, so its other sections are written back along with this
  // one. A file that cannot be read fails a load but not a save.
  bool loaded = document.load_file(state_path.c_str()) == 0;
  if (direction == dialog_state_load && !loaded) return false;
  document.writing = direction != dialog_state_load;
  document.go_root();
  if (!document.enter(bw_state_section)) return false;
  state_exchange(document, 0);
  document.go_up();
  // Loading ends here; the rest writes the file.
  if (!document.writing) return true;
  // The folder may not exist at the first save, and the file cannot be created without it.
  create_folder_for_file(state_path);
  return document.save_file(state_path.c_str()) == 0;
}

void BackupsWindow::on_modal_start() { bw_backups_started(*this); }

// ---- the target question ----

void BackupTargetDialog::build(const char* message, const String& target_w) {
  add_message_text(message);
  form.add_text(form_new_row, "Target:");
  chooser = form.add_file_chooser(0);
  // The chooser works in its save mode, as the path names a file to be written, which need not
  // exist yet.
  if (auto* c = dynamic_cast<FileChooserControl*>(chooser)) c->dialog_flags_set(file_chooser_dialog_save);
  chooser->text_set_w(target_w.c_str_w());
  add_standard_buttons(form_buttons_default | dialog_buttons_ok_default);
  form.focus_control = chooser;
}

String BackupTargetDialog::target_w() {
  // The control may be a file chooser or a plain edit box, so both are tried; any other kind, or
  // none, gives an empty path.
  if (auto* c = dynamic_cast<FileChooserControl*>(chooser)) return c->path_w();
  if (auto* e = dynamic_cast<EditboxControl*>(chooser)) return e->text_w();
  return String();
}

void BackupTargetDialog::on_modal_start() { bw_backups_started(*this); }

// ---- running ----

bool restore_backup_dialog(WindowBase* owner, const String& folder_w, const String& filter_w, String& restored_w,
                           const String& state_path) {
  BackupsWindow window;
  // These fields come before build() and fill(), since fill() reads the folder and the filter.
  window.folder_w = folder_w;
  window.filter_w = filter_w;
  window.state_path = state_path;
  window.build();
  // The list is filled before the window is shown, so an empty one gives a message and no window.
  if (!window.fill()) {
    file_dialog_box(owner, box_kind_ok, bw_window_title, L"No backups were found.");
    return false;
  }
  window.run_modal(owner, "Restore Backup");
  // The flag decides, not the result of run_modal(). Unless a backup was restored, restored_w
  // keeps the caller's value.
  if (!window.restored) return false;
  restored_w = window.result_w;
  return true;
}
