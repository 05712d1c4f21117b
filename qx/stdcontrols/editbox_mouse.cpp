// EditboxControl: the mouse: a press places the caret and starts a mouse
// selection (capture and ticks until release), moves extend it (by words
// after a double press), a double click selects a word or a line, a right
// click may place the caret (editbox.h).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/busy_state.h"
#include "qx/system/sound.h"
#include "qx/system/ticks.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/mouse_input.h"

namespace {

constexpr int autoscroll_every = 2;  // scroll at most every third tick or move
constexpr int autoscroll_min_lines = 3;
constexpr uint32_t blink_press_state = 0x2;  // keeps a blinking control in the tick list

}  // namespace

int EditboxControl::position_at_point(int x, int y, int& line) {
  if (!layout.canvas) layout_attach();
  int p = hit_test(Point(x, y), line, true);
  // A point that hits no text counts as the end of the text, and line is set to match, so callers
  // get a usable pair.
  if (p < 0 || line < 0) {
    line = line_of(text_length());
    return text_length();
  }
  position_clamp(p);
  return p;
}

// Sets up what mouse_select_end undoes: the flag, the ticks and the capture. The ticks let the
// selection grow while the mouse rests outside the box.
void EditboxControl::mouse_select_begin() {
  options |= editbox_mouse_selecting;
  autoscroll_countdown = autoscroll_every;
  tick_join();
  window_capture_take();
}

void EditboxControl::mouse_select_end() {
  // Release, a move without the button and a tick can each end the selection; the flag lets only
  // the first of them do the work.
  if (!(options & editbox_mouse_selecting)) return;
  options &= ~editbox_mouse_selecting;
  // A blinking selection needs the ticks as well, so the control stays in the list while its blink
  // state is set.
  if (!(press_state & blink_press_state)) tick_leave();
  window_capture_release();
}

bool EditboxControl::mouse_left_down(int x, int y, int keys) {
  if (flags & control_disabled) {
    sound_play_error();
    return false;
  }
  // A press on selected text may start a drag; nothing else happens then.
  if (window && drag_press_hit(x, y)) {
    drag_arm(mouse_left);
    return true;
  }
  // A press on the header band is its own (a click there focuses).
  if (header_hit(Point(x, y))) return true;
  uint32_t k = static_cast<uint32_t>(keys);
  // The old caret is kept because the press moves it: with the caret at 5, a Shift press at 12
  // anchors at 5 and selects 5 to 12.
  int line = 0, old = caret;
  int p = position_at_point(x, y, line);
  // Stored in text coordinates, with the scroll added: x 50, text left 4 and scroll 100 give 146.
  preferred_x = x - text_rect.left + layout.horizontal_scroll;
  bool shift = (k & input_shift) != 0;
  if (!shift || !selection_allowed()) deselect();
  caret_to_line_column(line, p, true);
  if (selection_allowed()) {
    // Alt must be the only one of the three keys held; Alt with Shift falls through to the
    // extending case below.
    if ((k & (input_alt | input_shift | input_ctrl)) == input_alt && is_multi_line()) {
      // A column selection, both corners at the caret's place.
      selection_state = editbox_selection_block;
      anchor = -1;
      Point corner = position_point(caret);
      corner.y = line_of(caret) * layout.line_height();
      block_start = block_end = corner;
    } else if (!shift) {
      selection_state = (k & input_double_press) ? editbox_selection_words : editbox_selection_chars;
      anchor = caret;
    } else if (!has_normal_selection()) {
      selection_state = editbox_selection_chars;
      anchor = old;
    }
    selection_redraw();
  }
  if (can_take_focus() && !has_focus()) focus_set(true);
  if (!selection_allowed()) return false;
  mouse_select_begin();
  return true;
}

// Moves the caret to the point, the anchor staying; after a double press
// the caret snaps to the word boundary away from the anchor.
void EditboxControl::mouse_select_extend(int x, int y) {
  int line = 0;
  int p = position_at_point(x, y, line);
  if (selection_state == editbox_selection_block) {
    // The second corner follows the point; the caret moves only.
    block_end = text_point(x, y);
    if (p != caret) caret_to_line_column(line, p, true);
    selection_redraw();
    mouse_autoscroll(x);
    return;
  }
  // With the anchor at 10, a point inside the word 20 to 26 moves the caret to 26; with the anchor
  // at 40 it moves to 20. Either way the whole word is taken in.
  if (selection_state == editbox_selection_words && anchor >= 0) {
    int start = 0, end = 0;
    bool found = text_mode() == editbox_mode_utf16 ? layout.text.word_at_w(p, start, end)
                                                   : layout.text.word_at(p, start, end);
    if (found) p = p >= anchor ? end : start;
  }
  if (p != caret) {
    if (anchor < 0) {
      anchor = caret;
      selection_state = editbox_selection_chars;
    }
    caret_to_line_column(line_of(p) == line ? line : line_of(p), p, true);
    selection_redraw();
  }
  mouse_autoscroll(x);
}

void EditboxControl::mouse_autoscroll(int x) {
  // Moves and ticks share this countdown. From 2, two calls only count down and the third may
  // scroll.
  if (autoscroll_countdown > 0) {
    --autoscroll_countdown;
    return;
  }
  autoscroll_countdown = autoscroll_every;
  if (!layout.canvas) return;
  int visible = layout.visible_line_count();
  int line = caret_line_get(), first = top_line();
  // In a box of three lines or fewer nearly every line is the first or last one, so a plain drag
  // would keep scrolling it.
  if (visible > autoscroll_min_lines) {
    if (line <= first)
      scroll_lines(-1);
    else if (line >= first + visible - 1)
      scroll_lines(1);
  }
  // Wrapped multi-line text has nothing to reach sideways. Otherwise the caret steps one character
  // past the edge, extending the selection.
  if (!is_multi_line() || !layout.wrap) {
    if (x < text_rect.left && caret > 0)
      caret_move(caret - 1, editbox_move_extend);
    else if (x > text_rect.right && caret < text_length())
      caret_move(caret + 1, editbox_move_extend);
  }
}

