// Interface metrics: margins, gaps and units in pixels, points and pixels of
// a canvas, the standard fonts, the canvas font-cache stack and a few canvas
// state shortcuts.
#include "qx/window/interface_metrics.h"

#include <cmath>

#include "qx/core/dynamic_library.h"
#include "qx/core/numeric.h"
#include "qx/system/busy_state.h"
#include "qx/system/display_metrics.h"
#include "qx/window/canvas.h"
#include "qx/window/font_faces.h"
#include "qx/window/margins.h"
#include "qx/window/window_base.h"
#include "qx/window/window_settings.h"

namespace {

constexpr double small_gap_units = 0.16;
// gap_scale is shared by screen_gap_pixels, gap_pixels_font and gap_factor_scaled. gap_pixels does
// not use it, so a change here must be matched in gap_divisor.
constexpr double gap_scale = 1.2;
constexpr double thin_line_units = 0.067;
constexpr double control_border_share = 0.41;
// 60 is 72 / 1.2: one division converts points to pixels and applies the same enlargement as
// gap_scale.
constexpr double gap_divisor = 60.0;
constexpr double caption_font_share = 0.77;
constexpr double menu_bar_font_share = 0.75;

// Prefers the value held by screen_canvas while that has a device context. Otherwise it borrows
// the desktop's context for one query and releases it, and if none can be had it assumes 96 DPI,
// or 1.333 pixels per point.
double screen_pixels_per_point() {
  if (screen_canvas.hdc) return screen_canvas.pixels_per_point;
  HDC dc = GetDC(nullptr);
  double ppp = dc ? GetDeviceCaps(dc, LOGPIXELSY) / 72.0 : 96.0 / 72.0;
  if (dc) ReleaseDC(nullptr, dc);
  return ppp;
}

// A null window, or one without a device context, is measured by the screen's value.
double window_pixels_per_point(const WindowBase* window) {
  return window && window->hdc ? window->pixels_per_point : screen_pixels_per_point();
}

double control_points() { return window_setting_double(setting_control_font_size); }

String face_or_default(const String& face) { return face.is_empty() ? String("Arial") : face; }

}  // namespace

// ---- units and gaps ----

double units_to_pixels(double units, const Canvas* canvas) {
  // Two units at 9 points and 96 DPI are 9 x 96 x 2 / 72 = 24 pixels, and 36 on a canvas scaled by
  // 1.5. The horizontal scale is used for vertical distances too.
  double pixels = control_points() * screen_dpi_y() * units / 72.0;
  return canvas ? pixels * canvas->scale_x_get() : pixels;
}

int units_to_pixels_int(double units, const Canvas* canvas) {
  return static_cast<int>(units_to_pixels(units, canvas));
}

int wheel_scroll_pixels(double units, const Canvas* canvas) {
  // The line height is truncated before it is multiplied, so each notch moves by whole lines: 12.8
  // pixels and 3 lines give 36, not 38.
  return units_to_pixels_int(units, canvas) * wheel_scroll_lines();
}

int border_pixels(const Canvas* canvas) {
  // With a 12 pixel font 0.804 truncates to 0, and the minimum keeps the line visible. The font
  // must reach 30 pixels before the line is 2 wide.
  int n = units_to_pixels_int(thin_line_units, canvas);
  return n < 1 ? 1 : n;
}

int control_border_pixels() {
  double font_pixels = screen_canvas.points_to_pixels(control_points());
  // Without a device context the canvas conversion is replaced by the screen value, which has its
  // own fallback.
  if (!screen_canvas.hdc) font_pixels = control_points() * screen_pixels_per_point();
  int n = static_cast<int>(
      std::floor(font_pixels * window_setting_double(setting_border_thickness) * control_border_share));
  return n < 1 ? 1 : n;
}

int gap_pixels(double value, const Canvas* canvas) {
  // A factor of 0.5 and a value of 1 at 96 DPI and 9 points give 0.5 x 96 x 9 / 60 = 7.2, which
  // rounds to 7 without a canvas.
  double gap = window_setting_double(setting_gap_factor) * value * screen_dpi_y() * control_points() / gap_divisor;
  return canvas ? canvas->length_scale_x(gap) : round_to_int(gap);
}

