// ScrollbarControl: values, steps, actions, keys, wheel and mouse
// (scrollbar.h).
#include "qx/controls/scrollbar.h"

#include <algorithm>
#include <cmath>

#include "qx/controls/form_window.h"
#include "qx/system/busy_state.h"
#include "qx/system/sound.h"
#include "qx/system/ticks.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/input_hooks.h"
#include "qx/window/keyboard_input.h"

// Keeps a value between two bounds and turns arrows, track clicks, thumb drags, keys and the wheel
// into changes of it. Input ends in value_set, which clamps, repaints and notifies; line and page
// actions first ask the owner, who may take them over. client_rect_calc cuts the bar into arrows
// and track, and the hit tests read those rectangles, so it must run before them. A press acts on
// release, or repeats from tick() while held. Press, hover fade and focus blink share tick(), each
// with its own bit in press_state.
ScrollbarWindowHooks scrollbar_window_hooks;

ScrollbarControl::ScrollbarControl() {
  kind = control_kind_scrollbar;
  flags |= control_unfocusable | control_fills_row_height;
  passive_set(true);
  hot_mode = 2;
  text_element = element_scroll_fg;
  hot_text_element = element_scroll_fg;
}

// ---- values ----

bool ScrollbarControl::is_scrollable() const {
  return !(flags & control_disabled) && minimum != maximum && page_size < range();
}

int ScrollbarControl::clamped(int v) const {
  int top = effective_maximum();
  // std::clamp needs its low bound not above its high one, so a bar with no room to move rests at
  // the minimum.
  v = minimum < top ? std::clamp(v, minimum, top) : minimum;
  // A stepped bar snaps to the nearest stop: with bounds 0 and 100 and 4 steps, 47 is step 2 (47 *
  // 5 / 100 = 2.35) and becomes 40.
  if (scroll_flags & scroll_stepped) v = std::clamp(value_of_step(step_of(v)), minimum, maximum);
  return v;
}

bool ScrollbarControl::value_set(int v, bool notify) {
  v = clamped(v);
  // An unchanged value sends no notice, so an owner that sets the same value again from its
  // scroll_notify does not start a loop.
  if (v == value) return false;
  value = v;
  invalidate();
  if (notify) scroll_notify_send();
  return true;
}

void ScrollbarControl::range_set(int new_minimum, int new_maximum) {
  // A minimum above the maximum is pulled down to it, which leaves a range of one value.
  if (new_minimum > new_maximum) new_minimum = new_maximum;
  if (new_minimum == minimum && new_maximum == maximum) return;
  minimum = new_minimum;
  maximum = new_maximum;
  if (page_size > range()) page_size = range();
  invalidate();
}

void ScrollbarControl::configure(int new_minimum, int new_maximum, int new_page_size, int new_value) {
  if (new_minimum > new_maximum) new_minimum = new_maximum;
  int new_range = new_maximum - new_minimum + 1;
  // The page is limited first: since it is at most the whole range, the upper bound for the value
  // on the next line cannot fall below the minimum. Bounds 0 and 99 with a page of 10 let the
  // value reach 90.
  new_page_size = std::clamp(new_page_size, 1, new_range);
  new_value = std::clamp(new_value, new_minimum, new_maximum - new_page_size + 1);
  if (new_minimum == minimum && new_maximum == maximum && new_page_size == page_size && new_value == value) return;
  page_size = new_page_size;
  minimum = new_minimum;
  maximum = new_maximum;
  if (is_shown()) invalidate();
  if (new_value != value) {
    value = new_value;
    // A bar that is not shown takes the new value without a notice.
    if (is_shown()) scroll_notify_send();
  }
}

void ScrollbarControl::page_size_set(int size, bool recompute) {
  // A negative size passes unclamped and means no page size: the page step then comes from the
  // range and the thumb length from the breadth of the track.
  if (size >= 0) size = std::clamp(size, 1, range());
  if (size == page_size) return;
  page_size = size;
  if (recompute) page_step_get();
  invalidate();
}

void ScrollbarControl::page_step_get() {
  // Stores both steps and returns nothing. A page of 50 gives a page step of 49, so one unit stays
  // in view from page to page, and a line step of 4.
  page_step = std::max(1, page_size < 0 ? range() / 10 : page_size - 1);
  line_step = std::max(1, page_step / 10);
}

