// Popup-menu runs: menu mode, the active popup, the menu window's flags,
// the first selection, carrying out the choice, the caret around the run,
// and input while a popup is open.
#include <gtest/gtest.h>

#include "qx/window/keyboard_input.h"
#include "qx/window/key_tables.h"
#include "qx/window/popup_menu.h"
#include "popup_test_support.h"

namespace {

// The window on whose behalf the popups run. It records the commands, keys, menu selections and
// clicks that reach it, so that a test can show both what arrived and what was held back.
class MenuOwnerWindow : public WindowBase {
 public:
  std::vector<std::pair<int, LPARAM>> commands;
  std::vector<std::pair<int, int>> keys;
  std::vector<int> select_flags;
  // Set to true, it makes on_menu_select claim the choice, and the run then returns none.
  bool select_result = false;
  int left_downs = 0;

  // The framework's own commands (a moved window...) are not the menu's.
  bool on_command(int id, LPARAM source) override {
    if (id < 11000) commands.emplace_back(id, source);
    return true;
  }
  bool key_first(int key, int flags) override {
    keys.emplace_back(key, flags);
    // Answering false leaves the key unhandled, so recording it does not swallow it.
    return false;
  }
  bool on_menu_select(Menu* menu, MenuOption* option, int flags) override {
    // Recorded before the answer is chosen, so the flags are seen in both cases.
    select_flags.push_back(flags);
    if (select_result) return true;
    return WindowBase::on_menu_select(menu, option, flags);
  }
  bool on_left_down(const Point&, int) override {
    ++left_downs;
    return false;
  }
};

// A menu of: "&Open" (100), separator, "&Save" (101, disabled), "E&xit" (102).
void menu_fill(Menu& menu) {
  // The separator takes up an index too: Open is 0, the separator 1, Save 2 and Exit 3. The tests
  // choose options by these numbers.
  menu.item_add("&Open", 100);
  menu.separator_add();
  menu.item_add("&Save", 101, nullptr, menu_option_disabled);
  menu.item_add("E&xit", 102);
}

// Base of the popup tests. Menu windows are played by StandInMenuWindow, which acts on script and
// notes what happened in record.
class PopupMenuTest : public WindowTest {
 protected:
  static void SetUpTestSuite() {
    WindowTest::SetUpTestSuite();
    // Filled once for the suite, after the base class's own setup.
    key_tables_fill();
  }
  MenuRecord& record = StandInMenuWindow::record;
  MenuScript& script = StandInMenuWindow::script;
};

}  // namespace

TEST_F(PopupMenuTest, NullMenuReturnsNone) {
  StandInMenuScope scope;
  MenuOwnerWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  EXPECT_EQ(w.popup_menu_at_point(Point(10, 10), nullptr, 0), nullptr);
  // A count of 0 shows that the call gave up before a menu window was even made.
  EXPECT_EQ(record.made, 0);
}

TEST_F(PopupMenuTest, WindowInMenuModeReturnsNoneAtOnce) {
  StandInMenuScope scope;
  MenuOwnerWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  Menu menu;
  menu_fill(menu);
  // Set by hand to imitate a menu that is already running in this window.
  w.state_set(state_menu_mode);
  EXPECT_EQ(w.popup_menu_at_point(Point(10, 10), &menu, 0), nullptr);
  EXPECT_EQ(record.made, 0);
  EXPECT_TRUE(w.select_flags.empty());
  w.state_clear(state_menu_mode);
}

TEST_F(PopupMenuTest, RefusedOpenReturnsNoneOutOfMenuMode) {
  StandInMenuScope scope;
  MenuOwnerWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  Menu menu;
  menu_fill(menu);
  // The menu window is made but refuses to open, so made reaches 1 while opened stays 0.
  script.refuse = true;
  EXPECT_EQ(w.popup_menu_at_point(Point(10, 10), &menu, popup_carry_out), nullptr);
  EXPECT_EQ(record.made, 1);
  EXPECT_EQ(record.opened, 0);
  // Menu mode and the active popup must not remain after a failed open; a window left in menu mode
  // would refuse its next popup.
  EXPECT_FALSE(w.state_has(state_menu_mode));
  EXPECT_FALSE(popup_menu_active());
  EXPECT_TRUE(w.select_flags.empty());
}

