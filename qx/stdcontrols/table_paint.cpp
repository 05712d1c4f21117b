// TableControl: painting the table (background, alternating rows, cells by
// type and state, row and column dividers with their focus colours, the
// empty-table message). Only the rows on screen are visited and no cell is
// measured; texts are drawn from the store's views without copies.
#include <algorithm>
#include <cmath>
#include <string>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/table_cell_pictures.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_settings.h"
#include "qx/window/canvas.h"
#include "qx/window/glyph_pictures.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_settings.h"

namespace {

// Defaults of the drawing's settings.
constexpr double kOddRowBrightnessDefault = 0.95;
// Used by columns_paint when the setting lies outside 1 to 5.
constexpr int kDividerStyleDefault = 4;  // dome

// Colour elements of the drawing.
enum : int {
  element_disabled_bg = 8,
  element_disabled_fg = 9,
  element_focus_bg = 13,
  element_focus_fg = 14,
  element_hot_bg = 21,
  element_hot_fg = 22,
  element_divider_x = 60,
  element_divider_y = 61,
  element_divider_focus_x = 62,
  element_divider_focus_y = 63,
  element_selected_bg = 69,
  element_selected_fg = 70,
  element_table_meter_bg = 79,
  element_table_meter_fg = 80,
};

// Table flags of the drawing.
constexpr uint32_t TABLE_DRAWN_FOCUSED = 0x400;
constexpr uint32_t TABLE_NO_FOCUS_ROW_DIVIDERS = 0x20000;
constexpr uint32_t TABLE_NO_FOCUS_COLUMN_DIVIDERS = 0x40000;
// Tested against a column's flags, not the table's. It lets a hook draw the cell in place of the
// code here.
constexpr uint32_t COLUMN_DRAW_HOOK = 0x2000;

// Passed negated to Color::lightened, which darkens the divider colours of a disabled table.
constexpr double kDisabledDividerDarkening = 0.15;
constexpr double kCheckboxInteriorLightening = 0.13;
constexpr double kEmptyTextFade = 0.66;

uint32_t element_color(int element) { return control_element_color(element).value; }

// The state of a cell: its background (none without one) and text colour.
struct CellState {
  // While false, cell_paint fills nothing and the table's background or the darker odd row stays
  // visible behind the text.
  bool filled = false;
  uint32_t background = 0;
  uint32_t text = 0;
};

// A cell's text as the table shows it on its single line: a password as one
// '*' per stored character, each line break (CR LF counting once) as one
// space. The same for 8-bit and UTF-16 texts: the system draws a line
// break as a box.
template <class UNIT>
std::basic_string<UNIT> shown_line(const UNIT* text, int count, bool password) {
  if (password) return std::basic_string<UNIT>(static_cast<size_t>(count), UNIT('*'));
  std::basic_string<UNIT> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    UNIT c = text[i];
    if (c == UNIT('\r') || c == UNIT('\n')) {
      out += UNIT(' ');
      // Skips the LF of a CR LF pair, so "a", CR, LF, "b" becomes "a b" with one space. An LF
      // followed by a CR gives two.
      if (c == UNIT('\r') && i + 1 < count && text[i + 1] == UNIT('\n')) ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// Whether a UTF-16 text must be rewritten before it is drawn (a password or a
// line break); the others are drawn from the store's view as they are.
bool needs_shown_line(const wchar_t* text, int count, bool password) {
  if (password) return true;
  for (int i = 0; i < count; ++i)
    if (text[i] == L'\r' || text[i] == L'\n') return true;
  return false;
}

// The decimal number a glyph cell's text starts with (0 without one).
int paint_view_number(const TableTextView& view) {
  int number = 0;
  int count = view.utf16 ? view.unit_count() : view.size;
  // The limit stops the reading before the number can overflow: a sixth digit is still taken, so
  // the result is at most 999999. A text such as "12ab" gives 12.
  for (int i = 0; i < count && number < 100000; ++i) {
    int c = view.utf16 ? static_cast<int>(view.units()[i]) : static_cast<unsigned char>(view.bytes[i]);
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

// Values that stay the same for one drawing. draw fills them once, so that the cells need not look
// them up again.
struct TablePaintContext {
  Canvas* canvas = nullptr;
  bool focused = false;
  bool disabled = false;
  bool column_dividers = false;
  int divider = 0;
  // The window's scale rounded up to whole pixels; columns_paint takes it off the right side of
  // each cell.
  int scale = 1;
  uint32_t table_text = 0;
  uint32_t table_background = 0;
  // A display position, not a row index, and -1 without a valid focus row.
  int focus_position = -1;
};

void TableControl::draw(Canvas& canvas) {
  // Step 1: the background, offset by the scroll so that textures move
  // with the rows.
  Point offset(scroll_x, top_row * row_height);
  uint32_t edges = window_setting_bool(setting_black_control_edge) ? edge_black : 0;
  // This return and the next come before painting_ is set, so neither leaves the flag on.
  if (!background_fill(canvas, rect, edges, &offset)) return;
  // Step 2.
  if (drawing_suspended) return;
  painting_ = true;
  // Step 3.
  if (alt_rows_shown()) odd_rows_paint(canvas);
  // Step 4.
  canvas.clip_push_intersect(inner_rect);
  font_select(canvas);
  // Three quarters of the row height in whole pixels: a row of 20 gives a box of 15. Set before
  // the columns are painted, as the checkbox cells read it.
  checkbox_width = checkbox_height = row_height * 3 / 4;
  TablePaintContext context;
  context.canvas = &canvas;
  context.disabled = (flags & control_disabled) != 0;
  // The table flag gives the focused look even when the table does not have the focus.
  context.focused = has_focus() || (table_flags & TABLE_DRAWN_FOCUSED);
  context.column_dividers = column_dividers_shown();
  context.divider = grid_width();
  // Rounded up, so a scale of 1.25 gives 2; without a window it is 1.
  context.scale = static_cast<int>(std::ceil(window ? window_scale_x() : 1.0));
  context.table_text = element_color(text_element);
  context.table_background = element_color(background_element);
  context.focus_position = is_valid_row(focus_row) ? physical_row(focus_row) : -1;
  // Step 5.
  columns_paint(context);
  // Step 6.
  if (row_count() == 0 && !(flags & control_disabled) && empty_text.length) empty_text_paint(canvas, context);
  // Step 7.
  canvas.font_restore();
  // The clip was pushed before the font was selected, so it is taken back after the font.
  canvas.clip_pop();
  painting_ = false;
}

void TableControl::odd_rows_paint(Canvas& canvas) {
  Surface* surface = background_element_get();
  if (!surface) return;
  double brightness = window_setting_double(setting_odd_row_brightness);
  // Zero or a negative setting stands for the default of 0.95.
  if (brightness <= 0.0) brightness = kOddRowBrightnessDefault;
  Rect area = rows_area();
  // Ends the darker band with the last column when the columns are narrower than the rows area.
  int right = std::min(area.right, inner_rect.left - scroll_x + grid_total_width() - 1);
  // The same shift that draw gives the background, so a texture in the darker rows lines up with
  // the one around them. It is taken back after the loop, because the surface belongs to the
  // background element and outlives this drawing.
  surface->offsetx += scroll_x;
  surface->offsety += top_row * row_height;
  int last = top_row + rows_shown();
  for (int position = top_row; position < last; ++position) {
    // Goes by the display position, so the bands keep alternating whatever rows are shown there,
    // for example after sorting.
    if (!(position & 1)) continue;
    int y = rows_top() + (position - top_row) * row_height;
    canvas.surface_fill(Rect(area.left, y, right, y + row_height - row_divider_height - 1), *surface, brightness);
  }
  surface->offsetx -= scroll_x;
  surface->offsety -= top_row * row_height;
}

// Works column by column from the left, with x as the left edge of the current one. Within a
// column it paints the cells and the row dividers below them, then the vertical divider at the
// column's right.
void TableControl::columns_paint(TablePaintContext& context) {
  Canvas& canvas = *context.canvas;
  uint32_t divider_x = element_color(element_divider_x);
  uint32_t divider_y = element_color(element_divider_y);
  if (context.disabled) {
    divider_x = Color(divider_x).lightened(-kDisabledDividerDarkening).value;
    divider_y = Color(divider_y).lightened(-kDisabledDividerDarkening).value;
  }
  int style = window_setting_int(setting_divider_style);
  if (style < 1 || style > 5) style = kDividerStyleDefault;
  bool focus_rows = !(table_flags & TABLE_NO_FOCUS_ROW_DIVIDERS) && !context.disabled;
  // Without rows no column divider gets the focus colour.
  bool focus_columns = !(table_flags & TABLE_NO_FOCUS_COLUMN_DIVIDERS) && !context.disabled && row_count() > 0;
  int x = inner_rect.left - scroll_x;
  int last = top_row + rows_shown();
  int previous_visible = -1;
  for (int c = 0; c < column_count(); ++c) {
    TableColumn& col = *columns_[c];
    // A hidden column is skipped before x advances, so it takes neither width nor a divider.
    if (col.is_hidden()) continue;
    // Columns further right would begin outside the visible area.
    if (x > inner_rect.right) break;
    for (int position = top_row; position < last; ++position) {
      int row = row_at_position(position);
      // The range of positions can reach past the last row, where row_at_position gives a negative
      // index.
      if (row < 0 || is_row_hidden(row)) continue;
      int y = rows_top() + (position - top_row) * row_height;
      // Rect edges are inclusive. With a row height of 20, a divider of 1 and y at 100, the cell
      // covers 100 to 118 and the divider takes 119.
      Rect cell(x, y, x + col.width - context.scale, y + row_height - row_divider_height - 1);
      cell_paint(context, cell, row, c);
      if (row_dividers_shown() && row_divider_height > 0 && position < top_row + full_rows_visible) {
        // Each divider lies at the bottom of its row, so two of them frame the focus row: with the
        // focus at position 5, the ones below positions 4 and 5.
        bool beside_focus = position == context.focus_position || position == context.focus_position - 1;
        // With column dividers shown, the band also runs under the vertical divider, which is
        // painted after it. Otherwise it would leave a gap there.
        int band_right = x + col.width - 1 + (context.column_dividers ? context.divider : 0);
        canvas.rect_fill(Rect(x, y + row_height - row_divider_height, band_right, y + row_height - 1),
                         focus_rows && beside_focus && context.focus_position >= 0
                             ? element_color(element_divider_focus_x)
                             : divider_x);
      }
    }
    x += col.width;
    if (context.divider > 0) {
      // Without column dividers the line is still drawn, but ends with the header.
      int bottom = context.column_dividers ? inner_rect.bottom : inner_rect.top + header_height - 1;
      // The next visible column, to know whether the divider borders the focus column.
      int next = c + 1;
      while (next < column_count() && columns_[next]->is_hidden()) ++next;
      // The divider is the right edge of column c and the left edge of the next visible one. With
      // the focus in column 2 and column 1 hidden, the divider after column 0 is coloured too.
      bool by_focus = focus_columns && focus_column >= 0 && (c == focus_column || next == focus_column);
      canvas.face_style_fill(Rect(x, inner_rect.top, x + context.divider - 1, bottom), style,
                             by_focus ? element_color(element_divider_focus_y) : divider_y, 0);
    }
    x += context.divider;
    previous_visible = c;
  }
  (void)previous_visible;
}

// The state colours of a cell (see the order in the drawing's description).
static CellState cell_state(TableControl& t, const TablePaintContext& context, int row, int column) {
  CellState state;
  const TableColumn& col = *t.column(column);
  uint32_t cell_flags = t.store().flags(row, column);
  uint32_t row_color = t.row(row).text_color();
  // A value of 0x1000000 or more does not fit a 24-bit colour and means that the row has none of
  // its own. The table's text colour is used then.
  state.text = row_color < 0x1000000 ? row_color : context.table_text;
  // Sets both colours together, so a state's text colour replaces the row's own.
  auto set = [&state](int background, int text) {
    state.filled = true;
    state.background = element_color(background);
    state.text = element_color(text);
  };
  // In mode 1 the focus row is the selection; in mode 2 each row carries its own mark.
  bool selected = (t.selection_mode == 1 && row == t.focus_row) || (t.selection_mode == 2 && t.row(row).selected());
  if ((col.type == table_column_text || col.type == table_column_integer) && (cell_flags & CELL_SELECTED))
    selected = true;
  bool box_or_glyph = col.type == table_column_checkbox || col.type == table_column_glyph;
  // The first state that applies wins: disabled, then focused, then selected, then hot. A selected
  // cell under the mouse therefore keeps the selection colours. The focus colours are given to
  // checkbox and glyph cells alone.
  if (context.disabled || (cell_flags & CELL_DISABLED) || (col.flags & COLUMN_DISABLED_LOOK))
    set(element_disabled_bg, element_disabled_fg);
  else if (context.focused && box_or_glyph && row == t.focus_row && column == t.focus_column)
    set(element_focus_bg, element_focus_fg);
  else if (selected)
    set(element_selected_bg, element_selected_fg);
  else if (row == t.hot_row && column == t.hot_column)
    set(element_hot_bg, element_hot_fg);
  return state;
}

// A checkbox cell: the picture square (with COLUMN_PICTURES), then the box
// centred in the space left, its interior lightened.
static void table_checkbox_cell_paint(TableControl& t, const TablePaintContext& context, const CellState& state,
                                const Rect& cell, int row, int column) {
  Canvas& canvas = *context.canvas;
  const TableColumn& col = *t.column(column);
  // Starts from the state's background when the cell has one, so the box's interior stays close to
  // the colour around it.
  Color interior(state.filled ? state.background : context.table_background);
  interior = interior.lightened(kCheckboxInteriorLightening);
  // A hook that returns true has drawn the whole cell, picture square included.
  if ((col.flags & COLUMN_DRAW_HOOK) &&
      t.checkbox_draw_hook(canvas, cell, row, column, state.text, interior.value))
    return;
  // A picture square at the left narrows the box's space by a row height.
  Rect space = cell;
  if (col.flags & COLUMN_PICTURES) {
    uint32_t picture_flags = t.store().flags(row, column) & CELL_PICTURE;
    // The call returns the width it used, and the box is centred in what remains.
    space.left += table_cell_square_draw(canvas, cell, picture_flags, t.store().value(row, column), t.row_height,
                                         state.text);
  }
  Rect box(0, 0, t.checkbox_width - 1, t.checkbox_height - 1);
  box.center_on(Point((space.left + space.right) / 2, (space.top + space.bottom) / 2));
  check_box_draw(canvas, box, interior.value, state.text, t.is_cell_checked(row, column) ? glyph_checked : 0);
}

// The early returns set the layers: the draw hook may replace the whole cell, then come the
// state's background, the meter, the picture square and last the text. Checkbox and glyph cells
// leave after their own drawing.
void TableControl::cell_paint(TablePaintContext& context, const Rect& cell, int row, int column) {
  Canvas& canvas = *context.canvas;
  TableColumn& col = *columns_[column];
  if (col.type == table_column_control) return;  // the held controls draw themselves
  if ((col.flags & COLUMN_DRAW_HOOK) && cell_draw_hook(canvas, cell, row, column)) return;
  CellState state = cell_state(*this, context, row, column);
  Rect filled = cell;
  // Without column dividers the fill also covers the gap to the next column, so the colour of a
  // selected row runs on without stripes.
  if (!context.column_dividers) filled.right += context.divider;
  if (state.filled) canvas.rect_fill(filled, state.background);
  if (col.type == table_column_checkbox) {
    table_checkbox_cell_paint(*this, context, state, cell, row, column);
    return;
  }
  if (col.type == table_column_glyph) {
    table_glyph_cell_draw(canvas, cell, paint_view_number(store_.text(row, column)), state.text);
    return;
  }
  uint32_t cell_flags = store_.flags(row, column);
  TableTextView view = store_.text(row, column);
  Rect text_rect = cell;
  std::string number;
  if (col.type == table_column_integer) {
    intptr_t value = store_.value(row, column);
    // A blank number shows no text, but the state's background is already painted.
    if (value == TABLE_INT_BLANK) return;
    number = std::to_string(static_cast<int>(value));
  } else if (cell_flags & CELL_METER) {
    float fraction = TableCell(this, row, column).meter();
    if (fraction > 0.0f) {
      canvas.rect_fill(cell, element_color(element_table_meter_bg));
      // The filled part in whole pixels: a cell 80 wide with a fraction of 0.25 gets 20. The right
      // edge below is one less because it is inclusive, and a width of 0 draws no bar.
      int width = static_cast<int>(std::lround(cell.width() * static_cast<double>(fraction)));
      if (width > 0) canvas.rect_fill(Rect(cell.left, cell.top, cell.left + width - 1, cell.bottom),
                                      element_color(element_table_meter_fg));
    }
  }
  if (col.type == table_column_text) {
    // Moves the start of the text by the width that the picture or glyph takes.
    text_rect.left += table_cell_square_draw(canvas, cell, cell_flags & (CELL_PICTURE | CELL_GLYPH),
                                             store_.value(row, column), row_height, state.text);
  }
  // Tested after the meter and the picture, so a cell without text still shows them. Integer cells
  // draw from number and pass.
  if (col.type != table_column_integer && view.is_empty()) return;
  // The text: single-line, vertically centred, by the column's alignment.
  int margin = cell_margin_pixels();
  unsigned text_flags = text_center_vertical;
  if (col.flags & COLUMN_CENTRED) text_flags |= text_center_horizontal;
  else if (col.flags & COLUMN_RIGHT_ALIGNED) {
    // The margin goes to the side the text is aligned to; centred text gets none.
    text_flags |= text_align_right;
    text_rect.right -= margin;
  } else {
    text_rect.left += margin;
  }
  // The heavier font is selected only when the table's font is not bold already. The same variable
  // decides on the restore at the end, so the two calls stay paired.
  bool bold = (cell_flags & CELL_MARKED) && !(font.style & font_style_bold);
  if (bold) {
    FontSpec heavy = font;
    heavy.style |= font_style_bold;
    canvas.font_select(heavy);
  }
  uint32_t before = canvas.text_color_set(state.text);
  if (col.type == table_column_integer) {
    canvas.text_draw(text_rect, number.c_str(), text_flags, static_cast<int>(number.size()));
  } else if (view.utf16) {
    bool password = (col.flags & COLUMN_PASSWORD) != 0;
    // An ordinary UTF-16 text is drawn straight from the store's view; a copy is made just for
    // passwords and line breaks.
    if (needs_shown_line(view.units(), view.unit_count(), password)) {
      std::wstring shown = shown_line(view.units(), view.unit_count(), password);
      canvas.text_draw_w(text_rect, shown.c_str(), text_flags, static_cast<int>(shown.size()));
    } else {
      canvas.text_draw_w(text_rect, view.units(), text_flags, view.unit_count());
    }
  } else {
    // 8-bit texts go through shown_line without that test.
    std::string shown = shown_line(view.bytes, view.size, (col.flags & COLUMN_PASSWORD) != 0);
    canvas.text_draw(text_rect, shown.c_str(), text_flags, static_cast<int>(shown.size()));
  }
  canvas.text_color_set(before);
  if (bold) canvas.font_restore();
}

void TableControl::empty_text_paint(Canvas& canvas, TablePaintContext& context) {
  Surface* surface = background_element_get();
  // The text is faded toward the average colour of the background surface, or toward the plain
  // table background when there is no surface.
  Color background(surface ? surface->average_color() : context.table_background);
  Color faded = Color(context.table_text).mix(background, kEmptyTextFade);
  uint32_t before = canvas.text_color_set(faded.value);
  Rect area = rows_area();
  unsigned text_flags = text_center_vertical | text_center_horizontal;
  // The flag tells which encoding empty_text holds, and so which of the two drawing calls can read
  // it.
  if (empty_text_utf16) {
    canvas.text_draw_lines_w(area, empty_text.c_str_w(), text_flags);
  } else {
    canvas.text_draw_lines(area, empty_text.c_str(), text_flags);
  }
  canvas.text_color_set(before);
}
