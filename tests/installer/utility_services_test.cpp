// The PATH edit on a scratch machine root, the folder icon, INI writes,
// disk space and drives, and the log lines of the logged services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/install_log_writer.h"
#include "installer/installer_globals.h"
#include "installer/utility_services.h"
#include "qx/system/folders.h"
#include "qx/system/path_text.h"
#include "tests/installer/installer_test_support.h"
#include "tests/installer/registry_scratch.h"
#include "tests/support/scratch_folder.h"

namespace {

std::vector<std::wstring> log_lines;
void log_capture(const String& text_w) { log_lines.push_back(wstd_of(text_w)); }

// The system environment key below a scratch key that stands for HKLM.
class PathEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    log_lines.clear();
    previous_log = install_log_append_set(log_capture);
    ASSERT_TRUE(scratch.make(SYSTEM_ENVIRONMENT_KEY));
    // The scratch key's own base is opened, so the same subkey path that is valid below HKLM leads
    // to the scratch copy.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, scratch.sub(L"").c_str(), 0, KEY_ALL_ACCESS, &root), 0);
    previous_root = installer_machine_root_set(root);
    installer_settings.construct();
    installer_settings->install_folder_w = wide_of(folder.path().c_str());
    // add_folder_to_path refuses a folder that does not exist, so "bin" has to be on disk before
    // the table runs.
    ASSERT_TRUE(CreateDirectoryW(folder.file(L"bin").c_str(), nullptr));
  }
  void TearDown() override {
    installer_settings.destroy();
    installer_machine_root_set(previous_root);
    install_log_append_set(previous_log);
    RegCloseKey(root);
  }
  void path_set(const std::wstring& value) {
    // The size is in bytes and includes the terminator: "C:\a" has 4 characters, so (4 + 1) * 2
    // gives 10.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, scratch.sub(SYSTEM_ENVIRONMENT_KEY).c_str(), L"Path", REG_EXPAND_SZ,
                              value.c_str(), static_cast<DWORD>((value.size() + 1) * 2)),
              0);
  }
  std::wstring path_get(DWORD* type = nullptr) {
    std::wstring text;
    scratch.get(SYSTEM_ENVIRONMENT_KEY, L"Path", &text, type);
    return text;
  }
  RegistryScratch scratch;
  ScratchFolder folder;
  HKEY root = nullptr;
  HKEY previous_root = nullptr;
  InstallLogAppend previous_log = nullptr;
};

