// File specification lists expanded against a scratch folder tree.
#include "qx/system/file_spec_list.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "qx/containers/array.h"
#include "qx/system/path_text.h"
#include "system_test_support.h"

namespace {

// Copies the paths into a standard vector, so that tests can compare whole lists and use its size.
std::vector<std::wstring> wide_list(Array<String>& a) {
  std::vector<std::wstring> out;
  for (int i = 0; i < a.count; ++i) out.push_back(ws(*a.get(i)));
  return out;
}

// A tree: a.csv, b.tsv, c.txt, sub\d.csv, sub\e.txt, sub\deep\f.csv.
class FileSpec : public ::testing::Test {
 protected:
  // The folders are made from the outside in because CreateDirectoryW creates one level at a time.
  // The files differ in length (5, 3, 1, 7, 0 and 2 bytes), so a total reveals which of them were
  // counted.
  void SetUp() override {
    CreateDirectoryW(f.file(L"sub").c_str(), nullptr);
    CreateDirectoryW(f.file(L"sub\\deep").c_str(), nullptr);
    ScratchFolder::write(f.file(L"a.csv"), "12345");
    ScratchFolder::write(f.file(L"b.tsv"), "123");
    ScratchFolder::write(f.file(L"c.txt"), "1");
    ScratchFolder::write(f.file(L"sub\\d.csv"), "1234567");
    ScratchFolder::write(f.file(L"sub\\e.txt"), "");
    ScratchFolder::write(f.file(L"sub\\deep\\f.csv"), "12");
  }
  // Expands UTF-16 text with the flags; messages into `errors`.
  std::vector<std::wstring> expand(const std::wstring& text, int flags, const std::wstring& default_path = L"") {
    Array<String> out;
    // Messages and line numbers are emptied here, so each call's checks see only its own results.
    errors.clear();
    lines.clear();
    expand_file_specification_list_w(W(text.c_str()), out, W(default_path.c_str()), &errors, &lines, &total, flags);
    return wide_list(out);
  }
  std::wstring messages() const { return ws(errors); }
  ScratchFolder f;
  String errors;
  Array<int32_t> lines;
  // No real sum is negative, so -1 would show that the total was never written.
  int64_t total = -1;
};

}  // namespace

TEST_F(FileSpec, EmptyText) {
  EXPECT_TRUE(expand(L"", FILESPEC_REPORT_EMPTY).empty());
  EXPECT_EQ(messages(), L"No files were specified.\r\n");
  // Text of blanks, tabs and line breaks only is treated like an empty list.
  EXPECT_TRUE(expand(L" \r\n\t ", FILESPEC_REPORT_EMPTY).empty());
  EXPECT_EQ(messages(), L"No files were specified.\r\n");
  EXPECT_TRUE(expand(L"", 0).empty());
  EXPECT_EQ(messages(), L"");
}

