// The Restore Backup window and the main window's Restore Backup command
// on a hidden window: a scratch backups folder (the application-data
// folder moved into a scratch folder) filled by real saves or generated
// backups with set times; the window and its target question driven
// through the start seam.
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "editor/backups_window.h"
#include "editor/csv_backup.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_folders.h"
#include "qx/system/shell_verbs.h"
#include "tests/editor/csv_dialog_scripts.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

// Runs the restore code against scratch folders, with its ways out to the system replaced by
// functions that record or answer. The fixture installs these replacements before the main window
// exists and puts the old ones back at the end. Being plain function pointers, they share their
// state through the globals here. Tests that open dialogs queue scripts first, in the order in
// which the dialogs appear: the backups window, then the target question. Others build a
// BackupsWindow directly, fill it and call its commands. Expected file names come from
// backup_name_for_path, and message boxes are checked through the fixture's list.
std::wstring bwt_app_data_root;
// The low byte holds the folder number and the higher bits may hold flags: 0x801A & 0xFF is 0x1A,
// the application data. Other folders are refused, so a test cannot be led to a real one through
// this function. The buffer must have room for the root and its terminator.
BOOL WINAPI bwt_app_data_path(HWND, LPWSTR out, int csidl, BOOL) {
  if ((csidl & 0xFF) != CSIDL_APPDATA) return FALSE;
  wcscpy(out, bwt_app_data_root.c_str());
  return TRUE;
}

std::vector<std::wstring> bwt_shell_opened;
// Starts nothing and notes "verb file", with a null taken as empty text. ShellExecute reports
// success by a value above 32, so 42 lets the caller go on as if the start had worked.
HINSTANCE WINAPI bwt_shell_record(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
  bwt_shell_opened.push_back(std::wstring(verb ? verb : L"") + L" " + (file ? file : L""));
  return reinterpret_cast<HINSTANCE>(42);
}

class BackupsMainWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
};

std::wstring bwt_wide_of(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }
// Reads up to the terminator, unlike bwt_wide_of, which goes by the stored length.
String bwt_string_of(const std::wstring& s) {
  String out;
  out.assign_w(s.c_str());
  return out;
}

// The backup name of a path (UTF-16).
std::wstring bwt_backup_base(const std::wstring& path) {
  String base;
  EXPECT_TRUE(backup_name_for_path(bwt_string_of(path), base));
  // Widens the name one element at a time. That is enough for backup names, which are hexadecimal
  // digits and so ASCII.
  return std::wstring(base.data, base.data + base.length);
}

bool bwt_write_time_set(const std::wstring& path, int minutes_ago) {
  HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // A FILETIME comes in two 32-bit halves. Joining them lets the subtraction borrow across the
  // halves.
  ULARGE_INTEGER t;
  t.LowPart = now.dwLowDateTime;
  t.HighPart = now.dwHighDateTime;
  // File times count in units of 100 nanoseconds, 10,000,000 to a second: 5 minutes are
  // 3,000,000,000 units. The cast comes first because that product no longer fits an int.
  t.QuadPart -= static_cast<ULONGLONG>(minutes_ago) * 60ULL * 10000000ULL;
  FILETIME when{t.LowPart, t.HighPart};
  BOOL ok = SetFileTime(h, nullptr, nullptr, &when);
  CloseHandle(h);
  return ok;
}

// The scripts of the window and its question.
class BackupsWindowTest : public CsvWindowTest<BackupsMainWindow> {
 protected:
  void before_create() override {
    bwt_app_data_root = app_data.path();
    // Starts from the system's own source and exchanges one function, so the rest of the source
    // keeps working.
    source_ = shell_folder_source_system();
    source_.special_folder_path = bwt_app_data_path;
    // The address of a member is handed over, so the source must be taken out again before the
    // fixture is destroyed; TearDown does so.
    old_source_ = shell_folder_source_set(&source_);
    csv_dialog_scripts_clear();
    bwt_shell_opened.clear();
    // From here on a dialog of the backups code is run by the next queued script instead of
    // waiting for a user.
    old_start_ = backups_dialog_start_set(csv_dialog_script_run);
    old_shell_ = shell_execute_w_function_set(bwt_shell_record);
    w.backups_enabled = true;
  }
  void TearDown() override {
    // The base class goes first, while the replacements are still in place, so that nothing done
    // during its cleanup reaches the real folders or the shell.
    CsvWindowTest<BackupsMainWindow>::TearDown();
    backups_dialog_start_set(old_start_);
    shell_folder_source_set(old_source_);
    shell_execute_w_function_set(old_shell_);
    csv_dialog_scripts_clear();
  }

