/*
 * Exercises the functions that work on a file by name: loading, saving, attributes, sizes,
 * timestamps and content comparison. The fixture writes small files into a scratch folder and
 * hands out each name in two forms, UTF-16 from make() and path text from text(), so that both
 * variants of a function can be run on the same file. Output arguments are often filled with old
 * data first, which shows that a failing call clears them. The checks within a test build on each
 * other, since later ones read what earlier ones wrote.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <winioctl.h>

#include "qx/system/file.h"
#include "qx/system/file_errors.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_text.h"
#include "system_test_support.h"

namespace {

class FileOpsTest : public ::testing::Test {
 protected:
  String make(const std::string& bytes, const wchar_t* leaf) {
    std::wstring path = folder_.file(leaf);
    // EXPECT rather than ASSERT, because ASSERT can be used only in functions returning void.
    EXPECT_TRUE(ScratchFolder::write(path, bytes));
    return W(path.c_str());
  }
  // Path text of an entry of the folder.
  String text(const wchar_t* leaf) { return path_from_wide(folder_.file_w(leaf), 0); }
  // The framework builds a new fixture object for each test, so names like a.txt can be reused
  // without meeting an earlier test's file.
  ScratchFolder folder_;
};

// Wine exports this function from its ntdll and Windows does not, so its presence tells the two
// apart.
bool running_under_wine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

TEST_F(FileOpsTest, LoadWholeFiles) {
  String out = A("old");
  EXPECT_EQ(file_load_w(make("", L"empty.txt"), out), FILE_OK);
  // An empty file is a success and still has to replace the old text.
  EXPECT_EQ(out.length, 0);
  EXPECT_EQ(file_load_w(make("abc\r\n", L"a.txt"), out), FILE_OK);
  // Line ends arrive as stored, with no conversion of "\r\n".
  EXPECT_EQ(ns(out), "abc\r\n");
  EXPECT_EQ(file_load(text(L"a.txt"), out), FILE_OK);
  EXPECT_EQ(ns(out), "abc\r\n");
  EXPECT_EQ(file_load_w(folder_.file_w(L"none.txt"), out), FILE_ERROR_NOT_FOUND);
  EXPECT_EQ(out.length, 0);
  // Filled again, as the failed load has just emptied it and the next check would prove nothing.
  out = A("old");
  int folder_code = file_load_w(W(folder_.path().c_str()), out);
  // Loading a folder must fail, but which code it gives is left open.
  EXPECT_NE(folder_code, FILE_OK);
  EXPECT_EQ(out.length, 0);
}

TEST_F(FileOpsTest, SaveWholeFiles) {
  EXPECT_EQ(file_save_bytes(A("  "), "x", 1), FILE_ERROR_INVALID_NAME);
  EXPECT_EQ(file_save_bytes_w(String(), "x", 1), FILE_ERROR_INVALID_NAME);
  String name = folder_.file_w(L"s.txt");
  // The largest int as length means "up to the terminating zero", so 4 bytes are written and
  // "more" is not.
  EXPECT_EQ(file_save_bytes_w(name, "text\0more", 0x7FFFFFFF), FILE_OK);
  EXPECT_EQ(ScratchFolder::read(folder_.file(L"s.txt")), "text");
  // No data with length 0 is valid: it cuts the existing 4-byte file to nothing but keeps it in
  // place.
  EXPECT_EQ(file_save_bytes_w(name, nullptr, 0), FILE_OK);
  EXPECT_EQ(GetFileAttributesW(folder_.file(L"s.txt").c_str()) != INVALID_FILE_ATTRIBUTES, true);
  EXPECT_EQ(file_size_by_name_w(name), 0);
  EXPECT_EQ(file_save(text(L"t.txt"), A("hello")), FILE_OK);
  EXPECT_EQ(ScratchFolder::read(folder_.file(L"t.txt")), "hello");
  // Saving does not create missing folders.
  EXPECT_EQ(file_save_w(folder_.file_w(L"no\\t.txt"), A("x")), FILE_ERROR_NO_FOLDER);
}

TEST_F(FileOpsTest, ExistenceWritabilityAndLines) {
  String name = make("a\nb\nc", L"l.txt");
  EXPECT_TRUE(path_exists_w(name));
  EXPECT_TRUE(path_exists_w(W(folder_.path().c_str())));
  EXPECT_FALSE(path_exists(text(L"none")));
  EXPECT_TRUE(file_can_be_opened_for_writing(text(L"l.txt")));
  EXPECT_FALSE(file_can_be_opened_for_writing(text(L"none")));
  // Two line breaks make three lines, since the last line counts without a break of its own. A
  // missing file gives -1, which no real count can be. The writability check above has not created
  // it either.
  EXPECT_EQ(file_line_count(text(L"l.txt")), 3);
  EXPECT_EQ(file_line_count(text(L"none")), -1);
}

TEST_F(FileOpsTest, Attributes) {
  String name = make("x", L"at.txt");
  EXPECT_EQ(file_attributes_w(String()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(file_attributes_w(folder_.file_w(L"none")), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(file_is_read_only_w(name));
  EXPECT_TRUE(set_read_only_w(name, true));
  EXPECT_TRUE(file_is_read_only_w(name));
  EXPECT_TRUE(file_attribute_bits_w_set(name, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY));  // no change
  // Clears the attribute again through the path text variant, and the wide variant confirms it.
  EXPECT_TRUE(set_read_only(text(L"at.txt"), false));
  EXPECT_FALSE(file_is_read_only_w(name));
  EXPECT_TRUE(file_attribute_w_set(name, FILE_ATTRIBUTE_HIDDEN, true));
  EXPECT_TRUE(file_attributes(text(L"at.txt")) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(file_attribute_set(text(L"at.txt"), FILE_ATTRIBUTE_HIDDEN, false));
  EXPECT_FALSE(file_attributes_w(name) & FILE_ATTRIBUTE_HIDDEN);
  // A missing file and a blank name both make the change fail.
  EXPECT_FALSE(file_attribute_bits_w_set(folder_.file_w(L"none"), 1, 1));
  EXPECT_FALSE(set_file_attribute_bits(A(" "), 1, 1));
}

TEST_F(FileOpsTest, Sizes) {
  make("12345", L"five.txt");
  EXPECT_EQ(file_size_by_name(text(L"five.txt")), 5);
  EXPECT_EQ(file_size32(text(L"five.txt")), 5);
  EXPECT_EQ(file_size32(text(L"none")), -1);
  // The name may be a pattern; "f*.txt" finds five.txt and gives its size.
  EXPECT_EQ(file_size_by_name_w(W((folder_.path() + L"\\f*.txt").c_str())), 5);
}

TEST_F(FileOpsTest, FilesOverTwoGigabytes) {
  std::wstring path = folder_.file(L"sparse.bin");
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD ignored = 0;
  // In a sparse file the unwritten range takes no disk space, which makes a 3 GB file practical
  // here.
  bool sparse = DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
  // Under Wine the test carries on even if the sparse request is refused; elsewhere it would have
  // to fill the disk.
  if (!sparse && !running_under_wine()) {
    CloseHandle(h);
    GTEST_SKIP() << "the file system here cannot make a sparse file";
  }
  LARGE_INTEGER size;
  // 3 * 1024^3 is 3221225472, above the signed 32-bit maximum of 2147483647 that the size32 checks
  // expect as the cap.
  size.QuadPart = 3LL * 1024 * 1024 * 1024;
  bool sized = SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && SetEndOfFile(h);
  CloseHandle(h);
  if (!sized) GTEST_SKIP() << "a 3 GB sparse file cannot be made here";
  String name = W(path.c_str());
  EXPECT_EQ(file_size_by_name_w(name), size.QuadPart);
  EXPECT_EQ(file_size32(path_from_wide(name, 0)), 2147483647);
  String out = A("old");
  // A file of this size is refused with its own code, and the old text is cleared as in other
  // failures.
  EXPECT_EQ(file_load_w(name, out), FILE_ERROR_TOO_LARGE);
  EXPECT_EQ(out.length, 0);
  File f;
  ASSERT_EQ(f.open(name, FOPEN_EXISTING | FOPEN_READ_ONLY | FOPEN_WIDE_NAME), FILE_OK);
  EXPECT_EQ(f.size(), size.QuadPart);
  EXPECT_EQ(f.size32(), 2147483647);
}

TEST_F(FileOpsTest, TimesByName) {
  String a = make("a", L"a.txt");
  FileTimestamp stamp;
  stamp.year = 2021;
  stamp.month = 3;
  stamp.day = 4;
  stamp.hour = 5;
  stamp.minute = 6;
  stamp.second = 7;
  EXPECT_TRUE(file_write_time_by_name_set(text(L"a.txt"), stamp, 1));
  FileTimestamp back;
  // Written with 1 and read with true, the time comes back unchanged; further down 0 pairs with
  // false in the same way. Mixing the pairs could shift the hours.
  ASSERT_TRUE(file_times_w(a, back, true));
  EXPECT_EQ(back.to_text().c_str(), std::string("2021/03/04 05:06:07"));
  EXPECT_TRUE(file_write_time_by_name_set(text(L"a.txt"), stamp, 0));
  ASSERT_TRUE(file_write_timestamp(text(L"a.txt"), back, false));
  EXPECT_EQ(FileTimestamp::compare(back, stamp), 0);
  // Only 0 and 1 are accepted as the last argument; 2 is refused.
  EXPECT_FALSE(file_write_time_by_name_set(text(L"a.txt"), stamp, 2));
  EXPECT_FALSE(file_access_time_by_name_set(text(L"none"), stamp, 0));

  DateTime dt = file_last_write_datetime_w(a);
  // Only year and second are checked, as a time zone offset can change neither for a date in
  // March.
  EXPECT_EQ(dt.date.year, 2021);
  EXPECT_EQ(dt.time.second, 7);
  EXPECT_TRUE(file_write_datetime(text(L"none")).is_null());

  FILETIME ft;
  EXPECT_TRUE(file_write_filetime_w(a, ft, true));
  EXPECT_FALSE(file_write_filetime(text(L"none"), ft, true));
  // The variable held a valid time from the call before, so zero shows that the failing call
  // cleared it.
  EXPECT_EQ(ft.dwLowDateTime | ft.dwHighDateTime, 0u);
  SYSTEMTIME st;
  ASSERT_TRUE(file_write_systemtime(text(L"a.txt"), st, false));
  EXPECT_EQ(st.wYear, 2021);
  EXPECT_TRUE(file_creation_timestamp_w(a, back, true));
  EXPECT_TRUE(file_access_timestamp_w(a, back, true));
}

TEST_F(FileOpsTest, CopyAndCompareTimes) {
  String a = make("a", L"a.txt");
  String b = make("b", L"b.txt");
  FileTimestamp stamp;
  stamp.year = 2019;
  stamp.month = 1;
  stamp.day = 2;
  stamp.hour = 3;
  stamp.minute = 4;
  stamp.second = 5;
  ASSERT_TRUE(file_write_time_by_name_set(text(L"a.txt"), stamp, 1));
  ASSERT_TRUE(file_creation_time_by_name_set(text(L"a.txt"), stamp, 1));
  // The first file now dates from 2019 while the second was just created, so they are sure to
  // differ before the copy.
  EXPECT_NE(file_times_compare_w(a, b), 0);
  // Skipping the times is still a success, and the next check shows that they really stayed
  // different.
  EXPECT_TRUE(copy_file_properties(text(L"a.txt"), text(L"b.txt"), COPY_SKIP_ALL_TIMES));  // copies nothing
  EXPECT_NE(file_times_compare_w(a, b), 0);
  EXPECT_TRUE(copy_file_properties(text(L"a.txt"), text(L"b.txt"), 0));
  EXPECT_EQ(file_times_compare_w(a, b), 0);
  // One second apart counts as the same time.
  stamp.second = 6;
  ASSERT_TRUE(file_write_time_by_name_set(text(L"b.txt"), stamp, 1));
  EXPECT_EQ(file_times_compare_w(a, b), 0);
  stamp.second = 9;
  ASSERT_TRUE(file_write_time_by_name_set(text(L"b.txt"), stamp, 1));
  // Second 5 against second 9 is beyond the tolerance, and the older file sorts first with a
  // negative result.
  EXPECT_LT(file_times_compare_w(a, b), 0);
  EXPECT_LT(file_times_compare_w(a, folder_.file_w(L"none")), 0);  // a missing file sorts last
  EXPECT_GT(file_times_compare_w(folder_.file_w(L"none"), a), 0);
}

TEST_F(FileOpsTest, CompareContents) {
  make("", L"e1");
  make("", L"e2");
  // Two empty files count as equal.
  EXPECT_TRUE(files_compare(text(L"e1"), text(L"e2")));
  std::string big(200000, 'z');
  make(big, L"b1");
  // Same length, different only in the last of 200000 bytes, so a comparison that stops early
  // would call them equal.
  big.back() = 'y';
  make(big, L"b2");
  EXPECT_FALSE(files_compare(text(L"b1"), text(L"b2")));
  make(big, L"b3");
  EXPECT_TRUE(files_compare(text(L"b2"), text(L"b3")));
  make("abc", L"short");
  EXPECT_FALSE(files_compare(text(L"b2"), text(L"short")));
  // A file that cannot be read, or an empty name, makes the result false and not an error.
  EXPECT_FALSE(files_compare(text(L"b2"), text(L"none")));
  EXPECT_FALSE(files_compare(String(), text(L"b2")));
}

}  // namespace
