// Control: the mouse on the base level: presence (inside, leave), the
// subcontrol under a point, the cursor, and the default middle and right
// clicks.
#include "qx/controls/balloon_request.h"
#include "qx/controls/control.h"
#include "qx/controls/form_window.h"
#include "qx/window/keyboard_input.h"

namespace {

// A move that was replayed, not made by the mouse: no balloon help.
constexpr int move_replayed = 0x800;

Point in_space(const Control* c, int x, int y) {
  Point p(x, y);
  if (c->window) c->window->control_point(c, p);
  return p;
}

}  // namespace

bool Control::mouse_move_dispatch(int x, int y, int keys) {
  // Step 1: a control that ignores the mouse or has no window takes nothing.
  if ((flags2 & control2_ignores_mouse) || !window) return false;
  // Step 2: entering.
  bool entered = !(flags & control_mouse_inside);
  if (entered) {
    mouse_inside_set(true);
    if (!(keys & move_replayed) || (flags2 & control2_balloon_every_move)) flags |= control_balloon_armed;
    bool keeps = balloon_help_hooks.flags && (balloon_help_hooks.flags() & balloon_stays_on_move);
    if (!keeps && !balloon_keep && balloon_help_hooks.is_shown && balloon_help_hooks.is_shown() &&
        balloon_help_hooks.hide)
      balloon_help_hooks.hide();
    bool was = (flags & control_inactive_look) != 0;
    inactive_look_update(false);
    if (was != ((flags & control_inactive_look) != 0) || (flags & control_repaint_on_hover)) invalidate();
    mouse_enter(x, y, keys);
    if (!control_is_alive(this)) return false;
  }
  // Step 3: the control itself, else its subcontrols under the point.
  bool sub_had_mouse = false;
  bool sub_took = false;
  if (!mouse_move(x, y, keys)) {
    if (!control_is_alive(this)) return false;
    int cursor;
    for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) {
      if (!sub->is_visible()) continue;
      if (sub->rect_contains(in_space(sub, x, y))) {
        sub_had_mouse = true;
        if (sub->mouse_move_dispatch(x, y, keys)) sub_took = true;
      } else {
        sub->mouse_leave_dispatch();
      }
      if (!control_is_alive(this)) return false;
    }
  }
  // Step 4: the cursor of an own unclipped window.
  if (!sub_had_mouse && !is_hidden() && unclipped_in_chain()) {
    Control* holder = window_capture_find();
    (holder ? holder : this)->cursor_update(in_space(this, x, y));
  }
  // Step 5: balloon help for a control just entered.
  if (keys & move_replayed) return false;
  if (sub_took) return true;
  if (entered || (flags2 & control2_balloon_every_move)) return control_balloon_try(this, x, y);
  return false;
}

bool Control::mouse_leave_dispatch() {
  if (!(flags & control_mouse_inside)) return false;
  mouse_inside_set(false);
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) sub->mouse_leave_dispatch();
  mouse_leave();
  if (!control_is_alive(this)) return true;
  bool was = (flags & control_inactive_look) != 0;
  inactive_look_update(true);
  if (was != ((flags & control_inactive_look) != 0) || (flags & control_repaint_on_hover)) invalidate();
  return true;
}

Control* Control::subcontrol_under_point(const Point& p) {
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor))
    if (sub->rect_contains(p)) return sub;
  return nullptr;
}

Control* Control::subcontrol_at_point(const Point& p) {
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) {
    if (!sub->is_visible()) continue;
    if (sub->point_hit(p.x, p.y)) return sub;
    if (Control* deeper = sub->subcontrol_at_point(p)) return deeper;
  }
  return nullptr;
}

bool Control::cursor_dispatch(const Point& p) {
  if (point_hit(p.x, p.y) && cursor_update(p)) return true;
  int cursor_index;
  for (Control* sub = subcontrol_first(cursor_index); sub; sub = subcontrol_next(cursor_index))
    if (sub->point_hit(p.x, p.y) && sub->cursor_update(p)) return true;
  return false;
}

bool Control::cursor_update(const Point& p) {
  if (flags & control_disabled) {
    SetCursor(LoadCursor(nullptr, IDC_NO));
    return true;
  }
  if (!cursor) return false;
  SetCursor(cursor);
  return true;
}

HCURSOR Control::cursor_set(HCURSOR new_cursor) {
  HCURSOR previous = cursor;
  cursor = new_cursor;
  if (previous != new_cursor) cursor_changed();
  return previous;
}

bool Control::middle_click_default(int x, int y, int keys) {
  for (Control* o = owner(); o; o = o->owner()) {
    if (o->subcontrol_middle_click(reinterpret_cast<ControlArg>(this), x, y, keys)) return true;
    if (!control_is_alive(this)) return false;
  }
  return mouse_middle_click(x, y, keys);
}

bool Control::right_click_default(int x, int y, int keys) {
  // Steps 1 and 2: the control's own right click; modifiers end it.
  if (!(flags & control_disabled)) {
    if (mouse_right_click(x, y, keys)) return true;
    if (!control_is_alive(this)) return false;
  }
  if (keys & input_modifier_mask) return false;
  // Step 3: the deepest control under the point.
  Point p = in_space(this, x, y);
  Control* found = this;
  for (int depth = 0; depth < 64; ++depth) {
    Control* next = found->subcontrol_under_point(p);
    if (!next) break;
    found = next;
  }
  // Step 4: it, or its owner when it cannot, takes the focus.
  if (!(found->flags & control_disabled) && !(found->flags & control_click_keeps_focus)) {
    Control* taker = found;
    if ((taker->flags & control_unfocusable) && taker->owner()) taker = taker->owner();
    taker->focus_set(true);
    if (!control_is_alive(this) || !control_is_alive(found)) return true;
  }
  // Step 5: the owner or the found control take the click, else the menu.
  Control* o = owner();
  if (o && o->subcontrol_right_click(reinterpret_cast<ControlArg>(found), x, y)) return true;
  if (found != this && found->mouse_right_click(x, y, keys)) return true;
  if (!control_is_alive(found)) return true;
  return found->context_menu_popup(Rect(x, y, INT_MIN, INT_MIN), 0);
}
