// The window's own menu bar: items, the hot item, opening and stepping,
// mnemonics, scrolling and its timer, width and height, and the lookups.
#include <gtest/gtest.h>

#include <algorithm>

#include "qx/window/canvas.h"
#include "qx/window/font_data.h"
#include "qx/window/menu_bar.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_timers.h"
#include "popup_test_support.h"

namespace {

// Three bar menus: "&File" (with a "Recent" submenu of parent command 500),
// "&Edit" (parent command 600) and "&Help"; each item 40 pixels wide in a
// row starting at x 10, y 30.
void bar_fill(Deque<Menu>& bar) {
  Menu* file = menu_bar_menu_add(bar, "&File", nullptr);
  file->item_add("&Open", 100);
  Menu* recent = file->submenu_add("&Recent", nullptr, 0);
  // The option was added with command 0 and the number is set on the submenu itself, so a lookup
  // of 500 has to go by the submenu's parent_command.
  recent->parent_command = 500;
  recent->item_add("one.csv", 501);
  file->item_add("E&xit", 102);
  Menu* edit = menu_bar_menu_add(bar, "&Edit", nullptr, 600, menu_index_end);
  edit->item_add("&Copy", 200);
  Menu* help = menu_bar_menu_add(bar, "&Help", nullptr);
  help->item_add("&About", 300);
  Menu* inner = help->submenu_add("&More", nullptr, 0);
  inner->parent_command = 600;  // loses to the bar menu of the same number
  // Placements are set by hand because nothing lays out or paints the bar in these tests. With
  // inclusive edges item 0 covers x 10..49, item 1 50..89 and item 2 90..129; many expected values
  // below depend on these numbers.
  for (int i = 0; i < bar.count; ++i) bar.at(i)->placement = Rect(10 + 40 * i, 30, 49 + 40 * i, 49);
}

// Both references name static objects, so what they hold is shared between tests. Tests that open
// a menu create a StandInMenuScope first.
class MenuBarTest : public WindowTest {
 protected:
  MenuRecord& record = StandInMenuWindow::record;
  MenuScript& script = StandInMenuWindow::script;
};

// Timer starts and stops, and the tick count, under the test's hand.
struct TimerLog {
  // The log is static because the timer calls are plain function pointers and carry no object.
  // Only one TimerLog should therefore exist at a time.
  static inline std::vector<std::pair<UINT_PTR, uint32_t>> started;
  static inline std::vector<UINT_PTR> stopped;
  static inline uint32_t now = 50000;
  // Reports success without starting a real timer, so a tick happens only when the test calls
  // menu_bar_scroll_tick itself.
  static bool start(HWND, UINT_PTR id, uint32_t ms) {
    started.emplace_back(id, ms);
    return true;
  }
  static void stop(HWND, UINT_PTR id) { stopped.push_back(id); }
  static uint32_t tick() { return now; }
  WindowTimerCalls saved_calls;
  TickCountFunction saved_tick;
  // Clears what an earlier test logged before the functions are installed, and keeps the previous
  // ones for the destructor.
  TimerLog() {
    started.clear();
    stopped.clear();
    now = 50000;
    WindowTimerCalls c{start, stop};
    saved_calls = window_timer_calls_set(&c);
    saved_tick = window_tick_count_set(tick);
  }
  // Puts the previous functions back even when an ASSERT leaves the test early.
  ~TimerLog() {
    window_timer_calls_set(&saved_calls);
    window_tick_count_set(saved_tick);
  }
};

}  // namespace

TEST_F(MenuBarTest, ItemsAndTheirRectangles) {
  WindowBase w;
  // Without a bar the lookups answer null and -1 instead of failing.
  EXPECT_EQ(w.menu_bar_item(0), nullptr);
  EXPECT_EQ(w.menu_bar_item_at(Point(20, 40)), -1);
  Deque<Menu> bar;
  bar_fill(bar);
  w.menu_bar_set(&bar);
  EXPECT_EQ(w.menu_bar_item(1), bar.at(1));
  EXPECT_EQ(w.menu_bar_item(3), nullptr);
  EXPECT_EQ(w.menu_bar_item(-1), nullptr);
  Rect r;
  EXPECT_TRUE(w.menu_bar_item_rect(2, &r));
  EXPECT_EQ(r, Rect(90, 30, 129, 49));
  EXPECT_FALSE(w.menu_bar_item_rect(3, &r));
  // All four edges belong to the item: x 10 and y 49 still hit, while x 130 and y 50 are one pixel
  // beyond and miss.
  EXPECT_EQ(w.menu_bar_item_at(Point(10, 30)), 0);
  EXPECT_EQ(w.menu_bar_item_at(Point(50, 49)), 1);
  EXPECT_EQ(w.menu_bar_item_at(Point(130, 40)), -1);
  EXPECT_EQ(w.menu_bar_item_at(Point(20, 50)), -1);
}

