// Window animations: the window's table, its timer and the animation's own
// steps.
#include "qx/window/animation.h"

#include "qx/window/message_handlers.h"
#include "qx/window/window_base.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_timers.h"

// Drives animations through repaints: start enters the animation in its window's table, the timer
// calls periodic_step, that invalidates the rectangle, and the paint that follows calls tick,
// which hands the elapsed time to step. The step finds its canvas through animation_paint_canvas.
// Since the table holds bare pointers, the destructor must take the entry out, but only while the
// window is still alive.
Animation::~Animation() {
  if (window && WindowBase::is_alive(window)) window->animation_remove(id);
  window = nullptr;
}

void Animation::tick() {
  uint32_t now = window_tick_count();
  step(rect, now - last_tick);
  last_tick = now;
}

void Animation::periodic() {
  if (!window || !WindowBase::is_alive(window) || !window->hwnd || !rect_is_set()) return;
  RECT r{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  InvalidateRect(window->hwnd, &r, FALSE);
}

// The unsigned difference stays right when the tick count wraps. With a period of 200 on a 50 ms
// timer, about three calls return early and the fourth repaints; a period of 0 repaints on every
// call.
void Animation::periodic_step(uint32_t now) {
  if (last_step != 0 && now - last_step < period_ms) return;
  periodic();
  last_step = now;
}

void Animation::start(WindowBase* on) {
  stop();
  if (!on) return;
  window = on;
  id = on->animation_add(this);
  start_tick = last_tick = window_tick_count();
}

// The close runs first, so the alive test on the window sees whatever the close left behind.
void Animation::stop() {
  if (close_on_stop && WindowBase::is_alive(close_on_stop)) close_on_stop->close(animation_close_flags);
  if (window && WindowBase::is_alive(window)) window->animation_remove(id);
  id = 0;
  window = nullptr;
}

int WindowBase::animation_add(Animation* animation) {
  if (animations.bucket_count() == 0) animations.clear(animation_table_buckets);
  // Only the first timed animation starts the timer and sets its pace: 30 gives 30 ms, 200 gives
  // 50. period_ms must not change between zero and non-zero while in the table, because
  // animation_remove reads it again to count down.
  if (animation->period_ms != 0 && ++timed_animations == 1) {
    uint32_t period = animation->period_ms < animation_timer_period_max_ms ? animation->period_ms
                                                                           : animation_timer_period_max_ms;
    window_timer_start(this, timer_animations, period);
  }
  int id = next_animation_id++;
  animations.set(id, animation);
  return id;
}

void WindowBase::animation_remove(int id) {
  auto* entry = animations.bucket_find(id);
  if (!entry) return;
  Animation* animation = entry->value;
  animations.remove_bucket(entry);
  if (animation->period_ms != 0 && --timed_animations <= 0) {
    timed_animations = 0;
    window_timer_stop(this, timer_animations);
  }
  if (hwnd && animation->rect_is_set()) {
    RECT r{animation->rect.left, animation->rect.top, animation->rect.right + 1, animation->rect.bottom + 1};
    InvalidateRect(hwnd, &r, FALSE);
  }
}

namespace {

Canvas* animation_canvas_now = nullptr;

// Holds the paint's canvas for the animations' steps.
struct AnimationCanvasScope {
  Canvas* before;
  explicit AnimationCanvasScope(Canvas* canvas) : before(animation_canvas_now) { animation_canvas_now = canvas; }
  ~AnimationCanvasScope() { animation_canvas_now = before; }
};

}  // namespace

Canvas* animation_paint_canvas() { return animation_canvas_now; }

// Slot 60: every animation draws itself.
void WindowBase::paint_content(Canvas& canvas) {
  AnimationCanvasScope scope(&canvas);
  // A tick may add or remove animations or destroy the window, so the loop walks a copy and looks
  // each pointer up again before calling it.
  Throng<Animation*> all;
  for (Animation* a : animations) *all.add_new() = a;
  for (int i = 0; i < all.count; ++i) {
    if (!is_alive(this)) return;
    Animation* a = *all.at(i);
    bool still_here = false;
    for (Animation* b : animations) still_here = still_here || b == a;
    if (still_here) a->tick();
  }
}

void animations_timer(WindowBase* w) {
  if (w->animations.count == 0) {
    window_timer_stop(w, timer_animations);
    return;
  }
  uint32_t now = window_tick_count();
  Throng<Animation*> all;
  for (Animation* a : w->animations) *all.add_new() = a;
  for (int i = 0; i < all.count; ++i) {
    if (!WindowBase::is_alive(w)) return;
    Animation* a = *all.at(i);
    bool still_here = false;
    for (Animation* b : w->animations) still_here = still_here || b == a;
    if (still_here) a->periodic_step(now);
  }
}
