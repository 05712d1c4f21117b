// The toolbar engine's painting: the background band, each item (button
// icons, glyphs, drop-down arrows, captions, labels, the hot frame) and the
// etched group separators of "Icons & Label".
#include <windows.h>

#include <cmath>

#include "qx/composite/toolbar_core.h"
#include "qx/controls/control.h"
#include "qx/window/canvas.h"
#include "qx/window/color.h"
#include "qx/window/glyphs.h"
#include "qx/window/pen.h"
#include "qx/window/picture.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_base.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_settings.h"

namespace {

// Flags of the background fill.
constexpr uint32_t toolbar_fill_black_edge = 0x2;
// The share by which the two halves of a separator are darkened and lightened against the average
// background colour.
constexpr double toolbar_separator_shade = 0.15;
constexpr double toolbar_separator_height_share = 0.8;

// Without a surface for the element the colour falls back to the value 0.
Color toolbar_element_color(int element) {
  const Surface* surface = skin_element_surface(element);
  return surface ? Color(surface->color1) : Color(0u);
}

bool toolbar_rect_visible(Canvas& canvas, const Rect& r) {
  // Rect includes its right and bottom pixels while a Windows RECT excludes them, hence the + 1:
  // 10 to 19 becomes 10 to 20, ten pixels either way.
  RECT e{r.left, r.top, r.right + 1, r.bottom + 1};
  return RectVisible(canvas.hdc_get(), &e) != 0;
}

// Any one of three marks is enough: a 32-bit picture, a transparent palette index or a separate
// mask.
bool toolbar_image_transparent(Picture& picture) {
  const DIB_Image& image = picture.image;
  return image.bits() == 32 || image.transparent_index >= 0 || image.mask.length > 0;
}

}  // namespace

void ToolbarCore::paint(Canvas& canvas) {
  // Step: nothing to paint on.
  if (!canvas.hdc_get()) return;
  // The check applies only when painting onto the toolbar's own window; drawing into another
  // canvas goes ahead even if the window is not showing.
  if (window && &canvas == static_cast<Canvas*>(window) && !window->is_showing()) return;
  // The layout is brought up to date before the first use of item rectangles, so changing flags or
  // adding items needs no layout call of its own.
  if (layout_dirty) layout_items();
  // Step: the background band.
  Surface* background = skin_element_surface(element_toolbar_background);
  if (background) {
    uint32_t fill_flags = window_setting_bool(setting_black_toolbar_edge) ? toolbar_fill_black_edge : 0;
    canvas.surface_fill_bordered(area, *background, border_get(), fill_flags, 1.0);
  }
  if (paint_state == 0) {
    // The first paint shows the background alone and asks for a full one.
    paint_state = 2;
    redraw_request();
    return;
  }
  // Step: the items.
  canvas.bk_transparent_set(true);
  canvas.text_color_set(toolbar_element_color(element_toolbar_text));
  // The font stays selected through the loop because item_draw writes label texts with it. The
  // result is kept so that the restore happens only after a successful selection.
  bool label_font = has_labels && canvas.control_font_select() != nullptr;
  int icon_quality = window_setting_int(setting_control_icon_quality);
  // No separator may be drawn until a visible item has appeared. item_draw lifts the block for a
  // visible item and toolbar_separator_draw sets it again, so a stretch of hidden items does not
  // produce several lines.
  separator_suppressed = true;
  int count = order.count > 0 ? order.count : items.count;
  for (int position = 0; position < count; ++position) {
    ToolItem* item = item_in_order(position);
    // hot_index counts in storage order, so the item's index is passed and not its display
    // position. With a custom order the two differ, and the hot frame would land on another
    // button.
    if (item) item_draw(canvas, item, item_index_of(item), icon_quality);
  }
  if (label_font) canvas.font_restore();
}

