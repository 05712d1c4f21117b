// EditboxControl: the snapshot undo (editbox.h).
//
// Every snapshot is a whole copy of the text taken before a change. Copying
// may run the out-of-memory releasers, and this box's own releaser empties
// the very list being filled: each copy is made first, into a record of its
// own, and the list is read again after it. Undo and Redo lend a snapshot's
// text to the restore instead of copying it, and take it back after.
#include <cstring>

#include "qx/stdcontrols/editbox.h"
#include "qx/system/sound.h"

namespace {

// Copies a text for a snapshot without raising; false when memory ran out.
// The block of the last dropped snapshot (the spare) is used again when it
// is large enough: a text of megabytes costs a fresh block's first touch of
// every page otherwise. A fresh block keeps the growth room, so that it can
// serve as the spare once its snapshot is dropped.
bool snapshot_text_copy(const String& from, String& to, String& spare) {
  int n = from.length;
  if (n <= 0) {
    to.clear();
    return true;
  }
  if (spare.data && n <= spare.capacity - 2) {
    String::swap(to, spare);
    std::memcpy(to.data, from.data, static_cast<size_t>(n));
    to.length_in_block_set(n);
    return true;
  }
  spare.clear();
  if (!to.try_set_length(n)) return false;
  std::memcpy(to.data, from.data, static_cast<size_t>(n));
  to.length_in_block_set(n);
  return true;
}

// Keeps the larger of the spare and a copy no longer needed as the spare.
void spare_keep(String& spare, String& done) {
  if (done.capacity > spare.capacity) String::swap(spare, done);
}

// A copy of a snapshot, made without raising; false when memory ran out.
bool snapshot_copy(const EditboxUndo& from, EditboxUndo& to, String& spare) {
  if (!snapshot_text_copy(from.text, to.text, spare)) return false;
  to.selection = from.selection;
  to.top_line = from.top_line;
  to.text_mode = from.text_mode;
  return true;
}

// The units two texts share at their beginning (prefix) and, in what is
// left of the shorter one, at their end (suffix).
template <class U>
void common_ends(const U* a, int a_length, const U* b, int b_length, int& prefix, int& suffix) {
  int shorter = a_length < b_length ? a_length : b_length;
  prefix = 0;
  while (prefix < shorter && a[prefix] == b[prefix]) ++prefix;
  suffix = 0;
  const U* a_end = a + a_length - 1;
  const U* b_end = b + b_length - 1;
  while (suffix < shorter - prefix && a_end[-suffix] == b_end[-suffix]) ++suffix;
}

// Whether a snapshot copy of n bytes could be had: the spare is large
// enough, or a block of that size can be taken (and is given back at once).
bool snapshot_copy_affordable(String& spare, int n) {
  if (n <= 0 || (spare.data && n <= spare.capacity - 2)) return true;
  spare.clear();
  String probe;
  return probe.try_set_length(n) != nullptr;
}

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

// Restores the snapshot at index, undo_position set to it once the snapshot
// is at hand. Its text is lent to the restore rather than copied where the
// restore takes it as it is (a copy of megabytes per Undo otherwise), and
// the list gets it back afterwards unless the releasers emptied the list
// meanwhile: a copy would be made while the list can be emptied under it.
bool snapshot_restore_at(EditboxControl& box, int index) {
  bool lent = snapshot_restores_unchanged(box, *box.undo_list.at(index));
  // A lent text must not get through where its copy would have failed.
  if (lent && !snapshot_copy_affordable(box.undo_spare, box.undo_list.at(index)->text.length)) {
    sound_play_error();
    return false;
  }
  if (index >= box.undo_list.count) {  // the releasers emptied the list meanwhile
    sound_play_error();
    return false;
  }
  EditboxUndo* record = box.undo_list.at(index);
  EditboxUndo target;
  if (lent) {
    target.selection = record->selection;
    target.top_line = record->top_line;
    target.text_mode = record->text_mode;
    String::swap(target.text, record->text);
  } else if (!snapshot_copy(*record, target, box.undo_spare)) {
    sound_play_error();
    return false;
  }
  box.undo_position = index;
  bool restored = box.undo_restore(target);
  // Only the releasers change the list during a restore, and they empty it.
  if (lent && index < box.undo_list.count && box.undo_list.at(index) == record)
    String::swap(target.text, record->text);
  else
    spare_keep(box.undo_spare, target.text);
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
  // The record and its text first: both may run the releasers.
  EditboxUndo* snapshot = new EditboxUndo;
  if (!snapshot_text_copy(layout.text, snapshot->text, undo_spare)) {
    delete snapshot;
    return nullptr;
  }
  snapshot->text_mode = text_mode();
  snapshot->top_line = layout.first_visible_line;
  snapshot->selection = selection_record();
  // Redo is lost (the list as it is now, after any release).
  int keep = undo_position + 1;
  if (keep < 0) keep = 0;
  if (undo_list.count > keep) undo_list.truncate(keep);
  undo_list.grow_for(undo_list.count + 1);
  undo_list.insert_at(undo_list.count, snapshot);
  // Size trim: every snapshot at which the running size reaches the step
  // counts, at least 11 stay, at most 100.
  int n = undo_list.count;
  int64_t sum = 0;
  int over = 0;
  for (int i = 0; i < n; ++i) {
    sum += undo_list.at(i)->text.length;
    if (sum >= editbox_undo_size_step) ++over;
  }
  int drop = over < n - editbox_undo_keep_min ? over : n - editbox_undo_keep_min;
  if (n > editbox_undo_max && drop < 1) drop = 1;
  if (drop > 0) {
    String::swap(undo_spare, undo_list.at(drop - 1)->text);
    undo_list.remove_first(drop);
  }
  undo_position = undo_list.count - 1;
  return snapshot;
}

void EditboxControl::undo_drop_last() {
  int keep = undo_position < 0 ? 0 : undo_position;
  if (undo_list.count > keep) undo_list.truncate(keep);
  --undo_position;
}

void EditboxControl::undo_clear() {
  undo_list.clear();
  undo_spare.clear();
  undo_position = 0;
}

bool EditboxControl::undo() {
  if (undo_position < 0 || undo_position >= undo_list.count) return false;
  const EditboxUndo* record = undo_list.at(undo_position);
  if (record->text_mode != text_mode() && editbox_window_hooks.editbox_mode_query && window &&
      editbox_window_hooks.editbox_mode_query(window, this))
    return false;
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
  return snapshot_restore_at(*this, undo_position);
}

bool EditboxControl::redo() {
  if (undo_position < -2 || undo_position >= undo_list.count - 2) return false;
  int at = undo_position + 2;
  if (at < 0 || at >= undo_list.count) return false;
  return snapshot_restore_at(*this, at);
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
    common_ends(reinterpret_cast<const uint16_t*>(layout.text.c_str()), old_length,
                reinterpret_cast<const uint16_t*>(normal.c_str()), new_length, prefix, suffix);
  else
    common_ends(reinterpret_cast<const unsigned char*>(layout.text.c_str()), old_length,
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
  if (snapshot.text_mode != text_mode() && editbox_window_hooks.editbox_mode_query && window &&
      editbox_window_hooks.editbox_mode_query(window, this))
    return false;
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
