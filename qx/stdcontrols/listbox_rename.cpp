// ListboxControl: renaming an entry in place with an edit box over its row,
// finishing or cancelling the rename, and inserting an entry for naming
// (listbox.h).
#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/sound.h"
#include "qx/window/interface_metrics.h"

namespace {

// Runs an in-place rename as a small state machine held in rename_box, renaming, rename_previous
// and a few list flags. rename_begin makes the entry current, asks the window, and lays an edit
// box over the row; rename_end reads the box, lets the window hold it open, then stores the text
// or drops the change and takes the box down. insert_for_naming adds an empty entry and opens a
// rename on it, which a cancel deletes again. Calls into the window can delete the list, so each
// method checks that the list still lives before touching its members.
constexpr double rename_frame_units = 0.1;
constexpr DWORD rename_pump_ms = 50;

}  // namespace

bool ListboxControl::rename_begin(int index, int options, int code) {
  if (!window) return false;
  int32_t serial_before = serial;
  // The serial is compared as well as the address, so a different list at the same address does
  // not pass for this one.
  auto alive = [&]() { return control_is_alive(this) && serial == serial_before; };
  if (is_renaming()) {
    rename_end(false);
    if (!alive()) return false;
  }
  // Looked up after the earlier rename has ended, since ending it can delete an entry and make the
  // index invalid.
  if (!entries.get(index)) return false;
  // Taken before current_entry_set overwrites it; a cancelled new entry uses it to return to where
  // the user was.
  int previous = current;
  current_entry_set(index, code);
  if (!alive() || !entries.get(index) || !window) return false;
  if (window->entry_rename_query(this, index)) return false;
  if (!alive() || !entries.get(index) || !window) return false;
  show_current(list_scroll_minimal);
  // Fetched anew because the query above may have changed the entries; an older pointer could
  // dangle.
  ListboxEntry* e = entries.get(index);
  auto* box = new EditboxControl();
  rename_box.adopt(box);
  rename_previous = previous;
  subcontrol_add(box);
  box->padding = 0;
  box->layout.margins = entry_padding;
  box->font_spec_apply(font);
  box->color_elements_copy(this);
  // The mode chosen here decides how rename_end reads the text back and which setter stores it.
  if (!e->text_w.is_empty() || (list_flags2 & list2_rename_wide))
    box->text_set_w(entry_text_w(index).c_str_w());
  else
    box->text_set(e->text.c_str());
  if (!(list_flags2 & list2_rename_no_frame)) {
    Color c;
    color_text_get(c);
    int width = units_to_pixels_int(rename_frame_units, window);
    // A thin unit width can round to 0 pixels, so the frame is held to at least 1.
    box->border_pen = CreatePen(PS_INSIDEFRAME, width < 1 ? 1 : width, c.value);
  }
  // From here painting skips this row, leaving it to the edit box.
  renaming = index;
  if (options & list_rename_new_entry)
    list_flags |= list_renaming_new;
  else
    list_flags &= ~list_renaming_new;
  box->window_set(window);
  box->rect_set(entry_rect(index));
  box->shown_set(true);
  window->focus_to(box, true);
  if (!alive()) return false;
  flags |= control_balloon_owner_union;
  // The scroll bar is off while the box is open, so it cannot move the rows out from under it;
  // rename_end turns it on again.
  vbar.enable(false);
  window->entry_rename_started(this, index);
  if (!alive()) return false;
  repaint();
  if (options & list_rename_wait) {
    // The wait ends when rename_end has reset rename_box or the list has gone.
    while (alive() && rename_box.get()) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          // The quit message was taken out of the queue here, so it is posted again for the outer
          // message loop to see.
          PostQuitMessage(static_cast<int>(msg.wParam));
          return false;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (!alive() || !rename_box.get()) break;
      // Wakes on any input, and after 50 ms at the latest, so the loop condition is tested again
      // even when no message comes.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, rename_pump_ms, QS_ALLINPUT);
    }
    // A list deleted while the pump ran answers false: the caller must not
    // touch it any more.
    return alive();
  }
  return true;
}

