// UnicodeGrid (unicode_map.h): candidates, filter, geometry, drawing and
// input of the Unicode map's character grid.
#include <algorithm>
#include <cstdio>

#include "qx/core/charset_names.h"
#include "qx/core/numeric.h"
#include "qx/forms/unicode_map.h"
#include "qx/system/busy_state.h"
#include "qx/system/sound.h"
#include "qx/window/canvas.h"
#include "qx/window/font_data.h"
#include "qx/window/font_faces.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/keyboard_input.h"

namespace {

// The cell frame's colour.
constexpr uint32_t unicode_cell_frame_color = 0xC0C0C0;
constexpr uint32_t unicode_cell_text_color = 0x000000;
constexpr uint32_t unicode_grid_ground_color = 0xFFFFFF;

// The widest character line and code lines a cell must hold.
constexpr wchar_t widest_char_sample[] = L"\x5B57";
constexpr char widest_hex_sample[] = "FFFF";
constexpr char widest_decimal_sample[] = "65535";

}  // namespace

// ---- candidates and filter ----

bool unicode_candidate_allowed(int code) {
  return code >= unicode_first_printable && code <= 0xFFFF &&
         !(code >= unicode_surrogate_first && code <= unicode_surrogate_last);
}

// A null ranges pointer selects the two fixed spans; otherwise x is a range's first code and y its
// count, so Point(65, 3) adds 65, 66 and 67. Codes are added in the order of the ranges, and
// overlapping ranges add a code twice.
void unicode_candidates_build(const Throng<Point>* ranges, std::vector<uint16_t>& out) {
  out.clear();
  if (!ranges) {
    out.reserve(unicode_candidate_count_all);
    for (int c = unicode_first_printable; c <= unicode_span1_last; ++c) out.push_back(static_cast<uint16_t>(c));
    for (int c = unicode_span2_first; c <= unicode_span2_last; ++c) out.push_back(static_cast<uint16_t>(c));
    return;
  }
  for (const Point& r : *ranges) {
    // The sum is taken in long long, so a large first plus count can't wrap. A negative first
    // moves the start but not the end: first -2 with count 5 tries 0, 1 and 2. The stop at 0xFFFF
    // keeps the cast to 16 bits lossless.
    long long first = r.x, count = r.y;
    for (long long c = std::max(0LL, first); c < first + count && c <= 0xFFFF; ++c)
      if (unicode_candidate_allowed(static_cast<int>(c))) out.push_back(static_cast<uint16_t>(c));
  }
}

// The result holds indexes into chars, not codes. With a selection the order is by block and then
// by place in chars, so it need not follow the code order. A character that lies in no block is
// shown only while there is no selection, and blocks past the end of a short selection count as
// not selected.
void unicode_filter_apply(const std::vector<uint16_t>& chars, const std::vector<bool>* selected,
                          std::vector<int>& visible) {
  visible.clear();
  if (!selected) {
    for (size_t i = 0; i < chars.size(); ++i) visible.push_back(static_cast<int>(i));
    return;
  }
  for (int b = 0; b < UNICODE_BLOCK_COUNT && b < static_cast<int>(selected->size()); ++b) {
    if (!(*selected)[b]) continue;
    const UnicodeBlock* block = unicode_block_entry(b);
    for (size_t i = 0; i < chars.size(); ++i)
      if (chars[i] >= block->first && chars[i] <= block->last) visible.push_back(static_cast<int>(i));
  }
}

// The first table entry that holds the code wins; -1 means that no block does.
int unicode_block_of(int code) {
  for (int b = 0; b < UNICODE_BLOCK_COUNT; ++b) {
    const UnicodeBlock* block = unicode_block_entry(b);
    if (code >= block->first && code <= block->last) return b;
  }
  return -1;
}

