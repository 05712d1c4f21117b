// EditboxControl: the label, the layout steps with the two scroll bars,
// preferred sizes, scrolling, the multi-line and word-wrap switches, line
// spacing and tab stops (editbox.h).
#include <cmath>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/window/canvas.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/window_settings.h"

namespace {

constexpr double label_height_factor = 1.2;
constexpr double icon_picture_advance = 1.2;
constexpr double icon_glyph_inset = 0.1;
constexpr double preferred_width_units = 4.0;
constexpr int preferred_width_without_window = 30;

}  // namespace

// Points the layout at the window and font it measures with. layout_run and height_for_lines call
// this before they ask for any line height, since a stale font would give wrong sizes. The font is
// handed over only when it differs from the current one.
void EditboxControl::layout_attach() {
  if (!window) return;
  layout.canvas_set(window);
  if (!(layout.font == font)) layout.font_set(font);
}

// ---- the label ----

bool EditboxControl::label_shown() const {
  // One non-blank character is enough. A label made only of spaces, tabs or line ends counts as no
  // label, so label_height and label_width_get both give 0 for it and no room is reserved.
  for (int i = 0; i < label.length; ++i) {
    char c = label.data[i];
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t') return true;
  }
  return false;
}

int EditboxControl::label_height() {
  if (!label_shown()) return 0;
  // The fraction is cut off: a line height of 16 gives 19.2, so 19 pixels.
  return static_cast<int>(line_height * label_height_factor);
}

int EditboxControl::label_width_get() {
  if (!label_shown()) return 0;
  // A negative label_width means not yet measured. The zero returns below are not cached, so a box
  // asked before its window has a device context is measured properly on a later call.
  if (label_width >= 0) return label_width;
  if (!window || !window->hdc) return 0;
  if (!font_select(*window)) return 0;
  SIZE size{};
  GetTextExtentPoint32A(window->hdc, label.c_str(), label.length, &size);
  window->font_restore();
  label_width = size.cx;
  return label_width;
}

// The control's rectangle minus the label's share: a strip at the top with editbox_label_above,
// otherwise one at the left. layout_run starts from this result.
Rect EditboxControl::rect_less_label() {
  Rect r = rect;
  if (!label_shown()) return r;
  if (options & editbox_label_above)
    r.top += label_height();
  else
    r.left += label_width_get();
  return r;
}

// ---- layout ----

void EditboxControl::client_rect_calc() {
  // Without the automatic bar, or with a single line, one layout pass settles everything. The
  // other path may need two.
  if (!auto_vertical_scrollbar || !is_multi_line()) {
    layout_run();
    return;
  }
  auto_bar_layout();
  if (has_focus()) caret_update(false);
}

// The automatic vertical bar: away while the laid-out lines fit.
bool EditboxControl::auto_bar_layout() {
  // The first pass runs without the bar, so the text gets its full width. With 10 lines and room
  // for 8, the bit is cleared again and a second pass lays the text out beside the bar. The option
  // bit therefore holds the outcome of the last pass, not a lasting choice of the caller.
  options |= editbox_no_vertical_bar;
  if (!layout_run()) return false;
  int fit = fitting_lines();
  if (layout.line_count() <= fit) {
    // All lines fit, so a scroll offset left from a longer text or a smaller box must go, or the
    // first lines would stay hidden with no bar to reach them.
    layout.first_visible_line = 0;
    return true;
  }
  options &= ~editbox_no_vertical_bar;
  return layout_run();
}

int EditboxControl::fitting_lines() {
  int height = layout.line_height();
  if (height < 1) return 0;
  int n = text_rect.height() / height;
  // Whole lines only: a height of 100 with lines of 16 gives 6. A text area lower than one line
  // still counts as 1, so scrolling can advance; 0 is returned only when the layout has no usable
  // line height.
  return n < 1 ? 1 : n;
}

