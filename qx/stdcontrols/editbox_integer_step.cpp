// EditboxControl::integer_step: steps the integer at the caret or at the
// start of the selection by one, as one undo step (editbox.h).
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_integer_step.h"

bool EditboxControl::integer_step(int delta) {
  if (is_read_only() || selection_state == editbox_selection_block) return false;
  bool whole = !has_normal_selection();
  int from = whole ? caret : selection_start();
  // Find the span and the new number.
  int start = 0, end = 0;
  String stepped;
  bool found;
  if (text_mode() == editbox_mode_utf16) {
    const wchar_t* units = layout.text.c_str_w();
    found = integer_span_find(units, text_length(), from, start, end);
    if (found && !integer_span_stepped(units, start, end, delta, stepped)) return false;
  } else {
    const char* units = layout.text.c_str();
    found = integer_span_find(units, text_length(), from, start, end);
    if (found && !integer_span_stepped(units, start, end, delta, stepped)) return false;
  }
  if (!found) return false;
  // Replace it as one change, keeping the caret (or the selection).
  EditboxSelection kept = selection_record();
  change_begin(true);
  replace_range(stepped, start, end - start, false);
  if (whole) {
    kept.caret = start;
  } else {
    int shift = stepped.length - (end - start);
    if (kept.anchor > start) kept.anchor += shift;
    if (kept.caret > start) kept.caret += shift;
  }
  selection_record_set(kept);
  caret_revalidate();
  caret_update(true);
  change_end();
  return true;
}