TEST_F(MenuBarTest, HotItemOutOfRangeIsNone) {
  WindowBase w;
  w.menu_bar_hot_set(1);
  EXPECT_EQ(w.menu_bar_hot_get(), -1);  // no bar: nothing
  Deque<Menu> bar;
  bar_fill(bar);
  w.menu_bar_set(&bar);
  // The order 0, 2, 1 makes each call a real change from the index before it.
  for (int index : {0, 2, 1}) {
    w.menu_bar_hot_set(index);
    EXPECT_EQ(w.menu_bar_hot_get(), index);
  }
  for (int index : {3, -2, 99, INT32_MIN}) {
    // Makes item 1 hot again first, so that -1 has to come from the bad index and not from the
    // previous round.
    w.menu_bar_hot_set(1);
    w.menu_bar_hot_set(index);
    EXPECT_EQ(w.menu_bar_hot_get(), -1) << index;
  }
  w.menu_bar_hot_set(2);
  w.menu_bar_hot_clear();
  EXPECT_EQ(w.menu_bar_hot_get(), -1);
  // Set again so that the drop has a hot item to remove; otherwise the check would pass on what
  // the clear left behind.
  w.menu_bar_hot_set(2);
  w.menu_bar_hot_drop();
  EXPECT_EQ(w.menu_bar_hot_get(), -1);
}

TEST_F(MenuBarTest, ItemOpensItsMenuBelowItInScreenCoordinates) {
  StandInMenuScope scope;
  WindowBase w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  Deque<Menu> bar;
  bar_fill(bar);
  w.menu_bar_set(&bar);
  // -2 is neither an index nor the value for none, so the later check also proves that the
  // callback ran.
  int hot = -2;
  // Runs while the menu is open, which is the moment when the opened item must already be hot.
  script.during = [&] { hot = w.menu_bar_hot_get(); };
  EXPECT_TRUE(w.menu_bar_item_open(1));
  EXPECT_EQ(record.menu, bar.at(1));
  EXPECT_TRUE(record.at_rect);
  EXPECT_EQ(record.flags, 0x8A0004u);
  Rect expected = bar.at(1)->placement;
  // The placement is in window coordinates while the popup is positioned on the screen, so the
  // expected rect goes through the same conversion.
  w.rect_window_to_screen(expected);
  EXPECT_EQ(record.rect, expected);
  EXPECT_EQ(hot, 1);
  EXPECT_FALSE(w.menu_bar_item_open(3));
  EXPECT_FALSE(w.menu_bar_item_open(-1));
}

TEST_F(MenuBarTest, OpeningTheOpenItemAgainKeepsIt) {
  StandInMenuScope scope;
  WindowBase w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  Deque<Menu> bar;
  bar_fill(bar);
  w.menu_bar_set(&bar);
  bool again = false, still_open = false, from_bar = false;
  // Asks for the same item from inside its own open menu. The inner call must succeed and leave
  // the popup's window alive.
  script.during = [&] {
    again = w.menu_bar_item_open(1);
    still_open = popup_menu_window_get() && popup_menu_window_get()->hwnd;
    from_bar = popup_menu_from_menu_bar(&w);
  };
  EXPECT_TRUE(w.menu_bar_item_open(1));
  EXPECT_TRUE(again);
  EXPECT_TRUE(still_open);
  EXPECT_TRUE(from_bar);
  // One window made and one opening show that the second request neither built nor reopened
  // anything.
  EXPECT_EQ(record.made, 1);
  EXPECT_EQ(record.opened, 1);
}

struct StepCase {
  int hot;
  int delta;
  int opened;
};

