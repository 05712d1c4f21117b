// Internal helpers of the canvas drawing operations: pens and brushes that
// are made, pushed and, when the scope ends, popped and deleted.
#pragma once

#include "qx/window/brush.h"
#include "qx/window/canvas.h"
#include "qx/window/pen.h"

// The shading of bevels and surface borders: their light and dark bands
// are lightened by +/- the band shade, inner edges and corners darkened.
constexpr double bevel_band_shade = 0.15;
constexpr double bevel_edge_shade = -0.07;
constexpr double bevel_corner_shade = -0.17;

// Pushes a pen and/or brush on a canvas for the life of the scope.
class Selection {
 public:
  explicit Selection(Canvas& c) : canvas(c) {}
  ~Selection() {
    if (brush_pushed) canvas.brush_pop();
    if (pen_pushed) canvas.pen_pop();
  }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

  void pen(HPEN p) {
    canvas.pen_push(p);
    pen_pushed = true;
  }
  void brush(HBRUSH b) {
    canvas.brush_push(b);
    brush_pushed = true;
  }

 private:
  Canvas& canvas;
  bool pen_pushed = false;
  bool brush_pushed = false;
};

// A geometric solid pen with flat ends (ExtCreatePen); false on failure.
HPEN flat_pen_create(Pen& pen, uint32_t color, int width);
