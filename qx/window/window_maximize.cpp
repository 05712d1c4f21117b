// Maximising, docking, restoring and minimising a window.
//
// Every caller goes through maximize_set_guarded and minimize_set, which
// run their change under the window's min/max change word (2 maximise, 1
// minimise) and refuse a second change of the same window while one runs
// (a message sent during the change may ask again). A docked window is a
// maximised one whose kind has any of the dock bits; its restore rectangle
// is kept for restoring and for its saved position.
#include "qx/system/display_metrics.h"
#include "qx/system/message_pump.h"
#include "qx/system/window_wrappers.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_base.h"
#include "qx/window/window_position.h"
#include "qx/window/window_timers.h"

namespace {

Rect screen_rect_of(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return Rect(r.left, r.top, r.right - 1, r.bottom - 1);
}

}  // namespace

// ---- state tests ----

bool WindowBase::maximize_allowed() {
  return hwnd && (window_style() & WS_THICKFRAME) && !state_has(state_no_maximize) &&
         !IsIconic(hwnd) && !is_fixed();
}

bool WindowBase::minimize_allowed() { return hwnd && !IsIconic(hwnd) && !is_fixed(); }

// High-word state bit that keeps a window from maximising (with 0x400).
constexpr uint64_t state_high_no_maximize = 0x10ull << 32;

void WindowBase::maximizable_set(bool on) {
  if (on)
    state_clear(state_no_maximize | state_high_no_maximize);
  else
    state_set(state_no_maximize | state_high_no_maximize);
}

bool WindowBase::minimized_with_owners() const {
  for (const WindowBase* w = this; w && is_alive(w); w = w->owner)
    if (w->hwnd && IsIconic(w->hwnd)) return true;
  return false;
}

bool WindowBase::maximized_plain() const {
  return is_maximized_or_docked() && !(pending_placement_kind & dock_kind_mask);
}

bool WindowBase::docked_left() const {
  return state_has(state_maximized) && (pending_placement_kind & dock_left_half);
}
bool WindowBase::docked_right() const {
  return state_has(state_maximized) && (pending_placement_kind & dock_right_half);
}
bool WindowBase::docked_horizontal() const {
  return state_has(state_maximized) && (pending_placement_kind & dock_full_width);
}
bool WindowBase::docked_vertical() const {
  return state_has(state_maximized) && (pending_placement_kind & dock_full_height);
}

// ---- maximise and restore ----

bool WindowBase::maximize_set_guarded(bool maximize, int kind) {
  if (min_max_change) return false;
  min_max_change = 2;
  bool result = maximize_set(maximize, kind);
  if (is_alive(this)) min_max_change = 0;
  return result;
}

bool WindowBase::maximize_toggle(int kind) {
  return maximize_set_guarded(!is_maximized_or_docked(), kind);
}

bool WindowBase::maximize_set(bool maximize, int kind) {
  if (!hwnd) return false;
  if (maximize) {
    if (!(window_style() & WS_THICKFRAME) || state_has(state_no_maximize) || is_fixed())
      return false;
    if (!is_maximized_or_docked()) restore_rect = screen_rect_of(hwnd);
    if (kind == maximize_plain && (pending_placement_kind & (dock_left_half | dock_right_half)))
      window_maximized_set(hwnd, false);
    state_set(state_maximized);
    pending_placement_kind = kind;
    if (!IsIconic(hwnd)) {
      maximize_on_show = 0;
      if (kind & dock_kind_mask)
        window_rect_set(dock_rect_compute(kind), true);
      else if (IsWindowVisible(hwnd))
        window_maximized_set(hwnd, true);
      else
        maximize_on_show = 1;
    }
    if (!is_alive(this)) return true;
    if (!(kind & maximize_silent)) window_sound_play("Maximize");
    on_maximize_changed(true, kind);
    return true;
  }

  bool flag_was_set = state_has(state_maximized);
  bool zoomed = IsZoomed(hwnd) != 0;
  if (!flag_was_set && !zoomed) return true;
  int old_kind = pending_placement_kind;
  if (!flag_was_set) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (GetWindowPlacement(hwnd, &wp)) {
      Rect normal(wp.rcNormalPosition.left, wp.rcNormalPosition.top,
                  wp.rcNormalPosition.right - 1, wp.rcNormalPosition.bottom - 1);
      Rect moved = normal;
      moved.fit_inside(monitor_work_area_for_rect(normal));
      if (moved != normal) {
        wp.rcNormalPosition = RECT{moved.left, moved.top, moved.right + 1, moved.bottom + 1};
        SetWindowPlacement(hwnd, &wp);
      }
    }
  } else {
    restore_rect.fit_inside(monitor_work_area_for_rect(restore_rect));
  }
  state_clear(state_maximized);
  pending_placement_kind = 0;
  if (!window_maximized_set(hwnd, false)) {
    if (flag_was_set) state_set(state_maximized);
    pending_placement_kind = old_kind;
    return false;
  }
  if (!is_alive(this)) return true;
  if (flag_was_set) {
    relayout_post();
    window_rect_set(restore_rect, false);
  }
  if (!(kind & maximize_silent)) window_sound_play("RestoreDown");
  maximize_on_show = 0;
  on_maximize_changed(false, kind);
  return true;
}

