// TableControl: the layout of the header row, the rows area, the scroll bars,
// the corner and the feature buttons; mapping points to cells and column
// borders; invalidating cells and rows.
#include <algorithm>
#include <climits>
#include <cmath>

#include "qx/controls/arrange_rows.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_settings.h"
#include "qx/window/window_base.h"
#include "qx/window/window_settings.h"

namespace {

// Feature-button flags read by the arrangement.
constexpr uint32_t FEATURE_FIXED_PREFERRED = 0x20;
constexpr uint32_t FEATURE_NEW_ROW = 0x10;
constexpr uint32_t FEATURE_HIDDEN = 0x400;
// The engine's flags for the feature area, and the hidden table's.
constexpr uint32_t FEATURE_AREA_ARRANGE = arrange_no_attach | arrange_no_vgap;
constexpr uint32_t FEATURE_AREA_ARRANGE_HIDDEN = FEATURE_AREA_ARRANGE | arrange_hidden;

}  // namespace

uint32_t TableControl::feature_arrange_flags(uint32_t button_flags) {
  uint32_t out = arrange_fixed | arrange_no_wrap | arrange_no_hgap;
  if (button_flags & FEATURE_FIXED_PREFERRED) out |= arrange_fixed_preferred;
  if (button_flags & FEATURE_NEW_ROW) out |= arrange_new_row;
  return out;
}

bool TableControl::column_dividers_shown() const {
  if (column_divider_mode == 0) return false;
  if (column_divider_mode == 2) return true;
  return window_setting_bool(setting_show_column_dividers);
}

// ---- regions ----

int TableControl::rows_top() const { return rect.top + padding + header_height; }

// Edges are inclusive throughout this layout, so a width is right - left + 1. The top edge lies
// below the header, while the other three come from inner_rect, which client_rect_calc must have
// set.
Rect TableControl::rows_area() const {
  return Rect(inner_rect.left, rows_top(), inner_rect.right, inner_rect.bottom);
}

// Near the end of the table fewer rows remain than fit. With 10 fitting, 25 visible rows and
// top_row 20, the result is 5; a top_row past the end gives 0 instead of a negative count.
int TableControl::rows_shown_full() const {
  return std::max(0, std::min(full_rows_visible, visible_row_count - top_row));
}

int TableControl::rows_shown() const {
  return std::max(0, std::min(partial_rows_visible, visible_row_count - top_row));
}

// The + 1 turns inclusive edges into a height. A remainder adds one cut-off row: 205 pixels at a
// row height of 20 give 10 full and 11 partial rows. The step is at least 1, so an unset row
// height cannot cause a division by zero.
void TableControl::rows_visible_calc() {
  int height = inner_rect.bottom - header_height - inner_rect.top + 1;
  int step = std::max(1, static_cast<int>(row_height));
  if (height < 0) height = 0;
  full_rows_visible = height / step;
  partial_rows_visible = full_rows_visible + (height % step ? 1 : 0);
}

int TableControl::feature_area_height() const {
  if (feature_buttons_.empty() || feature_buttons_hidden) return 0;
  ButtonControl* first = feature_buttons_[0].button.get();
  return first->height_preferred_get(0) * std::max(1, static_cast<int>(feature_button_rows));
}

void TableControl::header_height_update() {
  if (!columns_.empty()) header_height = header_button(0)->height_preferred_get(0);
  else header_height = line_height_get();
}

int TableControl::height_preferred_get(int) {
  if (!window) return 80;
  if (row_height <= 1) row_height_update();
  int height = visible_rows_minimum * row_height + header_height + 2 * padding;
  height += horizontal_bar_ ? horizontal_bar_->thickness_get() : scrollbar_height_get();
  height += feature_area_height();
  return height;
}

// ---- layout ----

