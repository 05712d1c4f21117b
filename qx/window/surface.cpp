// Surface: state, the picture slot, colour averages and image sizes.
#include "qx/window/surface.h"

#include <cmath>

#include "qx/core/numeric.h"
#include "qx/window/color.h"
#include "qx/window/picture.h"

// Drops the held picture first, so self-assignment has to return before that or the picture would
// be lost.
Surface& Surface::operator=(const Surface& other) {
  if (this == &other) return *this;
  picture_delete();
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
  // An owned picture is duplicated (image and bound resource), so that the
  // copy outlives the original's; a borrowed one is borrowed again.
  if (other.picture && other.picture_owned) {
    picture = new Picture(*other.picture);
    picture_owned = true;
  } else {
    picture_borrow(other.picture);
  }
  imagefile = other.imagefile;
  stock = other.stock;
  bright = other.bright;
  widthf = other.widthf;
  heightf = other.heightf;
  widthf_used = other.widthf_used;
  heightf_used = other.heightf_used;
  return *this;
}

Surface::~Surface() { picture_delete(); }

// Leaves the picture slot alone; reset_all is the variant that empties it too.
void Surface::reset() {
  ctype = surface_solid;
  itype = surface_image_none;
  color1 = color2 = color3 = color4 = 0;
  width = height = surface_size_unset;
  offsetx = offsety = offsetd = 0;
  imagefile.clear();
  stock = -1;
  bright = 1.0;
  widthf = heightf = 1.0f;
  widthf_used = heightf_used = false;
}

void Surface::reset_keep_color() {
  // Saved first because reset sets color1 to 0.
  const uint32_t kept = color1;
  reset();
  color1 = kept;
}

void Surface::reset_all() {
  reset();
  picture_delete();
}

// Switches the image type off but keeps any held picture, as color_set does.
void Surface::colors4_set(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4) {
  ctype = surface_gradient_4_vertical;
  itype = surface_image_none;
  color1 = c1;
  color2 = c2;
  color3 = c3;
  color4 = c4;
}

void Surface::color_set(uint32_t color) {
  ctype = surface_solid;
  itype = surface_image_none;
  color1 = color;
}

// Judges by the types and color1 only; a picture still in the slot does not count.
bool Surface::is_plain_color(uint32_t color) const {
  return ctype == surface_solid && itype == surface_image_none && color1 == color;
}

bool Surface::uses_color3() const { return ctype >= 3 && ctype <= 13 && ctype != surface_gradient_glow; }

bool Surface::uses_color4() const {
  switch (ctype) {
    case 3: case 6: case 7: case 8: case 9: case 11:
      return true;
    default:
      return false;
  }
}

// Averages the colours that the type blends; types not listed here answer color1.
uint32_t Surface::average_color() const {
  switch (ctype) {
    case 1: case 2: case 10: {
      const uint32_t points[2] = {color1, color2};
      return Color::average(points, 2);
    }
    case 3: case 8: case 9: case 11: {
      const uint32_t points[4] = {color1, color2, color3, color4};
      return Color::average(points, 4);
    }
    case 6: case 7: {
      // Colours are listed as pairs, each pair a start and an end, so the two inner colours are
      // entered twice and weigh double.
      const uint32_t points[6] = {color1, color2, color2, color3, color3, color4};
      return Color::average(points, 6);
    }
    case 4: case 5: case 12: case 13: {
      const uint32_t points[4] = {color1, color2, color2, color3};
      return Color::average(points, 4);
    }
    default:
      return color1;
  }
}

// ---- the picture slot ----

Picture* Surface::picture_new() {
  picture_delete();
  picture = new Picture;
  picture_owned = true;
  return picture;
}

// An empty slot counts as owned. A borrowed picture is only forgotten, never deleted.
void Surface::picture_delete() {
  if (picture && picture_owned) delete picture;
  picture = nullptr;
  picture_owned = true;
}

// The lender must keep the picture alive while it is held here. It must not be the picture this
// surface owns, since that one is deleted first.
void Surface::picture_borrow(Picture* borrowed) {
  picture_delete();
  picture = borrowed;
  picture_owned = borrowed == nullptr;
}

void Surface::picture_from_image(const DIB_Image* image) {
  if (image && image->width() > 0) {
    // Copy before dropping: the image may be the held picture's own.
    DIB_Image copy(*image);
    picture_new()->image_set(copy);
  } else {
    // A null or empty image empties the slot.
    picture_delete();
  }
}

// Copies just the image, so the result is owned even when the other surface only borrows its
// picture; the assignment operator keeps the borrowing instead.
void Surface::picture_copy(const Surface& other) {
  if (&other == this) return;
  picture_from_image(other.picture ? &other.picture->image : nullptr);
}

uint32_t Surface::picture_average_color() const {
  if (!picture) return color_none;
  return picture->image.average_color();
}

Size Surface::image_size(const Size& rect_size) const {
  int32_t w = width, h = height;
  // Negative sizes are percentages of the rectangle: -50 in a width of 200 gives -50 * 200 / -100
  // = 100. The product is taken in 64 bits so that it cannot overflow.
  if (w != surface_size_unset && w < 0) w = int32_t(int64_t(w) * rect_size.cx / -100);
  if (h != surface_size_unset && h < 0) h = int32_t(int64_t(h) * rect_size.cy / -100);
  if (picture) {
    // Must come before the sizes are read, since a bound picture may not have been loaded yet.
    picture->load_pending();
    const int pw = picture->image.width(), ph = picture->image.height();
    // A factor in use overrides the stored size: 64 pixels at 1.5 give 96. The cap is applied
    // before rounding, so a huge factor cannot exceed the integer range.
    if (widthf_used)
      w = round_to_int(std::fmin(pw * double(widthf), double(surface_size_max)));
    else if (w == surface_size_unset)
      w = pw;
    if (heightf_used)
      h = round_to_int(std::fmin(ph * double(heightf), double(surface_size_max)));
    else if (h == surface_size_unset)
      h = ph;
  }
  // Without a picture, an unset size is returned still unset.
  return Size(w, h);
}
