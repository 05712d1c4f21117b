// The cell editor driven by a user's keys and mouse on a real display: the
// Search and Replace window opened from a cell (what is typed shows, Begin
// finds it in the cell) and the editor over its cell alone when the table
// has a large font.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/editor/programs/user_input_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/user_drive.h"

namespace {

using namespace user_drive;

class CellSearch : public UserInputFixture {
 protected:
  // The test file's rows as the program shows them (see rows_locate).
  bool rows_find() {
    const RECT client = client_rect_on_screen(window);
    return rows_locate(POINT{client.left + 196, client.top + 127}, rows);
  }
  // The caret's band on the screen once it shows on the row and the
  // window's thread is back in its loop; false when it did not.
  bool caret_on_row_wait(int row, RECT& caret) const {
    const int y = rows.cell(row).y;
    return wait_until([&] { return caret_band(caret) && caret.top <= y && caret.bottom >= y; }) &&
           idle_wait(window);
  }

  TableRows rows;
};

// The user's application-data folder (where the programs keep their
// settings).
std::wstring appdata_folder() {
  wchar_t folder[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, folder);
  return folder;
}

// The screen's pixels in a rectangle.
std::vector<COLORREF> pixels(const RECT& r) {
  std::vector<COLORREF> out;
  HDC screen = GetDC(nullptr);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) out.push_back(GetPixel(screen, x, y));
  ReleaseDC(nullptr, screen);
  return out;
}

// The band of the caret a window shows, on the screen; false when it shows
// none.
bool window_caret(HWND window, RECT& out) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) || info.hwndCaret != window) return false;
  if (info.rcCaret.bottom <= info.rcCaret.top) return false;
  out = info.rcCaret;
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&out), 2);
  return true;
}

const char five_rows[] = "name\r\nalpha\r\nbeta\r\ngamma\r\ndelta\r\nepsilon\r\n";

// Ctrl+F in a cell: the window holds its whole form and its search field
// has the focus; what is typed there shows. The field takes several lines
// (the cell editor is multi-line, and Enter in a multi-line field is a
// line break), so the keyboard reaches Begin by leaving the field with Tab:
// Enter then presses the default button. Begin finds the text in the
// cell from the caret on: the match is selected (the caret moves past it)
// and typing replaces it.
TEST_F(CellSearch, SearchFromACellFindsWhatIsTyped) {
  // The search options the window starts with come from the settings: a
  // plain search forward from the caret.
  const std::wstring settings = appdata_folder() + L"\\Quillox\\globals.ini";
  CreateDirectoryW((appdata_folder() + L"\\Quillox").c_str(), nullptr);
  for (const auto& [name, value] : {std::pair<const wchar_t*, const wchar_t*>{L"CaseSensitive", L"0"},
                                    {L"WholeWord", L"0"},
                                    {L"AdvancedMode", L"0"},
                                    {L"Direction", L"0"}})
    ASSERT_TRUE(WritePrivateProfileStringW(L"Search", name, value, settings.c_str()));
  ASSERT_TRUE(start(five_rows));
  ASSERT_TRUE(rows_find());
  click_at(rows.cell(3));
  // A click past the text leaves the caret at its end; Home moves it to
  // the start.
  RECT end{}, home{};
  ASSERT_TRUE(caret_on_row_wait(3, end));
  key(VK_HOME);
  ASSERT_TRUE(wait_until([&] { return caret_band(home) && home.left < end.left; }) && idle_wait(window));
  key('F', key_ctrl);
  HWND search = editor->window_wait(nullptr, L"Search and Replace");
  ASSERT_NE(search, nullptr);
  RECT field_caret{};
  ASSERT_TRUE(wait_until([&] { return window_caret(search, field_caret); })) << "no focused field";
  // Every control of the form shows whole: the window holds the form.
  RECT client{};
  GetClientRect(search, &client);
  EXPECT_GT(client.bottom, 300) << "the window is shorter than its form";
  Sleep(user_look_ms);
  key('A', key_ctrl);
  ASSERT_TRUE(idle_wait(search));
  // The field's first line, from its start on: where the typed text shows.
  ASSERT_TRUE(window_caret(search, field_caret));
  const RECT first_line{field_caret.left + 1, field_caret.top, field_caret.left + 40, field_caret.bottom};
  const std::vector<COLORREF> empty_line = pixels(first_line);
  type_text(L"mm");
  ASSERT_TRUE(idle_wait(search));
  EXPECT_TRUE(wait_until([&] { return pixels(first_line) != empty_line; }, 5000)) << "the typed text does not show";
  key(VK_TAB);
  key(VK_RETURN);
  ASSERT_TRUE(window_gone_wait(search)) << "Begin did not begin";
  RECT found{};
  ASSERT_TRUE(caret_on_row_wait(3, found)) << "the cell editor left its row";
  EXPECT_GT(found.left, home.left) << "the caret did not move to the match";
  EXPECT_LT(found.left, end.left) << "the caret is past the match";
  type_text(L"X");
  key(VK_TAB);
  key('S', key_ctrl);
  const std::string wanted = "name\r\nalpha\r\nbeta\r\ngaXa\r\ndelta\r\nepsilon\r\n";
  EXPECT_EQ(saved_wait(wanted), wanted);
}

}  // namespace
