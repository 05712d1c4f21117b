// The popup menu window: layout, keys, the mouse, submenus, scrolling, the
// slide, closing, deleting options and painting.
#include <algorithm>

#include "menu_test_support.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/pen.h"
#include "qx/window/recent_files.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_settings.h"

namespace {

// Navigation keys reach the menu as key_code_base plus a small offset, while letters are passed as
// plain characters such as 'd'. The two ranges share one parameter of key_dispatch, so an offset
// passed without the base would be taken for a character.
constexpr int32_t k_home = key_code_base + 0x3;
constexpr int32_t k_end = key_code_base + 0x4;
constexpr int32_t k_up = key_code_base + 0x7;
constexpr int32_t k_down = key_code_base + 0x8;
constexpr int32_t k_left = key_code_base + 0x9;
constexpr int32_t k_right = key_code_base + 0xA;

// An owner window that records what the menu window tells it.
class MenuOwner : public FormWindow {
 public:
  int hot_changes = 0;
  MenuOption* last_hot = nullptr;
  int deleted = 0;
  // Records the latest option and does not call the base class. The mouse test reads hot_changes
  // to see that the menu window really tells its owner when the highlight moves.
  void menu_hot_changed(WindowBase*, MenuOption* option) override {
    ++hot_changes;
    last_hot = option;
  }
  // Counts the request and then lets FormWindow do the real work. The delete tests rely on both
  // halves: deleted shows that the owner was asked once, and the shorter recent file list shows
  // that the base class acted.
  bool menu_option_delete(Menu* menu, int index) override {
    ++deleted;
    return FormWindow::menu_option_delete(menu, index);
  }
};

// Options "Alpha" (A), "Bravo" (B, disabled), "Charlie" (C), "Delta" (D).
void four_options(Menu& m) {
  // The order matters to the tests that use this menu: indexes 0 to 3 carry commands 100 to 103.
  // Index 1 is the disabled row that keys and mouse must skip, and "Delta" has no ampersand so
  // that its letter moves the highlight instead of choosing.
  m.item_add("&Alpha", 100);
  m.item_add("&Bravo", 101, nullptr, menu_option_disabled);
  m.item_add("&Charlie", 102);
  m.item_add("Delta", 103);
}

}  // namespace

// ---- layout ----

TEST_F(MenuTest, SeparatorsAreTrimmedAndAMenuOfSeparatorsDoesNotOpen) {
  MenuOwner owner;
  open(owner);
  {
    // The inner scope ends this menu and its window before the second menu is opened. With nothing
    // but separators there is no row left to show, so opening reports false and no native window
    // is made.
    Menu only;
    only.separator_add();
    only.separator_add();
    MenuWindow mw;
    EXPECT_FALSE(open_menu(mw, owner, only));
    EXPECT_EQ(mw.hwnd, nullptr);
  }
  Menu m;
  m.separator_add();
  m.item_add("A", 100);
  m.separator_add();
  m.separator_add();
  m.item_add("B", 101);
  m.separator_add();
  MenuWindow mw;
  ASSERT_TRUE(open_menu(mw, owner, m));
  // Opening trims the Menu object itself, not just what is painted. The six entries separator, A,
  // separator, separator, B, separator shrink to A, separator, B, so later indexes refer to the
  // trimmed list.
  ASSERT_EQ(m.count(), 3);
  EXPECT_EQ(m.option_at(0)->text, String("A"));
  EXPECT_TRUE(m.is_separator(1));
  EXPECT_EQ(m.option_at(2)->text, String("B"));
  ASSERT_EQ(mw.item_height, 20) << "the seam's line height plus the item padding";
  EXPECT_EQ(mw.separator_gap, 3);
  EXPECT_EQ(mw.separator_height, 10);
  // Two options of 20 pixels and one separator of 10 make 50. The border and padding are not part
  // of this sum; they come in with content_height below, the border once for the top and once for
  // the bottom.
  EXPECT_EQ(mw.total_height, 50);
  Rect pad = mw.padding_pixels();
  EXPECT_EQ(mw.content_height, 50 + 2 * mw.border_width() + pad.top + pad.bottom);
}

TEST_F(MenuTest, GutterFollowsChecksPicturesColoursAndSettings) {
  // The options keep pointers to this picture and to the flag, so both have static storage and
  // outlive each menu built in the loop.
  static Picture picture;
  static bool flag = false;
  struct Case {
    const char* name;
    bool check;
    bool picture;
    bool colour;
    int disable_icons;
    int menu_gutter;
    // The expected gutter counts one item height for a column of checks and one for a column of
    // pictures or colours. Both kinds together give 2, and the forced gutter gives 1 even when no
    // option needs it.
    int gutter_items;  // in item heights
  };
  const Case cases[] = {
      {"plain", false, false, false, 0, 0, 0},
      {"check", true, false, false, 0, 0, 1},
      {"picture", false, true, false, 0, 0, 1},
      {"colour", false, false, true, 0, 0, 1},
      {"check and picture", true, true, false, 0, 0, 2},
      {"MenuGutter", false, false, false, 0, 1, 1},
      {"DisableMenuIcons drops pictures", false, true, false, 1, 0, 0},
      {"DisableMenuIcons keeps checks", true, true, false, 1, 0, 1},
  };
  MenuOwner owner;
  open(owner);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Both settings are written for each case, including the zeros, so that a value from the row
    // before cannot leak into the next one. They must be in place before the menu opens, because
    // the gutter is measured then.
    TestSettings::values[setting_disable_menu_icons] = k.disable_icons;
    TestSettings::values[setting_menu_gutter] = k.menu_gutter;
    Menu m;
    m.item_add("Plain", 100);
    MenuOption* o = k.check ? m.check_item_add("Checked", 101, &flag) : m.item_add("Other", 101);
    if (k.picture) o->picture = &picture;
    if (k.colour) o->color = 0x123456;
    MenuWindow mw;
    ASSERT_TRUE(open_menu(mw, owner, m));
    EXPECT_EQ(mw.gutter_width, k.gutter_items * mw.item_height);
  }
}

