// TableControl keys and keyboard moves: which keys are handled and how,
// type-ahead, moving the focus cell, the row focus and the focus row
// itself, keeping the editor's caret place, and jumping to a row.
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/window/glyph_pictures.h"
#include "qx/window/keyboard_input.h"
#include "table_input_fixture.h"

namespace {

class TableKeys : public TableInputTest {
 protected:
  // Three editable text columns (the middle one may be made read-only).
  void host_texts(int rows) {
    for (const char* name : {"a", "b", "c"}) table->column_insert_editor(table->column_count(), name, 0, 1.0,
                                                                         new EditboxControl());
    for (int c = 0; c < 3; ++c) table->column(c)->width = 60;
    table->add_rows(rows, TABLE_ROWS_NO_WINDOW);
    for (int row = 0; row < rows; ++row) table->cell_text_set(row, 0, ("r" + std::to_string(row)).c_str());
    table->window_set(&w);
    table->rect_set(Rect(10, 10, 309, 229));
    table->shown_set(true);
  }
  bool key(int k, int mods = 0) { return table->key_down(k, mods); }
  int focus_position() { return table->physical_row(table->focus_row); }
};

// Scripted answers of the number dialog.
struct NumberAnswers {
  static inline std::vector<int> answers;
  static inline std::vector<std::string> asked;
  static bool ask(FormWindow*, const NumberAskRequest& r, int& value) {
    asked.push_back(narrow(r.title) + "|" + narrow(r.message) + "|" + narrow(r.label) + "|" +
                    std::to_string(r.max_length) + "|" + std::to_string(r.minimum) + "-" + std::to_string(r.maximum));
    if (answers.empty()) return false;
    value = answers.front();
    answers.erase(answers.begin());
    return true;
  }
};

}  // namespace

TEST_F(TableKeys, TabEscapeSpaceAndAlt) {
  host(5);
  ASSERT_TRUE(table->focus_cell_set(1, text, TABLE_FOCUS_NO_EDITOR));
  // Tab belongs to the window unless the table walks its cells with it.
  EXPECT_FALSE(key(key_tab));
  table->tab_through_cells = 1;
  EXPECT_TRUE(key(key_tab));
  EXPECT_EQ(table->focus_row, 1);
  EXPECT_EQ(table->focus_column, plain);
  EXPECT_TRUE(key(key_tab, input_shift));
  EXPECT_EQ(table->focus_column, text);
  table->end_edit(false);
  // Alt+Left and Alt+Right: the error sound, handled.
  EXPECT_TRUE(key(key_arrow_left, input_alt));
  EXPECT_TRUE(key(key_arrow_right, input_alt));
  EXPECT_EQ(TableInputLog::errors(), 2);
  // Space toggles the checkbox in focus.
  ASSERT_TRUE(table->focus_cell_set(2, check, TABLE_FOCUS_NO_EDITOR));
  EXPECT_TRUE(key(key_space));
  EXPECT_TRUE(table->is_cell_checked(2, check));
  // Escape cancels an open editor.
  ASSERT_TRUE(table->begin_edit(3, text));
  editor()->text_set_fresh("typed");
  EXPECT_TRUE(key(key_escape));
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(narrow(table->cell_text(3, text)), "r3");
  EXPECT_FALSE(key(key_escape));
  // Alt without a focus cell is not handled.
  table->focus_cell_clear(0);
  EXPECT_FALSE(key(key_arrow_up, input_alt));
  EXPECT_FALSE(key('x', input_ctrl));
}

TEST_F(TableKeys, SpaceInMultipleRowModeOnAReadOnlyColumnTogglesTheRow) {
  host(4);
  table->multi_row_selection_mode_set();
  table->column(plain)->flags |= COLUMN_READ_ONLY;
  ASSERT_TRUE(table->focus_cell_set(2, plain, TABLE_FOCUS_NO_EDITOR));
  EXPECT_TRUE(key(key_space));
  EXPECT_TRUE(table->is_row_selected(2));
  EXPECT_TRUE(key(key_space));
  EXPECT_FALSE(table->is_row_selected(2));
}

