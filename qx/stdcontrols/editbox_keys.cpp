// EditboxControl: the insert mode, the movement keys, bookmarks and the key
// table that turns framework keystrokes into caret moves, commands and typed
// characters (editbox.h).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/window/keyboard_input.h"

// Moves the caret and the selection for the key table, and holds the insert mode, one global
// shared by every edit box. Each movement key works out a target offset or line and hands it to
// caret_set, caret_move, caret_to_line or caret_to_line_column. A selection runs from anchor to
// caret while selection_state is set, so anchor has to be recorded before the caret moves. The
// bool results matter to the key table, which answers most false ones with the error sound.
bool editbox_insert_mode = true;

namespace {

bool is_break(int c) { return c == '\r' || c == '\n'; }

}  // namespace

// ---- insert mode ----

bool EditboxControl::overwrite_active() const {
  return !editbox_insert_mode || (options & editbox_overwrite_always) != 0;
}

bool EditboxControl::insert_mode_toggle() {
  // A box fixed to overwriting refuses the toggle, so Insert there cannot change the mode the
  // other boxes share.
  if (options & editbox_overwrite_always) return false;
  editbox_insert_mode = !editbox_insert_mode;
  caret_update(false);
  return true;
}

// ---- lines ----

bool EditboxControl::is_cell_editor() const {
  // The table may be an owner at any depth. The key table uses the answer to refuse arrow keys at
  // the text's edges instead of sounding an error.
  for (Control* c = owner(); c; c = c->owner())
    if (c->kind == control_kind_table) return true;
  return false;
}

int EditboxControl::line_visible_end(int line) {
  int start = 0, next = 0;
  // An unknown line yields the caret, so callers that need a real line check line_range
  // themselves.
  if (!line_range(line, start, next)) return caret;
  // Breaks at the end are left out: a line "ab\r\n" starting at 10 has next 14 and visible end 12.
  // A line without a break ends at next itself.
  int end = next;
  while (end > start && is_break(char_at(end - 1))) --end;
  return end;
}

// Position is an offset in the whole text, not a column. The result is false for an unknown line
// or a vetoed move, and also when the caret already stood there.
bool EditboxControl::caret_to_line_column(int line, int position, bool remember_x) {
  int start = 0, next = 0;
  if (!line_range(line, start, next)) return false;
  int end = line_visible_end(line);
  if (position < start) position = start;
  if (position > end) position = end;
  if (position < protected_length) position = protected_length;
  // A true answer from the hook vetoes the move. It is asked with the clamped position, before the
  // caret or its line changes.
  if (editbox_window_hooks.caret_move_query && window &&
      editbox_window_hooks.caret_move_query(window, this, position))
    return false;
  bool moved = position != caret;
  caret = position;
  // The line is stored beside the offset because the end of a line without a break is the same
  // offset as the start of the next.
  caret_line = line;
  bool scrolled = scroll_to_caret();
  if (!scrolled || remember_x) caret_update(remember_x);
  if (has_selection()) invalidate_inner();
  if (editbox_window_hooks.caret_moved && window) editbox_window_hooks.caret_moved(window, this);
  return moved;
}

bool EditboxControl::caret_to_line(int line, int move_flags) {
  int start = 0, next = 0;
  if (!line_range(line, start, next)) return false;
  bool started = false;
  if (!(move_flags & editbox_move_extend)) {
    deselect();
  } else if (!has_selection() && !(options & editbox_selection_locked)) {
    selection_state = editbox_selection_chars;
    // The anchor is the caret before the move. Starting a selection counts as success even if the
    // caret then stays put.
    anchor = caret;
    started = true;
  }
  int position;
  if (layout.canvas && layout.canvas->hdc && layout.wrap_width != INT_MAX) {
    // The target comes from the remembered x, and the move below passes false for remember_x, so
    // crossing a short line need not lose the original column.
    position = layout.char_at_x(line, preferred_x);
  } else {
    // No layout: keep the column.
    position = start + caret_column();
    // Column 8 on a line starting at 20 with three characters gives 28, cut to 23.
    int end = line_visible_end(line);
    if (position > end) position = end;
  }
  if (position < start) position = start;
  // The position may fall inside a surrogate pair; downward moves pass the flag to leave it
  // forwards, upward ones leave it backwards.
  step_over_low_surrogate(position, (move_flags & editbox_move_forward_surrogate) != 0);
  bool moved = caret_to_line_column(line, position, false);
  if (started) selection_redraw();
  return moved || started;
}

