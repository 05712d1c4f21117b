// EditboxControl: caret placement, the system caret, lines of positions and
// the selection operations editing needs (editbox.h).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/window_settings.h"

namespace {

// The bounds apply in pixels, after the width setting has been converted from units, so a setting
// that converts to 0 still gives a one-pixel caret.
constexpr int caret_width_min = 1;
constexpr int caret_width_max = 99;

bool is_break(int c) { return c == '\r' || c == '\n'; }

}  // namespace

// ---- positions ----

bool EditboxControl::step_over_low_surrogate(int& position, bool forward) const {
  // Position 0 and the text end can't lie between the halves of a pair, so both are refused before
  // a character is read.
  if (text_mode() != editbox_mode_utf16 || position <= 0 || position >= text_length()) return false;
  int c = char_at(position);
  if (c < 0xDC00 || c > 0xDFFF) return false;
  // The low half stands at this position, so one step forward clears the pair and one step back
  // lands before its high half.
  position += forward ? 1 : -1;
  return true;
}

// Forces a position into the range where the caret may rest and returns true if it had to change.
// The order of the limits matters: the text end is applied after the protected prefix and wins
// over it. With protected_length 5 and three characters of text, position 1 becomes 5, then 3.
bool EditboxControl::position_clamp(int& position) {
  int before = position;
  if (position < protected_length) position = protected_length;
  if (position > text_length()) position = text_length();
  if (position < 0) position = 0;
  step_over_low_surrogate(position, true);
  // A masked caret rests on a stop.
  if (has_mask()) mask.snap(layout.text, position, position < mask.pivot);
  return position != before;
}

// Corrects the stored caret directly, without the hooks, scrolling or redrawing that caret_set
// brings.
bool EditboxControl::caret_revalidate() {
  int p = caret;
  if (!position_clamp(p)) return false;
  caret = p;
  caret_line = -1;
  return true;
}

// ---- lines ----

bool EditboxControl::line_range(int line, int& start, int& next) {
  if (line < 0) return false;
  // The layout's wrapped lines count only with a device context and a real wrap width; otherwise
  // lines are found by scanning the text for breaks. line_of makes the same test, so the two agree
  // on line numbers.
  if (layout.canvas && layout.canvas->hdc && layout.wrap_width != INT_MAX) {
    if (!layout.line_valid(line)) return false;
    start = layout.line_start(line);
    // The range includes the line's break, and the last line runs to the text end.
    next = layout.line_valid(line + 1) ? layout.line_start(line + 1) : text_length();
    return true;
  }
  // The text's own lines: a break of two characters ("\r\n", "\n\r") counts once.
  int n = text_length(), p = 0;
  for (int i = 0; i < line; ++i) {
    while (p < n && !is_break(char_at(p))) ++p;
    if (p >= n) return false;
    int c = char_at(p);
    // Only two different break characters pair up, so "\r\n" is one break while "\n\n" is two and
    // leaves an empty line between them.
    p += (p + 1 < n && is_break(char_at(p + 1)) && char_at(p + 1) != c) ? 2 : 1;
  }
  start = p;
  while (p < n && !is_break(char_at(p))) ++p;
  if (p < n) p += (p + 1 < n && is_break(char_at(p + 1)) && char_at(p + 1) != char_at(p)) ? 2 : 1;
  next = p;
  return true;
}

int EditboxControl::line_of(int position) {
  if (layout.canvas && layout.canvas->hdc && layout.wrap_width != INT_MAX) return layout.line_of_char(position);
  int line = 0, start = 0, next = 0;
  while (line_range(line, start, next) && next <= position && next < text_length()) ++line;
  if (position >= text_length() && text_length() > 0 && is_break(char_at(text_length() - 1))) {
    int s = 0, e = 0;
    if (line_range(line + 1, s, e)) ++line;
  }
  return line;
}

int EditboxControl::caret_line_get() {
  // A negative caret_line means not known; code that moves the caret sets it to -1 and the line is
  // worked out here on demand.
  if (caret_line < 0) caret_line = line_of(caret);
  return caret_line;
}

int EditboxControl::caret_column() {
  int start = 0, next = 0;
  if (!line_range(caret_line_get(), start, next)) return 0;
  return caret - start;
}

