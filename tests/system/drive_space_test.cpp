// A drive's root, cluster size and free space; the named mutex.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "qx/system/drive_space.h"
#include "qx/system/named_mutex.h"

namespace {

String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// The wide pointer is not asked for when the string is empty; a literal takes its place.
std::wstring plain(const String& s) { return std::wstring(s.length_w() > 0 ? s.c_str_w() : L"", s.length_w()); }

TEST(DriveSpace, RootOfAPath) {
  // A root ends in a backslash even if the path had none, as with "d:", and keeps its letter's
  // case. A server without a share, a relative path and a digit before the colon all give an empty
  // root.
  const struct {
    const wchar_t* path;
    const wchar_t* root;
  } cases[] = {
      {L"C:\\Apps\\Tabby", L"C:\\"}, {L"d:", L"d:\\"}, {L"\\\\server\\share\\x\\y", L"\\\\server\\share\\"},
      {L"\\\\server\\share", L"\\\\server\\share\\"}, {L"\\\\server", L""}, {L"Apps", L""}, {L"", L""},
      {L"1:\\x", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(plain(drive_root_w(wide(c.path))), c.root) << plain(wide(c.path)).size();
}

TEST(DriveSpace, ClusterSizeAndFreeSpace) {
  wchar_t windows[MAX_PATH];
  GetWindowsDirectoryW(windows, MAX_PATH);
  String root = drive_root_w(wide(windows));
  int64_t cluster = drive_cluster_size_w(root);
  EXPECT_GT(cluster, 0);
  // Clusters are made up of whole sectors, and 512 bytes is the smallest common size.
  EXPECT_EQ(cluster % 512, 0);
  EXPECT_GE(drive_free_space_w(root), 0);
  // Failure is -1, which keeps it apart from a full drive with 0 bytes free.
  for (const wchar_t* unknown : {L"", L"\\\\no-such-host.invalid\\share\\"}) {
    EXPECT_EQ(drive_cluster_size_w(wide(unknown)), -1);
    EXPECT_EQ(drive_free_space_w(wide(unknown)), -1);
  }
}

TEST(NamedMutex, TheSecondMakerFindsTheFirst) {
  // The process id keeps test runs at the same time from meeting each other's mutex.
  std::wstring name = L"QxMutexTest" + std::to_wstring(GetCurrentProcessId());
  Mutex first;
  ASSERT_TRUE(first.create(name.c_str()));
  EXPECT_FALSE(first.existed());
  {
    // Lives in its own block so that its handle is closed at the end; a named mutex lasts as long
    // as any handle to it, and again would otherwise find it.
    Mutex second;
    EXPECT_TRUE(second.create(name.c_str()));
    EXPECT_TRUE(second.existed());
  }
  first.close();
  EXPECT_FALSE(first.is_open());
  Mutex again;
  EXPECT_TRUE(again.create(name.c_str()));
  EXPECT_FALSE(again.existed());
}

}  // namespace
