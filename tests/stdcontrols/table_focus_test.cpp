// TableControl focus and selection: the focus cell, stepping through
// display positions, the three selection modes, range selection, the
// collected rows, header scales and tab order; and the feature buttons and
// the menu button that follow them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/table_control.h"

namespace {

// A window recording selection notifications; it may refuse the focus.
class SelectWindow : public FormWindow {
 public:
  // Writes an entry such as "4,1=1" for row 4, column 1, selected. A change to the whole table
  // arrives with -1 for both row and column.
  bool row_selection_changed(Control*, int row, int column, int state) override {
    log.push_back(std::to_string(row) + "," + std::to_string(column) + "=" + std::to_string(state));
    return false;
  }
  // Answering true refuses the move. The direction is ignored, so leaving the old cell is refused
  // as well as entering a new one.
  bool cell_edit_query(Control*, int row, int column, bool entering) override { return refuse_focus; }
  // The bounds come by reference, but they are left alone here, and false lets the range go ahead
  // as proposed.
  bool range_select_query(int& first, int& last) override {
    log.push_back("range? " + std::to_string(first) + "-" + std::to_string(last));
    return false;
  }
  void range_selected(int first, int last) override {
    log.push_back("range " + std::to_string(first) + "-" + std::to_string(last));
  }
  std::vector<std::string> log;
  bool refuse_focus = false;
};

// An owner whose selection notification selects another cell of the table.
class ReentrantOwner : public Control {
 public:
  // Calls back into the table while its own selection call is still running, asking for the row
  // below in the same column.
  bool table_selection_changed(ControlArg, ControlArg row, ControlArg column, ControlArg) override {
    ++calls;
    nested_answer = table->cell_selected_set(static_cast<int>(row) + 1, static_cast<int>(column), true, 0);
    return false;
  }
  TableControl* table = nullptr;
  // Starts as true so that a false seen later must have come from the nested call.
  bool nested_answer = true;
  int calls = 0;
};

// The three columns cover the selection kinds of cell mode: text has no selection flag, pick
// allows one selected cell and many allows several. Tests start in cell mode with ten empty rows
// and no focus.
class TableFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    text = t.column_add("text", 0, 1.0);
    pick = t.column_add_checkbox("pick", COLUMN_SINGLE_SELECT, 1.0);
    many = t.column_add_plain("many", COLUMN_MULTI_SELECT, 1.0);
    t.add_rows(10, TABLE_ROWS_NO_WINDOW);
    t.window_set(&w);
    t.flags |= control_shown;
  }
  // Detaches the table while both it and the window still exist.
  void TearDown() override { t.window_set(nullptr); }
  // Walks display positions and maps each to its stored row, so the answer is in display order and
  // stays right when the rows are sorted.
  std::vector<int> selected_positions() {
    std::vector<int> out;
    for (int p = 0; p < t.row_count(); ++p)
      if (t.is_selected(t.positions[p], many)) out.push_back(p);
    return out;
  }
  SelectWindow w;
  TableControl t;
  int text = 0, pick = 0, many = 0;
};

