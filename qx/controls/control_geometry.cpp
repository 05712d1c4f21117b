// Control geometry: the rectangle with its padding and inner rectangle, the
// visible rectangle cut by the clip rectangles that containers impose, hit
// rectangles, point and rectangle conversions, repaint requests and the
// control's share of the window's opaque region.
#include <cmath>

#include "qx/controls/control.h"
#include "qx/controls/form_window.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/window_settings.h"

namespace {

// A clip table without buckets starts with room for this many entries and
// grows to 2.5 times its entry count once more than four share a bucket.
constexpr int clips_initial_capacity = 12;
constexpr int clips_bucket_load = 4;
constexpr double clips_growth = 2.5;

// All four edges belong to the rectangle: one from 0 to 9 contains 9 and is ten pixels wide. Sizes
// and regions in this code have to allow for that.
bool point_in(const Rect& r, const Point& p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

}  // namespace

// ---- rectangle and layout ----

void Control::rect_set(const Rect& r) {
  // With stale metrics the same rectangle still goes through, because padding, inner rectangle or
  // font may no longer fit it.
  if (!(flags2 & control2_metrics_stale) && r == rect) return;
  // Must run before the rectangle changes, as it marks the area the control is leaving. Only a
  // control without an owner does this.
  if (!owner()) invalidate();
  rect = r;
  relayout_fields();
}

// Unlike rect_set, it neither compares the position nor asks for a repaint of the old place.
void Control::move_by(int dx, int dy) {
  rect.offset(dx, dy);
  relayout_fields();
}

void Control::relayout_fields() {
  // Comes first because the font fit below can ask for a repaint, which reads the visible
  // rectangle. The inner rectangle is likewise renewed before the font is fitted to its height.
  clip.visible_stale = true;
  client_rect_calc();
  if (flags & control_font_fits_height) font_fit_height(true);
  unclipped_position();
  flags2 &= ~control2_metrics_stale;
}

void Control::place_auto_height(int left, int top, int right) {
  int height = height_preferred_get(GetSystemMetrics(SM_CXSCREEN));
  // The bottom edge is inclusive: top 10 and height 20 give bottom 29. The height is asked for
  // with the screen's width as the available width, not with right minus left.
  rect_set(Rect(left, top, right, top + height - 1));
}

// Takes unscaled window coordinates. Without a window there is no scale, so the rectangle stays as
// it was and the answer is false.
bool Control::rect_from_window_set(const Rect& r) {
  if (!window) return false;
  Rect scaled = r;
  window->rect_scale(scaled);
  rect_set(scaled);
  return true;
}

void Control::relayout() {
  client_rect_calc();
  invalidate();
}

// Marks the whole subtree, so that the next rect_set does its work on each control even when the
// rectangle is unchanged.
void Control::metrics_stale_set(bool stale) {
  if (stale)
    flags2 |= control2_metrics_stale;
  else
    flags2 &= ~control2_metrics_stale;
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) sub->metrics_stale_set(stale);
}

void Control::client_rect_calc() {
  // A padding of 2 turns 0 to 99 into 2 to 97. Nothing stops the edges from crossing when the
  // control is smaller than twice its padding.
  inner_rect = Rect(rect.left + padding, rect.top + padding, rect.right - padding, rect.bottom - padding);
}

// Changes the padding alone; inner_rect follows with the next client_rect_calc. padding_off_set
// leaves it the same way, so a caller that needs the inner rectangle has to lay the control out
// again.
void Control::padding_update() {
  if ((flags & control_padding_off) || !window)
    padding = 0;
  else
    padding = (flags2 & control2_view_fixed) ? window->border_pixels() : window->control_border_width;
}

void Control::padding_off_set(bool off) {
  if (off == ((flags & control_padding_off) != 0)) return;
  if (off)
    flags |= control_padding_off;
  else
    flags &= ~control_padding_off;
  padding_update();
}

// Answers the state before the call, so that a caller can restore it later.
bool Control::transparent_set(bool on) {
  bool was = (flags & control_transparent) != 0;
  if (on == was) return was;
  if (on)
    flags |= control_transparent;
  else
    flags &= ~control_transparent;
  if (is_shown()) {
    client_rect_calc();
    invalidate();
  }
  return was;
}

// One line of text with its margins. This base version takes no notice of the available width.
int Control::height_preferred_get(int available_width) {
  return line_height + 2 * units_to_pixels_int(0.09, window) + 2 * padding;
}