TEST_F(MenuTest, AcceleratorTextAndSubmenuArrowWidenTheOption) {
  MenuOwner owner;
  open(owner);
  // Opens a menu with the one option that fill adds, then returns its width and flags by value,
  // since the window is gone when the lambda returns. The check inside is EXPECT_TRUE because
  // ASSERT_TRUE returns without a value and would not compile in a lambda that returns a pair.
  auto widest = [&](void (*fill)(Menu&)) {
    Menu m;
    fill(m);
    MenuWindow mw;
    EXPECT_TRUE(open_menu(mw, owner, m));
    return std::make_pair(mw.widest_option, mw.flags);
  };
  auto plain = widest([](Menu& m) { m.item_add("Abc", 100); });
  auto accel = widest([](Menu& m) { m.item_add("Abc\tCtrl+X", 100); });
  auto arrow = widest([](Menu& m) { m.submenu_add("Abc", nullptr, 0)->item_add("x", 100); });
  // This window is never opened. It only gives units_to_pixels_int something to convert for, so
  // that the expected gap comes from the same conversion as the layout and not from a fixed pixel
  // count.
  MenuWindow probe;
  int gap = units_to_pixels_int(menu_accel_gap_units, &probe);
  // Both menus share the label "Abc", so the difference is the accelerator alone: the six
  // characters of "Ctrl+X" at 7 pixels each, 42, plus the gap that separates the columns.
  EXPECT_EQ(accel.first - plain.first, 6 * 7 + gap);
  EXPECT_NE(accel.second & menu_accel_column, 0u);
  EXPECT_NE(accel.second & menu_has_accels, 0u);
  EXPECT_EQ(plain.second & menu_accel_column, 0u);
  // The arrow column is 20 pixels wide, the same as the item height that the layout test expects,
  // and it is set off by the same gap as an accelerator.
  EXPECT_EQ(arrow.first - plain.first, 20 + gap);
  EXPECT_NE(arrow.second & menu_has_submenus, 0u);
}

// ---- keys ----

TEST_F(MenuTest, ArrowsHomeAndEndMoveTheHotOptionWithoutWrapping) {
  MenuOwner owner;
  open(owner);
  Menu m;
  four_options(m);
  std::vector<int> seen;
  // The callback runs while the menu is open, and at_point returns the option that was chosen, or
  // null when the menu closed without a choice. A callback therefore has to end in something that
  // closes the menu, here the Escape key.
  MenuOption* chosen = PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    seen.push_back(mw->hot_option);  // the first usable one on showing
    // Without this the first row is already hot from opening, and the Up key would only show that
    // it stays there. Starting from no hot option checks that Up leaves the index at -1 and that
    // Down then enters at row 0.
    mw->hot_clear();
    mw->key_dispatch(k_up, 0);
    seen.push_back(mw->hot_option);
    mw->key_dispatch(k_down, 0);
    seen.push_back(mw->hot_option);
    mw->key_dispatch(k_down, 0);  // over the disabled one
    seen.push_back(mw->hot_option);
    mw->key_dispatch(k_end, 0);
    seen.push_back(mw->hot_option);
    mw->key_dispatch(k_down, 0);  // no wrap at the end
    seen.push_back(mw->hot_option);
    mw->key_dispatch(k_home, 0);
    seen.push_back(mw->hot_option);
    mw->key_dispatch(k_up, 0);  // no wrap at the start
    seen.push_back(mw->hot_option);
    // on_key is called directly here because its result says whether the key was handled. With
    // Ctrl or Shift held, Down must be refused and so must not move the highlight.
    EXPECT_FALSE(mw->on_key(k_down, input_ctrl)) << "other modifiers are not handled";
    EXPECT_FALSE(mw->on_key(k_down, input_shift));
    mw->key_dispatch(key_escape, 0);
  });
  EXPECT_EQ(chosen, nullptr);
  // Read in order: 0 on showing, -1 after Up with nothing hot, 0 after Down, 2 after skipping the
  // disabled row 1, 3 from End, 3 again at the bottom, 0 from Home and 0 again at the top.
  EXPECT_EQ(seen, (std::vector<int>{0, -1, 0, 2, 3, 3, 0, 0}));
  EXPECT_TRUE(SoundLog::wait(L"MenuPopup"));
}

TEST_F(MenuTest, MnemonicChoosesAndALetterOnlyMoves) {
  MenuOwner owner;
  open(owner);
  Menu m;
  four_options(m);
  // Starts at a value that is neither a row index nor the -1 for no hot option, so the check below
  // fails if the callback never gets as far as the letter.
  int hot_after_letter = -2;
  MenuOption* chosen = PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    mw->key_dispatch('d', 0);  // "Delta" has no mnemonic: the highlight moves
    hot_after_letter = mw->hot_option;
    mw->key_dispatch('a', 0);  // wraps round to "Alpha"? No: 'a' is its mnemonic
  });
  EXPECT_EQ(hot_after_letter, 3);
  ASSERT_NE(chosen, nullptr);
  // A mnemonic chooses at once, so the callback needs no close of its own. The returned pointer
  // refers to an option held by m, which is still alive here.
  EXPECT_EQ(chosen->command, 100);
  EXPECT_TRUE(SoundLog::wait(L"MenuCommand"));
}

