// The statistics window: the dialog built from the edit box's request, the
// answer of each ending, its settings in the globals INI file, the edit
// box's report reaching it through the hook the start-up fills, and that
// start-up's two entries.
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/controls/button.h"
#include "qx/forms/import_csv_dialog.h"
#include "qx/forms/statistics_dialog.h"
#include "qx/forms/table_dialog.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_requests.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/window/stock_pictures.h"
#include "table_dialog_test_support.h"

namespace {

using table_dialog_test::ScriptScope;

// Builds the statistics window from a request holding a caption and rows of name and value, then
// checks it at three stages. The first test inspects the built dialog without opening a window,
// the second opens it and ends it in four ways, and the last starts from an edit box's
// tab-separated report and goes through the hook table. Where a window opens, a script put in
// place beforehand looks at the dialog and posts what ends its run.
String stats_wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// Keeps just the low byte of each UTF-16 unit, which is enough for the plain ASCII texts compared
// here.
std::string stats_narrow(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) out += static_cast<char>(w.c_str_w()[i]);
  return out;
}

EditboxToolHooks::StatisticsDialog stats_request() {
  EditboxToolHooks::StatisticsDialog r;
  r.caption_w = stats_wide(L"Editbox Statistics");
  // The rows are not in alphabetical order, Words before Characters, so the sorted order expected
  // by the build test cannot come from the order of adding.
  r.rows.emplace_back(stats_wide(L"All/Words"), stats_wide(L"3"));
  r.rows.emplace_back(stats_wide(L"All/Characters"), stats_wide(L"17"));
  r.rows.emplace_back(stats_wide(L"Cursor/Column (starts at 0)"), stats_wide(L"4"));
  return r;
}

// The first column's texts in shown order, joined by '|'.
std::string stats_shown_names(TableDialog& d) {
  std::string out;
  for (int p = 0; p < d.table.row_count(); ++p) {
    if (p) out += "|";
    // positions turns a shown place into a row number, so the names come out as sorted, not as the
    // rows were added.
    out += stats_narrow(d.table.cell_text_w(d.table.positions[p], 0));
  }
  return out;
}

class StatisticsDialogTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    stdcontrols_install();
  }
};

TEST_F(StatisticsDialogTest, BuiltFromTheRequest) {
  TableDialog d;
  statistics_dialog_build(d, stats_request());
  EXPECT_EQ(stats_narrow(d.caption_w), "Editbox Statistics");
  EXPECT_EQ(std::string(d.settings_section.c_str()), "EditboxStats");
  EXPECT_EQ(d.settings_file, globals_ini_path());
  ASSERT_EQ(d.table.column_count(), 2);
  EXPECT_EQ(stats_narrow(d.table.column_name_w(0)), "Statistic");
  EXPECT_EQ(stats_narrow(d.table.column_name_w(1)), "Value");
  EXPECT_TRUE(d.table.column(1)->flags & COLUMN_NUMERIC_SORT);
  EXPECT_EQ(d.table.sort_column, 0);
  EXPECT_TRUE(d.table.sort_ascending);
  EXPECT_NE(d.table.corner_control(), nullptr);
  EXPECT_EQ(stats_shown_names(d), "All/Characters|All/Words|Cursor/Column (starts at 0)");
  ASSERT_EQ(d.buttons.size(), 2u);
  EXPECT_EQ(std::string(d.buttons[0]->text_get().c_str()), "Copy");
  EXPECT_EQ(d.buttons[0]->command_plain, 11021);
  EXPECT_EQ(std::string(d.buttons[0]->balloon_text.c_str()), "Copy the report text to the clipboard.");
  EXPECT_EQ(std::string(d.buttons[1]->text_get().c_str()), "Close");
  EXPECT_EQ(d.buttons[1]->command_plain, 11022);
}

TEST_F(StatisticsDialogTest, OnlyCopyAnswersTrue) {
  struct Case {
    const char* name;
    void (*act)(TableDialog&);
    bool answer;
  };
  const Case cases[] = {
      {"Copy", [](TableDialog& d) { d.command_post(table_dialog_command_ok); }, true},
      {"Close", [](TableDialog& d) { d.command_post(table_dialog_command_cancel); }, false},
      {"close box", [](TableDialog& d) { PostMessageW(d.hwnd, WM_CLOSE, 0, 0); }, false},
      {"double click on a row",
       [](TableDialog& d) {
         // Pumping and arranging come before the click is posted, so it is aimed at a table
         // already laid out.
         table_dialog_test::pump();
         d.arrange();
         table_dialog_test::double_click_post(d, 1, 0);
         table_dialog_test::pump();
         // A double click that ended the run would leave hwnd null, so Cancel is posted just when
         // the window is still open.
         if (d.hwnd) d.command_post(table_dialog_command_cancel);
       },
       false},
  };
  for (const Case& c : cases) {
    std::string caption;
    ScriptScope script([&](TableDialog& d) {
      caption = stats_narrow(d.caption_w);
      c.act(d);
    });
    EXPECT_EQ(statistics_dialog_show(nullptr, stats_request()), c.answer) << c.name;
    EXPECT_EQ(caption, "Editbox Statistics") << c.name;
  }
  // Its place in the globals INI file holds the window and the table.
  const std::string bytes = this->bytes(L"globals.ini");
  for (const char* key : {"[EditboxStats]", "WindowPosition=", "Widths="})
    EXPECT_NE(bytes.find(key), std::string::npos) << key << " in\n" << bytes;
}

// The edit box's statistics reach the window through the hook the
// start-up fills.
TEST_F(StatisticsDialogTest, TheEditBoxReportShownThroughTheHook) {
  // The install below overwrites entries in both global hook tables, so copies are taken first and
  // put back at the end; otherwise later tests would see the changed entries.
  EditboxToolHooks before = editbox_tool_hooks;
  DialogHooks dialogs_before = dialog_hooks;
  table_dialog_hooks_install();
  EXPECT_EQ(editbox_tool_hooks.statistics_dialog_run, &statistics_dialog_show);
  EXPECT_EQ(dialog_hooks.import_mapping_ask, &import_mapping_dialog_ask);
  EditboxControl box;
  std::string names, caption;
  ScriptScope script([&](TableDialog& d) {
    names = stats_shown_names(d);
    caption = stats_narrow(d.caption_w);
    d.command_post(table_dialog_command_cancel);
  });
  // The two lines with a tab become rows with the colon after the name dropped, the third yields
  // none, and sorting puts All/Lines before All/Words.
  box.statistics_show(stats_wide(L"All/Words:\t2\r\nAll/Lines:\t1\r\nno tab here\r\n"), L"Combobox Statistics");
  EXPECT_EQ(caption, "Combobox Statistics");
  EXPECT_EQ(names, "All/Lines|All/Words");
  editbox_tool_hooks = before;
  dialog_hooks = dialogs_before;
}

}  // namespace
