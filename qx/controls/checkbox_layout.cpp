// CheckboxControl: sizes, the layout of the label and the dependents, the
// title rectangle and drawing (checkbox.h).
#include <algorithm>

#include "qx/controls/arrange_rows.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/form_window.h"
#include "qx/window/canvas.h"
#include "qx/window/glyph_pictures.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/surface.h"
#include "qx/window/text_box_paint.h"
#include "qx/window/window_settings.h"

namespace {

// Measures the box, lays out its label and dependents, and draws them. client_rect_calc sets the
// label's wrapping limits and places the dependents in rows inside the frame; the preferred height
// adds up the same gaps, so the two must agree. In draw, one rectangle is handed on by reference
// and shrinks at each step: frame, box, caption, then the focus frame, so their order matters.
// Drawing also leaves behind label_rect, box_rect and face_drawn, which the window rectangle and
// hit tests read later.
constexpr double title_indent_units = 0.16;
constexpr double box_thickness_factor = 0.62;
constexpr double disabled_mark_background_shade = -0.25;
constexpr double disabled_mark_shade = -0.15;
// The flags every box and radio mark is drawn with (glyph_checked added).
constexpr uint32_t mark_draw_flags = 0x1;
constexpr uint32_t arrange_dependents_measure = arrange_measure | arrange_nothing_fills | arrange_no_attach;

// The widest line of the label laid out without wrapping.
int widest_unwrapped(TextBox& label) {
  if (label.text_length() == 0) return 0;
  int kept = label.wrap_width;
  // The wrap limit is lifted only for measuring and put back at once, since client_rect_calc owns
  // it and painting depends on it.
  label.wrap_width_set(INT_MAX);
  int width = label.max_line_width();
  label.wrap_width_set(kept);
  return width < 0 ? 0 : width;
}

// A rectangle of the control's space in the window's coordinates, as
// Control::window_rect maps the control rectangle.
void to_window(const Control& control, Rect& r) {
  if (!control.window) return;
  // Scaling is undone before the offset, which is the client origin less the scroll position: an
  // unscaled left of 10 with origin 200 and view 30 becomes 180. Without a window the rectangle
  // stays in the control's space.
  control.window->Canvas::rect_unscale(r);
  Point corner = control.window->client_origin_screen();
  Point view = control.window->view_origin_get();
  r.offset(corner.x - view.x, corner.y - view.y);
}

}  // namespace

int control_box_thickness(const Control& control) {
  if (!control.window) return 2;
  double pixels = window_setting_double(setting_control_font_size) * control.window->pixels_per_point_get();
  // The cast drops the fraction: 16 pixels with a setting of 0.25 give 2.48, so 2. Small fonts or
  // settings can give 0.
  return static_cast<int>(pixels * window_setting_double(setting_control_box_thickness) * box_thickness_factor);
}

int CheckboxControl::frame_gap() {
  if (!window) return 1;
  int gap = window->gap_pixels_font();
  return gap < 1 ? 1 : gap;
}

// ---- sizes ----

int CheckboxControl::width_preferred_get() {
  if (!window) return 0;
  // In wide mode the box stands above the caption, so the caption's width is not counted; it wraps
  // to the column. line_height keeps some width when there is no box.
  if (is_wide_mode()) return std::max(box_part(), line_height) + 2 * padding;
  Rect m = label_margins_pixels();
  // The label is tested too, because state text can fill it while the caption is empty.
  if (!caption.is_empty() || label.text_length() > 0)
    return box_part() + widest_unwrapped(label) + m.left + m.right + 2 * padding;
  return box_part() + 2 * padding;
}

int CheckboxControl::height_preferred_get(int available_width) {
  Rect m = label_margins_pixels();
  if (is_wide_mode()) return label.text_height() + Control::height_preferred_get(available_width) + m.top + m.bottom;
  int height = line_height + 2 * padding + m.top + m.bottom;
  if (has_dependents() && window) {
    int gap = frame_gap();
    int thickness = control_box_thickness(*this);
    // The dependents get the width inside both borders, and a gap above and a border below are
    // added. With width 200, gap 4 and thickness 2 they are measured at 188 and 6 is added.
    // dependents_arrange takes off the same amounts.
    height += dependents_height(available_width - 2 * (gap + thickness)) + gap + thickness;
  }
  return height;
}

