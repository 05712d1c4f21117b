// TableControl column headers: a column's header button is made when the
// table first places the column on screen or something asks for it, so
// that a wide table costs buttons for the columns shown only; a button made
// late is the one the column would have had from the start.
#include <gtest/gtest.h>

#include <memory>

#include "qx/stdcontrols/table_control.h"
#include "qx/window/live_objects.h"
#include "table_window_fixture.h"

namespace {

class TableHeaders : public TableInWindowTest {
 protected:
  int made_count() const {
    int made = 0;
    for (int c = 0; c < table->column_count(); ++c) made += table->column(c)->header.made() != nullptr;
    return made;
  }
};

// Adding read-only columns (which have no cell editor) makes no object at
// all; showing the table makes the buttons of the columns on screen, and
// scrolling to the last column those that come into view.
TEST_F(TableHeaders, ButtonsAreMadeForTheColumnsShown) {
  const int columns = 200;
  table_place();
  int at_start = live_object_count();
  for (int c = 0; c < columns; ++c) {
    table->column_add("read only", COLUMN_READ_ONLY, 1.0);
    table->column(c)->width = 50;
  }
  EXPECT_EQ(live_object_count(), at_start);
  table->layout_refresh(0);
  int shown = made_count();
  EXPECT_GT(shown, 0);
  EXPECT_LE(shown, 300 / 50 + 1);
  EXPECT_EQ(live_object_count(), at_start + shown);
  ButtonControl* first = table->column(0)->header.made();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->is_visible());
  EXPECT_EQ(table->header_at_point(Point(first->rect.left + 2, first->rect.top + 2)), 0);
  // The last column scrolled into view has its button, placed and shown.
  table->scroll_to_column(columns - 1, 0);
  ButtonControl* last = table->column(columns - 1)->header.made();
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->is_visible());
  EXPECT_EQ(table->header_at_point(Point(last->rect.left + 2, last->rect.top + 2)), columns - 1);
  EXPECT_TRUE(table->is_header_control(last));
  EXPECT_EQ(last->id, 2 + columns - 1);
}

// A button asked for late is the column's as it was added: its caption,
// the balloon's title, its number, its character set, and the width the
// table gave the column from it before it was made.
TEST_F(TableHeaders, ButtonMadeLateIsTheColumnsButton) {
  table_place();
  int plain = table->column_add("Quantity", COLUMN_READ_ONLY, 1.0);
  int wide = table->column_add_w(L"Gr\u00F6\u00DFe \u6771\u4EAC", COLUMN_READ_ONLY, 1.0);
  int set = table->column_add("Place", COLUMN_READ_ONLY, 1.0);
  table->column_header_charset_set(set, 0);
  // Far to the right: never placed.
  for (int c = 0; c < table->column_count(); ++c) table->column(c)->width = 2000;
  table->layout_refresh(0);
  for (int c : {wide, set}) ASSERT_EQ(table->column(c)->header.made(), nullptr) << c;
  for (int c : {plain, wide, set}) {
    int width_before = table->column_best_width_get(c, 0);
    String text_before = table->column_header_text(c);
    ButtonControl* header = table->header_button(c);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(table->header_button(c), header);
    EXPECT_EQ(table->column_best_width_get(c, 0), width_before) << c;
    EXPECT_EQ(header->text_get(), text_before) << c;
    EXPECT_EQ(header->id, 2 + c);
    EXPECT_NE(header->flags & control_unfocusable, 0u);
  }
  EXPECT_STREQ(table->header_button(plain)->balloon_title.c_str(), "Quantity");
  EXPECT_FALSE(table->header_button(wide)->balloon_title.is_empty());
  EXPECT_EQ(table->header_button(set)->charset, 0);
  String name;
  name.assign_w(L"Gr\u00F6\u00DFe \u6771\u4EAC");
  EXPECT_EQ(table->column_name_w(wide), name);
}

// The table's size step reaches every header: one made when its column is
// first shown after the step changed, and one of a column added after it
// (the step given before any column, as a size chosen at start-up is).
TEST_F(TableHeaders, HeadersMadeAfterASizeStepHaveIt) {
  table_place();
  table->font_step_set(3, true);
  int early = table->column_add("Early", COLUMN_READ_ONLY, 1.0);
  table->column(early)->width = 2000;
  table->layout_refresh(0);
  int late = table->column_add("Late", COLUMN_READ_ONLY, 1.0);
  table->column(late)->width = 50;
  for (int c : {early, late}) {
    ButtonControl* header = table->header_button(c);
    ASSERT_NE(header, nullptr) << c;
    EXPECT_EQ(header->font_step, 3) << c;
  }
  table->font_step_set(0, true);
  EXPECT_EQ(table->header_button(late)->font_step, 0);
}

}  // namespace