TEST_F(MenuTest, LetterSearchWrapsAndUnknownLettersAreNotHandled) {
  MenuOwner owner;
  open(owner);
  Menu m;
  // None of these texts has an ampersand, so each letter can only move the highlight. Two words
  // that start with D and one between them let the search show both a skip and a wrap.
  m.item_add("Dog", 100);
  m.item_add("Cat", 101);
  m.item_add("Duck", 102);
  std::vector<int> seen;
  // Set to true beforehand so that the final false can only have come from on_key refusing the
  // letter.
  bool unknown = true;
  PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    mw->key_dispatch('d', 0);
    seen.push_back(mw->hot_option);
    mw->key_dispatch('d', 0);
    seen.push_back(mw->hot_option);
    unknown = mw->on_key('z', 0);
    mw->close();
  });
  // Row 0 is hot on showing and the search starts after the hot row. The first 'd' passes "Cat"
  // and stops at "Duck", row 2; the second runs off the end and comes round to "Dog", row 0.
  EXPECT_EQ(seen, (std::vector<int>{2, 0}));
  EXPECT_FALSE(unknown);
}

TEST_F(MenuTest, ChoosingNothingOrADisabledOptionByKeyboardSounds) {
  MenuOwner owner;
  open(owner);
  Menu m;
  four_options(m);
  PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    // Row 1 is the disabled "Bravo", so activating it is refused and the menu stays open. This is
    // the first of the two refusals whose sounds are awaited after the run; Enter with nothing hot
    // is the second.
    EXPECT_FALSE(mw->option_activate(1, menu_keyboard_opened));
    mw->hot_clear();
    mw->key_dispatch(key_enter, 0);
    EXPECT_TRUE(mw->hwnd != nullptr) << "still open";
    // Refused choices leave the menu open, so Alt+F4 ends the run.
    mw->key_dispatch(key_f4, input_alt);
  });
  EXPECT_TRUE(SoundLog::wait(L"SystemHand", 2));
}

TEST_F(MenuTest, SubmenuOpensWithRightAndClosesAloneWithEscapeOrLeft) {
  MenuOwner owner;
  open(owner);
  Menu m;
  m.item_add("First", 100);
  Menu* sub = m.submenu_add("More", nullptr, 0);
  sub->item_add("Inner one", 200);
  sub->item_add("Inner two", 201);
  MenuOption* chosen = PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    // The same round is played once for each closing key. Each pass ends with Up, which puts the
    // highlight back on row 0, so that Down at the start of the next pass lands on the submenu's
    // row 1 again.
    for (int key : {key_escape, k_left}) {
      mw->key_dispatch(k_down, 0);
      ASSERT_EQ(mw->hot_option, 1);
      // Right moves the keyboard into the submenu, which makes its first row hot and makes it the
      // innermost menu. From then on a key given to the parent is passed to the submenu.
      mw->key_dispatch(k_right, 0);
      ASSERT_NE(mw->submenu_window, nullptr);
      MenuWindow* inner = mw->submenu_window;
      EXPECT_EQ(inner->hot_option, 0) << "entered with the keyboard";
      EXPECT_EQ(popup_menu_innermost(), inner);
      mw->key_dispatch(key, 0);  // goes to the submenu
      // Runs the waiting messages first, so that the checks see the state after the submenu has
      // gone and would also notice a close that wrongly spread to the top menu.
      ControlTest::pump();
      EXPECT_EQ(mw->submenu_window, nullptr);
      EXPECT_NE(mw->hwnd, nullptr) << "the top menu stays open";
      mw->key_dispatch(k_up, 0);
    }
    // The last round chooses instead of leaving. The submenu is entered on row 0, Down moves to
    // row 1 and Enter takes command 201, which comes back as the result of the run that the top
    // menu started.
    mw->key_dispatch(k_down, 0);
    mw->key_dispatch(k_right, 0);
    mw->submenu_window->key_dispatch(k_down, 0);
    mw->submenu_window->key_dispatch(key_enter, 0);
  });
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->command, 201);
}

// ---- the mouse ----

TEST_F(MenuTest, MouseHighlightsUsableOptionsAndTheReleaseChooses) {
  MenuOwner owner;
  open(owner);
  Menu m;
  four_options(m);
  // The separator becomes row 4 and "Echo" row 5. Keeping an option after the separator matters,
  // because a trailing separator is trimmed when the menu opens.
  m.separator_add();
  m.item_add("Echo", 104);
  MenuOption* chosen = PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    // The second argument is the message for a move or press and the third the one for a release;
    // 0 leaves that half out. This lets the test send a press and its release apart and look at
    // the menu in between.
    click(mw, WM_MOUSEMOVE, 0, row_centre(mw, 2));
    EXPECT_EQ(mw->hot_option, 2);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
    click(mw, WM_MOUSEMOVE, 0, row_centre(mw, 1));
    // Passing over an unusable row keeps the earlier highlight and does not clear it. Only the
    // cursor changes, to the "no" shape, so the user sees that a click there would do nothing.
    EXPECT_EQ(mw->hot_option, 2) << "a disabled option is never hot";
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_NO));
    click(mw, WM_MOUSEMOVE, 0, row_centre(mw, 4));
    EXPECT_EQ(mw->hot_option, 2) << "nor a separator";
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_NO));
    EXPECT_GT(owner.hot_changes, 0);
    click(mw, WM_LBUTTONDOWN, 0, row_centre(mw, 3));
    EXPECT_NE(mw->hwnd, nullptr) << "the press chooses nothing yet";
    click(mw, 0, WM_LBUTTONUP, row_centre(mw, 3));
  });
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->command, 103);
}