void TableControl::client_rect_calc() {
  if (!is_shown() || rect.is_empty()) return;
  // Step 1: the heights.
  header_height_update();
  row_height_update();
  // Steps 2 to 4: the bars, the corner and the inner rectangle.
  int v = vertical_bar_ ? vertical_bar_->thickness_get() : 0;
  int h = horizontal_bar_ ? horizontal_bar_->thickness_get() : 0;
  int f = feature_area_height();
  // With rect.right 299 and a vertical bar 17 wide, the corner spans 283 to 299. A missing bar has
  // thickness 0, which puts left one past right and leaves the corner without width.
  corner_rect = Rect(rect.right - v + 1, rect.bottom - f - h + 1, rect.right, rect.bottom - f);
  inner_rect = Rect(rect.left + padding, rect.top + padding, rect.right - v - padding, rect.bottom - h - f - padding);
  // Steps 5 and 6.
  rows_visible_calc();
  // The limit is the content width less the inner width: content 500 in an inner area from 10 to
  // 309 gives 500 + 10 - 309 - 1 = 200. When columns shrink or the table widens, this pulls an
  // excessive scroll_x back.
  scroll_x = std::clamp(static_cast<int>(scroll_x), 0,
                        std::max(0, content_width() + inner_rect.left - inner_rect.right - 1));
  // Step 7: the bars and the corner control.
  if (vertical_bar_ && v > 0) {
    // A corner control takes the square where the bars meet, so the vertical bar stops above it;
    // without one the bar runs down to the feature area.
    int bottom = rect.bottom - f - (corner_control_ ? h : 0);
    vertical_bar_->rect_set(Rect(rect.right - v + 1, rect.top, rect.right, bottom));
  }
  if (horizontal_bar_ && h > 0)
    horizontal_bar_->rect_set(Rect(rect.left, rect.bottom - f - h + 1, rect.right - v, rect.bottom - f));
  if (corner_control_) corner_control_->rect_set(corner_rect);
  // Step 8: the feature buttons.
  if (!feature_buttons_.empty()) {
    if (feature_buttons_hidden) {
      for (FeatureButton& record : feature_buttons_) record.button->hidden_set(true);
    } else if (window) {
      ArrangeList list;
      for (FeatureButton& record : feature_buttons_) list.add(record.button.get(), feature_arrange_flags(record.flags));
      Rect area(rect.left, rect.bottom - f + 1, rect.right, rect.bottom);
      window->controls_arrange_rows_list(is_hidden() ? FEATURE_AREA_ARRANGE_HIDDEN : FEATURE_AREA_ARRANGE, list,
                                         area);
      for (FeatureButton& record : feature_buttons_) {
        record.button->hidden_set((record.flags & FEATURE_HIDDEN) || is_hidden());
        record.button->shown_set(true);
      }
    }
  }
  // Step 9: the editor's clip.
  if (Control* editor = open_editor()) editor->clip_set(inner_rect, this);
  // Step 10.
  subcontrols_place();
  update_scrollbars();
}

void TableControl::relayout() {
  if (!is_shown()) return;
  client_rect_calc();
  scroll_to_focus_row(1);
  invalidate();
}

// ---- cells and rows on screen ----

Rect TableControl::cell_rect(int row, int column) {
  if (!is_valid_row(row) || !is_valid_column(column) || is_row_hidden(row) || columns_[column]->is_hidden())
    return control_rect_empty();
  int position = physical_row(row);
  if (!is_position_on_screen(position)) return control_rect_empty();
  int x = inner_rect.left - scroll_x + column_left(column);
  // The scale is rounded up to whole pixels and taken off to get the inclusive right edge. At x 10
  // and width 100, scale 1.0 ends the cell at 109 and scale 1.5 at 108.
  int scale = static_cast<int>(std::ceil(window ? window_scale_x() : 1.0));
  int right = x + columns_[column]->width - scale;
  // A column partly scrolled out keeps its full rectangle, unclipped; the empty one is returned
  // when no part lies inside.
  if (right < inner_rect.left || x > inner_rect.right) return control_rect_empty();
  int y = rows_top() + (position - top_row) * row_height;
  return Rect(x, y, right, y + row_height - row_divider_height - 1);
}

// The offset counts from top_row, and partial_rows_visible as the bound admits a cut-off last row,
// whose rectangle may reach below the rows area. Whether a table row exists at that offset is not
// tested.
bool TableControl::row_rect_at_offset(int offset, Rect& out) {
  if (offset < 0 || offset >= partial_rows_visible) return false;
  Rect area = rows_area();
  int y = area.top + offset * row_height;
  out = Rect(area.left, y, area.right, y + row_height - 1);
  if (row_dividers_shown()) {
    out.top -= row_divider_height;
    out.bottom += row_divider_height;
  }
  return true;
}

bool TableControl::row_rect(int row, Rect& out) {
  if (!is_valid_row(row) || is_row_hidden(row)) return false;
  return row_rect_at_offset(physical_row(row) - top_row, out);
}

bool TableControl::point_in_rows_area(const Point& p) const {
  Rect area = rows_area();
  return p.x >= area.left && p.x <= area.right && p.y >= area.top && p.y <= area.bottom;
}

bool TableControl::point_in_editor(const Point& p) const {
  Control* editor = open_editor();
  return editor && editor->is_visible() && editor->contains_point(p);
}

