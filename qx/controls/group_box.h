// GroupboxControl: a titled frame that owns a list of controls and arranges
// them in rows inside itself; when they do not fit its height it shows its
// own vertical scroll bar and scrolls them (or clips them, or always shows
// the bar, by its box flags).
//
// Invariant: every item's control was made a subcontrol of the box when it
// was added; `scroll_offset` is how far the items stand moved up from their
// arranged place.
// Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/containers/throng.h"
#include "qx/controls/arrange_rows.h"
#include "qx/controls/plain_control.h"
#include "qx/controls/scrollbar.h"
#include "qx/window/margins.h"

enum GroupboxFlag : uint32_t {
  groupbox_title_band = 0x1,
  groupbox_scrollbar_always = 0x2,
  groupbox_scrollbar_never = 0x4,
};

// The fixed white element a group box fills with.
constexpr int32_t element_fixed_white = 59;

struct GroupboxItem {
  Control* control;
  uint32_t flags;
};

class GroupboxControl : public PlainControl {
 public:
  GroupboxControl();
  GroupboxControl(const GroupboxControl&) = delete;
  GroupboxControl& operator=(const GroupboxControl&) = delete;
  ~GroupboxControl() override;

  // ---- items ----
  void item_add(Control* control, uint32_t item_flags);
  // (control, flags) pairs up to a null control.
  void items_add_va(Control* control, ...);
  void items_add(ArrangeList& list);
  bool item_remove_last();
  void items_truncate(int n);
  Control* item_first(int& cursor);
  Control* item_next(int& cursor);
  Control* visible_item_first(int& cursor);
  Control* visible_item_next(int& cursor);
  GroupboxItem* item_find(const Control* control);

  // ---- arrangement and scrolling ----
  int items_arrange(const Rect& area, uint32_t arrange);
  void arrange();
  uint32_t arrange_flags() const { return item_flags | (is_hidden() ? static_cast<uint32_t>(arrange_hidden) : 0u); }
  void margins_default_set();
  void padding_clear();
  void scroll_offset_set(int y);
  void item_scroll_into_view(Control* control, bool to_top);
  void span_scroll_into_view(int top, int bottom);
  Rect inner_area();

  // ---- title ----
  void title_measure();
  void title_rect_get(Rect& out);
  bool title_hit(const Point& p);

  // ---- operations ----
  void padding_update() override;
  int height_preferred_get(int available_width) override;
  int width_preferred_get() override;
  void show_after(bool showing) override;
  void metrics_update(int options) override;
  void client_rect_calc() override;
  void draw(Canvas& canvas) override;
  void window_set_children() override;
  bool cursor_update(const Point& p) override { return false; }
  bool point_hit(int x, int y) override;
  bool wheel(int x, int y, double delta) override;
  void scroll_notify(ControlArg bar, ControlArg value) override;
  void subcontrol_focus_changed(Control* sub, bool gained) override;
  void opaque_region_add(HRGN region) override;
  void subcontrols_register() override;
  void entries_clear() override;
  String text_get() override { return caption; }
  bool text_set(const char* text) override;

  // ---- fields ----
  String caption;
  uint32_t box_flags = 0;
  uint32_t item_flags = arrange_no_last_gap;
  Throng<GroupboxItem> items;
  int32_t title_justification = justification_left;
  int32_t fixed_height = INT_MIN;
  int32_t maximum_height = INT_MAX;
  int32_t scroll_offset = 0;
  bool balance_rows = false;
  int32_t width_mode = 0;
  bool scrollbar_shown = false;
  bool no_auto_scroll = false;
  int32_t scrollbar_gap_mode = 1;
  Rect title_rect{0, 0, -1, -1};
  Picture* title_icon = nullptr;
  int32_t items_height = 0;
  int32_t title_width = INT_MIN;
  int32_t title_height = 0;
  int32_t title_gap = 0;
  Margins inner_margins;
  ScrollbarControl scrollbar;

 private:
  void rows_balance(const Rect& area);
  void items_clip(const Rect& area);
  bool scrollbar_layout(Rect& inner);
  int title_band() const { return caption.is_empty() ? padding : title_height + 2; }
  void background_draw(Canvas& canvas, const Rect& r);
  void frame_draw(Canvas& canvas, const Rect& r);
  void title_draw(Canvas& canvas);
};
