// The handler table, the timer table and the handlers of the window
// procedure's messages (frame, activation, painting, session, commands).
#include "qx/window/message_handlers.h"

#include <windowsx.h>

#include "qx/containers/hashtable.h"
#include "qx/system/fatal.h"
#include "qx/window/canvas.h"
#include "qx/window/animation.h"
#include "qx/window/menu_bar.h"
#include "qx/window/message_handlers_detail.h"
#include "qx/window/mouse_input.h"
#include "qx/window/popup_menu.h"
#include "qx/window/window_base.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_metrics.h"
#include "qx/window/transparency.h"
#include "qx/window/window_seams.h"

namespace {

// Maps window messages and timer ids to handler functions, and implements many of those handlers.
// message_handlers_install fills both tables, which serve all windows; timer_dispatch then picks
// the function for a timer and keeps it from being re-entered on the same window. Many handlers
// call a WindowBase hook that may destroy the window, so they pass on to the default procedure
// through default_if_alive. Session, suspension and last-input state is shared by the whole
// process, not kept per window.
constexpr int handler_buckets = 50;
constexpr int timer_buckets = 13;

HashTable<MessageHandler, UINT>& handler_table() {
  // The table is created on first use and never freed, so it stays usable while static objects are
  // destroyed at exit.
  static auto* table = new HashTable<MessageHandler, UINT>;
  return *table;
}

HashTable<TimerHandler, UINT_PTR>& timer_table() {
  static auto* table = new HashTable<TimerHandler, UINT_PTR>;
  return *table;
}

bool input_suspended = false;
uint32_t last_input_tick = 0;
uint32_t last_input_tick2 = 0;
// These numbers are known only after message_handlers_install; they are 0 before that, and stay 0
// if the registration fails.
UINT key_up = 0;
UINT key_down = 0;

// ---- handlers ----

LRESULT on_nc_hit_test(WindowBase* w, WPARAM, LPARAM lp) {
  Point p = point_from_lparam(lp);
  RECT wr{};
  GetWindowRect(w->hwnd, &wr);
  // The message carries screen coordinates while the window's test expects them relative to its
  // corner: a point at 510, 320 in a window at 500, 300 becomes 10, 20.
  int hit = w->nc_hit_test(Point(p.x - wr.left, p.y - wr.top));
  return hit_code_to_windows(hit, w->draws_own_frame != 0);
}

LRESULT on_nc_activate(WindowBase* w, WPARAM wp, LPARAM lp) {
  // The default procedure would draw the system caption over a self-drawn frame, so it is
  // bypassed. The result 1 lets the activation change go ahead.
  if (w->draws_own_frame) {
    w->frame_invalidate();
    return 1;
  }
  return w->default_proc(WM_NCACTIVATE, wp, lp);
}

LRESULT on_activate(WindowBase* w, WPARAM wp, LPARAM lp) {
  // The high word holds the minimized state, so testing the whole value would take a minimized
  // window being deactivated for an active one.
  w->on_activate(LOWORD(wp) != 0);
  return default_if_alive(w, WM_ACTIVATE, wp, lp);
}

LRESULT on_activate_app(WindowBase* w, WPARAM wp, LPARAM lp) {
  if (wp == 0) {
    // This kind of window returns before the popup is closed, so its loss of activation leaves an
    // open menu alone.
    if (w->window_kind == 1) return 0;
    popup_menu_close_active();
    // Closing the popup can run code that destroys this window; the two calls below need it alive.
    if (!WindowBase::is_alive(w)) return 0;
    w->menu_bar_hot_drop();
    w->on_activate_app();
  }
  return default_if_alive(w, WM_ACTIVATEAPP, wp, lp);
}

LRESULT on_paint(WindowBase* w, WPARAM, LPARAM) {
  // The default procedure is not called, so paint has to validate the update region itself;
  // otherwise Windows keeps sending WM_PAINT.
  w->paint();
  return 0;
}

LRESULT on_nc_paint(WindowBase* w, WPARAM wp, LPARAM lp) {
  // The framework frame paints itself once it is built; until then the
  // system paints every frame.
  return w->default_proc(WM_NCPAINT, wp, lp);
}

LRESULT on_timer(WindowBase* w, WPARAM wp, LPARAM) {
  // Ticks are dropped during a fatal error, since a message loop running at that time would
  // otherwise enter window code again.
  if (!fatal_error_in_progress()) timer_dispatch(w, static_cast<UINT_PTR>(wp));
  return 0;
}

LRESULT on_command(WindowBase* w, WPARAM wp, LPARAM lp) {
  // The low word is the command id; the notification code in the high word is not passed on.
  return w->command_run(LOWORD(wp), lp);
}

LRESULT on_app_command(WindowBase* w, WPARAM wp, LPARAM lp) {
  int command = GET_APPCOMMAND_LPARAM(lp);
  int keys = GET_KEYSTATE_LPARAM(lp);
  if (w->on_app_command(command, input_flags_from_keys(keys))) return 1;
  return default_if_alive(w, WM_APPCOMMAND, wp, lp);
}

LRESULT on_enable(WindowBase* w, WPARAM wp, LPARAM lp) {
  w->on_enable(wp != 0);
  return default_if_alive(w, WM_ENABLE, wp, lp);
}

// The docking logic adjusts the rectangle once it is built; a null pointer
// (or nothing to adjust) gives 0. The system's pointer is trusted.
LRESULT on_moving(WindowBase* w, WPARAM, LPARAM lp) {
  auto* r = reinterpret_cast<RECT*>(lp);
  if (!r) return 0;
  return 0;
}

LRESULT on_enter_size_move(WindowBase* w, WPARAM wp, LPARAM lp) {
  w->on_enter_size_move();
  return default_if_alive(w, WM_ENTERSIZEMOVE, wp, lp);
}

LRESULT on_sizing(WindowBase*, WPARAM, LPARAM) { return 0; }

LRESULT on_move(WindowBase* w, WPARAM wp, LPARAM lp) {
  w->on_move();
  return default_if_alive(w, WM_MOVE, wp, lp);
}

LRESULT on_init_menu(WindowBase*, WPARAM, LPARAM) { return 0; }

// The window menu comes with the menu code.
LRESULT on_context_menu(WindowBase*, WPARAM, LPARAM) { return 0; }

// Reports the background as erased, so painting has to cover the whole client area.
LRESULT on_erase_background(WindowBase*, WPARAM, LPARAM) { return 1; }

LRESULT on_device_change(WindowBase* w, WPARAM wp, LPARAM lp) {
  return w->on_device_change(wp, lp) ? 1 : broadcast_query_deny;
}

LRESULT on_menu_char(WindowBase*, WPARAM, LPARAM) { return menu_char_close; }

LRESULT on_get_min_max_info(WindowBase* w, WPARAM wp, LPARAM lp) {
  return w->default_proc(WM_GETMINMAXINFO, wp, lp);
}

LRESULT on_set_text(WindowBase* w, WPARAM wp, LPARAM lp) {
  if (w->draws_own_frame && IsWindowVisible(w->hwnd)) {
    LONG_PTR style = GetWindowLongPtrW(w->hwnd, GWL_STYLE);
    // Windows draws the system caption when the text of a visible window changes. Taking away the
    // visible bit for the call keeps that from painting over the self-drawn frame.
    SetWindowLongPtrW(w->hwnd, GWL_STYLE, style & ~WS_VISIBLE);
    LRESULT r = w->default_proc(WM_SETTEXT, wp, lp);
    // The saved style is put back only if the window outlived the call; without this step it would
    // keep counting as hidden.
    if (WindowBase::is_alive(w) && w->hwnd) SetWindowLongPtrW(w->hwnd, GWL_STYLE, style);
    return r;
  }
  return w->default_proc(WM_SETTEXT, wp, lp);
}

LRESULT on_sys_color_change(WindowBase* w, WPARAM, LPARAM) {
  w->on_sys_color_change();
  return 0;
}

LRESULT settings_changed(WindowBase* w, UINT message, WPARAM wp, LPARAM lp) {
  // Metrics are refreshed before the hook runs, so that a layout done there uses the new values.
  window_metrics_refresh();
  w->on_system_settings_changed();
  // The hook may have destroyed the object or just its system window; either way nothing is left
  // to pass the message to.
  if (!WindowBase::is_alive(w) || !w->hwnd) return 0;
  return w->default_proc(message, wp, lp);
}

LRESULT on_display_change(WindowBase* w, WPARAM wp, LPARAM lp) {
  return settings_changed(w, WM_DISPLAYCHANGE, wp, lp);
}
LRESULT on_setting_change(WindowBase* w, WPARAM wp, LPARAM lp) {
  return settings_changed(w, WM_SETTINGCHANGE, wp, lp);
}
LRESULT on_devmode_change(WindowBase* w, WPARAM wp, LPARAM lp) {
  return settings_changed(w, WM_DEVMODECHANGE, wp, lp);
}

LRESULT on_show_window(WindowBase* w, WPARAM wp, LPARAM lp) {
  int reason = 0;
  // The reasons are renumbered: SW_PARENTCLOSING is 1 in Windows but 3 here, and SW_OTHERUNZOOM is
  // 4 there but 1 here. A plain ShowWindow call sends 0 and keeps 0.
  switch (lp) {
    case SW_PARENTCLOSING: reason = 3; break;
    case SW_OTHERZOOM: reason = 2; break;
    case SW_PARENTOPENING: reason = 4; break;
    case SW_OTHERUNZOOM: reason = 1; break;
    default: reason = 0; break;
  }
  if (w->on_show_window(wp != 0, reason)) return 0;
  return default_if_alive(w, WM_SHOWWINDOW, wp, lp);
}

LRESULT on_print(WindowBase* w, WPARAM wp, LPARAM lp) {
  // The sender can ask for drawing to be skipped when the window is hidden.
  if ((lp & PRF_CHECKVISIBLE) && !IsWindowVisible(w->hwnd)) return 0;
  try {
    Canvas target;
    // The device context belongs to the sender of the message, so the canvas merely borrows it.
    target.dc_attach(reinterpret_cast<HDC>(wp));
    w->render_to(target, 0, 0, 0);
    target.dc_attach(nullptr);
  } catch (...) {
  }
  return 0;
}

LRESULT on_power_broadcast(WindowBase* w, WPARAM wp, LPARAM lp) {
  // Zero is the query whether the system may suspend, and a true answer from the hook refuses it.
  if (wp == 0) {
    if (w->on_power_suspend_query()) return BROADCAST_QUERY_DENY;
  } else {
    w->on_power_resume(wp);
  }
  return default_if_alive(w, WM_POWERBROADCAST, wp, lp);
}

// The taskbar's window-menu request; the window menu comes with the menu
// code.
LRESULT on_taskbar_menu(WindowBase*, WPARAM, LPARAM) { return 0; }

LRESULT on_caption_redraw(WindowBase* w, WPARAM wp, LPARAM lp) {
  return w->draws_own_frame ? 0 : w->default_proc(0x00AE, wp, lp);
}
LRESULT on_frame_redraw(WindowBase* w, WPARAM wp, LPARAM lp) {
  return w->draws_own_frame ? 0 : w->default_proc(0x00AF, wp, lp);
}

LRESULT on_set_cursor(WindowBase* w, WPARAM wp, LPARAM lp) {
  // The position is fetched because WM_SETCURSOR carries a hit code and a mouse message, not
  // coordinates.
  POINT p{};
  GetCursorPos(&p);
  int r = w->on_set_cursor(Point(p.x, p.y));
  // The hook's codes run opposite to the message result: 0 means the cursor is set and stops
  // further processing, 1 lets processing go on, and other values leave the choice to the default
  // procedure.
  if (r == 0) return 1;
  if (r == 1) return 0;
  return default_if_alive(w, WM_SETCURSOR, wp, lp);
}

LRESULT on_query_end_session(WindowBase* w, WPARAM, LPARAM) {
  // The flag is set before the hook runs, so that code called from it already sees the session
  // ending. A true answer refuses the end, and the flag is taken back.
  session_ending_set(true);
  if (w->on_query_end_session()) {
    session_ending_set(false);
    return 0;
  }
  return 1;
}

LRESULT on_close(WindowBase* w, WPARAM, LPARAM) {
  // The default procedure would destroy the window at once; leaving it out gives close the
  // decision.
  w->close(0);
  return 0;
}

LRESULT on_end_session(WindowBase* w, WPARAM wp, LPARAM) {
  // Zero means that the session goes on after all, for example because another program refused.
  // The flag set during the query must then be cleared.
  if (wp) {
    session_ending_set(true);
    w->on_end_session();
  } else {
    session_ending_set(false);
  }
  return 0;
}

LRESULT on_exit_size_move(WindowBase* w, WPARAM wp, LPARAM lp) {
  w->on_exit_size_move();
  return default_if_alive(w, WM_EXITSIZEMOVE, wp, lp);
}

LRESULT on_clipboard_update(WindowBase* w, WPARAM, LPARAM) {
  w->on_clipboard_update();
  return 0;
}

LRESULT on_notify(WindowBase* w, WPARAM wp, LPARAM lp) {
  auto* header = reinterpret_cast<NMHDR*>(lp);
  LRESULT result = 0;
  // The result counts only if the hook reports the notification as handled; otherwise the default
  // procedure answers.
  if (header && w->on_notify(header->hwndFrom, header->idFrom, header->code, header, &result))
    return result;
  return default_if_alive(w, WM_NOTIFY, wp, lp);
}

LRESULT on_tray_message(WindowBase* w, WPARAM wp, LPARAM lp) {
  // The tray sends the icon's id in the first parameter and the mouse message in the second.
  // Messages not listed below are ignored.
  int id = static_cast<int>(wp);
  switch (static_cast<UINT>(lp)) {
    case WM_MOUSEMOVE: w->on_tray_mouse_move(id); break;
    case WM_LBUTTONDOWN: w->on_tray_left_down(id); break;
    case WM_LBUTTONUP: w->on_tray_left_up(id); break;
    case WM_RBUTTONDOWN: w->on_tray_right_down(id); break;
    case WM_RBUTTONUP: w->on_tray_right_up(id); break;
    default: break;
  }
  return 0;
}

LRESULT on_broadcast(WindowBase* w, WPARAM wp, LPARAM lp) {
  w->on_settings_notify(wp, lp);
  return 0;
}

LRESULT on_taskbar_created(WindowBase* w, WPARAM, LPARAM) {
  // Windows sends this when the taskbar has been created anew, for instance after Explorer
  // restarts; tray icons added before are gone by then.
  w->on_taskbar_created();
  return 0;
}

LRESULT on_taskbar_button_created(WindowBase* w, WPARAM, LPARAM) {
  w->on_taskbar_button_created();
  return 0;
}

// ---- the timers of the window system ----

void timer_kill(WindowBase* w, UINT_PTR id) {
  if (w->hwnd) KillTimer(w->hwnd, id);
}

void timer_menu_bar(WindowBase* w) { menu_bar_scroll_tick(w); }

void timer_mouse_leave_check(WindowBase* w) { mouse_leave_check(w); }

// Highest glow of the caption-icon pulse.
constexpr double caption_pulse_top = 0.8;

void timer_caption(WindowBase* w) {
  // Clearing the state bit is enough to end the pulse: the next tick sees it and stops the timer.
  if (!w->state_has(state_icon_flip)) {
    timer_kill(w, timer_caption_pulse);
    return;
  }
  // The level swings between 0 and 0.8 and turns at the ends: growing from 0.6 by a step of 0.3 is
  // cut to 0.8, and the next tick goes down to 0.5. Clamping keeps a large step from leaving the
  // range.
  double level = w->icon_flip_level + (w->icon_flip_growing ? w->icon_flip_step : -w->icon_flip_step);
  if (level >= caption_pulse_top) {
    level = caption_pulse_top;
    w->icon_flip_growing = 0;
  } else if (level <= 0.0) {
    level = 0.0;
    w->icon_flip_growing = 1;
  }
  w->icon_flip_level = level;
  w->frame_invalidate();
}

// Control ticks are entered by the control framework; until then their
// timer does nothing.
void timer_nothing(WindowBase*) {}

}  // namespace

