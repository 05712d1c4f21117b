// FontSpec: a font request by value (face, size in points, style flags,
// character set, orientation and escapement). The default request is an
// empty face at 10 points with DEFAULT_CHARSET.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

struct FontSpec {
  String face;
  double size = 10.0;
  uint32_t style = 0;
  int32_t charset = 1;  // DEFAULT_CHARSET
  int32_t orientation = 0;
  int32_t escapement = 0;

  bool operator==(const FontSpec& o) const {
    return face == o.face && size == o.size && style == o.style && charset == o.charset &&
           orientation == o.orientation && escapement == o.escapement;
  }
};
