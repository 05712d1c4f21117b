// The spell-check window's placement in its settings file, its run and
// results, the Change button's enabling and the Auto-position choice; the
// suggestions under their caption band answering real clicks and double
// clicks; the window's picture; where a window goes beside a word.
#include <string>
#include <utility>
#include <vector>

#include "editbox_fixture.h"
#include "drawn_texts.h"
#include "qx/stdcontrols/spell_check_window.h"
#include "qx/system/ini_profile.h"
#include "qx/system/path_text.h"
#include "qx/window/canvas.h"
#include "qx/window/input_hooks.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/surface.h"

namespace {

class SpellWindowTest : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    ini_w_ = std::wstring(folder) + L"qx_spell_window_test.ini";
    DeleteFileW(ini_w_.c_str());
    ini_.assign_w(ini_w_.c_str());
  }
  void TearDown() override {
    DeleteFileW(ini_w_.c_str());
    EditboxTest::TearDown();
  }
  String file() const { return path_from_wide(ini_); }
  void prepare(SpellCheckWindow& w) const { w.settings_file = ini_; }
  static Size outer_size(const SpellCheckWindow& w) {
    RECT r;
    GetWindowRect(w.hwnd, &r);
    return Size(r.right - r.left, r.bottom - r.top);
  }
  // Opens, posts the result and runs the window to its end.
  static int run_with(SpellCheckWindow& w, int command) {
    w.open(nullptr);
    if (w.hwnd) PostMessageW(w.hwnd, WM_COMMAND, command, 0);
    return w.run_for(nullptr);
  }
  // The size of the window without a remembered one.
  Size default_size() {
    SpellCheckWindow w;
    prepare(w);
    w.open(nullptr);
    Size s = outer_size(w);
    w.close(close_no_ask);
    DeleteFileW(ini_w_.c_str());
    return s;
  }

  std::wstring ini_w_;
  String ini_;
};