  std::wstring backups() { return bwt_wide_of(document_backups_folder_w()); }
  // A generated backup of a path, written minutes_ago.
  void backup_make(const std::wstring& path, int generation, int minutes_ago, const std::string& bytes) {
    // CreateDirectoryW makes one level at a time, hence two calls. Their results are ignored
    // because a second backup finds both folders already there.
    CreateDirectoryW((app_data.path() + L"\\Document Backups").c_str(), nullptr);
    CreateDirectoryW(backups().c_str(), nullptr);
    // The generation is the number after .bk, with 0 for the newest: generation 1 of a file ends
    // in .bk1.
    std::wstring name = backups() + L"\\" + bwt_backup_base(path) + L".bk" + std::to_wstring(generation);
    ASSERT_TRUE(ScratchFolder::write(name, bytes));
    // Set after the content, since writing would move the time back to now.
    ASSERT_TRUE(bwt_write_time_set(name, minutes_ago));
  }
  // The row of a backup file name; -1 when it is not listed.
  static int row_of(BackupsWindow& window, const std::wstring& name) {
    for (int r = 0; r < window.table->row_count(); ++r)
      if (bwt_wide_of(*window.table->row_string(r)) == name) return r;
    return -1;
  }
  // The window's script: the row of the backup chosen and restored; the
  // window is cancelled when it stays open.
  void window_script(const std::wstring& backup_name) {
    // The name is captured by value because the script runs after this function has returned.
    csv_dialog_scripts.push_back([backup_name](Dialog& d) {
      auto& window = csv_dialog_as<BackupsWindow>(d);
      int row = row_of(window, backup_name);
      EXPECT_GE(row, 0);
      window.table->focus_row_set(row);
      // A refused restore leaves the window open. Without the posted cancel its modal loop would
      // have nothing to end it and the test would hang.
      if (!window.restore_selected()) d.command_post(form_command_cancel);
    });
  }
  // The target question's script: the target replaced when given, then OK.
  void target_script(const std::wstring& target, std::string* message) {
    // The target is copied into the script, but message is a bare pointer: the caller's string
    // must live until the dialog has run. Null means that the text is not wanted.
    csv_dialog_scripts.push_back([target, message](Dialog& d) {
      auto& question = csv_dialog_as<BackupTargetDialog>(d);
      if (message && question.message_control) {
        String t = question.message_control->text_get();
        message->assign(t.c_str(), t.length);
      }
      // An empty target keeps what the question proposes, which is the file the backup was made
      // from.
      if (!target.empty()) question.chooser->text_set_w(target.c_str());
      d.command_post(form_command_ok);
    });
  }

  // Two separate folders, so that counting the names in files shows stray copies beside the
  // documents without the backups getting in the way.
  ScratchFolder app_data;
  ScratchFolder files;

 private:
  ShellFolderSource source_{};
  const ShellFolderSource* old_source_ = nullptr;
  BackupsDialogStart old_start_ = nullptr;
  ShellExecuteWFunction old_shell_ = nullptr;
};

}  // namespace

TEST_F(BackupsWindowTest, NothingListedSaysSoAndOpensNoWindow) {
  String restored;
  EXPECT_FALSE(restore_backup_dialog(&w, bwt_string_of(backups()), String(), restored));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Restore Backup");
  EXPECT_EQ(boxes[0].text, L"No backups were found.");
  // No caption was recorded, so the window was not even started: the message box is the whole
  // answer.
  EXPECT_TRUE(csv_dialog_captions.empty());
}

