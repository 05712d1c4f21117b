// CSV format options and their key/value text.
#include <gtest/gtest.h>

#include "editor/csv_format.h"

namespace {

// Returns just what write adds, since the String it writes into starts empty. The String's own
// length is used, so a stray zero byte would show up in a comparison.
std::string text_of(const CSV_FormatOptions& o) {
  String out;
  o.write(out);
  return std::string(out.c_str(), static_cast<size_t>(out.length));
}

// EXPECT rather than ASSERT, so one run reports each differing option. The path is not compared;
// the copy test checks it on its own.
void expect_same(const CSV_FormatOptions& a, const CSV_FormatOptions& b) {
  EXPECT_EQ(a.code_page, b.code_page);
  EXPECT_EQ(a.silent, b.silent);
  EXPECT_EQ(a.no_names, b.no_names);
  EXPECT_EQ(a.backslash, b.backslash);
  EXPECT_EQ(a.trim, b.trim);
  EXPECT_EQ(a.comments, b.comments);
  EXPECT_EQ(a.delimit, b.delimit);
  EXPECT_TRUE(a.newline.equals(b.newline));
  EXPECT_EQ(a.separator, b.separator);
  EXPECT_EQ(a.code_page_given, b.code_page_given);
  EXPECT_EQ(a.no_bom, b.no_bom);
}

// Parsing starts from default options, so keys missing from the text keep their defaults.
CSV_FormatOptions parsed(const char* text) {
  CSV_FormatOptions o;
  o.parse(String(text));
  return o;
}

}  // namespace

TEST(CsvFormatOptions, DefaultsWriteNothing) {
  CSV_FormatOptions o;
  EXPECT_EQ(text_of(o), "");
  EXPECT_TRUE(o.newline.equals("\r\n"));
  CSV_FormatOptions p = parsed("");
  expect_same(p, o);
}

TEST(CsvFormatOptions, WrittenTexts) {
  // Each case changes a few defaults and gives the text of just those. A separator is written as
  // its signed char number: ';' gives 59 and '\xA7' gives 167 - 256 = -89.
  struct Case {
    void (*set)(CSV_FormatOptions&);
    const char* text;
  } cases[] = {
      {[](CSV_FormatOptions& o) { o.code_page = 65001; o.separator = ';'; },
       "Codepage=65001;Separator=59"},
      {[](CSV_FormatOptions& o) { o.silent = true; o.delimit = true; }, "Silent=+;Delimit=+"},
      {[](CSV_FormatOptions& o) { o.no_names = 2; o.backslash = 0; o.trim = 0; o.comments = 2; },
       "NoNames=2;Backslash=0;Trim=0;Comments=2"},
      {[](CSV_FormatOptions& o) { o.newline.assign("\n", 1); }, "Newline='\\0A'"},
      {[](CSV_FormatOptions& o) { o.newline.assign("\n\r", 2); }, "Newline='\\0A\\0D'"},
      {[](CSV_FormatOptions& o) { o.separator = '\t'; o.code_page_given = true; o.no_bom = true; },
       "Separator=9;CPICO=+;NoBOM=+"},
      {[](CSV_FormatOptions& o) { o.separator = '\xA7'; }, "Separator=-89"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CSV_FormatOptions o;
    c.set(o);
    EXPECT_EQ(text_of(o), c.text);
    // The way back: parsing the expected text must rebuild the options that wrote it.
    expect_same(parsed(c.text), o);
  }
}

TEST(CsvFormatOptions, WriteAppends) {
  CSV_FormatOptions o;
  o.delimit = true;
  String out("x");
  o.write(out);
  EXPECT_STREQ(out.c_str(), "x;Delimit=+");
  // A semicolon goes between old and new text only where the old text does not already end with
  // one.
  String ends("x;");
  o.write(ends);
  EXPECT_STREQ(ends.c_str(), "x;Delimit=+");
}

TEST(CsvFormatOptions, ParsedValues) {
  EXPECT_EQ(parsed("Trim=7").trim, 7);
  EXPECT_EQ(parsed("Trim='x'").trim, 1);
  EXPECT_EQ(parsed("Trim='0'").trim, 0);
  EXPECT_EQ(parsed("Trim='2'").trim, 2);
  EXPECT_EQ(parsed("Trim=1.5").trim, 1);
  EXPECT_TRUE(parsed("Delimit").delimit);
  EXPECT_FALSE(parsed("Delimit=-").delimit);
  EXPECT_FALSE(parsed("Delimit='no'").delimit);
  EXPECT_EQ(parsed("Separator='|x'").separator, '|');
  // 300 does not fit a char, so the default comma stays.
  EXPECT_EQ(parsed("Separator=300").separator, ',');
  EXPECT_EQ(parsed(" Codepage = 1252 ;; Silent ").code_page, 1252);
  EXPECT_TRUE(parsed("Codepage=1252\r\nSilent").silent);
  EXPECT_TRUE(parsed("Newline='\\0D'").newline.equals("\r"));
  EXPECT_TRUE(parsed("Newline='it\\'s'").newline.equals("it's"));
}

TEST(CsvFormatOptions, TextThatDoesNotParseChangesNothing) {
  // The last text begins with a valid Trim=0, yet trim must keep its default: an error later in
  // the text also discards the pairs before it.
  for (const char* text : {"Trim=0 Delimit=+", "=1", "Trim=", "Trim=;", "9a=1", "Trim=0;x=?"}) {
    SCOPED_TRACE(text);
    CSV_FormatOptions o;
    o.parse(String(text));
    expect_same(o, CSV_FormatOptions());
  }
}

TEST(CsvFormatOptions, DefaultsAndCopies) {
  CSV_FormatOptions o = parsed("Codepage=1200;NoNames=2;Newline='\\0A';Separator=59;NoBOM");
  o.path.assign("C:\\a.csv");
  CSV_FormatOptions copy(o);
  expect_same(copy, o);
  EXPECT_TRUE(copy.path.equals("C:\\a.csv"));
  CSV_FormatOptions assigned;
  assigned = o;
  expect_same(assigned, o);
  // Resets the format options but leaves the path, which is why it is checked separately below.
  o.defaults_set();
  expect_same(o, CSV_FormatOptions());
  EXPECT_TRUE(o.path.equals("C:\\a.csv"));
}
