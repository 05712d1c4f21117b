// MenuWindow: painting the menu (surface, border, gutter, rows, checks and
// radio marks, texts, accelerators, submenu arrows and scroll arrows).
#include <algorithm>
#include <string>
#include <vector>

#include "qx/controls/menu_window.h"
#include "qx/window/glyph_pictures.h"
#include "qx/window/glyphs.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/pen.h"
#include "qx/window/popup_menu.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_settings.h"

namespace {

// Glyphs of the scroll arrows.
constexpr int glyph_scroll_up = 21;
constexpr int glyph_scroll_down = 25;
// Skin elements of the scroll arrows.
constexpr int element_scroll_surface = 23;
constexpr int element_scroll_arrow = 24;
// The hot row without a skin surface of its own: the selection colours.
constexpr int element_selection_surface = 10;
constexpr int element_selection_text = 11;
// The radio style by the icon quality setting.
constexpr uint32_t radio_style_quality = 2;
constexpr uint32_t radio_style_default = 1026;

uint32_t element_color(int element) {
  const Surface* s = skin_element_surface(element);
  return s ? s->color1 : 0;
}

void surface_paint(Canvas& canvas, const Rect& r, int element) {
  if (const Surface* s = skin_element_surface(element)) canvas.surface_fill(r, *s);
}

// What every row shares while painting.
struct RowPaint {
  Canvas& canvas;
  MenuWindow& w;
  Rect area;  // the drawing area (inside border and padding)
  int h;
  bool forced;
  HFONT normal;
  HFONT bold;
};

void text_span(Canvas& canvas, int& x, int y, const wchar_t* p, int count, int width, HFONT font) {
  if (count <= 0) return;
  HDC dc = canvas.hdc_get();
  HGDIOBJ previous = (dc && font) ? SelectObject(dc, font) : nullptr;
  canvas.text_out_simple_w(x, y, p, count);
  if (previous) SelectObject(dc, previous);
  x += width;
}

// A text with a mnemonic marker, written without the marker in one piece
// whose characters stand at their measured advances: the underline drawn at
// the measured width of the text before the mnemonic then lies under it,
// and no gap opens there (written in pieces, each at the measured end of
// the one before, the system's own spacing of a piece fell short of its
// measured width under Wine, and the rest of the text moved right).
void marked_text_paint(Canvas& canvas, const MenuOption& o, int x, int y, HFONT font) {
  const wchar_t* p = o.display_text_w.c_str_w();
  int end = o.accel_start ? o.accel_start - 1 : o.display_text_w.length_w();
  int marker = o.mnemonic_index - 1;
  std::wstring shown(p, static_cast<size_t>(std::max(0, marker)));
  if (marker + 1 < end) shown.append(p + marker + 1, static_cast<size_t>(end - marker - 1));
  if (shown.empty()) return;
  std::vector<int> advances;
  menu_text_advances(canvas, font, shown.c_str(), static_cast<int>(shown.size()), advances);
  HDC dc = canvas.hdc_get();
  HGDIOBJ previous = (dc && font) ? SelectObject(dc, font) : nullptr;
  canvas.text_out_w(x, y, shown.c_str(), nullptr, text_no_clip, static_cast<int>(shown.size()), advances.data());
  if (previous) SelectObject(dc, previous);
}

void check_column_paint(RowPaint& rp, const MenuOption& o, const Rect& square) {
  if (o.color < 0x1000000) rp.canvas.rect_fill(square, o.color);
  Rect box = square;
  box.inset(rp.h / 16 + 1);
  bool checked = o.is_checked();
  if (checked && (o.flags & menu_option_unchecked_look) && (o.flags & menu_option_disabled)) checked = false;
  if (o.flags & menu_option_bound_check) {
    check_box_draw(rp.canvas, box, element_color(element_menu_check_box), element_color(element_menu_check_mark),
                   checked ? glyph_checked : 0);
  } else if (o.radio_value != menu_radio_none) {
    uint32_t style =
        window_setting_int(setting_control_icon_quality) == 2 ? radio_style_quality : radio_style_default;
    radio_glyph_draw(rp.canvas, box, element_color(element_menu_radio), element_color(element_menu_radio_mark),
                     style | (checked ? glyph_checked : 0));
  }
}

// The text, its mnemonic and the accelerator.
void row_text_paint(RowPaint& rp, MenuOption& o, const Rect& row, uint32_t text_color) {
  Canvas& canvas = rp.canvas;
  Rect pad = rp.w.item_padding_pixels();
  int x = row.left + pad.left;
  if (!(o.flags & menu_option_no_gutter))
    x += rp.w.gutter_width;
  else if (rp.forced)
    x += rp.h;
  int y = row.top + pad.top;
  canvas.text_color_set(text_color);
  HFONT font = (o.flags & menu_option_accel_font) ? rp.bold : rp.normal;
  const wchar_t* p = o.display_text_w.c_str_w();
  int end = o.accel_start ? o.accel_start - 1 : o.display_text_w.length_w();
  if (o.mnemonic_index < 0) {
    text_span(canvas, x, y, p, end, o.width_before, font);
  } else {
    marked_text_paint(canvas, o, x, y, font);
    if (o.width_mnemonic > 0) {
      int underline_x = x + o.width_before;
      canvas.rect_fill(Rect(underline_x, row.bottom - pad.bottom - 1, underline_x + o.width_mnemonic - 1,
                            row.bottom - pad.bottom - 1),
                       text_color);
    }
  }
  if (o.accel_start && !(rp.w.flags & menu_accels_ignored)) {
    // Right-aligned to the item padding's edge: the width laid out for the
    // option holds its text, the gap and the accelerator (an arrow only for
    // an option with a submenu of its own).
    int ax = row.right - pad.right - o.width_accel + 1;
    text_span(canvas, ax, y, p + o.accel_start, o.display_text_w.length_w() - o.accel_start, o.width_accel, rp.bold);
  }
}

// Fills the hot row and answers its text colour.
uint32_t hot_row_fill(Canvas& canvas, const Rect& row) {
  if (skin_element_surface(element_menu_hot_surface)) {
    surface_paint(canvas, row, element_menu_hot_surface);
    return element_color(element_menu_hot_text);
  }
  canvas.rect_fill(row, element_color(element_selection_surface));
  return element_color(element_selection_text);
}

// The menu that takes the keys frames its hot row: with moving dots where
// the system draws hover frames that way, else with the plain border.
void hot_row_frame(Canvas& canvas, MenuWindow& w, const Rect& row, uint32_t color) {
  if (!w.windows_2000) {
    canvas.rect_border_fill(row, color, 1);
    return;
  }
  Pen pen;
  pen.marching_create(Color(color), 1);
  canvas.rect_frame_pen_inside(row, pen);
}

void row_paint(RowPaint& rp, MenuOption& o, int index, const Rect& row) {
  Canvas& canvas = rp.canvas;
  if (o.is_separator()) {
    int thickness = std::max(1, rp.h / 10);
    int y = (row.top + row.bottom) / 2 - thickness / 2;
    canvas.rect_fill(Rect(row.left + rp.w.separator_gap, y, row.right - rp.w.separator_gap, y + thickness - 1),
                     element_color(element_menu_text));
    return;
  }
  uint32_t text_color = element_color(element_menu_text);
  if (index == rp.w.hot_option) {
    text_color = hot_row_fill(canvas, row);
    if (popup_menu_innermost() == &rp.w) hot_row_frame(canvas, rp.w, row, text_color);
  } else if (!o.is_enabled()) {
    text_color = element_color(element_menu_disabled_text);
  }
  // The gutter: colour swatch, check column and picture.
  Rect square(row.left, row.top, row.left + rp.h - 1, row.top + rp.h - 1);
  if (rp.w.gutter_width > 0) check_column_paint(rp, o, square);
  if ((rp.w.flags & menu_has_pictures) && o.picture) {
    Rect pic = square;
    if (rp.w.flags & menu_double_gutter) pic.offset(rp.h, 0);
    pic.inset(rp.h / 16);
    canvas.picture_draw(*o.picture, pic, dib_draw_transparent | (o.is_enabled() ? 0 : dib_draw_shaded),
                        picture_mode_scaled, 1.0);
  }
  row_text_paint(rp, o, row, text_color);
  if (o.submenu) {
    Rect arrow(row.right - rp.h + 1, row.top, row.right, row.bottom);
    arrow.inset(static_cast<int>(0.2 * rp.h));
    glyph_draw(canvas, window_setting_int(setting_ba_submenu), arrow, text_color);
  }
}

void scroll_arrow_paint(Canvas& canvas, const Rect& band, int glyph, bool pressed, int thickness) {
  if (const Surface* s = skin_element_surface(element_scroll_surface))
    canvas.glyph_button(band, glyph, element_color(element_scroll_arrow), *s, thickness, pressed ? 1 : 0, 0.25f, 1.0);
}

}  // namespace

