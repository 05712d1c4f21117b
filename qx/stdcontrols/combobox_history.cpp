// The history combo box (the texts entered, kept in the settings) and the
// glyph combo box (the stock glyphs by number), with the combo box's
// remembering of its text and the exchange of its list with a settings store
// (combobox.h).
#include <string>
#include <unordered_set>

#include "qx/stdcontrols/combobox.h"
#include "qx/system/settings_store.h"

namespace {

// Only spaces, CR, LF and tabs (or nothing).
bool history_blank(const String& text, bool wide) {
  // The length is counted in the same units the loop reads: wide characters or bytes. Empty text
  // never enters the loop and so counts as blank.
  int n = wide ? text.length_w() : text.length;
  for (int i = 0; i < n; ++i) {
    int c = wide ? text.wchar_at(i) : static_cast<unsigned char>(text.byte_at(i));
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t') return false;
  }
  return true;
}

// The key of an entry's text for finding duplicates: its UTF-16 text when
// it has one, else its 8-bit text.
std::string history_key(const ListboxEntry& e) {
  // The leading letter keeps the two kinds apart. Without it the 8-bit text "ab" and the single
  // UTF-16 character 0x6261, stored little endian, would both give the bytes 61 62 and pass for
  // duplicates. It also means that the same words held once as 8-bit and once as UTF-16 are both
  // kept.
  if (e.text_w.length > 0) return std::string("w") + std::string(e.text_w.data, static_cast<size_t>(e.text_w.length));
  return std::string("a") + std::string(e.text.data ? e.text.data : "", static_cast<size_t>(e.text.length));
}

// Removes the entries whose text occurred earlier, the first kept.
void history_deduplicate(ListboxControl& list) {
  std::unordered_set<std::string> seen;
  seen.reserve(static_cast<size_t>(list.count()) * 2);
  int kept = 0;
  // Entries before kept are the unique ones in their first order; those from kept up to i are
  // duplicates. For a, b, a, c the second a is skipped with kept at 2, then c is swapped from 3 to
  // 2, giving a, b, c, a, and truncating to 3 drops the last a.
  for (int i = 0; i < list.count(); ++i) {
    if (!seen.insert(history_key(*list.entry_get(i))).second) continue;
    if (kept != i) list.entries.swap(kept, i);
    ++kept;
  }
  list.entries_truncate(kept);
}

}  // namespace

// ---- remembering ----

void ComboboxControl::remember_text() {
  // Nothing is stored for blank text, for multi-line boxes or while dont_remember is on.
  if (dont_remember || is_multi_line()) return;
  bool wide = text_mode() == editbox_mode_utf16;
  String t = wide ? text_w() : text();
  if (history_blank(t, wide)) return;
  uint32_t entry_flags = remember_as_special ? combo_history_special_flags : 0;
  if (wide) entry_flags |= list_add_wide;
  bool was_empty = list.count() == 0;
  // An alphabetised list chooses the place itself and is asked to keep texts unique. Otherwise the
  // list runs from the latest text to the oldest, which needs the search below.
  if (list.list_flags & list_alphabetized) {
    if (wide)
      list.entry_add_w(t.c_str_w(), 0, nullptr, entry_flags | list_add_unique_text);
    else
      list.entry_add(t.c_str(), 0, nullptr, entry_flags | list_add_unique_text);
  } else {
    int found = wide ? list.find_text_w(t.c_str_w()) : list.find_text(t.c_str());
    if (found < 0) {
      if (wide)
        list.entry_add_w(t.c_str_w(), 0, nullptr, entry_flags | list_add_first);
      else
        list.entry_add(t.c_str(), 0, nullptr, entry_flags | list_add_first);
    } else if (found > 0) {
      // A known text moves to the front instead of being added again: with b, a, c listed,
      // entering c gives c, b, a. At index 0 it is already in place.
      list.move_entry(found, 0);
    }
  }
  if (was_empty) dropdown_button_update();
}

void ComboboxControl::history_list_key_exchange(SettingsStore& store) {
  // The settings key is built from the box's name, so a box without one stores no list. A box
  // named "Find" uses "FindList".
  if (name.is_empty() || is_multi_line()) return;
  String key = name;
  key.append("List");
  history_state_exchange(store, key.c_str());
}

void ComboboxControl::history_state_exchange(SettingsStore& store, const char* key) {
  if (dont_remember || is_multi_line() || !key) return;
  if (store.writing) {
    // The text now in the box must be remembered before the cut, so that it is saved too. In an
    // unsorted list it then stands first and the cut takes the oldest texts.
    remember_text();
    list.entries_truncate(history_limit);
  }
  String own_name = list.name;
  // The list is exchanged under its own name, so it borrows the key for the call and gets its name
  // back before any return. The same call serves both directions; store.writing tells which.
  list.name.assign(key);
  list.Control::state_load(store);
  list.name = own_name;
  if (store.writing) return;
  // Only a list just read can need this, so the writing path has already returned.
  if (!keep_duplicates) history_deduplicate(list);
  dropdown_button_update();
}

