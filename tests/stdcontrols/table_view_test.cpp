// TableControl in a shown form window: the layout (rows visible, bars,
// corner), mapping points to cells and column borders, scrolling by rows
// and pixels, placing controls held in cells, and editing cells in place
// with the edit box as the editor, up to the table's teardown mid-edit.
#include <memory>
#include <string>
#include <vector>

#include "qx/controls/control_factory.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_file_editor.h"
#include "qx/stdcontrols/table_settings.h"
#include "table_window_fixture.h"

namespace {

// A window recording the cell-edited notifications.
class EditWindow : public FormWindow {
 public:
  // Writes one line per notification, such as "1,0 was 'old' rows 5". Asking the table for its row
  // count shows that it can still be used while the notification runs.
  void cell_edited(Control* table, int row, int column, const String& old_text) override {
    std::string old = old_text.length ? std::string(old_text.c_str(), old_text.length) : std::string();
    log.push_back(std::to_string(row) + "," + std::to_string(column) + " was '" + old + "' rows " +
                  std::to_string(static_cast<TableControl*>(table)->row_count()));
  }
  std::vector<std::string> log;
};

// The tests call host() before they use the table; it fills in the three column numbers, which are
// 0 until then.
class TableView : public TableWithControlsTest<EditWindow> {
 protected:
  // Three columns 60 wide (a text column with an edit box as its editor, a
  // plain one and a checkbox column) and `rows` rows; the table shown at r.
  void host(int rows, const Rect& r = Rect(10, 10, 309, 229)) {
    text = table->column_insert_editor(0, "text", 0, 1.0, new EditboxControl());
    plain = table->column_add_plain("plain", 0, 1.0);
    check = table->column_add_checkbox("check", 0, 1.0);
    // Fixed widths let the tests work out column positions with plain arithmetic.
    for (int c = 0; c < 3; ++c) table->column(c)->width = 60;
    if (rows > 0) table->add_rows(rows, TABLE_ROWS_NO_WINDOW);
    table_place(r);
  }
  // Null while no cell is being edited, which the tests use to tell whether an edit is open.
  EditboxControl* editor() { return static_cast<EditboxControl*>(table->cell_editor()); }
  int text = 0, plain = 0, check = 0;
};

// ---- layout and geometry ----

TEST(TableLayout, RowsVisibleAndPageRows) {
  TableControl t;
  // Rectangles include their last pixel, so 0 to 199 is 200 high. Less the header's 24, 176
  // remain: 8 full rows of 20 and a ninth cut off.
  t.inner_rect = Rect(0, 0, 300, 199);
  t.header_height = 24;
  t.row_height = 20;
  t.rows_visible_calc();
  EXPECT_EQ(t.full_rows_visible, 8);
  EXPECT_EQ(t.partial_rows_visible, 9);
  // A page is one row less than the full rows, so one row stays in sight when paging. The case
  // below shows that it does not fall under 2.
  EXPECT_EQ(t.page_rows(), 7);
  t.full_rows_visible = 1;
  EXPECT_EQ(t.page_rows(), 2);
  EXPECT_EQ(t.height_preferred_get(0), 80);  // no window
}

TEST(TableLayout, FeatureButtonArrangeFlags) {
  struct Case {
    uint32_t button;
    uint32_t arranged;
  } cases[] = {
      {0x0, 0x1000044},
      {0x20, 0x1100044},
      {0x10, 0x1400044},
      {0x30, 0x1500044},
      {0x400, 0x1000044},  // hidden afterwards, not by the flags
  };
  // Each button bit adds its own bit to the base 0x1000044: 0x20 adds 0x100000 and 0x10 adds
  // 0x400000, so 0x30 gives 0x1500044.
  for (const Case& c : cases) EXPECT_EQ(TableControl::feature_arrange_flags(c.button), c.arranged) << c.button;
}

TEST_F(TableView, BarsCornerAndInnerRectangle) {
  host(30);
  ScrollbarControl* v = table->vertical_bar();
  ScrollbarControl* h = table->horizontal_bar();
  int vw = v->thickness_get(), hh = h->thickness_get();
  int pad = table->padding;
  // Each bar takes its thickness from the right or bottom edge, and the padding comes off all four
  // sides of what is left.
  EXPECT_EQ(table->inner_rect, Rect(10 + pad, 10 + pad, 309 - vw - pad, 229 - hh - pad));
  EXPECT_EQ(table->corner_rect, Rect(309 - vw + 1, 229 - hh + 1, 309, 229));
  // The vertical bar's rectangle spans the full height, corner included, while the horizontal one
  // stops short of the vertical bar.
  EXPECT_EQ(v->rect, Rect(309 - vw + 1, 10, 309, 229));
  EXPECT_EQ(h->rect, Rect(10, 229 - hh + 1, 309 - vw, 229));
  EXPECT_EQ(v->id, 0);
  EXPECT_EQ(h->id, 1);
  // The rows visible follow from the inner height.
  int height = table->inner_rect.bottom - table->header_height - table->inner_rect.top + 1;
  // Both edges belong to the rectangle, hence the 1 added to the height above.
  EXPECT_EQ(table->full_rows_visible, height / table->row_height);
  EXPECT_GT(table->row_height, 4);
  EXPECT_GT(table->header_height, 0);
  EXPECT_EQ(table->rows_top(), 10 + pad + table->header_height);
  // The vertical bar: all visible rows, a page of the full rows.
  EXPECT_EQ(v->minimum, 0);
  // The maximum is the last row's index, not the last possible top row; the page size accounts for
  // the difference.
  EXPECT_EQ(v->maximum, 29);
  EXPECT_EQ(v->page_size, table->full_rows_visible);
  EXPECT_EQ(h->line_step, std::max(1, table->client_width() / 8));
  // The horizontal bar counts pixels, where the vertical one counts rows.
  EXPECT_EQ(h->maximum, table->grid_total_width() - table->grid_width());
}

TEST_F(TableView, CellRectsAndPoints) {
  host(30);
  // An inside-out rectangle, with the largest int at left and top and the smallest at right and
  // bottom. The smallest is written as a subtraction because 2147483648 does not fit an int.
  const Rect empty(2147483647, 2147483647, -2147483647 - 1, -2147483647 - 1);
  int top = table->rows_top(), rh = table->row_height, left = table->inner_rect.left;
  Rect first = table->cell_rect(0, plain);
  // A 60 wide column ends at left + 59, since the right edge is included. The bottom leaves out
  // the row divider.
  EXPECT_EQ(first, Rect(left + table->column_left(plain), top, left + table->column_left(plain) + 59,
                        top + rh - table->row_divider_height - 1));
  // A row below the screen, a hidden row, a column scrolled out.
  EXPECT_EQ(table->cell_rect(29, text), empty);
  table->row_hidden_set(1, true);
  EXPECT_EQ(table->cell_rect(1, text), empty);
  // Scrolling by 70 pushes the first column, 60 wide, fully out of view but leaves part of the
  // second.
  table->scroll_x_set(70, 0);
  EXPECT_EQ(table->cell_rect(0, text), empty);
  EXPECT_NE(table->cell_rect(0, plain), empty);
  // The point tests below assume an unscrolled table.
  table->scroll_x_set(0, 0);
  // row_rect grows by the divider above and below.
  Rect band;
  ASSERT_TRUE(table->row_rect(0, band));
  int d = table->row_dividers_shown() ? table->row_divider_height : 0;
  EXPECT_EQ(band.top, top - d);
  EXPECT_EQ(band.bottom, top + rh - 1 + d);
  EXPECT_FALSE(table->row_rect(29, band));
  // Points: a cell, the header row, the border tolerance.
  int position = -1, column = -1;
  EXPECT_NE(table->cell_at_point(Point(left + table->column_left(plain) + 5, top + rh + 2), position, column), nullptr);
  // The second band on screen is position 1, although row 1 is hidden: positions count shown rows
  // only.
  EXPECT_EQ(position, 1);
  EXPECT_EQ(column, plain);
  EXPECT_EQ(table->row_at_point(Point(left + 5, top + 2)), 0);
  // Three pixels above the first row lies the header, which is neither a cell nor a row.
  EXPECT_EQ(table->cell_at_point(Point(left + 5, top - 3), position, column), nullptr);
  EXPECT_EQ(table->row_at_point(Point(left + 5, top - 3)), -1);
  EXPECT_EQ(table->header_at_point(Point(left + table->column_left(plain) + 5, table->inner_rect.top + 2)), plain);
  ASSERT_LT(table->grid_width(), 10);
  int g = table->grid_width();
  // The border is taken at the middle of the grid line, hence half its width. A point 3 pixels
  // away still hits it, one 6 away does not.
  int border = left + g / 2 + 60;  // after the first column
  int y = table->inner_rect.top + 2;
  EXPECT_EQ(table->column_border_at_point(Point(border + 3, y)), text);
  EXPECT_EQ(table->column_border_at_point(Point(border + 6, y)), -1);
  EXPECT_EQ(table->column_border_at_point(Point(border + 3, top + 5)), -1);  // not in the header row
}

// ---- scrolling ----

TEST_F(TableView, ScrollToPositionAndTopRow) {
  host(100);
  // Set by hand, so the expected top rows do not depend on the font.
  table->full_rows_visible = 10;
  table->partial_rows_visible = 11;
  // The 0x80 flag puts the row in the middle: 50 - 10 / 2 = 45.
  EXPECT_TRUE(table->scroll_to_position(50, 0x80));
  EXPECT_EQ(table->top_row, 45);
  EXPECT_FALSE(table->scroll_to_position(48, 0x180));  // fully visible: stays
  EXPECT_EQ(table->top_row, 45);
  // Rows 45 to 54 are in full view, so 47 needs no scrolling and the result is false.
  EXPECT_FALSE(table->scroll_to_position(47, 0));
  // A row below the view is brought in as the last full row: 60 - 10 + 1 = 51. A row above it,
  // like 3 further down, becomes the top row.
  EXPECT_TRUE(table->scroll_to_position(60, 0));
  EXPECT_EQ(table->top_row, 51);
  EXPECT_TRUE(table->scroll_to_position(3, 0));
  EXPECT_EQ(table->top_row, 3);
  EXPECT_FALSE(table->scroll_to_position(100, 0));
  // top_row_set clamps unless told not to.
  EXPECT_TRUE(table->top_row_set(500, 0x2));
  EXPECT_EQ(table->top_row, 90);
  // With 0x8 the top row may pass 90, leaving room below the last row. Row 100 does not exist and
  // is still refused.
  EXPECT_TRUE(table->top_row_set(95, 0x8 | 0x2));
  EXPECT_EQ(table->top_row, 95);
  EXPECT_FALSE(table->top_row_set(100, 0x8 | 0x2));
  EXPECT_TRUE(table->scroll_home(0x2));
  EXPECT_EQ(table->top_row, 0);
  EXPECT_FALSE(table->scroll_home(0x2));
}

TEST_F(TableView, ScrollToColumnAndBars) {
  host(5);
  int view = table->client_width();
  int g = table->grid_width();
  table->column(check)->width = view + 50;  // wider than the view
  // A column wider than the view cannot fit, so its left edge is lined up with the view's.
  EXPECT_TRUE(table->scroll_to_column(check, 0));
  EXPECT_EQ(table->scroll_x, table->column_left(check));
  EXPECT_TRUE(table->scroll_to_column(text, 0));
  EXPECT_EQ(table->scroll_x, 0);
  table->column(check)->width = 60;
  table->column(plain)->width = view;
  // A column that fits is scrolled just far enough for its right edge and grid line to meet the
  // right end of the view.
  EXPECT_TRUE(table->scroll_to_column(check, 0));
  EXPECT_EQ(table->scroll_x, table->column_right(check) + g - view);
  EXPECT_FALSE(table->scroll_to_column(7, 0));
  // The bars follow, and moving the vertical bar moves the top row.
  table->add_rows(40, TABLE_ROWS_NO_WINDOW);
  table->update_scrollbars();
  // 5 + 40 = 45 rows, so the last index is 44.
  EXPECT_EQ(table->vertical_bar()->maximum, 44);
  table->vertical_bar()->value_set(7, true);
  EXPECT_EQ(table->top_row, 7);
  table->horizontal_bar()->value_set(12, true);
  EXPECT_EQ(table->scroll_x, 12);
}

// Guards the cost of scrolling: twenty jumps through a million rows must not raise the count of
// rows visited. A table with controls in its cells does visit rows, to place them.
TEST_F(TableView, ScrollingVisitsNoRowWithoutControlColumns) {
  host(0);
  table->add_rows(1000000, TABLE_ROWS_NO_WINDOW);
  long long before = table->rows_visited();
  for (int i = 0; i < 20; ++i) table->top_row_set(i * 40000, 0);
  EXPECT_EQ(table->rows_visited(), before);
  EXPECT_EQ(table->top_row, 19 * 40000);
}

// ---- editing ----

TEST_F(TableView, EditCommitsWithTheOldText) {
  host(5);
  table->cell_text_set(1, text, "old");
  ASSERT_TRUE(table->begin_edit(1, text));
  ASSERT_NE(editor(), nullptr);
  EXPECT_TRUE(table->is_editing_cell(1, text));
  EXPECT_EQ(narrow(editor()->text()), "old");
  int row = -1, column = -1;
  EXPECT_TRUE(table->control_cell_find(editor(), row, column));
  EXPECT_EQ(row, 1);
  // Unchanged: nothing sent.
  table->commit_edit();
  EXPECT_TRUE(w.log.empty());
  editor()->text_set_fresh("new");
  // commit_edit stores and notifies but keeps the editor open. end_edit further down then finds
  // the text already stored and sends no second notification.
  table->commit_edit();  // stores without ending
  EXPECT_NE(editor(), nullptr);
  ASSERT_EQ(w.log.size(), 1u);
  EXPECT_EQ(w.log[0], "1,0 was 'old' rows 5");
  EXPECT_EQ(narrow(table->cell_text(1, text)), "new");
  EXPECT_TRUE(table->end_edit(false));
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(w.log.size(), 1u);
  // Ending while not editing: false, the committed flag unchanged.
  uint32_t before = table->table_flags;
  EXPECT_FALSE(table->end_edit(false));
  EXPECT_FALSE(table->end_edit(true));
  EXPECT_EQ(table->table_flags, before);
}

TEST_F(TableView, LineBreaksOnCommit) {
  host(3);
  ASSERT_TRUE(table->begin_edit(0, text));
  // The editor is switched by hand so that it can hold a line break at all; the cell stays
  // single-line and gets a space instead.
  editor()->multi_line_set(true);
  editor()->text_set_fresh("a\nb");
  table->end_edit(false);
  EXPECT_EQ(narrow(table->cell_text(0, text)), "a b");  // single-line cell
  table->column(text)->flags |= COLUMN_MULTI_LINE;
  ASSERT_TRUE(table->begin_edit(1, text));
  // Here begin_edit itself makes the editor multi-line, from the column's flag. The LF is stored
  // as CR LF.
  ASSERT_TRUE(editor()->is_multi_line());
  editor()->text_set_fresh("a\nb");
  table->end_edit(false);
  EXPECT_EQ(narrow(table->cell_text(1, text)), "a\r\nb");
}

TEST_F(TableView, EscapeCancelsOnlyWhenAsked) {
  host(3);
  table->cell_text_set(0, text, "keep");
  ASSERT_TRUE(table->begin_edit(0, text));
  editor()->text_set_fresh("typed");
  // Without the flag the table leaves the editor's Escape alone.
  EXPECT_FALSE(table->subcontrol_key(reinterpret_cast<ControlArg>(editor()), 27, 0));
  EXPECT_NE(editor(), nullptr);
  table->table_flags |= TABLE_EDITOR_KEYS;
  EXPECT_TRUE(table->subcontrol_key(reinterpret_cast<ControlArg>(editor()), 27, 0));
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(narrow(table->cell_text(0, text)), "keep");
  // This bit records how the last edit ended: clear after a cancel, set after the commit by Enter
  // below.
  EXPECT_EQ(table->table_flags & 0x20000000u, 0u);
  EXPECT_TRUE(w.log.empty());
  // Enter commits.
  ASSERT_TRUE(table->begin_edit(0, text));
  editor()->text_set_fresh("entered");
  EXPECT_TRUE(table->subcontrol_key(reinterpret_cast<ControlArg>(editor()), 13, 0));
  EXPECT_EQ(narrow(table->cell_text(0, text)), "entered");
  EXPECT_NE(table->table_flags & 0x20000000u, 0u);
}

TEST_F(TableView, CellsThatOpenNoEditor) {
  host(3);
  int number = table->column_insert_editor(3, "n", 0, 1.0, new EditboxControl());
  table->column(number)->type = table_column_integer;
  table->column(number)->width = 40;
  // Read-only and disabled-look text columns, checkbox cells.
  table->column(text)->flags |= COLUMN_READ_ONLY;
  EXPECT_FALSE(table->begin_edit(0, text));
  table->column(text)->flags &= ~COLUMN_READ_ONLY;
  table->column(text)->flags |= COLUMN_DISABLED_LOOK;
  EXPECT_FALSE(table->begin_edit(0, text));
  table->column(text)->flags &= ~COLUMN_DISABLED_LOOK;
  EXPECT_FALSE(table->begin_edit(0, check));
  EXPECT_EQ(editor(), nullptr);
  // An edit lock and the no-editor flag: the focus moves, no editor.
  table->edit_lock = 1;
  // Under a lock begin_edit returns false although the focus has moved. With TABLE_NO_EDITOR it
  // returns true, so the result does not mean that an editor is open.
  EXPECT_FALSE(table->begin_edit(2, text));
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(table->focus_row, 2);
  table->edit_lock = 0;
  table->table_flags |= TABLE_NO_EDITOR;
  EXPECT_TRUE(table->begin_edit(1, number));
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(table->focus_row, 1);
  // Has to be cleared before the next begin_edit, which expects an editor.
  table->table_flags &= ~0x10000000u;
  // The integer editor takes digits and '-' only; empty makes the cell blank
  // without a notification.
  table->cell_int_set(1, number, 42);
  ASSERT_TRUE(table->begin_edit(1, number));
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(editor()->input_type, editbox_input_signed);
  EXPECT_EQ(narrow(editor()->text()), "42");
  editor()->text_set_fresh("");
  table->end_edit(false);
  EXPECT_EQ(table->cell(1, number).value(), TABLE_INT_BLANK);
  EXPECT_TRUE(w.log.empty());
}

TEST_F(TableView, FilePathColumnGoesThroughTheFactory) {
  host(3);
  table->column(text)->flags |= COLUMN_FILE_PATH;
  // No factory: the focus moves, nothing is edited.
  TableFileEditorFactory before = table_file_editor_factory_set(nullptr);
  EXPECT_FALSE(table->begin_edit(1, text));
  EXPECT_EQ(table->focus_row, 1);
  EXPECT_EQ(editor(), nullptr);
  // Static, because a lambda that captures nothing can still reach it, and only such a lambda
  // converts to a plain function pointer.
  static int made = 0;
  table_file_editor_factory_set([](TableControl*, int) -> Control* {
    ++made;
    return new EditboxControl();
  });
  EXPECT_TRUE(table->begin_edit(2, text));
  EXPECT_EQ(made, 1);
  EXPECT_NE(editor(), nullptr);
  table->end_edit(true);
  table_file_editor_factory_set(before);
}

TEST_F(TableView, EditorPlacement) {
  host(3);
  EditboxSettings::values[setting_table_padding_y] = 3;
  // The new padding takes effect through these two calls: first the row height, then the client
  // area laid out with it.
  table->row_height_update();
  table->client_rect_calc();
  ASSERT_TRUE(table->begin_edit(1, text));
  Rect cell = table->cell_rect(1, text);
  Rect placed = editor()->rect;
  EXPECT_EQ(placed.top, cell.top + 1);
  EXPECT_EQ(placed.bottom, cell.bottom - 2);
  EXPECT_EQ(placed.right, cell.right + table->grid_width());  // over the hidden divider
  table->end_edit(true);
  // A multi-line column in line mode 0: three lines high, centred.
  table->column(text)->flags |= COLUMN_MULTI_LINE;
  ASSERT_TRUE(table->begin_edit(1, text));
  placed = editor()->rect;
  // Taking off the editor's padding at top and bottom leaves the height of its lines alone.
  int lines = placed.height() - 2 * editor()->padding;
  EXPECT_EQ(lines, 3 * editor()->line_height_get());
  // Compared as fractions with one pixel allowed, as an odd difference in height cannot be split
  // evenly.
  EXPECT_NEAR((placed.top + placed.bottom) / 2.0, (cell.top + cell.bottom) / 2.0, 1.0);
}

TEST_F(TableView, TabNumbers) {
  host(3);
  int row = -1, column = -1;
  // Cell numbers start at 5 and run along the rows: 8 - 5 = 3, and with three columns that is row
  // 1, column 0. The number 14 gives row 3, one past the last.
  EXPECT_TRUE(table->cell_from_tab_number(8, row, column));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 0);
  EXPECT_FALSE(table->cell_from_tab_number(4, row, column));
  EXPECT_FALSE(table->cell_from_tab_number(5 + 3 * 3, row, column));  // past the rows
}

