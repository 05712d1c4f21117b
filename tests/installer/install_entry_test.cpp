// Archive entries installed into a scratch folder: files, records, lists.
#include "installer/install_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "installer/installer_globals.h"
#include "installer/installer_texts.h"
#include "qx/system/file_ops.h"
#include "tests/installer/installer_test_support.h"

namespace {

// Installs made-up archive entries into a scratch folder named after the process id, and looks at
// what each leaves behind: the file on disk, the global uninstall list and the run lists. The
// globals are built in SetUp and destroyed in reverse in TearDown.
class InstallEntry : public ::testing::Test {
 protected:
  std::wstring base;
  InstallTargetFolders folders;
  InstallRunLists lists;
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    base = std::wstring(temp) + L"install_entry_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(base.c_str(), nullptr);
    CreateDirectoryW((base + L"\\shared").c_str(), nullptr);
    folders.install_w = wide_of(base.c_str());
    folders.shared_w = wide_of((base + L"\\shared").c_str());
    folders.uninstall_data_w = wide_of((base + L"\\uninst").c_str());
    installer_settings.construct();
    setup_script.construct();
    uninstall_list.construct();
    uninstall_list_clear();
  }
  void TearDown() override {
    // A file that a test writes has to be listed here, since a leftover would keep
    // RemoveDirectoryW from removing its folder.
    for (const wchar_t* f : {L"\\a.txt", L"\\sub\\b.txt", L"\\shared\\s.dll", L"\\v.dll"})
      DeleteFileW((base + f).c_str());
    // Subfolders come before base, which can only go once it is empty.
    for (const wchar_t* d : {L"\\sub", L"\\shared", L""}) RemoveDirectoryW((base + d).c_str());
    uninstall_list.destroy();
    setup_script.destroy();
    installer_settings.destroy();
  }
  SetupFileEntry entry(uint32_t type, uint32_t flags, const char* name, const char* data) const {
    SetupFileEntry e;
    e.type = type;
    e.flags = flags;
    e.name = bytes_of(name);
    e.data = bytes_of(data);
    e.attributes = 0xFFFFFFFFu;
    e.time.year = 2026;
    e.time.month = 5;
    e.time.day = 1;
    e.time.hour = 10;
    e.time.minute = 0;
    e.time.second = 0;
    return e;
  }
  std::string list() const { return std_of(uninstall_list->text); }
  std::string n(const std::wstring& s) const { return std::string(s.begin(), s.end()); }
  std::string bytes(const wchar_t* f) const {
    String b;
    file_load_w(wide_of((base + f).c_str()), b);
    return std_of(b);
  }
};

TEST_F(InstallEntry, PlainFilesAreWrittenAndRecorded) {
  String failures;
  EXPECT_EQ(install_archive_entry(entry(0, 0, "a.txt", "A"), folders, lists, failures), ENTRY_WRITTEN);
  EXPECT_EQ(install_archive_entry(entry(0, 0, "sub\\b.txt", "B"), folders, lists, failures), ENTRY_WRITTEN);
  EXPECT_TRUE(failures.is_empty());
  EXPECT_EQ(bytes(L"\\a.txt"), "A");
  EXPECT_EQ(bytes(L"\\sub\\b.txt"), "B");
  // The order matters: the folder line, marked with ~, stands before the file inside it. The
  // scratch folder gets no line because it is the install folder.
  EXPECT_EQ(list(), n(base) + "\\a.txt\r\n~" + n(base) + "\\sub\r\n" + n(base) + "\\sub\\b.txt\r\n");
  // Installed paths are kept in lower case, so a lookup must lower its key first.
  String lower = wide_of((base + L"\\a.txt").c_str());
  lower.to_lower_w();
  EXPECT_NE(lists.installed_paths.value_find(lower), nullptr);
}

