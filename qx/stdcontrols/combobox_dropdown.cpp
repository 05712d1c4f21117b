// ComboboxControl: the drop-down list: its placement against the work area,
// opening, hiding and cancelling, choosing an entry into the edit part
// (replacing, appending or joining a check list's texts) and the messages of
// the list (combobox.h).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/fatal.h"
#include "qx/system/process.h"
#include "qx/window/popup_menu.h"
#include "qx/window/window_seams.h"

namespace {

// Places, opens and closes the drop-down list and carries a chosen entry into the edit part.
// Opening tells the owners, places the list against the work area, matches the current entry to
// the text and remembers it in kept_index. Hiding keeps the list's current entry, while closing
// also goes back to kept_index. List messages lead to entry_choose or to a cancel. Notifications
// can destroy the box, so the code around them compares its serial and stops when the box is gone.
ComboWorkAreaSource work_area_source = nullptr;

bool dropdown_is_check_list(const ListboxControl& list) { return (list.list_flags & list_check_list) != 0; }

// Codes of the drop-down notifications to the owners and the window.
enum DropdownCode : int { dropdown_closed = 0, dropdown_opened = 1 };

// The window first, then the box and each owner up the chain.
void owners_tell(ComboboxControl* box, int code) {
  // A live control at the same address could be a different one, so the serial is compared as well
  // as the address.
  int32_t serial_before = box->serial;
  if (box->window && WindowBase::is_alive(box->window)) box->window->dropdown_changed_hook(box, code);
  if (!control_is_alive(box) || box->serial != serial_before) return;
  // The step to the next owner is taken only after the check in the loop, since a handler may have
  // destroyed the box.
  for (Control* o = box; o; o = o->owner()) {
    o->dropdown_changed(reinterpret_cast<ControlArg>(box), code);
    if (!control_is_alive(box) || box->serial != serial_before) return;
  }
}

}  // namespace

ComboWorkAreaSource combobox_work_area_source_set(ComboWorkAreaSource source) {
  ComboWorkAreaSource before = work_area_source;
  work_area_source = source;
  return before;
}

bool combobox_dropdown_rect(const Rect& box, const Rect& work, int list_height, Rect& out) {
  if (box.is_empty() || work.is_empty() || list_height <= 0) return false;
  // Edges are inclusive, so the list shares the box's bottom row: bottom 120 and height 100 give
  // 120 to 219.
  Rect below(box.left, box.bottom, box.right, box.bottom + list_height - 1);
  int room_below = work.bottom - box.bottom;
  int room_above = box.top - work.top;
  // Below also wins when the list passes the work area's bottom but there is at least as much room
  // below as above.
  if (below.bottom <= work.bottom || room_below >= room_above) {
    out = below;
    return true;
  }
  // Above, one pixel taller, its top kept inside the work area.
  int bottom = box.top - 1;
  // With box top 900 and height 200 the bottom is 899 and the top 899 - 199 - 1 = 699, which is
  // 201 rows.
  int top = bottom - (list_height - 1) - 1;
  if (top < work.top) top = work.top;
  out = Rect(box.left, top, box.right, bottom);
  return !out.is_empty();
}

// ---- placing and opening ----

bool ComboboxControl::dropdown_place(Rect& out) {
  if (!window) return false;
  Rect box = rect_less_label();
  Rect screen = box;
  Rect whole;
  window_rect(whole);
  // The shift from the box's own coordinates to the screen's: rect.left 10 and whole.left 310 move
  // everything by 300. The placed rectangle is moved back by the same amount below.
  screen.offset(whole.left - rect.left, whole.top - rect.top);
  Rect work = work_area_source ? work_area_source(screen) : window->work_area_get();
  // With visible_rows 10, 3 entries give 3 rows and 25 give 10. The count goes into the list
  // before its height is asked for.
  int rows = list.count() < visible_rows ? list.count() : visible_rows;
  list.preferred_rows = rows;
  int height = list.height_preferred_get(screen.width());
  Rect placed;
  if (!combobox_dropdown_rect(screen, work, height, placed)) return false;
  placed.offset(rect.left - whole.left, rect.top - whole.top);
  out = placed;
  return true;
}

