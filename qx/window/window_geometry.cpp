// Window geometry: the client rectangle and size, resizing by client size,
// the content rectangle with its registered areas, fitting a window into
// the work area, the work area and monitor of an owner chain, and the
// region invalidation and immediate update of a window.
//
// Invariants:
// - The cached content rectangle is used only while content_rect_stale is
//   0 and the client rectangle equals content_rect_source.
// - areas_rect is the union of the registered areas (empty form without).
#include "qx/system/display_metrics.h"
#include "qx/window/window_base.h"

namespace {

const Rect no_rect(0, 0, -1, -1);

Rect inclusive(const RECT& r) { return Rect(r.left, r.top, r.right - 1, r.bottom - 1); }

// The window rectangle on the screen; false without a window.
bool screen_window_rect(HWND hwnd, Rect* out) {
  RECT wr{};
  if (!hwnd || !GetWindowRect(hwnd, &wr)) return false;
  *out = inclusive(wr);
  return true;
}

// Content areas are few; the table is made on first use.
constexpr int content_area_buckets = 8;

}  // namespace

// ---- client area ----

Rect WindowBase::client_rect_get() const {
  RECT r{};
  if (!hwnd || !GetClientRect(hwnd, &r)) return no_rect;
  return inclusive(r);
}

Rect WindowBase::client_rect_screen() const {
  if (!hwnd) return no_rect;
  Rect r = client_rect_get();
  rect_client_to_screen(r);
  return r;
}

Rect WindowBase::client_rect_logical() const {
  if (!hwnd) return no_rect;
  Rect r = client_rect_get();
  rect_scale(r);
  rect_client_to_logical(r);
  return r;
}

Size WindowBase::client_size_get() const {
  if (!hwnd) return Size(0, 0);
  Rect r = client_rect_get();
  return Size(r.width(), r.height());
}

int32_t WindowBase::client_width() const { return client_size_get().cx; }

int32_t WindowBase::client_height() const { return client_size_get().cy; }

int32_t WindowBase::client_height_unscaled() const { return length_unscale_y(client_height()); }

bool WindowBase::client_height_set(int32_t height) {
  if (!hwnd || is_fixed() || is_maximized_or_docked() || IsZoomed(hwnd)) return false;
  Rect wr;
  if (!screen_window_rect(hwnd, &wr)) return false;
  int32_t difference = height - client_height();
  if (difference == 0) return true;
  return SetWindowPos(hwnd, nullptr, 0, 0, wr.width(), wr.height() + difference,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

bool WindowBase::client_height_set_scaled(int32_t height) {
  return client_height_set(length_unscale_y(height));
}

bool WindowBase::client_size_set(const Size& size) {
  if (!hwnd || is_fixed() || is_maximized_or_docked() || IsZoomed(hwnd) || IsIconic(hwnd))
    return false;
  Rect wr;
  if (!screen_window_rect(hwnd, &wr)) return false;
  Size client = client_size_get();
  return SetWindowPos(hwnd, nullptr, 0, 0, wr.width() + size.cx - client.cx,
                      wr.height() + size.cy - client.cy,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

Rect WindowBase::window_rect_get() const {
  Rect r;
  if (!screen_window_rect(hwnd, &r)) return no_rect;
  rect_screen_to_logical(r);
  return r;
}

// ---- content rectangle ----

Rect WindowBase::content_rect_get() {
  Rect client = client_rect_get();
  if (!content_rect_stale && client == content_rect_source) return content_rect;
  // Each area is cut out, so that nothing of the content lies under a bar
  // that registered itself.
  Rect r = client;
  for (const Rect& area : content_areas) r.cut_away(area);
  content_rect_adjust(r);
  if (!is_alive(this)) return r;
  if (r.bottom >= r.top) {
    content_rect = r;
    content_rect_source = client;
    content_rect_stale = 0;
  }
  return r;
}

Rect WindowBase::content_rect_logical() {
  Rect r = content_rect_get();
  rect_client_to_logical(r);
  return r;
}

namespace {

Rect areas_union(HashTable<Rect, const void*>& areas) {
  Rect u = WindowBase::rect_empty();
  for (const Rect& area : areas) u.unite(area);
  return u;
}

}  // namespace

bool WindowBase::content_area_set(const void* key, const Rect& area) {
  if (content_areas.bucket_count() <= 0) content_areas.init_capacity(content_area_buckets);
  if (Rect* existing = content_areas.value_find(key)) {
    if (*existing == area) return false;
    *existing = area;
  } else {
    content_areas.set(key, area);
  }
  areas_rect = areas_union(content_areas);
  content_rect_dirty();
  content_rect_get();
  return true;
}

bool WindowBase::content_area_remove(const void* key) {
  if (!content_areas.remove_bucket(content_areas.bucket_find(key))) return false;
  areas_rect = areas_union(content_areas);
  content_rect_dirty();
  content_rect_get();
  return true;
}

// ---- work area ----

bool WindowBase::fit_to_work_area(int margin) {
  if (!hwnd) return false;
  if (is_maximized_or_docked() || IsZoomed(hwnd)) maximize_set_guarded(false, 0);
  if (!is_alive(this) || !hwnd) return false;
  if (IsIconic(hwnd)) minimize_set(false, 0);
  if (!is_alive(this)) return false;
  Rect r;
  if (!screen_window_rect(hwnd, &r) || r.is_empty()) return false;
  Rect work = monitor_work_area_for_rect(r);
  work.inset(margin);
  if (r.fit_inside(work))
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
  if (owner && is_alive(owner)) owner->fit_to_work_area(margin);
  return true;
}

namespace {

// The first window of the owner chain with a non-empty rectangle.
bool chain_rect(const WindowBase* w, Rect* out) {
  for (; w && WindowBase::is_alive(w); w = w->owner)
    if (screen_window_rect(w->hwnd, out) && !out->is_empty()) return true;
  return false;
}

}  // namespace

Rect WindowBase::work_area_of_chain() const {
  Rect r;
  if (chain_rect(this, &r)) return monitor_work_area_for_rect(r);
  const DisplayMonitor* primary = display_monitor_at(primary_monitor_index());
  if (primary && primary->work_area.left != INT32_MIN) return primary->work_area;
  return work_area();
}

Rect WindowBase::monitor_rect_of_chain() const {
  Rect r;
  if (chain_rect(this, &r)) return monitor_rect_for_rect(r);
  return primary_monitor_rect();
}

// ---- repaint ----

void WindowBase::invalidate_region(HRGN region) {
  if (hwnd) InvalidateRgn(hwnd, region, FALSE);
}

void WindowBase::update_now() {
  if (paint_suspension > 0 || state_has(state_high_frame_refresh)) return;
  if (!hwnd || !created || !IsWindowVisible(hwnd) || IsIconic(hwnd)) return;
  UpdateWindow(hwnd);
}
