// ListboxControl: keys (moving the current entry, moving entries with Alt,
// the selection and tool keys, jumping to an initial) and the mouse
// (presses, releases, clicks, double clicks, hover, right clicks, hits)
// (listbox.h).
#include <algorithm>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/sound.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/mouse_input.h"
#include "qx/window/popup_menu.h"

namespace {


bool is_ascii_letter(int key) { return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z'); }

// Only a to z change; other key codes pass as they are, so key_with_ctrl treats "a" and "A" alike.
int upper(int key) { return (key >= 'a' && key <= 'z') ? key - 32 : key; }

}  // namespace

// ---- keys ----

// The Alt moves: the target by the key, the window's query, the move.
bool ListboxControl::current_entry_move(int key, int modifiers) {
  // An alphabetised list has its order from the texts, so entries can't be moved by hand there.
  // False leaves the key to others.
  if (!(list_flags & list_movable) || (list_flags & list_alphabetized) || !has_current()) return false;
  bool to_end = (modifiers & (modifier_shift | modifier_ctrl)) != 0;
  int last = entries.count - 1, target = current;
  if (key == key_arrow_up)
    target = to_end ? 0 : current - 1;
  else if (key == key_arrow_down)
    target = to_end ? last : current + 1;
  else if (key == key_page_up)
    target = to_end ? 0 : page_up_target();
  else if (key == key_page_down)
    target = to_end ? last : page_down_target();
  else
    return false;
  // Up on the first entry gives -1, which is clamped to 0 and equals current: the key counts as
  // used, but nothing moves and the window is not asked.
  target = std::clamp(target, 0, last);
  if (target == current) return true;
  int32_t serial_before = serial;
  // True from the window forbids the move, yet the key is still used up. The query may also
  // destroy the control or change the list, hence the tests before current is used again.
  if (window && window->entry_move_query(this, current, target)) return true;
  if (!control_is_alive(this) || serial != serial_before || !has_current()) return true;
  entry_move_raw(current, target);
  // current has to follow the moved entry, otherwise repeated Alt keys would move a different one
  // each time.
  current = target;
  show_current(list_scroll_minimal);
  repaint();
  return true;
}

namespace {

// Pages and arrows without Alt: the target entry by the key and modifiers.
bool key_move_current(ListboxControl& list, int key, bool shift_or_ctrl) {
  // The key is used up even in an empty list; going on would clamp to a range of 0 to -1.
  if (list.count() == 0) return true;
  int last = list.count() - 1;
  bool down = key == key_page_down || key == key_arrow_down;
  int target;
  if (shift_or_ctrl)
    target = down ? last : 0;
  else if (key == key_page_down)
    target = list.page_down_target();
  else if (key == key_page_up)
    target = list.has_current() ? list.page_up_target() : 0;
  else if (!list.has_current())
    target = 0;
  else
    target = list.current + (down ? 1 : -1);
  // Arrow and page targets may lie outside the list: Down on the last entry gives last + 1, which
  // is brought back to last.
  list.current_entry_set(std::clamp(target, 0, last), list_change_keyboard);
  return true;
}

// Ctrl alone: A, F and V.
bool key_with_ctrl(ListboxControl& list, int key, bool& handled) {
  handled = true;
  switch (upper(key)) {
    case 'A':
      // Clearing handled tells key_down that this key was not taken. It then goes on to its own
      // modifier test, which returns false because Ctrl is held.
      if (list.list_flags & list_no_select_all_key) return handled = false;
      list.select_all(false);
      return true;
    case 'F':
      list.list_search(true);
      return true;
    case 'V':
      list.paste_clipboard();
      return true;
    default:
      return handled = false;
  }
}

// Keys without modifiers: Enter, Escape, Space, Insert, Delete, letters.
bool key_plain(ListboxControl& list, int key) {
  // Apart from Enter, each key here depends on a flag or a condition of the list; when that is
  // missing, false passes the key on.
  uint32_t f = list.list_flags;
  switch (key) {
    case key_enter:
      if (f & list_renamable)
        list.rename_begin(list.current, 0, list_change_keyboard);
      else
        list.change_pair_send(list_change_enter);
      return true;
    case key_escape:
      if (!(f & list_escape_sends)) return false;
      list.change_pair_send(list_change_escape);
      return true;
    case key_space:
      if (!(f & list_multiple) || !list.has_current()) return false;
      list.entry_toggle(list.current, list_change_keyboard);
      return true;
    case key_insert:
      if (!(f & (list_add_at_end | list_insert_at_current))) return false;
      list.new_entry_for_naming();
      return true;
    case key_delete:
      if (!(f & list_deletable)) return false;
      list.selection_delete();
      return true;
    default:
      return is_ascii_letter(key) && list.jump_to_initial(key);
  }
}

}  // namespace

bool ListboxControl::key_down(int key, int modifiers) {
  int32_t serial_before = serial;
  // Step 1: an open rename box takes the keys; those it leaves apply the
  // rename first.
  if (rename_box.get()) {
    // The argument of rename_end says whether to give up the new name: Enter applies it, Escape
    // drops it. Alt with Enter is not caught here and goes to the box.
    if (key == key_enter && !(modifiers & modifier_alt)) return rename_end(false), true;
    if (key == key_escape) return rename_end(true), true;
    if (rename_box->key_down(key, modifiers)) return true;
    // Both the box and rename_end can set off code that destroys this control, so the test is made
    // after each of them, with liveness before serial.
    if (!control_is_alive(this) || serial != serial_before) return true;
    rename_end(false);
    if (!control_is_alive(this) || serial != serial_before) return true;
  }
  bool shift_or_ctrl = (modifiers & (modifier_shift | modifier_ctrl)) != 0;
  bool alt = (modifiers & modifier_alt) != 0;
  // Steps 2 and 3: pages and arrows (Alt moves the entry).
  if (key == key_page_up || key == key_page_down || key == key_arrow_up || key == key_arrow_down)
    return alt ? current_entry_move(key, modifiers) : key_move_current(*this, key, shift_or_ctrl);
  // Step 4: F3 continues the list search.
  if (key == key_f3 && !shift_or_ctrl && !alt) return list_search(false), true;
  // Step 5: the ends and the Ctrl keys.
  if (alt) return false;
  // Home and End come before the tests for Shift and Ctrl, so they go to the ends with or without
  // these. In an empty list they are used up without effect.
  if (key == key_home || key == key_end) {
    if (entries.count > 0) current_entry_set(key == key_home ? 0 : entries.count - 1, list_change_keyboard);
    return true;
  }
  // Ctrl together with Shift is left out and ends at the test for the plain keys.
  if ((modifiers & modifier_ctrl) && !(modifiers & modifier_shift)) {
    bool handled = false;
    bool result = key_with_ctrl(*this, key, handled);
    if (handled) return result;
  }
  // Step 6: the plain keys.
  if (shift_or_ctrl) return false;
  return key_plain(*this, key);
}

// ---- points ----

int ListboxControl::entry_at_point(int x, int y) {
  Point p(x, y);
  map_point(p);
  Rect area = entries_area();
  if (p.x < area.left || p.x > area.right || p.y < area.top || p.y > area.bottom) return -1;
  int rh = row_height > 0 ? row_height : row_height_get();
  if (rh <= 0) return -1;
  // With area.top = 20, rows of 16, top = 5 and p.y = 55, the row is 35 / 16 = 2 and the entry 7.
  // Below the last entry the result can reach entries.count or more, so callers must check the
  // upper end as well as -1.
  return (p.y - area.top) / rh + top;
}

namespace {

// All four edges belong to the rectangle, which is why the header in point_hit ends at top + band
// - 1: a band of 20 from 10 covers 10 to 29.
bool in_rect(const Rect& r, const Point& p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

}  // namespace

bool ListboxControl::point_hit(int x, int y) {
  Point p(x, y);
  map_point(p);
  if (in_rect(entries_area(), p)) return true;
  int band = header_height();
  return band > 0 && in_rect(Rect(rect.left, rect.top, rect.right, rect.top + band - 1), p);
}

// ---- the mouse ----

bool ListboxControl::mouse_left_down(int x, int y, int keys) {
  if (is_renaming()) return false;
  // A disabled list uses up the press, so it sets off neither a selection nor a drag.
  if (flags & control_disabled) {
    sound_play_error();
    return true;
  }
  if (vbar.press_state) return false;
  int32_t serial_before = serial;
  // With list_select_on_press the selection happens here, and mouse_left_up and mouse_left_click
  // leave it alone so that it is not made twice.
  if ((list_flags & list_select_on_press) && !(keys & input_alt)) {
    mouse_select(x, y, static_cast<int>(keys & input_modifier_mask), list_change_left_mouse);
    if (!control_is_alive(this) || serial != serial_before) return true;
    if (window) window->focus_to(this, true);
    if (!control_is_alive(this) || serial != serial_before) return true;
  }
  // The entry is looked up after the selection, so an entry selected by this very press can be
  // dragged at once. False lets the press be handled further.
  int index = entry_at_point(x, y);
  if (drag_format != list_drag_format_none && is_entry_selected(index) && window)
    window->drag_start_set(mouse_left, rect, this);
  return false;
}

bool ListboxControl::mouse_left_up(int x, int y, int keys) {
  if (is_renaming() || !is_visible() || (flags & control_disabled) || vbar.press_state ||
      (list_flags & list_select_on_press))
    return false;
  Point p(x, y);
  map_point(p);
  int band = header_height();
  if (p.y >= rect.top + band) {
    if (keys & input_alt) return false;
    // Below the header, a release matters only after mouse_move has dragged the selection along;
    // an ordinary click is left to mouse_left_click.
    if (!drag_selecting) return false;
    // Cleared before mouse_select, after which the control may no longer exist.
    drag_selecting = 0;
    int32_t serial_before = serial;
    mouse_select(x, y, static_cast<int>(keys & input_modifier_mask), list_change_left_mouse);
    if (!control_is_alive(this) || serial != serial_before) return true;
  }
  if (window) window->focus_to(this, true);
  return true;
}

bool ListboxControl::mouse_left_click(int x, int y, int keys) {
  if (is_renaming()) return false;
  Point p(x, y);
  map_point(p);
  int32_t serial_before = serial;
  if (p.y >= rect.top + header_height()) {
    // Remembered for mouse_left_double, which acts only if the second click hits the same entry.
    // The space below the last entry counts as -1. It is stored before the selection, which may
    // end this control.
    click_entry = entry_at_point(x, y);
    if (click_entry >= entries.count) click_entry = -1;
    if (!(keys & input_alt) && !(list_flags & list_select_on_press)) {
      mouse_select(x, y, static_cast<int>(keys & input_modifier_mask), list_change_left_mouse);
      if (!control_is_alive(this) || serial != serial_before) return true;
    }
  }
  if (window) window->focus_to(this, true);
  return true;
}

bool ListboxControl::mouse_left_double(int x, int y, int keys) {
  if (is_renaming()) return false;
  int index = entry_at_point(x, y);
  if (index < 0 || index >= entries.count || index != click_entry) return false;
  int32_t serial_before = serial;
  // A double click on an unselected entry selects it first and stops there, unless
  // list_double_click_unselected lets it count as a full double click.
  if (!is_entry_selected(index)) {
    mouse_select(x, y, static_cast<int>(keys & input_modifier_mask), list_change_left_mouse);
    if (!control_is_alive(this) || serial != serial_before) return true;
    if (!(list_flags & list_double_click_unselected)) return true;
  }
  if (list_flags & list_double_click_renames) {
    rename_begin(index, 0, list_change_left_mouse);
    return true;
  }
  // True from changed_send ends the handling, so the command below runs only if the message was
  // not taken.
  if (changed_send(list_change_double_click)) return true;
  if (!control_is_alive(this) || serial != serial_before) return true;
  if (double_click_command != list_command_none) command_run(double_click_command, 0, this);
  return true;
}

// A drag begun before the mouse came in is forgotten, so a release without a further change of
// entry selects nothing.
void ListboxControl::mouse_enter(int x, int y, int keys) { drag_selecting = 0; }

void ListboxControl::mouse_leave() { hot_entry_set(-1); }

bool ListboxControl::mouse_move(int x, int y, int keys) {
  if ((flags & control_disabled) || vbar.press_state || (list_flags & list_no_hover) || is_renaming())
    return false;
  // While another control holds the mouse capture, the moves belong to it and change nothing here.
  Control* holder = window_capture_holder();
  if (holder && holder != this) return false;
  int index = entry_at_point(x, y);
  if (index < 0 || index >= entries.count) {
    hot_entry_set(-1);
    return false;
  }
  bool left_held = (keys & input_left_button) != 0;
  // A held button stops the hover marking in a single-selection list, where the drag below moves
  // the current entry instead; a multiple-selection list keeps marking.
  if ((!(keys & input_button_mask) || (list_flags & list_multiple)) && hover_tracking &&
      !popup_menu_active()) {
    hot_entry_set(index);
    if (hot_entry >= 0) tick_join();
  }
  // Comparing with current sends one change for each entry reached, not one for each mouse move.
  // drag_selecting then makes mouse_left_up complete the selection at the release point.
  if (left_held && !(list_flags & list_multiple) && index != current) {
    int32_t serial_before = serial;
    current_entry_set(index, list_change_dragged);
    if (!control_is_alive(this) || serial != serial_before) return true;
    drag_selecting = 1;
  }
  return false;
}

bool ListboxControl::mouse_right_down(int x, int y, int keys) {
  // Unlike the left button, a right press never selects here, so only an entry that was already
  // selected can start a drag.
  int index = entry_at_point(x, y);
  if (drag_format != list_drag_format_none && is_entry_selected(index) && window)
    window->drag_start_set(mouse_right, rect, this);
  return false;
}

bool ListboxControl::mouse_right_click(int x, int y, int keys) {
  if (is_renaming() || (keys & input_modifier_mask) || (list_flags & list_right_no_select)) return false;
  int index = entry_at_point(x, y);
  if (index < 0 || index >= entries.count) return false;
  // In a check list the entry is only made current; other lists go through mouse_select, with 0 as
  // no modifiers are held. False is returned even so, leaving the click to further handling, and
  // the control is not touched after the selection.
  if (list_flags & list_check_list)
    current_entry_set(index, list_change_right_mouse);
  else
    mouse_select(x, y, 0, list_change_right_mouse);
  return false;
}
