// "Customize toolbar" (11367) on the real main window: the toolbar's seam
// opens the Customize Toolbar dialog over the window; a row moved and OK
// keep the new order (saved under "ToolbarCustm"), an unticked item and
// Cancel leave the toolbar as it was.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "qx/composite/customize_toolbar.h"
#include "qx/system/ini_settings_store.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

// Takes its settings folder from a plain field, so a test can send the window's settings to a
// scratch folder. The field must be filled before the window is created.
class CustomizeMainWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return folder; }
  String folder;
};

// Plays the user of the dialog. Its state is static because the started hook is a plain function.
// SetUp resets only the run count and the owner, so a test must set both the step and the end
// command before it opens the dialog.
struct CustomizeScript {
  static inline std::function<void(CustomizeToolbarDialog&)> step;
  static inline int end_command = command_button_cancel;
  static inline int runs = 0;
  static inline WindowBase* owner = nullptr;
  static void started(CustomizeToolbarDialog& d) {
    ++runs;
    owner = d.owner;
    if (step) step(d);
    // A step may have destroyed the dialog, so the pointer is checked before a member is read
    // through it.
    if (WindowBase::is_alive(&d) && d.hwnd) d.on_command(end_command, 0);
  }
};

class CsvToolbarCustomizeTest : public CsvWindowTest<CustomizeMainWindow> {
 protected:
  CsvToolbarCustomizeTest() { show_window = true; }
  void before_create() override { w.folder = path_from_wide(folder_.path().c_str()); }
  void SetUp() override {
    CsvWindowTest<CustomizeMainWindow>::SetUp();
    // The default ini file and the two dialog hooks are global state, so the old values are kept
    // here and put back in TearDown.
    previous_ini_ = ini_settings_default_file();
    ini_settings_default_file_set(String(folder_.file_ansi("globals.ini").c_str()));
    previous_dialog_ = toolbar_customize_dialog_set(customize_toolbar_dialog_run);
    previous_started_ = customize_toolbar_started_set(CustomizeScript::started);
    CustomizeScript::runs = 0;
    CustomizeScript::owner = nullptr;
  }
  void TearDown() override {
    customize_toolbar_started_set(previous_started_);
    toolbar_customize_dialog_set(previous_dialog_);
    ini_settings_default_file_set(previous_ini_);
    CsvWindowTest<CustomizeMainWindow>::TearDown();
  }

  // The toolbar's "Custm" key as the window saves it.
  std::string saved_custm() {
    String path(folder_.file_ansi("main.ini").c_str());
    INI_SettingsStore store(path);
    store.writing = true;
    w.exchange_settings(store, 0);
    wchar_t buffer[2048] = {};
    GetPrivateProfileStringW(L"Toolbar", L"ToolbarCustm", L"<none>", buffer, 2048,
                             folder_.file(L"main.ini").c_str());
    std::wstring text(buffer);
    // Narrowing character by character is enough here, as the value compared is plain digits and
    // commas.
    return std::string(text.begin(), text.end());
  }

  ScratchFolder folder_;

 private:
  String previous_ini_;
  ToolbarCustomizeDialog previous_dialog_ = nullptr;
  CustomizeToolbarStarted previous_started_ = nullptr;
};

TEST_F(CsvToolbarCustomizeTest, MovedRowAndOkIsKeptAndSaved) {
  ASSERT_GE(w.toolbar.items.count, 2);
  EXPECT_EQ(saved_custm(), "");
  int rows = 0;
  CustomizeScript::step = [&rows](CustomizeToolbarDialog& d) {
    rows = d.table.row_count();
    // Rows 0 and 1 trade places, so the order starts 1, 0. A failed ASSERT leaves only this
    // lambda; the dialog is still ended by the hook.
    ASSERT_TRUE(d.table.move_row(0, 1, 0));
  };
  CustomizeScript::end_command = command_button_ok;
  EXPECT_TRUE(w.on_command(CSV_MainWindow::command_toolbar_customize, 0));
  EXPECT_EQ(CustomizeScript::runs, 1);
  EXPECT_EQ(CustomizeScript::owner, static_cast<WindowBase*>(&w));
  EXPECT_EQ(rows, w.toolbar.items.count);
  ASSERT_EQ(w.toolbar.order.count, w.toolbar.items.count);
  EXPECT_EQ(*w.toolbar.order.at(0), 1);
  EXPECT_EQ(*w.toolbar.order.at(1), 0);
  const std::string custm = saved_custm();
  // Searching backwards from position 0 can match only at the start, so this is a "starts with"
  // test.
  EXPECT_EQ(custm.rfind("1,", 0), 0u) << custm;
}

TEST_F(CsvToolbarCustomizeTest, UntickedAndCancelLeavesTheToolbar) {
  // Notes that the untick reaches the toolbar while the dialog is still open, so Cancel has to put
  // the old flags back.
  bool hidden_during = false;
  // The first item shown (the natural order: row = item index).
  int shown = 0;
  while (shown < w.toolbar.items.count && w.toolbar.item_get(shown)->is_hidden()) ++shown;
  ASSERT_LT(shown, w.toolbar.items.count);
  const uint32_t flags_before = w.toolbar.item_flags_get(shown);
  CustomizeScript::step = [&](CustomizeToolbarDialog& d) {
    ASSERT_EQ(d.table.row_data(shown), shown);
    d.table.cell_checked_change(shown, customize_column_visible, false);
    hidden_during = w.toolbar.item_get(shown)->is_hidden();
  };
  CustomizeScript::end_command = command_button_cancel;
  EXPECT_TRUE(w.on_command(CSV_MainWindow::command_toolbar_customize, 0));
  EXPECT_EQ(CustomizeScript::runs, 1);
  EXPECT_TRUE(hidden_during);
  EXPECT_EQ(w.toolbar.item_flags_get(shown), flags_before);
  EXPECT_EQ(w.toolbar.order.count, 0);
  EXPECT_EQ(saved_custm(), "");
}

}  // namespace