// A blank list reported as empty still leaves no earlier output behind.
TEST_F(FileSpec, EmptyTextClearsTheOutputsFirst) {
  Array<String> out;
  out.add(W(L"stale"));
  Array<int32_t> numbers;
  numbers.add(7);
  int64_t size = 99;
  String messages_out;
  // Each output holds stale data beforehand: a path, a line number and a size of 99. The early
  // exit for an empty list must still reset them.
  expand_file_specification_list_w(W(L" \r\n"), out, String(), &messages_out, &numbers, &size,
                                   FILESPEC_REPORT_EMPTY | FILESPEC_CLEAR_LINE_NUMBERS);
  EXPECT_EQ(out.count, 0);
  EXPECT_EQ(numbers.count, 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(ws(messages_out), L"No files were specified.\r\n");
  // Told to keep the output, it keeps it.
  out.add(W(L"kept"));
  // The message and line number outputs may be null, even when there is something to report.
  expand_file_specification_list_w(W(L""), out, String(), nullptr, nullptr, &size,
                                   FILESPEC_REPORT_EMPTY | FILESPEC_KEEP_OUTPUT);
  EXPECT_EQ(out.count, 1);
}

// A pattern after the ';' that begins with a separator lies in the line's
// folder: "folder\;\sub /s" names the folders "sub" below that folder and
// does not walk the whole drive from its root.
TEST_F(FileSpec, PatternWithLeadingSeparatorStaysInTheFolder) {
  auto out = expand(f.path() + L"\\;\\sub /s", FILESPEC_FOLDERS);
  // With /s the folder is searched in depth, but sub\deep does not match the name "sub" and stays
  // out.
  EXPECT_EQ(out, std::vector<std::wstring>{f.file(L"sub")});
  EXPECT_EQ(messages(), L"");
  out = expand(f.path() + L"\\;\\sub\\*.csv /s", FILESPEC_SORT_BY_NAME);
  const std::vector<std::wstring> below = {f.file(L"sub\\d.csv"), f.file(L"sub\\deep\\f.csv")};
  // The pattern's own folder part is the starting point, so a.csv beside sub is not found while
  // sub\deep is still entered.
  EXPECT_EQ(out, below);
  out = expand(f.path() + L"\\*.tsv;\\c.txt", 0);
  const std::vector<std::wstring> both = {f.file(L"b.tsv"), f.file(L"c.txt")};
  EXPECT_EQ(out, both);
}

TEST_F(FileSpec, PatternsFoldersAndSizes) {
  // The second pattern has no folder and takes that of the first.
  auto out = expand(f.file(L"*.csv;*.tsv"), 0);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], f.file(L"a.csv"));
  EXPECT_EQ(out[1], f.file(L"b.tsv"));
  // 5 bytes of a.csv plus 3 of b.tsv.
  EXPECT_EQ(total, 8);
  EXPECT_EQ(messages(), L"");

  out = expand(f.file(L"*.csv /s"), FILESPEC_SORT_BY_NAME);
  const std::vector<std::wstring> deep = {f.file(L"a.csv"), f.file(L"sub\\d.csv"), f.file(L"sub\\deep\\f.csv")};
  EXPECT_EQ(out, deep);
  // 5 + 7 + 2 bytes: the search reached sub and sub\deep.
  EXPECT_EQ(total, 14);

  out = expand(f.file(L"*.csv /s"), FILESPEC_SORT_BY_NAME | FILESPEC_SORT_REVERSE | FILESPEC_NAMES_ONLY |
                                        FILESPEC_NO_EXTENSION);
  // The reverse of the order above, with folders and extensions removed.
  const std::vector<std::wstring> names = {L"f", L"d", L"a"};
  EXPECT_EQ(out, names);

  // Line numbers of each file, comments and blank lines.
  out = expand(L"; note\r\n" + f.file(L"c.txt") + L"\n\n" + f.file(L"sub\\*.txt"), FILESPEC_COMMENTS);
  ASSERT_EQ(out.size(), 2u);
  ASSERT_EQ(lines.count, 2);
  EXPECT_EQ(*lines.get(0), 1);
  EXPECT_EQ(*lines.get(1), 3);
  EXPECT_EQ(messages(), L"");
}

