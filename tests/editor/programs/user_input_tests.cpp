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

#include "tests/editor/programs/user_input_fixture.h"
#include "tests/support/user_drive.h"

namespace {

using namespace user_drive;

class UserInput : public UserInputFixture {
 protected:
  // The toolbar's Create Column button, from the corner of the window (as
  // wide as the screen): its picture below the menu bar.
  static constexpr POINT create_column_button{347, 62};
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

// File > Open through the system's Open dialog (Ctrl+O, the file's path
// typed, Enter): the file opens in a new tab, and then the window is active
// again with the focus (the thread's active and focus window), so that the
// keys reach it without a click: Ctrl+O opens the dialog again, and after
// Escape the window is active again too.
TEST_F(UserInput, AfterTheOpenDialogTheWindowIsActiveWithTheFocus) {
  ASSERT_TRUE(start("a,b\r\n1,2\r\n"));
  std::wstring other = files.file(L"other.csv");
  ASSERT_TRUE(ScratchFolder::write(other, "x,y\r\n3,4\r\n"));
  key('O', key_ctrl);
  HWND dialog = editor->window_wait(L"#32770");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(wait_until([&] { return thread_focus(dialog).active == dialog; }));
  type_text(other);
  key(VK_RETURN);
  ASSERT_TRUE(window_gone_wait(dialog));
  ASSERT_TRUE(wait_until([&] { return window_title(window).find(L"other.csv") != std::wstring::npos; }));
  ThreadFocus after{};
  EXPECT_TRUE(wait_until([&] {
    after = thread_focus(window);
    return after.active == window && after.focus == window;
  })) << "active " << after.active << ", focus " << after.focus << ", window " << window;
  key('O', key_ctrl);
  dialog = editor->window_wait(L"#32770");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(wait_until([&] { return thread_focus(dialog).active == dialog; }));
  key(VK_ESCAPE);
  ASSERT_TRUE(window_gone_wait(dialog));
  EXPECT_TRUE(active_and_focused_wait(window));
}

// A dialog opens with the focus on its field: "Create Column" (from the
// toolbar) takes the typed name into its Name field, Enter presses OK, and
// the new column is in the file that Ctrl+S saves. A second one ends with
// Escape and changes nothing.
TEST_F(UserInput, CreateColumnTakesTheTypedNameAndEnterAndEscape) {
  ASSERT_TRUE(start("a,b\r\n1,2\r\n"));
  click_at(on_window(create_column_button));
  HWND dialog = editor->window_wait(main_class, L"Create Column");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(active_and_focused_wait(dialog));
  // The Name field has the focus: the dialog shows its caret.
  ASSERT_TRUE(wait_until([&] { return thread_focus(dialog).caret == dialog; })) << "no focused field";
  Sleep(user_look_ms);
  type_text(L"Zed");
  idle_wait(dialog);
  key(VK_RETURN);
  EXPECT_TRUE(window_gone_wait(dialog)) << "Enter did not end the dialog with the typed name";
  EXPECT_TRUE(active_and_focused_wait(window));
  key('S', key_ctrl);
  std::string saved =
      saved_when(path, [](const std::string& now) { return now.find("Zed") != std::string::npos; });
  EXPECT_NE(saved.find("Zed"), std::string::npos) << saved;
  click_at(on_window(create_column_button));
  dialog = editor->window_wait(main_class, L"Create Column");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(active_and_focused_wait(dialog));
  Sleep(user_look_ms);
  key(VK_ESCAPE);
  EXPECT_TRUE(window_gone_wait(dialog));
  EXPECT_TRUE(active_and_focused_wait(window));
}

}  // namespace
