// Handlers of mouse, keyboard and focus messages.
//
// Keys are translated and dispatched by the window's key paths
// (key_dispatch.cpp), buttons go through the click detection and movement
// through the mouse-leave tracking (mouse_input.cpp); the handlers keep the
// gates: input suspension, control characters, Backspace on WM_SYSCHAR, the
// pending-Alt flag and the last-input ticks.
#include "qx/window/message_handlers.h"

#include <windowsx.h>

#include "qx/window/input_hooks.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/message_handlers_detail.h"
#include "qx/window/mouse_input.h"
#include "qx/window/window_base.h"
#include "qx/window/window_globals.h"

namespace {

// The input flags of MK_* bits with Alt from its asynchronous state.
int input_flags_with_alt(int keys) {
  // MK_* bits carry no Alt, so it is added separately; passing 0 keeps the key bits from being
  // counted from a second source.
  return input_flags_from_keys(keys) | static_cast<int>(mouse_flags_from_wparam(0));
}

Point screen_to_window(WindowBase* w, const Point& screen) {
  // The result counts from the outer corner of the window, frame included, not from the client
  // area: screen (250, 130) in a window at (200, 100) gives (50, 30).
  RECT wr{};
  GetWindowRect(w->hwnd, &wr);
  return Point(screen.x - wr.left, screen.y - wr.top);
}

using NcOperation = bool (WindowBase::*)(const Point&);

LRESULT nc_button(WindowBase* w, UINT message, NcOperation op, WPARAM wp, LPARAM lp) {
  Point p = screen_to_window(w, point_from_lparam(lp));
  // An operation that returns true has used up the click. On false the system gets it with the
  // original screen coordinates, unless the operation destroyed the window.
  if ((w->*op)(p)) return 0;
  return default_if_alive(w, message, wp, lp);
}

// Climbs from a child window through its owners to the first window that
// is not a child.
WindowBase* wheel_target(WindowBase* w) {
  // A child without a live owner ends the climb and is itself the target.
  while (w && (w->window_style() & WS_CHILD) && w->owner && WindowBase::is_alive(w->owner))
    w = w->owner;
  return w;
}

// Wheel notch size.
constexpr double wheel_delta = 120.0;

}  // namespace

LRESULT handler_mouse_move(WindowBase* w, WPARAM wp, LPARAM lp) {
  Point p = point_from_lparam(lp);
  // Windows also sends this message when the pointer has not moved; such repeats must not count as
  // user input.
  if (p == w->last_client_mouse) return 0;
  w->last_client_mouse = p;
  last_input_time_set(input_message_time());
  // Position and tick are already stored here, so movement during suspension still counts as input
  // but is not delivered.
  if (!input_is_suspended()) w->mouse_move(p, input_flags_with_alt(static_cast<int>(wp)));
  return 0;
}

LRESULT handler_nc_mouse_move(WindowBase* w, WPARAM wp, LPARAM lp) {
  Point p = screen_to_window(w, point_from_lparam(lp));
  // Unlike client movement, a repeated position is still passed on; it just leaves the last-input
  // tick alone.
  if (p != w->last_nc_mouse) {
    w->last_nc_mouse = p;
    last_input_time_set(input_message_time());
  }
  if (input_is_suspended()) return 0;
  if (w->on_nc_mouse_move(p)) return 0;
  return default_if_alive(w, WM_NCMOUSEMOVE, wp, lp);
}

// A table handler is not told its message number, so the number is built in as a template
// argument, with one instance for each button message.
template <UINT message>
LRESULT handler_mouse_button(WindowBase* w, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_LBUTTONDOWN: w->mouse_button_event(mouse_left, true, wp, lp); break;
    case WM_LBUTTONUP: w->mouse_button_event(mouse_left, false, wp, lp); break;
    case WM_RBUTTONDOWN: w->mouse_button_event(mouse_right, true, wp, lp); break;
    case WM_RBUTTONUP: w->mouse_button_event(mouse_right, false, wp, lp); break;
    case WM_MBUTTONDOWN: w->mouse_button_event(mouse_middle, true, wp, lp); break;
    case WM_MBUTTONUP: w->mouse_button_event(mouse_middle, false, wp, lp); break;
    default: break;
  }
  return 0;
}

