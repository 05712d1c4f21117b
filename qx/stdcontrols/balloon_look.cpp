// The balloon's look: its title, bottom line and side note, their fonts,
// the content size of each style with the places of the text, icon and
// lines, and the painting of the body, the icon and the outline.
#include <algorithm>

#include "qx/controls/control_flags.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/window/canvas.h"
#include "qx/window/glyphs.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_settings.h"

namespace {

constexpr double title_scale = 1.2;
constexpr double small_line_scale = 0.9;
constexpr uint32_t title_style = font_style_bold;
constexpr uint32_t bottom_line_style = font_style_italic;
constexpr uint32_t side_note_style = font_style_bold | font_style_italic;

// Sizes in interface units, most times "BalloonHelpFontSize".
constexpr double margin_units = 0.35;
// Not multiplied by the font factor: at 1.5 the margin is 0.35 x 1.5 + 0.1 = 0.625 units.
constexpr double margin_extra_units = 0.1;
constexpr double title_gap_units = 0.5;
constexpr double icon_units = 2.2;
constexpr double icon_inset = 0.1;
constexpr double tail_width_units = 2.0;
constexpr double outline_units = 0.1;
constexpr double box_extra_lines = 0.7;

// "BalloonHelpFontSize": a factor of the control font; a missing or
// non-positive setting counts as 1.
double font_factor() {
  double f = window_setting_double(setting_balloon_font_size);
  return f > 0 ? f : 1.0;
}

// Makes the line while its text is not empty, else deletes it.
void line_set(std::unique_ptr<TextControl>& line, const String& text, uint32_t style, int32_t justification,
              FormWindow* window) {
  if (text.length <= 0) {
    line.reset();
    return;
  }
  // An existing line is reused and only its text changes; style and justification are set once,
  // when it is made.
  if (!line) {
    line = std::make_unique<TextControl>();
    line->word_wrap_set(false);
    line->font_style_add(style);
    if (justification != justification_left) {
      line->justification = justification;
      line->layout.justification_set(justification);
    }
    // Without a native window the line stays unattached until on_after_create attaches it.
    if (window && window->hwnd) {
      line->window_set(window);
      line->shown_set(true);
    }
  }
  line->text_with_bom_set(text);
}

// A missing line measures 0, so the layout can add up widths and heights without asking which
// lines exist.
int line_width(TextControl* line) { return line ? line->width_preferred_get() : 0; }
int line_height(TextControl* line) {
  if (!line) return 0;
  // The layout has to be attached before its line height is read.
  line->layout_attach();
  return std::max(1, line->layout.line_height());
}

void place(TextControl* line, int left, int top, int right, int height) {
  // Keeps at least one pixel each way: a right edge left of the start is raised to it, and a
  // height of 0 counts as 1.
  if (line) line->rect_set(Rect(left, top, std::max(left, right), top + std::max(1, height) - 1));
}

}  // namespace

void BalloonHelpWindow::lines_set(const String& title_text, const String& bottom_text, const String& side_text,
                                  int32_t charset) {
  line_set(title, title_text, title_style, justification_left, this);
  line_set(bottom_line, bottom_text, bottom_line_style, justification_right, this);
  line_set(side_note, side_text, side_note_style, justification_right, this);
  if (title) {
    title->text_element = balloon_title_text_element;
    title->charset_set(charset);
  }
  if (bottom_line) bottom_line->text_element = balloon_title_text_element;
  if (side_note) side_note->text_element = balloon_side_note_text_element;
}

// The request's own font reaches only the text; the title and the small lines follow the font
// factor in either case. Must run before content_layout, which measures with these fonts.
void BalloonHelpWindow::fonts_apply(bool own_font, const FontSpec& record) {
  double f = font_factor();
  if (own_font) {
    text_control.font_spec_apply(record);
  } else {
    text_control.font_scale = f;
    text_control.font_update();
  }
  if (title) {
    title->font_scale = f * title_scale;
    title->font_update();
  }
  for (TextControl* line : {bottom_line.get(), side_note.get()}) {
    if (!line) continue;
    line->font_scale = f * small_line_scale;
    line->font_update();
  }
}