// The bounds are written in upper-case hex without padding, so a block from 0x80 to 0xFF ends in "
// (80-FF)". An index without an entry gives an empty text.
String unicode_block_text(int i) {
  const UnicodeBlock* block = unicode_block_entry(i);
  if (!block) return String();
  char tail[32];
  std::snprintf(tail, sizeof tail, " (%X-%X)", block->first, block->last);
  String text(block->name);
  text.append(tail);
  return text;
}

bool unicode_is_combining(wchar_t c) {
  WORD type = 0;
  // A failed query counts as not combining, so cell_draw then puts out the character without a
  // base in front.
  if (!GetStringTypeW(CT_CTYPE3, &c, 1, &type)) return false;
  // A precomposed letter (U+00C0 and on) is reported non-spacing as well,
  // for its diacritic; it is a letter of its own width all the same.
  return (type & C3_NONSPACING) != 0 && (type & C3_ALPHA) == 0;
}

// ---- the grid ----

UnicodeGrid::UnicodeGrid() {
  kind = control_kind_composite;
  // A double click collects the character.
  flags |= control_wants_double_clicks;
  subcontrol_add(&scrollbar);
  scrollbar.vertical_set(true);
  scrollbar.line_step = 1;
  font_face.assign(font_face_installed(unicode_grid_face_first) ? unicode_grid_face_first
                                                                 : unicode_grid_face_fallback);
}

UnicodeGrid::~UnicodeGrid() {
  // The scrollbar is a member and is destroyed after this body, so its ties to the grid and the
  // window are cut first.
  scrollbar.owner_detach();
  scrollbar.detach_window();
}

void UnicodeGrid::chars_build() {
  begin_wait_cursor();
  ranges.clear();
  // Stays false when the font can't be selected or its ranges can't be read. The grid then offers
  // the full spans instead of nothing.
  bool have_ranges = false;
  if (present_only) {
    if (ranges_source) {
      have_ranges = ranges_source(*this, ranges);
    } else {
      // Outside a paint the window holds no DC: the screen's answers for
      // the same font.
      Canvas* canvas = window && window->hdc ? static_cast<Canvas*>(window) : &screen_canvas;
      if (canvas->hdc) {
        FontData* f = canvas->font_select(char_font());
        have_ranges = f && canvas->font_unicode_ranges(ranges, nullptr);
        // The restore pairs with a successful select, so it is skipped when no font was selected.
        if (f) canvas->font_restore();
      }
    }
  }
  unicode_candidates_build(present_only && have_ranges ? &ranges : nullptr, chars);
  end_wait_cursor();
  // chars now has new contents, and the indexes in visible refer to the old ones until this call
  // rebuilds them.
  filter_apply();
}

// Takes a ready list in place of chars_build. Order and duplicates are kept, codes that can't be
// shown are dropped, and the block filter still applies.
void UnicodeGrid::chars_set(const std::vector<uint16_t>& given) {
  chars.clear();
  for (uint16_t c : given)
    if (unicode_candidate_allowed(c)) chars.push_back(c);
  filter_apply();
}

// Must run after each change of chars or of the filter's selection, because visible holds indexes
// into chars. The focus is a cell position, not a character: if its number still exists it stays
// there, though the cell may now show another character; otherwise it is cleared.
void UnicodeGrid::filter_apply() {
  begin_wait_cursor();
  std::vector<bool> selected;
  if (filter) {
    // The vector starts all false, so a block the filter list has no entry for is hidden.
    selected.resize(UNICODE_BLOCK_COUNT);
    for (int b = 0; b < UNICODE_BLOCK_COUNT && b < filter->count(); ++b) selected[b] = filter->is_entry_selected(b);
  }
  unicode_filter_apply(chars, filter ? &selected : nullptr, visible);
  end_wait_cursor();
  if (focus_number() >= visible_count()) focus_col = focus_row = unicode_grid_none;
  hover_col = hover_row = unicode_grid_none;
  // Pulls the top row back if there are fewer rows now. It returns early when the row is
  // unchanged, so the bar and the picture are still refreshed below.
  first_row_set(first_row);
  scrollbar_update();
  invalidate();
}

