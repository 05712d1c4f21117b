// Control: presence (shown, hidden), enabling, focus state and the
// owners' active-child chain, highlight, inactive look and hot state, the
// tick list, the window's mouse capture and the caret.
//
// Every step that calls out to the window (focus hooks, capture) re-tests
// that the control and its window live and stops quietly when one died.
#include "qx/controls/control.h"
#include "qx/controls/form_window.h"
#include "qx/window/window_settings.h"

namespace {

// A null window passes, so a control outside a window is judged alone. Callers copy the window
// pointer beforehand, because the member cannot be read once the control has died.
bool alive(const Control* control, const FormWindow* window) {
  return control_is_alive(control) && (!window || WindowBase::is_alive(window));
}

}  // namespace

// ---- presence ----

bool Control::in_focus() const {
  // The focus of an owner counts for its subcontrols too, but the climb ends with false at the
  // first control that is unfocusable or outside the focus chain.
  if (has_focus()) return true;
  if ((flags & control_unfocusable) || (flags2 & control2_outside_focus_chain)) return false;
  Control* o = owner();
  return o ? o->in_focus() : false;
}

void Control::shown_set(bool on) {
  if (on == is_shown() || !window) return;
  painted = false;
  if (on) {
    if (flags & control_show_refused) return;
    flags |= control_shown;
    show_before(true);
    if (!control_is_alive(this)) return;
    if (has_rect()) {
      relayout();
      if (font_fits_height()) font_fit_height(true);
    }
    if (unclipped_window && WindowBase::is_alive(unclipped_window)) unclipped_window->show(true);
    // tick_join refuses a control that is not shown, so press bits set earlier get their ticks
    // only now.
    if (press_state) tick_join();
    show_after(true);
    return;
  }
  // Capture, ticks and focus are given up while the control still counts as shown. Releasing the
  // focus can run window hooks, hence the test that follows.
  window_capture_release();
  tick_leave();
  focus_release(true);
  if (!control_is_alive(this)) return;
  show_before(false);
  flags &= ~control_shown;
  unclipped_set(false);
  show_after(false);
}

void Control::hidden_apply(bool hidden) {
  // The subcontrols change first, while this control's own flag still holds the old state.
  hide_before(hidden);
  if (!control_is_alive(this)) return;
  if (is_shown()) {
    focus_release(true);
    if (!control_is_alive(this)) return;
    // The area is invalidated under the old flag here and again under the new one below.
    invalidate();
  }
  if (hidden)
    flags |= control_hidden;
  else
    flags &= ~control_hidden;
  painted = false;
  if (is_shown()) {
    if (!hidden && has_rect()) client_rect_calc();
    invalidate();
  }
  hide_after(hidden);
}

// ---- enabling ----

void Control::enable(bool enabled) {
  if (enabled == !(flags & control_disabled)) return;
  if (!enabled) {
    if (flags & control_never_disabled) return;
    hot_set(0);
    if (window) {
      // The local copy is needed because control_focus_drop may end this control, and then the
      // member must not be read.
      FormWindow* w = window;
      w->control_focus_drop(this);
      if (!alive(this, w)) return;
    } else {
      focus_state_set(false, true);
    }
  }
  if (enabled)
    flags &= ~control_disabled;
  else
    flags |= control_disabled;
  // Forgetting the child keeps a later focus gain from handing the focus back to it.
  remembered_child = nullptr;
  enable_changed(enabled);
}

// The focus is released before the flag is set. Passing true leaves a scroll bar's own flag as it
// is, but its subcontrols are still walked.
void Control::focusable_set(bool focusable) {
  if (!focusable) {
    focus_release(true);
    if (!control_is_alive(this)) return;
    flags |= control_unfocusable;
  } else if (kind != control_kind_scrollbar) {
    flags &= ~control_unfocusable;
  }
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) sub->focusable_set(focusable);
}

void Control::click_focus_set(bool allow, bool recursive) {
  if (allow)
    flags &= ~control_click_keeps_focus;
  else
    flags |= control_click_keeps_focus;
  if (!recursive) return;
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) sub->click_focus_set(allow, true);
}

// ---- focus ----

bool Control::focus_set(bool on) {
  if (!window) return false;
  // The flag alone is not enough: focus_state_set also gives it to a remembered child without
  // telling the window, so focus_control must agree.
  if (has_focus() && window->focus_control == this) return true;
  return window->focus_to(this, true);
}

void Control::focus_through_owners(Control* control) {
  if (!control) return;
  // The nearest page container between the control and this one takes over, so that it can handle
  // the focus itself; this control is not considered. Without such a container the control is
  // focused directly.
  for (Control* o = control->owner(); o && o != this; o = o->owner()) {
    if (o->is_page_container()) {
      o->focus_take(control);
      return;
    }
  }
  control->focus_set(true);
}