class MenuBarStepTest : public MenuBarTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(MenuBarStepTest, StepWrapsAround) {
  StandInMenuScope scope;
  WindowBase w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  Deque<Menu> bar;
  bar_fill(bar);
  w.menu_bar_set(&bar);
  // The step counts from the hot item, so this sets the starting point; no menu is open yet.
  w.menu_bar_hot_set(GetParam().hot);
  EXPECT_TRUE(w.menu_bar_step(GetParam().delta));
  EXPECT_EQ(record.menu, bar.at(GetParam().opened));
}

// With three items, -1 from item 0 goes to 2 and +1 from item 2 goes to 0. The other two rows are
// ordinary steps to a neighbour.
INSTANTIATE_TEST_SUITE_P(Table, MenuBarStepTest,
                         ::testing::Values(StepCase{0, -1, 2}, StepCase{2, 1, 0},
                                           StepCase{0, 1, 1}, StepCase{2, -1, 1}));

TEST_F(MenuBarTest, MnemonicOpensItsItem) {
  StandInMenuScope scope;
  WindowBase w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  Deque<Menu> bar;
  bar_fill(bar);
  w.menu_bar_set(&bar);
  // Letter case does not matter: 'E' and 'h' find "&Edit" and "&Help" alike.
  EXPECT_EQ(w.menu_bar_index_by_mnemonic('E'), 1);
  EXPECT_EQ(w.menu_bar_index_by_mnemonic('h'), 2);
  EXPECT_EQ(w.menu_bar_index_by_mnemonic('z'), -1);
  EXPECT_TRUE(w.menu_bar_mnemonic('H'));
  EXPECT_EQ(record.menu, bar.at(2));
  EXPECT_FALSE(w.menu_bar_mnemonic('z'));
  // Still 1 from the 'H' above, so the unknown letter opened nothing.
  EXPECT_EQ(record.opened, 1);
  // Alt+character through the key dispatch.
  EXPECT_TRUE(w.menu_key('f', 0x4));
  EXPECT_EQ(record.menu, bar.at(0));
}

TEST_F(MenuBarTest, HeightOnlyWithAMenuBar) {
  WindowBase w;
  EXPECT_EQ(w.menu_bar_height(), 0);
  Deque<Menu> bar;
  bar_fill(bar);
  w.menu_bar_set(&bar);
  EXPECT_EQ(w.menu_bar_height(), menu_bar_height_get());
  // Setting a null bar detaches the old one, and the height drops back to 0.
  w.menu_bar_set(nullptr);
  EXPECT_EQ(w.menu_bar_height(), 0);
}

TEST_F(MenuBarTest, WidthIsTheTitlesPlusTheirGaps) {
  WindowBase w;
  EXPECT_EQ(w.menu_bar_width(), 0);
  Deque<Menu> bar;
  bar_fill(bar);
  // Adds a title where the doubled ampersand is measured as one character and the mnemonic marker
  // adds no width.
  menu_bar_menu_add(bar, "Save && &Quit", nullptr);
  w.menu_bar_set(&bar);
  Canvas c;
  ASSERT_TRUE(c.memory_dc_create());
  // The expected widths must be measured in the bar's own font, so it is selected before
  // text_width is called and restored afterwards.
  FontData* font = c.menu_bar_font_select();
  ASSERT_NE(font, nullptr);
  // The gap is the font's average character width but at least 3 px, and each title gets it on
  // both sides.
  int gap = std::max(font->average_width, 3);
  int expected = 0;
  for (const char* title : {"File", "Edit", "Help", "Save & Quit"})
    expected += c.text_width(title, static_cast<int>(strlen(title))) + 2 * gap;
  c.font_restore();
  // Four titles bring 8 gaps, so a larger sum proves that the text itself was measured as more
  // than nothing.
  EXPECT_GT(expected, 8 * gap);
  EXPECT_EQ(w.menu_bar_width(), expected);
}

