// EditboxControl::apply_text_transform: the target (whole text, range or
// column), the appended line break, the flags' conversions, the function
// call and the put-back as one undo step with the selection or caret rules
// (editbox.h, editbox_transform.h).
#include <cstring>
#include <utility>
#include <vector>

#include "qx/core/codepage.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/busy_state.h"

namespace {

struct TransformTarget {
  int32_t kind = transform_target_whole;
  int32_t first = 0;
  int32_t last = -1;
  String text;
  bool reversed = false;
  bool newline_added = false;
  bool break_appended = false;  // appended, kept or not
  bool narrowed = false;        // cut from a UTF-16 box straight into its code page
};

bool bytes_equal(const String& a, const String& b) { return a.length == b.length && a.equals(b); }

bool transform_is_break(int c) { return c == '\n' || c == '\r'; }

int transform_last_unit(const String& s, bool wide) {
  if (wide) return s.length >= 2 ? s.c_str_w()[s.length_w() - 1] : 0;
  return s.length >= 1 ? static_cast<unsigned char>(s.data[s.length - 1]) : 0;
}

int transform_units(const String& s, bool wide) { return wide ? s.length_w() : s.length; }

void transform_drop_last_unit(String& s, bool wide) {
  if (wide)
    s.length_in_block_set(s.length - 2);
  else
    s.length_in_block_set(s.length - 1);
}

// Removes spaces, CR, LF and tabs.
void transform_strip(String& s, bool wide) {
  int n = transform_units(s, wide), kept = 0;
  for (int i = 0; i < n; ++i) {
    int c = wide ? reinterpret_cast<wchar_t*>(s.data)[i] : s.data[i];
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') continue;
    if (wide)
      reinterpret_cast<wchar_t*>(s.data)[kept++] = static_cast<wchar_t>(c);
    else
      s.data[kept++] = static_cast<char>(c);
  }
  s.length_in_block_set(wide ? kept * 2 : kept);
}

// A column selection's text: each crossed line's part, joined by LF.
void transform_column_cut(EditboxControl& box, uint32_t flags, TransformTarget& target) {
  bool wide = box.text_mode() == editbox_mode_utf16;
  target.kind = transform_target_column;
  std::vector<std::pair<int, int>> ranges;
  box.block_ranges(ranges);
  for (size_t i = 0; i < ranges.size(); ++i) {
    if (i > 0) {
      if (wide)
        target.text.append_wchar(L'\n');
      else
        target.text += '\n';
    }
    int n = ranges[i].second - ranges[i].first;
    if (n <= 0) continue;
    if (wide)
      target.text.append_w(box.layout.text.c_str_w() + ranges[i].first, n);
    else
      target.text.append(box.layout.text.c_str() + ranges[i].first, n);
  }
  if ((flags & transform_drop_final_break) && transform_units(target.text, wide) > 0 &&
      transform_is_break(transform_last_unit(target.text, wide)))
    transform_drop_last_unit(target.text, wide);
}

// Whether a UTF-16 box's whole or range target can go into the code page
// as it is cut: nothing is to be done to it in UTF-16 first (no stripping,
// no line break to append).
bool transform_narrows_in_place(EditboxControl& box, uint32_t flags, const TransformTarget& target) {
  if (!(flags & transform_in_code_page) || (flags & transform_strip_whitespace)) return false;
  return (flags & transform_no_added_break) || transform_is_break(box.char_at(target.last));
}

// The target, cut in the box's text mode (or, see above, in its code page): the whole text, or the range of
// a normal selection; false when it is empty.
bool transform_target_cut(EditboxControl& box, uint32_t flags, TransformTarget& target) {
  target.last = box.text_length() - 1;
  if (!(flags & transform_whole_text) && box.selection_state == editbox_selection_block) {
    transform_column_cut(box, flags, target);
    return target.text.length > 0;
  }
  if (!(flags & transform_whole_text) && box.has_normal_selection()) {
    target.kind = transform_target_range;
    target.first = box.selection_start();
    target.last = box.selection_end() - 1;
    target.reversed = box.caret < box.anchor;
    if ((flags & transform_drop_final_break) && target.last >= target.first &&
        transform_is_break(box.char_at(target.last)))
      --target.last;
  }
  int count = target.last - target.first + 1;
  if (count <= 0) return false;
  if (box.text_mode() != editbox_mode_utf16) {
    target.text.assign(box.layout.text.c_str() + target.first, count);
  } else if (transform_narrows_in_place(box, flags, target)) {
    // As EditboxControl::to_8bit, but from the box's text: no UTF-16 copy.
    wide_to_multibyte(box.layout.text.c_str_w() + target.first, count, target.text, box.code_page_get(), "?",
                      CODEPAGE_NO_BEST_FIT);
    target.narrowed = true;
  } else {
    target.text.assign_w(box.layout.text.c_str_w() + target.first, count);
  }
  return true;
}

// The appended line break and the conversions on the way in; original
// keeps a column's text in the box's form with its appended break (the
// text of a whole or range target is still in the box to compare with).
// Answers whether the text is now UTF-16.
bool transform_target_prepare(EditboxControl& box, uint32_t flags, TransformTarget& target, String& original) {
  bool utf16 = box.text_mode() == editbox_mode_utf16, wide = utf16;
  if (target.narrowed) return false;
  if (!(flags & transform_no_added_break) && !transform_is_break(transform_last_unit(target.text, wide))) {
    if (wide)
      target.text.append_wchar(L'\n');
    else
      target.text += '\n';
    target.newline_added = !(flags & transform_keep_added_break);
    target.break_appended = true;
  }
  if (target.kind == transform_target_column) original = target.text;
  if (flags & transform_strip_whitespace) transform_strip(target.text, wide);
  if (utf16 && (flags & transform_in_code_page)) {
    String narrow;
    box.to_8bit(target.text, narrow);
    target.text.take(narrow);
    wide = false;
  } else if (!utf16 && (flags & transform_in_utf16)) {
    String converted;
    box.to_wide(target.text, converted);
    target.text.take(converted);
    wide = true;
  }
  return wide;
}

// The function's result in the box's form: the result is in that form
// unless a flag says it comes back from the other; false when it cannot be.
bool transform_result_to_box(EditboxControl& box, uint32_t flags, String& copy) {
  bool utf16 = box.text_mode() == editbox_mode_utf16;
  bool wide = utf16 ? !(flags & transform_from_code_page) : (flags & transform_from_utf16) != 0;
  if (wide && (copy.length & 1)) return false;  // no whole UTF-16 units
  if (wide == utf16) return true;
  String converted;
  if (wide ? !box.to_8bit(copy, converted) : !box.to_wide(copy, converted)) return false;
  copy.take(converted);
  return true;
}

// Whether the result (in the box's form) is the target as it was cut, with
// its appended break: a whole or range target is compared with the box's
// text in place, a column with its copy.
bool transform_result_is_original(EditboxControl& box, const TransformTarget& target, int count, const String& copy,
                                  const String& original) {
  if (target.kind == transform_target_column) return bytes_equal(copy, original);
  bool wide = box.text_mode() == editbox_mode_utf16;
  int unit = wide ? 2 : 1;
  if (copy.length != (count + (target.break_appended ? 1 : 0)) * unit) return false;
  const char* in_box = box.layout.text.c_str() + target.first * unit;
  if (count > 0 && std::memcmp(copy.data, in_box, static_cast<size_t>(count) * unit) != 0) return false;
  return !target.break_appended || transform_last_unit(copy, wide) == '\n';
}

// The refusals: an empty text, no function, or a condition of the flags
// the box does not meet.
bool transform_refused(EditboxControl& box, TextTransformFunction function, uint32_t flags) {
  if (box.text_length() == 0 || !function) return true;
  if ((flags & transform_needs_tab_option) && !(box.options & editbox_tab_types)) return true;
  if ((flags & transform_needs_multi_line) && !box.is_multi_line()) return true;
  return (flags & transform_needs_selection) && !box.has_normal_selection();
}

// What a run of the function came to.
enum TransformOutcome { transform_failed, transform_unchanged, transform_changed };

// The function on the prepared target; result gets its text in the box's
// form. The function works on the target itself when it went in and comes
// back in the box's form, as the box then still holds what it was (the
// comparison is made there); else on a copy, compared in the function's form.
TransformOutcome transform_run(EditboxControl& box, TextTransformFunction function, uint32_t flags,
                               intptr_t argument, int* answer_out, TransformTarget& target, bool wide, int count,
                               const String& original, String& result) {
  bool utf16 = box.text_mode() == editbox_mode_utf16;
  bool result_wide = utf16 ? !(flags & transform_from_code_page) : (flags & transform_from_utf16) != 0;
  bool kept_form = wide == utf16 && result_wide == utf16 && !(flags & transform_strip_whitespace) &&
                   target.kind != transform_target_column;
  if (kept_form)
    result.take(target.text);
  else
    result = target.text;
  int answer = function(result, argument);
  if (answer_out) *answer_out = answer;
  if (answer < 0) return transform_failed;
  if (!kept_form && bytes_equal(result, target.text)) return transform_unchanged;
  if (!transform_result_to_box(box, flags, result)) return transform_failed;
  if (transform_result_is_original(box, target, count, result, original)) return transform_unchanged;
  return transform_changed;
}

// The result made ready to put back: an appended break that does not stay
// goes, a range not at a line start gets one in front with its flag.
// Answers the units put in front.
int transform_result_finish(EditboxControl& box, uint32_t flags, const TransformTarget& target, String& result) {
  bool wide = box.text_mode() == editbox_mode_utf16;
  if (target.newline_added && transform_units(result, wide) > 0 && transform_last_unit(result, wide) == '\n')
    transform_drop_last_unit(result, wide);
  if (!(flags & transform_break_before) || target.kind == transform_target_column || target.first == 0 ||
      transform_is_break(box.char_at(target.first - 1)))
    return 0;
  if (wide)
    result.insert_w(L'\n', 0);
  else
    result.insert_fill('\n', 1, 0);
  return 1;
}

// A result for the whole text that fits the box replaces it by taking the
// result's block (no copy of megabytes). Every line is new: the text is laid
// out afresh when next needed, as a text set anew, which is cheaper than
// breaking all lines again against the old ones; the old widths go first so
// that none are copied into a larger block. False when it is not such a
// result.
bool transform_whole_text_take(EditboxControl& box, const TransformTarget& target, int count, String& result) {
  int n = transform_units(result, box.text_mode() == editbox_mode_utf16);
  if (target.kind == transform_target_column || target.first != 0 || count != box.text_length()) return false;
  if (n <= 0 || n > box.max_length) return false;
  box.layout.text.take(result);
  box.layout.widths.clear();
  box.layout.layout_drop();
  return true;
}

// The selection after a range or whole-text put-back: a range stays
// selected in its direction (leaving out a line break the engine appended
// and kept) unless the selection is locked; else the caret goes to 0, or
// back where it was.
void transform_selection_set(EditboxControl& box, uint32_t flags, const TransformTarget& target, int lead, int units,
                             int old_caret) {
  int end = target.first + units;
  if (target.break_appended && !target.newline_added && end > target.first + lead &&
      transform_is_break(box.char_at(end - 1)))
    --end;
  if (target.kind == transform_target_range && !(box.options & editbox_selection_locked)) {
    int start = target.first + lead;
    if (target.reversed)
      box.selection_record_set(EditboxSelection{start, editbox_selection_chars, end});
    else
      box.selection_record_set(EditboxSelection{end, editbox_selection_chars, start});
    return;
  }
  box.selection_record_set(EditboxSelection{(flags & transform_caret_back) ? old_caret : 0, editbox_selection_none, -1});
}

// The view after the put-back.
void transform_view_refresh(EditboxControl& box) {
  box.caret_revalidate();
  box.scrollbars_refresh();
  box.invalidate();
  box.caret_update(true);
}

}  // namespace

