// TableControl: column widths (set, measured, derived from weights, fitted
// into the control, restored from text), the divider width and the row
// height.
#include <algorithm>
#include <cmath>
#include <vector>

#include "qx/controls/form_window.h"
#include "qx/core/numeric.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_list_editor.h"
#include "qx/stdcontrols/table_settings.h"
#include "qx/system/display_metrics.h"
#include "qx/window/font_data.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/window_settings.h"

namespace {

// Stands in when the divider width setting is zero or negative, so a table in a window still gets
// a divider.
constexpr double kDividerWidthDefault = 0.25;

// Width-helper flags.
constexpr int WIDTH_NO_REFRESH = 0x2;
// Read by column_widths_update only: once the columns have their widths, the room left over is
// spread among them.
constexpr int WIDTH_DISTRIBUTE = 0x4;
constexpr int WIDTH_NO_SORT_ROOM = 0x20;
constexpr int WIDTH_NO_EDITOR_BUTTONS = 0x40;
// Makes fit_column_widths give up, leaving the widths as they are, unless there is at least one
// pixel to hand out.
constexpr int WIDTH_NO_SHRINK = 0x80;
constexpr int WIDTH_NO_SCROLL = 0x100;
// Travels in the same flag word as the WIDTH_ values, so its bit must stay distinct from theirs.
constexpr int FIT_NEGATIVE_TO_ZERO = 0x1;

}  // namespace

// Changes the stored width only. Callers refresh the layout themselves, which lets a loop set many
// columns and refresh once.
bool TableControl::column_width_set(int column, int width) {
  if (!is_valid_column(column)) return false;
  columns_[column]->width = std::max(TABLE_COLUMN_WIDTH_MIN, width);
  return true;
}

// A cached width wins over everything else; without a window there are no settings or scale to
// read, so a fixed 4 is given.
int TableControl::grid_width() {
  if (grid_width_cache != TABLE_GRID_WIDTH_NONE) return grid_width_cache;
  if (!window) return 4;
  double setting = window_setting_double(setting_table_divider_width);
  if (setting <= 0.0) setting = kDividerWidthDefault;
  double font_size = window_setting_double(setting_control_font_size);
  // Rounding up keeps a thin divider from vanishing: 0.25 with a font size setting of 1000 at
  // scale 1 gives 3.75, hence 4 pixels.
  return static_cast<int>(std::ceil(setting * font_size * window_scale_x() * 0.015));
}

int TableControl::cell_margin_pixels() { return units_to_pixels_int(cell_margin, window); }

// Hidden columns add neither width nor divider. With widths 50, 80 (hidden) and 30 and a divider
// of 4, column 2 starts at 54.
int TableControl::column_left(int column) {
  if (!is_valid_column(column)) return -1;
  int divider = grid_width();
  int left = 0;
  for (int c = 0; c < column; ++c) {
    if (!columns_[c]->is_hidden()) left += columns_[c]->width + divider;
  }
  return left;
}

// The last pixel inside the column, divider excluded: a left edge of 54 and a width of 30 give 83.
int TableControl::column_right(int column) {
  if (!is_valid_column(column)) return -1;
  return column_left(column) + columns_[column]->width - 1;
}

int TableControl::columns_total_width() const {
  int total = 0;
  for (auto& col : columns_) {
    if (!col->is_hidden()) total += col->width;
  }
  return total;
}

int TableControl::visible_column_count() const {
  int n = 0;
  for (auto& col : columns_) n += !col->is_hidden();
  return n;
}

int TableControl::grid_total_width() { return columns_total_width() + grid_width() * visible_column_count(); }

// Counts a divider for hidden columns too, so it exceeds grid_total_width by one divider for each
// hidden column.
int TableControl::content_width() { return columns_total_width() + grid_width() * column_count(); }