bool ComboboxControl::dropdown_open(bool append) {
  if (list.is_shown() || (combo_flags & combo_busy)) return false;
  append_mode = append ? 1 : 0;
  if (!is_visible_enabled() || !window) return false;
  int32_t serial_before = serial;
  // Told before the entries are counted, so an owner can still fill the list here. The notice
  // marks the attempt: opening may yet fail for an empty list or lack of room.
  owners_tell(this, dropdown_opened);
  if (!control_is_alive(this) || serial != serial_before) return false;
  Rect placed;
  if (list.count() == 0 || !dropdown_place(placed)) return false;
  // From here to the end of the showing, nested calls to open or hide return false and
  // dropdown_follow_layout does nothing.
  combo_flags |= combo_busy;
  // An editable box: the edit text written into the current entry, or the
  // entry that matches the text made current.
  if (!is_static() && (combo_flags & combo_open_writes_entry)) {
    if (list.has_current()) {
      if (text_mode() == editbox_mode_utf16)
        list.current_entry_text_w_set(text_w());
      else
        list.entry_text_set(list.current, text());
    }
  } else if (!is_static()) {
    list.current = -1;
    int match = entry_matching_text();
    // Without a match the list opens with no current entry.
    if (match >= 0) list.current_entry_set(match, list_change_plain);
  }
  balloon_help_hide();
  popup_menu_close_active();
  // Taken after the matching above, so that a cancel returns to the entry the list opened with.
  kept_index = list.current;
  // The refusal has to go before the list is shown.
  list.flags &= ~control_show_refused;
  list.window_set(window);
  list.rect_set(placed);
  list.shown_set(true);
  list.unclipped_set(true);
  list.scroll_to_current();
  caret_hide();
  cursor_set(window_cursor_load(reinterpret_cast<const char*>(IDC_ARROW)));
  dropdown_button.pressed_set(true, 0);
  // Cleared before the check below, because invariants_hold fails while the flag is set.
  combo_flags &= ~combo_busy;
  list.list_flags &= ~list_no_hover;
  if (!invariants_hold()) internal_fatal_error(__FILE__, __LINE__);
  return true;
}

// Hides the list without touching its current entry; dropdown_close is the variant that undoes a
// move. True means the list was hidden, even if the box did not outlive the notification.
bool ComboboxControl::dropdown_hide() {
  if (!list.is_shown() || (combo_flags & combo_busy)) return false;
  combo_flags |= combo_busy;
  int32_t serial_before = serial;
  list.window_capture_release();
  list.shown_set(false);
  list.unclipped_set(false);
  // Refused again while closed, which keeps the bit the exact opposite of the list being shown.
  list.flags |= control_show_refused;
  if (!is_static()) cursor_set(window_cursor_load(reinterpret_cast<const char*>(IDC_IBEAM)));
  dropdown_button.pressed_set(false, 0);
  if (has_focus()) caret_update(false);
  // The balloon goes (it is not switched off for the window).
  balloon_help_hide();
  // Sent while still busy, so a handler that tries to reopen the list here is turned away.
  owners_tell(this, dropdown_closed);
  if (!control_is_alive(this) || serial != serial_before) return true;
  combo_flags &= ~combo_busy;
  if (window && has_focus()) focus_set(true);
  // Taking the focus can run handlers too, so the box is checked again before its state is read.
  if (control_is_alive(this) && serial == serial_before && !invariants_hold())
    internal_fatal_error(__FILE__, __LINE__);
  return true;
}