void ScrollbarControl::steps_set(int n) {
  if (n < 1) {
    scroll_flags &= ~(scroll_stepped | scroll_track_jumps);
    steps = 0;
    page_step_get();
  } else {
    scroll_flags |= scroll_stepped | scroll_track_jumps;
    steps = n;
    // n stops between the ends make n + 1 intervals. With range() at 100 and n = 4 the share is
    // 20, so a line moves 20 and a page 40.
    double share = static_cast<double>(range()) / (n + 1);
    line_step = std::max(1, static_cast<int>(share < 0 ? std::floor(share - 0.5) : std::floor(share + 0.5)));
    page_step = std::max(1, 2 * line_step);
  }
  transparency_update();
}

void ScrollbarControl::transparency_update() {
  // Derived from two settings, so it has to be worked out again after either changes; steps_set
  // does that for the stepped flag.
  if ((scroll_flags & scroll_stepped) || thumb_breadth < 1.0f) flags |= control_transparent;
  else flags &= ~control_transparent;
}

void ScrollbarControl::vertical_set(bool vertical) {
  if (vertical == is_vertical()) return;
  if (vertical) {
    scroll_flags &= ~scroll_horizontal;
    flags |= control_fills_row_height;
  } else {
    scroll_flags |= scroll_horizontal;
    flags &= ~control_fills_row_height;
  }
  invalidate();
}

// low must not be above high, as std::clamp demands.
void ScrollbarControl::value_keep_within(int low, int high) { value_set(std::clamp(value, low, high), true); }

int ScrollbarControl::step_of(int v) const {
  // Equal bounds would divide by zero below.
  if (maximum == minimum) return 0;
  return static_cast<int>(std::lround(static_cast<double>(v - minimum) * (steps + 1) / (maximum - minimum)));
}

int ScrollbarControl::value_of_step(int step) const {
  return static_cast<int>(std::lround(static_cast<double>(maximum - minimum) * step / (steps + 1))) + minimum;
}

// A step beyond either end is brought back by the clamping in value_set.
void ScrollbarControl::step_move(int delta) { value_set(value_of_step(step_of(value) + delta), true); }

// ---- actions and notifications ----

bool ScrollbarControl::scroll_query_send(int code) {
  Control* o = owner();
  return o && o->scroll_query(reinterpret_cast<ControlArg>(this), code);
}

void ScrollbarControl::scroll_notify_send() {
  if (Control* o = owner()) o->scroll_notify(reinterpret_cast<ControlArg>(this), value);
  if (!window) return;
  // Without the hook no bar counts as a frame bar, and the notice goes to control_scrolled.
  int frame = scrollbar_window_hooks.frame_bar_kind ? scrollbar_window_hooks.frame_bar_kind(window, this) : 0;
  if (frame != 0) {
    if (scrollbar_window_hooks.scrollbar_scrolled) scrollbar_window_hooks.scrollbar_scrolled(window, frame == 1, value);
  } else if (scrollbar_window_hooks.control_scrolled) {
    scrollbar_window_hooks.control_scrolled(window, this, value);
  }
}

void ScrollbarControl::line_back() {
  if (scroll_query_send(scroll_line_back)) return;
  // Moving by stops reaches the neighbouring stop however line_step was rounded.
  if (scroll_flags & scroll_stepped) step_move(-1);
  else value_set(value - line_step, true);
}

void ScrollbarControl::line_forward() {
  if (scroll_query_send(scroll_line_forward)) return;
  if (scroll_flags & scroll_stepped) step_move(1);
  else value_set(value + line_step, true);
}

void ScrollbarControl::page_back() {
  if (!scroll_query_send(scroll_page_back)) value_set(value - page_step, true);
}

void ScrollbarControl::page_forward() {
  if (!scroll_query_send(scroll_page_forward)) value_set(value + page_step, true);
}

void ScrollbarControl::pages_back() {
  if (!scroll_query_send(scroll_pages_back)) value_set(value - 5 * page_step, true);
}

void ScrollbarControl::pages_forward() {
  if (!scroll_query_send(scroll_pages_forward)) value_set(value + 5 * page_step, true);
}

// The jumps to either end do not ask the owner, unlike the line and page actions. The thumb falls
// to the default, so releasing it does nothing more.
void ScrollbarControl::part_action(int code) {
  switch (code) {
    case scroll_line_back: line_back(); break;
    case scroll_line_forward: line_forward(); break;
    case scroll_page_back: page_back(); break;
    case scroll_page_forward: page_forward(); break;
    case scroll_pages_back: pages_back(); break;
    case scroll_pages_forward: pages_forward(); break;
    case scroll_to_minimum: value_set(minimum, true); break;
    case scroll_to_maximum: value_set(maximum, true); break;
    default: break;
  }
}

