// ListboxControl: the list tools: copying an entry or the whole list,
// pasting text as entries, the list search, the statistics and duplicates
// reports (listbox.h).
#include <algorithm>
#include <string_view>
#include <vector>

#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/listbox_text_index.h"
#include "qx/system/clipboard.h"
#include "qx/system/sound.h"
#include "qx/window/error_box.h"

namespace {

constexpr uint32_t statistics_box_style = 0x41000000;

// Adding 32 turns 'Q' (81) into 'q' (113). Only A to Z fold; accented letters and other bytes come
// back unchanged, so contains_nocase ignores case for ASCII letters alone.
char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Tries the needle at each start where it still fits. "Cabin" against "BI" has starts 0 to 3 and
// matches at 2; a needle longer than the text gets no start at all and gives false.
bool contains_nocase(const String& text, const String& needle) {
  int n = needle.length;
  if (n == 0) return true;
  for (int i = 0; i + n <= text.length; ++i) {
    int k = 0;
    while (k < n && lower_ascii(text.data[i + k]) == lower_ascii(needle.data[k])) ++k;
    if (k == n) return true;
  }
  return false;
}

String wide_of(const char* text) {
  String w(text);
  w.to_wide(CP_ACP);
  return w;
}

}  // namespace

// ---- the clipboard ----

bool ListboxControl::copy_entry_text() {
  if (!has_current()) return false;
  // An entry with empty text counts as nothing to copy, so the clipboard keeps what it had.
  String w = entry_text_w(current);
  if (w.is_empty()) return false;
  return clipboard_set_text_w(w, 0);
}

// Each entry is followed by CR LF, the last one too, and an entry with empty text becomes a blank
// line.
bool ListboxControl::copy_entire_list() {
  String w;
  for (int i = 0; i < entries.count; ++i) {
    w.append(entry_text_w(i));
    w.append_w(L"\r\n");
  }
  return clipboard_set_text_w(w, 0);
}

// Splits at the paste separator and line breaks; in an unsorted list with
// a current entry the parts go in one splice at the current entry,
// otherwise they are added in bulk.
bool ListboxControl::paste_clipboard() {
  String text;
  // The tests run left to right, so the clipboard is not read when the list does not allow
  // pasting.
  if (!(list_flags & list_paste_allowed) || !clipboard_get_text(text) || text.is_empty()) {
    sound_play_error();
    return false;
  }
  std::vector<String> parts;
  String part;
  const String& sep = paste_separator;
  for (int i = 0; i < text.length; ++i) {
    char c = text.data[i];
    if (c == '\r' || c == '\n') {
      // CR LF is one break, so the LF is skipped here. A blank line still makes an empty part:
      // "a\r\n\r\nb" gives "a", "" and "b".
      if (c == '\r' && i + 1 < text.length && text.data[i + 1] == '\n') ++i;
      parts.push_back(part);
      part = String();
    } else if (sep.length > 0 && i + sep.length <= text.length &&
               std::equal(sep.data, sep.data + sep.length, text.data + i)) {
      parts.push_back(part);
      part = String();
      // The loop's own ++i steps over the last byte of the separator: with 3 bytes found at 5, i
      // becomes 7 and the next turn starts at 8.
      i += sep.length - 1;
    } else {
      part += c;
    }
  }
  // Text that ends in a break or separator gets no extra empty part at its end.
  if (!part.is_empty()) parts.push_back(part);
  if (!(list_flags & list_alphabetized) && has_current()) {
    int at = current;
    std::vector<ListboxEntry*> made;
    for (String& p : parts) {
      // Refused parts are dropped before k is counted, so the gap opened below is exactly as wide
      // as the list of new entries.
      if (!accepts_text(p, false)) continue;
      auto* e = new ListboxEntry();
      e->text.take(p);
      e->value = -1;
      made.push_back(e);
    }
    int k = static_cast<int>(made.size());
    if (k > 0) {
      // One splice: room at the current entry, then the new entries.
      int n = entries.count;
      // The slot pointer is taken after the growth, so that it points into the storage with room
      // for n + k entries.
      entries.grow_for(n + k);
      ListboxEntry** base = entries.data + entries.front;
      // The tail moves from its end backwards, so no slot is overwritten before it is copied. With
      // n = 5, at = 2 and k = 3, entries 4, 3, 2 go to 7, 6, 5 and the new ones fill 2 to 4.
      for (int i = n - 1; i >= at; --i) base[i + k] = base[i];
      for (int i = 0; i < k; ++i) base[at + i] = made[static_cast<size_t>(i)];
      entries.count = n + k;
      // The current entry was at the paste position and moved up by k, so its index follows it.
      current += k;
      hot_entry = -1;
      list_flags &= ~list_sorted_now;
      int32_t serial_before = serial;
      for (int i = 0; i < k && window; ++i) {
        window->entry_inserted(this, at + i);
        // The window's handler may destroy this control or change the list's state. Liveness is
        // tested first, since serial may not be read from a destroyed control, and the return
        // touches no member.
        if (!control_is_alive(this) || serial != serial_before) return true;
      }
      layout_update();
    }
  } else {
    std::vector<const char*> pointers;
    // The pointers refer to the strings inside parts, so they are gathered only once parts has
    // stopped growing.
    for (String& p : parts) pointers.push_back(p.c_str());
    entries_add(pointers.data(), static_cast<int>(pointers.size()), 0);
  }
  repaint();
  return true;
}