TEST_F(TableView, FocusPassesToTheEditor) {
  host(3);
  EditboxControl other;
  other.window_set(&w);
  other.rect_set(Rect(320, 10, 390, 30));
  other.shown_set(true);
  ASSERT_TRUE(table->begin_edit(0, text));
  EXPECT_TRUE(editor()->has_focus());
  other.focus_set(true);
  EXPECT_FALSE(editor()->has_focus());
  // The edit is still open after losing the focus, so focusing the table hands the focus on to its
  // editor.
  table->focus_set(true);
  EXPECT_TRUE(editor()->has_focus());
  table->end_edit(true);
  // Taken out of the window before the local control goes out of scope.
  other.window_set(nullptr);
}

TEST_F(TableView, HidingCommits) {
  host(3);
  ASSERT_TRUE(table->begin_edit(0, text));
  editor()->text_set_fresh("x");
  table->hidden_set(true);
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(narrow(table->cell_text(0, text)), "x");
  EXPECT_EQ(w.log.size(), 1u);
}

TEST_F(TableView, DestroyedMidEditCommitsFirst) {
  host(4);
  table->cell_text_set(2, text, "before");
  ASSERT_TRUE(table->begin_edit(2, text));
  editor()->text_set_fresh("after");
  // The window outlives the table, so its log can still be read. "rows 4" shows that the
  // notification came before the rows were torn down.
  table.reset();
  ASSERT_EQ(w.log.size(), 1u);
  EXPECT_EQ(w.log[0], "2,0 was 'before' rows 4");
}

