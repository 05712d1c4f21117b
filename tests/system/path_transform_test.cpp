/*
 * Checks functions that rewrite a whole path: making it absolute, removing dots, numbering it
 * until it is free, shortening it for display and finding its spelling on disk. The first few and
 * the shortening work on text alone, while the unique and disk-case tests create files in a
 * ScratchFolder. In the in-place functions the returned bool tells whether the path was changed,
 * or found in the disk-case test.
 */
#include <gtest/gtest.h>

#include "qx/system/path_transform.h"
#include "system_test_support.h"

namespace {

// What the path already has wins over the base: "\x.csv" takes only the drive, and "E:x.csv" keeps
// E: but takes the folders of D:\a\b. In the third row one ".." removes "a" and the other three
// stay behind the root, since there is nothing left to remove.
TEST(PathMakeAbsolute, Cases) {
  struct {
    const wchar_t* path;
    const wchar_t* base;
    bool changed;
    const wchar_t* result;
  } cases[] = {
      {L"x.csv", L"C:\\a\\b\\c", true, L"C:\\a\\b\\c\\x.csv"},
      {L"..\\..\\x.csv", L"C:\\a\\b\\c", true, L"C:\\a\\x.csv"},
      {L"..\\..\\..\\..\\x.csv", L"C:\\a", true, L"C:\\..\\..\\..\\x.csv"},
      {L"\\x.csv", L"D:\\a\\b", true, L"D:\\x.csv"},
      {L"E:x.csv", L"D:\\a\\b", true, L"E:\\a\\b\\x.csv"},
      {L"C:\\y\\x.csv", L"D:\\a", false, L"C:\\y\\x.csv"},  // already absolute
      {L"\\\\srv\\s\\x", L"D:\\a", false, L"\\\\srv\\s\\x"},
      {L"x.csv", L"relative", false, L"x.csv"},              // base not absolute
      {L"  ", L"D:\\a", false, L"  "},
      {L"\\x.csv", L"\\\\srv\\s", false, L"\\x.csv"},         // no drive to take
  };
  for (auto& c : cases) {
    String p = W(c.path);
    EXPECT_EQ(path_make_absolute_w(p, W(c.base), 0), c.changed) << ns(A("case"));
    EXPECT_EQ(ws(p), c.result);
  }
  String p = W(L"x.csv");
  EXPECT_TRUE(path_make_absolute_w(p, W(L"relative"), PATH_RELATIVE_BASE_OK));
  EXPECT_EQ(ws(p), L"relative\\x.csv");
}

TEST(PathMakeAbsolute, PathTextKeepsTheMarker) {
  String p = A("x.csv");
  EXPECT_TRUE(path_make_absolute(p, A("|C:\\d\xC3\xA9"), 0));
  EXPECT_EQ(ns(p), "|C:\\d\xC3\xA9\\x.csv");
  String q = A("\\x.csv");
  // A network base has no drive to lend to a rooted path, so the text stays as it was.
  EXPECT_FALSE(path_make_absolute(q, A("\\\\srv\\s"), 0));
  EXPECT_EQ(ns(q), "\\x.csv");
  String r = A("b.txt");
  EXPECT_TRUE(path_make_absolute_in_program_folder(r));
  // The program folder varies, so only the last six characters, "\b.txt", are compared.
  EXPECT_EQ(ns(r).substr(ns(r).size() - 6), "\\b.txt");
}

TEST(PathCanonicalize, RemovesDotsOnlyWhenThereAreAny) {
  String p = W(L"C:\\a\\.\\b\\..\\c");
  EXPECT_TRUE(path_canonicalize_w(p));
  EXPECT_EQ(ws(p), L"C:\\a\\c");
  EXPECT_FALSE(path_canonicalize_w(p));
}

// A number at the end of the stem is raised by one, otherwise the given start is added. "report09"
// becomes "report10" with its width kept, "report99" grows to "report100", and the "-" in "x-5" is
// text, not a sign. Digits or dots in the folder do not matter.
TEST(PathUnique, StepsNumberTheName) {
  struct {
    const wchar_t* path;
    int flags;
    const wchar_t* result;
    int used;
  } cases[] = {
      {L"C:\\d\\report.csv", 0, L"C:\\d\\report2.csv", 2},
      {L"C:\\d\\report2.csv", 0, L"C:\\d\\report3.csv", 3},
      {L"C:\\d\\report09", 0, L"C:\\d\\report10", 10},
      {L"C:\\d\\report99.csv", 0, L"C:\\d\\report100.csv", 100},
      {L"C:\\d\\x-5.csv", 0, L"C:\\d\\x-6.csv", 6},
      {L"C:\\d.x\\report", 0, L"C:\\d.x\\report2", 2},
      {L"C:\\d\\report.csv", PATH_NUMBER_IN_PARENTHESES, L"C:\\d\\report(2).csv", 2},
      {L"C:\\d\\report(2).csv", PATH_NUMBER_IN_PARENTHESES, L"C:\\d\\report(3).csv", 3},
  };
  for (auto& c : cases) {
    String p = W(c.path);
    // The 2 is used only for a name without a number; "report2" goes to 3. The result is the
    // number that was put in.
    EXPECT_EQ(path_unique_step_w(p, 2, c.flags), c.used);
    EXPECT_EQ(ws(p), c.result);
  }
  String t = A("report09.csv");
  EXPECT_EQ(path_unique_step(t, 2, 0), 10);
  EXPECT_EQ(ns(t), "report10.csv");
}

TEST(PathUnique, MakeUniqueSkipsExistingFiles) {
  ScratchFolder folder;
  String p = folder.file_w(L"report.csv");
  EXPECT_FALSE(path_make_unique_w(p, 0));  // nothing there yet
  ASSERT_TRUE(ScratchFolder::write(folder.file(L"report.csv"), "x"));
  EXPECT_TRUE(path_make_unique_w(p, 0));
  EXPECT_EQ(ws(p), folder.file(L"report2.csv"));
  ASSERT_TRUE(ScratchFolder::write(folder.file(L"report2.csv"), "x"));
  // Starts again from the taken name. Now report.csv and report2.csv both exist, so two steps are
  // needed to reach report3.csv.
  p = folder.file_w(L"report.csv");
  EXPECT_TRUE(path_make_unique_w(p, 0));
  EXPECT_EQ(ws(p), folder.file(L"report3.csv"));
  p = folder.file_w(L"report.csv");
  EXPECT_TRUE(path_make_unique_w(p, PATH_NUMBER_IN_PARENTHESES));
  EXPECT_EQ(ws(p), folder.file(L"report(2).csv"));
}

TEST(PathShorten, KeepsDriveAndTail) {
  String out;
  String path = W(L"C:\\Users\\someone\\Documents\\reports\\report.csv");
  EXPECT_FALSE(path_shorten_w(path, out, 100));
  EXPECT_EQ(ws(out), ws(path));
  // "C:\...reports\report.csv" has 24 characters; adding "Documents\" would make 34, over the
  // limit of 30, so whole folders are dropped.
  EXPECT_TRUE(path_shorten_w(path, out, 30));
  EXPECT_EQ(ws(out), L"C:\\...reports\\report.csv");
  EXPECT_LE(out.length_w(), 30);
  // With the drive the text would need 16 characters, so the drive goes too and 13 remain.
  EXPECT_TRUE(path_shorten_w(path, out, 15));
  EXPECT_EQ(ws(out), L"...report.csv");
  // Only one character is left beside the dots, and it is taken from the end of the name.
  EXPECT_TRUE(path_shorten_w(path, out, 4));
  EXPECT_EQ(ws(out), L"...v");
}

TEST(PathNames, LongShortAndDiskCase) {
  ScratchFolder folder;
  ASSERT_TRUE(ScratchFolder::write(folder.file(L"MixedCase.TXT"), "x"));
  EXPECT_EQ(ws(long_path_name_w(String())), L"");
  String missing = folder.file_w(L"none.txt");
  EXPECT_EQ(ws(long_path_name_w(missing)), ws(missing));
  String shorter = short_path_name_w(folder.file_w(L"MixedCase.TXT"));
  // Checks only that there is an answer, since the volume decides whether a separate short name
  // exists.
  EXPECT_GT(shorter.length, 0);

  String lower = folder.file_w(L"mixedcase.txt");
  std::wstring expected_tail = L"\\MixedCase.TXT";
  EXPECT_TRUE(path_disk_case_w(lower, 0));
  std::wstring got = ws(lower);
  // Compares the file name alone; the spelling of the scratch folder above it is not part of this
  // check.
  EXPECT_EQ(got.substr(got.size() - expected_tail.size()), expected_tail);
  String absent = W(L"C:\\No\\Such\\Place.txt");
  EXPECT_FALSE(path_disk_case_w(absent, 0));
  EXPECT_EQ(ws(absent), L"C:\\No\\Such\\Place.txt");
  String relative = W(L"Rel\\X.txt");
  // For a path not found on disk this flag gives lower case and true, where flags 0 above left the
  // text alone and returned false.
  EXPECT_TRUE(path_disk_case_w(relative, PATH_LOWER_WHEN_UNKNOWN));
  EXPECT_EQ(ws(relative), L"rel\\x.txt");
}

}  // namespace
