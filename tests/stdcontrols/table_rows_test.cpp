// TableControl rows: the row count under the window's veto, inserting,
// deleting, moving, duplicating and shuffling, with the queries and
// notifications the window and the owners get, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/controls/form_window.h"
#include "qx/core/random.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/window/error_box.h"
#include "tests/support/string_copies.h"

namespace {

// A window recording the row queries and notifications; `refuse` names the
// query that answers true.
class RowWindow : public FormWindow {
 public:
  // The query is logged before the answer is given, so a refused change still leaves its entry.
  // The first number is the count asked for and the one in brackets the count at that moment:
  // "count? 5 (3)".
  bool row_count_query(Control* t, int count) override {
    note("count? " + std::to_string(count) + rows_of(t));
    return refuse == "count";
  }
  // Here the first number is the old count and the brackets hold the new one, so "count 3 (5)"
  // shows that the table has already changed when this is called.
  void row_count_changed(Control* t, int old) override { note("count " + std::to_string(old) + rows_of(t)); }
  bool rows_delete_query(Control*, int first, int last) override {
    note("delete? " + std::to_string(first) + "-" + std::to_string(last));
    return refuse == "delete";
  }
  void rows_deleted(Control*, int first, int last) override {
    note("deleted " + std::to_string(first) + "-" + std::to_string(last));
  }
  // Rows are named by their text at the time of the query, not by index, so the log shows whether
  // the rows had already moved when the question was asked. Setting `refuse` to "C-D" stops
  // exactly that step.
  bool row_move_query(Control* t, int from, int to) override {
    note("move? " + names(t, from, to));
    return refuse == names(t, from, to);
  }
  // The two indexes are written without a separator, "moved 01" for 0 to 1, which can be read only
  // while both have one digit.
  void row_moved(Control*, int from, int to) override {
    note("moved " + std::to_string(from) + std::to_string(to));
  }
  // This query and the one for adding a row leave no log entry; tests see them through the
  // returned -1.
  bool row_duplicate_query(Control*, int row) override { return refuse == "duplicate"; }
  void row_duplicated(Control*, int source, int made) override {
    note("duplicated " + std::to_string(source) + ">" + std::to_string(made));
  }
  bool row_add_query(Control*) override { return refuse == "add"; }
  void row_added(Control*, int row) override { note("added " + std::to_string(row)); }
  void focus_cell_changed(Control*, int row, int column, bool entering) override {
    note(std::string(entering ? "focus " : "unfocus ") + std::to_string(row) + "," + std::to_string(column));
  }
  void note(const std::string& s) {
    if (recording) log.push_back(s);
  }
  // The two rows' texts in column 0, as "A-B".
  static std::string names(Control* t, int from, int to) {
    // The cast is unchecked, so the window must be given notifications from a TableControl only.
    auto* table = static_cast<TableControl*>(t);
    return narrow(table->cell_text(from, 0)) + "-" + narrow(table->cell_text(to, 0));
  }
  static std::string rows_of(Control* t) { return " (" + std::to_string(static_cast<TableControl*>(t)->row_count()) + ")"; }
  std::vector<std::string> log;
  std::string refuse;
  bool recording = true;
};

// An owner that writes into the window's log, so that one list shows the order of calls across
// both receivers. `log` must be set before the table deletes rows, since it is used without a null
// check.
class OwnerDouble : public Control {
 public:
  bool table_rows_delete_query(ControlArg, ControlArg first, ControlArg last) override {
    log->push_back("owner delete? " + std::to_string(first) + "-" + std::to_string(last));
    return refuse;
  }
  void table_rows_deleted(ControlArg, ControlArg first, ControlArg last) override {
    log->push_back("owner deleted " + std::to_string(first) + "-" + std::to_string(last));
  }
  std::vector<std::string>* log = nullptr;
  bool refuse = false;
};

// Fixture with a two-column table attached to a recording window. Rows are identified by the text
// in column 0, and tests compare storage() with shown() to tell moved rows from a changed display
// order.
class TableRows : public ::testing::Test {
 protected:
  void SetUp() override {
    t.column_add("name", 0, 1.0);
    t.column_add("n", 0, 1.0);
    // Recording stays off until fill() ends, so the set-up adds nothing to the logs that tests
    // compare in full.
    w.recording = false;
    t.window_set(&w);
    t.flags |= control_shown;
    // `boxes` is static and would otherwise keep the messages of the test before. `answer` is not
    // reset here, so a test that depends on it sets it first.
    boxes.clear();
    previous_box_ = message_box_hook_set(record_box);
  }
  void TearDown() override {
    message_box_hook_set(previous_box_);
    t.window_set(nullptr);
  }
  void fill(const std::vector<const char*>& names) {
    t.add_rows(static_cast<int>(names.size()), 0x1);
    for (size_t i = 0; i < names.size(); ++i) t.cell_text_set(static_cast<int>(i), 0, names[i]);
    w.recording = true;
  }
  // Joins the column 0 texts in storage order, which a sort leaves alone.
  std::string storage() {
    std::string out;
    for (int r = 0; r < t.row_count(); ++r) out += narrow(t.cell_text(r, 0));
    return out;
  }
  // Goes through `positions`, the display order. It runs to row_count(), not to the visible count,
  // so hidden rows appear too, after the shown ones.
  std::string shown() {
    std::string out;
    for (int p = 0; p < t.row_count(); ++p) out += narrow(t.cell_text(t.positions[p], 0));
    return out;
  }
  // Stands in for the message box: it keeps "caption: text" and returns `answer` as the button
  // pressed, so no test waits for a user.
  static int record_box(const MessageBoxRequest& r) {
    String caption(r.caption), text(r.text);
    caption.to_multibyte(1252, "?");
    text.to_multibyte(1252, "?");
    boxes.push_back(narrow(caption) + ": " + narrow(text));
    return answer;
  }
  static inline std::vector<std::string> boxes;
  static inline int answer = box_button_first;
  // The window is declared before the table and so is destroyed after it.
  RowWindow w;
  TableControl t;
  MessageBoxRunner previous_box_ = nullptr;
};

TEST_F(TableRows, CountAddAndInsert) {
  fill({"A", "B", "C"});
  EXPECT_EQ(t.add_rows(0, 0), -1);
  EXPECT_EQ(t.add_rows(-3, 0), -1);
  int row = t.insert_row(0, 0);
  EXPECT_EQ(row, 0);
  t.cell_text_set(0, 0, "N");
  EXPECT_EQ(storage(), "NABC");
  EXPECT_EQ(shown(), "NABC");
  EXPECT_TRUE(t.invariants_hold());
  // With a sort column the new row shows where the sort puts it.
  t.sort_set(0, true, true);
  EXPECT_EQ(t.insert_row(1, 0), 1);
  t.cell_text_set(1, 0, "M");
  // The text "M" is set only after the row was inserted, so the sort is run again to place it.
  // Storage keeps the insertion order NMABC while the display becomes ABCMN.
  t.sort(0);
  EXPECT_EQ(storage(), "NMABC");
  EXPECT_EQ(shown(), "ABCMN");
  // A row that does not exist and a row without data give different values, so a caller can tell
  // them apart.
  EXPECT_EQ(t.row_data(99), TABLE_ROW_DATA_BAD);
  EXPECT_EQ(t.row_data(0), TABLE_ROW_DATA_NONE);
  EXPECT_EQ(t.row_string(-1), nullptr);
  String text("kept");
  // The string's content is taken over rather than copied, which is why `text` is empty
  // afterwards.
  EXPECT_TRUE(t.row_string_take_set(2, text));
  EXPECT_EQ(narrow(*t.row_string(2)), "kept");
  EXPECT_TRUE(text.is_empty());
}

TEST_F(TableRows, InsertingAListPutsEachRowWhereInsertingThemInTurnWould) {
  fill({"A", "B", "C", "D"});
  t.row_data_set(3, 42);
  t.row_hidden_set(1, true);
  // Inserted one by one from the lowest at 0, 2, 5 and 6: nAnBCnnD.
  long long moved = t.rows_moved();
  ASSERT_TRUE(t.insert_row_list({0, 2, 5, 6}, 0));
  // The whole list has to be inserted in one pass. Shifting the following rows for each insertion
  // in turn would move 4 + 3 + 1 + 1 = 9 rows, more than the 8 rows the table now has.
  EXPECT_LE(t.rows_moved() - moved, t.row_count());
  for (int r : {0, 2, 5, 6}) {
    EXPECT_EQ(narrow(t.cell_text(r, 0)), "");
    EXPECT_EQ(t.row_data(r), TABLE_ROW_DATA_NONE);
    t.cell_text_set(r, 0, "n");
  }
  EXPECT_EQ(storage(), "nAnBCnnD");
  // Data and hidden state travel with their rows: D went from 3 to 7 with its 42, and the hidden B
  // from 1 to 3. Of 8 rows 7 stay visible, and B comes last in the display order.
  EXPECT_EQ(t.row_data(7), 42);
  EXPECT_TRUE(t.is_row_hidden(3));
  EXPECT_EQ(t.visible_row_count, 7);
  EXPECT_EQ(shown(), "nAnCnnDB");
  EXPECT_TRUE(t.invariants_hold());
  // Lists that are not ascending or leave a gap after the last row, and a
  // refused row count, change nothing.
  const std::vector<int> bad[] = {{}, {1, 1}, {3, 2}, {-1}, {9}, {0, 10}};
  // With 8 rows, 8 is the highest index a single insertion may use, so {9} leaves a gap. In {0,
  // 10} the first insertion makes 9 rows, so the second could be 9 at most.
  for (const auto& rows : bad) EXPECT_FALSE(t.insert_row_list(rows, 0));
  w.refuse = "count";
  EXPECT_FALSE(t.insert_row_list({0}, 0));
  EXPECT_EQ(storage(), "nAnBCnnD");
}

TEST_F(TableRows, RowCountQueryRefuses) {
  fill({"A", "B", "C"});
  w.refuse = "count";
  EXPECT_FALSE(t.row_count_set(0, 0, 0));
  EXPECT_EQ(t.row_count(), 3);
  // A refusal ends after the query: no change notification follows it.
  EXPECT_EQ(w.log, (std::vector<std::string>{"count? 0 (3)"}));
  w.refuse.clear();
  w.log.clear();
  EXPECT_TRUE(t.row_count_set(5, 0, 0));
  EXPECT_EQ(w.log, (std::vector<std::string>{"count? 5 (3)", "count 3 (5)"}));
  EXPECT_TRUE(t.ensure_row_count(6, 0x1));
  // False here means that there was nothing to add, not that the window refused.
  EXPECT_FALSE(t.ensure_row_count(6, 0x1));
  EXPECT_EQ(t.visible_row_count, 6);
}

TEST_F(TableRows, DeletingRanges) {
  OwnerDouble owner;
  owner.log = &w.log;
  owner.subcontrol_add(&t);
  fill({"A", "B", "C", "D", "E"});
  // A reversed range is turned down before anyone is asked, hence the empty log.
  EXPECT_FALSE(t.delete_rows(3, 1, 0));
  EXPECT_TRUE(w.log.empty());
  owner.refuse = true;
  // The last index is clamped to the last row, so 2 to 10 means 2 to 4. The owner's veto alone is
  // enough to keep all five rows.
  EXPECT_FALSE(t.delete_rows(2, 10, 0));
  EXPECT_EQ(t.row_count(), 5);
  owner.refuse = false;
  w.log.clear();
  EXPECT_TRUE(t.delete_rows(2, 10, 0));
  EXPECT_EQ(storage(), "AB");
  // All three queries come before the first change, the window's before the owner's. The count
  // query carries the present count, 5, not the 2 rows that will remain.
  EXPECT_EQ(w.log, (std::vector<std::string>{"delete? 2-4", "count? 5 (5)", "owner delete? 2-4", "deleted 2-4",
                                             "count 5 (2)", "owner deleted 2-4"}));
  EXPECT_TRUE(t.invariants_hold());
  w.refuse = "delete";
  EXPECT_FALSE(t.delete_rows(0, 0, 0));
  // `refuse` still says "delete", so this succeeds only because the flags skip the window's
  // queries.
  EXPECT_TRUE(t.delete_rows(0, 0, TABLE_ROWS_NO_WINDOW | TABLE_ROWS_NO_REBUILD));  // no vetoes asked
  EXPECT_EQ(storage(), "B");
  // The table belongs to the fixture and outlives this local owner, so it is taken off the owner's
  // list first.
  owner.subcontrols.clear();
}

TEST_F(TableRows, DeletingTheLastShownRowMovesTheFocus) {
  fill({"A", "B", "C", "D"});
  ASSERT_TRUE(t.focus_cell_set(3, 0, TABLE_FOCUS_NO_EDITOR));
  w.log.clear();
  // Row 3 held the focus and was last, so the focus goes to the new last row, 2. That notification
  // comes after those about the deletion.
  EXPECT_TRUE(t.delete_rows(3, 3, TABLE_DELETE_FOCUS_FOLLOWS));
  EXPECT_EQ(t.focus_row, 2);
  EXPECT_EQ(w.log.front(), "delete? 3-3");
  EXPECT_EQ(w.log.back(), "focus 2,0");
  // The focus row itself, and a list of rows by runs.
  t.add_rows(4, TABLE_ROWS_NO_WINDOW);
  for (int r = 3; r < 7; ++r) t.cell_text_set(r, 0, std::string(1, 'D' + (r - 3)).c_str());
  EXPECT_EQ(storage(), "ABCDEFG");
  ASSERT_TRUE(t.focus_cell_set(5, 0, TABLE_FOCUS_NO_EDITOR));
  w.log.clear();
  // B, C, E and G go. The focus was on F, which stays, yet it ends at the smallest deleted
  // position.
  EXPECT_TRUE(t.delete_row_list({1, 2, 4, 6}, 0));
  EXPECT_EQ(storage(), "ADF");
  std::vector<std::string> deletes;
  for (auto& s : w.log)
    if (s.rfind("deleted", 0) == 0) deletes.push_back(s);
  // Neighbouring indexes are joined into runs and deleted from the highest down, so the lower
  // indexes in the list stay valid: 6, then 4, then 1 to 2.
  EXPECT_EQ(deletes, (std::vector<std::string>{"deleted 6-6", "deleted 4-4", "deleted 1-2"}));
  EXPECT_EQ(t.focus_row, 1);  // the smallest deleted position, now D
  EXPECT_TRUE(t.invariants_hold());
}

TEST_F(TableRows, DeleteAllAsksFirst) {
  fill({"A", "B"});
  // The second button declines and the first one confirms.
  answer = box_button_second;
  EXPECT_FALSE(t.delete_all_rows(0));
  EXPECT_EQ(t.row_count(), 2);
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "Delete All Rows?: Are you sure you want to delete all rows in the table?"}));
  answer = box_button_first;
  EXPECT_TRUE(t.delete_all_rows(0));
  EXPECT_EQ(t.row_count(), 0);
  EXPECT_FALSE(t.delete_all_rows(0));  // nothing to ask about
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(TableRows, MovingStepByStep) {
  fill({"A", "B", "C", "D"});
  w.refuse = "C-D";
  // Each single step is asked about before any row moves, so a refusal of the last step leaves the
  // order untouched instead of half changed.
  EXPECT_FALSE(t.move_row(0, 3, 0));
  EXPECT_EQ(storage(), "ABCD");
  EXPECT_EQ(w.log, (std::vector<std::string>{"move? A-B", "move? B-C", "move? C-D"}));
  w.refuse.clear();
  w.log.clear();
  EXPECT_TRUE(t.move_row(0, 3, 0));
  EXPECT_EQ(storage(), "BCDA");
  EXPECT_EQ(shown(), "BCDA");
  EXPECT_EQ(w.log, (std::vector<std::string>{"move? A-B", "move? B-C", "move? C-D", "moved 01", "moved 12",
                                             "moved 23"}));
  EXPECT_FALSE(t.move_row(1, 1, 0));
  EXPECT_FALSE(t.move_row(0, 4, 0));
  // The pinned row never moves and stays last among the shown.
  t.pinned_row = 0;
  // `pinned_row` was assigned directly, so the display order is built anew here. Storage is BCDA
  // with B pinned, which shows as CDAB.
  t.sort(0);
  EXPECT_FALSE(t.move_row(0, 2, TABLE_ROWS_NO_WINDOW));
  // A move that ends on the pinned row's place is refused just like a move of the pinned row
  // itself.
  EXPECT_FALSE(t.move_row(3, 0, TABLE_ROWS_NO_WINDOW));
  EXPECT_EQ(shown(), "CDAB");
  // A goes from 3 to 1, so storage becomes BACD; the pinned index must still name B.
  EXPECT_TRUE(t.move_row(3, 1, TABLE_ROWS_NO_WINDOW));  // B passes the pinned row's neighbours
  EXPECT_EQ(narrow(t.cell_text(t.pinned_row, 0)), "B");
  EXPECT_EQ(shown().back(), 'B');
}