// ---- shared helpers ----

Point point_from_lparam(LPARAM lp) { return Point(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); }

int input_flags_from_keys(int keys) {
  // The bits differ from those of Windows: Ctrl with the left button arrives as 0x9 and leaves as
  // 0xA. Keys not listed, such as the extra mouse buttons, are dropped.
  int flags = 0;
  if (keys & MK_SHIFT) flags |= 0x1;
  if (keys & MK_CONTROL) flags |= 0x2;
  if (keys & MK_LBUTTON) flags |= 0x8;
  if (keys & MK_RBUTTON) flags |= 0x10;
  if (keys & MK_MBUTTON) flags |= 0x100;
  return flags;
}

LRESULT default_if_alive(WindowBase* w, UINT message, WPARAM wp, LPARAM lp) {
  // The pointer may refer to a destroyed window after a hook, so this test must come before a
  // member is used. A dead window answers 0.
  if (!WindowBase::is_alive(w)) return 0;
  return w->default_proc(message, wp, lp);
}

LRESULT hit_code_to_windows(int hit, bool own_frame) {
  // The two tables differ at codes 4, 5 and 6. A system frame reports its close, maximize and
  // minimize buttons (20, 9, 8), while a self-drawn frame reports caption (2), so that Windows
  // does not track or draw its own buttons there.
  static const int own[21] = {0, 1, 2, 2, 2, 2, 2, 2, 2, 5, 5, 5, 12, 13, 14, 15, 16, 17, 10, 11, -1};
  static const int system[21] = {0, 1, 2, 2, 20, 9, 8, 2, 2, 5, 5, 5, 12, 13, 14, 15, 16, 17, 10, 11, -1};
  // The highest valid index is 20, so both tables and this limit must change together.
  if (hit < 0 || hit > 20) return HTNOWHERE;
  return own_frame ? own[hit] : system[hit];
}

