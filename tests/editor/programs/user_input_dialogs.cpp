// The editor program's dialogs and balloons driven by a user's keys and
// mouse on a real display (run with the other drives of
// tabrellex_user_input_tests): each dialog opens with a focused control, so
// that typed text, Enter, Escape and Tab reach it without a click; a
// message box closes with Return; a balloon shown over a button lets the
// click through to it, and none shows with balloon help switched off. Read
// back through the active and focused window, the caret, the windows that
// show, the clipboard and the saved bytes.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/editor/programs/user_input_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/user_drive.h"

namespace {

using namespace user_drive;

// Commands of the main window that open what the drives look at, where
// no key of their own reaches it.
constexpr WPARAM command_calculator = 11155;
constexpr WPARAM command_file_properties = 16205;
constexpr WPARAM command_export_html = 16215;
constexpr WPARAM command_show_balloon_help = 14018;

constexpr wchar_t balloon_class[] = L"Quillox Balloon Help";
constexpr wchar_t tool_class[] = L"Quillox Window/W";

class DialogKeys : public UserInputFixture {
 protected:
  // A dialog of the program once it shows, active with the focus, and a
  // user has looked at it; null when it did not show.
  HWND dialog_wait(const wchar_t* title) {
    HWND dialog = editor->window_wait(main_class, title, 10000);
    if (!dialog) return nullptr;
    if (!active_and_focused_wait(dialog)) return nullptr;
    Sleep(user_look_ms);
    return dialog;
  }

  // The dialog ended and the main window is active with the focus again.
  bool ended_back_in_main(HWND dialog) {
    return window_gone_wait(dialog, 10000) && active_and_focused_wait(window, 10000);
  }

  bool caret_in(HWND w) const { return thread_focus(w).caret == w; }

  // File > New file, through the menu's own letters.
  void new_file_keys() const {
    key('F', key_alt);
    idle_wait(window);
    key('N');
  }