// The script's during callback runs while the popup is open. It copies the state into locals,
// which are compared with the state after the run.
TEST_F(PopupMenuTest, ActivePopupAndMenuModeLastAsLongAsTheLoop) {
  StandInMenuScope scope;
  MenuOwnerWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  Menu menu;
  menu_fill(menu);
  bool active = false, menu_mode = false;
  WindowBase* owner = nullptr;
  Menu* shown = nullptr;
  WindowBase* menu_window = nullptr;
  script.choice = 3;
  script.during = [&] {
    active = popup_menu_active();
    menu_mode = w.state_has(state_menu_mode);
    owner = popup_menu_owner_get();
    shown = popup_menu_menu_get();
    menu_window = popup_menu_window_get();
  };
  MenuOption* chosen = w.popup_menu_at_point(Point(40, 50), &menu, 0);
  EXPECT_EQ(chosen, menu.option_at(3));
  EXPECT_TRUE(active);
  EXPECT_TRUE(menu_mode);
  EXPECT_EQ(owner, &w);
  EXPECT_EQ(shown, &menu);
  EXPECT_NE(menu_window, nullptr);
  EXPECT_EQ(record.point, Point(40, 50));
  EXPECT_FALSE(record.at_rect);
  EXPECT_EQ(record.owner, &w);
  EXPECT_FALSE(popup_menu_active());
  EXPECT_EQ(popup_menu_window_get(), nullptr);
  EXPECT_FALSE(w.state_has(state_menu_mode));
  // Without popup_carry_out nothing is carried out.
  pump();
  EXPECT_TRUE(w.commands.empty());
}

// ---- the menu window's flags ----

struct FlagCase {
  uint32_t popup;
  // The flags expected for a popup at a point; one at a rectangle has 4 added.
  uint32_t window;
};

class PopupFlagTest : public PopupMenuTest, public ::testing::WithParamInterface<FlagCase> {};

// Runs each flag through both ways of opening, so the table needs only one row per flag.
TEST_P(PopupFlagTest, PopupFlagGivesItsWindowFlags) {
  StandInMenuScope scope;
  MenuOwnerWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  Menu menu;
  menu_fill(menu);
  w.popup_menu_at_point(Point(1, 2), &menu, GetParam().popup);
  EXPECT_EQ(record.flags, GetParam().window);
  w.popup_menu_at_rect(Rect(10, 20, 30, 40), &menu, GetParam().popup);
  // The extra 4 marks a popup placed by a rectangle, whatever the other flags are.
  EXPECT_EQ(record.flags, GetParam().window | 4u);
  EXPECT_TRUE(record.at_rect);
  EXPECT_EQ(record.rect, Rect(10, 20, 30, 40));
}

// 0x80000 is present in every row and the popup flags add to it: 4 adds 0x10000 and 8 adds
// 0x820000. The flags 1 and 2 leave the window flags unchanged.
INSTANTIATE_TEST_SUITE_P(Table, PopupFlagTest,
                         ::testing::Values(FlagCase{0, 0x80000}, FlagCase{4, 0x90000},
                                           FlagCase{8, 0x8A0000}, FlagCase{0x10, 0xC0000},
                                           FlagCase{0x20, 0x180000}, FlagCase{0x40, 0x480000},
                                           FlagCase{0x80, 0x80001}, FlagCase{0x100, 0x1080000},
                                           FlagCase{1, 0x80000}, FlagCase{2, 0x80000}));

// ---- the first selection ----

struct SelectionCase {
  int initial;
  int expected;
};

