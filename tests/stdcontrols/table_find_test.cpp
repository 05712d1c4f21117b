// TableControl::find: asking for the text, continuing after the focus cell
// and wrapping, hidden rows, whole-row finds, the columns searched, UTF-16
// cells, and the no-match box with its Revise answer (dialogs and boxes
// through their seams; the program-wide search text reset by each test).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/window/error_box.h"

namespace {

String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

std::wstring wide_text(const String& s) {
  return std::wstring(reinterpret_cast<const wchar_t*>(s.data ? s.data : ""), s.length / 2);
}

// The seams: the answers the prompt gives in turn (null: cancelled), the
// prompts and boxes seen.
struct FindSeams {
  static inline std::vector<const char*> answers;
  static inline std::vector<std::string> prompts;
  static inline std::vector<std::wstring> boxes;
  static inline int box_answer = 0;

  static bool ask(FormWindow*, const String& title, const String& prompt, int max_length, String& text) {
    prompts.push_back(std::string(title.c_str()) + "|" + prompt.c_str() + "|" + std::to_string(max_length));
    if (answers.empty() || !answers.front()) {
      if (!answers.empty()) answers.erase(answers.begin());
      return false;
    }
    text = String(answers.front());
    answers.erase(answers.begin());
    return true;
  }
  static int box(const MessageBoxRequest& r) {
    boxes.push_back(wide_text(r.caption) + L"|" + wide_text(r.text));
    return box_answer;
  }
};

class TableFind : public ::testing::Test {
 protected:
  void SetUp() override {
    table_find_text() = String();
    FindSeams::answers.clear();
    FindSeams::prompts.clear();
    FindSeams::boxes.clear();
    FindSeams::box_answer = 0;
    saved_hooks_ = dialog_hooks;
    dialog_hooks.input_ask = &FindSeams::ask;
    saved_box_ = message_box_hook_set(&FindSeams::box);
    // Four rows of two text columns; row order as stored.
    t.column_add("a", 0, 1.0);
    t.column_add("b", 0, 1.0);
    t.add_rows(4, 0);
    const char* texts[4][2] = {{"apple", "x"}, {"pear", "Apple pie"}, {"plum", "y"}, {"APPLE", "z"}};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 2; ++c) t.cell_text_set(r, c, texts[r][c]);
    t.window_set(&w);
    t.flags |= control_shown;
  }
  void TearDown() override {
    t.window_set(nullptr);
    dialog_hooks = saved_hooks_;
    message_box_hook_set(saved_box_);
    table_find_text() = String();
  }
  FormWindow w;
  TableControl t;
  DialogHooks saved_hooks_;
  MessageBoxRunner saved_box_ = nullptr;
};

TEST_F(TableFind, EmptyTextAsksAndCancelStops) {
  FindSeams::answers = {nullptr};
  EXPECT_TRUE(t.find(false));
  ASSERT_EQ(FindSeams::prompts.size(), 1u);
  EXPECT_EQ(FindSeams::prompts[0], "Search Table|Enter the text to search for:|256");
  EXPECT_TRUE(FindSeams::boxes.empty());
  EXPECT_EQ(t.focus_row, -1);
}

TEST_F(TableFind, ContinuesAfterTheFocusCellAndWraps) {
  FindSeams::answers = {"apple"};
  ASSERT_TRUE(t.find(true));
  EXPECT_EQ(t.focus_row, 0);
  EXPECT_EQ(t.focus_column, 0);
  // With a text, no question: on to the next cell, ignoring case.
  ASSERT_TRUE(t.find(false));
  EXPECT_EQ(t.focus_row, 1);
  EXPECT_EQ(t.focus_column, 1);
  ASSERT_TRUE(t.find(false));
  EXPECT_EQ(t.focus_row, 3);
  ASSERT_TRUE(t.find(false));  // wrapped to the top
  EXPECT_EQ(t.focus_row, 0);
  EXPECT_EQ(t.focus_column, 0);
  EXPECT_EQ(FindSeams::prompts.size(), 1u);
  EXPECT_TRUE(FindSeams::boxes.empty());
}

TEST_F(TableFind, HiddenRowsAndTheOnlyMatchInTheFocusCell) {
  table_find_text() = wide(L"pie");
  ASSERT_TRUE(t.find(false));
  EXPECT_EQ(t.focus_row, 1);
  EXPECT_EQ(t.focus_column, 1);
  // The focus cell itself is seen again last.
  ASSERT_TRUE(t.find(false));
  EXPECT_EQ(t.focus_row, 1);
  EXPECT_TRUE(FindSeams::boxes.empty());
  // A hidden row is searched: its match is found (no box), though the
  // focus cannot go there.
  t.focus_cell_set(0, 0, 0);
  t.row_hidden_set(1, true);
  ASSERT_TRUE(t.find(false));
  EXPECT_TRUE(FindSeams::boxes.empty());
  EXPECT_EQ(t.focus_row, 0);
}

