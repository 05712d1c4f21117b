// The text window: UTF-16 texts by their mark, the buttons of its options,
// a feature button's command as the result, the empty view, the size rules
// and the copy opened in an external editor (deleted at restart, else at
// exit).
#include <fstream>
#include <iterator>

#include "box_fixture.h"
#include "qx/stdcontrols/text_window.h"
#include "qx/system/program_entry.h"
#include "qx/window/keyboard_input.h"

namespace {

// Takes the place of the shell and of the deletion at restart, so no editor is started and nothing
// is registered with the system. Opening always reports success and keeps the path; the restart
// request is counted and answered with restart_ok. The state is static because the functions are,
// so SetUp() resets it for each test.
struct Opened {
  static inline std::vector<std::wstring> paths;
  static inline bool restart_ok = true;
  static inline int restart_asked = 0;
  static bool open(const String& path) {
    paths.emplace_back(path.c_str_w(), path.length_w());
    return true;
  }
  static bool restart(const String&) {
    ++restart_asked;
    return restart_ok;
  }
};

class TextWindowTest : public BoxTest {
 protected:
  void SetUp() override {
    BoxTest::SetUp();
    Opened::paths.clear();
    Opened::restart_ok = true;
    Opened::restart_asked = 0;
    PopupServices services;
    services.shell_open = Opened::open;
    services.restart_delete = Opened::restart;
    popup_services_set(&services);
  }
  // The length is given because the texts hold zero bytes, at which a plain C string would end.
  static String bytes(const char* data, int n) {
    String s;
    s.assign(data, n);
    return s;
  }
};

// Binary mode keeps the bytes as they are on disk, without line-end translation. A file that can't
// be opened gives an empty string.
std::string file_bytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(TextWindowTest, AMarkedTextShowsAsUtf16WithoutTheMark) {
  TextWindow w;
  // FF FE 48 00 69 00 is the mark followed by "Hi". The 6 passed below leaves out the terminating
  // zero that the array also holds.
  const char marked[] = "\xFF\xFEH\0i\0";
  w.setup(nullptr, "Text", bytes(marked, 6), 0);
  EXPECT_EQ(w.text_control.text_mode(), editbox_mode_utf16);
  EXPECT_EQ(wide(w.text_control.text_w()), L"Hi");
  w.close(close_no_ask);
}

TEST_F(TextWindowTest, PrintAloneGivesPrintAndTheMenuButton) {
  TextWindow w;
  w.setup(nullptr, "Text", String("Some text"), text_window_print_button);
  ASSERT_EQ(w.feature_buttons.size(), 2u);
  EXPECT_EQ(w.feature_buttons[0]->command_plain, text_command_print);
  EXPECT_EQ(narrow(w.feature_buttons[0]->balloon_title), "Print");
  EXPECT_EQ(narrow(w.feature_buttons[0]->balloon_text), "Print the text.");
  EXPECT_EQ(w.feature_buttons[1]->command_plain, text_command_menu);
  EXPECT_EQ(w.feature_buttons[1]->glyph, text_menu_glyph);
  // The shortcuts don't depend on the buttons: select all, speak and save as are found although
  // only the print button was asked for.
  EXPECT_EQ(w.accelerator_find('A', input_ctrl), text_command_select_all);
  EXPECT_EQ(w.accelerator_find('P', input_ctrl), text_command_print);
  EXPECT_EQ(w.accelerator_find('S', input_shift | input_alt), text_command_speak);
  EXPECT_EQ(w.accelerator_find('S', input_ctrl | input_shift), text_command_save_as);
  w.close(close_no_ask);
}

TEST_F(TextWindowTest, AFeatureButtonsCommandBecomesTheResult) {
  TextWindow w;
  w.setup(nullptr, "Text", String("Some text"), text_window_exit_button);
  // INT_MIN leaves the choice of the command to the window, which uses the number of feature
  // buttons including the new one. The backtick in the caption does not show in the balloon title.
  ButtonControl* mine = w.feature_button_add("`Again", INT_MIN, "Run again.", nullptr, nullptr);
  EXPECT_EQ(mine->command_plain, 3);  // the count after the append
  EXPECT_EQ(narrow(mine->balloon_title), "Again");
  // Posted before run(), so that run() has a command to end on and needs no user to press the
  // button.
  w.command_post(3);
  EXPECT_EQ(w.run(), 3);
}

TEST_F(TextWindowTest, AnEmptyViewShowsNothing) {
  EXPECT_EQ(text_view_show(nullptr, "Empty", String(""), nullptr, text_window_keep_open), nullptr);
  TextWindow* open_view = text_view_show(nullptr, "Full", String("x"), nullptr, text_window_keep_open);
  ASSERT_NE(open_view, nullptr);
  EXPECT_NE(open_view->hwnd, nullptr);
  // A view kept open is returned to the caller, who deletes it here. For the empty text above
  // there is no window to delete.
  delete open_view;
}

TEST_F(TextWindowTest, LongTextsAreWideAndShortOnesKeepFourLines) {
  std::string many;
  for (int i = 0; i < 30; ++i) many += "line\r\n";
  TextWindow tall;
  tall.setup(nullptr, "Tall", String(many.c_str()), 0);
  // The lines are only four characters long, so a width of 70 characters can't come from the
  // widest line.
  EXPECT_GE(tall.client_width(), static_cast<int>(70 * tall.control_char_width()));
  tall.close(close_no_ask);

  TextWindow low;
  low.setup(nullptr, "Low", String("one"), 0);
  EXPECT_GE(low.client_height(), low.min_text_height());
  // Resizing does not go below four lines either.
  RECT r;
  GetWindowRect(low.hwnd, &r);
  // Asks for an outer height of 10 pixels, far less than four lines, at the same width. SWP_NOMOVE
  // makes the position of 0,0 count for nothing.
  SetWindowPos(low.hwnd, nullptr, 0, 0, r.right - r.left, 10, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_GE(low.client_height(), low.min_text_height());
  low.close(close_no_ask);
}

TEST_F(TextWindowTest, NoWrapAddsTheHorizontalBar) {
  std::string text;
  for (int i = 0; i < 8; ++i) text += "a line of text\r\n";
  TextWindow wrapped, unwrapped;
  wrapped.setup(nullptr, "T", String(text.c_str()), 0);
  unwrapped.setup(nullptr, "T", String(text.c_str()), text_window_no_wrap);
  // Both windows have the same short-lined text and differ only in the option, so the difference
  // in height is the scroll bar alone.
  EXPECT_EQ(unwrapped.client_height() - wrapped.client_height(), GetSystemMetrics(SM_CYHSCROLL));
  wrapped.close(close_no_ask);
  unwrapped.close(close_no_ask);
}

TEST_F(TextWindowTest, TheExternalCopyIsMarkedDeletedAtRestartElseAtExitAndOpened) {
  for (bool restart_ok : {true, false}) {
    Opened::restart_ok = restart_ok;
    Opened::paths.clear();
    // Other files may already be listed for deletion at exit, so only the growth of the count is
    // compared: 0 when the restart request succeeds, 1 when it is refused.
    int at_exit = exit_delete_count_w();
    TextWindow w;
    const char marked[] = "\xFF\xFEO\0k\0";
    w.setup(nullptr, "Text", bytes(marked, 6), 0);
    EXPECT_TRUE(w.on_command(text_command_external, 0));
    ASSERT_EQ(Opened::paths.size(), 1u);
    std::wstring path = Opened::paths[0];
    EXPECT_EQ(path.substr(path.size() - 4), L".txt");
    // The mark that is dropped from the shown text is present in the file.
    EXPECT_EQ(file_bytes(path), std::string("\xFF\xFEO\0k\0", 6));
    EXPECT_EQ(exit_delete_count_w() - at_exit, restart_ok ? 0 : 1);
    w.close(close_no_ask);
    // The restart deletion is only simulated and the other waits for the program's exit, so the
    // test removes the file itself.
    DeleteFileW(path.c_str());
  }
  // The count is not reset inside the loop: one request in each of the two passes, whatever the
  // answer was.
  EXPECT_EQ(Opened::restart_asked, 2);
}

}  // namespace
