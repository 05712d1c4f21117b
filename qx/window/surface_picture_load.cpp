// Loading a surface's picture after its text form was read: the skin layer
// installs the real loader (built-in textures, the skin's texture folder);
// the built-in one knows no textures and takes image files as named.
#include "qx/window/picture.h"
#include "qx/window/surface.h"

namespace {

bool builtin_picture_load(Surface& s) {
  if (s.stock >= 0) {
    // No built-in textures at this level.
    s.picture_delete();
    return false;
  }
  if (s.itype == surface_image_none) return true;
  Picture* picture = s.imagefile.length > 0 ? picture_cache_get(s.imagefile.c_str(), 0) : nullptr;
  s.picture_borrow(picture);
  return picture != nullptr;
}

SurfacePictureLoader loader = nullptr;

}  // namespace

SurfacePictureLoader surface_picture_loader_set(SurfacePictureLoader replacement) {
  SurfacePictureLoader previous = loader;
  loader = replacement;
  return previous;
}

bool Surface::picture_load() { return loader ? loader(*this) : builtin_picture_load(*this); }
