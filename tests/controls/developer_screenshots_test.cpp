// The screenshot series: the two steps run at the default place, and the
// placement, the settings and the skin come back afterwards.
#include <string>
#include <vector>

#include "control_fixture.h"
#include "qx/controls/developer_hooks.h"

namespace {

// The hooks are plain functions without an object of their own, so what they record has to be
// static.
struct ShotLog {
  static inline std::vector<std::string> log;
  static inline std::wstring written;
  // Keeps the path and writes no file. load then compares its own path with this one and logs
  // "same" when the series reads back the settings it had written out.
  static void write(const String& path) {
    written = path.c_str_w();
    log.push_back("settings written");
  }
  static void load(const String& path, int flags) {
    log.push_back(std::string("settings loaded ") + (path.c_str_w() == written ? "same " : "other ") +
                  std::to_string(flags));
  }
  static String skin() { return String("Steel"); }
  static void skin_switch(const String& name) { log.push_back(std::string("skin ") + name.c_str()); }
};

class ShotWindow : public FormWindow {
 public:
  std::vector<RECT> during;
  // Records where the window stands while the first step runs, since the place is changed back
  // before the test can look.
  void screenshot_step_first() override {
    ShotLog::log.push_back("first");
    RECT r;
    GetWindowRect(hwnd, &r);
    during.push_back(r);
  }
  void screenshot_step_second() override { ShotLog::log.push_back("second"); }
  void position_reset() override {
    ShotLog::log.push_back("reset");
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
};

TEST_F(ControlTest, ScreenshotsRestorePlacementSettingsAndSkin) {
  // The log is static and would still hold the entries of an earlier run.
  ShotLog::log.clear();
  DeveloperHooks hooks;
  hooks.settings_write = ShotLog::write;
  hooks.settings_load = ShotLog::load;
  hooks.skin_name = ShotLog::skin;
  hooks.skin_switch = ShotLog::skin_switch;
  // The earlier hooks come back as the result and are installed again at the end, so later tests
  // don't call into ShotLog.
  DeveloperHooks before = developer_hooks_set(&hooks);
  ShotWindow w;
  open(w);
  // The window starts away from the corner that position_reset moves it to. Otherwise a series
  // that forgot to restore the place would pass.
  SetWindowPos(w.hwnd, nullptr, 120, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT start;
  GetWindowRect(w.hwnd, &start);
  FormWindow::screenshots_take(&w);
  // The order matters: the settings are written before the steps run and loaded after both, and
  // the skin is switched back last.
  EXPECT_EQ(ShotLog::log, (std::vector<std::string>{"reset", "settings written", "first", "second",
                                                    "settings loaded same 65536", "skin Steel"}));
  ASSERT_EQ(w.during.size(), 1u);
  EXPECT_EQ(w.during[0].left, 0);
  RECT end;
  GetWindowRect(w.hwnd, &end);
  EXPECT_EQ(end.left, start.left);
  EXPECT_EQ(end.top, start.top);
  EXPECT_EQ(GetFileAttributesW(ShotLog::written.c_str()), INVALID_FILE_ATTRIBUTES);
  developer_hooks_set(&before);
  w.close(close_no_ask);
}

}  // namespace