TEST_F(TableKeys, ArrowsPagesAndEnds) {
  host_texts(30);
  int page = table->page_rows();
  ASSERT_GT(page, 1);
  ASSERT_TRUE(table->focus_cell_set(0, 0, TABLE_FOCUS_NO_EDITOR));
  struct Case {
    int key, mods, position;
  } cases[] = {
      {key_arrow_down, 0, 1},
      {key_arrow_down, input_shift, 1 + page},  // mode 0: Shift+Down is a page
      {key_arrow_up, 0, page},
      {key_arrow_down, input_ctrl, 29},
      {key_arrow_up, input_ctrl, 0},
      {key_page_down, 0, page},
      {key_page_down, input_ctrl, 29},
      {key_page_up, 0, 29 - page},
      {key_page_up, input_ctrl, 0},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(key(c.key, c.mods)) << c.key;
    EXPECT_EQ(focus_position(), c.position) << c.key << " " << c.mods;
  }
  // A refused move plays the error sound and is handled.
  EXPECT_TRUE(key(key_arrow_up));
  EXPECT_EQ(focus_position(), 0);
  EXPECT_EQ(TableInputLog::errors(), 1);
}

TEST_F(TableKeys, ShiftDownExtendsTheRowSelectionInMultipleRowMode) {
  host_texts(10);
  table->multi_row_selection_mode_set();
  table->table_flags |= TABLE_SELECT_NEW_FOCUS_ROW;
  ASSERT_TRUE(table->row_selected_set(2, true, 0));
  ASSERT_TRUE(table->focus_cell_set(2, 0, TABLE_FOCUS_NO_EDITOR));
  EXPECT_TRUE(key(key_arrow_down, input_shift));
  EXPECT_EQ(table->focus_row, 3);
  for (int r = 0; r < 10; ++r) EXPECT_EQ(table->is_row_selected(r), r == 2 || r == 3) << r;
  EXPECT_TRUE(key(key_arrow_down, input_shift));
  EXPECT_TRUE(table->is_row_selected(4));
  // A plain move selects only the new row.
  EXPECT_TRUE(key(key_arrow_down));
  EXPECT_EQ(table->focus_row, 5);
  for (int r = 0; r < 10; ++r) EXPECT_EQ(table->is_row_selected(r), r == 5) << r;
  // Up at the top stays on row 0.
  EXPECT_TRUE(table->move_rows(TABLE_MOVE_UP, TABLE_STEP_END, 0));
  EXPECT_EQ(table->focus_row, 0);
  EXPECT_FALSE(table->move_rows(TABLE_MOVE_LEFT, TABLE_STEP_ONE, 0));
}

TEST_F(TableKeys, SingleRowModeMovesTheFocusRow) {
  host_texts(6);
  table->row_selection_mode_set();
  table->table_flags |= TABLE_SELECT_NEW_FOCUS_ROW;
  EXPECT_TRUE(table->move_rows(TABLE_MOVE_DOWN, TABLE_STEP_ONE, 0));
  EXPECT_EQ(table->focus_row, 1);  // from position 0 without a focus row
  EXPECT_TRUE(table->move_rows(TABLE_MOVE_DOWN, TABLE_STEP_END, 0));
  EXPECT_EQ(table->focus_row, 5);
  EXPECT_TRUE(table->is_selected(5, -1));
}

TEST_F(TableKeys, TypeaheadFindsTheNextRowWrappingAround) {
  host(6);
  const char* names[] = {"kiwi", "apple", "Kale", "banana", "kumquat", "cherry"};
  for (int r = 0; r < 6; ++r) table->cell_text_set(r, text, names[r]);
  table->typeahead_column = text;
  table->column(text)->flags |= COLUMN_READ_ONLY;
  table->row_selection_mode_set();
  ASSERT_TRUE(table->focus_row_set(2));
  EXPECT_TRUE(key('k'));
  EXPECT_EQ(table->focus_row, 4);
  EXPECT_TRUE(key('K'));
  EXPECT_EQ(table->focus_row, 0);  // wrapped
  EXPECT_TRUE(key('k'));
  EXPECT_EQ(table->focus_row, 2);
  EXPECT_TRUE(key('z'));  // handled, nothing found
  EXPECT_EQ(table->focus_row, 2);
  EXPECT_FALSE(table->typeahead('z', text));
}

TEST_F(TableKeys, CtrlNRunsTheColumnSearchOnTheFocusColumn) {
  host(3);
  ASSERT_TRUE(table->focus_cell_set(1, check, TABLE_FOCUS_NO_EDITOR));
  EXPECT_TRUE(key('N', input_ctrl));
  EXPECT_EQ(table->replace_column, check);
  EXPECT_EQ(TableInputLog::text(), "command 11392");
}

