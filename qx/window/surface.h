// Surface: the fill description of a skin element: a colour pattern (one to
// four colours in one of fourteen colour types) and, optionally, an image
// stretched, centred or tiled over it, with a brightness factor. Skin files
// and the settings store keep a surface in a one-line text form:
//   r,g,b[;name=value...]
// the name/value list following only when ctype or itype is not 0, for
// example 255,255,255;ctype=2;color2=128,128,128.
//
// This module offers the type, its picture slot and its text form; the
// painting is the Canvas's (surface_fill and neighbours).
//
// Invariants: the picture is deleted by the surface only while
// picture_owned is set; a borrowed picture belongs to somebody else (the
// file-picture cache) and must outlive the borrowing. Without a picture
// picture_owned is true.
#pragma once

#include <cstdint>

#include "qx/core/geometry.h"
#include "qx/core/string.h"

class DIB_Image;
class Picture;
class StringStream;

// width / height value meaning "not set".
constexpr int32_t surface_size_unset = INT32_MIN;

// Colour types (ctype).
enum SurfaceColorType : int32_t {
  surface_solid = 0,
  surface_gradient_horizontal = 1,
  surface_gradient_vertical = 2,
  surface_gradient_corners = 3,
  surface_gradient_3_horizontal = 4,
  surface_gradient_3_vertical = 5,
  surface_gradient_4_horizontal = 6,
  surface_gradient_4_vertical = 7,
  surface_gradient_halves_horizontal = 8,
  surface_gradient_halves_vertical = 9,
  surface_gradient_glow = 10,
  surface_gradient_pyramid = 11,
  surface_gradient_diagonal_down = 12,
  surface_gradient_diagonal_up = 13,
};

// Image types (itype).
enum SurfaceImageType : int32_t {
  surface_image_none = 0,
  surface_image_stretched = 1,
  surface_image_centered = 2,
  surface_image_tiled = 3,
};

// Painted where a surface's image is missing (red 255, green 0, blue 110).
constexpr uint32_t surface_missing_image_color = 0x6E00FF;

class Surface {
 public:
  // No picture, empty imagefile, then reset.
  Surface() = default;
  // A copy duplicates an owned picture and borrows a borrowed one.
  Surface(const Surface& other) { *this = other; }
  Surface& operator=(const Surface& other);
  ~Surface();

  int32_t ctype = surface_solid;
  int32_t itype = surface_image_none;
  uint32_t color1 = 0;
  uint32_t color2 = 0;
  uint32_t color3 = 0;
  uint32_t color4 = 0;
  int32_t width = surface_size_unset;   // negative: percent of the rectangle
  int32_t height = surface_size_unset;
  int32_t offsetx = 0;
  int32_t offsety = 0;
  int32_t offsetd = 0;                  // horizontal shift per row of tiles
  Picture* picture = nullptr;
  bool picture_owned = true;
  String imagefile;
  int32_t stock = -1;                   // built-in image number; -1 none
  double bright = 1.0;
  float widthf = 1.0f;
  float heightf = 1.0f;
  bool widthf_used = false;
  bool heightf_used = false;

  // ---- state ----
  // Every field but the picture slot back to its default.
  void reset();
  void reset_keep_color();
  // reset, then picture_delete.
  void reset_all();
  // ctype 7, itype 0 and the four colours; the rest stays.
  void colors4_set(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4);
  // ctype 0, itype 0, color1.
  void color_set(uint32_t color);
  bool is_plain_color(uint32_t color) const;
  bool uses_color3() const;
  bool uses_color4() const;
  // The component average of the pattern's colour points (color1 for a
  // ctype outside 1-13).
  uint32_t average_color() const;

  // ---- the picture slot ----
  // Drops the held picture (deleting it when owned) and holds a new empty
  // owned one.
  Picture* picture_new();
  // Drops the held picture; no picture, owns flag true.
  void picture_delete();
  // Holds the picture without owning it.
  void picture_borrow(Picture* borrowed);
  // A new owned picture holding a copy of the image when it has a width,
  // else no picture.
  void picture_from_image(const DIB_Image* image);
  // picture_from_image of the other's picture image; nothing for itself.
  void picture_copy(const Surface& other);
  // The average colour of the picture's image; -1 without a picture.
  uint32_t picture_average_color() const;

  // Loads the picture that stock or imagefile names after the surface was
  // read, through the skin layer's loader (surface_picture_loader_set);
  // false when it fails (the skin readers then set itype to 0).
  bool picture_load();

  // The image's size for a rectangle of the given size: width / height, a
  // negative value a percentage of the rectangle's; with a picture the
  // factors (when used) or the picture's own size (when still unset).
  Size image_size(const Size& rect_size) const;

  // ---- text form ----
  // Appends the text form.
  void to_text(String& out) const;
  // Resets, then reads the text form from the stream's cursor to its end.
  void from_text(StringStream& in);
  void from_text(const char* text);
  // from_text of a text from outside (a skin file, the clipboard, imported
  // settings), then bound: the one reader for such texts.
  void from_outside_text(const char* text);

  // ---- bounds (surface_bounds.cpp) ----
  // Every field within what the surface editor can enter: types in their
  // ranges, colours of 24 bits, pixel sizes up to surface_size_max,
  // percentages 1-100 (0 means unset), size factors above 0 and up to
  // surface_factor_max, tile offsets 0 to surface_offset_max, brightness 0
  // to surface_brightness_max.
  void bound();
};

// What a surface may ask for, as the surface editor lets it be entered: the
// largest image side in pixels (a size entered, or a factor of the
// picture's own size), the largest size factor, the largest tile offset and
// the largest brightness.
constexpr int32_t surface_size_max = 9999;
constexpr float surface_factor_max = 16.0f;
constexpr int32_t surface_offset_max = 9999;
constexpr double surface_brightness_max = 2.0;

// The skin layer's loader of a surface's picture. Without one, a surface
// with a stock number fails, and a surface with an image type borrows the
// picture of its image file, as named, from the file-picture cache.
using SurfacePictureLoader = bool (*)(Surface& surface);
// Installs the loader (null: the built-in one); returns the previous one.
SurfacePictureLoader surface_picture_loader_set(SurfacePictureLoader loader);
