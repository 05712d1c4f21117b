// Surface copying and release of its picture.
#include "qx/window/surface.h"

#include "qx/window/picture.h"

Surface& Surface::operator=(const Surface& other) {
  if (this == &other) return *this;
  picture_clear();
  ctype = other.ctype;
  itype = other.itype;
  color1 = other.color1;
  color2 = other.color2;
  color3 = other.color3;
  color4 = other.color4;
  width = other.width;
  height = other.height;
  offsetx = other.offsetx;
  offsety = other.offsety;
  offsetd = other.offsetd;
  // A picture is shared, never duplicated, by a copy: the copy borrows it.
  picture = other.picture;
  picture_owned = false;
  imagefile = other.imagefile;
  stock = other.stock;
  bright = other.bright;
  widthf = other.widthf;
  heightf = other.heightf;
  widthf_used = other.widthf_used;
  heightf_used = other.heightf_used;
  return *this;
}

Surface::~Surface() { picture_clear(); }

void Surface::picture_clear() {
  if (picture && picture_owned) delete picture;
  picture = nullptr;
  picture_owned = true;
}
