// TableControl: scrolling by rows and pixels, the scroll bars, the wheel,
// placing the subcontrols (headers and controls held in cells) and hot
// tracking of cells.
#include <algorithm>
#include <climits>
#include <cmath>

#include <windows.h>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_list_editor.h"
#include "qx/window/window_settings.h"

namespace {

// Flags of scrolled().
constexpr int SCROLLED_NO_REPAINT = 0x1;
constexpr int SCROLLED_NO_BARS = 0x2;
constexpr int SCROLLED_NO_PLACE = 0x4;
constexpr int SCROLLED_NO_HOT = 0x40;
// Flags of top_row_set and scroll_to_position.
constexpr int TOP_ROW_NO_CLAMP = 0x8;
constexpr int SCROLL_CENTRE = 0x80;
constexpr int SCROLL_CENTRE_ONLY_HIDDEN = 0x100;
// What a moved scroll bar passes on.
constexpr int BAR_TOP_ROW_FLAGS = SCROLLED_NO_BARS | TOP_ROW_NO_CLAMP;
// layout_refresh flags.
constexpr int LAYOUT_SCROLL_FOCUS_COLUMN = 0x8;
constexpr int LAYOUT_NO_CLAMP = 0x10;
constexpr int LAYOUT_FOCUS_COLUMN_FLAGS = 71;
// The rectangle of a control held in a cell that is off screen.
const Rect kOffScreen(-1, -1, -2, -2);

}  // namespace

// ---- the top row and the horizontal position ----

bool TableControl::top_row_set(int position, int scroll_flags) {
  // Stops where the last page is full: 100 visible rows with 20 fitting give a largest top row of
  // 80.
  if (!(scroll_flags & TOP_ROW_NO_CLAMP))
    position = std::clamp(position, 0, std::max(0, visible_row_count - full_rows_visible));
  // Applies to unclamped positions too. Position 0 is let through even with no visible rows, so an
  // empty table can return to the top.
  if (position < 0 || (position > 0 && position >= visible_row_count) || position == top_row) return false;
  top_row = position;
  scrolled(scroll_flags);
  return true;
}

bool TableControl::scroll_x_set(int x, int scroll_flags) {
  // Only the lower bound is kept here; the upper one is left to scroll_x_clamp.
  x = std::max(0, x);
  if (x == scroll_x) return false;
  scroll_x = x;
  scrolled(scroll_flags);
  return true;
}

void TableControl::scroll_x_clamp(int scroll_flags) {
  int content = column_count() > 0 ? grid_total_width() - grid_width() : 0;
  if (scroll_x > content) {
    scroll_x = std::max(0, content);
    scrolled(scroll_flags);
  }
}

bool TableControl::scroll_home(int scroll_flags) {
  // The horizontal move runs first and its result is saved, so the || below cannot skip either
  // direction.
  bool moved = scroll_x_set(0, scroll_flags);
  return top_row_set(0, scroll_flags) || moved;
}

// ---- bringing cells into view ----

bool TableControl::scroll_to_position(int position, int scroll_flags) {
  if (position < 0 || position >= row_count()) return false;
  // The centring flags are used up here; the rest travel on to top_row_set and scrolled.
  int passed = scroll_flags & ~(SCROLL_CENTRE | SCROLL_CENTRE_ONLY_HIDDEN);
  if (scroll_flags & SCROLL_CENTRE) {
    if ((scroll_flags & SCROLL_CENTRE_ONLY_HIDDEN) && is_position_fully_visible(position)) return false;
    // With 10 full rows, position 50 gives a top row of 45. The clamp in top_row_set handles
    // positions near either end.
    return top_row_set(position - full_rows_visible / 2, passed);
  }
  if (position < top_row) return top_row_set(position, passed);
  // Scrolls just far enough: position 30 with 10 full rows gives top row 21, which shows 21 to 30.
  if (position >= top_row + full_rows_visible) return top_row_set(position - full_rows_visible + 1, passed);
  return false;
}

bool TableControl::scroll_to_row(int row, int scroll_flags) {
  if (!is_valid_row(row)) return false;
  return scroll_to_position(physical_row(row), scroll_flags);
}

bool TableControl::scroll_to_column(int column, int scroll_flags) {
  if (!is_valid_column(column)) return false;
  int left = column_left(column), right = column_right(column);
  int view = client_width(), divider = grid_width();
  // A column cut off on the left or wider than the view is aligned by its left edge. Otherwise its
  // right edge is brought in: right 500, divider 1 and view 300 give scroll_x 201.
  if (left < scroll_x || right + divider - left > view) scroll_x_set(left, scroll_flags);
  else if (scroll_x < right + divider - view) scroll_x_set(right + divider - view, scroll_flags);
  return true;
}

bool TableControl::scroll_to_cell(int row, int column, int scroll_flags) {
  bool moved = scroll_to_row(row, scroll_flags);
  return scroll_to_column(column, scroll_flags) || moved;
}

