// Window drawing services: control-font metrics, work areas, the skin
// background, the drop-shadow choice and plain-text copies.
#include "qx/window/window_drawing.h"

#include "qx/system/clipboard.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/font_data.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/surface.h"
#include "qx/window/window_base.h"

namespace {

SurfaceFillFunction surface_fill_function = nullptr;
SurfaceAverageFunction surface_average_function = nullptr;

uint32_t background_average(const Surface& surface) {
  if (surface_average_function) return surface_average_function(surface);
  return surface.average_color();
}

bool background_fill(Canvas& canvas, const Rect& rect, const Surface& surface, double factor) {
  if (surface_fill_function) return surface_fill_function(canvas, rect, surface, factor);
  return canvas.surface_fill(rect, surface, factor, 0);
}

void solid_fill(Canvas& canvas, const Rect& rect, uint32_t color) {
  // Values above 0xFFFFFF aren't plain RGB colours and paint nothing.
  if (!canvas.hdc_get() || color > 0xFFFFFF) return;
  HBRUSH brush = CreateSolidBrush(color);
  RECT r = canvas.rect_exclusive(rect);
  FillRect(canvas.hdc_get(), &r, brush);
  DeleteObject(brush);
}

// A Windows RECT excludes its right and bottom edge, a Rect includes them: 0 to 1920 becomes 0 to
// 1919.
Rect rect_of(const RECT& r) { return Rect(r.left, r.top, r.right - 1, r.bottom - 1); }

// Takes the monitor nearest to the rectangle, so one lying off every screen still gets an answer.
// If the monitor can't be queried, the primary work area serves.
Rect work_area_of_rect(const Rect& r) {
  RECT e{r.left, r.top, r.right + 1, r.bottom + 1};
  HMONITOR monitor = MonitorFromRect(&e, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (monitor && GetMonitorInfoW(monitor, &info)) return rect_of(info.rcWork);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return rect_of(work);
}

Rect primary_work_area() {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return rect_of(work);
}

bool rect_inverted_or_empty(const Rect& r) { return r.right < r.left || r.bottom < r.top; }

}  // namespace

SurfaceFillFunction background_surface_fill_set(SurfaceFillFunction function) {
  SurfaceFillFunction old = surface_fill_function;
  surface_fill_function = function;
  return old;
}

SurfaceAverageFunction background_surface_average_set(SurfaceAverageFunction function) {
  SurfaceAverageFunction old = surface_average_function;
  surface_average_function = function;
  return old;
}

// An empty class_name is what create_window() replaces with the framework's own class.
bool window_painted_by_framework(const WindowBase& window) { return window.class_name.is_empty(); }

// ---- control-font metrics ----

int control_font_average_width(Canvas& canvas) {
  if (!canvas.hdc_get()) return 0;
  FontData* font = canvas.control_font_select();
  if (!font) return 0;
  // The measures are read while the font is selected. font_restore() pairs only with a successful
  // select, so the early returns skip it.
  int width = font->font_handle() ? font->average_width : 0;
  canvas.font_restore();
  return width;
}

int WindowBase::control_font_height() {
  // Before the window exists, the screen's canvas stands in for measuring.
  Canvas& canvas = hwnd ? static_cast<Canvas&>(*this) : screen_canvas;
  if (!canvas.hdc_get()) return control_font_height_fallback;
  FontData* font = canvas.control_font_select();
  if (!font) return control_font_height_fallback;
  int height = font->font_handle() ? font->height : control_font_height_fallback;
  canvas.font_restore();
  return height;
}

int WindowBase::control_char_width() {
  Canvas& canvas = hwnd ? static_cast<Canvas&>(*this) : screen_canvas;
  int width = control_font_average_width(canvas);
  // A width of 0 or 1 is taken as no usable measure, and the fixed unit width is used instead.
  if (width > 1) return width;
  return units_to_pixels_int(control_char_width_units, this);
}

// Border and inner spacing count twice, for top and bottom: a font height of 16 with border 1 and
// spacing 2 gives 22.
int WindowBase::text_height_edit(const FontSpec& spec) {
  int height = font_height_get(spec);
  return height + 2 * (border_pixels() + units_to_pixels_int(edit_border_units, this));
}

int WindowBase::edit_height() {
  return control_font_height() + 2 * (border_pixels() + units_to_pixels_int(edit_border_units, this));
}

// The fraction is cut off: a character width of 7 times 2.5 gives 17.
int WindowBase::length_scaled(double factor) { return static_cast<int>(control_char_width() * factor); }

// ---- work areas ----

Rect WindowBase::work_area_get() const {
  RECT e{};
  // Starts inverted, so a failed GetWindowRect is treated below like a window without a size.
  Rect r(0, 0, -1, -1);
  if (hwnd && GetWindowRect(hwnd, &e)) r = rect_of(e);
  // A window with no handle or no extent says nothing about its monitor, so the question climbs
  // the owner chain and ends at the primary work area.
  if (!hwnd || rect_inverted_or_empty(r)) {
    if (owner && is_alive(owner)) return owner->work_area_get();
    return primary_work_area();
  }
  return work_area_of_rect(r);
}

// Unlike work_area_of_owner_or_self(), this falls back to the caller's rectangle and not to the
// window's own.
Rect WindowBase::owner_work_area(const Rect& fallback) const {
  if (owner && is_alive(owner)) return owner->work_area_get();
  return work_area_of_rect(fallback);
}

Rect WindowBase::work_area_of_owner_or_self() const {
  if (owner && is_alive(owner)) return owner->work_area_get();
  return work_area_get();
}

// ---- background ----

void WindowBase::background_paint(Canvas& canvas, const Rect& rect) {
  Rect client = client_rect_get();
  Rect r = rect;
  r.intersect(client);
  if (r.is_empty()) return;
  // Regions exclude their right and bottom edge, hence the added 1.
  HRGN region = CreateRectRgn(r.left, r.top, r.right + 1, r.bottom + 1);
  if (!region) return;
  background_exclude(region);
  Point origin = canvas.view_origin_get();
  // Clip regions use device coordinates, which ignore the canvas's view origin, so the region is
  // shifted by it.
  OffsetRgn(region, -origin.x, -origin.y);
  canvas.clip_push();
  if (canvas.hdc_get()) ExtSelectClipRgn(canvas.hdc_get(), region, RGN_AND);
  bool popped = false;
  // Settings below this limit fill from the background surface, and the others go to
  // background_own_paint(). The surface is laid over the whole client area, not just r, so a
  // partial repaint lines up with what is already there.
  if (background_setting < 0x1000000) {
    if (!background_fill(canvas, client, background, 1.0)) {
      canvas.clip_pop();
      // Records that the clip is already off, since a second clip_pop() at the end would unbalance
      // the stack.
      popped = true;
      if (!background_fill(canvas, client, background, 1.0)) solid_fill(canvas, client, background_average(background));
    }
  } else {
    background_own_paint(canvas, r);
  }
  if (!popped) canvas.clip_pop();
  // ExtSelectClipRgn works with a copy, so the region remains this function's to delete.
  DeleteObject(region);
}

void WindowBase::background_paint_logical(Canvas& canvas, const Rect& logical) {
  background_paint(canvas, canvas.rect_to_device(logical));
}

// ---- small services ----

bool WindowBase::drop_shadow_wanted() const {
  if (hwnd && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) return false;
  // Covers the time before the window exists, when there is no live style to read.
  if (creation_style & creation_child) return false;
  if (window_painted_by_framework(*this)) return false;
  // Preset so that a failed query means no shadow.
  BOOL shadow = FALSE;
  SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &shadow, 0);
  return shadow != FALSE;
}

// Works on a copy and swaps byte for byte, so the length is stable during the loop.
String plain_text_prepare(const String& text) {
  String out = text;
  for (int i = 0; i < out.length; ++i) {
    unsigned char c = static_cast<unsigned char>(out.byte_at(i));
    if (c == 150 || c == 173) out.byte_at_set(i, '-');
    else if (c == 160) out.byte_at_set(i, ' ');
  }
  // Trimming comes after the loop so that no-break spaces at the ends, by now blanks, are removed
  // too.
  out.trim_right_whitespace();
  out.trim_left_whitespace();
  return out;
}

bool plain_text_copy(const String& text) { return clipboard_set_text(plain_text_prepare(text), 0); }
