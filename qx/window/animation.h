// Animation: something that moves on a window, stepped by the window's paint
// and, when timed, by the window's animation timer.
//
// A window keeps its animations in a table (id -> animation, ids counting up
// from 0); the window holds pointers only. Timer 11521 runs on a window
// exactly while it holds at least one timed animation (period not 0); it
// ticks at the first timed animation's period, at most every 50 ms, and
// gives every animation the tick count (slot 3). The window's paint asks
// every animation to draw itself (slot 0).
//
// Invariants: an animation with a window is in that window's table under its
// id; stopping (or destroying) it takes it out. Main thread only.
#pragma once

#include <windows.h>

#include <climits>
#include <cstdint>

#include "qx/core/geometry.h"

class Canvas;
class WindowBase;

// Longest period of the animation timer.
constexpr uint32_t animation_timer_period_max_ms = 50;
// Buckets of a window's animation table.
constexpr int animation_table_buckets = 20;
// Flags of the close of an animation's close-on-stop window.
constexpr int animation_close_flags = 5;

class Animation {
 public:
  Animation() = default;
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;
  // Leaves its window's table (without closing the close-on-stop window).
  virtual ~Animation();

  // Slot 0: steps with the milliseconds since the last tick, then keeps the
  // current tick count as the last tick.
  virtual void tick();
  // Slot 1: one step on the rectangle (nothing here).
  virtual void step(const Rect& rect, uint32_t elapsed_ms) {}
  // Slot 2: the periodic step: repaints the rectangle, which ticks.
  virtual void periodic();
  // Slot 3: the periodic step when at least the period has passed since
  // the last one (or none ran yet); the step time becomes now.
  virtual void periodic_step(uint32_t now);

  // Stops, then runs on the window under a new id from now on.
  void start(WindowBase* on);
  // Closes the close-on-stop window (flags 5) when set and leaves the window.
  void stop();

  WindowBase* window = nullptr;
  int32_t id = 0;
  uint32_t period_ms = 0;  // 0: not timed
  Rect rect{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
  uint32_t start_tick = 0;
  uint32_t last_tick = 0;
  uint32_t last_step = 0;
  WindowBase* close_on_stop = nullptr;

  bool rect_is_set() const {
    return rect.left != INT_MIN || rect.top != INT_MIN || rect.right != INT_MIN || rect.bottom != INT_MIN;
  }
};

// The handler of timer 11521.
void animations_timer(WindowBase* window);
// The canvas the window's paint is drawing on while it steps its
// animations (null outside that paint): a step draws its frame there.
Canvas* animation_paint_canvas();
