// GroupboxControl: the item list, arranging and scrolling the items, the
// title, sizes and the operations (group_box.h). Drawing is in
// group_box_draw.cpp.
#include "qx/controls/group_box.h"

#include <algorithm>
#include <cstdarg>

#include "qx/controls/checkbox.h"
#include "qx/controls/form_window.h"
#include "qx/window/canvas.h"
#include "qx/window/interface_metrics.h"

namespace {

// Keeps a list of controls with arrange flags, lays them out in rows inside the area left by
// title, padding and margins, and scrolls them by moving their rectangles. The layout pass first
// arranges the items without a scroll bar and arranges them again in a narrower area if they come
// out too tall. Title sizes are cached, with INT_MIN in title_width marking them stale. Items can
// end while still listed, so the loops that touch them test that they are alive.
constexpr double title_gap_units = 0.16;
constexpr double groupbox_font_scale = 1.05;
// A measured height above this is taken as unusable, and height_preferred_get puts one font height
// in its place.
constexpr int measured_height_limit = 99000;

}  // namespace

GroupboxControl::GroupboxControl() {
  kind = control_kind_groupbox;
  flags |= control_transparent | control_fills_row_height;
  flags2 |= control2_no_wheel;
  balloon_keep = true;
  font_scale = groupbox_font_scale;
  passive_set(true);
  margins_default_set();
  subcontrol_add(&scrollbar);
  scrollbar.flags |= control_hidden;
  background_element = element_fixed_white;
  text_element = element_control_box;
}

GroupboxControl::~GroupboxControl() {
  // The scroll bar is a member: it leaves the window before the box does.
  scrollbar.window_release();
}

// ---- items ----

void GroupboxControl::item_add(Control* control, uint32_t arrange) {
  // A control with arrange_skip is not taken in at all: it becomes neither a sub-control nor an
  // item.
  if (!control || (arrange & arrange_skip)) return;
  subcontrol_add(control);
  if (window) control->window_set(window);
  control->flags2 |= control2_outside_focus_chain | control2_own_tab_stop;
  if (is_hidden()) control->hidden_set(true);
  GroupboxItem* item = items.add_new();
  item->control = control;
  item->flags = arrange;
}

// The arguments alternate between a control and its uint32_t flags, and a null Control* ends them.
// The terminator must be passed as a pointer, since va_arg reads it as one, and no flags follow
// it.
void GroupboxControl::items_add_va(Control* control, ...) {
  if (!control) return;
  va_list args;
  va_start(args, control);
  uint32_t arrange = va_arg(args, uint32_t);
  item_add(control, arrange);
  for (;;) {
    Control* next = va_arg(args, Control*);
    if (!next) break;
    uint32_t next_flags = va_arg(args, uint32_t);
    item_add(next, next_flags);
  }
  va_end(args);
}

void GroupboxControl::items_add(ArrangeList& list) {
  for (const ArrangeEntry* e = list.entries(); e && e->control; ++e) item_add(e->control, e->flags);
}

// The control is hidden and detached, not deleted. A dead control's entry is removed as well and
// still returns true, so items_truncate can go on past it.
bool GroupboxControl::item_remove_last() {
  if (items.count == 0) return false;
  Control* control = items.at(items.count - 1)->control;
  if (control && control_is_alive(control)) {
    control->shown_set(false);
    control->owner_detach();
  }
  items.remove_range(items.count - 1, items.count - 1);
  return true;
}

void GroupboxControl::items_truncate(int n) {
  if (n < 0) n = 0;
  while (items.count > n)
    if (!item_remove_last()) break;
}

Control* GroupboxControl::item_first(int& cursor) {
  cursor = -1;
  return item_next(cursor);
}

// The cursor is an index into items, not a count of live controls, because dead entries stay in
// the list and are stepped over.
Control* GroupboxControl::item_next(int& cursor) {
  while (++cursor < items.count) {
    Control* c = items.at(cursor)->control;
    if (c && control_is_alive(c)) return c;
  }
  return nullptr;
}

Control* GroupboxControl::visible_item_first(int& cursor) {
  cursor = -1;
  return visible_item_next(cursor);
}

Control* GroupboxControl::visible_item_next(int& cursor) {
  for (Control* c = item_next(cursor); c; c = item_next(cursor))
    if (c->is_visible()) return c;
  return nullptr;
}

// Also matches a control nested inside an item, so a focused part of a compound control leads to
// the item that holds it.
GroupboxItem* GroupboxControl::item_find(const Control* control) {
  if (!control) return nullptr;
  for (GroupboxItem& item : items) {
    if (!item.control || !control_is_alive(item.control)) continue;
    if (item.control == control || item.control->is_subcontrol(control)) return &item;
  }
  return nullptr;
}

