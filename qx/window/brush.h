// Brush: the holder of one GDI brush, made solid, by a BrushSpec (no fill,
// solid, DIB pattern or one of six hatch styles), as a null brush or a hatch.
//
// Invariants: as for Pen (the holder deletes what it held; a colour above
// 0xFFFFFF empties it without warning; other creation failures raise the
// one-time low-resources warning). Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"
#include "qx/window/color.h"

// BrushSpec kinds.
enum BrushKind : int32_t {
  brush_kind_none = 0,         // BS_NULL
  brush_kind_solid = 1,
  brush_kind_dib_pattern = 2,  // packed DIB in BrushSpec::dib
  brush_kind_hatch_first = 3,  // 3-8: HS_HORIZONTAL .. HS_DIAGCROSS
  brush_kind_hatch_last = 8,
};

struct BrushSpec {
  int32_t kind = brush_kind_solid;
  Color color;
  String dib;  // header, palette, pixels (kind 2)
};

class Brush {
 public:
  HBRUSH handle = nullptr;

  Brush() = default;
  ~Brush() { release(); }
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;

  HBRUSH solid_create(Color color);
  // Any kind outside 0-8 gives no brush (null, no warning).
  HBRUSH create(const BrushSpec& spec);
  HBRUSH null_create();
  HBRUSH hatch_create(int style, Color color);
  bool copy_from(HBRUSH brush);
  // copy_from of the brush the pointer holds (none for a null pointer).
  bool assign_from(const HBRUSH* brush);
  void release();
};