int CheckboxControl::dependents_height(int width) {
  ArrangeList list;
  for (CheckboxDependent& d : dependents)
    if (control_is_alive(d.control)) list.add(d.control, d.flags);
  if (list.count() == 0 || width < 1) return 0;
  // Rectangles include their last pixel, hence width - 1. The height is practically unlimited, yet
  // leaves room for sums without overflow. The window must exist, which the caller has tested.
  int used = controls_arrange_rows_list(*window, arrange_dependents_measure, list, Rect(0, 0, width - 1, INT_MAX / 4));
  return used < 0 ? 0 : used;
}

// ---- layout ----

void CheckboxControl::client_rect_calc() {
  Control::client_rect_calc();
  if (!is_shown()) return;
  Rect r = inner_rect;
  Rect m = label_margins_pixels();
  if (is_wide_mode()) {
    r.top += box_part();
    r.top += m.top;
    r.bottom -= m.bottom;
  } else {
    // Only the width and height of r are used, so the box's share comes off the right whichever
    // side the box is on.
    r.right -= box_part();
    r.left += m.left;
    r.right -= m.right;
  }
  // At least 1 is kept, so a control too small for its margins does not give the label a zero or
  // negative limit.
  label.wrap_width_set(std::max(1, r.width()));
  label.max_height = std::max(1, r.height());
  if (has_dependents()) dependents_arrange();
}

void CheckboxControl::dependents_arrange() {
  // Set before the window test because title_rect_get and frame_draw both use it.
  title_indent = units_to_pixels_of(title_indent_units);
  if (!window) return;
  int gap = frame_gap();
  int thickness = control_box_thickness(*this);
  Rect frame = rect;
  frame.top += line_height;
  // With this frame style the left border runs down from the middle of the box: box 20 and
  // thickness 2 shift it by 9. frame_draw applies the same shift, so both have to change together.
  if (frame_style == 1) frame.left += (box_size() - thickness) / 2;
  frame.left += gap + thickness;
  frame.right -= gap + thickness;
  frame.top += gap;
  frame.bottom -= thickness;
  ArrangeList list;
  for (CheckboxDependent& d : dependents) {
    if (!control_is_alive(d.control)) continue;
    // Clipping to the inner frame keeps a dependent from painting over the border or the title.
    d.control->clip_set(frame, this);
    list.add(d.control, d.flags);
  }
  uint32_t arrange = arrange_no_attach | (is_hidden() ? static_cast<uint32_t>(arrange_hidden) : 0u);
  if (list.count() > 0 && frame.width() >= 1) controls_arrange_rows_list(*window, arrange, list, frame);
}

void CheckboxControl::title_rect_get(Rect& out) {
  out = rect;
  if (!has_dependents()) return;
  int thickness = control_box_thickness(*this);
  // The title is one text line high and as wide as its unwrapped contents. In frame style 1, left
  // 10, label 60, indent 2, box 20 and margins of 3 each give right 97, the last of 88 pixels.
  out.bottom = out.top + line_height - 1;
  if (frame_style != 1) out.left += line_height / 4 + 2 * thickness;
  Rect m = label_margins_pixels();
  int indent = frame_style == 1 ? title_indent : 2 * title_indent;
  out.right = out.left + widest_unwrapped(label) + indent + box_size() + m.left + m.right - 1;
}

void CheckboxControl::window_rect_get(Rect& out) {
  title_rect_get(out);
  // A transparent box is reported no wider than the caption last drawn, so the empty rest of the
  // control does not count.
  if (box_style_get() == box_style_transparent && !label_rect.is_empty()) {
    out.left = std::max(out.left, label_rect.left);
    out.right = std::min(out.right, label_rect.right);
  }
  to_window(*this, out);
}

