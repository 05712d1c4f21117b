// ListboxControl: the current entry, the selection, their events, the mouse
// selection and the jump to an initial (listbox.h).
#include <climits>

#include "qx/controls/form_window.h"
#include "qx/core/cstr.h"
#include "qx/stdcontrols/listbox.h"

namespace {

// Sets a byte for the length of a scope and puts back its old value.
class BusyScope {
 public:
  // Keeps the list, its serial and the old busy value, so that the destructor can tell whether the
  // same list is still there.
  explicit BusyScope(ListboxControl* list) : list_(list), serial_(list->serial), before_(list->busy) {
    list->busy = 1;
  }
  ~BusyScope() {
    // A handler may have deleted the list inside the scope; then nothing is written. Putting back
    // the old value instead of 0 keeps an enclosing scope's mark in place.
    if (control_is_alive(list_) && list_->serial == serial_) list_->busy = before_;
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  ListboxControl* list_;
  int32_t serial_;
  uint8_t before_;
};

}  // namespace

// ---- events ----

void ListboxControl::change_before(int code) {
  // The plain code marks a silent change: neither this nor changed_send tells anyone.
  if (code == list_change_plain) return;
  change_send(code);
}

// The after-event: the list and its owners (the first true ends it, as
// does the list's death), then the window's list hook.
bool ListboxControl::changed_send(int code) {
  if (code == list_change_plain) return false;
  int32_t serial_before = serial;
  for (Control* c = this; c; c = c->owner()) {
    if (c->subcontrol_message(reinterpret_cast<ControlArg>(this), code)) return true;
    // True also covers a list that died on the way, so callers must test for life themselves
    // before touching it.
    if (!control_is_alive(this) || serial != serial_before) return true;
  }
  if (!window || !WindowBase::is_alive(window)) return false;
  return window->list_changed_hook(this, code);
}

void ListboxControl::change_pair_send(int code) {
  // A change made from inside a handler sends no further pair, which prevents endless event loops.
  if (busy) return;
  BusyScope guard(this);
  int32_t serial_before = serial;
  change_before(code);
  if (!control_is_alive(this) || serial != serial_before) return;
  changed_send(code);
}

void ListboxControl::value_changed_mark() { flags2 |= control2_changed_mark; }

// ---- the current entry ----

bool ListboxControl::current_entry_set(int index, int code) {
  // Handlers run while busy is set, so they cannot move the current entry from within a change. An
  // index out of range is clamped: with 10 entries, 12 becomes 9 and -1 becomes 0, so this method
  // cannot clear the current entry.
  if (entries.count == 0 || busy) return false;
  if (index < 0) index = 0;
  if (index > entries.count - 1) index = entries.count - 1;
  if (index == current) return false;
  BusyScope guard(this);
  int32_t serial_before = serial;
  change_before(code);
  if (!control_is_alive(this) || serial != serial_before) return false;
  if (is_renaming()) {
    rename_end(true);
    if (!control_is_alive(this) || serial != serial_before) return false;
  }
  // The event handlers or the ended rename may have removed entries since the index was clamped.
  if (index >= entries.count) return false;
  // With single selection the bit always follows the current entry. With multiple selection it
  // follows for a keyboard move under list_keys_carry_selection when the current entry is the sole
  // selected one; with two selected, the move leaves both bits alone.
  bool moves_bit = !(list_flags & list_multiple);
  if (!moves_bit && (list_flags & list_keys_carry_selection) && code == list_change_keyboard && has_current() &&
      entries.get(current)->is_selected() && count_selected() == 1)
    moves_bit = true;
  if (moves_bit) selection_bit_move(current, index);
  current = index;
  if (list_flags2 & list2_selection_marks_changed) value_changed_mark();
  if (is_visible()) {
    // The rows may scroll below, so an index kept as hot could stand for a row no longer under the
    // cursor.
    hot_entry = -1;
    show_current(list_scroll_minimal);
    feature_buttons_update();
    repaint();
  }
  changed_send(code);
  return true;
}

void ListboxControl::selection_bit_move(int from, int to) {
  // Both lookups are checked, so a from of -1, when nothing was current, just sets the new bit.
  if (ListboxEntry* e = entries.get(from)) e->flags &= ~list_entry_selected;
  if (ListboxEntry* e = entries.get(to)) e->flags |= list_entry_selected;
}

bool ListboxControl::current_entry_at_point(int x, int y, int code) {
  int index = entry_at_point(x, y);
  // entry_at_point can answer a row below the last entry. It is turned away here because
  // current_entry_set would clamp it to the last one.
  if (index < 0 || index >= entries.count) return false;
  return current_entry_set(index, code);
}

bool ListboxControl::closest_prefix_select(const char* text) {
  if (!text) return false;
  int best = -1, best_length = 0;
  for (int i = 0; i < entries.count; ++i) {
    int n = common_prefix_length_nocase(entries.get(i)->text.c_str(), text);
    // The strict comparison keeps the first of equals: for "Bart", the entries "Bat", "Bark" and
    // "Barn" share 2, 3 and 3 characters, and "Bark" is chosen. An entry sharing nothing never
    // wins.
    if (n > best_length) {
      best_length = n;
      best = i;
    }
  }
  if (best < 0) return false;
  current_entry_set(best, list_change_deletion);
  return true;
}

void ListboxControl::hot_entry_set(int index) {
  // Any index outside the list means no hot entry, and is stored as -1.
  if (index < 0 || index >= entries.count) index = -1;
  if (index == hot_entry) return;
  int old = hot_entry;
  hot_entry = index;
  entry_repaint(old);
  entry_repaint(index);
  // The focus frame is hidden during a hover, so the current entry must be redrawn when hovering
  // starts or ends, but not when it moves between entries.
  if (old < 0 || index < 0) entry_repaint(current);
  if (index >= 0)
    window_capture_take();
  else if (window_capture_holder() == this)
    window_capture_release();
}

// ---- selecting ----

bool ListboxControl::entry_selected_set(int index, bool on) {
  ListboxEntry* e = entries.get(index);
  if (!e) return false;
  if (!(list_flags & list_multiple)) {
    // With single selection an entry cannot be switched off here; deselect_all or entry_toggle
    // does that. Switching on makes it current without events.
    if (!on) return false;
    current_entry_set(index, list_change_plain);
    return true;
  }
  if (on)
    e->flags |= list_entry_selected;
  else
    e->flags &= ~list_entry_selected;
  // The first entry selected in a list without a current one becomes current, which gives the
  // keyboard a starting point.
  if (current < 0) current = index;
  if (list_flags2 & list2_selection_marks_changed) value_changed_mark();
  entry_repaint(index);
  return true;
}

bool ListboxControl::entry_selected_ex_set(int index, bool on, int code) {
  if (!entries.get(index)) return false;
  if (!(list_flags & list_multiple)) {
    if (!on) return false;
    // An entry that was already current counts as success, although current_entry_set answers
    // false because nothing changed.
    return current_entry_set(index, code) || index == current;
  }
  if (busy) return false;
  BusyScope guard(this);
  int32_t serial_before = serial;
  change_before(code);
  if (!control_is_alive(this) || serial != serial_before) return false;
  // In this branch entry_selected_set sets the bit directly and does not look at busy, so it works
  // inside the guard.
  bool done = entry_selected_set(index, on);
  feature_buttons_update();
  changed_send(code);
  return done;
}

bool ListboxControl::value_selected_set(int32_t value, bool on) { return entry_selected_set(find_value(value), on); }

bool ListboxControl::value_selected_ex_set(int32_t value, bool on, int code) {
  return entry_selected_ex_set(find_value(value), on, code);
}

bool ListboxControl::select_text(const char* text, bool on) { return entry_selected_set(find_text(text), on); }

bool ListboxControl::text_selected_ex_set(const char* text, bool on, int code) {
  return entry_selected_ex_set(find_text(text), on, code);
}

bool ListboxControl::select_text_w(const wchar_t* text, bool on) {
  return entry_selected_set(find_text_w(text), on);
}

bool ListboxControl::select_data(const char* data, bool on) { return entry_selected_set(find_data(data), on); }

bool ListboxControl::entry_toggle(int index, int code) {
  ListboxEntry* e = entries.get(index);
  if (!e || busy) return false;
  BusyScope guard(this);
  int32_t serial_before = serial;
  change_before(code);
  if (!control_is_alive(this) || serial != serial_before) return false;
  // Fetched again because the before-event may have removed or moved entries.
  e = entries.get(index);
  if (!e) return false;
  e->flags ^= list_entry_selected;
  // With single selection, switching on takes the bit from the old current entry, and switching
  // the current entry off leaves the list with none. The old != e test keeps the new bit when the
  // toggled entry is already the current one.
  if (!(list_flags & list_multiple)) {
    if (e->is_selected()) {
      if (ListboxEntry* old = entries.get(current); old && old != e) old->flags &= ~list_entry_selected;
      current = index;
    } else if (index == current) {
      current = -1;
    }
  } else if (current < 0) {
    current = index;
  }
  if (list_flags2 & list2_selection_marks_changed) value_changed_mark();
  feature_buttons_update();
  repaint();
  changed_send(code);
  return true;
}

bool ListboxControl::range_select(int first, int last) {
  if (!(list_flags & list_multiple) || entries.count == 0) return false;
  // The ends may come in either order and are cut to the list. A range wholly outside selects
  // nothing: 12 to 15 in a list of 10 becomes 12 to 9, and the loop does not run.
  if (first > last) std::swap(first, last);
  if (first < 0) first = 0;
  if (last > entries.count - 1) last = entries.count - 1;
  bool changed = false;
  for (int i = first; i <= last; ++i) {
    ListboxEntry* e = entries.get(i);
    if (!e->is_selected()) {
      e->flags |= list_entry_selected;
      changed = true;
    }
  }
  if (changed) {
    // Marks the change without asking list2_selection_marks_changed. No event is sent;
    // mouse_select sends its own afterwards.
    value_changed_mark();
    repaint();
  }
  return changed;
}

bool ListboxControl::select_all(bool quiet) {
  if (!(list_flags & list_multiple) || busy) return false;
  BusyScope guard(this);
  int32_t serial_before = serial;
  bool changed = false;
  for (int i = 0; i < entries.count; ++i) {
    ListboxEntry* e = entries.get(i);
    if (e->is_selected()) continue;
    // The before-event waits for the first unselected entry, so a list already fully selected
    // sends no events.
    if (!changed && !quiet) {
      change_before(list_change_select_all);
      if (!control_is_alive(this) || serial != serial_before) return false;
      // The handler may have shortened the list; the entry is then looked up again before it is
      // changed.
      if (i >= entries.count) break;
      e = entries.get(i);
    }
    changed = true;
    e->flags |= list_entry_selected;
  }
  if (changed) value_changed_mark();
  feature_buttons_update();
  repaint();
  if (changed && !quiet) changed_send(list_change_select_all);
  return changed;
}

bool ListboxControl::deselect_all(bool quiet) {
  if (busy) return false;
  BusyScope guard(this);
  int32_t serial_before = serial;
  bool any = false;
  if (list_flags & list_multiple) {
    // Whether there is anything to clear is settled first, so that events and the changed mark are
    // left out when nothing was selected.
    for (ListboxEntry& e : entries) any = any || e.is_selected();
  } else {
    any = has_current();
  }
  if (any && !quiet) {
    change_before(list_change_deselect_all);
    if (!control_is_alive(this) || serial != serial_before) return false;
  }
  if (list_flags & list_multiple) {
    for (ListboxEntry& e : entries) e.flags &= ~list_entry_selected;
  } else {
    // The bits are cleared here too, because they are kept beside current and would otherwise
    // still be counted by count_selected.
    for (ListboxEntry& e : entries) e.flags &= ~list_entry_selected;
    current = -1;
  }
  if (any && (list_flags2 & list2_selection_marks_changed)) value_changed_mark();
  feature_buttons_update();
  repaint();
  if (any && !quiet) changed_send(list_change_deselect_all);
  return any;
}

// ---- the mouse selection ----

int ListboxControl::mouse_select(int x, int y, int modifiers, int code) {
  int index = entry_at_point(x, y);
  if (index < 0 || index >= entries.count || busy) return -1;
  // No BusyScope is held here: deselect_all, entry_toggle and current_entry_set refuse to work
  // while the list is busy.
  int32_t serial_before = serial;
  change_before(code);
  if (!control_is_alive(this) || serial != serial_before) return -1;
  if (index >= entries.count) return -1;
  bool shift = (modifiers & 1) != 0, ctrl = (modifiers & 2) != 0;
  if (list_flags & list_multiple) {
    // A plain click first clears the selection. A right click on a selected entry keeps it, so
    // that a group stays together, and list_toggle_clicks keeps it for every click.
    bool keep = (code == list_change_right_mouse && entries.get(index)->is_selected()) ||
                (list_flags & list_toggle_clicks);
    if (!shift && !ctrl && !keep) {
      deselect_all(false);
      if (!control_is_alive(this) || serial != serial_before) return -1;
    }
    if (shift) {
      // A shift click extends from the nearest selected entry above, or from the one below if
      // there is none. With 2 and 9 selected, a click on 6 selects 3 to 6; with just 9 selected,
      // it selects 6 to 8. With no other selected entry it goes on as a normal click.
      int above = previous_selected(index), below = next_selected(index);
      if (above >= 0 || below >= 0) {
        if (above >= 0)
          range_select(above + 1, index);
        else
          range_select(index, below - 1);
        current = index;
        feature_buttons_update();
        changed_send(code);
        return index;
      }
    }
    current = index;
    // A right click selects and never switches off. Other clicks toggle with the plain code, so
    // that the click's own code is sent once, at the end.
    if (code == list_change_right_mouse)
      entry_selected_set(index, true);
    else
      entry_toggle(index, list_change_plain);
    if (!control_is_alive(this) || serial != serial_before) return -1;
    show_current(list_scroll_minimal);
  } else {
    // An entry that is already current changes nothing here, yet the after-event below is still
    // sent for the click.
    current_entry_set(index, list_change_plain);
    if (!control_is_alive(this) || serial != serial_before) return -1;
  }
  changed_send(code);
  return index;
}

bool ListboxControl::jump_to_initial(int character) {
  if (!((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z'))) return false;
  // Both sides are compared as ASCII capitals: 'm' is 109 and becomes 77, 'M'.
  char wanted = static_cast<char>(character >= 'a' ? character - 32 : character);
  int found = -1;
  for (int i = 0; i < entries.count && found < 0; ++i) {
    char c = entries.get(i)->text.byte_at(0);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c == wanted) found = i;
  }
  // A sorted list without the initial goes to the first entry with a later one: M in a list of
  // "Adam" and "Nora" lands on "Nora". In an unsorted list that would be an arbitrary place.
  if (found < 0 && (list_flags & list_alphabetized)) {
    for (int i = 0; i < entries.count && found < 0; ++i) {
      char c = entries.get(i)->text.byte_at(0);
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (c >= 'A' && c <= 'Z' && c > wanted) found = i;
    }
  }
  if (found < 0) return false;
  int32_t serial_before = serial;
  current_entry_set(found, list_change_keyboard);
  // The list died in a handler; the key was still used, so the answer stays true.
  if (!control_is_alive(this) || serial != serial_before) return true;
  scroll_to_current();
  return true;
}

// ---- reading the selection ----

bool ListboxControl::is_entry_selected(int index) {
  if (!entries.get(index)) return false;
  if (list_flags & list_multiple) return entries.get(index)->is_selected();
  // Single selection goes by current, not by the bit; entry_selected_bit reads the bit in both
  // modes.
  return index == current;
}

bool ListboxControl::entry_selected_bit(int index) {
  ListboxEntry* e = entries.get(index);
  return e && e->is_selected();
}

bool ListboxControl::is_value_selected(int32_t value) { return is_entry_selected(find_value(value)); }

int ListboxControl::count_selected() {
  int n = 0;
  for (ListboxEntry& e : entries)
    if (e.is_selected()) ++n;
  return n;
}

int ListboxControl::selected_count() {
  // count_selected counts bits, while with single selection the answer follows the current entry
  // and is 0 or 1.
  if (list_flags & list_multiple) return count_selected();
  return has_current() ? 1 : 0;
}

int ListboxControl::next_selected(int after) {
  // The search starts behind the given index, so -1 searches from the first entry; still lower
  // values are stepped over.
  for (int i = after + 1; i < entries.count; ++i)
    if (i >= 0 && entries.get(i)->is_selected()) return i;
  return -1;
}

int ListboxControl::previous_selected(int before) {
  // A value past the end is cut to count, so the search then starts at the last entry. The given
  // index itself is not examined.
  if (before > entries.count) before = entries.count;
  for (int i = before - 1; i >= 0; --i)
    if (entries.get(i)->is_selected()) return i;
  return -1;
}
