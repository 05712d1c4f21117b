// TableControl's row buttons: placed right of the last column in the rows
// on screen only, off screen otherwise, following their row when rows move
// and going with it, shown and hidden with the table, running their command
// when pressed, and walked only while some row has buttons.
#include <memory>
#include <string>
#include <vector>

#include "qx/controls/checkbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_row_buttons.h"
#include "table_window_fixture.h"

namespace {

class RowButtonsInTable : public TableInWindowTest {
 protected:
  void host(int rows) {
    table->column_add_plain("a", 0, 1.0);
    table->column_add_plain("b", 0, 1.0);
    for (int c = 0; c < 2; ++c) table->column(c)->width = 60;
    table->add_rows(rows, TABLE_ROWS_NO_WINDOW);
    table_place();
  }
  const Rect off{-1, -1, -2, -2};
};

TEST_F(RowButtonsInTable, PlacedAfterTheLastColumnInRowsOnScreen) {
  host(100);
  EXPECT_EQ(table->row_button_add(100, "x", 1), nullptr);
  EXPECT_EQ(table->row_button_add(-1, "x", 1), nullptr);
  TableRowButton* first = table->row_button_add(1, "Go", 11500);
  TableRowButton* second = table->row_button_add(1, "Stop", 11501);
  TableRowButton* lower = table->row_button_add(60, "Far", 11502);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(table->row_button_count(1), 2);
  EXPECT_EQ(table->row_button(1, 1), second);
  EXPECT_EQ(table->row_button(1, 2), nullptr);
  EXPECT_EQ(table->row_button_count(0), 0);
  EXPECT_EQ(first->owner(), table.get());
  EXPECT_EQ(first->window, &w);
  Rect row = table->cell_rect(1, 1);
  int right_of_columns = table->inner_rect.left + table->grid_total_width();
  EXPECT_EQ(first->rect.left, right_of_columns);
  EXPECT_EQ(first->rect.top, row.top);
  EXPECT_EQ(first->rect.bottom, row.bottom);
  EXPECT_EQ(first->rect.width(), first->width_preferred_get());
  EXPECT_EQ(second->rect.left, first->rect.right + 1);
  EXPECT_EQ(lower->rect, off);
  // Scrolled: the lower row's button comes on screen, the others go.
  long long before = table->rows_visited();
  ASSERT_TRUE(table->top_row_set(55, 0));
  EXPECT_LE(table->rows_visited() - before, 2 * table->partial_rows_visible);
  EXPECT_EQ(first->rect, off);
  EXPECT_EQ(lower->rect.top, table->cell_rect(60, 0).top);
  EXPECT_EQ(lower->rect.left, right_of_columns);
}

TEST_F(RowButtonsInTable, ButtonsFollowTheirRowAndGoWithIt) {
  host(5);
  TableRowButton* b = table->row_button_add(3, "B", 11500);
  ASSERT_TRUE(table->move_row(3, 0, 0));
  EXPECT_EQ(table->row_button(0, 0), b);
  EXPECT_EQ(table->row_button_count(3), 0);
  EXPECT_EQ(b->rect.top, table->cell_rect(0, 0).top);
  EXPECT_TRUE(control_is_alive(b));
  ASSERT_TRUE(table->delete_rows(0, 0, 0));
  EXPECT_FALSE(control_is_alive(b));
  // Scrolling after the row went touches no freed button.
  table->scrolled(0);
  // A table destroyed with its buttons deletes them.
  TableRowButton* c = table->row_button_add(1, "C", 11500);
  table.reset();
  EXPECT_FALSE(control_is_alive(c));
}

TEST_F(RowButtonsInTable, ShownWithTheTableAndPressedIntoTheirCommand) {
  host(3);
  TableRowButton* b = table->row_button_add(0, "B", 11500);
  EXPECT_TRUE(b->is_shown());
  table->shown_set(false);
  table->subcontrols_show(false);
  EXPECT_FALSE(b->is_shown());
  table->shown_set(true);
  table->subcontrols_show(true);
  EXPECT_TRUE(b->is_shown());
  // The table does not take the press: the button's command is posted.
  EXPECT_FALSE(table->button_pressed(b));
}

TEST_F(RowButtonsInTable, NoRowIsWalkedWithoutRowButtons) {
  host(1000);
  long long before = table->rows_visited();
  table->subcontrols_show(true);
  ASSERT_TRUE(table->top_row_set(500, 0));
  table->window_set_children();
  EXPECT_EQ(table->rows_visited(), before);
}

}  // namespace

namespace {

// Controls held in cells take the in-table look.
TEST_F(RowButtonsInTable, CellCheckBoxesShowOnlyTheirBoxCentred) {
  int boxes = table->column_add_control("c", control_kind_checkbox, 1.0);
  int radios = table->column_add_control("r", control_kind_radio, 1.0);
  host(2);
  for (int column : {boxes, radios}) {
    auto* box = dynamic_cast<CheckboxControl*>(table->cell_control(1, column));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->box_align, box_align_centred);
    EXPECT_FALSE(box->box_face);
    EXPECT_EQ(box->box_style, box_style_transparent);
    EXPECT_NE(box->flags & control_transparent, 0u);
  }
}

}  // namespace
