// ComboboxControl: adding, inserting, copying and clearing entries, the
// ready-made entry sets (code pages, named colours, fonts) and selecting an
// entry by index, number, text, data text or contained text (combobox.h).
#include "qx/containers/array.h"
#include "qx/core/charset_names.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/window/color.h"
#include "qx/window/font_faces.h"

namespace {

// Alphabetising off while a block of entries goes in, restored after.
class UnsortedScope {
 public:
  // Keeps only the list_alphabetized bit of the old flags. In a list that was not alphabetised
  // was_ is 0, so the destructor's OR changes nothing and the list stays unsorted.
  explicit UnsortedScope(ListboxControl& list) : list_(list), was_(list.list_flags & list_alphabetized) {
    list_.list_flags &= ~list_alphabetized;
  }
  // Only the flag comes back; nothing here sorts the entries that went in meanwhile, so they stay
  // in the order they were added.
  ~UnsortedScope() { list_.list_flags |= was_; }
  // A copy would restore the flag a second time, perhaps while another scope still needs it off.
  UnsortedScope(const UnsortedScope&) = delete;
  UnsortedScope& operator=(const UnsortedScope&) = delete;

 private:
  ListboxControl& list_;
  uint32_t was_;
};

struct CodePageText {
  uint32_t flag;  // the flag that adds it (0: added unless the flag is set)
  // Looked at only when flag is 0.
  uint32_t unless;
  const char* text;
  // Also becomes the entry's number, so select_by_id with a code page finds its row.
  int32_t code_page;
};

// The code pages listed before the table's, in their order.
const CodePageText leading_code_pages[] = {
    {combo_code_pages_system_default, 0, "System Default", 0},
    {combo_code_pages_utf16, 0, "UTF-16 (16-bit Unicode, little endian)", 1200},
    {combo_code_pages_utf16, 0, "UTF-16 (16-bit Unicode, big endian)", 1201},
    {combo_code_pages_utf32, 0, "UTF-32 (32-bit Unicode, little endian)", 12000},
    {combo_code_pages_utf32, 0, "UTF-32 (32-bit Unicode, big endian)", 12001},
    {0, combo_code_pages_no_utf8, "UTF-8 (8-bit Unicode)", 65001},
    {0, combo_code_pages_no_utf7, "UTF-7 (7-bit Unicode)", 65000},
};

// Goes by the number alone, not by whether the leading row was really added. With
// combo_code_pages_no_utf8, 65001 is still passed over in the table, so UTF-8 does not come back
// by that way.
bool code_page_listed_first(int32_t code_page) {
  return code_page == 1200 || code_page == 1201 || code_page == 65000 || code_page == 65001;
}

}  // namespace

// ---- adding ----

ListboxEntry* ComboboxControl::entry_add(const char* text, int32_t number, const char* data, uint32_t add_flags) {
  // The drop-down button needs a refresh only when the list goes from empty to filled. The count
  // is therefore taken before the add and tested again after it, as an add that leaves the list
  // empty changes nothing for the button.
  bool was_empty = list.count() == 0;
  ListboxEntry* e = list.entry_add(text, number, data, add_flags);
  if (was_empty && list.count() > 0) dropdown_button_update();
  return e;
}

ListboxEntry* ComboboxControl::entry_add_w(const wchar_t* text, int32_t number, const char* data,
                                           uint32_t add_flags) {
  bool was_empty = list.count() == 0;
  ListboxEntry* e = list.entry_add_w(text, number, data, add_flags);
  if (was_empty && list.count() > 0) dropdown_button_update();
  return e;
}

int ComboboxControl::entries_set(const Vector<String>& texts, uint32_t add_flags) {
  int n = list.entries_set(texts, add_flags);
  dropdown_button_update();
  // The client area is recomputed only for a shown box.
  if (is_shown()) client_rect_calc();
  return n;
}

void ComboboxControl::entries_list_set(const char* const* texts) {
  // Adds to what the list already holds. The array ends at a null pointer, and a null array adds
  // nothing. Each entry's number is its position in texts, so {"Red", "Green", null} gives 0 and
  // 1, and a second call starts again from 0.
  bool was_empty = list.count() == 0;
  {
    // With sorting off the entries keep the array's order. The inner block ends the scope before
    // the button is refreshed.
    UnsortedScope unsorted(list);
    for (int i = 0; texts && texts[i]; ++i) list.entry_add(texts[i], i);
  }
  if (was_empty) dropdown_button_update();
}