// The x returned doesn't have the horizontal scroll taken off, so callers subtract it; y is used
// as it comes, relative to the top of text_rect.
Point EditboxControl::position_point(int position) {
  if (!layout.canvas || layout.wrap_width == INT_MAX) return Point(0, 0);
  int line = layout.line_of_char(position);
  int x = layout.char_x(position, line);
  return Point(x < 0 ? 0 : x, layout.line_y(line));
}

// ---- the caret ----

bool EditboxControl::caret_set(int position, bool show) {
  position_clamp(position);
  // A true answer from the hook vetoes the move before any state has changed.
  if (editbox_window_hooks.caret_move_query && window &&
      editbox_window_hooks.caret_move_query(window, this, position))
    return false;
  bool moved = position != caret;
  caret = position;
  caret_line = -1;
  bool scrolled = scroll_to_caret();
  if (!scrolled || show) caret_update(show);
  // The selection runs from anchor to caret, so moving the caret alone changes what must be
  // painted as selected.
  if (has_selection()) invalidate_inner();
  if (editbox_window_hooks.caret_moved && window) editbox_window_hooks.caret_moved(window, this);
  return moved;
}

bool EditboxControl::caret_move(int position, int move_flags) {
  // Deselecting comes before the test for an unchanged position, so a plain move to where the
  // caret already is still drops the selection.
  if (!(move_flags & editbox_move_extend)) deselect();
  position_clamp(position);
  if (position == caret) return false;
  if ((move_flags & editbox_move_extend) && !has_selection() && !(options & editbox_selection_locked)) {
    selection_state = editbox_selection_chars;
    // The anchor has to take the old caret before caret_set overwrites it.
    anchor = caret;
    selection_redraw();
  }
  caret_set(position, true);
  return true;
}

bool EditboxControl::caret_to_start(int move_flags) {
  bool moved = caret_move(protected_length, move_flags);
  // With the caret already at the start nothing has scrolled, yet the view may be elsewhere, so
  // the top line is brought back explicitly.
  if (!moved) top_line_set(0, true);
  return moved;
}

bool EditboxControl::caret_to_end(int move_flags) { return caret_move(text_length(), move_flags); }

void EditboxControl::caret_reset() {
  caret_line = -1;
  // caret_move returns early when the caret is already at the start, so the remembered x must be
  // cleared here.
  preferred_x = 0;
  deselect();
  caret_to_start(0);
}

void EditboxControl::deselect_to_end() {
  deselect();
  caret_set(text_length(), true);
}

void EditboxControl::caret_update(bool remember_x) {
  if ((options & editbox_display_only) || !is_shown()) return;
  if (!has_focus()) {
    caret_hide();
    return;
  }
  caret_place(position_point(caret), remember_x);
}

void EditboxControl::caret_place(const Point& point, bool remember_x) {
  // The x is stored before clipping, so it is kept even when the caret turns out to be hidden.
  if (remember_x) preferred_x = point.x;
  int height = layout.canvas ? layout.line_height() : line_height;
  if (height < 1) height = line_height;
  int width = units_to_pixels_int(window_setting_double(setting_caret_width), window);
  if (width < caret_width_min) width = caret_width_min;
  if (width > caret_width_max) width = caret_width_max;
  Rect r(text_rect.left + point.x - layout.horizontal_scroll, text_rect.top + point.y, 0, 0);
  // Right and bottom are inclusive: a width of 1 gives right equal to left.
  r.right = r.left + width - 1;
  r.bottom = r.top + height - 1;
  if (r.bottom > text_rect.bottom) r.bottom = text_rect.bottom;
  Rect clip_area;
  clip_rect_get(clip_area);
  Rect shown = r;
  shown.intersect(clip_area);
  shown.intersect(text_rect);
  if (shown.is_empty()) {
    caret_hide();
    return;
  }
  caret_show(shown);
}

// ---- selection ----

bool EditboxControl::has_selection() const {
  if (selection_state == editbox_selection_block) return true;
  return has_normal_selection();
}