class PopupSelectionTest : public PopupMenuTest,
                           public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(PopupSelectionTest, UnusableSelectionFallsBackToTheFirstOption) {
  StandInMenuScope scope;
  MenuOwnerWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  Menu menu;
  menu_fill(menu);
  script.initial_selection = GetParam().initial;
  w.popup_menu_at_point(Point(1, 2), &menu, 0);
  // Recorded at the start of the loop, after an unusable index has been replaced by 0.
  EXPECT_EQ(record.selection_at_loop, GetParam().expected);
}

// none, out of range (both sides), the separator, the disabled option, a
// usable one.
INSTANTIATE_TEST_SUITE_P(Table, PopupSelectionTest,
                         ::testing::Values(SelectionCase{-1, 0}, SelectionCase{4, 0},
                                           SelectionCase{-7, 0}, SelectionCase{1, 0},
                                           SelectionCase{2, 0}, SelectionCase{3, 3}));

// ---- carrying out the choice ----

TEST_F(PopupMenuTest, CommandOptionPostsItsCommandWithItsTarget) {
  StandInMenuScope scope;
  MenuOwnerWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  Menu menu;
  menu_fill(menu);
  int target = 0;
  // The target's address must arrive unchanged as the command's second parameter, so a local
  // variable is enough to recognise it.
  menu.option_at(3)->target = &target;
  script.choice = 3;
  EXPECT_EQ(w.popup_menu_at_point(Point(1, 2), &menu, popup_carry_out), menu.option_at(3));
  pump();
  ASSERT_EQ(w.commands.size(), 1u);
  // Option 3 carries command 102.
  EXPECT_EQ(w.commands[0].first, 102);
  EXPECT_EQ(w.commands[0].second, reinterpret_cast<LPARAM>(&target));
}

TEST_F(PopupMenuTest, KeystrokeOptionReplaysItsKey) {
  StandInMenuScope scope;
  MenuOwnerWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  Menu menu;
  // This option holds a key instead of a command id. Choosing it must put Ctrl+F through the
  // window's key handling and post no command.
  menu.item_add_key("&Find", MenuKeystroke{'F', input_ctrl});
  script.choice = 0;
  w.popup_menu_at_point(Point(1, 2), &menu, popup_carry_out);
  pump();
  ASSERT_EQ(w.keys.size(), 1u);
  EXPECT_EQ(w.keys[0], std::make_pair(static_cast<int>('F'), static_cast<int>(input_ctrl)));
  EXPECT_TRUE(w.commands.empty());
}

TEST_F(PopupMenuTest, CommandFieldZeroDoesNothing) {
  StandInMenuScope scope;
  MenuOwnerWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  Menu menu;
  menu.item_add("&Nothing", 0);
  MenuOption* keyless = menu.item_add("&Keyless", 0);
  // Makes the second option a keystroke option with no key, so the zero is tested for both kinds.
  keyless->command_kind = menu_command_keystroke;
  script.choice = 0;
  // The option is still returned to the caller; only carrying it out has no effect.
  EXPECT_EQ(w.popup_menu_at_point(Point(1, 2), &menu, popup_carry_out), menu.option_at(0));
  script.choice = 1;
  EXPECT_EQ(w.popup_menu_at_point(Point(1, 2), &menu, popup_carry_out), keyless);
  pump();
  EXPECT_TRUE(w.commands.empty());
  EXPECT_TRUE(w.keys.empty());
}

TEST_F(PopupMenuTest, MenuSelectAnsweringTrueReturnsNone) {
  StandInMenuScope scope;
  MenuOwnerWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  Menu menu;
  menu_fill(menu);
  // The window claims the choice itself, so the caller gets none and no command is posted, even
  // with popup_carry_out.
  w.select_result = true;
  script.choice = 0;
  EXPECT_EQ(w.popup_menu_at_point(Point(1, 2), &menu, popup_carry_out), nullptr);
  pump();
  EXPECT_TRUE(w.commands.empty());
  ASSERT_EQ(w.select_flags.size(), 1u);
  // The window is told the flags the popup was run with.
  EXPECT_EQ(w.select_flags[0], static_cast<int>(popup_carry_out));
}

