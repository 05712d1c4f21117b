// ComboboxControl: the control value by list mode (index, entry number or
// the numbers of a check list's checked entries, text, data text, the
// list's own value), its default test and its reset (combobox.h).
#include <cstring>

#include "qx/containers/array.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/combobox.h"

namespace {

// A check list can hold several checked entries, so its value in number mode is a list of numbers
// and the single-entry comparisons don't fit it.
bool value_is_check_list(const ListboxControl& list) { return (list.list_flags & list_check_list) != 0; }

// The value's text read as an integer: its UTF-16 text with a wide value,
// else the value as an integer.
int value_int(const Var& value, bool wide) {
  // A narrow value is left to the Var's own conversion. A wide one is fetched as text first,
  // because its characters are UTF-16 and need to_int_w.
  if (!wide) return value.to_int();
  String t;
  value.text_get(t);
  return t.to_int_w();
}

// A value text made UTF-16 from the system code page (wide values).
void value_to_wide(Var& out) {
  // The value is replaced in place by a string, so an integer answer also turns into text when the
  // control has wide values.
  String t;
  out.text_get(t);
  t.to_wide(CP_ACP);
  out.string_set(t);
}

// The numbers of the checked entries in list order, joined by ",".
String checked_numbers(ListboxControl& list) {
  String out;
  for (ListboxEntry& e : list.entries) {
    if (!e.is_selected()) continue;
    // The comma goes in front of an entry once something has been written: checked values 3 and 7
    // give "3,7", a single 3 gives "3", and no checked entry gives an empty string.
    if (!out.is_empty()) out.append(",", 1);
    out.append(String::from_int(e.value));
  }
  return out;
}

}  // namespace

// The modes that break out of the switch share the wide conversion at the end. List mode and the
// default, which takes text mode, return at once because the list or the edit box has already
// produced the finished value.
void ComboboxControl::value_get(Var& out) {
  bool wide = (options2 & editbox2_wide_value) != 0;
  switch (list_mode) {
    case combo_mode_index: out.int_set(list.current); break;
    case combo_mode_number:
      if (value_is_check_list(list))
        out.string_set(checked_numbers(list));
      else
        out.int_set(list.selected_value());
      break;
    case combo_mode_data: out.string_set(list.current_entry_data()); break;
    case combo_mode_list: list.value_get(out); return;
    default: EditboxControl::value_get(out); return;
  }
  if (wide) value_to_wide(out);
}

// Each mode compares in the form value_get would deliver: index and number as integers, data and
// text as strings in the encoding the options ask for.
bool ComboboxControl::value_is_default() {
  bool wide = (options2 & editbox2_wide_value) != 0;
  switch (list_mode) {
    case combo_mode_list: return list.value_is_default();
    case combo_mode_index:
      if (value_is_check_list(list)) return Control::value_is_default();
      return list.current == value_int(default_value, wide);
    case combo_mode_number: {
      if (value_is_check_list(list)) return Control::value_is_default();
      String wanted;
      default_value.text_get(wanted);
      // Without a current entry there is no number to compare, so the box is at its default
      // exactly when the default text is empty. This must come before selected_value is used.
      if (!list.has_current()) return wanted.is_empty();
      return list.selected_value() == value_int(default_value, wide);
    }
    case combo_mode_data: {
      if (value_is_check_list(list)) return Control::value_is_default();
      String data = list.current_entry_data();
      String wanted;
      default_value.text_get(wanted);
      if (wide) {
        // value_get widens the data through the same code page, so the comparison sees what a
        // reader of the value would see. The default is taken as UTF-16 already.
        data.to_wide(CP_ACP);
        return data.equals_w(wanted);
      }
      return data.equals(wanted);
    }
    default: break;
  }
  // Text mode arrives here. A check list or a case-sensitive list leaves the test to Control,
  // because the comparisons below can ignore case.
  if (value_is_check_list(list) || (list.list_flags & list_text_case_sensitive)) return Control::value_is_default();
  String wanted;
  default_value.text_get(wanted);
  if (text_mode() == editbox_mode_utf16) {
    Var mine;
    EditboxControl::value_get(mine);
    String t;
    mine.text_get(t);
    String wanted_w = wanted, mine_w = t;
    // With narrow values both texts are taken as UTF-8 and widened, so case is ignored on whole
    // characters and not on single bytes. Wide values are UTF-16 already and must not be converted
    // again.
    if (!wide) {
      wanted_w.to_wide(CP_UTF8);
      mine_w.to_wide(CP_UTF8);
    }
    return mine_w.equals_w_nocase(wanted_w);
  }
  if (wide) {
    String mine_w = layout.text;
    mine_w.to_wide(code_page_get());
    return mine_w.equals_w(wanted);
  }
  // With narrow values in an 8-bit box, "YES" and "Yes" count as the same value.
  return _stricmp(layout.text.c_str(), wanted.c_str()) == 0;
}

