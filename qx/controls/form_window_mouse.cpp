// FormWindow: routing of mouse buttons, moves, leaves, wheel turns and
// cursor requests to the hosted controls.
//
// Buttons follow the hit test (the first visible control in list order that
// claims the point and takes the event); moves reach every top-level control
// under the point; wheel turns go to the captured control, the controls
// under the point, then the focus control. Every step re-tests window and
// control after calls into control code and ends quietly when one died.
#include "qx/controls/form_window.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/mouse_input.h"

namespace {

enum class Phase { down, up, click, double_click };

using Hook = bool (FormWindow::*)(Control*, int, int, int);
using Operation = bool (Control::*)(int, int, int);

struct ButtonRoute {
  Hook hooks[4];
  Operation operations[3];  // down, up, double; the click is per button
};

const ButtonRoute routes[3] = {
    {{&FormWindow::left_down_hook, &FormWindow::left_up_hook, &FormWindow::left_click_hook,
      &FormWindow::left_double_hook},
     {&Control::mouse_left_down, &Control::mouse_left_up, &Control::mouse_left_double}},
    {{&FormWindow::right_down_hook, &FormWindow::right_up_hook, &FormWindow::right_click_hook,
      &FormWindow::right_double_hook},
     {&Control::mouse_right_down, &Control::mouse_right_up, &Control::mouse_right_double}},
    {{&FormWindow::middle_down_hook, &FormWindow::middle_up_hook, &FormWindow::middle_click_hook,
      &FormWindow::middle_double_hook},
     {&Control::mouse_middle_down, &Control::mouse_middle_up, &Control::mouse_middle_double}},
};

// The button of an event: the right-button bit (also "right held") first.
int button_of(int flags) {
  if (flags & input_right_button) return mouse_right;
  if (flags & input_middle_button) return mouse_middle;
  return mouse_left;
}

// A control shown in an own unclipped window (or inside one) belongs to the
// window it was put in: the own window's buttons reach it all the same.
bool gone(const FormWindow* w, const Control* c) {
  if (!WindowBase::is_alive(w) || !control_is_alive(c)) return true;
  return c->window != w && !c->unclipped_in_chain();
}

}  // namespace

void FormWindow::control_point(const Control* control, Point& p) const {
  if (control->flags2 & control2_view_fixed)
    point_logical_to_client(p);
  else
    point_scale(p);
}

// ---- buttons ----

bool FormWindow::on_mouse_button(int button, int kind, const Point& p, int flags) {
  return mouse_button_dispatch(p.x, p.y, flags);
}

bool FormWindow::mouse_button_dispatch(int x, int y, int flags) {
  Point logical(x, y);
  if (exclusive_control) return exclusive_button(logical, flags);
  for (Control* c = controls_head; c;) {
    if (c->is_visible()) {
      Point cp = logical;
      control_point(c, cp);
      if (c->point_hit(cp.x, cp.y)) {
        if (mouse_button_to_control(c, logical, flags)) return true;
        if (gone(this, c)) return false;
      }
    }
    c = c->window_next;
  }
  return false;
}

// In a control's own window only that control and its subcontrols take
// buttons; a click outside the window closes the popups of its owner.
bool FormWindow::exclusive_button(const Point& logical, int flags) {
  Control* shown = exclusive_control;
  if (!client_rect_logical().contains(logical)) {
    Control* target = shown->owner() ? shown->owner() : shown;
    if (flags & input_click)
      target->popups_close(logical.x, logical.y);
    else
      target->mouse_outside_button(logical.x, logical.y);
    return true;
  }
  auto offer = [&](Control* c) {
    if (!c->is_visible()) return false;
    Point cp = logical;
    control_point(c, cp);
    return c->point_hit(cp.x, cp.y) && mouse_button_to_control(c, logical, flags);
  };
  if (offer(shown)) return true;
  if (!is_alive(this) || !control_is_alive(shown)) return false;
  int cursor;
  for (Control* sub = shown->subcontrol_first(cursor); sub; sub = shown->subcontrol_next(cursor)) {
    if (offer(sub)) return true;
    if (!is_alive(this) || !control_is_alive(shown)) return false;
  }
  return false;
}

bool FormWindow::mouse_button_to_control(Control* control, const Point& p, int flags) {
  // Step 1: a control that ignores buttons takes none.
  if (control->flags2 & control2_ignores_mouse) return false;
  int button = button_of(flags);
  const ButtonRoute& route = routes[button];
  int x = p.x, y = p.y;
  // Step 2: a press.
  if (!(flags & input_release)) {
    if ((this->*route.hooks[0])(control, x, y, flags)) return true;
    if (gone(this, control)) return false;
    return (control->*route.operations[0])(x, y, flags);
  }
  // Step 3: a release.
  bool r = (this->*route.hooks[1])(control, x, y, flags);
  if (gone(this, control)) return r;
  if (!r) r = (control->*route.operations[1])(x, y, flags);
  if (gone(this, control)) return r;
  if (r && control->unclipped_window) return true;
  // Step 4: a double click, for a control that wants them.
  if ((flags & input_double_click) && (control->flags & control_wants_double_clicks)) {
    bool d = (this->*route.hooks[3])(control, x, y, flags);
    if (!d && !gone(this, control)) d = (control->*route.operations[2])(x, y, flags);
    return d || r;
  }
  // Step 5: a click.
  if (!(flags & input_click)) return r;
  bool k = (this->*route.hooks[2])(control, x, y, flags);
  if (k) return true;
  if (gone(this, control)) return r;
  if (button == mouse_left)
    k = control->mouse_left_click(x, y, flags);
  else if (button == mouse_middle)
    k = control->middle_click_default(x, y, flags);
  else
    k = control->right_click_default(x, y, flags);
  return k || r;
}

