// ListboxControl: deleting entries (one, the selection, all, clearing),
// moving them and sorting (listbox.h).
//
// Every query and notification may destroy the list: each walk re-tests the
// live mark and the serial after it and re-reads the count each step.
#include <algorithm>
#include <string>
#include <vector>

#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"

namespace {

// An entry the selection walk has agreed to delete (removed in one
// compaction at the end of the walk).
constexpr uint32_t entry_doomed = 0x80000000;

}  // namespace

// True when the list, an owner or the window refuses to delete the entry.
bool ListboxControl::delete_query(int index) {
  int32_t serial_before = serial;
  for (Control* c = this; c; c = c->owner()) {
    if (c->entry_delete_notify(reinterpret_cast<ControlArg>(this), index)) return true;
    if (!control_is_alive(this) || serial != serial_before) return true;
  }
  FormWindow* w = window;
  if (!w || !WindowBase::is_alive(w)) return false;
  bool refused = w->entries_delete_query(this, index);
  if (!control_is_alive(this) || serial != serial_before) return true;
  return refused;
}

void ListboxControl::deleted_notify(int index) { entry_deleted_send(index); }

bool ListboxControl::entry_delete(int index, uint32_t delete_flags) {
  if (!entries.get(index)) return false;
  if (!(delete_flags & list_delete_quiet)) {
    ListboxEntry* target = entries.get(index);
    if (delete_query(index)) return false;
    if (entries.get(index) != target) return false;
  }
  int old_current = current;
  if (!(list_flags & list_multiple) && old_current != index) {
    if (ListboxEntry* c = entries.get(old_current)) c->flags &= ~list_entry_selected;
  }
  entries.remove_at(index);
  layout_update();
  current = -1;
  hot_entry = -1;
  int32_t serial_before = serial;
  if (old_current == index && !(delete_flags & list_delete_keep_current) && entries.count > 0) {
    int next = index < entries.count ? index : entries.count - 1;
    current_entry_set(next, list_change_deletion);
    if (!control_is_alive(this) || serial != serial_before) return true;
  }
  if (!(delete_flags & list_delete_no_buttons)) feature_buttons_update();
  if (!(delete_flags & list_delete_no_repaint)) repaint();
  if (!(delete_flags & list_delete_quiet)) deleted_notify(index);
  return true;
}

bool ListboxControl::entry_delete_by_value(int32_t value) { return entry_delete(find_value(value)); }

// Deletes the selected entries, each after its own query; the removal
// itself is one compaction. While a rename is open it is cancelled instead,
// and the current entry goes unless the rename was of a new entry.
int ListboxControl::selection_delete() {
  int32_t serial_before = serial;
  if (is_renaming()) {
    bool was_new = (list_flags & list_renaming_new) != 0;
    rename_end(true);
    if (!control_is_alive(this) || serial != serial_before) return 0;
    if (was_new) return 0;
    return entry_delete(current) ? 1 : 0;
  }
  int old_current = current, removed = 0;
  for (int i = 0; i < entries.count; ++i) {
    ListboxEntry* e = entries.get(i);
    bool selected = (list_flags & list_multiple) ? e->is_selected() : i == current;
    if (!selected || (e->flags & entry_doomed)) continue;
    int logical = i - removed;
    if (delete_query(logical)) {
      if (!control_is_alive(this) || serial != serial_before) return removed;
      continue;
    }
    e->flags |= entry_doomed;
    ++removed;
    deleted_notify(logical);
    if (!control_is_alive(this) || serial != serial_before) return removed;
  }
  if (removed == 0) return 0;
  ListboxEntry** base = entries.data + entries.front;
  int kept = 0;
  for (int i = 0; i < entries.count; ++i) {
    if (base[i]->flags & entry_doomed)
      delete base[i];
    else
      base[kept++] = base[i];
  }
  entries.count = kept;
  if (kept == 0) entries.clear();
  hot_entry = -1;
  if (top > 0 && top >= kept) top = kept > 0 ? kept - 1 : 0;
  current = std::min(old_current, kept - 1);
  if (!(list_flags & list_multiple)) {
    for (ListboxEntry& e : entries) e.flags &= ~list_entry_selected;
    if (ListboxEntry* c = entries.get(current)) c->flags |= list_entry_selected;
  }
  layout_update();
  feature_buttons_update();
  repaint();
  return removed;
}

int ListboxControl::all_delete() {
  int32_t serial_before = serial;
  if (is_renaming()) rename_end(true);
  if (!control_is_alive(this) || serial != serial_before) return 0;
  int old_current = current, removed = 0;
  for (int i = entries.count - 1; i >= 0; --i) {
    if (i >= entries.count) continue;
    if (!entry_delete(i, list_delete_keep_current | list_delete_no_buttons | list_delete_no_repaint)) {
      if (!control_is_alive(this) || serial != serial_before) return removed;
      continue;
    }
    if (!control_is_alive(this) || serial != serial_before) return removed + 1;
    ++removed;
  }
  current = std::min(old_current, entries.count - 1);
  if (!(list_flags & list_multiple))
    if (ListboxEntry* c = entries.get(current)) c->flags |= list_entry_selected;
  layout_update();
  feature_buttons_update();
  repaint();
  return removed;
}

void ListboxControl::entries_clear() {
  if (is_renaming()) rename_end(true);
  top = 0;
  current = -1;
  hot_entry = -1;
  entries.clear();
  list_flags &= ~list_sorted_now;
  feature_buttons_update();
  repaint();
  layout_update();
}

// ---- moving ----