// ---- geometry ----

int ScrollbarControl::thickness_get() {
  if (thickness != 0.0f) return units_to_pixels_int(thickness, window);
  return scrollbar_size_get();
}

int ScrollbarControl::width_maximum_get() { return is_vertical() ? scrollbar_size_get() : INT_MAX; }

int ScrollbarControl::width_preferred_get() { return scrollbar_size_get() * (is_vertical() ? 1 : 3); }

void ScrollbarControl::client_rect_calc() {
  Control::client_rect_calc();
  Rect r = inner_rect;
  // Rectangles include their right and bottom edges, so -1 against 0 is empty and no point hits
  // it.
  Rect none(0, 0, -1, -1);
  if (!is_visible() || r.right < r.left || r.bottom < r.top) {
    arrow1_rect = arrow2_rect = track_rect = none;
    return;
  }
  if (scroll_flags & scroll_no_arrows) {
    arrow1_rect = arrow2_rect = none;
    track_rect = r;
    return;
  }
  bool vertical = is_vertical();
  int breadth = vertical ? r.right - r.left + 1 : r.bottom - r.top + 1;
  int a = (scroll_flags & scroll_half_arrows) ? std::max(1, (breadth + 1) / 2) : breadth;
  int start = vertical ? r.top : r.left;
  int end = vertical ? r.bottom : r.right;
  // On a bar too short for two full arrows they meet at the centre. With breadth 16 and pixels 0
  // to 19, the arrows cover 0 to 9 and 10 to 19, and the track runs from 16 to 3, which is empty.
  // With pixels 0 to 99 the track is 16 to 83.
  int centre = (start + end) / 2;
  int a1_end = std::min(start + a - 1, centre);
  int a2_start = std::max(end - a + 1, centre + 1);
  arrow1_rect = arrow2_rect = track_rect = r;
  if (vertical) {
    arrow1_rect.bottom = a1_end;
    arrow2_rect.top = a2_start;
    track_rect.top = start + a;
    track_rect.bottom = end - a;
  } else {
    arrow1_rect.right = a1_end;
    arrow2_rect.left = a2_start;
    track_rect.left = start + a;
    track_rect.right = end - a;
  }
}

void ScrollbarControl::thumb_geometry(const Rect& track, int& offset, int& length) {
  bool vertical = is_vertical();
  int along = vertical ? track.bottom - track.top + 1 : track.right - track.left + 1;
  int breadth = vertical ? track.right - track.left + 1 : track.bottom - track.top + 1;
  double len;
  if (page_size < 0) {
    len = std::round(breadth * static_cast<double>(thumb_length_factor));
  } else {
    len = static_cast<double>(page_size) * along / range();
    // The lower limit keeps the thumb large enough to grab when the range is huge; the cap below
    // keeps it inside a short track.
    len = std::max(len, static_cast<double>(units_to_pixels_int(0.8, window)));
  }
  length = std::min(static_cast<int>(std::lround(len)), along);
  // At least 1, as it is the divisor below when the page covers the whole range.
  int positions = std::max(1, page_size < 0 ? maximum - minimum : range() - page_size);
  // The last position is set directly, so integer division cannot leave a gap at the end of the
  // track. Elsewhere the offset is proportional: a track of 200 with a thumb of 20, value 45 from
  // minimum 0 and 90 positions gives 180 * 45 / 90 = 90.
  if (value >= effective_maximum()) {
    offset = along - length;
  } else {
    int64_t o = static_cast<int64_t>(along - length) * (value - minimum) / positions;
    offset = static_cast<int>(std::clamp<int64_t>(o, 0, std::max(0, along - length)));
  }
}

int ScrollbarControl::value_at_point(int x, int y) {
  bool vertical = is_vertical();
  int t = vertical ? track_rect.bottom - track_rect.top + 1 : track_rect.right - track_rect.left + 1;
  // An empty track has no positions, so the current value stands.
  if (t < 1) return value;
  int pos = vertical ? y - track_rect.top : x - track_rect.left;
  // A 64-bit product: ranges of millions of rows times hundreds of pixels.
  int64_t v = minimum + static_cast<int64_t>(range()) * pos / t;
  return static_cast<int>(std::clamp<int64_t>(v, minimum, maximum));
}