TEST_F(TableRows, Duplicating) {
  fill({"A", "B", "C"});
  // The flag keeps this column out of the copy, so the new row's cell is empty although the source
  // has text.
  t.column(1)->flags |= COLUMN_NOT_DUPLICATED;
  t.cell_text_set(1, 1, "left out");
  answer = box_button_first;
  EXPECT_EQ(t.duplicate_row(7, 0, 0), -1);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Duplicate Row: You must first select the row to be duplicated."}));
  EXPECT_EQ(t.duplicate_row(7, 0, TABLE_DUPLICATE_NO_MESSAGE), -1);
  EXPECT_EQ(boxes.size(), 1u);
  w.refuse = "duplicate";
  EXPECT_EQ(t.duplicate_row(1, 0, 0), -1);
  w.refuse.clear();
  w.log.clear();
  // Before the source: the source index grows by one.
  EXPECT_EQ(t.duplicate_row(1, 0, 0), 0);
  EXPECT_EQ(storage(), "BABC");
  EXPECT_EQ(t.cell_text(0, 1).length, 0);
  // The notification gives the source's index after the insertion: B was row 1 and was pushed to 2
  // by its copy at 0.
  EXPECT_EQ(w.log.back(), "duplicated 2>0");
  EXPECT_EQ(t.focus_row, 0);
  // By the duplicate mode: 1 at the end, 2 right after the row.
  t.duplicate_mode = 1;
  // The focus is on the B at 0, so the copy is appended as row 4, giving BABCB. Copying row 2
  // right after itself then gives BABBCB.
  EXPECT_EQ(t.duplicate_focus_row(), 4);
  t.focus_cell_set(2, 0, TABLE_FOCUS_NO_EDITOR);
  t.duplicate_mode = 2;
  EXPECT_EQ(t.duplicate_focus_row(), 3);
  EXPECT_EQ(storage(), "BABBCB");
  EXPECT_TRUE(t.invariants_hold());
}

