// Surface: the fill description of a skin element (colour pattern and an
// optional image). Built empty here; the skin-surface code reads, writes and
// paints it.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

class Picture;

class Surface {
 public:
  Surface() = default;
  Surface(const Surface& other) { *this = other; }
  Surface& operator=(const Surface& other);
  ~Surface();

  int32_t ctype = 0;
  int32_t itype = 0;
  uint32_t color1 = 0;
  uint32_t color2 = 0;
  uint32_t color3 = 0;
  uint32_t color4 = 0;
  int32_t width = INT32_MIN;
  int32_t height = INT32_MIN;
  int32_t offsetx = 0;
  int32_t offsety = 0;
  int32_t offsetd = 0;
  Picture* picture = nullptr;
  bool picture_owned = true;
  String imagefile;
  int32_t stock = -1;
  double bright = 1.0;
  float widthf = 1.0f;
  float heightf = 1.0f;
  bool widthf_used = false;
  bool heightf_used = false;

  // Drops the picture (deleting it when owned).
  void picture_clear();
};