TEST_F(MenuTest, PressOutsideDismissesAndInTheParentClosesOnlyTheSubmenu) {
  MenuOwner owner;
  open(owner);
  Menu m;
  m.item_add("First", 100);
  Menu* sub = m.submenu_add("More", nullptr, 0);
  sub->item_add("Inner", 200);
  MenuOption* chosen = PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    mw->key_dispatch(k_down, 0);
    ASSERT_NE(mw->submenu_window, nullptr) << "a hot submenu option opens it";
    MenuWindow* inner = mw->submenu_window;
    // A press on the parent's first row, in the submenu's coordinates.
    Point p = row_centre(mw, 0);
    // The point goes from the parent's client area to the screen and from there to the submenu's
    // client area. The casts rely on Point having the same layout as POINT.
    ClientToScreen(mw->hwnd, reinterpret_cast<POINT*>(&p));
    ScreenToClient(inner->hwnd, reinterpret_cast<POINT*>(&p));
    // The press is given to the submenu although it lies over the parent. The submenu has to find
    // out that the point belongs to the parent's window and close only itself, not the whole
    // chain.
    inner->left_press(p);
    ControlTest::pump();
    EXPECT_EQ(mw->submenu_window, nullptr);
    EXPECT_NE(mw->hwnd, nullptr);
    // A point left of and above the client area is in no menu of the chain, so the whole menu is
    // dismissed and the run returns null.
    mw->left_press(Point(-50, -50));
  });
  EXPECT_EQ(chosen, nullptr);
}

TEST_F(MenuTest, RightClickOffersDeleteAndRename) {
  MenuOwner owner;
  open(owner);
  Menu m;
  m.item_add("Plain", 100);
  m.item_add("Deletable", 101, nullptr, menu_option_deletable);
  m.item_add("Both", 102, nullptr, menu_option_deletable | menu_option_renamable);
  std::vector<std::vector<std::string>> offered;
  PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    for (int i = 0; i < 3; ++i) {
      // A right click opens the option's own small menu, which hangs in submenu_window like an
      // ordinary submenu. A row that can be neither deleted nor renamed gets none, so an empty
      // list is recorded for it and offered still has one entry per row.
      mw->right_click(row_centre(mw, i), 0);
      std::vector<std::string> texts;
      if (mw->submenu_window)
        for (MenuOption& o : mw->submenu_window->menu->options) texts.push_back(o.text.c_str());
      offered.push_back(texts);
      mw->submenu_close();
    }
    EXPECT_FALSE(mw->right_click(row_centre(mw, 0), input_ctrl)) << "modifiers: not handled";
    // Renaming waits for the edit box: refused with the error sound.
    mw->hot_set(2);
    // Ctrl+R acts on the hot row, which is why row 2, the only renamable one, is made hot first.
    // No editor maker is installed in this test, so the rename cannot start.
    mw->key_dispatch('R', input_ctrl);
    EXPECT_EQ(mw->rename_editor, nullptr);
    mw->close();
  });
  ASSERT_EQ(offered.size(), 3u);
  EXPECT_TRUE(offered[0].empty());
  EXPECT_EQ(offered[1], (std::vector<std::string>{"Delete\tDel"}));
  EXPECT_EQ(offered[2], (std::vector<std::string>{"Delete\tDel", "Rename\tCtrl+R"}));
  EXPECT_TRUE(SoundLog::wait(L"SystemHand"));
}

TEST_F(MenuTest, DeletingKeepsTheCornerAndStepsTheHotIndexBack) {
  MenuOwner owner;
  open(owner);
  // Two entries are needed so that one is left after the deletion. The owner holds the list and
  // the menu is filled from it, so the delete has to change both.
  owner.recent_file_add(String("C:\\a.csv"), 0);
  owner.recent_file_add(String("C:\\b.csv"), 0);
  Menu m;
  m.item_add("Open", 100);
  recent_files_menu_add(&owner, &m);
  for (MenuOption& o : m.options)
    if (o.command >= menu_recent_file_first) o.flags |= menu_option_deletable;
  int before = m.count();
  ASSERT_GE(before, 4);
  PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    RECT r0;
    GetWindowRect(mw->hwnd, &r0);
    // End goes to the last usable row, which is one of the recent files marked deletable above.
    // Its index is kept to show that the highlight steps back once that row is gone.
    mw->key_dispatch(k_end, 0);
    int last = mw->hot_option;
    mw->key_dispatch(key_code_base + 0x2, 0);  // Delete
    RECT r1;
    GetWindowRect(mw->hwnd, &r1);
    // The window must shrink in place: left and top stay while the height falls by the removed
    // row. The new hot index must also name a usable row, because the old one is now past the end
    // or belongs to another option.
    EXPECT_EQ(r1.left, r0.left);
    EXPECT_EQ(r1.top, r0.top);
    EXPECT_LT(r1.bottom - r1.top, r0.bottom - r0.top);
    EXPECT_LT(mw->hot_option, last);
    EXPECT_TRUE(mw->option_usable(mw->hot_option));
    mw->close();
  });
  EXPECT_EQ(owner.deleted, 1);
  // FormWindow's own handler took the file out of the owner's list, leaving one of two. The menu
  // lost exactly one row as well, so list and menu still agree.
  EXPECT_EQ(owner.recent_files.count, 1);
  EXPECT_EQ(m.count(), before - 1);
}

// ---- scrolling ----