TEST_F(PathEdit, AddAndRemoveByTable) {
  std::wstring bin = folder.file(L"bin");
  // Each row gives the whole PATH before and after one call. The row for another case swaps the
  // first letter of the folder for a small "c", so on drive C: the entry differs only in case and
  // must count as present. Removal takes exactly one separator along, so neither an empty entry
  // nor a trailing semicolon remains.
  struct {
    const char* name;
    bool add;
    std::wstring before, after;
  } cases[] = {
      {"added with a separator", true, L"C:\\a", L"C:\\a;" + bin},
      {"added after a final separator", true, L"C:\\a;", L"C:\\a;" + bin},
      {"already last without a separator", true, L"C:\\a;" + bin, L"C:\\a;" + bin},
      {"already inside in another case", true, L"C:\\A;" + std::wstring(L"c") + bin.substr(1) + L";D:\\d",
       L"C:\\A;" + std::wstring(L"c") + bin.substr(1) + L";D:\\d"},
      {"removed from the middle with its separator", false, L"C:\\a;" + bin + L";D:\\d", L"C:\\a;D:\\d"},
      {"removed from the end with the separator before", false, L"C:\\a;" + bin, L"C:\\a"},
      {"removing what is not there", false, L"C:\\a;D:\\d", L"C:\\a;D:\\d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    path_set(c.before);
    // "bin" is relative and is resolved against install_folder_w from SetUp, which is why the full
    // path turns up in the result.
    EXPECT_TRUE(add_folder_to_path(c.add, wide_of(L"bin")).is_empty());
    DWORD type = 0;
    EXPECT_EQ(path_get(&type), c.after);
    // The value must stay REG_EXPAND_SZ after the rewrite, as entries such as %SystemRoot% are
    // expanded only for that type.
    EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
  }
  // An absolute folder is taken as it is.
  path_set(L"C:\\a");
  add_folder_to_path(true, wide_of(bin.c_str()));
  EXPECT_EQ(path_get(), L"C:\\a;" + bin);
  EXPECT_TRUE(log_lines.empty());
}

TEST_F(PathEdit, MissingFolderIsLoggedAndEmptyPathLeftAlone) {
  path_set(L"C:\\a");
  add_folder_to_path(true, wide_of(L"missing"));
  EXPECT_EQ(path_get(), L"C:\\a");
  ASSERT_EQ(log_lines.size(), 1u);
  // The log names the resolved path, not the relative "missing" that was passed in.
  EXPECT_EQ(log_lines[0], L"Couldn't add \"" + folder.file(L"missing") + L"\" to the PATH because it does not exist.\r\n");
  // The folder exists this time, so only the empty value can be the reason that nothing is added.
  path_set(L"");
  add_folder_to_path(true, wide_of(L"bin"));
  EXPECT_EQ(path_get(), L"");
}

TEST(FolderIcon, DesktopIniAttributesAndUninstallList) {
  ScratchFolder folder;
  // The list has to exist before folder_icon_set runs, which records the icon in it.
  uninstall_list.construct();
  std::wstring icon = folder.file(L"product.ico");
  ASSERT_TRUE(folder_icon_set(wide_of(folder.path().c_str()), wide_of(icon.c_str())));
  std::wstring ini = folder.file(L"Desktop.ini");
  wchar_t text[MAX_PATH] = {};
  GetPrivateProfileStringW(L".ShellClassInfo", L"IconFile", L"", text, MAX_PATH, ini.c_str());
  EXPECT_EQ(std::wstring(text), icon);
  GetPrivateProfileStringW(L".ShellClassInfo", L"IconIndex", L"", text, MAX_PATH, ini.c_str());
  EXPECT_EQ(std::wstring(text), L"0");
  // Explorer looks at Desktop.ini only in folders marked system or read-only, so without this
  // attribute the icon would not show.
  EXPECT_TRUE(GetFileAttributesW(folder.path().c_str()) & FILE_ATTRIBUTE_SYSTEM);
  DWORD ini_attributes = GetFileAttributesW(ini.c_str());
  EXPECT_TRUE(ini_attributes & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(ini_attributes & FILE_ATTRIBUTE_SYSTEM);
  EXPECT_NE(std_of(uninstall_list->text).find("product.ico\r\n"), std::string::npos);
  SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
  uninstall_list.destroy();
}

TEST(IniWrite, WritesAndDeletesInPathText) {
  ScratchFolder folder;
  String file = path_from_wide(folder.file_w(L"settings.ini"), 0);
  ASSERT_TRUE(ini_write_w("Main", "Key", "Value", file));
  wchar_t text[64] = {};
  GetPrivateProfileStringW(L"Main", L"Key", L"none", text, 64, folder.file(L"settings.ini").c_str());
  EXPECT_EQ(std::wstring(text), L"Value");
  // A null value deletes the key, so the next read falls back to its default "none".
  ASSERT_TRUE(ini_write_w("Main", "Key", nullptr, file));
  GetPrivateProfileStringW(L"Main", L"Key", L"none", text, 64, folder.file(L"settings.ini").c_str());
  EXPECT_EQ(std::wstring(text), L"none");
  // No file: "WIN.INI" (of the test's own system folder), cleaned up after.
  ASSERT_TRUE(ini_write_w("TabbyTest", "Key", "InWin", String()));
  GetPrivateProfileStringW(L"TabbyTest", L"Key", L"none", text, 64, L"WIN.INI");
  EXPECT_EQ(std::wstring(text), L"InWin");
  // A null key name removes the whole section, so no empty [TabbyTest] stays behind.
  WritePrivateProfileStringW(L"TabbyTest", nullptr, nullptr, L"WIN.INI");
}

// Takes the place of the cluster query and knows only drive q. It reports 8 sectors of 512 bytes,
// 1000 free clusters and 5000 in all, which makes 4,096,000 bytes free of 20,480,000.
BOOL WINAPI cluster_space(LPCSTR root, LPDWORD sectors, LPDWORD bytes, LPDWORD free_clusters, LPDWORD clusters) {
  if (root[0] != 'q') return FALSE;  // the letter as the path gives it
  *sectors = 8;
  *bytes = 512;
  *free_clusters = 1000;
  *clusters = 5000;
  return TRUE;
}

TEST(DiskSpace, DriveLetterClusterProductAndUnknown) {
  EXPECT_EQ(disk_free_space(String("relative\\path")), DISK_SPACE_UNKNOWN);
  EXPECT_EQ(disk_free_space(String("")), DISK_SPACE_UNKNOWN);
  uint64_t total = 0;
  uint64_t free_bytes = disk_free_space(String("C:\\windows"), &total);
  EXPECT_NE(free_bytes, DISK_SPACE_UNKNOWN);
  // Total and free space come from one call, so the total can't be the smaller.
  EXPECT_GE(total, free_bytes);

  DiskSpaceFunctions old_system;
  old_system.free_space = cluster_space;
  // The table is a local variable, so the previous one must be set again before this test returns.
  const DiskSpaceFunctions* previous = disk_space_functions_set(&old_system);
  EXPECT_EQ(disk_free_space(String("q:\\x"), &total), 8ull * 512 * 1000);
  EXPECT_EQ(total, 8ull * 512 * 5000);
  // The replacement answers FALSE for R, and a failed query must give the unknown value, not 0,
  // which would read as a full disk.
  EXPECT_EQ(disk_free_space(String("R:\\x")), DISK_SPACE_UNKNOWN);
  disk_space_functions_set(previous);
}

TEST(Drives, TextAndKinds) {
  EXPECT_EQ(std_of(drive_text(String("c:\\x"))), "c:");
  // A network share has no drive letter, so the text is empty.
  EXPECT_EQ(std_of(drive_text(String("\\\\server\\share"))), "");
  // Expects the machine that runs the test to have C: as a fixed disk.
  EXPECT_EQ(drive_kind(String("C:\\")), DRIVE_KIND_PRESENT | DRIVE_KIND_FIXED);
  EXPECT_FALSE(drive_is_network(String("C:\\")));
  EXPECT_FALSE(drive_is_removable_media(String("C:\\")));
  EXPECT_FALSE(drive_is_network(String("relative")));
}

TEST(SmallValues, RegistryValueRecordAndProcessModules) {
  RegistryValueRecord record;
  record.name = String("n");
  record.value.int_set(5);
  record.reset();
  EXPECT_TRUE(record.name.is_empty());
  EXPECT_TRUE(record.value.is_empty());
  ProcessModuleNames& names = process_module_names();
  EXPECT_NE(names.module_file_name_ex, nullptr);
  EXPECT_NE(names.query_information_process, nullptr);
  wchar_t path[MAX_PATH] = {};
  // A null module stands for the executable of the process, so a length above 0 shows that the
  // looked-up function really works.
  EXPECT_GT(names.module_file_name_ex(GetCurrentProcess(), nullptr, path, MAX_PATH), 0u);
}

}  // namespace
