/*
 * Lets a picture remember a resource id and load the image on first need, from one module shared
 * by all pictures.
 */
#include "qx/window/picture.h"

#include "qx/window/image_file.h"

namespace {

HMODULE resource_module = nullptr;

}  // namespace

void picture_resource_module_set(HMODULE module) { resource_module = module; }

HMODULE picture_resource_module() { return resource_module; }

void Picture::pending_clear() {
  rendering_limit = 5;
  pending_resource = -1;
  pending_kind = PICTURE_KIND_BITMAP;
}

void Picture::bind(int32_t resource, int32_t kind) {
  pending_resource = resource;
  pending_kind = kind;
}

void Picture::load_pending() {
  // Resource id 0 counts as bound; only negative ids mean that nothing is pending.
  if (pending_resource < 0 || image.width() > 0) return;
  int resource = pending_resource;
  if (pending_kind == PICTURE_KIND_BITMAP)
    image.bitmap_resource_load(resource, resource_module);
  else
    load_image_resource(resource, image, 0, 0, 0, resource_module);
  pending_resource = -1;
}

// Asking may change the picture, and a failed load also reads as empty.
bool Picture::is_empty() {
  load_pending();
  return image.width() <= 0;
}

void Picture::image_set(const DIB_Image& source) { image.copy_from(source); }