double gap_factor_scaled() { return window_setting_double(setting_gap_factor) * gap_scale; }

int screen_gap_pixels() {
  double gap = control_points() * screen_pixels_per_point() * gap_scale * window_setting_double(setting_gap_factor);
  // Rounds up where gap_pixels rounds to nearest: the same 7.2 becomes 8 here, so the two results
  // can differ by a pixel.
  int n = static_cast<int>(std::ceil(gap));
  return n < 1 ? 1 : n;
}

double screen_points_to_pixels(double points) { return points * screen_pixels_per_point(); }

// Same formula as screen_gap_pixels, but with the window's own pixels per point, so the two differ
// when the window's resolution is not the screen's.
int WindowBase::gap_pixels_font() const {
  double gap = control_points() * window_pixels_per_point(this) * gap_scale * window_setting_double(setting_gap_factor);
  int n = static_cast<int>(std::ceil(gap));
  return n < 1 ? 1 : n;
}

int WindowBase::small_gap_pixels() const { return units_to_pixels_int(small_gap_units, this); }

// The point is relative to the window's top left corner, frame included, because the size comes
// from the window rectangle and not the client area.
bool WindowBase::point_in_border(const Point& p) const {
  RECT r{};
  if (!hwnd || !GetWindowRect(hwnd, &r)) return false;
  int w = r.right - r.left, h = r.bottom - r.top;
  int t = border_width;
  if (t <= 0) return false;
  // Points outside must be refused first, since a negative coordinate would otherwise pass the
  // edge test below.
  if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) return false;
  // With a width of 100 and a border of 4, x from 0 to 3 and from 96 to 99 hits.
  return p.x < t || p.y < t || p.x >= w - t || p.y >= h - t;
}

// ---- margins ----

Rect Margins::to_pixels(const WindowBase* window) const {
  // Each side is truncated separately, and the totals below add the same truncated sides so that
  // they agree with this rectangle.
  return Rect(units_to_pixels_int(left, window), units_to_pixels_int(top, window), units_to_pixels_int(right, window),
              units_to_pixels_int(bottom, window));
}

Rect Margins::to_gap_pixels(const WindowBase* window) const {
  return Rect(gap_pixels(left, window), gap_pixels(top, window), gap_pixels(right, window), gap_pixels(bottom, window));
}

int Margins::horizontal_pixels(const WindowBase* window) const {
  // Two sides of 1.92 pixels count as 1 + 1 = 2, not as 3.84 truncated to 3.
  return units_to_pixels_int(left, window) + units_to_pixels_int(right, window);
}

int Margins::vertical_pixels(const WindowBase* window) const {
  return units_to_pixels_int(top, window) + units_to_pixels_int(bottom, window);
}

int Margins::horizontal_gap_pixels(const WindowBase* window) const {
  // Adds sides already converted one by one, which keeps the total equal to the left and right of
  // to_gap_pixels.
  return gap_pixels(left, window) + gap_pixels(right, window);
}

int Margins::vertical_gap_pixels(const WindowBase* window) const {
  return gap_pixels(top, window) + gap_pixels(bottom, window);
}

Size Margins::size_pixels(const WindowBase* window) const {
  return Size(horizontal_pixels(window), vertical_pixels(window));
}

// ---- points and pixels ----

void Canvas::pixels_per_point_set(double value) {
  // Values below the minimum are raised to it. The menu bar and caption fonts divide by this
  // field, so it must stay above zero.
  pixels_per_point = value < min_pixels_per_point ? min_pixels_per_point : value;
}

void Canvas::pixels_per_point_from_dc() {
  // 96 DPI gives 1.333. Without a device context the previous value stays.
  if (hdc) pixels_per_point_set(GetDeviceCaps(hdc, LOGPIXELSY) / 72.0);
}

// ---- standard fonts ----

FontSpec control_font_spec() {
  FontSpec spec(face_or_default(window_settings_store().control_font_face()).c_str(), control_points(),
                static_cast<uint32_t>(window_settings_store().control_font_style()));
  int charset = window_settings_store().control_font_charset();
  // The stored character set is applied only when the store reports it as present; otherwise the
  // spec keeps the one its constructor chose.
  if (window_settings_store().present(4)) spec.charset = charset;
  return spec;
}

