// Closing running programs: which records match a window, and the
// installer's own windows left alone.
#include <gtest/gtest.h>

#include "installer/close_programs.h"
#include "installer/installer_globals.h"
#include "tests/installer/installer_test_support.h"

namespace {

AutoCloseEntry entry(const char* window_class, const char* title, uint8_t mode = 0, uint8_t pass = 1) {
  AutoCloseEntry e;
  e.window_class.assign(window_class);
  e.window_title.assign(title);
  e.program.assign("Tabby");
  e.mode = mode;
  e.pass_mask = pass;
  return e;
}

struct MatchCase {
  const char* record_class;
  const char* record_title;
  const char* window_class;  // null: the class could not be read
  const char* window_title;
  bool matches;
};

TEST(CloseProgramsMatch, ClassAndTitleRules) {
  const MatchCase cases[] = {
      {"", "", "TabbyMain", "Tabby", false},
      {"", "", nullptr, "", false},
      {"TabbyMain", "", "TabbyMain", "x", true},
      {"TabbyMain", "", "tabbymain", "x", false},
      {"TabbyMain", "", "TabbyMainX", "x", false},
      {"*Main", "", "TabbyMainX", "x", true},
      {"*main", "", "TabbyMainX", "x", false},
      {"", "Tabby - a.csv", "Any", "Tabby - a.csv", true},
      {"", "*a.csv", "Any", "Tabby - a.csv", true},
      {"", "*b.csv", "Any", "Tabby - a.csv", false},
      {"TabbyMain", "*a.csv", "TabbyMain", "Tabby - a.csv", true},
      {"TabbyMain", "*b.csv", "TabbyMain", "Tabby - a.csv", false},
      {"Other", "*a.csv", "TabbyMain", "Tabby - a.csv", false},
      {"TabbyMain", "", nullptr, "x", true},
      {"TabbyMain", "*a.csv", nullptr, "Tabby - b.csv", false},
  };
  for (const MatchCase& c : cases) {
    AutoCloseEntry e = entry(c.record_class, c.record_title);
    String window_class(c.window_class ? c.window_class : "");
    EXPECT_EQ(e.matches(c.window_class ? &window_class : nullptr, String(c.window_title)), c.matches)
        << c.record_class << " / " << c.record_title << " against " << (c.window_class ? c.window_class : "(none)")
        << " / " << c.window_title;
  }
}

class ClosePrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    setup_script.construct();
    installer_settings.construct();
  }
  void TearDown() override {
    setup_script.destroy();
    installer_settings.destroy();
  }
};

TEST_F(ClosePrograms, EmptyListDoesNothing) { EXPECT_EQ(close_programs(CLOSE_PASS_INSTALL), 0); }

LRESULT CALLBACK counting_window(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CLOSE) {
    SetWindowLongPtrW(window, GWLP_USERDATA, GetWindowLongPtrW(window, GWLP_USERDATA) + 1);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

TEST_F(ClosePrograms, OwnWindowsAreLeftAlone) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = counting_window;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TabbyCloseTestOwn";
  RegisterClassW(&wc);
  HWND window = CreateWindowW(L"TabbyCloseTestOwn", L"Tabby own window", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                              nullptr, wc.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  for (uint8_t mode : {CLOSE_MODE_POST_CLOSE, CLOSE_MODE_TERMINATE})
    setup_script->close_list.add(entry("TabbyCloseTestOwn", "", mode, CLOSE_PASS_INSTALL | CLOSE_PASS_UNINSTALL));
  EXPECT_EQ(close_programs(CLOSE_PASS_INSTALL), 1);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0);
  DestroyWindow(window);
  UnregisterClassW(L"TabbyCloseTestOwn", wc.hInstance);
}

}  // namespace