TEST_F(BackupsWindowTest, FillListsDecodableBackupsNewestFirstAndHonoursTheFilter) {
  std::wstring a = files.file(L"alpha.csv"), b = files.file(L"beta.csv");
  // The times cross the two files on purpose: 10, 20 and 30 minutes give alpha, beta, alpha.
  // Sorting by name or by generation would give another order.
  backup_make(a, 0, 10, "a0");
  backup_make(a, 1, 30, std::string(2048, 'x'));
  backup_make(b, 0, 20, "b00");
  ASSERT_TRUE(ScratchFolder::write(backups() + L"\\NOTHEX.bk0", "n"));  // not hexadecimal
  ASSERT_TRUE(ScratchFolder::write(backups() + L"\\" + bwt_backup_base(a) + L"Z.bk0", "n"));  // odd digits
  BackupsWindow window;
  window.folder_w = bwt_string_of(backups());
  window.build();
  ASSERT_TRUE(window.fill());
  TableControl& t = *window.table;
  ASSERT_EQ(t.row_count(), 3);
  // Newest first in display order.
  std::vector<std::wstring> shown;
  // Row numbers and display positions differ once the table is sorted, so the position is
  // translated first. row_of below works with row numbers.
  for (int p = 0; p < 3; ++p) shown.push_back(bwt_wide_of(*t.row_string(t.row_at_position(p))));
  EXPECT_EQ(shown[0], bwt_backup_base(a) + L".bk0");
  EXPECT_EQ(shown[1], bwt_backup_base(b) + L".bk0");
  EXPECT_EQ(shown[2], bwt_backup_base(a) + L".bk1");
  int row = row_of(window, bwt_backup_base(a) + L".bk1");
  EXPECT_EQ(bwt_wide_of(t.cell_text_w(row, backup_column_file)), L"alpha.csv");
  EXPECT_EQ(_wcsicmp(bwt_wide_of(t.cell_text_w(row, backup_column_folder)).c_str(), files.path().c_str()), 0);
  EXPECT_EQ(std::string(t.cell_text(row, backup_column_size).c_str()), "2.00 KB");
  row = row_of(window, bwt_backup_base(b) + L".bk0");
  EXPECT_EQ(std::string(t.cell_text(row, backup_column_size).c_str()), "3 bytes");
  EXPECT_FALSE(t.cell_text(row, backup_column_date).is_empty());

  // A filter lists one file's backups, whatever the case of its path.
  BackupsWindow filtered;
  filtered.folder_w = bwt_string_of(backups());
  std::wstring upper = b;
  for (wchar_t& c : upper) c = towupper(c);
  filtered.filter_w = bwt_string_of(upper);
  filtered.build();
  ASSERT_TRUE(filtered.fill());
  ASSERT_EQ(filtered.table->row_count(), 1);
  EXPECT_EQ(bwt_wide_of(*filtered.table->row_string(0)), bwt_backup_base(b) + L".bk0");
}

TEST_F(BackupsWindowTest, OverAThousandBackupsTheOldestGo) {
  CreateDirectoryW((app_data.path() + L"\\Document Backups").c_str(), nullptr);
  CreateDirectoryW(backups().c_str(), nullptr);
  // 1,005 backups of distinct files, file i written i minutes ago.
  for (int i = 0; i < 1005; ++i) {
    std::wstring name = backups() + L"\\" + bwt_backup_base(files.file(L"f" + std::to_wstring(i) + L".csv")) + L".bk0";
    ASSERT_TRUE(ScratchFolder::write(name, "x"));
    // File 0 is the newest and file 1004 the oldest. With 1000 kept, f0 to f999 stay and f1000 to
    // f1004 go, so the checks below sit on both sides of the limit.
    ASSERT_TRUE(bwt_write_time_set(name, i + 1));
  }
  BackupsWindow window;
  window.folder_w = bwt_string_of(backups());
  window.build();
  ASSERT_TRUE(window.fill());
  // The limit applies to the files themselves and not just to the list: filling the window deletes
  // the surplus from the folder.
  EXPECT_EQ(window.table->row_count(), 1000);
  for (int i = 1000; i < 1005; ++i)
    EXPECT_FALSE(ScratchFolder::exists(backups() + L"\\" +
                                       bwt_backup_base(files.file(L"f" + std::to_wstring(i) + L".csv")) + L".bk0"))
        << i;
  EXPECT_TRUE(ScratchFolder::exists(backups() + L"\\" + bwt_backup_base(files.file(L"f999.csv")) + L".bk0"));
}

