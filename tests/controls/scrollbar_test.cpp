// ScrollbarControl: values, ranges and steps, the owner's query and notice,
// keys, wheel, the point-to-value mapping and the click on an arrow.
#include <vector>

#include "control_fixture.h"
#include "qx/window/keyboard_input.h"
#include "qx/controls/scrollbar.h"
#include "qx/system/busy_state.h"
#include "qx/system/ticks.h"

namespace {

// An owner that records the queries and notices of its bar and can take
// one query code itself.
class BarOwner : public Control {
 public:
  std::vector<int> queries;
  std::vector<int> notices;
  // The default -1 leaves a query unhandled as long as no scroll code has that value.
  int handled_code = -1;
  // Notes the code before deciding, so a query the owner takes itself is recorded too. Returning
  // true keeps the bar from moving.
  bool scroll_query(ControlArg bar, ControlArg code) override {
    queries.push_back(static_cast<int>(code));
    return code == handled_code;
  }
  void scroll_notify(ControlArg bar, ControlArg value) override { notices.push_back(static_cast<int>(value)); }
};

struct ClampCase {
  const char* name;
  int page_size;
  int steps;
  int input;
  int expected;
};

// The bar starts with the range 0 to 100. A page of 10 lowers the highest value to 100 - 10 + 1 =
// 91. Four steps divide the range into five parts of 20, so 47 goes to the nearer stop 40 and 51
// to 60.
const ClampCase clamp_cases[] = {
    {"below the range", -1, 0, -5, 0},
    {"above the range without a page size", -1, 0, 150, 100},
    {"page size 10 ends at 91", 10, 0, 150, 91},
    {"inside", 10, 0, 57, 57},
    {"steps snap down", -1, 4, 47, 40},
    {"steps snap up", -1, 4, 51, 60},
};

TEST_F(ControlTest, ScrollbarClampsValues) {
  for (const ClampCase& c : clamp_cases) {
    SCOPED_TRACE(c.name);
    ScrollbarControl bar;
    // A page size of -1 and a step count of 0 skip their setters, which leaves the bar as it was
    // constructed.
    if (c.page_size > 0) bar.page_size_set(c.page_size, true);
    if (c.steps > 0) bar.steps_set(c.steps);
    bar.value_set(c.input, false);
    EXPECT_EQ(bar.value, c.expected);
  }
}

TEST_F(ControlTest, ScrollbarRangesAndSteps) {
  ScrollbarControl bar;
  EXPECT_EQ(bar.page_step, 10);
  EXPECT_EQ(bar.line_step, 1);
  bar.page_step_get();
  EXPECT_EQ(bar.page_step, 10);  // 101 / 10
  EXPECT_EQ(bar.line_step, 1);
  // A maximum below the minimum is raised to it, so the range shrinks to the one value 10 and is
  // not swapped.
  bar.range_set(50, 10);
  EXPECT_EQ(bar.minimum, 10);
  EXPECT_EQ(bar.maximum, 10);

  ScrollbarControl stepped;
  stepped.steps_set(4);
  EXPECT_TRUE(stepped.scroll_flags & scroll_stepped);
  EXPECT_TRUE(stepped.flags & control_transparent);
  EXPECT_EQ(stepped.line_step, 20);
  // Zero steps undo what steps_set(4) did, flags included. The value 47 then stays as given, where
  // the stepped bar would have snapped it to 40.
  stepped.steps_set(0);
  EXPECT_FALSE(stepped.scroll_flags & (scroll_stepped | scroll_track_jumps));
  EXPECT_FALSE(stepped.flags & control_transparent);
  stepped.value_set(47, false);
  EXPECT_EQ(stepped.value, 47);

  ScrollbarControl cleared;
  cleared.page_size_set(10, false);
  cleared.value_set(30, false);
  // Clearing leaves the range 0 to 0 and the page size -1, the same value that means no page size
  // in the clamp cases.
  cleared.entries_clear();
  EXPECT_EQ(cleared.value, 0);
  EXPECT_EQ(cleared.minimum, 0);
  EXPECT_EQ(cleared.maximum, 0);
  EXPECT_EQ(cleared.page_size, -1);

  ScrollbarControl horizontal;
  horizontal.vertical_set(false);
  EXPECT_FALSE(horizontal.flags & control_fills_row_height);
  EXPECT_EQ(horizontal.width_preferred_get(), 3 * horizontal.scrollbar_size_get());
  EXPECT_EQ(horizontal.width_maximum_get(), INT_MAX);
}

TEST_F(ControlTest, ScrollbarThumbSpansThePageShare) {
  ScrollbarControl bar;
  bar.page_size_set(10, true);
  int offset = -1, length = -1;
  // The rectangle includes pixel 504, so the track has 505 pixels, exactly five for each of the
  // 101 values. The expected length needs no rounding.
  bar.thumb_geometry(Rect(0, 0, 16, 504), offset, length);
  EXPECT_EQ(length, 50);  // 10 of 101 values over 505 pixels
  EXPECT_EQ(offset, 0);
  // 91 is the highest value with a page of 10, and there the thumb must touch the end of the
  // track: 455 + 50 = 505.
  bar.value_set(91, false);
  bar.thumb_geometry(Rect(0, 0, 16, 504), offset, length);
  EXPECT_EQ(offset, 505 - 50);
  // With five pixels of track the page's share is 50 / 101, less than half a pixel. The thumb must
  // still keep at least one pixel and not outgrow the track.
  bar.thumb_geometry(Rect(0, 0, 16, 4), offset, length);
  EXPECT_GE(length, 1);
  EXPECT_LE(length, 5);
}

TEST_F(ControlTest, ScrollbarValueAtPointSurvivesHugeRanges) {
  ScrollbarControl bar;
  bar.range_set(0, 9999999);
  bar.track_rect = Rect(0, 0, 16, 499);
  // The track has 500 pixels and the range ten million values, so the result is 400 * 10000000 /
  // 500. The product of four thousand million does not fit a signed 32-bit integer, so the mapping
  // needs wider arithmetic.
  EXPECT_EQ(bar.value_at_point(5, 400), 8000000);
  // Points before or behind the track give the ends of the range.
  EXPECT_EQ(bar.value_at_point(5, -20), 0);
  EXPECT_EQ(bar.value_at_point(5, 900), 9999999);
  // A bottom of -1 makes the track zero pixels long. There is no length to divide by, so the bar
  // answers with its current value.
  bar.track_rect = Rect(0, 0, 16, -1);
  bar.value = 77;
  EXPECT_EQ(bar.value_at_point(5, 10), 77);
}

TEST_F(ControlTest, ScrollbarAsksAndTellsItsOwner) {
  BarOwner owner;
  ScrollbarControl bar;
  owner.subcontrol_add(&bar);
  bar.line_forward();
  bar.page_forward();
  bar.pages_back();
  bar.line_back();
  // The owner is asked before each of the four moves, but told only of real changes. The value
  // goes 0, 1, 11 and back to 0, where pages_back stops at the minimum; line_back then changes
  // nothing and gives no notice.
  EXPECT_EQ(owner.queries, (std::vector<int>{3, 5, 6, 2}));
  EXPECT_EQ(owner.notices, (std::vector<int>{1, 11, 0}));
  owner.handled_code = scroll_page_forward;
  bar.page_forward();
  EXPECT_EQ(bar.value, 0);
  bar.part_action(scroll_to_maximum);
  EXPECT_EQ(bar.value, 100);
  // Four queries from the first moves and one for the page the owner took. Going to the maximum
  // adds a notice but no query.
  EXPECT_EQ(owner.queries.size(), 5u);  // no query for the ends
  bar.value_set(100, true);
  EXPECT_EQ(owner.notices.size(), 4u);  // unchanged: no notice
}

// The hook is a lambda without captures, so it leaves what it was given in these globals.
FormWindow* scrolled_window = nullptr;
int scrolled_amount = -1;

TEST_F(ControlTest, ScrollbarTellsTheWindowAfterTheOwner) {
  FormWindow w;
  ScrollbarControl bar;
  bar.window_set(&w);
  scrollbar_window_hooks.control_scrolled = [](FormWindow* window, Control*, int amount) {
    scrolled_window = window;
    scrolled_amount = amount;
  };
  bar.value_set(42, true);
  // The hooks are shared by all bars, so they are emptied before the checks and no later test
  // calls the lambda.
  scrollbar_window_hooks = ScrollbarWindowHooks{};
  EXPECT_EQ(scrolled_window, &w);
  EXPECT_EQ(scrolled_amount, 42);
}

// One key press on a bar that stands at 50. The expected value stays 50 where the key is refused,
// or accepted without an effect.
struct KeyCase {
  int key;
  int modifiers;
  int expected;
  bool handled;
};

// Plain keys move by a line of 1 or a page of 10. With Shift or Ctrl an arrow key moves a page,
// and a page key five pages, from 50 to 0 or 100. Home and End with these modifiers are accepted
// but move nothing.
const KeyCase key_cases[] = {
    {key_home, 0, 0, true},
    {key_end, 0, 100, true},
    {key_page_up, 0, 40, true},
    {key_page_down, 0, 60, true},
    {key_arrow_up, 0, 49, true},
    {key_arrow_left, 0, 49, true},
    {key_arrow_down, 0, 51, true},
    {key_arrow_right, 0, 51, true},
    {key_home, modifier_shift, 50, true},
    {key_end, modifier_ctrl, 50, true},
    {key_page_up, modifier_shift, 0, true},
    {key_page_down, modifier_ctrl, 100, true},
    {key_arrow_up, modifier_shift, 40, true},
    {key_arrow_right, modifier_ctrl, 60, true},
    {key_home, modifier_alt, 50, false},
    {VK_HOME, 0, 50, false},  // a virtual-key code is not a framework key
    {'A', 0, 50, false},
};

TEST_F(ControlTest, ScrollbarKeys) {
  for (const KeyCase& c : key_cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << c.modifiers);
    ScrollbarControl bar;
    // Written straight to the field, so no query or notice comes before the key under test.
    bar.value = 50;
    EXPECT_EQ(bar.key_down(c.key, c.modifiers), c.handled);
    EXPECT_EQ(bar.value, c.expected);
  }
}

