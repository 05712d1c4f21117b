// The editor program driven by a user's keys and mouse on a real display
// (run by tests/support/xvfb_gtest_run.sh: Xvfb, Wine's X11 driver, a
// virtual desktop): the program is started from this program's folder on a
// file of the test, driven through the system's input queue, and read back
// through what a user sees (the active and the focused window, the windows
// that show) and the saved bytes.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "tests/editor/programs/program_driver.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/user_drive.h"

namespace {

using namespace user_drive;

const wchar_t program_file[] = L"tabrellex.exe";
const wchar_t main_class[] = L"Tabrelle Window Class";

class UserInput : public ::testing::Test {
 protected:
  void SetUp() override { program_driver::settings_file_ensure(); }

  void TearDown() override {
    // A failed drive leaves the screen it ended on beside the test program.
    if (HasFailure()) {
      const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
      std::string name = test ? test->name() : "drive";
      screen_save(own_folder() + L"failed_" + std::wstring(name.begin(), name.end()) + L".bmp");
    }
    if (window && IsWindow(window)) PostMessageW(window, WM_CLOSE, 0, 0);
    if (editor) editor->wait_exit(5000);
  }

  // Starts the program on a file of these bytes (typed.csv of the scratch
  // folder) and waits until its window shows the file, in front and idle.
  bool start(const std::string& bytes) {
    path = files.file(L"typed.csv");
    if (!ScratchFolder::write(path, bytes)) return failed("the file could not be written");
    editor = std::make_unique<Program>(program_file, L"\"" + path + L"\"");
    if (!editor->started()) return failed("the program did not start");
    window = editor->window_wait(main_class);
    if (!window) return failed("the window did not show");
    if (!wait_until([&] { return window_title(window).find(L"typed.csv") != std::wstring::npos; }))
      return failed("the window did not open the file");
    if (!bring_to_front(window)) return failed("the window did not come to the front");
    return idle_wait(window) || failed("the program did not become idle");
  }

  static bool failed(const char* what) {
    ADD_FAILURE() << what;
    return false;
  }

  // The file's bytes once they are the wanted ones; the last bytes read
  // when they did not become so within the limit.
  std::string saved_wait(const std::string& wanted, DWORD limit_ms = wait_limit_ms) const {
    std::string now;
    wait_until(
        [&] {
          now = ScratchFolder::read(path);
          return now == wanted;
        },
        limit_ms);
    return now;
  }

  ScratchFolder files;
  std::wstring path;
  std::unique_ptr<Program> editor;
  HWND window = nullptr;
};

// Started on a file and brought to the front, the program's window is the
// active one with the focus, and the keys reach it: Alt+F4 closes it, with
// nothing to ask, and the program ends with 0.
TEST_F(UserInput, StartsActiveAndAltF4EndsIt) {
  ASSERT_TRUE(start("a,b\r\n1,2\r\n"));
  EXPECT_TRUE(active_and_focused_wait(window));
  key(VK_F4, key_alt);
  EXPECT_EQ(editor->wait_exit(), 0u);
}

}  // namespace