TEST_F(TableView, ControlsHeldInCellsArePlacedOnScreenOnly) {
  table->column_add_control("r", control_kind_radio, 1.0);
  host(100);
  // This column was added before host() inserted the text column in front of it, so its number has
  // shifted and is looked up by name.
  int radios = table->find_column("r", 0);
  ASSERT_GE(radios, 0);
  // Controls scrolled out of view are given this rectangle, whose right and bottom lie before its
  // left and top, so it covers nothing.
  const Rect off(-1, -1, -2, -2);
  Control* first = table->cell_control(0, radios);
  Control* lower = table->cell_control(50, radios);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(first->rect, table->cell_rect(0, radios));
  EXPECT_EQ(lower->rect, off);
  long long before = table->rows_visited();
  ASSERT_TRUE(table->top_row_set(50, 0));
  // At most one screenful of rows leaves and one comes in. Visiting all 100 rows would break this
  // bound.
  EXPECT_LE(table->rows_visited() - before, 2 * table->partial_rows_visible);
  EXPECT_EQ(first->rect, off);
  EXPECT_EQ(lower->rect, table->cell_rect(50, radios));
  // A radio held in a cell names the column's selected row.
  int row = -1, column = -1;
  EXPECT_TRUE(table->control_cell_find(lower, row, column));
  EXPECT_EQ(row, 50);
  table->radio_checked(reinterpret_cast<ControlArg>(lower));
  EXPECT_EQ(table->column(radios)->selected_row, 50);
}