// ---- the caret ----

TEST_F(PopupMenuTest, CaretGoesForTheRunAndComesBack) {
  StandInMenuScope scope;
  MenuOwnerWindow w;
  ASSERT_TRUE(w.create_with_style(0x803F));
  SetForegroundWindow(w.hwnd);
  // A caret belongs to the window with the focus, so the test cannot go on until the focus is
  // really here.
  SetFocus(w.hwnd);
  pump();
  ASSERT_EQ(GetFocus(), w.hwnd);
  // The caret's position is the top left corner of this rectangle, (12, 34), which must be the
  // same after the run.
  w.caret_place(Rect(12, 34, 13, 49));
  ASSERT_TRUE(w.state_has(state_caret_shown));
  Menu menu;
  menu_fill(menu);
  // Starts as true so that the false expected below can only come from the callback.
  bool shown_during = true;
  script.during = [&] { shown_during = w.state_has(state_caret_shown); };
  w.popup_menu_at_point(Point(1, 2), &menu, 0);
  EXPECT_FALSE(shown_during);
  EXPECT_TRUE(w.state_has(state_caret_shown));
  EXPECT_EQ(w.caret_position, Point(12, 34));

  // Flag 2 leaves the caret alone.
  script.during = [&] { shown_during = w.state_has(state_caret_shown); };
  w.popup_menu_at_point(Point(1, 2), &menu, popup_keep_caret);
  // The first run left this variable false, so true shows that the caret was visible during the
  // second.
  EXPECT_TRUE(shown_during);
}

TEST_F(PopupMenuTest, MinimisedWindowAddsKeepCaret) {
  StandInMenuScope scope;
  MenuOwnerWindow w;
  ASSERT_TRUE(w.create_with_style(0x803F));
  // The window has to be really minimised, since the added flag depends on its state and not on
  // the caller.
  ShowWindow(w.hwnd, SW_MINIMIZE);
  pump();
  ASSERT_TRUE(w.is_minimized());
  Menu menu;
  menu_fill(menu);
  w.popup_menu_at_point(Point(1, 2), &menu, popup_carry_out);
  ASSERT_EQ(w.select_flags.size(), 1u);
  // The caller passed only popup_carry_out. The second flag was added on the way and shows up in
  // what on_menu_select receives.
  EXPECT_EQ(w.select_flags[0], static_cast<int>(popup_carry_out | popup_keep_caret));
}

// ---- input while a popup is open ----

TEST_F(PopupMenuTest, ClickOnAnotherWindowOnlyClosesThePopup) {
  StandInMenuScope scope;
  MenuOwnerWindow a, b;
  ASSERT_TRUE(a.create_with_style(0x3F));
  ASSERT_TRUE(b.create_with_style(0x3F));
  Menu menu;
  menu_fill(menu);
  // Starts as true so that false has to come from the check after the click.
  bool open_after_click = true;
  script.choice = 0;  // not reached: the click closes the popup first
  script.during = [&] {
    // Hands the press straight to the other window while the popup's loop is running.
    b.mouse_button_event(0, true, MK_LBUTTON, MAKELPARAM(5, 5));
    open_after_click = popup_menu_active() && StandInMenuWindow::record.opened &&
                       popup_menu_window_get()->hwnd != nullptr;
  };
  EXPECT_EQ(a.popup_menu_at_point(Point(1, 2), &menu, popup_carry_out), nullptr);
  // The click was used up by closing the popup; the window under it never sees a button press.
  EXPECT_EQ(b.left_downs, 0);
  EXPECT_FALSE(open_after_click);
  EXPECT_FALSE(popup_menu_active());
}