Control* Control::focus_owner() {
  Control* c = this;
  // The climb ends at a control with its own tab stop, or below a missing or unfocusable owner.
  // For C inside B inside A, with the flag on B only, the result is B.
  while (!(c->flags2 & control2_own_tab_stop)) {
    Control* o = c->owner();
    if (!o || (o->flags & control_unfocusable)) break;
    c = o;
  }
  return c;
}

void Control::focus_state_set(bool gaining, bool notify) {
  // Step 1: only a real change, and only to a control that can take it.
  if (gaining == has_focus()) return;
  // A gain can be refused, but a loss always goes through, so a control that has since become
  // unable to take the focus can still drop it.
  if (gaining && !can_take_focus()) return;
  FormWindow* w = window;
  // Step 2: the window hears of the coming change.
  if (notify && w) {
    w->control_focus_changing(this, gaining);
    if (!alive(this, w)) return;
  }
  // Steps 3 and 4: the flag and the active child.
  if (gaining)
    flags |= control_has_focus;
  else
    flags &= ~control_has_focus;
  // The child is copied first because active_child_drop clears both active_child and
  // remembered_child; only afterwards can it be stored as the remembered one.
  Control* dropped = active_child;
  active_child_drop(true);
  if (!control_is_alive(this)) return;
  if (!gaining && (flags & control_remembers_child_focus) && control_is_alive(dropped)) remembered_child = dropped;
  // Step 5: the owners keep the chain of active children.
  if (Control* o = owner()) {
    // Only the direct owner records the child; the owners above are merely told. If A was active
    // under O and B gains, O drops A first, A's loss clears O's fields, and then O stores B.
    o->active_child_set(this, gaining);
    for (Control* up = o; up; up = up->owner()) up->subcontrol_focus_changed(this, gaining);
    if (!control_is_alive(this)) return;
  }
  // Step 6: the subcontrol that had the focus gets it back.
  if (gaining && (flags & control_remembers_child_focus) && remembered_child) {
    Control* child = remembered_child;
    // The remembered child may have died or moved to another owner since, so both are tested. It
    // gets the focus state without window notices, and its own step 5 makes it the active child
    // here.
    if (control_is_alive(child) && child->is_owned_by(this)) child->focus_state_set(true, false);
    if (!control_is_alive(this)) return;
  }
  // Step 7: the window hears of the change.
  if (notify && w && alive(this, w)) {
    w->control_focus_changed(this, gaining);
    if (!control_is_alive(this)) return;
  }
  // Step 8: the look follows.
  inactive_look_update(!gaining);
  hot_set(0);
  invalidate();
  focus_changed(gaining);
}

void Control::focus_release(bool notify) {
  if (!has_focus()) return;
  caret_hide();
  // When the window names this control as its focus holder, the window must clear its own record
  // too; otherwise only the control's state changes.
  if (window && window->focus_control == this)
    window->control_focus_clear(notify);
  else
    focus_state_set(false, notify);
  // The loss may just have stored a remembered child. An explicit release discards it, so the next
  // gain stays with this control.
  if (control_is_alive(this)) remembered_child = nullptr;
}

void Control::active_child_set(Control* child, bool gaining) {
  if (gaining) {
    if (active_child && active_child != child) active_child_drop(true);
    active_child = child;
    return;
  }
  active_child = nullptr;
  remembered_child = nullptr;
}

void Control::active_child_drop(bool notify) {
  // Without an active child the remembered one stays: a control regaining
  // the focus gives it back to that subcontrol.
  Control* child = active_child;
  if (!child) return;
  // Cleared before the call, because the child's loss comes back through active_child_set and may
  // even end this control.
  active_child = nullptr;
  if (control_is_alive(child)) child->focus_state_set(false, notify);
  if (control_is_alive(this)) remembered_child = nullptr;
}

// The recorded child wins. Without one the tree is searched depth first for a focus flag, testing
// a subcontrol before what lies below it.
Control* Control::active_child_find() {
  if (active_child) return active_child;
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) {
    if (sub->has_focus()) return sub;
    if (Control* found = sub->active_child_find()) return found;
  }
  return nullptr;
}

Control* Control::active_leaf() {
  Control* c = this;
  // A dead child ends the descent at its owner, and the limit of 64 steps ends it if the links
  // ever form a loop.
  for (int depth = 0; c->active_child && control_is_alive(c->active_child) && depth < 64; ++depth) c = c->active_child;
  return c;
}

// ---- highlight, inactive look, hot ----

bool Control::highlight_set(bool on, int options) {
  // The earlier state is returned so that a caller can restore it. Subcontrols are walked even
  // when this control's own flag does not change.
  bool was = (flags & control_highlighted) != 0;
  if (options & highlight_subcontrols) {
    int cursor;
    for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) sub->highlight_set(on, options);
  }
  if (on != was) {
    if (on)
      flags |= control_highlighted;
    else
      flags &= ~control_highlighted;
    if (!(options & highlight_no_repaint)) invalidate();
  }
  return was;
}

