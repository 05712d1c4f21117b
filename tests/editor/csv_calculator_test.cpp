// The calculator command of the main window (11155: Ctrl+L, the Cell menu,
// the toolbar and the Interface menu): handed to the focused cell editor or
// the multiline editor first, whose calculator runs in Store mode and
// writes the result into the cell as one undo step; without an editor the
// Interface menu's calculator opens without Store. Both windows scripted.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "editor/csv_edit_modes.h"
#include "editor/csv_main_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/editbox_tool_requests.h"
#include "qx/window/interface_commands.h"
#include "tests/editor/csv_tool_hooks_fixture.h"

namespace {

struct CalculatorScript {
  static inline std::vector<EditboxToolHooks::CalculatorRequest> editbox_runs;
  static inline std::vector<int> interface_runs;  // the flags
  static inline double answer = 0;
  static inline bool stored = true;
  static bool editbox_run(EditboxControl*, EditboxToolHooks::CalculatorRequest& r) {
    editbox_runs.push_back(r);
    r.value = answer;
    return stored;
  }
  static void interface_run(WindowBase*, int flags, double) { interface_runs.push_back(flags); }
};

class CsvCalculatorTest : public CsvToolHooksTest {
 protected:
  void tools_script(EditboxToolHooks& tools, InterfaceCommandEntries& entries) override {
    tools.calculator_run = CalculatorScript::editbox_run;
    entries.run_calculator = CalculatorScript::interface_run;
    CalculatorScript::editbox_runs.clear();
    CalculatorScript::interface_runs.clear();
    CalculatorScript::stored = true;
  }

  // A column whose cells count 10, 20, ... down the rows.
  CSV_TableControl& document_with(int rows) {
    std::vector<std::string> cells;
    for (int r = 0; r < rows; ++r) cells.push_back(std::to_string(10 * (r + 1)));
    return document_of("a", cells);
  }
};

TEST_F(CsvCalculatorTest, StoreWritesTheCellAsOneUndoStep) {
  CSV_TableControl& t = document_with(2);
  ASSERT_TRUE(t.begin_edit(1, 1));
  ASSERT_NE(t.cell_editor(), nullptr);
  // As the editor opens: the caret at the start, nothing selected. The
  // result replaces the cell's value instead of joining it.
  auto* box = static_cast<EditboxControl*>(t.cell_editor());
  ASSERT_FALSE(box->has_normal_selection());
  ASSERT_EQ(box->caret, 0);
  CalculatorScript::answer = 42.5;
  EXPECT_TRUE(w.on_command(command_calculator, 0));
  ASSERT_EQ(CalculatorScript::editbox_runs.size(), 1u);
  EXPECT_TRUE(CalculatorScript::editbox_runs[0].insert_allowed);
  EXPECT_DOUBLE_EQ(CalculatorScript::editbox_runs[0].start, 20);
  EXPECT_TRUE(CalculatorScript::interface_runs.empty());
  t.end_edit(false);
  EXPECT_EQ(t.cell_text(1, 1), String("42.5"));
  w.undo();
  EXPECT_EQ(t.cell_text(1, 1), String("20"));
}

// The Cell menu, opened while a cell is edited, holds the cell editor's
// entries (the editor has the keyboard focus through the table, which stays
// the window's focus control); without an editor it stays empty.
TEST_F(CsvCalculatorTest, TheCellMenuOffersTheCellEditorsCalculator) {
  CSV_TableControl& t = document_with(1);
  Menu* cell = nullptr;
  for (int i = 0; i < w.menu_bar_count(); ++i)
    if (std::string(w.menu_bar_item(i)->title.c_str()) == "C&ell") cell = w.menu_bar_item(i);
  ASSERT_NE(cell, nullptr);
  auto calculator_offered = [&] {
    w.on_menu_open(cell);
    for (int i = 0; i < cell->count(); ++i)
      if (cell->option_at(i)->command == command_calculator) return true;
    return false;
  };
  EXPECT_FALSE(calculator_offered());
  EXPECT_EQ(cell->count(), 0);
  ASSERT_TRUE(t.begin_edit(0, 1));
  ASSERT_NE(t.cell_editor(), nullptr);
  EXPECT_TRUE(calculator_offered());
  t.end_edit(false);
  EXPECT_FALSE(calculator_offered());
}

TEST_F(CsvCalculatorTest, ClosedWithoutStoreLeavesTheCell) {
  CSV_TableControl& t = document_with(1);
  ASSERT_TRUE(t.begin_edit(0, 1));
  CalculatorScript::stored = false;
  EXPECT_TRUE(w.on_command(command_calculator, 0));
  t.end_edit(false);
  EXPECT_EQ(t.cell_text(0, 1), String("10"));
  EXPECT_TRUE(CalculatorScript::interface_runs.empty());
}

TEST_F(CsvCalculatorTest, TheMultilineEditorTakesTheResultAtItsCaret) {
  document_with(1);
  CSV_Instance& d = *w.current_document();
  w.edit_mode_set(csv_mode_multiline);
  pump();
  ASSERT_EQ(d.edit_mode, csv_mode_multiline);
  d.editor.text_set_w(L"sum: ");
  d.editor.caret_set(d.editor.text_length(), false);
  CalculatorScript::answer = 7;
  EXPECT_TRUE(w.on_command(command_calculator, 0));
  ASSERT_EQ(CalculatorScript::editbox_runs.size(), 1u);
  EXPECT_TRUE(CalculatorScript::interface_runs.empty());
  EXPECT_EQ(csv_wide_of(d.editor.text_w()), L"sum: 7");
}

TEST_F(CsvCalculatorTest, WithoutAnEditorTheInterfaceCalculatorOpens) {
  // The start page, then a document with no cell editor open.
  EXPECT_TRUE(w.on_command(command_calculator, 0));
  document_with(1);
  EXPECT_TRUE(w.on_command(command_calculator, 0));
  EXPECT_EQ(CalculatorScript::interface_runs, (std::vector<int>{calculator_flags, calculator_flags}));
  EXPECT_TRUE(CalculatorScript::editbox_runs.empty());
}

}  // namespace