TEST_F(TableView, ListChoiceIsStoredAtOnce) {
  host(3);
  table->cell_text_set(0, text, "one");
  ASSERT_TRUE(table->begin_edit(0, text));
  editor()->text_set_fresh("two");
  table->edit_changed(editor(), 1);  // an entry chosen from the list
  ASSERT_EQ(w.log.size(), 1u);
  EXPECT_EQ(w.log[0], "0,0 was 'one' rows 3");
  EXPECT_EQ(narrow(table->cell_text(0, text)), "two");
  table->table_flags |= TABLE_EDITOR_KEYS;
  // Escape still ends the edit, but the choice was stored when it was made, so there is nothing to
  // take back and no second notification.
  EXPECT_TRUE(table->subcontrol_key(reinterpret_cast<ControlArg>(editor()), 27, 0));
  EXPECT_EQ(narrow(table->cell_text(0, text)), "two");
  EXPECT_EQ(w.log.size(), 1u);
}

TEST_F(TableView, WheelGoesToTheBarUnderThePoint) {
  host(100);
  // Makes the grid wider than the view, so the horizontal bar has a range to move in.
  table->column(plain)->width = 2000;
  table->update_scrollbars();
  // Starting away from row 0 leaves room to scroll in either direction.
  table->top_row_set(10, 0);
  Point in_rows(table->inner_rect.left + 5, table->rows_top() + 5);
  EXPECT_TRUE(table->wheel(in_rows.x, in_rows.y, 1.0));
  EXPECT_NE(table->top_row, 10);
  EXPECT_EQ(table->scroll_x, 0);
  Rect bar = table->horizontal_bar()->rect;
  int top = table->top_row;
  // The same turn over the horizontal bar moves the columns and leaves the top row alone.
  EXPECT_TRUE(table->wheel((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2, 1.0));
  EXPECT_EQ(table->top_row, top);
  EXPECT_GT(table->scroll_x, 0);
}

}  // namespace

namespace {

// A copied column starts without the header and editor it would share.
TEST(TableColumnCopy, OwningPointersAreNotCopied) {
  TableColumn column;
  column.column_editor.adopt(new EditboxControl());
  column.width = 77;
  // Plain fields such as the width are copied, but the editor stays with the first column. If both
  // held it, both would delete it.
  TableColumn copy(column);
  EXPECT_EQ(copy.width, 77);
  EXPECT_EQ(copy.column_editor.get(), nullptr);
  EXPECT_EQ(copy.header.made(), nullptr);
  EXPECT_NE(column.column_editor.get(), nullptr);
}

}  // namespace