// Walks all the rows, so its cost grows with the table. The result is bare text width; callers add
// the cell margins. An open edit in the focused cell of this column is ended before anything is
// measured.
int TableControl::widest_cell_width(int column) {
  if (!window || !is_valid_column(column) || !columns_[column]->has_text_width()) return 0;
  if (is_editing(focus_row, column)) edit_end(true);
  FontData* font = font_select(*window);
  if (!font) return 0;
  HDC dc = window->hdc_get();
  int widest = 0;
  String text;
  for (int r = 0; r < row_count(); ++r) {
    if (store_.row_hidden(r)) continue;
    // A control held by the cell is measured by its own text, and the text in the store is then
    // ignored.
    Control* held = cell_control(r, column);
    if (held) {
      text = held->text_get();
      widest = std::max(widest, font->text_width(text.c_str(), text.length));
      continue;
    }
    TableTextView view = store_.text(r, column);
    if (view.is_empty()) continue;
    int width = view.utf16 ? font->text_width_w(dc, view.units(), view.unit_count())
                           : font->text_width(view.bytes, view.size);
    widest = std::max(widest, width);
  }
  // Pairs with font_select above; a new exit from the loop must still pass through here.
  window->font_restore();
  return widest;
}

// Derived from the header alone, never from the cells. A header of 60 with a line height of 16
// gives 80, or 64 with WIDTH_NO_SORT_ROOM or for a checkbox column.
int TableControl::column_best_width_get(int column, int width_flags) {
  const TableColumn* col = this->column(column);
  if (!col) return TABLE_COLUMN_WIDTH_MIN;
  int width = header_width_preferred(column) + 4;
  if (!(width_flags & WIDTH_NO_SORT_ROOM) && !col->is_checkbox()) width += line_height_get();
  return std::max(TABLE_COLUMN_WIDTH_MIN, width);
}

namespace {

// The widest a column gets from its weight: half the work area of the
// window's monitor (of the primary monitor outside a window).
int ratio_width_limit(TableControl& table) {
  if (!table.window) return primary_monitor_width() / 2;
  Rect r;
  table.window_rect(r);
  Rect area = monitor_work_area_for_rect(r);
  return (area.right - area.left + 1) / 2;  // inclusive rectangle
}

// The limit comes in as a parameter so that a loop over columns looks the monitor up once. A best
// width of 80 with weight 1.5 gives 120. The minimum is applied last and so wins over the limit.
int ratio_width_within(TableControl& table, int column, int limit) {
  const TableColumn* col = table.column(column);
  if (!col) return TABLE_COLUMN_WIDTH_MIN;
  int width = static_cast<int>(table.column_best_width_get(column, 0) * col->width_weight);
  return std::max(TABLE_COLUMN_WIDTH_MIN, std::min(width, limit));
}

}  // namespace

int TableControl::column_ratio_width(int column) {
  if (!this->column(column)) return TABLE_COLUMN_WIDTH_MIN;
  return ratio_width_within(*this, column, ratio_width_limit(*this));
}

bool TableControl::column_ratio_width_apply(int column) {
  if (!is_valid_column(column)) return false;
  // Columns added since columns_add_begin are skipped but reported as done; columns_add_end gives
  // them their widths in one pass.
  if (columns_deferred_from_ >= 0 && column >= columns_deferred_from_) return true;
  columns_[column]->width = column_ratio_width(column);
  return true;
}

void TableControl::columns_add_begin() {
  // A second begin keeps the first start. Pairs are not counted, so the first columns_add_end
  // closes them all.
  if (columns_deferred_from_ < 0) columns_deferred_from_ = column_count();
}

void TableControl::columns_add_end() {
  int first = columns_deferred_from_;
  columns_deferred_from_ = -1;
  // Covers an end without a begin, and a begin after which no column was added.
  if (first < 0 || first >= column_count()) return;
  int limit = ratio_width_limit(*this);
  for (int c = first; c < column_count(); ++c) columns_[c]->width = ratio_width_within(*this, c, limit);
}