TEST_F(InstallEntry, SkippedEntryLeavesNoTraceButSharedOnesAreCounted) {
  String failures;
  // 0x04 has 1 in the mode bits (0x04 >> 2 = 1), which means skip whatever is on disk.
  EXPECT_EQ(install_archive_entry(entry(0, 0x04, "a.txt", "A"), folders, lists, failures), ENTRY_NOT_WRITTEN);
  EXPECT_EQ(GetFileAttributesW((base + L"\\a.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(list(), "");
  // Same flags, but type 1 is shared: the path goes into shared_files even though nothing is
  // written.
  EXPECT_EQ(install_archive_entry(entry(1, 0x04, "s.dll", "S"), folders, lists, failures), ENTRY_NOT_WRITTEN);
  ASSERT_EQ(lists.shared_files.count, 1);
  EXPECT_EQ(std_of(*lists.shared_files[0]), n(base) + "\\shared\\s.dll");
  EXPECT_TRUE(failures.is_empty());
}

TEST_F(InstallEntry, KeptVersionedFileIsStillRecorded) {
  String failures;
  SetupFileEntry e = entry(9, 0, "v.dll", "new");
  // The label is read as the version for this type, while for a shortcut entry it gives the name.
  e.label = bytes_of("1.0");
  file_save_w(wide_of((base + L"\\v.dll").c_str()), bytes_of("old"));
  // No version resource in the old file: the dates decide; the old one is
  // newer (written now).
  EXPECT_EQ(install_archive_entry(e, folders, lists, failures), ENTRY_NOT_WRITTEN);
  EXPECT_EQ(bytes(L"\\v.dll"), "old");
  EXPECT_EQ(list(), n(base) + "\\v.dll\r\n");
  // Type 6 goes to the system folder, so system_w is pointed at the install folder to meet the
  // same v.dll. The old file is kept again, but this type isn't a removal kind and leaves no
  // record.
  e.type = 6;
  uninstall_list_clear();
  uninstall_list->text.clear();
  folders.system_w = folders.install_w;
  EXPECT_EQ(install_archive_entry(e, folders, lists, failures), ENTRY_NOT_WRITTEN);
  EXPECT_EQ(list(), "");
}

TEST_F(InstallEntry, ShortcutRecordsOfPlainAndStartupEntries) {
  String failures;
  SetupFileEntry plain = entry(0, ENTRY_START_MENU_SHORTCUT | ENTRY_PERMANENT, "a.txt", "A");
  plain.label = bytes_of("Tabby \xc3\xa9");
  plain.arguments = bytes_of("/x");
  plain.aux = bytes_of("C:\\work");
  EXPECT_EQ(install_archive_entry(plain, folders, lists, failures), ENTRY_WRITTEN);
  // No shortcut flag, so nothing is added to shortcuts; the count of 2 below comes from the first
  // entry and the last.
  EXPECT_EQ(install_archive_entry(entry(0, 0, "sub\\b.txt", "B"), folders, lists, failures), ENTRY_WRITTEN);
  SetupFileEntry startup = entry(5, 0x04, "sub\\b.txt", "B");  // skipped: no shortcut either
  EXPECT_EQ(install_archive_entry(startup, folders, lists, failures), ENTRY_NOT_WRITTEN);
  // Flags of 0 select the normal mode. Type 5 yields a startup shortcut by its type, without a
  // flag.
  startup.flags = 0;
  EXPECT_EQ(install_archive_entry(startup, folders, lists, failures), ENTRY_WRITTEN);
  ASSERT_EQ(lists.shortcuts.count, 2);
  const ShortcutEntry& s = *lists.shortcuts[0];
  EXPECT_TRUE(s.start_menu);
  EXPECT_FALSE(s.desktop);
  EXPECT_FALSE(s.startup);
  EXPECT_TRUE(s.permanent);
  EXPECT_EQ(wstd_of(s.target_w), base + L"\\a.txt");
  EXPECT_EQ(std_of(s.name), "Tabby \xc3\xa9");
  EXPECT_EQ(std_of(s.arguments), "/x");
  EXPECT_EQ(std_of(s.working_folder), "C:\\work");
  EXPECT_TRUE(lists.shortcuts[1]->startup);
  EXPECT_EQ(wstd_of(lists.shortcuts[1]->target_w), base + L"\\sub\\b.txt");
}

TEST_F(InstallEntry, NamesLeavingTheirFolderAreRefused) {
  String failures;
  EXPECT_EQ(install_archive_entry(entry(0, 0, "..\\..\\evil.txt", "E"), folders, lists, failures), ENTRY_REFUSED);
  // The message quotes the name as it stands in the archive, not a resolved path.
  EXPECT_NE(std_of(failures).find("Not installed: ..\\..\\evil.txt\r\n"), std::string::npos);
  EXPECT_EQ(list(), "");
}

}  // namespace
