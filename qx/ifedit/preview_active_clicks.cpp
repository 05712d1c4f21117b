// ActivePreviewWindow: which skin element a click on the first preview
// selects, and whether the sample control still reacts (preview_windows.h).
#include "qx/ifedit/interface_editor.h"
#include "qx/ifedit/preview_windows.h"

namespace {

// The header band of a list or tree holds the point.
bool preview_band_contains(Control& c, int band_height, const Point& p) {
  // The bottom edge is exclusive and the right edge inclusive. With top 10 and a band of 20, y
  // from 10 to 29 is inside and 30 is not. A height of 0 means no header, so no point matches.
  return band_height > 0 && p.y >= c.rect.top && p.y < c.rect.top + band_height && p.x >= c.rect.left &&
         p.x <= c.rect.right;
}

}  // namespace

void ActivePreviewWindow::client_click(const Point& p) {
  if (client_rect_logical().contains(p)) pair(pe_window_background, pe_window_text);
}

// Returning true consumes the click; false lets the sample control react or another control be
// asked. The comma form calls the selecting function, drops its result and returns true. Known
// controls are compared by address first, and the tests by owner come last because they match any
// folder box.
bool ActivePreviewWindow::element_for_click(Control* c, const Point& p) {
  if (!c) return false;
  // A container leaves a point that one of its parts claims to that part,
  // which is offered the click after it.
  if (c == &focus_combo) return pair(pe_focus_background, pe_focus_text), true;
  if (c == &static_combo) return pair(pe_editbox_background, pe_editbox_text), true;
  // Three elements share one control here, so cycle is used where other samples use pair.
  if (c == &scrollbar) return cycle(pe_scrollbar_interior, pe_scroll_arrow, pe_scroll_button), true;
  if (c == &hint) return select(pe_window_text), true;
  if (c == &highlight_simple) return pair(pe_highlight_background, pe_highlight_text), true;
  if (c == &highlight_complex) return pair(pe_highlight2_background, pe_highlight2_text), true;
  if (c == &meter) return pair(pe_meter_background, pe_meter_foreground), true;
  if (c == &checked_radio || c == &unchecked_radio) return pair(pe_radio_background, pe_radio_text), true;
  if (c == &checked_box || c == &unchecked_box) return pair(pe_checkbox_background, pe_checkbox_text), true;
  if (c == &drawer) {
    // The folder still opens: never consumed.
    if (drawer.tab_row_contains(p))
      pair(pe_drawer_bar_background, pe_drawer_bar_text);
    else if (!on_subcontrol(drawer, p))
      select(pe_drawer_background);
    return false;
  }
  if (c == &tree) return tree_click(p), true;
  if (c == &listbox) {
    if (preview_band_contains(listbox, listbox.header_height(), p))
      pair(pe_listbox_caption_background, pe_listbox_caption_text);
    else
      pair(pe_listbox_background, pe_listbox_text);
    return true;
  }
  if (c == &editbox) {
    if (preview_band_contains(editbox, editbox.header.height(editbox), p))
      pair(pe_editbox_caption_background, pe_editbox_caption_text);
    else
      pair(pe_editbox_background, pe_editbox_text);
    return true;
  }
  if (c == &table) return table_click(p), true;
  if (c == &group) {
    // Just the frame of the group box stands for the element; its inside and its child controls
    // are passed on.
    if (on_subcontrol(group, p) || !group_frame_contains(group, p)) return false;
    select(pe_control_box);
    return true;
  }
  if (c == &drawer_text || c == &tabbed_text) return pair(pe_drawer_background, pe_drawer_text), true;
  if (c == &disabled_checkbox || c == &disabled_radio || c == &disabled_button || c == &disabled_editbox)
    return pair(pe_disabled_background, pe_disabled_text), true;
  if (c == &tabbed) {
    if (on_subcontrol(tabbed, p)) return false;
    return pair(pe_drawer_background, pe_drawer_text), true;
  }
  if (c == &breadcrumb) return pair(pe_breadcrumb_background, pe_breadcrumb_text), true;
  // A folder's own box (a drawer's content behind the samples).
  if (c->owner() == &drawer && !on_subcontrol(*c, p)) {
    // Selects the element but does not consume the click, the same as for the drawer itself. The
    // box of a tab in the inner drawer, tested next, does consume it.
    select(pe_drawer_background);
    return false;
  }
  if (c->owner() == &tabbed && !on_subcontrol(*c, p)) return pair(pe_drawer_background, pe_drawer_text), true;
  return false;
}

// Tests from the most specific part to the least: caption band, then furler, then the tree as a
// whole.
bool ActivePreviewWindow::tree_click(const Point& p) {
  if (preview_band_contains(tree, tree.header_height(), p))
    return pair(pe_tree_caption_background, pe_tree_caption_text);
  TreeControlBranch* b = tree.branch_at_point(p.x, p.y);
  if (b && b->has_children() && tree.furler_width > 0) {
    // Turns the window x into the tree's scrolled content x, the units of the branch rectangles.
    // With content left 10, scroll 30 and p.x 25, cx is 45; for a branch at 40 with a furler 12
    // wide the limit is 52, so the furler is selected. There is no lower limit, so the indentation
    // left of the branch counts as well.
    int cx = p.x - tree.content_rect.left + tree.scroll_x;
    if (cx <= b->rect.left + tree.furler_width) return select(pe_tree_furler);
  }
  return pair(pe_tree_background, pe_tree_text);
}

// Dividers are tested before cells, since a point on a divider can also lie in a cell. Divider n
// is taken as the right edge of column n, so a focus column of 1 is bounded by dividers 0 and 1. A
// negative answer means no divider, so the focus column constant has to stay at 1 or more for the
// first test to hold.
bool ActivePreviewWindow::table_click(const Point& p) {
  int border = table.column_border_at_point(p);
  if (border == preview_table_focus_column - 1 || border == preview_table_focus_column) return select(pe_table_divider_focus);
  if (border >= 0) return select(pe_table_divider);
  int focus_row = -1, focus_column = -1;
  // The focus pair applies while the table's focus is still on the cell chosen in folder4_build
  // and the point is inside it; other points get the table pair.
  if (table.focus_cell_get(focus_row, focus_column) && focus_row == preview_table_focus_row &&
      focus_column == preview_table_focus_column && table.cell_rect(focus_row, focus_column).contains(p))
    return pair(pe_focus_background, pe_focus_text);
  return pair(pe_table_background, pe_table_text);
}
