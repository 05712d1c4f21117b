// The CSV main window after the interface editor restored every interface
// default: with the framework's developer flag ("AtOrvantis" in the
// globals file) on, a reordered, re-shown and regrouped toolbar returns to
// its default order, visibility and group ends; with the flag off it stays
// as the user left it.
#include <windows.h>

#include <string>
#include <tuple>
#include <vector>

#include "editor/csv_main_window.h"
#include "qx/forms/qx_config.h"
#include "qx/ifedit/skin_element_page.h"
#include "qx/system/ini_profile.h"
#include "qx/system/path_text.h"
#include "qx/window/key_tables.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/scratch_folder.h"

namespace {

class ToolbarDefaultsWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
};

String toolbar_test_wide(const std::wstring& text) {
  String s;
  s.assign_w(text.c_str());
  return s;
}

// One shown position of the toolbar: command, hidden, group end.
using Slot = std::tuple<int, bool, bool>;

class MainWindowDefaultsTest : public CsvWindowTest<ToolbarDefaultsWindow> {
 protected:
  // The toolbar's whole catalogue needs the key names and the program's
  // pictures.
  static void SetUpTestSuite() {
    CsvWindowFixtureBase::SetUpTestSuite();
    key_tables_fill();
    program_pictures_load();
  }
  void before_create() override { show_window = true; }
  void TearDown() override {
    config_folders_set(String(), String());
    at_orvantis_forget();
    CsvWindowTest<ToolbarDefaultsWindow>::TearDown();
  }
  // The framework's user folder in scratch, its globals file with the flag.
  void developer_flag_set(bool on) {
    std::wstring user = folder_.file(L"user");
    CreateDirectoryW(user.c_str(), nullptr);
    config_folders_set(path_from_wide(toolbar_test_wide(user), 0),
                       path_from_wide(toolbar_test_wide(folder_.path()), 0));
    std::string text = std::string("[Quillox]\r\nAtOrvantis=") + (on ? "1" : "0") + "\r\n";
    std::wstring globals = user + L"\\globals.ini";
    HANDLE h = CreateFileW(globals.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(h);
    ini_flush_cache(toolbar_test_wide(globals));
    at_orvantis_forget();
  }
  std::vector<Slot> layout() {
    std::vector<Slot> out;
    for (int p = 0; p < w.toolbar.items.count; ++p) {
      ToolItem* item = w.toolbar.item_in_order(p);
      if (!item) continue;
      out.emplace_back(item->command, (item->flags & tool_hidden) != 0, (item->flags & tool_group_end) != 0);
    }
    return out;
  }
  // The user's own arrangement: the items in reverse order, each one's
  // visibility turned over, no group ends.
  void rearrange() {
    std::string text;
    for (int i = w.toolbar.items.count - 1; i >= 0; --i) {
      bool hidden = (w.toolbar.item_get(i)->flags & tool_hidden) != 0;
      // An entry's value: bit 0 hidden, bit 1 group end.
      text += std::to_string(i) + "," + (hidden ? "0" : "1") + (i ? ";" : "");
    }
    w.toolbar.custom_order_parse(text.c_str());
  }

  ScratchFolder folder_;
};

TEST_F(MainWindowDefaultsTest, ToolbarReturnsToItsDefaultsOnlyWithTheDeveloperFlag) {
  const std::vector<Slot> defaults = layout();
  ASSERT_GT(defaults.size(), 10u);
  for (bool on : {false, true}) {
    developer_flag_set(on);
    ASSERT_EQ(at_orvantis_get(), on);
    rearrange();
    const std::vector<Slot> custom = layout();
    ASSERT_NE(custom, defaults);
    // As "Load all defaults" ends: every live top-level window is told.
    interface_defaults_announce();
    EXPECT_EQ(layout(), on ? defaults : custom) << "developer flag " << on;
    w.toolbar.defaults_restore();
  }
}

}  // namespace