// ---- minimise ----

// The taskbar: the outermost owner of the chain is minimised by the system.
bool WindowBase::minimize_to_taskbar(int flags) {
  WindowBase* top = owner_outermost();
  if (!top || !top->hwnd) top = this;
  if (IsIconic(top->hwnd)) return true;
  min_max_change = 1;
  EnableWindow(top->hwnd, TRUE);
  minimize_window(top->hwnd, true);
  if (!is_alive(this)) return true;
  min_max_change = 0;
  if (is_alive(top)) top->tray_icon_hide();
  if (!(flags & maximize_silent)) window_sound_play("Minimize");
  if (state_has(state_mouse_inside)) on_mouse_leave();
  return true;
}

// The tray: the chain is followed outwards while each owner also goes to the
// tray; the outermost window is minimised, shows its tray icon and is hidden
// with its modal chain. Without a tray icon it goes to the taskbar (false).
bool WindowBase::minimize_to_tray_area(int flags) {
  WindowBase* top = this;
  while (top->owner && is_alive(top->owner) && top->owner->hwnd && top->owner->minimize_to_tray &&
         top->owner->has_tray_icon())
    top = top->owner;
  if (top->is_fixed() || top->state_has(state_minimized_to_tray)) return true;
  min_max_change = 1;
  minimize_window(top->hwnd, true);
  pump_messages_no_input();
  if (!is_alive(this) || !is_alive(top)) return true;
  if (!top->tray_icon_restore()) {
    min_max_change = 0;
    minimize_to_taskbar(flags);
    return false;
  }
  if (!is_alive(this) || !is_alive(top)) return true;
  top->chain_show(false);
  for (WindowBase* w = top; w && is_alive(w); w = w->modal_child) w->state_set(state_minimized_to_tray);
  min_max_change = 0;
  if (!(flags & maximize_silent)) window_sound_play("Minimize");
  window_timer_stop(this, timer_mouse_leave);
  return true;
}

bool WindowBase::minimize_set(bool minimize, int flags) {
  if (!hwnd || min_max_change) return false;
  if (minimize) {
    if (is_fixed()) return false;
    if (minimize_to_tray && has_tray_icon()) return minimize_to_tray_area(flags);
    return minimize_to_taskbar(flags);
  }
  if (owner && is_alive(owner) && owner->hwnd) return owner->minimize_set(false, flags);
  for (WindowBase* w = this; w && is_alive(w); w = w->modal_child) w->state_clear(state_minimized_to_tray);
  if (!IsIconic(hwnd)) {
    show_chain();
    return true;
  }
  min_max_change = 1;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (GetWindowPlacement(hwnd, &wp)) {
    Rect normal(wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right - 1,
                wp.rcNormalPosition.bottom - 1);
    Rect moved = normal;
    moved.fit_inside(monitor_work_area_for_rect(normal));
    if (moved != normal) {
      wp.rcNormalPosition = RECT{moved.left, moved.top, moved.right + 1, moved.bottom + 1};
      SetWindowPlacement(hwnd, &wp);
    }
  }
  frame_invalidate();
  minimize_window(hwnd, false);
  if (!is_alive(this)) return true;
  min_max_change = 0;
  tray_icon_hide();
  if (is_maximized_or_docked() && (pending_placement_kind & dock_kind_mask))
    window_rect_set(dock_rect_compute(pending_placement_kind), true);
  show_chain();
  if (!is_alive(this)) return true;
  invalidate();
  if (!(flags & maximize_silent)) window_sound_play("RestoreUp");
  return true;
}