TEST_F(TableRows, AddRowFocus) {
  fill({"A"});
  w.refuse = "add";
  EXPECT_EQ(t.add_row_focus(), -1);
  EXPECT_EQ(t.row_count(), 1);
  w.refuse.clear();
  w.log.clear();
  t.entry_column = 1;
  EXPECT_EQ(t.add_row_focus(), 1);
  EXPECT_EQ(t.focus_row, 1);
  EXPECT_EQ(t.focus_column, 1);
  // The window hears of the new row last, once the focus is already in the entry column.
  EXPECT_EQ(w.log.back(), "added 1");
}

TEST_F(TableRows, DeletingTheFocusAndTheSelectedRows) {
  fill({"A", "B", "C", "D", "E"});
  t.multi_row_selection_mode_set();
  t.table_flags |= TABLE_SELECT_NEW_FOCUS_ROW;
  ASSERT_TRUE(t.focus_cell_set(1, 1, TABLE_FOCUS_NO_EDITOR));
  t.row_selected_set(3, true, 0);
  // Only the focus row B goes, although D is selected.
  EXPECT_TRUE(t.delete_focus_row(0));
  EXPECT_EQ(storage(), "ACDE");
  EXPECT_EQ(t.focus_row, 1);  // C, now at the old focus position
  EXPECT_EQ(t.focus_column, 1);
  int only = -1;
  // D's selection is gone and the new focus row C is the one selected row; `only` receives its
  // index.
  EXPECT_EQ(t.selected_row_count(only), 1);
  EXPECT_EQ(only, 1);
  // The selected rows go as a list.
  t.row_selected_set(3, true, 0);
  EXPECT_TRUE(t.delete_selected_rows(0));
  EXPECT_EQ(storage(), "AD");
  EXPECT_FALSE(t.any_row_selected());
  // Without a selection the focus row goes.
  t.focus_cell_set(0, 0, TABLE_FOCUS_NO_EDITOR);
  EXPECT_TRUE(t.delete_selected_rows(0));
  EXPECT_EQ(storage(), "D");
  // With neither a selection nor a focus row there is nothing to delete, and both calls return
  // false.
  t.focus_row_drop();
  EXPECT_FALSE(t.delete_selected_rows(0));
  EXPECT_FALSE(t.delete_focus_row(0));
  EXPECT_TRUE(t.invariants_hold());
}