bool ListboxControl::rename_end(bool cancel) {
  // The finishing flag stops a second call that arrives from a callback while the first is still
  // at work.
  if (!rename_box.get() || (list_flags2 & list2_rename_finishing)) return false;
  int32_t serial_before = serial;
  auto alive = [&]() { return control_is_alive(this) && serial == serial_before; };
  list_flags2 |= list2_rename_finishing;
  int index = renaming;
  EditboxControl* box = rename_box.get();
  bool wide = box->text_mode() == editbox_mode_utf16;
  String text = wide ? box->text_w() : box->text();
  if (window) {
    bool keep_open = window->entry_rename_end_query(this, index, text, wide, cancel);
    if (!alive()) return false;
    if (keep_open) {
      // The window wants the box kept open; the flag is cleared so that a later attempt can
      // finish.
      list_flags2 &= ~list2_rename_finishing;
      return false;
    }
  }
  if (!cancel) {
    bool accepted = wide ? [&] {
      // The list's validator is set aside while wide text is checked, and put back afterwards.
      ListboxValidator v = validator;
      validator = nullptr;
      bool ok = accepts_text(text, true);
      validator = v;
      return ok;
    }()
                         : accepts_text(text, false);
    if (accepted && entries.get(index)) {
      if (wide)
        entry_text_w_set(index, text);
      else
        entry_text_set(index, text);
    } else {
      // A refused text counts as a cancel from here on: an existing entry keeps its old text and a
      // new one is deleted.
      sound_play_error();
      cancel = true;
    }
  }
  bool was_new = (list_flags & list_renaming_new) != 0;
  list_flags &= ~list_renaming_new;
  // The box goes first: the deletion below must not find a rename open.
  box->shown_set(false);
  box->owner_detach();
  box->detach_window();
  rename_box.reset();
  renaming = -1;
  if (cancel && was_new) {
    int previous = rename_previous;
    entry_delete(index, list_delete_keep_current | list_delete_quiet);
    if (!alive()) return true;
    // Deleting moves later entries up by one: with the new entry at 2 and the previous one at 4,
    // the previous entry is now at 3.
    if (previous > index) --previous;
    if (previous >= 0) {
      current_entry_set(previous, list_change_deletion);
      if (!alive()) return true;
    }
  }
  vbar.enable(true);
  if (window) window->focus_to(this, true);
  if (!alive()) return true;
  flags &= ~control_balloon_owner_union;
  list_flags2 &= ~list2_rename_finishing;
  repaint();
  // Sent last, with 1 for a cancelled or refused rename and 0 for a stored one. The index may name
  // an entry already deleted by the cancel.
  if (window) window->entry_renamed(this, index, cancel ? 1 : 0);
  return true;
}

bool ListboxControl::insert_for_naming(int index) {
  if (!window) return false;
  int32_t serial_before = serial;
  auto alive = [&]() { return control_is_alive(this) && serial == serial_before; };
  if (window->entry_insert_query(this, index)) return false;
  if (!alive()) return false;
  if (is_renaming()) {
    rename_end(false);
    if (!alive()) return false;
  }
  // The index is clamped to 0 to count, where count itself appends.
  if (index < 0) index = 0;
  if (index > entries.count) index = entries.count;
  // The accept mode, validator and sort flag are set aside so that an empty text can go in at
  // exactly this index; rename_begin below relies on the index.
  int32_t mode = accept_mode;
  ListboxValidator v = validator;
  accept_mode = list_accept_anything;
  validator = nullptr;
  uint32_t sorted = list_flags & list_alphabetized;
  list_flags &= ~list_alphabetized;
  ListboxEntry* e = entry_insert(String(), index);
  if (!alive()) return false;
  // Restores the sort flag if it was set before; otherwise sorted is 0 and nothing changes.
  list_flags |= sorted;
  accept_mode = mode;
  validator = v;
  if (!e || !rename_begin(index, list_rename_new_entry, list_change_keyboard)) {
    if (alive()) sound_play_error();
    return false;
  }
  // True says that the edit box is open, not that a name has been accepted: the rename was started
  // without waiting.
  return true;
}
