// NQFViewer: the control that shows one laid-out help topic (a DrawList
// rendition owned by the help code) on a white page, scrolls it with a
// vertical scroll bar, selects text in three modes (Character, Block,
// Rectangle), copies the selection, and paints coloured highlights over the
// words of a search.
//
// Layout units: the rendition is laid out at 1440 units per inch and shown
// with `zoom` (1.0 when drawing for a printer); `scale_x`, `scale_y` are
// device pixels per layout unit, taken from the canvas on each paint. The
// scroll bar's value is the vertical scroll position in layout units.
//
// Invariants: `rendition` is not owned; it is replaced only through
// rendition_set, which ends a drag and drops everything that refers to the
// old one (selection positions are item indexes, checked against the
// rendition before use, never pointers into it). With no rendition the view
// paints white and every command does nothing. Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/containers/throng.h"
#include "qx/controls/control.h"
#include "qx/controls/scrollbar.h"
#include "qx/core/geometry.h"
#include "qx/core/string.h"
#include "qx/window/draw_list.h"

// One highlighted hit of a search: the text item (its index in the
// rendition), the byte range in its text, the rectangle in layout units and
// the index into the highlight colours.
struct RenditionHilite {
  int32_t item = -1;
  int32_t start = 0;
  int32_t end = 0;
  Rect rect = Rect(0, 0, -1, -1);
  int32_t colour = 0;
};

// A place in the rendition's text for Character selections: item index,
// byte offset in its text, and the layout x of that byte's left edge.
struct NQFViewerPosition {
  int32_t item = -1;
  int32_t offset = 0;
  int32_t x = 0;
};

enum NQFSelectionMode : int32_t {
  nqf_select_character = 0,
  nqf_select_block = 1,
  nqf_select_rectangle = 2,
};

// Context-menu commands.
constexpr int nqf_command_select_all = 11184;
constexpr int nqf_command_selection_mode = 11202;
constexpr int nqf_command_copy = 11219;
constexpr int nqf_command_deselect = 11318;

constexpr uint32_t nqf_viewer_page_colour = 0xFFFFFF;
constexpr uint32_t nqf_viewer_selection_colour = 0x0000FF;
// The colours of highlights, by (colour index & 7); red in the low byte.
constexpr uint32_t nqf_viewer_highlight_colours[8] = {0x6EFFFF, 0xFFFAC8, 0xFBD399, 0xFCAAD6,
                                                       0xEABEFC, 0xA3C0FB, 0x67F7D7, 0xBEFBAD};
constexpr int nqf_viewer_units_per_inch = 1440;
// A release this soon after the press, or this close to it (layout units),
// keeps no selection.
constexpr uint32_t nqf_viewer_quick_click_ms = 200;
constexpr int nqf_viewer_drag_min_units = 3;
// Select all in Character mode ends at the hit at this x.
constexpr int nqf_viewer_select_all_x = 10000;
constexpr int nqf_viewer_none = INT_MAX;

class NQFViewer : public Control {
 public:
  NQFViewer();
  ~NQFViewer() override;

  // ---- the rendition and scrolling (nqf_viewer.cpp) ----
  // Shows another rendition (null: none): the drag ends, the selection and
  // the highlights go, the view returns to the top.
  void rendition_set(DrawList* shown);
  int scroll_y() const { return scrollbar.value; }
  void scroll_y_set(int y);
  void scroll_to_end();
  // The view's rectangle inside the control, left of the scroll bar.
  Rect view_rect() const;
  // The view's height in layout units.
  int visible_rows() const;
  // A window point in layout units (scrolled).
  Point layout_point(int x, int y) const;
  void scrollbar_update();
  // Shows the rendition at another zoom (above 0): the scales follow at
  // once, the view repaints.
  void zoom_set(double factor);

  // ---- selection and copying (nqf_viewer_select.cpp) ----
  void select_all();
  void deselect();
  String selected_text();
  bool copy();
  void selection_mode_set(int mode);
  // The rectangles (layout units) the selection paints.
  void selection_rects(Throng<Rect>& out);
  // The hit of a layout point as a position; false when nothing is hit.
  bool position_at(const Point& p, int direction, NQFViewerPosition& out);
  // The position as the rendition's; false when it no longer lies inside.
  bool position_resolve(const NQFViewerPosition& p, DrawPosition& out);

  // ---- highlights and painting (nqf_viewer_draw.cpp) ----
  void highlight_search(const String& query);
  void clear_highlights();
  int highlight_count() const { return highlights.count; }
  void highlight_rects_compute();

  // ---- operations ----
  void draw(Canvas& canvas) override;
  void client_rect_calc() override;
  void show_after(bool showing) override;
  void window_set_after() override;
  void subcontrols_register() override;
  void scroll_notify(ControlArg bar, ControlArg value) override;
  bool wheel(int x, int y, double delta) override;
  bool key_down(int key, int modifiers) override;
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  bool menu_command(int command) override;
  void debug_info_append(String& out) override;
  // nqf_viewer_mouse.cpp
  bool mouse_left_down(int x, int y, int keys) override;
  bool mouse_left_up(int x, int y, int keys) override;
  bool mouse_left_double(int x, int y, int keys) override;
  bool mouse_move(int x, int y, int keys) override;
  void tick() override;
  // While dragging every point hits, so that the release outside the view
  // still ends the drag.
  bool point_hit(int x, int y) override;

  // ---- fields ----
  DrawList* rendition = nullptr;
  ScrollbarControl scrollbar;
  double zoom = 1.0;
  double scale_x = 1.0;
  double scale_y = 1.0;
  Point origin = Point(0, 0);
  // The rendition is drawn this many layout units lower (a topic's vertical
  // justification); points and hits take it off again.
  int32_t content_offset_y = 0;
  int32_t selection_mode = nqf_select_character;
  bool selecting = false;
  bool has_selection = false;
  Point anchor = Point(nqf_viewer_none, nqf_viewer_none);
  Point caret = Point(nqf_viewer_none, nqf_viewer_none);
  NQFViewerPosition anchor_position;
  NQFViewerPosition caret_position;
  uint32_t press_time = 0;
  Throng<RenditionHilite> highlights;
  // The radio value the "Selection mode" submenu writes.
  int32_t menu_mode = nqf_select_character;

 private:
  void drag_end();
  void caret_move(const Point& layout);
  bool position_point(const NQFViewerPosition& p, Point& out);
  bool bar_updating_ = false;
};
