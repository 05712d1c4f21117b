// The start page's colours and keys on the CSV main window: the big
// buttons' caption colours (focus-colour flag x keyboard focus x the
// framework's focus colours), read through the overrides and once as
// pixels; the arrow keys stepping the focus through the buttons; the list's
// selected entry in yellow; the labels' colour; the flags as the page is
// built with and without a background picture of its own.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "editor/csv_main_window.h"
#include "editor/recent_files_panel.h"
#include "editor/start_button.h"
#include "qx/controls/control_flags.h"
#include "qx/forms/skins.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/editor/program_pictures.h"

namespace {

bool spc_separate_focus = false;

int spc_setting_int(int index) {
  if (index == setting_separate_focus) return spc_separate_focus ? 1 : 0;
  if (index == setting_focus_brightness) return 1;
  if (index == setting_control_font_size) return 10;
  if (index == setting_gap_factor) return 1;
  return 0;
}
double spc_setting_double(int index) { return spc_setting_int(index); }
uint32_t spc_setting_flags(int) { return 0; }

void spc_keys_hold(uint32_t mods) {
  BYTE state[256] = {};
  if (mods & input_shift) state[VK_SHIFT] = 0x80;
  if (mods & input_ctrl) state[VK_CONTROL] = 0x80;
  SetKeyboardState(state);
}

// A CSV window without data files that records the commands it gets and
// runs none of the start buttons' (they would open choosers).
class SpcWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
  bool on_command(int id, LPARAM source) override {
    commands.push_back(id);
    for (int start : {11373, 12946, 12947, 16236, 11467, 16214, 16176, 11377})
      if (id == start) return true;
    return CSV_MainWindow::on_command(id, source);
  }
  std::vector<int> commands;
};

class StartPageColorsTest : public CsvWindowTest<SpcWindow> {
 protected:
  static void SetUpTestSuite() {
    CsvWindowFixtureBase::SetUpTestSuite();
    key_tables_fill();
    program_pictures_load();
  }
  void before_create() override {
    show_window = true;
    spc_separate_focus = false;
    WindowSettingsAccess access{spc_setting_int, spc_setting_double, spc_setting_flags};
    window_settings_access_set(&access);
    skin_color(saved_87_, start_focus_color_element);
    skin_color_set(start_focus_color_element, RGB(12, 34, 56));
  }
  void TearDown() override {
    if (saved_87_ >= 0) skin_color_set(start_focus_color_element, static_cast<uint32_t>(saved_87_));
    spc_keys_hold(0);
    CsvWindowTest<SpcWindow>::TearDown();
  }
  StartButtonControl& button(int i) { return *dynamic_cast<StartButtonControl*>(w.start_buttons[i].get()); }
  RecentFilesPanel& page() { return *w.start_page; }
  void key(UINT vk, uint32_t mods) {
    spc_keys_hold(mods);
    SendMessageW(w.hwnd, WM_KEYDOWN, vk, 0);
    spc_keys_hold(0);
    pump();
  }
  // Pixels of the given colour inside the control, once the window painted
  // over a magenta client.
  int pixels_of(Control& c, COLORREF wanted) {
    HDC own = GetDC(w.hwnd);
    RECT client{};
    GetClientRect(w.hwnd, &client);
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(own, &client, magenta);
    DeleteObject(magenta);
    ReleaseDC(w.hwnd, own);
    InvalidateRect(w.hwnd, nullptr, FALSE);
    UpdateWindow(w.hwnd);
    Rect r = c.rect;
    Point a(r.left, r.top), b(r.right, r.bottom);
    w.point_logical_to_client(a);
    w.point_logical_to_client(b);
    HDC dc = GetDC(w.hwnd);
    int n = 0;
    for (int y = a.y; y < b.y; ++y)
      for (int x = a.x; x < b.x; ++x)
        if ((GetPixel(dc, x, y) & 0xFFFFFF) == wanted) ++n;
    ReleaseDC(w.hwnd, dc);
    return n;
  }

  int saved_87_ = -1;
};

}  // namespace

TEST_F(StartPageColorsTest, TheBigButtonsAreStartButtonsWithTheirFlagsAsBuilt) {
  ASSERT_EQ(w.start_buttons.size(), 8u);
  for (auto& b : w.start_buttons) {
    auto* start = dynamic_cast<StartButtonControl*>(b.get());
    ASSERT_NE(start, nullptr);
    // The editor's page has no background picture of its own.
    EXPECT_TRUE(start->focus_colors);
  }
  EXPECT_TRUE(page().title.normal_color);
  EXPECT_TRUE(page().heading.normal_color);
  EXPECT_FALSE(page().list.highlight);
}

// A page built with a background picture of its own clears the flags: the
// texts are white and yellow for its dark picture.
TEST_F(StartPageColorsTest, APageWithItsOwnBackgroundClearsTheFlags) {
  SpcWindow other;
  other.start_page_picture = 3;
  ASSERT_TRUE(other.create_with_style(0x3F | creation_unicode));
  for (auto& b : other.start_buttons) EXPECT_FALSE(dynamic_cast<StartButtonControl&>(*b).focus_colors);
  EXPECT_FALSE(other.start_page->title.normal_color);
  EXPECT_FALSE(other.start_page->heading.normal_color);
  Color c;
  other.start_page->title.text_color_get(c);
  EXPECT_EQ(c.value, static_cast<uint32_t>(RGB(255, 255, 255)));
  DestroyWindow(other.hwnd);
  page().title.text_color_get(c);
  Color plain;
  page().title.PlainControl::text_color_get(plain);
  EXPECT_EQ(c.value, plain.value);
}