// Other messages, double clicks included, give null, so the result needs a test before it is
// called or entered.
MessageHandler mouse_button_handler(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: return handler_mouse_button<WM_LBUTTONDOWN>;
    case WM_LBUTTONUP: return handler_mouse_button<WM_LBUTTONUP>;
    case WM_RBUTTONDOWN: return handler_mouse_button<WM_RBUTTONDOWN>;
    case WM_RBUTTONUP: return handler_mouse_button<WM_RBUTTONUP>;
    case WM_MBUTTONDOWN: return handler_mouse_button<WM_MBUTTONDOWN>;
    case WM_MBUTTONUP: return handler_mouse_button<WM_MBUTTONUP>;
    default: return nullptr;
  }
}

LRESULT handler_nc_left_double(WindowBase* w, WPARAM, LPARAM lp) {
  // The point stays in screen coordinates here, while nc_button converts it to window coordinates.
  w->on_nc_left_double(point_from_lparam(lp));
  return 0;
}

LRESULT handler_nc_left_down(WindowBase* w, WPARAM wp, LPARAM lp) {
  return nc_button(w, WM_NCLBUTTONDOWN, &WindowBase::on_nc_left_down, wp, lp);
}
LRESULT handler_nc_left_up(WindowBase* w, WPARAM wp, LPARAM lp) {
  return nc_button(w, WM_NCLBUTTONUP, &WindowBase::on_nc_left_up, wp, lp);
}
LRESULT handler_nc_right_down(WindowBase* w, WPARAM wp, LPARAM lp) {
  return nc_button(w, WM_NCRBUTTONDOWN, &WindowBase::on_nc_right_down, wp, lp);
}
LRESULT handler_nc_right_up(WindowBase* w, WPARAM wp, LPARAM lp) {
  return nc_button(w, WM_NCRBUTTONUP, &WindowBase::on_nc_right_up, wp, lp);
}

LRESULT handler_mouse_wheel(WindowBase* w, WPARAM wp, LPARAM lp) {
  WindowBase* target = wheel_target(w);
  // The high word is signed and the sign is turned round: a notch forward (120) gives -1 step,
  // half a notch back (-60) gives 0.5.
  double steps = -static_cast<double>(static_cast<int16_t>(HIWORD(wp))) * (1.0 / wheel_delta);
  if (target && !input_is_suspended())
    target->wheel_dispatch(point_from_lparam(lp), steps,
                           input_flags_with_alt(static_cast<int>(LOWORD(wp))));
  // The default procedure would hand the wheel to the parent window; it is left out because
  // wheel_target has already climbed to the receiver.
  return 1;
}

LRESULT handler_mouse_hwheel(WindowBase* w, WPARAM wp, LPARAM lp) {
  WindowBase* target = wheel_target(w);
  // The sign is kept here, unlike the vertical wheel: 120 gives 1 step.
  double steps = static_cast<double>(static_cast<int16_t>(HIWORD(wp))) / wheel_delta;
  if (target && !input_is_suspended())
    target->hwheel_dispatch(point_from_lparam(lp), steps,
                            input_flags_from_keys(static_cast<int>(LOWORD(wp))));
  return 0;
}

// The registered key messages take these paths too; what reaches the
// default procedure is the system's own key message.
LRESULT handler_key_down(WindowBase* w, WPARAM wp, LPARAM lp) {
  // The ticks are set before the suspension test, so typing counts as user activity even while it
  // is ignored.
  last_input_ticks_set(GetTickCount());
  if (input_is_suspended()) return 0;
  if (w->key_down(static_cast<uint32_t>(wp))) return 0;
  return default_if_alive(w, WM_KEYDOWN, wp, lp);
}

LRESULT handler_key_up(WindowBase* w, WPARAM wp, LPARAM lp) {
  last_input_ticks_set(GetTickCount());
  if (input_is_suspended()) return 0;
  // The flag is cleared before key_up runs, so the key path already sees Alt as no longer pending.
  if (wp == VK_MENU) pending_alt_set(false);
  if (w->key_up(static_cast<uint32_t>(wp))) return 0;
  return default_if_alive(w, WM_KEYUP, wp, lp);
}

LRESULT handler_sys_key_down(WindowBase* w, WPARAM wp, LPARAM lp) {
  last_input_ticks_set(GetTickCount());
  if (input_is_suspended()) return 0;
  if (wp == VK_MENU) pending_alt_set(false);
  if (w->key_down(static_cast<uint32_t>(wp))) return 0;
  return default_if_alive(w, WM_SYSKEYDOWN, wp, lp);
}