// Cuts the control's rectangle down step by step: label, header band, buttons and scroll bars,
// padding, margins, then the icon. Each step works on what the one before left, so their order
// matters. Returns false, with the rectangles unchanged, when there is no window or the remaining
// rectangle is all zeros.
bool EditboxControl::layout_run() {
  if (!window) return false;
  caret_line = -1;
  layout_attach();
  Rect r = rect_less_label();
  if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) return false;
  r.top += header.height(*this);
  bool multi = is_multi_line();
  // Each bar's thickness doubles as its switch: 0 means no bar, and the later steps then subtract
  // nothing. Wrapped lines never need the horizontal bar, so wrapping rules it out.
  int v = (multi && !(options & editbox_no_vertical_bar) && layout.scrollable) ? scrollbar_width_get() : 0;
  int h = (multi && !(options & editbox_no_horizontal_bar) && !layout.wrap) ? scrollbar_height_get() : 0;
  // Right and bottom edges belong to the rectangle, hence the + 1. With right 200 and v 16 the
  // corner spans 185 to 200, exactly 16 pixels; with v 0 its left edge lies past its right edge
  // and it is empty.
  corner_rect = Rect(r.right - v + 1, r.bottom - h + 1, r.right, r.bottom);
  int corner_left = 0, corner_up = 0;
  feature_buttons_place(r, v, h, corner_left, corner_up);
  if (h > 0) horizontal_scrollbar.rect_set(Rect(r.left, r.bottom - h + 1, r.right - corner_left - v, r.bottom));
  if (v > 0) {
    // With the corner button the vertical bar ends above the horizontal bar and the corner's
    // buttons; without it the bar runs down to the bottom edge.
    int bottom = (options & editbox_corner_button) ? r.bottom - h - corner_up : r.bottom;
    vertical_scrollbar.rect_set(Rect(r.right - v + 1, r.top, r.right, bottom));
  }
  r.bottom -= h;
  r.right -= v;
  r = Rect(r.left + padding, r.top + padding, r.right - padding, r.bottom - padding);
  // inner_rect is taken before the margins and the icon are removed, so it is larger than
  // text_rect.
  inner_rect = r;
  Rect m = layout.margins.to_pixels(window);
  text_rect = Rect(r.left + m.left, r.top + m.top, r.right - m.right, r.bottom - m.bottom);
  // An empty rectangle, right being less than left, stands for no icon and clears the one from an
  // earlier layout.
  icon_rect = Rect(0, 0, -1, -1);
  int lh = line_height;
  // A picture takes precedence over a glyph. At a line height of 20 the picture is 20 pixels
  // square and the text moves right by 24, leaving a gap of 4. A glyph is inset by 2 on each side,
  // so it gets 16 pixels, and the text moves by 20.
  if (icon_picture) {
    icon_rect = Rect(text_rect.left, text_rect.top, text_rect.left + lh - 1, text_rect.top + lh - 1);
    text_rect.left += static_cast<int>(lh * icon_picture_advance);
  } else if (icon_glyph) {
    int inset = static_cast<int>(lh * icon_glyph_inset);
    icon_rect = Rect(text_rect.left + inset, text_rect.top + inset, text_rect.left + lh - 1 - inset,
                     text_rect.top + lh - 1 - inset);
    text_rect.left += lh;
  }
  layout.max_height = text_rect.height();
  // This must follow the icon step, which narrows text_rect. A box too narrow for any text still
  // wraps at 1 pixel rather than at zero or a negative width.
  layout.wrap_width_set(text_rect.width() > 0 ? text_rect.width() : 1);
  // A hidden box gets its rectangles but leaves the bars and the caret alone. The bars are shown
  // or hidden first because update_scrollbars skips a bar that is not shown.
  if (is_shown()) {
    horizontal_scrollbar_wanted = h > 0;
    vertical_scrollbar_wanted = v > 0;
    horizontal_scrollbar.shown_set(horizontal_scrollbar_wanted);
    vertical_scrollbar.shown_set(vertical_scrollbar_wanted);
    update_scrollbars();
    scroll_to_caret();
    caret_update(false);
  }
  return true;
}

// ---- preferred sizes ----

int EditboxControl::height_for_lines(int n) {
  int lh = line_height;
  if (window) {
    layout_attach();
    // The layout's own measure wins; line_height serves when there is no window or the layout
    // gives nothing positive.
    int measured = layout.line_height();
    if (measured > 0) lh = measured;
  }
  // The header band stands across the top, above the text.
  int height = n * lh + header.height(*this);
  if (is_multi_line() && !(options & editbox_no_horizontal_bar) && !layout.wrap) height += scrollbar_height_get();
  if (options & editbox_label_above) height += label_height();
  height += layout.margins.vertical_pixels(window) + 2 * padding;
  if (button_placement == editbox_buttons_below || button_placement == editbox_buttons_above)
    height += feature_strip_height();
  return height;
}

// The available width has no influence: a multi-line box asks for preferred_lines lines however
// its text would wrap.
int EditboxControl::height_preferred_get(int available_width) {
  return height_for_lines(is_multi_line() ? preferred_lines : 1);
}

int EditboxControl::width_preferred_get() {
  if (!window) return preferred_width_without_window;
  int width = units_to_pixels_int(preferred_width_units, window);
  // Only things standing beside the text add width. A label above it, or buttons above or below,
  // count in height_for_lines instead.
  if (!(options & editbox_label_above)) width += label_width_get();
  if (button_placement == editbox_buttons_right || button_placement == editbox_buttons_left)
    width += feature_buttons_width();
  return width;
}