void Control::inactive_look_update(bool on) {
  // Only a control without an owner decides; inactive_look_set then carries the look through its
  // whole tree. Turning it on needs control_may_look_inactive and no focus, while turning it off
  // needs neither.
  if (on == ((flags & control_inactive_look) != 0) || owner()) return;
  if (on && (!(flags & control_may_look_inactive) || has_focus())) return;
  inactive_look_set(on);
}

void Control::inactive_look_set(bool on) {
  if (on)
    flags |= control_inactive_look;
  else
    flags &= ~control_inactive_look;
  inactive_look_changed();
  invalidate();
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) sub->inactive_look_set(on);
}

bool Control::hot_test(const Point& p) {
  if ((flags & control_disabled) || hot_mode == 0) return false;
  if (hot_mode == 1 && !window_setting_bool(setting_separate_hot)) return false;
  if (focus_colors_use()) return false;
  // A capture held here or below makes the control hot wherever the point is. If an owner holds
  // it, or nobody in the window does, the point decides. While an unrelated control holds it, the
  // answer is false.
  if (window_capture_find()) return true;
  if (window_capture_holder() || !window || !window->captured_control) return hit_test(p);
  return false;
}

// ---- ticks ----

void Control::press_state_set(uint32_t bits) {
  // It returns only when all requested bits are set already: state 1 with bits 3 goes on and
  // becomes 3.
  if ((press_state & bits) == bits) return;
  press_state |= bits;
  tick_join();
}

void Control::press_state_clear(uint32_t bits) {
  if (!(press_state & bits)) return;
  press_state &= ~bits;
  // Ticks last until the final bit goes: state 3 with bit 1 cleared leaves 2 and stays in the
  // list.
  if (!press_state) tick_leave();
}

void Control::tick_join() {
  // The flag keeps the control from being added twice, and tick_leave relies on it to know whether
  // there is an entry to remove.
  if ((flags & control_in_tick_list) || !window || !is_shown()) return;
  window->tick_add(this);
  flags |= control_in_tick_list;
}

void Control::tick_leave() {
  if (!(flags & control_in_tick_list)) return;
  if (window) window->tick_remove(this);
  flags &= ~control_in_tick_list;
}

// ---- capture ----

namespace {

// These are the same mode conditions that hot_test starts with, so a change of capture repaints
// only controls whose hot look it could affect.
bool hot_look_possible(const Control* c) {
  return c->hot_mode != 0 && (c->hot_mode != 1 || window_setting_bool(setting_separate_hot));
}

// A control may paint on a window other than its own. That one gets the capture too, provided it
// is alive and a FormWindow; the cast yields null for other kinds.
FormWindow* other_paint_window(Control* c) {
  WindowBase* target = c->paint_window();
  if (!target || target == c->window || !WindowBase::is_alive(target)) return nullptr;
  return dynamic_cast<FormWindow*>(target);
}

}  // namespace

bool Control::window_capture_take() {
  if (!window) return false;
  // A repeated take succeeds without telling the windows again, so one release undoes any number
  // of takes.
  if (flags2 & control2_has_capture) return true;
  window->control_capture_set(this);
  if (FormWindow* other = other_paint_window(this)) other->control_capture_set(this);
  flags2 |= control2_has_capture;
  if (hot_look_possible(this)) invalidate();
  return true;
}

bool Control::window_capture_release() {
  if (!(flags2 & control2_has_capture)) return false;
  if (FormWindow* other = other_paint_window(this)) other->control_capture_release();
  if (window) window->control_capture_release();
  flags2 &= ~control2_has_capture;
  if (hot_look_possible(this)) invalidate();
  return true;
}

// This looks upward, from the control through its owners; window_capture_find looks downward
// through the subcontrols.
Control* Control::window_capture_holder() {
  for (Control* c = this; c; c = c->owner())
    if (c->flags2 & control2_has_capture) return c;
  return nullptr;
}

Control* Control::window_capture_find() {
  // An invisible control closes its whole branch to the search, even if a subcontrol in it has the
  // capture flag.
  if (!is_visible()) return nullptr;
  if (flags2 & control2_has_capture) return this;
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor))
    if (Control* found = sub->window_capture_find()) return found;
  return nullptr;
}

// ---- caret ----

bool Control::caret_show(const Rect& r) {
  // A request that cannot be met also takes down a caret this control showed earlier, so none
  // stays behind after the focus is lost.
  if (!has_focus() || !window || !window->hwnd) {
    caret_hide();
    return false;
  }
  window->caret_place(r);
  window->caret_show(true);
  flags |= control_caret_shown;
  return true;
}

bool Control::caret_hide() {
  // The flag marks the control that showed the caret, so a call on another control leaves the
  // window's caret alone.
  if (!(flags & control_caret_shown)) return false;
  flags &= ~control_caret_shown;
  if (window && window->hwnd) window->caret_show(false);
  return true;
}