// ---- the list search ----

bool ListboxControl::list_search(bool ask) {
  if (!window) return false;
  String& wanted = listbox_search_text();
  if (ask || wanted.is_empty()) {
    // The dialog works on a copy, so a cancelled question leaves the remembered search text as it
    // was.
    String text = wanted;
    int32_t serial_before = serial;
    bool answered = dialog_input_ask(window, String("Search List"), String("Enter the text to search for:"),
                                     list_search_max_length, text);
    // The control may be gone once the dialog returns, so this test comes before anything that
    // uses its members.
    if (!control_is_alive(this) || serial != serial_before) return false;
    if (!answered) return false;
    wanted = text;
  }
  int n = entries.count;
  // The search begins after the current entry and wraps round, testing the current one last. With
  // 5 entries and current 3 the order is 4, 0, 1, 2, 3.
  int start = (!has_current() || current == n - 1) ? 0 : current + 1;
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    if (contains_nocase(entries.get(i)->text, wanted)) {
      current_entry_set(i, list_change_search);
      return true;
    }
  }
  // The search text is an argument of the message, never its format.
  String message = String::from_format("No occurrences of \"%s\" found.", wanted.c_str());
  MessageBoxRequest request;
  request.kind = box_kind_ok;
  request.owner = window;
  request.text = wide_of(message.c_str());
  request.caption = wide_of(error_box_caption);
  message_box_request_run(request);
  return false;
}

// ---- reports ----

String ListboxControl::statistics_text() {
  String out;
  int n = entries.count;
  out.append_format("Number of entries:\t%d\r\n", n);
  if (n > 0) {
    if (list_flags & list_multiple) out.append_format("Number of selected entries:\t%d\r\n", count_selected());
    // The sum is 64 bits wide because many long texts together can exceed an int.
    int64_t total = 0;
    // The first entry replaces INT_MAX, and the n > 0 test keeps it from being printed for an
    // empty list.
    int shortest = INT_MAX, longest = 0;
    for (ListboxEntry& e : entries) {
      total += e.text.length;
      shortest = std::min(shortest, e.text.length);
      longest = std::max(longest, e.text.length);
    }
    out.append_format("Average entry length:\t%.2f\r\n", static_cast<double>(total) / n);
    out.append_format("Shortest entry length:\t%d\r\n", shortest);
    out.append_format("Longest entry length:\t%d\r\n", longest);
    if (has_current()) {
      // Indices count from 0 inside the list and from 1 in the report.
      out.append_format("Currently selected index:\t%d\r\n", current + 1);
      if (!entries.get(current)->text.is_empty())
        out.append_format("Length of current selection:\t%d\r\n", entries.get(current)->text.length);
    }
  }
  // Drops the line end that the last statistic leaves behind. The length is tested first, so an
  // empty string is not read at index -1.
  while (out.length > 0 && (out.data[out.length - 1] == '\r' || out.data[out.length - 1] == '\n' ||
                            out.data[out.length - 1] == ' ' || out.data[out.length - 1] == '\t'))
    out.drop_right(1);
  return out;
}

void ListboxControl::statistics_show() {
  if (!is_shown()) return;
  MessageBoxRequest request;
  request.kind = box_kind_ok;
  request.owner = window;
  request.text = wide_of(statistics_text().c_str());
  request.caption = wide_of("Listbox Statistics");
  request.style = statistics_box_style;
  message_box_request_run(request);
}

// Every text that occurs more than once, once, in the order of its first
// occurrence (counted in a hash table instead of comparing pairs).
String ListboxControl::duplicates_text() {
  // The size asked for leaves room for every entry to be different, so the table does not grow
  // while counting. Exact matching keeps "Ab" and "ab" apart.
  TextIndex seen(static_cast<size_t>(entries.count) + 1, true);
  // The index keeps views into the entries' own texts, so the entries must not change before the
  // second loop is done.
  auto view = [](const String& t) { return std::string_view(t.c_str(), static_cast<size_t>(t.length)); };
  for (ListboxEntry& e : entries) ++seen[view(e.text)];
  String out;
  bool any = false;
  for (ListboxEntry& e : entries) {
    int& count = seen[view(e.text)];
    if (count < 2) continue;
    // Zero makes later entries with this text fail the test above. For "a", "b", "a" the counts
    // are 2 and 1: the first "a" is listed, "b" is skipped, and the second "a" finds 0.
    count = 0;  // listed
    out.append_line(e.text);
    any = true;
  }
  if (!any) return String("There are no duplicates.");
  String report("The following duplicates were found:\r\n");
  report.append(out);
  return report;
}

bool ListboxControl::duplicates_show() {
  if (!is_visible_enabled()) return false;
  dialog_text_view_show(window, String("Duplicates"), duplicates_text());
  return true;
}