int Control::scrollbar_size_get() {
  int size = units_to_pixels_int(window_setting_double(setting_scrollbar_size) * 2 + 0.3, window);
  return size < 5 ? 5 : size;
}

// ---- visible area and clipping ----

void Control::clip_rect_get(Rect& out) {
  if (!clip.visible_stale) {
    out = clip.visible;
    return;
  }
  // Starts from the full rectangle and cuts it by each container's clip: 0 to 99 with clips 10 to
  // 200 and 0 to 49 leaves 10 to 49. The result is kept until something sets visible_stale, so
  // code that changes rect or the clips has to set it.
  Rect visible = rect;
  for (const Rect& r : clip.clips) visible.intersect(r);
  clip.visible = visible;
  clip.visible_stale = false;
  out = visible;
}

void Control::clip_list_clear(bool recursive) {
  clip.clips.clear();
  clip.visible_stale = true;
  if (!recursive) return;
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) sub->clip_list_clear(true);
}

bool Control::clip_remove(const void* key) {
  auto* entry = clip.clips.bucket_find(key);
  // The search ends here when the control has no entry for the key; its subcontrols are not looked
  // at.
  if (!entry) return false;
  clip.clips.remove_bucket(entry);
  clip.visible_stale = true;
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) sub->clip_remove(key);
  return true;
}

// The key stands for whoever imposes the clip, so a second call with the same key replaces the
// earlier rectangle. A windowed control stops the call for its whole subtree.
void Control::clip_set(const Rect& r, const void* key) {
  if (kind == control_kind_windowed) return;
  if ((flags2 & control2_owner_clips_ignored) && is_owned_by(key)) return;
  // The unlimited rectangle means no clip and is never stored; it takes the entry out. The call
  // goes on to the subcontrols even if this control had no entry.
  if (r == control_clip_unlimited()) {
    if (auto* entry = clip.clips.bucket_find(key)) {
      clip.clips.remove_bucket(entry);
      clip.visible_stale = true;
    }
  } else {
    if (clip.clips.bucket_count() == 0) clip.clips.init_capacity(clips_initial_capacity);
    clip.visible_stale = true;
    if (clip.clips.set(key, r)) clip.clips.grow_if_loaded(clips_bucket_load, clips_growth);
  }
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) sub->clip_set(r, key);
}

void Control::hit_rect_get(Rect& out) {
  if (!is_visible()) {
    out = control_rect_empty();
    return;
  }
  clip_rect_get(out);
}

void Control::visible_inner_get(Rect& out) {
  if (!is_visible()) {
    out = control_rect_empty();
    return;
  }
  clip_rect_get(out);
  out.intersect(inner_rect);
}

bool Control::rect_contains(const Point& p) {
  Rect hit;
  hit_rect_get(hit);
  return point_in(hit, p);
}

// Takes an unscaled point, whereas rect_contains expects one that is already scaled.
bool Control::contains_point(const Point& p) {
  Point scaled = p;
  if (window) window->point_scale(scaled);
  return rect_contains(scaled);
}

bool Control::inner_contains(const Point& p) {
  Rect inner;
  visible_inner_get(inner);
  return point_in(inner, p);
}

// Tests the full rectangle without the clips and without asking whether the control is visible.
bool Control::border_hit(const Point& p) const { return point_in(rect, p) && !point_in(inner_rect, p); }

// ---- coordinates ----

void Control::map_point(Point& p) const {
  if (!window) return;
  // A control fixed to the view only needs the view origin taken off; it is not scaled like the
  // others.
  if (flags2 & control2_view_fixed) {
    Point origin = window->view_origin_get();
    p.x -= origin.x;
    p.y -= origin.y;
    return;
  }
  window->point_client_to_logical(p);
  window->point_scale(p);
}

void Control::map_point_local(Point& p) const {
  map_point(p);
  p.x -= rect.left;
  p.y -= rect.top;
}

void Control::rect_unscaled(Rect& out) const {
  out = rect;
  // The qualified call picks the Canvas version even if the window class has one of its own.
  if (window) window->Canvas::rect_unscale(out);
}