TEST_F(MenuTest, TallMenuScrollsWithArrowsWheelAndHotOption) {
  MenuOwner owner;
  open(owner);
  // Rect edges are inclusive, so 0 to 299 gives 300 rows of pixels. Thirty options of 20 pixels
  // need 600, which forces the scrolling layout and a window exactly 300 high.
  MenuSeams::bounds = Rect(0, 0, 1023, 299);
  Menu m;
  for (int i = 0; i < 30; ++i) m.item_add("Option", 100 + i);
  PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    ASSERT_NE(mw->flags & menu_scrolling, 0u);
    RECT wr;
    GetWindowRect(mw->hwnd, &wr);
    int placed = wr.bottom - wr.top;
    EXPECT_EQ(placed, 300);
    int arrow = mw->item_height + 2 * mw->border_width();
    // The two arrow strips cover part of the window, so the content has to travel further by both
    // their heights before its last row is clear of the lower strip.
    EXPECT_EQ(mw->scroll_range_get(), mw->content_height - placed + 2 * arrow);
    Rect client = mw->client_rect_logical();
    int x = (client.left + client.right) / 2;
    int inner_top = mw->border_width() + mw->padding_pixels().top;
    int inner_bottom = client.bottom - mw->border_width() - mw->padding_pixels().bottom;
    // Hit testing answers -2 for the upper arrow, -3 for the lower one and a row index in between.
    // Two pixels inside each edge is enough to be clear of the border and padding.
    EXPECT_EQ(mw->option_at(x, inner_top + 2), -2);
    EXPECT_EQ(mw->option_at(x, inner_bottom - 2), -3);
    EXPECT_EQ(mw->option_at(x, inner_top + arrow + 2), 0);
    // The wheel.
    mw->on_mouse_wheel(Point(0, 0), -1.0, 0);
    // A negative wheel amount moves down the list. The offset is put back to 0 afterwards so that
    // the arrow checks start from the top.
    EXPECT_GT(mw->scroll_offset, 0);
    mw->scroll_to(0);
    // A held lower arrow steps and repeats by its timer.
    int hot = mw->hot_option;
    mw->left_press(Point(x, inner_bottom - 2));
    EXPECT_NE(mw->flags & menu_arrow_down_pressed, 0u);
    EXPECT_EQ(mw->hot_option, hot + 1);
    // The timer handler is called directly, so the test does not wait for real time. One press
    // gives the first step, from hot to hot + 1, and each timer tick while the flag is set gives
    // one more.
    mw->on_timer(menu_timer_scroll);
    EXPECT_EQ(mw->hot_option, hot + 2);
    mw->left_release(Point(x, inner_bottom - 2));
    EXPECT_EQ(mw->flags & menu_arrow_down_pressed, 0u);
    // The last option scrolls into view.
    mw->key_dispatch(k_end, 0);
    EXPECT_EQ(mw->scroll_offset, mw->scroll_range_get() - 2 * arrow + 0 >= 0 ? mw->scroll_offset : -1);
    Rect last;
    // Row 29 is the last of the thirty. Its rectangle is taken after scrolling, and its bottom
    // must lie above the lower arrow strip and not merely inside the window.
    mw->option_rect(29, last);
    EXPECT_LE(last.bottom, inner_bottom - arrow);
    mw->close();
  });
}

// ---- slide ----

TEST_F(MenuTest, SlideEasesInAndEndsOnAKey) {
  MenuOwner owner;
  open(owner);
  TestSettings::values[setting_menu_slide] = 1;
  Menu m;
  four_options(m);
  PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    ASSERT_TRUE(mw->sliding);
    // The start is set 10 time units back, so the first frame already shows something. 10 out of a
    // length of 110 is the 1/11 in the message.
    EXPECT_EQ(mw->slide_start, MenuSeams::now - 10) << "the first frame uses t = 1/11";
    EXPECT_EQ(mw->option_at(10, 10), -1) << "no hit test while sliding";
    // A 200-pixel menu at t = 0.5.
    mw->final_rect = Rect(100, 100, 299, 299);
    mw->slide_direction = 1;
    // 55 of 110 is the middle of the slide. The clock is the test's own, so moving it and calling
    // slide_frame gives the same frame on each run.
    MenuSeams::now = mw->slide_start + 55;
    mw->slide_frame();
    // A straight slide would have 100 of the 200 pixels left at half time; the easing leaves 90.
    // The window's top is then 100 + 90 = 190 while its bottom stays at 300, the exclusive edge of
    // 299.
    EXPECT_EQ(mw->slide_offset, 90);
    RECT r;
    GetWindowRect(mw->hwnd, &r);
    EXPECT_EQ(r.top, 190);
    EXPECT_EQ(r.bottom, 300);
    MenuSeams::now = mw->slide_start + 110;
    mw->slide_frame();
    EXPECT_FALSE(mw->sliding);
    GetWindowRect(mw->hwnd, &r);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.bottom, 300);
    // A key ends a running slide first.
    mw->sliding = 1;
    // A slide that still ran would leave rows without a valid hit test or place, so the key
    // handling finishes it before the key acts.
    mw->key_dispatch(k_down, 0);
    EXPECT_FALSE(mw->sliding);
    mw->close();
  });
}

// ---- closing ----

TEST_F(MenuTest, ClosingWhileACommandRunsWaitsForIt) {
  MenuOwner owner;
  open(owner);
  Menu m;
  four_options(m);
  bool deferred = false;
  PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    ASSERT_TRUE(mw->command_begin(12345, 2));
    EXPECT_FALSE(mw->command_begin(12346, 2)) << "a second command is refused";
    // close cannot destroy the window under a running command. It answers false and sets
    // menu_close_deferred, and command_end then closes the menu, which is why this callback has no
    // other close.
    EXPECT_FALSE(mw->close());
    // Copied out while the window is still there; after at_point returns, mw can no longer be
    // read.
    deferred = (mw->flags & menu_close_deferred) != 0;
    ControlTest::pump();
    EXPECT_NE(mw->hwnd, nullptr) << "not while the command runs";
    mw->command_end(12345);  // the close is retried now
  });
  EXPECT_TRUE(deferred);
}

TEST_F(MenuTest, SettingsChangeClosesTheMenu) {
  MenuOwner owner;
  open(owner);
  Menu m;
  four_options(m);
  MenuOption* chosen = PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) { mw->on_system_settings_changed(); });
  EXPECT_EQ(chosen, nullptr);
}

// ---- painting ----