TEST_F(MenuBarTest, SubmenuFindPrefersTheBarMenu) {
  WindowBase w;
  EXPECT_EQ(w.menu_bar_submenu_find(600), nullptr);
  Deque<Menu> bar;
  bar_fill(bar);
  w.menu_bar_set(&bar);
  EXPECT_EQ(w.menu_bar_submenu_find(600), bar.at(1));
  // No bar menu has 500, so the search goes on into the submenus and finds "Recent", the second
  // option of "File".
  EXPECT_EQ(w.menu_bar_submenu_find(500), bar.at(0)->option_at(1)->submenu);
  EXPECT_EQ(w.menu_bar_submenu_find(700), nullptr);
}

TEST_F(MenuBarTest, OptionTextOfACommand) {
  WindowBase w;
  EXPECT_EQ(w.menu_bar_option_text(200).length, 0);
  Deque<Menu> bar;
  bar_fill(bar);
  w.menu_bar_set(&bar);
  // The text comes back raw, with its mnemonic marker, unlike the title text used for the bar. A
  // command inside a submenu is found as well, and an unknown one gives an empty string.
  EXPECT_STREQ(w.menu_bar_option_text(200).c_str(), "&Copy");
  EXPECT_STREQ(w.menu_bar_option_text(501).c_str(), "one.csv");
  EXPECT_STREQ(w.menu_bar_option_text(999).c_str(), "");
}

// ---- scrolling ----

struct ScrollCase {
  int from;
  int delta;
  int expected;
};

class MenuBarScrollTest : public MenuBarTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(MenuBarScrollTest, ScrollClampsToTheLimits) {
  WindowBase w;
  Deque<Menu> bar;
  bar_fill(bar);
  w.menu_bar_set(&bar);
  w.menu_bar_scroll_max = 300;
  w.menu_bar_scroll = GetParam().from;
  w.menu_bar_scroll_by(GetParam().delta);
  EXPECT_EQ(w.menu_bar_scroll, GetParam().from);  // not in menu mode: nothing
  w.state_set(state_menu_mode);
  w.menu_bar_scroll_by(GetParam().delta);
  EXPECT_EQ(w.menu_bar_scroll, GetParam().expected);
}

// The result stays within 0 and 300: 250 + 100 is cut to 300 and 100 - 150 to 0. The sum 10 +
// INT32_MAX does not fit in 32 bits, yet it must still end at 300 and not wrap to a negative
// value.
INSTANTIATE_TEST_SUITE_P(Table, MenuBarScrollTest,
                         ::testing::Values(ScrollCase{100, 50, 150}, ScrollCase{100, -150, 0},
                                           ScrollCase{250, 100, 300}, ScrollCase{0, -1, 0},
                                           ScrollCase{300, 1, 300}, ScrollCase{10, INT32_MIN, 0},
                                           ScrollCase{10, INT32_MAX, 300}));

TEST_F(MenuBarTest, ScrollArrowsStartTheTimerAndAHeldArrowRepeats) {
  TimerLog timers;
  WindowBase w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  Deque<Menu> bar;
  bar_fill(bar);
  w.menu_bar_set(&bar);
  w.state_set(state_menu_mode);
  w.menu_bar_scroll_max = 500;
  // The width of this rect is the scroll step, so each arrow step below moves by 100.
  w.menu_bar_items_rect = Rect(20, 30, 119, 49);  // 100 wide
  w.menu_bar_scroll = 200;

  w.menu_bar_scroll_left();
  EXPECT_EQ(w.menu_bar_scroll, 100);
  ASSERT_EQ(timers.started.size(), 1u);
  // The arrow scrolls at once and also starts timer 11306 with a 66 ms period, which drives the
  // repeats.
  EXPECT_EQ(timers.started[0], std::make_pair(static_cast<UINT_PTR>(11306), 66u));
  w.menu_bar_scroll_right();
  EXPECT_EQ(w.menu_bar_scroll, 200);
  EXPECT_EQ(timers.started.size(), 2u);
  // The step records its time; the 200 ms wait for the next one counts from here.
  EXPECT_EQ(w.menu_bar_scroll_tick, TimerLog::now);

  // Held right arrow: one step per 200 ms.
  w.menu_bar_scroll_pressed = hit_menu_right;
  // The timer fires more often than the bar scrolls: at 66 ms nothing moves, and 66 + 134 = 200 is
  // the first moment that does.
  TimerLog::now += 66;
  menu_bar_scroll_tick(&w);
  EXPECT_EQ(w.menu_bar_scroll, 200);
  TimerLog::now += 134;
  menu_bar_scroll_tick(&w);
  EXPECT_EQ(w.menu_bar_scroll, 300);
  // The wait restarts with each step, so 199 ms is still too early and one more millisecond is
  // enough.
  TimerLog::now += 199;
  menu_bar_scroll_tick(&w);
  EXPECT_EQ(w.menu_bar_scroll, 300);
  TimerLog::now += 1;
  menu_bar_scroll_tick(&w);
  EXPECT_EQ(w.menu_bar_scroll, 400);
  w.menu_bar_scroll_pressed = hit_menu_left;
  TimerLog::now += 200;
  menu_bar_scroll_tick(&w);
  EXPECT_EQ(w.menu_bar_scroll, 300);
  EXPECT_TRUE(timers.stopped.empty());

  // Releasing the arrow kills the timer; a tick without a pressed arrow too.
  w.menu_scroll_release();
  EXPECT_EQ(w.menu_bar_scroll_pressed, 0);
  ASSERT_EQ(timers.stopped.size(), 1u);
  EXPECT_EQ(timers.stopped[0], 11306u);
  TimerLog::now += 400;
  // Although 400 ms have passed, no arrow is pressed, so the tick does not scroll and just stops
  // the timer again.
  menu_bar_scroll_tick(&w);
  EXPECT_EQ(w.menu_bar_scroll, 300);
  EXPECT_EQ(timers.stopped.size(), 2u);
  w.state_clear(state_menu_mode);
}

