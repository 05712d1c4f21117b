// Drawing-test helpers of the control tests: a canvas on a memory bitmap
// whose pixels the tests read back, and skin element colours set for the
// length of a test.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "qx/window/canvas.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

class MemoryCanvas : public Canvas {
 public:
  MemoryCanvas(int width, int height) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    dc_attach(dc_);
  }
  ~MemoryCanvas() {
    dc_release();
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  COLORREF pixel(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Sets skin element colours; the destructor puts the surfaces back.
class SkinColors {
 public:
  explicit SkinColors(std::initializer_list<std::pair<int, uint32_t>> colors) {
    for (const auto& c : colors) {
      saved_.push_back({c.first, *skin_element_surface(c.first)});
      skin_element_surface(c.first)->color_set(c.second);
    }
  }
  ~SkinColors() {
    for (auto& s : saved_) *skin_element_surface(s.first) = s.second;
  }

 private:
  std::vector<std::pair<int, Surface>> saved_;
};
