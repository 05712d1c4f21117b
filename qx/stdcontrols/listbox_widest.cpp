// ListboxControl: the width of the widest entry, measured once per change of
// the entries (listbox.h).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/window/canvas.h"

namespace {

// A cheap mark of the entries' texts: their count, lengths and blocks.
uint64_t widest_entries_mark(Deque<ListboxEntry>& entries) {
  uint64_t mark = 1469598103934665603ull ^ static_cast<uint64_t>(entries.count);
  for (ListboxEntry& e : entries) {
    uint64_t piece = static_cast<uint64_t>(e.text.length) * 31u + static_cast<uint64_t>(e.text_w.length);
    piece ^= reinterpret_cast<uintptr_t>(e.text.data) ^ (reinterpret_cast<uintptr_t>(e.text_w.data) << 1);
    mark = (mark ^ piece) * 1099511628211ull;
  }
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