TEST_F(FileSpec, NoMatchMessages) {
  expand(L"C:\\x\\*.zz", 0);
  // A list of a single line gets no line number in its message.
  EXPECT_EQ(messages(), L"The file specification \"C:\\x\\*.zz\" does not match any files.\r\n");
  expand(f.file(L"a.csv") + L"\r\nC:\\x\\*.zz", 0);
  EXPECT_EQ(messages(), L"The file specification \"C:\\x\\*.zz\" on line 2 does not match any files.\r\n");
  // A line followed by more text carries its number too, unless told not to.
  expand(L"C:\\x\\*.zz\r\n" + f.file(L"a.csv"), 0);
  EXPECT_EQ(messages(), L"The file specification \"C:\\x\\*.zz\" on line 1 does not match any files.\r\n");
  expand(L"C:\\x\\*.zz\r\n" + f.file(L"a.csv"), FILESPEC_NO_LINE_NUMBERS);
  EXPECT_EQ(messages(), L"The file specification \"C:\\x\\*.zz\" does not match any files.\r\n");
  expand(L"C:\\x\\*.zz", FILESPEC_QUIET_NO_MATCH);
  EXPECT_EQ(messages(), L"");

  expand(f.file(L"nofile.txt"), 0);
  // A name without wildcards is reported as a missing file, not as a specification without
  // matches.
  EXPECT_EQ(messages(), L"The file \"" + f.file(L"nofile.txt") + L"\" does not exist.\r\n");
  expand(f.file(L"nofolder\\"), FILESPEC_FOLDERS);
  EXPECT_EQ(messages().substr(0, 10), L"The folder");
  // The trailing separator marks the name as a folder, and the message repeats it as written.
  EXPECT_EQ(messages(), L"The folder \"" + f.file(L"nofolder\\") + L"\" does not exist.\r\n");
  auto out = expand(f.file(L"sub\\"), FILESPEC_FOLDERS);
  ASSERT_EQ(out.size(), 1u);
  // The result drops the trailing separator.
  EXPECT_EQ(out[0], f.file(L"sub"));
  // The folder itself, also with subfolders; folders add nothing to the total.
  out = expand(f.file(L"sub\\") + L" /s", FILESPEC_FOLDERS);
  EXPECT_EQ(out, std::vector<std::wstring>{f.file(L"sub")});
  EXPECT_EQ(total, 0);
  out = expand(f.file(L"*"), FILESPEC_FOLDERS | FILESPEC_SORT_BY_NAME);
  const std::vector<std::wstring> top = {f.file(L"a.csv"), f.file(L"b.tsv"), f.file(L"c.txt"), f.file(L"sub")};
  EXPECT_EQ(out, top);
  // Files are listed along with the folder here, and only they count: 5 + 3 + 1.
  EXPECT_EQ(total, 9);

  // A relative name with no default path and no match draws a message about the path form instead
  // of the missing file.
  expand(L"nothing.txt", 0);
  EXPECT_EQ(messages(),
            L"The file specification \"nothing.txt\" is not an absolute path.  Please include the drive and "
            L"directory.\r\n");
}

TEST_F(FileSpec, DuplicatesInOtherLetterCase) {
  std::wstring upper = f.path() + L"\\A.CSV";
  auto out = expand(f.file(L"a.csv") + L"\r\n" + upper, 0);
  // Paths are compared without regard to letter case, so the second spelling is dropped and
  // reported.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NE(messages().find(L"occurs more than once.\r\n"), std::wstring::npos);
  EXPECT_EQ(messages().substr(0, 10), L"The file \"");
  out = expand(f.file(L"a.csv") + L"\r\n" + upper, FILESPEC_ALLOW_DUPLICATES);
  // Both spellings are kept, and the message disappears as well.
  EXPECT_EQ(out.size(), 2u);
  EXPECT_EQ(messages(), L"");
}

TEST_F(FileSpec, RelativeLinesAndDefaultPath) {
  auto out = expand(L"sub\\*.csv", 0, f.path());
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], f.file(L"sub\\d.csv"));

  wchar_t previous[MAX_PATH + 1];
  GetCurrentDirectoryW(MAX_PATH + 1, previous);
  SetCurrentDirectoryW(f.path().c_str());
  out = expand(L"sub\\*.txt", 0);
  // The current directory belongs to the whole process. It is restored before the checks, because
  // a failing ASSERT would leave the test and skip the restore, and Windows cannot remove a folder
  // that is current.
  SetCurrentDirectoryW(previous);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], f.file(L"sub\\e.txt"));

  expand(f.file(L"a.csv"), 0, f.file(L"missing"));
  // A missing default path is reported even though the only line is absolute and does not need it.
  EXPECT_EQ(messages(), L"The default path \"" + f.file(L"missing") + L"\" does not exist.\r\n");
}

TEST_F(FileSpec, EnvironmentVariables) {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH, temp);
  // GetTempPathW ends its result with a backslash, so the name follows directly.
  std::wstring marker = std::wstring(temp) + L"qxspec" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  ScratchFolder::write(marker, "t");
  auto out = expand(L"%TEMP%\\qxspec*.tmp", 0);
  // Deleted before the first check that can leave the test.
  DeleteFileW(marker.c_str());
  ASSERT_GE(out.size(), 1u);
  bool found = false;
  // The pattern may also match files of other runs, so the marker is searched for among the
  // results, without regard to letter case.
  for (auto& p : out) found = found || _wcsicmp(p.c_str(), marker.c_str()) == 0;
  EXPECT_TRUE(found);
}

