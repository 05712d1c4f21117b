/*
 * Runs the folder functions against the real file system and checks both their results and the
 * last error they leave. Tests that create or delete build their trees in a ScratchFolder, while
 * the refusal test works on the machine's own protected folders and puts a marker file in them.
 * Error checks first set the last error to a known value, so a stale one cannot pass. The drive
 * tests expect C: to be a fixed disk.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "qx/system/file_transfer.h"
#include "qx/system/folders.h"
#include "qx/system/shell_folders.h"
#include "system_test_support.h"

namespace {

TEST(Folders, CreateChains) {
  ScratchFolder folder;
  String deep = W((folder.path() + L"\\one\\two\\three").c_str());
  EXPECT_TRUE(create_folder_w(deep));
  EXPECT_TRUE(folder_exists_w(deep));
  SetLastError(0xBEEF);
  EXPECT_TRUE(create_folder_w(deep));
  EXPECT_EQ(GetLastError(), 0xBEEFu);  // CreateDirectoryW was not called
  SetLastError(0);
  // A path of blanks fails with ERROR_DIRECTORY; the reset above rules out a leftover code.
  EXPECT_FALSE(create_folder_w(W(L"  ")));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIRECTORY);
  // Only the parent is made: x exists afterwards and is empty, so file.txt itself was not created.
  EXPECT_TRUE(create_folder_for_file_w(W((folder.path() + L"\\x\\file.txt").c_str())));
  EXPECT_TRUE(folder_exists_w(W((folder.path() + L"\\x").c_str())));
  EXPECT_TRUE(folder_is_empty_w(W((folder.path() + L"\\x").c_str())));
  EXPECT_FALSE(folder_is_empty_w(W((folder.path() + L"\\one").c_str())));
  // An empty path counts as an empty folder, although folder_exists_w says no to it.
  EXPECT_TRUE(folder_is_empty_w(String()));
}

TEST(Folders, ExistenceDoesNotChangeTheCurrentFolder) {
  ScratchFolder folder;
  String before = current_directory_w();
  EXPECT_TRUE(folder_exists_w(W(folder.path().c_str())));
  // A probe that entered the folder to test it would show up here as a changed current directory.
  EXPECT_TRUE(current_directory_w().equals_w(before));
  EXPECT_FALSE(folder_exists_w(W((folder.path() + L"\\none").c_str())));
  ScratchFolder::write(folder.file(L"f.txt"), "x");
  EXPECT_FALSE(folder_exists_w(folder.file_w(L"f.txt")));
  EXPECT_FALSE(folder_exists_w(W(L"")));
}

TEST(Folders, RemoveFolder) {
  ScratchFolder folder;
  SetLastError(0);
  EXPECT_FALSE(remove_folder_w(W(L"C:\\")));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_PATHNAME);
  std::wstring sub = folder.file(L"s");
  CreateDirectoryW(sub.c_str(), nullptr);
  ScratchFolder::write(sub + L"\\Thumbs.db", "x");
  ScratchFolder::write(sub + L"\\desktop.ini", "x");
  // With the flag, Thumbs.db and desktop.ini count as content and block the removal. The next call
  // omits the flag, so the same two files no longer stand in the way, and it also accepts a
  // trailing backslash.
  EXPECT_FALSE(remove_folder_w(W(sub.c_str()), REMOVE_FOLDER_KEEP_SHELL_FILES));
  EXPECT_TRUE(remove_folder_w(W((sub + L"\\").c_str())));
  EXPECT_FALSE(folder_exists_w(W(sub.c_str())));
  SetLastError(0);
  EXPECT_FALSE(remove_folder_w(W(sub.c_str())));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
}

TEST(Folders, TreeDeletionRefusesProtectedFolders) {
  String refused[] = {windows_folder_w(),        system_folder_w(),          native_system_folder_w(),
                      program_files_folder_w(2), program_files_folder_w(3),  common_files_folder_w(2),
                      common_files_folder_w(3),  profiles_folder_w()};
  for (const String& folder : refused) {
    ASSERT_FALSE(folder.is_empty());
    // The result is ignored because the folder normally exists already; the call matters only
    // where one is absent.
    CreateDirectoryW(folder.c_str_w(), nullptr);
    std::wstring marker = ws(folder) + L"\\qx_tree_marker.txt";
    // Writing here needs rights to the system folders; without them the assertion ends the test
    // before any deletion is tried.
    ASSERT_TRUE(ScratchFolder::write(marker, "keep")) << ws(folder).c_str();
    String with_slash = folder;
    with_slash.append_w(L"\\");
    EXPECT_FALSE(delete_folder_tree_w(folder)) << ws(folder).c_str();
    EXPECT_FALSE(delete_folder_tree_w(with_slash));
    // A false result alone could follow a partial deletion, so the surviving marker shows that its
    // contents were left alone.
    EXPECT_EQ(ScratchFolder::read(marker), "keep");
    DeleteFileW(marker.c_str());
  }
  for (const wchar_t* root : {L"C:\\", L"C:", L"\\", L"Z:\\"}) EXPECT_FALSE(delete_folder_tree_w(W(root))) << root;
}

TEST(Folders, TreeDeletion) {
  ScratchFolder folder;
  std::wstring top = folder.file(L"t");
  CreateDirectoryW(top.c_str(), nullptr);
  CreateDirectoryW((top + L"\\a").c_str(), nullptr);
  ScratchFolder::write(top + L"\\a\\x.txt", "x");
  ScratchFolder::write(top + L"\\y.txt", "y");
  // DeleteFileW refuses read-only files, so the tree deletion has to deal with the attribute to
  // succeed.
  SetFileAttributesW((top + L"\\y.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(delete_folder_tree_w(W(top.c_str()), TREE_DELETE_PUMP));
  EXPECT_EQ(GetFileAttributesW(top.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Takes over the handle and closes it after 300 ms, while the main thread is already deleting.
DWORD WINAPI close_later(void* handle) {
  Sleep(300);
  CloseHandle(handle);
  return 0;
}

TEST(Folders, TreeDeletionWaitsForAClosingFile) {
  ScratchFolder folder;
  std::wstring top = folder.file(L"busy");
  CreateDirectoryW(top.c_str(), nullptr);
  std::wstring name = top + L"\\open.txt";
  // Sharing delete access lets the file be marked for deletion while open, but its name can stay
  // until the handle closes, keeping the folder non-empty. The deletion therefore has to retry or
  // wait.
  HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  HANDLE thread = CreateThread(nullptr, 0, close_later, h, 0, nullptr);
  EXPECT_TRUE(delete_folder_tree_w(W(top.c_str())));
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  EXPECT_EQ(GetFileAttributesW(top.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Folders, TreeDeletionNeverDescendsIntoLinks) {
  EXPECT_TRUE(tree_delete_descends_into(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_FALSE(tree_delete_descends_into(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
  EXPECT_FALSE(tree_delete_descends_into(FILE_ATTRIBUTE_NORMAL));
  ScratchFolder folder;
  std::wstring target = folder.file(L"target");
  CreateDirectoryW(target.c_str(), nullptr);
  ScratchFolder::write(target + L"\\keep.txt", "keep");
  std::wstring top = folder.file(L"top");
  CreateDirectoryW(top.c_str(), nullptr);
  std::wstring link = top + L"\\link";
  // Creating links needs a privilege or developer mode, so a refusal skips the test instead of
  // failing it.
  if (!CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY))
    GTEST_SKIP() << "no directory links here (error " << GetLastError() << ")";
  DWORD attributes = GetFileAttributesW(link.c_str());
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) GTEST_SKIP() << "the link does not show as a reparse point";
  EXPECT_TRUE(delete_folder_tree_w(W(top.c_str())));
  // The target lies outside top, so keep.txt would be lost only if the deletion had followed the
  // link.
  EXPECT_EQ(ScratchFolder::read(target + L"\\keep.txt"), "keep");
}

TEST(Folders, NearestExistingFolder) {
  ScratchFolder folder;
  String path = W((folder.path() + L"\\gone\\deeper").c_str());
  // The path is shortened in place: gone\deeper, then gone, then the scratch folder. True means it
  // was changed, so the second call, starting from an existing folder, returns false.
  EXPECT_TRUE(nearest_existing_folder_w(path));
  EXPECT_EQ(ws(path), folder.path());
  EXPECT_FALSE(nearest_existing_folder_w(path));
  String relative = W(L"gone\\x");
  EXPECT_FALSE(nearest_existing_folder_w(relative));
  EXPECT_EQ(ws(relative), L"gone\\x");
  String bad_drive = W(L"Q:\\nothing\\here");
  if (!drive_letter_exists_w(L'Q')) {
    // With no drive to fall back on, the path is shortened to nothing and still counts as changed.
    EXPECT_TRUE(nearest_existing_folder_w(bad_drive));
    EXPECT_TRUE(bad_drive.is_empty());
  }
}

TEST(Folders, SameFolderAndDrives) {
  // Case, a leading blank, a trailing backslash and ".." are all evened out before comparing:
  // system32\.. leads back to c:\windows.
  EXPECT_TRUE(same_folder_w(W(L"C:\\Windows\\"), W(L" c:\\windows\\system32\\..")));
  EXPECT_FALSE(same_folder_w(W(L"C:\\Windows"), W(L"C:\\Windows\\System32")));
  EXPECT_TRUE(drive_exists(A("C:\\x")));
  EXPECT_TRUE(drive_exists(A("|c:\\x")));
  EXPECT_FALSE(drive_exists(A("1:\\")));
  EXPECT_EQ(drive_kind(A("C:")) & (DRIVE_KIND_PRESENT | DRIVE_KIND_FIXED), DRIVE_KIND_PRESENT | DRIVE_KIND_FIXED);
  int visits = 0;
  // The lambda captures nothing so that it can be a plain function pointer; the counter travels
  // through the user pointer.
  enumerate_drives([](char letter, void* user) {
    if (letter == 'C') ++*static_cast<int*>(user);
  }, &visits, DRIVE_KIND_FIXED);
  EXPECT_EQ(visits, 1);
}

}  // namespace
