// EditboxControl: painting the label, the background (scrolling with the
// text, ruled lines), the selection, the text or its placeholder, the frame
// and the icon; the control's opaque region (editbox.h).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/window/canvas.h"
#include "qx/window/pen.h"
#include "qx/window/picture.h"
#include "qx/window/surface.h"
#include "qx/window/text_box_paint.h"
#include "qx/window/glyphs.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_settings.h"

namespace {

// Paints the edit box from back to front and reports the area it covers opaquely. draw runs the
// steps in a fixed order: header and label, background, selection, text or placeholder, then
// border and icon. The steps share the layout, which supplies scroll position and line height and
// also carries the selection range and colours from draw_selection_state to the text painting.
// Canvas colours, fonts and the clip are put back after use, so that one step does not affect the
// next.
constexpr double unfocused_darkening = -0.15;
constexpr double ruled_line_darkening = -0.15;
constexpr double placeholder_fade = 0.66;
constexpr uint32_t skin_window_text = 1;
constexpr uint32_t background_edge = 1;

}  // namespace

void EditboxControl::selection_colors_apply() {
  Color back, fore;
  color_highlight_background_get(back);
  color_highlight_text_get(fore);
  // With blinking on, the phase bit alone decides the darker shade and focus is ignored; otherwise
  // a control without focus gets it. The colours are stored in the layout, where
  // block_highlight_draw reads the background.
  bool blinking = (options2 & editbox2_selection_blinks) != 0;
  bool darken = blinking ? (options2 & editbox2_blink_phase) != 0 : !has_focus();
  if (darken) {
    back = back.lightened(unfocused_darkening);
    fore = fore.lightened(unfocused_darkening);
  }
  layout.selection_background_color = back.value;
  layout.selection_text_color = fore.value;
}

Color EditboxControl::placeholder_color() {
  Color text_color;
  color_text_get(text_color);
  Surface* surface = background_element_get();
  // Without a surface there is no colour to fade towards.
  if (!surface) return text_color;
  return text_color.mix(Color(surface->average_color()), placeholder_fade);
}

// Returns false only when the fill fails, and draw then stops before the text. Controls with the
// inactive look skip the fill but can still get ruled lines.
bool EditboxControl::background_draw(Canvas& canvas) {
  // The label and the header band keep their own areas (painted before
  // the background).
  Rect r = rect_less_label();
  r.top += header.height(*this);
  Rect outer(r.left - padding, r.top - padding, r.right + padding, r.bottom + padding);
  if (!(flags & (control_transparent | control_inactive_look))) {
    int lh = layout.canvas ? layout.line_height() : line_height;
    Point offset(layout.horizontal_scroll, layout.first_visible_line * (lh > 0 ? lh : 0));
    uint32_t edges = (options2 & editbox2_background_without_edge) ? 0 : background_edge;
    if (!background_fill(canvas, outer, edges, &offset)) return false;
  }
  if (options2 & editbox2_ruled_lines) draw_ruled_lines(canvas, outer, background_element_get());
  return true;
}

void EditboxControl::draw_ruled_lines(Canvas& canvas, const Rect& r, const Surface* surface) {
  int lh = layout.canvas ? layout.line_height() : line_height;
  // A height below 1 would keep the loop below from advancing.
  if (!surface || lh < 1) return;
  Color line_color = Color(surface->color1).lightened(ruled_line_darkening);
  int top_margin = layout.margins.to_pixels(window).top;
  // With top 0, line height 16 and top margin 4, the lines fall at 20, 36, 52 and so on, above the
  // bottom edge.
  for (int y = r.top + lh + top_margin; y < r.bottom; y += lh)
    canvas.rect_fill(Rect(r.left, y, r.right, y), line_color.value);
}

void EditboxControl::draw_header(Canvas& canvas) {
  if (header.is_empty() || !window) return;
  Rect band;
  header_rect(band);
  if (!font_select(canvas)) return;
  header.draw(canvas, band, padding, focus_brightness_get(), (window->gap_pixels_font() + 1) / 2);
  canvas.font_restore();
}

void EditboxControl::draw_label(Canvas& canvas) {
  if (!label_shown()) return;
  Rect area = rect;
  unsigned text_flags = text_center_vertical;
  if (options & editbox_label_above)
    area.bottom = area.top + label_height() - 1;
  else
    area.right = area.left + label_width_get() - 1;
  if (label_justification == justification_centre) text_flags |= text_center_horizontal;
  uint32_t before = canvas.text_color_set(control_element_color(skin_window_text).value);
  font_select(canvas);
  canvas.text_draw(area, label.c_str(), text_flags, label.length);
  canvas.font_restore();
  canvas.text_color_set(before);
}