void control_font_spec_get(FontSpec& out) {
  out = control_font_spec();
  // Replaces the size taken straight from the setting with the clamped one.
  out.size = font_size_clamp(control_points());
}

void menu_font_spec_get(FontSpec& out, double factor) {
  const WindowSettingsStore& settings = window_settings_store();
  out = FontSpec(face_or_default(settings.menu_font_face()).c_str(), settings.menu_font_size() * factor,
                 static_cast<uint32_t>(settings.control_font_style()));
}

FontSpec fixed_font_spec(double size_factor) {
  String face = window_settings_store().fixed_font_face();
  if (face.is_empty()) face.assign("Courier New");
  // The default name is filled in first, so the lookup of an installed face never gets an empty
  // one.
  face = fixed_pitch_face_installed(face.c_str());
  uint32_t style = static_cast<uint32_t>(window_settings_store().fixed_font_style());
  return FontSpec(face.c_str(), control_points() * size_factor, style);
}

int interface_caption_height() {
  double p = screen_pixels_per_point() * control_points();
  // With a setting of 17 and a 12 pixel font this is 50 x 12 x 0.0175 = 10.5, truncated to 10.
  int h = static_cast<int>((window_setting_double(setting_caption_height) + 33) * p * 0.0175);
  return h < 8 ? 8 : h;
}

int interface_menu_bar_height() {
  double p = screen_pixels_per_point() * control_points();
  // The same setting and font give 50 x 12 x 0.016 = 9.6, truncated to 9, slightly lower than the
  // caption.
  int h = static_cast<int>((window_setting_double(setting_menubar_height) + 33) * p * 0.016);
  return h < 8 ? 8 : h;
}

FontData* Canvas::font_select_face(const char* face, double size, uint32_t style, bool load_metrics) {
  return font_select(FontSpec(face, size, style), load_metrics);
}

FontData* Canvas::control_font_select() { return font_select(control_font_spec()); }

FontData* Canvas::fixed_font_select(double size_factor) { return font_select(fixed_font_spec(size_factor)); }

FontData* Canvas::fixed_font_select_italic(double size_factor) {
  FontSpec spec = fixed_font_spec(size_factor);
  // Replaces the configured style instead of adding to it, so a bold fixed font is selected here
  // as italic only.
  spec.style = font_style_italic;
  return font_select(spec);
}

FontData* Canvas::menu_bar_font_select() {
  // The bar height is in screen pixels, while a font spec wants points. A setting of 0.5 and a 20
  // pixel bar give 1.0 x 20 x 0.75 = 15 pixels, or 11.25 points at 1.333 pixels per point.
  double pixels = (window_setting_double(setting_menubar_font_size) + 0.5) * interface_menu_bar_height() *
                  menu_bar_font_share;
  FontSpec spec(face_or_default(window_settings_store().menubar_font_face()).c_str(), pixels / pixels_per_point,
                static_cast<uint32_t>(window_settings_store().menubar_font_style()));
  return font_select(spec);
}

FontData* WindowBase::caption_font_select(Canvas& canvas) const {
  double pixels = (window_setting_double(setting_caption_font_size) + 0.5) * interface_caption_height() *
                  caption_font_share;
  uint32_t style = (window_setting_bool(setting_caption_font_bold) ? font_style_bold : 0) |
                   (window_setting_bool(setting_caption_font_italics) ? font_style_italic : 0);
  String face = face_or_default(window_settings_store().caption_font_face());
  // Divides by the pixels per point of the canvas drawn on, so the font keeps its pixel height
  // whatever that canvas's resolution is.
  FontSpec spec(face.c_str(), pixels / canvas.pixels_per_point, style);
  return canvas.font_select(spec);
}

int Canvas::font_height_get(const FontSpec& spec) {
  FontData* f = font_select(spec);
  // A failed selection returns before font_restore, which is called only to undo a successful one.
  if (!f) return -1;
  int h = f->height;
  font_restore();
  return h;
}