TEST_F(TableFocus, FocusCellRules) {
  // Rows run from 0 to 9 and columns from 0 to 2, so without clamping both of these calls are
  // turned down.
  EXPECT_FALSE(t.focus_cell_set(10, text, TABLE_FOCUS_NO_EDITOR));
  EXPECT_FALSE(t.focus_cell_set(0, 9, TABLE_FOCUS_NO_EDITOR));
  // Column 9 is pulled back to the last column, 2.
  EXPECT_TRUE(t.focus_cell_set(0, 9, 0x5));  // clamped into range
  EXPECT_EQ(t.focus_column, many);
  t.row_hidden_set(4, true);
  EXPECT_FALSE(t.focus_cell_set(4, text, TABLE_FOCUS_NO_EDITOR));
  w.refuse_focus = true;
  // Moving the focus first clears the old cell. The window refuses that step, so the whole move
  // fails with row 0 still in focus.
  EXPECT_FALSE(t.focus_cell_set(2, text, TABLE_FOCUS_NO_EDITOR));
  EXPECT_EQ(t.focus_row, 0);  // the refused clearing keeps the old focus
  w.refuse_focus = false;
  EXPECT_TRUE(t.focus_cell_set(2, text, TABLE_FOCUS_NO_EDITOR));
  int row = -1, column = -1;
  EXPECT_TRUE(t.focus_cell_get(row, column));
  EXPECT_EQ(row, 2);
  // A read-only column in cell mode takes no focus; a hidden focus row drops it.
  t.column(text)->flags |= COLUMN_READ_ONLY;
  EXPECT_FALSE(t.focus_cell_set(3, text, TABLE_FOCUS_NO_EDITOR));
  t.row_hidden_set(2, true);
  EXPECT_FALSE(t.focus_cell_is_set());
  // The focus column's header is enlarged unless switched off.
  EXPECT_TRUE(t.focus_cell_set(5, many, TABLE_FOCUS_NO_EDITOR));
  EXPECT_DOUBLE_EQ(t.header_button(many)->font_scale, TABLE_FOCUS_HEADER_SCALE);
  EXPECT_DOUBLE_EQ(t.header_button(text)->font_scale, 1.0);
  // Switching the scaling off resets the header already enlarged, and later focus moves leave the
  // headers at normal size.
  t.header_scaling_set(false);
  EXPECT_DOUBLE_EQ(t.header_button(many)->font_scale, 1.0);
  EXPECT_TRUE(t.focus_cell_set(6, many, TABLE_FOCUS_NO_EDITOR));
  EXPECT_DOUBLE_EQ(t.header_button(many)->font_scale, 1.0);
  // The bookmark.
  t.bookmark_set();
  EXPECT_TRUE(t.focus_cell_set(7, many, TABLE_FOCUS_NO_EDITOR));
  EXPECT_TRUE(t.bookmark_return());
  EXPECT_EQ(t.focus_row, 6);
  EXPECT_TRUE(t.bookmark_return());  // already there: only scrolls
  EXPECT_EQ(t.focus_row, 6);
  // Gives up the row but keeps the column, unlike focus_cell_clear, which resets the column to -1
  // as well.
  t.focus_row_drop();
  EXPECT_EQ(t.focus_row, -1);
  EXPECT_EQ(t.focus_column, many);
}

// Keeps stored rows and display positions apart: the calls ending in "_at" and "_physical" deal in
// positions, the others in stored rows. The sort makes the two differ, so mixing them up would
// show.
TEST_F(TableFocus, FocusByPositionRowAndGoto) {
  t.sort_set(text, false, true);  // positions run backwards
  t.cell_text_set(0, text, "a");
  t.sort(0);
  // The stored row is looked up after the sort, because sorting rewrites the position list.
  int last = t.positions[9];
  EXPECT_TRUE(t.focus_cell_set_at(9, many));
  EXPECT_EQ(t.focus_row, last);
  int position = -1, column = -1;
  EXPECT_TRUE(t.focus_cell_get_physical(position, column));
  EXPECT_EQ(position, 9);
  EXPECT_EQ(t.focus_row_physical(), 9);
  // Takes stored row 3 wherever it is displayed; row 30 does not exist and is refused.
  EXPECT_TRUE(t.focus_cell_goto(3, many, 0));
  EXPECT_EQ(t.focus_row, 3);
  EXPECT_FALSE(t.focus_cell_goto(30, many, 0));
  // Without a focus column the row's first enabled, writable column.
  t.focus_cell_clear(0);
  EXPECT_EQ(t.focus_column, -1);
  t.column(text)->flags |= COLUMN_READ_ONLY;
  EXPECT_TRUE(t.focus_row_set(4));
  // The text column has just become read-only, so the search for a usable column passes it and
  // stops at the next one.
  EXPECT_EQ(t.focus_column, pick);
  EXPECT_TRUE(t.focus_row_set_at(0));
  EXPECT_EQ(t.focus_row, t.positions[0]);
  // The single-row setter is refused in cell mode and works once the mode has been switched.
  EXPECT_FALSE(t.row_focus_single_set(5));  // not in single-row mode
  t.row_selection_mode_set();
  EXPECT_TRUE(t.row_focus_single_set(5));
  EXPECT_EQ(t.focus_row_single(), 5);
  EXPECT_TRUE(t.is_cell_navigable_at(0, many));
  EXPECT_FALSE(t.is_cell_navigable_at(0, text));  // read-only
  // Hiding a column closes its cells to navigation, just as being read-only does.
  t.column_hidden_set(many, true);
  EXPECT_FALSE(t.is_cell_navigable_at(0, many));
}

