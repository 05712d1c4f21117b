// The Restore Backup window: the backups that saving made, newest first,
// from which the user restores one over its file (or extracts it to another
// file through Browse), deletes one, or opens the backups folder.
//
// Backups are named after the path of the file they keep (csv_backup.h).
// Filling the list keeps the folder at backups_keep_most files by deleting
// the oldest. Restoring never leaves the target without either the
// restored backup or its old content: the old content is backed up first
// and kept as a copy beside the target until the backup is in place.
//
// Tests drive a run through backups_dialog_start_set. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "qx/forms/dialog.h"

class ButtonControl;
class TableControl;

// Commands of the window.
constexpr int command_restore_backup = 11464;
constexpr int command_delete_backup = 11387;
constexpr int command_explore_backups = 11102;
// The most backups the folder keeps when the window fills.
constexpr int backups_keep_most = 1000;
// The table's columns.
enum : int {
  backup_column_file = 0,
  backup_column_date = 1,
  backup_column_folder = 2,
  backup_column_size = 3,
};

// Restores one backup over a target (UTF-16 paths): the backup copied
// beside itself with its times and attributes, an existing target backed
// up into the backups folder, then copied beside itself and replaced by
// the backup's copy. False with the reason in error_w (the old content's
// copy is kept, and named there, when the target holds neither).
bool backup_restore_file(const String& backup_w, const String& target_w, const String& backups_folder_w,
                         std::wstring& error_w);

class BackupsWindow : public Dialog {
 public:
  BackupsWindow();
  // The table, the buttons below it in a group; the table's state is kept
  // in the state file's section "Backup" (none without a state file).
  void build();
  // Fills the table from the folder; false when no backup is listed.
  bool fill();
  // The selected backup restored: true when the window ended with it.
  bool restore_selected();
  void delete_selected();
  void explore_folder();

  bool on_command(int id, LPARAM source) override;
  bool button_pressed_hook(Control* button) override;
  bool settings_exchange(int direction, int flags) override;
  void on_modal_start() override;

  String folder_w;      // the backups folder
  String filter_w;      // empty: every file's backups
  String result_w;      // the file restored
  String state_path;    // path text of the state file; empty: none
  bool restored = false;
  TableControl* table = nullptr;
  ButtonControl* restore_button = nullptr;
  ButtonControl* delete_button = nullptr;

 private:
  // The backup of the focused row (UTF-16), false without one.
  bool selected_backup(int& row, String& backup_w);
  // The target question; false when cancelled.
  bool target_ask(int row, String& target_w);
};

// Runs the window on a folder (UTF-16), limited to one file's backups when
// filter_w is not empty; true with the restored file's path (UTF-16) when
// it ended with a restore. "No backups were found." when none is listed.
bool restore_backup_dialog(WindowBase* owner, const String& folder_w, const String& filter_w, String& restored_w,
                           const String& state_path = String());

// A function run at the start of the window's run and of its target
// question (null: none); answers the one before.
using BackupsDialogStart = void (*)(Dialog& dialog);
BackupsDialogStart backups_dialog_start_set(BackupsDialogStart start);

// The target question: the message text and the chooser labelled
// "Target:" (a file chooser, or an edit box while none is registered).
class BackupTargetDialog : public Dialog {
 public:
  void build(const char* message, const String& target_w);
  String target_w();
  void on_modal_start() override;
  Control* chooser = nullptr;
};