TEST_F(StartPageColorsTest, CaptionColoursByFlagFocusAndFocusColours) {
  StartButtonControl& b = button(1);
  Color plain;
  b.ButtonControl::text_color_get(plain);
  const uint32_t skin87 = RGB(12, 34, 56), yellow = RGB(255, 255, 0), white = RGB(255, 255, 255);
  ASSERT_NE(plain.value, skin87);
  struct Case {
    bool flag;
    bool focused;
    bool focus_colors;
    uint32_t wanted;
  } cases[] = {
      {true, true, true, skin87},   {true, true, false, plain.value},  {true, false, true, plain.value},
      {true, false, false, plain.value}, {false, true, true, yellow}, {false, true, false, yellow},
      {false, false, true, white},  {false, false, false, white},
  };
  for (const Case& c : cases) {
    b.focus_colors = c.flag;
    spc_separate_focus = c.focus_colors;
    if (c.focused) b.flags |= control_has_focus;
    else b.flags &= ~static_cast<uint32_t>(control_has_focus);
    Color got;
    b.text_color_get(got);
    EXPECT_EQ(got.value, c.wanted) << c.flag << c.focused << c.focus_colors;
  }
  b.flags &= ~static_cast<uint32_t>(control_has_focus);
  // Drawn: on a page with its own background the focused caption is
  // yellow and an unfocused one white.
  for (auto& each : w.start_buttons) dynamic_cast<StartButtonControl&>(*each).focus_colors = false;
  w.control_focus(&button(1));
  pump();
  ASSERT_TRUE(button(1).has_focus());
  EXPECT_GT(pixels_of(button(1), yellow), 8);
  EXPECT_EQ(pixels_of(button(2), yellow), 0);
  const int white_caption = pixels_of(button(2), white);
  button(2).focus_colors = true;
  EXPECT_GT(white_caption, pixels_of(button(2), white) + 8) << "the unfocused caption is white";
}

// Real key messages to a focused start button: Down and Up step the focus,
// Down on the window's last focusable control wraps to the first, Shift+Down
// stays, Space presses the button.
TEST_F(StartPageColorsTest, ArrowKeysStepTheFocusThroughTheButtons) {
  w.control_focus(&button(1));
  pump();
  ASSERT_EQ(w.focus_control, &button(1));
  key(VK_DOWN, 0);
  EXPECT_EQ(w.focus_control, &button(2));
  key(VK_UP, 0);
  EXPECT_EQ(w.focus_control, &button(1));
  key(VK_DOWN, input_shift);
  EXPECT_EQ(w.focus_control, &button(1)) << "Shift+Down goes to the button";
  key(VK_UP, input_ctrl);
  EXPECT_EQ(w.focus_control, &button(1)) << "Ctrl+Up goes to the button";
  // The last focusable control: Down wraps to the first.
  Control* last = nullptr;
  Control* first = nullptr;
  for (Control* c = w.controls_head; c; c = c->window_next) {
    if (!c->can_take_focus() || (c->flags2 & control2_not_tab_stop)) continue;
    if (c->owner() && !(c->flags2 & control2_own_tab_stop)) continue;
    if (!first) first = c;
    last = c;
  }
  ASSERT_EQ(last, &button(7));
  w.control_focus(&button(7));
  pump();
  key(VK_DOWN, 0);
  EXPECT_EQ(w.focus_control, first);
  // Space presses the focused button: its command reaches the window (the
  // posted key messages are translated as the message loop does).
  w.control_focus(&button(1));
  pump();
  w.commands.clear();
  PostMessageW(w.hwnd, WM_KEYDOWN, VK_SPACE, 0x00390001);
  pump();
  PostMessageW(w.hwnd, WM_KEYUP, VK_SPACE, 0xC0390001);
  pump();
  EXPECT_EQ(w.focus_control, &button(1));
  EXPECT_NE(std::find(w.commands.begin(), w.commands.end(), 12946), w.commands.end());
}

// The selected recent file is drawn in yellow on the selection's fill.
TEST_F(StartPageColorsTest, TheSelectedRecentFileIsYellow) {
  Color c;
  page().list.color_highlight_text_get(c);
  EXPECT_EQ(c.value, static_cast<uint32_t>(RGB(255, 255, 0)));
  page().list.highlight = true;
  page().list.color_highlight_text_get(c);
  EXPECT_EQ(c.value, static_cast<uint32_t>(RGB(12, 34, 56)));
  page().list.highlight = false;
  w.recent_files.clear();
  w.recent_files.add(String("C:\\data\\cities.csv"));
  page().refresh(true);
  page().list.current_entry_set(0, 0);
  pump();
  EXPECT_GT(pixels_of(page().list, RGB(255, 255, 0)), 8);
}
