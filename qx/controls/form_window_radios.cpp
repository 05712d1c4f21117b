// FormWindow: radio groups, stepped through by the arrow keys, and their
// checked member (form_window.h).
#include <climits>

#include "qx/containers/throng.h"
#include "qx/controls/form_window.h"
#include "qx/controls/radio.h"

// Moves the check within a radio group and looks up members by checked state or id. A step gathers
// the group's visible, enabled members in list order, wraps at either end, then checks and focuses
// the target. The lookups do not filter that way, so a hidden or disabled member counts there.
void FormWindow::radio_step(RadioControl* radio, bool forward) {
  if (!radio) return;
  Throng<RadioControl*> members;
  int at = -1;
  Control* cursor;
  for (Control* c = radio_first(cursor); c; c = radio_next(cursor)) {
    auto* r = dynamic_cast<RadioControl*>(c);
    if (!r || r->group != radio->group || !r->is_visible_enabled()) continue;
    if (r == radio) at = members.count;
    *members.add_new() = r;
  }
  if (members.count == 0) return;
  int next;
  // A radio that is itself hidden or disabled is not among the members, so the step enters at the
  // first or last one.
  if (at < 0)
    next = forward ? 0 : members.count - 1;
  else
    next = forward ? (at + 1) % members.count : (at + members.count - 1) % members.count;
  RadioControl* target = *members.at(next);
  target->check_set(true, 0);
  control_focus(target);
}

RadioControl* FormWindow::radio_checked_find(int group) const {
  Control* cursor;
  for (Control* c = radio_first(cursor); c; c = radio_next(cursor)) {
    auto* r = dynamic_cast<RadioControl*>(c);
    if (r && r->group == group && r->is_checked()) return r;
  }
  return nullptr;
}

int FormWindow::radio_checked_value(int group) const {
  RadioControl* r = radio_checked_find(group);
  // INT_MIN stands for "none checked", so it cannot serve as a radio's id.
  return r ? r->id : INT_MIN;
}

RadioControl* FormWindow::radio_check_by_value(int id, int group, int check_flags) {
  Control* cursor;
  for (Control* c = radio_first(cursor); c; c = radio_next(cursor)) {
    auto* r = dynamic_cast<RadioControl*>(c);
    if (r && r->id == id && r->group == group) {
      r->check_set(true, check_flags);
      return r;
    }
  }
  return nullptr;
}
