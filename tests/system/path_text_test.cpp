/*
 * Checks the conversion between UTF-16 paths and narrow path text, which is plain in the ANSI code
 * page where that can hold the characters and otherwise UTF-8 behind a "|". It also covers the
 * program's own folder and file name.
 */
#include <gtest/gtest.h>

#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "system_test_support.h"

namespace {

TEST(PathText, AsciiIsNarrowedUnchanged) {
  String w = W(L"C:\\data\\report.csv");
  EXPECT_EQ(ns(path_from_wide(w, 0)), "C:\\data\\report.csv");
  EXPECT_EQ(ws(path_to_wide(A("C:\\data\\report.csv"), 0)), L"C:\\data\\report.csv");
}

TEST(PathText, TextTheCodePageCannotHoldTravelsAsMarkedUtf8) {
  String w = W(L"C:\\\x4E2D\x6587\\a.csv");
  String text = path_from_wide(w, 0);
  EXPECT_EQ(ns(text), "|C:\\\xE4\xB8\xAD\xE6\x96\x87\\a.csv");
  EXPECT_EQ(ws(path_to_wide(text, 0)), ws(w));
  // -1: no code page at all, only ASCII or UTF-8.
  EXPECT_EQ(ns(path_from_wide(W(L"\x00E9"), -1)), "|\xC3\xA9");
}

TEST(PathText, TextTheCodePageHoldsStaysInIt) {
  // The byte E9 stands for é only in code page 1252, so other systems skip this.
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is not 1252";
  EXPECT_EQ(ns(path_from_wide(W(L"caf\x00E9"), 0)), "caf\xE9");
  EXPECT_EQ(ws(path_to_wide(A("caf\xE9"), 0)), L"caf\x00E9");
}

TEST(PathText, InPlaceAndLines) {
  String s = W(L"\x4E2D.txt");
  path_from_wide_in_place(s, 0);
  EXPECT_EQ(ns(s), "|\xE4\xB8\xAD.txt");
  path_to_wide_in_place(s, 0);
  EXPECT_EQ(ws(s), L"\x4E2D.txt");
  // Each line is converted on its own: only the second gets a marker, and both kinds of line break
  // survive.
  String lines = path_lines_from_wide(W(L"a.txt\r\n\x4E2D\nb"), 0);
  EXPECT_EQ(ns(lines), "a.txt\r\n|\xE4\xB8\xAD\nb");
}

TEST(PathText, ProgramPaths) {
  String folder = program_folder_w();
  EXPECT_GT(folder.length, 0);
  String name = program_file_name_w();
  // Tied to the name of the test executable.
  EXPECT_EQ(ws(name), L"qx_system_tests.exe");
  EXPECT_EQ(ws(path_join_w(folder, name)), ws(path_join_w(program_folder_w(), program_file_name_w())));
  EXPECT_NE(program_drive_letter(), 0);
  EXPECT_EQ(ns(program_folder_file("x.ini")), ns(path_join(program_folder(), A("x.ini"))));
}

}  // namespace