// ---- arrangement ----

void GroupboxControl::rows_balance(const Rect& area) {
  GroupboxItem* first = items.count > 0 ? items.at(0) : nullptr;
  if (!first || !first->control) return;
  int gap = window->gap_pixels_font();
  // Without a gap after the last row, n rows need only n - 1 gaps, so one gap is added before
  // dividing. With height 100, items 30 high and gap 5, 105 / 35 gives 3 rows; 100 / 35 would give
  // 2.
  int height = area.height() + ((item_flags & arrange_no_last_gap) ? gap : 0);
  // The first item's preferred height stands for every row.
  int row_height = first->control->height_preferred_get(area.width()) + gap;
  int rows = std::max(1, row_height > 0 ? height / row_height : 1);
  int remaining = items.count;
  int index = 0;
  for (int row = 0; row < rows && index < items.count; ++row) {
    // Rounds up over the rows still to fill, so earlier rows take the surplus: 7 items in 3 rows
    // become 3, 2 and 2.
    int take = (remaining + (rows - row) - 1) / (rows - row);
    for (int k = 0; k < take && index < items.count; ++k, ++index) {
      uint32_t& f = items.at(index)->flags;
      // Balancing owns these two flags: values given in item_add are overwritten here.
      f &= ~(arrange_new_row | arrange_no_wrap);
      f |= k == 0 ? arrange_new_row : arrange_no_wrap;
    }
    remaining -= take;
  }
}

int GroupboxControl::items_arrange(const Rect& area, uint32_t arrange) {
  if (!window) return 0;
  if (balance_rows) {
    if (arrange & arrange_measure) {
      // Row breaks left by an earlier balance would fix the measured height, so they are dropped;
      // the next real arrangement sets them again.
      for (GroupboxItem& item : items) item.flags &= ~(arrange_new_row | arrange_no_wrap);
    } else {
      rows_balance(area);
    }
  }
  ArrangeList list;
  for (GroupboxItem& item : items)
    if (item.control && control_is_alive(item.control)) list.add(item.control, item.flags);
  if (list.count() == 0) return 0;
  int used = controls_arrange_rows_list(*window, arrange, list, area);
  return used < 0 ? 0 : used;
}

void GroupboxControl::arrange() {
  if (!window) return;
  items_arrange(inner_area(), arrange_flags());
  invalidate();
}

void GroupboxControl::margins_default_set() {
  inner_margins.left = inner_margins.top = inner_margins.right = inner_margins.bottom = 1.0;
}

void GroupboxControl::padding_clear() {
  padding_off_set(true);
  inner_margins.left = inner_margins.top = inner_margins.right = inner_margins.bottom = 0.0;
}

Rect GroupboxControl::inner_area() {
  Rect m = inner_margins.to_gap_pixels(window);
  if (window) {
    // Inner margins count in multiples of the window's control gap.
    int gap = window->gap_pixels_font();
    // The products are cut to whole pixels: a margin of 1.5 with a gap of 5 gives 7.
    m = Rect(static_cast<int>(inner_margins.left * gap), static_cast<int>(inner_margins.top * gap),
             static_cast<int>(inner_margins.right * gap), static_cast<int>(inner_margins.bottom * gap));
  }
  title_measure();
  return Rect(rect.left + padding + m.left, rect.top + title_band() + m.top, rect.right - padding - m.right,
              rect.bottom - padding - m.bottom);
}

// ---- scrolling ----

void GroupboxControl::scroll_offset_set(int y) {
  // Items move against the offset: going from 10 to 30 shifts them up by 20. scroll_offset must
  // match where the items stand, or this difference moves them wrongly.
  int delta = y - scroll_offset;
  if (delta == 0) return;
  for (GroupboxItem& item : items)
    if (item.control && control_is_alive(item.control)) item.control->move_by(0, -delta);
  scroll_offset = y;
  invalidate();
}

void GroupboxControl::item_scroll_into_view(Control* control, bool to_top) {
  if (!scrollbar_shown || !item_find(control)) return;
  // Adding the offset gives the position the item would have unscrolled. With offset 100, an item
  // now at 50 and the inner area starting at 20, the bar value that puts it on top is 130.
  int top = control->rect.top + scroll_offset;
  int bottom = control->rect.bottom + scroll_offset;
  if (to_top) {
    scrollbar.value_set(top - inner_rect.top, true);
    return;
  }
  span_scroll_into_view(top, bottom);
}

