// EditboxControl: the text in its two modes (8-bit in the control's code
// page, UTF-16), its setters with their preparation, selection texts, the
// mode switches and the control value (editbox.h).
#include <cwchar>

#include "qx/core/codepage.h"
#include "qx/stdcontrols/editbox.h"

namespace {

// Only these four characters count as blank, so a text holding a no-break space (0xA0) is not
// blank.
bool is_blank_unit(int c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

String wide_of(const wchar_t* text) {
  String s;
  s.assign_w(text ? text : L"");
  return s;
}

}  // namespace

// ---- conversions ----

bool EditboxControl::to_wide(const String& text_8bit, String& out) {
  // An empty text is answered before the conversion, so false can only come from a text that had
  // something to convert.
  if (text_8bit.is_empty()) {
    out = String();
    return true;
  }
  return multibyte_to_wide_str(text_8bit, out, code_page_get());
}

// This direction can lose text: a character the code page lacks becomes "?", and best fit is off
// so that it is not swapped for a look-alike letter instead. Reading a UTF-16 box through text()
// has the same loss.
bool EditboxControl::to_8bit(const String& text_16, String& out) {
  if (text_16.is_empty()) {
    out = String();
    return true;
  }
  return wide_to_multibyte_str(text_16, out, code_page_get(), "?", CODEPAGE_NO_BEST_FIT);
}

// ---- reading ----

String EditboxControl::text() {
  String out;
  if (text_mode() == editbox_mode_8bit)
    out = layout.text;
  else if (text_mode() == editbox_mode_utf16)
    to_8bit(layout.text, out);
  return out;
}

String EditboxControl::text_w() {
  String out;
  if (text_mode() == editbox_mode_8bit)
    to_wide(layout.text, out);
  else if (text_mode() == editbox_mode_utf16)
    out = layout.text;
  return out;
}

// The pointer leads into the box's own text, so do not keep it across a setter. An 8-bit box gives
// an empty string rather than a conversion, which would have no owner here.
const wchar_t* EditboxControl::text_w_cstr() const {
  return text_mode() == editbox_mode_utf16 ? layout.text.c_str_w() : L"";
}

bool EditboxControl::text_is_blank() {
  int mode = text_mode();
  // A mode that is neither of the two counts as blank, as does an empty text, for which the loop
  // below never runs.
  if (mode != editbox_mode_8bit && mode != editbox_mode_utf16) return true;
  int n = text_length();
  for (int i = 0; i < n; ++i)
    if (!is_blank_unit(char_at(i))) return false;
  return true;
}

// Null compares as an empty text. The given text is widened rather than the box's text narrowed,
// because narrowing turns missing characters into "?" and a box holding one of them would then
// equal "?".
bool EditboxControl::text_equals(const char* other) {
  String given(other ? other : "");
  if (text_mode() != editbox_mode_utf16) return layout.text.equals(given);
  String wide;
  to_wide(given, wide);
  return layout.text.equals_w(wide);
}

bool EditboxControl::text_equals_nocase(const char* other) {
  String given(other ? other : "");
  if (text_mode() != editbox_mode_utf16) return layout.text.compare_nocase(given.c_str()) == 0;
  String wide;
  to_wide(given, wide);
  return layout.text.equals_w_nocase(wide);
}

// ---- setting ----

bool EditboxControl::text_set(const char* given) {
  // This overload always leaves the box in 8-bit mode, even if it was UTF-16. Use text_cstr_set to
  // keep the mode.
  layout.encoding = editbox_mode_8bit;
  if (has_mask()) {
    // A masked text holds one character per position.
    String formatted(given ? given : "");
    // A text that does not fit the mask is not refused: the mask rewrites it in place and the call
    // still answers true.
    if (!mask.fits(formatted)) mask.template_text(formatted);
    layout.text_set(formatted);
  } else {
    layout.text_set(given ? given : "");
  }
  set_text_prepare();
  return true;
}

// The preparation of 8-bit text set by the program: changed mark, the
// normalisation of inserted text, the selection and the caret.
void EditboxControl::set_text_prepare() {
  flags2 |= control2_changed_mark;
  // The normalisation works on a copy, and the layout gets the text a second time only when
  // something changed.
  String normal = layout.text;
  inserted_text_normalize(normal);
  if (!normal.equals(layout.text)) layout.text_set(normal);
  if (text_length() == 0) selection_record_set(EditboxSelection{caret, editbox_selection_none, -1});
  caret_line = -1;
  // The caret keeps its index where it can: at 10, a new text of 3 characters moves it to 3, while
  // one of 20 leaves it at 10.
  if (caret > text_length()) caret = text_length();
  scrollbars_refresh();
  undo_base_prime();
}

// Puts the box in UTF-16 mode. Unlike the 8-bit setter it applies neither the mask nor
// inserted_text_normalize.
bool EditboxControl::text_set_w(const wchar_t* given) {
  layout.encoding = editbox_mode_utf16;
  layout.text_set_w(given ? given : L"");
  flags2 |= control2_changed_mark;
  if (text_length() == 0) selection_record_set(EditboxSelection{caret, editbox_selection_none, -1});
  caret_line = -1;
  // A shorter text must not leave the caret outside it.
  if (caret > text_length()) caret = text_length();
  // The kept index may now fall between the two halves of a surrogate pair, for example index 1 in
  // a text that starts with one, so the clamp alone is not enough.
  step_over_low_surrogate(caret, false);
  scrollbars_refresh();
  undo_base_prime();
  return true;
}

// Nothing is converted here: the string must already be in the encoding of the box's current mode.
bool EditboxControl::text_set(const String& given) {
  if (text_mode() == editbox_mode_utf16) return text_set_w(given.c_str_w());
  return text_set(given.c_str());
}

bool EditboxControl::text_cstr_set(const char* given) {
  if (text_mode() == editbox_mode_utf16) return text_set_converted(given);
  return text_set(given);
}

bool EditboxControl::text_wcstr_set(const wchar_t* given) {
  if (text_mode() == editbox_mode_utf16) return text_set_w(given);
  String narrow;
  // A failed conversion returns before any setter runs, so the old text stays.
  if (!to_8bit(wide_of(given), narrow)) return false;
  return text_set(narrow.c_str());
}

bool EditboxControl::text_set_converted(const char* given) {
  String wide;
  if (!to_wide(String(given ? given : ""), wide)) return false;
  return text_set_w(wide.c_str_w());
}

void EditboxControl::replace_all_text(const char* given) {
  // The setters drop the selection only when the new text is empty and merely clamp the caret, so
  // both are put at the start first.
  selection_record_set(EditboxSelection{0, editbox_selection_none, -1});
  caret = 0;
  text_cstr_set(given);
}

void EditboxControl::replace_all_text_w(const wchar_t* given) {
  selection_record_set(EditboxSelection{0, editbox_selection_none, -1});
  caret = 0;
  text_wcstr_set(given);
}

void EditboxControl::text_clear() {
  text_set("");
  caret_reset();
  // The undo list is cleared last, after the setter and the caret reset have run, so that neither
  // leaves a step behind.
  undo_clear();
}

void EditboxControl::text_clear_w() {
  text_set_w(L"");
  caret_reset();
  undo_clear();
}

void EditboxControl::text_set_fresh(const char* given) {
  text_set(given);
  caret_reset();
  undo_clear();
}

void EditboxControl::text_set_fresh_w(const wchar_t* given) {
  text_set_w(given);
  caret_reset();
  undo_clear();
}

void EditboxControl::text_set_as_change(const char* given, bool record) {
  change_begin(record);
  text_cstr_set(given);
  change_end();
}

void EditboxControl::text_delete_all() {
  // Returning before change_begin keeps an empty box from getting an undo step that changes
  // nothing.
  if (text_length() == 0) return;
  change_begin(true);
  if (text_mode() == editbox_mode_utf16)
    text_set_w(L"");
  else
    text_set("");
  change_end();
}

// ---- text modes ----

void EditboxControl::text_mode_set(int mode) {
  if (mode == text_mode()) return;
  // Positions count units of the old encoding (a double-byte character is two units in 8-bit text
  // but one in UTF-16), so selection, undo steps and caret are given up before the switch.
  deselect();
  undo_clear();
  caret_reset();
  if (mode == editbox_mode_8bit) {
    // The text must be read while the old mode still stands, since the setter changes the encoding
    // that text() goes by.
    String narrow = text();
    text_set(narrow.c_str());
  } else if (mode == editbox_mode_utf16) {
    String wide = text_w();
    text_set_w(wide.c_str_w());
  }
}

void EditboxControl::unicode_switch() {
  // Unlike text_mode_set, the switch keeps the undo list and records the state before it, which
  // matters because going to 8-bit can lose characters.
  undo_push();
  if (text_mode() == editbox_mode_utf16) {
    String narrow = text();
    text_set(narrow.c_str());
  } else {
    String wide = text_w();
    text_set_w(wide.c_str_w());
  }
  caret_set(caret, true);
}

// ---- selection texts ----

String EditboxControl::selection_text() {
  String out;
  if (is_hidden()) return out;
  if (selection_state == editbox_selection_block) return block_text();
  if (!has_normal_selection()) return out;
  int start = selection_start(), end = selection_end();
  if (text_mode() == editbox_mode_utf16)
    out.assign_w(layout.text.c_str_w() + start, end - start);
  else
    out.assign(layout.text.c_str() + start, end - start);
  return out;
}

String EditboxControl::selection_text_w() {
  String out = selection_text();
  if (text_mode() != editbox_mode_utf16 && !out.is_empty()) {
    String wide;
    multibyte_to_wide_str(out, wide, CP_ACP);
    out.take(wide);
  }
  return out;
}

// Only a normal selection counts; with a block selection the whole text is returned.
String EditboxControl::selection_or_text() {
  if (has_normal_selection()) return selection_text();
  return layout.text;
}

String EditboxControl::selection_or_text_a() {
  String out = selection_or_text();
  if (text_mode() == editbox_mode_utf16 && !out.is_empty()) {
    String narrow;
    wide_to_multibyte_str(out, narrow, CP_ACP, "?");
    out.take(narrow);
  }
  return out;
}

String EditboxControl::selection_or_text_w() {
  String out = selection_or_text();
  if (text_mode() != editbox_mode_utf16 && !out.is_empty()) {
    String wide;
    multibyte_to_wide_str(out, wide, CP_ACP);
    out.take(wide);
  }
  return out;
}

// ---- the control value ----

void EditboxControl::value_get(Var& out) {
  bool wide_value = (options2 & editbox2_wide_value) != 0;
  if (text_mode() == editbox_mode_utf16 && !wide_value) {
    String utf8;
    if (!layout.text.is_empty()) wide_to_multibyte_str(layout.text, utf8, CP_UTF8, "?");
    out.string_set(utf8);
  } else if (text_mode() == editbox_mode_8bit && wide_value) {
    String wide;
    to_wide(layout.text, wide);
    out.string_set(wide);
  } else {
    out.string_set(layout.text);
  }
}

bool EditboxControl::value_set(const Var& value) {
  bool wide_value = (options2 & editbox2_wide_value) != 0;
  String given;
  value.text_get(given);
  if (text_mode() == editbox_mode_8bit) {
    if (wide_value) {
      String narrow;
      if (!to_8bit(given, narrow)) return false;
      given.take(narrow);
    }
    return text_set(given.c_str());
  }
  if (!wide_value) {
    // Just one leading bar is dropped, so "||a" becomes "|a". It happens only for a UTF-16 box
    // whose value is not wide.
    if (value_has_bar_prefix() && given.length > 0 && given.data[0] == '|') given.keep_range(1, INT_MAX);
    String wide;
    if (!given.is_empty() && !multibyte_to_wide_str(given, wide, CP_UTF8)) return false;
    given.take(wide);
  }
  return text_set_w(given.c_str_w());
}

bool EditboxControl::value_is_default() {
  String wanted;
  default_value.text_get(wanted);
  if (has_mask() && text_mode() != editbox_mode_utf16) {
    // An empty default matches a mask with nothing filled in, as the masked text itself is not
    // empty then. A default that does not fit the mask never matches.
    if (wanted.is_empty()) return mask.is_blank_text(layout.text);
    return mask.fits(wanted) && wanted.equals(layout.text);
  }
  if (text_mode() != editbox_mode_utf16) return wanted.equals(layout.text);
  if (wanted.is_empty() && layout.text.is_empty()) return true;
  if (!(options2 & editbox2_wide_value)) {
    String wide;
    if (!wanted.is_empty() && !multibyte_to_wide_str(wanted, wide, CP_UTF8)) return false;
    wanted.take(wide);
  }
  return wanted.equals_w(layout.text);
}

bool EditboxControl::value_reset(int unused) {
  change_begin(true);
  // Text and mode are both kept for the comparison below, because the base class's reset may end
  // in a setter that changes the encoding too.
  String before = layout.text;
  int before_mode = text_mode();
  Control::value_reset(unused);
  if (before_mode != text_mode() || !before.equals(layout.text)) {
    caret_reset();
    change_end();
    return true;
  }
  // Nothing changed, so the step opened at the top is taken back and undo gets no empty entry.
  undo_drop_last();
  return false;
}