bool TableControl::measure_column_width(int column, int width_flags) {
  if (!is_valid_column(column)) return false;
  const TableColumn& col = *columns_[column];
  // Step 1: the widest shown cell with its margins.
  int width = std::max(0, widest_cell_width(column)) + 2 * cell_margin_pixels();
  // Step 2: room for the editor's buttons.
  if (!(width_flags & WIDTH_NO_EDITOR_BUTTONS)) {
    const TableListEditorHooks& hooks = table_list_editor_hooks();
    Control* editor = list_editor_or_model(col);
    if (editor && hooks.buttons_width) width += hooks.buttons_width(editor);
    if (col.flags & COLUMN_FILE_PATH) width += row_height;
  }
  // Step 3: within the control, and at least the header's width.
  if (window && client_width() > 0) width = std::min(width, client_width() - grid_width() + 1);
  // Applied after the cap, so the header wins: with a client width of 300 and a divider of 4 the
  // cap is 297, yet a header needing 320 makes the column 320.
  width = std::max(width, column_best_width_get(column, width_flags & WIDTH_NO_SORT_ROOM));
  // Step 4.
  column_width_set(column, width);
  if (!(width_flags & WIDTH_NO_REFRESH)) {
    scroll_into_view(-1, column, 0);
    layout_refresh(0);
  }
  return true;
}

// Fits to the header, not to the cells; measure_column_width is the one that looks at the
// contents. An invalid column is turned away by column_width_set.
bool TableControl::fit_column_width(int column, int width_flags) {
  if (!column_width_set(column, column_best_width_get(column, width_flags))) return false;
  if (!(width_flags & WIDTH_NO_SCROLL)) scroll_into_view(-1, column, 0);
  if (!(width_flags & WIDTH_NO_REFRESH)) layout_refresh(0);
  return true;
}

bool TableControl::fit_all_columns(int width_flags) {
  if (!window) return false;
  // The refresh is held back for each column so that the layout is redone once, after the loop.
  for (int c = 0; c < column_count(); ++c) fit_column_width(c, width_flags | WIDTH_NO_REFRESH);
  if (!(width_flags & WIDTH_NO_REFRESH)) layout_refresh(8);
  return true;
}

bool TableControl::column_widths_update(int width_flags) {
  if (!window) return false;
  // Without rows there are no cells to measure, so the weights decide.
  if (row_count() == 0) {
    column_widths_from_ratios(WIDTH_NO_REFRESH);
  } else {
    for (int c = 0; c < column_count(); ++c) {
      measure_column_width(c, (width_flags & (WIDTH_NO_SORT_ROOM | WIDTH_NO_EDITOR_BUTTONS)) | WIDTH_NO_REFRESH);
    }
  }
  // Mode 3 starts from the widths just set, and WIDTH_NO_SHRINK limits the step to handing out
  // spare room.
  if (width_flags & WIDTH_DISTRIBUTE) fit_column_widths(3, WIDTH_NO_SHRINK | WIDTH_NO_REFRESH);
  if (!(width_flags & WIDTH_NO_REFRESH)) layout_refresh(width_flags);
  return true;
}

void TableControl::column_widths_from_ratios(int width_flags) {
  for (int c = 0; c < column_count(); ++c) column_ratio_width_apply(c);
  if (!(width_flags & WIDTH_NO_REFRESH)) layout_refresh(0);
}

void TableControl::column_widths_restore(const String& text) {
  std::vector<int> numbers;
  struct Sink {
    std::vector<int>* out;
    void add(int v) { out->push_back(v); }
  } sink{&numbers};
  // The sink collects the numbers as they are found; text without any falls back to the weights.
  if (text.extract_ints(sink) == 0) {
    column_widths_from_ratios(0);
    return;
  }
  // Another count leaves the widths: the state loading derives them from
  // the weights when the saved count does not match.
  if (static_cast<int>(numbers.size()) != column_count()) return;
  for (int c = 0; c < column_count(); ++c) columns_[c]->width = std::max(TABLE_RESTORED_WIDTH_MIN, numbers[c]);
}