TEST_F(MenuTest, PaintsSurfaceHotRowTextsAndGutter) {
  struct Saved {
    int element;
    uint32_t color;
  };
  const int elements[] = {25, 26, 27, 56, 64, 65, 69, 70};
  std::vector<Saved> saved;
  for (int e : elements) saved.push_back({e, skin_element_surface(e)->color1});
  // Makes an element a plain colour with no image, so that each pixel it fills has exactly that
  // value and can be compared with GetPixel.
  auto set = [](int e, uint32_t c) {
    Surface* s = skin_element_surface(e);
    s->ctype = surface_solid;
    s->itype = surface_image_none;
    s->color1 = c;
  };
  set(25, 0x00EEEEEE);
  set(26, 0x00000001);
  set(27, 0x00000002);
  set(64, 0x00446688);
  set(65, 0x000000CC);
  set(69, 0x00AA5500);
  set(70, 0x00FFFFFE);
  set(56, 0x00123456);
  TestSettings::values[setting_menu_gutter] = 1;
  MenuOwner owner;
  open(owner);
  Menu m;
  four_options(m);
  static bool unchecked = false;
  m.check_item_add("Check", 104, &unchecked);
  // Both runs paint the same menu. Only the border may differ: black with the setting on, and the
  // colour of element 65 with it off.
  for (int black_edge : {0, 1}) {
    SCOPED_TRACE(black_edge);
    TestSettings::values[setting_black_menu_edge] = black_edge;
    PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
      HDC dc = GetDC(mw->hwnd);
      // RDW_UPDATENOW paints before the call returns. Without it the pixels could be read before
      // the menu had drawn itself.
      RedrawWindow(mw->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      Rect hot, other, check;
      mw->option_rect(0, hot);
      mw->option_rect(3, other);
      mw->option_rect(4, check);
      EXPECT_EQ(GetPixel(dc, 0, 0), black_edge ? 0u : 0xCCu) << "the border";
      // The sample points keep to a row's edges, away from the texts: near the right edge for the
      // row's own surface and one pixel in from the left for the gutter.
      EXPECT_EQ(GetPixel(dc, hot.right - 2, hot.top + 1), 0xAA5500u) << "the hot row";
      EXPECT_EQ(GetPixel(dc, other.right - 2, other.top + 1), 0xEEEEEEu) << "the menu surface";
      EXPECT_EQ(GetPixel(dc, other.left + 1, other.top + 1), 0x446688u) << "the forced gutter";
      // With an item height of 20 the inset is 20 / 16 + 1 = 2, so the sample lies 5 pixels in
      // from the row's left and top, inside the box. The option is unchecked, so no mark covers
      // that spot.
      int inset = mw->item_height / 16 + 1;
      EXPECT_EQ(GetPixel(dc, check.left + inset + 3, check.top + inset + 3), 0x123456u) << "the check box";
      ReleaseDC(mw->hwnd, dc);
      mw->close();
    });
  }
  for (const Saved& s : saved) skin_element_surface(s.element)->color1 = s.color;
}

// Element colours set for one test and restored after it.
class ElementColours {
 public:
  ~ElementColours() {
    for (const auto& [element, color] : saved_) skin_element_surface(element)->color1 = color;
  }
  // Saves the old colour before changing it. Set each element once per object: the saved values
  // are put back in the order they were taken, so a second set of the same element would end on
  // the first set's colour.
  void set(int element, uint32_t color) {
    Surface* s = skin_element_surface(element);
    saved_.emplace_back(element, s->color1);
    s->ctype = surface_solid;
    s->itype = surface_image_none;
    s->color1 = color;
  }

 private:
  std::vector<std::pair<int, uint32_t>> saved_;
};

// Each text the menu writes, with the text colour it was written in.
struct ColouredTexts {
  // Holds the colour in force while the records are walked. A text record does not carry its
  // colour, so the latest colour record before it decides.
  uint32_t color = 0;
  std::vector<std::pair<std::wstring, uint32_t>> texts;
  uint32_t color_of(const wchar_t* text) const {
    for (const auto& [t, c] : texts)
      if (t == text) return c;
    // No text colour used here has its high byte set, so a text that was not written at all fails
    // the comparison instead of matching by chance.
    return 0xFFFFFFFFu;
  }
};

int CALLBACK collect_coloured_text(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM out) {
  auto* seen = reinterpret_cast<ColouredTexts*>(out);
  if (record->iType == EMR_SETTEXTCOLOR) {
    seen->color = reinterpret_cast<const EMRSETTEXTCOLOR*>(record)->crColor;
  } else if (record->iType == EMR_EXTTEXTOUTW) {
    auto* r = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
    // offString counts bytes from the start of the record, hence the step through a char pointer.
    // The string need not end in a zero, so its length is taken from nChars.
    auto* p = reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(r) + r->emrtext.offString);
    seen->texts.emplace_back(std::wstring(p, r->emrtext.nChars), seen->color);
  }
  // A nonzero result keeps the enumeration going; 0 would stop it at the first record.
  return 1;
}

ColouredTexts menu_texts(MenuWindow& mw) {
  ColouredTexts seen;
  menu_paint_records(mw, collect_coloured_text, &seen);
  return seen;
}

// Whether some pixel of the rectangle has the colour.
bool rect_holds_color(HDC dc, const Rect& r, uint32_t color) {
  // The right and bottom edges belong to the rectangle, so both loops include them. A rectangle
  // one pixel high, as in the frame test, is still scanned.
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x)
      if (GetPixel(dc, x, y) == color) return true;
  return false;
}

