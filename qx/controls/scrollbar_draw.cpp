// ScrollbarControl: drawing the track (notched on a stepped bar), the
// arrows and the thumb with its grip, and the cursor over the parts
// (scrollbar.h).
#include <algorithm>
#include <cmath>

#include "qx/containers/throng.h"
#include "qx/controls/form_window.h"
#include "qx/controls/scrollbar.h"
#include "qx/core/numeric.h"
#include "qx/window/canvas.h"
#include "qx/window/region.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_settings.h"

namespace {

// Paints a scroll bar from its stored rectangles and picks the mouse cursor over its parts. The
// drawing entry works out the thumb's rectangle once, paints the track around it, then the arrows,
// and the thumb last, passing arrows and thumb the same border width, hover factor and text color.
// Rectangles include their right and bottom pixels, so a width is right - left + 1 and an empty
// one has right < left.
constexpr int element_track_x = 12;
constexpr int element_track_y = 46;
constexpr int element_arrow_x = 44;
constexpr int element_arrow_y = 47;
constexpr int element_thumb_x = 45;
constexpr int element_thumb_y = 48;
constexpr int setting_ba_scrollbar_x1 = 70;
constexpr int setting_ba_scroll_button_x = 77;
constexpr int grip_glyph_side_by_side = 76;
constexpr int grip_glyph_stacked = 77;
constexpr float arrow_glyph_scale = 0.12f;
constexpr double hover_lightness = 0.15;
constexpr double pressed_lightness = 0.96;
constexpr uint32_t track_outline_color = 0;

// A setting of zero or below counts as not set and gives the fallback.
int glyph_setting(int index, int fallback) {
  int v = window_setting_int(index);
  return v > 0 ? v : fallback;
}

int length_of(const Rect& r, bool vertical) { return vertical ? r.bottom - r.top + 1 : r.right - r.left + 1; }
int breadth_of(const Rect& r, bool vertical) { return vertical ? r.right - r.left + 1 : r.bottom - r.top + 1; }

}  // namespace

// The element of an arrow or the thumb by the bar's state.
int ScrollbarControl::part_element(int plain, bool highlighted) {
  // The order decides when several states hold: highlight beats disabled, and disabled beats
  // focus.
  if (highlighted || (flags & control_highlighted)) return highlight_background_element;
  if (flags & control_disabled) return disabled_background_element;
  if (focus_colors_use()) return focus_background_element;
  return plain;
}

// Starts from the whole track and replaces only the extent along the axis, so the thumb spans the
// track's breadth unless thumb_breadth narrows it.
Rect ScrollbarControl::thumb_rect_get() {
  bool vertical = is_vertical();
  int offset, length;
  thumb_geometry(track_rect, offset, length);
  Rect t = track_rect;
  if (vertical) {
    t.top = track_rect.top + offset;
    t.bottom = t.top + length - 1;
  } else {
    t.left = track_rect.left + offset;
    t.right = t.left + length - 1;
  }
  if (thumb_breadth < 1.0f) {
    int breadth = breadth_of(t, vertical);
    // Keeps at least one pixel and centers the rest. A breadth of 17 at 0.5 rounds to 9, so 4
    // pixels are cut on each side.
    int narrow = std::max(1, static_cast<int>(std::lround(breadth * static_cast<double>(thumb_breadth))));
    int cut = (breadth - narrow) / 2;
    if (vertical) {
      t.left += cut;
      t.right = t.left + narrow - 1;
    } else {
      t.top += cut;
      t.bottom = t.top + narrow - 1;
    }
  }
  return t;
}