Rect& CheckboxControl::window_rect_get_to(Rect& out) {
  title_rect_get(out);
  if (box_style_get() == box_style_transparent) {
    Rect both = label_rect;
    // Without a box, draw leaves the edges 0,0,-1,-1 here; uniting those would pull the left edge
    // to 0.
    if (!box_rect.is_empty()) both.unite(box_rect);
    if (!both.is_empty()) {
      out.left = std::max(out.left, both.left);
      out.right = std::min(out.right, both.right);
    }
  }
  to_window(*this, out);
  return out;
}

void CheckboxControl::debug_info_append(String& out) {
  Rect m = label_margins_pixels();
  out.append_format("Text rect1: %d,%d,%d,%d\r\n", content_rect.left, content_rect.top, content_rect.right,
                    content_rect.bottom);
  out.append_format("Text rect2: %d,%d,%d,%d\r\n", label_rect.left, label_rect.top, label_rect.right,
                    label_rect.bottom);
  out.append_format("Text padding: %d,%d,%d,%d\r\n", m.left, m.top, m.right, m.bottom);
  out.append_format("Checkbox padding: %d,%d\r\n", box_gap_pixels(), box_margin_pixels());
}

// ---- drawing ----

void CheckboxControl::frame_draw(Canvas& canvas, Rect& r) {
  int thickness = control_box_thickness(*this);
  Rect frame = r;
  // The top border runs through the middle of the title line: line height 20 and thickness 2 lower
  // it by 9.
  frame.top += (line_height - thickness) / 2;
  if (frame_style == 1) frame.left += (box_size() - thickness) / 2;
  Rect title;
  title_rect_get(title);
  canvas.group_frame_draw(frame, control_element_color(element_control_box), thickness, &title, 0);
  if (frame_style != 1) r.left += title_indent;
  // The box and the caption are the frame's title: they stand on the title
  // line, above the dependents, not in the middle of the whole frame.
  r.bottom = std::min(r.bottom, r.top + line_height - 1);
}

void CheckboxControl::box_place(Canvas& canvas, Rect& content) {
  int box = box_size();
  int mark = mark_size();
  // mark_size leaves an even difference, so the mark sits exactly in the middle of its box.
  int off = (box - mark) / 2;
  int gap = box_gap_pixels();
  int margin = box_margin_pixels();
  int x;
  int y = content.top;
  if (is_wide_mode()) {
    y = content.top + gap + off;
    x = (content.left + content.right - mark + 1) / 2;
    content.top += gap + box;
  } else if (box_align == box_align_right) {
    // With content.right 99, margin 3, box 17 and mark 15, off is 1 and the mark covers 81 to 95;
    // the caption's space then ends at 79.
    x = content.right - margin - mark - off + 1;
    content.left += off;
    content.right = content.right - margin - box;
  } else if (box_align == box_align_centred) {
    int w = off + widest_unwrapped(label);
    // Half the space left over by box and caption goes in front, never less than 0. For content 0
    // to 99, label 40, box 17 and mark 15, h is 21, the mark starts at 22 and the caption's space
    // at 38.
    int h = std::max(0, (content.right - w - content.left - box + 1) / 2);
    x = content.left + h + off;
    content.left = content.left + h + mark + 2 * off;
  } else {
    x = content.left + gap + off;
    content.left += box + gap;
  }
  // Beside the caption the mark is centred on the height: content 0 to 19 and a mark of 15 put it
  // at 2 to 16.
  if (!is_wide_mode()) y = (content.top + content.bottom - mark + 1) / 2;
  box_rect = Rect(x, y, x + mark - 1, y + mark - 1);
  Color background = mark_background_get();
  Color mark_color = mark_color_get();
  if (flags & control_disabled) {
    background.lighten(disabled_mark_background_shade);
    mark_color.lighten(disabled_mark_shade);
  }
  uint32_t box_flags = mark_draw_flags | (drawn_checked() ? glyph_checked : 0u);
  if (check_state & check_round) {
    if (window_setting_int(setting_control_icon_quality) != 2) box_flags |= glyph_radio_scaled;
    radio_glyph_draw(canvas, box_rect, background, mark_color, box_flags);
  } else {
    check_box_draw(canvas, box_rect, background, mark_color, box_flags);
  }
}

