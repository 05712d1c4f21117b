// The uninstaller's pass over the uninstall list, over a scratch install
// folder and a scratch registry key.
#include <gtest/gtest.h>

#include <string>

#include "installer/install_parents.h"
#include "installer/installer_globals.h"
#include "installer/installer_texts.h"
#include "installer/uninstall_removal.h"
#include "qx/system/environment.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "qx/system/folders.h"
#include "qx/system/path_text.h"
#include "tests/installer/installer_test_support.h"
#include "tests/installer/registry_scratch.h"

namespace {

String child(const String& folder, const wchar_t* name) {
  String r = folder;
  r.append_wchar(L'\\');
  r.append_w(name);
  return r;
}

TEST(UninstallRemoval, SystemFoldersAreNeverClimbedInto) {
  EXPECT_TRUE(uninstall_folder_protected(wide_of(L"C:\\")));
  EXPECT_TRUE(uninstall_folder_protected(wide_of(L"C:")));
  EXPECT_TRUE(uninstall_folder_protected(windows_folder_w()));
  String temp = temp_folder_w();
  EXPECT_FALSE(uninstall_folder_protected(child(temp, L"anything")));
}

// Recorded files and keys go, a held file stays on the list and in the
// failure summary, the user's file keeps the install folder.
TEST(UninstallRemoval, ListGoesButWhatStays) {
  installer_settings.construct();
  setup_script.construct();
  failure_summary.construct();
  uninstall_list.construct();
  RegistryScratch scratch;
  scratch.make(L"recorded\\below");
  String app = temp_folder_w();
  app.drop_suffix_char_w(L'\\');
  app.append_w(L"\\uninstall_removal_test");
  String sub = child(app, L"sub");
  String deeper = child(sub, L"deeper");
  create_folder_w(app);
  create_folder_w(sub);
  create_folder_w(deeper);
  installer_settings->install_folder_w = app;
  String a = child(app, L"a.txt"), b = child(sub, L"b.txt"), c = child(deeper, L"c.txt");
  String mine = child(app, L"mine.txt"), held = child(app, L"held.txt");
  for (const String* f : {&a, &b, &c, &mine, &held}) file_save_bytes_w(*f, "x", 1);
  HANDLE hold = CreateFileW(held.c_str_w(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(hold, INVALID_HANDLE_VALUE);

  String list;
  list.append("~");
  list.append(path_from_wide(app));
  list.append("\r\n~");
  list.append(path_from_wide(deeper));
  list.append("\r\n~");
  list.append(path_from_wide(sub));
  list.append("\r\n^");
  list.append(scratch.full_ansi(L"recorded").c_str());
  list.append("\r\n");
  for (const String* f : {&a, &b, &c, &held}) {
    list.append(path_from_wide(*f));
    list.append("\r\n");
  }
  Deque<ConditionalDeleteRecord> no_rules;
  uninstall_list_remove(list, no_rules);
  CloseHandle(hold);

  EXPECT_FALSE(path_exists_w(a));
  EXPECT_FALSE(path_exists_w(b));
  EXPECT_FALSE(path_exists_w(deeper));
  EXPECT_FALSE(path_exists_w(sub));
  EXPECT_TRUE(path_exists_w(mine));
  EXPECT_TRUE(path_exists_w(held));
  EXPECT_FALSE(scratch.exists(L"recorded"));
  EXPECT_EQ(std_of(uninstall_list->text), std_of(path_from_wide(held)) + "\r\n");
  EXPECT_NE(std_of(*failure_summary).find(std_of(path_from_wide(held)) + "\r\n"), std::string::npos);

  delete_folder_tree_w(app);
  uninstall_list.destroy();
  failure_summary.destroy();
  setup_script.destroy();
  installer_settings.destroy();
}

// The start-menu folder and its empty parents go; a folder with something
// in it stops the climb.
// Installing into Maker\Suite\App where no Maker exists notes Maker\Suite
// and Maker; the uninstaller leaves them, deepest first, to its closing
// batch, since they hold the install folder until that batch removes it.
TEST(UninstallRemoval, ParentsTheInstallMadeAreLeftToTheBatch) {
  String scratch = child(temp_folder_w(), L"install_parents_test");
  delete_folder_tree_w(scratch);
  ASSERT_TRUE(create_folder_w(scratch));
  String maker = child(scratch, L"Maker");
  String suite = child(maker, L"Suite");
  String app = child(suite, L"App");
  install_parents_forget();
  install_parents_note(app);
  ASSERT_EQ(install_parents_noted().count, 2);
  EXPECT_EQ(wstd_of(*install_parents_noted().at(0)), wstd_of(suite));
  EXPECT_EQ(wstd_of(*install_parents_noted().at(1)), wstd_of(maker));
  ASSERT_TRUE(create_folder_w(app));
  // The install folder exists now: a later note keeps the list.
  install_parents_note(app);
  EXPECT_EQ(install_parents_noted().count, 2);
  String data = child(app, L"uninst");
  ASSERT_TRUE(create_folder_w(data));
  Array<String> folders;
  folders.add(maker);
  folders.add(data);
  folders.add(suite);
  uninstall_remove_folders(folders, app);
  EXPECT_FALSE(folder_exists_w(data));
  EXPECT_TRUE(folder_exists_w(app));
  ASSERT_EQ(uninstall_batch_folders().count, 2);
  EXPECT_EQ(wstd_of(*uninstall_batch_folders().at(0)), wstd_of(suite));
  EXPECT_EQ(wstd_of(*uninstall_batch_folders().at(1)), wstd_of(maker));
  // An existing folder has no missing parents.
  install_parents_forget();
  install_parents_note(app);
  EXPECT_EQ(install_parents_noted().count, 0);
  uninstall_batch_folders().clear();
  delete_folder_tree_w(scratch);
}

TEST(UninstallRemoval, StartMenuFolderClimbStopsAtAFolderThatStays) {
  String base = temp_folder_w();
  base.drop_suffix_char_w(L'\\');
  base.append_w(L"\\start_menu_test");
  String maker = child(base, L"Maker"), product = child(maker, L"Product");
  create_folder_w(base);
  create_folder_w(maker);
  create_folder_w(product);
  String other = child(base, L"other.lnk");
  file_save_bytes_w(other, "x", 1);
  uninstall_remove_start_menu_folder(product);
  EXPECT_FALSE(path_exists_w(product));
  EXPECT_FALSE(path_exists_w(maker));
  EXPECT_TRUE(path_exists_w(base));
  delete_folder_tree_w(base);
}

// The install folder tree is deleted, but never a drive root, the Windows
// folder or an empty name.
TEST(UninstallRemoval, InstallTreeDeletionRefusesSystemFolders) {
  failure_summary.construct();
  EXPECT_FALSE(uninstall_delete_install_tree(String()));
  EXPECT_FALSE(uninstall_delete_install_tree(wide_of(L"C:\\")));
  EXPECT_FALSE(uninstall_delete_install_tree(windows_folder_w()));
  EXPECT_TRUE(path_exists_w(windows_folder_w()));
  EXPECT_NE(std_of(*failure_summary).find("Refused to delete the folder \"C:\\\""), std::string::npos);
  String app = temp_folder_w();
  app.drop_suffix_char_w(L'\\');
  app.append_w(L"\\install_tree_test");
  create_folder_w(app);
  create_folder_w(child(app, L"inner"));
  file_save_bytes_w(child(child(app, L"inner"), L"f.txt"), "x", 1);
  EXPECT_TRUE(uninstall_delete_install_tree(app));
  EXPECT_FALSE(path_exists_w(app));
  failure_summary.destroy();
}

}  // namespace
