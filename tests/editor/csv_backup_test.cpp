// Backups before a save: the names made from paths and back, the folder,
// one backup for unchanged saves, the rotation of older generations and
// the paths too long to name, in a scratch folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "editor/csv_backup.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_folders.h"
#include "tests/support/scratch_folder.h"

namespace {

String backup_test_wide(const std::wstring& text) {
  String s;
  s.assign_w(text.c_str());
  return s;
}

std::wstring backup_test_text_w(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }

std::string backup_test_text(const String& s) { return std::string(s.data ? s.data : "", s.length); }

TEST(CsvBackup, NamesFromPathsAndBack) {
  struct NameCase {
    std::wstring path;
    std::string name;
    std::wstring back;  // the path the name gives back
  } cases[] = {
      {L"C:\\a.csv", "633A5C612E637376", L"c:\\a.csv"},
      {L"C:\\Data\\A.CSV", "633A5C646174615C612E637376", L"c:\\data\\a.csv"},
      {L"C:\\\u00E9.csv", "633A5CE92E637376", L"c:\\\u00E9.csv"},
      {L"C:\\\u4E00.csv", "7C633A5CE4B8802E637376", L"c:\\\u4E00.csv"},
  };
  for (const NameCase& c : cases) {
    String name;
    ASSERT_TRUE(backup_name_for_path(backup_test_wide(c.path), name));
    EXPECT_EQ(backup_test_text(name), c.name);
    ASSERT_TRUE(backup_name_to_path(name));
    EXPECT_EQ(backup_test_text_w(name), c.back);
  }
}

TEST(CsvBackup, NameLengthLimitAndBadNames) {
  // 127 bytes of path give 254 digits; 128 bytes would give 256.
  std::wstring path = L"C:\\" + std::wstring(124, L'x');
  String name;
  EXPECT_TRUE(backup_name_for_path(backup_test_wide(path), name));
  EXPECT_EQ(name.length, 254);
  EXPECT_FALSE(backup_name_for_path(backup_test_wide(path + L"y"), name));
  EXPECT_TRUE(name.is_empty());
  for (const char* bad : {"633", "6G", "zz"}) {
    String text(bad);
    EXPECT_FALSE(backup_name_to_path(text)) << bad;
    EXPECT_EQ(backup_test_text(text), bad);
  }
}

TEST(CsvBackup, FolderUnderApplicationData) {
  std::wstring folder = backup_test_text_w(document_backups_folder_w());
  std::wstring app = backup_test_text_w(app_data_folder_w());
  EXPECT_EQ(folder, app + L"\\Document Backups\\CSV");
}

struct BackupPlace {
  ScratchFolder scratch;
  std::wstring file = scratch.file(L"doc.csv");
  std::wstring folder = scratch.file(L"Backups\\CSV");
  std::wstring stem() const {
    String name;
    backup_name_for_path(backup_test_wide(file), name);
    return folder + L"\\" + std::wstring(name.data, name.data + name.length);
  }
  bool backup() { return backup_file_w(backup_test_wide(file), backup_test_wide(folder)); }
};

TEST(CsvBackup, GenerationsAndUnchangedSaves) {
  BackupPlace p;
  // A missing file has nothing to back up.
  EXPECT_FALSE(p.backup());
  EXPECT_FALSE(ScratchFolder::exists(p.folder));
  // The first backup makes the folder (with its parent) and ".bk0".
  ScratchFolder::write(p.file, "one");
  ASSERT_TRUE(p.backup());
  EXPECT_EQ(ScratchFolder::read(p.stem() + L".bk0"), "one");
  // Unchanged: still one backup.
  ASSERT_TRUE(p.backup());
  EXPECT_FALSE(ScratchFolder::exists(p.stem() + L".bk1"));
  // Changed twice in quick succession: each older content moves up a level.
  const char* contents[] = {"two", "three"};
  for (const char* content : contents) {
    ScratchFolder::write(p.file, content);
    ASSERT_TRUE(p.backup()) << content;
  }
  EXPECT_EQ(ScratchFolder::read(p.stem() + L".bk0"), "three");
  EXPECT_EQ(ScratchFolder::read(p.stem() + L".bk1"), "two");
  EXPECT_EQ(ScratchFolder::read(p.stem() + L".bk2"), "one");
  // No working copy stays behind.
  EXPECT_FALSE(ScratchFolder::exists(p.stem() + L".tmp"));
}

TEST(CsvBackup, ReadOnlyNewestIsReplaced) {
  BackupPlace p;
  ScratchFolder::write(p.file, "one");
  ASSERT_TRUE(p.backup());
  SetFileAttributesW((p.stem() + L".bk0").c_str(), FILE_ATTRIBUTE_READONLY);
  ScratchFolder::write(p.file, "two");
  ASSERT_TRUE(p.backup());
  EXPECT_EQ(ScratchFolder::read(p.stem() + L".bk0"), "two");
  EXPECT_EQ(ScratchFolder::read(p.stem() + L".bk1"), "one");
}

TEST(CsvBackup, PathTooLongToName) {
  ScratchFolder scratch;
  std::wstring file = scratch.file(std::wstring(130, L'n') + L".csv");
  ASSERT_TRUE(ScratchFolder::write(file, "data"));
  SetLastError(0);
  EXPECT_FALSE(backup_file_w(backup_test_wide(file), backup_test_wide(scratch.file(L"Backups"))));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_PATHNAME));
  EXPECT_EQ(GetLastError(), 161u);
}

TEST(CsvBackup, PathTextForm) {
  BackupPlace p;
  ScratchFolder::write(p.file, "text");
  String path = path_from_wide(backup_test_wide(p.file));
  String folder = path_from_wide(backup_test_wide(p.folder));
  ASSERT_TRUE(backup_before_save(path, folder));
  EXPECT_EQ(ScratchFolder::read(p.stem() + L".bk0"), "text");
}

}  // namespace
