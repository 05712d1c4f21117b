// Balloon help: the global state, showing and hiding, the timer's step,
// placement, the balloon's shape and the hooks the other modules call.
#include "qx/stdcontrols/balloon_help.h"

#include <algorithm>

#include "qx/controls/popup_services.h"
#include "qx/system/environment.h"
#include "qx/system/message_pump.h"
#include "qx/system/timer_callbacks.h"
#include "qx/window/input_hooks.h"
#include "qx/window/popup_menu.h"
#include "qx/window/popup_place.h"
#include "qx/window/window_class.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_settings.h"
#include "qx/window/window_system.h"

namespace {

// The program's one balloon.
struct BalloonState {
  // Created by the first accepted request and kept across hides; only balloon_help_destroy deletes
  // it. A hidden or waiting balloon is therefore a window object without a native window.
  BalloonHelpWindow* window = nullptr;
  WindowBase* owner_window = nullptr;
  Control* owner_control = nullptr;
  // Tick at which the timer showed the balloon; 0 means not shown by the timer, and shown_step
  // then leaves the window alone.
  uint32_t shown_at = 0;
  UINT_PTR timer = 0;
  // Rectangles include their right and bottom edges, so 0 to -1 is a width of 0: an empty
  // rectangle.
  Rect anchor{0, 0, -1, -1};
  Rect position{0, 0, -1, -1};
  uint32_t flags = 0;
  // A cursor position at which waiting_step shows nothing; INT_MAX in both coordinates stands for
  // no such position.
  Point last_shown{INT_MAX, INT_MAX};
  Point shown_cursor{INT_MAX, INT_MAX};
  uint32_t last_move = 0;
  // These two flags stop re-entry: hiding calls out to the owner control, which may call show or
  // hide again.
  bool showing = false;
  bool hiding = false;
  // The font of requests with balloon_own_font.
  FontSpec font;
};

BalloonState state;

bool cursor(Point& p) { return input_cursor_pos(&p); }

// The order matters: the pointer may be stale, so is_alive has to pass before hwnd is read through
// it.
bool window_usable(WindowBase* w) { return w && WindowBase::is_alive(w) && w->hwnd; }

void timer_step(UINT_PTR) { balloon_help_tick(); }

bool text_has_line(const BalloonHelpWindow& w) {
  return const_cast<BalloonHelpWindow&>(w).text_control.text_length() > 0;
}

}  // namespace

// ---- the window ----

BalloonHelpWindow::BalloonHelpWindow() {
  window_kind = 3;
  class_name.assign(window_class_balloon);
  text_control.flags |= control_transparent | control_unfocusable;
  text_control.padding_off_set(true);
  options = text_window_plain_control;
}

// Lines made by lines_set before the native window existed are attached here; line_set attaches
// those made later itself.
void BalloonHelpWindow::on_after_create() {
  FormWindow::on_after_create();
  for (TextControl* line : {title.get(), bottom_line.get(), side_note.get()}) {
    if (!line) continue;
    line->window_set(this);
    line->shown_set(true);
  }
  text_control.window_set(this);
  text_control.shown_set(true);
}

// On success the caller owns the region and must delete it or hand it on, as paint_content does
// after drawing the outline. The coordinates are relative to the window's top left corner.
bool BalloonHelpWindow::region_get(HRGN* region) {
  if (!hwnd || !region) return false;
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  if (balloon_style != balloon_style_tail) {
    *region = CreateRoundRectRgn(0, 0, w + 1, h + 1, tail_height, tail_height);
    return *region != nullptr;
  }
  // A rounded body with a triangular tail on the top or bottom edge.
  int tail = std::max(2, tail_height);
  // The tail takes its height from the window, so the body gives way on that side. With a height
  // of 100 and a tail of 16 the body spans 16 to 100 or 0 to 84.
  int body_top = tail_on_top ? tail : 0;
  int body_bottom = tail_on_top ? h : h - tail;
  HRGN body = CreateRoundRectRgn(0, body_top, w + 1, body_bottom + 1, tail, tail);
  int half = std::max(2, tail / 2);
  // Keeps the whole base of the tail within the width: with w 200 and half 8, a tail_x of 196
  // becomes 192. The inner max keeps the clamp's bounds in order when the window is narrower than
  // the tail.
  int tip = std::clamp(tail_x, half, std::max(half, w - half));
  POINT triangle[3];
  if (tail_on_top) {
    triangle[0] = {tip, 0};
    // The base reaches one pixel into the body so that the union has no gap between the two.
    triangle[1] = {tip - half, body_top + 1};
    triangle[2] = {tip + half, body_top + 1};
  } else {
    triangle[0] = {tip, h};
    triangle[1] = {tip - half, body_bottom - 1};
    triangle[2] = {tip + half, body_bottom - 1};
  }
  HRGN pointer = CreatePolygonRgn(triangle, 3, WINDING);
  CombineRgn(body, body, pointer, RGN_OR);
  DeleteObject(pointer);
  *region = body;
  return true;
}