// Two lookups: the cell number picks an index in visible, and that picks the code in chars. A
// number outside the visible cells gives -1.
int UnicodeGrid::cell_char(int n) const {
  return n >= 0 && n < visible_count() ? chars[static_cast<size_t>(visible[static_cast<size_t>(n)])] : -1;
}

// Searches the filtered cells from the start, so a duplicate gives its first cell and a character
// hidden by the filter gives -1.
int UnicodeGrid::char_cell(int code) const {
  for (int n = 0; n < visible_count(); ++n)
    if (cell_char(n) == code) return n;
  return -1;
}

// Looks through all the cells because their order need not be the code order. With equal codes the
// earlier cell is kept.
int UnicodeGrid::lowest_cell_in(int first, int last) const {
  int found = -1, found_code = 0;
  for (int n = 0; n < visible_count(); ++n) {
    const int code = cell_char(n);
    if (code < first || code > last) continue;
    if (found < 0 || code < found_code) {
      found = n;
      found_code = code;
    }
  }
  return found;
}

// Rounds up so that a part-filled row counts: 33 characters in 16 columns give (33 + 15) / 16 = 3.
// Before the columns are computed the count may be 0, and the test avoids a division by zero.
int UnicodeGrid::row_count() const { return columns > 0 ? (visible_count() + columns - 1) / columns : 0; }

// Row 2, column 3 of 16 columns is cell 35. The number depends on columns, so it must be read
// before they change.
int UnicodeGrid::focus_number() const {
  if (focus_col == unicode_grid_none || focus_row == unicode_grid_none) return -1;
  return focus_row * columns + focus_col;
}

// Clamps to the existing cells and scrolls no further than needed. With 10 whole rows in view from
// row 0, a focus in row 12 makes row 3 the top one. columns must be above zero once there are
// cells.
void UnicodeGrid::focus_number_set(int n) {
  if (visible_count() == 0) {
    focus_col = focus_row = unicode_grid_none;
    invalidate();
    return;
  }
  n = std::clamp(n, 0, visible_count() - 1);
  focus_col = n % columns;
  focus_row = n / columns;
  if (focus_row < first_row)
    first_row_set(focus_row);
  else if (focus_row >= first_row + rows_visible)
    first_row_set(focus_row - rows_visible + 1);
  invalidate();
}

// Returns false and leaves the focus alone when the filter hides the character.
bool UnicodeGrid::focus_char_set(int code) {
  int n = char_cell(code);
  if (n < 0) return false;
  focus_number_set(n);
  return true;
}

void UnicodeGrid::first_row_set(int row) {
  row = std::min(row, row_count() - rows_visible);
  // The lower limit comes last: 3 rows in a view of 10 give an upper limit of -7, which this lifts
  // to 0.
  row = std::max(row, 0);
  if (row == first_row) return;
  first_row = row;
  scrollbar_update();
  invalidate();
}

// A font size that isn't positive falls back to the control font's size before scaling. code_font
// does the same with its own scale, and both use the grid's face.
FontSpec UnicodeGrid::char_font() const {
  double size = font.size > 0 ? font.size : control_font_spec().size;
  return FontSpec(font_face.c_str(), size * unicode_grid_font_scale);
}

FontSpec UnicodeGrid::code_font() const {
  double size = font.size > 0 ? font.size : control_font_spec().size;
  return FontSpec(font_face.c_str(), size * unicode_grid_code_scale);
}

// ---- geometry ----