int ScrollbarControl::part_at(const Point& p, int modifiers) {
  bool shift = modifiers & modifier_shift;
  bool ctrl = modifiers & modifier_ctrl;
  auto inside = [&](const Rect& r) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; };
  // On the arrows Ctrl wins over Shift; on the track only Shift counts.
  if (inside(arrow1_rect)) return ctrl ? scroll_to_minimum : shift ? scroll_page_back : scroll_line_back;
  if (inside(arrow2_rect)) return ctrl ? scroll_to_maximum : shift ? scroll_page_forward : scroll_line_forward;
  if (!inside(track_rect)) return scroll_none;
  int offset, length;
  thumb_geometry(track_rect, offset, length);
  int pos = is_vertical() ? p.y - track_rect.top : p.x - track_rect.left;
  // With offset 90 and length 20, position 89 is before the thumb, 90 to 109 are on it and 110 is
  // after it.
  if (pos < offset) return shift ? scroll_pages_back : scroll_page_back;
  if (pos >= offset + length) return shift ? scroll_pages_forward : scroll_page_forward;
  return scroll_thumb;
}

// ---- operations ----

void ScrollbarControl::value_get(Var& out) { out.int_set(value); }

bool ScrollbarControl::value_is_default() { return default_value.to_int() == value; }

bool ScrollbarControl::value_set(const Var& v) {
  // Always asks for a notice, and the result is true even when the value did not change.
  value_set(v.to_int(), true);
  return true;
}

bool ScrollbarControl::key_down(int key, int modifiers) {
  // Alt combinations are left unhandled for others.
  if (modifiers & modifier_alt) return false;
  bool plain = !(modifiers & (modifier_shift | modifier_ctrl));
  switch (key) {
    case key_home:
      // With Shift or Ctrl the key is still taken, but nothing moves.
      if (plain) value_set(minimum, true);
      return true;
    case key_end:
      // clamped() lowers this to effective_maximum() where that is smaller.
      if (plain) value_set(maximum, true);
      return true;
    case key_page_up:
      if (plain) page_back();
      else value_set(minimum, true);
      return true;
    case key_page_down:
      if (plain) page_forward();
      else value_set(maximum, true);
      return true;
    case key_arrow_up:
    case key_arrow_left:
      if (plain) line_back();
      else page_back();
      return true;
    case key_arrow_down:
    case key_arrow_right:
      if (plain) line_forward();
      else page_forward();
      return true;
    default:
      return false;
  }
}

bool ScrollbarControl::wheel(int x, int y, double delta) {
  if (!is_visible_enabled()) return false;
  // The inequality works as an exclusive or: the reversed flag flips the direction.
  bool forward = (delta > 0) != ((scroll_flags & scroll_wheel_reversed) != 0);
  if (scroll_query_send(forward ? scroll_wheel_forward : scroll_wheel_back)) return true;
  wheel_move(forward, std::fabs(delta));
  return true;
}

void ScrollbarControl::wheel_move(bool forward, double notches) {
  // One stop a call, whatever the number of notches.
  if (scroll_flags & scroll_stepped) {
    step_move(forward ? 1 : -1);
    return;
  }
  double factor;
  // The odd modes multiply by the wheel's line count: in mode 3 with line_step 2 and 3 lines, one
  // notch moves 6 and half a notch 3. An unknown mode moves nothing.
  switch (wheel_mode) {
    case 0: factor = 1; break;
    case 1: factor = wheel_scroll_lines(); break;
    case 2: factor = line_step; break;
    case 3: factor = static_cast<double>(line_step) * wheel_scroll_lines(); break;
    case 4: factor = page_step; break;
    case 5: factor = static_cast<double>(page_step) * wheel_scroll_lines(); break;
    default: return;
  }
  double amount = notches * factor * (forward ? 1 : -1);
  value_set(value + static_cast<int>(std::lround(amount)), true);
}

bool ScrollbarControl::hwheel(int x, int y, double delta, int keys) {
  if (!is_visible_enabled() || is_vertical()) return false;
  if (delta > 0) line_forward();
  else line_back();
  return true;
}

void ScrollbarControl::entries_clear() {
  // Written directly and not through value_set, so nobody is notified.
  value = minimum = maximum = 0;
  page_size = -1;
  invalidate();
}

