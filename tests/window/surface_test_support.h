// Helpers of the skin-surface tests: the smoothed-corners setting and the
// banded gradients, each set for the life of a scope, and small pictures.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "qx/window/dib_image.h"
#include "qx/window/gradient.h"
#include "qx/window/picture.h"
#include "qx/window/window_settings.h"

namespace surface_test {

// The colour a test canvas starts with, to see what a drawing left alone.
constexpr uint32_t untouched = 0x00ABCDEF;

// Counts the pixels that differ between two canvases of the same size.
template <typename Pixels>
int differences(Pixels& a, Pixels& b) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++n;
  return n;
}

inline int& smoothing() {
  static int on = 0;
  return on;
}
inline int settings_int(int index) { return index == setting_enhanced_borders ? smoothing() : 0; }

// Setting 30 (smoothed corners) on or off, and the banded gradients (every
// colour exact) for the life of the scope.
struct DrawingSetup {
  WindowSettingsAccess saved;
  bool banded_before;
  int smoothing_before;
  explicit DrawingSetup(bool smoothed) {
    smoothing_before = smoothing();
    smoothing() = smoothed;
    WindowSettingsAccess access;
    access.int_get = settings_int;
    saved = window_settings_access_set(&access);
    banded_before = gradient_fill_force_absent(true);
  }
  ~DrawingSetup() {
    window_settings_access_set(&saved);
    gradient_fill_force_absent(banded_before);
    smoothing() = smoothing_before;
  }
};

// A 24-bit picture of w x h pixels given row by row (Win32 colour values).
inline Picture* picture_make(int w, int h, std::initializer_list<uint32_t> pixels) {
  auto* picture = new Picture;
  DIB_Image image;
  image.create(w, h, 24);
  int i = 0;
  for (uint32_t p : pixels) {
    image.pixel_set(i % w, i / w, p);
    ++i;
  }
  picture->image_set(image);
  return picture;
}

}  // namespace surface_test