TEST_F(PopupMenuTest, KeyGoesToTheInnermostPopupFirst) {
  StandInMenuScope scope;
  MenuOwnerWindow a;
  ASSERT_TRUE(a.create_with_style(0x3F));
  Menu menu;
  menu_fill(menu);
  script.choice = 0;
  // The key is given to the owner window, yet the record below shows it went to the popup.
  script.during = [&] { a.key_dispatch('q', 0); };
  a.popup_menu_at_point(Point(1, 2), &menu, 0);
  ASSERT_EQ(record.keys.size(), 1u);
  EXPECT_EQ(record.keys[0].first, 'q');
  // The window's own key_first was not called at all.
  EXPECT_TRUE(a.keys.empty());
}

TEST_F(PopupMenuTest, EscapeClosesThePopup) {
  StandInMenuScope scope;
  MenuOwnerWindow a;
  ASSERT_TRUE(a.create_with_style(0x3F));
  Menu menu;
  menu_fill(menu);
  bool open_after = true;
  // A choice is waiting, so the null result shows that Escape ended the run before the choice
  // counted.
  script.choice = 0;
  script.during = [&] {
    EXPECT_TRUE(a.key_dispatch(key_escape, 0));
    open_after = popup_menu_window_get() && popup_menu_window_get()->hwnd;
  };
  EXPECT_EQ(a.popup_menu_at_point(Point(1, 2), &menu, popup_carry_out), nullptr);
  EXPECT_FALSE(open_after);
  EXPECT_FALSE(popup_menu_active());
  // With no popup left there is nothing to close, and the call answers false.
  EXPECT_FALSE(popup_menu_close_active());
}

TEST_F(PopupMenuTest, OptionIsCurrentFollowsTheSelection) {
  StandInMenuScope scope;
  MenuOwnerWindow a;
  ASSERT_TRUE(a.create_with_style(0x3F));
  Menu menu;
  menu_fill(menu);
  // Both start with the opposite of the expected answer, so a callback that never ran would fail
  // the test.
  bool first = false, last = true;
  script.during = [&] {
    first = popup_menu_option_is_current(menu.option_at(0));
    last = popup_menu_option_is_current(menu.option_at(3));
  };
  // No selection is scripted, so the run begins on option 0.
  a.popup_menu_at_point(Point(1, 2), &menu, 0);
  EXPECT_TRUE(first);
  EXPECT_FALSE(last);
  // Once the popup is gone no option is current, not even the one that was selected last.
  EXPECT_FALSE(popup_menu_option_is_current(menu.option_at(0)));
}

TEST_F(PopupMenuTest, WithoutMenuWindowsNothingOpens) {
  // Hooks with nothing filled in: there is no way to make a menu window, so the call must answer
  // none and leave menu mode off.
  MenuWindowHooks none;
  MenuWindowHooks saved = menu_window_hooks_set(&none);
  MenuOwnerWindow a;
  ASSERT_TRUE(a.create_with_style(0x3F));
  Menu menu;
  menu_fill(menu);
  EXPECT_EQ(a.popup_menu_at_point(Point(1, 2), &menu, 0), nullptr);
  EXPECT_FALSE(a.state_has(state_menu_mode));
  menu_window_hooks_set(&saved);
}

TEST_F(PopupMenuTest, LosingTheAppClosesThePopupAndDropsTheHotItem) {
  StandInMenuScope scope;
  MenuOwnerWindow a;
  ASSERT_TRUE(a.create_with_style(0x3F));
  Deque<Menu> bar;
  menu_fill(*menu_bar_menu_add(bar, "&File", nullptr));
  a.menu_bar_set(&bar);
  bool open_after = true;
  // 0 is the index of the menu being opened, so -1 can only come from dropping the hot item.
  int hot_after = 0;
  script.choice = 0;
  script.during = [&] {
    // A zero first parameter says that the application is losing activation. SendMessage returns
    // after the message is handled, so the lines below already see its effect.
    SendMessageW(a.hwnd, WM_ACTIVATEAPP, 0, 0);
    open_after = popup_menu_window_get() && popup_menu_window_get()->hwnd;
    hot_after = a.menu_bar_hot_get();
  };
  // The answer is true although the menu was closed without a choice: it says that the item was
  // opened.
  EXPECT_TRUE(a.menu_bar_item_open(0));
  EXPECT_FALSE(open_after);
  EXPECT_EQ(hot_after, -1);
  pump();
  EXPECT_TRUE(a.commands.empty());
}

