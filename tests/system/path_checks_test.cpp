/*
 * Pins down which texts count as absolute paths, valid paths and valid file names, and when two
 * paths or extensions are the same. Functions ending in _w get UTF-16 strings made by W(), the
 * others path text made by A(), where a leading "|" marks UTF-8. The cases share no state and need
 * no order.
 */
#include <gtest/gtest.h>

#include "qx/system/path_checks.h"
#include "system_test_support.h"

namespace {

// Leading blanks and the "|" marker are skipped. "C:x" has a drive but no root, and "\x" a root
// but no drive, so neither is absolute.
TEST(PathChecks, Absolute) {
  EXPECT_TRUE(path_is_absolute_w(W(L"C:\\x")));
  EXPECT_TRUE(path_is_absolute_w(W(L"  \\\\srv\\s")));
  EXPECT_FALSE(path_is_absolute_w(W(L"C:x")));
  EXPECT_FALSE(path_is_absolute_w(W(L"\\x")));
  EXPECT_TRUE(path_is_absolute(A("|C:\\x")));
  EXPECT_TRUE(path_starts_with_drive_root_w(W(L"d:\\")));
  EXPECT_FALSE(path_starts_with_drive_root_w(W(L"\\\\srv")));
}

// Each rejected form is paired, where a flag exists, with the flag that admits it. The wildcard
// flags are separate: PATH_STAR_ALLOWED does not let "?" through. A doubled backslash passes only
// at the start, as in a network path.
TEST(PathChecks, ValidPaths) {
  struct {
    const wchar_t* path;
    int flags;
    bool valid;
  } cases[] = {
      {L"C:\\data\\a.csv", 0, true},
      {L"C:\\data\\a.csv ", 0, false},   // trailing blank
      {L"C:\\data\\a.csv ", PATH_TRIM_BLANKS, true},    //   allowed with trimming
      {L"C:\\data\\", 0, false},         // trailing backslash
      {L"C:\\data\\", PATH_TRAILING_BACKSLASH_OK, true},
      {L"C:\\da:ta", 0, false},          // colon after the drive
      {L"1:\\data", 0, false},           // the drive must be a letter
      {L"C:\\a\\\\b", 0, false},         // doubled backslash inside
      {L"\\\\server\\share\\a", 0, true},  // network path
      {L"C:\\a*.csv", 0, false},
      {L"C:\\a*.csv", PATH_STAR_ALLOWED, true},
      {L"C:\\a?.csv", PATH_STAR_ALLOWED, false},
      {L"C:\\a?.csv", PATH_QUESTION_MARK_ALLOWED, true},
      {L"\"C:\\a b\\c\"", 0, true},      // enclosing quotes
      {L"a\\b", PATH_MUST_BE_ABSOLUTE, false},            // must be absolute
      {L"", 0, false},
  };
  for (auto& c : cases) EXPECT_EQ(path_is_valid_w(W(c.path), c.flags), c.valid) << c.flags;
  // The folder check accepts the trailing backslash that the plain check refuses with flags 0.
  EXPECT_TRUE(path_is_valid_folder_w(W(L"C:\\data\\")));
}

TEST(PathChecks, FileNamesAndNameParts) {
  EXPECT_TRUE(file_name_is_valid_w(W(L"report.csv"), 0));
  EXPECT_FALSE(file_name_is_valid_w(W(L""), 0));
  EXPECT_FALSE(file_name_is_valid_w(W(L" report.csv"), 0));
  EXPECT_TRUE(file_name_is_valid_w(W(L" report.csv"), PATH_TRIM_BLANKS));
  EXPECT_FALSE(file_name_is_valid_w(W(L"a;b"), 0));
  EXPECT_FALSE(file_name_is_valid_w(W(L"a\\b"), 0));
  EXPECT_TRUE(file_name_is_valid_w(W(L"*.csv"), PATH_STAR_ALLOWED));
  EXPECT_TRUE(name_part_is_valid_w(W(L"report")));
  EXPECT_FALSE(name_part_is_valid_w(W(L"report.csv")));
  EXPECT_FALSE(name_part_is_valid(A("  ")));
  // Allowing both wildcards takes "*" and "?" off the list. The path list below leaves out
  // backslash and colon, which a path needs; a misplaced colon is caught by position, as in
  // "C:\da:ta" above.
  EXPECT_STREQ(file_name_invalid_chars(PATH_BOTH_WILDCARDS_ALLOWED), "\\/\"<>|:;\r\n");
  EXPECT_STREQ(path_invalid_chars(PATH_NO_WILDCARDS), "/\"<>|*?;");
}

TEST(PathChecks, ExtensionsAndComparisons) {
  EXPECT_TRUE(path_has_extension_w(W(L"C:\\a\\b.CSV"), L"csv"));
  EXPECT_TRUE(path_has_extension(A("b.csv"), ".Csv"));
  EXPECT_FALSE(path_has_extension_w(W(L"C:\\a.csv\\b"), L"csv"));
  EXPECT_TRUE(extension_equals(".TXT", "txt"));
  EXPECT_FALSE(extension_equals("tx", "txt"));
  // The typed null ends the variadic list. Without the cast the argument might not be passed as a
  // pointer.
  EXPECT_TRUE(extension_is_any_of("csv", "txt", ".CSV", (const char*)nullptr));
  EXPECT_FALSE(extension_is_any_of("csv", "txt", (const char*)nullptr));
  EXPECT_TRUE(same_path_w(W(L"C:\\Data\\"), W(L"c:\\data")));
  EXPECT_FALSE(same_path_w(W(L"C:\\Data1"), W(L"c:\\data")));
  EXPECT_EQ(compare_paths_w(W(L"C:\\A"), W(L"c:\\a")), 0);
  // Names that only look alike are different files.
  EXPECT_FALSE(same_path_w(W(L"C:\\Stra\u00DFe"), W(L"c:\\strasse")));
  // A linguistic comparison would treat the composed and the combining accent as equal, and would
  // ignore the soft hyphen in the next check.
  EXPECT_FALSE(same_path_w(W(L"C:\\caf\u00E9"), W(L"C:\\cafe\u0301")));
  EXPECT_NE(compare_paths_w(W(L"a\u00ADb"), W(L"ab")), 0);
  EXPECT_FALSE(path_has_extension_w(W(L"x.\u00E6"), L"ae"));
  // Case is folded before ordering: by raw bytes "B" (0x42) would come before "a" (0x61).
  EXPECT_LT(compare_paths(A("a"), A("B")), 0);
  EXPECT_TRUE(path_equals_w(String(), W(L"")));
  EXPECT_TRUE(path_equals(A("C:\\X.csv"), A("c:\\x.CSV")));
  EXPECT_TRUE(path_equals_any_w(W(L"b"), L"a", L"B", (const wchar_t*)nullptr));
  EXPECT_FALSE(path_equals_any(A("c"), "a", "b", (const char*)nullptr));
  EXPECT_TRUE(text_is_blank(A(" \t\r\n")));
  EXPECT_FALSE(text_is_blank(A(" x")));
}

}  // namespace