TEST_F(TableRows, BadIndexesChangeNothing) {
  fill({"A", "B", "C"});
  w.log.clear();
  EXPECT_FALSE(t.move_row(-1, 2, 0));
  EXPECT_FALSE(t.move_row(1, 3, 0));
  // The row inserted by clamping -5 to 0 is removed again by the next call, so the storage check
  // below still expects ABC. Both calls skip the window to keep the log empty.
  EXPECT_EQ(t.insert_row(-5, TABLE_ROWS_NO_WINDOW | TABLE_ROWS_NO_REBUILD), 0);  // clamped, not refused
  t.delete_rows(0, 0, TABLE_ROWS_NO_WINDOW | TABLE_ROWS_NO_REBUILD);
  EXPECT_FALSE(t.row_hidden_set(3, true));
  EXPECT_FALSE(t.row_hidden_set(0, false));  // unchanged
  EXPECT_FALSE(t.row_selected_set(0, true, 0));  // not in multiple-row mode
  EXPECT_FALSE(t.focus_cell_set(-1, 0, TABLE_FOCUS_NO_EDITOR));
  EXPECT_EQ(t.physical_row(3), -1);
  EXPECT_EQ(t.row_at_position(3), -1);
  EXPECT_FALSE(t.row_at_display(-1).exists());
  EXPECT_EQ(t.position_step(0, 2, 0, false), -1);
  EXPECT_FALSE(t.range_select(3, 0, false));
  EXPECT_FALSE(t.select_all(true, false));
  EXPECT_FALSE(t.row_count_set(-1, 0, 0));
  EXPECT_EQ(storage(), "ABC");
  EXPECT_TRUE(t.invariants_hold());
  // Even the queries are missing: bad arguments are rejected before the window is asked.
  EXPECT_EQ(w.log, std::vector<std::string>{});
}

