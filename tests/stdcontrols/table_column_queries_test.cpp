// TableControl small column queries, the column list, the date range, the
// column sums and the statistics report.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/stdcontrols/table_control.h"

namespace {

// Checks what TableControl answers about its columns and rows: kinds and flags, text searches, the
// list of columns, date ranges, sums and the statistics report. Each test builds a small table of
// its own, fills it and compares the answers with values worked out by hand. Hidden rows, disabled
// cells and column numbers that do not exist are mixed in, to show what is left out of an answer
// and what a bad index returns. Wide texts pass in and out through two small helpers.
String queries_w(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

std::string queries_from_w(const String& w) {
  std::string out;
  // Keeps the low byte of each unit, which is enough for the ASCII texts compared here but would
  // garble others.
  for (int i = 0; i < w.length_w(); ++i) out += static_cast<char>(w.c_str_w()[i]);
  return out;
}

// A table leaving out the columns named in `left_out` from the lists.
class ListingTable : public TableControl {
 public:
  int left_out = -1;
  // True means that the column is left out of the list. The initial -1 matches no column, so all
  // are listed.
  bool column_participates_query(int column, ControlArg) override { return column == left_out; }
};

TEST(TableColumnQueries, FlagQueriesByColumn) {
  stdcontrols_install();
  TableControl t;
  const int text = t.column_add("text", COLUMN_MULTI_LINE | COLUMN_MULTI_SELECT | COLUMN_PLAIN_CLICK_KEEPS, 1.0);
  const int read_only = t.column_add("read only", COLUMN_READ_ONLY | COLUMN_REFRESHES_WINDOW, 1.0);
  const int check = t.column_add_checkbox("check", 0, 1.0);
  const int integer = t.column_add_integer("int", 0, 1.0, "");
  const int list = t.column_add("list", COLUMN_LIST_ONLY, 1.0);
  const int glyph = t.column_add_glyph("glyph", 0, 1.0);
  const int control_box = t.column_add_control("boxes", control_kind_checkbox, 1.0);
  const int control_radio = t.column_add_control("radios", control_kind_radio, 1.0);
  const int control_edit = t.column_add_control("edits", control_kind_editbox, 1.0);
  struct Case {
    int column;
    bool multiline, multi_select, click_deselects, refreshes, checkbox, editable, trimmable, read_only_text;
    int32_t effective;
  };
  // Control columns take their effective type from the kind of control: check boxes and radio
  // buttons both give the checkbox type, yet only the former answer is_checkbox_column(). The
  // list-only column counts as editable but not as trimmable.
  const Case cases[] = {
      {text, true, true, true, false, false, true, true, false, table_column_text},
      {read_only, false, false, false, true, false, false, false, true, table_column_text},
      {check, false, false, false, false, true, false, false, false, table_column_checkbox},
      {integer, false, false, false, false, false, true, true, false, table_column_integer},
      {list, false, false, false, false, false, true, false, false, table_column_text},
      {glyph, false, false, false, false, false, false, false, false, table_column_glyph},
      {control_box, false, false, false, false, true, false, false, false, table_column_checkbox},
      {control_radio, false, false, false, false, false, false, false, false, table_column_checkbox},
      {control_edit, false, false, false, false, false, false, false, false, table_column_text},
      {99, false, false, false, false, false, false, false, false, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.is_column_invalid(c.column), c.column == 99) << c.column;
    EXPECT_EQ(t.is_column_multiline(c.column), c.multiline) << c.column;
    EXPECT_EQ(t.is_column_multi_select(c.column), c.multi_select) << c.column;
    EXPECT_EQ(t.is_column_click_deselects(c.column), c.click_deselects) << c.column;
    EXPECT_EQ(t.column_refreshes_window(c.column), c.refreshes) << c.column;
    EXPECT_EQ(t.is_checkbox_column(c.column), c.checkbox) << c.column;
    EXPECT_EQ(t.is_editable_text_column(c.column), c.editable) << c.column;
    EXPECT_EQ(t.is_trimmable_column(c.column), c.trimmable) << c.column;
    EXPECT_EQ(t.is_read_only_text_column(c.column), c.read_only_text) << c.column;
    // There is no column 99, so column() gives null and the -1 in its case is never compared.
    if (const TableColumn* col = t.column(c.column)) {
      EXPECT_EQ(col->effective_type(), c.effective) << c.column;
      // Narrower than the table's is_editable_text_column(), which also accepts the integer
      // column.
      EXPECT_EQ(col->is_editable_text(), c.column == text || c.column == list) << c.column;
      EXPECT_EQ(col->editor_list_only(), c.column == list) << c.column;
    }
  }
  EXPECT_NE(t.column_editor_get(list), nullptr);
  EXPECT_EQ(t.column_editor_get(99), nullptr);
  // A missing column gives null, while an existing one without a topic gives an empty string.
  EXPECT_EQ(t.column_header_help_topic(99), nullptr);
  EXPECT_STREQ(t.column_header_help_topic(text), "");
}

TEST(TableColumnQueries, RowsFoundByText) {
  TableControl t;
  t.column_add("a", 0, 1.0);
  t.column_add("b", COLUMN_UTF16, 1.0);
  t.add_rows(3, 0);
  t.cell_text_set(0, 0, "x");
  t.cell_text_set(1, 0, "Find");
  t.cell_text_w_set(2, 1, queries_w(L"w\u00e9"));
  EXPECT_FALSE(t.column_has_utf16_cell(0));
  EXPECT_TRUE(t.column_has_utf16_cell(1));
  // The last argument decides about letter case: with 0 "find" matches "Find" in row 1, with 1 it
  // does not.
  EXPECT_EQ(t.row_find_text_w(0, queries_w(L"find"), 0), 1);
  EXPECT_EQ(t.row_find_text_w(0, queries_w(L"find"), 1), -1);
  // Ignoring case reaches beyond ASCII: the capital letter with the accent matches the small one.
  EXPECT_EQ(t.row_find_text_w(1, queries_w(L"W\u00c9"), 0), 2);
  EXPECT_EQ(t.row_find_text_w(5, queries_w(L"x"), 0), -1);
  t.selection_mode = 2;
  // The selecting variant returns the row in the same way and also selects it.
  EXPECT_EQ(t.row_find_text_select_w(0, queries_w(L"x"), 0), 0);
  EXPECT_TRUE(t.is_row_selected(0));
  EXPECT_EQ(t.row_find_text_select_w(0, queries_w(L"none"), 0), -1);
}

TEST(TableColumnQueries, FirstEditableColumnOfARow) {
  TableControl t;
  t.column_add("ro", COLUMN_READ_ONLY, 1.0);
  t.column_add("a", 0, 1.0);
  t.column_add("b", 0, 1.0);
  t.add_rows(2, 0);
  t.cell_enabled_set(1, 1, false);
  // Column 0 is read-only, so the search ends at 1. In row 1 that cell is disabled and the answer
  // moves on to 2; once both are disabled it is -1.
  EXPECT_EQ(t.row_first_editable_column(0), 1);
  EXPECT_EQ(t.row_first_editable_column(1), 2);
  EXPECT_EQ(t.row_first_editable_column(5), -1);
  t.cell_enabled_set(1, 2, false);
  EXPECT_EQ(t.row_first_editable_column(1), -1);
}

TEST(TableColumnQueries, ColumnsListByTheQueryAndFlags) {
  stdcontrols_install();
  ListingTable t;
  t.column_add("one", 0, 1.0);
  t.column_add("two", COLUMN_READ_ONLY, 1.0);
  t.column_add("three", 0, 1.0);
  t.column_add("four", 0, 1.0);
  t.left_out = 2;
  ListboxControl list;
  list.entry_add("old", 7);
  t.columns_list_fill(list, 0, 0);
  // The old entry stays without TABLE_LIST_CLEAR: 1 + 4 columns - 1 left out = 4.
  EXPECT_EQ(list.entries.count, 4);
  t.columns_list_fill(list, 0, TABLE_LIST_CLEAR);
  ASSERT_EQ(list.entries.count, 3);
  EXPECT_EQ(queries_from_w(list.entries.get(0)->text_w), "one");
  // An entry's value is the column's index, not its place in the list: columns 0, 1 and 3 are
  // listed, so the third entry holds 3.
  EXPECT_EQ(list.entries.get(2)->value, 3);
  // The read-only column 1 is not trimmable and drops out as well, which leaves 0 and 3.
  t.columns_list_fill(list, 0, TABLE_LIST_CLEAR | TABLE_LIST_TRIMMABLE_ONLY);
  ASSERT_EQ(list.entries.count, 2);
  EXPECT_EQ(list.entries.get(0)->value, 0);
  EXPECT_EQ(list.entries.get(1)->value, 3);
}

TEST(TableColumnQueries, DateRangeOfTheShownCells) {
  TableControl t;
  t.column_add("when", 0, 1.0);
  t.add_rows(5, 0);
  t.cell_text_set(0, 0, "2024-03-05 10:30");
  // A date without a time counts as midnight, which the checks of the earliest hour and second
  // rely on.
  t.cell_text_set(1, 0, "2024-01-02");
  t.cell_text_set(2, 0, "no date");
  t.cell_text_set(3, 0, "2025-07-01 08:00");
  t.cell_text_set(4, 0, "2020-01-01 00:00");
  // This row has the oldest date, so the range would begin in 2020 if hidden rows counted.
  t.row_hidden_set(4, true);
  DateTime earliest, latest;
  ASSERT_TRUE(t.column_date_range(0, earliest, latest));
  EXPECT_EQ(earliest.date.year, 2024);
  EXPECT_EQ(earliest.date.month, 1);
  EXPECT_EQ(earliest.time.hour, 0);
  EXPECT_EQ(earliest.time.second, 0);
  EXPECT_EQ(latest.date.year, 2025);
  EXPECT_EQ(latest.time.hour, 8);
  TableControl none;
  none.column_add("when", 0, 1.0);
  none.add_rows(1, 0);
  none.cell_text_set(0, 0, "nothing");
  EXPECT_FALSE(none.column_date_range(0, earliest, latest));
}

// ---- sums ----

TEST(TableColumnSums, HiddenAndPinnedRowsCountInNoSum) {
  TableControl t;
  t.column_add("n", 0, 1.0);
  t.column_add("size", 0, 1.0);
  t.column_add_checkbox("check", 0, 1.0);
  t.add_rows(6, 0);
  const char* numbers[] = {"1.5", "", "abc", "2", "100", "1000"};
  const char* sizes[] = {"1 KB", "", "2 KB", "abc", "5 KB", "7 KB"};
  for (int r = 0; r < 6; ++r) {
    t.cell_text_set(r, 0, numbers[r]);
    t.cell_text_set(r, 1, sizes[r]);
    t.cell_checked_set(r, 2, r != 1);
  }
  t.row_hidden_set(4, true);
  // Rows 4 and 5 hold the largest numbers, so counting either by mistake would change the sums at
  // once.
  t.pinned_row = 5;
  // Empty and non-numeric cells add nothing: 1.5 + 0 + 0 + 2.
  EXPECT_DOUBLE_EQ(t.column_sum(0), 3.5);
  // Sizes are summed in bytes: 1 KB + 2 KB = 1024 + 2048.
  EXPECT_DOUBLE_EQ(t.column_size_sum(1), 3072.0);
  // Checked cells count 1 each. Row 1 is unchecked and rows 4 and 5 are left out, so rows 0, 2 and
  // 3 remain.
  EXPECT_EQ(t.column_int_sum(2), 3);
  // The integer sum cuts each cell before adding, so 1.5 counts as 1.
  EXPECT_EQ(t.column_int_sum(0), 1 + 2);
  EXPECT_DOUBLE_EQ(t.column_sum(9), 0.0);
}

// ---- the statistics report ----

TEST(TableStatistics, ReportBeginsWithTheRowsAndTheFocus) {
  TableControl t;
  t.column_add("name", 0, 1.0);
  t.column_add("n", 0, 1.0);
  // The numeric sort type gives this column a total and an average in the report, where the plain
  // text column gets a count of empty cells.
  t.column_sort_type_store(1, sort_numeric_blank_zero);
  t.column_add_checkbox("ok", 0, 1.0);
  t.column_add("skip", COLUMN_NOT_IN_STATISTICS, 1.0);
  t.add_rows(10, 0);
  for (int r = 0; r < 10; ++r) {
    t.cell_text_set(r, 1, String::from_int(r + 1));
    t.cell_checked_set(r, 2, r < 4);
    // The odd rows stay empty. Of these, 5 and 9 are hidden below, so the report counts rows 1, 3
    // and 7.
    if (r % 2 == 0) t.cell_text_set(r, 0, "x");
  }
  for (int r : {0, 5, 9}) t.row_hidden_set(r, true);
  // Row and column index 1 appear in the report as 2 / 2, because it counts from one.
  t.focus_row = t.row_at_position(1);
  t.focus_column = 1;
  String report;
  ASSERT_TRUE(t.statistics_text_get(report));
  std::string text = queries_from_w(report);
  const std::string head =
      "Number of rows:\t10\r\n"
      "Number of visible/hidden rows:\t7 / 3\r\n"
      "Input focus on row/column (1-based):\t2 / 2\r\n";
  EXPECT_EQ(text.substr(0, head.size()), head) << text;
  EXPECT_NE(text.find("Completely visible rows:\t"), std::string::npos);
  // Rows 2, 3, 4, 5, 7, 8, 9 are shown: 2+3+4+5+7+8+9 = 38.
  EXPECT_NE(text.find("Column \"n\" total/avg:\t38.00 / 5.43\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Column \"ok\" checked/unchecked:\t3 / 7\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Column \"name\" empty cells:\t3\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("skip"), std::string::npos);
}

TEST(TableStatistics, SizesAndAManyRowTable) {
  TableControl t;
  t.column_add("size", 0, 1.0);
  t.column_sort_type_store(0, sort_size_units);
  t.add_rows(1234, 0);
  for (int r = 0; r < 1234; ++r) t.cell_text_set(r, 0, "1 KB");
  t.selection_mode = 2;
  t.row_selected_set(0, true, 0);
  t.row_selected_set(1, true, 0);
  String report;
  t.statistics_text_get(report);
  std::string text = queries_from_w(report);
  // The row count is written with a thousands separator; 23 is the length of the whole first line
  // with its line end.
  EXPECT_EQ(text.substr(0, 23), "Number of rows:\t1,234\r\n") << text;
  EXPECT_NE(text.find("Number of selected rows:\t2\r\n"), std::string::npos);
  EXPECT_NE(text.find("Column \"size\" total/avg:\t"), std::string::npos) << text;
  EXPECT_EQ(text.find("empty cells"), std::string::npos);
}

}  // namespace
