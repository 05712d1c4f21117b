// ListboxControl: painting the header band, the background that moves with
// the entries, and each entry with its check box, selection, swatch, glyph
// or picture, focus frame, hover frame and text; the hover tick (listbox.h).
#include <algorithm>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/caption_band.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/window/canvas.h"
#include "qx/window/glyph_pictures.h"
#include "qx/window/glyphs.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/pen.h"
#include "qx/window/surface.h"
#include "qx/window/window_settings.h"

namespace {

// Paints the list from the back forward: the header band, a background that scrolls with the rows,
// then the visible entries one by one. draw selects the font and caches the row height, and
// entries_draw works out the colours, insets and padding for the whole pass and stores them in
// members that entry_draw reads, so entry_draw depends on that preparation. Within a row each
// square item pushes the text one row height to the right. The tick keeps the hover frame moving
// and ends the hover once the cursor has left the entries.
constexpr double glyph_inset_units = 0.1;
constexpr double disabled_highlight_lightening = -0.15;
constexpr uint32_t edge_plain = 1;
constexpr int check_style_plain = 1;
constexpr int check_style_black_edge = 3;
constexpr uint32_t swatch_none_above = 0xFFFFFF;

}  // namespace

void ListboxControl::draw(Canvas& canvas) {
  row_height = row_height_get();
  // Without a font nothing is painted, and the font_restore at the end is skipped because there is
  // nothing to undo.
  if (!font_select(canvas)) return;
  int band = header_height();
  if (band > 0) {
    // Rectangles here include their last pixel, hence the - 1: a band of 20 starting at 100 covers
    // 100 to 119.
    caption_band_draw(canvas, Rect(rect.left, rect.top, rect.right, rect.top + band - 1),
                      control_element_color(element_listbox_caption_background).value,
                      control_element_color(element_listbox_caption_text).value,
                      padding + units_to_pixels_int(listbox_band_margin_units, window), watermark);
  }
  bool black_edge = window_setting_bool(setting_black_control_edge);
  Rect outer(content_rect.left - padding, content_rect.top - padding, content_rect.right + padding,
             content_rect.bottom + padding);
  // The background is shifted by the height of the rows scrolled off the top: with top 5 and rows
  // of 18 pixels the offset is 90.
  Point offset(0, top * row_height);
  background_fill(canvas, outer, black_edge ? edge_black | edge_plain : edge_plain, &offset);
  Rect area = entries_area();
  if (area.right >= area.left && area.bottom >= area.top) entries_draw(canvas, area);
  canvas.font_restore();
}

void ListboxControl::entries_draw(Canvas& canvas, const Rect& area) {
  canvas.clip_push_intersect(area);
  int rows = (list_flags & list_whole_rows_only) ? rows_full : rows_shown;
  // Never runs past the last entry: with 10 rows shown, 12 entries and top 5, 7 are drawn. An
  // empty list gives no rows.
  rows = std::min(rows, entries.count - top);
  bool disabled = (flags & control_disabled) != 0;
  // A tenth of the row height, but at least one pixel: 25 gives 2, and 8 gives 1 rather than 0.
  check_inset = std::max(1, row_height / 10);
  check_style = window_setting_bool(setting_black_control_edge) ? check_style_black_edge : check_style_plain;
  check_background = control_element_color(disabled ? int{element_disabled_background} : int{element_checkmark_background}).value;
  check_mark = control_element_color(disabled ? int{element_disabled_text} : int{element_checkmark}).value;
  Color c;
  color_text_get(c);
  text_color = c.value;
  color_highlight_text_get(c);
  if (disabled) c = c.lightened(disabled_highlight_lightening);
  highlight_text_color = c.value;
  Rect pad = entry_padding.to_pixels(window);
  pad_left_px = pad.left;
  pad_top_px = pad.top;
  // Text must not paint its own background over the highlight or the scrolled background. The old
  // mode is put back before the clip is popped.
  bool was_transparent = canvas.bk_transparent_set(true);
  for (int i = top; i < top + rows; ++i) {
    // The edit box of a running rename lies over this row. Without a rename, renaming is -1 and
    // matches no row.
    if (i == renaming) continue;
    entry_draw(canvas, i, entry_rect(i));
  }
  canvas.bk_transparent_set(was_transparent);
  canvas.clip_pop();
}

