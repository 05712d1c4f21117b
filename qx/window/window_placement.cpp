// WindowPlacement: its reset and setters, the placement rectangle of a
// window and placing the window there.
#include "qx/window/window_placement.h"

#include <windows.h>

#include <cmath>

#include "qx/system/display_metrics.h"
#include "qx/window/window_base.h"
#include "qx/window/window_position.h"

// Turns a stored placement choice into an inclusive screen rectangle and puts a window there. The
// setters record a kind with its fields; rect_compute later derives the rectangle from them and
// from the window's monitor without moving anything, and apply moves the window to it. A saved
// text goes to the window's position_apply instead, and a refusal switches the placement to a size
// in character units. Moving and arranging can run handlers that destroy the window, so apply
// checks is_alive after those steps.
void WindowPlacement::reset() {
  kind = kind_none;
  maximum = Size(INT_MAX, INT_MAX);
  maximize = false;
  size = Size(GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2);
}

bool WindowPlacement::saved_text_set(const String& text) {
  if (text.length <= 0) return false;
  kind = kind_saved_text;
  saved_text = text;
  return true;
}

// ---- placing a window ----

// Kind 2 fractions apply to a work area of at least this size.
constexpr int32_t fraction_base_width = 1280;
constexpr int32_t fraction_base_height = 1024;

// Relative flags of a kind 4 rectangle: the owner's side it touches. None
// set: the rectangle is relative to the work area's top-left corner.
enum PlacementRelative : uint8_t {
  placement_left_of_owner = 0x1,
  placement_right_of_owner = 0x2,
  placement_above_owner = 0x4,
  placement_below_owner = 0x8,
};

namespace {

// Win32 gives exclusive right and bottom edges, so one is taken off each: left 100 and right 500
// become 100 to 499, width 400. Without a handle the result is the empty rectangle 0, 0, -1, -1.
Rect screen_rect(const WindowBase& w) {
  RECT r{};
  if (w.hwnd) GetWindowRect(w.hwnd, &r);
  return Rect(r.left, r.top, r.right - 1, r.bottom - 1);
}

Rect work_area_of(const WindowBase& w) { return monitor_work_area_for_rect(screen_rect(w)); }

void move_to(WindowBase& w, const Rect& r) {
  if (w.hwnd) MoveWindow(w.hwnd, r.left, r.top, r.width(), r.height(), TRUE);
}

// A kind 4 rectangle of the given size next to the owner by the flags.
Rect rect_relative(const WindowPlacement& p, WindowBase& w, const Rect& work) {
  Rect r = p.rect;
  WindowBase* owner = w.owner && WindowBase::is_alive(w.owner) && w.owner->hwnd ? w.owner : nullptr;
  // An owner without side flags still serves as the base, through its top-left corner; the work
  // area's corner is used when no live owner with a handle exists.
  if (!owner || !(p.relative_flags & 0xF)) {
    Point base = owner ? screen_rect(*owner).top_left() : work.top_left();
    r.offset(base.x, base.y);
    return r;
  }
  Rect o = screen_rect(*owner);
  int width = r.width(), height = r.height();
  int left = o.left + r.left, top = o.top + r.top;
  // Each flag replaces one coordinate, and a coordinate without a flag stays an offset from the
  // owner. An owner from 500 to 899 puts a 200 wide window at 300 on its left or 900 on its right,
  // touching without overlap.
  if (p.relative_flags & placement_left_of_owner) left = o.left - width;
  if (p.relative_flags & placement_right_of_owner) left = o.right + 1;
  if (p.relative_flags & placement_above_owner) top = o.top - height;
  if (p.relative_flags & placement_below_owner) top = o.bottom + 1;
  return Rect::from_xywh(left, top, width, height);
}

}  // namespace

void WindowPlacement::client_size_set(const Size& client, WindowBase& window) {
  Rect frame = window.frame_widths_get();
  pixels_set(Size(client.cx + frame.left + frame.right, client.cy + frame.top + frame.bottom));
}

Rect WindowPlacement::rect_compute(WindowBase& window) {
  Rect work = work_area_of(window);
  Size s = size;
  if (kind == kind_rect) s = Size(rect.width(), rect.height());
  if (kind == kind_fractions) {
    Size base(work.width(), work.height());
    // On a 1024 x 768 work area, fractions of 0.5 give 640 x 512, half of the base size rather
    // than half of the monitor.
    base.grow_to(fraction_base_width, fraction_base_height);
    s = Size(static_cast<int32_t>(std::lround(base.cx * fraction_x)),
             static_cast<int32_t>(std::lround(base.cy * fraction_y)));
  } else if (kind == kind_chars) {
    Size unit = window_char_units(window);
    s = Size(static_cast<int32_t>(std::lround(fraction_x * unit.cx)),
             static_cast<int32_t>(std::lround(fraction_y * unit.cy)));
  }
  // The maximum comes last, so it wins where it is smaller than the window's minimum.
  s.grow_to(window.minimum_size);
  s.shrink_to(maximum);
  Rect r;
  switch (kind) {
    case kind_corner:
      r = Rect::from_xywh(rect.left, rect.top, s.cx, s.cy);
      break;
    case kind_rect:
      r = rect_relative(*this, window, work);
      break;
    default:
      // Centred as WindowBase::size_set_centred centres.
      r = Rect::from_xywh(work.left + (work.width() - s.cx) / 2,
                          work.top + (work.height() - s.cy) / 2, s.cx, s.cy);
      break;
  }
  r.fit_inside(work);
  return r;
}

void WindowPlacement::apply(WindowBase& window) {
  if (kind == kind_saved_text) {
    if (window.position_apply(saved_text)) {
      if (maximize && WindowBase::is_alive(&window)) window.maximize_set_guarded(true, maximize_silent);
      return;
    }
    if (!WindowBase::is_alive(&window)) return;
    // This overwrites kind, so later calls of apply use the character size and do not try the text
    // again.
    chars_set(placement_fallback_chars_x, placement_fallback_chars_y);
  }
  if (kind != kind_none) {
    Rect r = rect_compute(window);
    if (window.is_maximized_or_docked()) window.maximize_set_guarded(false, maximize_silent);
    move_to(window, r);
    if (!WindowBase::is_alive(&window)) return;
    if (kind == kind_pixels || kind == kind_fractions || kind == kind_chars) {
      // Arranging may change the size, so centring follows it and uses the size the window then
      // has.
      window.arrange();
      if (!WindowBase::is_alive(&window)) return;
      window.centre();
    } else if (kind == kind_rect) {
      window.arrange();
      if (!WindowBase::is_alive(&window)) return;
      Rect placed = rect_relative(*this, window, work_area_of(window));
      placed.intersect(work_area_of(window));
      if (!placed.is_empty()) move_to(window, placed);
    }
  }
  if (maximize && WindowBase::is_alive(&window)) window.maximize_set_guarded(true, maximize_silent);
}