// ---- moves and leaves ----

void FormWindow::on_mouse_move(const Point& p, int flags) {
  if (!mouse_move_to_controls(p.x, p.y, flags)) {
    if (is_alive(this)) WindowBase::on_mouse_move(p, flags);
    return;
  }
  if (is_alive(this) && drag_button >= 0) drag_detect(p);
}

bool FormWindow::mouse_move_to_controls(int x, int y, int flags) {
  if (!is_interactive()) return false;
  if (state_has(state_closing)) return true;
  Point logical(x, y);
  if (Control* captured = captured_control) {
    captured->mouse_move_dispatch(x, y, flags);
    if (gone(this, captured)) return true;
    int cursor;
    for (Control* sub = captured->subcontrol_first(cursor); sub; sub = captured->subcontrol_next(cursor)) {
      if (!sub->is_visible()) continue;
      Point sp = logical;
      control_point(sub, sp);
      sub->hot_set(sub->rect_contains(sp) ? 1 : 0);
    }
    return true;
  }
  bool taken = false;
  for (Control* c = controls_head; c;) {
    Control* next = c->window_next;
    if (c->is_visible()) {
      Point cp = logical;
      control_point(c, cp);
      c->hot_update(cp);
      if (!c->rect_contains(cp)) {
        c->mouse_leave_dispatch();
      } else if (!c->owner()) {
        c->mouse_move_dispatch(x, y, flags);
        taken = true;
      }
      if (!is_alive(this)) return true;
      if (gone(this, c)) return taken;
    }
    c = next;
  }
  return taken;
}

void FormWindow::mouse_leave_all() {
  for (Control* c = controls_head; c; c = c->window_next) {
    if (!(c->flags & control_mouse_inside)) continue;
    c->mouse_leave_dispatch();
    if (gone(this, c)) return;
  }
}

void FormWindow::on_mouse_leave() {
  mouse_leave_all();
  if (!is_alive(this)) return;
  WindowBase::on_mouse_leave();
  if (is_alive(this)) hot_clear_all();
}

// ---- cursor ----

bool FormWindow::on_mouse_move_hook(const Point& p, int flags) { return cursor_update_at(p.x, p.y); }

bool FormWindow::cursor_update_at(int x, int y) {
  if (!is_interactive()) return false;
  if (state_has(state_closing)) return true;
  for (Control* c = controls_head; c; c = c->window_next) {
    if (!c->is_visible()) continue;
    Point cp(x, y);
    control_point(c, cp);
    if (!c->point_hit(cp.x, cp.y)) continue;
    // A disabled control's cursor stands for its subcontrols too.
    if ((c->flags & control_disabled) ? c->cursor_update(cp) : c->cursor_dispatch(cp)) return true;
    if (gone(this, c)) return false;
  }
  return false;
}

// ---- wheels ----

namespace {

template <class Offer>
bool wheel_route(FormWindow* w, const Point& converted, Offer offer) {
  Point scaled = converted;
  w->point_scale(scaled);
  // The device context's window origin (device units).
  POINT origin{};
  if (w->hdc && GetWindowOrgEx(w->hdc, &origin)) {
    scaled.x += origin.x;
    scaled.y += origin.y;
  }
  auto point_for = [&](const Control* c) { return (c->flags2 & control2_view_fixed) ? converted : scaled; };
  if (Control* captured = w->captured_control) {
    if (offer(captured, point_for(captured))) return true;
    if (!WindowBase::is_alive(w)) return true;
  }
  for (Control* c = w->controls_head; c;) {
    Control* next = c->window_next;
    if (c->is_visible_enabled()) {
      Point p = point_for(c);
      if (c->point_hit(p.x, p.y)) {
        if (offer(c, p)) return true;
        if (!WindowBase::is_alive(w)) return true;
        if (!control_is_alive(c) || c->window != w) return false;
      }
    }
    c = next;
  }
  Control* focus = w->focus_control;
  return focus ? offer(focus, point_for(focus)) : false;
}

}  // namespace

bool FormWindow::on_mouse_wheel(const Point& screen_point, double steps, int flags) {
  Point converted = screen_point;
  point_screen_to_client(converted);
  point_client_to_logical(converted);
  return wheel_route(this, converted, [&](Control* c, const Point& p) { return c->wheel_dispatch(p, steps); });
}

bool FormWindow::on_mouse_hwheel(const Point& screen_point, double steps, int flags) {
  Point converted = screen_point;
  point_screen_to_client(converted);
  return wheel_route(this, converted,
                     [&](Control* c, const Point& p) { return c->hwheel_dispatch(p, steps, flags); });
}
