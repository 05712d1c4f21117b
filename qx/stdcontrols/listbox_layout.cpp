// ListboxControl: the header band, the button row, the entries area and
// its rows, the scroll bar, scrolling and the preferred height (listbox.h).
#include <algorithm>
#include <cmath>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/busy_state.h"
#include "qx/window/interface_metrics.h"

namespace {

// Splits the list's rectangle from top to bottom into a header band, the entries with the scroll
// bar at their right, and a row of feature buttons, and scrolls the entries. layout_update does
// the split and keeps the sizes the other methods read; scroll_to_entry does nothing until there
// is room for a full row. update_scrollbar feeds top to the bar, and the bar's own changes come
// back through scroll_notify.
constexpr int button_row_gap = 2;

}  // namespace

// ---- geometry ----

int ListboxControl::row_height_get() {
  int lh = line_height;
  if (lh <= 0 && window) {
    line_height_update(*window);
    lh = line_height;
  }
  return lh + entry_padding.vertical_pixels(window);
}

int ListboxControl::header_height() {
  if (watermark.is_empty()) return 0;
  int lh = line_height > 0 ? line_height : 0;
  return lh + 2 * units_to_pixels_int(listbox_band_margin_units, window) + 2 * padding;
}

int ListboxControl::button_row_height() {
  for (ListboxFeatureButton& b : feature_buttons) {
    if (!b.button) continue;
    int h = b.button->height_preferred_get(0);
    int inner = rect.height() - header_height();
    // The row is given up when the space below the header is under two button heights: with h =
    // 24, 47 pixels give 0 and 48 give 24.
    return inner < 2 * h ? 0 : h;
  }
  return 0;
}

Rect ListboxControl::entries_area() {
  Rect pad = outer_padding.to_pixels(window);
  return Rect(content_rect.left + pad.left, content_rect.top + pad.top, content_rect.right - pad.right,
              content_rect.bottom - pad.bottom);
}

Rect ListboxControl::entry_rect(int index) {
  Rect area = entries_area();
  int rh = row_height > 0 ? row_height : row_height_get();
  int y = area.top + rh * (index - top);
  // Rectangles here include their bottom edge, hence the -1: with area.top 10, rh 20 and top 3,
  // entry 5 runs from 50 to 69.
  return Rect(area.left, y, area.right, y + rh - 1);
}

int ListboxControl::height_preferred_get(int available_width) {
  int rh = row_height_get();
  int h = preferred_rows * rh + outer_padding.vertical_pixels(window) + 2 * padding + header_height() + 1;
  for (ListboxFeatureButton& b : feature_buttons) {
    if (b.button) {
      h += b.button->height_preferred_get(0);
      break;
    }
  }
  return h;
}

void ListboxControl::opaque_region_add(HRGN region) {
  if (!is_visible() || (flags & control_transparent)) return;
  Rect above = rect;
  above.bottom -= button_row_height();
  region_add_rect(region, above);
}

// ---- layout ----

void ListboxControl::client_rect_calc() { layout_update(); }

