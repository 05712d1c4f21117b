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

using FontCache = HashTable<FontData, String>;

// One record per Canvas::font_select: the handle and alignment before, and
// the cache entry that was most recent before (null once its cache was
// emptied or cut).
struct FontState {
  HFONT previous_font = nullptr;
  UINT previous_align = 0;
  FontCache::Entry* font = nullptr;
};

class Pen;
class DIB_Image;
class Picture;
class Surface;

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
  Deque<FontCache>* shared_font_caches = nullptr;  // another canvas's stack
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

  // ---- fonts (font_select.cpp) ----
  // Selects the font of a request (cached by its key) and pushes a font
  // state; null without a DC. Pair every call with font_restore.
  FontData* font_select(const FontSpec& spec, bool load_metrics = true);
  // The most recently selected font of the current cache.
  FontData* font_current();
  // The current cache; none is a fatal internal error.
  FontCache* font_cache();
  // Font states no longer name cache entries (before a cache is emptied).
  void font_states_forget();

  // ---- text output (text_output.cpp); flags text_* below ----
  // At most 512 characters at (x, y), clipped to clip unless text_no_clip;
  // advances (or null) give each character's advance. False when nothing
  // was written.
  bool text_out(int x, int y, const char* text, const Rect* clip, unsigned flags, int length = INT_MAX,
                const int* advances = nullptr);
  bool text_out_w(int x, int y, const wchar_t* text, const Rect* clip, unsigned flags, int length = INT_MAX,
                  const int* advances = nullptr);
  // TextOut of at most 8192 characters.
  bool text_out_simple(int x, int y, const char* text, int length = INT_MAX);
  bool text_out_simple_w(int x, int y, const wchar_t* text, int length = INT_MAX);
  // Text placed in a rectangle by the alignment flags and clipped to it.
  bool text_draw(const Rect& r, const char* text, unsigned flags, int length = INT_MAX,
                 const int* advances = nullptr);
  bool text_draw_w(const Rect& r, const wchar_t* text, unsigned flags, int length = INT_MAX,
                   const int* advances = nullptr);
  // justification 97 centres, 98 aligns right, anything else left; all
  // centred vertically.
  bool text_draw_justified(const Rect& r, const char* text, int justification, int length = INT_MAX,
                           const int* advances = nullptr);
  bool text_draw_justified_w(const Rect& r, const wchar_t* text, int justification, int length = INT_MAX,
                             const int* advances = nullptr);
  // Lines cut at CR and LF, one font height apart.
  bool text_draw_lines(const Rect& r, const char* text, unsigned flags, int length = INT_MAX);
  bool text_draw_lines_w(const Rect& r, const wchar_t* text, unsigned flags, int length = INT_MAX);
  // "&" marks the next character, which is drawn underlined.
  void text_out_accel(int x, int y, const String& text);

  // ---- points, standard fonts and state shortcuts (interface_metrics.cpp) ----
  double pixels_per_point_get() const { return pixels_per_point; }
  // At least 0.00001.
  void pixels_per_point_set(double value);
  // The DC's vertical resolution / 72.
  void pixels_per_point_from_dc();
  double points_to_pixels(double points) const { return points * pixels_per_point; }
  double pixels_to_points(double pixels) const { return pixels / pixels_per_point; }
  // The size limited to 2..200 points. Pair with font_restore.
  FontData* font_select_face(const char* face, double size, uint32_t style = 0, bool load_metrics = true);
  FontData* control_font_select();
  FontData* fixed_font_select(double size_factor);
  FontData* fixed_font_select_italic(double size_factor);
  FontData* menu_bar_font_select();
  // The height in pixels of a font, -1 when it cannot be selected.
  int font_height_get(const FontSpec& spec);
  // A fresh cache (or the one given, adopted) on top of the stack.
  void font_cache_push(FontCache* adopt = nullptr);
  // Removes the top cache while more than one is on the stack.
  void font_cache_pop();
  // Removes and hands back the top cache; null with one or none.
  FontCache* font_cache_take();
  void font_cache_clear() { font_cache_empty(); }
  // Uses the other canvas's stack of caches (null: its own again); the
  // other canvas must outlive the sharing.
  void font_caches_share(Canvas* other);
  void justification_reset();
  void bk_color_set(uint32_t color);
  // Below 0x1000000 an opaque background of that colour, else transparent.
  void bk_set(uint32_t color);
  // Answers whether the background was transparent before.
  bool bk_transparent_set(bool transparent);
  void window_origin_set(const Point& origin);
  // {first character, count} pairs of the selected font, and their total;
  // false when the system cannot tell.
  bool font_unicode_ranges(Throng<Point>& ranges, int* total);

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

  // ---- stock device-context operations (canvas_stock.cpp) ----
  // Selects the object and deletes the one it replaced; false without a DC.
  bool bitmap_select_delete(HGDIOBJ object);
  // BITSPIXEL of the DC (0 without one).
  int device_caps_bits() const;
  // A new 24-bit bitmap holding the rectangle of this canvas (the caller
  // deletes it); null without a DC or an empty rectangle.
  HBITMAP window_image_copy(const Rect& r);
  void font_quality_set(int quality) { font_quality = quality; }
  // BitBlt from another canvas.
  bool blit_from(const Canvas& source, const Point& to, const Size& size, const Point& from, DWORD rop);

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
  // The etched frame of a group: a lighter and a darker pass with rounded
  // corners, left open behind the title rectangle (when given) widened by
  // the gap on both sides.
  bool group_frame_draw(const Rect& r, uint32_t color, int thickness, const Rect* title = nullptr,
                        int title_gap = 0);
  bool face_style_fill(const Rect& r, int style, uint32_t color, uint32_t flags);

  // ---- skin surfaces (surface_fill.cpp and neighbours); flags surface_*,
  // glyph_button_* and level_bar_* below ----
  // The surface's pattern and image over the rectangle at bright x factor;
  // false without a DC, when the pattern fails or the image is missing.
  bool surface_fill(const Rect& r, const Surface& surface, double factor = 1.0, uint32_t flags = 0);
  // The fill inside a border of thickness t drawn from the surface.
  bool surface_fill_bordered(const Rect& r, const Surface& surface, int thickness, uint32_t flags,
                             double factor = 1.0);
  // The border alone: bands of thickness t just inside the rectangle.
  bool surface_border_draw(const Rect& r, const Surface& surface, int thickness, uint32_t flags, double factor);
  bool surface_fill_framed(const Rect& r, const Surface& surface, int frame_style, uint32_t frame_color,
                           int thickness, uint32_t frame_flags);
  bool surface_fill_rounded(const Rect& r, const Surface& surface, int outline_width, double corner_fraction);
  // A two-tone swatch of the colours the pattern shows at the fraction t of
  // its height.
  bool surface_sample_draw(const Rect& r, const Surface& surface, double t);
  // A bordered surface button with a glyph on it.
  bool glyph_button(const Rect& r, int glyph, uint32_t glyph_color, const Surface& surface, int thickness,
                    uint32_t flags, float inset_fraction, double factor);
  // A bordered background with the fraction filled from the left (or from
  // the bottom with level_bar_vertical).
  bool level_bar(const Rect& r, double fraction, int border, const Surface& background, const Surface& fill,
                 uint32_t flags);

  // ---- images and pictures (canvas_pictures.cpp); flags dib_draw_* and
  // picture_draw_* below ----
  // HALFTONE (and brush origin 0, 0) unless fast: COLORONCOLOR.
  void stretch_mode_set(bool fast);
  // The source rectangle (image coordinates, top row 0) of the image into
  // the destination; the second form draws the whole image.
  bool dib_draw(DIB_Image& image, const Rect& destination, const Rect& source, uint32_t flags);
  bool dib_draw(DIB_Image& image, const Rect& destination, uint32_t flags);
  // A packed DIB from outside (checked like any load), whole, SRCCOPY.
  bool dib_bytes_draw(const void* packed, int length, const Rect& destination);
  // Scaled by area averaging with a brightness factor (plain dib_draw at
  // factor 1, own size and neither dib_draw_highlight nor dib_draw_shaded).
  bool dib_draw_scaled(DIB_Image& image, const Rect& destination, uint32_t flags, double factor);
  // mode: picture_mode_plain, picture_mode_scaled or picture_mode_composited.
  bool picture_draw(Picture& picture, const Rect& destination, uint32_t flags, int mode, double factor);
  bool picture_draw_alpha(Picture& picture, const Rect& destination, uint32_t flags, double factor);
  bool picture_draw_scaled(Picture& picture, const Rect& destination, uint32_t flags, double factor);
  bool picture_draw_composited(Picture& picture, const Rect& destination, uint32_t flags, double factor);
  // DrawIconEx at the rectangle's size, DI_NORMAL, with a flicker-free brush.
  bool icon_draw(const Rect& r, HICON icon, HBRUSH brush);
};

