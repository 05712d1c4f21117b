// ListboxControl: the width of the widest entry, measured once per change of
// the entries (listbox.h).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/window/canvas.h"

namespace {

// A cheap mark of the entries: their count and the addresses of their
// records in order (adding, removing, moving and sorting change it; a text
// changed in place clears widest_width itself).
uint64_t widest_entries_mark(Deque<ListboxEntry>& entries) {
  uint64_t mark = 1469598103934665603ull ^ static_cast<uint64_t>(entries.count);
  ListboxEntry** slots = entries.data ? entries.data + entries.front : nullptr;
  for (int i = 0; i < entries.count; ++i) mark = (mark ^ reinterpret_cast<uintptr_t>(slots[i])) * 1099511628211ull;
  return mark;
}

}  // namespace

int ListboxControl::widest_entry_width() {
  if (!window) return 0;
  uint64_t mark = widest_entries_mark(entries);
  if (widest_width >= 0 && mark == widest_source) return widest_width;
  font_select(*window);
  int widest = 0;
  bool icons = false;
  for (ListboxEntry& e : entries) {
    int w = e.text_w.length > 0 ? window->text_width_w(e.text_w.c_str_w(), e.text_w.length_w())
                                : window->text_width(e.text.c_str(), e.text.length);
    if (w > widest) widest = w;
    if (e.glyph || e.picture.get() || (e.swatch >= 0 && e.swatch <= 0xFFFFFF)) icons = true;
  }
  if (icons) widest += row_height_get();
  widest_width = widest + entry_padding.horizontal_pixels(window) + 2 * padding;
  widest_source = mark;
  return widest_width;
}
