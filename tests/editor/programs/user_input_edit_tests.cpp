// The editor program's cell edits driven by a user's keys and mouse on a
// real display (run with the other drives of tabrellex_user_input_tests):
// keys typed right after an Undo are kept, passing through a cell keeps
// its line breaks, Undo after a save leaves the
// document modified (the title's mark and the close question), the
// calculator's Store replaces the cell's value, and the Cell menu opens on
// the cell editor. Read back through the saved bytes, the title and the
// windows that show.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/editor/programs/user_input_fixture.h"
#include "tests/support/user_drive.h"

namespace {

using namespace user_drive;

class UserEdits : public UserInputFixture {
 protected:
  // Clicks a cell of the first data column ("a"), row from 0, at the
  // program's default layout on the 1024 x 768 desktop (menu bar, toolbar,
  // tab row and column headers above, the row numbers at the left, rows of
  // the default font 16 pixels apart, as the cell tools' drives find them
  // through the cell editor's caret).
  void first_column_click(int row) const { click_in(window, POINT{80, 95 + 16 * row}); }

  bool title_marked() const {
    std::wstring t = window_title(window);
    return t.size() >= 2 && t.compare(t.size() - 2, 2, L" *") == 0;
  }
};

}  // namespace

namespace {

// Type "Zed" into a cell, Tab, Escape, Ctrl+S; Undo: the table is back to
// what the file no longer holds, so the title carries the mark again and
// closing asks first.
TEST_F(UserEdits, UndoAfterASaveMarksTheTitleAndClosingAsks) {
  ASSERT_TRUE(start("a,b\r\nold,2\r\n"));
  first_column_click(0);
  std::vector<INPUT> in;
  chord_add(in, 'A', key_ctrl);
  for (WORD k : {'Z', 'E', 'D'}) chord_add(in, k, k == 'Z' ? key_shift : 0);
  chord_add(in, VK_TAB);
  chord_add(in, VK_ESCAPE);
  chord_add(in, 'S', key_ctrl);
  ASSERT_TRUE(input_send(in));
  ASSERT_EQ(saved_wait("a,b\r\nZed,2\r\n"), "a,b\r\nZed,2\r\n");
  ASSERT_TRUE(wait_until([&] { return !title_marked(); }));
  key('Z', key_ctrl | key_shift);
  EXPECT_TRUE(wait_until([&] { return title_marked(); }, 5000)) << "no mark after the undo";
  key(VK_F4, key_alt);
  EXPECT_NE(editor->window_wait(main_class, L"Close", 5000), nullptr) << "closed without asking";
}

// Keys typed right after an Undo (Ctrl+A, a text, Tab, Ctrl+S in one go)
// all reach the program: the Undo put the cursor back on the first cell,
// which takes the new text.
TEST_F(UserEdits, KeysTypedRightAfterAnUndoAreKept) {
  ASSERT_TRUE(start("a,b\r\nold,2\r\n"));
  first_column_click(0);
  std::vector<INPUT> in;
  chord_add(in, 'A', key_ctrl);
  chord_add(in, 'Q', key_shift);
  chord_add(in, VK_TAB);
  ASSERT_TRUE(input_send(in));
  ASSERT_TRUE(wait_until([&] { return title_marked(); }));
  in.clear();
  chord_add(in, 'Z', key_ctrl | key_shift);
  chord_add(in, 'A', key_ctrl);
  chord_add(in, 'W', key_shift);
  chord_add(in, VK_TAB);
  chord_add(in, 'S', key_ctrl);
  ASSERT_TRUE(input_send(in));
  EXPECT_EQ(saved_wait("a,b\r\nW,2\r\n"), "a,b\r\nW,2\r\n");
}

// LF line breaks inside a quoted cell: the cursor passes through it, an
// edit of another cell is undone, and the save writes the file's own bytes
// (the title has no mark before it).
TEST_F(UserEdits, AnUndoneEditSavesTheFilesOwnBytes) {
  const std::string bytes = "a,b\r\n1,\"x\ny\"\r\n2,3\r\n";
  ASSERT_TRUE(start(bytes));
  first_column_click(0);
  std::vector<INPUT> in;
  chord_add(in, VK_TAB);
  chord_add(in, VK_DOWN);
  chord_add(in, 'A', key_ctrl);
  chord_add(in, 'Q', key_shift);
  chord_add(in, VK_TAB);
  ASSERT_TRUE(input_send(in));
  ASSERT_TRUE(wait_until([&] { return title_marked(); }));
  key('Z', key_ctrl | key_shift);
  EXPECT_TRUE(wait_until([&] { return !title_marked(); }, 5000)) << "still marked after the undo";
  ASSERT_TRUE(idle_wait(window));
  ScratchFolder::write(path, "");
  key('S', key_ctrl);
  EXPECT_EQ(saved_wait(bytes), bytes);
}

// A cell "20": Ctrl+L, times 2, equals, the calculator's "Store and exit"
// (its Edit menu): the cell holds 40, not the result joined to the old text.
TEST_F(UserEdits, CalculatorStoreReplacesTheCellsValue) {
  ASSERT_TRUE(start("a\r\n20\r\n"));
  first_column_click(0);
  ASSERT_TRUE(idle_wait(window));
  key('L', key_ctrl);
  HWND calculator = editor->window_wait(L"Quillox Window/W", L"Calculator", 10000);
  ASSERT_NE(calculator, nullptr);
  ASSERT_TRUE(active_and_focused_wait(calculator));
  type_text(L"*2=");
  ASSERT_TRUE(idle_wait(calculator));
  key('E', key_alt);
  ASSERT_TRUE(idle_wait(calculator));
  // Copy, Paste, Undo, Clear, Clear sub-expression, Begin and End
  // sub-expression, Convert units, then Store and exit.
  std::vector<INPUT> in;
  for (int i = 0; i < 8; ++i) chord_add(in, VK_DOWN);
  chord_add(in, VK_RETURN);
  ASSERT_TRUE(input_send(in));
  ASSERT_TRUE(window_gone_wait(calculator, 10000));
  ASSERT_TRUE(active_and_focused_wait(window));
  in.clear();
  chord_add(in, VK_TAB);
  chord_add(in, 'S', key_ctrl);
  ASSERT_TRUE(input_send(in));
  EXPECT_EQ(saved_wait("a\r\n40\r\n", 10000), "a\r\n40\r\n");
}

// Alt+E while a cell is edited opens the Cell menu with the editor's
// entries.
TEST_F(UserEdits, CellMenuOpensOnTheCellEditor) {
  ASSERT_TRUE(start("a,b\r\n1,2\r\n"));
  first_column_click(0);
  ASSERT_TRUE(idle_wait(window));
  key('E', key_alt);
  EXPECT_NE(other_window_wait(5000), nullptr) << "no menu opened";
  key(VK_ESCAPE);
}

}  // namespace