// Image and picture drawing flags.
constexpr uint32_t dib_draw_transparent = 0x1;  // by mask or alpha
constexpr uint32_t dib_draw_highlight = 0x2;    // brighter (factor x 1.2), washed white
constexpr uint32_t dib_draw_shaded = 0x4;       // darker (factor x 0.7), merged with grey
constexpr uint32_t dib_draw_key_fill = 0x8;     // transparent pixels keep the key colour
constexpr uint32_t picture_draw_own_size = 0x10;  // alpha rendering at the picture's size
constexpr uint32_t picture_draw_no_alpha = 0x20;  // composited drawing without alpha blending
// Canvas::picture_draw modes.
constexpr int picture_mode_plain = 0;
constexpr int picture_mode_scaled = 1;
constexpr int picture_mode_composited = 2;

// triangle_arrow directions and flags.
enum ArrowDirection : int { arrow_up = 1, arrow_right = 2, arrow_down = 3, arrow_left = 4 };
constexpr uint32_t triangle_arrow_inset = 0x20;      // inset by a quarter (an eighth)
constexpr uint32_t triangle_arrow_double = 0x40;     // two triangles along the direction
constexpr uint32_t triangle_arrow_fill_rect = 0x800;  // the triangle fills the rectangle
// Square arrows narrower than this, without flags and in one colour, are
// drawn from the arrow bitmaps.
constexpr int triangle_arrow_bitmap_limit = 60;

