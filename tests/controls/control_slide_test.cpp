// Sliding a group's controls out of view and back.
#include <cmath>

#include "control_fixture.h"
#include "qx/window/window_seams.h"

namespace {

// A clock that moves on by a quarter of the slide's duration whenever it
// is read.
struct SteppingClock {
  static inline uint32_t now = 1000;
  static uint32_t read() { return now += 50; }
};

TEST_F(ControlTest, SlideEasing) {
  const double cases[][2] = {{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}};
  for (const auto& k : cases) EXPECT_NEAR(slide_ease(k[0]), k[1], 1e-12) << k[0];
  EXPECT_LT(slide_ease(0.25), 0.25);  // slow start
  EXPECT_GT(slide_ease(0.75), 0.75);  // slow end
}

TEST_F(ControlTest, SlideMovesTheItemsAndBringsThemBack) {
  TickCountFunction kept = window_tick_count_set(SteppingClock::read);
  struct Case {
    const char* name;
    int direction;
    Point moved;  // after sliding out
  };
  // The group's inner rectangle is 101 x 51 pixels.
  const Case cases[] = {
      {"up", slide_up, Point(0, -51)},   {"right", slide_right, Point(101, 0)},
      {"down", slide_down, Point(0, 51)}, {"left", slide_left, Point(-101, 0)},
      {"unknown", 7, Point(0, 0)},
  };
  ProbeWindow w;
  open(w);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Probe group, a, b;
    group.window_set(&w);
    group.shown_set(true);
    group.padding_off_set(true);
    group.rect_set(Rect(0, 0, 100, 50));
    a.rect_set(Rect(10, 10, 20, 20));
    b.rect_set(Rect(30, 5, 60, 25));
    Throng<Control*> items;
    *items.add_new() = &a;
    *items.add_new() = &b;
    group.controls_slide(items, k.direction, 200, false, &group);
    EXPECT_EQ(a.rect, Rect(10 + k.moved.x, 10 + k.moved.y, 20 + k.moved.x, 20 + k.moved.y));
    EXPECT_EQ(b.rect, Rect(30 + k.moved.x, 5 + k.moved.y, 60 + k.moved.x, 25 + k.moved.y));
    // Back in: from the far side to where they were when the slide began.
    a.rect_set(Rect(10, 10, 20, 20));
    b.rect_set(Rect(30, 5, 60, 25));
    group.controls_slide(items, k.direction, 200, true, nullptr);
    EXPECT_EQ(a.rect, Rect(10, 10, 20, 20));
    EXPECT_EQ(b.rect, Rect(30, 5, 60, 25));
  }
  window_tick_count_set(kept);
  w.close(close_no_ask);
}

TEST_F(ControlTest, SlideNeedsAVisibleGroupInAWindow) {
  Probe group, a;
  group.rect_set(Rect(0, 0, 100, 50));
  a.rect_set(Rect(10, 10, 20, 20));
  Throng<Control*> items;
  *items.add_new() = &a;
  group.flags |= control_shown;
  group.controls_slide(items, slide_up, 100, false, nullptr);  // no window
  EXPECT_EQ(a.rect, Rect(10, 10, 20, 20));
  ProbeWindow w;
  group.window_set(&w);
  group.flags &= ~control_shown;
  group.controls_slide(items, slide_up, 100, false, nullptr);  // not visible
  EXPECT_EQ(a.rect, Rect(10, 10, 20, 20));
}

}  // namespace