bool EditboxControl::caret_step_in_line(int delta) {
  if (delta == 0) return false;
  int line = caret_line_get(), start = 0, next = 0;
  if (!line_range(line, start, next)) return false;
  int target = caret + delta;
  // The visible end itself is allowed, but a step past it or before the start fails rather than
  // changing lines.
  if (target < start || target > line_visible_end(line)) return false;
  caret_to_line_column(line, target, true);
  if (has_selection()) selection_redraw();
  return true;
}

// ---- movement keys ----

namespace {

// The edge rule: a selection or Shift, not both, succeeds (the selection
// goes); otherwise the move fails.
bool edge_rule(EditboxControl& box, bool shift) {
  bool selected = box.has_selection();
  // With both or neither the result is false and any selection stays, so Shift+Right at the end of
  // the text keeps what is selected.
  if (selected == shift) return false;
  box.deselect();
  return true;
}

}  // namespace

bool EditboxControl::selection_allowed() const { return !(options & editbox_selection_locked); }

bool EditboxControl::move_caret_by_key(int position, bool shift) {
  // When selections are locked, Shift is ignored and the caret makes a plain move.
  if (shift && selection_allowed()) return caret_move(position, editbox_move_extend);
  deselect();
  caret_set(position, true);
  return true;
}

bool EditboxControl::key_left(int move_flags) {
  if (move_flags & (input_ctrl | input_alt)) return false;
  if (has_mask()) return mask_key_move(caret - 1, false, move_flags);
  bool shift = (move_flags & input_shift) != 0;
  if (has_selection() && !shift) {
    if (selection_state == editbox_selection_block) {
      deselect();
    } else {
      // Left without Shift goes to the selection's start instead of one character back. The start
      // is read before deselect clears the selection; a block selection is dropped and the normal
      // step follows.
      int start = selection_start();
      deselect();
      caret_set(start, true);
      return true;
    }
  }
  if (caret <= 0 || caret <= protected_length) return edge_rule(*this, shift);
  int p = caret - 1;
  // Two different break characters are crossed as one: in "a\r\nb" the caret goes from 3 to 1. Two
  // equal ones are separate breaks and take a step each.
  if (p > 0 && is_break(char_at(p)) && is_break(char_at(p - 1)) && char_at(p) != char_at(p - 1)) --p;
  step_over_low_surrogate(p, false);
  // Crossing a pair can overshoot the protected start of the text, so the limit is applied again.
  if (p < protected_length) p = protected_length;
  if (p == caret) return false;
  return move_caret_by_key(p, shift);
}

bool EditboxControl::key_right(int move_flags) {
  if (move_flags & (input_ctrl | input_alt)) return false;
  if (has_mask()) return mask_key_move(caret + 1, true, move_flags);
  bool shift = (move_flags & input_shift) != 0;
  if (has_selection() && !shift) {
    if (selection_state == editbox_selection_block) {
      deselect();
    } else {
      int end = selection_end();
      deselect();
      caret_set(end, true);
      return true;
    }
  }
  int n = text_length();
  if (caret >= n) return edge_rule(*this, shift);
  int p = caret + 1;
  // The mirror of key_left: in "a\r\nb" the caret goes from 1 to 3, never between the two break
  // characters.
  if (p < n && is_break(char_at(p)) && is_break(char_at(p - 1)) && char_at(p) != char_at(p - 1)) ++p;
  step_over_low_surrogate(p, true);
  return move_caret_by_key(p, shift);
}

bool EditboxControl::key_up(int move_flags) {
  // Ctrl scrolls the view and reports success even when nothing scrolled, so no error sounds.
  if (move_flags & input_ctrl) return scroll_lines(-1) || true;
  int line = caret_line_get();
  if (line <= 0) return edge_rule(*this, (move_flags & input_shift) != 0);
  caret_to_line(line - 1, move_flags & editbox_move_extend);
  return true;
}

bool EditboxControl::key_down_line(int move_flags) {
  if (move_flags & input_ctrl) return scroll_lines(1) || true;
  int line = caret_line_get(), start = 0, next = 0;
  if (!line_range(line + 1, start, next)) return edge_rule(*this, (move_flags & input_shift) != 0);
  caret_to_line(line + 1, (move_flags & editbox_move_extend) | editbox_move_forward_surrogate);
  return true;
}

int EditboxControl::page_lines() {
  int visible = layout.canvas ? layout.visible_line_count() : 1;
  // One line of the old page stays in view: 20 visible lines give a step of 19. The minimum of 1
  // keeps a page move from standing still.
  return visible > 1 ? visible - 1 : 1;
}

