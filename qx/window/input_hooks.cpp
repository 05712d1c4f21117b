// The hooks and sources of keyboard and mouse input.
#include "qx/window/input_hooks.h"

#include <cmath>

#include "qx/window/window_base.h"

namespace {

InputHooks hooks;
InputSources sources;

// Divides by the scale and rounds halves away from zero: at scale 2, 5 becomes 3 and -5 becomes
// -3. A scale of 0 returns the value unchanged, which avoids a division by zero.
int scaled_back(int value, bool active, double scale) {
  if (!active || scale == 0.0 || scale == 1.0) return value;
  double v = value / scale;
  return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

}  // namespace

InputHooks input_hooks_set(const InputHooks* h) {
  InputHooks old = hooks;
  // The whole set is replaced, not merged; to change one hook, start from a copy of input_hooks().
  hooks = h ? *h : InputHooks{};
  return old;
}

const InputHooks& input_hooks() { return hooks; }

InputSources input_sources_set(const InputSources* s) {
  InputSources old = sources;
  sources = s ? *s : InputSources{};
  return old;
}

uint32_t input_message_time() {
  if (sources.message_time) return sources.message_time();
  return static_cast<uint32_t>(GetMessageTime());
}

bool input_cursor_pos(Point* out) {
  POINT p{};
  bool ok = sources.cursor_pos ? sources.cursor_pos(&p) : GetCursorPos(&p) != FALSE;
  *out = ok ? Point(p.x, p.y) : Point();
  return ok;
}

UINT_PTR input_timer_set(HWND hwnd, UINT_PTR id, UINT ms) {
  if (sources.timer_set) return sources.timer_set(hwnd, id, ms);
  // Without a callback, the ticks reach the window as WM_TIMER messages.
  return SetTimer(hwnd, id, ms, nullptr);
}

Point input_point_to_logical(const WindowBase* w, const Point& client) {
  if (!w || !w->hdc) return client;
  POINT origin{};
  if (!GetWindowOrgEx(w->hdc, &origin)) return client;
  // With a window origin of 30 and an active scale of 2, client x 10 becomes 10 + 15 = 25.
  return Point(client.x + scaled_back(origin.x, w->scaling_active, w->scale_x),
               client.y + scaled_back(origin.y, w->scaling_active, w->scale_y));
}
