// The bar drawer: its metrics, icons at the right end (hidden ones taking no
// room, shown ones taking their own clicks), the scrolling tab row with
// arrows and the wheel, held arrows through the tick seam, revealing a tab,
// sliding folder changes, and the pixels of the arrows and the open tab.
#include <cmath>
#include <string>

#include "composite_fixture.h"
#include "qx/composite/bar_drawer.h"
#include "qx/system/busy_state.h"
#include "qx/system/ticks.h"
#include "qx/window/input_hooks.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/pen.h"
#include "qx/window/window_seams.h"

namespace {

// Tests the bar drawer under faked time, mouse button and cursor. The fixture installs the fakes
// before each test and puts the earlier functions back afterwards. A test builds a bar with some
// folders, moves the fake clock or cursor, calls the bar's handlers or its tick directly, and
// compares scroll, rectangles and states. The clock is static and runs on from test to test, so
// the tests work with advances and not with absolute times.
struct FakeClock {
  static inline uint32_t now = 100000;
  static uint32_t get() { return now; }
  // Every reading moves on, so a slide comes to its end.
  static uint32_t running() { return now += 7; }
};

struct FakeInput {
  static inline bool left_down = false;
  static inline POINT cursor{0, 0};
  static SHORT WINAPI key_state(int key) {
    // The high bit is the one GetAsyncKeyState sets while a key is down; other keys read as up.
    return key == VK_LBUTTON && left_down ? static_cast<SHORT>(0x8000) : 0;
  }
  static BOOL cursor_pos(POINT* out) {
    *out = cursor;
    return TRUE;
  }
};

// A bar that counts the steps of its slides.
class CountingBar : public BarDrawerControl {
 public:
  // The override does not call the base step, so the count tells only whether and how often a
  // slide stepped.
  int slide_steps = 0;
  void slide_step() override { ++slide_steps; }
};

class BarDrawerTest : public CompositeTest {
 protected:
  void SetUp() override {
    CompositeTest::SetUp();
    previous_ticks_ = tick_function_set(FakeClock::get);
    previous_reader_ = async_key_state_reader_set(FakeInput::key_state);
    InputSources sources;
    sources.cursor_pos = [](POINT* out) { return FakeInput::cursor_pos(out) != FALSE; };
    previous_sources_ = input_sources_set(&sources);
    FakeInput::left_down = false;
    plain_colours();
  }
  void TearDown() override {
    tick_function_set(previous_ticks_);
    async_key_state_reader_set(previous_reader_);
    input_sources_set(&previous_sources_);
    // Some tests install a window tick source. It is cleared here because a failed ASSERT leaves
    // the test body before any clean-up at its end.
    window_tick_count_set(nullptr);
    CompositeTest::TearDown();
  }

  // A bar in the shown window with n folders "Folder 0" ... .
  void build(BarDrawerControl& bar, int n, int width = 460) {
    open(w);
    // Rect edges are inclusive, hence the -1: with the default width 460 the bar runs from 10 to
    // 469.
    place(bar, w, Rect(10, 10, 10 + width - 1, 209));
    for (int i = 0; i < n; ++i) bar.folder_add(("Folder " + std::to_string(i)).c_str(), "", nullptr);
  }
  static int total_tabs(BarDrawerControl& bar) {
    int total = 0;
    for (int i = 0; i < bar.folder_count(); ++i) total += bar.folder_at(i)->tab_width;
    return total;
  }
  void cursor_at(const Point& p) {
    POINT pt{p.x, p.y};
    // The faked cursor stands in for a screen position, while the tests reckon in client
    // coordinates.
    ClientToScreen(w.hwnd, &pt);
    FakeInput::cursor = pt;
  }

