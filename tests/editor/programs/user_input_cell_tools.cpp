// The cell editor and the windows opened from it, driven by a user's keys
// and mouse on a real display: the editor over its cell alone, the tool
// windows a cell opens at their full size beside it, and the global find
// used from the keyboard (the Search and Replace window of a cell:
// user_input_cell_search.cpp).
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/editor/programs/user_input_fixture.h"
#include "tests/support/user_drive.h"

namespace {

using namespace user_drive;

class CellTools : public UserInputFixture {
 protected:
  POINT cell_point(int row) const { return rows.cell(row); }
};

// A band of screen pixels (a strip through a row's middle).
std::vector<COLORREF> band(int y, int half_height) {
  std::vector<COLORREF> out;
  HDC screen = GetDC(nullptr);
  for (int yy = y - half_height; yy <= y + half_height; ++yy)
    for (int x = 50; x < 600; x += 3) out.push_back(GetPixel(screen, x, yy));
  ReleaseDC(nullptr, screen);
  return out;
}

const char five_rows[] = "name\r\nalpha\r\nbeta\r\ngamma\r\ndelta\r\nepsilon\r\n";

// A click on row 3 opens its editor over that row alone: the caret on the
// row clicked, the rows above and below as they were on the screen; typed
// text lands in row 3.
TEST_F(CellTools, TheCellEditorCoversItsCellAlone) {
  ASSERT_TRUE(start(five_rows));
  ASSERT_TRUE(rows_find());
  const int row_pitch = rows.pitch;
  const POINT gamma = cell_point(3);
  // The rows are compared with the pointer resting on the title bar, where
  // no row is drawn as hovered.
  const POINT aside = on_window(POINT{500, 8});
  click_at(aside);
  ASSERT_TRUE(idle_wait(window));
  const std::vector<COLORREF> above = band(gamma.y - row_pitch, 4), below = band(gamma.y + row_pitch, 4);
  click_at(gamma);
  ASSERT_TRUE(idle_wait(window));
  RECT caret{};
  EXPECT_TRUE(caret_across_wait(gamma.y, caret, 5000))
      << "the editor opened on another row: caret " << caret.top << " to " << caret.bottom << ", clicked at "
      << gamma.y;
  EXPECT_LE(caret.top, gamma.y);
  EXPECT_GE(caret.bottom, gamma.y);
  EXPECT_GT(caret.top, gamma.y - row_pitch / 2 - 2);
  pointer_move(aside);
  ASSERT_TRUE(idle_wait(window));
  EXPECT_TRUE(band(gamma.y - row_pitch, 4) == above) << "the editor covers the row above";
  EXPECT_TRUE(band(gamma.y + row_pitch, 4) == below) << "the editor covers the row below";
  keys({VK_END});
  type_text(L"Z");
  key(VK_TAB);
  key('S', key_ctrl);
  EXPECT_EQ(saved_wait("name\r\nalpha\r\nbeta\r\ngammaZ\r\ndelta\r\nepsilon\r\n"),
            "name\r\nalpha\r\nbeta\r\ngammaZ\r\ndelta\r\nepsilon\r\n");
}

// Ctrl+L and Ctrl+D in a cell open the calculator and the calendar at
// their full size right below the cell; Alt+F4 closes them. The colour
// picker closes with Escape and with Alt+F4.
TEST_F(CellTools, ToolWindowsOfACellOpenWholeBelowIt) {
  ASSERT_TRUE(start(five_rows));
  ASSERT_TRUE(rows_find());
  const int row_pitch = rows.pitch;
  const POINT gamma = cell_point(3);
  click_at(gamma);
  ASSERT_TRUE(idle_wait(window));
  struct Tool {
    WORD key;
    const wchar_t* title;
  };
  for (const Tool& tool : {Tool{'L', L"Calculator"}, Tool{'D', L"Calendar"}}) {
    SCOPED_TRACE(std::string(tool.title, tool.title + wcslen(tool.title)));
    key(tool.key, key_ctrl);
    HWND opened = editor->window_wait(nullptr, tool.title);
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(idle_wait(opened));
    RECT client{};
    GetClientRect(opened, &client);
    const RECT outer = window_rect(opened);
    EXPECT_GT(client.bottom, 120) << "a bare title strip";
    // Right below the cell, from its left edge.
    EXPECT_NEAR(outer.top, gamma.y + row_pitch / 2, 12);
    EXPECT_LT(outer.left, 80);
    key(VK_F4, key_alt);
    EXPECT_TRUE(window_gone_wait(opened));
    ASSERT_TRUE(idle_wait(window));
  }
  for (WORD closing : {WORD(VK_ESCAPE), WORD(VK_F4)}) {
    PostMessageW(window, WM_COMMAND, 11302, 0);
    HWND picker = editor->window_wait(nullptr, L"Color Picker");
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(idle_wait(picker));
    RECT client{};
    GetClientRect(picker, &client);
    EXPECT_GT(client.bottom, 120);
    key(closing, closing == VK_F4 ? key_alt : 0);
    EXPECT_TRUE(window_gone_wait(picker)) << (closing == VK_F4 ? "Alt+F4" : "Escape");
    ASSERT_TRUE(idle_wait(window));
  }
}

// Tools > Global find (Ctrl+F2): the text typed, Enter finds the first
// match; F2 the next, F2 again the one after; Shift+F2 goes back one. Each
// match is selected in its cell's editor (the caret on its row), so typing
// replaces it there. A find runs as a command, which drops the keys that
// come while it runs: each step waits for the caret on the match's row.
TEST_F(CellTools, GlobalFindNextAndPrevious) {
  ASSERT_TRUE(start("name\r\nalpha\r\nneedle1\r\nneedle2\r\nneedle3\r\nomega\r\n"));
  ASSERT_TRUE(rows_find());
  click_at(cell_point(1));
  ASSERT_TRUE(caret_on_row_wait(1));
  key(VK_F2, key_ctrl);
  HWND search = editor->window_wait(nullptr, L"Global Find and Replace");
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(wait_until([&] { return thread_focus(search).caret == search; })) << "no focused field";
  Sleep(user_look_ms);
  // The field may show the last search text, selected or not.
  key('A', key_ctrl);
  type_text(L"needle");
  ASSERT_TRUE(idle_wait(search));
  screen_save(own_folder() + L"global_typed.bmp");
  key(VK_RETURN);
  ASSERT_TRUE(window_gone_wait(search)) << "Enter did not begin";
  EXPECT_TRUE(caret_on_row_wait(2)) << "Begin";
  key(VK_F2);
  EXPECT_TRUE(caret_on_row_wait(3)) << "the first F2";
  key(VK_F2);
  EXPECT_TRUE(caret_on_row_wait(4)) << "the second F2";
  key(VK_F2, key_shift);
  ASSERT_TRUE(caret_on_row_wait(3)) << "Shift+F2";
  type_text(L"B");
  key(VK_TAB);
  key('S', key_ctrl);
  const std::string wanted = "name\r\nalpha\r\nneedle1\r\nB2\r\nneedle3\r\nomega\r\n";
  EXPECT_EQ(saved_wait(wanted), wanted);
}

// Tools > Global find/replace (Alt+F2) with "Prompt on replace" and
// "Replace all" on (the options the window starts with come from the
// settings): Enter begins, and each occurrence asks; Y replaces it, N
// leaves it. The saved file has the first and the third replaced.
TEST_F(CellTools, GlobalReplaceAsksAtEachOccurrence) {
  ASSERT_TRUE(search_options_write({{L"SearchString2", L"needle"},
                                    {L"ReplaceString2", L"pin"},
                                    {L"SearchDisabled", L"0"},
                                    {L"ReplaceDisabled", L"0"},
                                    {L"CaseSensitive", L"0"},
                                    {L"WholeWord", L"0"},
                                    {L"AdvancedMode", L"0"},
                                    {L"Direction", L"0"},
                                    {L"PromptOnReplace", L"1"},
                                    {L"ReplaceAll", L"1"}}));
  ASSERT_TRUE(start("name\r\nalpha\r\nneedle1\r\nneedle2\r\nneedle3\r\nomega\r\n"));
  ASSERT_TRUE(rows_find());
  click_at(cell_point(1));
  ASSERT_TRUE(caret_on_row_wait(1));
  key(VK_F2, key_alt);
  HWND window_of_options = editor->window_wait(nullptr, L"Global Find and Replace");
  ASSERT_NE(window_of_options, nullptr);
  ASSERT_TRUE(wait_until([&] { return thread_focus(window_of_options).caret == window_of_options; }))
      << "no focused field";
  Sleep(user_look_ms);
  key(VK_RETURN);
  ASSERT_TRUE(window_gone_wait(window_of_options)) << "Enter did not begin";
  int row = 2;
  for (WORD answer : {WORD('Y'), WORD('N'), WORD('Y')}) {
    SCOPED_TRACE("the occurrence on row " + std::to_string(row));
    HWND prompt = editor->window_wait(main_class, L"Search and Replace");
    ASSERT_NE(prompt, nullptr) << "no question";
    ASSERT_TRUE(active_and_focused_wait(prompt));
    Sleep(user_look_ms);
    key(answer);
    ASSERT_TRUE(window_gone_wait(prompt)) << "the answer did not end the question";
    ++row;
  }
  // What the walk did, when it tells.
  if (HWND report = editor->window_wait(main_class, L"Search", 3000)) {
    ASSERT_TRUE(active_and_focused_wait(report));
    Sleep(user_look_ms);
    key(VK_RETURN);
    ASSERT_TRUE(window_gone_wait(report));
  }
  ASSERT_TRUE(active_and_focused_wait(window));
  key(VK_TAB);
  key('S', key_ctrl);
  const std::string wanted = "name\r\nalpha\r\npin1\r\nneedle2\r\npin3\r\nomega\r\n";
  EXPECT_EQ(saved_wait(wanted), wanted);
}

}  // namespace