TEST_F(BackupsWindowTest, RestoreOverTheFileKeepsItsContentAsTheNewestBackup) {
  std::wstring path = files.file(L"data.csv");
  ASSERT_TRUE(ScratchFolder::write(path, "a\r\nold\r\n"));
  ASSERT_EQ(w.document_open(path_from_wide(path.c_str()), 0), 0);
  // A real save over the file backs up its old content.
  w.cell_text_set(0, 1, nullptr);
  ASSERT_TRUE(w.save_file(path_from_wide(path.c_str())));
  // Read back instead of spelled out: what matters is that the same bytes turn up later as the
  // newest backup.
  std::string saved = ScratchFolder::read(path);
  std::wstring newest = bwt_backup_base(path) + L".bk0";
  ASSERT_EQ(ScratchFolder::read(backups() + L"\\" + newest), "a\r\nold\r\n");

  std::string message;
  // Both scripts must be queued before the command, because the dialogs run inside it.
  window_script(newest);
  target_script(L"", &message);
  w.dispatch(command_restore_backup);
  pump();
  // The chosen backup and the new one both use the name .bk0. The file must get the old bytes even
  // though that name ends up holding the content just replaced.
  EXPECT_EQ(ScratchFolder::read(path), "a\r\nold\r\n");
  EXPECT_NE(message.find("Are you sure the file specified below should be deleted and replaced by the backup dated "),
            std::string::npos);
  EXPECT_NE(message.find(" ?  Click 'Browse' to extract the backup to a different file."), std::string::npos);
  // The content it had is now the newest backup.
  EXPECT_EQ(ScratchFolder::read(backups() + L"\\" + newest), saved);
  // The document shows the restored file again, in its one tab.
  ASSERT_EQ(w.document_count(), 1);
  EXPECT_EQ(csv_column_cells(*w.current_table(), 1, ","), "old");
  // No temporary copy is left beside the file or the backups.
  EXPECT_EQ(files.names().size(), 1u);
}

TEST_F(BackupsWindowTest, RestoreToAnotherTargetLeavesTheFileAlone) {
  std::wstring path = files.file(L"kept.csv");
  ASSERT_TRUE(ScratchFolder::write(path, "a\r\nnow\r\n"));
  backup_make(path, 0, 5, "a\r\nthen\r\n");
  std::wstring other = files.file(L"extracted.csv");
  window_script(bwt_backup_base(path) + L".bk0");
  target_script(other, nullptr);
  String restored;
  ASSERT_TRUE(restore_backup_dialog(&w, bwt_string_of(backups()), String(), restored));
  // The path handed back names the target that was really written, not the file the backup came
  // from. Letter case is left open.
  EXPECT_EQ(_wcsicmp(bwt_wide_of(restored).c_str(), other.c_str()), 0);
  EXPECT_EQ(ScratchFolder::read(path), "a\r\nnow\r\n");
  EXPECT_EQ(ScratchFolder::read(other), "a\r\nthen\r\n");
  EXPECT_TRUE(ScratchFolder::exists(backups() + L"\\" + bwt_backup_base(path) + L".bk0"));
}