void GroupboxControl::span_scroll_into_view(int top, int bottom) {
  if (!scrollbar_shown) return;
  // Scrolls just far enough to show the bottom, then the next line limits the value so the top
  // stays visible. In an inner area 0 to 99 at value 0, a span 150 to 179 gives 80; a span 150 to
  // 399 gives 300, cut to 150, so the top wins when both cannot fit.
  int v = std::max(scrollbar.value, bottom - inner_rect.bottom);
  v = std::min(v, top - inner_rect.top);
  scrollbar.value_set(v, true);
}

// ---- title ----

void GroupboxControl::title_measure() {
  // Without a window and its device context the width stays INT_MIN, so a later call tries again.
  if (title_width != INT_MIN || caption.is_empty() || !window || !window->hdc) return;
  if (!font_select(*window)) return;
  Size extent = window->text_extent_get(caption.c_str(), caption.length);
  window->font_restore();
  title_width = extent.cx + 2;
  title_height = extent.cy + 2;
  title_gap = units_to_pixels_int(title_gap_units, window);
  // The icon is counted as a square as high as the title, plus the gap.
  if (title_icon) title_width += title_height + title_gap;
}

void GroupboxControl::title_rect_get(Rect& out) {
  title_measure();
  int side = title_height / 4 + 2 * padding + title_gap;
  int left = rect.left + side;
  int right = rect.right - side;
  int width = title_width == INT_MIN ? 0 : title_width;
  int x = left;
  if (title_justification == justification_centre) x = std::max(left, (left + right - width) / 2);
  // Right edges are inclusive, hence the + 1: with left 10, right 109 and width 40, x is 70 and
  // the title ends at 109. A title too wide for the box starts at left and runs over on the right.
  if (title_justification == justification_right) x = std::max(left, right - width + 1);
  out = Rect(x, rect.top, x + width - 1, rect.top + title_height - 1);
}

bool GroupboxControl::title_hit(const Point& p) {
  if (caption.is_empty()) return false;
  Rect title;
  title_rect_get(title);
  Rect visible;
  clip_rect_get(visible);
  // A part of the title outside the clip rectangle takes no hits.
  title.intersect(visible);
  return title.contains(p);
}

bool GroupboxControl::text_set(const char* text) {
  caption = String(text ? text : "");
  title_width = INT_MIN;
  // title_measure skips an empty caption, so the old height would otherwise remain after the title
  // is removed.
  title_height = 0;
  passive_set(caption.is_empty());
  return true;
}

// ---- operations ----

void GroupboxControl::padding_update() {
  if (flags & control_padding_off) {
    padding = 0;
    return;
  }
  padding = control_box_thickness(*this);
}

int GroupboxControl::height_preferred_get(int available_width) {
  if (!window) return INT_MAX;
  // A fixed height is returned as it is, without the maximum_height limit applied below.
  if (fixed_height >= 1) return fixed_height;
  Rect inner = inner_area();
  int left_margin = inner.left - rect.left - padding;
  int width = available_width - 2 * (padding + left_margin);
  // The area is made practically unbounded in height, while INT_MAX / 4 leaves room for additions
  // without overflow. arrange_nothing_fills keeps items from stretching into it.
  int measured = width >= 1 ? items_arrange(Rect(0, 0, width - 1, INT_MAX / 4), item_flags | arrange_measure | arrange_nothing_fills) : 0;
  if (measured > measured_height_limit) measured = window->font_height_get(font);
  // Both terms are distances from the box's own edges, so its present position and height cancel
  // out.
  int insets = (inner.top - rect.top) + (rect.bottom - inner.bottom);
  return std::min(measured + insets, maximum_height);
}

int GroupboxControl::width_preferred_get() {
  if (width_mode != 1) return 0;
  int widest = 0;
  int cursor;
  for (Control* c = item_first(cursor); c; c = item_next(cursor)) widest = std::max(widest, c->width_preferred_get());
  int gap = window ? window->gap_pixels_font() : 1;
  return widest + static_cast<int>((inner_margins.left + inner_margins.right) * gap) + 2 * padding;
}

void GroupboxControl::show_after(bool showing) {
  if (!showing) return;
  int cursor;
  for (Control* c = item_first(cursor); c; c = item_next(cursor)) c->shown_set(true);
  if (scrollbar_shown) scrollbar.shown_set(true);
}

void GroupboxControl::metrics_update(int options) {
  Control::metrics_update(options);
  title_width = INT_MIN;
}

void GroupboxControl::items_clip(const Rect& area) {
  for (GroupboxItem& item : items)
    if (item.control && control_is_alive(item.control)) item.control->clip_set(area, this);
}

