// The chart's drawing helpers: a solid pen (and optionally a solid brush)
// selected into a canvas for a scope, restored and deleted at its end.
// Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/window/canvas.h"

class GraphPen {
 public:
  GraphPen(Canvas& canvas, uint32_t color, int width) : canvas_(canvas) {
    pen_ = CreatePen(PS_SOLID, width < 1 ? 1 : width, color);
    canvas_.pen_push(pen_);
  }
  // With a solid brush of the fill colour as well.
  GraphPen(Canvas& canvas, uint32_t color, int width, uint32_t fill) : GraphPen(canvas, color, width) {
    brush_ = CreateSolidBrush(fill);
    canvas_.brush_push(brush_);
  }
  ~GraphPen() {
    if (brush_) {
      canvas_.brush_pop();
      DeleteObject(brush_);
    }
    canvas_.pen_pop();
    DeleteObject(pen_);
  }
  GraphPen(const GraphPen&) = delete;
  GraphPen& operator=(const GraphPen&) = delete;

 private:
  Canvas& canvas_;
  HPEN pen_ = nullptr;
  HBRUSH brush_ = nullptr;
};