TEST_F(TableKeys, RightWalksOnToTheNextRowAndWraps) {
  host_texts(3);
  table->column(1)->flags |= COLUMN_READ_ONLY;
  ASSERT_TRUE(table->focus_cell_set(0, 0, TABLE_FOCUS_NO_EDITOR));
  EXPECT_TRUE(table->move_rows(TABLE_MOVE_RIGHT, TABLE_STEP_ONE, 0));
  EXPECT_EQ(table->focus_column, 2);  // the read-only column is passed
  EXPECT_TRUE(table->move_rows(TABLE_MOVE_RIGHT, TABLE_STEP_ONE, 0));
  EXPECT_EQ(cell_id(table->focus_row, table->focus_column), "1,0");
  ASSERT_TRUE(table->focus_cell_set(2, 2, TABLE_FOCUS_NO_EDITOR));
  EXPECT_TRUE(table->move_rows(TABLE_MOVE_RIGHT, TABLE_STEP_ONE, 0));
  EXPECT_EQ(cell_id(table->focus_row, table->focus_column), "0,0");  // the last row wraps to the first
  EXPECT_TRUE(table->move_rows(TABLE_MOVE_LEFT, TABLE_STEP_ONE, 0));
  EXPECT_EQ(cell_id(table->focus_row, table->focus_column), "2,2");
  // To the end stops at the row's last navigable cell, and turns back.
  ASSERT_TRUE(table->focus_cell_set(1, 0, TABLE_FOCUS_NO_EDITOR));
  EXPECT_TRUE(table->move_rows(TABLE_MOVE_RIGHT, TABLE_STEP_END, 0));
  EXPECT_EQ(cell_id(table->focus_row, table->focus_column), "1,2");
  EXPECT_FALSE(table->move_rows(TABLE_MOVE_RIGHT, TABLE_STEP_END, 0));
  EXPECT_TRUE(table->move_rows(TABLE_MOVE_LEFT, TABLE_STEP_PAGE, 0));
  EXPECT_EQ(cell_id(table->focus_row, table->focus_column), "1,0");
  // A single navigable cell in the whole table: one step finds nothing.
  table->column(2)->flags |= COLUMN_READ_ONLY;
  for (int r : {0, 2}) table->cell_enabled_set(r, 0, false);
  EXPECT_FALSE(table->move_rows(TABLE_MOVE_RIGHT, TABLE_STEP_ONE, 0));
}

TEST_F(TableKeys, VerticalMovesKeepTheCaretPlaceAndCtrlLeftSelectsTheText) {
  host_texts(3);
  table->cell_text_set(1, 0, "abcdefgh");
  table->cell_text_set(2, 0, "abcdefgh");
  ASSERT_TRUE(table->focus_cell_set(1, 0, 0));
  ASSERT_NE(editor(), nullptr);
  editor()->caret_set(5, true);
  EXPECT_TRUE(table->move_rows(TABLE_MOVE_DOWN, TABLE_STEP_ONE, 0));
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(table->focus_row, 2);
  EXPECT_EQ(editor()->caret, 5);
  table->cell_text_set(2, 1, "xyz");
  EXPECT_TRUE(table->move_rows(TABLE_MOVE_RIGHT, TABLE_STEP_ONE, TABLE_MOVE_SELECT_TEXT));
  ASSERT_NE(editor(), nullptr);
  EXPECT_TRUE(editor()->has_selection());
  EXPECT_EQ(narrow(editor()->selection_text()), "xyz");
}

TEST_F(TableKeys, AltUpDownMoveTheFocusRow) {
  host_texts(4);
  ASSERT_TRUE(table->focus_cell_set(0, 0, TABLE_FOCUS_NO_EDITOR));
  EXPECT_TRUE(key(key_arrow_up, input_alt));  // handled; the move itself refused
  EXPECT_EQ(TableInputLog::errors(), 1);
  EXPECT_FALSE(table->focus_row_move_up());
  EXPECT_TRUE(table->focus_row_move_down());
  EXPECT_EQ(texts(0), "r1,r0,r2,r3");
  EXPECT_EQ(table->focus_row, 1);
  EXPECT_TRUE(key(key_arrow_down, input_alt));
  EXPECT_EQ(texts(0), "r1,r2,r0,r3");
  EXPECT_EQ(table->focus_row, 2);
  EXPECT_FALSE(table->move_rows(TABLE_MOVE_LEFT, TABLE_STEP_ONE, TABLE_MOVE_ROW_ITSELF));
}

