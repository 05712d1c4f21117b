// Scan entries handed to the callback: relative paths, the stop answer and
// the counters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/scan_dispatch.h"
#include "qx/core/var.h"
#include "tests/installer/installer_test_support.h"

namespace {

// Sends made-up entries through one ScanDispatcher, then checks where a Var ends the wide text it
// is given. record_entry appends the path it receives to the Seen behind user_data and returns the
// answer stored there, so the test steers the dispatcher between calls. Counters carry over from
// call to call, so the expected totals depend on the earlier steps.
struct Seen {
  std::vector<std::wstring> paths;
  int answer = SCAN_ACCEPT;
};

int record_entry(const ScanEntry& entry, void* user) {
  auto* seen = static_cast<Seen*>(user);
  seen->paths.push_back(wstd_of(entry.path_w));
  return seen->answer;
}

TEST(ScanDispatch, RelativeCopiesStopAndCounters) {
  ScanDispatcher scanner;
  FileInfoW file, folder;
  folder.attributes = FILE_ATTRIBUTE_DIRECTORY;
  EXPECT_EQ(scanner.dispatch(file, wide_of(L"C:\\x\\a.txt")), SCAN_ACCEPT);  // no callback: counted only
  Seen seen;
  scanner.callback = record_entry;
  scanner.user_data = &seen;
  scanner.base_w = wide_of(L"c:\\Base\\");
  scanner.dispatch(file, wide_of(L"C:\\base\\sub\\a.txt"));
  scanner.dispatch(folder, wide_of(L"C:\\base\\sub"));
  // The base ends in a backslash, so "based" is not taken to lie under it and the path stays
  // whole.
  scanner.dispatch(file, wide_of(L"C:\\based\\b.txt"));
  scanner.base_w.clear();
  scanner.dispatch(file, wide_of(L"C:\\base\\c.txt"));
  EXPECT_EQ(seen.paths, (std::vector<std::wstring>{L"sub\\a.txt", L"sub", L"C:\\based\\b.txt", L"C:\\base\\c.txt"}));
  EXPECT_FALSE(scanner.stop);
  seen.answer = SCAN_SKIP;
  EXPECT_EQ(scanner.dispatch(file, wide_of(L"d")), SCAN_SKIP);
  EXPECT_FALSE(scanner.stop);
  seen.answer = SCAN_ABORT;
  EXPECT_EQ(scanner.dispatch(file, wide_of(L"e")), SCAN_ABORT);
  EXPECT_TRUE(scanner.stop);
  // The call without a callback, three recorded files, the skipped one and the aborted one: 1 + 3
  // + 1 + 1.
  EXPECT_EQ(scanner.files, 6);
  EXPECT_EQ(scanner.folders, 1);
  scanner.counters_reset();
  EXPECT_EQ(scanner.files + scanner.folders, 0);
  scanner.counters_set(4, 2);
  EXPECT_EQ(scanner.files, 4);
  EXPECT_EQ(scanner.folders, 2);
}

TEST(ScanDispatch, VarHoldsMeasuredUtf16Text) {
  Var v;
  v.string_w_set(L"abc\0def", INT_MAX);
  EXPECT_EQ(wstd_of(v.str), L"abc");
  v.string_w_set(L"abcdef", 2);
  EXPECT_EQ(wstd_of(v.str), L"ab");
}

}  // namespace