// ---- switches ----

void EditboxControl::multi_line_set(bool on) {
  if (on == is_multi_line()) return;
  if (!on) {
    // The caret and the first visible line go back to the start while the box is still multi-line,
    // so neither points at a later line once a single line remains.
    caret_set(0, false);
    layout.first_visible_line = 0;
  }
  const uint32_t option_bits = editbox_multi_line | editbox_multi_line_drops | editbox_label_above;
  const uint32_t control_bits = control_accepts_drops | control_fills_row_height;
  // The option bits change before word_wrap_set is called, because that refuses to turn wrapping
  // on for a box that is not multi-line. The switch also overwrites the label position, the
  // wrapping, the vertical margins and button_placement, so a caller wanting other values must set
  // them afterwards.
  if (on) {
    options |= option_bits;
    options2 |= editbox2_date_time_offered;
    flags |= control_bits;
  } else {
    options &= ~option_bits;
    options2 &= ~editbox2_date_time_offered;
    flags &= ~control_bits;
  }
  layout.single_line = !on;
  word_wrap_set(on);
  double vertical = on ? editbox_margin_multi : editbox_margin_single;
  layout.margins.top = layout.margins.bottom = vertical;
  layout.scrollable = on;
  line_spacing_update();
  button_placement = on ? 1 : 0;
  if (on) caret_line = -1;
  // word_wrap_set returns early when wrapping does not change, so the layout is dropped here in
  // any case.
  layout.layout_drop();
}

void EditboxControl::word_wrap_set(bool on) {
  if (on == layout.wrap) return;
  if (on && !is_multi_line()) return;
  // scroll_to_position leaves the horizontal offset alone while lines wrap, so an old offset would
  // stay and keep the text shifted to the left.
  if (on) layout.horizontal_scroll = 0;
  layout.wrap = on;
  layout.layout_drop();
  if (!is_shown()) return;
  client_rect_calc();
  scrollbars_refresh();
  invalidate();
  if (editbox_window_hooks.caret_moved && window) editbox_window_hooks.caret_moved(window, this);
}

void EditboxControl::line_spacing_update() {
  double factor = is_multi_line() ? window_setting_double(setting_line_spacing) : 1.0;
  // A missing or negative setting must not collapse the lines, so anything not above 0 becomes
  // normal spacing.
  if (factor <= 0) factor = 1.0;
  layout.line_spacing_set(factor);
  layout.cached_line_height = -1;
}

void EditboxControl::tab_stops_update() {
  // A call that arrives while the refresh below is still running returns at once, which stops the
  // caret update or repaint from starting it again.
  if (tab_refresh_guard) return;
  tab_refresh_guard = true;
  if (flags2 & control2_fixed_pitch)
    layout.tab_set(window_setting_double(setting_tab_distance_fixed), tab_unit_mean_char);
  else
    layout.tab_set(window_setting_double(setting_tab_distance_variable), tab_unit_dpi);
  layout.layout_drop();
  caret_update(true);
  invalidate();
  tab_refresh_guard = false;
}

void EditboxControl::setting_changed(ControlArg index, ControlArg value) {
  if (index == setting_tab_distance_fixed || index == setting_tab_distance_variable) tab_stops_update();
  if (index == setting_spin_up_glyph || index == setting_spin_down_glyph) spin_glyphs_apply();
}

// ---- scrolling ----

bool EditboxControl::scroll_to_position(int position) {
  if (!is_shown() || !layout.canvas || layout.wrap_width == INT_MAX) return false;
  bool changed = false, vertical = false;
  if (!is_multi_line() || !layout.wrap) {
    int line = layout.line_of_char(position);
    int c = layout.char_x(position, line);
    if (c < 0) c = 0;
    int w = text_rect.width();
    int offset = layout.horizontal_scroll;
    // The limits apply in turn and the later ones win. With a width of 100 and the character at x
    // 250, offset 0 becomes 150; going back to x 40 then pulls it to 40. Text narrower than the
    // box makes widest negative, and the last check returns the offset to 0.
    if (c - w > offset) offset = c - w;
    int widest = layout.max_line_width() - w;
    if (offset > widest) offset = widest;
    if (offset > c) offset = c;
    if (offset < 0) offset = 0;
    if (offset != layout.horizontal_scroll) {
      layout.horizontal_scroll = offset;
      changed = true;
    }
  }
  if (is_multi_line() && layout.scrollable) {
    int line = layout.line_of_char(position);
    int first = layout.first_visible_line;
    int fit = fitting_lines();
    if (line < first)
      first = line;
    else if (line >= first + fit)
      first = line - fit + 1;
    if (first != layout.first_visible_line) {
      layout.first_visible_line = first;
      changed = vertical = true;
    }
  }
  if (!changed) return false;
  caret_update(false);
  invalidate();
  if (vertical && editbox_window_hooks.editbox_scrolled && window) editbox_window_hooks.editbox_scrolled(window, this);
  return true;
}