// Appends one closed outline in track coordinates, not yet scaled to the device; the caller scales
// the points.
void ScrollbarControl::notch_points(Throng<Point>& points) {
  bool vertical = is_vertical();
  const Rect& t = track_rect;
  int length = length_of(t, vertical), breadth = breadth_of(t, vertical);
  // A breadth of 18 gives notches 3 deep and 6 wide at the edge. Below 6 both values are 0 and the
  // edge stays straight.
  int depth = breadth / 6, half = breadth / 6;
  int start = (vertical ? t.top : t.left) + breadth / 2;
  // Positions along the axis of each notch: near-equal integer shares.
  Throng<int> at;
  RationalStepper stepper;
  // Half a breadth stays free at each end, and steps + 1 shares put every notch between the ends.
  // Length 118, breadth 18 and 4 steps give shares of 20, so notches sit 29, 49, 69 and 89 from
  // the track's start.
  stepper.set(std::max(0, length - breadth), steps + 1);
  int pos = start;
  for (int k = 1; k <= steps; ++k) {
    pos += stepper.step();
    at.add(pos);
  }
  // With 5 steps the third notch is doubled; an even count has no middle one.
  auto notch_depth = [&](int k) { return (steps % 2 == 1 && k == steps / 2 + 1) ? 2 * depth : depth; };
  // One long edge forward, the other back; (a, b) = (along, across).
  auto put = [&](int a, int b) { points.add(vertical ? Point(b, a) : Point(a, b)); };
  // The far sides are one past the inclusive last pixel, so that the outline encloses the last row
  // and column too.
  int lo = vertical ? t.left : t.top, hi = vertical ? t.right + 1 : t.bottom + 1;
  int first = vertical ? t.top : t.left, last = vertical ? t.bottom + 1 : t.right + 1;
  put(first, lo);
  for (int k = 1; k <= steps; ++k) {
    int p = *at[k - 1];
    put(p - half, lo);
    put(p, lo + notch_depth(k));
    put(p + half, lo);
  }
  put(last, lo);
  put(last, hi);
  // Runs backwards, with p + half before p - half, so the outline comes home along the far edge
  // without crossing itself.
  for (int k = steps; k >= 1; --k) {
    int p = *at[k - 1];
    put(p + half, hi);
    put(p, hi - notch_depth(k));
    put(p - half, hi);
  }
  put(first, hi);
}

void ScrollbarControl::track_draw(Canvas& canvas, const Rect& thumb, bool thumb_shown) {
  bool vertical = is_vertical();
  Surface* surface = skin_element_surface(vertical ? element_track_y : element_track_x);
  if (!surface || track_rect.right < track_rect.left || track_rect.bottom < track_rect.top) return;
  Region shape;
  if ((scroll_flags & scroll_stepped) && steps > 0) {
    Throng<Point> points;
    notch_points(points);
    // Scaled in place, because the region is built in device coordinates, as the plain rectangle
    // below is.
    for (int i = 0; i < points.count; ++i) canvas.point_scale(*points[i]);
    shape.polygon_set(points, false);
  } else {
    shape.rect_set(canvas.rect_to_device(track_rect));
  }
  // The thumb is cut from a copy; the whole shape is still needed for the outline.
  Region fill;
  fill.copy_from(shape.handle);
  if (thumb_shown) fill.diff_rect(canvas.rect_to_device(thumb));
  canvas.clip_push_region(fill.handle);
  canvas.surface_fill(track_rect, *surface, 1.0, 0);
  canvas.clip_pop();
  // Drawn after the clip is popped, so the outline also runs past the thumb's area. Without a
  // brush it is left out.
  if (HBRUSH outline = CreateSolidBrush(track_outline_color)) {
    FrameRgn(canvas.hdc, shape.handle, outline, 1, 1);
    DeleteObject(outline);
  }
}

void ScrollbarControl::arrows_draw(Canvas& canvas, int p, uint32_t edges, double f, uint32_t color) {
  bool vertical = is_vertical();
  Surface* surface = skin_element_surface(part_element(vertical ? element_arrow_y : element_arrow_x, false));
  if (!surface) return;
  // Horizontal arrows read settings 70 and 71, vertical ones 72 and 73; the fallbacks are paired
  // the same way.
  int base = setting_ba_scrollbar_x1 + (vertical ? 2 : 0);
  const int defaults[4] = {27, 23, 21, 25};
  for (int i = 0; i < 2; ++i) {
    const Rect& r = i == 0 ? arrow1_rect : arrow2_rect;
    if (r.right < r.left || r.bottom < r.top) continue;
    int glyph = glyph_setting(base + i, defaults[(vertical ? 2 : 0) + i]);
    bool down = pressed_part == (i == 0 ? scroll_line_back : scroll_line_forward);
    // A held arrow is dimmed on top of the hover factor: 1.15 becomes 1.104.
    canvas.glyph_button(r, glyph, color, *surface, p, edges | (down ? 0x101 : 0), arrow_glyph_scale,
                        down ? f * pressed_lightness : f);
  }
}