TEST_F(MenuBarTest, HotItemScrollsIntoViewInMenuMode) {
  WindowBase w;
  Deque<Menu> bar;
  bar_fill(bar);
  w.menu_bar_set(&bar);
  w.menu_bar_items_rect = Rect(30, 30, 89, 49);  // shows x 30 to 89
  w.menu_bar_scroll_max = 500;
  w.menu_bar_scroll = 100;
  w.menu_bar_hot_set(2);  // not in menu mode: no scrolling
  EXPECT_EQ(w.menu_bar_scroll, 100);
  w.state_set(state_menu_mode);
  // Item 0 starts 20 px left of the visible part, so the scroll goes from 100 to 80. The
  // placements are not laid out again here, so the next call works from the same rectangles: 129 -
  // 89 = 40 more gives 120.
  w.menu_bar_hot_set(0);  // left edge 10 before 30
  EXPECT_EQ(w.menu_bar_scroll, 80);
  w.menu_bar_hot_set(2);  // right edge 129 after 89
  EXPECT_EQ(w.menu_bar_scroll, 120);
  w.menu_bar_hot_set(1);  // 50..89 lies within
  EXPECT_EQ(w.menu_bar_scroll, 120);
  w.state_clear(state_menu_mode);
}

TEST_F(MenuBarTest, TitleTextDropsTheMnemonicMarker) {
  // A doubled ampersand becomes one and a single one disappears. In "a&&&b" the first two give "&"
  // and the third marks b; a lone one at the end is dropped as well.
  const char* cases[][2] = {{"&File", "File"}, {"Save && &Quit", "Save & Quit"}, {"a&&&b", "a&b"},
                            {"plain", "plain"}, {"end&", "end"}, {"", ""}};
  for (auto& c : cases) {
    Menu m;
    m.title_set(c[0]);
    EXPECT_STREQ(menu_bar_title_text(m).c_str(), c[1]) << c[0];
  }
}

TEST_F(MenuBarTest, WindowMenuAndInsertion) {
  Deque<Menu> bar;
  bar_fill(bar);
  // Inserting at 1 puts the new menu between "File" and "Edit".
  Menu* inserted = menu_bar_menu_insert(bar, 1, "&View", nullptr);
  EXPECT_EQ(bar.at(1), inserted);
  EXPECT_STREQ(inserted->title.c_str(), "&View");
  Menu* window_menu = menu_window_add(nullptr, bar);
  EXPECT_EQ(bar.at(bar.count - 1), window_menu);
  EXPECT_STREQ(window_menu->title.c_str(), "&Window");
  EXPECT_EQ(window_menu->parent_command, 11248);
  // The mnemonic is stored in lower case although the title has a capital W.
  EXPECT_EQ(window_menu->mnemonic, 'w');
}
