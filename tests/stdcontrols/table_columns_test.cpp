// TableControl columns: the forms of adding, swapping under vetoes, hiding,
// names and alignment, and the widths with their helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_list_editor.h"
#include "tests/support/string_copies.h"

namespace {

// A window recording the table's column queries and notifications.
class ColumnWindow : public FormWindow {
 public:
  // Returning true vetoes the swap. The query is logged before the answer, so a refused swap
  // leaves an entry too. The indices are joined without a separator: columns 0 and 2 give "swap?
  // 02".
  bool columns_swap_query(Control*, int a, int b) override {
    log.push_back("swap? " + std::to_string(a) + std::to_string(b));
    return refuse;
  }
  void columns_swapped(Control*, int a, int b) override {
    log.push_back("swapped " + std::to_string(a) + std::to_string(b));
  }
  std::vector<std::string> log;
  bool refuse = false;
};

// A table and an owner recording the column events they get.
class EventTable : public TableControl {
 public:
  // Does not call the base method, yet the owner still gets its own column_event: the table tells
  // the owner separately, not from inside this method.
  void column_event(ControlArg, ControlArg column) override {
    log->push_back("table column " + std::to_string(column));
  }
  // The table's own veto, separate from the window's columns_swap_query. It logs nothing.
  bool table_columns_swap_query(ControlArg, ControlArg, ControlArg) override { return refuse; }
  // Must point to a vector before a column event arrives, because column_event dereferences it
  // unchecked. Sharing one vector with the owner makes the order of the two calls visible.
  std::vector<std::string>* log = nullptr;
  bool refuse = false;
};

// The owner's side of the same events. It has no veto and only hears of a swap once it is done.
class EventOwner : public Control {
 public:
  void column_event(ControlArg, ControlArg column) override {
    log->push_back("owner column " + std::to_string(column));
  }
  void table_columns_swapped(ControlArg, ControlArg a, ControlArg b) override {
    log->push_back("owner swapped " + std::to_string(a) + std::to_string(b));
  }
  std::vector<std::string>* log = nullptr;
};

// ---- list editors through the hooks ----

struct EditorLog {
  // Static, so that the hooks' captureless lambdas can reach it. The contents outlive a test,
  // which is why SetUp clears both vectors.
  static inline std::vector<uint32_t> made;
  static inline std::vector<bool> list_only;
};

// Stands in for the real list editor factory: it records what the table asks for and hands back a
// plain edit box that the tests can inspect.
TableListEditorHooks editor_hooks() {
  TableListEditorHooks h;
  h.create = [](uint32_t option2) -> Control* {
    EditorLog::made.push_back(option2);
    auto* box = new EditboxControl();
    // The tools bit is added to whatever the table asked for, so that a test can see the table
    // take it away again for an integer column.
    box->options2 = option2 | editbox2_tools_in_context_menu;
    return box;
  };
  h.list_only_set = [](Control*, bool on) { EditorLog::list_only.push_back(on); };
  return h;
}

// Replaces the process-wide editor hooks for the length of one test. The TableWidths tests do not
// use this fixture, so the hooks here do not apply to them.
class TableColumns : public ::testing::Test {
 protected:
  void SetUp() override {
    EditorLog::made.clear();
    EditorLog::list_only.clear();
    // Setting the hooks returns the ones in force before. They must be kept for TearDown, or the
    // recording hooks would stay installed for later tests.
    previous_ = table_list_editor_hooks_set(editor_hooks());
  }
  void TearDown() override { table_list_editor_hooks_set(previous_); }
  TableListEditorHooks previous_;
};

TEST_F(TableColumns, InsertingPlacesAndShiftsReferences) {
  TableControl t;
  for (const char* name : {"a", "b", "c"}) t.column_add(name, 0, 1.0);
  t.add_rows(2, 0);
  // A position past the end appends: with three columns, 100 becomes index 3.
  EXPECT_EQ(t.column_insert(100, "d", 0, 1.0), 3);
  EXPECT_EQ(narrow(t.column_name(3)), "d");
  t.sort_column = 0;
  t.entry_column = 0;
  EXPECT_EQ(t.column_insert(0, "e", 0, 1.0), 0);
  // The sort column follows its column "a" from 0 to 1, while the entry column keeps the index 0
  // and so now names the inserted "e".
  EXPECT_EQ(t.sort_column, 1);
  EXPECT_EQ(t.entry_column, 0);
  EXPECT_EQ(t.store().column_count(), 5);
  // The headers are numbered in column order from 2.
  for (int c = 0; c < 5; ++c) EXPECT_EQ(t.header_button(c)->id, 2 + c);
  EXPECT_TRUE(t.is_header_control(t.header_button(4)));
  EXPECT_FALSE(t.is_header_control(&t));
}

TEST_F(TableColumns, ListEditorsByFlags) {
  TableControl t;
  // A list-only column gets its editor at once, without a call to get(): the hook has already run
  // once when the next line checks.
  int plain = t.column_add("plain", COLUMN_LIST_ONLY, 1.0);
  ASSERT_EQ(EditorLog::made, (std::vector<uint32_t>{TABLE_LIST_EDITOR_OPTION2}));
  const TableColumn* col = t.column(plain);
  ASSERT_NE(col->column_editor.get(), nullptr);
  EXPECT_EQ(col->editor_prototype, col->column_editor.get());
  // The flag is an instruction for making the editor. It reaches the editor through the
  // list_only_set hook instead of staying in the column.
  EXPECT_EQ(col->flags & COLUMN_LIST_ONLY, 0u);  // not stored
  EXPECT_EQ(EditorLog::list_only, (std::vector<bool>{true}));
  // A plain column's editor is made when it is first asked for.
  int open = t.column_add("open", 0, 1.0);
  EXPECT_EQ(EditorLog::made.size(), 1u);
  // made() looks without creating and present() tells that an editor can be had. Both checks must
  // come before get(), which creates it.
  EXPECT_EQ(t.column(open)->column_editor.made(), nullptr);
  EXPECT_TRUE(t.column(open)->column_editor.present());
  ASSERT_NE(t.column(open)->column_editor.get(), nullptr);
  EXPECT_EQ(t.column(open)->editor_prototype, t.column(open)->column_editor.made());
  // The hook is called for an ordinary column too, with false, so the earlier true is no longer
  // the last entry.
  EXPECT_EQ(EditorLog::list_only.back(), false);
  // Read-only and file-path columns get none.
  EXPECT_EQ(t.column(t.column_add("ro", COLUMN_READ_ONLY, 1.0))->column_editor.get(), nullptr);
  EXPECT_EQ(t.column(t.column_add("path", COLUMN_FILE_PATH, 1.0))->column_editor.get(), nullptr);
  // Still two, from "plain" and "open": asking the read-only and the file-path column for an
  // editor did not reach the create hook.
  EXPECT_EQ(EditorLog::made.size(), 2u);
  // A password column's editor hides its text.
  int secret = t.column_add("secret", COLUMN_PASSWORD, 1.0);
  // The cast holds because the create hook makes an EditboxControl.
  auto* box = static_cast<EditboxControl*>(t.column(secret)->column_editor->as_editbox());
  EXPECT_TRUE(box->layout.password);
  // An integer column's editor takes the integer range and loses the tools option.
  int number = t.column_add_integer("n", 0, 1.0, "7");
  auto* entry = static_cast<EditboxControl*>(t.column(number)->column_editor->as_editbox());
  // The create hook had set this bit, so the table must have cleared it after the editor was made.
  EXPECT_EQ(entry->options2 & editbox2_tools_in_context_menu, 0u);
  EXPECT_EQ(t.column(number)->type, table_column_integer);
  EXPECT_EQ(narrow(t.column(number)->default_text), "7");
  // The range is one short of the 32-bit limits at both ends: -2147483648 + 1 and 2147483647 - 1.
  EXPECT_EQ(entry->number_min, -2147483647.0);
  EXPECT_EQ(entry->number_max, 2147483646.0);
  EXPECT_EQ(narrow(t.column(t.column_add_integer("blank", 0, 1.0, ""))->default_text), "");
  EXPECT_EQ(narrow(t.column(t.column_add_integer("given", 0, 1.0, -3))->default_text), "-3");
  // An integer default is stored as its decimal text, so -3 gives "-3". TABLE_INT_BLANK is the
  // exception and gives an empty text.
  EXPECT_EQ(narrow(t.column(t.column_add_integer("none", 0, 1.0, static_cast<int>(TABLE_INT_BLANK)))->default_text),
            "");
}

TEST_F(TableColumns, TypedFormsAndCopies) {
  TableControl t;
  // The rows come before the columns so that adding a column has existing cells to fill or
  // convert.
  t.add_rows(2, 0);
  int check = t.column_add_checkbox("c", 0, 1.0);
  EXPECT_EQ(t.column(check)->type, table_column_checkbox);
  // Compared with the whole mask, not with zero, so that the check fails if just part of the
  // mask's bits are set.
  EXPECT_EQ(t.column(check)->flags & COLUMN_NUMERIC_SORT, COLUMN_NUMERIC_SORT);
  EXPECT_EQ(t.column(check)->sort_type, sort_numeric_blank_zero);
  int glyph = t.column_add_glyph("g", 0, 1.0);
  EXPECT_EQ(t.column(glyph)->type, table_column_glyph);
  EXPECT_EQ(t.column(glyph)->flags, 0x20400u);
  EXPECT_EQ(t.column(t.column_add_plain("p", COLUMN_SORT_BLANKS_LOW, 1.0))->sort_type, sort_numeric_blank_low);
  // A UTF-16 column makes the existing cells UTF-16.
  int wide = t.column_add("w", COLUMN_UTF16, 1.0);
  EXPECT_TRUE(t.is_cell_utf16(0, wide) && t.is_cell_utf16(1, wide));
  // Copies: a UTF-16 header stays UTF-16; an unknown type makes nothing.
  int named = t.column_add_w(L"\u00e9t\u00e9", 0, 1.0);
  TableColumn odd;
  odd.type = 9;
  // The failure is reported as -1 in place of a column index.
  EXPECT_EQ(t.column_add_copy(odd), -1);
  // Written straight to the field, without the hiding call and its events, to show that a copy
  // takes the hidden state over.
  t.column(named)->hidden = 1;
  // The source is a column of the same table, so column_add_copy has to read it correctly while
  // adding to the table that holds it.
  int copy = t.column_add_copy(*t.column(named));
  // An ASSERT, because the lines below dereference the column at this index and must not run with
  // -1.
  ASSERT_GE(copy, 0);
  EXPECT_EQ(t.column(copy)->header_utf16, 1);
  EXPECT_EQ(std::wstring(t.column_name_wcstr(copy)), L"\u00e9t\u00e9");
  EXPECT_EQ(t.column(copy)->hidden, 1);
  int integer_copy = t.column_add_copy(*t.column(t.column_add_integer("i", 0, 2.0, "5")));
  EXPECT_EQ(t.column(integer_copy)->type, table_column_integer);
  // The copied default "5" fills the rows that already exist, so row 1 reads 5 although no cell
  // was set.
  EXPECT_EQ(t.cell_int(1, integer_copy), 5);
  EXPECT_EQ(t.column(integer_copy)->width_weight, 2.0);
}

TEST_F(TableColumns, SwapUnderVetoes) {
  ColumnWindow w;
  EventTable t;
  EventOwner owner;
  std::vector<std::string> log;
  // Set before the first call on the table, since both recorders write through the pointer
  // unchecked.
  t.log = owner.log = &log;
  owner.subcontrol_add(&t);
  for (const char* name : {"a", "b", "c"}) t.column_add(name, 0, 1.0);
  t.add_rows(2, 0);
  t.window_set(&w);
  // Row 1 becomes "x", "y", "z", so a cell shows which column it came from after the swap.
  for (int c = 0; c < 3; ++c) t.cell_text_set(1, c, std::string(1, 'x' + c).c_str());
  t.sort_column = 0;
  t.entry_column = 2;
  w.refuse = true;
  EXPECT_FALSE(t.swap_columns(0, 2));
  EXPECT_EQ(narrow(t.cell_text(1, 0)), "x");
  w.refuse = false;
  // The window now agrees and the table refuses: either veto alone is enough to stop the swap.
  t.refuse = true;
  EXPECT_FALSE(t.swap_columns(0, 2));
  EXPECT_EQ(narrow(t.column_name(0)), "a");
  t.refuse = false;
  EXPECT_FALSE(t.swap_columns(0, 0));
  // Index 3 is one past the last column. Like swapping a column with itself, it returns false.
  EXPECT_FALSE(t.swap_columns(0, 3));
  // The refused attempts may have logged queries. They are dropped so that the exact comparison
  // below sees just the successful swap.
  w.log.clear();
  EXPECT_TRUE(t.swap_columns(0, 2));
  EXPECT_EQ(narrow(t.cell_text(1, 0)), "z");
  EXPECT_EQ(narrow(t.cell_text(1, 2)), "x");
  EXPECT_EQ(narrow(t.column_name(0)), "c");
  // Both references move with their columns: sort 0 becomes 2 and entry 2 becomes 0. Inserting, by
  // contrast, moves the sort column alone.
  EXPECT_EQ(t.sort_column, 2);
  EXPECT_EQ(t.entry_column, 0);
  // The ids belong to positions, not to columns: the first header still has id 2 although it now
  // shows "c".
  EXPECT_EQ(t.header_button(0)->id, 2);
  EXPECT_EQ(w.log, (std::vector<std::string>{"swap? 02", "swapped 02"}));
  EXPECT_EQ(log.back(), "owner swapped 02");
  // The table, window and owner are locals. The links between them are cut while all three still
  // exist, so that no destructor follows one to an object that is gone.
  t.window_set(nullptr);
  owner.subcontrols.clear();
}

TEST_F(TableColumns, HidingNamesAndAlignment) {
  EventTable t;
  EventOwner owner;
  std::vector<std::string> log;
  t.log = owner.log = &log;
  owner.subcontrol_add(&t);
  for (const char* name : {"Name", "Size", "Kind"}) t.column_add(name, 0, 1.0);
  t.add_rows(3, 0);
  t.cell_text_set(2, 1, "kept");
  int total = t.columns_total_width();
  EXPECT_TRUE(t.column_hidden_set(1, true));
  // An exact comparison: the table hears first, then the owner, and adding the columns, the rows
  // and the cell text sent no column event.
  EXPECT_EQ(log, (std::vector<std::string>{"table column 1", "owner column 1"}));
  EXPECT_TRUE(t.is_column_hidden(1));
  EXPECT_TRUE(t.is_column_user_hidden(1));
  EXPECT_EQ(narrow(t.cell_text(2, 1)), "kept");
  // A hidden column still reports its width but no longer counts in the total.
  EXPECT_EQ(t.columns_total_width(), total - t.column_width(1));
  EXPECT_EQ(t.visible_column_count(), 2);
  // True means that the column is in the wanted state, not that something changed.
  EXPECT_TRUE(t.column_hidden_set(1, true));  // unchanged: no event
  EXPECT_EQ(log.size(), 2u);
  // The program's switch on the sort column switches the sort off.
  t.sort_set(2, true, true);
  // A second, separate way to hide. is_column_hidden answers true for both ways,
  // is_column_user_hidden just for column_hidden_set.
  EXPECT_TRUE(t.column_hidden_flag_set(2, true));
  EXPECT_EQ(t.sort_column, -1);
  EXPECT_TRUE(t.is_column_hidden(2));
  EXPECT_FALSE(t.is_column_user_hidden(2));
  // A column that does not exist counts as hidden, so callers that skip hidden columns skip bad
  // indices as well.
  EXPECT_TRUE(t.is_column_hidden(7));
  // Names: mode 0 ignores case.
  EXPECT_EQ(t.find_column("size", 0), 1);
  EXPECT_EQ(t.find_column("size", 1), -1);
  EXPECT_EQ(t.find_column_w(L"KIND", 0), 2);
  EXPECT_EQ(t.find_column("nothing", 0), -1);
  EXPECT_EQ(t.column_name_cstr(9), nullptr);
  EXPECT_TRUE(t.column_name_from_w_set(0, [] {
    String s;
    s.assign_w(L"Caf\u00e9 \u4e2d");
    return s;
  }()));
  // The wide name is stored in single-byte characters: U+00E9 fits as 0xE9, while U+4E2D has no
  // counterpart and becomes a question mark.
  EXPECT_EQ(narrow(t.column_name(0)), "Caf\xe9 ?");
  EXPECT_EQ(narrow(t.column_header_text(0)), "Caf\xe9 ?");
  // Alignment letters.
  TableColumn& col = *t.column(0);
  EXPECT_EQ(col.alignment(), '`');
  col.alignment_set('b');
  EXPECT_EQ(col.alignment(), 'b');
  col.alignment_set('a');
  EXPECT_EQ(col.alignment(), 'a');
  EXPECT_EQ(col.flags & COLUMN_RIGHT_ALIGNED, 0u);
  // A letter that is no known alignment resets the column to the default '`' rather than keeping
  // the previous 'a'.
  col.alignment_set('x');
  EXPECT_EQ(col.alignment(), '`');
  EXPECT_EQ(t.column_not_printed_set(0, true), &col);
  EXPECT_TRUE(t.is_column_not_printed(0));
  // Column 5 does not exist. The answer is the cautious one, read-only.
  EXPECT_TRUE(t.is_column_read_only(5));
  owner.subcontrols.clear();
}

TEST_F(TableColumns, DeletingRenumbersAndClearsTheFocus) {
  TableControl t;
  for (const char* name : {"a", "b", "c"}) t.column_add(name, 0, 1.0);
  t.add_rows(2, 0);
  // No window shows this table, so the shown state is set by hand.
  t.flags |= control_shown;
  ASSERT_TRUE(t.focus_cell_set(1, 2, TABLE_FOCUS_NO_EDITOR));
  EXPECT_TRUE(t.delete_column(0));
  // The focus is dropped, not shifted: it stood on column 2, which lives on as column 1 after the
  // deletion.
  EXPECT_EQ(t.focus_row, -1);
  EXPECT_EQ(t.focus_column, -1);
  EXPECT_EQ(t.header_button(0)->id, 2);
  EXPECT_EQ(t.header_button(1)->id, 3);
  // Two columns are left, 0 and 1, so index 2 is refused.
  EXPECT_FALSE(t.delete_column(2));
  t.clear_all();
  EXPECT_EQ(t.column_count(), 0);
  EXPECT_EQ(t.row_count(), 0);
}

// ---- widths ----

TEST(TableWidths, SettingRestoringAndDividers) {
  TableControl t;
  t.column_add("a", 0, 1.0);
  t.column_add("b", 0, 3.0);
  EXPECT_TRUE(t.column_width_set(0, 5));
  // A width below the minimum is raised, not refused: 5 is accepted and becomes 20.
  EXPECT_EQ(t.column_width(0), 20);
  EXPECT_FALSE(t.column_width_set(2, 50));
  EXPECT_EQ(t.column_width(2), -1);
  // The cases run in order on one table and build on each other: the last two expect the 10 and 77
  // that the second leaves behind. Restoring has a lower minimum than column_width_set, 10 instead
  // of 20.
  struct Case {
    const char* text;
    int first, second;
  } cases[] = {
      {"5,300", 10, 300},
      {"-40 , 77", 10, 77},      // negative numbers take the minimum
      {"1,2,3", 10, 77},          // another count changes nothing
      {"300", 10, 77},
  };
  for (const Case& c : cases) {
    t.column_widths_restore(String(c.text));
    EXPECT_EQ(t.column_width(0), c.first) << c.text;
    EXPECT_EQ(t.column_width(1), c.second) << c.text;
  }
  // A text without numbers takes the widths from the weights.
  t.column_widths_restore(String("wide, narrow"));
  EXPECT_EQ(t.column_width(0), t.column_ratio_width(0));
  EXPECT_EQ(t.column_width(1), t.column_ratio_width(1));
  EXPECT_GE(t.column_width(0), 20);
  // Dividers: 4 without a window, the cache when set.
  EXPECT_EQ(t.grid_width(), 4);
  t.grid_width_cache = 1;
  EXPECT_EQ(t.grid_width(), 1);
  t.column_width_set(0, 50);
  t.column_width_set(1, 60);
  // With a divider of 1, column 1 starts at 50 + 1 = 51 and its last pixel is 51 + 60 - 1 = 110.
  // The total counts a divider after both columns: 50 + 1 + 60 + 1 = 112.
  EXPECT_EQ(t.column_left(1), 51);
  EXPECT_EQ(t.column_right(1), 110);
  EXPECT_EQ(t.column_left(2), -1);
  EXPECT_EQ(t.grid_total_width(), 112);
  t.column_hidden_set(0, true);
  // A hidden column takes its divider with it: 60 + 1 = 61 remains, and content_width is one pixel
  // more.
  EXPECT_EQ(t.grid_total_width(), 61);
  EXPECT_EQ(t.content_width(), 62);
  EXPECT_EQ(t.column_left(1), 0);
}

TEST(TableWidths, BestWidthAndRowHeight) {
  TableControl t;
  t.column_add("a", 0, 1.0);
  t.column_add_checkbox("c", 0, 1.0);
  t.line_height_store(30);
  EXPECT_EQ(t.column_best_width_get(0, 0), 34);   // 4 and a line for the sort mark
  // With 0x20 the sort mark's room is left out and the result falls to the minimum of 20.
  EXPECT_EQ(t.column_best_width_get(0, 0x20), 20);
  EXPECT_EQ(t.column_best_width_get(1, 0), 20);   // a checkbox column: no line
  // A huge weight must not overflow the int width: the result stays at or below 1073741823.
  t.column(0)->width_weight = 1.0e6;
  EXPECT_LE(t.column_ratio_width(0), 0x7FFFFFFF / 2);
  EXPECT_GE(t.column_ratio_width(0), 20);
  t.line_height_store(16);
  t.row_divider_mode = 2;
  t.row_height_update();
  EXPECT_EQ(t.row_divider_height, 1);
  // The line height of 16, one pixel, and the divider of 1 make 18. Without the divider it is 17.
  EXPECT_EQ(t.row_height, 18);
  t.row_divider_mode = 0;
  t.row_height_update();
  EXPECT_EQ(t.row_divider_height, 0);
  EXPECT_EQ(t.row_height, 17);
}

TEST(TableWidths, FittingIntoTheControl) {
  TableControl t;
  for (const char* name : {"a", "b", "c"}) t.column_add(name, 0, 1.0);
  for (int c = 0; c < 3; ++c) t.column_width_set(c, 100);
  t.grid_width_cache = 0;
  EXPECT_FALSE(t.fit_column_widths(3, 0));  // not shown
  t.flags |= control_shown;
  // Both edges of the rectangle are inclusive, so 0 to 301 is 302 pixels.
  t.inner_rect = Rect(0, 0, 301, 20);       // 302 pixels available
  EXPECT_FALSE(t.fit_column_widths(0, 0));
  EXPECT_TRUE(t.fit_column_widths(3, 0));
  int sum = 0;
  for (int c = 0; c < 3; ++c) {
    // The 2 spare pixels cannot be shared evenly by three columns: two get 101 and one stays at
    // 100. Which ones is left open, and the sum proves that no pixel is lost.
    EXPECT_TRUE(t.column_width(c) == 100 || t.column_width(c) == 101) << t.column_width(c);
    sum += t.column_width(c);
  }
  EXPECT_EQ(sum, 302);
  // The fit above left some widths at 101, so they are set back before the next one.
  for (int c = 0; c < 3; ++c) t.column_width_set(c, 100);
  t.inner_rect = Rect(0, 0, 249, 20);       // 250: no shrinking with 0x80
  EXPECT_FALSE(t.fit_column_widths(3, 0x80));
  for (int c = 0; c < 3; ++c) EXPECT_EQ(t.column_width(c), 100);
  // The extra is 250 - 300 = -50. Without 0x80 it is raised to 0 and the call succeeds with the
  // widths as they were; with 0x80 it returned false.
  EXPECT_TRUE(t.fit_column_widths(3, 0x1));  // a negative extra becomes 0
  for (int c = 0; c < 3; ++c) EXPECT_EQ(t.column_width(c), 100);
}

TEST(TableWidths, FittingModes) {
  struct Case {
    int mode;
    int low, high;  // each width
  } cases[] = {{2, 100, 101}, {4, 100, 101}, {5, 20, 20}, {1, 100, 101}};
  // A new table for each mode, so that widths from one fit do not influence the next. The empty
  // names bring the best width down to the minimum of 20, which the ASSERT confirms.
  for (const Case& c : cases) {
    TableControl t;
    for (const char* name : {"", "", ""}) t.column_add(name, 0, 1.0);
    t.grid_width_cache = 0;
    t.flags |= control_shown;
    t.inner_rect = Rect(0, 0, 301, 20);
    ASSERT_EQ(t.column_best_width_get(0, 0), 20);
    EXPECT_TRUE(t.fit_column_widths(c.mode, 0x2)) << c.mode;
    int sum = 0;
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(t.column_width(k), c.low) << c.mode;
      EXPECT_LE(t.column_width(k), c.high) << c.mode;
      sum += t.column_width(k);
    }
    // Mode 5 leaves the columns at their best width, 3 * 20 = 60 of the 302 pixels. The other
    // modes must fill the space exactly.
    if (c.mode != 5) {
      EXPECT_EQ(sum, 302) << c.mode;
    }
  }
  // Fitting every column to its header needs a window.
  TableControl t;
  t.column_add("a", 0, 1.0);
  // Far wider than the header needs, so that the fit has something to change.
  t.column_width_set(0, 300);
  EXPECT_FALSE(t.fit_all_columns(0));
  FormWindow w;
  t.window_set(&w);
  EXPECT_TRUE(t.fit_all_columns(0x2));
  EXPECT_EQ(t.column_width(0), t.column_best_width_get(0, 0));
  t.column_widths_from_ratios(0x2);
  EXPECT_EQ(t.column_width(0), t.column_ratio_width(0));
  // w is declared after t and therefore destroyed first, so the table must let go of it here.
  t.window_set(nullptr);
}

}  // namespace