// ---- the history combo box ----

HistoryComboboxControl::HistoryComboboxControl() { history_setup(); }

// history_setup is not run here: it would turn sorting and auto_complete on again, whatever the
// copied box had.
HistoryComboboxControl::HistoryComboboxControl(const HistoryComboboxControl& other) : ComboboxControl(other) {
  history_sorted = other.history_sorted;
  sorting_fixed = other.sorting_fixed;
  dont_remember_offered = other.dont_remember_offered;
  remember_saved = other.remember_saved;
}

void HistoryComboboxControl::history_setup() {
  list.list_flags |= list_text_case_sensitive | list_deletable | list_delete_all_offered | list_value_adds;
  list.accept_mode = list_accept_not_blank;
  combo_flags |= combo_clear_list_offered;
  auto_complete = true;
  // Sorting starts on; state_save sets it anew from history_sorted when it reads the settings.
  list.sorted_set(true);
}

// Turning it on empties the list at once. Turning it off only clears the flag; the deleted texts
// do not come back.
void HistoryComboboxControl::remember_set(bool on) {
  dont_remember = on;
  if (on) {
    list.all_delete();
    dropdown_button_update();
  }
}

bool HistoryComboboxControl::menu_command(int command_id) {
  if (command_id == combo_command_dont_remember) {
    // The menu item holds a pointer to dont_remember, and the field is read here as already
    // switched. Only the change to on has work left to do, which is deleting the list.
    if (dont_remember) remember_set(true);
    return true;
  }
  if (command_id == combo_command_sort_list) {
    list.sorted_set(history_sorted);
    return true;
  }
  return ComboboxControl::menu_command(command_id);
}

void HistoryComboboxControl::options_menu_end(Menu& m) {
  if (is_dropped()) return;
  m.separator_add();
  if (dont_remember_offered) m.check_item_add("Don't remember", combo_command_dont_remember, &dont_remember);
  if (!sorting_fixed) m.check_item_add("Sort list", combo_command_sort_list, &history_sorted);
}

// Serves both directions, as store.writing says, and the order matters. "Disabled" comes first
// because history_state_exchange does nothing while dont_remember is on; "Sorted" comes next so
// that the list has its sort mode before its entries are read.
bool HistoryComboboxControl::state_save(SettingsStore& store) {
  if (name.is_empty()) return ComboboxControl::state_save(store);
  if (remember_saved) {
    String key = name;
    key.append("Disabled");
    store.exchange_bool(key.c_str(), &dont_remember);
  }
  if (!sorting_fixed) {
    String key = name;
    key.append("Sorted");
    store.exchange_bool(key.c_str(), &history_sorted);
  }
  // With sorting_fixed the list is set to unsorted, whatever history_sorted holds.
  if (!store.writing) list.sorted_set(history_sorted && !sorting_fixed);
  history_list_key_exchange(store);
  return ComboboxControl::state_save(store);
}

// ---- the glyph combo box ----

GlyphComboboxControl::GlyphComboboxControl() { glyphs_setup(); }

GlyphComboboxControl::GlyphComboboxControl(const GlyphComboboxControl& other) : ComboboxControl(other) {
  // glyphs_setup is not run for a copy, as it would add combo_glyph_count entries on top of those
  // copied.
  options |= editbox_no_fixed_pitch_option | editbox_fixed_pitch_not_saved;
  kind = control_kind_glyph_combobox;
  list.accept_mode = list_accept_anything;
  editable_set(false);
}

void GlyphComboboxControl::glyphs_setup() {
  options |= editbox_no_fixed_pitch_option | editbox_fixed_pitch_not_saved;
  kind = control_kind_glyph_combobox;
  list.accept_mode = list_accept_anything;
  for (int i = 0; i < combo_glyph_count; ++i) {
    // Number and glyph are the same value, which is what lets select_glyph go through
    // select_by_id. The texts are empty.
    ListboxEntry* e = list.entry_add("", i);
    if (e) e->glyph = i;
  }
  editable_set(false);
}

void GlyphComboboxControl::value_get(Var& out) { out.int_set(selected_value()); }

bool GlyphComboboxControl::value_set(const Var& value) {
  // Reports true even when no entry has that glyph and the choice stays as it was.
  select_glyph(value.to_int());
  return true;
}

bool GlyphComboboxControl::select_glyph(int32_t glyph) { return select_by_id(glyph); }
