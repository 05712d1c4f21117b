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
  void anisotropic_set();
  void text_mode_set();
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
};

// The screen canvas, attached by the window-system start.
extern Canvas screen_canvas;