namespace {

// Kept outside the test because control_run is a plain function and cannot capture a local; each
// test using it clears the list first.
std::vector<std::pair<Control*, MenuOption*>> control_runs;
void control_run(Control* control, Menu*, MenuOption* option) {
  control_runs.emplace_back(control, option);
}

// Holds the menus handed to recent_add, for the same reason.
std::vector<Menu*> recent_added;
void recent_add(WindowBase*, Menu* menu) { recent_added.push_back(menu); }

}  // namespace

TEST_F(PopupMenuTest, ControlMenuChoiceGoesToItsControl) {
  MenuWindowHooks h = StandInMenuWindow::hooks();
  // The hook is added before the scope is built from h, so that the scope installs it.
  h.control_option_run = control_run;
  StandInMenuScope scope(h);
  control_runs.clear();
  MenuOwnerWindow a;
  ASSERT_TRUE(a.create_with_style(0x3F));
  Menu menu;
  menu_fill(menu);
  Control* control = reinterpret_cast<Control*>(&menu);  // only compared
  // The menu names its owner control and the call below passes the same one; the choice then goes
  // to the hook instead of being posted as a command.
  menu.owner_control = control;
  script.choice = 3;
  a.popup_menu_at_point(Point(1, 2), &menu, popup_carry_out, control);
  pump();
  ASSERT_EQ(control_runs.size(), 1u);
  EXPECT_EQ(control_runs[0].first, control);
  EXPECT_EQ(control_runs[0].second, menu.option_at(3));
  EXPECT_TRUE(a.commands.empty());
}

TEST_F(PopupMenuTest, SameControlsPopupStaysOpenUnderAnInnerOne) {
  StandInMenuScope scope;
  MenuOwnerWindow a, b;
  ASSERT_TRUE(a.create_with_style(0x3F));
  ASSERT_TRUE(b.create_with_style(0x3F));
  Menu outer, inner;
  menu_fill(outer);
  menu_fill(inner);
  Control* control = reinterpret_cast<Control*>(&outer);  // only compared
  Menu* active_after_inner = nullptr;
  bool outer_open = false;
  int depth = 0;
  script.during = [&] {
    // The callback also runs for the inner popup. Without this return it would open one popup
    // inside another without end.
    if (++depth > 1) return;  // the inner popup ends at once
    // Opened from another window but for the same control, which is what lets the outer popup stay
    // open.
    b.popup_menu_at_point(Point(5, 5), &inner, 0, control);
    active_after_inner = popup_menu_menu_get();
    outer_open = popup_menu_window_get() && popup_menu_window_get()->hwnd;
  };
  a.popup_menu_at_point(Point(1, 2), &outer, 0, control);
  EXPECT_EQ(record.opened, 2);
  EXPECT_TRUE(outer_open);
  // When the inner popup ends, the outer one is the active popup again.
  EXPECT_EQ(active_after_inner, &outer);
  EXPECT_FALSE(popup_menu_active());
}

TEST_F(PopupMenuTest, FirstBarMenuGetsTheRecentFiles) {
  StandInMenuScope scope;
  RecentFilesMenuAdd saved = recent_files_menu_add_set(recent_add);
  recent_added.clear();
  MenuOwnerWindow a;
  ASSERT_TRUE(a.create_with_style(0x3F));
  Deque<Menu> bar;
  menu_fill(*menu_bar_menu_add(bar, "&File", nullptr));
  menu_fill(*menu_bar_menu_add(bar, "&Edit", nullptr));
  a.menu_bar_set(&bar);
  // Opens the second menu, then the first, then a context menu. Of the three only the bar's first
  // menu may be handed to recent_add, so one entry is expected.
  a.menu_bar_item_open(1);
  a.menu_bar_item_open(0);
  Menu context;
  menu_fill(context);
  a.popup_menu_at_point(Point(1, 2), &context, 0);
  ASSERT_EQ(recent_added.size(), 1u);
  EXPECT_EQ(recent_added[0], bar.at(0));
  EXPECT_FALSE(a.state_has(state_no_recent_files));

  // A bar without menus: the window stops asking.
  Deque<Menu> empty;
  a.menu_bar_set(&empty);
  a.popup_menu_at_point(Point(1, 2), &context, 0);
  // With no first menu to fill, the window sets this state.
  EXPECT_TRUE(a.state_has(state_no_recent_files));
  recent_files_menu_add_set(saved);
}

