// One entry's folder and the texts it adds to the run's lists.
#include "installer/install_entry_steps.h"

#include <gtest/gtest.h>

#include <string>

#include "installer/installer_globals.h"
#include "installer/installer_texts.h"
#include "qx/system/file_ops.h"
#include "tests/installer/installer_test_support.h"

namespace {

// Works in a folder of its own under the temp path, with the process id in its name so that
// parallel runs don't meet. The globals are constructed in SetUp and destroyed in reverse order.
class InstallEntryFolder : public ::testing::Test {
 protected:
  std::wstring base;
  void SetUp() override {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    base = std::wstring(folder) + L"install_entry_steps_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(base.c_str(), nullptr);
    installer_settings.construct();
    setup_script.construct();
    uninstall_list.construct();
    uninstall_list_clear();
    setup_script->language_names_w.add_new()->assign_w(L"English");
    // The next line writes through the stored entry, so the slot has to exist first.
    installer_text_slot(30);
    *setup_script->texts_w[TEXT_FOLDER_NOT_CREATED] = wide_of(L"Could not create");
  }
  void TearDown() override {
    DeleteFileW((base + L"\\blocked").c_str());
    // Deepest first: RemoveDirectoryW only removes an empty folder.
    RemoveDirectoryW((base + L"\\a\\b").c_str());
    RemoveDirectoryW((base + L"\\a").c_str());
    RemoveDirectoryW(base.c_str());
    uninstall_list.destroy();
    setup_script.destroy();
    installer_settings.destroy();
  }
  String w(const std::wstring& s) const { return wide_of(s.c_str()); }
  // Cuts each character to one byte, so it holds for ASCII paths only.
  std::string narrow(const std::wstring& s) const { return std::string(s.begin(), s.end()); }
};

TEST_F(InstallEntryFolder, MadeAndRecordedButNotTheInstallFolder) {
  String failures;
  // The target's folder is base itself. The trailing backslash on the install folder must not make
  // the two look different, or the install folder would be listed for removal.
  EXPECT_TRUE(install_entry_folder_create(w(base + L"\\x.txt"), w(base + L"\\"), true, failures));
  EXPECT_TRUE(uninstall_list->text.is_empty());
  EXPECT_TRUE(install_entry_folder_create(w(base + L"\\a\\b\\x.txt"), w(base), false, failures));
  EXPECT_NE(GetFileAttributesW((base + L"\\a\\b").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(uninstall_list->text.is_empty());
  // The folder exists since the call above, yet it is recorded now that the flag asks for it: one
  // line with ~ in front, for \a\b but not for \a.
  EXPECT_TRUE(install_entry_folder_create(w(base + L"\\a\\b\\y.txt"), w(base), true, failures));
  EXPECT_EQ(std_of(uninstall_list->text), "~" + narrow(base) + "\\a\\b\r\n");
  EXPECT_TRUE(failures.is_empty());
}

TEST_F(InstallEntryFolder, AFileInTheWayRefusesTheEntry) {
  file_save_w(w(base + L"\\blocked"), bytes_of("x"));
  // Starts with text so the test shows that the failure is appended and doesn't replace what was
  // there.
  String failures = bytes_of("before\r\n");
  EXPECT_FALSE(install_entry_folder_create(w(base + L"\\blocked\\x.txt"), w(base), true, failures));
  EXPECT_EQ(std_of(failures), "before\r\nCould not create " + narrow(base) +
                                  "\\blocked\r\nCannot create directory because there is a file with the same "
                                  "name.\r\n\r\nNot installed: " +
                                  narrow(base) + "\\blocked\\x.txt\r\n\r\n");
  EXPECT_TRUE(uninstall_list->text.is_empty());
}

TEST(InstallEntryLists, SharedFontAndPackageTexts) {
  Deque<String> shared;
  // A mark other than 0 goes directly after the path; 0 adds nothing.
  shared_file_list_add(shared, wide_of(L"C:\\windows\\system32\\a.dll"), '^');
  shared_file_list_add(shared, wide_of(L"C:\\Common\\b.dll"), 0);
  ASSERT_EQ(shared.count, 2);
  EXPECT_EQ(std_of(*shared[0]), "C:\\windows\\system32\\a.dll^");
  EXPECT_EQ(std_of(*shared[1]), "C:\\Common\\b.dll");
  String fonts;
  // Each font adds two quoted texts, each followed by a space, so the list ends with one.
  font_list_add(fonts, bytes_of("Tabby Sans"), bytes_of("tabby.ttf"));
  font_list_add(fonts, bytes_of("Mono"), bytes_of("m.ttf"));
  EXPECT_EQ(std_of(fonts), "\"Tabby Sans\" \"tabby.ttf\" \"Mono\" \"m.ttf\" ");
  String packages;
  package_removal_add(packages, wide_of(L"C:\\Apps\\x.msi"), 3);
  EXPECT_EQ(std_of(packages), "\"C:\\Apps\\x.msi\",3\r\n");
}

}  // namespace