// ---- queries ----

bool balloon_help_is_shown() {
  BalloonHelpWindow* w = state.window;
  return w && w->hwnd && IsWindowVisible(w->hwnd) && !w->minimized_with_owners();
}

BalloonHelpWindow* balloon_help_window_get() { return state.window; }
WindowBase* balloon_help_window_owner_get() { return state.owner_window; }
Control* balloon_help_owner_get() { return state.owner_control; }
uint32_t balloon_help_flags_get() { return state.flags; }

// Suppresses the balloon at the current cursor position: waiting_step shows nothing until the
// cursor leaves this exact point or the position is reset.
void balloon_help_anchor_set() {
  Point p;
  if (cursor(p)) state.last_shown = p;
}

void balloon_help_anchor_reset() { state.last_shown = Point(INT_MAX, INT_MAX); }

bool balloon_help_timer_active() { return state.timer != 0; }

// Returns whether a timer was running, so a second call does nothing and returns false.
bool balloon_help_timer_stop() {
  if (!state.timer) return false;
  kill_timer_callback(state.timer);
  state.timer = 0;
  return true;
}

void balloon_help_mouse_moved() { state.last_move = window_tick_count(); }

// The smaller limit wins: a 1920 pixel screen gives 1440, and an average character of 7 pixels
// gives 469, so the text wraps at 469.
int balloon_text_width_limit(WindowBase& window) {
  int screen = GetSystemMetrics(SM_CXSCREEN);
  int by_screen = static_cast<int>(balloon_width_screen_share * screen);
  int by_chars = static_cast<int>(balloon_width_chars * window.control_char_width());
  return std::min(by_screen, by_chars);
}

// ---- showing ----

namespace {

// Only stores the request and starts the timer; waiting_step makes the native window later. True
// means that the request was accepted, not that a balloon is visible.
bool show_worker(const BalloonHelpRequest& r) {
  // Steps 1 to 4: switched on, no modal box over it, a text, a usable owner.
  if (!r.force && !window_setting_bool(setting_balloon_enabled)) return false;
  // While a modal box belongs to the balloon, balloon_help_hide does nothing either, so the
  // request is refused with the state untouched.
  if (state.window && state.window->modal_child) return false;
  // An empty text is a request to hide. Text starting with a zero byte still counts when its first
  // wide character is not zero.
  if (r.text.length <= 0 || (r.text.c_str()[0] == 0 && (r.text.length < 2 || r.text.c_str_w()[0] == 0))) {
    balloon_help_hide();
    return false;
  }
  WindowBase* owner = r.owner_window;
  if (!window_usable(owner) || owner->balloon_disabled || owner->state_has(state_closing)) return false;
  // Step 5: the window on first use.
  if (!state.window) state.window = new BalloonHelpWindow();
  BalloonHelpWindow& w = *state.window;
  // Step 6: a new text or owner hides the balloon shown.
  String current = w.text_control.text_mode() == editbox_mode_utf16 ? w.text_control.text_w() : w.text_control.text();
  // With the same text and owner the balloon shown stays up, and only the fields below are
  // refreshed.
  if (!(current == r.text) || owner != state.owner_window) {
    balloon_help_hide();
    bool wide = r.text.length >= 2 && static_cast<uint8_t>(r.text.data[0]) == 0xFF &&
                static_cast<uint8_t>(r.text.data[1]) == 0xFE;
    // The bytes FF FE mark UTF-16 text. They are skipped and the rest is counted in characters: 12
    // bytes give (12 - 2) / 2 = 5.
    if (wide) {
      String body;
      body.assign_w(reinterpret_cast<const wchar_t*>(r.text.data + 2), (r.text.length - 2) / 2);
      w.text_control.text_put(body, true);
    } else {
      w.text_control.text_put(r.text, false);
    }
    // Has to follow balloon_help_hide, which clears the owner window.
    state.owner_window = owner;
  }
  // Step 7: the rest of the request.
  w.fixed_height = r.fixed_height;
  w.padding = r.padding;
  // Stored after the possible hide above, because hiding empties the anchor.
  state.anchor = r.anchor;
  state.position = r.position_unset() ? r.anchor : r.position;
  state.flags = r.flags;
  w.icon = r.icon_picture;
  w.glyph = r.icon_glyph;
  w.balloon_style = r.style == balloon_style_default ? balloon_style_tail : r.style;
  w.lines_set(r.title, r.bottom_line, r.side_note, r.charset);
  state.owner_control = r.owner_control;
  // Step 8: the timer decides when it shows.
  if (!state.timer) state.timer = timer_callback_set(timer_step, balloon_timer_ms);
  return true;
}

}  // namespace

