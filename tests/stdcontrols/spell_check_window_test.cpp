// The spell-check window's placement in its settings file, its run and
// results, the Change button's enabling and the Auto-position choice.
#include <string>

#include "editbox_fixture.h"
#include "qx/stdcontrols/spell_check_window.h"
#include "qx/system/ini_profile.h"
#include "qx/system/path_text.h"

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

}  // namespace