TEST_F(TableFind, ColumnsSearched) {
  t.column(1)->flags |= COLUMN_READ_ONLY;
  table_find_text() = wide(L"pie");
  FindSeams::box_answer = 0;
  t.find(false);
  EXPECT_EQ(FindSeams::boxes.size(), 1u);  // a read-only column is not searched
  t.find_options = TABLE_FIND_ALL_TEXT_COLUMNS;
  t.selection_mode = 1;  // a read-only cell takes the focus only outside cell mode
  t.find(false);
  EXPECT_EQ(t.focus_row, 1);
  EXPECT_EQ(t.focus_column, 1);
  EXPECT_EQ(FindSeams::boxes.size(), 1u);
}

TEST_F(TableFind, WholeRows) {
  t.selection_mode = 1;
  t.find_options = TABLE_FIND_WHOLE_ROWS;
  table_find_text() = wide(L"apple");
  ASSERT_TRUE(t.find(false));
  EXPECT_EQ(t.focus_row, 0);
  ASSERT_TRUE(t.find(false));
  EXPECT_EQ(t.focus_row, 1);
  ASSERT_TRUE(t.find(false));
  EXPECT_EQ(t.focus_row, 3);
}

TEST_F(TableFind, Utf16Cells) {
  t.cell_text_w_set(2, 1, wide(L"Stra\u00dfe \u0416\u0443\u043a"));
  table_find_text() = wide(L"\u0436\u0443\u043a");  // lower case of the cell's
  ASSERT_TRUE(t.find(false));
  EXPECT_EQ(t.focus_row, 2);
  EXPECT_EQ(t.focus_column, 1);
}

TEST_F(TableFind, NoMatchBoxAndRevise) {
  // The text goes into the message as it is, never as a format.
  FindSeams::answers = {"%s%n", "plum"};
  FindSeams::box_answer = 1;  // Revise
  ASSERT_TRUE(t.find(true));
  ASSERT_EQ(FindSeams::boxes.size(), 1u);
  EXPECT_EQ(FindSeams::boxes[0], L"Search|No occurrences of \"%s%n\" were found.");
  EXPECT_EQ(FindSeams::prompts.size(), 2u);
  EXPECT_EQ(t.focus_row, 2);
  EXPECT_EQ(t.focus_column, 0);
  // OK stops.
  FindSeams::box_answer = 0;
  table_find_text() = wide(L"nothing");
  ASSERT_TRUE(t.find(false));
  EXPECT_EQ(FindSeams::boxes.size(), 2u);
  EXPECT_EQ(FindSeams::prompts.size(), 2u);
}

}  // namespace

// A find over a million rows reads each cell through the store's views:
// one read per cell scanned, and the one conversion buffer grows only with
// the longest text, never per cell.
TEST(TableFindBig, AMillionRowsAreScannedWithoutATextPerCell) {
  TableControl big;
  big.column_add("a", 0, 1.0);
  big.column_add("b", 0, 1.0);
  const int n = 1000000;
  ASSERT_EQ(big.add_rows(n, TABLE_ROWS_NO_WINDOW), 0);
  for (int r = 0; r < n; ++r) {
    big.cell_text_set(r, 0, r % 2 ? "odd row text" : "even");
    big.cell_text_set(r, 1, "x");
  }
  big.cell_text_set(n - 1, 1, "the needle here");
  FormWindow w;
  big.window_set(&w);
  big.flags |= control_shown;
  table_find_text() = wide(L"NEEDLE");
  TableFindCounters before = table_find_counters();
  FindSeams::prompts.clear();
  FindSeams::boxes.clear();
  DialogHooks saved = dialog_hooks;
  dialog_hooks.input_ask = &FindSeams::ask;
  MessageBoxRunner saved_box = message_box_hook_set(&FindSeams::box);
  ASSERT_TRUE(big.find(false));
  dialog_hooks = saved;
  message_box_hook_set(saved_box);
  big.window_set(nullptr);
  EXPECT_TRUE(FindSeams::prompts.empty());
  EXPECT_TRUE(FindSeams::boxes.empty());
  EXPECT_EQ(big.focus_row, n - 1);
  EXPECT_EQ(big.focus_column, 1);
  TableFindCounters after = table_find_counters();
  EXPECT_EQ(after.cells_read - before.cells_read, 2LL * n);
  EXPECT_LE(after.buffer_growths - before.buffer_growths, 3);
  table_find_text() = String();
}