// A show called from within another one, for example by a control told that its balloon went away,
// is refused and returns false.
bool balloon_help_show(const BalloonHelpRequest& request) {
  if (state.showing) return false;
  state.showing = true;
  bool result = show_worker(request);
  state.showing = false;
  return result;
}

void balloon_help_hide() {
  if (state.window && state.window->modal_child) return;
  // Emptied even when a hide is already running, so a nested call still takes the anchor away.
  state.anchor = Rect(0, 0, -1, -1);
  if (state.hiding) return;
  state.hiding = true;
  balloon_help_timer_stop();
  BalloonHelpWindow* w = state.window;
  if (w && w->hwnd) {
    Control* told = state.owner_control;
    // Cleared before the control is told, so that a nested call does not notify it twice and an
    // owner set during the callback is kept.
    state.owner_control = nullptr;
    if (told && control_is_alive(told)) told->balloon_hidden();
    // The callback may have destroyed the balloon, so both the pointer and the window are checked
    // again before use.
    if (state.window == w && WindowBase::is_alive(w)) {
      w->show(false);
      w->close(close_no_ask);
      // Without a text the next request differs from the current one and is put in afresh.
      w->text_control.text_put(String(""), false);
    }
  }
  state.shown_at = 0;
  // A waiting balloon keeps its text, as there was no native window to close; without an owner
  // waiting_step ignores it, and the next request counts as one from a new owner.
  state.owner_window = nullptr;
  state.hiding = false;
}

void balloon_help_hide_if_overlapping(const Rect& screen_rect) {
  if (!balloon_help_is_shown()) return;
  Rect r = state.window->window_rect_get();
  if (r.intersects(screen_rect)) balloon_help_hide();
}

void balloon_help_font_set(const FontSpec& record) { state.font = record; }

// The flags outlive the hide, so the last request still decides between its own font and the
// control font.
void balloon_help_refresh() {
  balloon_help_hide();
  BalloonHelpWindow* w = state.window;
  if (w) w->fonts_apply((state.flags & balloon_own_font) != 0, state.font);
}

void balloon_help_owner_set(Control* control) { state.owner_control = control; }

bool balloon_help_mouse_inside() {
  Point p;
  return balloon_help_is_shown() && cursor(p) && state.window->window_rect_get().contains(p);
}

// The state is cleared before the delete, so code reached from the destructor finds no balloon. A
// later request creates a new window.
void balloon_help_destroy() {
  balloon_help_timer_stop();
  BalloonHelpWindow* w = state.window;
  state.window = nullptr;
  state.owner_window = nullptr;
  state.owner_control = nullptr;
  delete w;
}

// ---- the timer's step ----