void UnicodeGrid::metrics_compute(Canvas* canvas) {
  // These sizes stand in when there is no device context or a font can't be selected, so the
  // layout below still gets usable numbers.
  int char_width = 8, code_width = 0;
  char_line_height = 16;
  code_line_height = 10;
  if (canvas && canvas->hdc) {
    if (FontData* f = canvas->font_select(char_font())) {
      char_line_height = std::max(1, static_cast<int>(f->height));
      char_width = canvas->text_width_w(widest_char_sample, 1);
      canvas->font_restore();
    }
    if (FontData* f = canvas->font_select(code_font())) {
      code_line_height = std::max(1, static_cast<int>(f->height));
      if (show_hex) code_width = std::max(code_width, canvas->text_width(widest_hex_sample, 4));
      if (show_decimal) code_width = std::max(code_width, canvas->text_width(widest_decimal_sample, 5));
      canvas->font_restore();
    }
  }
  int codes = (show_hex ? 1 : 0) + (show_decimal ? 1 : 0);
  int half_gap = window ? window->gap_pixels_font() / 2 : 2;
  // The cell is as wide as the wider of the character and code samples, plus the gap. This width
  // sets the number of columns; the drawn cells then share out the inner width and may be wider.
  cell_width = std::max(1, half_gap + std::max(char_width, code_width));
  // Each code line shown adds its height: a character line of 40 with two code lines of 12 gives
  // 64.
  cell_height = std::max(1, char_line_height + codes * code_line_height);
  // inner must be set before this. The lower limit of 2 columns also keeps later divisions by
  // columns valid. rows_visible counts whole rows, and draw may add a cut one below them.
  columns = std::max(2, (inner.width() + 1) / cell_width);
  rows_visible = std::max(1, inner.height() / cell_height);
}

// Walks the columns with the same stepper settings as draw, so that a point falls in the cell
// painted there even where the widths differ. Points outside inner and places after the last
// character give -1.
int UnicodeGrid::hit_test(int x, int y) {
  if (x < inner.left || x > inner.right || y < inner.top || y > inner.bottom) return -1;
  RationalStepper stepper;
  stepper.set(inner.width(), columns);
  int left = inner.left, column = -1;
  for (int c = 0; c < columns; ++c) {
    int right = left + stepper.step();
    if (x < right) {
      column = c;
      break;
    }
    left = right;
  }
  if (column < 0) return -1;
  // With cells 64 high and row 5 at the top, a point 130 below the upper edge is in row 130 / 64 +
  // 5 = 7.
  int row = (y - inner.top) / cell_height + first_row;
  int n = row * columns + column;
  return n < visible_count() ? n : -1;
}

// Computes the move without making it; -1 means that the key isn't for the grid. Without a focus
// the move starts from cell 0, so the right arrow goes to cell 1.
int UnicodeGrid::key_target(int key, int modifiers) const {
  if (modifiers & input_modifier_mask) return -1;
  int n = focus_number();
  if (n < 0) n = 0;
  int target;
  switch (key) {
    case key_page_up: target = n - rows_visible * columns; break;
    case key_page_down: target = n + rows_visible * columns; break;
    case key_arrow_up: target = n - columns; break;
    case key_arrow_down: target = n + columns; break;
    case key_arrow_left: target = n - 1; break;
    case key_arrow_right: target = n + 1; break;
    default: return -1;
  }
  if (visible_count() == 0) return -1;
  // Moves past either end stop at the first or last cell: up from cell 3 of 16 columns gives -13,
  // which becomes 0.
  return std::clamp(target, 0, visible_count() - 1);
}

void UnicodeGrid::client_rect_calc() {
  Control::client_rect_calc();
  if (!window) return;
  int bar_width = scrollbar_width_get();
  Rect area(rect.left + padding, rect.top + padding, rect.right - padding, rect.bottom - padding);
  // Edges are inclusive, hence the + 1: an area ending at 199 with a bar 16 wide puts the bar at
  // 184 to 199 and the inner area's end at 183.
  Rect bar(area.right - bar_width + 1, area.top, area.right, area.bottom);
  inner = Rect(area.left, area.top, bar.left - 1, area.bottom);
  scrollbar.rect_set(bar);
  // Read as a number before metrics_compute changes columns. Cell 35 is row 2, column 3 of 16, but
  // row 3, column 5 of 10.
  int focus = focus_number();
  metrics_compute(window);
  first_row_set(first_row);
  // New columns: the focus keeps its character and stays in view.
  if (focus >= 0) focus_number_set(focus);
  scrollbar_update();
}

