// EditboxControl: the change protocol, the normalisation of inserted text,
// typing, inserting, replacing and deleting (editbox.h).
#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/sound.h"
#include "qx/window/window_settings.h"

namespace {

// These tests compare plain ASCII ranges, so the locale has no influence, and an int outside the
// byte range, such as a UTF-16 unit, may be passed.
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_hex(int c) { return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// A character beyond U+FFFF takes two UTF-16 units, a high one followed by a low one; cutting or
// deleting between them would leave half a character.
bool is_high_surrogate(int c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(int c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Whether typing accepts c under the input type (type 4 after 'o' became '0').
bool input_accepts(int type, int c) {
  // A character is judged by itself, without its position or its neighbours: "1-2" passes the
  // signed type and "1.2.3" the decimal one.
  switch (type) {
    case editbox_input_digits: return is_digit(c);
    case editbox_input_letters: return is_letter(c);
    case editbox_input_alphanumeric: return is_letter(c) || is_digit(c);
    case editbox_input_hex: return is_hex(c);
    case editbox_input_decimal: return is_digit(c) || c == '.';
    case editbox_input_signed: return is_digit(c) || c == '-';
    case editbox_input_signed_decimal: return is_digit(c) || c == '.' || c == '-';
    default: return true;
  }
}

// What inserted text keeps under the input type (type 7 keeps everything).
bool insertion_keeps(int type, int c) {
  // Typing and inserting differ for the signed decimal type: a typed comma is refused, while an
  // inserted "1,5" keeps its comma.
  return type == editbox_input_signed_decimal ? true : input_accepts(type, c);
}

// Upper case wins when both options are set. The distance of 32 holds for ASCII letters ('a' 97
// becomes 'A' 65), so accented letters pass unchanged.
int case_applied(uint32_t options, int c) {
  if (options & editbox_upper_case) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  if (options & editbox_lower_case) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  return c;
}

// Case and input type on the units of s (C is char or wchar_t).
template <class C>
void units_filter(String& s, uint32_t options, int type) {
  // The string's length counts bytes, so it is divided by the unit size: 6 bytes are 3 UTF-16
  // units.
  int n = static_cast<int>(s.length / sizeof(C));
  if (n <= 0) return;
  // Without case options the types that keep every character change nothing.
  bool keeps_all = type == editbox_input_any || type == editbox_input_signed_decimal;
  if (keeps_all && !(options & (editbox_upper_case | editbox_lower_case))) return;
  C* p = reinterpret_cast<C*>(s.data);
  // The text is compacted in place. kept can't overtake i, so a unit is read before its place is
  // written: with digits, "a1b2" becomes "12" and kept ends at 2.
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    // Going through the unsigned type keeps high bytes positive where char is signed: 0xE9 is 233
    // here, not -23.
    int c = sizeof(C) == 1 ? static_cast<unsigned char>(p[i]) : static_cast<uint16_t>(p[i]);
    c = case_applied(options, c);
    // The replacement has to precede the test below, which would otherwise drop the letter: "1O"
    // becomes "10", not "1".
    if (type == editbox_input_hex && (c == 'o' || c == 'O')) c = '0';
    if (!insertion_keeps(type, c)) continue;
    p[kept++] = static_cast<C>(c);
  }
  s.length_in_block_set(kept * static_cast<int>(sizeof(C)));
}

}  // namespace

// ---- the change protocol ----

void EditboxControl::owners_notify(bool after) {
  // The walk starts at the box itself and climbs the owner chain; the argument stays the box, so
  // an owner further up learns which control changes.
  for (Control* c = this; c; c = c->owner()) {
    if (after)
      c->table_change_notify(reinterpret_cast<ControlArg>(this));
    else
      c->table_notify(reinterpret_cast<ControlArg>(this));
  }
}

// Opens a change, to be closed by change_end on every path. The snapshot comes before the
// notifications and the edit, so it holds the old text. Callers that pushed their own snapshot, or
// want none, pass false.
void EditboxControl::change_begin(bool record_undo) {
  if (record_undo) undo_push();
  owners_notify(false);
  if (editbox_window_hooks.editbox_changing && window) editbox_window_hooks.editbox_changing(window, this);
}

// Closes what change_begin opened, once the text is final: the buttons come last and are enabled
// by the new text length.
void EditboxControl::change_end() {
  owners_notify(true);
  if (editbox_window_hooks.editbox_changed && window) editbox_window_hooks.editbox_changed(window, this);
  feature_buttons_update();
}

// ---- normalisation ----

void EditboxControl::inserted_text_normalize(String& s) {
  // Line breaks are settled before the filter judges single units. A line break is neither digit
  // nor letter, so the digits type also removes it in a multi-line box: "12", a break and "34"
  // become "1234".
  if (!is_multi_line())
    s.trim_newlines_and_collapse();
  else if (!(options2 & editbox2_keep_line_breaks))
    s.to_lf();
  units_filter<char>(s, options, input_type);
}

void EditboxControl::inserted_text_normalize_w(String& s) {
  if (!is_multi_line())
    s.trim_newlines_and_collapse_w();
  else if (!(options2 & editbox2_keep_line_breaks))
    s.to_lf_w();
  units_filter<wchar_t>(s, options, input_type);
}

// ---- typing ----

bool EditboxControl::type_char(int c) {
  // False means the character was not taken. The checks on the character come before the selection
  // is deleted, so a refused character leaves the selected text alone.
  if (has_mask()) return mask_type_char(c);
  if (c == '\t' && !(options & editbox_tab_types)) return false;
  if (c == '\n' && !is_multi_line()) return false;
  if (c < 32 && c != '\t' && c != '\n') return false;
  if (c >= 256 && text_mode() == editbox_mode_8bit) return false;
  // One call inserts one UTF-16 unit, so a code point that needs a surrogate pair can't be passed
  // whole.
  if (c >= 65536) return false;
  if (input_type == editbox_input_hex && (c == 'o' || c == 'O')) c = '0';
  if (!input_accepts(input_type, c)) return false;
  c = case_applied(options, c);
  if (has_selection()) delete_selection();
  // The length is tested after the selection has gone, so a full box still accepts a character
  // typed over selected text. That deletion is a change of its own, closed before the next one
  // opens.
  if (text_length() >= max_length) return false;
  change_begin(true);
  layout.char_insert(c, caret);
  scrollbars_refresh();
  caret_set(caret + 1, true);
  change_end();
  return true;
}

bool EditboxControl::overwrite_char(int c) {
  if (has_mask()) return mask_overwrite_char(c);
  // Selected text is replaced rather than overwritten, so this case follows the rules of
  // type_char.
  if (has_selection()) return type_char(c);
  if (c < 32 && c != '\n' && c != '\t') return false;
  if (c > 255) return false;
  c = case_applied(options, c);
  change_begin(true);
  int unit = c;
  // Here c is a byte of the system's ANSI code page, and a UTF-16 box needs its Unicode value:
  // under code page 1252, 0x80 becomes U+20AC. If the conversion fails, the byte value itself is
  // used.
  if (text_mode() == editbox_mode_utf16) {
    char byte = static_cast<char>(c);
    wchar_t wide = 0;
    if (MultiByteToWideChar(CP_ACP, 0, &byte, 1, &wide, 1) == 1) unit = wide;
  }
  layout.char_overwrite(unit, caret);
  scrollbars_refresh();
  caret_set(caret + 1, true);
  change_end();
  return true;
}

bool EditboxControl::line_break_insert() {
  if (!is_multi_line()) return false;
  if (window_setting_int(setting_auto_indent) == 1) {
    // Goes back to the start of the caret's line; either break character ends the search, so it
    // works whichever way the breaks are stored.
    int start = caret;
    while (start > 0 && char_at(start - 1) != '\n' && char_at(start - 1) != '\r') --start;
    // Tabs directly behind the caret move to the new line anyway and are taken off again. With
    // three leading tabs and the caret after the first, 3 - 2 = 1 tab is inserted, and the new
    // line again starts with three.
    int tabs = 0;
    while (start + tabs < text_length() && char_at(start + tabs) == '\t') ++tabs;
    for (int p = caret; p < text_length() && char_at(p) == '\t'; ++p) --tabs;
    if (tabs > 0) {
      // Break and tabs go in as one text and so form one change with one snapshot; a selection is
      // replaced in the same step.
      String indent("\n");
      indent.insert_fill('\t', tabs, 1);
      if (insert_text(indent, 0, editbox_select_none)) return true;
      sound_play_error();
      return false;
    }
  }
  if (type_char('\n')) return true;
  sound_play_error();
  return false;
}

// ---- inserting and replacing ----

// The column form of insert_text: the text in the box's encoding, then
// line by line into the block.
bool EditboxControl::block_insert_converted(const String& given, bool wide) {
  // The text is converted only when its encoding differs from the box's. A failed conversion
  // returns before block_insert, so the block stays as it was.
  bool box_wide = text_mode() == editbox_mode_utf16;
  String text = given;
  if (wide && !box_wide) {
    if (!to_8bit(given, text)) return false;
  } else if (!wide && box_wide) {
    if (!to_wide(given, text)) return false;
  }
  return block_insert(text);
}

bool EditboxControl::insert_text(const String& given, uint32_t insert_flags, int select) {
  // Suppressing the notification also suppresses the snapshot, so a silent caller has to record
  // undo itself. A caller that already pushed one, as text_drop does, keeps the notification and
  // passes editbox_insert_no_snapshot.
  bool notify = !(insert_flags & editbox_insert_no_notify);
  bool snapshot = notify && !(insert_flags & editbox_insert_no_snapshot);
  if (notify) change_begin(snapshot);
  // The second flag means that the text is in the box's own encoding: UTF-16 in a UTF-16 box,
  // bytes otherwise.
  bool wide = (insert_flags & editbox_insert_wide) ||
              ((insert_flags & editbox_insert_wide_in_utf16) && text_mode() == editbox_mode_utf16);
  if (selection_state == editbox_selection_block && has_selection()) {
    bool done = block_insert_converted(given, wide);
    if (notify) change_end();
    return done;
  }
  // Without a selection this is a pure insertion: zero characters give way at the caret.
  int start = caret, count = 0;
  if (has_normal_selection()) {
    start = selection_start();
    count = selection_end() - start;
  }
  // Filtering comes before the cut at max_length, so removed characters use up no room.
  String prepared = given;
  if (wide)
    inserted_text_normalize_w(prepared);
  else
    inserted_text_normalize(prepared);
  int before = text_length();
  bool done = wide ? replace_range_w(prepared, start, count, false) : replace_range(prepared, start, count, false);
  if (!done) {
    // Nothing changed: the snapshot goes, and the change that was announced
    // is closed for whoever bracketed it.
    if (snapshot) undo_drop_last();
    if (notify) change_end();
    return false;
  }
  // The end comes from the measured length, since conversion or the length limit may change how
  // much went in. With 10 characters, 3 replaced at 2 and 12 afterwards, 12 - (10 - 3) = 5 were
  // inserted and end is 7.
  int end = start + (text_length() - (before - count));
  // The old selection counted positions in the old text, so it is cleared before the caret or a
  // new selection is set.
  selection_record_set(EditboxSelection{caret, editbox_selection_none, -1});
  bool select_new = select == editbox_select_new ||
                    (select == editbox_select_by_setting && window_setting_bool(setting_select_on_paste));
  if (select_new && !(options & editbox_selection_locked) && end > start)
    selection_set(start, end);
  else
    caret_set(end, true);
  if (notify) change_end();
  return true;
}

// How many units of text (wide or 8-bit, already in the box's encoding)
// fit into the box when count characters at position give way: never a
// cut inside a surrogate pair or a CR LF.
int EditboxControl::room_for(const String& s, bool wide, int position, int count) const {
  int n = wide ? s.length_w() : s.length;
  // The characters that give way count as free: with a limit of 10, a length of 8 and 3 replaced,
  // there is room for 5.
  int room = max_length - (text_length() - count);
  if (room >= n) return n;
  if (room <= 0) return 0;
  auto unit = [&](int i) {
    return wide ? static_cast<int>(static_cast<uint16_t>(s.c_str_w()[i])) : static_cast<unsigned char>(s.data[i]);
  };
  // Here 0 < room < n, so both the last kept unit and the first one cut off can be read.
  int keep = room;
  if (wide && is_high_surrogate(unit(keep - 1)) && is_low_surrogate(unit(keep))) --keep;
  // The step above may have brought keep down to 0, hence the renewed test before unit(keep - 1)
  // is read.
  if (keep > 0 && unit(keep - 1) == '\r' && unit(keep) == '\n') --keep;
  return keep;
}

// Replaces count characters at position with text in the box's own
// encoding, cutting the insertion (not the existing text) at max_length.
bool EditboxControl::insert_plain(const String& s, bool wide, int position, int count) {
  int n = wide ? s.length_w() : s.length;
  int keep = room_for(s, wide, position, count);
  // A text that is too long is shortened with an error sound, not refused. Even when nothing of it
  // fits, the count characters are still replaced, by an empty text.
  if (keep < n) {
    sound_play_error();
    String cut = s;
    if (wide)
      cut.keep_range_w(0, keep);
    else
      cut.keep_range(0, keep);
    return wide ? layout.text_replace_w(cut, position, count) : layout.text_replace(cut, position, count);
  }
  return wide ? layout.text_replace_w(s, position, count) : layout.text_replace(s, position, count);
}

bool EditboxControl::replace_range(const String& s, int position, int count, bool notify) {
  // A bad position is refused but a count that is too large is clipped: at position 8 of 10, a
  // count of 5 becomes 2. The caret and selection are left to the caller, and notify records no
  // undo step.
  if (position < 0 || position > text_length() || count < 0) return false;
  if (count > text_length() - position) count = text_length() - position;
  if (notify) change_begin(false);
  bool done;
  // The text is converted before insert_plain measures it, because max_length counts the box's own
  // units: a double-byte character is two units in an 8-bit box but one in UTF-16.
  if (text_mode() == editbox_mode_utf16) {
    String wide;
    if (!s.is_empty()) multibyte_to_wide_str(s, wide, CP_ACP);
    done = insert_plain(wide, true, position, count);
  } else {
    done = insert_plain(s, false, position, count);
  }
  scrollbars_refresh();
  if (notify) change_end();
  return done;
}

bool EditboxControl::replace_range_w(const String& s, int position, int count, bool notify) {
  if (position < 0 || position > text_length() || count < 0) return false;
  if (count > text_length() - position) count = text_length() - position;
  if (notify) change_begin(false);
  bool done;
  if (text_mode() == editbox_mode_8bit) {
    String narrow;
    to_8bit(s, narrow);
    done = insert_plain(narrow, false, position, count);
  } else {
    done = insert_plain(s, true, position, count);
  }
  scrollbars_refresh();
  if (notify) change_end();
  return done;
}

bool EditboxControl::replace_selection(const char* given) {
  // A column selection is refused here, as is an empty one. A null pointer counts as empty text.
  if (!has_normal_selection()) return false;
  return insert_text(String(given ? given : ""), 0, editbox_select_none);
}

bool EditboxControl::replace_selection_w(const wchar_t* given) {
  if (!has_normal_selection()) return false;
  String wide;
  wide.assign_w(given ? given : L"");
  return insert_text(wide, editbox_insert_wide, editbox_select_none);
}

// ---- deleting ----

bool EditboxControl::delete_char(bool backward) {
  if (has_mask()) return mask_delete_char(backward);
  if (has_selection()) {
    delete_selection();
    return true;
  }
  if (backward && caret <= 0) return false;
  // The snapshot is taken before it is known whether the deletion is allowed. pushed records
  // whether there was one, so that a refusal drops this snapshot and not an older step.
  bool pushed = undo_push() != nullptr;
  int p = caret;
  if (backward) {
    // A two-unit line break is entered at its first unit: in "a\r\n" with the caret at 3, p goes
    // from 2 to 1, and the count below then takes both units.
    p = caret - 1;
    int a = char_at(p - 1), b = char_at(p);
    if (p > 0 && ((a == '\r' && b == '\n') || (a == '\n' && b == '\r'))) --p;
    step_over_low_surrogate(p, false);
    // Backspace may not reach into the first protected_length characters.
    if (p < protected_length) {
      if (pushed) undo_drop_last();
      return false;
    }
  }
  if (!layout.position_deletable(p)) {
    if (pushed) undo_drop_last();
    return false;
  }
  int a = char_at(p), b = char_at(p + 1);
  int count = 1;
  if ((a == '\r' && b == '\n') || (a == '\n' && b == '\r') ||
      (text_mode() == editbox_mode_utf16 && is_high_surrogate(a) && is_low_surrogate(b)))
    count = 2;
  change_begin(false);
  layout.text_delete(p, count);
  scrollbars_refresh();
  caret_set(p, true);
  change_end();
  return true;
}

bool EditboxControl::delete_range(int first, int last, bool with_undo) {
  // last is the final character deleted, not the position after it: 2 to 4 removes three
  // characters. In an empty box the clipping leaves last at -1, nothing is deleted, and the call
  // still succeeds.
  if (last < first) return false;
  if (has_mask()) return mask_delete_range(first, last, with_undo);
  if (first < 0) first = 0;
  if (last > text_length() - 1) last = text_length() - 1;
  // with_undo decides about the notifications as well as the snapshot; a caller passing false has
  // to bracket the change itself.
  if (with_undo) change_begin(true);
  if (last >= first) layout.text_delete(first, last - first + 1);
  if (has_selection()) {
    selection_record_set(EditboxSelection{caret, editbox_selection_none, -1});
    invalidate();
  }
  scrollbars_refresh();
  caret_set(first, true);
  if (with_undo) change_end();
  return true;
}

bool EditboxControl::delete_selection() {
  if (selection_state == editbox_selection_block) return block_delete();
  if (!has_normal_selection()) return false;
  return delete_range(selection_start(), selection_end() - 1, true);
}

bool EditboxControl::delete_word_right() {
  int to = layout.word_next(caret, String::WORD_SKIP_WHITESPACE_BEFORE | String::WORD_SKIP_WHITESPACE_AFTER);
  // When no further word is found, the rest of the text goes; at the end of the text there is
  // nothing to delete.
  if (to <= caret) to = text_length();
  if (to <= caret) return false;
  return delete_range(caret, to - 1, true);
}

bool EditboxControl::delete_word_left() {
  if (caret <= 0) return false;
  int from = layout.word_prev(caret, String::WORD_SKIP_WHITESPACE_BEFORE);
  if (from < 0 || from >= caret) from = 0;
  return delete_range(from, caret - 1, true);
}

bool EditboxControl::delete_line(int line, uint32_t line_flags) {
  if (!is_multi_line()) return false;
  if (is_read_only() && !(line_flags & editbox_line_read_only_too)) return false;
  if (line == editbox_caret_line_arg) line = caret_line_get();
  int start = 0, next = 0;
  if (!line_range(line, start, next)) return false;
  // Unlike in insert_text, the two flags are independent here: a silent deletion still pushes a
  // snapshot unless that is switched off too.
  bool notify = !(line_flags & editbox_line_no_notify);
  if (notify)
    change_begin(!(line_flags & editbox_line_no_snapshot));
  else if (!(line_flags & editbox_line_no_snapshot))
    undo_push();
  if (next > start) layout.text_delete(start, next - start);
  selection_record_set(EditboxSelection{caret, editbox_selection_none, -1});
  scrollbars_refresh();
  caret_set(start, true);
  if (notify) change_end();
  return true;
}

void EditboxControl::truncate(int n) {
  // Shortens the text with neither a snapshot nor a notification; a caller that needs them has to
  // add them.
  if (n < 0) n = 0;
  int length = text_length();
  if (length <= n) return;
  // If the last kept unit is a high surrogate, it goes as well, so its character is not halved:
  // with n = 5 and a high surrogate at 4, four units remain.
  if (text_mode() == editbox_mode_utf16 && n > 0 && is_high_surrogate(char_at(n - 1))) --n;
  layout.text_delete(n, length - n);
  // Caret and anchor are pulled back to the new end, and the remembered caret line is reset
  // because that line may have been cut off.
  if (caret > n) caret = n;
  if (anchor > n) anchor = n;
  caret_line = -1;
  scrollbars_refresh();
}

void EditboxControl::max_length_set(int n) {
  // Lowering the limit cuts existing text at once; raising it affects later insertions only.
  max_length = n;
  truncate(n);
}
