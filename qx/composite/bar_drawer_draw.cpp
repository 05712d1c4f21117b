// BarDrawerControl: painting the bar, its arrows and its tabs (bar_drawer.h).
#include <algorithm>

#include "qx/composite/bar_drawer.h"
#include "qx/controls/form_window.h"
#include "qx/window/canvas.h"
#include "qx/window/glyphs.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/pen.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_settings.h"

namespace {

constexpr int bar_drawer_glyph_left = 73;
constexpr int bar_drawer_glyph_right = 69;
constexpr double bar_drawer_glyph_inset_units = 0.2;
constexpr double bar_drawer_open_tab_inset_units = 0.04;
// The focus frame's inset is the tab row height divided by this.
constexpr int bar_drawer_focus_inset_divisor = 16;

// Moves each edge inward by n pixels: 10 to 30 with n = 4 becomes 14 to 26. The caller keeps n
// below half the width and height, as nothing here stops the edges from crossing.
Rect bar_drawer_rect_inset(const Rect& r, int n) { return Rect(r.left + n, r.top + n, r.right - n, r.bottom - n); }

}  // namespace

// Both arrows come from one table and one loop, so they differ only in rectangle, state values and
// glyph.
void BarDrawerControl::arrows_draw(Canvas& canvas) {
  if (!scrolling) return;
  int inset = units_to_pixels_int(bar_drawer_glyph_inset_units, window);
  struct Arrow {
    // A reference to the bar's own rectangle, so the table must not outlive this call.
    const Rect& area;
    int pressed;
    int hot;
    int glyph;
  };
  const Arrow arrows[] = {{left_arrow, bar_arrow_left_pressed, bar_arrow_left_hot, bar_drawer_glyph_left},
                          {right_arrow, bar_arrow_right_pressed, bar_arrow_right_hot, bar_drawer_glyph_right}};
  for (const Arrow& a : arrows) {
    // Pressed and hot look the same. arrow_state holds a single value, so at most one arrow is
    // lit.
    bool lit = arrow_state == a.pressed || arrow_state == a.hot;
    if (lit) canvas.rect_fill(a.area, control_element_color(element_highlight_background));
    // The casts give both branches the type int, since the two constants do not belong to the same
    // enum.
    Color glyph_color = control_element_color(lit ? static_cast<int>(element_highlight_text) : static_cast<int>(element_bar_text));
    glyph_draw(canvas, a.glyph, bar_drawer_rect_inset(a.area, inset), glyph_color);
  }
}

void BarDrawerControl::bar_tabs_draw(Canvas& canvas) {
  double bright = focus_brightness_get();
  Color text = control_element_color(element_bar_text);
  if (bright != 1.0) text = text.lightness_scaled(bright);
  Surface* open_surface = skin_element_surface(element_bar_open_tab);
  int open_inset = units_to_pixels_int(bar_drawer_open_tab_inset_units, window);
  int border = window ? window->control_border_width : 1;
  // Keeps tabs that are scrolled partly out of view from painting over the arrows. The loop has no
  // early return, so the pop at the end always matches this push.
  canvas.clip_push_intersect(tabs_view());
  for (int i = 0; i < folders.count; ++i) {
    DrawerFolder& folder = *folders.at(i);
    Rect r = folder.tab_rect;
    // tab_rect is kept without the scroll and only this copy is shifted: a tab at 300 with scroll
    // 120 is drawn at 180.
    r.offset(-scroll, 0);
    if (i == current) {
      Rect fill = bar_drawer_rect_inset(r, open_inset);
      // Three steps of fallback: the skin surface, its average colour when it cannot be painted,
      // and the plain element colour when the skin has none.
      if (!open_surface || !canvas.surface_fill(fill, *open_surface, bright))
        canvas.rect_fill(fill, open_surface ? open_surface->average_color()
                                            : control_element_color(element_bar_open_tab).value);
      caption_draw(canvas, folder, r, control_element_color(element_bar_open_tab_text), false);
      if (has_focus()) {
        // At least one pixel: a row of 40 gives 2, a row of 12 would give 0 and is raised to 1.
        // DrawFocusRect wants right and bottom just outside the frame, hence rect_exclusive.
        RECT frame = canvas.rect_exclusive(bar_drawer_rect_inset(r, std::max(1, tab_row_height / bar_drawer_focus_inset_divisor)));
        DrawFocusRect(canvas.hdc_get(), &frame);
      }
      // The open tab never gets the hot frame below, even with the mouse over it.
      continue;
    }
    caption_draw(canvas, folder, r, text, false);
    if (i == hot_tab) {
      Pen pen;
      if (fancy_pens)
        pen.marching_create(text, border);
      else
        pen.border_create(text, border);
      canvas.rect_frame_pen(r, pen);
    }
  }
  canvas.clip_pop();
}

void BarDrawerControl::draw(Canvas& canvas) {
  // Lays out on demand; if the layout is still not valid after that, nothing is painted.
  if (!layout_valid) client_rect_calc();
  if (!layout_valid) return;
  double bright = focus_brightness_get();
  uint32_t edges = window_setting_bool(setting_black_control_edge) ? edge_black : 0;
  // Painting goes from back to front: bar surface, outline, folder background, then arrows and
  // tabs on top.
  if (Surface* bar = skin_element_surface(element_bar_background))
    canvas.surface_fill_bordered(rect, *bar, frame_padding, edges, bright);
  // The outline is drawn only when no frame padding is set, and is one pixel wide even when
  // padding is 0.
  if (framed && frame_padding == 0)
    canvas.rect_border_fill(rect, control_element_color(element_bar_text), std::max(1, padding));
  if (!(flags & control_transparent)) {
    // The region is built right before it is pushed, so the fill is clipped to the current one.
    clip_region_build();
    canvas.clip_push_region(clip_region);
    background_fill_at(canvas, content_rect, 0, bright, nullptr);
    canvas.clip_pop();
  }
  arrows_draw(canvas);
  bar_tabs_draw(canvas);
}
