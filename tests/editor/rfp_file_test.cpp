// Remembered file properties: the recency list and the file form.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "editor/rfp_file.h"
#include "tests/support/scratch_folder.h"

namespace {

// Runs a bounded key and value table through its life: values go in with store, come back through
// find, and are carried to and from text or a file. Each test builds its own table, so they share
// nothing and can run in any order. The text form doubles as the way to see the entry order and to
// compare two tables as a whole.
String path_n(int i) { return String::from_format("C:\\Data\\File%d.csv", i); }

std::string std_of(const String& s) {
  return s.length > 0 ? std::string(s.data, static_cast<size_t>(s.length)) : std::string();
}

}  // namespace

TEST(RememberedProperties, KeepsTheHundredNewest) {
  RememberedProperties r;
  // This makes 101 stores, one more than the table holds, so only File0 drops out and File1 to
  // File100 stay.
  for (int i = 0; i < 101; i++) r.store(path_n(i), String("Flags=1"));
  EXPECT_EQ(r.count(), 100);
  EXPECT_EQ(r.find(path_n(0)), nullptr);
  EXPECT_NE(r.find(path_n(1)), nullptr);
  EXPECT_NE(r.find(path_n(100)), nullptr);
}

TEST(RememberedProperties, ReopeningKeepsAnEntry) {
  RememberedProperties r;
  for (int i = 0; i < 100; i++) r.store(path_n(i), String("x"));
  // The touch makes File0 the newest entry, so the 101st path pushes out File1 instead.
  EXPECT_TRUE(r.touch(path_n(0)));
  r.store(path_n(100), String("x"));
  EXPECT_NE(r.find(path_n(0)), nullptr);
  EXPECT_EQ(r.find(path_n(1)), nullptr);
  EXPECT_FALSE(r.touch(String("C:\\nowhere.csv")));
}

TEST(RememberedProperties, StoringReplacesInPlace) {
  RememberedProperties r;
  r.store(String("a"), String("1"));
  r.store(String("b"), String("2"));
  r.store(String("A"), String("3"));
  String text;
  r.to_text(text);
  // "A" finds the entry of "a": its value becomes 3, but it keeps its place ahead of b.
  EXPECT_EQ(std_of(text), "a\r\n3\r\nb\r\n2\r\n");
}

TEST(RememberedProperties, PathsDifferingInAsciiCaseShareAnEntry) {
  RememberedProperties r;
  EXPECT_EQ(r.find(String("c:\\data\\a.csv")), nullptr);
  r.store(String("C:\\Data\\A.csv"), String("Flags=2"));
  const String* v = r.find(String("c:\\data\\a.csv"));
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(v->c_str(), "Flags=2");
  // Only ASCII letters are folded: T becomes t, while byte C9 stays as it is.
  EXPECT_STREQ(RememberedProperties::key_for_path(String("C:\\\xC9T\xC9.CSV")).c_str(),
               "c:\\\xC9t\xC9.csv");
}

TEST(RememberedProperties, FileForm) {
  RememberedProperties r;
  r.store(String("C:\\caf\xE9.csv"), String("Widths='1\r\n2';Align=\"x\\y\""));
  String text;
  r.to_text(text);
  // Line breaks separate keys from values, so those inside a value are written as a backslash and
  // two hex digits, as are backslashes, double quotes and byte E9.
  EXPECT_EQ(std_of(text), "c:\\5Ccaf\\E9.csv\r\nWidths='1\\0D\\0A2';Align=\\22x\\5Cy\\22\r\n");
  RememberedProperties back;
  back.from_text(text);
  ASSERT_EQ(back.count(), 1);
  const String* v = back.find(String("c:\\caf\xE9.csv"));
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(v->c_str(), "Widths='1\r\n2';Align=\"x\\y\"");
}

TEST(RememberedProperties, ReadingTexts) {
  struct Case {
    const char* text;
    int count;
  } cases[] = {
      {"", 0},
      {"a\r\n", 0},                      // odd: empty table
      {"a\r\n1\r\nb\r\n", 0},            // odd
      {"a\r\n1\r\nb\r\n2\r\n", 2},
      {"a\r\n1\r\nb\r\n2", 2},           // no final line break
      {"a\n1\nb\n2\n", 2},
      {"a\r\n\r\n", 1},                  // an empty value
      {"a\r\n1\r\na\r\n2\r\n", 1},       // a repeated key keeps its first value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RememberedProperties r;
    // The old entry shows that reading replaces the whole table, even when the text is refused for
    // its odd line count.
    r.store(String("old"), String("x"));
    r.from_text(String(c.text));
    EXPECT_EQ(r.count(), c.count);
    EXPECT_EQ(r.find(String("old")), nullptr);
  }
  RememberedProperties r;
  r.from_text(String("a\r\n1\r\na\r\n2\r\n"));
  EXPECT_STREQ(r.find(String("a"))->c_str(), "1");
  // \41 decodes to A; a backslash without two hex digits after it stays as plain text.
  r.from_text(String("k\r\n\\41\\4\\zz\\\r\n"));
  EXPECT_STREQ(r.find(String("k"))->c_str(), "A\\4\\zz\\");
}

TEST(RememberedProperties, SavesAndLoadsTheFile) {
  ScratchFolder scratch;
  String path = scratch.file_w(L"tabrellex_rfp_test.dat");

  RememberedProperties missing;
  missing.store(String("x"), String("y"));
  // A file that does not exist counts as a successful load of an empty table.
  EXPECT_TRUE(missing.load_file(path));
  EXPECT_EQ(missing.count(), 0);

  RememberedProperties r;
  for (int i = 0; i < 3; i++) r.store(path_n(i), String::from_format("Flags=%d", i));
  ASSERT_TRUE(r.save_file(path));
  RememberedProperties back;
  EXPECT_TRUE(back.load_file(path));
  String a, b;
  r.to_text(a);
  back.to_text(b);
  EXPECT_EQ(std_of(a), std_of(b));

  String nowhere = scratch.file_w(L"no_such_folder_here\\rfp.dat");
  EXPECT_FALSE(r.save_file(nowhere));
}
