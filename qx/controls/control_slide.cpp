// Sliding a group's controls out of view or into it: every item control is
// moved together along an eased path over a duration, the group repainted
// and the window updated after each step.
#include <cmath>

#include "qx/controls/form_window.h"
#include "qx/window/window_seams.h"

namespace {

constexpr double slide_curve = -1.5;
constexpr DWORD slide_pause_ms = 10;

struct SlidePath {
  Point from;
  Point to;
};

// Start and end offsets of a slide; false for an unknown direction.
bool slide_path(int direction, bool slide_in, int w, int h, SlidePath* path) {
  Point away;
  switch (direction) {
    case slide_up: away = Point(0, -h); break;
    case slide_right: away = Point(w, 0); break;
    case slide_down: away = Point(0, h); break;
    case slide_left: away = Point(-w, 0); break;
    default: return false;
  }
  // Arriving starts on the opposite side of where leaving ends.
  if (slide_in)
    *path = {Point(-away.x, -away.y), Point(0, 0)};
  else
    *path = {Point(0, 0), away};
  return true;
}

}  // namespace

double slide_ease(double t) {
  double u = 2 * t - 1;
  double divisor = slide_curve - std::fabs(u) + 1;
  if (divisor == 0) return 0;
  return (u * slide_curve / divisor + 1) * 0.5;
}

void Control::controls_slide(Throng<Control*>& items, int direction, int duration_ms, bool slide_in,
                             Control* listener) {
  if (!window || items.count == 0 || !is_visible()) return;
  SlidePath path;
  if (!slide_path(direction, slide_in, inner_rect.width(), inner_rect.height(), &path)) return;
  int32_t me = serial;
  uint32_t start = window_tick_count();
  Point previous(0, 0);
  double last_t = -1;
  for (;;) {
    double t = duration_ms > 0 ? static_cast<double>(window_tick_count() - start) / duration_ms : 1.0;
    if (t >= 1) t = 1;
    if (t == last_t) {
      Sleep(slide_pause_ms);
      continue;
    }
    last_t = t;
    double e = slide_ease(t);
    Point at(static_cast<int>(path.from.x + (path.to.x - path.from.x) * e),
             static_cast<int>(path.from.y + (path.to.y - path.from.y) * e));
    if (at == previous) {
      if (t >= 1) break;
      Sleep(slide_pause_ms);
      continue;
    }
    for (int i = 0; i < items.count; ++i) {
      Control* item = *items.at(i);
      if (item) item->move_by(at.x - previous.x, at.y - previous.y);
    }
    previous = at;
    if (listener) listener->slide_step();
    invalidate();
    window->update_now();
    // Painting may have run anything: stop quietly when this control died.
    if (!control_is_alive(this) || serial != me || t >= 1) break;
  }
}