bool GroupboxControl::scrollbar_layout(Rect& inner) {
  scrollbar_shown = true;
  int thickness = scrollbar.thickness_get();
  Rect frame = rect;
  frame.inset(padding);
  Rect bar(frame.right - thickness + 1, frame.top, frame.right, frame.bottom);
  // Starts the bar lower beside a title: with title height 20 and padding 4 it drops by 8.
  if (!caption.is_empty()) bar.top += (title_height - padding) / 2;
  scrollbar.window_set(window);
  scrollbar.hidden_set(false);
  scrollbar.rect_set(bar);
  scrollbar.shown_set(true);
  inner.right -= thickness;
  int gap = window ? window->gap_pixels_font() : 1;
  // Mode 2 always keeps a gap before the bar; mode 1 does so only when there is no right margin to
  // separate them.
  if (scrollbar_gap_mode == 2 || (scrollbar_gap_mode == 1 && inner_margins.right == 0)) inner.right -= gap;
  inner_rect = inner;
  items_clip(inner);
  // The items are placed where they stand unscrolled, then moved again.
  int kept = scroll_offset;
  // The arrangement puts the items at their unscrolled places, so the offset must be 0 here. If it
  // kept the old value, scroll_offset_set below would see no difference and leave the items
  // unscrolled.
  scroll_offset = 0;
  items_height = items_arrange(inner, arrange_flags());
  scrollbar.configure(0, std::max(0, items_height - 1), inner.height(), kept);
  scrollbar.page_step_get();
  if (is_hidden()) scrollbar.hidden_set(true);
  // The bar's value is read back after configure instead of using kept, so the items follow the
  // position the bar really holds.
  scroll_offset_set(scrollbar.value);
  return true;
}

void GroupboxControl::client_rect_calc() {
  scrollbar_shown = false;
  Rect inner = inner_area();
  inner_rect = inner;
  // A box that is not shown gets only its inner rectangle; its items keep their places.
  if (!is_shown()) return;
  if (!(box_flags & groupbox_scrollbar_always)) {
    items_clip(inner);
    scroll_offset = 0;
    items_height = items_arrange(inner, arrange_flags());
    // With groupbox_scrollbar_never, items that are too tall are simply clipped to the inner area.
    if ((box_flags & groupbox_scrollbar_never) || items_height <= inner.height()) {
      scrollbar.hidden_set(true);
      scrollbar.configure(0, 0, 1, 0);
      scrollbar.value = 0;
      return;
    }
  }
  scrollbar_layout(inner);
  // A new layout can push the active child out of view, so it is brought back once the bar is set
  // up.
  if (active_child && control_is_alive(active_child)) item_scroll_into_view(active_child, false);
}

void GroupboxControl::window_set_children() { scrollbar.window_set(window); }

bool GroupboxControl::point_hit(int x, int y) {
  // A box that ignores the mouse can still be hit on its title.
  if (flags2 & control2_ignores_mouse) return title_hit(Point(x, y));
  return Control::point_hit(x, y);
}

bool GroupboxControl::wheel(int x, int y, double delta) {
  if (!scrollbar_shown || !scrollbar.is_visible()) return false;
  return scrollbar.wheel(x, y, delta);
}

void GroupboxControl::scroll_notify(ControlArg bar, ControlArg value) {
  // The first argument carries the sender's pointer; notices from scroll bars of other controls
  // must not move these items.
  if (reinterpret_cast<ScrollbarControl*>(bar) != &scrollbar) return;
  scroll_offset_set(static_cast<int>(value));
}

void GroupboxControl::subcontrol_focus_changed(Control* sub, bool gained) {
  if (!gained || no_auto_scroll || !sub || sub->unclipped_window) return;
  item_scroll_into_view(sub, false);
}

void GroupboxControl::opaque_region_add(HRGN region) {
  if (!is_visible() || (flags & control_transparent)) return;
  Rect r = rect;
  if (!scrollbar_shown) r.inset(padding);
  region_add_rect(region, r);
}

void GroupboxControl::subcontrols_register() {
  subcontrol_add(&scrollbar);
  for (GroupboxItem& item : items)
    if (item.control && control_is_alive(item.control)) subcontrol_add(item.control);
}

void GroupboxControl::entries_clear() {
  for (GroupboxItem& item : items)
    if (item.control && control_is_alive(item.control)) item.control->owner_detach();
  items.clear();
  // The bar is detached like the items but added again at once, leaving the box with only its bar,
  // as after construction.
  scrollbar.owner_detach();
  subcontrol_add(&scrollbar);
}
