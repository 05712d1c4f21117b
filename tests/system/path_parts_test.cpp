/*
 * Checks how paths are taken apart, joined, renamed and shortened by a folder prefix, purely as
 * text. Some functions return a part and leave the path alone, while others change the path in
 * place and report by a bool or a count whether they did. The cases run mostly on UTF-16 strings;
 * those with A() show that path text keeps its leading "|" marker on the parts that need it. Tests
 * that reuse one string depend on the steps before them.
 */
#include <gtest/gtest.h>

#include "qx/system/path_parts.h"
#include "system_test_support.h"

namespace {

// A path with its expected parts. The folder comes without its trailing backslash unless it is a
// root, and the extension includes its dot.
struct PartsCase {
  const wchar_t* path;
  const wchar_t* folder;
  const wchar_t* name;
  const wchar_t* stem;
  const wchar_t* extension;
};

// The rows fix the borders: "C:\" keeps its backslash as a root, "C:" counts as a folder of its
// own, a dot in "my.dir" is no extension, and "a.b.c" is split at the last dot.
const PartsCase kParts[] = {
    {L"C:\\data\\report.csv", L"C:\\data", L"report.csv", L"report", L".csv"},
    {L"C:\\report.csv", L"C:\\", L"report.csv", L"report", L".csv"},
    {L"C:report.csv", L"C:", L"report.csv", L"report", L".csv"},
    {L"report.csv", L"", L"report.csv", L"report", L".csv"},
    {L"C:\\my.dir\\readme", L"C:\\my.dir", L"readme", L"readme", L""},
    {L"\\\\server\\share\\a.b.c", L"\\\\server\\share", L"a.b.c", L"a.b", L".c"},
    {L"", L"", L"", L"", L""},
};

TEST(PathParts, FolderNameAndExtensionOfUtf16Paths) {
  for (const PartsCase& c : kParts) {
    SCOPED_TRACE(testing::Message() << "path " << ns(W(c.path)).size());
    String p = W(c.path);
    EXPECT_EQ(ws(path_folder_part_w(p)), c.folder);
    EXPECT_EQ(ws(path_name_part_w(p)), c.name);
    EXPECT_EQ(ws(path_name_without_extension_w(p)), c.stem);
    EXPECT_EQ(ws(path_extension_w(p)), c.extension);
  }
}

TEST(PathParts, OffsetsAndSeparators) {
  EXPECT_EQ(path_extension_offset_w(W(L"C:\\my.dir\\readme")), -1);
  // Counting from 0, the dot of "a\b.txt" is character 3; -1 means there is none.
  EXPECT_EQ(path_extension_offset_w(W(L"a\\b.txt")), 3);
  EXPECT_EQ(path_name_offset_w(W(L"C:x")), 2);
  EXPECT_EQ(path_last_separator_w(W(L"name")), -1);
  // A pattern list: the folder ends at the last backslash before the ';'.
  String list = W(L"C:\\a\\*.csv;C:\\b\\c\\*.txt");
  EXPECT_EQ(path_last_separator_w(list), 4);
  EXPECT_EQ(ws(path_folder_part_w(list)), L"C:\\a");
  // A ';' inside double quotes does not end the path.
  EXPECT_EQ(path_last_separator_w(W(L"\"C:\\a;b\\x\"")), 7);
}

TEST(PathParts, PathTextKeepsTheUtf8Marker) {
  String p = A("|C:\\d\xC3\xA9\\f\xC3\xA9.csv");
  EXPECT_EQ(ns(path_folder_part(p)), "|C:\\d\xC3\xA9");
  EXPECT_EQ(ns(path_name_part(p)), "|f\xC3\xA9.csv");
  EXPECT_EQ(ns(path_extension(p)), ".csv");
  EXPECT_EQ(path_drive_letter(p, '?'), 'C');
  EXPECT_EQ(path_drive_letter(A("x.csv"), '?'), '?');
  String folder, name;
  // The split keeps the backslash on the folder, unlike path_folder_part above, so folder and name
  // can be put together again without adding one.
  EXPECT_TRUE(path_split(p, folder, name));
  EXPECT_EQ(ns(folder), "|C:\\d\xC3\xA9\\");
  EXPECT_EQ(ns(name), "|f\xC3\xA9.csv");
}

TEST(PathParts, SplitAndCut) {
  String folder, name;
  EXPECT_TRUE(path_split_w(W(L"C:\\a\\"), folder, name));
  EXPECT_EQ(ws(folder), L"C:\\a\\");
  EXPECT_EQ(ws(name), L"");
  EXPECT_TRUE(path_split_w(W(L"C:x"), folder, name));
  EXPECT_EQ(ws(folder), L"C:");
  EXPECT_EQ(ws(name), L"x");
  EXPECT_TRUE(path_split_w(W(L"x"), folder, name));
  EXPECT_EQ(ws(folder), L"");
  // An empty path fails and also clears the outputs: `name` still held "x" from the split before.
  EXPECT_FALSE(path_split_w(String(), folder, name));
  EXPECT_EQ(ws(name), L"");

  String p = W(L"C:\\a\\b\\c.txt");
  // Returns the folder and leaves only the name in `p`; path_cut_name_w below works the other way
  // round and leaves the folder with its backslash.
  EXPECT_EQ(ws(path_cut_folder_w(p)), L"C:\\a\\b");
  EXPECT_EQ(ws(p), L"c.txt");
  p = W(L"C:\\c.txt");
  EXPECT_EQ(ws(path_cut_folder_w(p)), L"C:\\");
  p = W(L"C:\\a\\c.txt");
  EXPECT_EQ(ws(path_cut_name_w(p)), L"c.txt");
  EXPECT_EQ(ws(p), L"C:\\a\\");
}

// A false result means the path was already at its root and stays as it was. A trailing backslash
// is no level of its own, so "C:\a\b\" climbs to "C:\a". Network paths stop at "\\srv\".
TEST(PathParts, ParentKeepsTheRoot) {
  struct {
    const wchar_t* path;
    bool climbs;
    const wchar_t* result;
  } cases[] = {
      {L"C:\\a\\b", true, L"C:\\a"},   {L"C:\\a", true, L"C:\\"},
      {L"C:\\", false, L"C:\\"},       {L"C:\\a\\b\\", true, L"C:\\a"},
      {L"\\\\srv\\share\\x", true, L"\\\\srv\\share"}, {L"\\\\srv\\share", true, L"\\\\srv\\"},
      {L"\\\\srv\\", false, L"\\\\srv\\"}, {L"\\a", true, L"\\"},
  };
  for (auto& c : cases) {
    String p = W(c.path);
    EXPECT_EQ(path_parent_w(p), c.climbs);
    EXPECT_EQ(ws(p), c.result);
  }
}

// Folders match without regard to case and the result takes the spelling of the first path.
// Different drives have nothing in common and give an empty text.
TEST(PathParts, CommonFolder) {
  String paths[] = {W(L"C:\\data\\a\\x.csv"), W(L"c:\\DATA\\b\\y.csv"), W(L"C:\\data\\a\\z.csv")};
  EXPECT_EQ(ws(common_folder_w(paths, 3)), L"C:\\data");
  String apart[] = {W(L"C:\\a\\x"), W(L"D:\\a\\y")};
  EXPECT_EQ(ws(common_folder_w(apart, 2)), L"");
}

// Exactly one backslash ends up between the parts, whether none, one or both sides bring it. "C:"
// gets none, because "C:\b" would be a different place from "C:b". An empty part on either side
// adds nothing.
TEST(PathParts, AppendAndJoin) {
  struct {
    const wchar_t* path;
    const wchar_t* name;
    const wchar_t* result;
  } cases[] = {
      {L"C:\\a", L"b", L"C:\\a\\b"},   {L"C:\\a\\", L"b", L"C:\\a\\b"}, {L"C:", L"b", L"C:b"},
      {L"C:\\a\\", L"\\b", L"C:\\a\\b"}, {L"", L"b", L"b"},           {L"C:\\a", L"", L"C:\\a"},
  };
  for (auto& c : cases) {
    String p = W(c.path);
    path_append_w(p, c.name);
    EXPECT_EQ(ws(p), c.result);
    EXPECT_EQ(ws(path_join_w(W(c.path), W(c.name))), c.result);
  }
  EXPECT_EQ(ws(path_join3_w(W(L"C:\\"), W(L"a"), W(L"b.txt"))), L"C:\\a\\b.txt");
}

TEST(PathParts, JoiningMarkedAndAnsiTextGivesMarkedText) {
  // "\xE9" is é in the ANSI code page 1252 used by the tests.
  String p = A("|C:\\d\xC3\xA9");
  path_append(p, A("n\xE9.txt"));
  EXPECT_EQ(ns(p), "|C:\\d\xC3\xA9\\n\xC3\xA9.txt");
  String q = A("C:\\d\xE9");
  // The marker of the appended text is dropped and the ANSI part is converted, so the result has
  // one "|" at the front and UTF-8 throughout.
  path_append(q, A("|n\xC3\xA9"));
  EXPECT_EQ(ns(q), "|C:\\d\xC3\xA9\\n\xC3\xA9");
}

TEST(PathParts, Extensions) {
  String p = W(L"C:\\a\\report");
  EXPECT_TRUE(path_add_default_extension_w(p, L"csv"));
  EXPECT_EQ(ws(p), L"C:\\a\\report.csv");
  // Already has ".csv", so the default is not applied and `p` stays unchanged.
  EXPECT_FALSE(path_add_default_extension_w(p, L".txt"));
  String root = W(L"C:\\");
  // A root has no file name that could take an extension.
  EXPECT_FALSE(path_add_default_extension_w(root, L"csv"));
  EXPECT_TRUE(path_set_extension_w(p, L".tsv"));
  EXPECT_EQ(ws(p), L"C:\\a\\report.tsv");
  String blank = W(L"  ");
  EXPECT_FALSE(path_set_extension_w(blank, L"csv"));
  EXPECT_TRUE(path_remove_extension_w(p));
  EXPECT_FALSE(path_remove_extension_w(p));
  EXPECT_EQ(ws(path_extension_no_dot_w(W(L"x.Csv"))), L"Csv");
}

TEST(PathParts, Renaming) {
  String p = W(L"C:\\a\\report.csv");
  EXPECT_TRUE(path_replace_name_stem_w(p, L"summary"));
  EXPECT_EQ(ws(p), L"C:\\a\\summary.csv");
  path_set_name_w(p, L"x.txt");
  EXPECT_EQ(ws(p), L"C:\\a\\x.txt");
  String folder = W(L"C:\\a\\");
  // A path ending in a backslash has no name to replace. For the same reason the second
  // path_remove_name_w below returns false.
  EXPECT_FALSE(path_replace_name_stem_w(folder, L"x"));
  EXPECT_TRUE(path_remove_name_w(p));
  EXPECT_EQ(ws(p), L"C:\\a\\");
  EXPECT_FALSE(path_remove_name_w(p));
  String q = A("|C:\\a\\n\xC3\xA9");
  path_remove_folder(q);
  EXPECT_EQ(ns(q), "|n\xC3\xA9");
}

// The prefix may come with or without its backslash, and none is left at the front of the rest. It
// must end at a folder border: "C:\Data" is not a prefix of "C:\Database\x.csv".
TEST(PathParts, DropFolderPrefix) {
  String p = W(L"C:\\Data\\sub\\x.csv");
  EXPECT_TRUE(path_drop_folder_prefix_w(p, W(L"c:\\data\\")));
  EXPECT_EQ(ws(p), L"sub\\x.csv");
  p = W(L"C:\\Data\\sub\\x.csv");
  EXPECT_TRUE(path_drop_folder_prefix_w(p, W(L"C:\\DATA")));
  EXPECT_EQ(ws(p), L"sub\\x.csv");
  p = W(L"C:\\Database\\x.csv");
  EXPECT_FALSE(path_drop_folder_prefix_w(p, W(L"C:\\Data")));
  p = W(L"C:\\Stra\u00DFe\\x.csv");  // looks like "Strasse", is another folder
  EXPECT_FALSE(path_drop_folder_prefix_w(p, W(L"C:\\Strasse")));
  String lines = W(L"C:\\d\\a.csv\r\nE:\\b.csv\r\nc:\\D\\c.csv");
  // The result counts the changed lines: the first and third match, "E:\b.csv" does not. Line
  // breaks are kept as they were.
  EXPECT_EQ(path_drop_folder_prefix_lines_w(lines, W(L"C:\\d")), 2);
  EXPECT_EQ(ws(lines), L"a.csv\r\nE:\\b.csv\r\nc.csv");
  String text = A("C:\\d\\a.csv\nC:\\x.csv");
  EXPECT_EQ(path_drop_folder_prefix_lines(text, A("C:\\D\\")), 1);
  EXPECT_EQ(ns(text), "a.csv\nC:\\x.csv");
}

}  // namespace
