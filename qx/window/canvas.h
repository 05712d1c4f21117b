// Canvas: the drawing context of the framework.
//
// A canvas holds one device context (a window's, the screen's, a memory
// bitmap's or a printer's), the factors that map logical units onto device
// pixels, and stacks on which drawing operations save what they select so
// that they can put it back. Every window object is a canvas; off-screen
// bitmaps (BitmapCanvas, BufferCanvas), the screen (`screen_canvas`) and
// printer pages are plain canvases.
//
// Invariants:
// - `tag` is canvas_live_tag exactly while the object lives; the live-object
//   registry holds its address from construction to destruction, and
//   `Canvas::is_alive` asks the registry before it reads the tag.
// - The canvas owns its DC when `dc_kind` is dc_kind_memory (DeleteDC) or
//   dc_kind_screen (ReleaseDC with no window); dc_kind_window DCs are given
//   back by the window code; dc_kind_none DCs belong to somebody else.
// - There is always at least one font cache; the last one is current.
// - Without a DC every operation does nothing (or answers false / 0), but a
//   push still appends (a null handle) so that pushes and pops stay paired.
// Main thread only.
#pragma once

#include <windows.h>

#include <climits>
#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/containers/hashtable.h"
#include "qx/containers/list.h"
#include "qx/containers/throng.h"
#include "qx/core/geometry.h"
#include "qx/core/string.h"
#include "qx/window/font_data.h"

// A saved device-context state (two 32-bit values; the stack that holds
// them is declared for the drawing code and starts empty).
struct HDC_StackItem {
  int32_t saved_state = 0;
  int32_t extra = 0;
};

// A saved mapping mode; the extents matter only for MM_ANISOTROPIC.
struct MappingMode {
  int32_t map_mode = MM_TEXT;
  Size window_extent;
  Size viewport_extent;
  double pixels_per_point = 1.0;
};

// One record per Canvas::font_select.
struct FontState {
  HFONT previous_font = nullptr;
  UINT previous_align = 0;
  FontData* font = nullptr;
};

using FontCache = HashTable<FontData, String>;

class Pen;

class Canvas {
 public:
  static constexpr uint32_t canvas_live_tag = 0x041AF4C9;

  enum DcKind : int32_t {
    dc_kind_none = 0,    // not owned by the canvas
    dc_kind_memory = 1,  // DeleteDC on release
    dc_kind_screen = 2,  // ReleaseDC(no window) on release
    dc_kind_window = 3,  // given back by the window code
  };

  // 1 / 72: points per inch.
  static constexpr double per_point = 0.01388888888889;
  static constexpr double min_pixels_per_point = 1e-5;

  Canvas();
  virtual ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // ---- virtual operations (slots 0 to 3) ----
  // Scale = window extent / viewport extent; nothing when a viewport side
  // is not > 0. Integer scales are ceil(scale), at least 1.
  virtual void scale_set(const Size& viewport, const Size& window);
  virtual int font_quality_get();
  virtual bool is_printer();
  virtual void origin_reset();

  // ---- fields ----
  uint32_t tag = 0;
  HDC hdc = nullptr;
  double scale_x = 1.0;
  double scale_y = 1.0;
  int32_t int_scale_x = 1;
  int32_t int_scale_y = 1;
  double pixels_per_point = 1.0;
  Size size;
  Rect bounds;
  int32_t dc_kind = dc_kind_none;
  int32_t font_quality = 3;
  bool scaling_active = false;
  bool whole_window_dc = false;
  bool keep_fonts = false;
  Throng<HDC_StackItem> dc_state_stack;
  Throng<Size> size_stack;
  Throng<Point> origin_stack;
  List<FontState> font_states;
  Deque<FontCache> font_caches;
  Throng<HPEN> pen_stack;
  Throng<HBRUSH> brush_stack;
  Throng<uint32_t> color_stack;
  Throng<int32_t> int_stack;
  Throng<HRGN> clip_stack;
  Throng<MappingMode> mapping_stack;

  // ---- lifecycle ----
  void reset();
  // True when the pointer is a canvas that still lives (registry first, then
  // the tag).
  static bool is_alive(const Canvas* canvas);