void ComboboxControl::add_common_code_pages() {
  CollectionPosition cursor;
  // The cursor carries the position from the first call to the next ones. Charsets not marked as
  // offered, or without a display name, are passed over. The list is not emptied first, unlike in
  // add_named_colors and add_fonts.
  for (const CharsetData* d = codepage_choice_first(cursor); d; d = codepage_choice_next(cursor))
    if ((d->flags & CHARSET_CHOICE_OFFERED) && d->display_name) entry_add(d->display_name, d->codepage);
}

void ComboboxControl::add_code_pages(uint32_t code_page_flags) {
  for (const CodePageText& c : leading_code_pages) {
    // A row with a flag must be asked for; a row without one is there unless its other flag
    // forbids it. With code_page_flags 0 only UTF-8 and UTF-7 pass: both have flag 0, and their
    // unless bits are not set.
    bool wanted = c.flag ? (code_page_flags & c.flag) != 0 : !(code_page_flags & c.unless);
    if (wanted) entry_add(c.text, c.code_page);
  }
  for (int i = 0; i < CODEPAGE_NAME_COUNT; ++i) {
    const CodepageNameEntry* e = codepage_name_entry(i);
    // Guards against a table slot without an entry and against listing a leading code page twice.
    if (!e || code_page_listed_first(e->codepage)) continue;
    String name = codepage_display_name_a(e->codepage);
    if (name.is_empty()) continue;
    entry_add(name.c_str(), e->codepage);
  }
  // Looks for the entry numbered 0, which the leading rows supply only when
  // combo_code_pages_system_default is given too.
  if (code_page_flags & combo_code_pages_select_default) select_by_id(0);
}

void ComboboxControl::add_named_colors() {
  // Replaces the whole list. Each entry carries its colour twice: as its number, so select_by_id
  // can find it by value, and as the swatch.
  list.all_delete();
  {
    UnsortedScope unsorted(list);
    Color value;
    String name;
    int index = 0;
    while (true) {
      Color c = named_color_next(&value, &index, &name);
      int32_t colour = static_cast<int32_t>(c.value);
      // A value of -1 marks the end of the names, so the test must come before the add or the end
      // mark would become an entry.
      if (colour == -1) break;
      ListboxEntry* e = list.entry_add(name, colour);
      if (e) e->swatch = colour;
    }
  }
  dropdown_button_update();
}

void ComboboxControl::add_fonts(uint32_t filter) {
  list.all_delete();
  Array<String> names;
  // The names are gathered before sorting is switched off, and then go in as enumerated.
  font_families_enumerate(names, filter);
  {
    UnsortedScope unsorted(list);
    for (String& n : names) list.entry_add(n);
  }
  dropdown_button_update();
}

ListboxEntry* ComboboxControl::entry_insert(const char* text, int index, int32_t number, const char* data) {
  // Null text or data becomes an empty string here, and the list is given these local copies
  // rather than the caller's pointers.
  String t(text ? text : "");
  String d(data ? data : "");
  int current_before = list.current;
  ListboxEntry* e = list.entry_insert(t, index, number, d);
  // Keeps the same entry current when the new one lands at or before it: with entry 3 current, an
  // insert at 1 makes it 4. If the list has already moved current itself, the last test fails and
  // it is not moved twice. An alphabetised list is left out because index need not be where the
  // entry ends up.
  if (e && !(list.list_flags & list_alphabetized) && current_before >= index && list.current == current_before)
    list.current = current_before + 1;
  dropdown_button_update();
  list.invalidate();
  return e;
}

void ComboboxControl::entries_copy(ComboboxControl& other) {
  // This list is emptied before the other is read, so other has to be a different box.
  list.all_delete();
  list.entries_copy_from(other.list);
  dropdown_button_update();
}

void ComboboxControl::entries_clear() {
  list.entries_clear();
  list.current = -1;
  // combo_text_kept alone is enough to keep the edit text here, whereas select_index keeps it only
  // with combo_selection_keeps_text set as well.
  if (!(combo_flags & combo_text_kept)) {
    RawTextScope raw(this);
    EditboxControl::entries_clear();
  }
  dropdown_button_update();
}

// ---- selecting ----

