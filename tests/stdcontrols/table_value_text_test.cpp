// TableControl as a form value (the value text in its three encodings, the
// columns left out, reading back with the field-count stop, the value
// operations by mode), the debugging dump, the subcontrols, and copying one
// table into another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/core/string_stream.h"
#include "qx/core/var.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_export.h"

namespace {

// An empty String may have null data, which std::string must not be given. The length keeps zero
// bytes inside.
std::string value_bytes(const String& s) { return std::string(s.data ? s.data : "", s.length); }

// N counts the literal's closing zero, so N - 1 drops it and keeps the zeros inside, where a plain
// char pointer would end the string early.
template <size_t N>
std::string value_bin(const char (&text)[N]) {
  return std::string(text, N - 1);
}

String value_w(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

void value_table(TableControl& t) {
  t.column_add("A", 0, 1.0);
  t.column_add("B", 0, 1.0);
  t.value_mode = 1;
}

// Feeds the bytes through a stream, so a mark at the front reaches value_text_read as it would
// from stored text.
void value_read(TableControl& t, const std::string& bytes) {
  StringStream stream;
  stream.text.assign(bytes.data(), static_cast<int>(bytes.size()));
  t.value_text_read(stream);
}

TEST(TableValueText, EncodingsOfTheText) {
  struct Case {
    int32_t encoding;
    std::string expected;
  };
  // Encoding 0 writes no mark, 1 the UTF-8 mark and 2 the UTF-16LE mark. The literals are split
  // after the mark because the A that follows is a hex digit and would be taken into the escape.
  const Case cases[] = {
      {0, "A,B\r\nx,y\r\n"},
      {1, "\xEF\xBB\xBF" "A,B\r\nx,y\r\n"},
      {2, value_bin("\xFF\xFE" "A\0,\0B\0\r\0\n\0x\0,\0y\0\r\0\n\0")},
  };
  for (const Case& c : cases) {
    TableControl t;
    value_table(t);
    t.value_text_encoding = c.encoding;
    String out;
    t.value_text_write(out);
    // Without rows nothing is written, neither the header line nor the mark.
    EXPECT_EQ(value_bytes(out), "") << c.encoding;
    t.add_rows(1, 0);
    t.cell_text_set(0, 0, "x");
    t.cell_text_set(0, 1, "y");
    t.value_text_write(out);
    EXPECT_EQ(value_bytes(out), c.expected) << c.encoding;
  }
}

TEST(TableValueText, LeftOutColumnsAndQuotedFields) {
  TableControl t;
  t.column_add("A", 0, 1.0);
  t.column_add("RO", COLUMN_READ_ONLY, 1.0);
  t.column_add("Out", COLUMN_NO_CSV_EXPORT, 1.0);
  t.column_add_checkbox("C", 0, 1.0);
  t.add_rows(2, 0);
  t.cell_text_set(0, 0, "a,b");
  t.cell_checked_set(0, 3, true);
  String out;
  t.value_text_write(out);
  // The read-only column and the one barred from export are missing from both header and records.
  // "a,b" is quoted because it holds the separator, a checked box becomes X and an unchecked one
  // an empty field, so the second row is a lone comma.
  EXPECT_EQ(value_bytes(out), "A,C\r\n\"a,b\",X\r\n,\r\n");
}

TEST(TableValueText, ReadingStopsAtTheFirstRecordOfAnotherLength) {
  TableControl t;
  value_table(t);
  t.column_add("C", 0, 1.0);
  // The header decides where fields go: the first to B, the second nowhere, the third to A. So
  // 1,2,3 gives A = 3 and B = 1, while C is not named and stays empty. The four-field record ends
  // the reading, and 8,9,10 is not reached although its length fits.
  value_read(t, "b,unknown,a\r\n1,2,3\r\n4,5,6,7\r\n8,9,10\r\n");
  ASSERT_EQ(t.row_count(), 1);
  EXPECT_EQ(value_bytes(t.cell_text(0, 0)), "3");
  EXPECT_EQ(value_bytes(t.cell_text(0, 1)), "1");
  EXPECT_EQ(value_bytes(t.cell_text(0, 2)), "");
  // Tabs separate too; a UTF-16 text by its mark.
  TableControl w;
  value_table(w);
  value_read(w, value_bin("\xFF\xFE" "A\0\t\0B\0\r\0\n\0\xE9\0\t\0z\0\r\0\n\0"));
  ASSERT_EQ(w.row_count(), 1);
  EXPECT_EQ(w.cell_text_w(0, 0).compare_w(value_w(L"\u00e9"), true), 0);
  EXPECT_EQ(value_bytes(w.cell_text(0, 1)), "z");
}

TEST(TableValueText, Utf8TextKeepsItsCharacters) {
  TableControl t;
  value_table(t);
  // The flag makes the column's cells UTF-16, so the two UTF-8 bytes of the accented letter arrive
  // as one wide character.
  t.column(0)->flags |= COLUMN_UTF16;
  value_read(t, "\xEF\xBB\xBF" "A,B\r\n\xC3\xA9,y\r\n");
  ASSERT_EQ(t.row_count(), 1);
  EXPECT_EQ(t.cell_text_w(0, 0).compare_w(value_w(L"\u00e9"), true), 0);
}

TEST(TableValueText, ValueOperationsByMode) {
  TableControl t;
  value_table(t);
  // A table without rows counts as the default value, whatever columns it has.
  EXPECT_TRUE(t.value_is_default());
  Var value;
  value.cstr_set("A,B\r\n1,2\r\n3,4\r\n");
  EXPECT_TRUE(t.value_set(value));
  ASSERT_EQ(t.row_count(), 2);
  EXPECT_FALSE(t.value_is_default());
  Var back;
  t.value_get(back);
  EXPECT_EQ(value_bytes(back.to_string()), "A,B\r\n1,2\r\n3,4\r\n");
  // Setting again empties first.
  value.cstr_set("A,B\r\n5,6\r\n");
  t.value_set(value);
  // One row, not three: the second value replaced the first instead of adding to it.
  ASSERT_EQ(t.row_count(), 1);
  EXPECT_EQ(value_bytes(t.cell_text(0, 0)), "5");
  // Other modes read and write nothing.
  t.value_mode = 0;
  Var untouched;
  untouched.cstr_set("kept");
  t.value_get(untouched);
  EXPECT_EQ(value_bytes(untouched.to_string()), "kept");
  // value_set returns true in this mode too, so its result does not tell whether anything was
  // read.
  EXPECT_TRUE(t.value_set(value));
  EXPECT_EQ(t.row_count(), 1);
}

TEST(TableValueText, DebugInfoAndSubcontrols) {
  TableControl t;
  value_table(t);
  t.add_rows(3, 0);
  t.focus_row = 2;
  t.focus_column = 1;
  String out;
  t.debug_info_append(out);
  // Nothing is sorted or hidden, so the logical and physical row are both 2. The row height is
  // taken from the table, not written as a fixed number.
  const std::string expected = "Focus row (logical): 2\r\nFocus row (physical): 2\r\nFocus column: 1\r\nRow height: " +
                               std::to_string(t.row_height) + "\r\nTop row: 0\r\n";
  EXPECT_EQ(value_bytes(out), expected);
  ButtonControl* button = t.feature_button_add("Go", 1, nullptr, nullptr, 0, nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  t.subcontrols_register();
  EXPECT_TRUE(t.is_subcontrol(button));
  // The table has no window here, so it may have no vertical bar to test.
  if (t.vertical_bar()) {
    EXPECT_TRUE(t.is_subcontrol(t.vertical_bar()));
  }
}

// ---- copy from another table ----

void copy_source(TableControl& s) {
  for (const char* name : {"a", "b", "c"}) s.column_add(name, 0, 1.0);
  s.add_rows(4, 0);
  // Each cell spells its own origin: "21" is row 2, column 1. A misplaced cell in a copy shows
  // where it came from.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) s.cell_text_set(r, c, String::from_int(r * 10 + c));
}

TEST(TableCopy, RowsAndColumns) {
  TableControl s;
  copy_source(s);
  s.cell_text_w_set(2, 1, value_w(L"\u00e9"));
  TableControl t;
  // Ten rows are asked for from row 1, but only rows 1 to 3 exist, so three are copied and source
  // row r + 1 becomes row r.
  t.copy_from(s, 1, 10, 0);
  ASSERT_EQ(t.column_count(), 3);
  ASSERT_EQ(t.row_count(), 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(t.cell_text_w(r, c).compare_w(s.cell_text_w(r + 1, c), true), 0) << r << " " << c;
  // Source cell (2, 1) was set as UTF-16 and keeps that encoding in its new place.
  EXPECT_TRUE(t.is_cell_utf16(1, 1));
  // A first row outside the rows copies the columns only.
  TableControl empty;
  empty.copy_from(s, -1, 5, 0);
  EXPECT_EQ(empty.column_count(), 3);
  EXPECT_EQ(empty.row_count(), 0);
}

TEST(TableCopy, IntoFewerColumnsAndByDisplayPosition) {
  TableControl s;
  copy_source(s);
  TableControl t;
  t.column_add("only", 0, 1.0);
  // With rows only, the target keeps its single column and the source's second and third cells are
  // dropped.
  t.copy_from(s, 0, 4, TABLE_COPY_ROWS_ONLY);
  ASSERT_EQ(t.column_count(), 1);
  ASSERT_EQ(t.row_count(), 4);
  EXPECT_EQ(value_bytes(t.cell_text(3, 0)), "30");
  // Display positions of a sorted source.
  s.sort_set(0, false, true);
  TableControl d;
  // The sort shows the rows as 30, 20, 10, 0. Taking positions 0 and 1 in display order gives 30
  // and 20, where stored order would give 0 and 10.
  d.copy_from(s, 0, 2, TABLE_COPY_DISPLAY_ORDER);
  ASSERT_EQ(d.row_count(), 2);
  EXPECT_EQ(value_bytes(d.cell_text(0, 0)), "30");
  EXPECT_EQ(value_bytes(d.cell_text(1, 0)), "20");
}

TEST(TableCopy, LeftOutColumnsKeepTheirCellsApart) {
  TableControl s;
  copy_source(s);
  s.column_add_checkbox("d", 0, 1.0);
  s.cell_checked_set(0, 3, true);
  s.column_hidden_set(1, true);
  TableControl t;
  // Hidden column b is skipped, so source columns 0, 2 and 3 become 0, 1 and 2. Text and check
  // state must shift with them: "2" comes from source column 2, the checked box from column 3.
  t.copy_from(s, 0, 1, TABLE_COPY_SHOWN_COLUMNS | TABLE_COPY_READ_ONLY);
  ASSERT_EQ(t.column_count(), 3);
  EXPECT_EQ(value_bytes(t.column_name(1)), "c");
  EXPECT_EQ(value_bytes(t.cell_text(0, 0)), "0");
  EXPECT_EQ(value_bytes(t.cell_text(0, 1)), "2");
  EXPECT_TRUE(t.is_cell_checked(0, 2));
}

}  // namespace