  // ---- device context ----
  // 0 when dc is already attached (nothing changes); else 1.
  int dc_attach(HDC dc);
  void dc_release();
  bool screen_dc_attach();
  void memory_dc_attach(HDC dc);
  // CreateCompatibleDC with one retry after the memory releasers; false
  // when it fails or the canvas died meanwhile.
  bool memory_dc_create(HDC compatible);
  bool memory_dc_create();  // compatible with screen_canvas
  HDC hdc_get() const { return hdc; }
  Size size_get() const { return size; }
  Rect bounds_get() const { return bounds; }
  bool path_begin();
  bool path_end();
  bool path_stroke_fill();

  // ---- font caches ----
  FontCache* font_cache_current();
  // Empties the current cache / every cache (each FontData released).
  void font_cache_empty();
  void font_caches_empty();

  // ---- scaling and mapping modes ----
  void scale_update();
  // Shorter names of mapping_mode_anisotropic and mapping_mode_text.
  void anisotropic_set();
  void text_mode_set();
  // With a DC in MM_ANISOTROPIC: both extents, then scale_set (slot 0).
  void extents_set(const Size& window, const Size& viewport);
  Size window_extent_get() const;
  Size viewport_extent_get() const;
  void mapping_mode_push();
  void mapping_mode_pop();
  // Device pixels <-> logical units (unchanged while scaling is off).
  Point point_to_logical(const Point& p) const;
  Point point_to_device(const Point& p) const;
  Rect rect_to_logical(const Rect& r) const;
  Rect rect_to_device(const Rect& r) const;
  int32_t length_to_logical(int32_t n) const;
  // An inclusive rectangle's exclusive far edges for GDI.
  RECT rect_exclusive(const Rect& r) const;

  // ---- coordinate spaces and scale (canvas_coords.cpp) ----
  // Client space is device pixels from the client area's corner; logical
  // space adds the view origin; scaled space multiplies logical by the
  // scale factors. Factors apply only while scaling is active, rounding
  // halves away from zero; conversions work in place.
  // The DC's window origin divided by the scale; 0,0 without a DC.
  Point view_origin_get() const;
  void point_client_to_logical(Point& p) const;
  void rect_client_to_logical(Rect& r) const;
  void point_logical_to_client(Point& p) const;
  void rect_logical_to_client(Rect& r) const;
  void point_scale(Point& p) const;
  void rect_scale(Rect& r) const;
  void point_unscale(Point& p) const;
  void rect_unscale(Rect& r) const;
  // Left and top rounded down, right and bottom up: covers the whole area.
  void rect_unscale_cover(Rect& r) const;
  void point_unscaled_to_client(Point& p) const;
  int32_t length_scale_x(int32_t length) const;
  int32_t length_scale_y(int32_t length) const;
  int32_t length_scale_x(double length) const;
  int32_t length_scale_y(double length) const;
  int32_t length_unscale_x(int32_t length) const;
  int32_t length_unscale_y(int32_t length) const;
  // Either out value may be null.
  void scale_get(double* x, double* y) const;
  double scale_x_get() const { return scale_x; }
  double scale_y_get() const { return scale_y; }
  Size int_scale_get() const { return Size(int_scale_x, int_scale_y); }
  int32_t int_scale_x_get() const { return int_scale_x; }
  int32_t int_scale_y_get() const { return int_scale_y; }
  // The DC's DPI; the screen's without a DC.
  Size dpi_get() const;
  double dpi_x_scaled() const;
  double dpi_y_scaled() const;

  // ---- mapping modes (canvas_coords.cpp) ----
  // MM_ANISOTROPIC, scaling active; nothing without a DC.
  void mapping_mode_anisotropic();
  // MM_TEXT, scaling inactive, factors 1, the screen's pixels per point;
  // the previous map mode, 0 without a DC.
  int mapping_mode_text();
  // Anisotropic with the DC's DPI as viewport extent.
  void mapping_points_set(const Size& window_extent);
  // One twip (1/1440 inch) per logical unit; 20 per point.
  void mapping_twips_set();
  // Takes over another canvas's mapping (or falls back to MM_TEXT).
  void mapping_copy_from(const Canvas& other);
  void mapping_mode_push_text();

