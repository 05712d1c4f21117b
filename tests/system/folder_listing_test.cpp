/*
 * Lists and scans a small fixed tree and checks which names come back, in which order and with
 * what total. The list functions fill an array and return the summed size of the listed files in
 * bytes, not their number; negative results stand for failure or an abort. The five files have
 * sizes from 1 to 5 bytes and five different years, so totals and time orders show which files
 * were visited. Flags and callbacks are tried in both the UTF-16 and the path-text form, which do
 * not agree on the time order.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qx/containers/array.h"
#include "qx/system/folder_listing.h"
#include "qx/system/folder_scan.h"
#include "qx/system/path_text.h"
#include "system_test_support.h"

namespace {

class FolderListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CreateDirectoryW makes one level at a time, so "sub" has to exist before "sub\deep".
    CreateDirectoryW(folder_.file(L"sub").c_str(), nullptr);
    CreateDirectoryW(folder_.file(L"sub\\deep").c_str(), nullptr);
    put(L"a.csv", "1", 2020);
    put(L"b.csv", "22", 2022);
    put(L"c.txt", "333", 2021);
    put(L"sub\\d.csv", "4444", 2019);
    put(L"sub\\deep\\e.csv", "55555", 2023);
  }
  void put(const wchar_t* name, const std::string& bytes, int year) {
    std::wstring path = folder_.file(name);
    ASSERT_TRUE(ScratchFolder::write(path, bytes));
    SYSTEMTIME st = {};
    st.wYear = (WORD)year;
    st.wMonth = 3;
    st.wDay = 4;
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    // The time is set after the content, since writing would change it again. The right to write
    // attributes is enough for that, and the two null arguments leave the other times as they are.
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
  }
  // The listed names, relative to the folder, in order.
  std::vector<std::wstring> names(const Array<String>& list) {
    std::vector<std::wstring> out;
    std::wstring prefix = folder_.path() + L"\\";
    for (int i = 0; i < const_cast<Array<String>&>(list).count; i++) {
      std::wstring n = ws(*const_cast<Array<String>&>(list).at(i));
      // Names without the folder in front, as LIST_NAMES_ONLY gives them, pass through unchanged.
      if (n.compare(0, prefix.size(), prefix) == 0) n = n.substr(prefix.size());
      out.push_back(n);
    }
    return out;
  }
  // A folder search promises no order, so lists made without a sort flag are sorted before they
  // are compared.
  static std::vector<std::wstring> sorted(std::vector<std::wstring> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  String pattern(const wchar_t* tail) { return W((folder_.path() + L"\\" + tail).c_str()); }
  ScratchFolder folder_;
};

TEST_F(FolderListingTest, RecursionSuffixInEitherCase) {
  Array<String> out;
  // The result is 1 + 2 bytes for two files. The same array serves the calls below without being
  // cleared, as each replaces its content.
  EXPECT_EQ(list_files_w(pattern(L"*.csv"), out, 0), 3);
  EXPECT_EQ(sorted(names(out)), (std::vector<std::wstring>{L"a.csv", L"b.csv"}));
  for (const wchar_t* suffix : {L"*.csv /s", L"*.csv /S"}) {
    EXPECT_EQ(list_files_w(pattern(suffix), out, 0), 1 + 2 + 4 + 5);
    EXPECT_EQ(sorted(names(out)),
              (std::vector<std::wstring>{L"a.csv", L"b.csv", L"sub\\d.csv", L"sub\\deep\\e.csv"}));
  }
  EXPECT_EQ(list_files_w(pattern(L"*.none"), out, 0), 0);
  EXPECT_EQ(out.count, 0);
}

TEST_F(FolderListingTest, FoldersNamesAndExtensions) {
  Array<String> out;
  list_files_w(pattern(L"*.*"), out, LIST_FOLDERS_ONLY);
  EXPECT_EQ(names(out), (std::vector<std::wstring>{L"sub"}));
  list_files_w(pattern(L"*.*"), out, LIST_FOLDERS_TOO | LIST_NAMES_ONLY | LIST_NO_EXTENSION | LIST_SORT_BY_NAME);
  EXPECT_EQ(names(out), (std::vector<std::wstring>{L"a", L"b", L"c", L"sub"}));
  list_files_w(pattern(L"*.*"), out, LIST_NAMES_ONLY | LIST_SORT_BY_NAME | LIST_ORDER_SWITCH);
  EXPECT_EQ(names(out), (std::vector<std::wstring>{L"c.txt", L"b.csv", L"a.csv"}));
  // LIST_APPEND keeps the three names from the call before, so c.txt is in the list twice.
  list_files_w(pattern(L"c.txt"), out, LIST_APPEND | LIST_NAMES_ONLY);
  EXPECT_EQ(out.count, 4);
  // Path text names.
  Array<String> text;
  list_files(path_from_wide(pattern(L"*.txt"), 0), text, LIST_NAMES_ONLY);
  ASSERT_EQ(text.count, 1);
  EXPECT_STREQ(text.at(0)->c_str(), "c.txt");
  // An empty folder name is an error and gives -1, unlike a search without matches, which gives 0.
  EXPECT_EQ(list_folder_files(String(), text, 0), -1);
  // Only the files directly in the folder count: 1 + 2 + 3 bytes.
  EXPECT_EQ(list_folder_files_w(W(folder_.path().c_str()), out, LIST_NAMES_ONLY), 6);
}

TEST_F(FolderListingTest, ShellFilesAreSkippedInAnyCase) {
  put(L"Thumbs.DB", "x", 2020);
  put(L"DESKTOP.INI", "y", 2020);
  Array<String> out;
  list_files_w(pattern(L"*.*"), out, LIST_NAMES_ONLY);
  // Three files of the fixture and the two added here: without the flag, shell files are listed
  // like others.
  EXPECT_EQ(out.count, 5);
  list_files_w(pattern(L"*.*"), out, LIST_NAMES_ONLY | LIST_SKIP_SHELL_FILES | LIST_SORT_BY_NAME);
  EXPECT_EQ(names(out), (std::vector<std::wstring>{L"a.csv", L"b.csv", L"c.txt"}));
}

TEST_F(FolderListingTest, NamesWithSemicolonsAreNeverOffered) {
  put(L"x;y.csv", "z", 2020);
  // Makes sure that the file is really there; otherwise its absence from the lists would prove
  // nothing.
  ASSERT_NE(GetFileAttributesW(folder_.file(L"x;y.csv").c_str()), INVALID_FILE_ATTRIBUTES);
  Array<String> out;
  list_files_w(pattern(L"*.csv"), out, LIST_NAMES_ONLY | LIST_SORT_BY_NAME);
  EXPECT_EQ(names(out), (std::vector<std::wstring>{L"a.csv", L"b.csv"}));
  FolderScanner scanner;
  EXPECT_TRUE(scanner.first_name_w(pattern(L"x;*")).is_empty());
  EXPECT_FALSE(scan_name_is_offered_w(L".."));
  EXPECT_FALSE(scan_name_is_offered_w(L"a\"b"));
  EXPECT_TRUE(scan_name_is_offered_w(L"a b.csv"));
}

// Counts its calls through the user pointer, which must therefore point at an int.
int abort_on_b(const FileInfoW* record, const String&, void* user) {
  ++*static_cast<int*>(user);
  return record->name.equals_w(L"b.csv") ? SCAN_ABORT : SCAN_ACCEPT;
}

int skip_a(const FileInfo* record, const String& folder, void*) {
  EXPECT_FALSE(folder.is_empty());
  return record->name.equals("a.csv") ? SCAN_SKIP : SCAN_ACCEPT;
}

TEST_F(FolderListingTest, CallbacksSkipAndAbort) {
  Array<String> out;
  int calls = 0;
  SetLastError(0);
  // An abort gives -2, apart from the -1 of a bad argument, and sets the last error.
  EXPECT_EQ(list_files_w(pattern(L"*.csv /s"), out, 0, abort_on_b, &calls), -2);
  EXPECT_EQ(GetLastError(), 1235u);
  // The search may meet b.csv first or later, so one call is all that can be relied on.
  EXPECT_GE(calls, 1);
  Array<String> text;
  // The skipped file adds nothing to the total either: 2 bytes remain of the 3.
  EXPECT_EQ(list_files(path_from_wide(pattern(L"*.csv"), 0), text, LIST_NAMES_ONLY, skip_a), 2);
  ASSERT_EQ(text.count, 1);
  EXPECT_STREQ(text.at(0)->c_str(), "b.csv");
  FolderScanner scanner;
  scanner.callback_w = abort_on_b;
  scanner.user_data = &calls;
  FileInfoW record;
  bool found = scanner.find_first_w(pattern(L"b.csv"), record);
  EXPECT_FALSE(found);
  EXPECT_TRUE(scanner.aborted);
  // The abort lasts: a further call on the same scanner finds nothing and sets the same error
  // again.
  EXPECT_FALSE(scanner.find_next_w(record));
  EXPECT_EQ(GetLastError(), 1235u);
}

// The years are a 2020, c 2021 and b 2022. Without the switch, path text lists the newest first
// and UTF-16 the oldest, so code moved from one form to the other has to flip the flag to keep its
// order.
TEST_F(FolderListingTest, TimeOrderDiffersBetweenTheTwoForms) {
  Array<String> out;
  // Path text: 0x20 is oldest first.
  Array<String> text;
  list_files(path_from_wide(pattern(L"*.*"), 0), text, LIST_SORT_BY_TIME | LIST_ORDER_SWITCH | LIST_NAMES_ONLY);
  std::vector<std::string> t;
  for (int i = 0; i < text.count; i++) t.push_back(text.at(i)->c_str());
  EXPECT_EQ(t, (std::vector<std::string>{"a.csv", "c.txt", "b.csv"}));
  list_files(path_from_wide(pattern(L"*.*"), 0), text, LIST_SORT_BY_TIME | LIST_NAMES_ONLY);
  EXPECT_STREQ(text.at(0)->c_str(), "b.csv");
  // UTF-16: 0x20 is newest first.
  list_files_w(pattern(L"*.*"), out, LIST_SORT_BY_TIME | LIST_ORDER_SWITCH | LIST_NAMES_ONLY);
  EXPECT_EQ(names(out), (std::vector<std::wstring>{L"b.csv", L"c.txt", L"a.csv"}));
  list_files_w(pattern(L"*.*"), out, LIST_SORT_BY_TIME | LIST_NAMES_ONLY);
  EXPECT_EQ(names(out), (std::vector<std::wstring>{L"a.csv", L"c.txt", L"b.csv"}));
}

TEST_F(FolderListingTest, RecordsAndQueries) {
  Array<FileInfoW> records;
  EXPECT_EQ(list_files_into_vector_w(pattern(L"*.csv"), records, LIST_NAMES_ONLY), 3);
  ASSERT_EQ(records.count, 2);
  // With true the oldest record comes first.
  sort_records_by_time(records, true);
  EXPECT_TRUE(records.at(0)->name.equals_w(L"a.csv"));
  EXPECT_EQ(records.at(0)->modified.year, 2020);
  EXPECT_EQ(records.at(1)->size, 2u);
  FileInfoW one;
  EXPECT_TRUE(one.query_w(pattern(L"c.txt"), true));
  EXPECT_EQ(one.size, 3u);
  EXPECT_EQ(one.modified.year, 2021);
  EXPECT_FALSE(one.query_w(pattern(L"none.txt"), true));
  Array<String> list;
  list.add(pattern(L"sub"));
  list.add(pattern(L"a.csv"));
  // The folder entry gives way to the files directly in it, without those of "deep". They follow
  // the entries that were files already, though "sub" was added first.
  expand_folders_in_list_w(list, 0);
  EXPECT_EQ(names(list), (std::vector<std::wstring>{L"a.csv", L"sub\\d.csv"}));
  Array<String> text;
  text.add(path_from_wide(pattern(L"sub"), 0));
  expand_folders_in_list(text, LIST_NAMES_ONLY);
  ASSERT_EQ(text.count, 1);
  EXPECT_STREQ(text.at(0)->c_str(), "d.csv");
}

}  // namespace

// "folder\" with LIST_FOLDER_ITSELF names that folder alone: not its
// namesakes further down with recursion, no size, nothing when it is missing.
TEST_F(FolderListingTest, FolderItselfForATrailingSeparator) {
  struct Case {
    const wchar_t* pattern;
    uint32_t flags;
    std::vector<std::wstring> expected;
  };
  // The last case puts a separator behind the name of a file; that names no folder, so the list
  // stays empty.
  const Case cases[] = {
      {L"sub\\", LIST_FOLDER_ITSELF, {L"sub"}},
      {L"sub\\", LIST_FOLDER_ITSELF | LIST_RECURSE | LIST_FOLDERS_TOO, {L"sub"}},
      {L"sub\\deep\\", LIST_FOLDER_ITSELF | LIST_NAMES_ONLY, {L"deep"}},
      {L"nofolder\\", LIST_FOLDER_ITSELF | LIST_FOLDERS_TOO, {}},
      {L"a.csv\\", LIST_FOLDER_ITSELF, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    Array<String> out;
    // The total is 0 in the cases that find a folder too, because folders add no bytes.
    EXPECT_EQ(list_files_w(pattern(c.pattern), out, c.flags | LIST_NO_PUMP), 0);
    EXPECT_EQ(names(out), c.expected);
  }
}
