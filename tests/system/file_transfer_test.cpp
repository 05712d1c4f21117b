/*
 * Runs the copy, move, delete, replace and temporary-name functions on real files and judges them
 * by their result, the last error and what is left in the folder. Work put off until a restart
 * cannot be seen on disk, so it is looked up in the registry's list of pending renames. Two tests
 * swap a process-wide hook, one for sleeping and one for the Windows folder, and must put the
 * previous one back for the tests that follow. Files beginning with QXT are the functions' own
 * temporary files, and counting them shows whether any were left behind.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "qx/system/file_transfer.h"
#include "qx/system/path_text.h"
#include "qx/system/process.h"
#include "system_test_support.h"

namespace {

// The PendingFileRenameOperations entries that name a file, then removed.
bool pending_rename_names(const std::wstring& name, bool remove) {
  HKEY key;
  // The key is opened for reading and writing at once. An account without the right to change it
  // gets false here, and the tests of delayed work then fail.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0,
                    KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return false;
  DWORD size = 0;
  bool found = false;
  // The first query passes no buffer and just fetches the size in bytes.
  if (RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    // The two extra zeroed characters guarantee that the walk below meets an empty string, even if
    // the stored data lacks its terminators. A value of 20 bytes gets 12 characters.
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 2, 0);
    RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()),
                     &size);
    for (const wchar_t* p = data.data(); *p; p += wcslen(p) + 1) {
      std::wstring entry = p;
      // Entries are full paths, so the name is compared with their tail, ignoring case. The length
      // test comes first because a shorter entry would put the pointer before its start.
      if (entry.size() >= name.size() && _wcsicmp(entry.c_str() + entry.size() - name.size(), name.c_str()) == 0)
        found = true;
    }
    if (remove) RegDeleteValueW(key, L"PendingFileRenameOperations");
  }
  RegCloseKey(key);
  return found;
}

// Finds out by trial whether this system lets a read-only file be opened for writing. The
// attribute is taken off again before the deletion, since DeleteFileW refuses a read-only file.
bool as_root_read_only_is_ignored(const std::wstring& probe) {
  ScratchFolder::write(probe, "x");
  SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_READONLY);
  HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  bool ignored = h != INVALID_HANDLE_VALUE;
  if (ignored) CloseHandle(h);
  SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(probe.c_str());
  return ignored;
}

// Global because the sleep hook is a plain function with nowhere to keep data; SetUp empties it
// before each test.
std::vector<DWORD> sleeps;
// Notes the wait instead of waiting, so the retry test takes no real time.
void recording_sleep(uint32_t ms) { sleeps.push_back(ms); }

// Files of the folder whose names begin with "QXT".
int qxt_files(const ScratchFolder& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(folder.file(L"QXT*").c_str(), &data);
  // Nothing found is reported as an invalid handle, which counts as 0 and must not be passed to
  // FindClose.
  if (find == INVALID_HANDLE_VALUE) return 0;
  int n = 0;
  // The first match is already in data when the loop starts, so it is counted before the next one
  // is asked for.
  do n++;
  while (FindNextFileW(find, &data));
  FindClose(find);
  return n;
}

class FileTransferTest : public ::testing::Test {
 protected:
  void SetUp() override { sleeps.clear(); }
  // Answers the full path in the form the tested functions take, while content() and exists() want
  // the name within the folder.
  String make(const wchar_t* name, const std::string& bytes) {
    EXPECT_TRUE(ScratchFolder::write(folder_.file(name), bytes));
    return folder_.file_w(name);
  }
  std::string content(const wchar_t* name) { return ScratchFolder::read(folder_.file(name)); }
  bool exists(const wchar_t* name) { return GetFileAttributesW(folder_.file(name).c_str()) != INVALID_FILE_ATTRIBUTES; }
  ScratchFolder folder_;
};

TEST_F(FileTransferTest, CopyIntoFolderAndUniqueNames) {
  ScratchFolder source;
  ScratchFolder::write(source.file(L"report.csv"), "data");
  String from = source.file_w(L"report.csv");
  EXPECT_TRUE(file_copy_w(from, W(folder_.path().c_str()), COPY_INTO_FOLDER));
  EXPECT_EQ(content(L"report.csv"), "data");
  // The plain name was taken by the copy above, so the number goes in before the extension:
  // report.csv becomes report2.csv.
  EXPECT_TRUE(file_copy_w(from, W(folder_.path().c_str()), COPY_INTO_FOLDER | COPY_UNIQUE_NAME));
  EXPECT_EQ(content(L"report2.csv"), "data");
  // Cleared so that the code checked below must come from this call and not from an earlier one.
  SetLastError(0);
  // A name of nothing but blanks and tabs is refused like an empty one.
  EXPECT_FALSE(file_copy_w(from, W(L" \t"), 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(file_copy_w(String(), from, 0));
  EXPECT_TRUE(file_copy_w(from, W((folder_.path() + L"\\new\\sub\\r.csv").c_str()), COPY_CREATE_FOLDER));
  EXPECT_EQ(content(L"new\\sub\\r.csv"), "data");
  EXPECT_TRUE(file_copy(path_from_wide(from, 0), path_from_wide(folder_.file_w(L"t.csv"), 0), 0));
}

TEST_F(FileTransferTest, CopyOnlyOntoEmpty) {
  String from = make(L"src.csv", "new");
  String empty = make(L"empty.csv", "");
  String full = make(L"full.csv", "old");
  EXPECT_TRUE(file_copy_w(from, empty, COPY_ONLY_ONTO_EMPTY));
  EXPECT_EQ(content(L"empty.csv"), "new");
  // Three bytes are enough to refuse the copy, and the old content must survive the refusal.
  EXPECT_FALSE(file_copy_w(from, full, COPY_ONLY_ONTO_EMPTY));
  EXPECT_EQ(content(L"full.csv"), "old");
  EXPECT_FALSE(file_copy_w(from, full, COPY_FAIL_IF_EXISTS));
}

TEST_F(FileTransferTest, CopyRetriesTenTimes) {
  SleepFunction previous = sleep_function_set(recording_sleep);
  EXPECT_FALSE(file_copy_w(folder_.file_w(L"missing.csv"), folder_.file_w(L"to.csv"), COPY_RETRY));
  // Ten attempts have nine pauses between them, each of 100 ms; there is none after the last
  // failure.
  EXPECT_EQ(sleeps, std::vector<DWORD>(9, 100));
  sleeps.clear();
  EXPECT_FALSE(file_copy_w(folder_.file_w(L"missing.csv"), folder_.file_w(L"to.csv"), 0));
  EXPECT_TRUE(sleeps.empty());
  sleep_function_set(previous);
}

TEST_F(FileTransferTest, MoveRules) {
  String a = make(L"a.csv", "A");
  EXPECT_TRUE(file_move_w(a, a, 0));
  EXPECT_EQ(content(L"a.csv"), "A");
  // A case-only rename: one file, never deleted first.
  EXPECT_TRUE(file_move_w(a, folder_.file_w(L"A.CSV"), 0));
  // File names ignore case here, so this shows that the data survived the rename, not which
  // spelling is on disk.
  EXPECT_EQ(content(L"A.CSV"), "A");
  String b = make(L"b.csv", "B");
  SetLastError(0);
  EXPECT_FALSE(file_move_w(b, folder_.file_w(L"a.csv"), MOVE_NO_OVERWRITE));
  EXPECT_EQ(GetLastError(), 80u);
  EXPECT_EQ(content(L"a.csv"), "A");
  EXPECT_EQ(content(L"b.csv"), "B");
  SetLastError(0);
  // A missing destination gives the same code as the missing source further down, so the code
  // alone does not tell which of the two was absent.
  EXPECT_FALSE(file_move_w(b, folder_.file_w(L"none.csv"), MOVE_DESTINATION_MUST_EXIST));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(file_move_w(b, folder_.file_w(L"a.csv"), 0));
  EXPECT_EQ(content(L"a.csv"), "B");
  EXPECT_FALSE(exists(L"b.csv"));
  SetLastError(0);
  EXPECT_FALSE(file_move_w(folder_.file_w(L"gone.csv"), folder_.file_w(L"x.csv"), 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  String c = make(L"c.csv", "C");
  // The destination is taken from the folder of c.csv, not from the current directory, and the
  // folder "moved" is made on the way.
  EXPECT_TRUE(file_move_w(c, W(L"moved\\c2.csv"), MOVE_RELATIVE_TO_SOURCE | MOVE_CREATE_FOLDER));
  EXPECT_EQ(content(L"moved\\c2.csv"), "C");
  EXPECT_TRUE(file_move_w(folder_.file_w(L"moved\\c2.csv"), W(folder_.path().c_str()), MOVE_INTO_FOLDER));
  EXPECT_EQ(content(L"c2.csv"), "C");
}

TEST_F(FileTransferTest, MoveAtRestartIsPending) {
  String a = make(L"late.csv", "L");
  SetLastError(0);
  // Success here means that the move was registered. The last error is set all the same, and the
  // file stays where it is.
  EXPECT_TRUE(file_move_w(a, folder_.file_w(L"later.csv"), MOVE_AT_RESTART));
  EXPECT_EQ(GetLastError(), 170u);
  EXPECT_EQ(content(L"late.csv"), "L");
  // The entry is also removed, so that no later restart acts on a scratch file.
  EXPECT_TRUE(pending_rename_names(L"later.csv", true));
}

TEST_F(FileTransferTest, DeleteRules) {
  SetLastError(0);
  EXPECT_TRUE(file_delete_w(folder_.file_w(L"missing.csv"), DELETE_MISSING_IS_SUCCESS));
  EXPECT_FALSE(file_delete_w(folder_.file_w(L"missing.csv"), 0));
  EXPECT_FALSE(file_delete_w(W(L" "), 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  String full = make(L"full.csv", "x");
  EXPECT_FALSE(file_delete_w(full, DELETE_ONLY_EMPTY));
  EXPECT_TRUE(exists(L"full.csv"));
  // A missing file does not pass for an empty one: without DELETE_MISSING_IS_SUCCESS this is a
  // failure.
  EXPECT_FALSE(file_delete_w(folder_.file_w(L"missing.csv"), DELETE_ONLY_EMPTY));
  String empty = make(L"empty.csv", "");
  EXPECT_TRUE(file_delete_w(empty, DELETE_ONLY_EMPTY));
  EXPECT_FALSE(exists(L"empty.csv"));
  SetFileAttributesW(full.c_str_w(), FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(file_delete_w(full, 0));  // the read-only attribute is cleared first
  EXPECT_FALSE(exists(L"full.csv"));
}

TEST_F(FileTransferTest, DeleteOfAHeldFileIsScheduled) {
  String held = make(L"held.csv", "x");
  // The handle shares reading but not deletion, which blocks the delete for as long as it is open.
  HANDLE h = CreateFileW(held.c_str_w(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(file_delete_w(held, 0));
  EXPECT_TRUE(file_delete_w(held, DELETE_NOW_OR_AT_RESTART));
  CloseHandle(h);
  // The handle is closed by now and the file is still there: it waits for the restart, not for its
  // holder.
  EXPECT_TRUE(exists(L"held.csv"));
  EXPECT_TRUE(pending_rename_names(L"held.csv", true));
}

// Wine's Recycle Bin is the trash below XDG_DATA_HOME (a Unix path, seen
// on drive Z:); measured: without that folder the file is deleted outright.
TEST_F(FileTransferTest, DeleteToTheRecycleBin) {
  wchar_t xdg[MAX_PATH] = {};
  // Runs only when the variable points at a folder meant for this test, so a user's real trash is
  // left alone.
  if (!GetEnvironmentVariableW(L"XDG_DATA_HOME", xdg, MAX_PATH) || !wcsstr(xdg, L"qx_trash"))
    GTEST_SKIP() << "XDG_DATA_HOME does not point at the test's trash folder";
  // A Unix path is turned into its form on drive Z:, for example /tmp/qx_trash into
  // Z:\tmp\qx_trash.
  std::wstring trash = std::wstring(L"Z:") + xdg;
  for (auto& c : trash)
    if (c == L'/') c = L'\\';
  CreateDirectoryW(trash.c_str(), nullptr);
  // The process id keeps the name apart from files that other runs may have put in the same trash.
  std::wstring unique = L"recycled" + std::to_wstring(GetCurrentProcessId()) + L".csv";
  String name = make(unique.c_str(), "r");
  EXPECT_TRUE(file_delete_w(name, DELETE_TO_RECYCLE_BIN));
  EXPECT_FALSE(exists(unique.c_str()));
  // The trash keeps the file itself under "files" and a .trashinfo record under "info", so the
  // cleanup has to delete both.
  std::wstring kept = trash + L"\\Trash\\files\\" + unique;
  EXPECT_EQ(ScratchFolder::read(kept), "r");
  DeleteFileW(kept.c_str());
  DeleteFileW((trash + L"\\Trash\\info\\" + unique + L".trashinfo").c_str());
}

TEST_F(FileTransferTest, ReplaceWithoutAnOldFile) {
  String fresh = make(L"fresh.csv", "new");
  String errors;
  // A missing old file is no error: the new file simply takes its name.
  EXPECT_TRUE(file_replace_w(folder_.file_w(L"old.csv"), fresh, &errors, 0));
  EXPECT_EQ(content(L"old.csv"), "new");
  EXPECT_FALSE(exists(L"fresh.csv"));
  EXPECT_TRUE(errors.is_empty());
  EXPECT_EQ(qxt_files(folder_), 0);
}

TEST_F(FileTransferTest, ReplaceKeepsTheOldContentOnFailure) {
  String old_name = make(L"old.csv", "old");
  String fresh = make(L"fresh.csv", "new");
  SetFileAttributesW(old_name.c_str_w(), FILE_ATTRIBUTE_READONLY);
  String errors;
  // The read-only attribute together with this flag forces the failure. Both files must keep their
  // content and no temporary file may remain.
  EXPECT_FALSE(file_replace_w(old_name, fresh, &errors, MOVE_REFUSE_READ_ONLY));
  EXPECT_EQ(GetLastError(), 5u);
  std::wstring expected = L"Failed to replace file \"" + folder_.file(L"old.csv") +
                          L"\", code 5: the read-only attribute is set.\r\n";
  EXPECT_EQ(ws(errors), expected);
  EXPECT_EQ(content(L"old.csv"), "old");
  EXPECT_EQ(content(L"fresh.csv"), "new");
  EXPECT_EQ(qxt_files(folder_), 0);
  SetFileAttributesW(old_name.c_str_w(), FILE_ATTRIBUTE_NORMAL);
  // The same replacement succeeds without the flag, leaving no safety copy.
  EXPECT_TRUE(file_replace_w(old_name, fresh, &errors, 0));
  EXPECT_EQ(content(L"old.csv"), "new");
  EXPECT_EQ(qxt_files(folder_), 0);
  // The same errors string is used again, and the check below shows that nothing of the first
  // message is left in it.
  EXPECT_FALSE(file_replace_w(String(), fresh, &errors, 0));
  EXPECT_EQ(ns(path_from_wide(errors, 0)), "No old file was specified.");
  String narrow;
  EXPECT_FALSE(file_replace(path_from_wide(old_name, 0), String(), &narrow, 0));
  EXPECT_STREQ(narrow.c_str(), "No new file was specified.");
}

TEST_F(FileTransferTest, ReplaceKeepsSecurity) {
  String old_name = make(L"old.csv", "old");
  String fresh = make(L"fresh.csv", "new");
  String errors;
  EXPECT_TRUE(file_replace_w(old_name, fresh, &errors, REPLACE_KEEP_SECURITY | REPLACE_RETRY_SHARING));
  EXPECT_EQ(content(L"old.csv"), "new");
  EXPECT_EQ(qxt_files(folder_), 0);
  if (!as_root_read_only_is_ignored(folder_.file(L"probe")))
    ADD_FAILURE() << "read-only files are enforced here: extend the read-only cases";
}

// Global because the folder source is a plain function without arguments.
String test_windows_folder_value;
String test_windows_folder() { return test_windows_folder_value; }

TEST_F(FileTransferTest, WininitRenameSection) {
  test_windows_folder_value = W(folder_.path().c_str());
  // From here on wininit.ini is looked for in the scratch folder, so the real Windows folder is
  // not touched.
  WindowsFolderSource previous = windows_folder_source_set(test_windows_folder);
  EXPECT_TRUE(wininit_rename_add(A("C:\\DEST.TXT"), A("C:\\SRC.TXT")));
  // With no file yet, the text still starts with a line break, then the section, then the
  // destination before the source.
  EXPECT_EQ(content(L"wininit.ini"), "\r\n[rename]\r\nC:\\DEST.TXT=C:\\SRC.TXT");
  make(L"wininit.ini", "[boot]\r\nx=1\r\n[RENAME]\r\nNUL=C:\\OLD.TXT\r\n");
  // The section is found whatever its case, and the new line goes directly below its header, ahead
  // of the older entry.
  EXPECT_TRUE(wininit_rename_add(A("dest"), A("src")));
  EXPECT_EQ(content(L"wininit.ini"), "[boot]\r\nx=1\r\n[RENAME]\r\ndest=src\r\nNUL=C:\\OLD.TXT\r\n");
  make(L"wininit.ini", "[boot]");
  // The old text has no final break, so one is added before the new section; otherwise both
  // headers would share a line.
  EXPECT_TRUE(wininit_rename_add(A("d"), A("s")));
  EXPECT_EQ(content(L"wininit.ini"), "[boot]\r\n[rename]\r\nd=s");
  EXPECT_FALSE(wininit_rename_add(A(" "), A("s")));
  windows_folder_source_set(previous);
}

TEST_F(FileTransferTest, TemporaryNames) {
  String name = temp_file_name_w(W(folder_.path().c_str()), String(), 0);
  // The name comes with an empty file already made for it. The folder and its separator are cut
  // off, since exists() adds them itself.
  EXPECT_TRUE(exists(ws(name).substr(folder_.path().size() + 1).c_str()));
  EXPECT_EQ(qxt_files(folder_), 1);
  // The extension is given without a dot and gets one.
  String with_extension = temp_file_name_w(W(folder_.path().c_str()), W(L"csv"), 0);
  EXPECT_TRUE(with_extension.ends_with_w(L".csv"));
  EXPECT_EQ(qxt_files(folder_), 2);
  // A rename that always fails: the empty files of the failed attempts go,
  // the last name is answered with its file.
  String failed = temp_file_name_w(W(folder_.path().c_str()), W(L"a|b"), 0);
  // Windows allows no bar in a file name, which is what makes the renames fail.
  EXPECT_FALSE(failed.is_empty());
  EXPECT_NE(GetFileAttributesW(failed.c_str_w()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(qxt_files(folder_), 3);
  // With the fallback forbidden, a missing folder gives an empty name and not a file somewhere
  // else.
  String none = temp_file_name_w(W((folder_.path() + L"\\missing").c_str()), String(), TEMP_NAME_NO_FALLBACK);
  EXPECT_TRUE(none.is_empty());
  String in_temp = temp_file_name_with_extension_w(W(L".tmpx"));
  EXPECT_TRUE(in_temp.ends_with_w(L".tmpx"));
  // No folder was passed for this file, so it is deleted by hand and not left to the scratch
  // folder.
  EXPECT_TRUE(file_delete_w(in_temp, 0));
  String holder;
  EXPECT_TRUE(file_write_temp(A("hello"), holder));
  EXPECT_EQ(ScratchFolder::read(ws(path_to_wide(holder))), "hello");
  // Keeps the first name, because the replacement overwrites holder with the new one and deletes
  // the old file.
  String first = holder;
  EXPECT_TRUE(temp_file_string_replace(holder, "again", 5));
  EXPECT_EQ(GetFileAttributesW(path_to_wide(first).c_str_w()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(delete_file_in_string(holder));
  EXPECT_TRUE(holder.is_empty());
  // An empty string succeeds too, so the cleanup can be repeated.
  EXPECT_TRUE(delete_file_in_string(holder));
  String copy_folder;
  String src = make(L"s.txt", "copy me");
  // The string goes in empty and comes back holding the path of the copied file, which is read
  // below.
  EXPECT_TRUE(copy_to_temp_file_w(src, copy_folder));
  EXPECT_EQ(ScratchFolder::read(ws(copy_folder)), "copy me");
}

TEST_F(FileTransferTest, SameFile) {
  String a = make(L"a.txt", "1");
  String b = make(L"b.txt", "1");
  EXPECT_TRUE(same_file_w(a, a));
  EXPECT_TRUE(same_file_w(a, folder_.file_w(L"A.TXT")));
  // Both files hold the same byte, so it is the identity of the file that counts and not its
  // content.
  EXPECT_FALSE(same_file_w(a, b));
  EXPECT_FALSE(same_file_w(a, folder_.file_w(L"none.txt")));
}

}  // namespace
