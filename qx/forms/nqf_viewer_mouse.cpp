// NQFViewer (nqf_viewer.h): selecting with the mouse: the press sets the
// anchor, moves and ticks move the caret (scrolling when the pointer leaves
// the view), the release keeps or drops the selection, a double click
// selects a word.
#include <windows.h>

#include <cmath>

#include "qx/controls/form_window.h"
#include "qx/forms/nqf_viewer.h"
#include "qx/system/busy_state.h"
#include "qx/system/ticks.h"
#include "qx/window/input_hooks.h"
#include "qx/window/keyboard_input.h"

void NQFViewer::drag_end() {
  if (!selecting) return;
  selecting = false;
  if (window && window_capture_holder() == this) window_capture_release();
  tick_leave();
}

bool NQFViewer::point_hit(int x, int y) { return selecting || Control::point_hit(x, y); }

bool NQFViewer::mouse_left_down(int x, int y, int) {
  if (!rendition || !view_rect().contains(Point(x, y))) return false;
  press_time = 0;
  const Point p = layout_point(x, y);
  switch (selection_mode) {
    case nqf_select_rectangle: anchor = caret = p; break;
    case nqf_select_block: anchor = caret = Point(0, p.y); break;
    default: {
      NQFViewerPosition hit;
      if (!position_at(p, draw_hit_forward, hit) && !position_at(p, draw_hit_backward, hit)) {
        deselect();
        return true;
      }
      anchor_position = caret_position = hit;
      DrawPosition d;
      position_resolve(hit, d);
      anchor = caret = Point(hit.x, d.item->rect.top);
      break;
    }
  }
  has_selection = true;
  selecting = true;
  if (window) window->focus_to(this, true);
  window_capture_take();
  tick_join();
  press_time = input_message_time();
  invalidate();
  return true;
}

void NQFViewer::caret_move(const Point& p) {
  switch (selection_mode) {
    case nqf_select_rectangle:
      if (p == caret) return;
      caret = p;
      break;
    case nqf_select_block:
      if (p.y == caret.y) return;
      caret = Point(0, p.y);
      break;
    default: {
      // A position of a replaced or shortened rendition ends the drag.
      DrawPosition a;
      if (!position_resolve(anchor_position, a)) {
        drag_end();
        return;
      }
      // Towards the anchor: the hit at or after the point above it (or left
      // of it on its line), at or before the point below it.
      const bool on_anchor_line = p.y >= a.item->rect.top && p.y <= a.item->rect.bottom;
      const bool before = p.y < a.item->rect.top || (on_anchor_line && p.x < anchor.x);
      NQFViewerPosition hit;
      if (!position_at(p, before ? draw_hit_forward : draw_hit_backward, hit)) return;
      DrawPosition d;
      position_resolve(hit, d);
      caret_position = hit;
      caret = Point(hit.x, d.item->rect.top);
      break;
    }
  }
  invalidate();
}

bool NQFViewer::mouse_move(int x, int y, int keys) {
  if (!selecting) return false;
  if (!rendition) {
    drag_end();
    return true;
  }
  if (!(keys & input_left_button)) {
    drag_end();
    return true;
  }
  caret_move(layout_point(x, y));
  return true;
}

bool NQFViewer::mouse_left_up(int, int, int) {
  if (!selecting) return false;
  drag_end();
  if (!rendition) return true;
  const double dx = caret.x - anchor.x, dy = caret.y - anchor.y;
  const bool far_enough = std::sqrt(dx * dx + dy * dy) > nqf_viewer_drag_min_units;
  const bool long_enough = input_message_time() - press_time >= nqf_viewer_quick_click_ms;
  if (!far_enough || !long_enough) deselect();
  return true;
}

bool NQFViewer::mouse_left_double(int x, int y, int) {
  if (!rendition || selection_mode != nqf_select_character || !view_rect().contains(Point(x, y))) return false;
  drag_end();
  NQFViewerPosition hit;
  DrawPosition at, start, end;
  if (!position_at(layout_point(x, y), draw_hit_forward, hit) || !position_resolve(hit, at) ||
      !rendition->word_bounds(at, start, end))
    return true;
  anchor_position.item = caret_position.item = hit.item;
  anchor_position.offset = start.index;
  anchor_position.x = start.item->rect.left + start.offset;
  caret_position.offset = end.index;
  caret_position.x = end.item->rect.left + end.offset;
  anchor = Point(anchor_position.x, start.item->rect.top);
  caret = Point(caret_position.x, end.item->rect.top);
  has_selection = true;
  invalidate();
  return true;
}

// While dragging: one step up or down when the pointer is above or below
// the view; the drag ends when the button is up.
void NQFViewer::tick() {
  if (!selecting) {
    tick_leave();
    return;
  }
  if (!rendition || !async_key_down(VK_LBUTTON)) {
    drag_end();
    return;
  }
  if (!window || !window->hwnd) return;
  Point screen;
  if (!input_cursor_pos(&screen)) return;
  POINT client{screen.x, screen.y};
  ScreenToClient(window->hwnd, &client);
  Point p = input_point_to_logical(window, Point(client.x, client.y));
  window->control_point(this, p);
  const Rect v = view_rect();
  if (p.y < v.top)
    scrollbar.line_back();
  else if (p.y > v.bottom)
    scrollbar.line_forward();
  else
    return;
  caret_move(layout_point(p.x, p.y < v.top ? v.top : v.bottom));
}