bool ComboboxControl::invariants_hold() const {
  if (combo_flags & combo_busy) return false;
  // Shown and refused must differ; equal values mean a list open against its refusal or closed
  // without it.
  if (list.is_shown() == ((list.flags & control_show_refused) != 0)) return false;
  return kept_index >= -1;
}

bool ComboboxControl::dropdown_close() {
  if (!list.is_shown()) return false;
  int32_t serial_before = serial;
  dropdown_hide();
  if (!control_is_alive(this) || serial != serial_before) return true;
  if (kept_index >= 0) {
    if (list.current != kept_index) {
      ++list.busy;
      // The list may have shrunk while open: a kept index of 7 with 5 entries left becomes -1.
      list.current = kept_index < list.count() ? kept_index : -1;
      --list.busy;
    }
  } else if (!dropdown_is_check_list(list)) {
    list.deselect_all(true);
    list.current = -1;
  }
  return true;
}

bool ComboboxControl::dropdown_toggle() {
  if (list.is_shown()) return dropdown_close();
  return dropdown_open();
}

void ComboboxControl::popups_close(ControlArg a, ControlArg b) {
  // Hides without restoring the earlier entry, unlike popup_cancel, and the hiding can destroy the
  // box before the editbox's turn.
  dropdown_hide();
  if (control_is_alive(this)) EditboxControl::popups_close(a, b);
}

void ComboboxControl::popup_cancel() { dropdown_close(); }

void ComboboxControl::show_before(bool showing) {
  if (!showing) dropdown_hide();
  EditboxControl::show_before(showing);
}

void ComboboxControl::hide_before(bool hiding) {
  if (hiding) dropdown_hide();
  EditboxControl::hide_before(hiding);
}

void ComboboxControl::enable_changed(bool enabled) {
  if (!enabled) dropdown_hide();
  EditboxControl::enable_changed(enabled);
}

// ---- choosing ----

// Appends the new text to the edit text: the separator's characters
// stripped from the end, the separator put back, the new text quoted when
// it holds a trigger character (or always without triggers).
void ComboboxControl::append_to_text(String& addition, bool wide) {
  if (wide) {
    String sep = separator, q = quote, trigger = quote_trigger;
    sep.to_wide(CP_ACP);
    q.to_wide(CP_ACP);
    trigger.to_wide(CP_ACP);
    String current = text_w();
    // With no text yet the addition stays as it is, unquoted and without a separator.
    if (current.is_empty()) return;
    current.trim_right_w(sep.c_str_w());
    current.ensure_suffix_w(sep.c_str_w());
    if (trigger.is_empty() || addition.find_any_of_w(trigger.c_str_w()) >= 0) addition.enclose_text_w(q.c_str_w());
    current.append_w(addition.c_str_w(), addition.length_w());
    addition.take(current);
    return;
  }
  String current = text();
  if (current.is_empty()) return;
  // With the separator ", " the text "red, " is trimmed to "red" and becomes "red, " again, so
  // adding "green" gives "red, green" with no doubled separator.
  current.trim_right(separator.c_str());
  current.ensure_suffix(separator.c_str());
  if (quote_trigger.is_empty() || addition.find_any_of(quote_trigger.c_str()) >= 0)
    addition.enclose_text(quote.c_str());
  current.append(addition);
  addition.take(current);
}

// The UTF-16 texts of the checked entries joined by ", ".
void ComboboxControl::check_list_texts(String& out_w) {
  for (ListboxEntry& e : list.entries) {
    if (!e.is_selected()) continue;
    if (!out_w.is_empty()) out_w.append_w(L", ");
    String t = e.text_w;
    // An entry with only 8-bit text is converted with the box's code page.
    if (t.is_empty()) {
      t = e.text;
      t.to_wide(code_page_get());
    }
    out_w.append_w(t.c_str_w(), t.length_w());
  }
}

