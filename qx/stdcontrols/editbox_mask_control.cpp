// EditboxControl: installing an input mask and the masked forms of typing,
// overwriting, deleting and the caret keys (editbox.h, editbox_mask.h).
#include "qx/stdcontrols/editbox.h"
#include "qx/window/keyboard_input.h"

// ---- installing ----

void EditboxControl::mask_set(const EditboxMask& given) {
  // The mask works on 8-bit text only.
  if (text_mode() == editbox_mode_utf16) text_mode_set(editbox_mode_8bit);
  mask.pivot = given.pivot;
  mask.sign_position = given.sign_position;
  mask.sign_char = given.sign_char;
  mask.positions = given.positions;
  multi_line_set(false);
  options |= editbox_mask_options;
  options2 |= editbox_mask_options2;
  // A text that already fits the mask is kept; another is replaced by the mask's template. The
  // mask's fields must be set before this test.
  String formatted = layout.text;
  if (!mask.fits(formatted)) mask.template_text(formatted);
  layout.text_set(formatted);
  caret_line = -1;
  deselect();
  caret_set(mask.first_stop(layout.text), false);
}

void EditboxControl::mask_clear() { mask.reset(); }

// Returns false only when the mask has no sign place (a negative sign_position). Otherwise the
// text is stored with undo, even if the sign was already as asked.
bool EditboxControl::mask_sign_set(bool on) {
  if (mask.sign_position < 0) return false;
  String t = layout.text;
  mask.sign_set(t, on);
  mask_text_store(t, caret, true);
  return true;
}

// ---- storing a change ----

void EditboxControl::mask_text_store(const String& t, int new_caret, bool with_undo) {
  change_begin(with_undo);
  layout.text_set(t);
  caret_line = -1;
  // The selection's positions belong to the old text, so an empty one at the caret is recorded
  // inside the change, before the caret moves on.
  if (has_selection()) selection_record_set(EditboxSelection{caret, editbox_selection_none, -1});
  scrollbars_refresh();
  invalidate();
  caret_set(new_caret, true);
  change_end();
}

// ---- typing ----

bool EditboxControl::mask_type_char(int c) {
  String t = layout.text;
  // The sign keys toggle the sign wherever the caret is.
  if (mask.sign_toggle(t, c)) {
    mask_text_store(t, caret, true);
    return true;
  }
  // A literal typed jumps past its place (the point to the fraction).
  int p = caret;
  if (mask.literal_jump(t, p, c)) {
    if (has_selection()) delete_selection();
    caret_set(p, true);
    return true;
  }
  if (has_selection()) delete_selection();
  // max_length counts only when it is below mask.count(). With a count of 10 and a text of 10
  // characters, a max_length of 10 lets typing go on, while 8 refuses it.
  if (text_length() >= max_length && max_length < mask.count()) return false;
  // delete_selection may have changed the text and the caret, so both copies are taken anew.
  t = layout.text;
  p = caret;
  if (!mask.insert(t, p, c)) return false;
  mask_text_store(t, p, true);
  return true;
}

bool EditboxControl::mask_overwrite_char(int c) {
  // With a selection there is no single place to overwrite, so mask_type_char deletes it and
  // inserts.
  if (has_selection()) return mask_type_char(c);
  String t = layout.text;
  int p = caret;
  if (mask.sign_toggle(t, c)) {
    mask_text_store(t, caret, true);
    return true;
  }
  if (!mask.put(t, p, c)) return false;
  mask_text_store(t, p, true);
  return true;
}

// ---- deleting ----

bool EditboxControl::mask_delete_char(bool backward) {
  if (has_selection()) return delete_selection();
  String t = layout.text;
  int p = caret;
  if (!backward) {
    if (!mask.clear_at(t, p)) return false;
    mask_text_store(t, p, true);
    return true;
  }
  // Backspace clears the nearest placeholder before the caret.
  int q = caret - 1;
  while (q >= 0 && !mask.is_placeholder(q)) --q;
  if (q < 0) return false;
  if (!mask.clear_at(t, q)) return false;
  int new_caret = q;
  // Without a pivot the caret goes to the cleared place. With pivot 5, a caret at 3 stays at 3; a
  // caret at 7 that clears 6 goes to 6; a caret at 6 that has to clear 4 stops at 5, the pivot.
  if (mask.pivot >= 0) {
    new_caret = caret;
    if (caret > mask.pivot) new_caret = q < mask.pivot ? mask.pivot : q;
  }
  mask_text_store(t, new_caret, true);
  return true;
}

bool EditboxControl::mask_delete_range(int first, int last, bool with_undo) {
  if (last < first) return false;
  String t = layout.text;
  int new_caret = mask.clear_range(t, first, last);
  mask_text_store(t, new_caret, with_undo);
  return true;
}

// ---- pasting ----

bool EditboxControl::mask_paste_text(const String& given) {
  if (has_selection()) {
    // The paste replaces the whole text, so a selection is accepted only if it spans the first to
    // the last stop; a column selection is refused.
    bool covers = selection_state != editbox_selection_block && selection_start() <= mask.first_stop(layout.text) &&
                  selection_end() >= mask.last_stop(layout.text);
    if (!covers) return false;
  }
  undo_push();
  text_set(given);
  deselect();
  caret_set(0, true);
  return true;
}

// ---- the caret keys ----

bool EditboxControl::mask_key_move(int position, bool forward, int move_flags) {
  // The target is snapped first, so a key that finds no further stop returns false here, though
  // without Shift it has still dropped the selection.
  mask.snap(layout.text, position, forward);
  bool shift = (move_flags & input_shift) != 0;
  if (!shift && has_selection()) deselect();
  if (position == caret) return false;
  return move_caret_by_key(position, shift);
}