bool EditboxControl::mouse_left_click(int x, int y, int keys) {
  if (!header_hit(Point(x, y))) return false;
  if (can_take_focus() && !has_focus()) focus_set(true);
  return true;
}

// The header band counts as part of the control even where the base test says no.
bool EditboxControl::point_hit(int x, int y) { return header_hit(Point(x, y)) || Control::point_hit(x, y); }

bool EditboxControl::mouse_move(int x, int y, int keys) {
  if (!(options & editbox_mouse_selecting)) return false;
  // The button is up although the selection still runs, so its release never arrived here; the
  // selection ends now.
  if (!(static_cast<uint32_t>(keys) & input_left_button)) {
    mouse_select_end();
    return false;
  }
  mouse_select_extend(x, y);
  return true;
}

bool EditboxControl::mouse_left_up(int x, int y, int keys) {
  if (flags & control_disabled) return false;
  pending_caret_apply();
  // No selection is running when the press only armed a drag; that case is finished by
  // drag_unstarted_end.
  if (!(options & editbox_mouse_selecting)) return drag_unstarted_end(x, y);
  mouse_select_end();
  // A press and release at one place leaves an anchor with nothing selected. A column selection
  // has anchor -1 and is kept.
  if (anchor >= 0 && anchor == caret) deselect();
  return true;
}

bool EditboxControl::mouse_left_double(int x, int y, int keys) {
  if (flags & control_disabled) return false;
  uint32_t k = static_cast<uint32_t>(keys);
  if (text_length() == 0 || (k & (input_ctrl | input_alt))) return true;
  if (!selection_allowed()) return true;
  deselect();
  int line = 0;
  int p = position_at_point(x, y, line);
  int start = 0, end = 0;
  // Inside the line's visible text the word is selected; with Shift, or past the text's end, the
  // whole line is, up to the next line's start.
  if (!(k & input_shift) && p < line_visible_end(line)) {
    bool found = text_mode() == editbox_mode_utf16 ? layout.text.word_at_w(p, start, end)
                                                   : layout.text.word_at(p, start, end);
    if (found && end > start) selection_set(start, end);
    return true;
  }
  int next = 0;
  if (line_range(line, start, next) && next > start) selection_set(start, next);
  return true;
}

bool EditboxControl::mouse_right_down(int x, int y, int keys) {
  if ((options2 & editbox2_no_right_drag) || !window || !drag_press_hit(x, y)) return false;
  drag_arm(mouse_right);
  return true;
}

bool EditboxControl::mouse_right_click(int x, int y, int keys) {
  // An existing normal selection is left alone, so a right click can still act on it. The result
  // is false even when the caret was moved.
  if ((options & editbox_right_click_caret) && !(static_cast<uint32_t>(keys) & input_modifier_mask) &&
      !has_normal_selection()) {
    int line = 0;
    int p = position_at_point(x, y, line);
    deselect();
    caret_to_line_column(line, p, true);
  }
  return false;
}

void EditboxControl::tick() {
  if (options2 & editbox2_selection_blinks) selection_blink_tick();
  if (!(options & editbox_mouse_selecting)) return;
  // The button is asked for directly, since a tick carries no key state. If only the cursor query
  // below fails, the selection goes on and the next tick tries again.
  if (!mouse_primary_button_down() || !window) {
    mouse_select_end();
    return;
  }
  POINT p;
  if (!GetCursorPos(&p) || !ScreenToClient(window->hwnd, &p)) return;
  mouse_select_extend(p.x, p.y);
}

// ---- blinking selection ----

namespace {

constexpr uint32_t blink_half_period = 200;  // first flip after 200 ms, then every 400 ms

}  // namespace

void EditboxControl::selection_blink_set(bool on) {
  if (on) {
    // Blinking needs a selection to start, and selection_blink_tick stops it once the selection is
    // gone.
    if (!has_selection()) return;
    blink_tick = tick_now();
    options2 |= editbox2_selection_blinks;
    options2 &= ~editbox2_blink_phase;
    press_state_set(blink_press_state);
    return;
  }
  if (!(options2 & editbox2_selection_blinks)) return;
  options2 &= ~(editbox2_selection_blinks | editbox2_blink_phase);
  press_state_clear(blink_press_state);
  // Clearing the blink state may end the ticks, which a running mouse selection still needs.
  if (options & editbox_mouse_selecting) tick_join();
  selection_redraw();
}

void EditboxControl::selection_blink_tick() {
  if (!has_selection()) {
    selection_blink_set(false);
    return;
  }
  uint32_t now = tick_now();
  // Started at 1000, the first flip comes at 1200 and sets blink_tick to 1400. The gap is then
  // negative, so its size is compared: it shrinks to 0 at 1400 and reaches 200 again at 1600. The
  // signed difference also holds when the tick count wraps.
  int32_t gap = static_cast<int32_t>(now - blink_tick);
  if (gap < 0) gap = -gap;
  if (gap < static_cast<int32_t>(blink_half_period)) return;
  blink_tick = now + blink_half_period;
  options2 ^= editbox2_blink_phase;
  invalidate_inner();
}