bool ComboboxControl::value_reset(int) {
  if (list_mode == combo_mode_list) return list.value_reset(0);
  // A static box resets without the edit steps below and reports the change itself, after the
  // value has been set.
  if (is_static()) {
    if (!Control::value_reset(0)) return false;
    edit_changed_send(combo_reason_reset);
    return true;
  }
  // The reset of an editable box is wrapped as one edit: change_begin comes first, and change_end
  // follows when the value was reset. When it wasn't, the last undo step is dropped, so the user
  // has no empty step to undo.
  change_begin(true);
  if (Control::value_reset(0)) {
    caret_reset();
    change_end();
    return true;
  }
  undo_drop_last();
  return false;
}

// The static box's text value: the entry with that text first.
bool ComboboxControl::value_text_select(const Var& value) {
  String t;
  value.text_get(t);
  bool wide = (options2 & editbox2_wide_value) != 0;
  // The value and the box can differ in encoding, so the text is converted just where they do. A
  // wide value for an 8-bit box goes to the box's code page, with "?" for characters it lacks; a
  // narrow value for a UTF-16 box is read as UTF-8.
  if (text_mode() == editbox_mode_8bit) {
    if (wide) t.to_multibyte(code_page_get(), "?");
    return select_text(t.c_str());
  }
  if (!wide) t.to_wide(CP_UTF8);
  return select_text_w(t.c_str_w());
}

bool ComboboxControl::value_set(const Var& value) {
  bool wide = (options2 & editbox2_wide_value) != 0;
  bool selected = false;
  switch (list_mode) {
    case combo_mode_index: selected = select_index(value_int(value, wide)); break;
    case combo_mode_number:
      if (value_is_check_list(list)) {
        // All checks are cleared before the numbers are applied, so the result doesn't depend on
        // what was checked before: "3,7" leaves the entries valued 3 and 7 checked. An empty text
        // leaves none.
        list.all_selected_set(false, true);
        String t;
        value.text_get(t);
        if (wide) t.to_multibyte(CP_ACP, "?");
        Array<int> numbers;
        t.extract_ints(numbers);
        for (int n : numbers) list.value_selected_set(n, true);
        entry_choose(combo_reason_none);
        return false;
      }
      selected = select_by_id(value_int(value, wide));
      break;
    case combo_mode_text:
      // A static box tries to select a matching entry. When none matches, or the box is editable,
      // the edit box takes the value as plain text.
      if (is_static() && value_text_select(value)) return true;
      return EditboxControl::value_set(value);
    case combo_mode_data: {
      String t;
      value.text_get(t);
      if (wide) t.to_multibyte(1252, "?");
      selected = select_by_data(t.c_str());
      break;
    }
    case combo_mode_list: return list.value_set(value);
    default: choice_clear(combo_reason_none); return false;
  }
  if (selected) return true;
  // Selecting can run handlers that destroy this control, so it is tested before its members are
  // touched. A value that matches no entry then clears the choice.
  if (control_is_alive(this)) choice_clear(combo_reason_none);
  return false;
}