int EditboxControl::last_line() {
  // Probes line by line from the caret's line, so the cost grows with the lines below it. The
  // result is zero-based.
  int line = caret_line_get(), start = 0, next = 0;
  while (line_range(line + 1, start, next)) ++line;
  return line;
}

bool EditboxControl::key_page_up(int move_flags) {
  bool shift = (move_flags & input_shift) != 0;
  int line = caret_line_get();
  if (line <= 0) {
    // Unlike edge_rule, this reports failure even when it drops a selection.
    if (!shift) deselect();
    return false;
  }
  int target = (move_flags & input_ctrl) ? 0 : line - page_lines();
  if (target < 0) target = 0;
  caret_to_line(target, move_flags & editbox_move_extend);
  return true;
}

bool EditboxControl::key_page_down(int move_flags) {
  bool shift = (move_flags & input_shift) != 0;
  int line = caret_line_get(), last = last_line();
  if (line >= last) {
    if (!shift) deselect();
    return false;
  }
  int target = (move_flags & input_ctrl) ? last : line + page_lines();
  if (target > last) target = last;
  caret_to_line(target, (move_flags & editbox_move_extend) | editbox_move_forward_surrogate);
  return true;
}

bool EditboxControl::key_home(int move_flags) {
  if (has_mask()) return mask_key_move(0, false, move_flags);
  bool shift = (move_flags & input_shift) != 0;
  if (move_flags & input_ctrl) return caret_to_start(shift ? editbox_move_extend : 0);
  if (!shift) deselect();
  int line = caret_line_get(), start = 0, next = 0;
  if (!line_range(line, start, next)) start = 0;
  if (start < protected_length) start = protected_length;
  if (layout.horizontal_scroll != 0) {
    layout.horizontal_scroll = 0;
    update_scrollbars();
    invalidate();
  }
  int old = caret;
  if (!shift || !selection_allowed()) {
    deselect();
    caret_to_line_column(line, start, true);
  } else {
    // An existing normal selection keeps its anchor, so Shift+Home extends it: anchor 12 and caret
    // 15 on a line starting at 10 end as 12 to 10. Otherwise the old caret becomes the anchor.
    int from = has_normal_selection() ? anchor : caret;
    selection_state = editbox_selection_chars;
    anchor = from;
    caret_to_line_column(line, start, true);
    selection_redraw();
  }
  return caret != old;
}

bool EditboxControl::key_end(int move_flags) {
  if (has_mask()) return mask_key_move(text_length(), true, move_flags) || true;
  bool shift = (move_flags & input_shift) != 0;
  if (move_flags & input_ctrl) return caret_to_end(shift ? editbox_move_extend : 0) || true;
  int line = caret_line_get();
  int target = line_visible_end(line);
  if (target == caret) {
    // The caret is already at the end: only a selection with Shift held survives.
    if (has_selection() != shift) deselect();
    return true;
  }
  if (shift && selection_allowed() && !has_selection()) {
    selection_state = editbox_selection_chars;
    anchor = caret;
  }
  if (!shift) deselect();
  caret_to_line_column(line, target, true);
  if (shift) selection_redraw();
  return true;
}

bool EditboxControl::word_left(int move_flags) {
  if (caret <= 0) return false;
  int p = layout.word_prev(caret, String::WORD_SKIP_WHITESPACE_BEFORE);
  // Without a usable word start to the left, the caret goes to the start of the text; word_right
  // likewise falls back to the end.
  if (p < 0 || p >= caret) p = 0;
  return caret_move(p, move_flags & editbox_move_extend);
}

bool EditboxControl::word_right(int move_flags) {
  if (caret >= text_length()) return false;
  int p = layout.word_next(caret, String::WORD_SKIP_WHITESPACE_AFTER);
  if (p <= caret) p = text_length();
  return caret_move(p, move_flags & editbox_move_extend);
}

// ---- bookmarks ----

void EditboxControl::bookmark_set() {
  bookmark_top_line = top_line();
  bookmark_scroll_x = layout.horizontal_scroll;
  bookmark_caret = caret;
}

bool EditboxControl::bookmark_return() {
  // A negative offset means no bookmark, and the key table then passes Ctrl+B on.
  if (bookmark_caret < 0) return false;
  top_line_set(bookmark_top_line, false);
  // The horizontal scroll is restored only in unwrapped text.
  if (!layout.wrap) layout.horizontal_scroll = bookmark_scroll_x;
  deselect();
  caret_set(bookmark_caret, true);
  update_scrollbars();
  invalidate();
  return true;
}
