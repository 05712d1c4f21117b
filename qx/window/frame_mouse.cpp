// The own frame's mouse handling: pressing and releasing caption buttons,
// hot parts, double clicks on the frame, the non-client right button and
// the cursor over each frame part.
#include "qx/window/input_hooks.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/message_handlers.h"
#include "qx/window/popup_menu.h"
#include "qx/window/window_base.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_position.h"
#include "qx/window/window_settings.h"

namespace {

// Relies on the caption button codes lying together from hit_close to hit_shrink.
bool is_caption_button(int hit) { return hit >= hit_close && hit <= hit_shrink; }

bool popup_open() { return popup_menu_active(); }

Point window_point_of(const WindowBase& w, const Point& screen) {
  Point p = screen;
  w.point_screen_to_window(p);
  return p;
}

// Null for a part that has no text.
const char* balloon_text(WindowBase& w, int hit) {
  switch (hit) {
    case hit_close: return "Exit";
    case hit_maximize: return w.is_maximized_or_docked() ? "Unmaximize" : "Maximize";
    case hit_minimize: return "Minimize";
    case hit_enlarge: return "Enlarge";
    case hit_shrink: return "Shrink";
    default: return nullptr;
  }
}

}  // namespace

// Answers true when the press is handled. A caption button is only armed here through
// pressed_part; its action waits for on_nc_left_up. The menu bar comes before the own-frame test
// because it also works in a frame the system draws.
bool WindowBase::on_nc_left_down(const Point& p) {
  int hit = nc_hit_test(p);
  if (hit == hit_menu_bar) return frame_part_action(hit, p);
  if (!draws_own_frame && hit != hit_menu_left && hit != hit_menu_right) return false;
  if (is_caption_button(hit)) {
    // A forbidden maximize uses up the press without arming the button, so the release does
    // nothing.
    if (hit == hit_maximize && !maximize_allowed()) {
      SetCursor(frame_cursor(IDC_NO));
      return true;
    }
    pressed_part = hit;
    pressed_time = input_message_time();
    frame_invalidate();
    SetCursor(frame_cursor(IDC_HAND));
    return true;
  }
  // Scroll arrows act on the press, unlike caption buttons. The mark stays until the button is
  // released or the mouse leaves the arrow.
  if (hit == hit_menu_left || hit == hit_menu_right) {
    menu_bar_scroll_pressed = hit;
    frame_invalidate();
    return frame_part_action(hit, p);
  }
  // The press is used up here; the icon's action follows on release.
  if (hit == hit_system_icon) return true;
  return frame_part_action(hit, p);
}

bool WindowBase::on_nc_left_up(const Point& p) {
  // Comes before the own-frame test, since the scroll arrows also exist without an own frame.
  if (menu_bar_scroll_pressed) menu_scroll_release();
  if (!draws_own_frame) return false;
  int hit = nc_hit_test(p);
  if (is_caption_button(hit) || pressed_part) {
    int pressed = pressed_part;
    // Unsigned subtraction survives a wrap of the tick count: pressed at 0xFFFFFFF0 and released
    // at 0x10 gives 32 ms.
    uint32_t held = input_message_time() - pressed_time;
    // Cleared before the action, which may destroy the window; the is_alive test below guards the
    // redraw for the same reason.
    pressed_part = 0;
    // The button acts only when the release is on the pressed button and soon enough. Any other
    // release just ends the press.
    if (is_caption_button(hit) && hit == pressed && held < caption_button_click_ms) frame_part_action(hit, p);
    if (is_alive(this)) frame_invalidate();
    return true;
  }
  if (hit == hit_system_icon) return frame_part_action(hit, p);
  return false;
}

// Takes a screen point, while on_nc_left_down and on_nc_left_up take window points, hence the
// conversion before each use.
bool WindowBase::on_nc_left_double(const Point& screen_point) {
  if (!hwnd) return false;
  int hit = nc_hit_test(window_point_of(*this, screen_point));
  switch (hit) {
    case hit_caption:
      // Minimized is tested first, so a minimized window is restored whatever else holds. For a
      // maximized or docked one the setting chooses between minimizing and undoing the maximize.
      if (is_minimized())
        minimize_set(false, maximize_request);
      else if (is_maximized_or_docked())
        window_setting_bool(setting_minimize_on_dclick) ? minimize_set(true, maximize_request)
                                                         : maximize_set_guarded(false, maximize_request);
      else
        maximize_set_guarded(true, maximize_request);
      return true;
    case hit_top:
    case hit_bottom:
      maximize_set_guarded(true, maximize_request | dock_full_height);
      return true;
    case hit_left:
    case hit_right:
      maximize_set_guarded(true, maximize_request | dock_full_width);
      return true;
    case hit_menu_left:
    case hit_menu_right:
      return frame_part_action(hit, window_point_of(*this, screen_point));
    default:
      return false;
  }
}