// Finds the row by arithmetic and the column by a walk from the left. The position returned is the
// place in display order, not a row number, and both outputs are -1 whenever the result is null.
TableColumn* TableControl::cell_at_point(const Point& p, int& position, int& column) {
  position = column = -1;
  if (!point_in_rows_area(p) || row_height <= 0) return nullptr;
  // With rows_top 30, row height 20 and top_row 5, y 75 gives 45 / 20 = 2, hence position 7.
  int at = (p.y - rows_top()) / row_height + top_row;
  if (!is_position_on_screen(at) || at >= visible_row_count) return nullptr;
  int x = inner_rect.left - scroll_x;
  int divider = grid_width();
  for (int c = 0; c < column_count(); ++c) {
    TableColumn& col = *columns_[c];
    if (col.is_hidden()) continue;
    if (p.x >= x && p.x <= x + col.width - 1) {
      position = at;
      column = c;
      return &col;
    }
    // The divider belongs to neither neighbour, so a point on it matches no column and the result
    // is null.
    x += col.width + divider;
    if (x > inner_rect.right) break;
  }
  return nullptr;
}

// Unlike cell_at_point, this still finds the row for a point right of the last column or on a
// column divider, again as a display position.
int TableControl::row_at_point(const Point& p) {
  if (!point_in_rows_area(p) || row_height <= 0) return -1;
  int at = (p.y - rows_top()) / row_height + top_row;
  return is_position_on_screen(at) && at < visible_row_count ? at : -1;
}

TableColumn* TableControl::column_at_point(const Point& p, int& position) {
  int column;
  return cell_at_point(p, position, column);
}

int TableControl::header_at_point(const Point& p) {
  if (!is_visible()) return -1;
  for (int c = 0; c < column_count(); ++c) {
    ButtonControl* header = columns_[c]->header.made();
    if (!columns_[c]->is_hidden() && header && header->is_visible() && header->contains_point(p)) return c;
  }
  return -1;
}

// Returns the column whose right border is near the point, within the header strip.
int TableControl::column_border_at_point(const Point& p) {
  if (!window || !contains_point(p)) return -1;
  int divider = grid_width();
  // At 96 dpi the reach is 96 * 0.06 = 5.76, rounded down to 5 pixels on either side; a wide
  // divider raises it to half its own width.
  int tolerance = std::max(divider / 2, static_cast<int>(std::floor(window->dpi_x_scaled() * 0.06)));
  bool in_header = p.y >= inner_rect.top && p.y < inner_rect.top + header_height;
  int x = inner_rect.left + divider / 2 - scroll_x;
  for (int c = 0; c < column_count(); ++c) {
    if (columns_[c]->is_hidden()) continue;
    x += columns_[c]->width;
    // Borders are tried from the left, so when narrow columns put two within reach, the left one
    // wins.
    if (in_header && std::abs(p.x - x) <= tolerance) return c;
    x += divider;
  }
  return -1;
}

// ---- repainting ----

void TableControl::rect_invalidate(const Rect& r) {
  // Nothing is invalidated while painting_ is set, so drawing code cannot request another repaint
  // of the table through here.
  if (painting_ || !is_visible() || !window) return;
  Rect visible;
  clip_rect_get(visible);
  Rect cut(std::max(r.left, visible.left), std::max(r.top, visible.top), std::min(r.right, visible.right),
           std::min(r.bottom, visible.bottom));
  if (cut.is_empty()) return;
  if (WindowBase* target = paint_window()) target->rect_invalidate(cut);
}

void TableControl::redraw_cell(int row, int column) {
  Rect r = cell_rect(row, column);
  if (r.is_empty()) return;
  r.right += grid_width();
  rect_invalidate(r);
}

void TableControl::row_redraw(int row) {
  Rect r;
  if (row_rect(row, r)) rect_invalidate(r);
}

// ---- joining a window ----

void TableControl::window_set_children() {
  header_height_update();
  for (int c = 0; c < column_count(); ++c) {
    if (ButtonControl* header = columns_[c]->header.made()) header->window_set(window);
    if (window && columns_[c]->width < 1) fit_column_width(c, 0);
  }
  // The horizontal bar is used on the strength of this one test, so the two bars must exist
  // together.
  if (vertical_bar_) {
    vertical_bar_->window_set(window);
    vertical_bar_->id = 0;
    horizontal_bar_->window_set(window);
    horizontal_bar_->id = 1;
  }
  if (corner_control_) {
    corner_control_->window_set(window);
    corner_control_->id = 2;
  }
  if (!feature_buttons_.empty() && !feature_buttons_[0].button->window) {
    for (FeatureButton& record : feature_buttons_) record.button->window_set(window);
  }
  if (!feature_buttons_.empty() && window && feature_buttons_[0].button->line_height_get() == 0) {
    for (FeatureButton& record : feature_buttons_) record.button->metrics_update(0);
  }
  row_buttons_join();
}

void TableControl::metrics_update(int options) {
  Control::metrics_update(options);
  header_height_update();
}