TEST_F(SpellWindowTest, AutoPositionBesideTheWordUsesALargeEnoughSavedSize) {
  Size fallback = default_size();
  ASSERT_GT(fallback.cx, 0);
  ini_write_bool("Window", "AutoPos", true, file());
  ini_write_int("Window", "Width", 50, file());
  ini_write_int("Window", "Height", 200, file());
  {
    SpellCheckWindow w;
    prepare(w);
    w.placement_rect_set(Rect(100, 120, 399, 319));
    w.open(nullptr);
    EXPECT_TRUE(w.auto_position);
    EXPECT_EQ(outer_size(w).cx, fallback.cx);
    EXPECT_EQ(outer_size(w).cy, fallback.cy);
    w.close(close_no_ask);
  }
  ini_write_int("Window", "Width", 420, file());
  ini_write_int("Window", "Height", 300, file());
  SpellCheckWindow w;
  prepare(w);
  w.placement_rect_set(Rect(100, 120, 499, 419));
  w.open(nullptr);
  RECT r;
  GetWindowRect(w.hwnd, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(outer_size(w).cx, 420);
  EXPECT_EQ(outer_size(w).cy, 300);
  w.close(close_no_ask);
}

TEST_F(SpellWindowTest, WithoutAutoPositionTheWindowComesBackWhereItWasLeft) {
  Size fallback = default_size();
  int result;
  {
    SpellCheckWindow w;
    prepare(w);
    w.open(nullptr);
    EXPECT_FALSE(w.auto_position);
    EXPECT_EQ(outer_size(w).cx, fallback.cx);
    SetWindowPos(w.hwnd, nullptr, 140, 110, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageW(w.hwnd, WM_COMMAND, spell_result_ignore, 0);
    result = w.run_for(nullptr);
  }
  EXPECT_EQ(result, spell_result_ignore);
  EXPECT_FALSE(ini_read_string("Window", "Position", "", file()).is_empty());
  EXPECT_FALSE(ini_read_bool("Window", "AutoPos", true, file()));
  SpellCheckWindow again;
  prepare(again);
  again.open(nullptr);
  RECT r;
  GetWindowRect(again.hwnd, &r);
  EXPECT_EQ(r.left, 140);
  EXPECT_EQ(r.top, 110);
  again.close(close_no_ask);
}

TEST_F(SpellWindowTest, ResultsAndTheCloseBoxWriteTheSize) {
  for (int command : {spell_result_add, spell_result_ignore_all, spell_result_ignore, spell_result_change,
                      spell_result_stop}) {
    SpellCheckWindow w;
    prepare(w);
    EXPECT_EQ(run_with(w, command), command);
  }
  DeleteFileW(ini_w_.c_str());
  SpellCheckWindow w;
  prepare(w);
  w.open(nullptr);
  Size s = outer_size(w);
  PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(w.run_for(nullptr), spell_result_stop);
  EXPECT_EQ(ini_read_int("Window", "Width", 0, file()), s.cx);
  EXPECT_EQ(ini_read_int("Window", "Height", 0, file()), s.cy);
  EXPECT_EQ(ini_read_string("Window", "AutoPos", "", file()), String("0"));
}

TEST_F(SpellWindowTest, ChangeIsEnabledWhileTheWordDiffers) {
  SpellCheckWindow w;
  prepare(w);
  w.open(nullptr);
  w.word_set(L"helo", 4);
  EXPECT_TRUE(w.change_button.flags & control_disabled);
  w.word_box.text_set_w(L"hello");
  w.control_dependencies_update();
  EXPECT_FALSE(w.change_button.flags & control_disabled);
  w.word_box.text_set_w(L"helo");
  w.control_dependencies_update();
  EXPECT_TRUE(w.change_button.flags & control_disabled);
  w.close(close_no_ask);
}

TEST_F(SpellWindowTest, TheWindowMenuTogglesAutoPosition) {
  SpellCheckWindow w;
  prepare(w);
  Menu menu;
  w.window_menu_extend(&menu);
  ASSERT_EQ(menu.count(), 1);
  MenuOption* option = menu.option_at(0);
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(std::string(option->text.c_str()), "Auto-position");
  EXPECT_TRUE(option->flags & menu_option_bound_check);
  EXPECT_EQ(option->command, command_not_running);
  // Choosing a bound check item toggles it (as the menu window does).
  EXPECT_FALSE(w.auto_position);
  option->check_set(!option->is_checked());
  EXPECT_TRUE(w.auto_position);
  option->check_set(!option->is_checked());
  EXPECT_FALSE(w.auto_position);
}

// Skin colours set for a test and put back after it.
class SpellElementColors {
 public:
  explicit SpellElementColors(std::initializer_list<std::pair<int, uint32_t>> colors) {
    for (const auto& c : colors) {
      saved_.push_back({c.first, *skin_element_surface(c.first)});
      skin_element_surface(c.first)->color_set(c.second);
    }
  }
  ~SpellElementColors() {
    for (auto& s : saved_) *skin_element_surface(s.first) = s.second;
  }
  SpellElementColors(const SpellElementColors&) = delete;
  SpellElementColors& operator=(const SpellElementColors&) = delete;

 private:
  std::vector<std::pair<int, Surface>> saved_;
};

// Mouse messages as the system sends them, all at one message time (the
// window tells a double click by the times and places of the clicks).
class FixedMessageTime {
 public:
  FixedMessageTime() {
    InputSources sources;
    sources.message_time = [] { return static_cast<uint32_t>(50000); };
    previous_ = input_sources_set(&sources);
  }
  ~FixedMessageTime() { input_sources_set(&previous_); }

 private:
  InputSources previous_;
};

void click_send(HWND hwnd, const Point& p) {
  LPARAM at = MAKELPARAM(p.x, p.y);
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  if (IsWindow(hwnd)) SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
}

// The middle of the suggestion's row, in the window's client pixels.
Point suggestion_point(SpellCheckWindow& w, int index) {
  Rect r = w.suggestions.entry_rect(index);
  Point p(r.left + 5, r.top + r.height() / 2);
  w.point_logical_to_client(p);
  return p;
}

// The list drawn into a bitmap of its own: how many pixels of the colour
// lie inside r.
int drawn_pixels(ListboxControl& list, const Rect& r, COLORREF color) {
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bits = CreateCompatibleBitmap(screen, list.rect.right + 1, list.rect.bottom + 1);
  ReleaseDC(nullptr, screen);
  HGDIOBJ before = SelectObject(mem, bits);
  Canvas canvas;
  canvas.dc_attach(mem);
  list.draw(canvas);
  canvas.dc_release();
  int n = 0;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) n += (GetPixel(mem, x, y) & 0xFFFFFF) == color;
  SelectObject(mem, before);
  DeleteObject(bits);
  DeleteDC(mem);
  return n;
}

// The texts the list writes when drawn, in order, each ended by "|".
std::string drawn_texts(ListboxControl& list) {
  std::wstring wide = control_drawn_texts(list);
  std::string text;
  for (wchar_t c : wide) text.push_back(static_cast<char>(c));
  return text;
}

std::wstring word_box_text(SpellCheckWindow& w) {
  String t = w.word_box.text_w();
  return t.c_str_w() ? std::wstring(t.c_str_w()) : std::wstring();
}

TEST_F(SpellWindowTest, AClickedSuggestionGoesToTheWordBoxAndADoubleClickChanges) {
  FixedMessageTime time;
  SpellCheckWindow w;
  prepare(w);
  w.open(nullptr);
  ASSERT_NE(w.hwnd, nullptr);
  ShowWindow(w.hwnd, SW_SHOWNA);
  w.word_set(L"caat", 4);
  w.suggestions_set("cherry\0cat\0");
  ASSERT_EQ(w.suggestions.count(), 2);
  EXPECT_TRUE(w.change_button.flags & control_disabled);

  // One click: the suggestion is the word to change to; the window stays.
  click_send(w.hwnd, suggestion_point(w, 1));
  EXPECT_EQ(word_box_text(w), L"cat");
  EXPECT_FALSE(w.change_button.flags & control_disabled) << "the word now differs";
  ASSERT_NE(w.hwnd, nullptr) << "a click does not close";
  EXPECT_EQ(w.result, spell_result_stop);

  // A double click on another suggestion takes it, and the window closes
  // with Change as its result.
  Point first = suggestion_point(w, 0);
  HWND hwnd = w.hwnd;
  click_send(hwnd, first);
  click_send(hwnd, first);
  EXPECT_EQ(w.result, spell_result_change);
  EXPECT_EQ(w.hwnd, nullptr) << "closed";
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(word_box_text(w), L"cherry");
}

TEST_F(SpellWindowTest, TheSuggestionsStandUnderTheirCaptionBand) {
  SpellElementColors colors{{element_listbox_caption_background, 0x0000C0}, {element_listbox_background, 0xFFFFFF}};
  SpellCheckWindow w;
  prepare(w);
  w.open(nullptr);
  ASSERT_NE(w.hwnd, nullptr);
  w.suggestions_set("cherry\0cat\0");
  int band = w.suggestions.header_height();
  ASSERT_GT(band, 0);
  const Rect list = w.suggestions.rect;
  EXPECT_GE(w.suggestions.entry_rect(0).top, list.top + band) << "the first suggestion below the band";
  EXPECT_EQ(drawn_texts(w.suggestions), "Suggestions|cherry|cat|") << "the band's caption above the suggestions";
  // The band's right part (clear of its text) is all band colour; the
  // suggestions' rows show none of it.
  Rect band_end(list.right - 10, list.top + 1, list.right - 2, list.top + band - 2);
  EXPECT_EQ(drawn_pixels(w.suggestions, band_end, 0x0000C0), band_end.width() * band_end.height());
  EXPECT_EQ(drawn_pixels(w.suggestions, w.suggestions.entry_rect(1), 0x0000C0), 0);
  w.close(close_no_ask);
}

TEST_F(SpellWindowTest, TheWindowShowsTheSpellCheckPicture) {
  Picture* picture = stock_picture_named("Spell Check");
  ASSERT_NE(picture, nullptr);
  Picture saved(*picture);
  // A plain green picture stands in for the program's resource.
  DIB_Image dib;
  ASSERT_TRUE(dib.create(16, 16, 24));
  auto* px = static_cast<unsigned char*>(dib.pixels());
  for (int i = 0; i + 2 < dib.pixel_bytes(); i += 3) {
    px[i] = 0;
    px[i + 1] = 200;
    px[i + 2] = 0;
  }
  picture->image_set(dib);
  {
    SpellCheckWindow w;
    prepare(w);
    w.open(nullptr);
    ASSERT_NE(w.hwnd, nullptr);
    ShowWindow(w.hwnd, SW_SHOWNA);
    EXPECT_EQ(w.icon_picture, picture);
    if (w.draws_own_frame) {
      // Drawn in the window's own caption.
      RedrawWindow(w.hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
      HDC dc = GetWindowDC(w.hwnd);
      int green = 0;
      for (int y = w.icon_rect.top; y <= w.icon_rect.bottom; ++y)
        for (int x = w.icon_rect.left; x <= w.icon_rect.right; ++x)
          green += (GetPixel(dc, x, y) & 0xFFFFFF) == RGB(0, 200, 0);
      ReleaseDC(w.hwnd, dc);
      EXPECT_GT(green, 10);
    } else {
      EXPECT_NE(SendMessageW(w.hwnd, WM_GETICON, ICON_SMALL, 0), 0);
    }
    w.close(close_no_ask);
  }
  *picture = saved;
}

// Beside the word: to the right, top edges level; at the right edge of the
// work area to the left; with no room on either side below, else above;
// always inside the work area.
TEST(SpellWindowBeside, TheSideWithRoomAndTheWorkArea) {
  const Rect work(0, 0, 999, 699);
  const Size size(300, 200);
  struct Case {
    const char* name;
    Rect word;
    Rect expected;
  };
  const Case cases[] = {
      {"room on the right", Rect(100, 100, 149, 119), Rect(150, 100, 449, 299)},
      {"the right edge: to the left", Rect(800, 100, 849, 119), Rect(500, 100, 799, 299)},
      {"the bottom edge: up, still beside", Rect(100, 650, 149, 669), Rect(150, 500, 449, 699)},
      {"no side has room: below", Rect(100, 100, 850, 119), Rect(100, 120, 399, 319)},
      {"no side and not below: above", Rect(100, 600, 850, 619), Rect(100, 400, 399, 599)},
  };
  for (const Case& c : cases) {
    Rect r = spell_window_rect_beside(c.word, size, work);
    EXPECT_EQ(r, c.expected) << c.name;
  }
}

}  // namespace