bool EditboxControl::has_normal_selection() const {
  return (selection_state == editbox_selection_chars || selection_state == editbox_selection_words) && anchor >= 0 &&
         anchor != caret;
}

bool EditboxControl::selection_get(int& anchor_out, int& caret_out) const {
  bool normal = selection_state == editbox_selection_chars || selection_state == editbox_selection_words;
  // A block has no character anchor, so it reports -1 while the function still returns true.
  anchor_out = normal ? anchor : -1;
  caret_out = caret;
  return selection_state != editbox_selection_none;
}

int EditboxControl::selection_start() const {
  // Without a normal selection, a block included, start and end both give the caret, which makes
  // an empty range.
  if (!has_normal_selection()) return caret;
  return anchor < caret ? anchor : caret;
}

int EditboxControl::selection_end() const {
  if (!has_normal_selection()) return caret;
  return anchor > caret ? anchor : caret;
}

void EditboxControl::selection_set(int new_anchor, int new_caret) {
  if (new_anchor == anchor && new_caret == caret) return;
  if (new_anchor < 0) {
    selection_state = editbox_selection_none;
    anchor = -1;
  } else {
    position_clamp(new_anchor);
    // The anchor is stored before caret_set runs, because that checks has_selection to decide on
    // repainting. A word selection keeps its state; a negative anchor means no selection, just a
    // caret.
    anchor = new_anchor;
    if (selection_state != editbox_selection_words) selection_state = editbox_selection_chars;
  }
  caret_set(new_caret, true);
  selection_redraw();
}

void EditboxControl::select_all(bool caret_at_end) {
  if (text_length() == 0 || (options & editbox_selection_locked)) return;
  if (caret_at_end)
    selection_set(0, text_length());
  else
    selection_set(text_length(), 0);
}

void EditboxControl::deselect() {
  if (selection_state == editbox_selection_none && anchor < 0) return;
  selection_state = editbox_selection_none;
  anchor = -1;
  selection_redraw();
}

void EditboxControl::selection_redraw() {
  if (editbox_window_hooks.editbox_selection_changed && window)
    editbox_window_hooks.editbox_selection_changed(window, this);
  invalidate();
}

bool EditboxControl::position_in_selection(int position) const {
  return has_normal_selection() && position >= selection_start() && position < selection_end();
}

int EditboxControl::selection_single_char() const {
  // A surrogate pair counts as two characters here and so gives -1.
  if (!has_normal_selection() || selection_end() - selection_start() != 1) return -1;
  return char_at(selection_start());
}

int EditboxControl::selection_size() const {
  if (selection_state == editbox_selection_block) return 0;
  if (has_normal_selection()) return (caret > anchor ? caret - anchor : anchor - caret) + 1;
  return text_length();
}

bool EditboxControl::selection_rect(Rect& out) {
  if (!has_normal_selection() || !layout.canvas) return false;
  Point a = position_point(selection_start()), b = position_point(selection_end());
  int height = layout.line_height();
  Rect r(text_rect.left, text_rect.top + a.y, text_rect.right, text_rect.top + b.y + height - 1);
  // Across several lines the rectangle takes the full text width; only a selection within one line
  // is narrowed to its own x range.
  if (a.y == b.y) {
    r.left = text_rect.left + a.x - layout.horizontal_scroll;
    r.right = text_rect.left + b.x - layout.horizontal_scroll;
  }
  out = r;
  out.intersect(text_rect);
  return !out.is_empty();
}

int EditboxControl::hit_test(const Point& p, int& line, bool snap_rows) {
  line = -1;
  if (!layout.canvas) return -1;
  int height = layout.line_height();
  if (height < 1) return -1;
  int dy = p.y - text_rect.top;
  // Division rounds down for points above the text. With height 16, dy -1 gives row -1, where
  // plain division would give 0 and hit the first visible line.
  int row = (dy < 0 ? (dy - height + 1) / height : dy / height) + layout.first_visible_line;
  int count = layout.line_count();
  if (row < 0 || row >= count) {
    if (!snap_rows) return -1;
    row = row < 0 ? 0 : count - 1;
  }
  line = row;
  return layout.char_at_x(row, p.x - text_rect.left + layout.horizontal_scroll);
}