TEST_F(ControlTest, ScrollbarWheel) {
  struct WheelCase {
    const char* name;
    double delta;
    uint32_t scroll_flags;
    int steps;
    int handled_code;
    int expected;
  };
  const WheelCase cases[] = {
      {"a notch forward moves one line", 1, 0, 0, -1, 51},
      {"a notch back", -1, 0, 0, -1, 49},
      {"reversed", 1, scroll_wheel_reversed, 0, -1, 49},
      {"the owner takes it forward", 1, 0, 0, scroll_wheel_forward, 50},
      {"the owner takes it back", -1, 0, 0, scroll_wheel_back, 50},
      {"a stepped bar moves one step", 1, 0, 4, -1, 60},
  };
  for (const WheelCase& c : cases) {
    SCOPED_TRACE(c.name);
    BarOwner owner;
    ScrollbarControl bar;
    owner.subcontrol_add(&bar);
    owner.handled_code = c.handled_code;
    if (c.steps) bar.steps_set(c.steps);
    bar.scroll_flags |= c.scroll_flags;
    bar.flags |= control_shown;
    // The stepped bar starts at 40 because its stops are 20 apart and 50 would be snapped. One
    // notch then leads to 60.
    bar.value_set(c.steps ? 40 : 50, false);
    // The wheel counts as handled in every case, also when the owner took the query and the value
    // stayed.
    EXPECT_TRUE(bar.wheel(0, 0, c.delta));
    EXPECT_EQ(bar.value, c.expected);
  }
}

