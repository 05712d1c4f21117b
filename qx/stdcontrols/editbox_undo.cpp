// EditboxControl: the snapshot undo (editbox.h).
//
// Every snapshot is a whole copy of the text taken before a change. Copying
// may run the out-of-memory releasers, and this box's own releaser empties
// the very list being filled: each copy is made first, into a record of its
// own, and the list is read again after it.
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
  EditboxUndo target;
  if (!snapshot_copy(*undo_list.at(undo_position), target, undo_spare)) {
    sound_play_error();
    return false;
  }
  if (target.text_mode != text_mode() && editbox_window_hooks.editbox_mode_query && window &&
      editbox_window_hooks.editbox_mode_query(window, this))
    return false;
  if (undo_position >= undo_list.count - 1) {
    // The current text has no snapshot yet: without one it would be lost.
    if (!undo_push()) {
      sound_play_error();
      return false;
    }
    undo_position = undo_list.count - 2;
  }
  bool restored = undo_restore(target);
  spare_keep(undo_spare, target.text);
  return restored;
}

bool EditboxControl::redo() {
  if (undo_position < -2 || undo_position >= undo_list.count - 2) return false;
  int at = undo_position + 2;
  if (at < 0 || at >= undo_list.count) return false;
  EditboxUndo target;
  if (!snapshot_copy(*undo_list.at(at), target, undo_spare)) {
    sound_play_error();
    return false;
  }
  undo_position = at;
  bool restored = undo_restore(target);
  spare_keep(undo_spare, target.text);
  return restored;
}

// Sets a text of the current mode as text_set or text_set_w would, but
// replaces only the part between the common beginning and end, so that the
// layout breaks only the lines around it again. The target is the caller's
// own copy: 8-bit text is normalised in place.
void EditboxControl::text_restore(String& target) {
  bool wide = text_mode() == editbox_mode_utf16;
  String& normal = target;
  if (!wide) inserted_text_normalize(normal);
  int old_length = text_length();
  int new_length = wide ? normal.length_w() : normal.length;
  auto old_unit = [&](int i) { return char_at(i); };
  auto new_unit = [&](int i) {
    return wide ? static_cast<int>(static_cast<uint16_t>(normal.c_str_w()[i]))
                : static_cast<int>(static_cast<unsigned char>(normal.data[i]));
  };
  int shorter = old_length < new_length ? old_length : new_length;
  int prefix = 0;
  while (prefix < shorter && old_unit(prefix) == new_unit(prefix)) ++prefix;
  int suffix = 0;
  while (suffix < shorter - prefix && old_unit(old_length - 1 - suffix) == new_unit(new_length - 1 - suffix)) ++suffix;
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
