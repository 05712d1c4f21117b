// The calendar and Insert Date/Time commands of the main window (11156:
// Ctrl+D, the Cell menu, the toolbar and the Interface menu; 11448:
// Ctrl+Shift+D, the Cell menu and the toolbar): handed to the focused cell
// editor first, whose calendar starts on the cell's date and writes the
// chosen one into the cell, and whose prompt's format inserts now; without
// an editor the Interface menu's calendar opens at today with flags 1. Both
// windows scripted.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "editor/csv_main_window.h"
#include "qx/core/locale.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/editbox_tool_requests.h"
#include "qx/window/interface_commands.h"
#include "qx/window/keyboard_input.h"
#include "tests/editor/csv_tool_hooks_fixture.h"

namespace csv_calendar_tests {
namespace {

struct DateScript {
  static inline std::vector<EditboxToolHooks::CalendarRequest> editbox_runs;
  static inline std::vector<int> interface_runs;  // the flags
  static inline std::vector<Date> interface_dates;
  static inline int prompts = 0;
  static bool editbox_run(EditboxControl*, EditboxToolHooks::CalendarRequest& r) {
    editbox_runs.push_back(r);
    r.year = 2024;
    r.month = 2;
    r.day = 29;
    return true;
  }
  static void interface_run(WindowBase*, const Date& date, int flags) {
    interface_runs.push_back(flags);
    interface_dates.push_back(date);
  }
  static bool prompt(EditboxControl*, String& format, const DateTime&) {
    ++prompts;
    format.assign("yy");
    return true;
  }
};

class CsvCalendarTest : public CsvToolHooksTest {
 protected:
  void tools_script(EditboxToolHooks& tools, InterfaceCommandEntries& entries) override {
    tools.calendar_run = DateScript::editbox_run;
    tools.insert_date_time = DateScript::prompt;
    entries.choose_date = DateScript::interface_run;
    DateScript::editbox_runs.clear();
    DateScript::interface_runs.clear();
    DateScript::interface_dates.clear();
    DateScript::prompts = 0;
  }

  // A date, then an empty cell.
  CSV_TableControl& document_with_dates() { return document_of("due", {"2024-01-31", ""}); }
};

TEST_F(CsvCalendarTest, StoreWritesTheChosenDateIntoTheCell) {
  CSV_TableControl& t = document_with_dates();
  ASSERT_TRUE(t.begin_edit(0, 1));
  ASSERT_NE(t.cell_editor(), nullptr);
  // As the editor opens (the caret at the start, nothing selected): the
  // chosen date replaces the cell's date instead of joining it.
  auto* box = static_cast<EditboxControl*>(t.cell_editor());
  ASSERT_FALSE(box->has_normal_selection());
  ASSERT_EQ(box->caret, 0);
  EXPECT_TRUE(w.on_command(command_calendar, 0));
  ASSERT_EQ(DateScript::editbox_runs.size(), 1u);
  const EditboxToolHooks::CalendarRequest& r = DateScript::editbox_runs[0];
  EXPECT_EQ(r.year * 10000 + r.month * 100 + r.day, 20240131);
  EXPECT_FALSE(r.read_only);
  EXPECT_TRUE(DateScript::interface_runs.empty());
  t.end_edit(false);
  String wanted_w = format_date_locale_w(2024, 2, 29, nullptr, 1026);
  std::string wanted;
  for (int i = 0; i < wanted_w.length_w(); ++i) wanted += static_cast<char>(wanted_w.c_str_w()[i]);
  EXPECT_EQ(t.cell_text(0, 1), String(wanted.c_str()));
  w.undo();
  EXPECT_EQ(t.cell_text(0, 1), String("2024-01-31"));
}

TEST_F(CsvCalendarTest, CtrlShiftDInTheCellEditorInsertsNow) {
  CSV_TableControl& t = document_with_dates();
  ASSERT_TRUE(t.begin_edit(1, 1));
  ASSERT_NE(t.cell_editor(), nullptr);
  t.cell_editor()->focus_set(true);
  w.key_dispatch('D', input_ctrl | input_shift);
  EXPECT_EQ(DateScript::prompts, 1);
  // The Cell menu's and the toolbar's command reaches the same editor.
  EXPECT_TRUE(w.on_command(11448, 0));
  EXPECT_EQ(DateScript::prompts, 2);
  t.end_edit(false);
  std::string year = std::to_string(current_year());
  EXPECT_EQ(t.cell_text(1, 1), String((year + year).c_str()));
}

TEST_F(CsvCalendarTest, WithoutAnEditorTheInterfaceCalendarOpensAtToday) {
  document_with_dates();
  EXPECT_TRUE(w.on_command(command_calendar, 0));
  EXPECT_EQ(DateScript::interface_runs, (std::vector<int>{calendar_flags}));
  ASSERT_EQ(DateScript::interface_dates.size(), 1u);
  EXPECT_EQ(DateScript::interface_dates[0].compare(Date::today()), 0);
  EXPECT_TRUE(DateScript::editbox_runs.empty());
}

}  // namespace
}  // namespace csv_calendar_tests