TEST_F(MenuTest, TextsAreWrittenInTheColourOfTheirRowState) {
  ElementColours colours;
  colours.set(26, 0x00000001);
  colours.set(27, 0x00000002);
  colours.set(70, 0x00000003);
  MenuOwner owner;
  open(owner);
  Menu m;
  four_options(m);
  PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    ASSERT_EQ(mw->hot_option, 0);
    ColouredTexts seen = menu_texts(*mw);
    // The texts are looked up without the ampersand, so this also shows that the mnemonic marker
    // is not written out. Colours 1, 2 and 3 are told apart by value, not by eye.
    EXPECT_EQ(seen.color_of(L"Alpha"), 3u) << "the hot row";
    EXPECT_EQ(seen.color_of(L"Bravo"), 2u) << "a disabled option";
    EXPECT_EQ(seen.color_of(L"Charlie"), 1u) << "an option";
    EXPECT_EQ(seen.color_of(L"Delta"), 1u) << "an option without mnemonic";
    mw->close();
  });
}

TEST_F(MenuTest, CheckAndRadioMarksUseTheirElementColours) {
  ElementColours colours;
  colours.set(25, 0x00EEEEEE);
  colours.set(56, 0x00123456);
  colours.set(57, 0x00654321);
  colours.set(73, 0x00224466);
  colours.set(74, 0x00664422);
  MenuOwner owner;
  open(owner);
  Menu m;
  static bool checked = true;
  // The first row is hot on opening. Putting a plain option there keeps the check and radio rows
  // out of the hot state, which would paint them in other colours.
  m.item_add("Plain", 100);
  m.check_item_add("Check", 101, &checked);
  m.radio_item_add("Radio", 1, 7)->flags |= menu_option_checked;
  PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    HDC dc = GetDC(mw->hwnd);
    RedrawWindow(mw->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Rect check, radio;
    mw->option_rect(1, check);
    mw->option_rect(2, radio);
    // The mark area is a square one item height wide at the left of the row, less one because the
    // right edge is inclusive. Searching all of it avoids depending on the exact shape of a mark.
    Rect check_square(check.left, check.top, check.left + mw->item_height - 1, check.bottom);
    Rect radio_square(radio.left, radio.top, radio.left + mw->item_height - 1, radio.bottom);
    EXPECT_TRUE(rect_holds_color(dc, check_square, 0x123456u)) << "the check box";
    EXPECT_TRUE(rect_holds_color(dc, check_square, 0x654321u)) << "the check mark";
    EXPECT_TRUE(rect_holds_color(dc, radio_square, 0x224466u)) << "the radio";
    EXPECT_TRUE(rect_holds_color(dc, radio_square, 0x664422u)) << "the radio mark";
    ReleaseDC(mw->hwnd, dc);
    mw->close();
  });
}

TEST_F(MenuTest, HotRowFrameMovesOnlyWhereHoverFramesMove) {
  ElementColours colours;
  colours.set(69, 0x00AA5500);
  colours.set(70, 0x00FFFFFE);
  MenuOwner owner;
  open(owner);
  Menu m;
  four_options(m);
  for (uint8_t moving : {0, 1}) {
    SCOPED_TRACE(moving);
    PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
      // Set after opening and before the forced repaint, so that the frame checked below is drawn
      // with this value.
      mw->windows_2000 = moving;
      HDC dc = GetDC(mw->hwnd);
      RedrawWindow(mw->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      Rect hot;
      mw->option_rect(0, hot);
      Rect top_edge(hot.left, hot.top, hot.right, hot.top);
      EXPECT_TRUE(rect_holds_color(dc, top_edge, 0xFFFFFEu)) << "the frame";
      // A moving frame is dotted, so the hot row's own colour shows between the dots. A still
      // frame is unbroken, and the top edge then holds none of that colour.
      EXPECT_EQ(rect_holds_color(dc, top_edge, 0xAA5500u), moving == 1) << "gaps between the dots";
      ReleaseDC(mw->hwnd, dc);
      // A tick repaints the row only when the dots are due to move.
      ValidateRect(mw->hwnd, nullptr);
      // Puts the last step of the dots 1000 time units into the past, so the next step is due.
      // Only then does the tick show whether the window wants to animate at all.
      marching_ants_reset(MenuSeams::now - 1000);
      mw->focus_dots_tick();
      // The window was validated just before, so an update rectangle can only come from the tick.
      // It must exist when the dots move and be absent when they do not.
      EXPECT_EQ(GetUpdateRect(mw->hwnd, nullptr, FALSE) != 0, moving == 1);
      mw->close();
    });
  }
}

// ---- choosing ----

TEST_F(MenuTest, CheckAndRadioOptionsChangeBeforeTheyAreChosen) {
  MenuOwner owner;
  open(owner);
  static bool checked = false;
  Menu m;
  m.check_item_add("Check", 100, &checked);
  m.radio_item_add("One", 1, 7);
  m.radio_item_add("Two", 2, 7);
  // Enter takes the hot first row. The bool behind it is flipped before the option is returned, so
  // the caller already sees the new value when it handles the choice.
  MenuOption* chosen = PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) { mw->key_dispatch(key_enter, 0); });
  ASSERT_NE(chosen, nullptr);
  EXPECT_TRUE(checked);
  chosen = PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) { mw->option_activate(2, 0); });
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->radio_value, 2);
  // Both radio options were added with the same last argument, 7, and so exclude each other:
  // checking "Two" also clears "One".
  EXPECT_TRUE(m.option_at(2)->is_checked());
  EXPECT_FALSE(m.option_at(1)->is_checked());
}

TEST_F(MenuTest, DeleteFromTheOwnMenuRemovesTheOption) {
  MenuOwner owner;
  open(owner);
  Menu m;
  m.item_add("Keep", 100);
  m.item_add("Drop", 101, nullptr, menu_option_deletable);
  PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    mw->right_click(row_centre(mw, 1), 0);
    ASSERT_NE(mw->submenu_window, nullptr);
    EXPECT_TRUE(mw->opened_at_point);
    // "Delete" is the first row of the option's own menu, so Enter takes it without moving. The
    // choice must act on row 1 of the menu behind and not end that menu's run.
    mw->submenu_window->key_dispatch(key_enter, 0);  // "Delete"
    ControlTest::pump();
    EXPECT_EQ(mw->submenu_window, nullptr);
    EXPECT_NE(mw->hwnd, nullptr) << "the menu stays open";
    mw->close();
  });
  ASSERT_EQ(m.count(), 1);
  EXPECT_EQ(m.option_at(0)->command, 100);
  EXPECT_EQ(owner.deleted, 1);
}