bool WindowBase::on_nc_mouse_move(const Point& p) {
  if (!draws_own_frame && !menu_bar) return false;
  int hit = nc_hit_test(p);
  if (menu_bar) {
    // The hot title follows the mouse; with a menu-bar menu open, another
    // title opens its own menu instead.
    int title = hit == hit_menu_bar ? menu_bar_item_at(p) : -1;
    if (popup_menu_active()) {
      // Switches only when the open menu came from this window's menu bar and belongs to another
      // title; staying on the same title leaves it open.
      if (title >= 0 && popup_menu_owner_get() == this && popup_menu_from_menu_bar(this) &&
          popup_menu_menu_get() != menu_bar_item(title)) {
        popup_menu_close_active();
        // Closing the menu can destroy this window, after which no member may be touched.
        if (!is_alive(this)) return true;
        // Posted, not called, so the new menu opens after this mouse message has been handled.
        command_post(command_menu_bar_open, title);
      }
    } else if (title != menu_bar_hot) {
      menu_bar_hot_set(title);
      frame_invalidate();
    }
  }
  caption_button_track(hit);
  return draws_own_frame != 0;
}

// Leaving the pressed part cancels the press for good: coming back makes the button hot but does
// not arm it again, so a release there does nothing. Answers whether something changed, and
// redraws the frame only then.
bool WindowBase::caption_button_track(int hit) {
  bool changed = false;
  if (pressed_part && hit != pressed_part) {
    pressed_part = 0;
    changed = true;
  }
  if (menu_bar_scroll_pressed && hit != menu_bar_scroll_pressed) {
    menu_bar_scroll_pressed = 0;
    changed = true;
  }
  if (!state_has(state_mouse_inside)) mouse_tracking_start();
  if (!is_alive(this)) return false;
  if (hit != hot_part) {
    hot_part = hit;
    changed = true;
    const FrameDrawHooks& hooks = frame_draw_hooks();
    // Reached only when the hot part changes, so the balloon is asked for once per entry and not
    // on each move.
    if (is_caption_button(hit) && window_setting_bool(setting_balloon_help_captions) && hooks.balloon_show) {
      // A copy, so the conversion to screen coordinates leaves the button's own rectangle alone.
      Rect r = *caption_button_rect(hit);
      rect_window_to_screen(r);
      hooks.balloon_show(this, balloon_text(*this, hit), r);
    }
  }
  if (changed && is_alive(this)) frame_invalidate();
  return changed;
}

bool WindowBase::on_nc_right_up(const Point& p) {
  // A right click that closes an open popup ends there; the system menu needs another click.
  if (popup_open() && popup_menu_close_active()) return true;
  Point at = p;
  point_window_to_screen(at);
  system_menu_show(at, false);
  return true;
}

// Answers 0 when a cursor was set here and 2 when none was.
int WindowBase::on_set_cursor(const Point& screen_point) {
  if (!hwnd) return 2;
  int hit = nc_hit_test(window_point_of(*this, screen_point));
  const char* id = IDC_ARROW;
  // A disabled or suspended window shows the arrow everywhere, client area included.
  if (!IsWindowEnabled(hwnd) || input_is_suspended()) {
    id = IDC_ARROW;
  } else {
    switch (hit) {
      case hit_client:
        SetCursor(arrow_cursor);
        return 0;
      case hit_caption:
        // The move cursor appears only where a drag could move the window: own frame, not fixed,
        // not maximized or docked, and no popup open.
        id = draws_own_frame && !is_fixed() && !is_maximized_or_docked() && !popup_open() ? IDC_SIZEALL : IDC_ARROW;
        break;
      case hit_close:
        if (!draws_own_frame) return 2;
        id = IDC_HAND;
        break;
      case hit_system_icon:
      case hit_enlarge:
      case hit_shrink:
      case hit_menu_left:
      case hit_menu_right:
        id = IDC_HAND;
        break;
      case hit_maximize:
        id = maximize_allowed() ? IDC_HAND : IDC_NO;
        break;
      case hit_minimize:
        id = minimize_allowed() ? IDC_HAND : IDC_NO;
        break;
      case hit_menu_bar:
        // The hand covers the menu titles only; the rest of the bar shows the arrow.
        id = menu_bar_items_rect.contains(window_point_of(*this, screen_point)) ? IDC_HAND : IDC_ARROW;
        break;
      case hit_top:
      case hit_bottom:
        // A maximized or docked window shows the arrow on its edges and corners instead of a
        // sizing cursor.
        id = is_maximized_or_docked() ? IDC_ARROW : IDC_SIZENS;
        break;
      case hit_top_left:
      case hit_bottom_right:
        id = is_maximized_or_docked() ? IDC_ARROW : IDC_SIZENWSE;
        break;
      case hit_top_right:
      case hit_bottom_left:
        id = is_maximized_or_docked() ? IDC_ARROW : IDC_SIZENESW;
        break;
      case hit_left:
      case hit_right:
        id = is_maximized_or_docked() ? IDC_ARROW : IDC_SIZEWE;
        break;
      default:
        return 2;
    }
  }
  SetCursor(frame_cursor(id));
  return 0;
}