// ---- tables ----

MessageHandler message_handler_find(UINT message) {
  // Null tells the caller that no handler is registered for the message.
  MessageHandler* h = handler_table().value_find_int(message);
  return h ? *h : nullptr;
}

void message_handler_set(UINT message, MessageHandler handler) {
  auto& table = handler_table();
  // Repeated before each insertion, so whichever handler is set first finds the table with its
  // buckets.
  table.init_capacity(handler_buckets);
  table.int_set(message, handler);
}

int message_handler_count() { return handler_table().count; }
int timer_handler_count() { return timer_table().count; }

int timer_handler_ids(UINT_PTR* out, int max) {
  int n = 0;
  // Ids come out from the oldest entry on. The result is the number written, which is less than
  // timer_handler_count when the buffer is too small.
  for (auto* e = timer_table().oldest; e && n < max; e = e->next) out[n++] = e->key;
  return n;
}

TimerHandler timer_handler_find(UINT_PTR id) {
  TimerHandler* h = timer_table().value_find_int(id);
  return h ? *h : nullptr;
}

void timer_handler_set(UINT_PTR id, TimerHandler handler) {
  auto& table = timer_table();
  table.init_capacity(timer_buckets);
  table.int_set(id, handler);
}

UINT key_up_message() { return key_up; }
UINT key_down_message() { return key_down; }