  // Table > Jump to row: the menu's fifth entry.
  void jump_to_row_keys() const {
    key('A', key_alt);
    idle_wait(window);
    std::vector<INPUT> in;
    for (int i = 0; i < 4; ++i) chord_add(in, VK_DOWN);
    chord_add(in, VK_RETURN);
    input_send(in);
  }
};

// "New File" (File > New file) opens with its first field focused: Enter
// presses OK (its only button), also after Tab into the next combo box,
// and Escape ends it; each time the new file, which has no column yet,
// asks for its first one next ("Create Column", ended with Escape).
TEST_F(DialogKeys, NewFileEnterPressesOkAlsoAfterTabAndEscapeEndsIt) {
  ASSERT_TRUE(start("a,b\r\n1,2\r\n"));
  const struct {
    const char* how;
    std::vector<WORD> keys;
  } cases[] = {{"Enter", {VK_RETURN}}, {"Tab, Enter", {VK_TAB, VK_RETURN}}, {"Escape", {VK_ESCAPE}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_TRUE(active_and_focused_wait(window));
    new_file_keys();
    HWND dialog = dialog_wait(L"New File");
    ASSERT_NE(dialog, nullptr);
    for (WORD k : c.keys) {
      key(k);
      idle_wait(dialog);
    }
    EXPECT_TRUE(window_gone_wait(dialog, 10000)) << "the keys did not end it";
    if (IsWindowVisible(dialog)) PostMessageW(dialog, WM_CLOSE, 0, 0);
    ASSERT_TRUE(window_gone_wait(dialog, 10000));
    HWND first_column = dialog_wait(L"Create Column");
    ASSERT_NE(first_column, nullptr) << "the new file did not ask for its first column";
    key(VK_ESCAPE);
    EXPECT_TRUE(ended_back_in_main(first_column));
  }
}

// File Properties: Tab walks its controls in order (character set,
// separator, newline, "No column names", "Delimit all cells"), Space checks
// the box reached, and Enter presses OK (the dialog has no default
// button): the save quotes every cell.
TEST_F(DialogKeys, FilePropertiesTabWalksInOrderAndEnterPressesOk) {
  ASSERT_TRUE(start("a,b\r\n1,2\r\n"));
  PostMessageW(window, WM_COMMAND, command_file_properties, 0);
  HWND dialog = dialog_wait(L"File Properties");
  ASSERT_NE(dialog, nullptr);
  std::vector<INPUT> in;
  for (int i = 0; i < 4; ++i) chord_add(in, VK_TAB);
  chord_add(in, VK_SPACE);
  ASSERT_TRUE(input_send(in));
  ASSERT_TRUE(idle_wait(dialog));
  key(VK_RETURN);
  ASSERT_TRUE(ended_back_in_main(dialog)) << "Enter did not press OK";
  key('S', key_ctrl);
  const std::string quoted = "\"a\",\"b\"\r\n\"1\",\"2\"\r\n";
  EXPECT_EQ(saved_wait(quoted, 10000), quoted);
}

// "Jump To Row" takes the typed number into its field without a click and
// Enter jumps: the cell typed into next is in row 25.
TEST_F(DialogKeys, JumpToRowTakesTypedDigitsAndEnterJumps) {
  std::string bytes = "n\r\n";
  for (int i = 1; i <= 30; ++i) bytes += std::to_string(i) + "\r\n";
  ASSERT_TRUE(start(bytes));
  jump_to_row_keys();
  HWND dialog = dialog_wait(L"Jump To Row");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(wait_until([&] { return caret_in(dialog); }, 5000)) << "no focused field";
  type_text(L"25");
  ASSERT_TRUE(idle_wait(dialog));
  key(VK_RETURN);
  ASSERT_TRUE(ended_back_in_main(dialog)) << "Enter did not jump";
  // The focus cell is row 25's: Enter edits it, and the typed text is saved.
  std::vector<INPUT> in;
  chord_add(in, VK_RETURN);
  ASSERT_TRUE(input_send(in));
  ASSERT_TRUE(idle_wait(window));
  in.clear();
  chord_add(in, 'A', key_ctrl);
  chord_add(in, 'Q', key_shift);
  chord_add(in, VK_TAB);
  chord_add(in, 'S', key_ctrl);
  ASSERT_TRUE(input_send(in));
  std::string wanted = bytes;
  wanted.replace(wanted.find("\r\n25\r\n") + 2, 2, "Q");
  EXPECT_EQ(saved_wait(wanted, 10000), wanted);
}

// Escape ends every dialog, and the main window has the focus again.
TEST_F(DialogKeys, EscapeCancelsEachDialog) {
  std::string bytes = "a,b\r\n1,2\r\n3,4\r\n";
  ASSERT_TRUE(start(bytes));
  struct Case {
    const wchar_t* title;
    std::function<void()> open;
  };
  const Case cases[] = {
      {L"Jump To Row", [&] { jump_to_row_keys(); }},
      {L"File Properties", [&] { PostMessageW(window, WM_COMMAND, command_file_properties, 0); }},
      {L"Export HTML", [&] { PostMessageW(window, WM_COMMAND, command_export_html, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title, c.title + wcslen(c.title)));
    ASSERT_TRUE(active_and_focused_wait(window));
    c.open();
    HWND dialog = dialog_wait(c.title);
    ASSERT_NE(dialog, nullptr) << "did not open";
    key(VK_ESCAPE);
    EXPECT_TRUE(ended_back_in_main(dialog)) << "Escape did not end it";
    if (IsWindowVisible(dialog)) PostMessageW(dialog, WM_CLOSE, 0, 0);
    window_gone_wait(dialog, 10000);
  }
}

// The export's saved choice put back to its first use's ("Export to
// clipboard"): an export to a file saves the other one, with which the
// dialog opens next time. False when it could not be written.
bool export_choice_first_use() {
  std::wstring settings = program_driver::editor_settings_file();
  std::string text = ScratchFolder::read(settings);
  const std::string to_file = "<ExportHTMLTo>0</ExportHTMLTo>";
  size_t at = text.find(to_file);
  if (at == std::string::npos) return true;
  text.replace(at, to_file.size(), "<ExportHTMLTo>1</ExportHTMLTo>");
  return ScratchFolder::write(settings, text);
}

// Export HTML to a file, from the keyboard: from the first use's choice
// ("Export to clipboard", focused), Tab reaches "Export to file", Space
// chooses it and Tab reaches the path field; the typed path and Enter
// export, and the report of success closes with Return; then the main
// window has the focus again. The keys are the same every time: the dialog
// opens with the choice the settings give.
TEST_F(DialogKeys, ExportReportClosesWithReturn) {
  ASSERT_TRUE(export_choice_first_use());
  ASSERT_TRUE(start("a,b\r\n1,2\r\n"));
  std::wstring target = files.file(L"exported.htm");
  PostMessageW(window, WM_COMMAND, command_export_html, 0);
  HWND dialog = dialog_wait(L"Export HTML");
  ASSERT_NE(dialog, nullptr);
  ASSERT_FALSE(caret_in(dialog)) << "the choice has the focus, not the path";
  keys({VK_TAB, VK_SPACE, VK_TAB});
  ASSERT_TRUE(wait_until([&] { return caret_in(dialog); }, 5000)) << "Tab did not reach the path";
  key('A', key_ctrl);
  type_text(target);
  ASSERT_TRUE(idle_wait(dialog));
  key(VK_RETURN);
  ASSERT_TRUE(window_gone_wait(dialog, 10000)) << "Enter did not export";
  HWND report = dialog_wait(L"Export HTML");
  ASSERT_NE(report, nullptr) << "no report";
  EXPECT_NE(ScratchFolder::read(target).find("<table"), std::string::npos);
  key(VK_RETURN);
  EXPECT_TRUE(ended_back_in_main(report)) << "Return did not close the report";
}

// ---- balloons ----

class Balloons : public DialogKeys {
 protected:
  // The calculator (Interface > Calculator), active with the focus.
  HWND calculator_open() {
    PostMessageW(window, WM_COMMAND, command_calculator, 0);
    HWND calculator = editor->window_wait(tool_class, L"Calculator", 10000);
    if (!calculator || !active_and_focused_wait(calculator)) return nullptr;
    Sleep(user_look_ms);
    return calculator;
  }

  // The middle of the calculator's "C" key, on the screen: the keypad
  // fills the client area in five columns and, under the display, six rows
  // as tall as the display; "C" is the second key of the first row.
  static POINT clear_key(HWND calculator) {
    RECT c = client_rect_on_screen(calculator);
    int w = c.right - c.left, h = c.bottom - c.top;
    return POINT{c.left + w * 3 / 10, c.top + h * 3 / 14};
  }

  // How long the pointer rests for a balloon that must not show: well
  // over the time one takes to show (the window's first two seconds and
  // the delay after the last move).
  static constexpr DWORD balloon_absent_ms = 6000;

  // The framework's settings file of the prefix (balloon help is one of
  // its settings).
  static std::wstring settings_file() {
    wchar_t folder[MAX_PATH] = {};
    GetEnvironmentVariableW(L"APPDATA", folder, MAX_PATH);
    return std::wstring(folder) + L"\\Quillox\\settings.ini";
  }

  HWND balloon_wait(DWORD limit_ms) const { return editor->window_wait(balloon_class, nullptr, limit_ms); }

  // The calculator's display through its Copy (Ctrl+C), as text.
  static std::wstring display_copied(HWND calculator) {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    key('C', key_ctrl);
    idle_wait(calculator);
    std::wstring text;
    wait_until(
        [&] {
          if (!OpenClipboard(nullptr)) return false;
          if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
            if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(h))) {
              text = p;
              GlobalUnlock(h);
            }
          }
          CloseClipboard();
          return !text.empty();
        },
        5000);
    return text;
  }
};