void MenuWindow::paint_content(Canvas& canvas) {
  if (!menu) return;
  // Step 1: the surface and the border.
  Rect client = client_rect_logical();
  int b = border_width();
  surface_paint(canvas, client, element_menu_surface);
  uint32_t edge = window_setting_bool(setting_black_menu_edge) ? bevel_black_outline : 0;
  if (b > 0)
    canvas.frame_style_draw(client, window_setting_int(setting_menu_border_type), element_color(element_menu_border), b,
                            edge);
  else if (edge)
    canvas.rect_border_fill(client, 0, 1);
  Rect pad = padding_pixels();
  Rect area(client.left + b + pad.left, client.top + b + pad.top, client.right - b - pad.right,
            client.bottom - b - pad.bottom);
  // Step 2: the forced gutter.
  bool forced = gutter_forced();
  if (forced) surface_paint(canvas, Rect(area.left, area.top, area.left + item_height - 1, area.bottom), element_menu_gutter);
  // Step 3: the fonts.
  FontSpec spec;
  menu_font_spec_get(spec, menu->scale);
  FontSpec bold_spec = spec;
  bold_spec.style |= font_style_bold;
  FontData* bold = canvas.font_select(bold_spec);
  FontData* normal = canvas.font_select(spec);
  RowPaint rp{canvas, *this, area, item_height, forced, normal ? normal->font_handle() : nullptr,
              bold ? bold->font_handle() : nullptr};
  SetBkMode(canvas.hdc_get(), TRANSPARENT);
  // Step 4: the rows, between the scroll arrows when scrolling.
  int arrow = scroll_arrow_height();
  Rect rows_clip = area;
  if (flags & menu_scrolling) {
    scroll_arrow_paint(canvas, Rect(area.left, area.top, area.right, area.top + arrow - 1), glyph_scroll_up,
                       (flags & menu_arrow_up_pressed) != 0, b);
    rows_clip.top += arrow;
    rows_clip.bottom -= arrow;
  }
  for (int i = 0; i < menu->count(); ++i) {
    Rect row;
    if (!option_rect(i, row) || !row.intersects(rows_clip)) continue;
    row_paint(rp, *menu->option_at(i), i, row);
  }
  if (flags & menu_scrolling)
    scroll_arrow_paint(canvas, Rect(area.left, area.bottom - arrow + 1, area.right, area.bottom), glyph_scroll_down,
                       (flags & menu_arrow_down_pressed) != 0, b);
  if (normal) canvas.font_restore();
  if (bold) canvas.font_restore();
  // Step 5: the rename editor.
  FormWindow::paint_content(canvas);
}