// The layout's selection range from the editbox's selection, or none.
void EditboxControl::draw_selection_state() {
  // A control that cannot take focus shows its selection at all times; others need focus or the
  // option.
  bool shown = !(flags & control_unfocusable) ? (has_focus() || (options & editbox_selection_always_shown)) : true;
  if (!shown || !has_normal_selection()) {
    layout.selection_clear();
    return;
  }
  // selection_end lies one past the last character, so a selection from 3 to 7 is passed on as 3
  // to 6.
  int s = selection_start(), e = selection_end() - 1;
  layout.selection_set(s, layout.line_of_char(s), e, layout.line_of_char(e));
  selection_colors_apply();
}

// A shown column selection: its rectangle filled in the highlight colour
// under the text.
void EditboxControl::block_highlight_draw(Canvas& canvas) {
  if (selection_state != editbox_selection_block) return;
  bool shown = !(flags & control_unfocusable) ? (has_focus() || (options & editbox_selection_always_shown)) : true;
  if (!shown) return;
  Rect r = block_rect(true);
  if (r.right < r.left || r.bottom < r.top) return;
  int scroll_y = layout.first_visible_line * layout.line_height();
  // Layout coordinates become canvas ones by adding the text origin and taking off the scroll: x
  // 100 with text_rect.left 5 and a scroll of 40 lands at 65.
  Rect on_screen(r.left + text_rect.left - layout.horizontal_scroll, r.top + text_rect.top - scroll_y,
                 r.right + text_rect.left - layout.horizontal_scroll, r.bottom + text_rect.top - scroll_y);
  selection_colors_apply();
  canvas.rect_fill(on_screen, layout.selection_background_color);
}

void EditboxControl::draw(Canvas& canvas) {
  if (layout.wrap_width == INT_MAX) return;
  draw_header(canvas);
  draw_label(canvas);
  if (flags & control_transparent) {
    if ((options & editbox_focus_frame) && has_focus()) {
      Color frame_color;
      color_text_get(frame_color);
      Pen pen;
      pen.solid_create(frame_color, 1);
      canvas.rect_frame_pen_inside(rect, pen);
    }
  } else if (!background_draw(canvas)) {
    // The clip and background mode have not been changed yet, so leaving here needs no restoring.
    return;
  }
  draw_selection_state();
  Color text_color;
  color_text_get(text_color);
  canvas.clip_push_intersect(text_rect);
  block_highlight_draw(canvas);
  // An opaque text background would cover the block highlight just filled.
  bool was_transparent = canvas.bk_transparent_set(true);
  if (text_length() > 0) {
    uint32_t before = canvas.text_color_set(text_color.value);
    int y = text_rect.top;
    if (options2 & editbox2_text_raised) y -= layout.top_leading;
    text_box_paint(canvas, layout, text_rect.left, y);
    canvas.text_color_set(before);
  } else if (!placeholder.is_empty() && !(flags & control_disabled)) {
    uint32_t before = canvas.text_color_set(placeholder_color().value);
    font_select(canvas);
    unsigned text_flags = text_center_horizontal | text_center_vertical;
    if (placeholder_is_wide)
      canvas.text_draw_w(text_rect, placeholder.c_str_w(), text_flags, placeholder.length_w());
    else
      canvas.text_draw(text_rect, placeholder.c_str(), text_flags, placeholder.length);
    canvas.font_restore();
    canvas.text_color_set(before);
  }
  canvas.bk_transparent_set(was_transparent);
  canvas.clip_pop();
  if (border_pen) {
    HGDIOBJ old_pen = SelectObject(canvas.hdc, border_pen);
    // The null brush keeps Rectangle from filling over the text. The 1 added to its right and
    // bottom is needed because GDI leaves those edges out.
    HGDIOBJ old_brush = SelectObject(canvas.hdc, GetStockObject(NULL_BRUSH));
    Rectangle(canvas.hdc, rect.left, rect.top, rect.right + 1, rect.bottom + 1);
    SelectObject(canvas.hdc, old_brush);
    SelectObject(canvas.hdc, old_pen);
  }
  // A picture wins over a glyph when both are set.
  if (icon_picture) {
    canvas.picture_draw(*icon_picture, icon_rect, 0, window_setting_int(setting_control_icon_quality), 1.0);
  } else if (icon_glyph) {
    glyph_draw(canvas, icon_glyph, icon_rect, text_color.value);
  }
}

// Leaves the label strip out of the region, since the control's background fill does not cover it.
void EditboxControl::opaque_region_add(HRGN region) {
  if (!is_visible() || (flags & control_transparent)) return;
  Rect r = rect;
  if (label_shown()) {
    if (options & editbox_label_above)
      r.top += label_height();
    else
      r.left += label_width_get();
  }
  region_add_rect(region, r);
}