TEST_F(PopupMenuTest, ClickOnTheBarOpensOrClosesItsMenu) {
  StandInMenuScope scope;
  MenuOwnerWindow a;
  ASSERT_TRUE(a.create_with_style(0x3F));
  Deque<Menu> bar;
  menu_fill(*menu_bar_menu_add(bar, "&File", nullptr));
  menu_fill(*menu_bar_menu_add(bar, "&Edit", nullptr));
  bar.at(0)->placement = Rect(0, 20, 39, 39);
  // Covers columns 40 to 79 and rows 20 to 39. Both clicks, at (45, 25) and (50, 30), fall on this
  // second title.
  bar.at(1)->placement = Rect(40, 20, 79, 39);
  a.menu_bar_set(&bar);
  bool open_after = true;
  script.choice = 0;
  script.during = [&] {
    // Runs while the menu opened by the first click is still up.
    a.menu_bar_hit(Point(50, 30));  // the open item's title again
    open_after = popup_menu_window_get() && popup_menu_window_get()->hwnd;
  };
  a.menu_bar_hit(Point(45, 25));
  EXPECT_EQ(record.menu, bar.at(1));
  EXPECT_FALSE(open_after);
  // Still 1: the second click closed the menu and did not open it again.
  EXPECT_EQ(record.opened, 1);
  a.menu_bar_hit(Point(100, 30));  // beside the titles: nothing
  EXPECT_EQ(record.opened, 1);
}

TEST_F(PopupMenuTest, QuitMessageDuringThePopupReachesTheProgramsLoop) {
  StandInMenuScope scope;
  MenuOwnerWindow a;
  ASSERT_TRUE(a.create_with_style(0x3F));
  Menu menu;
  menu_fill(menu);
  // Keeps the popup open by itself, so only the quit message can end the run.
  script.stay_open = true;
  script.during = [] { PostQuitMessage(7); };
  EXPECT_EQ(a.popup_menu_at_point(Point(1, 2), &menu, 0), nullptr);
  EXPECT_FALSE(popup_menu_active());
  EXPECT_FALSE(a.state_has(state_menu_mode));
  // The popup's loop takes the quit message off the queue, so it has to be posted again with its
  // exit code. Otherwise the program's own loop would never learn that it should end.
  EXPECT_EQ(pump(), 7);
}

TEST_F(PopupMenuTest, MenuKeyOffersAnotherWindowsPopupTheKey) {
  StandInMenuScope scope;
  MenuOwnerWindow a, b;
  ASSERT_TRUE(a.create_with_style(0x3F));
  ASSERT_TRUE(b.create_with_style(0x3F));
  Menu menu;
  menu_fill(menu);
  // Each starts with the opposite of its expected answer.
  bool by_owner = true, by_other = false;
  script.during = [&] {
    by_owner = a.menu_key(VK_DOWN, 0);  // the popup's own window: not offered
    by_other = b.menu_key(VK_DOWN, 0);
  };
  a.popup_menu_at_point(Point(1, 2), &menu, 0);
  EXPECT_FALSE(by_owner);
  EXPECT_TRUE(by_other);
  // One entry for two calls: only the key from the other window was passed to the popup.
  ASSERT_EQ(record.menu_keys.size(), 1u);
  EXPECT_EQ(record.menu_keys[0].first, VK_DOWN);
  EXPECT_FALSE(b.menu_key(VK_DOWN, 0));  // no popup any more
}
