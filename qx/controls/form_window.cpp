// FormWindow: construction, the control list and its walks, and the
// window's side of a control joining or leaving.
#include "qx/controls/form_window.h"

#include "qx/system/fatal.h"

namespace {

using Test = bool (*)(const Control*);

// Keeps a window's controls in a doubly linked list threaded through the controls themselves, and
// walks it. The public walks differ only in their start and their test: walk_from skips to the
// first control that passes and leaves it in the caller's cursor, from which the next call goes
// on. Linking appends at the tail; unlinking also clears the focus, capture, tick and similar
// references the window holds to the control. The destructor closes the native window first and
// then detaches the controls.
Control* walk_from(Control* start, Test wanted, Control*& cursor) {
  Control* c = start;
  while (c && !wanted(c)) c = c->window_next;
  cursor = c;
  return c;
}

bool any(const Control*) { return true; }
bool visible(const Control* c) { return c->is_visible(); }
bool enabled(const Control* c) { return c->is_visible_enabled(); }
bool shown(const Control* c) { return c->is_shown(); }
// The kind is compared exactly, so a control derived from a button but with a kind of its own is
// not found.
bool button(const Control* c) { return c->kind == control_kind_button; }
bool editbox(const Control* c) { return c->kind == control_kind_editbox; }
bool radio(const Control* c) { return c->kind == control_kind_radio; }
bool tree(const Control* c) { return c->kind == control_kind_tree; }

// A null cursor stays null, so asking again after the end does not restart the walk.
Control* after(const Control* cursor) { return cursor ? cursor->window_next : nullptr; }

}  // namespace

FormWindow::FormWindow() {
  fields_init();
  form_window_handlers_install();
}

FormWindow::~FormWindow() {
  // The derived part is already destroyed here, so hooks run by the close reach this class's
  // versions. A derived destructor can null hwnd to keep the native window open, as the unclipped
  // window does for a handle it was given.
  if (hwnd) close(close_no_ask | close_no_animation);
  controls_detach();
}

void FormWindow::fields_init() {
  // The list is forgotten, not detached: called on a window that has controls, this would leave
  // them linked to each other but out of reach.
  controls_head = controls_tail = nullptr;
  focus_control = captured_control = remembered_focus_control = nullptr;
  unclipped_control = initial_focus_control = exclusive_control = nullptr;
  running_command = command_not_running;
  running_command_flags = 0;
  construction_flag = 1;
  mnemonic_modifiers = 2;
}

// ---- the control list ----

void FormWindow::control_link(Control* control) {
  // The head is compared as well, because a list's single control has two null links and would
  // pass the link tests.
  if (!control) return;
  // A control still in a list would join two lists and break both.
  if (control->window_prev || control->window_next || controls_head == control)
    fatal_error("A control was linked into a window's control list twice.");
  // Only the links change here; the control's own window pointer is left to the caller.
  control->window_prev = controls_tail;
  control->window_next = nullptr;
  if (controls_tail)
    controls_tail->window_next = control;
  else
    controls_head = control;
  controls_tail = control;
}

void FormWindow::control_unlink(Control* control) {
  if (!control) return;
  // The focus goes first, while the control is still in the list, since a focus control has to be
  // a listed one.
  if (focus_control == control) control_focus_clear(true);
  // The comparisons with head and tail leave the list intact when the control was in none.
  if (control->window_prev)
    control->window_prev->window_next = control->window_next;
  else if (controls_head == control)
    controls_head = control->window_next;
  if (control->window_next)
    control->window_next->window_prev = control->window_prev;
  else if (controls_tail == control)
    controls_tail = control->window_prev;
  // Null links let the control be linked again without the fatal error.
  control->window_next = control->window_prev = nullptr;
  if (captured_control == control) captured_control = nullptr;
  // Entries are nulled, not removed, so the stack keeps its depth for the enclosing captures.
  for (Control*& entry : capture_stack)
    if (entry == control) entry = nullptr;
  if (remembered_focus_control == control) remembered_focus_control = nullptr;
  if (initial_focus_control == control) initial_focus_control = nullptr;
  if (unclipped_control == control) unclipped_control = nullptr;
  if (tick_remove(control)) control->flags &= ~control_in_tick_list;
}

bool FormWindow::control_is_hosted(const Control* control) const {
  // Compares pointers without reading the control, so even a pointer to a deleted one may be asked
  // about.
  for (Control* c = controls_head; c; c = c->window_next)
    if (c == control) return true;
  return false;
}

void FormWindow::controls_detach() {
  Control* c = controls_head;
  while (c) {
    // Taken beforehand, because unlinking a control nulls its window_next.
    Control* next = c->window_next;
    c->shown_set(false);
    c->detach_window();
    c = next;
  }
}

void FormWindow::controls_metrics_invalidate() {
  for (Control* c = controls_head; c; c = c->window_next) c->flags2 |= control2_metrics_stale;
}

void FormWindow::controls_font_update() {
  for (Control* c = controls_head; c; c = c->window_next) c->font_update();
}

void FormWindow::controls_restyle() {
  // Goes through the virtual control_attached, so a derived window's override must bear being run
  // again for controls it already has.
  for (Control* c = controls_head; c; c = c->window_next) control_attached(c);
}

// ---- walks ----

Control* FormWindow::control_first(Control*& cursor) const { return walk_from(controls_head, any, cursor); }
// The link is read at the time of the call: if the cursor's control was unlinked meanwhile, its
// link is null and the walk ends early.
Control* FormWindow::control_next(Control*& cursor) const { return walk_from(after(cursor), any, cursor); }
Control* FormWindow::visible_control_first(Control*& cursor) const { return walk_from(controls_head, visible, cursor); }
Control* FormWindow::visible_control_next(Control*& cursor) const { return walk_from(after(cursor), visible, cursor); }
// Enabled here means visible as well.
Control* FormWindow::enabled_control_first(Control*& cursor) const { return walk_from(controls_head, enabled, cursor); }
Control* FormWindow::enabled_control_next(Control*& cursor) const { return walk_from(after(cursor), enabled, cursor); }
Control* FormWindow::shown_control_first(Control*& cursor) const { return walk_from(controls_head, shown, cursor); }
Control* FormWindow::shown_control_next(Control*& cursor) const { return walk_from(after(cursor), shown, cursor); }
Control* FormWindow::button_first(Control*& cursor) const { return walk_from(controls_head, button, cursor); }
Control* FormWindow::button_next(Control*& cursor) const { return walk_from(after(cursor), button, cursor); }
Control* FormWindow::editbox_first(Control*& cursor) const { return walk_from(controls_head, editbox, cursor); }
Control* FormWindow::editbox_next(Control*& cursor) const { return walk_from(after(cursor), editbox, cursor); }
Control* FormWindow::radio_first(Control*& cursor) const { return walk_from(controls_head, radio, cursor); }
Control* FormWindow::radio_next(Control*& cursor) const { return walk_from(after(cursor), radio, cursor); }
Control* FormWindow::tree_first(Control*& cursor) const { return walk_from(controls_head, tree, cursor); }
Control* FormWindow::tree_next(Control*& cursor) const { return walk_from(after(cursor), tree, cursor); }

// ---- the window's side of a control ----

void FormWindow::control_attached(Control* control) {
  if (control) control->font_update();
}