void ComboboxControl::entry_choose(int reason) {
  // Stands in when the list has no current entry, so a plain replacement then empties the text.
  ListboxEntry empty;
  ListboxEntry* chosen = list.current_entry_get();
  ListboxEntry& e = chosen ? *chosen : empty;
  bool check = dropdown_is_check_list(list);
  bool wide = text_mode() == editbox_mode_utf16;
  // Marks the text changes below as the box's own, so its text_set does not treat them as a text
  // set from outside.
  RawTextScope raw(this);
  if (!(combo_flags & combo_text_kept) && !check) {
    undo_push();
    String t;
    // The entry is reduced to its number, written in decimal.
    if (numeric_entries) {
      int64_t n = String(e.text).to_int();
      t = wide ? String::from_int_w(static_cast<int>(n)) : String::from_int(static_cast<int>(n));
    } else if (wide) {
      t = e.text_w;
      if (t.is_empty() && !e.text.is_empty()) {
        t = e.text;
        t.to_wide(code_page_get());
      }
    } else {
      t = e.text;
    }
    icon_picture = e.picture.get();
    icon_glyph = chosen ? e.glyph : 0;
    if (append_mode) append_to_text(t, wide);
    if (wide)
      replace_all_text_w(t.c_str_w());
    else
      replace_all_text(t.c_str());
    if (append_mode) caret_to_end(0);
  }
  if (!(combo_flags & combo_text_kept) && check) {
    String joined;
    check_list_texts(joined);
    replace_all_text_w(joined.c_str_w());
  }
  int32_t serial_before = serial;
  // A check list stays open so that further entries can be checked.
  if (!check) dropdown_hide();
  if (!control_is_alive(this) || serial != serial_before) return;
  feature_buttons_update();
  edit_changed_send(reason);
  if (!control_is_alive(this) || serial != serial_before) return;
  // combo_reason_none makes the choice without running the command.
  if (command != combo_command_none && reason != combo_reason_none) command_run(command, 0, this);
}

// ---- the list's messages ----

bool ComboboxControl::list_message(int code) {
  bool choosing = code == list_change_left_mouse || code == list_change_enter;
  if (choosing && list.unclipped_window && WindowBase::is_alive(list.unclipped_window)) {
    // Paints the new selection at once, because the pause that follows blocks the thread and would
    // otherwise hide it until the list closes.
    if (list.unclipped_window->hwnd) UpdateWindow(list.unclipped_window->hwnd);
    sleep_ms(combo_choose_pause_ms);
  }
  int32_t serial_before = serial;
  if (!control_is_alive(this) || serial != serial_before) return true;
  if (choosing) {
    // The selection notice goes out before the text changes, and its handler may destroy the box.
    selection_changed_send(combo_reason_list);
    if (!control_is_alive(this) || serial != serial_before) return true;
    entry_choose(combo_reason_list);
    return true;
  }
  if (code == list_change_escape) {
    dropdown_close();
    return true;
  }
  // Other codes are reported as not handled.
  return false;
}

bool ComboboxControl::subcontrol_message(ControlArg source, ControlArg code) {
  if (source != reinterpret_cast<ControlArg>(&list)) return EditboxControl::subcontrol_message(source, code);
  return list_message(static_cast<int>(code));
}

bool ComboboxControl::entry_delete_notify(ControlArg source, ControlArg code) {
  // With no live window there is nobody to ask, and the answer is false.
  if (source != reinterpret_cast<ControlArg>(&list) || !window || !WindowBase::is_alive(window)) return false;
  return window->combo_entry_delete_query(this, static_cast<int>(code));
}

void ComboboxControl::entry_deleted(ControlArg source, ControlArg code) {
  if (source != reinterpret_cast<ControlArg>(&list) || !window || !WindowBase::is_alive(window)) return;
  window->combo_entry_deleted(this, static_cast<int>(code));
  // Deleting the last entry hides the button, unless combo_list_only keeps it.
  if (control_is_alive(this)) dropdown_button_update();
}