// tail_on_top moves only the places inside, not the returned size. The balloon can thus be
// measured first, placed, and laid out again once the tail's side is known.
Size BalloonHelpWindow::content_layout(int text_width_limit) {
  double f = font_factor();
  int m = units_to_pixels_int(margin_units * f + margin_extra_units, this);
  int text_width = std::min(text_width_limit, text_control.width_preferred_get());
  int text_height = text_control.height_preferred_get(text_width);
  text_control.layout_attach();
  int line = std::max(1, text_control.layout.line_height());
  int side_w = line_width(side_note.get());
  // The widest row decides, title and side note sharing one. Text 200, title 150, note 60 and m 6
  // give 150 + 60 + 12 = 222.
  int base_w = std::max({text_width, line_width(title.get()) + (side_note ? side_w + 2 * m : 0),
                         line_width(bottom_line.get())});
  int width = base_w, height = text_height;
  int body_top = 0, inset_x = 0, inset_y = 0, text_top = 0, icon = 0;
  int title_h = line_height(title.get()), bottom_h = line_height(bottom_line.get());
  // Emptied first, so a layout without an icon leaves nothing for paint_content to draw.
  icon_rect = Rect(0, 0, -1, -1);
  tail_height = 0;
  if (balloon_style == balloon_style_tail) {
    if (title) text_top = title_h + units_to_pixels_int(title_gap_units, this);
    if (bottom_line) height += bottom_h + line / 4;
    height += text_top;
    if (this->icon || glyph) {
      // The local icon is a size in pixels and hides the member picture of the same name; it stays
      // 0 in the other styles.
      icon = units_to_pixels_int(icon_units * f, this);
      width += icon + m;
      height = std::max(height, icon);
    }
    width += 3 * m;
    height += 2 * m + 2 * line;
    width = std::max(width, 2 * units_to_pixels_int(tail_width_units * f, this));
    tail_height = line;
    // A tail on top pushes the content down; one at the bottom leaves the content at the top inset
    // with its room below.
    body_top = tail_on_top ? tail_height : 0;
    inset_x = m;
    inset_y = m;
  } else if (balloon_style == balloon_style_plain) {
    int border = GetSystemMetrics(SM_CXBORDER);
    width += 2 * border;
    height += 2 * border;
    inset_x = inset_y = border;
  } else {
    width += 2 * m;
    height += static_cast<int>(box_extra_lines * line) + 2 * m;
    width = std::max(width, 2 * line);
    inset_x = m;
    inset_y = m + static_cast<int>(box_extra_lines * line) / 2;
  }
  Rect request_pad = padding.to_pixels(this);
  width += request_pad.left + request_pad.right;
  height += request_pad.top + request_pad.bottom;
  // Replaces the whole height, padding and tail included; the places inside are still computed
  // from the content.
  if (fixed_height > 0) height = fixed_height;

  // The places inside the body.
  int left = inset_x + request_pad.left;
  int top = body_top + inset_y + request_pad.top;
  if (icon) {
    icon_rect = Rect(left, top, left + icon - 1, top + icon - 1);
    left += icon + m;
  }
  int right = left + base_w - 1;
  if (side_note) place(side_note.get(), right - side_w + 1, top, right, line_height(side_note.get()));
  // Ends 2 * m before the side note. In a row 222 wide, with note 60 and m 6, that leaves the
  // title 150.
  if (title) place(title.get(), left, top, side_note ? right - side_w - 2 * m : right, title_h);
  text_control.rect_set(Rect(left, top + text_top, left + text_width - 1, top + text_top + text_height - 1));
  if (bottom_line) place(bottom_line.get(), left, top + text_top + text_height + line / 4, right, bottom_h);
  return Size(width, height);
}

bool BalloonHelpWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  // Goes past TextWindow's handler, whose lower size limit would make short balloons too tall.
  if (message == WM_WINDOWPOSCHANGING) return FormWindow::on_message(message, wparam, lparam);
  return TextWindow::on_message(message, wparam, lparam);
}

// The order is the stacking: surface, icon, then the form's content, and the outline last so that
// nothing covers it.
void BalloonHelpWindow::paint_content(Canvas& canvas) {
  Rect all = client_rect_logical();
  if (const Surface* surface = skin_element_surface(balloon_surface_element)) canvas.surface_fill(all, *surface);
  if (balloon_style == balloon_style_tail && icon_rect.right >= icon_rect.left) {
    // A glyph takes precedence when the request has both. It is inset by a tenth: 4 pixels on each
    // side of a 40 pixel icon.
    if (glyph) {
      int inset = static_cast<int>(icon_inset * (icon_rect.right - icon_rect.left + 1));
      Rect r(icon_rect.left + inset, icon_rect.top + inset, icon_rect.right - inset, icon_rect.bottom - inset);
      glyph_draw(canvas, glyph, r, control_element_color(balloon_title_text_element).value);
    } else if (icon) {
      int quality = std::clamp(window_setting_int(setting_control_icon_quality), 0, 2);
      canvas.picture_draw(*icon, icon_rect, dib_draw_transparent, quality, 1.0);
    }
  }
  FormWindow::paint_content(canvas);
  if (balloon_style != balloon_style_plain) {
    HRGN shape = nullptr;
    // region_get hands over a new region, which is deleted below once the frame is drawn. Using
    // the window's own shape makes the outline follow the tail.
    if (region_get(&shape) && shape) {
      int thick = std::max(1, units_to_pixels_int(outline_units, &canvas));
      // A COLORREF holds its colour in the low 24 bits, so the top byte is masked off.
      HBRUSH brush = CreateSolidBrush(control_element_color(balloon_frame_element).value & 0xFFFFFF);
      FrameRgn(canvas.hdc, shape, brush, thick, thick);
      DeleteObject(brush);
      DeleteObject(shape);
    }
  }
}