TEST_F(ControlTest, ScrollbarClicks) {
  struct ClickCase {
    const char* name;
    int y_down;
    int y_up;
    int keys;
    uint32_t scroll_flags;
    int expected;
  };
  // Arrows 0-16 and 484-500, track 17-483 (467 pixels).
  const ClickCase cases[] = {
      {"a quick click on the lower arrow moves one line", 490, 490, 0, 0, 51},
      {"a click on the upper arrow", 5, 5, 0, 0, 49},
      {"released far away: nothing", 490, 300, 0, 0, 50},
      {"Ctrl on an arrow jumps to the end", 490, 490, input_ctrl, 0, 100},
      {"Shift on the track moves five pages", 450, 450, input_shift, 0, 100},
      {"a jumping track takes the point's share", 17 + 100, 17 + 100, 0, scroll_track_jumps, 21},
      {"Shift and Ctrl together are refused", 490, 490, input_shift | input_ctrl, 0, 50},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollbarControl bar;
    // The bar has no window and no layout, so the parts are placed by hand. The hit test and the
    // point's share of the track both work from these rectangles.
    bar.arrow1_rect = Rect(0, 0, 16, 16);
    bar.arrow2_rect = Rect(0, 484, 16, 500);
    bar.track_rect = Rect(0, 17, 16, 483);
    bar.scroll_flags |= c.scroll_flags;
    bar.value = 50;
    EXPECT_TRUE(bar.mouse_left_down(5, c.y_down, c.keys | input_left_button));
    // A quick click on an arrow takes effect only if the release is still on it, which is why 490
    // to 300 leaves 50. On the jumping track, 100 of 467 pixels over 101 values is 21.6, cut to
    // 21. Five pages from 50 reach 100.
    bar.mouse_left_up(5, c.y_up, c.keys);
    EXPECT_EQ(bar.value, c.expected);
    EXPECT_EQ(bar.pressed_part, 0);
  }
}