void ScrollbarControl::debug_info_append(String& out) {
  bool scrollable = page_size < 0 ? minimum < maximum : page_size < range();
  out.append_format("Value: %d\r\nRange: %d-%d\r\nButton size: %d\r\nLine/page distance: %d/%d\r\nScrollable: %d",
                    value, minimum, maximum, page_size, line_step, page_step, scrollable ? 1 : 0);
}

// ---- mouse ----

bool ScrollbarControl::mouse_left_down(int x, int y, int keys) {
  if (flags & control_disabled) {
    sound_play_error();
    return false;
  }
  bool shift = keys & input_shift;
  bool ctrl = keys & input_ctrl;
  if ((keys & input_alt) || async_key_down(VK_MENU) || (shift && ctrl)) {
    sound_play_error();
    return true;
  }
  if (!is_scrollable()) return true;
  press_x = x;
  press_y = y;
  press_tick = tick_now();
  // Ends a press whose release never arrived. It must come before the new part is stored, because
  // it clears pressed_part and the tick bit.
  press_end();
  int part = part_at(Point(x, y), (shift ? modifier_shift : 0) | (ctrl ? modifier_ctrl : 0));
  if (part == scroll_thumb) {
    int offset, length;
    thumb_geometry(track_rect, offset, length);
    // Where on the thumb it was grabbed, so the first move does not make it jump: a press at 97 on
    // a thumb starting at 90 keeps 7.
    drag_offset = (is_vertical() ? y - track_rect.top : x - track_rect.left) - offset;
  } else if ((part == scroll_page_back || part == scroll_page_forward) && (scroll_flags & scroll_track_jumps)) {
    point_jump(x, y);
    return true;
  }
  if (part == scroll_none || part > scroll_to_maximum) return true;
  pressed_part = part;
  invalidate();
  // Fresh means the press has not acted yet. The action comes with the release, or with the first
  // repeat, which clears the mark.
  scroll_flags |= scroll_press_fresh;
  press_state_set(scroll_press_ticks);
  // The window's focus and tick routing take the press from here.
  return true;
}

bool ScrollbarControl::mouse_move(int x, int y, int keys) {
  if (flags & control_disabled) return false;
  if (!(keys & input_left_button)) {
    // The button is up though no release was seen here, so the press ends now.
    if (pressed_part) press_end();
    return true;
  }
  if (pressed_part != scroll_thumb) return true;
  bool vertical = is_vertical();
  int along = vertical ? track_rect.bottom - track_rect.top + 1 : track_rect.right - track_rect.left + 1;
  int breadth = vertical ? track_rect.right - track_rect.left + 1 : track_rect.bottom - track_rect.top + 1;
  // With a page size the whole track stands for the range, in step with thumb_geometry: for a
  // range of 100 on 200 pixels, position 100 gives 50, and 50 puts a thumb of 20 back at 180 * 50
  // / 90 = 100.
  int movable = page_size < 0 ? along - breadth : along;
  if (movable > 0) {
    int pos = (vertical ? y - track_rect.top : x - track_rect.left) - drag_offset;
    int64_t v = minimum + static_cast<int64_t>(range()) * pos / movable;
    // Far outside the track the 64-bit result may not fit an int; value_set then brings it into
    // range.
    v = std::clamp<int64_t>(v, INT_MIN, INT_MAX);
    // Paints at once, as paint messages would otherwise wait until the queue has nothing else and
    // the picture would trail the drag.
    if (value_set(static_cast<int>(v), true) && window && window->hwnd) UpdateWindow(window->hwnd);
  }
  return true;
}

bool ScrollbarControl::mouse_left_up(int x, int y, int keys) {
  if (!pressed_part) return false;
  if (scroll_flags & scroll_press_fresh) {
    scroll_flags &= ~scroll_press_fresh;
    HDC screen = GetDC(nullptr);
    // A tenth of an inch, 9 pixels at 96 dpi: a pointer that moved further on either axis cancels
    // the action.
    int threshold = GetDeviceCaps(screen, LOGPIXELSX) / 10;
    ReleaseDC(nullptr, screen);
    if (std::abs(x - press_x) <= threshold && std::abs(y - press_y) <= threshold) part_action(pressed_part);
  }
  press_end();
  return true;
}