bool ComboboxControl::select_index(int index) {
  ListboxEntry* e = list.entry_get(index);
  if (!e) return false;
  bool was_empty = text_length() == 0;
  // Both comparisons must run before the new icon is stored. Going from glyph 5 to 7 only
  // repaints; going from 0, which counts as no icon, to 5 also recomputes the client area, since
  // an icon has appeared.
  bool icon_changed = (icon_picture != e->picture.get()) || (icon_glyph != e->glyph);
  bool icon_toggled = (icon_picture || icon_glyph) != (e->picture.get() || e->glyph);
  icon_picture = e->picture.get();
  icon_glyph = e->glyph;
  if (icon_toggled && is_visible()) client_rect_calc();
  if (icon_changed && is_visible()) invalidate();
  if ((combo_flags & (combo_text_kept | combo_selection_keeps_text)) !=
      (combo_text_kept | combo_selection_keeps_text)) {
    // Written under a RawTextScope because change_end lets go of the current entry when an
    // editable box's text changes while raw_text is 0.
    RawTextScope raw(this);
    // An entry's UTF-16 text wins whatever the box's mode. Otherwise its 8-bit text is used,
    // converted with the box's code page when the box holds UTF-16; the conversion works on a
    // copy, so the entry itself is unchanged.
    if (e->text_w.length > 0) {
      EditboxControl::text_set_w(e->text_w.c_str_w());
    } else if (text_mode() == editbox_mode_utf16) {
      String converted = e->text;
      converted.to_wide(code_page_get());
      EditboxControl::text_set_w(converted.c_str_w());
    } else {
      EditboxControl::text_set(e->text.c_str());
    }
    caret_reset();
  }
  list.current_entry_set(index, list_change_plain);
  // Makes index current even if the call above left another entry current.
  if (list.current != index) list.current = index;
  if (was_empty) feature_buttons_update();
  return true;
}

// This and the other lookups share one path: the list turns the key into an index, and
// select_index returns false, changing nothing, when that index has no entry.
bool ComboboxControl::select_by_id(int32_t number) { return select_index(list.find_value(number)); }

bool ComboboxControl::select_text(const char* text) { return select_index(list.find_text(text ? text : "")); }

bool ComboboxControl::select_text_w(const wchar_t* text) { return select_index(list.find_text_w(text ? text : L"")); }

bool ComboboxControl::select_text_notify(const char* text, int reason) {
  return select_index_notify(list.find_text(text ? text : ""), reason);
}

bool ComboboxControl::select_containing(const char* text) { return select_index(list.find_containing(text)); }

bool ComboboxControl::select_by_data(const char* data) { return select_index(list.find_data(data ? data : "")); }

bool ComboboxControl::select_index_notify(int index, int reason) {
  // Choosing the current entry again succeeds without sending anything.
  if (index == list.current && list.entry_get(index)) return true;
  if (!list.entry_get(index)) return false;
  // selection_changed_send goes out before the choice is made, and its handler may destroy the
  // box. After it, no member may be touched until the box proves alive with the same serial.
  int32_t serial_before = serial;
  selection_changed_send(reason);
  if (!control_is_alive(this) || serial != serial_before) return false;
  // The handler may also have changed the list, so select_index checks the index again and its
  // result is what the caller gets.
  bool done = select_index(index);
  edit_changed_send(reason);
  return done;
}

void ComboboxControl::choice_clear(int reason) {
  // With nothing chosen and no text there is nothing to clear, so no notifications go out.
  if (list.current < 0 && text_length() == 0) return;
  int32_t serial_before = serial;
  selection_changed_send(reason);
  if (!control_is_alive(this) || serial != serial_before) return;
  list.deselect_all(true);
  list.current = -1;
  text_clear();
  // Clearing the text can also end the box's life, hence a second check before the last
  // notification.
  if (!control_is_alive(this) || serial != serial_before) return;
  edit_changed_send(reason);
}

void ComboboxControl::text_clear() {
  {
    RawTextScope raw(this);
    EditboxControl::text_clear();
  }
  // A static box's text stands for its choice, so the two are cleared together.
  if (is_static()) {
    list.deselect_all(true);
    list.current = -1;
  }
}

// The entry that matches the edit text: by its leading number with
// numeric_entries, else by the whole text.
int ComboboxControl::entry_matching_text() {
  if (numeric_entries) {
    String t = text();
    int wanted = text_mode() == editbox_mode_utf16 ? t.to_int_w() : t.to_int();
    return list.find_number(wanted);
  }
  if (text_mode() == editbox_mode_utf16) return list.find_text_w(text_w_cstr());
  String t = text();
  return list.find_text(t.c_str());
}

// A static box takes only the text of an entry (or, with
// combo_accepts_unknown, any text).
bool ComboboxControl::text_set(const char* text) {
  // With raw_text above 0 the text goes straight to the editbox, without a search for an entry.
  if (!is_static() || raw_text > 0) return EditboxControl::text_set(text);
  if (select_text(text)) return true;
  if (!(combo_flags & combo_accepts_unknown)) return false;
  // Unknown text belongs to no entry, so the old choice is dropped before it is shown.
  list.deselect_all(true);
  list.current = -1;
  RawTextScope raw(this);
  return EditboxControl::text_set(text);
}