namespace {

// Step 2: a shown balloon stays while the mouse is in its place.
void shown_step(BalloonHelpWindow& w) {
  if (state.shown_at == 0 || w.state_has(state_menu_mode)) return;
  Point p;
  bool have = cursor(p);
  // Any difference from the cursor position at showing counts as a move, even inside the anchor,
  // unless the request or the setting rules it out.
  if (!(state.flags & balloon_stays_on_move) && window_setting_bool(setting_balloon_hide_on_move) && have &&
      !(p == state.shown_cursor)) {
    balloon_help_hide();
    return;
  }
  // The mouse may rest on the anchor or on the balloon itself. With balloon_anywhere its place
  // does not matter and only the timeout below ends the stay.
  bool stays = (state.flags & balloon_anywhere) || (have && state.anchor.contains(p)) ||
               (have && w.window_rect_get().contains(p));
  if (stays && window_setting_bool(setting_balloon_use_timeout)) {
    // The setting is in seconds: 10 gives 10000 ms. The unsigned difference below stays right when
    // the tick counter wraps: from 0xFFFFFF00 to 0x100 is 512 ms.
    uint32_t limit = static_cast<uint32_t>(window_setting_int(setting_balloon_timeout)) * 1000u;
    if (window_tick_count() - state.shown_at >= limit) stays = false;
  }
  if (!stays) balloon_help_hide();
}

// Whether the owner may show a balloon now.
bool owner_ready(WindowBase& owner) {
  if (owner.size_move_running || owner.is_minimized() || owner.state_has(state_menu_mode)) return false;
  if (!IsWindowEnabled(owner.hwnd) || !IsWindowVisible(owner.hwnd)) return false;
  if (!(state.flags & balloon_inactive_owner) && popup_services().active_window() != owner.hwnd) return false;
  return true;
}

// Step 3: a waiting balloon appears when its time has come.
void waiting_step(BalloonHelpWindow& w) {
  // Each early return below leaves the request in place for the next tick, except the one for an
  // owner that is gone, which drops it.
  if (!text_has_line(w)) return;
  WindowBase* owner = state.owner_window;
  if (!owner) return;
  if (!window_usable(owner)) {
    state.owner_window = nullptr;
    balloon_help_timer_stop();
    return;
  }
  if (!owner_ready(*owner)) return;
  uint32_t now = window_tick_count();
  if (!(state.flags & balloon_at_once)) {
    // An owner created at tick 10000 gets no balloon before 12000, however long the mouse rests.
    // balloon_at_once skips this wait and the delay.
    if (now - owner->creation_tick < balloon_owner_settle_ms) return;
    // Counted in milliseconds from the last mouse move, so each move starts the delay again.
    if (now - state.last_move < static_cast<uint32_t>(window_setting_int(setting_balloon_delay))) return;
  }
  if (is_window_system_closing()) return;
  Point p;
  bool have = cursor(p);
  if (have && p == state.last_shown) return;
  // The cursor must be in the anchor or the position; an unreadable cursor passes only with
  // balloon_anywhere.
  if (!(state.flags & balloon_anywhere) && !(have && (state.anchor.contains(p) || state.position.contains(p))))
    return;
  balloon_window_show_at(w, owner, state.position, state.flags);
  state.shown_at = window_tick_count();
  // 0 is kept for not shown, so a tick count of exactly 0 is stored as 1; otherwise shown_step
  // would not hide this balloon.
  if (state.shown_at == 0) state.shown_at = 1;
  state.shown_cursor = have ? p : Point(INT_MAX, INT_MAX);
  balloon_help_anchor_reset();
}

}  // namespace

// The native window tells the phases apart: with one the balloon is up and may have to go, without
// one it is waiting to appear.
void balloon_help_tick() {
  BalloonHelpWindow* w = state.window;
  if (!w || is_window_system_closing() || system_shutting_down()) {
    balloon_help_timer_stop();
    return;
  }
  if (w->hwnd) {
    shown_step(*w);
    return;
  }
  waiting_step(*w);
}

// ---- placement ----

namespace {

// The balloon's native window: a popup that the owner's native window owns
// (so that it stays above it), but no modal window of it: the owner stays
// enabled and keeps the activation and the focus, and a click meant for a
// control under the pointer reaches it. The balloon never takes the
// activation itself, not even from a click on it.
void balloon_window_create(BalloonHelpWindow& w, WindowBase* owner) {
  // The owner may have been destroyed since the request; the popup is then created without a
  // parent.
  w.parent_hwnd = owner && WindowBase::is_alive(owner) ? owner->hwnd : nullptr;
  w.create_with_style(creation_popup);
  if (!w.hwnd) return;
  LONG_PTR ex_style = GetWindowLongPtrW(w.hwnd, GWL_EXSTYLE);
  // WS_EX_TOOLWINDOW keeps the balloon out of the taskbar and the Alt+Tab list.
  SetWindowLongPtrW(w.hwnd, GWL_EXSTYLE, ex_style | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW);
}

}  // namespace

