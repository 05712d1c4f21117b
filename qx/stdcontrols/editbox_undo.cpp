// EditboxControl: the snapshot undo (editbox.h).
//
// A snapshot is the text before a change; the list keeps one snapshot's
// text whole and the others as the changes between neighbours
// (editbox_undo_changes.h), so a typed character costs a comparison of the
// texts, not a fresh copy of megabytes. Any allocation may run the memory
// releasers, and this box's own releaser empties the list being worked on:
// memory is taken first, the list read again after. Undo and Redo lend the
// whole text to the restore instead of copying it, and take it back after.
#include <cstring>

#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_undo_changes.h"
#include "qx/system/sound.h"

namespace {

// Whether inserted_text_normalize would leave the 8-bit text as it is; a
// scan for line breaks where it only changes those.
bool inserted_text_is_normal(const EditboxControl& box, const String& t) {
  if (box.options & (editbox_upper_case | editbox_lower_case)) return false;
  if (box.input_type != editbox_input_any && box.input_type != editbox_input_signed_decimal) return false;
  if (t.length <= 0) return true;
  if (box.is_multi_line() && (box.options2 & editbox2_keep_line_breaks)) return true;
  if (std::memchr(t.data, '\r', static_cast<size_t>(t.length))) return false;
  return box.is_multi_line() || !std::memchr(t.data, '\n', static_cast<size_t>(t.length));
}

// Whether restoring the snapshot takes its text as it is: a text of another
// mode is set whole, a UTF-16 one goes in unchanged, an 8-bit one when the
// normalisation of inserted text leaves it as it is.
bool snapshot_restores_unchanged(const EditboxControl& box, const EditboxUndo& snapshot) {
  if (snapshot.text_mode != box.text_mode() || snapshot.text_mode == editbox_mode_utf16) return true;
  return inserted_text_is_normal(box, snapshot.text);
}

// The window's answer to a restore into the other text mode: true refuses.
bool mode_change_refused(EditboxControl& box) {
  return editbox_window_hooks.editbox_mode_query && box.window &&
         editbox_window_hooks.editbox_mode_query(box.window, &box);
}

// The box whose Undo has asked the window already: its restore does not
// ask a second time (set for the length of that one restore).
const EditboxControl* mode_agreed_for = nullptr;

// Restores the snapshot at index, undo_position set to it once the snapshot
// is at hand. The whole text is moved to it and lent to the restore rather
// than copied where the restore takes it as it is, and the list gets it
// back afterwards unless the releasers emptied the list meanwhile.
bool snapshot_restore_at(EditboxControl& box, int index, bool mode_agreed) {
  if (!undo_whole_move(box, index)) {
    sound_play_error();
    return false;
  }
  EditboxUndo* record = box.undo_list.at(index);
  EditboxUndo target;
  target.selection = record->selection;
  target.top_line = record->top_line;
  target.text_mode = record->text_mode;
  bool lent = snapshot_restores_unchanged(box, *record);
  if (lent) {
    String::swap(target.text, record->text);
  } else if (!undo_whole_copy(box, index, target.text)) {
    sound_play_error();
    return false;
  }
  box.undo_position = index;
  mode_agreed_for = mode_agreed ? &box : nullptr;
  bool restored = box.undo_restore(target);
  mode_agreed_for = nullptr;
  // Only the releasers change the list during a restore, and they empty it.
  if (lent && index < box.undo_list.count && box.undo_list.at(index) == record)
    String::swap(target.text, record->text);
  return restored;
}

}  // namespace

EditboxSelection EditboxControl::selection_record() const {
  return EditboxSelection{caret, selection_state, anchor, block_start, block_end};
}

void EditboxControl::selection_record_set(const EditboxSelection& record) {
  caret = record.caret;
  selection_state = record.state;
  anchor = record.anchor;
  block_start = record.block_start;
  block_end = record.block_end;
  if (selection_state == editbox_selection_none || selection_state == editbox_selection_block) anchor = -1;
}

EditboxUndo* EditboxControl::undo_push() {
  if (undo_suspend > 0) return nullptr;
  flags2 |= control2_changed_mark;
  // The record and the list's room first: both may run the releasers.
  EditboxUndo* snapshot = new EditboxUndo;
  if (!undo_append_prepare(*this, *snapshot)) {
    delete snapshot;
    return nullptr;
  }
  snapshot->text_mode = text_mode();
  snapshot->top_line = layout.first_visible_line;
  snapshot->selection = selection_record();
  undo_list.insert_at(undo_list.count, snapshot);
  // Size trim: every snapshot at which the running size of the texts
  // reaches the step counts, at least 11 stay, at most 100. The newest
  // snapshot, the whole one, always stays.
  int n = undo_list.count;
  int64_t sum = 0;
  int over = 0;
  for (int i = 0; i < n; ++i) {
    sum += undo_list.at(i)->length;
    if (sum >= editbox_undo_size_step) ++over;
  }
  int drop = over < n - editbox_undo_keep_min ? over : n - editbox_undo_keep_min;
  if (n > editbox_undo_max && drop < 1) drop = 1;
  if (drop > 0) undo_list.remove_first(drop);
  undo_position = undo_list.count - 1;
  return snapshot;
}