bool EditboxControl::apply_text_transform(TextTransformFunction function, uint32_t flags, int* result,
                                          intptr_t argument) {
  if (transform_refused(*this, function, flags)) return false;
  BusyState busy;
  busy.begin();

  // The target in the function's form.
  TransformTarget target;
  if (!transform_target_cut(*this, flags, target)) return false;
  int count = target.last - target.first + 1;
  String original;
  bool wide = transform_target_prepare(*this, flags, target, original);

  // The function, its result in the box's form compared with the target.
  String put;
  TransformOutcome outcome = transform_run(*this, function, flags, argument, result, target, wide, count, original, put);
  if (outcome != transform_changed) return outcome == transform_unchanged && (flags & transform_unchanged_ok);
  int lead = transform_result_finish(*this, flags, target, put);

  // Put back as one undo step.
  bool utf16 = text_mode() == editbox_mode_utf16;
  int units = transform_units(put, utf16);
  int old_caret = caret;
  change_begin(true);
  if (target.kind == transform_target_column) {
    // Line by line into the column; then the caret rule of a whole text.
    block_insert(put);
    selection_record_set(EditboxSelection{(flags & transform_caret_back) ? old_caret : 0, editbox_selection_none, -1});
  } else {
    if (!transform_whole_text_take(*this, target, count, put)) insert_plain(put, utf16, target.first, count);
    transform_selection_set(*this, flags, target, lead, units, old_caret);
  }
  transform_view_refresh(*this);
  change_end();
  return true;
}
