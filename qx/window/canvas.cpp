// Canvas lifecycle, device-context attachment, scaling and font caches.
#include "qx/window/canvas.h"

#include <cmath>

#include "qx/core/memory.h"
#include "qx/core/numeric.h"
#include "qx/window/live_objects.h"
#include "qx/window/window_seams.h"

Canvas::Canvas() {
  live_object_enter(this, live_kind_canvas);
  reset();
}

Canvas::~Canvas() {
  // Runs while font_caches still exists, because releasing the DC may empty the caches.
  dc_release();
  tag = 0;
  live_object_leave(this, live_kind_canvas);
  mapping_stack.clear();
  clip_stack.clear();
  int_stack.clear();
  color_stack.clear();
  brush_stack.clear();
  pen_stack.clear();
  font_caches.clear();
  font_states.clear();
  origin_stack.clear();
  size_stack.clear();
  dc_state_stack.clear();
}

// Forgets the DC without releasing it, so an owned DC has to go through dc_release first. The save
// stacks and shared_font_caches are left as they are.
void Canvas::reset() {
  tag = canvas_live_tag;
  hdc = nullptr;
  dc_kind = dc_kind_none;
  font_quality = 3;
  scaling_active = whole_window_dc = keep_fonts = false;
  scale_x = scale_y = 1.0;
  int_scale_x = int_scale_y = 1;
  pixels_per_point = 1.0;
  bounds = Rect(0, 0, 0, 0);
  size = Size(0, 0);
  font_caches.clear();
  font_caches.add_new();
}

bool Canvas::is_alive(const Canvas* canvas) {
  // A dangling pointer fails at the registry, so the tag of freed memory is not read.
  return canvas && live_object_is(canvas, live_kind_canvas) && canvas->tag == canvas_live_tag;
}

// A scale is logical units per device pixel: window 150 over viewport 100 gives 1.5 and an integer
// scale of 2. Window 50 gives 0.5, whose ceiling is 1.
void Canvas::scale_set(const Size& viewport, const Size& window) {
  if (viewport.cx <= 0 || viewport.cy <= 0) return;
  scale_x = static_cast<double>(window.cx) / viewport.cx;
  scale_y = static_cast<double>(window.cy) / viewport.cy;
  int_scale_x = ceil_to_int(scale_x);
  if (int_scale_x < 1) int_scale_x = 1;
  int_scale_y = ceil_to_int(scale_y);
  if (int_scale_y < 1) int_scale_y = 1;
}

int Canvas::font_quality_get() { return font_quality; }

bool Canvas::is_printer() { return false; }

void Canvas::origin_reset() {}

// ---- device context ----

int Canvas::dc_attach(HDC dc) {
  if (dc == hdc) return 0;
  dc_release();
  hdc = dc;
  whole_window_dc = false;
  if (dc) {
    scaling_active = GetMapMode(dc) == MM_ANISOTROPIC;
    // Printers report a physical page size; for a display these are zero and the plain resolution
    // is used.
    int width = GetDeviceCaps(dc, PHYSICALWIDTH);
    if (width <= 0) width = GetDeviceCaps(dc, HORZRES);
    int height = GetDeviceCaps(dc, PHYSICALHEIGHT);
    if (height <= 0) height = GetDeviceCaps(dc, VERTRES);
    size = Size(width, height);
    int ox = GetDeviceCaps(dc, PHYSICALOFFSETX);
    int oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
    // Inclusive edges: offset 0 and 1920 pixels give a right edge of 1919.
    bounds = Rect(ox, oy, ox + GetDeviceCaps(dc, HORZRES) - 1, oy + GetDeviceCaps(dc, VERTRES) - 1);
    // Has to come before pixels_per_point, which uses scale_y. At 96 DPI and scale 1 that is 96 /
    // 72 = 1.333; at scale 2 it is 2.667.
    if (scaling_active) scale_update();
    pixels_per_point = GetDeviceCaps(dc, LOGPIXELSY) * scale_y * per_point;
    // Keeps pixels_to_points from dividing by zero.
    if (pixels_per_point < min_pixels_per_point) pixels_per_point = min_pixels_per_point;
  } else {
    scaling_active = false;
    bounds = Rect(0, 0, 0, 0);
  }
  if (!keep_fonts) font_cache_empty();
  origin_reset();
  return 1;
}

void Canvas::dc_release() {
  if (!hdc) return;
  if (!keep_fonts) font_caches_empty();
  // DCs of the window and none kinds are only forgotten here.
  if (dc_kind == dc_kind_memory)
    DeleteDC(hdc);
  else if (dc_kind == dc_kind_screen)
    ReleaseDC(nullptr, hdc);
  hdc = nullptr;
  dc_kind = dc_kind_none;
}

bool Canvas::screen_dc_attach() {
  HDC dc = GetDC(nullptr);
  if (!dc) return false;
  dc_attach(dc);
  // Set after dc_attach, whose dc_release disposes of the old DC by the old kind and then resets
  // dc_kind to none.
  dc_kind = dc_kind_screen;
  return true;
}

void Canvas::memory_dc_attach(HDC dc) {
  dc_attach(dc);
  dc_kind = dc_kind_memory;
}

bool Canvas::memory_dc_create(HDC compatible) {
  HDC dc = compatible_dc_create(compatible);
  if (!dc) {
    release_memory_reserves();
    // A releaser may have destroyed this canvas: touch nothing of it then.
    if (!is_alive(this)) return false;
    dc = compatible_dc_create(compatible);
    if (!dc) return false;
  }
  memory_dc_attach(dc);
  return true;
}