void UnicodeGrid::metrics_update(int options) {
  Control::metrics_update(options);
  // A hidden grid is left alone here, since show_after computes the layout when it appears.
  if (window && is_shown()) client_rect_calc();
}

void UnicodeGrid::show_after(bool showing) {
  Control::show_after(showing);
  if (showing) client_rect_calc();
}

void UnicodeGrid::scrollbar_update() {
  // While this is set scroll_notify ignores the bar, so a notice sent during configure can't
  // scroll the grid again.
  bar_updating = true;
  scrollbar.configure(0, std::max(0, row_count() - 1), std::max(1, rows_visible), first_row);
  bar_updating = false;
  scrollbar.shown_set(is_visible());
}

void UnicodeGrid::window_set_after() { scrollbar.window_set(window); }

void UnicodeGrid::subcontrols_register() { scrollbar.subcontrols_register_all(); }

void UnicodeGrid::scroll_notify(ControlArg bar, ControlArg value) {
  if (bar == reinterpret_cast<ControlArg>(&scrollbar) && !bar_updating) first_row_set(static_cast<int>(value));
}

bool UnicodeGrid::wheel(int x, int y, double delta) { return scrollbar.wheel(x, y, delta); }

// ---- drawing ----

void UnicodeGrid::draw(Canvas& canvas) {
  background_fill_rect(canvas, 0, nullptr);
  canvas.rect_fill(inner, unicode_grid_ground_color);
  canvas.bk_transparent_set(true);
  canvas.text_color_set(unicode_cell_text_color);
  if (visible.empty()) {
    if (!empty_text.is_empty() && canvas.font_select(char_font())) {
      Rect r = inner;
      r.left += padding + 2;
      r.top += padding + 2;
      canvas.text_draw_lines(r, empty_text.c_str(), 0);
      canvas.font_restore();
    }
    return;
  }
  RationalStepper stepper;
  // The <= admits one row more than fits whole, to fill the space left at the bottom: from row 4
  // with 10 whole rows, rows 4 to 14 are tried.
  for (int row = first_row; row < row_count() && row - first_row <= rows_visible; ++row) {
    // Restarted for each row, so the rounding falls alike and the columns line up.
    stepper.set(inner.width(), columns);
    int left = inner.left;
    int top = inner.top + (row - first_row) * cell_height;
    if (top > inner.bottom) break;
    // The last row is cut at the grid's edge.
    int bottom = std::min(top + cell_height - 1, inner.bottom);
    for (int c = 0; c < columns; ++c) {
      int right = left + stepper.step();
      int n = row * columns + c;
      // Ends one pixel before the next cell starts, as the edges are inclusive. Places after the
      // last character keep the ground colour.
      if (n < visible_count()) cell_draw(canvas, n, Rect(left, top, right - 1, bottom));
      left = right;
    }
  }
}