void ListboxControl::layout_update() {
  if (!window || !is_shown() || !has_rect()) return;
  int buttons = button_row_height();
  int band = header_height();
  int rh = row_height_get();
  row_height = rh;
  if (rh > 0) {
    int inner = rect.height() - band - buttons - outer_padding.vertical_pixels(window) - 2 * padding;
    rows_full = std::max(0, inner / rh);
    // Rounds up to count a row cut off at the bottom: 105 pixels with rows of 20 give rows_full 5
    // and rows_shown 6.
    rows_shown = std::max(0, (inner + rh - 1) / rh);
  }
  bool needed = rows_full < entries.count;
  Rect bar_rect(rect.right - padding, rect.top + band + padding, rect.right - padding, rect.bottom - buttons - padding);
  if (needed) {
    int width = scrollbar_width_get();
    bool hidden = (list_flags & list_bar_hidden) != 0;
    // A hidden bar takes no width from the entries but is still placed and configured. The width
    // must be set before update_scrollbar, which returns early on 0 unless the bar is hidden.
    scrollbar_width = hidden ? 0 : width;
    bar_rect.left = bar_rect.right - width + 1;
    vbar.rect_set(bar_rect);
    vbar.shown_set(is_visible() && !hidden);
    update_scrollbar();
  } else {
    scrollbar_width = 0;
    if (top != 0) top_entry_set(0);
    vbar.shown_set(false);
    vbar.rect_set(Rect(0, 0, 0, 0));
  }
  content_rect = Rect(rect.left + padding, rect.top + band + padding, rect.right - padding - scrollbar_width,
                      rect.bottom - buttons - padding);
  if (rh > 0) show_current(list_scroll_minimal);
  // The feature buttons in one row at the bottom.
  int x = rect.left + padding;
  for (ListboxFeatureButton& b : feature_buttons) {
    if (!b.button) continue;
    bool in_row = buttons > 0 && !(b.flags & list_button_not_in_row);
    if (in_row) {
      // No narrower than the row is high: with a row of 24, a preferred 18 becomes 24 and the next
      // button starts 26 to the right.
      int w = std::max(b.button->width_preferred_get(), buttons);
      b.button->rect_set(Rect(x, rect.bottom - buttons + 1, x + w - 1, rect.bottom));
      x += w + button_row_gap;
    }
    b.button->shown_set(in_row && is_visible());
  }
  // Comes after show_current, which may change top and with it the result of entry_rect.
  if (rename_box.get()) rename_box->rect_set(entry_rect(renaming));
}

// ---- scrolling ----

void ListboxControl::scroll_to_entry(int index, int mode) {
  if (!is_shown() || rows_full <= 0) return;
  index = std::clamp(index, 0, entries.count);
  int new_top = top;
  if (mode == list_scroll_centred)
    new_top = index - (rows_full - 1) / 2;
  else if (mode == list_scroll_to_top)
    new_top = INT_MAX;
  else if (mode == list_scroll_to_bottom)
    new_top = INT_MIN;
  // The two bounds turn the extreme values into positions. With 100 entries, 10 full rows and
  // index 50, to_top gives 50, to_bottom 41 and centred 46; a minimal scroll from top 0 gives 41.
  // Index 100, one past the last entry, gives 91.
  new_top = std::min(new_top, std::min(index, entries.count - rows_full));
  new_top = std::max(new_top, std::max(0, index - rows_full + 1));
  if (new_top == top) return;
  top = new_top;
  hot_entry = -1;
  repaint();
  update_scrollbar();
  view_scrolled();
}

void ListboxControl::show_current(int mode) {
  if (has_current()) scroll_to_entry(current, mode);
}

void ListboxControl::top_entry_set(int index) {
  if (entries.count == 0) {
    top = 0;
    return;
  }
  index = std::clamp(index, 0, std::max(0, entries.count - rows_full + 1));
  if (index == top) return;
  top = index;
  hot_entry = -1;
  repaint();
  update_scrollbar();
  view_scrolled();
}

void ListboxControl::update_scrollbar() {
  if (scrollbar_width <= 0 && !(list_flags & list_bar_hidden)) return;
  // The bar's own clamping (its last value is count - rows_full, while the
  // top may reach one further) must not move the top back.
  bar_updating = 1;
  vbar.configure(0, std::max(0, entries.count - 1), std::max(1, rows_full), top);
  bar_updating = 0;
}

// Paging moves one row less than a page: from 10 with 8 full rows, down goes to 17 and up to 3.
int ListboxControl::page_down_target() { return std::min(current + rows_full - 1, entries.count - 1); }

int ListboxControl::page_up_target() { return std::max(0, current - rows_full + 1); }

void ListboxControl::scroll_notify(ControlArg bar, ControlArg value) {
  if (bar == reinterpret_cast<ControlArg>(&vbar) && !bar_updating) top_entry_set(static_cast<int>(value));
}

bool ListboxControl::wheel(int x, int y, double delta) {
  if (rows_full >= entries.count) return false;
  if (list_flags & list_bar_hidden) {
    // A positive delta scrolls towards the start: 3 lines and a delta of 1 give -3.
    int lines = static_cast<int>(std::lround(wheel_scroll_lines() * -delta));
    top_entry_set(top + lines);
  } else {
    vbar.wheel(x, y, delta);
  }
  return true;
}