TEST_F(BackupsWindowTest, FailedFinalMoveKeepsTheOldContent) {
  std::wstring path = files.file(L"held.csv");
  ASSERT_TRUE(ScratchFolder::write(path, "a\r\nheld\r\n"));
  backup_make(path, 0, 5, "a\r\nbackup\r\n");
  // Held open by another program that lets it be read and deleted: the
  // delete stays pending, so the backup cannot take the name.
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::wstring error;
  // Called directly, without a window or question, so that the error text can be examined.
  bool ok = backup_restore_file(bwt_string_of(backups() + L"\\" + bwt_backup_base(path) + L".bk0"), bwt_string_of(path),
                                bwt_string_of(backups()), error);
  // Closed before anything is read: a pending delete completes with the last handle, and what is
  // then found at the path is the final state.
  CloseHandle(held);
  if (ok) {
    // The system let the name be taken after all: the restore is whole.
    EXPECT_EQ(ScratchFolder::read(path), "a\r\nbackup\r\n");
    return;
  }
  EXPECT_FALSE(error.empty());
  // The old content is at the target, or in the copy the message names.
  std::string at_target = ScratchFolder::read(path);
  // Anything else at the target, a missing file included, means that the old content was moved
  // aside, and the message has to say where.
  if (at_target != "a\r\nheld\r\n") {
    size_t kept = error.find(L"was kept in ");
    ASSERT_NE(kept, std::wstring::npos) << std::string(error.begin(), error.end());
    // "was kept in " has 12 characters, so the path begins 12 places after the match and runs to
    // the full stop at the end.
    std::wstring copy = error.substr(kept + 12);
    copy.pop_back();  // the full stop
    EXPECT_EQ(ScratchFolder::read(copy), "a\r\nheld\r\n");
  }
  // And as a backup, made before anything was touched.
  EXPECT_EQ(ScratchFolder::read(backups() + L"\\" + bwt_backup_base(path) + L".bk0"), "a\r\nheld\r\n");
}

TEST_F(BackupsWindowTest, RestoreAndDeleteNeedARowAndAnExistingBackup) {
  std::wstring path = files.file(L"gone.csv");
  backup_make(path, 0, 5, "x");
  backup_make(path, 1, 6, "y");
  BackupsWindow window;
  window.folder_w = bwt_string_of(backups());
  window.build();
  ASSERT_TRUE(window.fill());
  // -1 stands for no focused row. Both commands must then ask for a selection and change nothing.
  window.table->focus_row = -1;
  EXPECT_FALSE(window.restore_selected());
  window.delete_selected();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, L"Please select a backup first.");
  EXPECT_EQ(boxes[1].caption, L"Delete Backup");
  EXPECT_EQ(boxes[1].text, L"Please select a backup first.");
  // A backup deleted meanwhile: restoring says so; deleting removes its row.
  std::wstring first = backups() + L"\\" + bwt_backup_base(path) + L".bk0";
  ASSERT_TRUE(DeleteFileW(first.c_str()));
  window.table->focus_row_set(row_of(window, bwt_backup_base(path) + L".bk0"));
  EXPECT_FALSE(window.restore_selected());
  EXPECT_EQ(boxes.back().text, L"The backup file no longer exists.");
  // The file is already gone, so deleting just drops the row, without a message. The count of
  // three boxes at the end relies on this.
  window.delete_selected();
  EXPECT_EQ(window.table->row_count(), 1);
  // Deleting an existing one deletes the file.
  window.table->focus_row_set(0);
  window.delete_selected();
  EXPECT_EQ(window.table->row_count(), 0);
  EXPECT_FALSE(ScratchFolder::exists(backups() + L"\\" + bwt_backup_base(path) + L".bk1"));
  EXPECT_EQ(boxes.size(), 3u);
}

TEST_F(BackupsWindowTest, TableMenuExploresTheBackupsFolder) {
  backup_make(files.file(L"e.csv"), 0, 1, "e");
  BackupsWindow window;
  window.folder_w = bwt_string_of(backups());
  window.build();
  ASSERT_TRUE(window.fill());
  EXPECT_TRUE(window.table->menu_command(command_explore_backups));
  ASSERT_EQ(bwt_shell_opened.size(), 1u);
  // Looks for the folder anywhere in the recorded text, which leaves the verb and the form of the
  // argument open.
  EXPECT_NE(bwt_shell_opened[0].find(backups()), std::wstring::npos);
}