void ScrollbarControl::press_end() {
  press_state_clear(scroll_press_ticks);
  // Without a press only the tick bit is cleared, so repeated calls post the command once.
  if (!pressed_part) return;
  pressed_part = 0;
  invalidate();
  if (window) window->command_post(command_scroll_press_ended);
}

void ScrollbarControl::focus_changed(bool gained) {
  if (gained) {
    blink_tick = tick_now();
    press_state_set(scroll_blink_ticks);
    return;
  }
  press_end();
  scroll_flags &= ~scroll_thumb_highlighted;
  invalidate();
}

void ScrollbarControl::tick() {
  if (press_state & scroll_hover_ticks) {
    // States 0 and 1 are at rest. Otherwise hover_factor is called for its side effect: it settles
    // the state once the fade's time is up.
    if (hover_state == 0 || hover_state == 1) press_state_clear(scroll_hover_ticks);
    else hover_factor();
    invalidate();
  }
  if (press_state & scroll_blink_ticks) {
    if (!has_focus()) {
      press_state_clear(scroll_blink_ticks);
    } else if (static_cast<int32_t>(tick_now() - blink_tick) >= scroll_blink_ms) {
      blink_tick = tick_now();
      scroll_flags ^= scroll_thumb_highlighted;
      invalidate();
    }
  }
  if (press_state & scroll_press_ticks) press_tick_run();
}

// The pointer in the bar's coordinates; false without a window or when the
// system cannot tell.
bool ScrollbarControl::pointer_get(Point& p) {
  if (!window || !window->hwnd) return false;
  Point screen;
  if (!input_cursor_pos(&screen)) return false;
  POINT client{screen.x, screen.y};
  ScreenToClient(window->hwnd, &client);
  // Screen pixels became client pixels above; now they become the window's logical units and then
  // the bar's own, which part_at and mouse_move work in.
  p = input_point_to_logical(window, Point(client.x, client.y));
  window->control_point(this, p);
  return true;
}

void ScrollbarControl::press_tick_run() {
  if (!pressed_part) {
    press_state_clear(scroll_press_ticks);
    return;
  }
  // Asks for the button's state directly, so the press ends even when the release message went
  // elsewhere.
  if (!async_key_down(VK_LBUTTON)) {
    press_end();
    return;
  }
  int modifiers = (async_key_down(VK_SHIFT) ? modifier_shift : 0) | (async_key_down(VK_CONTROL) ? modifier_ctrl : 0);
  Point p;
  bool pointer_known = pointer_get(p);
  if (pressed_part == scroll_thumb) {
    // The drag follows the pointer even when no move message comes.
    if (pointer_known) mouse_move(p.x, p.y, input_left_button | modifiers);
    return;
  }
  if (ticks_since(press_tick) <= scroll_repeat_delay_ms) return;
  // Repeats only while the pointer is still on the pressed part. Paging stops once the thumb
  // arrives under it, and also while Shift turns the part into another code.
  if (pointer_known && part_at(p, modifiers) != pressed_part) return;
  part_action(pressed_part);
  // The press has acted by now, so the release must not add one more step.
  scroll_flags &= ~scroll_press_fresh;
}

// ---- hover ----

void ScrollbarControl::hot_set(int8_t on) {
  Control::hot_set(on);
  if (on) {
    // The states run 0 (off), 2 (fading in), 1 (full), 3 (fading out). A fade in starts only from
    // 0 or 3, so a repeated call does not restart it.
    if ((flags & control_disabled) || (hover_state != 0 && hover_state != 3)) return;
    hover_state = 2;
  } else {
    if (hover_state != 1 && hover_state != 2) return;
    hover_state = 3;
  }
  hover_tick = tick_now();
  press_state_set(scroll_hover_ticks);
  invalidate();
}

double ScrollbarControl::hover_factor() {
  if (hover_state == 1) return 1.0;
  if (hover_state != 2 && hover_state != 3) return 0.0;
  double elapsed = static_cast<int32_t>(tick_now() - hover_tick);
  // Fading in takes 180 ms and fading out 250: 90 ms into the first gives 0.5, 100 ms into the
  // second 1 - 0.4 = 0.6.
  double x = hover_state == 2 ? elapsed / 180.0 : elapsed * 0.004;
  if (x < 0 || x > 1) {
    hover_state = hover_state == 2 ? 1 : 0;
    press_state_clear(scroll_hover_ticks);
    return hover_state == 1 ? 1.0 : 0.0;
  }
  return hover_state == 2 ? x : 1 - x;
}