bool Canvas::memory_dc_create() { return memory_dc_create(screen_canvas.hdc); }

bool Canvas::path_begin() { return hdc && BeginPath(hdc); }
bool Canvas::path_end() { return hdc && EndPath(hdc); }
bool Canvas::path_stroke_fill() { return hdc && StrokeAndFillPath(hdc); }

// ---- font caches ----

FontCache* Canvas::font_cache_current() {
  return shared_font_caches ? shared_font_caches->last() : font_caches.last();
}

void Canvas::font_cache_empty() {
  // Font states point at cache entries, so they must let go before the entries are cleared.
  font_states_forget();
  if (FontCache* cache = font_cache_current()) cache->clear();
}

void Canvas::font_caches_empty() {
  font_states_forget();
  Deque<FontCache>& stack = shared_font_caches ? *shared_font_caches : font_caches;
  // Every level of the stack is cleared, not just the current one.
  for (int i = 0; i < stack.count; ++i) stack.at(i)->clear();
}

// ---- scaling and mapping modes ----

void Canvas::scale_update() {
  if (!hdc) return;
  if (scaling_active) {
    SIZE window{}, viewport{};
    GetWindowExtEx(hdc, &window);
    GetViewportExtEx(hdc, &viewport);
    // With a viewport side of zero or less, Canvas::scale_set leaves the previous factors in
    // force.
    scale_set(Size(viewport.cx, viewport.cy), Size(window.cx, window.cy));
  } else {
    scale_x = scale_y = 1.0;
    int_scale_x = int_scale_y = 1;
  }
}

void Canvas::anisotropic_set() { mapping_mode_anisotropic(); }

void Canvas::text_mode_set() { mapping_mode_text(); }

void Canvas::extents_set(const Size& window, const Size& viewport) {
  if (!hdc || !scaling_active) return;
  SetWindowExtEx(hdc, window.cx, window.cy, nullptr);
  SetViewportExtEx(hdc, viewport.cx, viewport.cy, nullptr);
  scale_set(viewport, window);
}

Size Canvas::window_extent_get() const {
  if (!hdc || !scaling_active) return Size(0, 0);
  SIZE s{};
  GetWindowExtEx(hdc, &s);
  return Size(s.cx, s.cy);
}

Size Canvas::viewport_extent_get() const {
  if (!hdc || !scaling_active) return Size(0, 0);
  SIZE s{};
  GetViewportExtEx(hdc, &s);
  return Size(s.cx, s.cy);
}

void Canvas::mapping_mode_push() {
  MappingMode* m = mapping_stack.add_new();
  *m = MappingMode{};
  if (hdc) {
    m->map_mode = GetMapMode(hdc);
    m->window_extent = window_extent_get();
    m->viewport_extent = viewport_extent_get();
  }
  m->pixels_per_point = pixels_per_point;
  // Gives the new level an empty cache, which mapping_mode_pop removes along with the record.
  font_caches.add_new();
}

// Mode first (anisotropic with its extents, any other as MM_TEXT), then
// the pixels per point, then the font cache of the level, then the record.
void Canvas::mapping_mode_pop() {
  if (mapping_stack.count <= 0) return;
  MappingMode m = *mapping_stack.last();
  if (m.map_mode == MM_ANISOTROPIC) {
    mapping_mode_anisotropic();
    extents_set(m.window_extent, m.viewport_extent);
  } else {
    mapping_mode_text();
  }
  // Restored after the mode, since mapping_mode_text sets its own pixels per point.
  pixels_per_point = m.pixels_per_point;
  // The last cache stays even if pushes and pops are uneven, as font_cache_current takes the last
  // one.
  if (font_caches.count > 1) {
    font_states_forget();
    font_caches.remove_last();
  }
  mapping_stack.remove_last();
}

Point Canvas::point_to_logical(const Point& p) const {
  if (!scaling_active) return p;
  // At scale 1.5, device 10 becomes logical 15. Rounding means the trip back is not exact for
  // every value: logical 1 becomes device 1, then logical 2.
  return Point(round_to_int(p.x * scale_x), round_to_int(p.y * scale_y));
}

Point Canvas::point_to_device(const Point& p) const {
  if (!scaling_active) return p;
  return Point(round_to_int(p.x / scale_x), round_to_int(p.y / scale_y));
}

Rect Canvas::rect_to_logical(const Rect& r) const {
  if (!scaling_active) return r;
  Rect out = r;
  out.scale_xy(scale_x, scale_y);
  return out;
}

Rect Canvas::rect_to_device(const Rect& r) const {
  if (!scaling_active) return r;
  Rect out = r;
  out.unscale(scale_x, scale_y);
  return out;
}

int32_t Canvas::length_to_logical(int32_t n) const {
  if (!scaling_active) return n;
  // Uses the horizontal factor alone, so it fits vertical lengths only when both scales agree.
  return round_to_int(n * scale_x);
}

RECT Canvas::rect_exclusive(const Rect& r) const {
  // The far edges move out by one device pixel in logical units, rounded up. With right 9, the
  // result is 10 unscaled and 11 at scale 1.5, where int_scale_x is 2.
  int32_t dx = scaling_active ? int_scale_x : 1;
  int32_t dy = scaling_active ? int_scale_y : 1;
  return RECT{r.left, r.top, r.right + dx, r.bottom + dy};
}