bool EditboxControl::scroll_to_caret() {
  int before_top = layout.first_visible_line, before_x = layout.horizontal_scroll;
  if (!scroll_to_position(caret)) return false;
  if (before_top != layout.first_visible_line || before_x != layout.horizontal_scroll) update_scrollbars();
  return true;
}

void EditboxControl::top_line_set(int line, bool update) {
  if (!is_multi_line() || !layout.scrollable) return;
  // The last page stays full: 50 lines with 8 fitting allow a top line of at most 42. When all
  // lines fit this is negative, so the check against 0 has to come second.
  int largest = layout.canvas ? layout.line_count() - fitting_lines() : 0;
  if (line > largest) line = largest;
  if (line < 0) line = 0;
  if (line == layout.first_visible_line) return;
  layout.first_visible_line = line;
  caret_update(false);
  if (update) update_scrollbars();
  invalidate();
  if (editbox_window_hooks.editbox_scrolled && window) editbox_window_hooks.editbox_scrolled(window, this);
}

bool EditboxControl::scroll_lines(int n) {
  int before = layout.first_visible_line;
  top_line_set(before + n, true);
  // The line is read back because top_line_set may have limited it: from 40, 5 lines down with a
  // limit of 42 still returns true, and the next try returns false.
  return layout.first_visible_line != before;
}

void EditboxControl::update_scrollbars() {
  if (!layout.canvas || layout.wrap_width == INT_MAX) return;
  if (vertical_scrollbar.is_shown()) {
    int count = layout.line_count();
    // Positions are line indexes, so 50 lines give the range 0 to 49, and the page is the number
    // of fitting lines. The horizontal bar below counts in pixels instead.
    vertical_scrollbar.configure(0, count > 0 ? count - 1 : 0, fitting_lines(), layout.first_visible_line);
    vertical_scrollbar.page_step_get();
  }
  if (horizontal_scrollbar.is_shown()) {
    horizontal_scrollbar.configure(0, layout.max_line_width(), text_rect.width(), layout.horizontal_scroll);
    horizontal_scrollbar.page_step_get();
  }
}

bool EditboxControl::scrollbars_refresh() {
  if (!is_shown()) return false;
  update_scrollbars();
  invalidate();
  return true;
}

void EditboxControl::scroll_notify(ControlArg bar, ControlArg value) {
  // The sender is recognised by its address, and any other value is treated as the vertical bar.
  // That path goes through top_line_set, with its limits and scroll hook; the horizontal offset is
  // stored directly.
  if (bar == reinterpret_cast<ControlArg>(&horizontal_scrollbar)) {
    layout.horizontal_scroll = static_cast<int>(value);
    caret_update(false);
    invalidate();
  } else {
    top_line_set(static_cast<int>(value), true);
  }
}

bool EditboxControl::wheel(int x, int y, double delta) {
  if (!is_multi_line()) return false;
  Point p(x, y);
  // The wheel scrolls sideways only while the pointer is over the horizontal bar; elsewhere it
  // goes to the vertical one.
  if (horizontal_scrollbar.is_visible_enabled() && horizontal_scrollbar.rect.contains(p))
    return horizontal_scrollbar.wheel(x, y, delta);
  return vertical_scrollbar.wheel(x, y, delta);
}

// ---- the header band ----

void EditboxControl::header_rect(Rect& out) {
  out = rect;
  // The bottom row is included: a height of 20 from top 5 gives 5 to 24. A height of 0 puts the
  // bottom above the top, an empty band.
  out.bottom = rect.top + header.height(*this) - 1;
}

bool EditboxControl::header_hit(const Point& p) {
  if (header.is_empty()) return false;
  Rect band, clip;
  header_rect(band);
  clip_rect_get(clip);
  // The part of the band cut off by the clip rectangle must not react to the pointer.
  band.intersect(clip);
  return band.contains(p);
}

void EditboxControl::text_to_control(Point& p) const {
  // With text_rect.left 10 and a scroll of 30, text x 50 lands at control x 30; control_to_text
  // turns 30 back into 50. Only the horizontal scroll enters, so y 0 means the top of text_rect
  // whichever line is first.
  p.x += text_rect.left - layout.horizontal_scroll;
  p.y += text_rect.top;
}

void EditboxControl::control_to_text(Point& p) const {
  p.x -= text_rect.left - layout.horizontal_scroll;
  p.y -= text_rect.top;
}
