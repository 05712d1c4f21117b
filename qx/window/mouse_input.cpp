// Mouse input of a window: button events with the framework's own click and
// double-click detection, movement with mouse-leave tracking, and the wheel
// paths that offer a turn to the owned windows under the cursor first.
//
// Click times are differences of 32-bit message times taken modulo 2^32, so
// a wrap of the tick counter between press and release does not break a
// click.
#include "qx/window/mouse_input.h"

#include <windowsx.h>

#include "qx/system/busy_state.h"
#include "qx/system/display_metrics.h"
#include "qx/system/fatal.h"
#include "qx/window/input_hooks.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_base.h"

namespace {

// A release within this time after its press (and close to it) is a click.
constexpr uint32_t click_time_ms = 500;
// A click within this time after the last one (and close to it) is the
// second click of a double click.
constexpr uint32_t double_click_time_ms = 1000;
// Tenths of an inch: the click distance is the screen's DPI / 10.
constexpr int click_distance_divisor = 10;
// Interval of the mouse-leave check.
constexpr UINT mouse_leave_interval_ms = 250;

// Unsigned subtraction keeps the result right across a counter wrap: a press at 0xFFFFFFF0 and a
// release at 0x10 are 0x20, or 32, ms apart.
uint32_t elapsed(uint32_t now, uint32_t then) { return now - then; }

// Looks at x alone, so a point counts as unset as soon as its x holds the marker, whatever y is.
bool point_is_set(const Point& p) { return p.x != WindowBase::point_unset; }

using ButtonOperation = bool (WindowBase::*)(const Point&, int);

struct ButtonOperations {
  ButtonOperation down, up, click, double_click;
  uint32_t event_flags;
};

// Indexed by MouseButton, so the rows must stay in the order left, right, middle. The right and
// middle rows add their button's flag to every event, including the release, when the wparam no
// longer carries it; the left row adds nothing.
const ButtonOperations button_operations[3] = {
    {&WindowBase::on_left_down, &WindowBase::on_left_up, &WindowBase::on_left_click,
     &WindowBase::on_left_double_click, 0},
    {&WindowBase::on_right_down, &WindowBase::on_right_up, &WindowBase::on_right_click,
     &WindowBase::on_right_double_click, input_right_button},
    {&WindowBase::on_middle_down, &WindowBase::on_middle_up, &WindowBase::on_middle_click,
     &WindowBase::on_middle_double_click, input_middle_button},
};

// A hook that is not installed counts as no popup being open.
bool popup_open() {
  const InputHooks& hooks = input_hooks();
  return hooks.popup_innermost && hooks.popup_innermost() != nullptr;
}

// GetWindowRect gives an exclusive right and bottom edge, so 1 is taken off both: a window from
// 100 to 200 becomes 100 to 199. A null handle or a failed call gives rect_empty.
Rect window_rect_inclusive(HWND hwnd) {
  RECT r{};
  if (!hwnd || !GetWindowRect(hwnd, &r)) return WindowBase::rect_empty();
  return Rect(r.left, r.top, r.right - 1, r.bottom - 1);
}

// Walks the owned windows depth first, so the most deeply nested window under the point is asked
// before its owner. True means stop: a window took the offer, or one died on the way and the walk
// can't go on.
template <class Offer>
bool offer_to_owned(WindowBase* w, const Point& screen, Offer offer) {
  // The count is read again on each pass because a handler may change the list.
  for (int i = 0; i < w->owned_windows.count; ++i) {
    WindowBase* o = *w->owned_windows.at(i);
    if (!WindowBase::is_alive(o)) continue;
    if (offer_to_owned(o, screen, offer)) return true;
    // The nested offer ran handlers that may have destroyed either window; both are checked before
    // o is used or the list of w is read again.
    if (!WindowBase::is_alive(o) || !WindowBase::is_alive(w)) return true;
    if (o->hwnd && window_rect_inclusive(o->hwnd).contains(screen) && offer(o)) return true;
    if (!WindowBase::is_alive(w)) return true;
  }
  return false;
}

}  // namespace

int mouse_click_distance() { return screen_dpi_x() / click_distance_divisor; }

// Button events.