// Flags of the text output operations.
constexpr unsigned text_no_clip = 0x1;
constexpr unsigned text_opaque = 0x2;
constexpr unsigned text_center_vertical = 0x4;
constexpr unsigned text_center_horizontal = 0x8;
constexpr unsigned text_align_right = 0x10;
constexpr unsigned text_kerning = 0x20;
constexpr unsigned text_raise_centered = 0x40;  // 8-bit only
constexpr int text_out_max = 512;
constexpr int text_out_simple_max = 8192;
// Justification codes.
constexpr int justify_left = 96;
constexpr int justify_center = 97;
constexpr int justify_right = 98;
constexpr int justify_stretch_all = 99;
constexpr int justify_stretch_spaces = 100;

// Bevel and frame flags.
constexpr uint32_t bevel_sunken = 0x1;
constexpr uint32_t bevel_black_outline = 0x2;
constexpr uint32_t bevel_rounded = 0x10;

// Skin surface fill and border flags.
constexpr uint32_t surface_border_sunken = 0x1;          // shades exchanged
constexpr uint32_t surface_border_outline = 0x2;         // black outline, last
constexpr uint32_t surface_border_vertical = 0x4;        // gradients on the left and right bands
constexpr uint32_t surface_border_rounded = 0x10;        // rounded bevel; rounded fill clip
constexpr uint32_t surface_tiles_from_corner = 0x200;    // tiling offsets from the rectangle's corner
// glyph_button flags (with the border flags above).
constexpr uint32_t glyph_button_square = 0x8;            // the glyph area made square, centred
constexpr uint32_t glyph_button_pressed = 0x100;         // glyph moved by the integer scale
constexpr uint32_t glyph_button_keep_border = 0x2000;    // glyph area not inset by the border
// level_bar flags (with the border flags above).
constexpr uint32_t level_bar_vertical = 0x4;             // filled from the bottom
constexpr uint32_t level_bar_dimmed = 0x1000;            // painted at factor 0.8

// The screen canvas, attached by the window-system start.
extern Canvas screen_canvas;

// Points at the screen's vertical resolution.
double screen_points_to_pixels(double points);
// ceil(control font size x the screen's pixels per point x 1.2 x GapFactor),
// at least 1.
int screen_gap_pixels();
