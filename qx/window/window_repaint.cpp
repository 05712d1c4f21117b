// Repaint requests, the window region of the shape kind, coalesced layout
// requests, running a command with a result, and window timers.
//
// Two state bits coalesce work: repaint pending (set by invalidate, cleared
// by the paint handler) and relayout pending (set by relayout_post, cleared
// by layout_now). Many requests before the message loop runs give one paint
// and one layout.
#include "qx/system/display_metrics.h"
#include "qx/window/region.h"
#include "qx/window/window_base.h"
#include "qx/window/window_repaint.h"

namespace {

// Inclusive rectangle to the exclusive RECT of the system.
RECT exclusive(const Rect& r) { return RECT{r.left, r.top, r.right + 1, r.bottom + 1}; }

// The content rectangle: the client rectangle passed through the window's
// adjustment.
Rect content_rect_current(WindowBase& w) {
  RECT client{};
  GetClientRect(w.hwnd, &client);
  Rect r(client.left, client.top, client.right - 1, client.bottom - 1);
  w.content_rect_adjust(r);
  return r;
}

// The origin of the window's device context in logical units.
Point dc_window_origin(const Canvas& c) {
  POINT origin{0, 0};
  if (c.hdc) GetWindowOrgEx(c.hdc, &origin);
  return Point(origin.x, origin.y);
}

}  // namespace

// ---- repaint ----

bool WindowBase::can_paint() {
  if (state_has(state_high_repaint_pending) || !hwnd || !IsWindowVisible(hwnd)) return false;
  if (IsIconic(hwnd)) return false;
  WindowBase* top = owner_outermost();
  if (top && top != this && top->hwnd && (IsIconic(top->hwnd) || !IsWindowVisible(top->hwnd)))
    return false;
  return true;
}

void WindowBase::invalidate() {
  if (!can_paint()) return;
  state_set(state_high_repaint_pending);
  RECT r = exclusive(content_rect_current(*this));
  InvalidateRect(hwnd, &r, FALSE);
}

void WindowBase::client_rect_invalidate(const Rect& client) {
  if (!can_paint()) return;
  Rect r = client;
  r.intersect(content_rect_current(*this));
  if (r.is_empty()) return;
  RECT e = exclusive(r);
  InvalidateRect(hwnd, &e, FALSE);
}

void WindowBase::logical_rect_invalidate(const Rect& logical) {
  Rect r = logical;
  r -= dc_window_origin(*this);
  client_rect_invalidate(r);
}

void WindowBase::rect_invalidate(const Rect& window_rect) {
  if (!can_paint()) return;
  Rect r = window_rect;
  r -= dc_window_origin(*this);
  if (scaling_active) r.unscale_outward(scale_x, scale_y);
  r.intersect(content_rect_current(*this));
  if (r.is_empty()) return;
  RECT e = exclusive(r);
  InvalidateRect(hwnd, &e, FALSE);
}

// ---- commands ----

LRESULT WindowBase::command_run(int id, LPARAM argument) {
  int index = id - command_recent_first;
  if (index >= 0 && index < recent_files.count) {
    menu_bar_menu_open(*recent_files.at(index));
    return 0;
  }
  command_argument = argument;
  command_result = 0;
  on_command(id, argument);
  return is_alive(this) ? command_result : 0;
}

// ---- layout requests ----

void WindowBase::relayout_post() {
  if (!hwnd) return;
  if (state_has(state_relayout_pending)) {
    command_post(command_relayout);
    return;
  }
  if (layout_running) return;
  state_set(state_relayout_pending);
  content_rect = rect_empty();
  if (!command_post(command_relayout)) layout_if_pending();
}

void WindowBase::layout_if_pending() {
  if (state_has(state_relayout_pending)) layout_now();
}

void WindowBase::layout_now() {
  if (!hwnd || layout_running) return;
  layout_running = 1;
  border_width_update();
  if (IsWindowVisible(hwnd) && !IsIconic(hwnd)) {
    layout();
    if (!is_alive(this)) return;
    invalidate();
    arrange();
  } else {
    layout();
  }
  if (!is_alive(this)) return;
  state_clear(state_relayout_pending);
  layout_running = 0;
}

void WindowBase::size_changed(const Size& client) {
  if (!hwnd || IsIconic(hwnd)) return;
  on_resized(client);
  if (!is_alive(this)) return;
  frame_refresh();
  layout_now();
  if (!is_alive(this)) return;
  region_update();
  if (size_move_running && hwnd) UpdateWindow(hwnd);
}

void WindowBase::size_check() {
  if (!hwnd || IsIconic(hwnd)) return;
  RECT client{};
  GetClientRect(hwnd, &client);
  Size s(client.right - client.left, client.bottom - client.top);
  if (s.cx <= 0 || s.cy <= 0) return;
  on_resized(s);
  if (is_alive(this)) region_update();
}

// ---- window region ----

int window_corner_size() { return screen_dpi_x() / 4; }

bool WindowBase::region_update() {
  if (!hwnd) return false;
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  Rect r(0, 0, wr.right - wr.left - 1, wr.bottom - wr.top - 1);
  Region region;
  switch (shape_kind) {
    case shape_borderless:
      if (!region.rect_set(r)) return false;
      break;
    case shape_own_frame:
      if (maximized_plain()) {
        r.inset(frame_width(), frame_height());
        if (!region.rect_set(r)) return false;
      } else {
        int corner = static_cast<int>(1.5 * window_corner_size());
        if (!region.round_rect_set(r, corner, corner)) return false;
      }
      break;
    case shape_region: {
      if (size_move_running) return false;
      HRGN made = nullptr;
      if (!region_get(&made) || !made) return false;
      region.handle = made;
      break;
    }
    default:
      return false;
  }
  if (!SetWindowRgn(hwnd, region.handle, FALSE)) return false;
  region.handle = nullptr;  // the system owns it now
  region_set = 1;
  return true;
}

// ---- timers ----

UINT_PTR WindowBase::timer_set(UINT elapse_ms, UINT_PTR id) {
  return hwnd ? SetTimer(hwnd, id, elapse_ms, nullptr) : 0;
}

bool WindowBase::timer_kill(UINT_PTR id) { return hwnd && KillTimer(hwnd, id); }