// Direction 1 goes up and 3 goes down; amount 0 is one step, 1 a page and 2 the far end. The last
// argument decides whether disabled cells are passed over.
TEST_F(TableFocus, PositionStep) {
  t.focus_cell_set(0, text, TABLE_FOCUS_NO_EDITOR);
  // The check looks at the focus column, so the disabled cell has to be in the text column focused
  // above.
  t.cell_enabled_set(t.positions[3], text, false);
  // Position 3 is disabled, so one step down from 2 lands on 4 and one step up from 4 lands on 2.
  // A single step up from 0 finds nothing and answers -1, whereas going to the top from 0 answers
  // 0. Direction 2 is not vertical and gives -1.
  struct Case {
    int position, direction, amount, answer;
  } cases[] = {{2, 3, 0, 4}, {0, 1, 2, 0}, {5, 3, 2, 9}, {5, 2, 0, -1}, {4, 1, 0, 2}, {0, 1, 0, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(t.position_step(c.position, c.direction, c.amount, true), c.answer)
        << c.position << " " << c.direction << " " << c.amount;
  }
  t.cell_enabled_set(t.positions[9], text, false);
  // With the last cell disabled, the far end is 8 when disabled cells are passed over and 9 when
  // they are accepted.
  EXPECT_EQ(t.position_step(5, 3, 2, true), 8);
  EXPECT_EQ(t.position_step(5, 3, 2, false), 9);
  // A page counts the full rows less one; hidden rows are passed uncounted.
  t.full_rows_visible = 4;
  // Four full rows make a page of three, which leads from 0 to 3.
  EXPECT_EQ(t.position_step(0, 3, 1, false), 3);
  t.row_hidden_set(t.positions[1], true);
  EXPECT_EQ(t.position_step(0, 3, 0, false), 1);  // the display order was rebuilt: position 1 is shown
}

TEST_F(TableFocus, MultipleRowSelection) {
  t.multi_row_selection_mode_set();
  EXPECT_FALSE(t.any_row_selected());
  t.row_selected_set(2, true, 0);
  t.row_selected_set(7, true, 0);
  EXPECT_TRUE(t.any_row_selected());
  // Drops the entries of the two single selections, so that the first one left is the range query.
  w.log.clear();
  // The range to 5 starts just after selected row 2, not from row 7, though 7 was selected last.
  // Row 2 is therefore not announced again, and row 7 stays selected.
  EXPECT_TRUE(t.range_select(5, many, false));
  EXPECT_EQ(selected_positions(), (std::vector<int>{2, 3, 4, 5, 7}));
  EXPECT_EQ(w.log.front(), "range? 3-5");
  EXPECT_EQ(w.log.back(), "range 3-5");
  // Starts at 0 so that the -1 must have been written by the call: with five rows selected there
  // is no single row to name.
  int one = 0;
  EXPECT_EQ(t.selected_row_count(one), 5);
  EXPECT_EQ(one, -1);
  // A hidden row is never selected.
  t.row_hidden_set(4, true);
  EXPECT_FALSE(t.is_row_selected(4));
  EXPECT_FALSE(t.row_selected_set(4, true, 0));
  // Toggling select_all with every shown row selected deselects them all.
  EXPECT_TRUE(t.select_all(true, false));
  EXPECT_TRUE(t.all_rows_selected_as(true));
  EXPECT_TRUE(t.select_all(true, true));
  EXPECT_TRUE(t.all_rows_selected_as(false));
  EXPECT_FALSE(t.any_row_selected());
  // Deselecting the whole table ends in a notification with -1 for row and column.
  EXPECT_EQ(w.log.back(), "-1,-1=0");
  // Collecting: selected rows, else the focus row, else every row.
  TableControl::RowCollector none;
  // Without a fallback flag an empty selection collects nothing.
  EXPECT_EQ(t.collect_selected_rows(none, 0), 0);
  t.focus_cell_set(3, many, TABLE_FOCUS_NO_EDITOR);
  TableControl::RowCollector focus;
  // Flag 0x1 falls back on the focus row when no row is selected.
  EXPECT_EQ(t.collect_selected_rows(focus, 0x1), 1);
  EXPECT_EQ(focus.rows, std::vector<int>{3});
  TableControl::RowCollector every;
  // Flag 0x2 falls back on the whole table. The count of ten includes row 4, which is still
  // hidden, and the focus row is not used because 0x1 is absent.
  EXPECT_EQ(t.collect_selected_rows(every, 0x2 | 0x4), 10);
  t.row_selected_set(8, true, 0);
  t.row_selected_set(1, true, 0);
  TableControl::RowCollector picked;
  EXPECT_EQ(t.collect_selected_rows(picked, 0x4), 2);
  // Row 8 was selected before row 1, yet they are collected in row order.
  EXPECT_EQ(picked.rows, (std::vector<int>{1, 8}));
  // Static because a lambda without captures cannot reach a local variable otherwise. It is
  // cleared since it would keep its rows if the test ran again.
  static std::vector<int> passed;
  passed.clear();
  TableControl::RowCollector by_function;
  // With a function set, rows are passed to it and the collector's own list stays empty, though
  // the count is still returned.
  by_function.each = [](int row, void*) { passed.push_back(row); };
  EXPECT_EQ(t.collect_selected_rows(by_function, 0x8), 2);
  EXPECT_EQ(passed.size(), 2u);
  EXPECT_TRUE(by_function.rows.empty());
}

TEST_F(TableFocus, SingleRowAndCellModes) {
  // Mode 1: the focus row is the selection.
  t.row_selection_mode_set();
  t.focus_cell_set(4, many, TABLE_FOCUS_NO_EDITOR);
  EXPECT_TRUE(t.is_selected(4, text));
  EXPECT_FALSE(t.is_selected(5, text));
  // In this mode the selection follows the focus and cannot be set directly, not even for the row
  // already selected.
  EXPECT_FALSE(t.row_selected_set(4, true, 0));
  EXPECT_EQ(t.focus_row_single(), 4);
  // Mode 0: one cell per column with flag 0x2; the old cell's deselection first.
  t.selection_mode = 0;
  w.log.clear();
  EXPECT_TRUE(t.cell_selected_set(1, pick, true, 0));
  EXPECT_TRUE(t.cell_selected_set(4, pick, true, 0));
  EXPECT_FALSE(t.is_cell_selected(1, pick));
  EXPECT_TRUE(t.is_cell_selected(4, pick));
  EXPECT_EQ(w.log, (std::vector<std::string>{"1,1=1", "1,1=0", "4,1=1"}));
  // The column itself remembers its one selected row, which is how the next selection can find the
  // cell to deselect.
  EXPECT_EQ(t.column(pick)->selected_row, 4);
  EXPECT_FALSE(t.selection_toggle(4, text));  // no selectable flag
  EXPECT_TRUE(t.selection_toggle(4, pick));
  EXPECT_FALSE(t.is_cell_selected(4, pick));
  EXPECT_FALSE(t.cell_selected_set(1, 9, true, 0));
  // Several cells with 0x4, and the Shift+click range in that column.
  t.cell_selected_set(2, many, true, 0);
  t.cell_selected_set(3, many, true, 0);
  // Rows 2 and 3 are selected, so the range adds 4 to 6. The last argument also moves the focus to
  // the end of the range.
  EXPECT_TRUE(t.range_select(6, many, true));
  EXPECT_EQ(selected_positions(), (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(t.focus_row, t.positions[6]);
  // A column limited to one selected cell takes no range.
  EXPECT_FALSE(t.range_select(6, pick, false));
}

// While a selection call is notifying its owner, a second one is refused: it answers false,
// selects nothing and sends no notification, so the owner is called just once. Without that guard
// the owner would go on selecting the next row from inside each notification.
TEST(TableSelectionGuard, NestedCallAnswersFalse) {
  TableControl t;
  ReentrantOwner owner;
  owner.table = &t;
  owner.subcontrol_add(&t);
  int c = t.column_add_plain("c", COLUMN_MULTI_SELECT, 1.0);
  t.add_rows(3, 0);
  EXPECT_TRUE(t.cell_selected_set(0, c, true, 0));
  EXPECT_EQ(owner.calls, 1);
  EXPECT_FALSE(owner.nested_answer);
  EXPECT_FALSE(t.is_cell_selected(1, c));
  // The owner was declared after the table and is destroyed first, so the table, a local object,
  // is taken out of its list beforehand.
  owner.subcontrols.clear();
}

// ---- tab order, feature buttons, the menu button ----

TEST_F(TableFocus, TabOrderAndTheMenuButton) {
  // Header ids start at 2 without a menu button. Once it exists they start at 3, since the button
  // takes a place ahead of them in the tab order.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(t.header_button(c)->id, 2 + c);
  // Asking for the corner control does not create one; the first menu_button_get does, and later
  // calls return the same button.
  EXPECT_EQ(t.corner_control(), nullptr);
  ButtonControl* corner = t.menu_button_get();
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(t.menu_button_get(), corner);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(t.header_button(c)->id, 3 + c);
  EXPECT_TRUE(corner->flags & control_font_fits_height);
  EXPECT_EQ(t.menu_button_setup(), corner);
  EXPECT_EQ(corner->glyph, 77);
  EXPECT_EQ(corner->command_plain, 11214);
  EXPECT_EQ(corner->padding, 0);
}

// Bit 0x2 ties a button to the focus cell, and 0x4 to a target, which is a focus row or, in
// multiple-row mode, a selected row. A button with neither stays enabled.
TEST_F(TableFocus, FeatureButtonsFollowRowsFocusAndSelection) {
  ButtonControl* needs_focus =
      t.feature_button_add("`Edit", 11100, "Edits the row.", nullptr, 0x2 | 0x80, nullptr, nullptr);
  ButtonControl* needs_target = t.feature_button_add("Go", 11101, nullptr, nullptr, 0x4, nullptr, nullptr);
  ButtonControl* always = t.feature_button_add("Any", 11102, nullptr, nullptr, 0, nullptr, nullptr);
  // The balloon title is the caption without its backquote.
  EXPECT_EQ(std::string(needs_focus->balloon_title.c_str()), "Edit");
  EXPECT_EQ(std::string(needs_focus->balloon_text.c_str()), "Edits the row.");
  // Brings the new buttons into their first state; the focus and selection changes that follow
  // refresh them without a further call.
  t.feature_buttons_update();
  EXPECT_TRUE(needs_focus->flags & control_disabled);  // no focus cell
  EXPECT_TRUE(needs_target->flags & control_disabled);
  EXPECT_FALSE(always->flags & control_disabled);
  t.focus_cell_set(2, many, TABLE_FOCUS_NO_EDITOR);
  EXPECT_FALSE(needs_focus->flags & control_disabled);
  EXPECT_FALSE(needs_target->flags & control_disabled);
  // Mode 2: a selected row is a target without a focus row.
  t.multi_row_selection_mode_set();
  t.focus_row_drop();
  EXPECT_TRUE(needs_target->flags & control_disabled);
  t.row_selected_set(5, true, 0);
  EXPECT_FALSE(needs_target->flags & control_disabled);
  // A disabled table keeps the states until the first update after it is enabled again.
  t.flags |= control_disabled;
  t.row_selected_set(5, false, 0);
  EXPECT_FALSE(needs_target->flags & control_disabled);
  t.flags &= ~control_disabled;
  t.feature_buttons_update();
  EXPECT_TRUE(needs_target->flags & control_disabled);
  // An empty table.
  t.focus_cell_set(1, many, TABLE_FOCUS_NO_EDITOR);
  // Removes all ten rows, both bounds included, and the focus row goes with them, so the button is
  // disabled without an explicit update.
  t.delete_rows(0, 9, TABLE_ROWS_NO_WINDOW | TABLE_ROWS_NO_REBUILD);
  EXPECT_TRUE(needs_focus->flags & control_disabled);
  // Repeat, margins and the marks of 0x800.
  ButtonControl* repeat = t.feature_button_add("R", 11103, nullptr, nullptr, 0x40 | 0x800, nullptr, nullptr);
  EXPECT_EQ(repeat->repeat_interval, 180);
  EXPECT_DOUBLE_EQ(repeat->label.margins.left, 0.25);
  EXPECT_DOUBLE_EQ(repeat->label.margins.right, 0.25);
  EXPECT_EQ(t.feature_button_flags(3), 0x40u | 0x800u | 0x20u);
  // Bit 0x200 takes the side margin down to zero.
  ButtonControl* bare = t.feature_button_add("B", 11104, nullptr, nullptr, 0x200, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(bare->label.margins.left, 0.0);
  EXPECT_EQ(t.feature_button_count(), 5);
}

// The two move buttons are added in the order up, then down, as captions or, with option 4, as
// glyphs without a caption.
TEST(TableButtons, MoveAndMenuButtons) {
  TableControl t;
  t.move_buttons_add(0, 0);
  EXPECT_TRUE(t.table_flags & TABLE_MOVE_BUTTONS);
  ASSERT_EQ(t.feature_button_count(), 2);
  ButtonControl* up = t.feature_button(0);
  ButtonControl* down = t.feature_button(1);
  EXPECT_EQ(std::string(up->caption.c_str()), "Move Up");
  EXPECT_EQ(up->command_plain, 11299);
  EXPECT_EQ(std::string(up->balloon_text.c_str()), "Move the current row up.");
  EXPECT_EQ(std::string(down->caption.c_str()), "Move Down");
  EXPECT_EQ(down->command_plain, 11300);
  EXPECT_EQ(std::string(down->balloon_text.c_str()), "Move the current row down.");
  // 68 is 0x40 plus 0x4: the button repeats while held and needs a target row.
  EXPECT_EQ(t.feature_button_flags(0), 68u);
  TableControl glyphs;
  glyphs.move_buttons_add(4, 0);
  EXPECT_EQ(glyphs.feature_button(0)->glyph, 35);
  EXPECT_EQ(glyphs.feature_button(1)->glyph, 39);
  EXPECT_TRUE(glyphs.feature_button(0)->caption.is_empty());
  // 612 is 0x200 + 0x40 + 0x20 + 0x4, so the glyph form adds 0x200 and 0x20 to the flags of the
  // captioned one.
  EXPECT_EQ(glyphs.feature_button_flags(0), 612u | 0x20u);
  // Has the same glyph and command as the corner menu button, but sits among the feature buttons
  // with a fixed width and its own margin.
  ButtonControl* menu = t.menu_feature_button_add();
  EXPECT_EQ(menu->glyph, 77);
  EXPECT_EQ(menu->command_plain, 11214);
  EXPECT_TRUE(menu->flags & control_fixed_width);
  EXPECT_DOUBLE_EQ(menu->label.margins.left, 0.2);
}

}  // namespace
