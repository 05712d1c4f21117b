// TableControl and the mouse: presses that open editors, column-border
// drags and their cursor, clicks by column kind and modifier, double
// clicks, Alt+click swaps, the right button, header presses, the cursor
// over each kind of cell, and the order in which owners and window hear of
// changes.
#include "qx/system/busy_state.h"
#include "qx/window/input_hooks.h"
#include "qx/window/keyboard_input.h"
#include "table_input_fixture.h"

namespace {

class TableMouse : public TableInputTest {
 protected:
  // A point on the border right of `column` in the header row.
  Point border(int column) {
    // Scans the header at half its height from left to right and stops at the first pixel that
    // belongs to the wanted border. The point returned lies one pixel further on, not at the very
    // start of that zone. It depends on the current widths, so fetch it again after a column has
    // been resized. A missing border records a failure but does not stop the test.
    int y = table->inner_rect.top + table->header_height / 2;
    for (int x = table->inner_rect.left; x <= table->inner_rect.right; ++x)
      if (table->column_border_at_point(Point(x, y)) == column) return Point(x + 1, y);
    ADD_FAILURE() << "no border of column " << column;
    return Point(0, 0);
  }
  std::string focus() { return cell_id(table->focus_row, table->focus_column); }
};

// Owners around the table: inner is the table's owner, outer inner's.
class TableNotify : public TableMouse {
 protected:
  // Builds the chain outer, inner, table, and attaches the window last, once columns and rows
  // exist. Column 1 has COLUMN_REFRESHES_WINDOW and column 0 does not, so tests can compare the
  // two.
  void SetUp() override {
    TableMouse::SetUp();
    outer.subcontrol_add(&inner);
    inner.subcontrol_add(table.get());
    table->column_add("a", 0, 1.0);
    table->column_add("b", COLUMN_REFRESHES_WINDOW, 1.0);
    table->add_rows(3, TABLE_ROWS_NO_WINDOW);
    table->window_set(&w);
  }
  TableHookOwner outer{"outer"};
  TableHookOwner inner{"inner"};
};

// The high bit of the result means that the key is down, as with GetAsyncKeyState. Keys other than
// the left button read as up.
SHORT WINAPI left_button_held(int key) { return key == VK_LBUTTON ? static_cast<SHORT>(0x8000) : 0; }

// The position is static because the input hook is a plain function pointer and cannot carry an
// object.
struct CursorAt {
  static inline POINT screen{0, 0};
  static bool get(POINT* out) {
    *out = screen;
    return true;
  }
};

}  // namespace

// ---- the order of the notifications ----

TEST_F(TableNotify, CellChangedGoesToTheNearestOwnerFirstThenTheWindow) {
  table->cell_changed_send(1, 0, nullptr);
  // No owner answered, so the change travels the whole way: inner, outer, window.
  EXPECT_EQ(TableInputLog::text(), "inner changed 1,0; outer changed 1,0; window changed 1,0");
  TableInputLog::log.clear();
  inner.answer = true;
  table->cell_changed_send(2, 1, nullptr);
  // Once inner answers true, neither outer nor the window hears of the cell. The dependencies
  // entry still appears for column 1, which refreshes the window.
  EXPECT_EQ(TableInputLog::text(), "inner changed 2,1; dependencies");
}

TEST_F(TableNotify, FocusQueriesAndChangesReachEveryOwnerThenTheWindow) {
  w.record_focus = true;
  // True means the focus is refused. Row 7 is outside the three rows, and the empty log shows that
  // no owner was asked.
  EXPECT_TRUE(table->cell_focus_query_send(7, 0, true));  // a bad cell: refused at once
  EXPECT_TRUE(TableInputLog::log.empty());
  EXPECT_FALSE(table->cell_focus_query_send(1, 0, true));
  table->cell_focus_changed_send(1, 0, true);
  table->cell_focus_changed_send(1, 9, true);  // a bad column: nothing
  EXPECT_EQ(TableInputLog::text(),
            "inner focus? 1,0; outer focus? 1,0; inner focus 1,0; outer focus 1,0; window focus 1,0 in");
  TableInputLog::log.clear();
  w.refuse_focus = true;
  // The window has a say as well: its refusal is enough even though neither owner objects.
  EXPECT_TRUE(table->cell_focus_query_send(1, 0, true));
}