TEST_F(FileSpec, PathTextForm) {
  Array<String> out;
  String errs;
  int64_t size = 0;
  // Both input and output use path text here, so the expected path is converted the same way
  // before comparing.
  String text = path_from_wide(W((f.file(L"*.csv") + L"\r\nC:\\x\\*.zz").c_str()));
  expand_file_specification_list(text, out, String(), &errs, nullptr, &size, 0);
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(ns(*out.get(0)), ns(path_from_wide(W(f.file(L"a.csv").c_str()))));
  EXPECT_EQ(ns(errs), "The file specification \"C:\\x\\*.zz\" on line 2 does not match any files.\r\n");
  // Only a.csv counts; the line without a match adds nothing.
  EXPECT_EQ(size, 5);
}

TEST_F(FileSpec, CopyBySpecification) {
  std::wstring target = f.file(L"target");
  String errs;
  // A message stops the copy with flag 0x8.
  EXPECT_FALSE(copy_files_by_specification_w(W((f.file(L"*.csv") + L"\r\nC:\\x\\*.zz").c_str()), W(target.c_str()),
                                             FILESPEC_COPY_CREATE_FOLDER | FILESPEC_COPY_NONE_ON_MESSAGES,
                                             String(), &errs, 0));
  // read() gives empty text for a file that is not there. a.csv did match, yet the message about
  // the other line kept it from being copied.
  EXPECT_FALSE(ScratchFolder::read(target + L"\\a.csv").size());
  EXPECT_NE(ws(errs).find(L"does not match any files."), std::wstring::npos);
  // Without the flag the files that exist are copied.
  errs.clear();
  EXPECT_TRUE(copy_files_by_specification_w(W((f.file(L"*.csv") + L"\r\nC:\\x\\*.zz").c_str()), W(target.c_str()),
                                            FILESPEC_COPY_CREATE_FOLDER, String(), &errs, 0));
  // The target folder did not exist, so the create flag made it. The call succeeds despite the
  // unmatched line.
  EXPECT_EQ(ScratchFolder::read(target + L"\\a.csv"), "12345");

  Array<String> paths;
  // Blanks and quotes around a path are stripped before copying.
  paths.add(W((L"  \"" + f.file(L"b.tsv") + L"\" ").c_str()));
  paths.add(W(f.file(L"gone.txt").c_str()));
  String copy_errors;
  // One failing path makes the result false, but the other file is copied all the same.
  EXPECT_FALSE(copy_files_to_folder_w(paths, W(target.c_str()), 0, &copy_errors));
  EXPECT_EQ(ScratchFolder::read(target + L"\\b.tsv"), "123");
  std::wstring head = L"Failed to copy \"" + f.file(L"gone.txt") + L"\": \r\n";
  // Only the start and the closing line break are compared, as the reason in between is not fixed
  // here.
  EXPECT_EQ(ws(copy_errors).substr(0, head.size()), head);
  EXPECT_EQ(ws(copy_errors).substr(ws(copy_errors).size() - 2), L"\r\n");
}

// A time sort puts the oldest first; the order switch the newest.
TEST_F(FileSpec, SortByTime) {
  auto stamp = [&](const wchar_t* name, WORD year) {
    SYSTEMTIME st = {};
    st.wYear = year;
    st.wMonth = 5;
    st.wDay = 6;
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    // Access to the attributes is enough to set times; the content is not opened for writing.
    HANDLE h = CreateFileW(f.file(name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The null arguments leave creation and access time as they are; only the write time changes.
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
  };
  // The years run against the name order: by name the list is a, d, f, but by time d (2019), a
  // (2021), f (2023). A sort that ignored the time flag would be caught.
  stamp(L"a.csv", 2021);
  stamp(L"sub\\d.csv", 2019);
  stamp(L"sub\\deep\\f.csv", 2023);
  const std::vector<std::wstring> oldest_first = {f.file(L"sub\\d.csv"), f.file(L"a.csv"),
                                                  f.file(L"sub\\deep\\f.csv")};
  EXPECT_EQ(expand(f.file(L"*.csv /s"), FILESPEC_SORT_BY_TIME), oldest_first);
  const std::vector<std::wstring> newest_first(oldest_first.rbegin(), oldest_first.rend());
  EXPECT_EQ(expand(f.file(L"*.csv /s"), FILESPEC_SORT_BY_TIME | FILESPEC_SORT_REVERSE), newest_first);
}