bool ListboxControl::move_entry(int from, int to) {
  if (!entries.get(from) || !entries.get(to)) return false;
  entries.move_to(from, to);
  list_flags &= ~list_sorted_now;
  if (!(list_flags & list_multiple) && current == from) current = to;
  repaint();
  return true;
}

bool ListboxControl::entry_move_raw(int from, int to) {
  if (!entries.get(from)) return false;
  if (to < 0) to = 0;
  if (to > entries.count - 1) to = entries.count - 1;
  entries.move_to(from, to);
  list_flags &= ~list_sorted_now;
  return true;
}

// ---- sorting ----
//
// Entries order by their UTF-16 text, or their 8-bit text read as code page
// 1252, ignoring case by the invariant locale. Sorting and sorted inserts
// compare the system's sort keys of the texts, kept with each entry
// (comparing two sort keys byte by byte orders as comparing the texts
// does).

namespace {

constexpr DWORD sort_compare_flags = NORM_IGNORECASE | SORT_STRINGSORT;
constexpr int stack_units = 256;
constexpr int sort_key_stack_bytes = 512;

// The entry's text as UTF-16 units: its own, or the 8-bit text converted
// into the caller's buffer (the heap one when the stack one is too short).
const wchar_t* entry_units(const ListboxEntry& e, wchar_t* stack, std::vector<wchar_t>& heap, int& count) {
  if (!e.text_w.is_empty()) {
    count = e.text_w.length_w();
    return e.text_w.c_str_w();
  }
  if (e.text.is_empty()) {
    count = 0;
    return L"";
  }
  wchar_t* out = stack;
  if (e.text.length > stack_units) {
    heap.resize(static_cast<size_t>(e.text.length));
    out = heap.data();
  }
  count = MultiByteToWideChar(1252, 0, e.text.data, e.text.length, out, e.text.length);
  return out;
}

// The sort key bytes of the entry's text; empty for an empty text.
std::string entry_sort_key(const ListboxEntry& e) {
  wchar_t stack[stack_units];
  std::vector<wchar_t> heap;
  int count = 0;
  const wchar_t* units = entry_units(e, stack, heap, count);
  if (count <= 0) return std::string();
  // One call for the usual key; a longer one is measured first.
  char bytes[sort_key_stack_bytes];
  int n = LCMapStringW(LOCALE_INVARIANT, LCMAP_SORTKEY | sort_compare_flags, units, count,
                       reinterpret_cast<wchar_t*>(bytes), sizeof bytes);
  std::string key;
  if (n > 0) {
    key.assign(bytes, static_cast<size_t>(n));
  } else {
    n = LCMapStringW(LOCALE_INVARIANT, LCMAP_SORTKEY | sort_compare_flags, units, count, nullptr, 0);
    key.assign(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
      LCMapStringW(LOCALE_INVARIANT, LCMAP_SORTKEY | sort_compare_flags, units, count,
                   reinterpret_cast<wchar_t*>(&key[0]), n);
  }
  while (!key.empty() && key.back() == '\0') key.pop_back();
  return key;
}

// A check of the text a sort key is made from; never 0.
uint64_t sort_source_check(const ListboxEntry& e) {
  const String& t = e.text_w.is_empty() ? e.text : e.text_w;
  uint64_t h = e.text_w.is_empty() ? 1469598103934665603ULL : 1099511628211ULL;
  for (int i = 0; i < t.length; ++i) h = (h ^ static_cast<unsigned char>(t.data[i])) * 1099511628211ULL;
  h ^= static_cast<uint64_t>(t.length) << 32;
  return h ? h : 1;
}

// The entry's sort key, made again when its text changed.
const std::string& cached_sort_key(ListboxEntry& e) {
  uint64_t check = sort_source_check(e);
  if (check != e.sort_key_source) {
    e.sort_key = entry_sort_key(e);
    e.sort_key_source = check;
  }
  return e.sort_key;
}

struct SortItem {
  ListboxEntry* entry;
  const std::string* key;
};

}  // namespace

void ListboxControl::sort() {
  int n = entries.count;
  if (n > 1) {
    std::vector<SortItem> items;
    items.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      ListboxEntry* e = entries.get(i);
      items.push_back(SortItem{e, &cached_sort_key(*e)});
    }
    std::sort(items.begin(), items.end(), [](const SortItem& a, const SortItem& b) { return *a.key < *b.key; });
    ListboxEntry** base = entries.data + entries.front;
    for (int i = 0; i < n; ++i) base[i] = items[static_cast<size_t>(i)].entry;
  }
  list_flags |= list_sorted_now;
  hot_entry = -1;
  if (!(list_flags & list_multiple)) current_after_sort();
  repaint();
}

// In a single-selection list the first selected entry is current.
void ListboxControl::current_after_sort() {
  current = -1;
  for (int i = 0; i < entries.count; ++i) {
    if (entries.get(i)->is_selected()) {
      current = i;
      break;
    }
  }
}

// Where an entry goes in the sorted entries: after the last that does not
// order after it (binary search over the kept sort keys).
int ListboxControl::sorted_position(ListboxEntry& entry) {
  const std::string& own = cached_sort_key(entry);
  int low = 0, high = entries.count;
  while (low < high) {
    int mid = (low + high) / 2;
    if (cached_sort_key(*entries.get(mid)) <= own)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

void ListboxControl::sorted_set(bool on) {
  bool was = (list_flags & list_alphabetized) != 0;
  if (on == was) {
    if (on && !(list_flags & list_sorted_now)) sort();
    return;
  }
  if (on)
    list_flags |= list_alphabetized;
  else
    list_flags &= ~list_alphabetized;
  list_flags &= ~list_sorted_now;
  if (on) sort();
}