// The clock and the mouse button as the bar sees them. The tests below share both, so each sets
// the time before the action it measures.
uint32_t fake_now = 1000;
bool fake_button = true;

// Answers like GetAsyncKeyState, where the high bit means the key is down.
SHORT WINAPI fake_key_state(int key) { return (key == VK_LBUTTON && fake_button) ? static_cast<SHORT>(0x8000) : 0; }

TEST_F(ControlTest, ScrollbarHeldArrowRepeatsAfterTheDelay) {
  TickFunction old_ticks = tick_function_set([] { return fake_now; });
  KeyStateReader old_keys = async_key_state_reader_set(fake_key_state);
  ScrollbarControl bar;
  bar.arrow1_rect = Rect(0, 0, 16, 16);
  bar.arrow2_rect = Rect(0, 484, 16, 500);
  bar.track_rect = Rect(0, 17, 16, 483);
  bar.value = 50;
  fake_now = 1000;
  fake_button = true;
  bar.mouse_left_down(5, 490, input_left_button);
  std::vector<int> values;
  for (int t = 75; t <= 375; t += 75) {
    fake_now = 1000 + t;
    bar.tick();
    values.push_back(bar.value);
  }
  // The ticks at 75 and 150 ms still fall within the delay. The one at 225 ms gives the first
  // repeat, and each later tick one more line.
  EXPECT_EQ(values, (std::vector<int>{50, 50, 51, 52, 53}));
  bar.mouse_left_up(5, 490, 0);
  EXPECT_EQ(bar.value, 53);  // no extra line after a repeat
  fake_button = false;
  // The press comes without a release message. The tick reads the button as up and drops the press
  // by itself.
  bar.mouse_left_down(5, 490, input_left_button);
  fake_now += 300;
  bar.tick();
  EXPECT_EQ(bar.pressed_part, 0);  // the button went up
  // The reader and the clock are global, so the former ones go back. Only EXPECT checks stand
  // above, and they do not leave the test early.
  tick_function_set(old_ticks);
  async_key_state_reader_set(old_keys);
}

TEST_F(ControlTest, ScrollbarHoverFades) {
  TickFunction old_ticks = tick_function_set([] { return fake_now; });
  fake_now = 2000;
  ScrollbarControl bar;
  bar.hot_set(1);
  // State 2 is fading in, 1 fully hot, and 0 not hot once the fade out is over.
  EXPECT_EQ(bar.hover_state, 2);
  fake_now += 90;
  // Half way at 90 ms means a fade in of 180 ms; the fade out is half way at 125 ms and so takes
  // 250. No tick runs here, so it is reading the factor that ends a fade and moves hover_state on.
  // The state must be checked after the factor.
  EXPECT_NEAR(bar.hover_factor(), 0.5, 1e-9);
  fake_now += 100;
  EXPECT_EQ(bar.hover_factor(), 1.0);
  EXPECT_EQ(bar.hover_state, 1);
  bar.hot_set(0);
  fake_now += 125;
  EXPECT_NEAR(bar.hover_factor(), 0.5, 1e-9);
  fake_now += 130;
  EXPECT_EQ(bar.hover_factor(), 0.0);
  EXPECT_EQ(bar.hover_state, 0);
  tick_function_set(old_ticks);
}

TEST_F(ControlTest, ScrollbarThumbBlinksWhileFocused) {
  TickFunction old_ticks = tick_function_set([] { return fake_now; });
  fake_now = 3000;
  ScrollbarControl bar;
  bar.flags |= control_has_focus;
  bar.focus_changed(true);
  std::vector<bool> lit;
  // The 400 ms run from the last toggle, not from the start: after the toggle at 450 the next is
  // due at 850, and the first tick from there on is at 900.
  for (int t = 75; t <= 900; t += 75) {
    fake_now = 3000 + t;
    bar.tick();
    lit.push_back((bar.scroll_flags & scroll_thumb_highlighted) != 0);
  }
  // Toggles at 450 and 900 (the first tick at or after each 400 ms).
  EXPECT_EQ(lit, (std::vector<bool>{false, false, false, false, false, true, true, true, true, true, true, false}));
  bar.flags &= ~control_has_focus;
  // Losing the focus puts the highlight out at once, without waiting for a tick. The blink bit is
  // looked at after one more tick.
  bar.focus_changed(false);
  EXPECT_FALSE(bar.scroll_flags & scroll_thumb_highlighted);
  bar.tick();
  EXPECT_FALSE(bar.press_state & scroll_blink_ticks);
  tick_function_set(old_ticks);
}

}  // namespace