  // ---- clipping (canvas_clip.cpp); rectangles inclusive ----
  bool clip_intersect(const Rect& r);
  bool clip_exclude(const Rect& r);
  // The clip box, inclusive (the device's far edges less the integer
  // scale); an empty rectangle without a DC.
  Rect clip_box_get() const;
  // SelectClipRgn; null removes the clip.
  bool clip_set(HRGN region);
  // True without a DC, for an empty rectangle or when it lies outside the
  // clip.
  bool rect_clipped_out(const Rect& r) const;

  // ---- stacks ----
  void pen_push(HPEN pen);
  void pen_pop();
  void brush_push(HBRUSH brush);
  void brush_pop();
  void clip_push();
  void clip_push_intersect(const Rect& r);
  void clip_push_region(HRGN region);
  void clip_pop();
  void origin_push();
  void origin_set_push(const Point& origin);
  void origin_pop();
  void font_restore();

  // ---- text colour and extent (dc_wrappers.cpp) ----
  uint32_t text_color_get();
  uint32_t text_color_set(uint32_t color);
  Size text_extent_get(const char* text, int length, unsigned flags = 0);
  Size text_extent_get_w(const wchar_t* text, int length, unsigned flags = 0);
  int text_width(const char* text, int length, unsigned flags = 0);
  int text_width_w(const wchar_t* text, int length, unsigned flags = 0);

  // ---- gradients (gradient.cpp); colours are Win32 colour values ----
  bool gradient_fill(const Rect& r, uint32_t color1, uint32_t color2, bool horizontal);
  bool gradient_halves(const Rect& r, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, bool horizontal);
  bool gradient_3(const Rect& r, uint32_t c1, uint32_t c2, uint32_t c3, bool horizontal);
  bool gradient_4(const Rect& r, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, bool horizontal);
  bool gradient_five(const Rect& r, uint32_t top_left, uint32_t top_right, uint32_t bottom_left,
                     uint32_t bottom_right, uint32_t center);
  bool gradient_corners(const Rect& r, uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br);
  bool gradient_glow(const Rect& r, uint32_t outer, uint32_t inner);
  bool gradient_pyramid(const Rect& r, uint32_t left_color, uint32_t top_color, uint32_t right_color,
                        uint32_t bottom_color);
  bool gradient_diagonal_down(const Rect& r, uint32_t c1, uint32_t c2, uint32_t c3);
  bool gradient_diagonal_up(const Rect& r, uint32_t c1, uint32_t c2, uint32_t c3);

  // ---- fills, borders and outlines (canvas_shapes.cpp) ----
  // Colours above 0xFFFFFF draw nothing; an operation that needs a pen or
  // brush of its own makes, pushes, pops and deletes it.
  bool rect_fill(const Rect& r, uint32_t color);
  bool rect_pattern_fill(const Rect& r, HBRUSH brush);
  bool rect_border_fill(const Rect& r, uint32_t color, int thickness);
  bool rect_fill_with_border(const Rect& r, uint32_t fill, uint32_t border, int thickness);
  bool rect_fill_with_bevel(const Rect& r, uint32_t color, int thickness, uint32_t bevel_flags);
  // Flag bevel_rounded clips the fill to the rounded shape.
  bool rect_fill_bordered(const Rect& r, uint32_t color, uint32_t flags, int thickness);
  bool region_fill(HRGN region, uint32_t color);
  bool region_brush_fill(HRGN region, HBRUSH brush);
  bool region_fill_and_frame(HRGN region, HBRUSH fill, HBRUSH frame, const Size& frame_size);
  bool rect_outline(const Rect& r);
  bool rect_frame_pen(const Rect& r, const Pen& pen);
  // Moves the edges in so that the pen's stroke stays inside.
  bool rect_frame_pen_inside(const Rect& r, const Pen& pen);
  bool line_draw(const Rect& from_to);
  bool line_draw_xy(int x1, int y1, int x2, int y2);
  bool move_to(const Point& p);
  bool line_to(int x, int y);
  bool line_draw_color(int x1, int y1, int x2, int y2, uint32_t color);
  // xy holds count pairs of fractions of the rectangle.
  bool polyline_fractional(const Rect& r, uint32_t color, int width, const float* xy, int count);
  bool pixel_set(int x, int y, uint32_t color);
  bool ellipse(const Rect& r);
  bool ellipse_with(const Rect& r, HPEN pen, HBRUSH brush);
  bool ellipse_fill(const Rect& r, uint32_t color);
  bool arc(const Rect& r);
  bool arc_with(const Rect& r, HPEN pen);
  bool arc_color(const Rect& r, uint32_t color, int width);
  bool circle(const Point& center, int diameter);
  bool circle_with(const Point& center, int diameter, HPEN pen, HBRUSH brush);
  bool circle_fill(const Point& center, int diameter, uint32_t color);

