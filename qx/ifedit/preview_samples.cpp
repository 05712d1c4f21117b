// The previews' sample controls with a behaviour of their own: the two
// drawers that claim their subcontrols' points, and the balloon-help sample
// drawn on the balloon's elements (preview_windows.h).
#include <algorithm>

#include "qx/ifedit/preview_windows.h"
#include "qx/window/canvas.h"
#include "qx/window/skin_surfaces.h"

namespace {

constexpr int balloon_sample_lines = 3;
// The frame of the balloon sample, in pixels.
constexpr int balloon_sample_outline = 1;
constexpr int balloon_sample_width_chars = 24;

// The drawers' claim: a subcontrol claims the point, or the drawer's own
// area holds it.
bool preview_drawer_claims(Control& drawer, int x, int y) {
  Point p(x, y);
  return drawer.subcontrol_at_point(p) != nullptr || drawer.rect_contains(p);
}

}  // namespace

bool PreviewBarDrawer::point_hit(int x, int y) { return is_visible() && preview_drawer_claims(*this, x, y); }

void PreviewBarDrawer::mouse_leave() {
  BarDrawerControl::mouse_leave();
  hot_tab_set(-1);
  hot_set(0);
}

bool PreviewTabbedDrawer::point_hit(int x, int y) { return is_visible() && preview_drawer_claims(*this, x, y); }

void PreviewTabbedDrawer::mouse_leave() {
  DrawerControl::mouse_leave();
  hot_tab_set(-1);
  hot_set(0);
}

PreviewBalloonSample::PreviewBalloonSample() {
  // The window maps clicks on its rectangle; the sample takes none.
  flags2 |= control2_ignores_mouse;
  focusable_set(false);
}

int PreviewBalloonSample::height_preferred_get(int available_width) {
  int line = std::max(1, line_height);
  return line * balloon_sample_lines + 2 * padding + line / 2;
}

int PreviewBalloonSample::width_preferred_get() {
  int line = std::max(1, line_height);
  return line * balloon_sample_width_chars / 2;
}

void PreviewBalloonSample::draw(Canvas& canvas) {
  Rect r = rect;
  if (r.is_empty()) return;
  if (Surface* fill = skin_element_surface(preview_element(pe_balloon_background))) canvas.surface_fill(r, *fill);
  uint32_t frame = control_element_color(68).value & 0xFFFFFF;  // the balloon's outline element
  canvas.rect_fill(Rect(r.left, r.top, r.right, r.top + balloon_sample_outline - 1), frame);
  canvas.rect_fill(Rect(r.left, r.bottom - balloon_sample_outline + 1, r.right, r.bottom), frame);
  canvas.rect_fill(Rect(r.left, r.top, r.left + balloon_sample_outline - 1, r.bottom), frame);
  canvas.rect_fill(Rect(r.right - balloon_sample_outline + 1, r.top, r.right, r.bottom), frame);
  int line = std::max(1, line_height);
  int inset = std::max(padding, line / 4);
  Rect text_area(r.left + inset, r.top + inset, r.right - inset, r.bottom - inset);
  bool was_transparent = canvas.bk_transparent_set(true);
  FontSpec bold = font;
  bold.style |= font_style_bold;
  canvas.font_select(bold);
  canvas.text_color_set(control_element_color(preview_element(pe_balloon_text)).value);
  canvas.text_draw_justified(Rect(text_area.left, text_area.top, text_area.right, text_area.top + line - 1),
                             title.c_str(), justification_left);
  canvas.font_restore();
  canvas.font_select(font);
  canvas.text_draw_justified(Rect(text_area.left, text_area.top + line, text_area.right, text_area.top + 2 * line - 1),
                             text.c_str(), justification_left);
  canvas.text_color_set(control_element_color(preview_element(pe_balloon_hotkey)).value);
  canvas.text_draw_justified(
      Rect(text_area.left, text_area.top + 2 * line, text_area.right, text_area.top + 3 * line - 1), hotkey.c_str(),
      justification_left);
  canvas.font_restore();
  canvas.bk_transparent_set(was_transparent);
}
