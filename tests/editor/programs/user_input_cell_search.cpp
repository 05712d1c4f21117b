// The cell editor driven by a user's keys and mouse on a real display: the
// Search and Replace window opened from a cell (what is typed shows, Begin
// finds it in the cell) and the editor over its cell alone when the table
// has a large font.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "qx/core/string.h"
#include "qx/system/shell_folders.h"
#include "tests/editor/programs/user_input_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/user_drive.h"

namespace {

using namespace user_drive;

class CellSearch : public UserInputFixture {
 protected:
  // The program's settings as they were before the drive, for the drives
  // after it (a drive that changes them keeps them first).
  void TearDown() override {
    UserInputFixture::TearDown();
    if (!kept_settings.empty()) ScratchFolder::write(kept_settings_file, kept_settings);
  }
  void settings_keep(const std::wstring& file) {
    kept_settings_file = file;
    kept_settings = ScratchFolder::read(file);
  }

  std::wstring kept_settings_file;
  std::string kept_settings;
};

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
  ASSERT_TRUE(search_options_write({{L"CaseSensitive", L"0"},
                                    {L"WholeWord", L"0"},
                                    {L"AdvancedMode", L"0"},
                                    {L"Direction", L"0"}}));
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

// A band of screen pixels across a row's middle, from `left` to `right`.
std::vector<COLORREF> row_band(int y, int left, int right) {
  return pixels(RECT{left, y - 3, right, y + 4});
}

// The program's own settings file (where the table's font size is kept).
std::wstring program_settings_file() {
  const String folder = product_data_subfolder_w();
  return std::wstring(folder.c_str_w(), folder.length_w()) + L"\\globals31597.dat";
}

// Options > Preferences (Alt+P), "Font size:" set to its first choice,
// "Huge", from the keyboard: the dialog opens on its first check box; the
// font size is the fifth control; Down opens its list, Home goes to the
// first entry, Enter takes it and Enter again presses OK.
bool table_font_huge_set(const Program& editor) {
  key('P', key_alt);
  HWND preferences = editor.window_wait(main_class, L"Preferences");
  if (!preferences || !active_and_focused_wait(preferences)) return false;
  Sleep(user_look_ms);
  keys({VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_DOWN});
  if (!idle_wait(preferences)) return false;
  keys({VK_HOME, VK_RETURN});
  if (!idle_wait(preferences)) return false;
  key(VK_RETURN);
  return window_gone_wait(preferences);
}

// The cell editor at the table's largest font, set in Preferences while a
// file is open: the rows grow with the font, and a click on row 3 opens
// its editor over that cell alone, writing in the cells' font: the caret
// on the row, a line of that font high and no taller than the row, the
// rows above and below and the next cell of the row as they were on the
// screen; typed text lands in row 3.
TEST_F(CellSearch, TheCellEditorCoversItsCellAtAHugeTableFont) {
  settings_keep(program_settings_file());
  ASSERT_TRUE(start("name,note\r\nalpha,one\r\nbeta,two\r\ngamma,three\r\ndelta,four\r\nepsilon,five\r\n"));
  ASSERT_TRUE(rows_find());
  const int normal_pitch = rows.pitch;
  ASSERT_TRUE(table_font_huge_set(*editor)) << "the Preferences dialog did not take the font size";
  ASSERT_TRUE(active_and_focused_wait(window));
  ASSERT_TRUE(idle_wait(window));
  {
    const RECT client = client_rect_on_screen(window);
    ASSERT_TRUE(rows_locate(POINT{client.left + 196, client.top + 170}, rows));
  }
  EXPECT_GT(rows.pitch, normal_pitch * 4 / 3) << "the rows did not grow with the font";
  const POINT gamma = rows.cell(3);
  const RECT client = client_rect_on_screen(window);
  const int next_left = client.left + (client.right - client.left) * 2 / 3, next_right = client.right - 40;
  // The rows are compared with the pointer resting on the title bar, where
  // no row is drawn as hovered.
  const POINT aside = on_window(POINT{500, 8});
  click_at(aside);
  ASSERT_TRUE(idle_wait(window));
  const std::vector<COLORREF> above = row_band(gamma.y - rows.pitch, 50, next_right),
                              below = row_band(gamma.y + rows.pitch, 50, next_right),
                              next = row_band(gamma.y, next_left, next_right);
  click_at(gamma);
  ASSERT_TRUE(idle_wait(window));
  RECT caret{};
  EXPECT_TRUE(caret_across_wait(gamma.y, caret, 5000))
      << "the editor opened on another row: caret " << caret.top << " to " << caret.bottom << ", clicked at "
      << gamma.y;
  EXPECT_GT(caret.top, gamma.y - rows.pitch / 2 - 2) << "the caret reaches into the row above";
  EXPECT_LT(caret.bottom, gamma.y + rows.pitch / 2 + 2) << "the caret reaches into the row below";
  // The caret is a text line high: the editor writes in the cells' font.
  EXPECT_GT(caret.bottom - caret.top, normal_pitch) << "the editor's text is smaller than its cell's";
  pointer_move(aside);
  ASSERT_TRUE(idle_wait(window));
  EXPECT_TRUE(row_band(gamma.y - rows.pitch, 50, next_right) == above) << "the editor covers the row above";
  EXPECT_TRUE(row_band(gamma.y + rows.pitch, 50, next_right) == below) << "the editor covers the row below";
  EXPECT_TRUE(row_band(gamma.y, next_left, next_right) == next) << "the editor covers the next cell of its row";
  keys({VK_END});
  type_text(L"Z");
  key(VK_TAB);
  key('S', key_ctrl);
  const std::string wanted = "name,note\r\nalpha,one\r\nbeta,two\r\ngammaZ,three\r\ndelta,four\r\nepsilon,five\r\n";
  EXPECT_EQ(saved_wait(wanted), wanted);
}

}  // namespace