  // ---- polygons, arrows, curves and marks (canvas_arrows.cpp) ----
  // Angles are compass degrees (0 up, 90 right, 180 down, 270 left).
  bool polygon(const POINT* points, int count);
  bool triangle(int x1, int y1, int x2, int y2, int x3, int y3);
  bool arrowhead_triangle(int tip_x, int tip_y, int length, int base_width, double angle);
  bool arrow_line(const Point& from, const Point& to, int width, uint32_t color);
  bool arrowhead_open(const Point& tip, double angle, int width, int length);
  bool arrowhead_open_color(const Point& tip, double angle, int width, int length, uint32_t color);
  bool arrowhead_filled(const Point& tip, double angle, int width, int length);
  bool arrowhead_filled_color(const Point& tip, double angle, int width, int length, uint32_t color);
  bool arrowhead_barbed(const Point& tip, double angle, int width, int length);
  bool arrowhead_barbed_color(const Point& tip, double angle, int width, int length, uint32_t color);
  // direction: arrow_up .. arrow_left; flags: triangle_arrow_* below.
  bool triangle_arrow(const Rect& r, int direction, uint32_t flags, uint32_t fill, uint32_t outline);
  bool smooth_curve(const Point* points, int count, double tension);
  bool cross_mark(const Rect& r, uint32_t color, int width = INT32_MIN);
  bool plus_marker(int x, int y, uint32_t color);
  bool rounded_ring(const Rect& r, uint32_t color, int thickness, const Rect* gap, int gap_extension);
  // justification 'a' centres, 'b' right-aligns.
  bool text_outline(const Rect& r, const char* text, int justification);
  bool text_outline_with(const Rect& r, const char* text, HBRUSH brush, HPEN pen, int justification);
  bool text_outline_color(const Rect& r, const char* text, uint32_t fill, uint32_t outline, int justification);

  // ---- bevels and frames (bevel.cpp); flags bevel_* below ----
  bool bevel_draw(const Rect& r, uint32_t color, uint32_t flags, int thickness);
  bool bevel_draw_colors(const Rect& r, uint32_t base, uint32_t top_left, uint32_t bottom_right, uint32_t flags,
                         int thickness);
  bool bevel_bands(const Rect& r, uint32_t base, uint32_t top_left, uint32_t bottom_right, int thickness);
  void corner_lines(int x, int y, int dx, int dy, uint32_t color, uint32_t neighbour1, uint32_t neighbour2, int n);
  bool frame_style_draw(const Rect& r, int style, uint32_t color, int thickness, uint32_t flags);
  bool face_style_fill(const Rect& r, int style, uint32_t color, uint32_t flags);
};

// triangle_arrow directions and flags.
enum ArrowDirection : int { arrow_up = 1, arrow_right = 2, arrow_down = 3, arrow_left = 4 };
constexpr uint32_t triangle_arrow_inset = 0x20;      // inset by a quarter (an eighth)
constexpr uint32_t triangle_arrow_double = 0x40;     // two triangles along the direction
constexpr uint32_t triangle_arrow_fill_rect = 0x800;  // the triangle fills the rectangle

// Bevel and frame flags.
constexpr uint32_t bevel_sunken = 0x1;
constexpr uint32_t bevel_black_outline = 0x2;
constexpr uint32_t bevel_rounded = 0x10;

// The screen canvas, attached by the window-system start.
extern Canvas screen_canvas;