// ---- the font-cache stack ----

void Canvas::font_cache_push(FontCache* adopt) {
  // While caches are shared, push, pop and take all work on the other canvas's stack, so a change
  // made here is seen there.
  Deque<FontCache>& stack = shared_font_caches ? *shared_font_caches : font_caches;
  if (adopt)
    stack.adopt(adopt);
  else
    stack.add_new();
}

void Canvas::font_cache_pop() {
  Deque<FontCache>& stack = shared_font_caches ? *shared_font_caches : font_caches;
  // The last cache is never removed, so popping too often does nothing.
  if (stack.count <= 1) return;
  // The font states go before the cache, since they could still refer to fonts in it.
  font_states_forget();
  stack.remove_last();
}

FontCache* Canvas::font_cache_take() {
  Deque<FontCache>& stack = shared_font_caches ? *shared_font_caches : font_caches;
  // Null means that only the last cache is left, which cannot be taken. A cache taken here can be
  // given back through font_cache_push.
  if (stack.count <= 1) return nullptr;
  font_states_forget();
  return stack.take_last();
}

void Canvas::font_caches_share(Canvas* other) {
  font_states_forget();
  // Null or the canvas itself returns to its own stack. The pointer goes to the other canvas's own
  // stack, even if that one shares a third, and the other canvas must outlive the sharing.
  shared_font_caches = other && other != this ? &other->font_caches : nullptr;
}

// ---- state shortcuts ----

void Canvas::justification_reset() {
  // The extra space set for justified text stays in the device context, so it must be zeroed
  // before other text is drawn or measured.
  if (hdc) SetTextJustification(hdc, 0, 0);
}

void Canvas::bk_color_set(uint32_t color) {
  if (hdc) SetBkColor(hdc, color);
}

void Canvas::bk_set(uint32_t color) {
  if (!hdc) return;
  // Colours use the low 24 bits, so a value from 0x1000000 up stands for no background and leaves
  // the old background colour alone.
  if (color < 0x1000000) {
    SetBkMode(hdc, OPAQUE);
    SetBkColor(hdc, color);
  } else {
    SetBkMode(hdc, TRANSPARENT);
  }
}

bool Canvas::bk_transparent_set(bool transparent) {
  if (!hdc) return false;
  // Returns whether the mode was transparent before the call, so a caller can put it back. A
  // failed call returns 0 and reads as false.
  return SetBkMode(hdc, transparent ? TRANSPARENT : OPAQUE) == TRANSPARENT;
}

void Canvas::window_origin_set(const Point& origin) {
  if (!hdc) return;
  // The origin is given unscaled and rounded after scaling: 10.4 at a scale of 1.5 becomes 16.
  SetWindowOrgEx(hdc, round_to_int(origin.x * scale_x), round_to_int(origin.y * scale_y), nullptr);
}

// ---- font information ----

bool Canvas::font_unicode_ranges(Throng<Point>& ranges, int* total) {
  using RangesCall = DWORD(WINAPI*)(HDC, GLYPHSET*);
  static RangesCall call = reinterpret_cast<RangesCall>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"gdi32.dll"), "GetFontUnicodeRanges")));
  // The outputs are emptied before the first return, so a failure never leaves old ranges behind.
  ranges.clear();
  if (total) *total = 0;
  if (!call || !hdc) return false;
  // A call without a buffer returns the bytes needed. The structure ends in a range array of
  // varying length, so its declared size is not enough.
  DWORD size = call(hdc, nullptr);
  if (size < sizeof(GLYPHSET)) return false;
  GLYPHSET* set = static_cast<GLYPHSET*>(operator new(size));
  bool ok = call(hdc, set) != 0;
  if (ok) {
    // Each point holds the first character in x and the number of characters in y, not the last
    // one: 0x20 with 95 covers 0x20 to 0x7E.
    for (DWORD i = 0; i < set->cRanges; ++i)
      *ranges.add_new() = Point(set->ranges[i].wcLow, set->ranges[i].cGlyphs);
    if (total) *total = static_cast<int>(set->cGlyphsSupported);
  }
  operator delete(set);
  return ok;
}