  DrawerWindow w;
  TickFunction previous_ticks_ = nullptr;
  KeyStateReader previous_reader_ = nullptr;
  InputSources previous_sources_{};
};

TEST_F(BarDrawerTest, ConstructionAndMetrics) {
  BarDrawerControl bar;
  // The bits 0x02, 0x04 and 0x10 must all be set; the mask leaves the other options open.
  EXPECT_EQ(bar.options & 0x16u, 0x16u);
  EXPECT_EQ(bar.tab_padding[0], 1.5);
  EXPECT_EQ(bar.tab_padding[1], 0.4);
  build(bar, 2);
  EXPECT_EQ(bar.frame_padding, w.control_border_width);
  // The product is cut to whole pixels before the gap is added: a line height of 16 with a frame
  // padding of 1 gives 19 * 1.12 = 21.28, so 21 plus the gap.
  EXPECT_EQ(bar.tab_row_height, static_cast<int>((bar.line_height + 2 * bar.frame_padding + 1) * 1.12) +
                                    gap_pixels(0.4, &w));
  EXPECT_EQ(bar.drawer_gap, static_cast<int>(std::lround(units_to_pixels(0.25, &w))));
  EXPECT_EQ(bar.rows, 1);
}

TEST_F(BarDrawerTest, TabsThatFitShowNoArrowsAndNeverScroll) {
  BarDrawerControl bar;
  build(bar, 2);
  EXPECT_FALSE(bar.scrolling);
  EXPECT_TRUE(bar.left_arrow.is_empty());
  Rect t = bar.folder_at(0)->tab_rect;
  EXPECT_EQ(t.left, bar.rect.left + bar.padding);
  // With nothing to scroll, the wheel is reported as not handled, even over a tab.
  EXPECT_FALSE(bar.wheel(t.left + 2, t.top + 2, -1.0));
  EXPECT_FALSE(bar.scroll_set(10));
  EXPECT_EQ(bar.scroll, 0);
}

TEST_F(BarDrawerTest, OverflowingTabsGetArrowsAndScrollWithinTheirRange) {
  BarDrawerControl bar;
  build(bar, 12);
  ASSERT_TRUE(bar.scrolling);
  int h = bar.tab_row_height;
  EXPECT_EQ(bar.arrow_width, static_cast<int>(0.66 * h));
  EXPECT_EQ(bar.left_arrow, Rect(bar.row_rect.left, bar.rect.top, bar.row_rect.left + bar.arrow_width - 1,
                                 bar.rect.top + h - 1));
  EXPECT_EQ(bar.right_arrow.right, bar.row_rect.right);
  EXPECT_EQ(bar.folder_at(0)->tab_rect.left, bar.row_rect.left + bar.arrow_width);
  // The two arrows take their width from the row, so the range grows by both: tabs of 900 in a row
  // of 450 with arrows of 16 give 900 - 450 + 32 = 482.
  EXPECT_EQ(bar.scroll_max, total_tabs(bar) - bar.row_rect.width() + 2 * bar.arrow_width);
  // A wheel notch down scrolls right by 1.7 units; up again to 0, not past.
  Point in_row((bar.row_rect.left + bar.row_rect.right) / 2, bar.rect.top + 3);
  int step = std::max(1, static_cast<int>(std::fabs(units_to_pixels(1.7, &w))));
  EXPECT_TRUE(bar.wheel(in_row.x, in_row.y, -1.0));
  EXPECT_EQ(bar.scroll, step);
  // Three notches up from one step would end at minus two steps; the scroll stops at 0 instead.
  EXPECT_TRUE(bar.wheel(in_row.x, in_row.y, 3.0));
  EXPECT_EQ(bar.scroll, 0);
  // Over the content below the tab row the wheel is not the bar's to handle.
  EXPECT_FALSE(bar.wheel(in_row.x, bar.content_rect.top + 10, -1.0));
  bar.scroll_set(1 << 20);
  EXPECT_EQ(bar.scroll, bar.scroll_max);
  // A tiny wheel turn still moves one pixel.
  bar.scroll_set(5);
  // 0.001 of a notch comes to less than a pixel, yet the scroll goes from 5 to 6.
  bar.wheel(in_row.x, in_row.y, -0.001);
  EXPECT_EQ(bar.scroll, 6);
}

TEST_F(BarDrawerTest, OpeningRevealsTheTabBetweenTheArrows) {
  BarDrawerControl bar;
  build(bar, 12);
  ASSERT_TRUE(bar.scrolling);
  ASSERT_TRUE(bar.current_folder_set(11, 0));
  Rect view = bar.tabs_view();
  // Tab rectangles are stored unscrolled; subtracting the scroll gives the place in the window.
  // The last tab ends flush with the right edge of the view.
  EXPECT_EQ(bar.folder_at(11)->tab_rect.right - bar.scroll, view.right);
  // False means that nothing had to move: opening folder 11 already brought its tab into view.
  EXPECT_FALSE(bar.tab_reveal(11));
  EXPECT_TRUE(bar.tab_reveal(0));
  EXPECT_EQ(bar.scroll, 0);
  // With 12 folders the last index is 11, so 12 is out of range and is refused.
  EXPECT_FALSE(bar.tab_reveal(12));
}

TEST_F(BarDrawerTest, HoldingTheLeftArrowRepeatsAfter260ThenEvery70Milliseconds) {
  BarDrawerControl bar;
  build(bar, 12);
  ASSERT_TRUE(bar.scrolling);
  int step = bar.wheel_step_pixels(1);
  // The extra half step makes the run end between two steps. From 4.5 steps the press goes to 3.5
  // and the repeats to 2.5, 1.5 and 0.5; the next one would pass 0 and is held there.
  bar.scroll_set(4 * step + step / 2);
  Point p((bar.left_arrow.left + bar.left_arrow.right) / 2, (bar.left_arrow.top + bar.left_arrow.bottom) / 2);
  cursor_at(p);
  FakeInput::left_down = true;
  int start = bar.scroll;
  ASSERT_TRUE(bar.mouse_left_down(p.x, p.y, input_left_button));
  EXPECT_EQ(bar.scroll, start - step);
  EXPECT_EQ(bar.arrow_state, bar_arrow_left_pressed);
  struct Step {
    uint32_t advance;
    int expected;
  };
  // Added up, the ticks come 259, 260, 329, 330, 400, 470 and 540 ms after the press. The scroll
  // moves at 260, 330, 400 and 470; the ticks just before 260 and 330 show that it does not move
  // early.
  const Step steps[] = {{259, start - step},       {1, start - 2 * step},  {69, start - 2 * step},
                        {1, start - 3 * step},     {70, start - 4 * step}, {70, 0},
                        {70, 0}};
  for (const Step& s : steps) {
    FakeClock::now += s.advance;
    bar.tick();
    EXPECT_EQ(bar.scroll, s.expected) << s.advance;
  }
  // At 0 the left arrow has nowhere to go, so the repeat is switched off although the button is
  // still down.
  EXPECT_EQ(bar.press_state & drawer_repeat_ticks, 0u);
  // Letting go ends the press.
  FakeInput::left_down = false;
  bar.mouse_left_up(p.x, p.y, 0);
  EXPECT_EQ(bar.arrow_state, bar_arrow_none);
}

TEST_F(BarDrawerTest, ReleasedOrMovedAwayTheArrowStops) {
  BarDrawerControl bar;
  build(bar, 12);
  Point p((bar.right_arrow.left + bar.right_arrow.right) / 2, bar.rect.top + 3);
  // The cursor is put three arrow widths to the left of the press point. The press goes by the
  // coordinates it is given, while the later ticks find the pointer off the arrow.
  cursor_at(Point(p.x - 3 * bar.arrow_width, p.y));
  FakeInput::left_down = true;
  ASSERT_TRUE(bar.mouse_left_down(p.x, p.y, input_left_button));
  int after_press = bar.scroll;
  EXPECT_GT(after_press, 0);
  // 300 ms is past the first delay of 260, so the unchanged scroll is due to the pointer and not
  // to the time.
  FakeClock::now += 300;
  bar.tick();
  EXPECT_EQ(bar.scroll, after_press);
  FakeInput::left_down = false;
  FakeClock::now += 300;
  // The tick itself notices that the button is up and ends the press; no mouse_left_up is sent.
  bar.tick();
  EXPECT_EQ(bar.arrow_state, bar_arrow_none);
  EXPECT_EQ(bar.press_state & drawer_repeat_ticks, 0u);
}

TEST_F(BarDrawerTest, IconsSitAtTheRightEndAndHiddenOnesTakeNoRoom) {
  BarDrawerControl bar;
  build(bar, 2);
  BarDrawerIcon* first = bar.icon_add(nullptr, 4001);
  BarDrawerIcon* second = bar.icon_add(nullptr, 4002);
  EXPECT_EQ(first->command_plain, 4001);
  EXPECT_EQ(first->owner(), &bar);
  EXPECT_TRUE(first->is_visible());
  int gap = units_to_pixels_int(0.2, &w);
  int inset = w.control_border_width + static_cast<int>(0.08 * bar.tab_row_height);
  int size = bar.tab_row_height - 2 * inset;
  int right = bar.rect.right - bar.padding;
  EXPECT_EQ(first->rect, Rect(right - size + 1, bar.rect.top + inset, right, bar.rect.top + inset + size - 1));
  // Icons are laid out from the right. With right 460, size 20 and gap 3 the first covers 441 to
  // 460 and the second ends at 437, which leaves 438 to 440 free.
  EXPECT_EQ(second->rect.right, right - size - gap);
  EXPECT_EQ(bar.row_rect.right, right - 2 * (size + gap));
  // A point over a shown icon is the icon's, not the bar's: the bar comes
  // first in the window's list and would take the icon's clicks.
  Point on_first((first->rect.left + first->rect.right) / 2, (first->rect.top + first->rect.bottom) / 2);
  EXPECT_FALSE(bar.point_hit(on_first.x, on_first.y));
  EXPECT_TRUE(first->point_hit(on_first.x, on_first.y));
  EXPECT_TRUE(bar.point_hit(bar.row_rect.left + 1, on_first.y));
  first->hidden_set(true);
  // The hidden flag is set on the icon, so the test asks the bar for a new layout before it reads
  // the positions.
  bar.relayout();
  EXPECT_EQ(second->rect.right, right);
  EXPECT_EQ(bar.row_rect.right, right - (size + gap));
  // Hiding the bar hides its icons; showing it brings them back.
  bar.hidden_set(true);
  EXPECT_TRUE(second->is_hidden());
  bar.hidden_set(false);
  EXPECT_FALSE(second->is_hidden());
}

TEST_F(BarDrawerTest, FolderChangesSlideOnlyWhenAllowed) {
  window_tick_count_set(FakeClock::running);
  struct Case {
    int mode;
    bool setting_on;
    uint32_t flags;
    bool slides;
  };
  // The `always` mode ignores the setting, `by_setting` follows it and `never` overrules it; the
  // no-slide flag of a single call wins even over `always`.
  const Case cases[] = {
      {bar_slide_always, false, 0, true},
      {bar_slide_by_setting, true, 0, true},
      {bar_slide_by_setting, false, 0, false},
      {bar_slide_never, true, 0, false},
      {bar_slide_always, true, drawer_open_no_slide, false},
  };
  for (const Case& c : cases) {
    DrawerWindow window;
    CountingBar bar;
    open(window);
    place(bar, window, Rect(10, 10, 469, 209));
    bar.folder_add("One", "", nullptr);
    bar.folder_add("Two", "", nullptr);
    Patch a, b;
    bar.folder_control_add(0, &a, 0);
    bar.folder_control_add(1, &b, 0);
    bar.slide_mode = c.mode;
    CompositeSettings::values[setting_slide_animation] = c.setting_on ? 1 : 0;
    // Taken before the change, to show that the incoming control stands at its own place again
    // once the slide is over.
    Rect b_home = b.rect;
    ASSERT_TRUE(bar.current_folder_set(1, c.flags));
    EXPECT_EQ(bar.slide_steps > 0, c.slides) << c.mode << " " << c.setting_on;
    EXPECT_EQ(b.rect, b_home);
    EXPECT_TRUE(a.is_hidden());
    EXPECT_FALSE(b.is_hidden());
  }
}

TEST_F(BarDrawerTest, TheHotTabsDashesMarchWithTheTick) {
  window_tick_count_set(FakeClock::get);
  BarDrawerControl bar;
  build(bar, 3);
  Rect t = bar.folder_at(2)->tab_rect;
  Point p((t.left + t.right) / 2, (t.top + t.bottom) / 2);
  cursor_at(p);
  bar.cursor_update(p);
  ASSERT_EQ(bar.hot_tab, 2);
  // Starts the dash pattern at the present fake time, so the advances below count from a known
  // point.
  marching_ants_reset(FakeClock::now);
  // Earlier redraws are flushed and validated away, so the update region afterwards shows only
  // what a tick invalidated.
  pump();
  ValidateRect(w.hwnd, nullptr);
  struct Step {
    uint32_t advance;
    bool fancy;
    bool redrawn;
  };
  // After 100 ms nothing is redrawn, after 200 ms the dashes move on. Without fancy pens even 500
  // ms more cause no redraw.
  const Step steps[] = {{100, true, false}, {100, true, true}, {500, false, false}};
  for (const Step& s : steps) {
    bar.fancy_pens = s.fancy;
    FakeClock::now += s.advance;
    bar.tick();
    EXPECT_EQ(GetUpdateRect(w.hwnd, nullptr, FALSE) != 0, s.redrawn) << s.advance;
    ValidateRect(w.hwnd, nullptr);
  }
  EXPECT_EQ(bar.hot_tab, 2);
}

TEST_F(BarDrawerTest, NoTabHitsWhileAModalStateIsActive) {
  BarDrawerControl bar;
  build(bar, 3);
  Rect t = bar.folder_at(1)->tab_rect;
  Point p((t.left + t.right) / 2, (t.top + t.bottom) / 2);
  EXPECT_EQ(bar.tab_hit(p), 1);
  FormWindow other;
  w.modal_child = &other;
  EXPECT_EQ(bar.tab_hit(p), -1);
  // The fixture's window outlives `other`, so the pointer must not stay behind.
  w.modal_child = nullptr;
}

TEST_F(BarDrawerTest, PixelsOfTheHotArrowAndTheOpenTab) {
  BarDrawerControl bar;
  build(bar, 12);
  ASSERT_TRUE(bar.scrolling);
  Point p(bar.left_arrow.left + 1, bar.left_arrow.top + 1);
  bar.cursor_update(p);
  EXPECT_EQ(bar.arrow_state, bar_arrow_left_hot);
  repaint_all(w);
  EXPECT_EQ(pixel(w, p.x, p.y), control_element_color(10).value);
  Rect open = bar.folder_at(0)->tab_rect;
  // Moves the stored tab rectangle to where it is drawn, since pixels are read in window
  // coordinates.
  open.offset(-bar.scroll, 0);
  EXPECT_EQ(pixel(w, open.left + 3, open.top + 3), control_element_color(element_bar_open_tab).value);
  // The right arrow is not lit: the bar's own surface shows there.
  EXPECT_EQ(pixel(w, bar.right_arrow.right - 1, bar.right_arrow.top + 2),
            control_element_color(element_bar_background).value);
}

}  // namespace
