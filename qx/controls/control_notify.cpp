// Control: notifications sent up the owner chain to the window — entries
// about to be deleted and deleted, selection and edit changes, and the
// general change notice.
//
// Each walk re-tests the control it is about to call: a receiver may end
// the chain, and the walk then stops quietly.
#include "qx/controls/control.h"
#include "qx/controls/form_window.h"

namespace {

// The control and its owners, nearest first; from_owner skips the control.
template <typename Call>
bool owners_notify(Control* control, bool from_owner, Call call) {
  Control* c = from_owner ? control->owner() : control;
  while (c) {
    call(c);
    if (!control_is_alive(c)) return false;
    c = c->owner();
  }
  return control_is_alive(control);
}

}  // namespace

bool Control::entry_delete_query_send(int code) {
  FormWindow* w = window;
  bool alive = owners_notify(this, false, [&](Control* c) { c->entry_delete_notify(reinterpret_cast<ControlArg>(this), code); });
  if (!alive || !w || !WindowBase::is_alive(w) || window != w) return false;
  return w->entries_delete_query(this, code);
}

void Control::entry_deleted_send(int code) {
  FormWindow* w = window;
  bool alive = owners_notify(this, false, [&](Control* c) { c->entry_deleted(reinterpret_cast<ControlArg>(this), code); });
  if (!alive || !w || !WindowBase::is_alive(w) || window != w) return;
  w->entries_deleted(this, code);
}

void Control::selection_changed_send(int code) {
  if (code == 0 || !window) return;
  FormWindow* w = window;
  bool alive = owners_notify(this, true, [&](Control* c) { c->selection_changed(this, code); });
  if (!alive || !WindowBase::is_alive(w) || window != w) return;
  w->selection_changed_hook(this, code);
}

void Control::edit_changed_send(int code) {
  if (code == 0 || !window) return;
  FormWindow* w = window;
  bool alive = owners_notify(this, true, [&](Control* c) { c->edit_changed(this, code); });
  if (!alive || !WindowBase::is_alive(w) || window != w) return;
  w->edit_changed_hook(this, code);
}

void Control::change_send(int code) {
  if (code == 0) return;
  bool alive = owners_notify(this, false, [&](Control* c) { c->change_notify(this, code); });
  if (!alive || !window || !WindowBase::is_alive(window)) return;
  window->change_hook(this, code);
}
