// The in-cell editor of a document's table lies over its cell and nothing
// more: the row clicked (not the one above), one row high, the cell's
// width, no scroll bar, writing in the cells' font, at the default font
// and at a large one, for a one-line cell and for a cell holding a line
// break.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "editor/csv_main_window.h"
#include "qx/stdcontrols/editbox.h"
#include "tests/editor/csv_tool_hooks_fixture.h"

namespace {

class CsvCellEditorPlaceTest : public CsvToolHooksTest {
 protected:
  void tools_script(EditboxToolHooks&, InterfaceCommandEntries&) override {}
};

TEST_F(CsvCellEditorPlaceTest, TheEditorCoversExactlyItsCell) {
  CSV_TableControl& t = document_of("name", {"alpha", "beta", "first line\r\nsecond line", "delta", "epsilon"});
  for (int step : {0, 3}) {
    t.font_step_set(step, true);
    t.relayout();
    w.arrange();
    pump();
    for (int row : {1, 2, 3}) {
      SCOPED_TRACE("font step " + std::to_string(step) + ", row " + std::to_string(row));
      ASSERT_TRUE(t.begin_edit(row, 1));
      auto* box = static_cast<EditboxControl*>(t.cell_editor());
      ASSERT_NE(box, nullptr);
      const Rect cell = t.cell_rect(row, 1);
      const Rect& r = box->rect;
      EXPECT_GE(r.top, cell.top);
      EXPECT_LE(r.bottom, cell.bottom);
      EXPECT_EQ(r.left, cell.left);
      EXPECT_GE(r.right, cell.right);
      EXPECT_LE(r.right, cell.right + t.grid_width());
      // Its text line is the cells' own (their font at the table's size
      // step) and fits the row, with no bar beside it.
      EXPECT_EQ(box->line_height_get(), t.line_height_get());
      EXPECT_LE(box->line_height_get(), r.height());
      EXPECT_FALSE(box->vertical_scrollbar.is_visible());
      t.end_edit(true);
    }
  }
}

// A new table font size from Preferences lays the open document out for it
// at once: the rows take the height of the new font's line, and the cell
// editor that was open is opened again over its cell, writing in the new
// font. (The size goes back afterwards: it is kept in the settings.)
TEST_F(CsvCellEditorPlaceTest, AFontSizeFromPreferencesLaysTheTableOutAgain) {
  CSV_TableControl& t = document_of("name", {"alpha", "beta", "gamma"});
  struct SizeBack {
    CSV_MainWindow& w;
    ~SizeBack() {
      w.table_font_size = 0;
      w.preferences_apply();
    }
  } size_back{w};
  const int row_height_before = t.row_height;
  ASSERT_TRUE(t.begin_edit(1, 1));
  w.table_font_size = 3;
  w.preferences_apply();
  EXPECT_GT(t.row_height, row_height_before);
  EXPECT_GE(t.row_height, t.line_height_get());
  auto* box = static_cast<EditboxControl*>(t.cell_editor());
  ASSERT_NE(box, nullptr) << "the editor was not opened again";
  EXPECT_EQ(box->line_height_get(), t.line_height_get());
  const Rect cell = t.cell_rect(1, 1);
  EXPECT_GE(box->rect.top, cell.top);
  EXPECT_LE(box->rect.bottom, cell.bottom);
  EXPECT_EQ(box->rect.left, cell.left);
}

}  // namespace