namespace {

void toolbar_button_draw(ToolbarCore& core, Canvas& canvas, ToolItem* item, int index, int icon_quality) {
  if (!toolbar_rect_visible(canvas, item->rect)) return;
  // A button with neither picture nor glyph draws nothing at all, its caption and hot frame
  // included.
  if (!item->image && !item->glyph) return;
  bool label_mode = core.appearance == toolbar_icons_and_label && !(item->flags & tool_small);
  Color text = toolbar_element_color(element_toolbar_text);
  // Step: the down or pressed background.
  if (item->is_down() || core.pressed == item)
    canvas.rect_fill(item->rect, toolbar_element_color(element_highlight_background));
  // Step: the icon's rectangle.
  Rect icon = item->rect;
  if (label_mode) {
    // The icon becomes a centred square in the upper half. With an item height of 48 it is 24
    // pixels, so the inclusive bottom is top + 23.
    icon.width_centered_set(core.item_height / 2);
    icon.bottom = icon.top + core.item_height / 2 - 1;
  }
  if (item->flags & tool_dropdown_arrow) {
    // With captions the icon moves left by about half the arrow so that both stay centred
    // together. Otherwise the icon is cut to the item height, which leaves free the arrow_width
    // that the layout added.
    if (label_mode)
      icon.offset(-(core.arrow_width + 1) / 2, 0);
    else
      icon.right = icon.left + core.item_height - 1;
  }
  // Step: the glyph or the image.
  if (item->glyph) {
    Rect inner = icon;
    inner.inset(0.125);
    glyph_draw(canvas, item->glyph, inner, text);
  } else if (item->image) {
    uint32_t flags = 0;
    if (!item->is_enabled()) flags |= dib_draw_shaded;
    if (toolbar_image_transparent(*item->image)) flags |= dib_draw_transparent;
    canvas.picture_draw(*item->image, icon, flags, icon_quality, 1.0);
  }
  // Step: the drop-down arrow beside the icon.
  if (item->flags & tool_dropdown_arrow) {
    // right + 1 is the first pixel beside the icon, and 2 more leave a small space: an icon ending
    // at 47 puts the arrow at 50.
    Rect arrow = Rect::from_xywh(icon.right + 1 + 2, 0, core.arrow_width, core.arrow_width);
    arrow.move_center_y((icon.top + icon.bottom) / 2);
    glyph_draw(canvas, toolbar_glyph_dropdown, arrow, canvas.text_color_get());
  }
  // Step: the hot frame.
  if (index == core.hot_index && item->is_enabled()) {
    Pen pen;
    if (core.marching_hot_frame)
      pen.marching_create(text, core.window ? core.window->border_pixels() : 1);
    else
      pen.border_create(text, core.window ? core.window->border_pixels() : 1);
    canvas.rect_frame_pen_inside(item->rect, pen);
  }
  // Step: the caption under the icon.
  if (label_mode && core.caption_font_get(canvas)) {
    Rect below = item->rect;
    below.top += core.item_height / 2;
    const String& caption = item->caption.length > 0 ? item->caption : item->name;
    canvas.text_draw_lines(below, caption.c_str(), text_center_vertical | text_center_horizontal);
    canvas.font_restore();
  }
}

// Draws the etched line as two strips side by side, the dark one first. With a separator width of
// 4 each strip is 2 pixels wide; a width below 2 leaves no strip and nothing is drawn.
void toolbar_separator_draw(ToolbarCore& core, Canvas& canvas, ToolItem* item) {
  if (core.appearance != toolbar_icons_and_label) return;
  if (!(item->flags & tool_group_end) || item->separator_x <= 0 || core.separator_suppressed) return;
  // Blocks further separators until item_draw meets the next visible item.
  core.separator_suppressed = true;
  if (item->row < 0 || item->row >= core.rows) return;
  int p = core.edge_gap_get();
  int b = core.border_get();
  Rect row(core.area.left + p + b, 0, core.area.right - p - b, 0);
  // The same origin and row step as in layout_items; a change there has to be repeated here, or
  // the lines drift away from the items.
  row.top = core.area.top + p + b + item->row * core.row_height;
  row.bottom = row.top + core.item_height - 1;
  const Surface* background = skin_element_surface(element_toolbar_background);
  Color c(background ? background->average_color() : 0u);
  int k = static_cast<int>(std::trunc(core.item_height * toolbar_separator_height_share));
  int half = core.separator_width / 2;
  if (half <= 0) return;
  Rect first = Rect::from_xywh(item->separator_x, 0, half, k);
  first.move_center_y((row.top + row.bottom) / 2);
  canvas.rect_fill(first, c.lightened(-toolbar_separator_shade));
  first.offset(half, 0);
  canvas.rect_fill(first, c.lightened(toolbar_separator_shade));
}

}  // namespace

// A hidden item is not drawn but still reaches the separator step, since it may carry the end of a
// group whose other items are visible.
void ToolbarCore::item_draw(Canvas& canvas, ToolItem* item, int index, int icon_quality) {
  if (!item->is_hidden()) {
    separator_suppressed = false;
    switch (item->kind) {
      case tool_kind_button:
        toolbar_button_draw(*this, canvas, item, index, icon_quality);
        break;
      case tool_kind_combobox:
      case tool_kind_checkbox:
      case tool_kind_control:
        // The control paints itself with the window's controls.
        if (item->control) item->control->hidden_set(false);
        break;
      case tool_kind_label:
        canvas.text_out(item->rect.left, item->rect.top, item->label_text.c_str(), nullptr, text_no_clip);
        break;
      default:
        break;
    }
  }
  toolbar_separator_draw(*this, canvas, item);
}