// Does not set shown_at, so a balloon shown by a direct call is not hidden by the timer's step;
// waiting_step records the time itself.
void balloon_window_show_at(BalloonHelpWindow& w, WindowBase* owner, const Rect& position, uint32_t flags) {
  // Step 1: owned, padding, shape, the native window.
  w.owner_set(owner);
  if ((flags & balloon_no_padding) || w.balloon_style != balloon_style_plain) w.text_control.padding_off_set(true);
  w.shape_kind = w.balloon_style == balloon_style_plain ? 2 : 4;
  if (!w.hwnd) balloon_window_create(w, owner);
  if (!w.hwnd) return;
  // Steps 2 and 3: the fonts, then the content at the text's width limit.
  w.fonts_apply((flags & balloon_own_font) != 0, state.font);
  if (flags & balloon_view_fixed)
    w.text_control.flags2 |= control2_view_fixed;
  else
    w.text_control.flags2 &= ~control2_view_fixed;
  int limit = balloon_text_width_limit(w);
  Size size = w.content_layout(limit);
  int width = size.cx, height = size.cy;
  // Step 4: placed below (or beside) the position, inside the work area.
  Rect placed;
  if (flags & balloon_at_position) {
    // The right and bottom edges are inclusive: left 10 and width 100 give right 109.
    placed = Rect(position.left, position.top, position.left + width - 1, position.top + height - 1);
  } else {
    // The owner is used directly here, so it must not be null unless balloon_at_position is set.
    Rect bounds = (flags & balloon_in_monitor) ? owner->monitor_rect_of_chain() : owner->work_area_of_chain();
    uint32_t place = ((flags & balloon_centred) ? popup_place_centred : 0) | ((flags & balloon_beside) ? popup_place_beside : 0) |
                     popup_place_clamp_x | popup_place_clamp_y;
    popup_rect_place(placed, bounds, position, Size(width, height), place);
  }
  // The tail points at the position's centre.
  int centre_y = (position.top + position.bottom) / 2;
  // A position from 100 to 120 has its centre at 110; a balloon placed from 125 to 185 has 155, so
  // it lies below and the tail goes on top.
  w.tail_on_top = centre_y < (placed.top + placed.bottom) / 2;
  w.tail_x = (position.left + position.right) / 2 - placed.left;
  SetWindowPos(w.hwnd, HWND_TOPMOST, placed.left, placed.top, placed.right - placed.left + 1,
               placed.bottom - placed.top + 1, SWP_NOACTIVATE);
  // The places inside follow the tail's side, known only now.
  w.content_layout(limit);
  // The region is built from the window's actual size and the tail values, so this has to follow
  // both SetWindowPos and the tail's placement.
  w.region_update();
  // Step 5: shown without taking the activation.
  ShowWindow(w.hwnd, SW_SHOWNOACTIVATE);
  EnableWindow(w.hwnd, TRUE);
}

// ---- the hooks of the other modules ----

namespace {

// A waiting balloon is dropped too, since its timer is running.
void hide_if_owned(WindowBase* window) {
  if (!state.owner_window || state.owner_window != window) return;
  if (balloon_help_is_shown() || state.timer) balloon_help_hide();
}

bool key_hides(WindowBase* window) {
  // Determined before hiding, because the owner's callback may destroy the balloon. The result
  // says whether the key was meant for the balloon window itself.
  bool was_balloon = state.window && window == state.window;
  if (balloon_help_is_shown() || state.timer) balloon_help_hide();
  return was_balloon;
}

bool keeps_mouse(WindowBase* window) {
  return state.owner_window == window && (state.flags & balloon_anywhere) && balloon_help_is_shown();
}

void track(WindowBase*, const Point&) { balloon_help_mouse_moved(); }

void caption_balloon(WindowBase* window, const char* text, const Rect& screen_rect) {
  BalloonHelpRequest r;
  // A null text becomes an empty one, which show_worker takes as a request to hide.
  r.text.assign(text ? text : "");
  r.owner_window = window;
  r.anchor = screen_rect;
  r.position = screen_rect;
  balloon_help_show(r);
}

}  // namespace

void balloon_help_menu_hide(WindowBase*) { balloon_help_hide(); }

void balloon_help_install() {
  balloon_help_hooks.show = balloon_help_show;
  balloon_help_hooks.hide = balloon_help_hide;
  balloon_help_hooks.tick = balloon_help_tick;
  balloon_help_hooks.anchor_reset = balloon_help_anchor_reset;
  balloon_help_hooks.is_shown = balloon_help_is_shown;
  balloon_help_hooks.flags = balloon_help_flags_get;
  // The hook tables are copied, changed and put back whole, so entries set by other modules
  // survive.
  InputHooks input = input_hooks();
  input.balloon_key = key_hides;
  input.balloon_hide_owned = hide_if_owned;
  input.balloon_keeps_mouse = keeps_mouse;
  input.balloon_track = track;
  input_hooks_set(&input);
  MenuWindowHooks menus = menu_window_hooks();
  menus.balloon_hide = balloon_help_menu_hide;
  menu_window_hooks_set(&menus);
  FrameDrawHooks frame = frame_draw_hooks();
  frame.balloon_show = caption_balloon;
  frame_draw_hooks_set(&frame);
  WindowSystemStartHooks start = window_system_hooks_set(nullptr);
  start.balloon_help_destroy = balloon_help_destroy;
  start.balloon_help_refresh = balloon_help_refresh;
  window_system_hooks_set(&start);
}