void CheckboxControl::caption_draw(Canvas& canvas, Rect& content, const Color& text) {
  Rect m = label_margins_pixels();
  int margin = box_margin_pixels();
  int width = widest_unwrapped(label);
  int x, y;
  if (is_wide_mode()) {
    content.top += m.top + margin;
    // A caption wider than the space starts at the left edge: 140 pixels in 0 to 99 would
    // otherwise begin at -20.
    x = std::max(content.left, (content.left + content.right - width) / 2);
    y = content.top;
  } else {
    content.left += m.left + margin;
    if (box_align == box_align_right) content.right += margin;
    x = content.left;
    y = std::max(content.top, (content.top + content.bottom - label.text_height()) / 2);
  }
  text_box_paint_lines(canvas, label, x, y, text, false);
  label_rect = content;
  if (is_wide_mode())
    label_rect.bottom = std::min(label_rect.bottom, label_rect.top + label.text_height() - 1);
  else
    label_rect.right = std::min(label_rect.right, label_rect.left + width - 1);
  if (label.justification == justification_right)
    label_rect.left = std::max(label_rect.left, content.right - width + 1);
}

void CheckboxControl::focus_frame_draw(Canvas& canvas, const Color& text) {
  if (!has_focus()) return;
  // On a drawn face the separate-focus setting makes the border unnecessary, except in the
  // transparent style, where padding_update has set control2_no_focus_colors.
  if (face_drawn && !(flags2 & control2_no_focus_colors) && window_setting_bool(setting_separate_focus)) return;
  Rect m = label_margins_pixels();
  Rect frame = label_rect;
  if (is_wide_mode()) {
    frame.top -= m.top;
    frame.bottom += m.bottom;
  } else {
    frame.left -= m.left;
    frame.right += m.right;
  }
  if (!frame.is_empty()) canvas.rect_border_fill(frame, text, 1);
}

void CheckboxControl::draw(Canvas& canvas) {
  Rect r = rect;
  if (r.is_empty()) return;
  if (has_dependents()) frame_draw(canvas, r);
  Color text;
  text_color_get(text);
  if (check_state & check_shows_state_text) {
    // State text has no box beside it, so the label gets the whole rectangle in place of the
    // narrower limits from client_rect_calc.
    label.wrap_width_set(r.width());
    label.max_height = r.height();
    text_box_paint_lines(canvas, label, r.left, r.top, text, false);
    face_drawn = false;
    label_rect = r;
    if (has_focus()) canvas.rect_border_fill(r, static_cast<uint32_t>(focus_mark), 1);
    return;
  }
  Surface* face = background_element_get();
  // A highlighted control gets its face even when its style has none.
  face_drawn = face && (box_face || (flags & control_highlighted));
  if (face_drawn) {
    uint32_t edges = window_setting_bool(setting_black_control_edge) ? edge_black : 0;
    if (!canvas.surface_fill_bordered(r, *face, padding, edges, focus_brightness_get())) return;
  } else if (flags & control_disabled) {
    // The disabled text colour is used only without a face; on a face the colour from
    // text_color_get stays.
    text = control_element_color(element_disabled_checkbox_text);
  }
  content_rect = r;
  content_rect.inset(padding);
  // box_place and caption_draw shrink this copy, while content_rect keeps the full inner area for
  // the debug output.
  Rect content = content_rect;
  if (box_size() > 0) box_place(canvas, content);
  else box_rect = Rect(0, 0, -1, -1);
  caption_draw(canvas, content, text);
  focus_frame_draw(canvas, text);
}