TEST_F(TableRows, DuplicateAtTheTopAndClearing) {
  fill({"A", "B"});
  t.focus_cell_set(1, 0, TABLE_FOCUS_NO_EDITOR);
  t.duplicate_mode = 0;
  // Mode 0 puts the copy at the top, so the focus row B gives BAB.
  EXPECT_EQ(t.duplicate_focus_row(), 0);
  EXPECT_EQ(storage(), "BAB");
  t.flags |= control_disabled;
  EXPECT_EQ(t.duplicate_focus_row(), -1);
  t.flags &= ~control_disabled;
  // Row dividers and their grid mode.
  t.row_divider_mode = 0;
  EXPECT_FALSE(t.row_dividers_shown());
  // The grid mode turns the dividers on even though their own mode was just set to 0.
  t.grid_mode_set(2);
  EXPECT_TRUE(t.row_dividers_shown());
  t.alt_rows_mode = 3;
  EXPECT_TRUE(t.alt_rows_shown());
  t.alt_rows_mode = 0;
  EXPECT_FALSE(t.alt_rows_shown());
  // Clearing leaves neither rows nor columns nor a corner button.
  t.menu_button_get();
  t.clear();
  EXPECT_EQ(t.row_count(), 0);
  EXPECT_EQ(t.column_count(), 0);
  EXPECT_EQ(t.corner_control(), nullptr);
}