// The mode picks the starting widths: 1 from weights, 2 and 5 from headers, 3 the current ones, 4
// from cells and headers. With 400 pixels available and widths of 100, 120 and 150 in mode 3, the
// 30 left over are shared out and the columns total 400.
bool TableControl::fit_column_widths(int mode, int width_flags) {
  int n = column_count();
  if (mode == 0 || !is_shown() || n == 0) return false;
  int available = client_width() + 1 - n * grid_width();
  if (available <= 0) return false;
  // Step 1: each column's natural width.
  std::vector<int> natural(n);
  int sum = 0;
  for (int c = 0; c < n; ++c) {
    switch (mode) {
      case 1: natural[c] = column_ratio_width(c); break;
      case 2:
      case 5: natural[c] = column_best_width_get(c, 0); break;
      case 3: natural[c] = columns_[c]->width; break;
      case 4:
        natural[c] = std::max(widest_cell_width(c) + 2 * cell_margin_pixels(), column_best_width_get(c, 0));
        break;
      default: natural[c] = columns_[c]->width; break;
    }
    sum += natural[c];
  }
  // Steps 2 and 3: what is left to spread.
  int extra = mode == 4 ? available : available - sum;
  // The widths already fill the room exactly; nothing is written and the caller gets false.
  if (extra == 0) return false;
  if ((width_flags & WIDTH_NO_SHRINK) && extra < 1) return false;
  // Columns that are too wide together then keep their natural widths instead of being narrowed.
  if ((width_flags & FIT_NEGATIVE_TO_ZERO) && extra < 0) extra = 0;
  // Steps 4 and 5: integer steps that add up exactly.
  RationalStepper stepper;
  // Mode 5 adds nothing: columns take their header widths, though the checks on the leftover room
  // above still apply.
  stepper.set(mode == 5 ? 0 : extra, n);
  for (int c = 0; c < n; ++c) {
    int step = stepper.step();
    // In mode 4 the step is an equal share of the whole room, and a column whose contents need
    // more keeps its natural width, so the total may exceed the room.
    column_width_set(c, mode == 4 ? std::max(natural[c], step) : natural[c] + step);
  }
  if (!(width_flags & WIDTH_NO_REFRESH)) layout_refresh(width_flags);
  return true;
}

// ---- rows' look ----

bool TableControl::row_dividers_shown() const {
  // Mode 0 is off, 1 follows the window setting, and other values are on.
  if (row_divider_mode == 0) return false;
  if (row_divider_mode == 1) return window_setting_bool(setting_row_dividers);
  return true;
}

bool TableControl::alt_rows_shown() const {
  if (alt_rows_mode == 0) return false;
  if (alt_rows_mode == 1) return window_setting_bool(setting_alternating_rows);
  return true;
}

void TableControl::row_height_update() {
  int line = line_height_get();
  double scale = window ? window_scale_x() : 1.0;
  // A shown divider is at least one pixel: a line height of 16 gives 0.6, rounded to 1, and 40
  // gives 1.5, rounded to 2.
  row_divider_height = row_dividers_shown() ? std::max(1, static_cast<int>(std::lround(line * 0.0375))) : 0;
  row_height = std::max(4, static_cast<int>(std::ceil(scale)) + window_setting_int(setting_table_padding_y) + line +
                               row_divider_height);
}

void TableControl::grid_mode_set(int mode) {
  if (row_divider_mode == mode) return;
  row_divider_mode = mode;
  // The height depends on the mode just stored, and the layout and the scrolling to the focus row
  // need the new height, so this order matters.
  row_height_update();
  layout_refresh(0);
  scroll_into_view(focus_row, -1, 0);
  invalidate();
}