void ListboxControl::entry_draw(Canvas& canvas, int index, const Rect& row) {
  ListboxEntry* e = entries.get(index);
  if (!e) return;
  int rh = row.height();
  int x = row.left, text_right = row.right;
  uint32_t color = text_color;
  // With multiple selection each entry's own bit decides; otherwise the current entry is the
  // selected one, whatever the bits say.
  bool selected = (list_flags & list_multiple) ? e->is_selected() : index == current;
  if (list_flags & list_check_list) {
    Rect box(x + check_inset, row.top + check_inset, x + rh - 1 - check_inset, row.bottom - check_inset);
    // The box always has its black edge here, whichever check_style.
    check_box_draw(canvas, box, check_background, check_mark, e->is_selected() ? glyph_checked : 0);
    // Each square item moves x on by one row height. With rows of 20 and a left edge of 10, a
    // check box and a glyph put the text at 50 plus the padding. A check list shows selection by
    // the mark alone, without the highlight.
    x += rh;
  } else if (selected) {
    color = highlight_text_color;
    if (Surface* s = highlight_element_get())
      canvas.surface_fill(row, *s);
    else
      canvas.rect_fill(row, control_element_color(highlight_background_element).value);
  }
  // A negative swatch means none, while 0 is a real colour and is drawn.
  if (e->swatch >= 0 && static_cast<uint32_t>(e->swatch) <= swatch_none_above) {
    canvas.rect_fill(Rect(x, row.top, x + rh - 1, row.bottom), static_cast<uint32_t>(e->swatch));
    x += rh;
  }
  int inset = units_to_pixels_int(glyph_inset_units, window);
  // A glyph wins over a picture; an entry with both shows the glyph.
  if (e->glyph) {
    glyph_draw(canvas, e->glyph, Rect(x + inset, row.top + inset, x + rh - 1 - inset, row.bottom - inset), color);
    x += rh;
  } else if (e->picture.get()) {
    int p = units_to_pixels_int(picture_inset, window);
    Rect square(x + p, row.top + p, x + rh - 1 - p, row.bottom - p);
    canvas.picture_draw(*e->picture, square, dib_draw_transparent, window_setting_int(setting_control_icon_quality),
                        1.0);
    x += rh;
  }
  bool has_text = !e->text_w.is_empty() || !e->text.is_empty();
  // The focus frame gives way while any entry is hot, which is why hot_entry_set also repaints the
  // current entry when hovering starts or ends.
  if (index == current && has_focus() && has_text && hot_entry < 0) {
    Pen pen;
    pen.border_create(Color(color), 1);
    canvas.rect_frame_pen(row, pen);
  }
  // This glyph takes the last square of the row and the text is clipped before it: with a right
  // edge of 200 and rows of 20, the square is 181 to 200 and the text ends at 180.
  if (index == current && current_glyph) {
    glyph_draw(canvas, current_glyph, Rect(row.right - rh + 1 + inset, row.top + inset, row.right - inset,
                                           row.bottom - inset), color);
    text_right = row.right - rh;
  }
  if (index == hot_entry) hot_frame_draw(canvas, index, row, color);
  uint32_t before = canvas.text_color_set(color);
  Rect clip(x, row.top, text_right, row.bottom);
  // Wide text takes precedence; the narrow text is drawn when the wide one is empty.
  if (!e->text_w.is_empty())
    canvas.text_out_w(x + pad_left_px, row.top + pad_top_px, e->text_w.c_str_w(), &clip, 0, e->text_w.length_w());
  else if (!e->text.is_empty())
    canvas.text_out(x + pad_left_px, row.top + pad_top_px, e->text.c_str(), &clip, 0, e->text.length);
  canvas.text_color_set(before);
}

void ListboxControl::hot_frame_draw(Canvas& canvas, int index, const Rect& row, uint32_t color) {
  Pen pen;
  // The marching pen is the one whose dashes move, driven by the repaints in tick.
  if (hover_tracking)
    pen.marching_create(Color(color), 1);
  else
    pen.border_create(Color(color), 1);
  canvas.rect_frame_pen(row, pen);
}

// While an entry is hot: the ants step every 150 ms; the cursor leaving
// the entries ends the hover.
void ListboxControl::tick() {
  if (hot_entry < 0) {
    tick_leave();
    return;
  }
  POINT cursor{};
  HWND handle = hwnd();
  // When the cursor position cannot be had, the hover stays as it is and the next tick tries
  // again.
  if (!handle || !GetCursorPos(&cursor) || !ScreenToClient(handle, &cursor)) return;
  Point p(cursor.x, cursor.y);
  if (window) p = window->point_to_logical(p);
  Rect area = entries_area();
  if (p.x < area.left || p.x > area.right || p.y < area.top || p.y > area.bottom) {
    // Clearing the hot entry repaints its row and gives back the mouse capture, so it comes before
    // leaving the tick.
    hot_entry_set(-1);
    tick_leave();
    return;
  }
  if (pen_dash_phase_due()) entry_repaint(hot_entry);
}
