// The self-deleting batch: its text, and a real run over a copied
// uninstaller in a scratch folder.
#include <gtest/gtest.h>

#include <string>

#include "installer/installer_globals.h"
#include "installer/self_delete_batch.h"
#include "qx/system/environment.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "qx/system/folders.h"
#include "tests/installer/installer_test_support.h"

namespace {

// Checks the self-deleting batch first as exact text, then by running it. The text tests pass
// fixed paths to the generator and compare the commands and their order: delete the uninstaller in
// a bounded retry loop, remove folders from the innermost outwards, and delete the batch last. The
// run test builds a real folder tree, passes the folders in through the global installer settings,
// and looks at what is left on disk. The settings must therefore be constructed before the run and
// destroyed after it.
TEST(SelfDeleteBatch, TextRemovesTheUninstallerItsFoldersAndItself) {
  String text = self_delete_batch_text(wide_of(L"C:\\App 100%\\un\\sub\\uninstall.exe"), wide_of(L"C:\\App 100%"),
                                       wide_of(L"un\\sub"), wide_of(L"C:\\Temp\\delunins.bat"));
  // In a batch file a single percent sign starts a variable, so "100%" has to be written "100%%"
  // to reach del and rd as "100%". The quotes keep the blank in the folder name from splitting the
  // path.
  const std::wstring u = L"\"C:\\App 100%%\\un\\sub\\uninstall.exe\"";
  std::wstring expected = L"set DelTries=0\r\n:Repeat\r\ndel " + u + L"\r\nif not exist " + u +
                          L" goto Removed\r\nset /a DelTries+=1\r\nif %DelTries% GEQ " +
                          std::to_wstring(SELF_DELETE_TRIES) + L" goto Removed\r\nping -n 2 127.0.0.1 >nul\r\n" +
                          L"goto Repeat\r\n:Removed\r\nping -n 4 127.0.0.1 >nul\r\n" +
                          L"rd \"C:\\App 100%%\\un\\sub\"\r\nrd \"C:\\App 100%%\\un\"\r\nrd \"C:\\App 100%%\"\r\n" +
                          L"del \"C:\\Temp\\delunins.bat\"\r\n";
  EXPECT_EQ(wstd_of(text), expected);
}

TEST(SelfDeleteBatch, WithoutSubfolderOnlyTheInstallFolderGoes) {
  std::wstring text = wstd_of(
      self_delete_batch_text(wide_of(L"C:\\App\\u.exe"), wide_of(L"C:\\App\\"), String(), wide_of(L"C:\\T\\d.bat")));
  // With an empty subfolder exactly one rd stands between the last ping and the del. The trailing
  // backslash of the install folder stays as it was passed in.
  EXPECT_NE(text.find(L"127.0.0.1 >nul\r\nrd \"C:\\App\\\"\r\ndel \"C:\\T\\d.bat\"\r\n"), std::wstring::npos)
      << std::string(text.begin(), text.end());
  // No CHOICE timer: some command interpreters return from it at once.
  EXPECT_EQ(text.find(L"CHOICE"), std::wstring::npos);
}

// Folders the installation made above the install folder go after it.
TEST(SelfDeleteBatch, ParentsOfTheInstallFolderGoLast) {
  // Parents are listed innermost first. Plain rd removes only empty folders, so "Maker" can go
  // only after "Suite", and "Suite" only after "App".
  Array<String> parents;
  parents.add(wide_of(L"C:\\Programs\\Maker\\Suite"));
  parents.add(wide_of(L"C:\\Programs\\Maker"));
  std::wstring text = wstd_of(self_delete_batch_text(wide_of(L"C:\\Programs\\Maker\\Suite\\App\\u.exe"),
                                                     wide_of(L"C:\\Programs\\Maker\\Suite\\App"), String(),
                                                     wide_of(L"C:\\T\\d.bat"), &parents));
  EXPECT_NE(text.find(L"rd \"C:\\Programs\\Maker\\Suite\\App\"\r\nrd \"C:\\Programs\\Maker\\Suite\"\r\n"
                      L"rd \"C:\\Programs\\Maker\"\r\ndel \"C:\\T\\d.bat\"\r\n"),
            std::wstring::npos)
      << std::string(text.begin(), text.end());
}

String child(const String& folder, const wchar_t* name) {
  String r = folder;
  r.append_wchar(L'\\');
  r.append_w(name);
  return r;
}

// The batch deletes a copied uninstaller and the empty folders; a file of
// the user's keeps the install folder.
TEST(SelfDeleteBatch, RunDeletesTheCopiedUninstaller) {
  for (bool user_file : {false, true}) {
    installer_settings.construct();
    String scratch = temp_folder_w();
    // The backslash is dropped here because the next line brings its own.
    scratch.drop_suffix_char_w(L'\\');
    scratch.append_w(L"\\self_delete_test");
    String app = child(scratch, L"App");
    String sub = child(child(app, L"un"), L"sub");
    create_folder_w(scratch);
    create_folder_w(app);
    create_folder_w(child(app, L"un"));
    create_folder_w(sub);
    String uninstaller = child(sub, L"uninstall.exe");
    ASSERT_EQ(file_save_bytes_w(uninstaller, "MZ", 2), 0);
    String user = child(app, L"mine.txt");
    if (user_file) file_save_bytes_w(user, "x", 1);
    installer_settings->install_folder_w = app;
    installer_settings->uninstall_subdir_w = wide_of(L"un\\sub");
    String batch = child(scratch, L"delunins.bat");
    // The checks below follow without any wait, so they rely on the batch having finished when
    // this call returns.
    EXPECT_TRUE(self_delete_batch_start(uninstaller, batch, true));
    EXPECT_FALSE(path_exists_w(uninstaller));
    EXPECT_FALSE(path_exists_w(sub));
    EXPECT_FALSE(path_exists_w(child(app, L"un")));
    // With mine.txt present, rd refuses the non-empty folder and App stays; without it App goes
    // too.
    EXPECT_EQ(path_exists_w(app), user_file);
    EXPECT_FALSE(path_exists_w(batch));
    delete_folder_tree_w(scratch);
    installer_settings.destroy();
  }
}

}  // namespace
