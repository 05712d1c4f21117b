// Picture: a bitmap (DIB_Image) bound to a resource of the program and
// loaded only when first needed.
//
// A picture starts empty and unbound (pending resource -1, kind 0). Binding
// sets the pending resource and its kind; load_pending loads it once, the
// first time the picture is drawn, measured or tested for emptiness, and
// clears the pending id whether the load worked or not, so a resource that is
// missing or cannot be decoded is not tried again. A picture that holds an
// image is never reloaded.
//
// Every picture is a memory releaser; the renderings it caches come with the
// drawing code (until then there is nothing to give back).
#pragma once

#include <cstdint>

#include "qx/core/memory.h"
#include "qx/window/dib_image.h"

// Pending kinds: how a bound resource is loaded.
enum : int32_t {
  PICTURE_KIND_BITMAP = 0,   // an RT_BITMAP resource of the program
  PICTURE_KIND_IMAGE = 1,    // a "BINARY" resource decoded by the image loader
  PICTURE_KIND_IMAGE_2 = 2,  // the same (the second image kind)
};

class Picture : public MemoryReleaser {
 public:
  DIB_Image image;
  int32_t rendering_limit = 5;
  int32_t pending_resource = -1;
  int32_t pending_kind = PICTURE_KIND_BITMAP;

  Picture() { pending_clear(); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture() override = default;

  bool release() override { return false; }

  // Rendering limit 5, no pending resource, kind 0.
  void pending_clear();
  // Sets the resource to load on first use.
  void bind(int32_t resource, int32_t kind);
  // Loads the pending resource when one is set and the picture has no
  // image; the pending id is -1 afterwards in every case.
  void load_pending();
  // Loads first, then answers whether the picture has no image.
  bool is_empty();
  // Copies an image into the picture.
  void image_set(const DIB_Image& source);
};

// The module whose resources pictures load (null, the default: the program).
// A resource module of the program, or a test, may set another.
void picture_resource_module_set(HMODULE module);
HMODULE picture_resource_module();