void UnicodeGrid::cell_draw(Canvas& canvas, int n, const Rect& cell) {
  int column = n % columns, row = n / columns;
  // The focus colour wins over the hover colour when both fall on one cell.
  if (column == focus_col && row == focus_row)
    canvas.rect_fill(cell, unicode_grid_focus_color);
  else if (column == hover_col && row == hover_row)
    canvas.rect_fill(cell, unicode_grid_hover_color);
  canvas.rect_border_fill(cell, unicode_cell_frame_color, 1);
  wchar_t text[4];
  int length = 0;
  wchar_t c = static_cast<wchar_t>(cell_char(n));
  int shift = 0;
  if (unicode_is_combining(c)) {
    // A combining mark needs a base to sit on, so a blank figure space goes first. U+0360 and
    // U+0361 span two letters and get two.
    text[length++] = unicode_figure_space;
    if (c == 0x0360 || c == 0x0361) text[length++] = unicode_figure_space;
  }
  text[length++] = c;
  if (canvas.font_select(char_font())) {
    if (length == 1) {
      ABC abc{};
      // A negative A width means that the glyph starts left of its origin. Moving it right by that
      // amount, 3 for -3, keeps it from reaching out of place. If the widths can't be had, the
      // shift stays 0.
      if (GetCharABCWidthsW(canvas.hdc, c, c, &abc) && abc.abcA < 0) shift = -abc.abcA;
    }
    int width = canvas.text_width_w(text, length);
    int x = cell.left + (cell.width() - width) / 2 + shift;
    canvas.text_out_w(x, cell.top, text, &cell, 0, length);
    canvas.font_restore();
  }
  if (!show_hex && !show_decimal) return;
  if (!canvas.font_select(code_font())) return;
  // The codes start below the character line, in the height metrics_compute reserved for them.
  int y = cell.top + char_line_height;
  char code[16];
  if (show_hex) {
    std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(c));
    Rect line(cell.left, y, cell.right, std::min(y + code_line_height - 1, cell.bottom));
    // In a row cut at the bottom the line may start below the cell's edge; the rectangle is then
    // empty and is skipped.
    if (!line.is_empty()) canvas.text_draw(line, code, text_center_horizontal);
    // Moves on only if the hex line is shown, so a lone decimal line takes the first place.
    y += code_line_height;
  }
  if (show_decimal) {
    std::snprintf(code, sizeof code, "%d", static_cast<int>(c));
    Rect line(cell.left, y, cell.right, std::min(y + code_line_height - 1, cell.bottom));
    if (!line.is_empty()) canvas.text_draw(line, code, text_center_horizontal);
  }
  canvas.font_restore();
}

// ---- input ----

bool UnicodeGrid::key_down(int key, int modifiers) {
  int target = key_target(key, modifiers);
  if (target < 0) return false;
  focus_number_set(target);
  return true;
}

bool UnicodeGrid::mouse_left_down(int x, int y, int keys) {
  focus_set(true);
  int n = hit_test(x, y);
  // A click beside the cells still takes the keyboard focus but leaves the focused cell as it was.
  if (n >= 0) focus_number_set(n);
  return true;
}

bool UnicodeGrid::mouse_left_double(int x, int y, int keys) {
  int n = hit_test(x, y);
  if (n < 0 || !map) return false;
  if (keys & input_modifier_mask) {
    sound_play_error();
    return true;
  }
  focus_number_set(n);
  // The grid itself decides the target: the favourites grid inserts into the favourites' edit box,
  // any other into the characters' one.
  map->char_insert(this == &map->favorites_grid ? map->favorites_edit : map->chars_edit, cell_char(n));
  return true;
}

bool UnicodeGrid::mouse_right_click(int x, int y, int keys) {
  int n = hit_test(x, y);
  if (n < 0 || !map) return false;
  // The focus moves first, so the cell marked while the menu runs is the one it acts on.
  focus_number_set(n);
  map->menu_run(*this, cell_char(n), x, y);
  return true;
}

bool UnicodeGrid::mouse_move(int x, int y, int keys) {
  int n = hit_test(x, y);
  int col = n < 0 ? unicode_grid_none : n % columns;
  int row = n < 0 ? unicode_grid_none : n / columns;
  // Repaints only when the pointer enters another cell or leaves the cells, not on every move.
  if (col != hover_col || row != hover_row) {
    hover_col = col;
    hover_row = row;
    invalidate();
  }
  return false;
}

void UnicodeGrid::mouse_leave() {
  // Testing the column is enough, because column and row are set to none together.
  if (hover_col == unicode_grid_none) return;
  hover_col = hover_row = unicode_grid_none;
  invalidate();
}
