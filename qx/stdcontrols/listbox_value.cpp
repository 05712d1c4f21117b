// ListboxControl: the control value in its seven kinds, the whole-list
// texts, the list's text and its saved state (listbox.h).
#include <vector>

#include "qx/core/codepage.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/listbox_text_index.h"
#include "qx/system/settings_store.h"

// ---- the whole list as lines (kind 4) ----

String ListboxControl::lines_text() {
  // The encoding of the result follows text_encoding, so a caller must read it as UTF-16, UTF-8 or
  // 8-bit text accordingly, as value_get does. Line breaks go in front of each line but the first,
  // so none trails.
  String out;
  bool any = false;
  for (ListboxEntry& e : entries) {
    if (e.flags & list_entry_not_in_value) continue;
    if (text_encoding == list_encoding_utf16) {
      String w = e.text_w;
      // An entry without wide text is converted from its 8-bit text under code page 1252. This
      // works on a copy; the entry itself is not filled in.
      if (w.is_empty()) {
        w = e.text;
        w.to_wide(1252);
      }
      if (any) out.append_wchar(L'\n');
      out.append(w);
    } else if (text_encoding == list_encoding_utf8) {
      String u = e.text_w;
      if (u.is_empty()) {
        u = e.text;
        u.to_wide(1252);
      }
      u.to_multibyte(CP_UTF8);
      // Empty entries vanish from the UTF-8 form but stay as blank lines in the other two: "a",
      // "", "b" gives "a\nb" here and "a\n\nb" there.
      if (u.is_empty()) continue;
      if (any) out += '\n';
      out.append(u);
    } else {
      if (any) out += '\n';
      out.append(e.text);
    }
    // This flag, not the length of the result, decides about the next line break, so an empty
    // first entry still gets its own line.
    any = true;
  }
  return out;
}

bool ListboxControl::lines_text_set(const String& text) {
  // The new lines replace the old entries unless list_value_adds is set, in which case they join
  // them.
  uint32_t add_flags = (list_flags & list_value_adds) ? 0u : static_cast<uint32_t>(list_add_clear_first);
  if (text_encoding == list_encoding_utf16) {
    // UTF-16 lines: split by units, each added as UTF-16.
    if (add_flags & list_add_clear_first) entries_clear();
    String part;
    auto flush = [&]() {
      // Empty parts are not added, so blank lines disappear and CR LF needs no special case: the
      // LF flushes an already empty part. Reading entries.count at each call puts every line at
      // the end.
      if (!part.is_empty()) entry_add(part, entries.count, String(), list_add_wide | list_add_bulk);
      part = String();
    };
    for (int i = 0; i < text.length_w(); ++i) {
      wchar_t c = text.wchar_at(i);
      if (c == L'\r' || c == L'\n')
        flush();
      else
        part.append_wchar(c);
    }
    // The last line may have no break after it.
    flush();
    // Sorting and layout follow the whole batch instead of each line.
    if ((list_flags & list_alphabetized) && !(list_flags & list_sorted_now)) sort();
    layout_update();
    return true;
  }
  if (text_encoding == list_encoding_utf8) add_flags |= list_add_utf8;
  entries_add_split(text, add_flags);
  return true;
}

// ---- the whole list in braces (kind 5) ----

String ListboxControl::braced_text() {
  bool wide = text_encoding == list_encoding_utf16;
  String out;
  if (wide)
    out.append_wchar(L'{');
  else
    out += '{';
  bool first = true;
  for (ListboxEntry& e : entries) {
    if (e.flags & list_entry_not_in_value) continue;
    if (wide) {
      String w = e.text_w;
      if (w.is_empty()) {
        w = e.text;
        w.to_wide(1252);
      }
      // Skipped entries leave first alone, so they cause no stray comma.
      if (w.is_empty()) continue;
      if (!first) out.append_wchar(L',');
      out.append_wchar(L'"');
      for (int i = 0; i < w.length_w(); ++i) {
        wchar_t c = w.wchar_at(i);
        out.append_wchar(c);
        // A quote inside a text is doubled, so say "hi" is written as "say ""hi""". Commas need no
        // such care, since they stand between quotes.
        if (c == L'"') out.append_wchar(L'"');
      }
      out.append_wchar(L'"');
    } else {
      if (e.text.is_empty()) continue;
      if (!first) out += ',';
      out += '"';
      for (int i = 0; i < e.text.length; ++i) {
        out += e.text.data[i];
        if (e.text.data[i] == '"') out += '"';
      }
      out += '"';
    }
    first = false;
  }
  if (wide)
    out.append_wchar(L'}');
  else
    out += '}';
  return out;
}