void WindowBase::mouse_button_event(int button, bool pressed, WPARAM wparam, LPARAM lparam) {
  // The input time is stored before any of the early returns, so an event that is dropped below
  // still counts as input.
  uint32_t now = input_message_time();
  last_input_time_set(now);
  // Keeps the index within clicks and button_operations, which are both read with it below.
  if (button < 0 || button > 2) return;
  if (input_is_suspended() || state_has(state_closing) || fatal_error_in_progress()) return;
  const InputHooks& hooks = input_hooks();
  if (hooks.balloon_hide_owned) {
    hooks.balloon_hide_owned(this);
    if (!is_alive(this)) return;
  }
  // While a popup is open, an event for any window but a popup menu only closes the popup. It
  // reaches no handler and leaves the click records as they were.
  if (window_kind != window_kind_popup_menu && popup_open()) {
    if (hooks.popup_close_active) hooks.popup_close_active();
    return;
  }

  uint32_t flags = mouse_flags_from_wparam(wparam) | button_operations[button].event_flags;
  // The coordinates are signed: during capture the pointer can be left of or above the client
  // area.
  Point p = input_point_to_logical(this, Point(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
  ClickRecord& record = clicks[button];
  int distance = mouse_click_distance();
  if (!pressed) {
    flags |= input_release;
    // Example: press at 1000 and release at 1100 make a click. A press at 1400 is a double press
    // (300 ms after that click), and its release at 1500 makes the double click (400 ms after it).
    if (p.within_distance(record.press_point, distance) &&
        elapsed(now, record.press_time) < click_time_ms) {
      record.press_time = 0;
      // A click time of 0 means that there is no earlier click to pair with.
      if (record.click_time && p.within_distance(record.click_point, distance) &&
          elapsed(now, record.click_time) < double_click_time_ms) {
        record.click_time = 0;
        record.click_point = Point(0, 0);
        flags |= input_click | input_double_click;
      } else {
        record.click_point = p;
        record.click_time = now;
        flags |= input_click;
      }
    }
  } else {
    record.press_time = now;
    record.press_point = p;
    if (record.click_time && point_is_set(record.click_point) &&
        p.within_distance(record.click_point, distance) &&
        elapsed(now, record.click_time) < double_click_time_ms)
      flags |= input_double_press;
  }

  int f = static_cast<int>(flags);
  // Returning true here ends the event before the button's own operations run. The click record
  // has been updated by then, so a handled event still takes part in click detection.
  if (on_mouse_button(button, pressed ? mouse_press : mouse_release, p, f)) return;
  if (!is_alive(this)) return;
  const ButtonOperations& ops = button_operations[button];
  if (pressed) {
    (this->*ops.down)(p, f);
    return;
  }
  (this->*ops.up)(p, f);
  // Each handler may destroy the window, so it is checked again before the next member call.
  if (!is_alive(this)) return;
  // A double click carries both flags, so it is tested first; the second release then calls
  // double_click and not click as well.
  if (flags & input_double_click)
    (this->*ops.double_click)(p, f);
  else if (flags & input_click)
    (this->*ops.click)(p, f);
}

uint32_t mouse_flags_from_wparam(WPARAM wparam) {
  uint32_t flags = 0;
  if (wparam & MK_SHIFT) flags |= input_shift;
  if (wparam & MK_CONTROL) flags |= input_ctrl;
  if (async_alt_down()) flags |= input_alt;
  if (wparam & MK_LBUTTON) flags |= input_left_button;
  // MK_MBUTTON is not translated here; the middle flag of a button event comes from
  // button_operations.
  if (wparam & MK_RBUTTON) flags |= input_right_button;
  return flags;
}

// Movement.

void WindowBase::mouse_move(const Point& client, int flags) {
  if (!hwnd || !IsWindowEnabled(hwnd) || !IsWindowVisible(hwnd) || state_has(state_closing)) return;
  if (!state_has(state_mouse_inside | state_closing)) {
    mouse_tracking_start();
    if (!is_alive(this) || !hwnd) return;
  }
  // While a frame part is still marked hot, a client move is also passed to the frame handler,
  // which can then see that the pointer is elsewhere. It gets window coordinates: a cursor at
  // 350,220 over a window at 300,200 gives 50,20.
  if (hot_part != hit_nowhere && hot_part != hit_client && draws_own_frame) {
    Point cursor;
    input_cursor_pos(&cursor);
    Rect wr = window_rect_inclusive(hwnd);
    on_nc_mouse_move(Point(cursor.x - wr.left, cursor.y - wr.top));
    if (!is_alive(this) || !hwnd) return;
  }
  on_mouse_move(input_point_to_logical(this, client), flags);
}

// Feeds the real cursor position through mouse_move as if a move message had come. Nothing happens
// when the position can't be read or converted.
void WindowBase::mouse_move_at_cursor(int flags) {
  if (!hwnd) return;
  Point cursor;
  if (!input_cursor_pos(&cursor)) return;
  POINT p{cursor.x, cursor.y};
  if (!ScreenToClient(hwnd, &p)) return;
  mouse_move(Point(p.x, p.y), flags);
}

void WindowBase::mouse_move_refresh() {
  if (mouse_inside()) mouse_move_at_cursor(static_cast<int>(input_flags_now()));
}

// The inside state and the timer belong together: mouse_leave_check polls until the cursor is
// outside, then on_mouse_leave clears the state and the timer is stopped.
void WindowBase::mouse_tracking_start() {
  state_set(state_mouse_inside);
  if (hwnd) input_timer_set(hwnd, timer_mouse_leave, mouse_leave_interval_ms);
  hook102();
}

// Tests the whole window rectangle, frame included, and not what lies on top, so a window covered
// by another one still counts as holding the cursor.
bool WindowBase::mouse_inside() {
  if (!hwnd || !IsWindowVisible(hwnd) || is_minimized()) return false;
  Point cursor;
  if (!input_cursor_pos(&cursor)) return false;
  return window_rect_inclusive(hwnd).contains(cursor);
}

void mouse_leave_check(WindowBase* w) {
  // The state was cleared by another path, so the timer has nothing left to watch.
  if (!w->state_has(state_mouse_inside)) {
    if (w->hwnd) KillTimer(w->hwnd, timer_mouse_leave);
    return;
  }
  if (w->mouse_inside()) {
    // With the cursor still inside, the hot frame part is brought up to date even when no move
    // message arrives.
    if (w->draws_own_frame && w->hot_part != hit_nowhere && w->hot_part != hit_client) {
      Point cursor;
      input_cursor_pos(&cursor);
      Rect wr = window_rect_inclusive(w->hwnd);
      w->on_nc_mouse_move(Point(cursor.x - wr.left, cursor.y - wr.top));
    }
    return;
  }
  const InputHooks& hooks = input_hooks();
  // Returns with the timer still running, so the leave is looked at again on the next tick.
  if (hooks.balloon_keeps_mouse && hooks.balloon_keeps_mouse(w)) return;
  w->on_mouse_leave();
  if (WindowBase::is_alive(w) && w->hwnd) KillTimer(w->hwnd, timer_mouse_leave);
}

void WindowBase::on_mouse_leave() {
  state_clear(state_mouse_inside);
  mouse_hover = 0;
  if (hot_part || pressed_part) {
    hot_part = pressed_part = 0;
    frame_invalidate();
  }
  menu_bar_scroll_pressed = 0;
  last_client_mouse = Point(point_unset, point_unset);
  last_nc_mouse = Point(point_unset, point_unset);
  const InputHooks& hooks = input_hooks();
  // Read once before hook159 runs; the menu bar test below uses this same answer.
  bool popup = popup_open();
  if (!popup) hook159();
  if (!is_alive(this)) return;
  // The hot menu bar item is kept while the open popup came from this window's menu bar, and
  // dropped otherwise.
  if (menu_bar_hot >= 0 && !(popup && hooks.popup_from_menu_bar && hooks.popup_from_menu_bar(this))) {
    menu_bar_hot = -1;
    frame_invalidate();
  }
  if (hooks.balloon_hide_owned) hooks.balloon_hide_owned(this);
}

void WindowBase::on_mouse_move(const Point& p, int flags) {
  // A move that drag_detect takes goes no further: no balloon tracking, no hover and no move hook.
  if (drag_button >= 0 && drag_detect(p)) return;
  if (input_hooks().balloon_track) input_hooks().balloon_track(this, p);
  if (!(static_cast<uint32_t>(flags) & input_button_mask)) mouse_hover = 1;
  on_mouse_move_hook(p, flags);
}

// The wheel.

bool WindowBase::wheel_dispatch(const Point& screen, double steps, int flags) {
  // Owned windows are asked first, and this window takes the turn only when none of them did. If
  // it died meanwhile, the turn is reported as handled.
  auto offer = [&](WindowBase* o) { return o->on_mouse_wheel(screen, steps, flags); };
  if (offer_to_owned(this, screen, offer)) return true;
  if (!is_alive(this)) return true;
  return on_mouse_wheel(screen, steps, flags);
}

bool WindowBase::hwheel_dispatch(const Point& screen, double steps, int flags) {
  auto offer = [&](WindowBase* o) { return o->on_mouse_hwheel(screen, steps, flags); };
  if (offer_to_owned(this, screen, offer)) return true;
  if (!is_alive(this)) return true;
  return on_mouse_hwheel(screen, steps, flags);
}

// Capture and the cursor.

void WindowBase::capture_set() {
  if (hwnd) SetCapture(hwnd);
}

bool WindowBase::cursor_pos_client(Point* out) {
  *out = Point();
  if (!hwnd) return false;
  Point cursor;
  if (!input_cursor_pos(&cursor)) return false;
  POINT p{cursor.x, cursor.y};
  if (!ScreenToClient(hwnd, &p)) return false;
  RECT client{};
  GetClientRect(hwnd, &client);
  *out = input_point_to_logical(this, Point(p.x, p.y));
  // Tested in raw client pixels, while out holds the logical point. The right and bottom edges are
  // outside: a client width of 100 accepts 0 to 99. A cursor outside still fills out.
  return p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom;
}

bool WindowBase::cursor_pos_logical(Point* out) {
  bool inside = cursor_pos_client(out);
  // Scaling is applied whatever the inside result is, so callers get a scaled point for a cursor
  // outside the client area too.
  if (scaling_active) out->scale_xy(scale_x, scale_y);
  return inside;
}
