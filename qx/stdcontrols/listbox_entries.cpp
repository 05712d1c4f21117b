// ListboxControl: adding entries one by one and in bulk, inserting at an
// index, reading and changing entries (listbox.h).
#include <cstring>

#include <vector>

#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/listbox_text_index.h"

namespace {

bool is_blank_char(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

// An empty text and one made only of spaces, tabs, CR and LF both give false. In the wide case the
// index counts UTF-16 units, so length_w and wchar_at must be used together, not length and data.
bool has_non_blank(const String& text, bool wide) {
  if (wide) {
    for (int i = 0; i < text.length_w(); ++i) {
      wchar_t c = text.wchar_at(i);
      if (c != L' ' && c != L'\r' && c != L'\n' && c != L'\t') return true;
    }
    return false;
  }
  for (int i = 0; i < text.length; ++i)
    if (!is_blank_char(text.data[i])) return true;
  return false;
}

// Each pair of adjacent commas becomes one, taken from left to right: "a,,b" gives "a,b", and
// ",,," gives ",," because the third comma has no partner. A lone comma stays as it is.
void collapse_commas(String& text, bool wide) {
  if (wide) {
    String out;
    for (int i = 0; i < text.length_w(); ++i) {
      wchar_t c = text.wchar_at(i);
      out.append_wchar(c);
      if (c == L',' && i + 1 < text.length_w() && text.wchar_at(i + 1) == L',') ++i;
    }
    text.take(out);
    return;
  }
  String out;
  for (int i = 0; i < text.length; ++i) {
    out += text.data[i];
    if (text.data[i] == ',' && i + 1 < text.length && text.data[i + 1] == ',') ++i;
  }
  text.take(out);
}

// a and b bound the part to keep, b exclusive. For "  x " with both sides trimmed, a stops at 2
// and b at 3, so one character from position 2 remains. A text of blanks ends with a equal to b
// and becomes empty; with nothing to cut, the string is not replaced.
void trim_text(String& text, bool wide, bool leading, bool trailing) {
  if (wide) {
    int n = text.length_w(), a = 0, b = n;
    auto space = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
    if (leading)
      while (a < b && space(text.wchar_at(a))) ++a;
    if (trailing)
      while (b > a && space(text.wchar_at(b - 1))) --b;
    if (a > 0 || b < n) text = text.substr_w(a, b - a);
    return;
  }
  int n = text.length, a = 0, b = n;
  if (leading)
    while (a < b && is_blank_char(text.data[a])) ++a;
  if (trailing)
    while (b > a && is_blank_char(text.data[b - 1])) --b;
  if (a > 0 || b < n) text = text.substr(a, b - a);
}

}  // namespace

// ---- the accept rule ----

bool ListboxControl::accepts_text(const String& text, bool wide) {
  // The two tests differ for blanks: a single space passes list_accept_not_empty but fails
  // list_accept_not_blank. Other modes let everything through to the validator.
  switch (accept_mode) {
    case list_accept_not_blank:
      if (!has_non_blank(text, wide)) return false;
      break;
    case list_accept_not_empty:
      if (text.is_empty()) return false;
      break;
    default:
      break;
  }
  // The validator is consulted for narrow text only; for wide text the accept mode alone decides.
  if (validator && !wide && !validator(this, text)) return false;
  return true;
}

// ---- adding one ----

ListboxEntry* ListboxControl::entry_add(const char* text, int32_t value, const char* data, uint32_t add_flags) {
  // A null text or data counts as empty, so callers may leave out either one.
  return entry_add(String(text ? text : ""), value, String(data ? data : ""), add_flags);
}

// The string is filled with UTF-16 here, so list_add_wide has to be set as well: the later steps
// know the encoding only from the flags.
ListboxEntry* ListboxControl::entry_add_w(const wchar_t* text, int32_t value, const char* data,
                                          uint32_t add_flags) {
  String t;
  t.assign_w(text ? text : L"");
  return entry_add(t, value, String(data ? data : ""), add_flags | list_add_wide);
}

ListboxEntry* ListboxControl::entry_add_data_w(const wchar_t* text, int32_t value, const wchar_t* data,
                                               uint32_t add_flags) {
  String d;
  d.assign_w(data ? data : L"");
  // An entry keeps its data in narrow form only, unlike its text, so the data is converted here;
  // what the code page can't hold becomes "?".
  d.to_multibyte(code_page_get(), "?", CODEPAGE_NO_BEST_FIT);
  String t;
  t.assign_w(text ? text : L"");
  return entry_add(t, value, d, add_flags | list_add_wide);
}

// Conversion, trimming and commas; false when the accept rule refuses.
bool ListboxControl::entry_add_prepare(String& text, String& data, uint32_t add_flags, bool& wide) {
  wide = (add_flags & (list_add_wide | list_add_utf8)) != 0;
  // UTF-8 has to become UTF-16 before the steps below, because wide is already true and they index
  // the text by UTF-16 units.
  if (add_flags & list_add_utf8) text.to_wide(CP_UTF8);
  if (add_flags & (list_add_trim_leading | list_add_trim_trailing))
    trim_text(text, wide, (add_flags & list_add_trim_leading) != 0, (add_flags & list_add_trim_trailing) != 0);
  if (add_flags & list_add_collapse_commas) {
    // The data is narrow whatever the encoding of the text, hence the fixed false in the second
    // call.
    collapse_commas(text, wide);
    collapse_commas(data, false);
  }
  // The accept rule comes last and so judges the trimmed text: "  " trimmed on both sides is empty
  // by now, and list_accept_not_empty refuses it.
  return accepts_text(text, wide);
}

// The duplicate tests in their order: text, data, value.
bool ListboxControl::duplicate_found(const String& text, bool wide, int32_t value, const String& data,
                                     uint32_t add_flags) {
  if (add_flags & list_add_unique_text) {
    int found = wide ? find_text_w(text.c_str_w()) : find_text(text.c_str());
    if (found >= 0) {
      // With list_add_first, adding a text that is already there brings the old entry to the front
      // instead. It still counts as a duplicate, so the add returns null although the order has
      // changed.
      if ((add_flags & list_add_first) && found > 0) entry_move_raw(found, 0);
      return true;
    }
  }
  // Empty data is no duplicate of other empty data, so entries without data can be added next to
  // each other.
  if ((add_flags & list_add_unique_data) && !data.is_empty() && find_data(data.c_str()) >= 0) return true;
  if ((add_flags & list_add_unique_value) && find_value(value) >= 0) return true;
  return false;
}

// Increases the number at the end of the text while an equal text exists.
void ListboxControl::text_make_unique(String& text, bool wide) {
  auto exists = [&](const String& t) { return wide ? find_text_w(t.c_str_w()) >= 0 : find_text(t.c_str()) >= 0; };
  if (!exists(text)) return;
  String base = text;
  // The digits are looked for byte by byte, so wide text goes through UTF-8, which can hold what
  // the code page might lose, and each candidate is turned back before it is compared.
  if (wide) base.to_multibyte(CP_UTF8);
  // For "File9", end is 5 and digits stops at 4: the stem is "File", the number 9, and the first
  // candidate "File10". Without digits the number starts at 0, so "File" tries "File1" first.
  // Leading zeros are not kept: "a007" goes on as "a8".
  int end = base.length, digits = end;
  while (digits > 0 && base.data[digits - 1] >= '0' && base.data[digits - 1] <= '9') --digits;
  int64_t number = 0;
  if (digits < end) number = String(base.substr(digits, end - digits)).to_int64();
  String stem = base.substr(0, digits);
  for (;;) {
    ++number;
    String candidate = String::from_format("%s%lld", stem.c_str(), static_cast<long long>(number));
    if (wide) candidate.to_wide(CP_UTF8);
    if (!exists(candidate)) {
      text.take(candidate);
      return;
    }
  }
}

// Makes the entry first or last; the texts are taken over.
ListboxEntry* ListboxControl::entry_make(String& text, String& text_w, int32_t value, String& data,
                                         uint32_t add_flags) {
  ListboxEntry* e = (add_flags & list_add_first) ? entries.insert_new_at(0) : entries.add_new();
  e->text.take(text);
  e->text_w.take(text_w);
  e->value = value;
  e->data.take(data);
  if (add_flags & list_add_selected) e->flags |= list_entry_selected;
  if (add_flags & list_add_not_in_value) e->flags |= list_entry_not_in_value;
  return e;
}

ListboxEntry* ListboxControl::entry_add(const String& text_in, int32_t value, const String& data_in,
                                        uint32_t add_flags) {
  // The copies keep the caller's strings intact, since entry_add_taking changes and empties what
  // it is given.
  String text = text_in, data = data_in;
  return entry_add_taking(text, value, data, add_flags);
}

// The steps of an add; text and data are taken over.
ListboxEntry* ListboxControl::entry_add_taking(String& text, int32_t value, String& data, uint32_t add_flags) {
  bool wide = false;
  if (!entry_add_prepare(text, data, add_flags, wide)) return nullptr;
  // Duplicates are tested before the numbering. With list_add_unique_text an equal text is
  // therefore refused, and only without it does text_make_unique find a new name for it.
  if (duplicate_found(text, wide, value, data, add_flags)) return nullptr;
  if (add_flags & list_add_number_text) text_make_unique(text, wide);
  String narrow_text, wide_text;
  // A wide entry keeps both forms: the UTF-16 original and a code page copy in which some
  // characters may have become "?". The copy is made first, because take then moves the original
  // away.
  if (wide) {
    narrow_text = text;
    narrow_text.to_multibyte(code_page_get(), "?", CODEPAGE_NO_BEST_FIT);
    wide_text.take(text);
  } else {
    narrow_text.take(text);
  }
  // An entry put in front moves all others up by one, so current and hot_entry follow their
  // entries. This has to happen before after_add, as sorted_insert_fix expects indices that
  // already count the new entry.
  if (current >= 0 && (add_flags & list_add_first)) ++current;
  if (hot_entry >= 0 && (add_flags & list_add_first)) ++hot_entry;
  ListboxEntry* e = entry_make(narrow_text, wide_text, value, data, add_flags);
  after_add(e, (add_flags & list_add_first) ? 0 : entries.count - 1, add_flags);
  return e;
}

// After one add: the sorted mark, the sort or the sorted insert, the layout
// and the entry-added hook.
void ListboxControl::after_add(ListboxEntry* e, int index, uint32_t add_flags) {
  // The mark is read before it is cleared. If the list was sorted, only the new entry can be out
  // of place and one insertion is enough; otherwise the whole list is sorted.
  bool was_sorted = (list_flags & list_sorted_now) != 0;
  list_flags &= ~list_sorted_now;
  // A bulk add leaves out sort and layout for each entry. The mark stays cleared, and that is how
  // after_bulk knows that a sort is due.
  if (!(add_flags & list_add_bulk)) {
    if (list_flags & list_alphabetized) {
      if (was_sorted)
        sorted_insert_fix(index, e);
      else
        sort();
    }
    layout_update();
  }
  entry_added(e);
}

// The new entry of a sorted list goes to its place at once: the order the
// whole sort would give (equal texts may stand in any order).
void ListboxControl::sorted_insert_fix(int index, ListboxEntry* e) {
  // The new entry was put first or last: it is taken out, the rest stays
  // sorted.
  if (index == 0) {
    // The pointer array can have free slots before its first entry, and front counts them.
    // Removing the first entry therefore only moves the start, without copying.
    ++entries.front;
  } else {
    ListboxEntry** base = entries.data + entries.front;
    std::memmove(base + index, base + index + 1,
                 sizeof(ListboxEntry*) * static_cast<size_t>(entries.count - 1 - index));
  }
  --entries.count;
  if (current > index) --current;
  // The place is searched while the new entry is out of the array, so the search sees only sorted
  // entries.
  int place = sorted_position(*e);
  // In again at its place, moving the shorter side.
  int n = entries.count;
  // With n = 10 and place = 2, two pointers move one slot down into the free space at the front.
  // With place = 7, or with no free slot there, the three pointers from 7 on move up instead.
  if (place < n / 2 && entries.front > 0) {
    ListboxEntry** base = entries.data + entries.front;
    std::memmove(base - 1, base, sizeof(ListboxEntry*) * static_cast<size_t>(place));
    --entries.front;
  } else {
    // base is read only after grow_for, so that it is the address of the array after any growth.
    entries.grow_for(n + 1);
    ListboxEntry** base = entries.data + entries.front;
    std::memmove(base + place + 1, base + place, sizeof(ListboxEntry*) * static_cast<size_t>(n - place));
  }
  entries.data[entries.front + place] = e;
  entries.count = n + 1;
  // An entry at the new place or behind it has moved up by one, and current goes with it.
  // hot_entry is simply dropped, and the next mouse move can set it again.
  if (current >= place) ++current;
  hot_entry = -1;
  list_flags |= list_sorted_now;
  // As after a whole sort, the first selected entry of a single-selection
  // list is current: the old current one, or the new one before it.
  if (!(list_flags & list_multiple) && e->is_selected() && (current < 0 || place < current)) current = place;
}

// ---- bulk ----

int ListboxControl::entries_add(const char* const* texts, int n, uint32_t add_flags) {
  // Clearing comes first because the size of the index and the first value are both taken from
  // entries.count below.
  if (add_flags & list_add_clear_first) entries_clear();
  bool case_sensitive = (list_flags & list_text_case_sensitive) != 0;
  bool utf8 = (add_flags & list_add_utf8) != 0;
  bool unique = (add_flags & list_add_unique_text) != 0;
  // The texts of the list and of the batch so far, sized as
  // 1.25 x (max(count, 10) + 1) and the batch.
  int base = entries.count > 10 ? entries.count : 10;
  // With 4 entries and a batch of 20 the size is 1.25 x 11 + 20 = 33.75, cut to 33.
  TextIndex seen(unique ? static_cast<size_t>(1.25 * (base + 1) + n) : 0, case_sensitive);
  if (unique)
    for (ListboxEntry& e : entries) seen.emplace(std::string_view(e.text.c_str(), e.text.length), 0);
  // Unless brackets give a value, an entry gets its running number: in a list of 3 entries the
  // first new one gets 3. Skipped or refused texts use up no number.
  int counter = entries.count, added = 0;
  // These flags are dealt with in this loop, so they are removed before the single add. Uniqueness
  // in particular is looked up in seen instead of searching the whole list for each text.
  uint32_t each = (add_flags & ~(list_add_clear_first | list_add_unique_text | list_add_data_in_braces | list_add_value_in_brackets |
                                 list_add_cut_at_line_break)) | list_add_bulk;
  for (int i = 0; i < n; ++i) {
    if (!texts[i]) continue;
    String text(texts[i]), data;
    int32_t value = counter;
    if (add_flags & list_add_cut_at_line_break) text.truncate_at_char("\r\n");
    // The groups are cut from the end, brackets before braces, so the form is "Blue {b1} [7]": the
    // value becomes 7, the trim makes "}" the last character, and the braces can then be cut,
    // leaving "Blue". A text without a bracket group gets the value 0, not the running number.
    if (add_flags & list_add_value_in_brackets) {
      int v = 0;
      value = text.cut_trailing_group_int('[', ']', &v) ? v : 0;
      trim_text(text, false, false, true);
    }
    if (add_flags & list_add_data_in_braces) {
      text.cut_trailing_group('{', '}', &data);
      trim_text(text, false, false, true);
    }
    // The conversion is done here because the duplicate key below needs it. The flags then change
    // from UTF-8 to wide, otherwise entry_add_prepare would convert the text a second time.
    if (utf8) {
      text.to_wide(CP_UTF8);
      each |= list_add_wide;
      each &= ~list_add_utf8;
    }
    if (unique) {
      // The index holds the narrow texts of the entries, so a UTF-8 text is compared by its code
      // page form.
      String narrow;
      if (utf8) {
        narrow = text;
        narrow.to_multibyte(code_page_get(), "?", CODEPAGE_NO_BEST_FIT);
      }
      const String& key = utf8 ? narrow : text;
      if (seen.contains(std::string_view(key.c_str(), key.length))) continue;
    }
    if (ListboxEntry* e = entry_add_taking(text, value, data, each)) {
      // The text is entered as the entry stores it, after trimming and comma handling, so that
      // later texts of the same batch are checked against it.
      if (unique) seen.emplace(std::string_view(e->text.c_str(), e->text.length), 0);
      ++added;
      ++counter;
    }
  }
  after_bulk();
  return added;
}

int ListboxControl::entries_set(const Vector<String>& texts, uint32_t add_flags) {
  auto& list = const_cast<Vector<String>&>(texts);
  // The pointers refer to the strings of the caller's vector, which must stay unchanged during the
  // call; entries_add copies each text before using it.
  std::vector<const char*> pointers;
  for (int i = 0; i < list.count; ++i) pointers.push_back(list.get(i)->c_str());
  return entries_add(pointers.data(), static_cast<int>(pointers.size()), add_flags);
}

int ListboxControl::entries_add_split(const String& text, uint32_t add_flags) {
  Deque<String> parts;
  if (add_flags & list_split_at_commas) {
    String part;
    for (int i = 0; i < text.length; ++i) {
      char c = text.data[i];
      // A doubled comma stands for a comma inside a part: "a,,b,c" gives "a,b" and "c". Empty
      // parts before a comma are kept, while an empty rest at the end is dropped.
      if (c == ',' && i + 1 < text.length && text.data[i + 1] == ',') {
        part += ',';
        ++i;
      } else if (c == ',') {
        parts.add(part);
        part = String();
      } else {
        part += c;
      }
    }
    if (!part.is_empty()) parts.add(part);
  } else {
    text.split(parts, "\r\n");
  }
  // The pointers are collected only when parts is complete, as they point into its strings. parts
  // has to live until entries_add returns.
  std::vector<const char*> pointers;
  for (String& p : parts) pointers.push_back(p.c_str());
  return entries_add(pointers.data(), static_cast<int>(pointers.size()), add_flags & ~list_split_at_commas);
}

int ListboxControl::entries_add_multi(const char* block, uint32_t add_flags) {
  std::vector<const char*> pointers;
  // The block is a row of NUL-terminated strings closed by an empty one: "a", NUL, "b", NUL, NUL
  // gives two entries. A null block gives none.
  for (const char* p = block; p && *p; p += strlen(p) + 1) pointers.push_back(p);
  return entries_add(pointers.data(), static_cast<int>(pointers.size()), add_flags);
}

// The end of a bulk add: one sort when alphabetised, one layout.
void ListboxControl::after_bulk() {
  // If the bulk add put nothing in, the sorted mark is still set and the sort is skipped.
  if ((list_flags & list_alphabetized) && !(list_flags & list_sorted_now)) sort();
  layout_update();
}

// ---- inserting ----

ListboxEntry* ListboxControl::entry_insert(const String& text, int index, int32_t value, const String& data,
                                           uint32_t add_flags) {
  // An alphabetised list decides the place itself, so the index is ignored here, even one out of
  // range. Otherwise an index equal to the count appends.
  if (list_flags & list_alphabetized) return entry_add(text, value, data, add_flags);
  if (index < 0 || index > entries.count) return nullptr;
  bool wide = (add_flags & list_add_wide) != 0;
  if (!accepts_text(text, wide)) return nullptr;
  ListboxEntry* e = entries.insert_new_at(index);
  if (wide) {
    e->text_w = text;
    e->text = text;
    e->text.to_multibyte(code_page_get(), "?", CODEPAGE_NO_BEST_FIT);
  } else {
    e->text = text;
  }
  e->value = value;
  e->data = data;
  if (current >= index) ++current;
  hot_entry = -1;
  list_flags &= ~list_sorted_now;
  if (window) {
    int32_t serial_before = serial;
    window->entry_inserted(this, index);
    // The hook may destroy this control, so the liveness test must come before serial is read.
    // Null here does not mean that nothing was inserted: the entry was already in the list when
    // the hook ran.
    if (!control_is_alive(this) || serial != serial_before) return nullptr;
  }
  repaint();
  layout_update();
  return e;
}

// ---- reading and changing ----

String ListboxControl::entry_text(int index) {
  // This and the other readers rely on get giving null for an index without an entry. Callers can
  // thus pass current or a search result of -1 and receive an empty string.
  ListboxEntry* e = entries.get(index);
  return e ? e->text : String();
}

String ListboxControl::entry_text_w(int index) {
  ListboxEntry* e = entries.get(index);
  if (!e) return String();
  // The stored UTF-16 form is preferred, since the narrow one may have lost characters. Entries
  // added as narrow text have none and are converted at each call.
  if (!e->text_w.is_empty()) return e->text_w;
  String w = e->text;
  w.to_wide(code_page_get());
  return w;
}

int32_t ListboxControl::entry_value(int index) {
  ListboxEntry* e = entries.get(index);
  // -1 is also returned for an entry whose own value is -1, so it is no sure sign of a missing
  // entry.
  return e ? e->value : -1;
}

String ListboxControl::entry_data(int index) {
  ListboxEntry* e = entries.get(index);
  return e ? e->data : String();
}

bool ListboxControl::entry_text_set(int index, const String& text) {
  ListboxEntry* e = entries.get(index);
  if (!e) return false;
  e->text = text;
  // The measured width and the sorted mark held for the old text only. The list is not sorted
  // again here; with the mark gone, the next single add to an alphabetised list sorts it as a
  // whole.
  widest_width = -1;
  list_flags &= ~list_sorted_now;
  repaint();
  return true;
}

bool ListboxControl::entry_text_w_set(int index, const String& text_w) {
  ListboxEntry* e = entries.get(index);
  if (!e) return false;
  e->text_w = text_w;
  widest_width = -1;
  e->text = text_w;
  e->text.to_multibyte(code_page_get(), "?", CODEPAGE_NO_BEST_FIT);
  list_flags &= ~list_sorted_now;
  repaint();
  return true;
}

bool ListboxControl::entry_data_set(int index, const String& data) {
  ListboxEntry* e = entries.get(index);
  if (!e) return false;
  e->data = data;
  return true;
}

bool ListboxControl::entry_glyph_set(int index, int32_t glyph) {
  ListboxEntry* e = entries.get(index);
  if (!e) return false;
  e->glyph = glyph;
  entry_repaint(index);
  return true;
}

String ListboxControl::text_by_value(int32_t value) { return entry_text(find_value(value)); }

String ListboxControl::text_by_data(const char* data) { return entry_text(find_data(data)); }

ListboxEntry* ListboxControl::entry_by_value(int32_t value) { return entries.get(find_value(value)); }

String ListboxControl::current_entry_text() { return entry_text(current); }

String ListboxControl::current_entry_text_w() { return entry_text_w(current); }

bool ListboxControl::current_entry_text_w_set(const String& text_w) { return entry_text_w_set(current, text_w); }

String ListboxControl::current_entry_data() { return entry_data(current); }

int32_t ListboxControl::selected_value() {
  ListboxEntry* e = entries.get(current);
  return e ? e->value : -1;
}

void ListboxControl::entries_copy_from(ListboxControl& other) {
  entries_clear();
  // Entries are appended directly, past the accept rule, the duplicate tests, sorting and the
  // entry_added hook, so they keep the order of the source. Selection comes along because it is
  // part of the flags.
  for (ListboxEntry& source : other.entries) {
    ListboxEntry* e = entries.add_new();
    e->flags = source.flags;
    e->value = source.value;
    e->glyph = source.glyph;
    e->text = source.text;
    e->text_w = source.text_w;
    e->data = source.data;
    e->swatch = source.swatch;
    if (source.picture.get()) e->picture = source.picture;
  }
  layout_update();
}

void ListboxControl::entries_truncate(int n) {
  // With 10 entries and n = 4, entries 4 to 9 go. A current entry of 6 becomes -1 and a top of 5
  // becomes 0, as neither index exists any longer. A negative n empties the list.
  if (n < 0) n = 0;
  if (n >= entries.count) return;
  entries.remove_range(n, entries.count - 1);
  if (current >= n) current = -1;
  if (hot_entry >= n) hot_entry = -1;
  if (top >= n) top = 0;
  layout_update();
}