bool input_suspend() {
  // True goes only to the caller that really suspended input. There is no nesting count, so a
  // caller that got false should not resume, or it would end another's suspension.
  if (input_suspended) return false;
  input_suspended = true;
  return true;
}
void input_resume() { input_suspended = false; }
bool input_is_suspended() { return input_suspended; }

uint32_t last_input_time() { return last_input_tick2; }
void last_input_time_set(uint32_t tick) { last_input_tick2 = tick; }
void last_input_ticks_set(uint32_t tick) {
  last_input_tick = tick;
  last_input_tick2 = tick;
}

void timer_dispatch(WindowBase* window, UINT_PTR id) {
  window->running_timers.init_capacity(5);
  auto* entry = window->running_timers.bucket_find(id);
  // The entry means that this timer's handler is still running further up the stack, for instance
  // inside a message loop of its own. The tick is dropped rather than queued.
  if (entry) return;
  // The stored value has no meaning; the presence of the id marks the timer as running.
  window->running_timers.int_set(id, 1);
  // A handler in the table takes precedence; ids without one go to the window's own hook.
  if (TimerHandler handler = timer_handler_find(id))
    handler(window);
  else
    window->on_timer(id);
  // The table of running timers belongs to the window, so it must not be touched if the handler
  // destroyed it.
  if (!WindowBase::is_alive(window)) return;
  // The entry is looked up again because the handler may have changed the table in the meantime.
  if (auto* e = window->running_timers.bucket_find(id)) window->running_timers.remove_bucket(e);
}

