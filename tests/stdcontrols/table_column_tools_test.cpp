// TableControl column tools: the fill (scopes, counting, 64-bit numbers,
// GUIDs, the derived table's refusal and report, what the dialog is
// offered), trimming a cell and a column (the flags in order, both
// encodings, the messages, the saved choices), reset, check all, the
// column's cell selection and copying a column, with the dialogs and the
// message box answered by fakes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/clipboard.h"
#include "qx/system/ini_settings_store.h"
#include "qx/window/error_box.h"
#include "tests/support/scratch_folder.h"

namespace {

// An empty String may have a null data pointer, which std::string must not be given, so an empty
// literal takes its place.
std::string tools_narrow(const String& s) { return std::string(s.data ? s.data : "", s.length); }

// Fit for ASCII only, since each unit is cut to one char; the test with accented letters compares
// the Strings themselves with compare_w.
std::string tools_from_w(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) out += static_cast<char>(w.c_str_w()[i]);
  return out;
}

String tools_w(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// The boxes shown and the dialogs asked, answered by the test.
struct ToolFakes {
  static inline std::vector<std::string> boxes;
  static inline bool fill_answer = true;
  // The seen choice is what the table offered to the dialog, and the given choice is what the
  // pretended user answers with.
  static inline TableFillChoice fill_seen;
  static inline TableFillChoice fill_given;
  static inline bool trim_answer = true;
  static inline TableTrimChoice trim_seen;
  static inline TableTrimChoice trim_given;
  static int box(const MessageBoxRequest& r) {
    boxes.push_back(tools_from_w(r.caption) + ": " + tools_from_w(r.text));
    return box_button_first;
  }
  static bool fill(TableControl&, TableFillChoice& choice) {
    // Recorded before the answer, so a test can cancel the dialog and still look at what was
    // offered.
    fill_seen = choice;
    if (!fill_answer) return false;
    // Only the user's four fields are copied; encoding, column and editor stay as the table set
    // them.
    choice.content = fill_given.content;
    choice.text = fill_given.text;
    choice.number_text = fill_given.number_text;
    choice.scope = fill_given.scope;
    return true;
  }
  static bool trim(TableControl&, TableTrimChoice& choice) {
    trim_seen = choice;
    if (!trim_answer) return false;
    // Unlike the fill, this replaces the whole choice, column included, so a test has to set
    // trim_given.column itself.
    choice = trim_given;
    return true;
  }
};

// A derived table that records (and may refuse) the column changes.
class RecordingTable : public TableControl {
 public:
  std::vector<std::string> calls;
  // When true, edit_focus_lost answers true, which the column tools take as a refusal and leave
  // the cells alone.
  bool refuse = false;
  bool edit_focus_lost(ControlArg a, ControlArg b, ControlArg c) override {
    // The third argument is read as a pointer to a C string, which fits the fill and the trim, as
    // they pass their caption there. A call passing a number or null would break this.
    calls.push_back("lost " + std::to_string(a) + " " + std::to_string(b) + " " + reinterpret_cast<const char*>(c));
    return refuse;
  }
  bool edit_begin_request(ControlArg a, ControlArg b, ControlArg c) override {
    // Here the third argument is a plain number, the count of changed cells in the fill and trim
    // tests, and must not be read as a pointer.
    calls.push_back("begin " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    return false;
  }
  void cell_changed_notify(int row, int column) override {
    calls.push_back("changed " + std::to_string(row) + " " + std::to_string(column));
  }
};

class TableColumnTools : public ::testing::Test {
 protected:
  void SetUp() override {
    stdcontrols_install();
    // Saved before the fakes go in, so TearDown can put back the hooks that stood before the test.
    previous_hooks_ = dialog_hooks;
    ToolFakes::boxes.clear();
    ToolFakes::fill_answer = true;
    ToolFakes::fill_given = TableFillChoice();
    ToolFakes::trim_answer = true;
    ToolFakes::trim_given = TableTrimChoice();
    dialog_hooks.fill_column_ask = ToolFakes::fill;
    dialog_hooks.trim_column_ask = ToolFakes::trim;
    previous_box_ = message_box_hook_set(ToolFakes::box);
    // The settings go to a file in the test's own scratch folder, so each test starts without
    // saved choices and the usual settings file is not touched.
    ini_ = scratch_.file_ansi("globals.ini");
    previous_ini_ = ini_settings_default_file();
    ini_settings_default_file_set(String(ini_.c_str()));
  }
  void TearDown() override {
    ini_settings_default_file_set(previous_ini_);
    message_box_hook_set(previous_box_);
    dialog_hooks = previous_hooks_;
  }
  std::string stored(const char* key) {
    char buffer[64] = "";
    GetPrivateProfileStringA("Table", key, "<none>", buffer, sizeof buffer, ini_.c_str());
    return buffer;
  }
  // One text column holding the texts, in rows of their order.
  static void column_of(TableControl& t, std::initializer_list<const char*> texts, uint32_t flags = 0) {
    t.column_add("Text", flags, 1.0);
    t.add_rows(static_cast<int>(texts.size()), 0);
    int r = 0;
    for (const char* text : texts) t.cell_text_set(r++, 0, text);
  }
  static std::vector<std::string> texts_of(TableControl& t, int column = 0) {
    std::vector<std::string> out;
    for (int r = 0; r < t.row_count(); ++r) out.push_back(tools_narrow(t.cell_text(r, column)));
    return out;
  }

 private:
  ScratchFolder scratch_;
  std::string ini_;
  String previous_ini_;
  DialogHooks previous_hooks_;
  MessageBoxRunner previous_box_ = nullptr;
};

// ---- fill ----

TEST_F(TableColumnTools, FillNumbersCountOnlyCellsInScope) {
  struct Case {
    int32_t scope;
    std::vector<std::string> expected;
  };
  // The number advances only on cells that are filled. From 5, the blank scope fills rows 0 and 2
  // with 5 and 6 and passes over "x" without using up a number; all cells get 5, 6, 7; the
  // non-blank scope fills just row 1.
  const Case cases[] = {{table_fill_blank_cells, {"5", "x", "6"}},
                        {table_fill_all_cells, {"5", "6", "7"}},
                        {table_fill_non_blank_cells, {"", "5", ""}}};
  for (const Case& c : cases) {
    TableControl t;
    column_of(t, {"", "x", ""});
    TableFillChoice choice;
    choice.content = table_fill_numbers;
    choice.number_text = String("5");
    choice.scope = c.scope;
    t.fill_column(0, choice);
    EXPECT_EQ(texts_of(t), c.expected) << c.scope;
  }
}

// 2147483647 is the largest 32-bit signed value, so the second row needs 2147483648, which a
// 32-bit counter could not hold.
TEST_F(TableColumnTools, FillCountsIn64Bits) {
  TableControl t;
  column_of(t, {"", ""});
  TableFillChoice choice;
  choice.content = table_fill_numbers;
  choice.number_text = String("2147483647");
  t.fill_column(0, choice);
  EXPECT_EQ(texts_of(t), (std::vector<std::string>{"2147483647", "2147483648"}));
}

TEST_F(TableColumnTools, FillTextLeavesCellsHoldingItAndSkipsHiddenRows) {
  TableControl t;
  column_of(t, {"same", "other", "", "hidden"});
  t.row_hidden_set(3, true);
  TableFillChoice choice;
  choice.text = String("same");
  // Row 0 already holds the text and row 3 is hidden, so only rows 1 and 2 count as changed. The
  // untouched content and scope of the choice mean text into blank and non-blank cells alike.
  EXPECT_EQ(t.fill_column(0, choice), 2);
  EXPECT_EQ(texts_of(t), (std::vector<std::string>{"same", "same", "same", "hidden"}));
}

TEST_F(TableColumnTools, FillUtf16ColumnComparesInItsEncoding) {
  TableControl t;
  t.column_add("Wide", COLUMN_UTF16, 1.0);
  t.add_rows(2, 0);
  t.cell_text_w_set(0, 0, tools_w(L"\u00e9t\u00e9"));
  TableFillChoice choice;
  choice.utf16 = true;
  choice.text = tools_w(L"\u00e9t\u00e9");
  // Row 0 already equals the text when both are compared as UTF-16, so only the empty row 1 is
  // written, and it must become a UTF-16 cell.
  EXPECT_EQ(t.fill_column(0, choice), 1);
  EXPECT_TRUE(t.is_cell_utf16(1, 0));
  EXPECT_EQ(t.cell_text_w(1, 0).compare_w(tools_w(L"\u00e9t\u00e9"), true), 0);
}

TEST_F(TableColumnTools, FillGuidsStoresBracedGuidsInEveryCellInScope) {
  TableControl t;
  column_of(t, {"a", "b"});
  TableFillChoice choice;
  choice.content = table_fill_guids;
  EXPECT_EQ(t.fill_column(0, choice), 2);
  for (const std::string& g : texts_of(t)) {
    // A GUID has 36 characters in its text form, and the two braces make 38.
    ASSERT_EQ(g.size(), 38u) << g;
    EXPECT_EQ(g.front(), '{');
    EXPECT_EQ(g.back(), '}');
  }
  // Each cell gets a GUID of its own; one value made once and written to the whole column would
  // fail here.
  EXPECT_NE(texts_of(t)[0], texts_of(t)[1]);
}

TEST_F(TableColumnTools, FillIsRefusedOrReportedByTheDerivedTable) {
  RecordingTable t;
  column_of(t, {"", "x"});
  ToolFakes::fill_given.text = String("y");
  // The table is asked before anything is written, so a refusal leaves both texts as they were and
  // no "begin" call follows. When it is allowed, "begin" carries the number of cells changed, here
  // 2.
  t.refuse = true;
  t.fill_column_dialog(0);
  EXPECT_EQ(texts_of(t), (std::vector<std::string>{"", "x"}));
  EXPECT_EQ(t.calls, std::vector<std::string>{"lost 11217 0 Set Entire Column"});
  t.calls.clear();
  t.refuse = false;
  t.fill_column_dialog(0);
  EXPECT_EQ(texts_of(t), (std::vector<std::string>{"y", "y"}));
  EXPECT_EQ(t.calls, (std::vector<std::string>{"lost 11217 0 Set Entire Column", "begin 11217 0 2"}));
}

TEST_F(TableColumnTools, FillDialogIsOfferedTheColumnsForm) {
  TableControl t;
  column_of(t, {"a"}, COLUMN_UTF16);
  t.fill_column_dialog(0);
  EXPECT_TRUE(ToolFakes::fill_seen.utf16);
  EXPECT_EQ(ToolFakes::fill_seen.max_length, 4096);
  EXPECT_FALSE(ToolFakes::fill_seen.list_only);
  // A list-only column editor is offered as such.
  TableControl listed;
  listed.column_add("List", COLUMN_LIST_ONLY, 1.0);
  listed.add_rows(1, 0);
  ASSERT_NE(listed.column_editor_get(0), nullptr);
  // Cancelling is enough here, as the fake records the offer before it answers.
  ToolFakes::fill_answer = false;
  listed.fill_column_dialog(0);
  EXPECT_TRUE(ToolFakes::fill_seen.list_only);
  EXPECT_EQ(ToolFakes::fill_seen.editor, listed.column_editor_get(0));
  // A bad column asks nothing.
  ToolFakes::fill_seen = TableFillChoice();
  t.fill_column_dialog(5);
  EXPECT_EQ(ToolFakes::fill_seen.column, -1);
}

// ---- trim ----

TEST_F(TableColumnTools, TrimCellAppliesTheFlagsInOrder) {
  // The removed count is the difference in length. The first text goes from 12 characters to 4, so
  // 8. Leading and trailing act on the whole text and leave the spaces around the inner line
  // break, removing 4, while the line flags clean each line. Reducing alone keeps one space at the
  // end: "a b c " is 6 of 11 characters.
  struct Case {
    const char* text;
    uint32_t flags;
    const char* expected;
    int removed;
  };
  const Case cases[] = {
      {"  a  \r\n  b  ", TABLE_TRIM_LINE_STARTS | TABLE_TRIM_LINE_ENDS, "a\r\nb", 8},
      {"  a  \r\n  b  ", TABLE_TRIM_LEADING | TABLE_TRIM_TRAILING, "a  \r\n  b", 4},
      {"a    b  c  ", TABLE_TRIM_REDUCE_SPACES, "a b c ", 5},
      {" \t a   b \r\n", TABLE_TRIM_LEADING | TABLE_TRIM_TRAILING | TABLE_TRIM_REDUCE_SPACES, "a b", 8},
      {"plain", 0x1f, "plain", 0},
  };
  for (const Case& c : cases) {
    TableControl t;
    column_of(t, {c.text}, COLUMN_MULTI_LINE);
    EXPECT_EQ(t.trim_cell(0, 0, c.flags), c.removed) << c.text;
    EXPECT_EQ(texts_of(t)[0], c.expected) << c.text;
    // The same in a UTF-16 cell.
    TableControl w;
    w.column_add("Wide", COLUMN_UTF16 | COLUMN_MULTI_LINE, 1.0);
    w.add_rows(1, 0);
    String wide(c.text);
    wide.to_wide(CP_ACP);
    w.cell_text_w_set(0, 0, wide);
    // The expected count is the same as for the narrow cell, so it counts characters and not
    // bytes.
    EXPECT_EQ(w.trim_cell(0, 0, c.flags), c.removed) << c.text;
    EXPECT_TRUE(w.is_cell_utf16(0, 0));
    EXPECT_EQ(tools_from_w(w.cell_text_w(0, 0)), c.expected) << c.text;
  }
  TableControl t;
  column_of(t, {"x"});
  // A missing row or column answers -1, distinct from 0 for a cell with nothing to trim.
  EXPECT_EQ(t.trim_cell(1, 0, 0x1), -1);
  EXPECT_EQ(t.trim_cell(0, 1, 0x1), -1);
}

TEST_F(TableColumnTools, TrimColumnCountsCellsAndCharacters) {
  RecordingTable t;
  column_of(t, {" a", "b", "c  ", " hidden "});
  t.row_hidden_set(3, true);
  // Starting at -1 shows that the call really writes the count.
  int removed = -1;
  // " a" loses one character and "c  " two, which makes 3 in 2 cells. The hidden row would add two
  // more but is left out.
  EXPECT_EQ(t.trim_column(0, &removed, TABLE_TRIM_LEADING | TABLE_TRIM_TRAILING), 2);
  EXPECT_EQ(removed, 3);
  EXPECT_EQ(texts_of(t), (std::vector<std::string>{"a", "b", "c", " hidden "}));
  EXPECT_EQ(t.calls, (std::vector<std::string>{"lost 11453 0 Trim Column", "begin 11453 0 2"}));
  t.calls.clear();
  t.refuse = true;
  // The space is put back so that there is something to trim; the refusal must leave it and still
  // set the removed count to 0 instead of keeping the earlier 3.
  t.cell_text_set(0, 0, " a");
  EXPECT_EQ(t.trim_column(0, &removed, TABLE_TRIM_LEADING), 0);
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(texts_of(t)[0], " a");
}

TEST_F(TableColumnTools, TrimDialogReportsAndKeepsTheChoices) {
  TableControl t;
  // 250 + 250 + 250 + 250 + 234 leading spaces.
  std::vector<std::string> texts;
  // The lengths add up to 1,234, so the message has to show the thousands separator. The sixth
  // row, "y", has nothing to trim and keeps the cell count at 5.
  for (int n : {250, 250, 250, 250, 234}) texts.push_back(std::string(n, ' ') + "x");
  t.column_add("Text", 0, 1.0);
  t.add_rows(6, 0);
  for (int r = 0; r < 5; ++r) t.cell_text_set(r, 0, texts[r].c_str());
  t.cell_text_set(5, 0, "y");
  ToolFakes::trim_given.column = 0;
  ToolFakes::trim_given.leading = 1;
  // Trailing 2 and reduce true differ from the defaults of 1 and false, so seeing them in the
  // second dialog proves that they were saved and read back.
  ToolFakes::trim_given.trailing = 2;
  ToolFakes::trim_given.reduce = true;
  t.trim_column_dialog(0, nullptr);
  // The saved choices start at their defaults.
  EXPECT_EQ(ToolFakes::trim_seen.leading, 1);
  EXPECT_EQ(ToolFakes::trim_seen.trailing, 1);
  EXPECT_FALSE(ToolFakes::trim_seen.reduce);
  EXPECT_EQ(ToolFakes::boxes,
            std::vector<std::string>{"Trim Column Whitespace: 1,234 characters were trimmed from 5 cells."});
  EXPECT_EQ(stored("TrimColumnLeading"), "1");
  EXPECT_EQ(stored("TrimColumnTrailing"), "2");
  ToolFakes::boxes.clear();
  // The first run already trimmed the cells, so this one finds nothing, which gives the other
  // message.
  t.trim_column_dialog(0, "topic");
  EXPECT_EQ(ToolFakes::trim_seen.trailing, 2);
  EXPECT_TRUE(ToolFakes::trim_seen.reduce);
  EXPECT_STREQ(ToolFakes::trim_seen.help_topic, "topic");
  EXPECT_EQ(ToolFakes::boxes, std::vector<std::string>{"Trim Column Whitespace: No cells were trimmed."});
  // Cancelled: nothing is stored or shown.
  ToolFakes::boxes.clear();
  ToolFakes::trim_answer = false;
  t.trim_column_dialog(0, nullptr);
  EXPECT_TRUE(ToolFakes::boxes.empty());
}

TEST_F(TableColumnTools, ManyRowsAreReadInPlace) {
  TableControl t;
  t.column_add("Text", 0, 1.0);
  const int rows = 100000;
  t.add_rows(rows, 0);
  for (int r = 0; r < rows; ++r) t.cell_text_set(r, 0, "same");
  // The odd cell is in the last row, so both tools have to pass over 99,999 unchanged cells first.
  t.cell_text_set(rows - 1, 0, " odd");
  // The counter runs on across calls, so only its rise is compared.
  const long long copied = table_column_tool_counters().texts_copied;
  int removed = 0;
  EXPECT_EQ(t.trim_column(0, &removed, 0x1f), 1);
  EXPECT_EQ(removed, 1);
  // Only the one cell that changes may be copied; copying each text just to look at it would raise
  // the counter by 100,000.
  EXPECT_EQ(table_column_tool_counters().texts_copied - copied, 1);
  TableFillChoice choice;
  choice.text = String("same");
  // Trimming turned " odd" into "odd", which still differs from "same", so the fill changes
  // exactly this cell.
  EXPECT_EQ(t.fill_column(0, choice), 1);
  EXPECT_EQ(t.redraw_immediately, 1);
}

// ---- reset, check, select, copy ----

TEST_F(TableColumnTools, ResetByTheColumnsMode) {
  struct Case {
    int32_t mode;
    uint32_t flags;
    const char* expected;
  };
  // Mode 0 keeps the text, 1 puts in the column's default text and 2 empties the cell. The hidden
  // second row keeps its text in all modes.
  const Case cases[] = {{0, 0, "kept"}, {1, 0, "default"}, {2, 0, ""}, {2, COLUMN_UTF16, ""}};
  for (const Case& c : cases) {
    TableControl t;
    column_of(t, {"kept", "kept"}, c.flags);
    t.column(0)->default_text = String("default");
    t.column(0)->reset_mode = c.mode;
    t.row_hidden_set(1, true);
    t.column_reset(0);
    EXPECT_EQ(tools_narrow(t.cell_text(0, 0)), c.expected) << c.mode;
    EXPECT_EQ(tools_narrow(t.cell_text(1, 0)), "kept") << c.mode;
    // The reset cell takes the column's encoding, so even an emptied cell in a UTF-16 column must
    // be UTF-16.
    EXPECT_EQ(t.is_cell_utf16(0, 0), (c.flags & COLUMN_UTF16) != 0) << c.mode;
  }
}

TEST_F(TableColumnTools, CheckAllFlipsShownBoxesAndNotifiesOnce) {
  RecordingTable t;
  t.column_add("Text", 0, 1.0);
  t.column_add_checkbox("Check", 0, 1.0);
  t.add_rows(3, 0);
  t.cell_checked_set(0, 1, true);
  t.cell_checked_set(2, 1, true);
  t.row_hidden_set(2, true);
  // Column 0 holds text and not checkboxes, so the call is refused, and the single entry in calls
  // below shows that it notified nobody.
  EXPECT_FALSE(t.column_check_all(0, 1));
  // Mode 1 flips the shown boxes: row 0 goes off and row 1 on, while the hidden row 2 stays
  // checked. Row -1 in the one notification stands for the whole column.
  EXPECT_TRUE(t.column_check_all(1, 1));
  EXPECT_FALSE(t.is_cell_checked(0, 1));
  EXPECT_TRUE(t.is_cell_checked(1, 1));
  EXPECT_TRUE(t.is_cell_checked(2, 1));
  EXPECT_EQ(t.calls, std::vector<std::string>{"changed -1 1"});
  // Mode 2 checks the shown boxes and mode 0 clears them, whatever they held before. The hidden
  // row 2 keeps its check through both.
  t.column_check_all(1, 2);
  EXPECT_TRUE(t.is_cell_checked(0, 1));
  t.column_check_all(1, 0);
  EXPECT_FALSE(t.is_cell_checked(0, 1));
  EXPECT_FALSE(t.is_cell_checked(1, 1));
  EXPECT_TRUE(t.is_cell_checked(2, 1));
}

TEST_F(TableColumnTools, ColumnCellSelectionNeedsTheColumnsFlags) {
  struct Case {
    uint32_t flags;
    int32_t selection_mode;
    bool select;
    bool answer;
  };
  // A column without select flags refuses. With single select, selecting the whole column needs
  // selection mode 2, but deselecting is allowed in mode 0 too. With multi select, selecting works
  // in mode 0.
  const Case cases[] = {{0, 0, true, false},
                        {COLUMN_SINGLE_SELECT, 0, true, false},
                        {COLUMN_SINGLE_SELECT, 0, false, true},
                        {COLUMN_SINGLE_SELECT, 2, true, true},
                        {COLUMN_MULTI_SELECT, 0, true, true}};
  for (const Case& c : cases) {
    TableControl t;
    column_of(t, {"a", "b"}, c.flags);
    t.selection_mode = c.selection_mode;
    EXPECT_EQ(t.column_cells_select(0, c.select), c.answer) << c.flags << " " << c.selection_mode;
    // The cells are checked only after an accepted selection, as a refusal or a deselection leaves
    // none to look for.
    if (c.answer && c.select) {
      EXPECT_TRUE(t.is_cell_selected(0, 0));
      EXPECT_TRUE(t.is_cell_selected(1, 0));
    }
  }
}

TEST_F(TableColumnTools, CopyColumnPutsEveryRowOnTheClipboard) {
  TableControl t;
  column_of(t, {"a", "", "c"});
  t.column_copy_to_clipboard(0);
  String clip;
  ASSERT_TRUE(clipboard_get_text_w(clip));
  // Each row ends with a line break, the last one included, and an empty cell gives an empty line,
  // so the number of lines equals the number of rows.
  EXPECT_EQ(tools_from_w(clip), "a\r\n\r\nc\r\n");
  // A hidden row is copied too, at its display position (after the shown).
  t.row_hidden_set(0, true);
  t.column_copy_to_clipboard(0);
  ASSERT_TRUE(clipboard_get_text_w(clip));
  EXPECT_EQ(tools_from_w(clip), "\r\nc\r\na\r\n");
  String texts;
  // The table has only column 0, so asking for the texts of column 3 answers false.
  EXPECT_FALSE(t.column_texts(3, texts));
}

}  // namespace