TEST_F(TableNotify, HotspotClicksAndTableNotifications) {
  EXPECT_FALSE(table->hotspot_click_send(2, 1));
  // The table itself is told before its owners.
  EXPECT_EQ(TableInputLog::text(), "table hotspot 2,1; inner hotspot 2,1; outer hotspot 2,1; window hotspot 2,1");
  TableInputLog::log.clear();
  outer.answer = true;
  EXPECT_TRUE(table->hotspot_click_send(2, 1));
  // An answer from outer ends the round before the window and becomes the result of the call.
  EXPECT_EQ(TableInputLog::text(), "table hotspot 2,1; inner hotspot 2,1; outer hotspot 2,1");
  TableInputLog::log.clear();
  // The mark is cleared first, so the checks below show that table_notify leaves it alone and only
  // table_change_notify sets it.
  table->flags2 &= ~control2_changed_mark;
  table->table_notify(5);
  EXPECT_EQ(table->flags2 & control2_changed_mark, 0u);
  table->table_change_notify(6);
  EXPECT_NE(table->flags2 & control2_changed_mark, 0u);
  EXPECT_EQ(TableInputLog::text(), "changing 5; changed 6");
}

// ---- presses and border drags ----

TEST_F(TableMouse, APressOnATextCellOpensItsEditorAtOnce) {
  host(5);
  table->cell_text_set(2, plain, "p");
  EXPECT_FALSE(table->mouse_left_down(at(2, check).x, at(2, check).y, 0));
  EXPECT_EQ(editor(), nullptr);
  // The press returns false even though it opens an editor, so the return value says nothing about
  // that. Check the editor instead.
  EXPECT_FALSE(table->mouse_left_down(at(2, text).x, at(2, text).y, 0));
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(focus(), "2,0");
  // Not with a modifier.
  EXPECT_FALSE(table->mouse_left_down(at(3, text).x, at(3, text).y, input_shift));
  EXPECT_EQ(focus(), "2,0");
  // Real messages: the press opens the editor of the cell under it.
  table->end_edit(false);
  Point p = at(4, text);
  SendMessageW(w.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  SendMessageW(w.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  EXPECT_EQ(focus(), "4,0");
  EXPECT_NE(editor(), nullptr);
}

TEST_F(TableMouse, BorderDragsSizeTheColumnNeverBelowOnePixel) {
  host(5);
  Point b = border(0);
  HCURSOR before = table->cursor;
  EXPECT_TRUE(table->mouse_left_down(b.x, b.y, 0));
  EXPECT_EQ(table->resize_column, 0);
  EXPECT_EQ(table->cursor, load_system_cursor(IDC_SIZEWE));
  EXPECT_NE(table->flags2 & control2_has_capture, 0u);
  EXPECT_TRUE(table->mouse_move(b.x + 15, b.y, input_left_button));
  // The column starts at 60 pixels, and 15 more make 75.
  EXPECT_EQ(table->column_width(0), 75);
  EXPECT_TRUE(table->mouse_move(b.x - 500, b.y, input_left_button));
  EXPECT_EQ(table->column_width(0), 1);
  // The drag's start point followed the column's edge.
  EXPECT_TRUE(table->mouse_move(b.x - 490, b.y, input_left_button));
  // The previous move took off only 74 pixels, from 75 to 1, so the drag now starts at b.x - 59. A
  // mouse at b.x - 490 is still far left of that and the width stays 1.
  EXPECT_EQ(table->column_width(0), 1);
  EXPECT_TRUE(table->mouse_move(b.x - 49, b.y, input_left_button));
  // b.x - 49 is 10 pixels right of the start point b.x - 59, so the width grows from 1 to 11.
  EXPECT_EQ(table->column_width(0), 11);
  EXPECT_FALSE(table->mouse_left_up(b.x, b.y, 0));
  EXPECT_EQ(table->resize_column, -1);
  EXPECT_EQ(table->cursor, before);
  // The tick lets the capture go.
  table->tick();
  EXPECT_EQ(table->flags2 & control2_has_capture, 0u);
  // Moving without the button ends a drag.
  b = border(0);
  EXPECT_TRUE(table->mouse_left_down(b.x, b.y, 0));
  // The call carries no left button, as after a release the table never saw. The drag ends and the
  // 30 pixels are not applied.
  EXPECT_FALSE(table->mouse_move(b.x + 30, b.y, 0));
  EXPECT_EQ(table->resize_column, -1);
  EXPECT_EQ(table->column_width(0), 11);
}

TEST_F(TableMouse, HoldingTheButtonOverTheHorizontalBarWidensTheColumn) {
  host(5);
  // Three columns of 200 pixels are wider than the table, which is what makes the horizontal bar
  // appear.
  for (int c = 0; c < 3; ++c) table->column_width_set(c, 200);
  table->layout_refresh(0);
  ASSERT_TRUE(table->horizontal_bar()->is_visible());
  Point b = border(0);
  ASSERT_TRUE(table->mouse_left_down(b.x, b.y, 0));
  int width = table->column_width(0), scroll = table->scroll_x;
  Rect bar = table->horizontal_bar()->rect;
  POINT screen{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
  // The bar's rectangle is in client coordinates, while the cursor position is read in screen
  // coordinates.
  ClientToScreen(w.hwnd, &screen);
  CursorAt::screen = screen;
  InputSources sources;
  sources.cursor_pos = CursorAt::get;
  InputSources previous_sources = input_sources_set(&sources);
  KeyStateReader previous_reader = async_key_state_reader_set(left_button_held);
  // No mouse message is sent here. Each tick reads the cursor and the button through the replaced
  // hooks, so holding still over the bar is enough to go on widening.
  table->tick();
  table->tick();
  int divider = std::max(1, table->grid_width());
  // Each tick adds one divider's width, at least 1 pixel. The scroll position moves by the same
  // amount, so the dragged border stays at the same place in the view.
  EXPECT_EQ(table->column_width(0), width + 2 * divider);
  EXPECT_EQ(table->scroll_x, scroll + 2 * divider);
  async_key_state_reader_set(previous_reader);
  // Null is passed when no replacement was set before, judged by the empty cursor_pos.
  input_sources_set(previous_sources.cursor_pos ? &previous_sources : nullptr);
  table->mouse_left_up(b.x, b.y, 0);
}

// ---- clicks ----

TEST_F(TableMouse, ClicksOnDisabledCellsAndTheWindowsQuery) {
  host(5);
  table->cell_enabled_set(1, plain, false);
  EXPECT_TRUE(table->mouse_left_click(at(1, plain).x, at(1, plain).y, 0));
  // A disabled cell takes the click and sounds an error, yet the pressed row is still recorded.
  EXPECT_EQ(TableInputLog::errors(), 1);
  EXPECT_EQ(table->press_row, 1);
  w.take_clicks = true;
  EXPECT_TRUE(table->mouse_left_click(at(2, text).x, at(2, text).y, 0));
  EXPECT_EQ(editor(), nullptr);
  // The log was not cleared after the disabled click, so this single entry also shows that the
  // window is not asked about disabled cells.
  EXPECT_EQ(TableInputLog::text(), "click query 2,0");
  w.take_clicks = false;
  EXPECT_TRUE(table->mouse_left_click(at(2, text).x, at(2, text).y, 0));
  EXPECT_NE(editor(), nullptr);
  // A click inside the open editor is the editor's.
  EXPECT_FALSE(table->mouse_left_click(at(2, text).x, at(2, text).y, 0));
  // Outside the cells: not handled.
  EXPECT_FALSE(table->mouse_left_click(table->rect.right - 2, table->rect.bottom - 2, 0));
  EXPECT_EQ(table->press_row, -1);
}

TEST_F(TableMouse, ShiftAndCtrlClicksOnAMultipleSelectColumn) {
  host(6);
  // Read-only, so that clicks select cells and do not open an editor.
  int many = table->column_add_plain("many", COLUMN_MULTI_SELECT | COLUMN_READ_ONLY, 1.0);
  table->column(many)->width = 60;
  table->layout_refresh(0);
  Point p1 = at(1, many), p4 = at(4, many), p2 = at(2, many);
  EXPECT_TRUE(table->mouse_left_click(p1.x, p1.y, 0));
  EXPECT_TRUE(table->mouse_left_click(p4.x, p4.y, input_shift));
  // The plain click on row 1 set the start of the range, so Shift on row 4 selects rows 1 to 4.
  for (int r = 0; r < 6; ++r) EXPECT_EQ(table->is_cell_selected(r, many), r >= 1 && r <= 4) << r;
  EXPECT_TRUE(table->mouse_left_click(p2.x, p2.y, input_ctrl));
  // Ctrl flips a single cell: row 2 was inside the range and comes out of it.
  EXPECT_FALSE(table->is_cell_selected(2, many));
  // A plain click leaves only the clicked cell selected.
  EXPECT_TRUE(table->mouse_left_click(p4.x, p4.y, 0));
  for (int r = 0; r < 6; ++r) EXPECT_EQ(table->is_cell_selected(r, many), r == 4) << r;
}

TEST_F(TableMouse, PlainClicksInMultipleRowMode) {
  host(6);
  table->multi_row_selection_mode_set();
  table->column(plain)->flags |= COLUMN_READ_ONLY;
  Point p1 = at(1, plain), p3 = at(3, plain);
  EXPECT_TRUE(table->mouse_left_click(p1.x, p1.y, 0));
  // Ctrl adds row 3 and keeps row 1, which sets up the two selected rows that the next clicks
  // need.
  EXPECT_TRUE(table->mouse_left_click(p3.x, p3.y, input_ctrl));
  EXPECT_TRUE(table->is_row_selected(1));
  EXPECT_TRUE(table->is_row_selected(3));
  // With the keeping flag a plain click on a selected row only moves the focus.
  table->column(plain)->flags |= COLUMN_PLAIN_CLICK_KEEPS;
  EXPECT_TRUE(table->mouse_left_click(p1.x, p1.y, 0));
  EXPECT_TRUE(table->is_row_selected(1));
  EXPECT_TRUE(table->is_row_selected(3));
  EXPECT_EQ(focus(), "1,1");
  table->column(plain)->flags &= ~COLUMN_PLAIN_CLICK_KEEPS;
  // Without the flag the same click on the same selected row clears the others, so row 3 goes.
  EXPECT_TRUE(table->mouse_left_click(p1.x, p1.y, 0));
  for (int r = 0; r < 6; ++r) EXPECT_EQ(table->is_row_selected(r), r == 1) << r;
  // Shift selects the range.
  EXPECT_TRUE(table->mouse_left_click(p3.x, p3.y, input_shift));
  // The range runs from row 1, the last plain click, to row 3. Row 2 was never clicked itself.
  for (int r = 0; r < 6; ++r) EXPECT_EQ(table->is_row_selected(r), r >= 1 && r <= 3) << r;
}

TEST_F(TableMouse, CheckboxClicks) {
  host(4);
  Point p = at(2, check);
  EXPECT_TRUE(table->mouse_left_click(p.x, p.y, 0));
  EXPECT_TRUE(table->is_cell_checked(2, check));
  EXPECT_EQ(focus(), "2,2");
  EXPECT_TRUE(table->mouse_left_click(p.x, p.y, 0));
  EXPECT_FALSE(table->is_cell_checked(2, check));
  // The row first becomes the only selected row.
  table->multi_row_selection_mode_set();
  table->table_flags |= TABLE_CHECK_SELECTS_ROW;
  // Row 0 is selected beforehand so that there is something for the click on row 2 to clear.
  table->row_selected_set(0, true, 0);
  EXPECT_TRUE(table->checkbox_cell_click(p, 2, check));
  for (int r = 0; r < 4; ++r) EXPECT_EQ(table->is_row_selected(r), r == 2) << r;
  EXPECT_TRUE(table->is_cell_checked(2, check));
  // A read-only column only takes the focus.
  table->column(check)->flags |= COLUMN_READ_ONLY;
  // The cell was checked by the click above, so a toggle that slipped through would show as
  // unchecked below.
  EXPECT_FALSE(table->checkbox_cell_click(p, 2, check));
  EXPECT_TRUE(table->is_cell_checked(2, check));
  // Row 9 does not exist in a table of four rows, and the click is refused.
  EXPECT_FALSE(table->checkbox_cell_click(p, 9, check));
}

TEST_F(TableMouse, AltClicksSwapTwoCellsUnderTheFlag) {
  host(4);
  table->table_flags |= TABLE_ALT_CLICK_SWAPS;
  Point a = at(0, text), b = at(2, text);
  // The first Alt+click only remembers the cell and marks it by selecting it. The second one does
  // the swap.
  EXPECT_TRUE(table->mouse_left_click(a.x, a.y, input_alt));
  EXPECT_EQ(cell_id(table->swap_anchor_row, table->swap_anchor_column), "0,0");
  EXPECT_TRUE(table->is_cell_selected(0, text));
  EXPECT_TRUE(table->mouse_left_click(b.x, b.y, input_alt));
  // Rows 0 and 2 trade their texts and the rows between stay put. The anchor and its selection are
  // then cleared, so the next Alt+click starts a new pair.
  EXPECT_EQ(texts(text), "r2,r1,r0,r3");
  EXPECT_EQ(table->swap_anchor_row, -1);
  EXPECT_FALSE(table->is_cell_selected(0, text));
  // A click elsewhere drops the anchor.
  EXPECT_TRUE(table->mouse_left_click(a.x, a.y, input_alt));
  // This cell is in another column. Even with Alt held the anchor is dropped without a swap, as
  // the unchanged texts below confirm.
  EXPECT_TRUE(table->mouse_left_click(at(1, check).x, at(1, check).y, input_alt));
  EXPECT_EQ(table->swap_anchor_row, -1);
  EXPECT_FALSE(table->is_cell_selected(0, text));
  EXPECT_EQ(texts(text), "r2,r1,r0,r3");
}

TEST_F(TableMouse, DoubleClicks) {
  host(5);
  table->column(plain)->flags |= COLUMN_READ_ONLY;
  table->double_click_command = 777;
  Point p1 = at(1, plain), p2 = at(2, plain);
  EXPECT_FALSE(table->mouse_left_click(p1.x, p1.y, 0));
  // The second press on another row is a click of its own.
  EXPECT_FALSE(table->mouse_left_double(p2.x, p2.y, 0));
  EXPECT_EQ(table->press_row, 2);
  EXPECT_EQ(TableInputLog::text(), "click query 1,1; click query 2,1");
  TableInputLog::log.clear();
  EXPECT_TRUE(table->mouse_left_double(p2.x, p2.y, 0));
  // The table is told first, then the window, and the command runs last because neither claimed
  // the double click.
  EXPECT_EQ(TableInputLog::text(), "table double 2,1; window double 2,1; command 777");
  TableInputLog::log.clear();
  w.take_double = true;
  EXPECT_TRUE(table->mouse_left_double(p2.x, p2.y, 0));
  // With the window claiming it, command 777 is not run.
  EXPECT_EQ(TableInputLog::text(), "table double 2,1; window double 2,1");
  // A double click on a border fits the column to its widest cell.
  table->cell_text_set(3, text, "a rather longer text than the rest");
  table->column_width_set(text, 20);
  Point b = border(text);
  EXPECT_TRUE(table->mouse_left_double(b.x, b.y, 0));
  // Only a lower bound is checked because the exact width depends on the font in use.
  EXPECT_GT(table->column_width(text), 60);
  // A disabled cell sounds.
  table->cell_enabled_set(4, plain, false);
  EXPECT_TRUE(table->mouse_left_double(at(4, plain).x, at(4, plain).y, 0));
  EXPECT_EQ(TableInputLog::errors(), 1);
}

TEST_F(TableMouse, RightClickModes) {
  host(5);
  table->multi_row_selection_mode_set();
  table->column(plain)->flags |= COLUMN_READ_ONLY;
  Point p = at(3, plain);
  // Mode 0 does nothing, 1 moves only the focus, 2 selects only the row and 3 does both.
  table->right_click_mode = 0;
  EXPECT_FALSE(table->mouse_right_click(p.x, p.y, 0));
  EXPECT_EQ(table->focus_row, -1);
  EXPECT_FALSE(table->is_row_selected(3));
  table->right_click_mode = 2;
  table->mouse_right_click(p.x, p.y, 0);
  EXPECT_TRUE(table->is_row_selected(3));
  EXPECT_EQ(table->focus_row, -1);
  table->right_click_mode = 1;
  table->mouse_right_click(at(1, plain).x, at(1, plain).y, 0);
  EXPECT_EQ(focus(), "1,1");
  // Mode 1 leaves the selection alone, so row 3 is still selected from before. The mode 3 click
  // that follows has to clear it.
  EXPECT_FALSE(table->is_row_selected(1));
  table->right_click_mode = 3;
  table->mouse_right_click(at(1, plain).x, at(1, plain).y, 0);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(table->is_row_selected(r), r == 1) << r;
  table->row_selected_set(3, true, 0);
  table->mouse_right_click(at(3, plain).x, at(3, plain).y, 0);  // already selected: kept
  EXPECT_TRUE(table->is_row_selected(1));
  EXPECT_EQ(focus(), "3,1");
}

// ---- header presses ----

TEST_F(TableMouse, HeaderPressesCycleTheSortAndTellTheWindow) {
  host(4);
  ButtonControl* header = table->header_button(text);
  EXPECT_TRUE(table->button_pressed(header));
  EXPECT_EQ(table->sort_column, text);
  // The rows already stood in ascending order, so the order alone proves nothing here. The sort
  // column checked above does.
  EXPECT_EQ(texts(text), "r0,r1,r2,r3");
  EXPECT_TRUE(table->button_pressed(header));
  // The second press reverses the order, and the third removes the sort.
  EXPECT_EQ(texts(text), "r3,r2,r1,r0");
  EXPECT_TRUE(table->button_pressed(header));
  EXPECT_EQ(table->sort_column, -1);
  EXPECT_EQ(TableInputLog::text(), "header 0; header 0; header 0");
  // A column that cannot be sorted takes no press.
  table->column(plain)->flags |= COLUMN_NOT_SORTABLE;
  EXPECT_FALSE(table->button_pressed(table->header_button(plain)));
  // With the menu button the numbers move by one.
  table->menu_button_get();
  EXPECT_TRUE(table->button_pressed(table->header_button(check)));
  EXPECT_EQ(table->sort_column, check);
  // The corner control is not a header button, so pressing it sorts nothing.
  EXPECT_FALSE(table->button_pressed(table->corner_control()));
}

// ---- the cursor ----

TEST_F(TableMouse, CursorOverEachKindOfCell) {
  host(4);
  int glyphs = table->column_add_glyph("g", 0, 1.0);
  table->column(glyphs)->width = 40;
  // The width set by hand takes effect on the cell positions only after a new layout, and at()
  // needs those.
  table->layout_refresh(0);
  struct Case {
    int row, column;
    const char* cursor;
  } cases[] = {
      {1, 0, IDC_IBEAM},
      {1, 2, IDC_HAND},
      {1, 3, IDC_HAND},
  };
  for (const Case& c : cases)
    EXPECT_EQ(table->cursor_at(at(c.row, c.column)), load_system_cursor(c.cursor)) << c.column;
  EXPECT_EQ(table->cursor_at(border(0)), load_system_cursor(IDC_SIZEWE));
  table->cell_enabled_set(2, text, false);
  EXPECT_EQ(table->cursor_at(at(2, text)), load_system_cursor(IDC_NO));
  table->table_flags |= TABLE_NO_EDITOR;
  // With editors turned off a text cell shows the arrow, since the text cursor would promise
  // editing.
  EXPECT_EQ(table->cursor_at(at(1, text)), load_system_cursor(IDC_ARROW));
  table->column(text)->flags |= COLUMN_READ_ONLY;
  // Null means the table has no special cursor for this place.
  EXPECT_EQ(table->cursor_at(at(1, text)), nullptr);  // the control's own
  table->enable(false);
  // A disabled table has no cell cursor at all, not even the hand that this column showed before.
  EXPECT_EQ(table->cursor_at(at(1, check)), nullptr);
}

TEST_F(TableMouse, ButtonsAndCheckboxesHeldInCells) {
  int buttons = table->column_add_control("b", control_kind_button, 1.0);
  int boxes = table->column_add_control("c", control_kind_checkbox, 1.0);
  table->add_rows(3, TABLE_ROWS_NO_WINDOW);
  table->window_set(&w);
  table->rect_set(Rect(10, 10, 309, 229));
  table->shown_set(true);
  Control* button = table->cell_control(1, buttons);
  ASSERT_NE(button, nullptr);
  // The table is given only the control and works out the cell from it, row 1 and column 0.
  EXPECT_TRUE(table->button_pressed(button));
  EXPECT_EQ(TableInputLog::text(), "cell button 1,0");
  TableInputLog::log.clear();
  Control* box = table->cell_control(2, boxes);
  ASSERT_NE(box, nullptr);
  // Cleared beforehand so that the later check shows the mark was set by check_changed.
  table->flags2 &= ~control2_changed_mark;
  table->check_changed(reinterpret_cast<ControlArg>(box), 1);
  // The word control in the entry tells this from a plain checkbox cell, whose toggle below is
  // logged without it.
  EXPECT_EQ(TableInputLog::text(), "window changed 2,1 control");
  EXPECT_NE(table->flags2 & control2_changed_mark, 0u);
  // A user toggle of a checkbox cell reports the change without a control.
  TableInputLog::log.clear();
  int plain_check = table->column_add_checkbox("p", 0, 1.0);
  EXPECT_TRUE(table->toggle_cell_checked(0, plain_check));
  EXPECT_EQ(TableInputLog::text(), "window changed 0,2");
}

TEST_F(TableMouse, MovingTheFocusDropsTheSwapAnchor) {
  host(4);
  table->table_flags |= TABLE_ALT_CLICK_SWAPS;
  Point a = at(1, text);
  EXPECT_TRUE(table->mouse_left_click(a.x, a.y, input_alt));
  EXPECT_TRUE(table->is_cell_selected(1, text));
  // The focus is moved by a call and not by a click, so this covers a different way of losing the
  // anchor from the Alt+click test.
  ASSERT_TRUE(table->focus_cell_set(3, check, TABLE_FOCUS_NO_EDITOR));
  EXPECT_EQ(table->swap_anchor_row, -1);
  EXPECT_FALSE(table->is_cell_selected(1, text));
}

namespace {

// A clock the test sets by hand, so that no real waiting is needed. It is static because the hook
// is a plain function pointer.
struct MessageClock {
  static inline uint32_t now = 0;
  static uint32_t time() { return now; }
};

}  // namespace

TEST_F(TableMouse, RealClicksAndDoubleClicksWithMessageTimes) {
  host(5);
  table->column(plain)->flags |= COLUMN_READ_ONLY;
  InputSources sources;
  sources.message_time = MessageClock::time;
  InputSources previous = input_sources_set(&sources);
  // Sets the clock before sending, as the window reads the time while it handles the message. A
  // button release passes 0 because no button is down any more.
  auto send = [&](UINT message, const Point& p, uint32_t time) {
    MessageClock::now = time;
    SendMessageW(w.hwnd, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y));
  };
  Point p = at(2, plain);
  send(WM_LBUTTONDOWN, p, 1000);
  send(WM_LBUTTONUP, p, 1050);
  // 150 ms after the first press, and sent as an ordinary button-down message, not
  // WM_LBUTTONDBLCLK.
  send(WM_LBUTTONDOWN, p, 1150);  // the window tells double clicks by their times
  send(WM_LBUTTONUP, p, 1200);
  EXPECT_EQ(TableInputLog::text(), "click query 2,1; table double 2,1; window double 2,1");
  // Well apart in time: two clicks.
  TableInputLog::log.clear();
  send(WM_LBUTTONDOWN, p, 5000);
  send(WM_LBUTTONUP, p, 5050);
  // 4000 ms after the press at 5000, far beyond any usual double-click time, so the window is
  // queried twice.
  send(WM_LBUTTONDOWN, p, 9000);
  send(WM_LBUTTONUP, p, 9050);
  EXPECT_EQ(TableInputLog::text(), "click query 2,1; click query 2,1");
  input_sources_set(previous.message_time ? &previous : nullptr);
}

TEST_F(TableMouse, APictureSquareIsAHotspotAndIntegerCellsOpenOnPress) {
  host(3);
  table->column(check)->flags |= COLUMN_PICTURES;
  int picture_stand_in = 0;
  table->cell_picture_set(1, check, &picture_stand_in);
  Rect r = table->cell_rect(1, check);
  // Two pixels inside the left edge at half height, which falls on the picture and not on the rest
  // of the cell.
  Point square(r.left + 2, (r.top + r.bottom) / 2);
  EXPECT_TRUE(table->mouse_left_click(square.x, square.y, 0));
  EXPECT_EQ(TableInputLog::text(), "click query 1,2; table hotspot 1,2; window hotspot 1,2");
  // The hotspot click takes the place of the toggle, so the checkbox keeps its state.
  EXPECT_FALSE(table->is_cell_checked(1, check));
  int numbers = table->column_insert_editor(3, "n", 0, 1.0, new EditboxControl());
  // The type is set directly on a column that already has an editor, which makes it an integer
  // column with an edit box.
  table->column(numbers)->type = table_column_integer;
  table->column(numbers)->width = 50;
  table->layout_refresh(0);
  Point p = at(2, numbers);
  table->mouse_left_down(p.x, p.y, 0);
  EXPECT_EQ(cell_id(table->focus_row, table->focus_column), "2,3");
  EXPECT_NE(editor(), nullptr);
}

TEST_F(TableMouse, CtrlClicksOpenTheEditorOnlyWhenTheColumnAsks) {
  host(4);
  int many = table->column_insert_editor(3, "many", COLUMN_MULTI_SELECT, 1.0, new EditboxControl());
  table->column(many)->width = 50;
  table->layout_refresh(0);
  Point p = at(2, many);
  EXPECT_TRUE(table->mouse_left_click(p.x, p.y, input_ctrl));
  EXPECT_TRUE(table->is_cell_selected(2, many));
  // Ctrl+click selects the cell either way. Only the flag set below adds the opening of the
  // editor.
  EXPECT_EQ(editor(), nullptr);
  table->column(many)->flags |= COLUMN_CTRL_CLICK_EDITS;
  // A different row is used so that the selection checked next cannot be left from the first
  // click.
  p = at(3, many);
  EXPECT_TRUE(table->mouse_left_click(p.x, p.y, input_ctrl));
  EXPECT_TRUE(table->is_cell_selected(3, many));
  EXPECT_NE(editor(), nullptr);
}

TEST_F(TableMouse, AHeaderPressDropsTheInputQueuedMeanwhile) {
  host(4);
  // Posted, not sent, so the key waits in the queue while the header press is handled.
  PostMessageW(w.hwnd, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_TRUE(table->button_pressed(table->header_button(text)));
  MSG msg;
  // PM_NOREMOVE only looks. Finding no key message shows that the press itself emptied the queue
  // of them.
  EXPECT_FALSE(PeekMessageW(&msg, w.hwnd, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
  // A real click on the header button reaches the table the same way.
  Rect h = table->header_button(plain)->rect;
  Point c((h.left + h.right) / 2, (h.top + h.bottom) / 2);
  SendMessageW(w.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
  SendMessageW(w.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
  EXPECT_EQ(table->sort_column, plain);
  EXPECT_EQ(TableInputLog::text(), "header 0; header 1");
}

TEST_F(TableMouse, ARealBorderDragThroughTheWindow) {
  host(3);
  Point b = border(1);
  SendMessageW(w.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.x, b.y));
  EXPECT_EQ(table->resize_column, 1);
  SendMessageW(w.hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x + 20, b.y));
  // The column starts at 60 pixels and the mouse moves 20 to the right, giving 80.
  EXPECT_EQ(table->column_width(1), 80);
  SendMessageW(w.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(b.x + 20, b.y));
  EXPECT_EQ(table->resize_column, -1);
  EXPECT_EQ(table->sort_column, -1);  // the header button took no press
}

TEST_F(TableMouse, TheHotCellFollowsTheMouseAndLeavingEndsADrag) {
  // Set before the table is hosted, so the setting is already in force when the first mouse move
  // arrives.
  EditboxSettings::values[setting_separate_hot] = 1;
  host(4);
  Point p = at(2, check);
  EXPECT_FALSE(table->mouse_move(p.x, p.y, 0));
  EXPECT_EQ(cell_id(table->hot_row, table->hot_column), "2,2");
  // This corner lies outside the cells, so no cell is hot and the row goes back to -1.
  EXPECT_FALSE(table->mouse_move(table->rect.right - 1, table->rect.bottom - 1, 0));
  EXPECT_EQ(table->hot_row, -1);
  Point b = border(0);
  EXPECT_TRUE(table->mouse_move(b.x, b.y, 0));  // over a border: the cursor follows
  ASSERT_TRUE(table->mouse_left_down(b.x, b.y, 0));
  // The drag ends without a button release. Otherwise the column would still be following the
  // mouse when it came back.
  table->mouse_leave();
  EXPECT_EQ(table->resize_column, -1);
}
