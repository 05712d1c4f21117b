// DrawerControl: measuring the tabs, breaking them into rows, placing the
// rows with the open one next to the content, and the content area
// (drawer.h).
#include <algorithm>

#include "qx/composite/drawer.h"
#include "qx/controls/form_window.h"
#include "qx/core/numeric.h"
#include "qx/window/interface_metrics.h"

// Folder names become tab widths, the tabs are dealt out to rows, the rows are stacked, and the
// space below goes to the folders' groups. The order in calcs matters: rows need the widths, and
// rows_place needs current_row, which is known only once the rows are assigned. Places are stored
// without the scroll offset, which is applied when a tab is drawn, hit or invalidated. Text that
// can't be measured counts as zero wide, leaving just the fixed extra.
int DrawerControl::tab_text_width(const DrawerFolder& folder) {
  if (!window || !window->hdc || folder.name_w.is_empty()) return 0;
  if (!font_select(*window)) return 0;
  int width = window->text_width_w(folder.name_w.c_str_w(), folder.name_w.length_w());
  window->font_restore();
  return width;
}

int DrawerControl::tab_widths_measure(int inner_width) {
  int extra = 4 * drawer_gap + gap_pixels(tab_padding[0], window);
  int total = 0;
  for (DrawerFolder& folder : folders) {
    // No tab gets wider than a whole row. The inner maximum keeps the upper bound from falling
    // below the lower one, which std::clamp requires.
    folder.tab_width = std::clamp(tab_text_width(folder) + extra, 1, std::max(1, inner_width));
    total += folder.tab_width;
  }
  return total;
}

// Assigns each folder its row and place in the row; answers the rows used.
int DrawerControl::rows_assign(int inner_width, int total) {
  int wanted = (options & drawer_one_row) ? 1 : std::max(1, (total + inner_width - 1) / inner_width);
  int row = 0;
  int row_width = 0;
  int in_row = 0;
  int remaining = total;
  int spare = wanted * inner_width - total;
  // The limit ends a row early so that the free space is shared among the rows. Five tabs of 50 in
  // a width of 100 want 3 rows with 50 spare, so the limit is 100 - 16 = 84. Two tabs make 100,
  // which is past it, and the third starts a new row; the result is 2, 2 and 1 tabs.
  int limit = inner_width - spare / wanted;
  for (DrawerFolder& folder : folders) {
    bool last = row >= wanted - 1;
    bool past_limit = !last && row_width > limit;
    // This test also applies in the last wanted row, so the tabs may take more rows than wanted.
    bool overflows = !(options & drawer_one_row) && in_row > 0 && row_width + folder.tab_width > inner_width;
    if (past_limit || overflows) {
      ++row;
      row_width = 0;
      in_row = 0;
      int rows_left = std::max(1, wanted - row);
      spare = rows_left * inner_width - remaining;
      limit = inner_width - spare / rows_left;
    }
    folder.row = row;
    folder.position = in_row++;
    row_width += folder.tab_width;
    remaining -= folder.tab_width;
  }
  return row + 1;
}

// One forced row too narrow for its tabs: every tab gives up its share.
void DrawerControl::tabs_shrink(int inner_width, int total) {
  RationalStepper stepper;
  stepper.set(total - inner_width, folders.count);
  for (DrawerFolder& folder : folders) folder.tab_width = std::max(1, folder.tab_width - stepper.step());
}

void DrawerControl::rows_place(const Rect& inner) {
  int border = padding;
  for (int row = 0; row < rows; ++row) {
    // Position 0 is the top and the open row gets the last one, beside the content. With 3 rows
    // and current_row 1, rows 0, 1 and 2 get positions 0, 2 and 1. The loop in draw uses the same
    // formula, so both must change together.
    int position = (current_row + rows - row - 1) % rows;
    int left = inner.left + (position ? border : 0);
    int width = inner.width() - (position ? 2 * border : 0);
    int y = rect.top + position * tab_row_height;
    int used = 0;
    int count = 0;
    for (DrawerFolder& folder : folders)
      if (folder.row == row) {
        used += folder.tab_width;
        ++count;
      }
    RationalStepper spread;
    // Tabs are stretched to fill their row only when there are several rows; a single row keeps
    // its measured or shrunk widths.
    if (count > 0) spread.set(rows > 1 ? std::max(0, width - used) : 0, count);
    int x = left;
    for (DrawerFolder& folder : folders) {
      if (folder.row != row) continue;
      int w = folder.tab_width + spread.step();
      // Edges are inclusive. For a single row at 0 with a height of 22 the tab ends at 20, the
      // line under the tabs takes 21 and the content starts at 22.
      folder.tab_rect = Rect(x, y, x + w - 1, y + tab_row_height - 2);
      x += w;
    }
  }
  // The row drawn next to the open row, in drawing order.
  last_row = rows > 1 ? (current_row + rows - 1) % rows : current_row;
}

bool DrawerControl::calcs() {
  if (!is_shown() || folders.count == 0 || !window) return false;
  Rect inner(rect.left + padding, rect.top, std::min(rect.right - padding, tabs_right), rect.bottom);
  int inner_width = std::max(1, inner.width());
  int total = tab_widths_measure(inner_width);
  rows = rows_assign(inner_width, total);
  if (rows == 1 && total > inner_width && !(options & drawer_no_shrink)) tabs_shrink(inner_width, total);
  DrawerFolder* open = current_folder_get();
  current_row = open ? open->row : 0;
  rows_place(inner);
  content_rect = Rect(rect.left, rect.top + rows * tab_row_height, rect.right, rect.bottom);
  content_rect_adjust(content_rect);
  for (DrawerFolder& folder : folders) folder.group->rect_set(content_rect);
  folder_groups_show(is_visible());
  clip_region_release();
  layout_valid = true;
  return true;
}

Rect DrawerControl::tab_row_rect() const {
  return Rect(rect.left, rect.top, rect.right, std::min(rect.bottom, rect.top + rows * tab_row_height - 1));
}

void DrawerControl::invalidate_tab_row() {
  if (!window || !is_visible()) return;
  window->rect_invalidate(tab_row_rect());
}

void DrawerControl::tab_invalidate(int i) {
  DrawerFolder* folder = folder_at(i);
  if (!folder || !window || !is_visible()) return;
  Rect r = folder->tab_rect;
  r.offset(-scroll, 0);
  r.intersect(tab_row_rect());
  if (!r.is_empty()) window->rect_invalidate(r);
}

bool DrawerControl::tab_row_contains(const Point& p) {
  Point at = p;
  map_point(at);
  return tab_row_rect().contains(at);
}

void DrawerControl::folder_groups_show(bool show) {
  // While the drawer itself isn't shown, every group is hidden, whatever the caller asks for.
  bool open = show && is_shown();
  for (int i = 0; i < folders.count; ++i) {
    GroupboxControl* group = folders.at(i)->group;
    if (group) group->hidden_set(!(open && i == current));
  }
}
