// DrawerControl: painting. The background surface fills the control through
// a cached clip region that leaves the open folder's opaque controls
// untouched; the tabs are raised shapes with slanted sides, the open one
// joined to the content (drawer.h).
#include <algorithm>

#include "qx/composite/drawer.h"
#include "qx/controls/form_window.h"
#include "qx/window/canvas.h"
#include "qx/window/surface.h"

namespace {

// Painting runs in a fixed order: the background through the clip region, the line along the
// content's top edge, the closed tabs row by row, then the open tab over them. A valid layout has
// to come first, because the tab rectangles and row numbers read here are the ones calcs stores.
// Those rectangles are unscrolled, so each drawing step shifts its own copy by scroll. The fill
// colour taken from the background also yields the light and dark edge colours.
constexpr double drawer_light_shade = 0.15;
constexpr double drawer_dark_shade = -0.15;
constexpr double drawer_hot_shade = -0.07;

}  // namespace

void DrawerControl::clip_region_build() {
  // An existing region is reused as it stands, so whatever changes the open folder or its controls
  // has to call clip_region_release first, as current_folder_set and calcs do.
  if (clip_region) return;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (!region) return;
  region_add_rect(region, rect);
  HRGN opaque = CreateRectRgn(0, 0, 0, 0);
  DrawerFolder* open = current_folder_get();
  if (opaque && open) {
    int cursor;
    for (Control* c = open->group->visible_item_first(cursor); c; c = open->group->visible_item_next(cursor))
      c->opaque_region_add(opaque);
    CombineRgn(region, region, opaque, RGN_DIFF);
  }
  if (opaque) DeleteObject(opaque);
  clip_region = region;
}

void DrawerControl::tab_shape_draw(Canvas& canvas, const DrawerFolder& folder, bool open, bool hot, Color fill,
                                   Color light, Color dark) {
  Rect r = folder.tab_rect;
  r.offset(-scroll, 0);
  // Half the width less one caps the slant, so the two slopes of a narrow tab can't cross: a width
  // of 8 allows 3 pixels at most, and a width of 2 gives upright sides.
  int slant = std::min(drawer_gap, std::max(0, r.width() / 2 - 1));
  // With a tab bottom of 20 the content line lies at 21. The open tab reaches down to 22 and
  // covers that line, while a closed tab stops at 20 and leaves it whole. The polygon goes one
  // further because GDI leaves out the bottom edge of a fill drawn with a null pen.
  int bottom = open ? r.bottom + 2 : r.bottom;
  POINT shape[4] = {{r.left, bottom + 1}, {r.left + slant, r.top}, {r.right - slant, r.top}, {r.right, bottom + 1}};
  HBRUSH brush = CreateSolidBrush(hot ? fill.lightened(drawer_hot_shade) : fill);
  HPEN none = static_cast<HPEN>(GetStockObject(NULL_PEN));
  canvas.brush_push(brush);
  canvas.pen_push(none);
  canvas.polygon(shape, 4);
  canvas.pen_pop();
  canvas.brush_pop();
  // The brush has to be off the canvas by now, since GDI does not delete an object that is still
  // selected into a device context.
  DeleteObject(brush);
  canvas.line_draw_color(r.left, bottom, r.left + slant, r.top, light);
  canvas.line_draw_color(r.left + slant, r.top, r.right - slant, r.top, light);
  canvas.line_draw_color(r.right - slant, r.top, r.right, bottom, dark);
}

void DrawerControl::caption_draw(Canvas& canvas, const DrawerFolder& folder, const Rect& r, Color color,
                                 bool focus_frame) {
  if (!font_select(canvas)) return;
  canvas.bk_transparent_set(true);
  canvas.text_color_set(color);
  canvas.text_draw_justified_w(r, folder.name_w.c_str_w(), justification_centre, folder.name_w.length_w());
  if (focus_frame) {
    int width = canvas.text_width_w(folder.name_w.c_str_w(), folder.name_w.length_w());
    int middle = (r.left + r.right) / 2;
    Rect frame(middle - width / 2 - 2, r.top + 2, middle + width / 2 + 2, r.bottom - 1);
    RECT device = canvas.rect_exclusive(frame);
    DrawFocusRect(canvas.hdc_get(), &device);
  }
  canvas.font_restore();
}

void DrawerControl::draw(Canvas& canvas) {
  if (!layout_valid && !calcs()) return;
  clip_region_build();
  Surface* surface = background_element_get();
  canvas.clip_push_region(clip_region);
  if (!(flags & control_transparent)) background_fill_at(canvas, rect, 0, focus_brightness_get(), nullptr);
  canvas.clip_pop();
  Color fill = surface ? Color(surface->average_color()) : control_element_color(background_element);
  if (!fill.is_drawable()) fill = Color(0xFFFFFF);
  Color light = fill.lightened(drawer_light_shade);
  Color dark = fill.lightened(drawer_dark_shade);
  Color text;
  text_color_get(text);
  // The content's top edge, which the open tab breaks where it joins.
  if (DrawerFolder* open = current_folder_get()) {
    int y = open->tab_rect.bottom + 1;
    canvas.line_draw_color(rect.left + padding, y, rect.right - padding, y, dark);
  }
  // Rows away from the content first; the open tab last, over its row.
  for (int position = 0; position < rows; ++position) {
    for (int i = 0; i < folders.count; ++i) {
      DrawerFolder& folder = *folders.at(i);
      if (i == current || (current_row + rows - folder.row - 1) % rows != position) continue;
      tab_shape_draw(canvas, folder, false, i == hot_tab, fill, light, dark);
      Rect r = folder.tab_rect;
      r.offset(-scroll, 0);
      caption_draw(canvas, folder, r, text, false);
    }
  }
  if (DrawerFolder* open = current_folder_get()) {
    tab_shape_draw(canvas, *open, true, false, fill, light, dark);
    Rect r = open->tab_rect;
    r.offset(-scroll, 0);
    caption_draw(canvas, *open, r, text, has_focus());
  }
}
