// The control side of balloon help: a request built from the control,
// offered to the control and its owners, the window, then shown.
#include "qx/controls/balloon_request.h"
#include "qx/controls/control.h"
#include "qx/controls/form_window.h"

// Builds one request from the control's texts and screen rectangles and passes it by pointer along
// a chain that stops at the first taker; the show hook is called just when nobody took it. A shown
// balloon arms the control's direct owner, and control_balloon_try needs that mark on the control
// it is given before it asks again. The queries may destroy the control, so its life is tested
// again after them.
BalloonHelpHooks balloon_help_hooks;

namespace {

// The control's rectangle on the screen.
Rect screen_rect_of(Control* c) {
  Rect r = c->rect;
  c->window->rect_logical_to_screen(r);
  return r;
}

}  // namespace

bool control_balloon_request(Control* control, uint32_t flags) {
  if (!control || !control_is_alive(control)) return false;
  FormWindow* w = control->window;
  if (!w || w->balloon_disabled || w->state_has(state_closing)) return false;
  if (!control->painted) return false;
  BalloonHelpRequest r;
  r.text = control->balloon_text_get();
  r.title = control->balloon_title;
  r.side_note = control->balloon_hint;
  r.owner_window = w;
  Rect clip;
  control->clip_rect_get(clip);
  w->rect_logical_to_screen(clip);
  Rect own = screen_rect_of(control);
  r.anchor = clip;
  // The anchor keeps just the unclipped part: a control from x 10 to 50 with a clip of 0 to 30
  // gives 10 to 30, while position holds the whole 10 to 50.
  r.anchor.intersect(own);
  r.position = own;
  Control* owner = control->owner();
  if ((control->flags & control_balloon_owner_union) && owner) r.position.unite(screen_rect_of(owner));
  // Caller bits outside balloon_caller_flags are dropped here.
  r.flags = ((control->flags & control_balloon_beside) ? static_cast<uint32_t>(balloon_beside) : 0u) | (flags & balloon_caller_flags);
  r.owner_control = control;
  // The control and its owners may take it first, then the window.
  bool taken = false;
  for (Control* c = control; c && !taken; c = c->owner()) {
    taken = c->appearance_query(reinterpret_cast<ControlArg>(&r));
    // Must come before the loop step, which would call owner() on a destroyed control.
    if (!control_is_alive(control)) return taken;
  }
  if (!taken) taken = w->balloon_request_hook(reinterpret_cast<ControlArg>(&r));
  if (!control_is_alive(control)) return taken;
  bool shown = taken;
  if (!taken && balloon_help_hooks.show) shown = balloon_help_hooks.show(r);
  if (!shown) return false;
  if (owner) owner->flags |= control_balloon_armed;
  if ((flags & balloon_at_once)) {
    if (balloon_help_hooks.anchor_reset) balloon_help_hooks.anchor_reset();
    if (balloon_help_hooks.tick) balloon_help_hooks.tick();
  }
  return true;
}

bool control_balloon_try(Control* control, int x, int y) {
  if (!(control->flags & control_balloon_armed)) return false;
  Point p(x, y);
  if (control->window) control->window->control_point(control, p);
  if (!control->rect_contains(p)) return false;
  return control_balloon_request(control, 0);
}