TEST_F(BackupsWindowTest, ModifiedDocumentCancelStopsTheCommand) {
  std::wstring path = files.file(L"m.csv");
  ASSERT_TRUE(ScratchFolder::write(path, "a\r\n1\r\n"));
  ASSERT_EQ(w.document_open(path_from_wide(path.c_str()), 0), 0);
  w.modified_set(true);
  // The answer is queued before the command, since the question is asked inside it. The third
  // button is the one that cancels.
  box_answers.push_back(box_button_third);
  EXPECT_FALSE(w.restore_backup());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Save changes to m.csv?");
  EXPECT_TRUE(csv_dialog_captions.empty());
}

TEST_F(BackupsWindowTest, TableKeysAndDoubleClickRunTheWindowsCommands) {
  std::wstring path = files.file(L"keyed.csv");
  backup_make(path, 0, 5, "new");
  backup_make(path, 1, 9, "old");
  std::wstring newest = bwt_backup_base(path) + L".bk0";
  int double_click = 0;
  // Capturing by reference is fine here: the script runs inside restore_backup_dialog below, while
  // the locals still exist.
  csv_dialog_scripts.push_back([&](Dialog& d) {
    auto& window = csv_dialog_as<BackupsWindow>(d);
    // Copied out because the window no longer exists when the expectation is checked after the
    // dialog.
    double_click = window.table->double_click_command;
    window.table->focus_row_set(row_of(window, newest));
    EXPECT_TRUE(window.table->key_down(VK_DELETE, 0));
    d.command_post(form_command_cancel);
  });
  String restored;
  EXPECT_FALSE(restore_backup_dialog(&w, bwt_string_of(backups()), String(), restored));
  EXPECT_EQ(double_click, command_restore_backup);
  EXPECT_FALSE(ScratchFolder::exists(backups() + L"\\" + newest));
  // Deleting the newest generation does not renumber the others: the older backup keeps its .bk1.
  EXPECT_TRUE(ScratchFolder::exists(backups() + L"\\" + bwt_backup_base(path) + L".bk1"));
}

TEST_F(BackupsWindowTest, RestoreReplacesAFileTheWindowHoldsLocked) {
  std::wstring path = files.file(L"locked.csv");
  ASSERT_TRUE(ScratchFolder::write(path, "a\r\nfirst\r\n"));
  w.LockFile = true;
  ASSERT_EQ(w.document_open(path_from_wide(path.c_str()), 0), 0);
  // Makes sure that the window really holds the file. Otherwise the restore below would not show
  // that it can get past the window's own lock.
  ASSERT_TRUE(w.current_document()->file.is_open());
  w.cell_text_set(0, 1, nullptr);
  ASSERT_TRUE(w.save_file(path_from_wide(path.c_str())));
  window_script(bwt_backup_base(path) + L".bk0");
  target_script(L"", nullptr);
  EXPECT_TRUE(w.restore_backup());
  pump();
  ASSERT_EQ(w.document_count(), 1);
  EXPECT_EQ(csv_column_cells(*w.current_table(), 1, ","), "first");
  // Locked again once reopened.
  EXPECT_TRUE(w.current_document()->file.is_open());
  // The option is switched off and applied again, so that the window's lock is out of the way when
  // the file is read from outside.
  w.LockFile = false;
  w.lock_reapply();
  EXPECT_EQ(ScratchFolder::read(path), "a\r\nfirst\r\n");
}

TEST_F(BackupsWindowTest, WindowStateIsKeptInItsSection) {
  backup_make(files.file(L"state.csv"), 0, 1, "s");
  // Cancelling is enough: the state is written when the window closes, whether or not something
  // was restored.
  csv_dialog_scripts.push_back([](Dialog& d) { d.command_post(form_command_cancel); });
  String restored;
  String state = path_from_wide(files.file(L"backup.xml").c_str());
  EXPECT_FALSE(restore_backup_dialog(&w, bwt_string_of(backups()), String(), restored, state));
  std::string text = ScratchFolder::read(files.file(L"backup.xml"));
  // Looks for the section and the table's part in it, not for the values, so that a change of
  // widths or position does not break the test.
  EXPECT_NE(text.find("<Backup"), std::string::npos) << text;
  EXPECT_NE(text.find("Table"), std::string::npos) << text;
}