TEST_F(TableKeys, MovingARowOfASortedTableOffersToStopSorting) {
  host_texts(4);
  ASSERT_TRUE(table->sort_set(0, false, true));
  ASSERT_TRUE(table->focus_cell_set(1, 0, TABLE_FOCUS_NO_EDITOR));
  TableInputLog::box_answer = box_button_second;
  EXPECT_FALSE(table->focus_row_move_up());
  ASSERT_EQ(TableInputLog::boxes.size(), 1u);
  EXPECT_EQ(TableInputLog::boxes[0],
            "Move Row: Rows cannot be moved because the table is sorted.  Would you like to disable sorting?");
  EXPECT_EQ(table->sort_column, 0);
  EXPECT_EQ(TableInputLog::box_picture, glyph_picture(glyph_kind_arrow_up, 0, 0));
  EXPECT_NE(TableInputLog::box_picture, nullptr);
  TableInputLog::box_answer = box_button_first;
  EXPECT_FALSE(table->focus_row_move_up());
  EXPECT_EQ(table->sort_column, -1);
  EXPECT_EQ(narrow(table->cell_text(1, 0)), "r1");
}

// A box that destroys the table it was asked for.
TEST_F(TableKeys, TheTableDestroyedWhileTheBoxRunsEndsTheMove) {
  host_texts(3);
  ASSERT_TRUE(table->sort_set(0, true, true));
  ASSERT_TRUE(table->focus_cell_set(1, 0, TABLE_FOCUS_NO_EDITOR));
  static std::unique_ptr<RecordingTable>* victim;
  victim = &table;
  MessageBoxRunner before = message_box_hook_set([](const MessageBoxRequest&) {
    victim->reset();
    return box_button_first;
  });
  TableControl* t = table.get();
  EXPECT_FALSE(t->focus_row_move_down());
  EXPECT_EQ(table, nullptr);
  message_box_hook_set(before);
}

TEST_F(TableKeys, JumpToRowAsksUntilTheNumberFits) {
  host_texts(4);
  DialogHooks before = dialog_hooks;
  dialog_hooks.number_ask = NumberAnswers::ask;
  NumberAnswers::asked.clear();
  NumberAnswers::answers = {5, 3};
  ASSERT_TRUE(table->sort_set(0, false, true));  // display order r3,r2,r1,r0
  table->column(0)->flags |= COLUMN_READ_ONLY;
  ASSERT_TRUE(table->focus_cell_set(0, 1, TABLE_FOCUS_NO_EDITOR));
  table->column(1)->flags |= COLUMN_READ_ONLY;
  table->jump_to_row_dialog();
  ASSERT_EQ(NumberAnswers::asked.size(), 2u);
  EXPECT_EQ(NumberAnswers::asked[0], "Jump To Row|Which row do you want to jump to (1-4)?|Row:|1|1-4");
  ASSERT_EQ(TableInputLog::boxes.size(), 1u);
  EXPECT_NE(TableInputLog::boxes[0].find("The row must be between 1 and 4."), std::string::npos);
  // Row 3 is the third row in storage order, in the first column that is not read-only.
  EXPECT_EQ(cell_id(table->focus_row, table->focus_column), "2,2");
  // Cancelled: nothing more.
  NumberAnswers::answers.clear();
  table->jump_to_row_dialog();
  EXPECT_EQ(cell_id(table->focus_row, table->focus_column), "2,2");
  EXPECT_FALSE(table->jump_to_row(0));
  EXPECT_FALSE(table->jump_to_row(5));
  EXPECT_TRUE(table->jump_to_row(1));
  EXPECT_EQ(table->focus_row, 0);
  dialog_hooks = before;
}

TEST_F(TableKeys, RealKeyMessagesReachTheTableAndItsEditor) {
  host_texts(5);
  key_tables_fill();
  ASSERT_TRUE(table->focus_cell_set(1, 0, 0));
  ASSERT_NE(editor(), nullptr);
  editor()->text_set_fresh("typed");
  // Escape from the open editor cancels the edit.
  SendMessageW(w.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(narrow(table->cell_text(1, 0)), "r1");
  ASSERT_TRUE(table->focus_cell_set(1, 0, 0));
  // Down leaves the single-line editor for the next row.
  SendMessageW(w.hwnd, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(table->focus_row, 2);
  // Left inside the text moves the caret, at its start the focus.
  ASSERT_NE(editor(), nullptr);
  editor()->caret_set(1, true);
  SendMessageW(w.hwnd, WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(table->focus_column, 0);
  EXPECT_EQ(editor()->caret, 0);
  // Enter commits when the table is asked to end edits with it.
  table->table_flags |= TABLE_EDITOR_KEYS;
  editor()->text_set_fresh("entered");
  SendMessageW(w.hwnd, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(narrow(table->cell_text(2, 0)), "entered");
}
