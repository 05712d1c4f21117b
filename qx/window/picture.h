// Picture: the framework's image object (icons, menu and button pictures,
// skin surfaces). It holds one bitmap (DIB_Image), optionally a resource
// from which that bitmap is loaded on first use, and two caches made from
// it: device-dependent renderings per size, depth and brightness factor,
// and icons per size and depth.
//
// A picture starts empty and unbound (pending resource -1, kind 0). Binding
// sets the pending resource and its kind; load_pending loads it once, the
// first time the picture is drawn, measured or tested for emptiness, and
// clears the pending id whether the load worked or not. A picture that holds
// an image is never reloaded.
//
// Every picture is a memory releaser from the end of its construction to the
// start of its destruction: under memory pressure it drops all renderings
// but the newest. Copies (copy construction, assign, OwnedPtr::clone_from)
// take the image and the pending fields, never the caches.
//
// Invariants: every rendering and icon was made from the current image
// (changing the image empties both caches); the renderings table holds at
// most rendering_limit entries once an entry has been added.
#pragma once

#include <cstdint>

#include "qx/containers/hashtable.h"
#include "qx/core/memory.h"
#include "qx/core/string.h"
#include "qx/system/window_wrappers.h"
#include "qx/window/dd_bitmap.h"
#include "qx/window/dib_image.h"

class Canvas;

// Pending kinds: how a bound resource is loaded.
enum : int32_t {
  PICTURE_KIND_BITMAP = 0,   // an RT_BITMAP resource of the program
  PICTURE_KIND_IMAGE = 1,    // a "BINARY" resource decoded by the image loader
  PICTURE_KIND_IMAGE_2 = 2,  // the same (the second image kind)
};

// Renderings kept per picture: after a pending reset, and for the pictures
// of the file-picture cache.
constexpr int32_t picture_rendering_limit = 5;
constexpr int32_t picture_file_rendering_limit = 32;

// The 64-bit key of a rendering: bits 48-63 trunc(factor x 256), 32-47 the
// width, 16-31 the height (both at least 0), 0-15 the bit depth (at least
// 1), ORed with rendering_key_alpha for the 32-bit alpha renderings.
constexpr uint64_t rendering_key_alpha = 0x8000;
uint64_t rendering_key(int width, int height, double factor, int bits, bool alpha);

class Picture : public MemoryReleaser {
 public:
  DIB_Image image;
  int32_t rendering_limit = picture_rendering_limit;
  int32_t pending_resource = -1;
  int32_t pending_kind = PICTURE_KIND_BITMAP;
  HashTable<DDBitmap, uint64_t> renderings;
  HashTable<IconHolder, String> icons;

  Picture() { pending_clear(); }
  // Built like a new picture, then assign.
  Picture(const Picture& other) : Picture() { assign(other); }
  Picture& operator=(const Picture& other) {
    if (this != &other) assign(other);
    return *this;
  }
  ~Picture() override;

  // Keeps only the newest rendering; true when others were dropped.
  bool release() override;

  // Rendering limit 5, no pending resource, kind 0.
  void pending_clear();
  // Sets the resource to load on first use.
  void bind(int32_t resource, int32_t kind);
  // Loads the pending resource when one is set and the picture has no
  // image; the pending id is -1 afterwards in every case.
  void load_pending();
  // Loads first, then answers whether the picture has no image.
  bool is_empty();
  // Copies an image into the picture; the caches are emptied.
  void image_set(const DIB_Image& source);
  // Copies the other's image and pending resource and kind; the caches are
  // emptied.
  void assign(const Picture& other);
  // Empties the renderings and the icons (each destroyed).
  void caches_clear();

  // The rendering of the size (dib_keep_side: the picture's own side) at the
  // canvas's depth and the factor, made on a miss; null for an empty
  // picture, a side <= 0 or a failed rendering.
  DDBitmap* rendering_get(Canvas& canvas, const Size& size, double factor);
  // The 32-bit alpha rendering (a DIB section) of the size and factor.
  DDBitmap* rendering_alpha_get(const Size& size, double factor);
  // An icon of the picture at the size for the canvas's depth (cached);
  // null on failure.
  HICON icon_get(Canvas& canvas, const Size& size, double factor);
};

// Alpha below which an icon pixel of a 32-bit picture is transparent.
constexpr int picture_icon_alpha_limit = 90;

// The module whose resources pictures load (null, the default: the program).
// A resource module of the program, or a test, may set another.
void picture_resource_module_set(HMODULE module);
HMODULE picture_resource_module();

// ---- the file-picture cache ----
// picture_cache_get flag: answer only what is cached, never load.
constexpr int picture_cache_lookup_only = 1;
// The picture of an image file, loaded on the first call (with the image
// loader) and kept; null when the file cannot be loaded or is empty.
Picture* picture_cache_get(const char* file_name, int flags);
// Drops every picture of the cache.
void picture_cache_clear();
int picture_cache_count();

// A tree of items each holding an optional picture and optional children.
struct PictureTreeItem {
  Picture* picture = nullptr;
  PictureTreeItem* children = nullptr;
  int child_count = 0;
};
// Clears the caches of every picture in the tree.
void picture_tree_caches_clear(PictureTreeItem* items, int count);