LRESULT handler_sys_key_up(WindowBase* w, WPARAM wp, LPARAM lp) {
  last_input_ticks_set(GetTickCount());
  if (input_is_suspended()) return 0;
  if (wp == VK_MENU) pending_alt_set(false);
  // On an Alt release the default procedure can enter the menu, which a closing window must not
  // do.
  if (w->state_has(state_closing)) return 0;
  return default_if_alive(w, WM_SYSKEYUP, wp, lp);
}

LRESULT handler_sys_char(WindowBase* w, WPARAM wp, LPARAM lp) {
  last_input_ticks_set(GetTickCount());
  // Alt+Backspace is swallowed, since the default procedure would look it up as a menu mnemonic.
  if (input_is_suspended() || wp == VK_BACK) return 0;
  return default_if_alive(w, WM_SYSCHAR, wp, lp);
}

// Characters that never reach the key dispatch.
constexpr WPARAM first_printable = 32;
// Ctrl+Backspace arrives as this character. Enter (13), Tab (9) and Backspace (8) fall below 32,
// so they act through the key-down path instead.
constexpr WPARAM delete_char = 127;

LRESULT handler_char(WindowBase* w, WPARAM wp, LPARAM lp) {
  last_input_ticks_set(GetTickCount());
  if (input_is_suspended() || wp < first_printable || wp == delete_char) return 0;
  // AltGr reports as Ctrl plus Alt. The character already includes its effect, and leaving the
  // flags in would make typed text look like a shortcut.
  uint32_t flags = input_flags_now() & ~(input_ctrl | input_alt);
  if (w->key_dispatch(static_cast<int32_t>(wp), flags)) return 0;
  return default_if_alive(w, WM_CHAR, wp, lp);
}

LRESULT handler_set_focus(WindowBase* w, WPARAM wp, LPARAM lp) {
  // A window with a live modal child does not take the focus: caret and focus record stay as they
  // are.
  if (w->modal_child && WindowBase::is_alive(w->modal_child) && w->modal_child->hwnd) return 0;
  LRESULT result;
  if (w->draws_own_frame && IsWindowVisible(w->hwnd)) {
    LONG_PTR style = GetWindowLongPtrW(w->hwnd, GWL_STYLE);
    // The default procedure may draw the system's caption over the window's own frame. Without
    // WS_VISIBLE it takes the window as hidden and draws nothing; the style is put back afterwards
    // if the window still exists.
    SetWindowLongPtrW(w->hwnd, GWL_STYLE, style & ~WS_VISIBLE);
    result = w->default_proc(WM_SETFOCUS, wp, lp);
    if (WindowBase::is_alive(w) && w->hwnd) SetWindowLongPtrW(w->hwnd, GWL_STYLE, style);
  } else {
    result = w->default_proc(WM_SETFOCUS, wp, lp);
  }
  if (!WindowBase::is_alive(w)) return result;
  w->caret_restore();
  // The record is changed before the callbacks run, so a nested WM_SETFOCUS for this window finds
  // itself entered and does not announce the focus twice.
  if (window_focus_get() != w) {
    window_focus_set(w);
    if (w->focus_move(true, nullptr) && WindowBase::is_alive(w)) w->on_focus_change(true);
  }
  if (WindowBase::is_alive(w) && w->draws_own_frame) w->frame_invalidate();
  return result;
}

LRESULT handler_kill_focus(WindowBase* w, WPARAM wp, LPARAM lp) {
  // If another window has already entered itself, its record is kept and no loss is announced
  // here.
  if (window_focus_get() == w) {
    window_focus_set(nullptr);
    // wParam is the window gaining the focus and can be null. Both callbacks may destroy this
    // window, hence the repeated tests.
    if (w->focus_move(false, reinterpret_cast<HWND>(wp)) && WindowBase::is_alive(w))
      w->on_focus_change(false);
  }
  // This is the counterpart of caret_restore in handler_set_focus, and runs even when the focus
  // record named another window.
  if (WindowBase::is_alive(w)) w->caret_save_destroy();
  return default_if_alive(w, WM_KILLFOCUS, wp, lp);
}