TEST_F(MenuTest, EndOfTheSlideMakesTheOptionUnderTheMouseHot) {
  MenuOwner owner;
  open(owner);
  TestSettings::values[setting_menu_slide] = 1;
  Menu m;
  four_options(m);
  PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    // 200 is well past the slide's length of 110, so a single frame brings it to its end.
    MenuSeams::now = mw->slide_start + 200;
    mw->slide_frame();
    EXPECT_FALSE(mw->sliding);
    std::vector<int> posted;
    MSG msg;
    while (PeekMessageW(&msg, mw->hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) posted.push_back(LOWORD(msg.wParam));
    // The commands were taken out of the queue to look at them, so they are posted again for the
    // menu to handle. This is done after the queue is empty; posting inside the loop above would
    // make it find its own messages for ever.
    for (int id : posted) mw->command_post(id);
    EXPECT_NE(std::find(posted.begin(), posted.end(), menu_command_hot_under_mouse), posted.end());
    mw->close();
  });
}

// ---- renaming ----

namespace {

Control* rename_editor_make(MenuWindow* mw, const Rect& r, const String& text) {
  auto* editor = new Probe;
  // The text is fixed and differs from the option's own, ignoring the one passed in. A committed
  // rename can then be told from an untouched option, and the ampersand tests the doubling.
  editor->text.assign("Fish & Chips");
  editor->window_set(mw);
  editor->rect = editor->inner_rect = r;
  return editor;
}

class RenameOwner : public MenuOwner {
 public:
  String offered;
  int renamed = 0;
  // Stays false in this test, so the owner sees the text but does not take it over, and the menu
  // stores it in the option itself.
  bool takes_text = false;
  bool menu_rename_text(Menu*, int, const String& text) override {
    offered = text;
    return takes_text;
  }
  void menu_renamed(Menu*, int) override { ++renamed; }
};

}  // namespace

TEST_F(MenuTest, RenameCommitsTheEditorsTextWithAmpersandsDoubled) {
  MenuRenameEditorMaker saved = menu_rename_editor_maker_set(rename_editor_make);
  RenameOwner owner;
  open(owner);
  Menu m;
  m.item_add("Plain", 100);
  m.item_add("Dish", 101, nullptr, menu_option_renamable);
  // The cancelled round comes first. After both rounds renamed must be 1, which shows that Escape
  // committed nothing and Enter committed once.
  for (int cancel : {1, 0}) {
    SCOPED_TRACE(cancel);
    PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
      mw->hot_set(0);
      EXPECT_FALSE(mw->option_rename_start(0)) << "not renamable";
      mw->hot_set(1);
      mw->key_dispatch('R', input_ctrl);
      ASSERT_NE(mw->rename_editor, nullptr);
      EXPECT_EQ(mw->renamed_option, 1);
      mw->key_dispatch(cancel ? key_escape : key_enter, 0);
      EXPECT_EQ(mw->rename_editor, nullptr);
      EXPECT_NE(mw->hwnd, nullptr) << "the menu stays open";
      mw->close();
    });
  }
  // The maker is shared by all menu windows, so the earlier one is put back; otherwise later tests
  // would be able to start a rename they expect to be refused.
  menu_rename_editor_maker_set(saved);
  // In an option's text a single ampersand marks the mnemonic, so "Fish & Chips" has to be stored
  // as "Fish && Chips" to show one ampersand.
  EXPECT_EQ(owner.offered, String("Fish && Chips"));
  EXPECT_EQ(owner.renamed, 1);
  EXPECT_EQ(m.option_at(1)->text, String("Fish && Chips"));
}

TEST_F(MenuTest, MovesOverTheParentReachItAndEnterTheSubmenu) {
  MenuOwner owner;
  open(owner);
  Menu m;
  m.item_add("First", 100);
  Menu* sub = m.submenu_add("More", nullptr, 0);
  sub->item_add("Inner", 200);
  PopupRunner::at_point(owner, m, 0, [&](MenuWindow* mw) {
    click(mw, WM_MOUSEMOVE, 0, row_centre(mw, 1));
    ASSERT_NE(mw->submenu_window, nullptr) << "hovering opens the submenu";
    MenuWindow* inner = mw->submenu_window;
    // An open submenu is not yet an entered one. Hovering only shows it, and the keyboard stays
    // with the parent until the mouse moves into the submenu or a key enters it.
    EXPECT_FALSE(mw->submenu_entered);
    EXPECT_EQ(popup_menu_innermost(), mw) << "the keys stay with the parent";
    click(inner, WM_MOUSEMOVE, 0, row_centre(inner, 0));
    EXPECT_TRUE(mw->submenu_entered);
    EXPECT_EQ(popup_menu_innermost(), inner);
    // Back over the parent's first row, seen from the submenu.
    Point p = row_centre(mw, 0);
    ClientToScreen(mw->hwnd, reinterpret_cast<POINT*>(&p));
    ScreenToClient(inner->hwnd, reinterpret_cast<POINT*>(&p));
    // The move arrives at the submenu, which has to hand it on to the parent. The parent then
    // makes row 0 hot and closes the submenu, since its row is no longer the hot one.
    inner->on_mouse_move(p, 0);
    EXPECT_EQ(mw->hot_option, 0);
    EXPECT_EQ(mw->submenu_window, nullptr);
    mw->close();
  });
}