bool ListboxControl::braced_text_set(const String& text) {
  String inner = text;
  // The parser below walks bytes. UTF-8 suits it because no byte of a multi-byte character equals
  // a quote, comma or brace.
  if (text_encoding == list_encoding_utf16) inner.to_multibyte(CP_UTF8);
  inner.strip_enclosing_pair('{', '}');
  // The old entries go in any case; list_value_adds is not consulted here as it is in
  // lines_text_set.
  entries_clear();
  // Parts split at single commas; a doubled comma stands for one; quotes
  // around a part are removed and doubled quotes inside undoubled.
  Deque<String> parts;
  String part;
  bool quoted = false;
  for (int i = 0; i < inner.length; ++i) {
    char c = inner.data[i];
    if (c == '"') {
      // Inside quotes a doubled quote is one literal quote, which undoes the doubling in
      // braced_text: "a""b",c gives a"b and c.
      if (quoted && i + 1 < inner.length && inner.data[i + 1] == '"') {
        part += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (c == ',' && !quoted) {
      // Outside quotes a,,b is the single part a,b, so an empty entry cannot be written as two
      // bare commas.
      if (i + 1 < inner.length && inner.data[i + 1] == ',') {
        part += ',';
        ++i;
      } else {
        parts.add(part);
        part = String();
      }
    } else {
      part += c;
    }
  }
  // Once a comma has been seen, an empty last part counts: a, gives "a" and "", whereas {} gives
  // no part at all.
  if (!part.is_empty() || parts.count > 0) parts.add(part);
  std::vector<const char*> pointers;
  for (String& p : parts) pointers.push_back(p.c_str());
  // UTF-16 input was turned into UTF-8 above, so both Unicode encodings add their parts as UTF-8.
  uint32_t add_flags = text_encoding == list_encoding_8bit ? 0u : static_cast<uint32_t>(list_add_utf8);
  entries_add(pointers.data(), static_cast<int>(pointers.size()), add_flags);
  return true;
}

// ---- the multiple selection (kind 6) ----

String ListboxControl::selection_text() {
  int n = entries.count;
  // Without this an empty list would have 0 of 0 selected and answer "*".
  if (n == 0) return String();
  int selected = count_selected();
  if (selected == n) return String("*");
  // The smaller group is listed. With 4 of 5 selected, 8 > 5 gives "!" and the one unselected
  // text; with 2 of 4, 4 > 4 fails and the selected ones are listed.
  bool inverted = selected * 2 > n;
  String out;
  if (inverted) out += '!';
  bool any = false;
  for (ListboxEntry& e : entries) {
    if (e.is_selected() == inverted) continue;
    String part = e.text;
    // Each text is encoded before joining; selection_text_set splits first and decodes after, so a
    // separator inside a text is not mistaken for one between texts.
    part.url_encode();
    if (any) out += ';';
    out.append(part);
    any = true;
  }
  return out;
}

bool ListboxControl::selection_text_set(const String& text) {
  if (text.is_empty()) return deselect_all(true), true;
  if (text.equals("*")) return select_all(true), true;
  // The list starts in the opposite state, all selected for "!" and none otherwise, and the names
  // below then switch single entries.
  bool inverted = text.byte_at(0) == '!';
  if (inverted)
    select_all(true);
  else
    deselect_all(true);
  // The first entry of each text under find_text's case rule, found once.
  bool exact = (list_flags & list_text_case_sensitive) != 0;
  TextIndex first_of(static_cast<size_t>(entries.count) + 1, exact);
  for (int i = 0; i < entries.count; ++i) {
    const String& t = entries.get(i)->text;
    // emplace keeps the number of the earlier entry, so of several equal texts only the first can
    // be switched by name. The views stay valid only while the entries keep their texts.
    first_of.emplace(std::string_view(t.c_str(), t.length), i);
  }
  String list = inverted ? text.substr(1, text.length - 1) : text;
  Deque<String> names;
  list.split(names, ";");
  for (String& name : names) {
    name.url_decode();
    // A name that matches no entry is passed over, and the result is still true.
    if (int* found = first_of.find(std::string_view(name.c_str(), name.length)))
      entry_selected_set(*found, !inverted);
  }
  return true;
}

// ---- the control value ----

void ListboxControl::value_get(Var& out) {
  switch (value_kind) {
    case list_value_index:
      out.int_set(current);
      break;
    case list_value_entry_value:
      out.int_set(selected_value());
      break;
    case list_value_data:
      out.string_set(current_entry_data());
      break;
    case list_value_lines:
      if (text_encoding == list_encoding_utf16) {
        // The UTF-16 forms are handed over with their length in units; the other encodings go out
        // as 8-bit strings.
        String w = lines_text();
        out.string_w_set(w.c_str_w(), w.length_w());
      } else {
        out.string_set(lines_text());
      }
      break;
    case list_value_braced:
      if (text_encoding == list_encoding_utf16) {
        String w = braced_text();
        out.string_w_set(w.c_str_w(), w.length_w());
      } else {
        out.string_set(braced_text());
      }
      break;
    case list_value_selection:
      out.string_set(selection_text());
      break;
    default:
      out.string_set(text_get());
      break;
  }
}

bool ListboxControl::value_set(const Var& value) {
  int found = -1;
  switch (value_kind) {
    case list_value_lines:
    case list_value_braced: {
      String text;
      // A string value in a UTF-16 list is taken over unit for unit, without the conversion to
      // text that other values go through.
      if (text_encoding == list_encoding_utf16 && value.type == VAR_STRING)
        text = value.str;
      else
        value.text_get(text);
      return value_kind == list_value_lines ? lines_text_set(text) : braced_text_set(text);
    }
    case list_value_selection: {
      String text;
      value.text_get(text);
      return selection_text_set(text);
    }
    case list_value_index:
      found = value.to_int();
      // An index that has no entry is treated like a failed search.
      if (!entries.get(found)) found = -1;
      break;
    case list_value_entry_value:
      found = find_value(value.to_int());
      break;
    case list_value_data: {
      String text;
      value.text_get(text);
      found = find_data(text.c_str());
      break;
    }
    default: {
      String text;
      value.text_get(text);
      found = find_text(text.c_str());
      break;
    }
  }
  // A value that matches nothing clears the selection, unlike text_set, which leaves it alone.
  if (found < 0) {
    deselect_all(true);
    return false;
  }
  if (list_flags & list_multiple) {
    // In a multiple selection being current and being selected are separate, so both are set.
    // Entries selected earlier are not deselected here.
    entry_selected_set(found, true);
    current_entry_set(found, list_change_plain);
  } else {
    current_entry_set(found, list_change_plain);
  }
  return true;
}

bool ListboxControl::value_is_default() {
  // This kind is compared as text even when the default is empty, because the empty text is itself
  // a selection: none.
  if (value_kind == list_value_selection) return selection_text().equals(default_value.to_string());
  if (!default_value.is_empty()) return Control::value_is_default();
  switch (value_kind) {
    case list_value_index:
    case list_value_entry_value:
    case list_value_text:
    case list_value_data:
      return !has_current();
    case list_value_lines:
    case list_value_braced:
      return entries.count == 0;
    default:
      return true;
  }
}

bool ListboxControl::value_reset(int unused) {
  // The cases match value_is_default, so a reset leads to the state that it tests for: no current
  // entry for the single-entry kinds, no entries for the whole-list kinds.
  if (value_kind == list_value_selection || !default_value.is_empty()) return value_set(default_value);
  switch (value_kind) {
    case list_value_index:
    case list_value_entry_value:
    case list_value_text:
    case list_value_data:
      deselect_all(true);
      return true;
    case list_value_lines:
    case list_value_braced:
      entries_clear();
      return true;
    default:
      return true;
  }
}

// ---- the list's text ----

String ListboxControl::text_get() { return current_entry_text(); }

bool ListboxControl::text_set(const char* text) {
  // Null is looked up as the empty text, so it can match an entry whose text is empty.
  int found = find_text(text ? text : "");
  if (found < 0) return false;
  // An entry that is already current counts as success without going through current_entry_set
  // again.
  if (found == current) return true;
  return current_entry_set(found, list_change_plain);
}

// ---- saved state ----

bool ListboxControl::state_save(SettingsStore& store) { return Control::state_save(store); }

bool ListboxControl::state_load(SettingsStore& store) { return Control::state_load(store); }