void TableControl::scroll_into_view(int row, int column, int scroll_flags) {
  if (row >= 0) scroll_to_row(row, scroll_flags);
  if (column >= 0) scroll_to_column(column, scroll_flags);
}

// ---- the scroll bars and the wheel ----

void TableControl::scrollbars_make() {
  if (vertical_bar_) return;
  vertical_bar_ = std::make_unique<ScrollbarControl>();
  horizontal_bar_ = std::make_unique<ScrollbarControl>();
  horizontal_bar_->vertical_set(false);
  // Until the first layout measures the columns the bar spans 0 .. 10000,
  // stepping by a tenth of that.
  horizontal_bar_->range_set(horizontal_range_min, horizontal_range_max);
  horizontal_bar_->page_step_get();
  subcontrol_add(vertical_bar_.get());
  subcontrol_add(horizontal_bar_.get());
}

void TableControl::update_scrollbars() {
  if (!vertical_bar_ || updating_bars_) return;
  // Setting the bars can call back into scroll_notify, which ignores calls while this is set.
  // Without it the table would scroll in response to its own update.
  updating_bars_ = true;
  vertical_bar_->configure(0, std::max(0, visible_row_count - 1), std::max(1, static_cast<int>(full_rows_visible)),
                           top_row);
  vertical_bar_->page_step_get();
  int content = column_count() > 0 ? std::max(0, grid_total_width() - grid_width()) : 0;
  int width = client_width();
  horizontal_bar_->range_set(0, content);
  // A view 400 wide steps by 50 per line and 400 per page. The minimum of 1 keeps the steps above
  // zero in a very narrow view.
  horizontal_bar_->line_step = std::max(1, width / 8);
  horizontal_bar_->page_step = std::max(1, width);
  horizontal_bar_->value = std::clamp(static_cast<int>(scroll_x), 0, content);
  updating_bars_ = false;
  top_row_reapply();
}

bool TableControl::editor_list_open() const {
  const TableListEditorHooks& hooks = table_list_editor_hooks();
  if (!hooks.dropdown_open) return false;
  if (cell_editor_ && hooks.dropdown_open(cell_editor_.get())) return true;
  Control* focused = active_child;
  // The cell editor may also be the active child; the comparison avoids asking it twice.
  return focused && focused != cell_editor_.get() && hooks.dropdown_open(focused);
}

void TableControl::scroll_notify(ControlArg bar, ControlArg value) {
  if (updating_bars_) return;
  Control* source = reinterpret_cast<Control*>(bar);
  // While an editor's list is open the table must not scroll under it, so the bars are set back to
  // the current position.
  if (editor_list_open()) {
    update_scrollbars();
    return;
  }
  if (source == vertical_bar_.get()) {
    // The bar already shows this value, so it is not updated again. It is not clamped either,
    // since the bar's range runs to the last visible row and not just to the last full page.
    top_row_set(static_cast<int>(value), BAR_TOP_ROW_FLAGS);
  } else if (source == horizontal_bar_.get() && !border_dragging()) {
    scroll_x_set(static_cast<int>(value), 0);
  }
}

bool TableControl::wheel(int x, int y, double delta) {
  if (!is_visible_enabled() || !vertical_bar_) return false;
  Point p(x, y);
  Control* focused = active_leaf();
  // The focused control gets the wheel only with the pointer over it. After that comes the
  // horizontal bar under the same condition, and the vertical bar takes the rest.
  if (focused && focused != this && focused->contains_point(p)) return focused->wheel(x, y, delta);
  if (horizontal_bar_->is_visible() && horizontal_bar_->contains_point(p)) return horizontal_bar_->wheel(x, y, delta);
  return vertical_bar_->wheel(x, y, delta);
}

// ---- the layout operations ----

void TableControl::layout_refresh(int layout_flags) {
  if (!is_visible()) return;
  // The value 71 is 1 + 2 + 4 + 64, the four SCROLLED_NO flags together, so these two calls only
  // move scroll_x. The single scrolled(0) at the end then does the work once.
  if (layout_flags & LAYOUT_SCROLL_FOCUS_COLUMN) scroll_to_column(focus_column, LAYOUT_FOCUS_COLUMN_FLAGS);
  if (!(layout_flags & LAYOUT_NO_CLAMP)) scroll_x_clamp(LAYOUT_FOCUS_COLUMN_FLAGS);
  scrolled(0);
}

void TableControl::scrolled(int scroll_flags) {
  // Each flag switches off one step, and 0 runs them all. The repaint is requested last, after
  // controls and bars have settled.
  if (!(scroll_flags & SCROLLED_NO_PLACE)) subcontrols_place();
  if (!(scroll_flags & SCROLLED_NO_BARS)) update_scrollbars();
  if (!(scroll_flags & SCROLLED_NO_HOT)) hot_cell_update();
  if (!(scroll_flags & SCROLLED_NO_REPAINT)) invalidate();
}