void Control::window_rect(Rect& out) const {
  rect_unscaled(out);
  if (!window) return;
  Point corner = window->client_origin_screen();
  Point view = window->view_origin_get();
  // From client to screen, less the scrolled part: with the client corner at 100 and the view at
  // 30, a left edge of 50 lands at 120.
  out.offset(corner.x - view.x, corner.y - view.y);
}

void Control::window_rect_outer_get(Rect& out) {
  window_rect_get(out);
  HDC screen = GetDC(nullptr);
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  bool shadow = window && window->drop_shadow_wanted();
  // Room around the control in proportion to the resolution: at 96 dpi this is 8 pixels with a
  // drop shadow (7.68 rounded) and 1 without (0.96 rounded).
  int margin = static_cast<int>(std::lround(dpi * (shadow ? 0.08 : 0.01)));
  out = Rect(out.left - margin, out.top - margin, out.right + margin, out.bottom + margin);
}

void Control::inner_rect_window(Rect& out) const {
  out = inner_rect;
  if (window) window->Canvas::rect_unscale(out);
}

void Control::inner_rect_screen(Rect& out) const {
  inner_rect_window(out);
  if (window) window->rect_logical_to_screen(out);
}

double Control::window_scale_x() const { return window ? window->scale_x : 1.0; }

HWND Control::hwnd() const {
  if (!window || !window->hwnd) return nullptr;
  // Answers the top-level window, which is not the control's direct window when that one is a
  // child.
  HWND root = GetAncestor(window->hwnd, GA_ROOT);
  return root ? root : window->hwnd;
}

// ---- repainting ----

WindowBase* Control::paint_window() const {
  // The control's own unclipped window goes first, then whatever the owners paint into, and only
  // at the end of the chain the form window.
  if (unclipped_window) return unclipped_window;
  if (Control* o = owner()) return o->paint_window();
  return window;
}

void Control::invalidate() {
  if (repaint_pending == repaint_whole || !is_visible()) return;
  WindowBase* target = paint_window();
  if (!target) return;
  // Set before the suspension test, so that a request made while painting is suspended is
  // remembered though no area is reported. The test at the top then drops further requests until
  // the field is reset.
  repaint_pending = repaint_whole;
  if (target->paint_suspension > 0) return;
  Rect visible;
  clip_rect_get(visible);
  if (flags2 & control2_view_fixed)
    target->client_rect_invalidate(visible);
  else
    target->rect_invalidate(visible);
}

void Control::invalidate_inner() {
  // Either kind of pending repaint already covers the inner part. The reverse does not hold, so
  // invalidate still goes ahead when only the inner part is pending.
  if (repaint_pending != repaint_none || !is_visible()) return;
  WindowBase* target = paint_window();
  if (!target) return;
  repaint_pending = repaint_inner;
  if (target->paint_suspension > 0) return;
  Rect area;
  clip_rect_get(area);
  area.intersect(inner_rect);
  if (flags2 & control2_view_fixed)
    target->client_rect_invalidate(area);
  else
    target->rect_invalidate(area);
}

void Control::opaque_region_add(HRGN region) {
  if (!is_visible() || (flags & control_transparent)) return;
  region_add_opaque(region);
}

void Control::region_add_opaque(HRGN region) {
  if (flags2 & control2_view_fixed) return;
  Rect area = rect;
  if (flags2 & control2_rounded) {
    int half = rect.height() / 2;
    // Pulls the rectangle in from the rounded corners by about 0.41 of half the height: height 40
    // and padding 2 give 2 + 8 = 10. Corners of that radius need about 0.29, so the corners of the
    // reported area stay inside the shape.
    int cut = padding + static_cast<int>((std::sqrt(2.0) - 1) * half);
    area = Rect(area.left + cut, area.top + cut, area.right - cut, area.bottom - cut);
  }
  region_add_rect(region, area);
}

void Control::region_add_rect(HRGN region, const Rect& r) {
  Rect visible;
  clip_rect_get(visible);
  Rect area = r;
  area.intersect(visible);
  if (area.is_empty()) return;
  if (window) window->Canvas::rect_unscale(area);
  // CreateRectRgn leaves out the right and bottom edges while Rect includes them, hence the 1
  // added after unscaling.
  HRGN added = CreateRectRgn(area.left, area.top, area.right + 1, area.bottom + 1);
  if (!added) return;
  CombineRgn(region, region, added, RGN_OR);
  // CombineRgn has copied the area into the caller's region, so the temporary one is deleted here.
  DeleteObject(added);
}