TEST_F(TableRows, ShuffleIsTheLiteralMoves) {
  fill({});
  const int n = 2000;
  t.add_rows(n, TABLE_ROWS_NO_WINDOW);
  // Each row carries its original index as data, so the final order can be compared exactly.
  for (int r = 0; r < n; ++r) t.row_data_set(r, r);
  TableControl literal;
  literal.column_add("a", 0, 1.0);
  literal.add_rows(n, TABLE_ROWS_NO_WINDOW);
  for (int r = 0; r < n; ++r) literal.row_data_set(r, r);
  random_seed(1234, 5678);
  t.shuffle_rows();
  // The same seed gives the literal loop the same random numbers. shuffle_rows() therefore has to
  // draw them in the same order and with the same bound, or the two results drift apart.
  random_seed(1234, 5678);
  // This loop defines the expected result: row i, as it stands after the earlier moves, goes to a
  // random index below n. The display order is not rebuilt, as only storage is compared.
  for (int i = 0; i < n; ++i) literal.move_row(i, random_below(n), TABLE_ROWS_NO_WINDOW | TABLE_ROWS_NO_REBUILD);
  // One flag for the whole comparison gives a single failure instead of up to 2000.
  bool same = true;
  for (int r = 0; r < n; ++r) same = same && t.row_data(r) == literal.row_data(r);
  EXPECT_TRUE(same);
  EXPECT_TRUE(t.invariants_hold());
}

}  // namespace
