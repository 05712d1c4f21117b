// EditboxControl: the column selection: its rectangle, its lines, its text
// and its deletion (editbox.h, editbox_block.h).
#include "qx/stdcontrols/editbox_block.h"

#include "qx/stdcontrols/editbox.h"

Rect EditboxControl::block_rect(bool clip) {
  int h = layout.line_height();
  if (h < 1) return Rect(0, 0, -1, -1);
  int left = block_start.x < block_end.x ? block_start.x : block_end.x;
  int right = block_start.x < block_end.x ? block_end.x : block_start.x;
  int top = block_start.y < block_end.y ? block_start.y : block_end.y;
  int bottom = block_start.y < block_end.y ? block_end.y : block_start.y;
  auto line_of_y = [h](int y) { return y < 0 ? (y - h + 1) / h : y / h; };
  Rect r(left, line_of_y(top) * h, right, (line_of_y(bottom) + 1) * h - 1);
  if (clip) {
    if (r.left < 0) r.left = 0;
    if (r.right < 0) r.right = 0;
    if (r.top < 0) r.top = 0;
    int text_bottom = layout.line_count() * h - 1;
    if (r.bottom > text_bottom) r.bottom = text_bottom;
  }
  return r;
}

Point EditboxControl::text_point(int x, int y) {
  return Point(x - text_rect.left + layout.horizontal_scroll,
               y - text_rect.top + layout.first_visible_line * layout.line_height());
}

EditboxBlockIterator::EditboxBlockIterator(EditboxControl& box, bool bottom_up) : box_(box) {
  rect_ = box.block_rect(true);
  int h = box.layout.line_height();
  if (h < 1 || rect_.bottom < rect_.top) return;
  int first = rect_.top / h, last = rect_.bottom / h;
  line_ = bottom_up ? last : first;
  last_ = bottom_up ? first : last;
  step_ = bottom_up ? -1 : 1;
}

bool EditboxBlockIterator::next(int& start, int& end) {
  if (last_ < 0 || (step_ > 0 ? line_ > last_ : line_ < last_)) return false;
  start = box_.layout.char_at_x(line_, rect_.left);
  end = box_.layout.char_at_x(line_, rect_.right);
  line_ += step_;
  if (start < 0 || end < start) end = start = start < 0 ? 0 : start;
  return true;
}

String EditboxControl::block_text() {
  String out;
  bool wide = text_mode() == editbox_mode_utf16;
  EditboxBlockIterator lines(*this);
  int start = 0, end = 0;
  while (lines.next(start, end)) {
    if (end <= start) continue;
    if (wide)
      out.append_w(layout.text.c_str_w() + start, end - start);
    else
      out.append(layout.text.c_str() + start, end - start);
  }
  return out;
}

// Removes the block's characters from a copy of the text, last line first
// so that earlier positions stay valid; the text is set once, as one change.
bool EditboxControl::block_delete() {
  bool wide = text_mode() == editbox_mode_utf16;
  String copy = layout.text;
  if (!has_selection() || selection_state != editbox_selection_block) return false;
  int last_removed = -1;
  EditboxBlockIterator lines(*this, true);
  int start = 0, end = 0;
  while (lines.next(start, end)) {
    if (end <= start) continue;
    if (wide)
      copy.replace_w(start, end - start, static_cast<const wchar_t*>(nullptr), 0);
    else
      copy.replace(start, end - start, nullptr, 0);
    last_removed = start;
  }
  if (last_removed < 0) return false;
  change_begin(true);
  selection_record_set(EditboxSelection{caret, editbox_selection_none, -1});
  text_restore(copy);
  caret_set(last_removed, true);
  change_end();
  return true;
}