// The pointer rests on the calculator's "C" until its balloon shows; the
// calculator stays enabled, active and focused, and a click on "C" clears
// the display and closes the balloon.
TEST_F(Balloons, ClickThroughABalloonPressesTheButton) {
  ASSERT_TRUE(start("a,b\r\n1,2\r\n"));
  HWND calculator = calculator_open();
  ASSERT_NE(calculator, nullptr);
  type_text(L"12");
  ASSERT_TRUE(idle_wait(calculator));
  ASSERT_EQ(display_copied(calculator), L"12");
  pointer_move(clear_key(calculator));
  HWND balloon = balloon_wait(15000);
  ASSERT_NE(balloon, nullptr) << "no balloon over the button";
  EXPECT_TRUE(IsWindowEnabled(calculator)) << "the balloon disabled its window";
  EXPECT_TRUE(active_and_focused_wait(calculator, 2000)) << "the balloon took the activation or the focus";
  pointer_click();
  EXPECT_TRUE(window_gone_wait(balloon, 5000)) << "the click left the balloon";
  EXPECT_TRUE(IsWindowEnabled(calculator));
  EXPECT_TRUE(active_and_focused_wait(calculator, 5000));
  EXPECT_EQ(display_copied(calculator), L"0") << "the click did not reach the button";
}

// With balloon help switched off (Interface > Preferences > Show Balloon
// Help), the pointer resting on "C" shows no balloon; switched on again,
// it does. The settings file is put back as it was.
TEST_F(Balloons, NoBalloonWithBalloonHelpOff) {
  std::wstring settings = settings_file();
  std::string kept = ScratchFolder::read(settings);
  ASSERT_TRUE(start("a,b\r\n1,2\r\n"));
  PostMessageW(window, WM_COMMAND, command_show_balloon_help, 0);
  ASSERT_TRUE(idle_wait(window));
  HWND calculator = calculator_open();
  ASSERT_NE(calculator, nullptr);
  POINT clear = clear_key(calculator);
  pointer_move(clear);
  // Longer than a balloon takes to show when it is on (below).
  EXPECT_EQ(balloon_wait(balloon_absent_ms), nullptr) << "a balloon with balloon help off";
  PostMessageW(window, WM_COMMAND, command_show_balloon_help, 0);
  ASSERT_TRUE(idle_wait(window));
  pointer_move(POINT{clear.x, clear.y + 60});
  pointer_move(clear);
  EXPECT_NE(balloon_wait(15000), nullptr) << "no balloon once switched on again";
  end();
  if (!kept.empty()) ScratchFolder::write(settings, kept);
}

}  // namespace