void message_handlers_install(const RegisteredMessages& registered) {
  message_handler_set(WM_NCHITTEST, on_nc_hit_test);
  message_handler_set(WM_NCACTIVATE, on_nc_activate);
  message_handler_set(WM_ACTIVATE, on_activate);
  message_handler_set(WM_ACTIVATEAPP, on_activate_app);
  message_handler_set(WM_PAINT, on_paint);
  message_handler_set(WM_NCPAINT, on_nc_paint);
  message_handler_set(WM_TIMER, on_timer);
  message_handler_set(WM_MOUSEMOVE, handler_mouse_move);
  message_handler_set(WM_NCMOUSEMOVE, handler_nc_mouse_move);
  message_handler_set(WM_COMMAND, on_command);
  message_handler_set(WM_APPCOMMAND, on_app_command);
  message_handler_set(WM_ENABLE, on_enable);
  message_handler_set(WM_MOVING, on_moving);
  message_handler_set(WM_ENTERSIZEMOVE, on_enter_size_move);
  message_handler_set(WM_SIZING, on_sizing);
  message_handler_set(WM_SIZE, handler_size);
  message_handler_set(WM_MOVE, on_move);
  message_handler_set(WM_NCLBUTTONDBLCLK, handler_nc_left_double);
  message_handler_set(WM_NCLBUTTONDOWN, handler_nc_left_down);
  message_handler_set(WM_NCLBUTTONUP, handler_nc_left_up);
  message_handler_set(WM_NCRBUTTONDOWN, handler_nc_right_down);
  message_handler_set(WM_NCRBUTTONUP, handler_nc_right_up);
  message_handler_set(WM_INITMENU, on_init_menu);
  message_handler_set(WM_CONTEXTMENU, on_context_menu);
  message_handler_set(WM_ERASEBKGND, on_erase_background);
  message_handler_set(WM_DEVICECHANGE, on_device_change);
  // The six button messages get their handlers from one function, which chooses by message number.
  for (UINT m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN,
                 WM_MBUTTONUP})
    message_handler_set(m, mouse_button_handler(m));
  message_handler_set(WM_KEYDOWN, handler_key_down);
  message_handler_set(WM_KEYUP, handler_key_up);
  message_handler_set(WM_SYSKEYDOWN, handler_sys_key_down);
  message_handler_set(WM_SYSKEYUP, handler_sys_key_up);
  message_handler_set(WM_SYSCHAR, handler_sys_char);
  message_handler_set(WM_MENUCHAR, on_menu_char);
  message_handler_set(WM_SYSCOMMAND, handler_sys_command);
  message_handler_set(WM_CHAR, handler_char);
  message_handler_set(WM_SETFOCUS, handler_set_focus);
  message_handler_set(WM_KILLFOCUS, handler_kill_focus);
  message_handler_set(WM_GETMINMAXINFO, on_get_min_max_info);
  message_handler_set(WM_SETTEXT, on_set_text);
  message_handler_set(WM_SYSCOLORCHANGE, on_sys_color_change);
  message_handler_set(WM_DISPLAYCHANGE, on_display_change);
  message_handler_set(WM_DEVMODECHANGE, on_devmode_change);
  message_handler_set(WM_SETTINGCHANGE, on_setting_change);
  message_handler_set(WM_NCCALCSIZE, handler_nc_calc_size);
  message_handler_set(WM_SHOWWINDOW, on_show_window);
  message_handler_set(WM_PRINT, on_print);
  message_handler_set(WM_POWERBROADCAST, on_power_broadcast);
  message_handler_set(0x313, on_taskbar_menu);
  message_handler_set(0x00AE, on_caption_redraw);
  message_handler_set(0x00AF, on_frame_redraw);
  message_handler_set(WM_SETCURSOR, on_set_cursor);
  message_handler_set(WM_QUERYENDSESSION, on_query_end_session);
  message_handler_set(WM_CLOSE, on_close);
  message_handler_set(WM_ENDSESSION, on_end_session);
  message_handler_set(WM_EXITSIZEMOVE, on_exit_size_move);
  message_handler_set(WM_WINDOWPOSCHANGED, handler_window_pos_changed);
  message_handler_set(WM_CLIPBOARDUPDATE, on_clipboard_update);
  message_handler_set(WM_NOTIFY, on_notify);
  // Zero means the message was not registered. It is also the number of WM_NULL, which must not
  // receive this handler.
  if (registered.tray) message_handler_set(registered.tray, on_tray_message);
  if (registered.broadcast) message_handler_set(registered.broadcast, on_broadcast);
  if (UINT m = window_message_register("TaskbarCreated")) message_handler_set(m, on_taskbar_created);
  if (UINT m = window_message_register("TaskbarButtonCreated"))
    message_handler_set(m, on_taskbar_button_created);
  key_up = window_message_register("Quillox KeyUp");
  key_down = window_message_register("Quillox KeyDown");
  // The registered key messages share the handlers of WM_KEYUP and WM_KEYDOWN, so a change to
  // those affects both routes.
  if (key_up) message_handler_set(key_up, handler_key_up);
  if (key_down) message_handler_set(key_down, handler_key_down);

  timer_handler_set(timer_menu_bar_scroll, timer_menu_bar);
  timer_handler_set(timer_mouse_leave, timer_mouse_leave_check);
  timer_handler_set(timer_tray_animation, tray_animation_timer);
  timer_handler_set(timer_caption_pulse, timer_caption);
  // A handler for control ticks that was set before installation is kept; the empty one just fills
  // the gap.
  if (!timer_handler_find(timer_control_ticks)) timer_handler_set(timer_control_ticks, timer_nothing);
  timer_handler_set(timer_fade, fade_timer);
  timer_handler_set(timer_paint_buffer, paint_buffer_timer);
  timer_handler_set(timer_animations, animations_timer);

  message_handler_set(WM_MOUSEWHEEL, handler_mouse_wheel);
  message_handler_set(WM_MOUSEHWHEEL, handler_mouse_hwheel);
  UINT roll = window_message_register("MSWHEEL_ROLLMSG");
  // The registered wheel message uses the same handler, and is skipped if it has the number
  // already set above.
  if (roll && roll != WM_MOUSEWHEEL) message_handler_set(roll, handler_mouse_wheel);
  // Startup counts as input, so idle time is measured from here and not from tick 0.
  last_input_ticks_set(GetTickCount());
}

// ---- the options-changed broadcast between processes ----

static LRESULT on_options_changed(WindowBase* w, WPARAM wp, LPARAM) {
  // The first parameter is compared with this process's id, so a broadcast carrying our own id is
  // ignored, as is one that reaches a window already closing.
  if (static_cast<DWORD>(wp) != GetCurrentProcessId() && !w->state_has(state_closing))
    w->on_foreign_process_ping();
  return 0;
}

UINT WindowBase::broadcast_register(const char* name) {
  UINT message = window_message_register(name);
  // On failure the earlier ping_message stays in place and no handler is added.
  if (!message) return 0;
  ping_message = message;
  // The handler goes into the shared table, so it serves all windows, while ping_message is set on
  // this window alone.
  message_handler_set(message, on_options_changed);
  return message;
}
