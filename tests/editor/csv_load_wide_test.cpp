// Wide files: the data columns of a header get their widths from their
// weights once all are in (each header measured once, the screen's limit
// found once), and duplicate names are counted in one pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/csv_load_table.h"
#include "editor/csv_load_text.h"
#include "qx/stdcontrols/table_control.h"

namespace {

// A table counting how often a header's width is measured.
class MeasuringTable : public TableControl {
 public:
  int column_best_width_get(int column, int width_flags) override {
    ++measured;
    return TableControl::column_best_width_get(column, width_flags);
  }
  int measured = 0;
};

CSV_LoadText names_text(const std::vector<std::string>& names, bool utf16) {
  CSV_LoadText text;
  text.cells_utf16 = utf16;
  for (const std::string& n : names) {
    String name(n.c_str());
    if (utf16) name.widen_in_place();
    text.names.add(name);
  }
  return text;
}

std::wstring wide_text(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }

}  // namespace

TEST(CsvLoadWide, EachHeaderMeasuredOnceAfterTheColumnsAreIn) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; i++) names.push_back("column " + std::to_string(i));
  for (bool utf16 : {false, true}) {
    SCOPED_TRACE(utf16);
    MeasuringTable table;
    table.column_add("#", 0x4121D09, 1.0);
    CSV_LoadText text = names_text(names, utf16);
    table.measured = 0;
    csv_load_columns(table, text, 1);
    ASSERT_EQ(table.column_count(), 301);
    EXPECT_EQ(table.measured, 300);
    // Each column has the width its weight gives.
    for (int c = 1; c < table.column_count(); c++) {
      int width = table.column(c)->width;
      EXPECT_EQ(width, table.column_ratio_width(c)) << c;
    }
  }
}

TEST(CsvLoadWide, DuplicateNamesInTheOrderTheyFirstAppear) {
  std::vector<std::string> names = {"b", "a", "b", "", "c", "a", "b", "", "d"};
  for (int i = 0; i < 2000; i++) names.push_back("n" + std::to_string(i % 1000));
  for (bool utf16 : {false, true}) {
    SCOPED_TRACE(utf16);
    CSV_LoadText text = names_text(names, utf16);
    std::vector<CSV_LoadWarning> warnings;
    csv_duplicate_name_warnings(text, warnings);
    ASSERT_EQ(warnings.size(), 1003u);
    EXPECT_EQ(wide_text(warnings[0].text), L"3 columns have the same name: b");
    EXPECT_EQ(wide_text(warnings[1].text), L"2 columns have the same name: a");
    EXPECT_EQ(wide_text(warnings[2].text), L"2 columns have the same name: ");
    EXPECT_EQ(wide_text(warnings[3].text), L"2 columns have the same name: n0");
    EXPECT_EQ(wide_text(warnings[1002].text), L"2 columns have the same name: n999");
    for (const CSV_LoadWarning& w : warnings) EXPECT_EQ(w.row, -1);
  }
}