void ScrollbarControl::thumb_draw(Canvas& canvas, const Rect& thumb, int p, uint32_t edges, double f,
                                  uint32_t color) {
  bool vertical = is_vertical();
  bool lit = (scroll_flags & scroll_thumb_highlighted) != 0;
  Surface* surface = skin_element_surface(part_element(vertical ? element_thumb_y : element_thumb_x, lit));
  if (!surface) return;
  int glyph = glyph_setting(setting_ba_scroll_button_x + (vertical ? 1 : 0),
                            vertical ? grip_glyph_stacked : grip_glyph_side_by_side);
  // The two grip numbers are not drawn as glyphs but select the bars painted below; another number
  // goes to the glyph button and ends here.
  if (glyph != grip_glyph_side_by_side && glyph != grip_glyph_stacked) {
    canvas.glyph_button(thumb, glyph, color, *surface, p, edges | glyph_button_square, arrow_glyph_scale, f);
    return;
  }
  if (!canvas.surface_fill_bordered(thumb, *surface, p, edges, f)) return;
  // The grip: three bars across a square in the thumb's middle.
  Rect g(thumb.left + p, thumb.top + p, thumb.right - p, thumb.bottom - p);
  int gw = g.right - g.left + 1, gh = g.bottom - g.top + 1;
  int side = std::min(gw, gh);
  // The grip needs a square of at least 5 pixels and a thumb clearly longer than broad. For a
  // horizontal thumb 16 high with p = 2, side is 12: 40 wide leaves 36 > 24 and gets a grip, 28
  // wide leaves 24 and gets none.
  if (side < 5 || std::max(gw, gh) <= 2 * std::min(breadth_of(thumb, vertical), side)) return;
  int shorten = static_cast<int>(std::lround(side * 0.13));
  Rect sq(g.left + (gw - side) / 2, g.top + (gh - side) / 2, 0, 0);
  sq.right = sq.left + side - 1;
  sq.bottom = sq.top + side - 1;
  Color grip(surface->color1);
  // The grip brightens in full as soon as hover_state is set, while f follows the fade.
  if (hover_state != 0) grip = grip.lightness_scaled(1.15);
  // 383 is about half of the largest sum, 765. Dark colors are lightened and bright ones darkened,
  // so the bars stand out from the surface.
  bool dark = GetRValue(grip) + GetGValue(grip) + GetBValue(grip) < 383;
  grip = grip.lightened(dark ? 0.25 : -0.25);
  int bar = std::max(1, side / 5);
  for (int i = 0; i < 3; ++i) {
    // Centers the bars near the quarter points: side 12 gives bars 2 thick at 2, 5 and 8.
    int at = (i + 1) * side / 4 - bar / 2;
    Rect b = glyph == grip_glyph_stacked
                 ? Rect(sq.left + shorten, sq.top + at, sq.right - shorten, sq.top + at + bar - 1)
                 : Rect(sq.left + at, sq.top + shorten, sq.left + at + bar - 1, sq.bottom - shorten);
    canvas.rect_fill(b, grip);
  }
}

void ScrollbarControl::draw(Canvas& canvas) {
  if (flags & control_inactive_look) return;
  bool vertical = is_vertical();
  // The border takes at most a third of the track's breadth. The inner max keeps the upper bound
  // at 1 or more, since std::clamp requires low <= high and a breadth of 2 would give 0.
  int p = std::clamp(padding, 1, std::max(1, breadth_of(track_rect, vertical) / 3));
  uint32_t edges = window_setting_bool(setting_black_control_edge) ? surface_border_outline : 0;
  Rect thumb = thumb_rect_get();
  // The thumb must lie wholly within the track. Otherwise it is neither painted nor cut out of the
  // track's fill, which would leave a hole.
  bool thumb_shown = track_rect.right >= track_rect.left && track_rect.bottom >= track_rect.top &&
                     length_of(thumb, vertical) > 0 && thumb.left >= track_rect.left && thumb.right <= track_rect.right &&
                     thumb.top >= track_rect.top && thumb.bottom <= track_rect.bottom;
  track_draw(canvas, thumb, thumb_shown);
  // Runs from 1.0 to 1.15; a fade halfway gives 1.075.
  double f = hover_state != 0 ? 1 + hover_lightness * hover_factor() : 1.0;
  Color text;
  text_color_get(text);
  uint32_t color = text.lightness_scaled(f);
  if (!(scroll_flags & scroll_no_arrows)) arrows_draw(canvas, p, edges, f, color);
  if (thumb_shown) thumb_draw(canvas, thumb, p, edges, f, color);
}

bool ScrollbarControl::cursor_update(const Point& p) {
  if (flags & control_disabled) return Control::cursor_update(p);
  // Testing pressed_part first keeps the sizing cursor during a drag, even when the pointer has
  // left the thumb.
  if (pressed_part == scroll_thumb || part_at(p, 0) == scroll_thumb) {
    SetCursor(LoadCursor(nullptr, is_vertical() ? IDC_SIZENS : IDC_SIZEWE));
    return true;
  }
  auto inside = [&](const Rect& r) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; };
  // An arrow rectangle still at its initial 0, 0, -1, -1 contains no point, so it never matches.
  if (inside(arrow1_rect) || inside(arrow2_rect)) {
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    return true;
  }
  return Control::cursor_update(p);
}
