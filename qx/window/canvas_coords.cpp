// Canvas coordinate spaces, scaling of points, rectangles and lengths, the
// device's DPI, and the mapping modes (text, anisotropic, points, twips).
//
// Scale factors are used only while scaling is active (the DC is in
// MM_ANISOTROPIC): a canvas that never left MM_TEXT converts with factor 1
// whatever its stored factors say.
#include <cmath>

#include "qx/core/numeric.h"
#include "qx/system/display_metrics.h"
#include "qx/window/canvas.h"
#include "qx/window/dc_wrappers.h"

namespace {

// Division rounded half away from zero; nothing for a zero factor.
int32_t divide_round(int32_t value, double factor) {
  // A division by zero would give no usable integer, so the value passes through unchanged.
  if (factor == 0) return value;
  return round_to_int(value / factor);
}

}  // namespace

// ---- spaces ----

Point Canvas::view_origin_get() const {
  if (!hdc) return Point(0, 0);
  POINT origin{};
  if (!GetWindowOrgEx(hdc, &origin)) return Point(0, 0);
  // While scaling is active the origin is brought back to unscaled units: 150 at scale 1.5 gives
  // 100. The client and logical conversions below all rely on this unit.
  if (!scaling_active) return Point(origin.x, origin.y);
  return Point(divide_round(origin.x, scale_x), divide_round(origin.y, scale_y));
}

void Canvas::point_client_to_logical(Point& p) const {
  Point o = view_origin_get();
  p.x += o.x;
  p.y += o.y;
}

void Canvas::rect_client_to_logical(Rect& r) const {
  Point o = view_origin_get();
  r.offset(o.x, o.y);
}

void Canvas::point_logical_to_client(Point& p) const {
  Point o = view_origin_get();
  p.x -= o.x;
  p.y -= o.y;
}

void Canvas::rect_logical_to_client(Rect& r) const {
  Point o = view_origin_get();
  r.offset(-o.x, -o.y);
}

// ---- scaling ----

void Canvas::point_scale(Point& p) const {
  if (scaling_active) p.scale_xy(scale_x, scale_y);
}

void Canvas::rect_scale(Rect& r) const {
  if (scaling_active) r.scale_xy(scale_x, scale_y);
}

void Canvas::point_unscale(Point& p) const {
  // One zero factor leaves both axes alone, so a point is never converted on one axis only.
  if (!scaling_active || scale_x == 0 || scale_y == 0) return;
  p.x = divide_round(p.x, scale_x);
  p.y = divide_round(p.y, scale_y);
}

void Canvas::rect_unscale(Rect& r) const {
  if (!scaling_active || scale_x == 0 || scale_y == 0) return;
  r.left = divide_round(r.left, scale_x);
  r.top = divide_round(r.top, scale_y);
  r.right = divide_round(r.right, scale_x);
  r.bottom = divide_round(r.bottom, scale_y);
}

void Canvas::rect_unscale_cover(Rect& r) const {
  if (!scaling_active || scale_x == 0 || scale_y == 0) return;
  // Rounds outwards so the result covers the whole scaled area. At scale 1.5, edges 10 and 20
  // become 6 and 14, where rect_unscale gives 7 and 13.
  r.left = floor_to_int(r.left / scale_x);
  r.top = floor_to_int(r.top / scale_y);
  r.right = ceil_to_int(r.right / scale_x);
  r.bottom = ceil_to_int(r.bottom / scale_y);
}

void Canvas::point_unscaled_to_client(Point& p) const {
  // The order matters: view_origin_get answers in unscaled units, so the point must be unscaled
  // before the origin is subtracted.
  point_unscale(p);
  point_logical_to_client(p);
}

int32_t Canvas::length_scale_x(int32_t length) const {
  return scaling_active ? round_to_int(length * scale_x) : length;
}

int32_t Canvas::length_scale_y(int32_t length) const {
  return scaling_active ? round_to_int(length * scale_y) : length;
}

int32_t Canvas::length_scale_x(double length) const {
  // Rounds once, after the multiplication, so fractions count: 2.5 at scale 1.5 is 3.75 and gives
  // 4. Without scaling the length is still rounded.
  return round_to_int(scaling_active ? length * scale_x : length);
}

int32_t Canvas::length_scale_y(double length) const {
  return round_to_int(scaling_active ? length * scale_y : length);
}

int32_t Canvas::length_unscale_x(int32_t length) const {
  return scaling_active ? divide_round(length, scale_x) : length;
}

int32_t Canvas::length_unscale_y(int32_t length) const {
  return scaling_active ? divide_round(length, scale_y) : length;
}

void Canvas::scale_get(double* x, double* y) const {
  // Either pointer may be null. The stored factors are reported whether or not scaling is active.
  if (x) *x = scale_x;
  if (y) *y = scale_y;
}

Size Canvas::dpi_get() const {
  return hdc ? ::dpi_get(hdc) : screen_dpi();
}

double Canvas::dpi_x_scaled() const { return dpi_get().cx * scale_x; }

double Canvas::dpi_y_scaled() const { return dpi_get().cy * scale_y; }

// ---- mapping modes ----

void Canvas::mapping_mode_anisotropic() {
  if (!hdc) return;
  SetMapMode(hdc, MM_ANISOTROPIC);
  scaling_active = true;
}

int Canvas::mapping_mode_text() {
  if (!hdc) return 0;
  int previous = SetMapMode(hdc, MM_TEXT);
  // Going back to text mode discards the stored factors, so a caller that needs them again must
  // push the mapping mode first.
  scaling_active = false;
  pixels_per_point = screen_canvas.pixels_per_point;
  scale_x = scale_y = 1.0;
  int_scale_x = int_scale_y = 1;
  return previous;
}

void Canvas::mapping_points_set(const Size& window_extent) {
  // The mode has to change before the extents, because GDI ignores extents in MM_TEXT. With the
  // DPI as viewport extent, window_extent logical units span one inch.
  mapping_mode_anisotropic();
  extents_set(window_extent, dpi_get());
  pixels_per_point = window_extent.cy * per_point;
}

// Twips per inch and per point.
constexpr int32_t twips_per_inch = 1440;
constexpr double twips_per_point = 20.0;

void Canvas::mapping_twips_set() {
  mapping_mode_anisotropic();
  // 1440 units to the inch, at 72 points to the inch, make the 20 units per point stored below.
  extents_set(Size(twips_per_inch, twips_per_inch), dpi_get());
  pixels_per_point = twips_per_point;
}

void Canvas::mapping_copy_from(const Canvas& other) {
  if (!hdc) return;
  if (other.scaling_active) {
    // Both extents are read before this canvas changes its own mode, so the copy holds even if
    // other is the same canvas.
    Size window = other.window_extent_get();
    Size viewport = other.viewport_extent_get();
    mapping_mode_anisotropic();
    extents_set(window, viewport);
    pixels_per_point = other.pixels_per_point;
  } else if (GetMapMode(hdc) == MM_ANISOTROPIC) {
    mapping_mode_text();
  }
}

void Canvas::mapping_mode_push_text() {
  // Pushing first saves the mapping in use; the other way round the text mode would be saved.
  mapping_mode_push();
  mapping_mode_text();
}