// ---- placing the subcontrols ----

void TableControl::subcontrols_place() {
  if (!is_visible()) return;
  int divider = grid_width();
  int scale = static_cast<int>(std::ceil(window ? window_scale_x() : 1.0));
  // Step 1: the headers.
  int x = inner_rect.left - scroll_x;
  // INT_MIN marks a column that gets no place in this pass; step 2 sends its controls off screen.
  std::vector<int> left(column_count(), INT_MIN);
  for (int c = 0; c < column_count(); ++c) {
    TableColumn& col = *columns_[c];
    // x does not advance here, so hidden columns take no room, and once x is past the right edge
    // the remaining columns are left out as well.
    if (col.is_hidden() || x > inner_rect.right) {
      if (ButtonControl* header = col.header.made()) header->hidden_set(true);
      continue;
    }
    // A column placed for the first time gets its button now.
    ButtonControl* header = header_button(c);
    left[c] = x;
    header->place_auto_height(x, inner_rect.top, x + col.width - 1);
    header->clip_set(inner_rect, this);
    header->hidden_set(false);
    header->shown_set(true);
    x += col.width + divider;
  }
  // Step 2: controls held in cells, only on the rows that can change: those
  // on screen now and those the last placement put there.
  std::vector<Control*> placed;
  for (Control* old : placed_controls_) {
    // The list holds plain pointers from the last pass, and controls may have been deleted with
    // their rows since, so each is checked before use.
    if (control_is_alive(old)) old->rect_set(kOffScreen);
  }
  if (control_columns_ > 0) {
    int last = top_row + rows_shown();
    for (int position = top_row; position < last; ++position) {
      int row = row_at_position(position);
      ++rows_visited_;
      int y = rows_top() + (position - top_row) * row_height;
      for (int c = 0; c < column_count(); ++c) {
        Control* held = columns_[c]->type == table_column_control ? cell_control(row, c) : nullptr;
        if (!held) continue;
        // Also drops columns wholly left of the view: left -100, width 80 and scale 1 end at -21,
        // before an inner left of 0.
        if (left[c] == INT_MIN || left[c] + columns_[c]->width - scale < inner_rect.left) {
          held->rect_set(kOffScreen);
          continue;
        }
        held->rect_set(Rect(left[c], y, left[c] + columns_[c]->width - scale, y + row_height - row_divider_height - 1));
        held->clip_set(inner_rect, this);
        placed.push_back(held);
      }
    }
  }
  // Step 4: the row buttons after the last column.
  row_buttons_place(inner_rect.left - scroll_x + grid_total_width(), placed);
  // Row buttons are in this list as well, so the next pass clears both kinds from their old
  // places.
  placed_controls_.swap(placed);
  // Step 5.
  editor_place();
  hot_cell_update();
}

// ---- hot tracking ----

bool TableControl::hot_cell_set(int row, int column) {
  if (!window_setting_bool(setting_separate_hot)) return false;
  // Pointer moves within one cell end here, without a redraw.
  if (row == hot_row && column == hot_column) return true;
  // The old cell is cleared before the new one is checked, so moving to an invalid or read-only
  // text cell leaves none hot.
  hot_cell_clear();
  if (border_dragging() || !is_valid_cell(row, column)) return false;
  const TableColumn& col = *columns_[column];
  if (col.type == table_column_text && (col.flags & COLUMN_READ_ONLY)) return false;
  hot_row = row;
  hot_column = column;
  if (Control* held = cell_control(row, column)) held->mouse_inside_set(true);
  else redraw_cell(row, column);
  return true;
}

void TableControl::hot_cell_clear() {
  if (hot_row < 0 && hot_column < 0) return;
  int row = hot_row, column = hot_column;
  // Reset before the redraw, so that the old cell is no longer the hot one when it is painted; the
  // copies above still say which cell it was.
  hot_row = hot_column = -1;
  if (Control* held = cell_control(row, column)) held->mouse_inside_set(false);
  else redraw_cell(row, column);
}

bool TableControl::hot_cell_at_point(const Point& p) {
  int position, column;
  if (!cell_at_point(p, position, column)) {
    hot_cell_clear();
    return false;
  }
  // The hit test yields a display position, while the hot cell is kept by row index, so it is
  // translated first.
  return hot_cell_set(row_at_position(position), column);
}

void TableControl::hot_cell_update() {
  if (!is_visible_enabled() || !window || !window_setting_bool(setting_separate_hot)) return;
  POINT cursor;
  HWND handle = hwnd();
  // The pointer is read afresh because scrolling moves cells under a mouse that stays still. If
  // there is no window handle or a call fails, the hot cell stays as it is.
  if (!handle || !GetCursorPos(&cursor) || !ScreenToClient(handle, &cursor)) return;
  hot_cell_at_point(Point(cursor.x, cursor.y));
}