void EditboxControl::undo_drop_last() {
  int keep = undo_position < 0 ? 0 : undo_position;
  if (undo_list.count > keep) {
    // The whole text goes back to the snapshot that stays newest, or stays
    // as the base when none does.
    if (keep == 0) {
      int position = undo_position;
      undo_clear();
      undo_position = position;
    } else if (undo_whole_index(*this) >= keep && !undo_whole_move(*this, keep - 1)) {
      undo_clear();  // memory ran out: the releasers have emptied the list
    }
    if (undo_list.count > keep) undo_list.truncate(keep);
  }
  --undo_position;
}

void EditboxControl::undo_clear() {
  // The whole text stays as the base of the next first snapshot.
  int w = undo_whole_index(*this);
  if (w >= 0 && undo_list.at(w)->text.capacity > undo_base.capacity) String::swap(undo_base, undo_list.at(w)->text);
  undo_list.clear();
  undo_position = 0;
}

bool EditboxControl::undo() {
  if (undo_position < 0 || undo_position >= undo_list.count) return false;
  const EditboxUndo* record = undo_list.at(undo_position);
  // Asked before the current text is recorded, so that a refusal records
  // nothing; the restore then does not ask again.
  bool other_mode = record->text_mode != text_mode();
  if (other_mode && mode_change_refused(*this)) return false;
  if (undo_position >= undo_list.count - 1) {
    // The current text has no snapshot yet: without one it would be lost.
    if (!undo_push()) {
      sound_play_error();
      return false;
    }
    // The copy may have run the releasers, which empty this list: the
    // snapshot to restore is then gone (only the new one was made since).
    if (undo_list.count < 2 || undo_list.at(undo_list.count - 2) != record) {
      sound_play_error();
      return false;
    }
    undo_position = undo_list.count - 2;
  }
  return snapshot_restore_at(*this, undo_position, other_mode);
}

bool EditboxControl::redo() {
  if (undo_position < -2 || undo_position >= undo_list.count - 2) return false;
  int at = undo_position + 2;
  if (at < 0 || at >= undo_list.count) return false;
  return snapshot_restore_at(*this, at, false);
}

// Sets a text of the current mode as text_set or text_set_w would, but
// replaces only the part between the common beginning and end, so that the
// layout breaks only the lines around it again. The target is the caller's
// own copy: 8-bit text is normalised in place.
void EditboxControl::text_restore(String& target) {
  bool wide = text_mode() == editbox_mode_utf16;
  String& normal = target;
  if (!wide && !inserted_text_is_normal(*this, normal)) inserted_text_normalize(normal);
  int old_length = text_length();
  int new_length = wide ? normal.length_w() : normal.length;
  int prefix = 0, suffix = 0;
  if (wide)
    undo_common_ends(reinterpret_cast<const uint16_t*>(layout.text.c_str()), old_length,
                reinterpret_cast<const uint16_t*>(normal.c_str()), new_length, prefix, suffix);
  else
    undo_common_ends(reinterpret_cast<const unsigned char*>(layout.text.c_str()), old_length,
                reinterpret_cast<const unsigned char*>(normal.c_str()), new_length, prefix, suffix);
  String middle;
  if (wide)
    middle.assign_w(normal.c_str_w() + prefix, new_length - suffix - prefix);
  else
    middle.assign(normal.c_str() + prefix, new_length - suffix - prefix);
  if (wide)
    layout.text_replace_w(middle, prefix, old_length - suffix - prefix);
  else
    layout.text_replace(middle, prefix, old_length - suffix - prefix);
  flags2 |= control2_changed_mark;
  if (text_length() == 0) selection_record_set(EditboxSelection{caret, editbox_selection_none, -1});
  caret_line = -1;
  if (caret > text_length()) caret = text_length();
  if (wide) step_over_low_surrogate(caret, false);
  scrollbars_refresh();
}

bool EditboxControl::undo_restore(EditboxUndo& snapshot) {
  bool asked = mode_agreed_for == this;
  mode_agreed_for = nullptr;
  if (snapshot.text_mode != text_mode() && !asked && mode_change_refused(*this)) return false;
  change_begin(false);
  if (snapshot.text_mode == text_mode())
    text_restore(snapshot.text);
  else if (snapshot.text_mode == editbox_mode_utf16)
    text_set_w(snapshot.text.c_str_w());
  else
    text_set(snapshot.text.c_str());
  top_line_set(snapshot.top_line, true);
  EditboxSelection record = snapshot.selection;
  selection_record_set(record);
  caret_set(record.caret, true);
  selection_redraw();
  --undo_position;
  change_end();
  return true;
}
